#include "history/tables/HistoryAside.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "history/file/SQLiteDatabase.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/WorkflowHistoryTables.h"
#include "history/values/HistoryWindow.h"
#include "platform/Date.h"

namespace tw::HistoryAside {

namespace {

// A statement of one table and its twin; %1 stands for the table's columns.
QString statement(const char* sql, const char* table) {
  return QString::fromLatin1(sql).arg(HistoryFileFormat::columnsOf(table).join(QStringLiteral(", ")));
}

void run(SQLiteDatabase& database, const QString& sql, std::int64_t first,
         std::optional<std::int64_t> second = std::nullopt) {
  auto query = database.reuse(sql);
  query.bind(first, 1);
  if (second) query.bind(*second, 2);
  query.step();
}

// A twin's definition: its table's columns without the key, and the flag.
QString twinBody(const QString& body) {
  QString columns = body;
  columns.remove(QStringLiteral(" WITHOUT ROWID"));
  columns.remove(QRegularExpression(QStringLiteral(", PRIMARY KEY\\([^)]*\\)")));
  columns.replace(QStringLiteral(" PRIMARY KEY"), QStringLiteral(" NOT NULL"));
  columns.chop(1);
  return columns + QStringLiteral(", dated_wrong INTEGER NOT NULL DEFAULT 0)");
}

bool hasColumn(SQLiteDatabase& database, const char* table, const char* column) {
  auto info = database.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1StringView(table)));
  while (info.step()) {
    if (info.text(1) == QLatin1StringView(column)) return true;
  }
  return false;
}

// An earlier version's twin kept one row a key and dropped the other: it is made again, keyless.
// Answers whether it was.
bool rebuildKeyed(SQLiteDatabase& database, const char* table, const char* aside, const QString& body) {
  auto schema = database.reuse("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
  schema.bindText(QString::fromLatin1(aside), 1);
  if (!schema.step() || !schema.text(0).value_or(QString()).contains(QStringLiteral("WITHOUT ROWID"))) return false;
  const QLatin1StringView name(aside);
  database.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_keyed").arg(name));
  database.execute(QStringLiteral("CREATE TABLE %1 %2").arg(name, twinBody(body)));
  database.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1_keyed")
                       .arg(name, HistoryFileFormat::columnsOf(table).join(QStringLiteral(", "))));
  database.execute(QStringLiteral("DROP TABLE %1_keyed").arg(name));
  return true;
}

// A twin, the key its rows are looked for by, and whether they keep where their day ends.
struct Twin {
  const char* table;
  const char* aside;
  QString body;
  const char* key;
  bool ends;
};

std::vector<Twin> twinTables() {
  return {{"minutes", "aside_minutes", HistoryFileFormat::minutesTableBody(), "minute", false},
          {"app_minutes", "aside_app_minutes", AppHistoryTables::appMinutesTableBody(), "minute", false},
          {"workflow_minutes", "aside_workflow_minutes",
           QString::fromLatin1(WorkflowHistoryTables::workflowMinutesTableBody()), "minute", false},
          {"day_summaries", "aside_day_summaries", HistoryFileFormat::daySummariesTableBody(), "start_minute", true},
          {"app_days", "aside_app_days", AppHistoryTables::appDaysTableBody(), "start_minute", true},
          {"workflow_days", "aside_workflow_days", QString::fromLatin1(WorkflowHistoryTables::workflowDaysTableBody()),
           "start_minute", false}};
}

