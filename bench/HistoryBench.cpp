// The history file at its steady size: 31 local days of minutes and 335 day rows, a full year.
// Measures the per-minute write, the retention pass (as it runs on every write, with a day kept
// aside, and on the first write after midnight, when it folds a day), the read of 31 days of minutes
// and the report loads of the year and of 30 days; and the per-minute write beside a year of rows
// kept aside that cannot come back, which must stay within twice the write without them.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdio>
#include <map>
#include <string>

#include "history/clock/HistoryRetention.h"
#include "history/file/ImmediateTransaction.h"
#include "history/file/SQLiteDatabase.h"
#include "history/store/HistoryFile.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"
#include "history/values/DaySummary.h"
#include "history/values/HistoryRange.h"

namespace {

using namespace tw;

const QTimeZone utc = QTimeZone::utc();
constexpr std::int64_t minutesPerDay = 1440;
// 2025-03-20 23:59:30 UTC: today is all but over, so 31 full days of minutes are kept.
constexpr double todayStart = 1742428800.0;
const Date now = Date::fromSeconds(todayStart + 86370);
const std::int64_t firstKeptMinute = Date::fromSeconds(todayStart).minuteFloor() - 30 * minutesPerDay;
constexpr int dayRows = 335;

// A busy minute: every figure set, as a machine under load records it.
UsageTotals busyMinute() {
  UsageTotals t;
  t.observedSeconds = 60;
  t.cpu = {60, 24, 6, 0.95};
  t.gpu = {60, 15, 0, 0.5};
  t.memory.pressure = {50, 10, 0, 0};
  t.memory.usedWeightedSum = 42.5;
  t.memory.usedPeak = 0.8;
  t.memory.compressedWeightedSum = 6.1e10;
  t.swap = {60, 123456, 654321, 30, 60, 1.2e11, 2'000'000'000};
  t.thermal = {40, 20, 0, 0, 0};
  t.temperature = {60, 3312.5, 61.5};
  return t;
}

// Rows kept aside across a year, none of which can come back: dated by a wrong clock (at the minutes the
// right clock recorded, or ahead of the clock), or at minutes the right clock recorded, held by its
// minutes and its day rows, kept aside or recorded beside them by a doubted clock (which the time server's
// word then settles), or vouched for. Each pile holds the minutes of an hour a day or of whole days, and one
// day row for each folded day but those ahead.
enum class Pile {
  none,
  wrongHourADay,
  wrongWholeDays,
  wrongAheadHourADay,
  takenHourADay,
  takenWholeDays,
  besideHourADay,
  vouchedHourADay
};

struct NamedPile {
  Pile pile;
  const char* name;
};

constexpr NamedPile piles[] = {{Pile::none, "nothingKeptAside"},
                               {Pile::wrongHourADay, "datedWrongHourADay"},
                               {Pile::wrongWholeDays, "datedWrongWholeDays"},
                               {Pile::wrongAheadHourADay, "datedWrongAheadHourADay"},
                               {Pile::takenHourADay, "heldHourADay"},
                               {Pile::takenWholeDays, "heldWholeDays"},
                               {Pile::besideHourADay, "recordedBesideHourADay"},
                               {Pile::vouchedHourADay, "vouchedHourADay"}};

class YearFile {
 public:
  explicit YearFile(Pile pile = Pile::none) {
    SQLiteDatabase database(path());
    HistoryFileFormat::prepare(database);
    inImmediateTransaction(database, [&] {
      std::map<std::int64_t, UsageTotals> minutes;
      for (std::int64_t m = firstKeptMinute; m <= now.minuteFloor(); ++m) minutes[m] = busyMinute();
      SystemHistoryTables::writeMinutes(database, minutes);
      for (int day = 1; day <= dayRows; ++day) {
        DaySummary summary;
        summary.startMinute = firstKeptMinute - day * minutesPerDay;
        summary.endMinute = summary.startMinute + minutesPerDay;
        summary.firstMinute = summary.startMinute;
        summary.lastMinute = summary.endMinute - 1;
        for (int m = 0; m < minutesPerDay; ++m) summary.totals.merge(busyMinute());
        summary.busiestCPU = LoadMinute{Date::fromMinute(summary.startMinute + 600), 0.95, 60};
        summary.busiestGPU = LoadMinute{Date::fromMinute(summary.startMinute + 700), 0.9, 60};
        summary.busiestSwap = SwapMinute{Date::fromMinute(summary.startMinute + 800), 777777, 60};
        SystemHistoryTables::writeDaySummary(database, summary);
      }
      SystemHistoryTables::raiseFrontier(database, now);
    });
    if (pile != Pile::none) inImmediateTransaction(database, [&] { keepAside(database, pile); });
  }

  QString directory() const { return folder_.path(); }
  QString path() const { return folder_.filePath(QLatin1StringView(HistoryFileFormat::fileName)); }

 private:
  static void keepAside(SQLiteDatabase& database, Pile pile) {
    const bool wrong = pile == Pile::wrongHourADay || pile == Pile::wrongWholeDays || pile == Pile::wrongAheadHourADay;
    const std::int64_t flag = wrong ? 1 : pile == Pile::besideHourADay ? 2 : pile == Pile::vouchedHourADay ? 3 : 0;
    const bool wholeDays = pile == Pile::wrongWholeDays || pile == Pile::takenWholeDays;
    const QString columns = HistoryFileFormat::minuteColumnNames().join(QStringLiteral(", "));
    // Every row a copy of one busy minute; those recorded beside others by a clock of another boot.
    auto minute = database.prepare(QStringLiteral("INSERT INTO aside_minutes (minute, %1, dated_wrong, boot, "
                                                  "boot_start) SELECT ?1, %1, ?2, 7, 0 FROM minutes WHERE minute = ?3")
                                       .arg(columns));
    const std::int64_t today = Date::fromSeconds(todayStart).minuteFloor();
    const int firstDay = pile == Pile::wrongAheadHourADay ? 1 : -365;
    for (int day = firstDay; day < firstDay + 366; ++day) {
      const std::int64_t start = today + day * minutesPerDay + (wholeDays ? 0 : 600);
      for (std::int64_t m = start; m < start + (wholeDays ? minutesPerDay : 60); ++m) {
        minute.bind(m, 1);
        minute.bind(flag, 2);
        minute.bind(firstKeptMinute, 3);
        minute.step();
        minute.reset();
      }
    }
    if (pile == Pile::wrongAheadHourADay) return;
    auto days = database.prepare(QStringLiteral("INSERT INTO aside_day_summaries (start_minute, %1, dated_wrong) "
                                                "SELECT start_minute, %1, ? FROM day_summaries")
                                     .arg(HistoryFileFormat::daySummaryColumnNames().join(QStringLiteral(", "))));
    days.bind(flag == 2 ? 0 : flag, 1);
    days.step();
  }

  QTemporaryDir folder_;
};

YearFile& yearFile() {
  static YearFile file;
  return file;
}

void writeOneMinuteBatch(benchmark::State& state) {
  HistoryFile file(yearFile().directory());
  std::int64_t sequence = 0;
  for (auto _ : state) {
    HistoryBatch batch{{MinuteSummary{now.minuteFloor(), busyMinute()}}, now, ++sequence, 0};
    benchmark::DoNotOptimize(file.submit(batch, now, utc));
  }
}
BENCHMARK(writeOneMinuteBatch)->Unit(benchmark::kMillisecond);

// A machine whose clock a time server sets, so that every write also marks what lies ahead of the clock
// as dated wrong.
const ClockReading synchronizedNow(now, 1000, 1, true);

YearFile& fileWith(const NamedPile& pile) {
  static std::map<Pile, YearFile> files;
  if (const auto found = files.find(pile.pile); found != files.end()) return found->second;
  YearFile& file = files.try_emplace(pile.pile, pile.pile).first->second;
  // The first write looks at every row kept aside once.
  QElapsedTimer first;
  first.start();
  HistoryFile(file.directory()).submit(HistoryBatch{{}, now, 1, 0}, synchronizedNow, utc);
  std::printf("%s: %lld bytes, the first write %lld ms\n", pile.name,
              static_cast<long long>(QFileInfo(file.path()).size()), static_cast<long long>(first.elapsed()));
  return file;
}

// The same minute's write, through the store, beside a year of rows kept aside (registered for each pile
// in main). The file is opened, and checked, before.
void writeOneMinuteBeside(benchmark::State& state, const NamedPile& pile) {
  HistoryFile file(fileWith(pile).directory());
  if (file.prepare(synchronizedNow, utc).error) state.SkipWithError("the file did not open");
  std::int64_t sequence = 1;
  for (auto _ : state) {
    HistoryBatch batch{{MinuteSummary{now.minuteFloor(), busyMinute()}}, now, ++sequence, 0};
    if (file.submit(batch, synchronizedNow, utc)) state.SkipWithError("the write failed");
  }
}

void retentionPass(benchmark::State& state) {
  SQLiteDatabase database(yearFile().path());
  for (auto _ : state) {
    inImmediateTransaction(database, [&] { HistoryRetention::apply(database, now, utc); });
  }
}
BENCHMARK(retentionPass)->Unit(benchmark::kMillisecond);

// The pass with a day of minutes kept aside where the right clock recorded its own: a wrong clock's
// day that stays aside until it ages out. Kept aside as a set-aside keeps it, it is read by the first
// pass and found held.
void retentionPassWithADayKeptAside(benchmark::State& state) {
  SQLiteDatabase database(yearFile().path());
  auto keep = database.reuse(QStringLiteral("INSERT INTO aside_minutes (minute, %1) SELECT minute, %1 FROM minutes "
                                            "WHERE minute >= ?")
                                 .arg(HistoryFileFormat::minuteColumnNames().join(QStringLiteral(", "))));
  keep.bind(now.minuteFloor() - minutesPerDay, 1);
  keep.step();
  auto lower = database.reuse("UPDATE meta SET value = min(value, ?) WHERE key = ?");
  lower.bind((now - 86400.0).secondsSince1970, 1);
  lower.bind(HistoryFileFormat::asideHeldBeforeKey, 2);
  lower.step();
  for (auto _ : state) {
    inImmediateTransaction(database, [&] { HistoryRetention::apply(database, now, utc); });
  }
  database.execute("DELETE FROM aside_minutes");
}
BENCHMARK(retentionPassWithADayKeptAside)->Unit(benchmark::kMillisecond);

// The first pass after midnight folds the day that just left minute detail; rolled back so every
// iteration folds the same day.
void retentionPassFoldingADay(benchmark::State& state) {
  SQLiteDatabase database(yearFile().path());
  for (auto _ : state) {
    database.execute("BEGIN IMMEDIATE");
    HistoryRetention::apply(database, now + 60, utc);
    database.execute("ROLLBACK");
  }
}
BENCHMARK(retentionPassFoldingADay)->Unit(benchmark::kMillisecond);

void readThirtyOneDaysOfMinutes(benchmark::State& state) {
  SQLiteDatabase database(yearFile().path());
  for (auto _ : state) {
    const auto rows = SystemHistoryTables::minutes(database, firstKeptMinute, now.minuteFloor() + 1);
    if (rows.size() != 31 * minutesPerDay) state.SkipWithError("unexpected number of minutes");
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(readThirtyOneDaysOfMinutes)->Unit(benchmark::kMillisecond);

// What the Usage Advisor waits for: the retention pass, the reads of the period and the one before
// it, and both reports built.
void reportLoad(benchmark::State& state) {
  HistoryFile file(yearFile().directory());
  const HistoryRange range = HistoryRange::last(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const HistoryFile::LoadedReport loaded = file.loadReport(range, now, utc);
    if (loaded.error || !(loaded.report.totals.observedSeconds > 0)) state.SkipWithError("the report is empty");
    benchmark::DoNotOptimize(loaded.report.totals);
  }
}
BENCHMARK(reportLoad)->Arg(365)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (const NamedPile& pile : piles) {
    benchmark::RegisterBenchmark((std::string("writeOneMinuteBeside/") + pile.name).c_str(), writeOneMinuteBeside, pile)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("A year of system history (31 days of minutes, %d day rows): %lld bytes\n", dayRows,
              static_cast<long long>(QFileInfo(yearFile().path()).size()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
