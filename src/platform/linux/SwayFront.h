#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <optional>

#include "platform/PresenceSource.h"

class QLocalSocket;

namespace tw {

// The window in front as sway tells it over its IPC socket (SWAYSOCK): the focused node of the tree,
// with the pid of its client, Wayland or Xwayland alike; an output or workspace in focus has none.
// The tree is asked for again on every window and workspace event. The socket must belong to this
// user. Tells no idle time.
class SwayFront final : public QObject, public PresenceSource {
  Q_OBJECT

 public:
  // `socketPath` as SWAYSOCK gives it.
  explicit SwayFront(const QByteArray& socketPath, QObject* parent = nullptr);

  // True once the first tree came; false after the connection failed or ended.
  bool answered() const { return answered_; }
  PresenceReading read() override;

  struct Focus {
    bool tree = false;     // the answer was a tree
    std::int32_t pid = 0;  // of the focused window; 0 when the focus is on no window
  };
  static Focus focusOf(const QByteArray& tree);

 signals:
  // The first tree came, or the connection failed before it did.
  void settled();

 private:
  void send(std::uint32_t type, const QByteArray& payload);
  void readMessages();
  void end();

  QLocalSocket* socket_;
  QByteArray buffer_;
  bool answered_ = false;
  bool settled_ = false;
  bool askedTree_ = false;
  std::int32_t pid_ = 0;
};

}  // namespace tw
