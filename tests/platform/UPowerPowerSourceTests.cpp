#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include "FixtureTree.h"
#include "platform/linux/UPowerPowerSource.h"

namespace tw {
namespace {

// Stands in for UPower: the one property the program reads.
class StandInUPower : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
  Q_PROPERTY(bool OnBattery READ onBattery)

 public:
  bool onBattery() const { return onBattery_; }

  // Changes the value and announces it the way UPower does.
  void setOnBattery(QDBusConnection& bus, bool onBattery) {
    onBattery_ = onBattery;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/UPower"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.freedesktop.UPower") << QVariantMap{{QStringLiteral("OnBattery"), onBattery}}
           << QStringList();
    bus.send(signal);
  }

 private:
  bool onBattery_ = false;
};

// A private message bus for the test, standing in for the system bus this machine may not have.
class PrivateBus {
 public:
  PrivateBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) return;
    process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                            QStringLiteral("--print-address=1")});
    if (!process_.waitForStarted() || !process_.waitForReadyRead(5000)) return;
    address_ = QString::fromUtf8(process_.readLine()).trimmed();
  }
  ~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    process_.kill();
    process_.waitForFinished();
  }

  bool running() const { return !address_.isEmpty(); }

  QDBusConnection connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess process_;
  QString address_;
  QStringList names_;
};

// Waits for messages to arrive over the bus, at most a few seconds.
template <typename Condition>
bool eventually(Condition condition) {
  const QDeadlineTimer deadline(5000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

TEST(UPowerPowerSourceTest, WithoutABusThePowerSupplyFilesAnswer) {
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  UPowerPowerSource source(QDBusConnection(QStringLiteral("tw-no-bus")), tree.sys());
  EXPECT_EQ(source.isOnBattery(), true);
}

TEST(UPowerPowerSourceTest, FollowsUPowerWhileItRunsAndFallsBackWhenItLeaves) {
  PrivateBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  const test::FixtureTree tree(QStringLiteral("arm-laptop"));  // the files say: on external power

  QDBusConnection service = bus.connect(QStringLiteral("tw-upower"));
  StandInUPower upower;
  ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/UPower"), &upower,
                                     QDBusConnection::ExportAllProperties));
  upower.setOnBattery(service, true);
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.UPower")));

  UPowerPowerSource source(bus.connect(QStringLiteral("tw-client")), tree.sys());
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == true; }));

  upower.setOnBattery(service, false);
  upower.setOnBattery(service, true);
  upower.setOnBattery(service, false);
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == false; }));

  // UPower goes away: the files answer again (the fixture lists a charging battery).
  upower.setOnBattery(service, true);
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == true; }));
  service.unregisterService(QStringLiteral("org.freedesktop.UPower"));
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == false; }));

  // It comes back: its answer counts again.
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.UPower")));
  EXPECT_TRUE(eventually([&] { return source.isOnBattery() == true; }));
}

TEST(UPowerPowerSourceTest, ABusWithoutUPowerLeavesItToTheFiles) {
  PrivateBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  UPowerPowerSource source(bus.connect(QStringLiteral("tw-client")), tree.sys());
  EXPECT_EQ(source.isOnBattery(), true);
  // The failed request comes back without changing that.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(source.isOnBattery(), true);
}

}  // namespace
}  // namespace tw

#include "UPowerPowerSourceTests.moc"
