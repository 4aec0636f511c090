#pragma once

class QLocalSocket;

namespace tw {

// Whether the process at the other end of a connected local socket runs as this user: a
// compositor's IPC socket in a folder others can write to could be anyone's.
bool peerIsThisUser(QLocalSocket& socket);

}  // namespace tw
