/*
 * Stores and reads the system's per-minute figures, the day summaries and the recorded-through
 * time. One visitor walks the figures of a UsageTotals in a fixed order, and both binding and
 * reading go through it, so the two directions cannot drift apart; the column lists in
 * HistoryFileFormat must follow the same order. Parameters count from 1 and result columns from 0,
 * so the figures sit at parameter 2 when written and at column 1 when read. Writing a minute adds
 * to its row, while writing a day summary replaces its row. The readers filter out-of-range rows
 * in SQL, before a value reaches the caller.
 */
#include "history/tables/SystemHistoryTables.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>

#include "history/tables/HistoryFileFormat.h"

namespace tw::SystemHistoryTables {

namespace {

// Visits the 31 figures in the column order of the file; the three byte counts arrive as
// unsigned integers, the rest as doubles.
template <class Totals, class Visitor>
void forEachFigure(Totals& t, Visitor&& visit) {
  // The order of these calls is the file layout: 1 observed figure, 8 load, 7 memory, 7 swap, 5
  // thermal and 3 temperature make 31. Moving or inserting a call shifts every later figure into
  // its neighbour's column without an error here, so the column list, the placeholder counts and
  // the fixed positions in the day summary code have to change with it.
  visit(t.observedSeconds);
  // Pointers let one loop serve both a const Totals, when binding, and a mutable one, when reading
  // into it.
  for (auto* load : {&t.cpu, &t.gpu}) {
    visit(load->seconds);
    visit(load->weightedSum);
    visit(load->highSeconds);
    visit(load->peak);
  }
  visit(t.memory.pressure.normal);
  visit(t.memory.pressure.warning);
  visit(t.memory.pressure.critical);
  visit(t.memory.pressure.unknown);
  visit(t.memory.usedWeightedSum);
  visit(t.memory.usedPeak);
  visit(t.memory.compressedWeightedSum);
  visit(t.swap.counterSeconds);
  visit(t.swap.swappedIn);
  visit(t.swap.swappedOut);
  visit(t.swap.activeSeconds);
  visit(t.swap.occupiedSeconds);
  visit(t.swap.occupiedWeightedSum);
  visit(t.swap.occupiedPeak);
  visit(t.thermal.nominal);
  visit(t.thermal.fair);
  visit(t.thermal.serious);
  visit(t.thermal.critical);
  visit(t.thermal.unknown);
  visit(t.temperature.seconds);
  visit(t.temperature.weightedSum);
  visit(t.temperature.peak);
}

// SQLite integers are signed. Without the clamp, a count of 2^63 would be cast to a negative
// number and later read back as 0; clamped, it is stored as 2^63 - 1.
std::int64_t storedBytes(std::uint64_t bytes) {
  constexpr auto maximum = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(bytes, maximum));
}

// A direct cast would turn a stored -1 into 18446744073709551615 bytes, so negative values become
// 0 first.
std::uint64_t readBytes(std::int64_t stored) { return stored < 0 ? 0 : static_cast<std::uint64_t>(stored); }

// A busiest minute is stored as three columns, all set or all NULL.
void bindLoadMinute(SQLiteDatabase::Statement& statement, const std::optional<LoadMinute>& minute, int index) {
  if (!minute) {
    // All three parameters are set to NULL together, because readLoadMinute tests just the first
    // column to decide whether the minute exists.
    for (int i = 0; i < 3; ++i) statement.bindNull(index + i);
    return;
  }
  statement.bind(minute->start.minuteFloor(), index);
  statement.bind(minute->mean, index + 1);
  statement.bind(minute->seconds, index + 2);
}

std::optional<LoadMinute> readLoadMinute(const SQLiteDatabase::Statement& statement, int column) {
  // The start column speaks for all three: when it is set, the mean and the seconds are read
  // without a test of their own.
  if (statement.isNull(column)) return std::nullopt;
  return LoadMinute{Date::fromMinute(statement.int64(column)), statement.real(column + 1), statement.real(column + 2)};
}

}  // namespace

// The figure's type picks the branch at compile time: unsigned counts pass through storedBytes,
// the others are bound as they are. The index moves on once per figure, so a firstIndex of 2 fills
// parameters 2 to 32 and the caller's next free one is 33.
void bindTotals(SQLiteDatabase::Statement& statement, const UsageTotals& totals, int firstIndex) {
  int index = firstIndex;
  forEachFigure(totals, [&](const auto& figure) {
    if constexpr (std::is_same_v<std::decay_t<decltype(figure)>, std::uint64_t>) {
      statement.bind(storedBytes(figure), index++);
    } else {
      statement.bind(figure, index++);
    }
  });
}

