#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <memory>

#include "history/RawSQLite.h"
#include "history/clock/HistoryRetention.h"
#include "history/clock/StoredClock.h"
#include "history/file/ImmediateTransaction.h"
#include "history/file/SQLiteDatabase.h"
#include "history/tables/HistoryAside.h"
#include "history/tables/HistoryFileFormat.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

const QTimeZone berlin("Europe/Berlin");

Date local(int year, int month, int day, int hour = 0, int minute = 0) {
  const QDateTime time(QDate(year, month, day), QTime(hour, minute), berlin);
  return Date::fromSeconds(static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0);
}

std::int64_t minuteOf(Date date) { return date.minuteFloor(); }

// One history file in Berlin time, its rows written with raw SQL and read back with the bare C API, and
// passes of the retention as every write runs them. Unmarked, every pass begins without the mark of what
// is held, so it reads every row kept aside.
struct File {
  File(const QString& path, bool unmarked = false)
      : path(path), unmarked(unmarked), database(std::make_unique<SQLiteDatabase>(path)) {}

  // A pass reading the clock at `wall`, in boot 7, the continuous clock at `continuous`, the system saying
  // it is set from a time server or not.
  void pass(Date wall, double continuous = 0, bool told = true) {
    inImmediateTransaction(*database, [&] {
      if (unmarked) database->execute("DELETE FROM meta WHERE key = 30");
      HistoryRetention::apply(*database, ClockReading(wall, continuous, 7, told), berlin);
    });
  }
  // The clock is believed at `at` and has kept its offset since `since`.
  void believedAt(Date at, std::optional<Date> since = std::nullopt) {
    inImmediateTransaction(*database, [&] {
      StoredClock::write(*database, {.readAt = at,
                                     .believedAt = at,
                                     .floorAt = at,
                                     .furthestAt = at,
                                     .boot = 7,
                                     .stretchFrom = since.value_or(at),
                                     .believed = true});
    });
  }
  void exec(const QString& sql) const { test::RawSQLite(path).exec(sql); }
  std::optional<QString> text(const QString& sql) const { return test::RawSQLite(path).text(sql); }
  std::optional<double> mark() const {
    return test::RawSQLite(path).real(QStringLiteral("SELECT value / 60 FROM meta WHERE key = 30"));
  }

  // Every row of every table but the mark, sorted.
  QStringList rows() const {
    QStringList all;
    test::RawSQLite file(path);
    for (const char* table :
         {"minutes", "meta", "apps", "app_minutes", "day_summaries", "app_days", "workflow_minutes", "workflow_days"}) {
      QStringList columns = HistoryFileFormat::columnsOf(table);
      for (const auto& [main, aside] : HistoryAside::twins()) {
        if (QLatin1StringView(main) != QLatin1StringView(table)) continue;
        QStringList quoted = columns;
        quoted << QStringLiteral("dated_wrong");
        for (QString& column : quoted) column = QStringLiteral("quote(%1)").arg(column);
        for (const QString& row :
             file.texts(QStringLiteral("SELECT %1 FROM %2")
                            .arg(quoted.join(QStringLiteral(" || ',' || ")), QLatin1StringView(aside)))) {
          all << QLatin1StringView(aside) + QLatin1Char(':') + row;
        }
      }
      for (QString& column : columns) column = QStringLiteral("quote(%1)").arg(column);
      for (const QString& row :
           file.texts(QStringLiteral("SELECT %1 FROM %2 %3")
                          .arg(columns.join(QStringLiteral(" || ',' || ")), QLatin1StringView(table),
                               QLatin1StringView(table) == QLatin1StringView("meta") ? QStringLiteral("WHERE key <> 30")
                                                                                     : QString()))) {
        all << QLatin1StringView(table) + QLatin1Char(':') + row;
      }
    }
    std::sort(all.begin(), all.end());
    return all;
  }

  QString path;
  bool unmarked;
  std::unique_ptr<SQLiteDatabase> database;
};