bool dropIndex(SQLiteDatabase& database, const QString& name) {
  auto found = database.reuse("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
  found.bindText(name, 1);
  if (!found.step()) return false;
  found.reset();
  database.execute(QStringLiteral("DROP INDEX %1").arg(name));
  return true;
}

// Makes the twin and its indexes; answers whether an earlier version made or opened it since: such a
// version keeps no mark of what is held (below), and makes an index of its own at every open.
bool createTwin(SQLiteDatabase& database, const Twin& twin) {
  const QLatin1StringView name(twin.aside);
  const QLatin1StringView key(twin.key);
  database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 %2").arg(name, twinBody(twin.body)));
  bool earlier = rebuildKeyed(database, twin.table, twin.aside, twin.body);
  if (!hasColumn(database, twin.aside, "dated_wrong")) {
    database.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN dated_wrong INTEGER NOT NULL DEFAULT 0").arg(name));
    earlier = true;
  }
  // Rows recorded beside others keep the clock that dated them, and rows the history vouches for the clock
  // they were set aside for (RecordedBeside::Clock); an earlier version kept neither.
  for (const auto& [column, type] : {std::pair{"boot", "INTEGER"}, std::pair{"boot_start", "REAL"}}) {
    if (hasColumn(database, twin.aside, column)) continue;
    database.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                         .arg(name, QLatin1StringView(column), QLatin1StringView(type)));
  }
  // What may come back is looked for on every write by the flag first, so rows dated wrong are never
  // read; the rows of both kinds go by their key (age, the newest row), and days that keep an end by it.
  // (Earlier versions indexed the key alone, or the day's start with the flag.)
  earlier = dropIndex(database, QStringLiteral("%1_%2").arg(name, key)) || earlier;
  if (twin.ends) earlier = dropIndex(database, QStringLiteral("%1_dated").arg(name)) || earlier;
  database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_back ON %1 (dated_wrong, %2)").arg(name, key));
  if (twin.ends) {
    database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_end ON %1 (end_minute)").arg(name));
  } else {
    database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_dated ON %1 (%2, dated_wrong)").arg(name, key));
  }
  return earlier;
}

// The mark of what is held (HistoryFileFormat::asideHeldBeforeKey): below its minute, no row kept aside
// that is not dated wrong can come back. A minute's rows lie where a table holds the minute; a day's,
// of a day that ends by the mark, where a table holds a row of that day. So the look for what comes back
// starts there, and never reads again the rows that pile up where the right clock recorded. Whatever
// may free a minute or a day, or keep a row aside, below it lowers it; a look raises it to where it
// looked. Absent (a file of an earlier version, or a value that is no time), the look reads every row.
std::optional<std::int64_t> heldBefore(SQLiteDatabase& database) {
  auto query = database.reuse("SELECT value FROM meta WHERE key = ?");
  query.bind(HistoryFileFormat::asideHeldBeforeKey, 1);
  if (!query.step()) return std::nullopt;
  const double minute = std::floor(query.real(0) / 60);
  if (!std::isfinite(minute) || std::abs(minute) > 1e15) return std::nullopt;
  return static_cast<std::int64_t>(minute);
}

