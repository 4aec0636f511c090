/*
 * Keeps the pid of the focused window current using two local sockets: event lines on one trigger
 * a short request on the other, and the answer is stored for read(). The event socket must connect
 * and pass the owner check before the first request goes out. At most one request is under way,
 * and triggers that come meanwhile merge into one repeat. The end of the event socket is final and
 * clears the state, whereas a failed request ends things only before the first usable answer.
 */
#include "platform/linux/HyprlandFront.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <utility>

#include "platform/linux/LocalSocketPeer.h"

namespace tw {
namespace {

// An answer about one window runs to a few kilobytes, an event line to a few hundred bytes.
constexpr qsizetype maxAnswer = 1 << 20;
constexpr qsizetype maxEventLine = 64 * 1024;

// The signature becomes one step of the socket path, so a slash or ".." would lead to a different
// folder.
bool isPlainFileName(const QByteArray& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

}  // namespace

HyprlandFront::Focus HyprlandFront::focusOf(const QByteArray& answer) {
  const QJsonDocument document = QJsonDocument::fromJson(answer);
  // An empty, truncated or plain text answer is not a JSON object and gives no Focus, unlike "{}",
  // which gives a window answer with pid 0.
  if (!document.isObject()) return {};
  const QJsonValue pid = document.object().value(QLatin1String("pid"));
  // toInt() yields 0 for a number that is not a whole int, so 12.5 fails the last comparison. Such
  // a pid still counts as an answer, with pid 0.
  if (!pid.isDouble() || pid.toDouble() < 1 || pid.toDouble() > 0x7fffffff || pid.toDouble() != pid.toInt())
    return {true, 0};
  return {true, pid.toInt()};
}

HyprlandFront::HyprlandFront(const QByteArray& runtimeDir, const QByteArray& signature, QObject* parent)
    : QObject(parent), events_(new QLocalSocket(this)) {
  // Otherwise folder_ stays empty, which the queued call below takes as a reason to end without
  // connecting.
  if (!runtimeDir.isEmpty() && isPlainFileName(signature))
    folder_ = QString::fromLocal8Bit(runtimeDir + "/hypr/" + signature);
  connect(events_, &QLocalSocket::connected, this, [this] {
    if (!peerIsThisUser(*events_)) {
      end();
      return;
    }
    ask();
  });
  connect(events_, &QLocalSocket::readyRead, this, &HyprlandFront::readEvents);
  connect(events_, &QLocalSocket::errorOccurred, this, &HyprlandFront::end);
  // One hang-up can raise both signals; end() may run repeatedly because settled_ guards its only
  // emission.
  connect(events_, &QLocalSocket::disconnected, this, &HyprlandFront::end);
  // Connects from the event loop: a failure may be reported at once, and `settled` must find its
  // listeners connected.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (folder_.isEmpty()) {
          end();
        } else {
          events_->connectToServer(folder_ + QStringLiteral("/.socket2.sock"));
        }
      },
      Qt::QueuedConnection);
}

PresenceReading HyprlandFront::read() {
  if (!answered_) return PresenceReading{std::nullopt, std::nullopt, false};
  return PresenceReading{pid_ ? std::optional(pid_) : std::nullopt, std::nullopt, true};
}

void HyprlandFront::ask() {
  if (ended_) return;
  // One request a connection: Hyprland answers and hangs up. A focus change while an answer is on
  // its way asks once more after it.
  if (request_) {
    // A flag and not a count: three focus changes during one request lead to one more request.
    askAgain_ = true;
    return;
  }
  request_ = new QLocalSocket(this);
  requestBuffer_.clear();
  connect(request_, &QLocalSocket::connected, this, [this] {
    if (!peerIsThisUser(*request_)) {
      // abort() can run `finish` at once, which clears request_, so nothing may use request_ after
      // it.
      request_->abort();
      return;
    }
    request_->write("j/activewindow");
  });
  connect(request_, &QLocalSocket::readyRead, this, [this] {
    requestBuffer_.append(request_->readAll());
    if (requestBuffer_.size() > maxAnswer) request_->abort();
  });
  const auto finish = [this] {
    // Error and disconnect can both report the same request. The first takes the pointer, and the
    // second finds null and leaves.
    QLocalSocket* request = std::exchange(request_, nullptr);
    if (!request) return;
    request->disconnect(this);
    requestBuffer_.append(request->readAll());
    // Deleted later because this runs inside one of the socket's own signals.
    request->deleteLater();
    const Focus focus = focusOf(requestBuffer_);
    if (focus.window) {
      pid_ = focus.pid;
      // An answer may arrive after the event socket ended; it must not make the state look current
      // again.
      answered_ = !ended_;
      if (!settled_) {
        settled_ = true;
        emit settled();
      }
    } else if (!settled_) {
      end();
    }
    if (std::exchange(askAgain_, false)) ask();
  };
  connect(request_, &QLocalSocket::disconnected, this, finish);
  connect(request_, &QLocalSocket::errorOccurred, this, finish);
  request_->connectToServer(folder_ + QStringLiteral("/.socket.sock"));
}

void HyprlandFront::readEvents() {
  eventBuffer_.append(events_->readAll());
  qsizetype start = 0;
  for (qsizetype stop = eventBuffer_.indexOf('\n'); stop >= 0; stop = eventBuffer_.indexOf('\n', start)) {
    // The line is a view into eventBuffer_, so the buffer is trimmed only after the loop.
    // "activewindow>>a,b\nopen" asks once and leaves "open" for the next read.
    const QByteArrayView line = QByteArrayView(eventBuffer_).sliced(start, stop - start);
    if (line.startsWith("activewindow>>") || line.startsWith("activewindowv2>>")) ask();
    start = stop + 1;
  }
  eventBuffer_.remove(0, start);
  // What remains is a single unfinished line, so the limit applies to one line and not to a burst
  // of many.
  if (eventBuffer_.size() > maxEventLine) events_->abort();
}

void HyprlandFront::end() {
  // The state is cleared before the signal, so a listener that calls read() gets the unanswered
  // reading.
  ended_ = true;
  answered_ = false;
  pid_ = 0;
  if (!settled_) {
    settled_ = true;
    emit settled();
  }
}

}  // namespace tw
