/*
 * Plays the tray host against a real StatusNotifierItem over a private D-Bus. One connection
 * belongs to the host, with a fake watcher that records registrations, and another to the item,
 * which a MenuBarController owns. Tests choose whether startWatcher or make comes first, then read
 * properties or send Activate from the host's side and wait for the effect. Both ends live in this
 * process, so waiting has to leave the event loop free to run.
 */
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/PrivateBus.h"
#include "support/TempFolder.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/AppUpdater.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/PanelWindow.h"
#include "ui/panel/StatusNotifierItem.h"

namespace tw {
namespace {

// The watcher half of a tray host: it records the items that register.
class FakeWatcher final : public QDBusVirtualObject {
 public:
  QStringList items;

  QString introspect(const QString&) const override { return {}; }
  // Returning false leaves a call unhandled. The registration is answered explicitly, because a
  // virtual object's replies are not sent for it and the caller would otherwise wait for one.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("RegisterStatusNotifierItem")) return false;
    items << message.arguments().value(0).toString();
    connection.send(message.createReply());
    return true;
  }
};

class StatusNotifierItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, so a machine without the daemon reports a skip
    // and not a failure.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(bus.running());
    host = bus.connect(QStringLiteral("tw-test-host"));
    itemBus = bus.connect(QStringLiteral("tw-test-item"));
    ASSERT_TRUE(host.isConnected() && itemBus.isConnected());
    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    monitor = std::make_unique<SystemMonitor>(false, *settings, SamplingSources::of(platform));
    launchAtLogin = std::make_unique<LaunchAtLogin>(platform.fakeAutostart());
    windows = std::make_unique<AppWindows>(*monitor, platform.userDefaults(), context);
    // The windows are built with the context and the context then needs the windows, so this
    // second link can only be made afterwards.
    context.setAppWindows(windows.get());
  }

  void startWatcher() {
    // The object is registered before the name is claimed, so whoever reacts to the name appearing
    // finds something there to call.
    ASSERT_TRUE(host.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(host.registerService(QString::fromLatin1(StatusNotifierItem::watcherService)));
  }

  StatusNotifierItem& make() {
    auto owned = std::make_unique<StatusNotifierItem>(itemBus);
    // Ownership moves to the controller on the next line, so the raw pointer is taken first and is
    // valid only as long as that controller lives.
    item = owned.get();
    controller = std::make_unique<MenuBarController>(*monitor, *launchAtLogin, std::move(owned), updater,
                                                     platform.clock(), *windows, context);
    return *item;
  }

  QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(item->serviceName(), QStringLiteral("/StatusNotifierItem"), interface, method);
    message.setArguments(arguments);
    // A blocking call would hold up the thread that has to deliver the message to the item. If no
    // reply comes in time, reply() gives an invalid message without arguments, and the caller's
    // checks fail on empty values.
    QDBusPendingCall pending = host.asyncCall(message);
    test::eventually([&] { return pending.isFinished(); });
    return pending.reply();
  }

  QVariant property(const QString& name) {
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {QStringLiteral("org.kde.StatusNotifierItem"), name});
    // Get wraps its result in a D-Bus variant, so there are two layers to remove.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
  }

  void activate(int x, int y) {
    call(QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"), {x, y});
  }

  // Members are destroyed in reverse order, so the controller goes first, before the windows,
  // context, updater and monitor it refers to, and the bus goes last. The folder must also precede
  // the platform, whose initialiser uses its path.
  test::PrivateBus bus;
  // QDBusConnection has no default constructor; this unconnected one holds the place until SetUp
  // assigns the real one.
  QDBusConnection host{QString()};
  QDBusConnection itemBus{QString()};
  FakeWatcher watcher;
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  std::unique_ptr<Settings> settings;
  std::unique_ptr<SystemMonitor> monitor;
  std::unique_ptr<LaunchAtLogin> launchAtLogin;
  AppUpdater updater;
  ViewContext context;
  std::unique_ptr<AppWindows> windows;
  StatusNotifierItem* item = nullptr;
  std::unique_ptr<MenuBarController> controller;
};

TEST_F(StatusNotifierItemTest, TheItemRegistersWithTheWatcherAndShowsTheTrayIconsPicture) {
  EXPECT_FALSE(StatusNotifierItem::watcherPresent(itemBus));
  startWatcher();
  EXPECT_TRUE(StatusNotifierItem::watcherPresent(itemBus));
  make();
  ASSERT_TRUE(test::eventually([&] { return watcher.items == QStringList{item->serviceName()}; }))
      << watcher.items.join(' ').toStdString();

  EXPECT_EQ(property(QStringLiteral("Title")).toString(), "Tidewatcher");
  EXPECT_EQ(property(QStringLiteral("Status")).toString(), "Active");
  // Structured values arrive as a QDBusArgument still to be unpacked, which is why qdbus_cast is
  // used here and not a plain value().
  const auto pixmaps = qdbus_cast<StatusNotifierPixmaps>(property(QStringLiteral("IconPixmap")));
  ASSERT_FALSE(pixmaps.isEmpty());
  const StatusNotifierPixmap& first = pixmaps.front();
  // Four bytes per pixel. A picture of the right size could still be blank, so the next check
  // wants at least one byte that is not zero.
  EXPECT_EQ(first.data.size(), first.width * first.height * 4);
  EXPECT_TRUE(std::any_of(first.data.begin(), first.data.end(), [](char byte) { return byte != 0; }));
  const auto toolTip = qdbus_cast<StatusNotifierToolTip>(property(QStringLiteral("ToolTip")));
  EXPECT_EQ(toolTip.title, "CPU unavailable, GPU unavailable, RAM unavailable");
}

TEST_F(StatusNotifierItemTest, AWatcherThatStartsLaterLearnsOfTheItem) {
  // The item exists before any watcher does, so its registration can only follow from noticing the
  // watcher's name appear later.
  make();
  startWatcher();
  EXPECT_TRUE(test::eventually([&] { return watcher.items == QStringList{item->serviceName()}; }))
      << watcher.items.join(' ').toStdString();
}

TEST_F(StatusNotifierItemTest, ThePanelOpensByThePointTheHostsActivateGives) {
  startWatcher();
  make();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    QPoint click;
    bool aboveIt;
  };
  const std::vector<Case> cases{
      {"a bar at the bottom: the panel's bottom 6 over the point", {area.right() - 40, area.bottom() - 5}, true},
      {"a bar at the top: the panel's top 6 under the point", {area.left() + 60, area.top() + 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    activate(c.click.x(), c.click.y());
    ASSERT_TRUE(test::eventually([&] { return controller->isPanelVisible(); }));
    const QRect frame = controller->panel().geometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    if (c.aboveIt) {
      // QRect::bottom() is the last row inside, so the panel's lower edge is one more. On an area
      // whose last row is 599 the click is at 594 and the edge at 588.
      EXPECT_EQ(frame.bottom() + 1, c.click.y() - 6);
    } else {
      EXPECT_EQ(frame.top(), c.click.y() + 6);
    }
    // A second activation closes it, as a click on the tray icon does.
    activate(c.click.x(), c.click.y());
    // The wait also readies the next case, whose first activation would close a panel that was
    // still open.
    ASSERT_TRUE(test::eventually([&] { return !controller->isPanelVisible(); }));
  }
}

}  // namespace
}  // namespace tw