void holdBefore(SQLiteDatabase& database, std::int64_t minute) {
  auto hold = database.reuse("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
  hold.bind(HistoryFileFormat::asideHeldBeforeKey, 1);
  hold.bind(Date::fromMinute(minute).secondsSince1970, 2);
  hold.step();
}

void lowerTo(SQLiteDatabase& database, std::int64_t minute) {
  const std::optional<std::int64_t> held = heldBefore(database);
  if (held && *held > minute) holdBefore(database, minute);
}

void forgetHeld(SQLiteDatabase& database) {
  auto forget = database.reuse("DELETE FROM meta WHERE key = ?");
  forget.bind(HistoryFileFormat::asideHeldBeforeKey, 1);
  forget.step();
}

constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();

// No local day lasts two days: a day kept aside that holds a minute starts less than this before it,
// unless its rows say it ends later (they are found by their end).
constexpr std::int64_t dayReach = 2 * 1440;

std::int64_t reachBack(std::int64_t minute) { return minute < lowest + dayReach ? lowest : minute - dayReach; }

// The rows of `table` keyed by `key` in [?1, ?2) that may come back, with their flag: a seek of the flag's
// index for each flag. (A constant list of flags would build a table of them at every look.)
QString mayComeBackArms(const char* table, const char* key) {
  QStringList arms;
  for (const std::int64_t flag : {mayComeBack, vouched}) {
    arms << QStringLiteral("SELECT %2, %3 AS flag FROM %1 WHERE dated_wrong = %3 AND %2 >= ?1 AND %2 < ?2")
                .arg(QLatin1StringView(table), QLatin1StringView(key))
                .arg(flag);
  }
  return arms.join(QStringLiteral(" UNION "));
}

// The minutes kept aside in [?1, ?2) that may come back (neither dated by a wrong clock nor recorded beside
// others), at which no table holds a row, in order, each with the flag of the rows that come back there:
// rows the history vouches for before other rows kept aside. A folded day holds all its minutes: its rows
// keep no minutes to tell the free ones by, and a minute put back there would be folded onto its totals.
const QString& freeMinutes() {
  static const QString sql =
      QStringLiteral(
          "SELECT minute, max(flag) FROM (%1 UNION %2 UNION %3) AS a "
          "WHERE NOT EXISTS (SELECT 1 FROM minutes WHERE minute = a.minute) "
          "AND NOT EXISTS (SELECT 1 FROM app_minutes WHERE minute = a.minute) "
          "AND NOT EXISTS (SELECT 1 FROM workflow_minutes WHERE minute = a.minute) "
          "AND NOT EXISTS (SELECT 1 FROM day_summaries WHERE start_minute = (SELECT max(start_minute) FROM "
          "day_summaries WHERE start_minute <= a.minute) AND end_minute > a.minute) "
          "AND NOT EXISTS (SELECT 1 FROM app_days WHERE start_minute = (SELECT max(start_minute) FROM app_days "
          "WHERE start_minute <= a.minute) AND end_minute > a.minute) "
          "GROUP BY minute ORDER BY minute")
          .arg(mayComeBackArms("aside_minutes", "minute"), mayComeBackArms("aside_app_minutes", "minute"),
               mayComeBackArms("aside_workflow_minutes", "minute"));
  return sql;
}

// The days kept aside, not dated by a wrong clock, that start from ?1 and before ?2, or whose rows end
// after ?3 and by ?4; each with the latest end its rows keep (workflow rows keep none) and the flag of the
// rows that come back, as for minutes. The flag is left out of the look by end, which goes by the end's
// index.
const QString& keptDays() {
  static const QString sql =
      QStringLiteral(
          "WITH started(s, flag) AS (%1 UNION %2 UNION %3 "
          "UNION SELECT start_minute, 0 FROM aside_day_summaries WHERE end_minute > ?3 AND end_minute <= ?4 "
          "AND +dated_wrong IN (0, 3) "
          "UNION SELECT start_minute, 0 FROM aside_app_days WHERE end_minute > ?3 AND end_minute <= ?4 "
          "AND +dated_wrong IN (0, 3)) "
          "SELECT start_minute, max(end_minute), max(dated_wrong) FROM ("
          "SELECT start_minute, end_minute, dated_wrong FROM aside_day_summaries WHERE +dated_wrong IN (0, 3) "
          "AND start_minute IN (SELECT s FROM started) "
          "UNION ALL SELECT start_minute, end_minute, dated_wrong FROM aside_app_days WHERE +dated_wrong IN (0, 3) "
          "AND start_minute IN (SELECT s FROM started) "
          "UNION ALL SELECT start_minute, NULL, dated_wrong FROM aside_workflow_days WHERE +dated_wrong IN (0, 3) "
          "AND start_minute IN (SELECT s FROM started)) "
          "GROUP BY start_minute ORDER BY start_minute")
          .arg(mayComeBackArms("aside_day_summaries", "start_minute"),
               mayComeBackArms("aside_app_days", "start_minute"),
               mayComeBackArms("aside_workflow_days", "start_minute"));
  return sql;
}

struct KeptDay {
  std::int64_t start;
  std::int64_t end;
  std::int64_t flag;
};

// The days keptDays finds with ?1 to ?4, each ending where its rows say, else where `calendar` ends it;
// without a calendar, at the latest a minute after it starts.
std::vector<KeptDay> daysKept(SQLiteDatabase& database, std::int64_t startFrom, std::int64_t startBefore,
                              std::int64_t endAfter, std::int64_t endBy, const QTimeZone* calendar) {
  std::vector<KeptDay> days;
  auto kept = database.reuse(keptDays());
  kept.bind(startFrom, 1);
  kept.bind(startBefore, 2);
  kept.bind(endAfter, 3);
  kept.bind(endBy, 4);
  while (kept.step()) {
    const std::int64_t start = kept.int64(0);
    std::int64_t end = !kept.isNull(1) ? kept.int64(1)
                       : calendar      ? HistoryWindow(Date::fromMinute(start), 1, *calendar).end.minuteCeil()
                                       : start + 1;
    if (end <= start) end = start + 1;
    days.push_back({start, end, kept.int64(2)});
  }
  return days;
}

// The minutes [?1, ?2) come back: the oldest row kept aside with the flag ?3 of each key, in every table.
void putBackMinutes(SQLiteDatabase& database, std::int64_t from, std::int64_t to, std::int64_t flag) {
  static const QString sql[] = {
      statement("INSERT INTO minutes (%1) SELECT %1 FROM aside_minutes WHERE rowid IN (SELECT min(rowid) FROM "
                "aside_minutes WHERE minute >= ?1 AND minute < ?2 AND dated_wrong = ?3 GROUP BY minute)",
                "minutes"),
      QStringLiteral("DELETE FROM aside_minutes WHERE rowid IN (SELECT min(rowid) FROM aside_minutes WHERE minute >= "
                     "?1 AND minute < ?2 AND dated_wrong = ?3 GROUP BY minute)"),
      statement("INSERT INTO app_minutes (%1) SELECT %1 FROM aside_app_minutes WHERE rowid IN (SELECT min(rowid) FROM "
                "aside_app_minutes WHERE minute >= ?1 AND minute < ?2 AND dated_wrong = ?3 GROUP BY minute, app)",
                "app_minutes"),
      QStringLiteral("DELETE FROM aside_app_minutes WHERE rowid IN (SELECT min(rowid) FROM aside_app_minutes WHERE "
                     "minute >= ?1 AND minute < ?2 AND dated_wrong = ?3 GROUP BY minute, app)"),
      statement("INSERT INTO workflow_minutes (%1) SELECT %1 FROM aside_workflow_minutes WHERE rowid IN (SELECT "
                "min(rowid) FROM aside_workflow_minutes WHERE minute >= ?1 AND minute < ?2 AND dated_wrong = ?3 "
                "GROUP BY minute)",
                "workflow_minutes"),
      QStringLiteral("DELETE FROM aside_workflow_minutes WHERE rowid IN (SELECT min(rowid) FROM "
                     "aside_workflow_minutes WHERE minute >= ?1 AND minute < ?2 AND dated_wrong = ?3 GROUP BY minute)"),
  };
  for (const QString& each : sql) {
    auto query = database.reuse(each);
    query.bind(from, 1);
    query.bind(to, 2);
    query.bind(flag, 3);
    query.step();
  }
}

// The day starting at ?1 comes back: the oldest row kept aside with the flag ?2 of each key, in every table.
void putBackDay(SQLiteDatabase& database, std::int64_t start, std::int64_t flag) {
  static const QString sql[] = {
      statement("INSERT INTO day_summaries (%1) SELECT %1 FROM aside_day_summaries WHERE rowid = (SELECT min(rowid) "
                "FROM aside_day_summaries WHERE start_minute = ?1 AND dated_wrong = ?2)",
                "day_summaries"),
      QStringLiteral("DELETE FROM aside_day_summaries WHERE rowid = (SELECT min(rowid) FROM aside_day_summaries WHERE "
                     "start_minute = ?1 AND dated_wrong = ?2)"),
      statement("INSERT INTO app_days (%1) SELECT %1 FROM aside_app_days WHERE rowid IN (SELECT min(rowid) FROM "
                "aside_app_days WHERE start_minute = ?1 AND dated_wrong = ?2 GROUP BY app)",
                "app_days"),
      QStringLiteral("DELETE FROM aside_app_days WHERE rowid IN (SELECT min(rowid) FROM aside_app_days WHERE "
                     "start_minute = ?1 AND dated_wrong = ?2 GROUP BY app)"),
      statement("INSERT INTO workflow_days (%1) SELECT %1 FROM aside_workflow_days WHERE rowid IN (SELECT min(rowid) "
                "FROM aside_workflow_days WHERE start_minute = ?1 AND dated_wrong = ?2 GROUP BY category)",
                "workflow_days"),
      QStringLiteral("DELETE FROM aside_workflow_days WHERE rowid IN (SELECT min(rowid) FROM aside_workflow_days "
                     "WHERE start_minute = ?1 AND dated_wrong = ?2 GROUP BY category)"),
  };
  for (const QString& each : sql) run(database, each, start, flag);
}

// Whether any table holds a row in the day [?1, ?2).
bool dayTaken(SQLiteDatabase& database, std::int64_t start, std::int64_t end) {
  auto query = database.reuse(
      "SELECT EXISTS (SELECT 1 FROM minutes WHERE minute >= ?1 AND minute < ?2) "
      "OR EXISTS (SELECT 1 FROM app_minutes WHERE minute >= ?1 AND minute < ?2) "
      "OR EXISTS (SELECT 1 FROM workflow_minutes WHERE minute >= ?1 AND minute < ?2) "
      "OR EXISTS (SELECT 1 FROM day_summaries WHERE start_minute < ?2 AND end_minute > ?1) "
      "OR EXISTS (SELECT 1 FROM app_days WHERE start_minute < ?2 AND end_minute > ?1) "
      "OR EXISTS (SELECT 1 FROM workflow_days WHERE start_minute >= ?1 AND start_minute < ?2)");
  query.bind(start, 1);
  query.bind(end, 2);
  return query.step() && query.int64(0) != 0;
}

// Lowers the mark to below the end of each of `days` that ends at or below it and that no table holds a
// row of: the look finds it again.
void lowerForFreeDays(SQLiteDatabase& database, const std::vector<KeptDay>& days, std::int64_t held) {
  for (const KeptDay& day : days) {
    if (day.end <= held && !dayTaken(database, day.start, day.end)) held = day.end - 1;
  }
  lowerTo(database, held);
}

}  // namespace

