/*
 * Runs the sources of idle time and front window against fake services on a private message bus,
 * so the results do not depend on the desktop the tests run on. Each bus test gives the service
 * and the source under test separate connections, exports a fake object on the first and builds
 * the source on the second. Replies and signals arrive asynchronously, so the tests wait with
 * test::eventually before they check. The fakes hold their state in public fields, which a test
 * sets before a call and inspects after it. Without a bus daemon the bus tests are skipped.
 */
#include <gtest/gtest.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include "platform/fake/ManualClock.h"
#include "platform/linux/DBusIdleTime.h"
#include "platform/linux/KWinScriptFront.h"
#include "platform/linux/ShellExtensionFront.h"
#include "platform/linux/WaylandConnection.h"
#include "support/PrivateBus.h"

namespace tw {
namespace {

TEST(WaylandConnectionTest, WithoutACompositorThereIsNoConnection) {
  EXPECT_EQ(WaylandConnection::open(""), nullptr);
  EXPECT_EQ(WaylandConnection::open("/nonexistent/wayland-9"), nullptr);
}

// A stand-in for mutter's idle monitor and the screen saver service: answers a fixed idle time, or
// the error recent KDE gives on Wayland.
class IdleService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  quint32 milliseconds = 0;
  bool notSupported = false;

 public slots:
  quint32 GetSessionIdleTime() {
    // Sending the error marks the call as already replied to, so the value returned below never
    // reaches the caller. This works only inside a call that came over D-Bus, which is why the
    // class derives from QDBusContext.
    if (notSupported) sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), QStringLiteral("no"));
    return milliseconds;
  }
};

TEST(DBusIdleTimeTest, TheServiceAnswersTheIdleTimeOrAnError) {
  test::PrivateBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  QDBusConnection service = bus.connect(QStringLiteral("service"));
  QDBusConnection client = bus.connect(QStringLiteral("client"));
  IdleService idle;
  // The object is exported before the service name is registered, so the first probe meets a bus
  // where nobody owns the name.
  ASSERT_TRUE(
      service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &idle, QDBusConnection::ExportAllSlots));
  ManualClock clock(Date{1'700'000'000}, 1000);
  QObject context;

  // Empty means the callback has not run, which differs from an answer of false. It must be reset
  // before each further probe, or the wait would end at once on the previous answer.
  std::optional<bool> answered;
  DBusIdleTime::probe(client, DBusIdleTime::Service::screenSaver, &context, [&answered](bool ok) { answered = ok; });
  ASSERT_TRUE(test::eventually([&answered] { return answered.has_value(); }));
  EXPECT_FALSE(*answered) << "nobody owns the name yet";

  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  idle.milliseconds = 4500;
  answered.reset();
  DBusIdleTime::probe(client, DBusIdleTime::Service::screenSaver, &context, [&answered](bool ok) { answered = ok; });
  ASSERT_TRUE(test::eventually([&answered] { return answered.has_value(); }));
  EXPECT_TRUE(*answered);

  DBusIdleTime source(client, DBusIdleTime::Service::screenSaver, clock);
  // read() does not wait for the bus: the first reading is empty, and the value turns up in a
  // later one.
  EXPECT_EQ(source.read().idleSeconds, std::nullopt) << "no answer yet";
  ASSERT_TRUE(test::eventually([&] { return source.read().idleSeconds.has_value(); }));
  // The service said 4500 ms, which is 4.5 s; ten seconds on the manual clock make it 14.5.
  clock.advance(10);
  const PresenceReading later = source.read();
  EXPECT_DOUBLE_EQ(*later.idleSeconds, 14.5) << "the answer plus the time since it came";
  EXPECT_FALSE(later.frontKnown);
  // An error reply must clear the earlier answer, not let it go on ageing as if it were still
  // good.
  idle.notSupported = true;
  EXPECT_TRUE(test::eventually([&] { return !source.read().idleSeconds; })) << "after an error";
  idle.notSupported = false;
  // A fresh answer has to be in place first, so that the empty reading after 61 seconds comes from
  // its age and not from the error before.
  ASSERT_TRUE(test::eventually([&] { return source.read().idleSeconds.has_value(); }));
  clock.advance(61);
  EXPECT_EQ(source.read().idleSeconds, std::nullopt) << "an answer older than a minute";
  idle.notSupported = true;

  // The name is still owned here, so unlike in the first probe the false comes from the error
  // reply itself.
  answered.reset();
  DBusIdleTime::probe(client, DBusIdleTime::Service::screenSaver, &context, [&answered](bool ok) { answered = ok; });
  ASSERT_TRUE(test::eventually([&answered] { return answered.has_value(); }));
  EXPECT_FALSE(*answered) << "NotSupported is no answer";
}

// A stand-in for KWin's scripting interface: loads a script under a name, exports it for running the
// way `exportAt` says (Plasma 6 or 5), and counts what it was asked.
class FakeKWinScripting : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

 public:
  QStringList loaded;
  QString lastPath;
  int unloads = 0;
  bool refuse = false;

 public slots:
  int loadScript(const QString& path, const QString& name) {
    // KWin's sign of failure is a negative id. A name that is still loaded is refused too, so a
    // front that did not unload the old copy first would never get its script to run.
    if (refuse || loaded.contains(name)) return -1;
    lastPath = path;
    loaded << name;
    // This id has to match the object paths the test exports the script at, /Scripting/Script3 and
    // /3.
    return 3;
  }
  bool unloadScript(const QString& name) {
    // Counts every request, also one for a name that is not loaded, where the result is false.
    ++unloads;
    return loaded.removeOne(name);
  }
};

