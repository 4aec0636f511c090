#include "platform/linux/SwayFront.h"

#include <QLocalSocket>
#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/linux/LocalSocketPeer.h"

namespace tw {
namespace {

// The i3 IPC framing sway speaks: magic, payload length, message type (native byte order), payload.
constexpr char magic[] = "i3-ipc";
constexpr qsizetype magicLength = 6;
constexpr qsizetype headerLength = magicLength + 8;
constexpr std::uint32_t subscribe = 2;
constexpr std::uint32_t getTree = 4;
constexpr std::uint32_t eventBit = 0x80000000u;
// Trees of a few hundred windows run to a few hundred kilobytes; anything far larger is not sway.
constexpr std::uint32_t maxPayload = 4u << 20;
// What the socket may hold for us before we take it.
constexpr qint64 socketBuffer = 64 * 1024;
// sway's trees nest a few dozen levels at most.
constexpr std::size_t maxDepth = 256;

// Walks a JSON text once, checking it as it goes, and keeps of the tree only the open levels: the
// first node (the root, and the objects in a node's "nodes" and "floating_nodes") that says it is
// focused, with its type and pid.
class TreeScan {
 public:
  explicit TreeScan(QByteArrayView text) : text_(text) {}

  // Absent when the text is not one JSON object.
  std::optional<SwayFront::Focus> run() {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != '{' || !value()) return std::nullopt;
    while (!levels_.empty()) {
      skipSpace();
      if (at_ >= text_.size()) return std::nullopt;
      Level& top = levels_.back();
      const char c = text_[at_];
      if (!top.afterComma && c == (top.object ? '}' : ']')) {
        ++at_;
        close();
        continue;
      }
      if (top.hasItem && !top.afterComma) {
        if (c != ',') return std::nullopt;
        ++at_;
        top.afterComma = true;
        continue;
      }
      top.hasItem = true;
      top.afterComma = false;
      if ((top.object && !key()) || !value()) return std::nullopt;
    }
    skipSpace();
    if (at_ != text_.size()) return std::nullopt;
    return SwayFront::Focus{true, focus_ ? focus_->pid : 0};
  }

 private:
  enum class Key { other, focused, type, pid, children };

  struct Level {
    bool object = false;
    bool hasItem = false;
    bool afterComma = false;
    bool node = false;       // an object that is a node of the tree
    bool children = false;   // an array of a node's children
    Key key = Key::other;    // in a node: what the value being read says
    std::int64_t order = 0;  // a node's place in the walk, parents first
    bool focused = false;
    bool window = false;  // a tiled or floating window
    double pid = 0;
  };

  struct Found {
    std::int64_t order = 0;
    std::int32_t pid = 0;
  };

  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // A value; an object or array is opened, its items read by `run`.
  bool value() {
    skipSpace();
    if (at_ >= text_.size()) return false;
    Level* parent = levels_.empty() ? nullptr : &levels_.back();
    const Key key = parent && parent->node ? parent->key : Key::other;
    // A key given twice says what its last value says.
    if (key == Key::focused) parent->focused = false;
    if (key == Key::type) parent->window = false;
    if (key == Key::pid) parent->pid = 0;
    const char c = text_[at_];
    if (c == '{' || c == '[') {
      if (levels_.size() >= maxDepth) return false;
      Level level;
      level.object = c == '{';
      level.node = level.object && (!parent || parent->children);
      level.children = !level.object && key == Key::children;
      if (level.node) level.order = nodes_++;
      ++at_;
      levels_.push_back(level);
      return true;
    }
    if (c == '"') {
      QByteArrayView text;
      if (!string(text)) return false;
      if (key == Key::type) parent->window = text == "con" || text == "floating_con";
      return true;
    }
    if (c == 't') {
      if (!literal("true")) return false;
      if (key == Key::focused) parent->focused = true;
      return true;
    }
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    double figure = 0;
    if (!number(figure)) return false;
    if (key == Key::pid) parent->pid = figure;
    return true;
  }

  // A key and its colon, into the object's `key`.
  bool key() {
    QByteArrayView name;
    if (at_ >= text_.size() || text_[at_] != '"' || !string(name)) return false;
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != ':') return false;
    ++at_;
    Level& top = levels_.back();
    top.key = Key::other;
    if (!top.node) return true;
    if (name == "focused") top.key = Key::focused;
    if (name == "type") top.key = Key::type;
    if (name == "pid") top.key = Key::pid;
    if (name == "nodes" || name == "floating_nodes") top.key = Key::children;
    return true;
  }

