#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "platform/SerialWorker.h"
#include "platform/linux/LinuxProcessSource.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SystemClock.h"
#include "processes/AppUsageCollector.h"
#include "processes/AppUsageWorker.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

const MemoryUsageSnapshot::Group* groupHolding(const MemoryUsageSnapshot& snapshot, qint64 pid) {
  for (const auto& group : snapshot.groups) {
    for (const auto& member : group.members) {
      if (member.identity.pid == pid) return &group;
    }
  }
  return nullptr;
}

// The panel's view of this machine: the collector with its real loop, worker and /proc, and one
// viewer. A desktop entry in a folder of the test's own says `sleep` is an app; a shell loop keeps
// a core busy.
TEST(RealSnapshotTest, WithAViewerTheSnapshotListsThisMachinesProgramsWithFootprintsAndCPU) {
  test::TempFolder data;
  QDir(data.path()).mkpath(QStringLiteral("applications"));
  QFile entry(data.file(QStringLiteral("applications/org.example.Sleeper.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  entry.write("[Desktop Entry]\nType=Application\nName=Sleeper\nExec=sleep\n");
  entry.close();

  QProcess sleeper;
  sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  QProcess busy;
  busy.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
  ASSERT_TRUE(sleeper.waitForStarted());
  ASSERT_TRUE(busy.waitForStarted());

  DesktopSearchPaths desktop;
  desktop.applicationFolders = {data.file(QStringLiteral("applications"))};
  desktop.programFolders = QString::fromLocal8Bit(qgetenv("PATH")).split(u':', Qt::SkipEmptyParts);
  LinuxProcessSource source(QStringLiteral("/proc"), desktop, GameLibraries(), sysconf(_SC_CLK_TCK));
  SystemClock clock;
  QtScheduler scheduler;
  AppUsageWorker worker(std::make_unique<SerialWorker>(AppUsageWorker::queueName), source, clock);
  AppUsageCollector collector(
      clock, scheduler, AppUsageCollector::defaultInterval, AppUsageCollector::defaultAttentionInterval,
      [&worker](bool live, std::function<void(AppUsageSample)> done) { worker.sample(live, std::move(done)); });
  collector.addViewer();

  // The first pass has nothing to measure CPU against; the one 3 s later has.
  QEventLoop waiting;
  QObject::connect(&collector, &AppUsageCollector::snapshotChanged, &waiting, [&] {
    if (collector.snapshot() && collector.snapshot()->cpuInterval) waiting.quit();
  });
  QTimer::singleShot(15'000, &waiting, &QEventLoop::quit);
  waiting.exec();
  ASSERT_TRUE(collector.snapshot());
  const MemoryUsageSnapshot& snapshot = *collector.snapshot();
  ASSERT_TRUE(snapshot.cpuInterval);
  // About 3 s; a loaded machine may run the follow-up pass late, never outside the usable window.
  EXPECT_GE(*snapshot.cpuInterval, 1);
  EXPECT_LE(*snapshot.cpuInterval, 38.5);
  EXPECT_TRUE(snapshot.inventoryComplete);
  EXPECT_GT(snapshot.footprintTotal, 0u);
  EXPECT_GE(snapshot.processCount, int(snapshot.groups.size()));

  const auto* app = groupHolding(snapshot, sleeper.processId());
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->app, (AppIdentity{"org.example.Sleeper", "Sleeper"}));
  EXPECT_EQ(app->kind, MemoryUsageSnapshot::Kind::host);
  EXPECT_GT(app->footprint.value_or(0), 0u);

  const auto* loop = groupHolding(snapshot, busy.processId());
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->kind, MemoryUsageSnapshot::Kind::background);
  // A busy loop shows measured CPU time; how much depends on what else the machine runs.
  EXPECT_GT(loop->cpu.value_or(0), 0.05);

  const auto* self = groupHolding(snapshot, QCoreApplication::applicationPid());
  ASSERT_NE(self, nullptr);
  EXPECT_GT(self->footprint.value_or(0), 0u);
  EXPECT_TRUE(self->cpu.has_value());

  busy.kill();
  sleeper.kill();
  busy.waitForFinished();
  sleeper.waitForFinished();
}

}  // namespace
}  // namespace tw