std::vector<std::pair<const char*, const char*>> twins() {
  std::vector<std::pair<const char*, const char*>> all;
  for (const Twin& twin : twinTables()) all.emplace_back(twin.table, twin.aside);
  return all;
}

void createTables(SQLiteDatabase& database) {
  bool earlier = false;
  for (const Twin& twin : twinTables()) earlier = createTwin(database, twin) || earlier;
  // What an earlier version did may have freed minutes below the mark, or kept rows aside there.
  if (earlier) forgetHeld(database);
}

void setAside(SQLiteDatabase& database, std::int64_t from, const std::optional<Vouched>& vouched) {
  // Each twin's insert, then its table's delete. What the history vouches for, through ?2, is flagged as such,
  // with the clock ?3, ?4 it is set aside for.
  static const std::vector<std::pair<QString, QString>> sql = [] {
    std::vector<std::pair<QString, QString>> all;
    for (const Twin& twin : twinTables()) {
      const QLatin1StringView key(twin.key);
      all.emplace_back(
          QStringLiteral("INSERT INTO %1 (%2, dated_wrong, boot, boot_start) SELECT %2, CASE WHEN %4 <= ?2 THEN 3 "
                         "ELSE 0 END, CASE WHEN %4 <= ?2 THEN ?3 END, CASE WHEN %4 <= ?2 THEN ?4 END FROM %3 WHERE %4 "
                         ">= ?1")
              .arg(QLatin1StringView(twin.aside), HistoryFileFormat::columnsOf(twin.table).join(QStringLiteral(", ")),
                   QLatin1StringView(twin.table), key),
          QStringLiteral("DELETE FROM %1 WHERE %2 >= ?1").arg(QLatin1StringView(twin.table), key));
    }
    return all;
  }();
  for (const auto& [insert, remove] : sql) {
    auto query = database.reuse(insert);
    query.bind(from, 1);
    query.bind(vouched ? vouched->through : from - 1, 2);
    query.bind(static_cast<std::int64_t>(vouched ? vouched->clock.boot : 0), 3);
    query.bind(vouched ? vouched->clock.bootStart.secondsSince1970 : 0.0, 4);
    query.step();
    run(database, remove, from);
  }
  lowerTo(database, from);
}