// The mark of what is held hides nothing: whatever frees a minute or a day below it, or keeps a row aside
// there, a pass gives back from the file exactly what it gives back from the same file without the mark,
// where the look reads every row kept aside.
TEST(HistoryAsideTest, TheMarkOfWhatIsHeldHidesNothingThatComesBack) {
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t recent = minuteOf(now) - 100;
  const std::int64_t february10 = minuteOf(local(2025, 2, 10));
  const QString aside = QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 40)");
  const QString minute = QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (%1, %2)");
  const QString daySummary = QStringLiteral(
      "INSERT INTO %1 (start_minute, end_minute, first_minute, last_minute, observed_s) VALUES (%2, %3, %2, %2, 600)");
  const QString workflowDayAside = QStringLiteral(
      "INSERT INTO aside_workflow_days (start_minute, category, minutes, sessions, known_s, elevated_s, "
      "critical_s, unknown_s, swap_out_bytes, cpu_high_s, cpu_s) VALUES (%1, 'video', 10, 0, 0, 0, 0, "
      "600, 0, 0, 0)");
  // Days after the rows were found held: the pass at `now` folds a day or ages one out, and a minute later the
  // next pass looks again.
  const auto daysLater = [&](File& file) {
    file.pass(now);
    file.pass(now + 60);
  };
  struct Case {
    const char* name;
    // Rows recorded and kept aside, then the passes that find them held.
    std::function<void(File&)> recorded;
    // What happens then, to the file and to its copy without the mark.
    std::function<void(File&)> then;
    // What came back, and where.
    QString back;
    QString expected;
  };
  const Case cases[] = {
      {"a clock far behind sets aside the row that held a minute kept aside",
       [&](File& file) {
         file.exec(aside.arg(recent));
         file.exec(minute.arg(recent).arg(60));
         file.believedAt(now);
         file.pass(now, 0, false);
       },
       [&](File& file) {
         file.believedAt(now);
         file.pass(now - 2 * 86400.0, 0, false);
         file.believedAt(now + 600);
         file.pass(now + 600, 0, false);
       },
       QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(recent), QStringLiteral("40.0")},
      {"the hour's rule deletes the row that held a minute kept aside",
       [&](File& file) {
         file.exec(aside.arg(recent));
         file.exec(minute.arg(recent).arg(60));
         file.believedAt(now, now - 3 * 3600.0);
         file.pass(now, 0, false);
       },
       [&](File& file) {
         // Set back five hours while running; five hours later it reads the time again.
         file.pass(now - 5 * 3600.0, 0, false);
         file.pass(now + 600, 5 * 3600.0 + 600, false);
       },
       QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(recent), QStringLiteral("40.0")},
      {"folding a day of workflow minutes alone frees its minutes",
       [&](File& file) {
         file.exec(aside.arg(february10 + 600));
         file.exec(QStringLiteral("INSERT INTO workflow_minutes (minute, category, session) VALUES (%1, 'video', 0)")
                       .arg(february10 + 600));
         file.exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (5, %1)").arg(february10 * 60));
         file.pass(local(2025, 3, 10, 12));
       },
       daysLater, QStringLiteral("SELECT observed_s FROM day_summaries WHERE start_minute = %1").arg(february10),
       QStringLiteral("40.0")},
      {"folding a day whose minutes held no time frees the day kept aside there",
       [&](File& file) {
         file.exec(daySummary.arg(QStringLiteral("aside_day_summaries")).arg(february10).arg(february10 + 1440));
         file.exec(minute.arg(february10 + 600).arg(0));
         file.pass(local(2025, 3, 10, 12));
       },
       daysLater, QStringLiteral("SELECT observed_s FROM day_summaries WHERE start_minute = %1").arg(february10),
       QStringLiteral("600.0")},
      {"a day kept aside that had not ended when the mark passed its start",
       [&](File& file) {
         file.exec(workflowDayAside.arg(minuteOf(local(2025, 3, 20))));
         file.pass(now);
       },
       [&](File& file) { file.pass(local(2025, 3, 21, 1)); }, QStringLiteral("SELECT minutes FROM workflow_days"),
       QStringLiteral("10")},
      {"a day kept aside longer than two days, found by its end",
       [&](File& file) {
         const std::int64_t start = minuteOf(local(2025, 2, 5));
         file.exec(daySummary.arg(QStringLiteral("aside_day_summaries")).arg(start).arg(february10));
         file.exec(minute.arg(minuteOf(local(2025, 2, 8, 10))).arg(0));
         file.pass(local(2025, 3, 10, 12));
       },
       daysLater, QStringLiteral("SELECT end_minute FROM day_summaries"), QString::number(february10)},
      {"age takes the day row that held a workflow day kept aside at the start of the year",
       [&](File& file) {
         const std::int64_t day = minuteOf(local(2024, 3, 19));
         file.exec(daySummary.arg(QStringLiteral("day_summaries")).arg(day).arg(minuteOf(local(2024, 3, 20))));
         file.exec(workflowDayAside.arg(day));
         file.pass(local(2025, 3, 19, 10));
       },
       daysLater, QStringLiteral("SELECT minutes FROM workflow_days"), QStringLiteral("10")},
      {"a clock far behind sets aside the app day that held a day kept aside",
       [&](File& file) {
         file.exec(daySummary.arg(QStringLiteral("aside_day_summaries")).arg(february10).arg(february10 + 1440));
         file.exec(QStringLiteral("INSERT INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor')"));
         file.exec(
             QStringLiteral("INSERT INTO app_days (start_minute, end_minute, app, observed) VALUES (%1, %2, 1, 60)")
                 .arg(february10)
                 .arg(february10 + 1440));
         file.believedAt(now);
         file.pass(now, 0, false);
       },
       [&](File& file) {
         file.believedAt(now);
         file.pass(local(2025, 2, 1), 0, false);
         file.believedAt(now + 600);
         file.pass(now + 600, 0, false);
       },
       QStringLiteral("SELECT observed_s FROM day_summaries WHERE start_minute = %1").arg(february10),
       QStringLiteral("600.0")},
      {"an earlier version deletes the row that held a minute kept aside",
       [&](File& file) {
         file.exec(aside.arg(recent));
         file.exec(minute.arg(recent).arg(60));
         file.pass(now);
       },
       [&](File& file) {
         // It makes its own index as it opens the file, and knows nothing of the mark.
         file.exec(QStringLiteral("CREATE INDEX aside_day_summaries_dated ON aside_day_summaries (start_minute, "
                                  "dated_wrong); DELETE FROM minutes WHERE minute = %1")
                       .arg(recent));
         HistoryFileFormat::prepare(*file.database);
         file.pass(now + 60);
       },
       QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(recent), QStringLiteral("40.0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    File file(folder.file(QStringLiteral("UsageHistory.sqlite")));
    HistoryFileFormat::prepare(*file.database);
    c.recorded(file);
    ASSERT_TRUE(file.mark().has_value());
    ASSERT_NE(file.text(c.back), c.expected) << "back already";

    ASSERT_TRUE(QFile::copy(file.path, folder.file(QStringLiteral("Unmarked.sqlite"))));
    File unmarked(folder.file(QStringLiteral("Unmarked.sqlite")), true);
    c.then(file);
    c.then(unmarked);
    EXPECT_EQ(unmarked.text(c.back), c.expected);
    EXPECT_EQ(file.rows(), unmarked.rows());
  }
}

// Rows kept aside pile up where the right clock recorded the same minutes and days. The passes after
// midnight fold a day and age one out: where the tables still hold what they held, the mark stays where
// the look left it, so the next look reads none of the pile again.
TEST(HistoryAsideTest, FoldingAndAgeLeaveTheMarkWhereTheyFreeNothing) {
  test::TempFolder folder;
  File file(folder.file(QStringLiteral("UsageHistory.sqlite")));
  HistoryFileFormat::prepare(*file.database);
  const std::int64_t february9 = minuteOf(local(2025, 2, 9));
  const std::int64_t yearAgo = minuteOf(local(2024, 3, 19));
  for (std::int64_t m = february9; m < february9 + 2 * 1440; m += 60) {
    file.exec(QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (%1, 60)").arg(m));
    file.exec(QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 40)").arg(m));
  }
  file.exec(QStringLiteral("INSERT INTO day_summaries (start_minute, end_minute, first_minute, last_minute, "
                           "observed_s) VALUES (%1, %2, %1, %1, 60)")
                .arg(yearAgo)
                .arg(yearAgo + 1440));
  file.exec(QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 40)").arg(yearAgo + 600));
  file.pass(local(2025, 3, 10, 12));

  const Date now = local(2025, 3, 20, 10, 15);
  file.pass(now);
  EXPECT_EQ(file.mark(), static_cast<double>(minuteOf(now)));
  // The two days folded, their rows kept aside held by the day rows; the year-old row gone.
  EXPECT_EQ(file.text(QStringLiteral("SELECT count(*) || ',' || (SELECT count(*) FROM day_summaries) FROM "
                                     "aside_minutes")),
            QStringLiteral("48,2"));
}

// A file of the last version keeps its rows and opens with the indexes of this one: those that lead with
// the flag, and the day's end; the index it made of the day's start with the flag goes. Its twins gain the
// columns that keep a row's clock. Its first pass reads every row kept aside, gives back what may come back,
// and leaves the mark, which the file keeps.
TEST(HistoryAsideTest, AFileOfTheLastVersionOpensAndItsFirstPassLooksAtEverything) {
  test::TempFolder folder;
  const QString path = folder.file(QStringLiteral("UsageHistory.sqlite"));
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t held = minuteOf(now) - 200;
  const std::int64_t free = minuteOf(now) - 100;
  {
    SQLiteDatabase database(path);
    HistoryFileFormat::prepare(database);
  }
  test::RawSQLite last(path);
  const QString indexes = QStringLiteral(
      "SELECT name || ' ' || substr(sql, instr(sql, '(')) FROM sqlite_master WHERE type = 'index' AND name LIKE "
      "'aside%' ORDER BY name");
  for (const QString& index : last.texts(indexes))
    last.exec(QStringLiteral("DROP INDEX %1").arg(index.section(' ', 0, 0)));
  const QString clockColumns =
      QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('%1') WHERE name IN ('boot', 'boot_start')");
  for (const auto& [table, aside] : HistoryAside::twins()) {
    last.exec(QStringLiteral("CREATE INDEX %1_dated ON %1 (%2, dated_wrong)")
                  .arg(QLatin1StringView(aside), HistoryFileFormat::columnsOf(table).front()));
    last.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN boot; ALTER TABLE %1 DROP COLUMN boot_start")
                  .arg(QLatin1StringView(aside)));
  }
  last.exec(QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (%1, 60)").arg(held));
  last.exec(QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 40), (%2, 40), (%3, 50)")
                .arg(held)
                .arg(free)
                .arg(held - 1));
  last.exec(QStringLiteral("UPDATE aside_minutes SET dated_wrong = 1 WHERE observed_s = 50"));

  {
    File file(path);
    HistoryFileFormat::prepare(*file.database);
    file.pass(now);
  }
  EXPECT_EQ(last.texts(indexes), (QStringList{QStringLiteral("aside_app_days_back (dated_wrong, start_minute)"),
                                              QStringLiteral("aside_app_days_end (end_minute)"),
                                              QStringLiteral("aside_app_minutes_back (dated_wrong, minute)"),
                                              QStringLiteral("aside_app_minutes_dated (minute, dated_wrong)"),
                                              QStringLiteral("aside_day_summaries_back (dated_wrong, start_minute)"),
                                              QStringLiteral("aside_day_summaries_end (end_minute)"),
                                              QStringLiteral("aside_minutes_back (dated_wrong, minute)"),
                                              QStringLiteral("aside_minutes_dated (minute, dated_wrong)"),
                                              QStringLiteral("aside_workflow_days_back (dated_wrong, start_minute)"),
                                              QStringLiteral("aside_workflow_days_dated (start_minute, dated_wrong)"),
                                              QStringLiteral("aside_workflow_minutes_back (dated_wrong, minute)"),
                                              QStringLiteral("aside_workflow_minutes_dated (minute, dated_wrong)")}));
  for (const auto& [table, aside] : HistoryAside::twins()) {
    EXPECT_EQ(last.text(clockColumns.arg(QLatin1StringView(aside))), QStringLiteral("boot,boot_start")) << aside;
  }
  EXPECT_EQ(
      last.texts(QStringLiteral("SELECT (minute - %1) || ':' || observed_s FROM minutes ORDER BY minute").arg(held)),
      (QStringList{QStringLiteral("0:60.0"), QStringLiteral("100:40.0")}));
  EXPECT_EQ(
      last.texts(
          QStringLiteral("SELECT (minute - %1) || ':' || dated_wrong FROM aside_minutes ORDER BY minute").arg(held)),
      (QStringList{QStringLiteral("-1:1"), QStringLiteral("0:0")}));
  EXPECT_EQ(last.real(QStringLiteral("SELECT value FROM meta WHERE key = 30")),
            Date::fromMinute(minuteOf(now)).secondsSince1970);

  // Kept over a restart; a write that fails keeps it as it was.
  File file(path);
  HistoryFileFormat::prepare(*file.database);
  file.database->execute("BEGIN IMMEDIATE");
  HistoryAside::setAside(*file.database, held);
  file.database->execute("ROLLBACK");
  EXPECT_EQ(file.mark(), static_cast<double>(minuteOf(now)));
}

}  // namespace
}  // namespace tw
