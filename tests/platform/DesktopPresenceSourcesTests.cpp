#include <gtest/gtest.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>

#include "platform/fake/ManualClock.h"
#include "platform/linux/DBusIdleTime.h"
#include "platform/linux/SwayFront.h"
#include "platform/linux/WaylandConnection.h"
#include "support/PrivateBus.h"

namespace tw {
namespace {

TEST(SwayFrontTest, TheFocusedNodeOfTheTreeNamesTheFront) {
  struct Case {
    const char* name;
    const char* tree;
    SwayFront::Focus expected;
  };
  for (const Case& test : {
           Case{"a tiled window", R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace",
                "nodes":[{"type":"con","pid":41,"focused":false},{"type":"con","pid":42,"focused":true}]}]}]})",
                {true, 42}},
           Case{"a floating Xwayland window", R"({"type":"root","nodes":[{"type":"workspace","nodes":[],
                "floating_nodes":[{"type":"floating_con","pid":7,"shell":"xwayland","focused":true}]}]})",
                {true, 7}},
           Case{"an empty workspace in focus", R"({"type":"root","nodes":[{"type":"workspace","focused":true}]})",
                {true, 0}},
           Case{"no focus at all", R"({"type":"root","nodes":[]})", {true, 0}},
           Case{"a window without a pid", R"({"type":"root","nodes":[{"type":"con","focused":true}]})", {true, 0}},
           Case{"a pid out of range", R"({"type":"root","nodes":[{"type":"con","pid":-3,"focused":true}]})",
                {true, 0}},
           Case{"not a tree", R"([1,2])", {false, 0}},
           Case{"not JSON", "i3-ipc", {false, 0}},
       }) {
    SCOPED_TRACE(test.name);
    const SwayFront::Focus focus = SwayFront::focusOf(test.tree);
    EXPECT_EQ(focus.tree, test.expected.tree);
    EXPECT_EQ(focus.pid, test.expected.pid);
  }
}

// Without a socket, or with one nobody listens on, the front stays unknown and the probe settles.
TEST(SwayFrontTest, WithoutSwayTheFrontIsUnknown) {
  for (const char* path : {"", "/nonexistent/sway-ipc.sock"}) {
    SCOPED_TRACE(path);
    SwayFront front(path);
    bool settled = false;
    QObject::connect(&front, &SwayFront::settled, [&settled] { settled = true; });
    EXPECT_TRUE(test::eventually([&settled] { return settled; }));
    EXPECT_FALSE(front.answered());
    EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false}));
  }
}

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
  ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &idle,
                                     QDBusConnection::ExportAllSlots));
  ManualClock clock(Date{1'700'000'000}, 1000);
  QObject context;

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
  EXPECT_EQ(source.read().idleSeconds, std::nullopt) << "no answer yet";
  ASSERT_TRUE(test::eventually([&] { return source.read().idleSeconds.has_value(); }));
  clock.advance(10);
  const PresenceReading later = source.read();
  EXPECT_DOUBLE_EQ(*later.idleSeconds, 14.5) << "the answer plus the time since it came";
  EXPECT_FALSE(later.frontKnown);
  idle.notSupported = true;
  EXPECT_TRUE(test::eventually([&] { return !source.read().idleSeconds; })) << "after an error";
  idle.notSupported = false;
  ASSERT_TRUE(test::eventually([&] { return source.read().idleSeconds.has_value(); }));
  clock.advance(61);
  EXPECT_EQ(source.read().idleSeconds, std::nullopt) << "an answer older than a minute";
  idle.notSupported = true;

  answered.reset();
  DBusIdleTime::probe(client, DBusIdleTime::Service::screenSaver, &context, [&answered](bool ok) { answered = ok; });
  ASSERT_TRUE(test::eventually([&answered] { return answered.has_value(); }));
  EXPECT_FALSE(*answered) << "NotSupported is no answer";
}

}  // namespace
}  // namespace tw

#include "DesktopPresenceSourcesTests.moc"