bool vouchedAt(SQLiteDatabase& database, std::int64_t minute, const std::optional<RecordedBeside::Clock>& clock) {
  // With ?2 NULL, for any clock.
  static const QString forClock =
      QStringLiteral("dated_wrong = 3 AND (?2 IS NULL OR (boot = ?2 AND abs(boot_start - ?3) <= %1))")
          .arg(RecordedBeside::sameClockSeconds);
  static const QString sql =
      QStringLiteral(
          "SELECT EXISTS (SELECT 1 FROM aside_minutes WHERE minute = ?1 AND %1) "
          "OR EXISTS (SELECT 1 FROM aside_app_minutes WHERE minute = ?1 AND %1) "
          "OR EXISTS (SELECT 1 FROM aside_workflow_minutes WHERE minute = ?1 AND %1) "
          "OR EXISTS (SELECT 1 FROM aside_day_summaries WHERE start_minute <= ?1 AND end_minute > ?1 AND %1) "
          "OR EXISTS (SELECT 1 FROM aside_app_days WHERE start_minute <= ?1 AND end_minute > ?1 AND %1)")
          .arg(forClock);
  auto query = database.reuse(sql);
  query.bind(minute, 1);
  if (clock) {
    query.bind(static_cast<std::int64_t>(clock->boot), 2);
    query.bind(clock->bootStart.secondsSince1970, 3);
  } else {
    query.bindNull(2);
    query.bindNull(3);
  }
  return query.step() && query.int64(0) != 0;
}