UsageTotals readTotals(const SQLiteDatabase::Statement& statement, int firstColumn) {
  UsageTotals totals;
  int column = firstColumn;
  // The lambda takes each figure by mutable reference, so assigning to it fills `totals` in place.
  forEachFigure(totals, [&](auto& figure) {
    if constexpr (std::is_same_v<std::decay_t<decltype(figure)>, std::uint64_t>) {
      figure = readBytes(statement.int64(column++));
    } else {
      figure = statement.real(column++);
    }
  });
  return totals;
}

// The conflict clause merges in SQL, so no row has to be read first. With 20 stored and 30
// arriving, a sum column becomes 50 and a peak column 30. Because sums add, the same minutes
// passed in twice are counted twice; callers must hand over each reading once.
void writeMinutes(SQLiteDatabase& database, const std::map<std::int64_t, UsageTotals>& minutes) {
  // Built once: the columns never change while the program runs.
  static const QString sql = [] {
    QStringList assignments;
    for (const auto& column : HistoryFileFormat::minuteColumns) {
      const QLatin1StringView name(column.name);
      assignments << (column.peak ? name + QLatin1StringView(" = max(") + name + QLatin1StringView(", excluded.") +
                                        name + QLatin1Char(')')
                                  : name + QLatin1StringView(" = ") + name + QLatin1StringView(" + excluded.") + name);
    }
    // The 32 placeholders are the minute followed by the 31 figures.
    return QStringLiteral("INSERT INTO minutes (minute, ") +
           HistoryFileFormat::minuteColumnNames().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           HistoryFileFormat::placeholders(32) + QStringLiteral(") ON CONFLICT(minute) DO UPDATE SET ") +
           assignments.join(QStringLiteral(", "));
  }();
  auto upsert = database.reuse(sql);
  for (const auto& [minute, totals] : minutes) {
    upsert.bind(minute, 1);
    bindTotals(upsert, totals, 2);
    upsert.step();
    // SQLite rejects new bindings on a statement that has been stepped and not reset, so the reset
    // must come before the next turn of the loop.
    upsert.reset();
    upsert.clearBindings();
  }
}

namespace {

// `condition` is pasted into the SQL behind the two range tests, so it must start with " AND " and
// hold no placeholders of its own: only parameters 1 and 2 are bound.
std::vector<MinuteSummary> readMinutes(SQLiteDatabase& database, std::int64_t from, std::int64_t to,
                                       const QString& condition) {
  auto query = database.prepare(QStringLiteral("SELECT minute, ") +
                                HistoryFileFormat::minuteColumnNames().join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM minutes WHERE minute >= ? AND minute < ?") + condition +
                                QStringLiteral(" ORDER BY minute"));
  query.bind(from, 1);
  query.bind(to, 2);
  std::vector<MinuteSummary> rows;
  while (query.step()) rows.push_back(MinuteSummary{query.int64(0), readTotals(query, 1)});
  return rows;
}

}  // namespace

std::vector<MinuteSummary> minutes(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  static const QString condition = QStringLiteral(" AND ") + minuteInRangeCondition();
  return readMinutes(database, from, to, condition);
}

