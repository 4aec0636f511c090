/*
 * Runs the sampler against the live machine, with no fakes: the test process looks for itself and
 * for a child it starts. The fixture wires the clock, the process source and the sampler together,
 * and each test takes a pass and searches it by pid. It needs a mounted /proc and a `sleep`
 * command on the path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/linux/LinuxProcessSource.h"
#include "platform/linux/SystemClock.h"
#include "processes/AppUsageSampler.h"

namespace tw {
namespace {

// This machine's own /proc, as the program reads it.
class RealProcessesTest : public ::testing::Test {
 protected:
  static QMap<QString, QString> environment() {
    QMap<QString, QString> map;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys()) map.insert(key, system.value(key));
    return map;
  }

  // Readings are keyed by an identity that holds a start time besides the pid, so a pid alone
  // needs a scan. The result points into the sample, which must outlive it.
  const AppProcessReading* find(const AppUsageSample& sample, std::int32_t pid) const {
    for (const auto& [identity, reading] : sample.processes) {
      if (identity.pid == pid) return &reading;
    }
    return nullptr;
  }

  SystemClock clock;
  LinuxProcessSource source{QStringLiteral("/proc"), DesktopSearchPaths::fromEnvironment(environment()),
                            GameLibraries::fromEnvironment(environment()), sysconf(_SC_CLK_TCK)};
  // Declared last because members are built in order and the sampler is given the other two.
  AppUsageSampler sampler{source, clock};
};

TEST_F(RealProcessesTest, APassListsThisTestWithItsExecutableFootprintAndCPUTime) {
  const AppUsageSample sample = sampler.sample(true);
  EXPECT_TRUE(sample.inventoryComplete);
  const AppProcessReading* self = find(sample, getpid());
  ASSERT_NE(self, nullptr);
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  EXPECT_EQ(self->executableName, QFileInfo(executable).fileName());
  ASSERT_TRUE(self->footprint.has_value());
  EXPECT_GT(*self->footprint, 0u);
  EXPECT_LE(*self->resident, *self->footprint);
  ASSERT_TRUE(self->cpuSeconds.has_value());
  EXPECT_GE(*self->cpuSeconds, 0);
  // Started before the pass, and after the machine booted.
  EXPECT_LT(double(self->identity.start) / 1e6, sample.date.secondsSince1970 + 1);
  EXPECT_GT(double(self->identity.start) / 1e6, sample.date.secondsSince1970 - sample.uptime - 5);
}

TEST_F(RealProcessesTest, AChildItStartsAppearsAndDisappearsWhenItEnds) {
  QProcess child;
  child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(child.waitForStarted());
  const auto pid = std::int32_t(child.processId());

  const AppUsageSample running = sampler.sample(true);
  const AppProcessReading* reading = find(running, pid);
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(reading->executableName, QStringLiteral("sleep"));
  EXPECT_TRUE(reading->footprint.has_value());

  child.kill();
  // Waiting also reaps the child; until then a killed process stays in /proc as a zombie.
  ASSERT_TRUE(child.waitForFinished());
  const AppUsageSample ended = sampler.sample(true);
  EXPECT_EQ(find(ended, pid), nullptr);
  EXPECT_FALSE(sampler.owners().contains(reading->identity));
}

}  // namespace
}  // namespace tw