void keptAt(SQLiteDatabase& database, std::int64_t minute) { lowerTo(database, minute); }

void markDatedWrong(SQLiteDatabase& database, std::int64_t from) {
  for (const char* sql :
       {"UPDATE aside_minutes SET dated_wrong = 1 WHERE minute >= ?1 AND dated_wrong IN (0, 3)",
        "UPDATE aside_app_minutes SET dated_wrong = 1 WHERE minute >= ?1 AND dated_wrong IN (0, 3)",
        "UPDATE aside_workflow_minutes SET dated_wrong = 1 WHERE minute >= ?1 AND dated_wrong IN (0, 3)",
        "UPDATE aside_day_summaries SET dated_wrong = 1 WHERE start_minute >= ?1 AND dated_wrong IN (0, 3)",
        "UPDATE aside_app_days SET dated_wrong = 1 WHERE start_minute >= ?1 AND dated_wrong IN (0, 3)",
        "UPDATE aside_workflow_days SET dated_wrong = 1 WHERE start_minute >= ?1 AND dated_wrong IN (0, 3)"}) {
    run(database, QString::fromLatin1(sql), from);
  }
}

void putBack(SQLiteDatabase& database, std::int64_t before, const QTimeZone& calendar) {
  const std::optional<std::int64_t> held = heldBefore(database);
  const std::int64_t from = held.value_or(lowest);
  // Minutes, a run of free ones of one flag at a time.
  struct Run {
    std::int64_t first;
    std::int64_t end;
    std::int64_t flag;
  };
  std::vector<Run> runs;
  auto free = database.reuse(freeMinutes());
  free.bind(from, 1);
  free.bind(before, 2);
  while (free.step()) {
    const std::int64_t minute = free.int64(0);
    const std::int64_t flag = free.int64(1);
    if (!runs.empty() && runs.back().end == minute && runs.back().flag == flag) {
      runs.back().end = minute + 1;
    } else {
      runs.push_back({minute, minute + 1, flag});
    }
  }
  for (const Run& run : runs) putBackMinutes(database, run.first, run.end, run.flag);

  // Days that have ended since the look before: those that end past the mark start less than two days
  // before it, unless their rows say they end later. (A day ending by the mark is held.)
  for (const KeptDay& day : daysKept(database, reachBack(from), before, from, before, &calendar)) {
    if (day.end <= before && !dayTaken(database, day.start, day.end)) putBackDay(database, day.start, day.flag);
  }
  // What stays before `before` is held.
  if (!held || *held < before) holdBefore(database, before);
}

void freed(SQLiteDatabase& database, std::int64_t from, std::int64_t to, const QTimeZone& calendar) {
  const std::optional<std::int64_t> held = heldBefore(database);
  if (!held || from >= *held) return;
  std::int64_t lowered = *held;
  auto free = database.reuse(freeMinutes());
  free.bind(from, 1);
  free.bind(std::min(to, *held), 2);
  if (free.step()) lowered = free.int64(0);
  free.reset();
  lowerForFreeDays(database, daysKept(database, reachBack(from), to, from, *held, &calendar), lowered);
}

void dropBefore(SQLiteDatabase& database, std::int64_t before) {
  for (const char* sql :
       {"DELETE FROM aside_minutes WHERE minute < ?1", "DELETE FROM aside_app_minutes WHERE minute < ?1",
        "DELETE FROM aside_workflow_minutes WHERE minute < ?1",
        "DELETE FROM aside_day_summaries WHERE end_minute <= ?1", "DELETE FROM aside_app_days WHERE end_minute <= ?1",
        // Workflow day rows keep no end: kept one day further back, as the table's own.
        "DELETE FROM aside_workflow_days WHERE start_minute < ?1 - 1440"}) {
    run(database, QString::fromLatin1(sql), before);
  }
  // The tables' own rows of that age went by the same rules, so what stays aside before `before` is only
  // a day begun before it: one whose end is unknown here, or that began in another time zone. Where the
  // rows that went held it, it is looked at again.
  if (const std::optional<std::int64_t> held = heldBefore(database)) {
    lowerForFreeDays(database, daysKept(database, lowest, before, before, before, nullptr), *held);
  }
}

}  // namespace tw::HistoryAside
