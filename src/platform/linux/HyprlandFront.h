#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/PresenceSource.h"

class QLocalSocket;

namespace tw {

// The window in front as Hyprland tells it over its IPC sockets in
// $XDG_RUNTIME_DIR/hypr/$HYPRLAND_INSTANCE_SIGNATURE: `j/activewindow` on .socket.sock answers the
// focused window with its pid, asked again on every `activewindow`/`activewindowv2` event of
// .socket2.sock. Both sockets must belong to this user. Tells no idle time.
class HyprlandFront final : public QObject, public PresenceSource {
  Q_OBJECT

 public:
  // As XDG_RUNTIME_DIR and HYPRLAND_INSTANCE_SIGNATURE give them; a signature that is not one plain
  // file name is no instance.
  HyprlandFront(const QByteArray& runtimeDir, const QByteArray& signature, QObject* parent = nullptr);

  // True once the first answer came; false after the event socket failed or ended.
  bool answered() const { return answered_; }
  PresenceReading read() override;

  struct Focus {
    bool window = false;   // the answer was a window, or the empty object of no window in focus
    std::int32_t pid = 0;  // 0 when no window is in focus or it names none
  };
  static Focus focusOf(const QByteArray& answer);

 signals:
  // The first answer came, or a socket failed before it did.
  void settled();

 private:
  void ask();
  void readEvents();
  void end();

  QString folder_;
  QLocalSocket* events_;
  QLocalSocket* request_ = nullptr;
  QByteArray requestBuffer_;
  QByteArray eventBuffer_;
  bool askAgain_ = false;
  bool answered_ = false;
  bool settled_ = false;
  bool ended_ = false;
  std::int32_t pid_ = 0;
};

}  // namespace tw
