#include "platform/linux/SwayFront.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <cstring>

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
// Trees of many windows run to a few hundred kilobytes; anything far larger is not sway.
constexpr std::uint32_t maxPayload = 64u << 20;

std::optional<QJsonObject> focusedNode(const QJsonObject& node) {
  if (node.value(QLatin1String("focused")).toBool()) return node;
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
      if (auto found = focusedNode(child.toObject())) return found;
    }
  }
  return std::nullopt;
}

}  // namespace

SwayFront::Focus SwayFront::focusOf(const QByteArray& tree) {
  const QJsonDocument document = QJsonDocument::fromJson(tree);
  if (!document.isObject()) return {};
  const std::optional<QJsonObject> focused = focusedNode(document.object());
  if (!focused) return {true, 0};
  const QString type = focused->value(QLatin1String("type")).toString();
  const double pid = focused->value(QLatin1String("pid")).toDouble(0);
  if ((type != QLatin1String("con") && type != QLatin1String("floating_con")) || pid < 1 || pid > 0x7fffffff)
    return {true, 0};
  return {true, static_cast<std::int32_t>(pid)};
}

SwayFront::SwayFront(const QByteArray& socketPath, QObject* parent) : QObject(parent), socket_(new QLocalSocket(this)) {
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
  buffer_.append(socket_->readAll());
  while (buffer_.size() >= headerLength) {
    if (!buffer_.startsWith(QByteArrayView(magic, magicLength))) {
      socket_->abort();
      return;
    }
    std::uint32_t length = 0;
    std::uint32_t type = 0;
    std::memcpy(&length, buffer_.constData() + magicLength, sizeof length);
    std::memcpy(&type, buffer_.constData() + magicLength + 4, sizeof type);
    if (length > maxPayload) {
      socket_->abort();
      return;
    }
    if (buffer_.size() < headerLength + static_cast<qsizetype>(length)) return;
    const QByteArray payload = buffer_.mid(headerLength, length);
    buffer_.remove(0, headerLength + length);
    if (type & eventBit) {
      // A focus may have moved: ask for the tree unless an answer is on its way.
      if (!askedTree_) {
        send(getTree, {});
        askedTree_ = true;
      }
    } else if (type == getTree) {
      askedTree_ = false;
      const Focus focus = focusOf(payload);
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
  answered_ = false;
  pid_ = 0;
  if (!settled_) {
    settled_ = true;
    emit settled();
  }
}

}  // namespace tw
