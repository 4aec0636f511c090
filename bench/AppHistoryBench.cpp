// The history file with app usage at its steady size: 31 local days of minutes for 40 apps that run
// all day, beside the system minutes of the same days. Measures the write of one minute of 40 apps
// (with the retention pass that every write runs) and reports the file's size.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <map>

#include "history/clock/HistoryRetention.h"
#include "history/file/ImmediateTransaction.h"
#include "history/file/SQLiteDatabase.h"
#include "history/store/HistoryFile.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"

namespace {

using namespace tw;

const QTimeZone utc = QTimeZone::utc();
constexpr std::int64_t minutesPerDay = 1440;
constexpr int appCount = 40;
// 2025-03-20 23:59:30 UTC: today is all but over, so 31 full days of minutes are kept.
constexpr double todayStart = 1742428800.0;
const Date now = Date::fromSeconds(todayStart + 86370);
const std::int64_t firstKeptMinute = Date::fromSeconds(todayStart).minuteFloor() - 30 * minutesPerDay;

AppIdentity app(int index) {
  const QString number = QString::number(index + 1).rightJustified(2, QLatin1Char('0'));
  return {QStringLiteral("org.example.Application") + number, QStringLiteral("Application ") + number};
}

// A whole minute of an app in use: every figure set.
AppUsageTotals busyApp(int index) {
  AppUsageTotals t;
  t.observedSeconds = 60;
  t.memoryByteSeconds = 60.0 * (200'000'000.0 + index * 10'000'000.0);
  t.memorySeconds = 60;
  t.memoryPartialSeconds = index % 7 == 0 ? 15 : 0;
  t.memoryPeak = 210'000'000.0 + index * 10'000'000.0;
  t.cpuSeconds = 0.75 + index * 0.01;
  t.cpuObservedSeconds = 60;
  t.cpuPartialSeconds = index % 5 == 0 ? 15 : 0;
  return t;
}

// The minute's rows as the recorder sends them: 40 apps and the coverage row.
std::map<AppUsageKey, AppUsageMinute> minuteOfApps(std::int64_t minute) {
  std::map<AppUsageKey, AppUsageMinute> rows;
  AppUsageTotals coverage;
  coverage.observedSeconds = 60;
  rows.emplace(AppUsageKey{minute, QString()}, AppUsageMinute{minute, {}, coverage});
  for (int i = 0; i < appCount; ++i) {
    const AppIdentity identity = app(i);
    rows.emplace(AppUsageKey{minute, identity.id}, AppUsageMinute{minute, identity, busyApp(i)});
  }
  return rows;
}

UsageTotals busyMinute() {
  UsageTotals t;
  t.observedSeconds = 60;
  t.cpu = {60, 24, 6, 0.95};
  t.memory.pressure = {50, 10, 0, 0};
  t.memory.usedWeightedSum = 42.5;
  t.memory.usedPeak = 0.8;
  t.thermal = {60, 0, 0, 0, 0};
  return t;
}

class MonthFile {
 public:
  MonthFile() {
    SQLiteDatabase database(path());
    HistoryFileFormat::prepare(database);
    // One transaction a day keeps the rows in memory to one day's worth.
    for (std::int64_t day = firstKeptMinute; day <= now.minuteFloor(); day += minutesPerDay) {
      inImmediateTransaction(database, [&] {
        std::map<AppUsageKey, AppUsageMinute> apps;
        std::map<std::int64_t, UsageTotals> minutes;
        for (std::int64_t m = day; m < day + minutesPerDay && m <= now.minuteFloor(); ++m) {
          apps.merge(minuteOfApps(m));
          minutes[m] = busyMinute();
        }
        AppHistoryTables::writeAppMinutes(database, apps);
        SystemHistoryTables::writeMinutes(database, minutes);
      });
    }
    inImmediateTransaction(database, [&] {
      SystemHistoryTables::raiseFrontier(database, now);
      AppHistoryTables::raiseAppFrontier(database, now);
    });
  }

  QString directory() const { return folder_.path(); }
  QString path() const { return folder_.filePath(QLatin1StringView(HistoryFileFormat::fileName)); }

 private:
  QTemporaryDir folder_;
};

MonthFile& monthFile() {
  static MonthFile file;
  return file;
}

// What the recorder's once-a-minute batch costs on the store's queue.
void writeOneMinuteOfFortyApps(benchmark::State& state) {
  HistoryFile file(monthFile().directory());
  std::vector<AppUsageMinute> rows;
  for (auto& [key, minute] : minuteOfApps(now.minuteFloor())) rows.push_back(minute);
  std::int64_t sequence = 0;
  for (auto _ : state) {
    const AppHistoryBatch batch{rows, {}, now, ++sequence, 0};
    if (file.submitApps(batch, now, utc)) state.SkipWithError("the write failed");
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(writeOneMinuteOfFortyApps)->Unit(benchmark::kMillisecond);

// The parts of that write: the 41 rows alone, and the retention pass alone. Rolled back, so every
// iteration writes into the same file.
void upsertOneMinuteOfFortyApps(benchmark::State& state) {
  SQLiteDatabase database(monthFile().path());
  const std::map<AppUsageKey, AppUsageMinute> rows = minuteOfApps(now.minuteFloor());
  for (auto _ : state) {
    database.execute("BEGIN IMMEDIATE");
    AppHistoryTables::writeAppMinutes(database, rows);
    database.execute("ROLLBACK");
  }
}
BENCHMARK(upsertOneMinuteOfFortyApps)->Unit(benchmark::kMillisecond);

void retentionPass(benchmark::State& state) {
  SQLiteDatabase database(monthFile().path());
  for (auto _ : state) {
    database.execute("BEGIN IMMEDIATE");
    HistoryRetention::apply(database, now, utc);
    database.execute("ROLLBACK");
  }
}
BENCHMARK(retentionPass)->Unit(benchmark::kMillisecond);

// The file's size is its figure; the time only says how long building it took.
void fileOfThirtyOneDaysOfFortyApps(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(monthFile().path());
  SQLiteDatabase database(monthFile().path());
  auto rows = database.prepare("SELECT count(*) FROM app_minutes");
  rows.step();
  const double bytes = static_cast<double>(QFileInfo(monthFile().path()).size());
  state.counters["bytes"] = bytes;
  state.counters["appMinuteRows"] = static_cast<double>(rows.int64(0));
  state.counters["bytesPerAppRow"] = bytes / static_cast<double>(rows.int64(0));
}
BENCHMARK(fileOfThirtyOneDaysOfFortyApps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