class FakeKWinScript : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")

 public:
  int runs = 0;

 public slots:
  void run() { ++runs; }
};

// Returns once the call was handled.
void callActivated(QDBusConnection& from, int pid) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(KWinScriptFront::busName, KWinScriptFront::objectPath,
                                     QStringLiteral("ex.kestrelworks.Quillora.KWinFront"), QStringLiteral("Activated"));
  call << pid;
  // The front lives in this same thread, so a blocking call would keep it from ever handling the
  // message. A call that ends in an error reply is finished too, so this also returns when the
  // front turns the caller away.
  const QDBusPendingCall pending = from.asyncCall(call);
  EXPECT_TRUE(test::eventually([&pending] { return pending.isFinished(); }));
}

// The script is loaded (after whatever copy an earlier run left), run at the path this KWin exports
// it at, and KWin's reports name the front; a report from any other connection changes nothing.
// Leaving unloads the script.
TEST(KWinScriptFrontTest, KWinsOwnReportsNameTheFront) {
  // Only one of the two paths exists in each round, so the front has to cope with either layout.
  // Each round gets its own bus, and nothing carries over.
  for (const char* scriptPath : {"/Scripting/Script3", "/3"}) {
    SCOPED_TRACE(scriptPath);
    test::PrivateBus bus;
    if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection kwin = bus.connect(QStringLiteral("kwin"));
    QDBusConnection impostor = bus.connect(QStringLiteral("impostor"));
    FakeKWinScripting scripting;
    FakeKWinScript script;
    scripting.loaded << KWinScriptFront::pluginName;  // left by an earlier run
    ASSERT_TRUE(kwin.registerObject(QStringLiteral("/Scripting"), &scripting, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(kwin.registerObject(QString::fromLatin1(scriptPath), &script, QDBusConnection::ExportAllSlots));
    // The name comes last, when both objects are already in place for whoever looks KWin up.
    ASSERT_TRUE(kwin.registerService(QStringLiteral("org.kde.KWin")));

    {
      // The front lives only in this block; its destruction at the closing brace is what asks for
      // the final unload.
      KWinScriptFront front(bus.connect(QStringLiteral("client")), QStringLiteral("/usr/share/x/front-window.js"));
      bool settled = false;
      QObject::connect(&front, &KWinScriptFront::settled, [&settled] { settled = true; });
      ASSERT_TRUE(test::eventually([&script] { return script.runs == 1; }));
      EXPECT_EQ(scripting.lastPath, QStringLiteral("/usr/share/x/front-window.js"));
      // A running script is not yet an answer: until the first report the front is unknown and the
      // source has not settled.
      EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false})) << "no report yet";
      EXPECT_FALSE(settled);

      // The call has been handled when this returns, so the check below cannot pass merely because
      // the message was still under way.
      callActivated(impostor, 666);
      EXPECT_FALSE(front.answered()) << "not KWin";
      callActivated(kwin, 4242);
      EXPECT_TRUE(front.answered());
      EXPECT_TRUE(settled);
      EXPECT_EQ(front.read(), (PresenceReading{4242, std::nullopt, true}));
      // Pid 0 means that no window has the focus: the pid becomes empty while the front stays
      // known. The impostor's 666 after it must not replace that state.
      callActivated(kwin, 0);
      callActivated(impostor, 666);
      EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, true})) << "the desktop in front";
      const int unloadsBefore = scripting.unloads;
      EXPECT_EQ(unloadsBefore, 1) << "the earlier run's copy";
    }
    // One unload cleared the old copy and the second comes from the destructor. It travels over
    // the bus, so it has to be waited for.
    EXPECT_TRUE(test::eventually([&scripting] { return scripting.unloads == 2; }));
    EXPECT_TRUE(scripting.loaded.isEmpty());
  }
}

