#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

constexpr int days = 7;
constexpr int awakeSteps = 96;  // ten-minute steps: 16 hours awake a day
constexpr double stepSeconds = 600;
constexpr int churnPerStep = 25;  // short-lived processes started in each step
constexpr int churnPids = 2000;   // pids the short-lived ones take in turn, so pids are reused with a new start

struct Program {
  const char* desktopId;
  const char* executable;
};
constexpr Program programs[] = {
    {"firefox-esr", "/usr/lib/firefox-esr/firefox-esr"},
    {"org.gnome.Terminal", "/usr/libexec/gnome-terminal-server"},
    {"code", "/usr/share/code/code"},
    {"org.gnome.Nautilus", "/usr/bin/nautilus"},
    {nullptr, "/usr/bin/make"},
    {nullptr, "/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus"},
};

QJsonObject process(int pid, double started, const Program& program, double footprint, double cpuRate) {
  QJsonObject entry{{"pid", pid},
                    {"started", started},
                    {"executable", program.executable},
                    {"footprint", footprint},
                    {"cpuRate", cpuRate}};
  if (program.desktopId) entry.insert("desktopId", program.desktopId);
  return entry;
}

// A week of use at the 1-second interval with app usage recorded: every day 16 hours awake, then a
// night asleep. Twenty programs run all week while 25 short-lived processes start every ten minutes,
// each a new process (pids come round again with a new start), one of them a GPU client; the user
// switches the front program and steps away now and then; the panel is open for twenty minutes
// every two hours. The heap is logged at the end of each day, with the panel closed.
QByteArray weekOfUse() {
  QJsonArray steps;
  int churned = 0;
  double now = 0;
  for (int day = 0; day < days; ++day) {
    for (int step = 0; step < awakeSteps; ++step) {
      QJsonArray processes;
      for (int i = 0; i < 20; ++i) {
        processes.append(process(500 + i, -86400, programs[i % 4], 2e8 + 1e6 * ((step + i) % 50), 0.02 * (i % 3)));
      }
      int gpuClient = 0;
      for (int i = 0; i < churnPerStep; ++i) {
        const int pid = 10000 + churned++ % churnPids;
        if (i == 0) gpuClient = pid;
        processes.append(process(pid, now + 1, programs[i % std::size(programs)], 5e7 + 1e5 * i, 0.3));
      }
      if (step % 12 == 0) steps.append(QJsonObject{{"event", "panel"}, {"visible", true}});
      if (step % 12 == 2) steps.append(QJsonObject{{"event", "panel"}, {"visible", false}});
      steps.append(QJsonObject{{"hold", stepSeconds},
                               {"processes", processes},
                               {"cpu", 0.1 + 0.05 * (step % 10)},
                               {"memoryUsed", 0.4 + 0.03 * (step % 15)},
                               {"pressure", step % 20 == 7 ? "warning" : "normal"},
                               {"front", 500 + step % 20},
                               {"idle", step % 9 == 4 ? 900 : 0},
                               {"gpu", 0.25},
                               {"gpuClients", QJsonObject{{QString::number(gpuClient), 0.2}}}});
      now += stepSeconds;
    }
    steps.append(QJsonObject{{"event", "heap"}});
    steps.append(QJsonObject{{"event", "sleep"}});
    steps.append(QJsonObject{{"event", "wake"}, {"after", 8 * 3600}});
    now += 8 * 3600;
  }
  steps.append(QJsonObject{{"event", "terminate"}});
  return QJsonDocument(QJsonObject{{"timeZone", "Europe/Berlin"},
                                   {"start", "2026-03-02T06:00:00"},
                                   {"uptime", 3600},
                                   {"settings", QJsonObject{{"updateInterval", 1}, {"includeAppUsage", true}}},
                                   {"steps", steps}})
      .toJson(QJsonDocument::Compact);
}

// Once its histories, rings and caches are full, which a day of use does, the program holds a flat
// heap. Two figures, from the end of day 1 to the end of day 7:
// - SQLite's own memory grows while the history file grows, up to its page cache's bound
//   (cache_size, 2000 KiB by default); with its statements and schema it stays within 2.5 MiB.
// - Everything else grows by at most 256 KiB. A leak of a byte a tick (345 600 ticks in those six
//   days), of 20 bytes a process (14 400 processes) or of 50 bytes a minute passes that; what levels
//   off measures a few kilobytes here.
TEST(MemoryScenarioTest, AWeekOfUseHoldsAFlatHeapAfterTheFirstDay) {
  test::TempFolder data;
  const QString script = data.file(QStringLiteral("week.json"));
  {
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(weekOfUse());
  }
  const test::ScenarioOutcome outcome = test::playScenario(script, data.path(), 300'000);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();

  const std::vector<QJsonObject> heap =
      test::scenarioLog(data.file(QStringLiteral("log.jsonl")), QStringLiteral("heap"));
  ASSERT_EQ(heap.size(), std::size_t(days));
  const auto figure = [&heap](int day, const char* key) { return heap[std::size_t(day - 1)].value(key).toDouble(); };
  const double sqliteGrowth = figure(days, "sqlite") - figure(1, "sqlite");
  const double otherGrowth = figure(days, "inUse") - figure(1, "inUse") - sqliteGrowth;
  EXPECT_LE(figure(days, "sqlite"), 2.5 * 1024 * 1024);
  EXPECT_LE(otherGrowth, 256.0 * 1024) << "heap in use after day 1: " << figure(1, "inUse") << ", after day " << days
                                       << ": " << figure(days, "inUse");
}

}  // namespace
}  // namespace tw
