/*
 * Checks when UPowerPowerSource answers from UPower on D-Bus and when from the power supply files
 * of a fixture tree. StandInUPower plays the service on a private bus, and the tests that need the
 * bus skip themselves when no daemon runs. In the test that switches between the two, the files
 * say external power, so an answer of true can come only from the bus.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include "FixtureTree.h"
#include "platform/fake/ManualClock.h"
#include "platform/linux/UPowerPowerSource.h"
#include "support/PrivateBus.h"

namespace tw {
namespace {

using test::eventually;
using test::PrivateBus;

// Stands in for UPower: the one property the program reads.
class StandInUPower : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
  Q_PROPERTY(bool OnBattery READ onBattery)

 public:
  bool onBattery() const { return onBattery_; }

  // Changes the value and announces it the way UPower does.
  void setOnBattery(QDBusConnection& bus, bool onBattery) {
    // The value changes before the signal goes out, so a client that reads the property on hearing
    // it gets the new one.
    onBattery_ = onBattery;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UPower"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface, the changed values and the names of properties that
    // changed without a value sent, here none.
    signal << QStringLiteral("org.freedesktop.UPower") << QVariantMap{{QStringLiteral("OnBattery"), onBattery}}
           << QStringList();
    bus.send(signal);
  }

 private:
  bool onBattery_ = false;
};

TEST(UPowerPowerSourceTest, WithoutABusThePowerSupplyFilesAnswer) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  // Nothing here opens a connection of this name, so the object stands for a bus that is not
  // connected.
  UPowerPowerSource source(QDBusConnection(QStringLiteral("tw-no-bus")), tree.sys(), clock);
  EXPECT_EQ(source.isOnBattery(), true);
}

TEST(UPowerPowerSourceTest, FollowsUPowerWhileItRunsAndFallsBackWhenItLeaves) {
  ManualClock clock{Date(1'700'000'000), 1000};
  PrivateBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  const test::FixtureTree tree(QStringLiteral("arm-laptop"));  // the files say: on external power

  QDBusConnection service = bus.connect(QStringLiteral("tw-upower"));
  StandInUPower upower;
  ASSERT_TRUE(
      service.registerObject(QStringLiteral("/org/freedesktop/UPower"), &upower, QDBusConnection::ExportAllProperties));
  // The object and its value are in place before the service name is taken, so a client that finds
  // the name can read true at once.
  upower.setOnBattery(service, true);
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.UPower")));

  UPowerPowerSource source(bus.connect(QStringLiteral("tw-client")), tree.sys(), clock);
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == true; }));

  // The changes follow each other without a turn of the event loop in the test, and the last value
  // has to win.
  upower.setOnBattery(service, false);
  upower.setOnBattery(service, true);
  upower.setOnBattery(service, false);
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == false; }));

  // UPower goes away: the files answer again (the fixture lists a charging battery).
  upower.setOnBattery(service, true);
  // Waiting for true first gives the next check its meaning: the false after the service leaves
  // must then come from the files, not from an earlier signal.
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == true; }));
  service.unregisterService(QStringLiteral("org.freedesktop.UPower"));
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == false; }));

  // It comes back: its answer counts again.
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.UPower")));
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == true; }));
}

TEST(UPowerPowerSourceTest, ABusWithoutUPowerLeavesItToTheFiles) {
  ManualClock clock{Date(1'700'000'000), 1000};
  PrivateBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  UPowerPowerSource source(bus.connect(QStringLiteral("tw-client")), tree.sys(), clock);
  // The files have to answer right after construction, before the test has run the event loop.
  EXPECT_EQ(source.isOnBattery(), true);
  // The failed request comes back without changing that.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(source.isOnBattery(), true);
}

}  // namespace
}  // namespace tw

#include "UPowerPowerSourceTests.moc"