TEST(KWinScriptFrontTest, WithoutKWinOrItsScriptTheFrontIsUnknown) {
  test::PrivateBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  QDBusConnection kwin = bus.connect(QStringLiteral("kwin"));
  FakeKWinScripting scripting;
  // Every load now returns -1, so even with KWin on the bus no script ever runs.
  scripting.refuse = true;
  ASSERT_TRUE(kwin.registerObject(QStringLiteral("/Scripting"), &scripting, QDBusConnection::ExportAllSlots));
  // Four combinations: no script path or a valid-looking one, each first without KWin and then
  // with it. All must settle as unknown.
  for (const char* path : {"", "/usr/share/x/front-window.js"}) {
    SCOPED_TRACE(path);
    for (bool kwinRuns : {false, true}) {
      if (kwinRuns) {
        ASSERT_TRUE(kwin.registerService(QStringLiteral("org.kde.KWin")));
      }
      KWinScriptFront front(bus.connect(QStringLiteral("client")), QString::fromLatin1(path));
      bool settled = false;
      // The signal is connected after construction, so a front that settled inside its constructor
      // would go unnoticed and fail the wait.
      QObject::connect(&front, &KWinScriptFront::settled, [&settled] { settled = true; });
      EXPECT_TRUE(test::eventually([&settled] { return settled; }));
      EXPECT_FALSE(front.answered());
      EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false}));
      // Qt keeps connections by name and hands back the existing one for a name in use, so
      // "client" is dropped before the next round connects again.
      QDBusConnection::disconnectFromBus(QStringLiteral("client"));
      // Gives the name up so that the next path starts with KWin absent again.
      if (kwinRuns) kwin.unregisterService(QStringLiteral("org.kde.KWin"));
    }
  }
}

// A stand-in for the GNOME Shell extension: answers the focused window's process and signals changes.
class FakeShellExtension : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "ex.kestrelworks.Quillora.ShellFront")

 public:
  int pid = 0;

 signals:
  void FrontChanged(int pid);

 public slots:
  int FrontPid() { return pid; }
};

// Found by its bus name: asked once, then followed by its signal; unknown before it runs and after
// it left, and asked again when it comes back.
TEST(ShellExtensionFrontTest, TheExtensionNamesTheFrontByItsBusName) {
  test::PrivateBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  QDBusConnection shell = bus.connect(QStringLiteral("shell"));
  FakeShellExtension extension;
  // Signals must be exported as well, or FrontChanged would stay inside this process and never
  // reach the bus.
  ASSERT_TRUE(shell.registerObject(ShellExtensionFront::objectPath, &extension,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));

  // The front is built while nobody owns the extension's name, so it settles without an answer and
  // has to notice the name later.
  ShellExtensionFront front(bus.connect(QStringLiteral("client")));
  bool settled = false;
  QObject::connect(&front, &ShellExtensionFront::settled, [&settled] { settled = true; });
  ASSERT_TRUE(test::eventually([&settled] { return settled; }));
  EXPECT_FALSE(front.answered()) << "the extension is not enabled";
  EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false}));

  // Set before the name is registered, because the front asks for the pid as soon as the name
  // appears.
  extension.pid = 77;
  ASSERT_TRUE(shell.registerService(ShellExtensionFront::busName));
  ASSERT_TRUE(test::eventually([&front] { return front.answered(); })) << "asked when the name appears";
  EXPECT_EQ(front.read(), (PresenceReading{77, std::nullopt, true}));
  // The extension's own pid field stays 77, so 78 can only have come from the signal's argument
  // and not from another query.
  emit extension.FrontChanged(78);
  ASSERT_TRUE(test::eventually([&front] { return front.read().frontPid == 78; }));
  emit extension.FrontChanged(0);
  ASSERT_TRUE(test::eventually([&front] { return !front.read().frontPid; }));
  EXPECT_TRUE(front.read().frontKnown) << "the desktop in front";

  // Only the name goes away, the object stays exported; losing the owner alone must make the front
  // unknown.
  shell.unregisterService(ShellExtensionFront::busName);
  ASSERT_TRUE(test::eventually([&front] { return !front.answered(); }));
  EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false}));
}

}  // namespace
}  // namespace tw

#include "DesktopPresenceSourcesTests.moc"
