#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <cstdint>
#include <optional>

#include "platform/PresenceSource.h"

class QLocalSocket;

namespace tw {

// The window in front as sway tells it over its IPC socket (SWAYSOCK): the focused node of the tree,
// with the pid of its client, Wayland or Xwayland alike; an output or workspace in focus has none.
// The tree is asked for again on every window and workspace event. The socket must belong to this
// user. Tells no idle time. A message is refused by its header when it is longer than any tree
// sway sends; only a tree's text is kept, until it was scanned, and events are skipped unread.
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
  // Scans the text once, keeping nothing of it: no copy, no document.
  static Focus focusOf(QByteArrayView tree);

 signals:
  // The first tree came, or the connection failed before it did.
  void settled();

 private:
  void send(std::uint32_t type, const QByteArray& payload);
  void readMessages();
  void end();

  // The message being read, from its header on.
  struct Incoming {
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    std::uint32_t read = 0;  // of its payload
  };

  QLocalSocket* socket_;
  std::optional<Incoming> incoming_;
  QByteArray tree_;  // the payload of a tree answer while it comes
  bool answered_ = false;
  bool settled_ = false;
  bool askedTree_ = false;
  std::int32_t pid_ = 0;
};

}  // namespace tw