  void close() {
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.node || !level.focused || (focus_ && focus_->order < level.order)) return;
    const bool known = level.window && level.pid >= 1 && level.pid <= 0x7fffffff;
    focus_ = Found{level.order, known ? static_cast<std::int32_t>(level.pid) : 0};
  }

  // At a quote: the text up to the closing one, escapes as written.
  bool string(QByteArrayView& text) {
    const qsizetype start = ++at_;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        text = text_.sliced(start, at_ - start);
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++at_ >= text_.size()) return false;
        const char escaped = text_[at_];
        if (escaped == 'u') {
          for (int digit = 0; digit < 4; ++digit) {
            if (++at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_]))) return false;
          }
        } else if (!QByteArrayView("\"\\/bfnrt").contains(escaped)) {
          return false;
        }
      }
      ++at_;
    }
    return false;
  }

  bool digits() {
    const qsizetype start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool number(double& figure) {
    const qsizetype start = at_;
    if (text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (at_ >= text_.size() || text_[at_] < '1' || text_[at_] > '9' || !digits()) {
      return false;
    }
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return false;
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return false;
    }
    // Beyond a double's range: no pid at all.
    if (std::from_chars(text_.data() + start, text_.data() + at_, figure).ec != std::errc()) figure = 0;
    return true;
  }

  bool literal(QByteArrayView word) {
    if (!text_.sliced(at_).startsWith(word)) return false;
    at_ += word.size();
    return true;
  }

  QByteArrayView text_;
  qsizetype at_ = 0;
  std::vector<Level> levels_;
  std::int64_t nodes_ = 0;
  std::optional<Found> focus_;
};

}  // namespace

SwayFront::Focus SwayFront::focusOf(QByteArrayView tree) { return TreeScan(tree).run().value_or(Focus{}); }

SwayFront::SwayFront(const QByteArray& socketPath, QObject* parent) : QObject(parent), socket_(new QLocalSocket(this)) {
  socket_->setReadBufferSize(socketBuffer);
  connect(socket_, &QLocalSocket::connected, this, [this] {
    if (!peerIsThisUser(*socket_)) {
      end();
      return;
    }
    send(subscribe, R"(["window","workspace"])");
    send(getTree, {});
    askedTree_ = true;
  });
  connect(socket_, &QLocalSocket::readyRead, this, &SwayFront::readMessages);
  connect(socket_, &QLocalSocket::errorOccurred, this, &SwayFront::end);
  connect(socket_, &QLocalSocket::disconnected, this, &SwayFront::end);
  // Connects from the event loop: a failure may be reported at once, and `settled` must find its
  // listeners connected.
  QMetaObject::invokeMethod(
      this,
      [this, path = QString::fromLocal8Bit(socketPath)] {
        if (path.isEmpty()) {
          end();
        } else {
          socket_->connectToServer(path);
        }
      },
      Qt::QueuedConnection);
}

PresenceReading SwayFront::read() {
  if (!answered_) return PresenceReading{std::nullopt, std::nullopt, false};
  return PresenceReading{pid_ ? std::optional(pid_) : std::nullopt, std::nullopt, true};
}

void SwayFront::send(std::uint32_t type, const QByteArray& payload) {
  QByteArray message(magic, magicLength);
  const auto length = static_cast<std::uint32_t>(payload.size());
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message.append(reinterpret_cast<const char*>(&type), sizeof type);
  message.append(payload);
  socket_->write(message);
}

void SwayFront::readMessages() {
  for (;;) {
    if (!incoming_) {
      char header[headerLength];
      if (socket_->bytesAvailable() < headerLength) return;
      if (socket_->read(header, headerLength) != headerLength || std::memcmp(header, magic, magicLength) != 0) {
        socket_->abort();
        return;
      }
      Incoming next;
      std::memcpy(&next.length, header + magicLength, sizeof next.length);
      std::memcpy(&next.type, header + magicLength + 4, sizeof next.type);
      // Refused before any of it is read.
      if (next.length > maxPayload) {
        socket_->abort();
        return;
      }
      incoming_ = next;
      if (next.type == getTree) tree_.resize(next.length);
    }
    Incoming& message = *incoming_;
    const qint64 missing = message.length - message.read;
    const qint64 got =
        message.type == getTree ? socket_->read(tree_.data() + message.read, missing) : socket_->skip(missing);
    if (got < 0) {
      socket_->abort();
      return;
    }
    message.read += static_cast<std::uint32_t>(got);
    if (message.read < message.length) return;
    const std::uint32_t type = message.type;
    incoming_.reset();
    if (type & eventBit) {
      // A focus may have moved: ask for the tree unless an answer is on its way.
      if (!askedTree_) {
        send(getTree, {});
        askedTree_ = true;
      }
    } else if (type == getTree) {
      askedTree_ = false;
      const Focus focus = focusOf(tree_);
      tree_ = QByteArray();
      if (!focus.tree) continue;
      pid_ = focus.pid;
      answered_ = true;
      if (!settled_) {
        settled_ = true;
        emit settled();
      }
    }
  }
}

void SwayFront::end() {
  incoming_.reset();
  tree_ = QByteArray();
  answered_ = false;
  pid_ = 0;
  if (!settled_) {
    settled_ = true;
    emit settled();
  }
}

}  // namespace tw
