/*
 * Keeps system, app and workflow minutes in the aside tables, each row tagged with the boot and
 * boot start of the clock that dated it, until a clock is named as the right one. The add
 * functions write the rows and holds looks for them at one minute. settle then moves what the
 * minute tables hold at the right clock's minutes aside as dated wrong, brings that clock's rows
 * back through takeBack, and gives up the rows of other clocks. The SQL conditions share one
 * numbering, ?1 minute, ?2 boot, ?3 boot start, so bindClock serves every statement here.
 */
#include "history/tables/RecordedBeside.h"

#include <QString>
#include <QStringList>
#include <vector>

#include "history/file/SQLiteDatabase.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryAside.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"
#include "history/tables/WorkflowHistoryTables.h"

namespace tw::RecordedBeside {

namespace {

// A clock's rows recorded beside others, with the minute at ?1, the boot at ?2 and the start it gave at ?3.
const QString& ofClock() {
  // The boot must match exactly, while the start may differ by up to sameClockSeconds either way,
  // so readings of one clock that give slightly different starts still count as the same clock.
  static const QString condition = QStringLiteral("dated_wrong = %1 AND boot = ?2 AND abs(boot_start - ?3) <= %2")
                                       .arg(HistoryAside::recordedBeside)
                                       .arg(sameClockSeconds);
  return condition;
}

// Needs ?1 bound as well as the clock. The DELETE in takeBack uses the same condition as the
// INSERT before it, so exactly the rows that were copied are removed.
QString atMinute() { return QStringLiteral("minute = ?1 AND ") + ofClock(); }

// Leaves ?1 to the caller. Statements built on ofClock() alone never refer to ?1, so they need
// nothing more than this.
void bindClock(SQLiteDatabase::Statement& statement, const Clock& clock) {
  statement.bind(static_cast<std::int64_t>(clock.boot), 2);
  statement.bind(clock.bootStart.secondsSince1970, 3);
}

// The minute columns of rows of one minute taken together: sums add, peaks keep the largest.
QString minuteAggregates() {
  // The order is that of minuteColumnNames(), which takeBack lists as the target columns; a
  // different order would put figures in the wrong columns. Integer columns use sum() because
  // total() always gives a floating-point value. For example, two rows with observed_s 20 and 30
  // and cpu_peak 0.4 and 0.7 come back as one row with 50 and 0.7.
  QStringList aggregates;
  for (const auto& column : HistoryFileFormat::minuteColumns) {
    const QLatin1StringView name(column.name);
    aggregates << (column.peak      ? QStringLiteral("max(%1)").arg(name)
                   : column.integer ? QStringLiteral("sum(%1)").arg(name)
                                    : QStringLiteral("total(%1)").arg(name));
  }
  return aggregates.join(QStringLiteral(", "));
}

QString appColumnList() {
  QStringList names;
  for (const char* column : AppHistoryTables::columns) names << QLatin1StringView(column);
  return names.join(QStringLiteral(", "));
}

// Moves the clock's rows recorded beside others at the minute, which no minute table holds, into the tables,
// one row a key.
void takeBack(SQLiteDatabase& database, const Clock& clock, std::int64_t minute) {
  // Each INSERT comes before the DELETE of its source rows. GROUP BY matters when the clock has no
  // row of that kind at the minute: a bare aggregate would still give one row, a grouped one gives
  // none. The INSERTs replace nothing, so the minute must already be cleared from the tables,
  // which settle does first.
  static const QString sql[] = {
      QStringLiteral("INSERT INTO minutes (minute, %1) SELECT minute, %2 FROM aside_minutes WHERE %3 GROUP BY minute")
          .arg(HistoryFileFormat::minuteColumnNames().join(QStringLiteral(", ")), minuteAggregates(), atMinute()),
      QStringLiteral("DELETE FROM aside_minutes WHERE %1").arg(atMinute()),
      QStringLiteral("INSERT INTO app_minutes (minute, app, %1) SELECT minute, app, %2 FROM aside_app_minutes WHERE "
                     "%3 GROUP BY app")
          .arg(appColumnList(), AppHistoryTables::appTotalsAggregates(), atMinute()),
      QStringLiteral("DELETE FROM aside_app_minutes WHERE %1").arg(atMinute()),
  };
  for (const QString& each : sql) {
    auto statement = database.reuse(each);
    statement.bind(minute, 1);
    bindClock(statement, clock);
    statement.step();
  }
  // A kind of work keeps its first value.
  auto workflow = database.reuse(
      QStringLiteral("INSERT INTO workflow_minutes (minute, category, session) SELECT minute, category, session FROM "
                     "aside_workflow_minutes WHERE rowid = (SELECT min(rowid) FROM aside_workflow_minutes WHERE %1)")
          .arg(atMinute()));
  workflow.bind(minute, 1);
  bindClock(workflow, clock);
  workflow.step();
  // Without a matching row min(rowid) is NULL, nothing is inserted and changes() is 0, so the
  // first workflow minute stays as it was.
  if (database.changes() > 0) WorkflowHistoryTables::lowerFirstWorkflow(database, minute);
  // Removes all of the clock's workflow rows at the minute, including later ones that were not
  // carried over.
  auto remove = database.reuse(QStringLiteral("DELETE FROM aside_workflow_minutes WHERE %1").arg(atMinute()));
  remove.bind(minute, 1);
  bindClock(remove, clock);
  remove.step();
}

}  // namespace

// True as soon as one of the three aside tables has a row of this clock at the minute; rows marked
// vouched or dated wrong do not count.
bool holds(SQLiteDatabase& database, const Clock& clock, std::int64_t minute) {
  static const QString sql =
      QStringLiteral(
          "SELECT EXISTS (SELECT 1 FROM aside_minutes WHERE %1) OR EXISTS (SELECT 1 FROM "
          "aside_app_minutes WHERE %1) OR EXISTS (SELECT 1 FROM aside_workflow_minutes WHERE %1)")
          .arg(atMinute());
  auto query = database.reuse(sql);
  query.bind(minute, 1);
  bindClock(query, clock);
  return query.step() && query.int64(0) != 0;
}

// Adds a row for each minute without looking for an earlier one of the same clock; takeBack
// combines them. The mark is written into the SQL text, so the figures follow the three key
// parameters directly, from 4 on.
void addMinutes(SQLiteDatabase& database, const Clock& clock, const std::map<std::int64_t, UsageTotals>& minutes) {
  static const QString sql = QStringLiteral(
                                 "INSERT INTO aside_minutes (minute, boot, boot_start, dated_wrong, %1) "
                                 "VALUES (?, ?, ?, %2, %3)")
                                 .arg(HistoryFileFormat::minuteColumnNames().join(QStringLiteral(", ")))
                                 .arg(HistoryAside::recordedBeside)
                                 .arg(HistoryFileFormat::placeholders(HistoryFileFormat::minuteColumns.size()));
  auto insert = database.reuse(sql);
  for (const auto& [minute, totals] : minutes) {
    insert.bind(minute, 1);
    bindClock(insert, clock);
    SystemHistoryTables::bindTotals(insert, totals, 4);
    insert.step();
    // The statement is run again for the next minute, and SQLite takes new bindings only after a
    // reset.
    insert.reset();
    insert.clearBindings();
  }
}

// App rows refer to an app by its row id, so storeApps runs first to supply the ids. The app takes
// parameter 4, which moves the figures to 5.
void addAppMinutes(SQLiteDatabase& database, const Clock& clock, const std::map<AppUsageKey, AppUsageMinute>& minutes) {
  static const QString sql = QStringLiteral(
                                 "INSERT INTO aside_app_minutes (minute, boot, boot_start, app, "
                                 "dated_wrong, %1) VALUES (?, ?, ?, ?, %2, %3)")
                                 .arg(appColumnList())
                                 .arg(HistoryAside::recordedBeside)
                                 .arg(HistoryFileFormat::placeholders(AppHistoryTables::columns.size()));
  const std::map<QString, std::int64_t> rowIDs = AppHistoryTables::storeApps(database, minutes);
  auto insert = database.reuse(sql);
  for (const auto& [key, minute] : minutes) {
    const auto rowID = rowIDs.find(minute.app.id);
    // An app that got no row id has nothing to refer to, so its minute is skipped.
    if (rowID == rowIDs.end()) continue;
    insert.bind(minute.minute, 1);
    bindClock(insert, clock);
    insert.bind(rowID->second, 4);
    AppHistoryTables::bindAppTotals(insert, minute.totals, 5);
    insert.step();
    insert.reset();
    insert.clearBindings();
  }
}

// The first value for a clock and minute stays: a later one finds the earlier row through NOT
// EXISTS and inserts nothing. Two rows can still meet in takeBack, when their starts lie too far
// apart to match each other but both lie close enough to the right clock's.
void addWorkflowMinutes(SQLiteDatabase& database, const Clock& clock,
                        const std::map<std::int64_t, WorkflowMinute>& minutes) {
  static const QString sql =
      QStringLiteral(
          "INSERT INTO aside_workflow_minutes (minute, boot, boot_start, category, session, dated_wrong) "
          "SELECT ?1, ?2, ?3, ?4, ?5, %1 WHERE NOT EXISTS (SELECT 1 FROM aside_workflow_minutes WHERE %2)")
          .arg(HistoryAside::recordedBeside)
          .arg(atMinute());
  auto insert = database.reuse(sql);
  for (const auto& [number, minute] : minutes) {
    insert.bind(minute.minute, 1);
    bindClock(insert, clock);
    insert.bindText(rawValue(minute.category), 4);
    insert.bind(minute.session, 5);
    insert.step();
    insert.reset();
    insert.clearBindings();
  }
}

// Returns the span of the right clock's minutes with the end exclusive, or nothing when it has no
// rows or no known boot; without a boot no row is changed. Many statements run one after another
// and no transaction is opened here, so a caller that needs all or nothing must hold one.
std::optional<std::pair<std::int64_t, std::int64_t>> settle(SQLiteDatabase& database, const Clock& right) {
  // Without the boot, no clock can be told to be this one.
  if (right.boot == 0) return std::nullopt;
  // The minutes the right clock's rows lie at, but where a folded day holds them.
  static const QString rightMinutes =
      QStringLiteral(
          "SELECT minute FROM aside_minutes WHERE %1 UNION SELECT minute FROM aside_app_minutes WHERE %1 "
          "UNION SELECT minute FROM aside_workflow_minutes WHERE %1")
          .arg(ofClock());
  std::optional<std::pair<std::int64_t, std::int64_t>> freed;
  {
    auto span = database.reuse(QStringLiteral("SELECT min(minute), max(minute) FROM (%1)").arg(rightMinutes));
    bindClock(span, right);
    // An aggregate gives a row even over no minutes, with NULL in it, hence the isNull test.
    // Minutes 100, 101 and 104 give the pair 100 and 105, so the span can include minutes that had
    // no row.
    if (span.step() && !span.isNull(0)) freed = std::pair{span.int64(0), span.int64(1) + 1};
  }
  if (freed) {
    // What lies at those minutes, or waits aside there as what the history vouched for, was dated wrong.
    for (const auto& [table, aside] :
         {std::pair{"minutes", "aside_minutes"}, std::pair{"app_minutes", "aside_app_minutes"},
          std::pair{"workflow_minutes", "aside_workflow_minutes"}}) {
      const QString columns = HistoryFileFormat::columnsOf(table).join(QStringLiteral(", "));
      const QString at = QStringLiteral(" WHERE minute IN (%1)").arg(rightMinutes);
      // The copy aside must come before the delete. None of these statements touches a row marked
      // recordedBeside, so the set of right minutes stays the same through all three tables; that
      // is why takeBack, which deletes such rows, waits until this loop is over.
      for (const QString& each :
           {QStringLiteral("UPDATE %1 SET dated_wrong = %2 WHERE dated_wrong = %3 AND minute IN (%4)")
                .arg(QLatin1StringView(aside))
                .arg(HistoryAside::datedWrong)
                .arg(HistoryAside::vouched)
                .arg(rightMinutes),
            QStringLiteral("INSERT INTO %1 (%2, dated_wrong) SELECT %2, %3 FROM %4")
                    .arg(QLatin1StringView(aside), columns)
                    .arg(HistoryAside::datedWrong)
                    .arg(QLatin1StringView(table)) +
                at,
            QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(table)) + at}) {
        auto statement = database.reuse(each);
        bindClock(statement, right);
        statement.step();
      }
    }
  }
  // They come back, but where a folded day holds their minute.
  if (freed) {
    // The minutes are collected and the query reset before any is taken back, because takeBack
    // deletes from the tables the query reads. Rows inside a folded day stay aside with their
    // mark.
    std::vector<std::int64_t> back;
    auto minutes = database.reuse(
        QStringLiteral("SELECT minute FROM (%1) AS r WHERE NOT EXISTS (SELECT 1 FROM day_summaries WHERE start_minute "
                       "<= r.minute AND end_minute > r.minute) AND NOT EXISTS (SELECT 1 FROM app_days WHERE "
                       "start_minute <= r.minute AND end_minute > r.minute)")
            .arg(rightMinutes));
    bindClock(minutes, right);
    while (minutes.step()) back.push_back(minutes.int64(0));
    minutes.reset();
    for (const std::int64_t minute : back) takeBack(database, right, minute);
  }
  // Every other row recorded beside never comes back.
  for (const char* aside : {"aside_minutes", "aside_app_minutes", "aside_workflow_minutes"}) {
    // This runs even when the right clock had no rows. Marked as dated wrong, the other clocks'
    // rows no longer match ofClock(), so neither holds nor a later settle finds them.
    auto others = database.reuse(QStringLiteral("UPDATE %1 SET dated_wrong = %2 WHERE dated_wrong = %3 AND NOT "
                                                "(boot = ?2 AND abs(boot_start - ?3) <= %4)")
                                     .arg(QLatin1StringView(aside))
                                     .arg(HistoryAside::datedWrong)
                                     .arg(HistoryAside::recordedBeside)
                                     .arg(sameClockSeconds));
    bindClock(others, right);
    others.step();
  }
  return freed;
}

}  // namespace tw::RecordedBeside
