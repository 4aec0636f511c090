/*
 * Has KWin report the front window's pid by loading a script into it that calls back over D-Bus.
 * Startup is a chain in which each reply starts the next call: register our object and name,
 * unload a leftover script, load ours, run it, then wait for Activated(). Reports fill the state
 * that read() returns; a failed registration, load or run, a missed deadline or KWin's departure
 * leads to end(), which clears it. Whichever outcome comes first emits `settled`, once.
 */
#include "platform/linux/KWinScriptFront.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace tw {
namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
constexpr int callTimeoutMilliseconds = 5000;
// The script reports the active window as soon as it runs; this long without a report, it never will.
constexpr int firstReportMilliseconds = 5000;

QDBusMessage scriptingCall(const QString& method, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"), kScripting, method);
  message.setArguments(arguments);
  return message;
}

// Errors and timeouts reach the handler too, as a reply of another type, so handlers must check it
// where it matters. The connection is bound to `context`, so a handler that captures `this` does
// not run once that object is gone.
template <class Handler>
void callAsync(QDBusConnection& bus, const QDBusMessage& message, QObject* context, Handler handler) {
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, callTimeoutMilliseconds), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, handler] {
    // The watcher is still emitting its signal here, so it cannot be deleted directly.
    watcher->deleteLater();
    handler(watcher->reply());
  });
}

}  // namespace

const QString KWinScriptFront::busName = QStringLiteral("ex.kestrelworks.Quillora.KWinFront");
const QString KWinScriptFront::objectPath = QStringLiteral("/ex/kestrelworks/Quillora/KWinFront");
const QString KWinScriptFront::pluginName = QStringLiteral("ex.kestrelworks.Quillora.frontwindow");

KWinScriptFront::KWinScriptFront(QDBusConnection bus, const QString& scriptPath, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &KWinScriptFront::end);
  auto* watcher = new QDBusServiceWatcher(kKWin, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    // The script went with KWin, so the destructor has nothing left to unload.
    loaded_ = false;
    end();
  });
  // Settles from the event loop, so that `settled` finds its listeners connected.
  QMetaObject::invokeMethod(
      this, [this, scriptPath] { load(scriptPath); }, Qt::QueuedConnection);
}

KWinScriptFront::~KWinScriptFront() {
  if (!loaded_) return;
  // At quit: waits briefly, so that the message leaves before the connection closes.
  bus_.call(scriptingCall(QStringLiteral("unloadScript"), {pluginName}), QDBus::Block, 1000);
}

PresenceReading KWinScriptFront::read() {
  if (!answered_) return PresenceReading{std::nullopt, std::nullopt, false};
  // Pid 0 means KWin answered without a usable process: the pid is absent, yet the reading counts
  // as answered.
  return PresenceReading{pid_ ? std::optional(pid_) : std::nullopt, std::nullopt, true};
}

// A direct call in the program, or any call before loadScript was answered, is ignored. A report
// that comes after the deadline is still taken, but `settled` is not emitted a second time.
void KWinScriptFront::Activated(int pid) {
  // Only KWin's own connection says what is in front.
  if (!calledFromDBus() || kwin_.isEmpty() || message().service() != kwin_) return;
  pid_ = pid > 0 ? pid : 0;
  answered_ = true;
  deadline_.stop();
  if (!settled_) {
    settled_ = true;
    emit settled();
  }
}

void KWinScriptFront::load(const QString& scriptPath) {
  // The object is registered before the name, so whoever finds the name on the bus also finds the
  // object behind it.
  if (scriptPath.isEmpty() || !bus_.isConnected() ||
      !bus_.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots) ||
      !bus_.registerService(busName)) {
    end();
    return;
  }
  // A copy an earlier run left loaded goes first: KWin refuses a second script of the same name.
  callAsync(bus_, scriptingCall(QStringLiteral("unloadScript"), {pluginName}), this, [this, scriptPath](auto) {
    // The unload reply is ignored, because having nothing to unload is the usual case.
    callAsync(bus_, scriptingCall(QStringLiteral("loadScript"), {scriptPath, pluginName}), this,
              [this](const QDBusMessage& reply) {
                // A negative number in place of a script id means KWin did not load the script.
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
                    reply.arguments().front().toInt() < 0) {
                  end();
                  return;
                }
                // A reply carries the unique name of its sender. It must be stored before run(),
                // since the script reports at once and Activated() drops calls while kwin_ is
                // empty.
                kwin_ = reply.service();
                loaded_ = true;
                run(reply.arguments().front().toInt());
              });
  });
}

void KWinScriptFront::run(int scriptId) {
  // Plasma 6 exports a loaded script as /Scripting/Script<id>, Plasma 5 as /<id>.
  const auto runAt = [this](const QString& path, auto orElse) {
    callAsync(bus_,
              QDBusMessage::createMethodCall(kKWin, path, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")),
              this, [this, orElse](const QDBusMessage& reply) {
                if (reply.type() == QDBusMessage::ReplyMessage) {
                  // The first report can overtake the reply to `run`. Starting the timer then
                  // would later clear a state that works.
                  if (!answered_) deadline_.start(firstReportMilliseconds);
                } else {
                  orElse();
                }
              });
  };
  const QString plasma5 = QStringLiteral("/%1").arg(scriptId);
  // For id 3 this tries /Scripting/Script3, then /3 if that call fails, and ends if both do.
  runAt(QStringLiteral("/Scripting/Script%1").arg(scriptId),
        [this, runAt, plasma5] { runAt(plasma5, [this] { end(); }); });
}

// May run more than once. It leaves loaded_ alone, so a script that loaded but never reported is
// still unloaded by the destructor.
void KWinScriptFront::end() {
  answered_ = false;
  pid_ = 0;
  deadline_.stop();
  if (!settled_) {
    settled_ = true;
    emit settled();
  }
}

}  // namespace tw
