/*
 * Compares the user id the kernel reports for the socket's peer with this process's real one; a
 * failed query counts as a mismatch.
 */
#include "platform/linux/LocalSocketPeer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>

namespace tw {

bool peerIsThisUser(QLocalSocket& socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == getuid();
}

}  // namespace tw