QString minuteInRangeCondition(QLatin1StringView prefix) {
  // Durations are never negative; a byte count below 0 reads as 0, and a temperature may be.
  QStringList conditions;
  // Names ending in "_s" are the durations, and they alone are refused below zero. The tests are
  // joined with AND, so a single figure out of range excludes its whole row. The outer parentheses
  // let the result be placed after any other condition, as foldWorkflowDay does inside a join with
  // the prefix "m.".
  for (const auto& column : HistoryFileFormat::minuteColumns) {
    const QLatin1StringView name(column.name);
    conditions << HistoryFileFormat::figureInRange(prefix + name, !name.endsWith(QLatin1StringView("_s")));
  }
  return QLatin1Char('(') + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

std::vector<DaySummary> daySummaries(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  static const QString sql = [] {
    // The busiest minutes may be absent; present, their figures lie in range too.
    QStringList busiest;
    // Each of these columns passes when NULL, since a day without, say, a busiest GPU minute is
    // still a valid row. A bare range test on NULL would not be true in SQL and would drop that
    // day.
    for (const char* column :
         {"cpu_best_mean", "cpu_best_s", "gpu_best_mean", "gpu_best_s", "swap_best_bytes", "swap_best_s"}) {
      const QLatin1StringView name(column);
      busiest << QStringLiteral("(%1 IS NULL OR %2)")
                     .arg(name, HistoryFileFormat::figureInRange(name, !name.endsWith(QLatin1StringView("_s"))));
    }
    return QStringLiteral("SELECT start_minute, ") +
           HistoryFileFormat::daySummaryColumnNames().join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM day_summaries WHERE start_minute >= ? AND start_minute < ? AND end_minute > "
               "start_minute AND ") +
           minuteInRangeCondition() + QStringLiteral(" AND ") + busiest.join(QStringLiteral(" AND ")) +
           QStringLiteral(" ORDER BY start_minute");
  }();
  auto query = database.prepare(sql);
  query.bind(from, 1);
  query.bind(to, 2);
  std::vector<DaySummary> rows;
  while (query.step()) {
    DaySummary day;
    day.startMinute = query.int64(0);
    day.totals = readTotals(query, 1);
    // Columns 1 to 31 hold the figures, so the three minute numbers start at 32; the CPU, GPU and
    // swap groups follow at 35, 38 and 41, three columns each.
    day.endMinute = query.int64(32);
    day.firstMinute = query.int64(33);
    day.lastMinute = query.int64(34);
    day.busiestCPU = readLoadMinute(query, 35);
    day.busiestGPU = readLoadMinute(query, 38);
    if (!query.isNull(41)) {
      day.busiestSwap = SwapMinute{Date::fromMinute(query.int64(41)), readBytes(query.int64(42)), query.real(43)};
    }
    rows.push_back(day);
  }
  return rows;
}

// The old row is replaced as a whole and nothing is added up, so the summary must already cover
// the full day. A busiest minute missing from it becomes NULL even if the earlier row had one.
void writeDaySummary(SQLiteDatabase& database, const DaySummary& summary) {
  auto insert = database.prepare(QStringLiteral("INSERT OR REPLACE INTO day_summaries (start_minute, ") +
                                 HistoryFileFormat::daySummaryColumnNames().join(QStringLiteral(", ")) +
                                 QStringLiteral(") VALUES (") + HistoryFileFormat::placeholders(44) + QLatin1Char(')'));
  insert.bind(summary.startMinute, 1);
  bindTotals(insert, summary.totals, 2);
  // Each parameter is one above the column daySummaries reads: the end minute is parameter 33 here
  // and column 32 there. The last group ends at 44, the number of placeholders.
  insert.bind(summary.endMinute, 33);
  insert.bind(summary.firstMinute, 34);
  insert.bind(summary.lastMinute, 35);
  bindLoadMinute(insert, summary.busiestCPU, 36);
  bindLoadMinute(insert, summary.busiestGPU, 39);
  if (summary.busiestSwap) {
    insert.bind(summary.busiestSwap->start.minuteFloor(), 42);
    insert.bind(storedBytes(summary.busiestSwap->bytes), 43);
    insert.bind(summary.busiestSwap->seconds, 44);
  } else {
    for (int index = 42; index <= 44; ++index) insert.bindNull(index);
  }
  insert.step();
}

// Taking the larger value makes late or repeated calls harmless: with 500 stored, a frontier of
// 400 leaves 500.
void raiseFrontier(SQLiteDatabase& database, Date frontier) {
  auto upsert = database.reuse(
      "INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = max(value, excluded.value)");
  upsert.bind(HistoryFileFormat::systemFrontierKey, 1);
  upsert.bind(frontier.secondsSince1970, 2);
  upsert.step();
}

std::optional<Date> frontier(SQLiteDatabase& database) {
  auto query = database.prepare("SELECT value FROM meta WHERE key = ?");
  query.bind(HistoryFileFormat::systemFrontierKey, 1);
  // No row means no frontier was ever stored, which stays distinct from a frontier at second 0.
  if (!query.step()) return std::nullopt;
  return Date::fromSeconds(query.real(0));
}

}  // namespace tw::SystemHistoryTables
