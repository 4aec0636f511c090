#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include "platform/linux/ClockChangeWatcher.h"
#include "platform/linux/LinuxSystemEvents.h"
#include "platform/linux/LogindSleepWatcher.h"
#include "support/PrivateBus.h"

namespace tw {
namespace {

using test::eventually;
using test::PrivateBus;

const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

// Stands in for logind: each inhibitor lock is the write end of a pipe, held until every copy of it
// is closed, which the read end tells.
class StandInLogind : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  ~StandInLogind() override {
    for (const int fd : readEnds_) close(fd);
  }

  bool held(std::size_t lock) const {
    pollfd read{readEnds_.at(lock), POLLIN, 0};
    poll(&read, 1, 0);
    return (read.revents & POLLHUP) == 0;
  }

  QList<QStringList> calls;

 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode) {
    calls << QStringList{what, who, why, mode};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    readEnds_.push_back(ends[0]);
    QDBusUnixFileDescriptor lock(ends[1]);
    close(ends[1]);
    return lock;
  }

 private:
  std::vector<int> readEnds_;
};

void announce(QDBusConnection& bus, const QString& name, bool start) {
  QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
  signal << start;
  bus.send(signal);
}

void announceSleep(QDBusConnection& bus, bool start) { announce(bus, QStringLiteral("PrepareForSleep"), start); }

TEST(LogindSleepWatcherTest, TheDelayLockLastsUntilTheSleepNoticeIsHandledAndIsRetakenOnWake) {
  PrivateBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  QDBusConnection service = bus.connect(QStringLiteral("tw-login1"));
  StandInLogind logind;
  ASSERT_TRUE(service.registerObject(kPath, &logind, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

  int sleeps = 0;
  int wakes = 0;
  int powerOffs = 0;
  SleepDelay kept;
  LogindSleepWatcher watcher(
      bus.connect(QStringLiteral("tw-client")),
      [&](const SleepDelay& delay) {
        ++sleeps;
        kept = delay;
      },
      [&] { ++wakes; }, [&] { ++powerOffs; });
  ASSERT_TRUE(eventually([&] { return logind.calls.size() == 1; }));
  EXPECT_EQ(logind.calls.front().at(0), "sleep");
  EXPECT_EQ(logind.calls.front().at(3), "delay");

  // Anyone else on the bus can send the same signal; it is not logind's and changes nothing.
  QDBusConnection impostor = bus.connect(QStringLiteral("tw-impostor"));
  announceSleep(impostor, true);
  impostor.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"));  // the bus has it now

  announceSleep(service, true);
  ASSERT_TRUE(eventually([&] { return sleeps == 1; }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(sleeps, 1);
  EXPECT_EQ(wakes, 0);
  EXPECT_TRUE(logind.held(0)) << "the handler still holds the sleep back";
  kept.reset();
  EXPECT_TRUE(eventually([&] { return !logind.held(0); }));

  announceSleep(service, false);
  EXPECT_TRUE(eventually([&] { return wakes == 1 && logind.calls.size() == 2; }));
  EXPECT_EQ(sleeps, 1);

  // logind restarts: a lock of the old one holds nothing, so a new one is taken.
  service.unregisterService(QStringLiteral("org.freedesktop.login1"));
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
  EXPECT_TRUE(eventually([&] { return logind.calls.size() == 3; }));

  // A cancelled shutdown announces false; only the shutdown itself is told.
  announce(service, QStringLiteral("PrepareForShutdown"), false);
  announce(service, QStringLiteral("PrepareForShutdown"), true);
  EXPECT_TRUE(eventually([&] { return powerOffs == 1; }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(powerOffs, 1);
  EXPECT_EQ(sleeps, 1);

  // At the program's end the lock goes, and neither a wake nor a logind restart takes another.
  ASSERT_TRUE(logind.held(2));
  watcher.letGo();
  EXPECT_FALSE(logind.held(2));
  announceSleep(service, false);
  service.unregisterService(QStringLiteral("org.freedesktop.login1"));
  ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(logind.calls.size(), 3);
}

TEST(LinuxSystemEventsTest, WithoutASystemBusThereAreNoSleepNoticesAndNoComplaint) {
  LinuxSystemEvents events(QDBusConnection(QStringLiteral("tw-no-bus")));
  int notices = 0;
  QObject context;
  events.observe(&context,
                 {[&](const SleepDelay&) { ++notices; }, [&] { ++notices; }, [&] { ++notices; }, [&] { ++notices; }});
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(notices, 0);
}

// Setting the clock needs privileges a test must not use, so only the quiet side is checked: the
// armed timer never fires by itself.
TEST(ClockChangeWatcherTest, StaysQuietWhileTheClockIsNotSet) {
  int changes = 0;
  ClockChangeWatcher watcher([&] { ++changes; });
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace tw

#include "LinuxSystemEventsTests.moc"
