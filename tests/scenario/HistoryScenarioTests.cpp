#include <gtest/gtest.h>

#include <map>

#include "history/RawSQLite.h"
#include "platform/SettingsFile.h"
#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// 2026-03-02 12:00 UTC, where most scripts start.
constexpr std::int64_t noon = 29540880;

struct Played : test::PlayedScript {
  using PlayedScript::PlayedScript;

  test::RawSQLite file() const { return test::RawSQLite(data.file(QStringLiteral("History/UsageHistory.sqlite"))); }
  // Observed seconds by minute, every stored minute.
  std::map<std::int64_t, double> observed() const {
    std::map<std::int64_t, double> rows;
    auto db = file();
    for (const QString& row : db.texts(QStringLiteral("SELECT minute || ' ' || observed_s FROM minutes"))) {
      rows[row.section(' ', 0, 0).toLongLong()] = row.section(' ', 1, 1).toDouble();
    }
    return rows;
  }
  std::vector<QJsonObject> log(const char* kind) const {
    return test::scenarioLog(data.file(QStringLiteral("log.jsonl")), QLatin1String(kind));
  }
};

// Full minutes from `first` for `count` minutes.
std::map<std::int64_t, double> fullMinutes(std::int64_t first, int count) {
  std::map<std::int64_t, double> rows;
  for (int i = 0; i < count; ++i) rows[first + i] = 60;
  return rows;
}

// The same after a step of the clock: the first sample after it opens a new pair.
std::map<std::int64_t, double> minutesAfterAStep(std::int64_t first, int count) {
  std::map<std::int64_t, double> rows = fullMinutes(first, count);
  rows[first] = 58;
  return rows;
}

TEST(HistoryScenarioTest, ScriptsLeaveTheExpectedMinutesAndNoneAboveSixtySeconds) {
  struct Case {
    const char* script;
    std::map<std::int64_t, double> expected;
  };
  std::map<std::int64_t, double> gap = fullMinutes(noon, 10);
  gap[noon + 5] = 50;  // ten seconds without a pair
  // Two hours back: the hour ahead of 10:00 goes, and recording waits for the rows within the hour.
  const std::map<std::int64_t, double> setBack = fullMinutes(noon - 180, 130);
  const std::map<std::int64_t, double> asleep{{noon, 60}, {noon + 1, 30}, {noon + 61, 30}, {noon + 62, 60}};
  const std::map<std::int64_t, double> terminated{{noon, 60}, {noon + 1, 60}, {noon + 2, 30}};
  const std::map<std::int64_t, double> deleted{{noon + 2, 28}, {noon + 3, 60}, {noon + 4, 30}};
  const std::vector<Case> cases{
      {"history-steady.json", fullMinutes(noon, 10)},
      {"history-gap.json", gap},
      {"history-clock-back-2h.json", setBack},
      // Set back further than a day while running, the clock is doubted: it records at once at its own
      // time, and the ten minutes ahead of it are kept aside.
      {"history-clock-back-2y.json", minutesAfterAStep(noon + 10 - 2 * 525600, 10)},
      {"history-clock-back-25h.json", minutesAfterAStep(noon + 10 - 25 * 60, 120)},
      {"history-sleep.json", asleep},
      {"history-terminate-mid-minute.json", terminated},
      {"history-delete.json", deleted},
  };
  for (const Case& c : cases) {
    const Played played(c.script);
    ASSERT_EQ(played.outcome.exitCode, 0) << c.script << ": " << played.outcome.errors.toStdString();
    EXPECT_EQ(played.observed(), c.expected) << c.script;
    EXPECT_TRUE(played.log("error").empty()) << c.script;
  }
}

TEST(HistoryScenarioTest, ASteadyLoadIsStoredWithEveryFigure) {
  const Played played("history-steady.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  auto db = played.file();
  // cpu 0.5, memory 0.5 used with 1 GiB compressed, 1 of 4 GiB swap in use, 1 KiB/s in and 2 KiB/s
  // out, nominal; no temperature reading.
  const std::pair<const char*, double> sums[] = {
      {"cpu_s", 600},
      {"cpu_sum", 300},
      {"mem_normal_s", 600},
      {"mem_used_sum", 300},
      {"mem_compressed_sum", 600 * 1073741824.0},
      {"swap_s", 600},
      {"swap_in_bytes", 614400},
      {"swap_out_bytes", 1228800},
      {"swap_active_s", 600},
      {"swap_occupied_sum", 600 * 1073741824.0},
      {"thermal_nominal_s", 600},
      {"temp_s", 0},
  };
  for (const auto& [column, expected] : sums) {
    EXPECT_DOUBLE_EQ(*db.real(QStringLiteral("SELECT sum(%1) FROM minutes").arg(QLatin1String(column))), expected)
        << column;
  }
  EXPECT_EQ(db.real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), (noon + 10) * 60.0);
}

TEST(HistoryScenarioTest, AClockSetBackShowsWhenRecordingResumes) {
  const Played hours("history-clock-back-2h.json");
  ASSERT_EQ(hours.outcome.exitCode, 0) << hours.outcome.errors.toStdString();
  const std::vector<QJsonObject> resumes = hours.log("resumesAfter");
  ASSERT_EQ(resumes.size(), 2u);
  EXPECT_EQ(resumes[0].value("date").toString(), "2026-03-02T11:00:00.000Z");
  EXPECT_TRUE(resumes[1].value("date").isNull());
  EXPECT_DOUBLE_EQ(resumes[1].value("t").toDouble() - resumes[0].value("t").toDouble(), 3598);

  // Two years back: doubted, the clock records at once, and nothing is given up: what lies ahead is
  // kept aside.
  const Played years("history-clock-back-2y.json");
  ASSERT_EQ(years.outcome.exitCode, 0) << years.outcome.errors.toStdString();
  EXPECT_TRUE(years.log("resumesAfter").empty());
  EXPECT_EQ(years.file().integer(QStringLiteral("SELECT count(*) FROM aside_minutes")), 10);
}

TEST(HistoryScenarioTest, AfterAClockSetBackTheSystemAppAndWorkflowTablesHoldTheSameMinutes) {
  const Played played("history-clock-back-2h-apps.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  auto db = played.file();
  const QStringList system = db.texts(QStringLiteral("SELECT DISTINCT minute FROM minutes ORDER BY minute"));
  EXPECT_EQ(system.size(), 130);
  EXPECT_EQ(db.texts(QStringLiteral("SELECT DISTINCT minute FROM app_minutes ORDER BY minute")), system);
  EXPECT_EQ(db.texts(QStringLiteral("SELECT minute FROM workflow_minutes ORDER BY minute")), system);
}

TEST(HistoryScenarioTest, AClockTwoYearsAheadForTenSecondsKeepsTheHistoryAndRecordingGoesOn) {
  const Played played("history-clock-ahead-2y.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  auto db = played.file();
  // Three days from 2026-02-27 11:00 UTC, then ten minutes after the clock came back.
  const std::int64_t start = noon - 3 * 1440 - 60;
  const QStringList system = db.texts(QStringLiteral("SELECT DISTINCT minute FROM minutes ORDER BY minute"));
  ASSERT_EQ(system.size(), 3 * 1440 + 11);
  EXPECT_EQ(system.front().toLongLong(), start);
  EXPECT_EQ(db.texts(QStringLiteral("SELECT DISTINCT minute FROM app_minutes ORDER BY minute")), system);
  const double end = (start + 3 * 1440 + 10) * 60.0 + 10;
  EXPECT_EQ(db.real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), end);
  EXPECT_EQ(db.real(QStringLiteral("SELECT value FROM meta WHERE key = 2")), end);
  EXPECT_TRUE(played.log("resumesAfter").empty());

  // The error line says why nothing is recorded while the clock is ahead, from the first sample the
  // store judged after the step, and clears once it is back.
  const std::vector<QJsonObject> errors = played.log("error");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].value("message").toString(),
            "The clock moved more than a day ahead, so history isn't recorded until it is set right or has held "
            "for 10 minutes.");
  EXPECT_TRUE(errors[1].value("message").isNull());
  EXPECT_DOUBLE_EQ(errors[1].value("t").toDouble() - errors[0].value("t").toDouble(), 5);
}

// Set two years ahead and left there: after ten minutes the clock is recorded against, but what was
// recorded before is never deleted against it.
TEST(HistoryScenarioTest, AClockTwoYearsAheadAndLeftThereDeletesNothingForADay) {
  const Played played("history-clock-ahead-2y-held.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  auto db = played.file();
  const std::int64_t start = noon - 3 * 1440 - 60;
  const std::int64_t stepped = start + 3 * 1440 + 63072000 / 60;
  EXPECT_EQ(db.integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute < %1").arg(stepped)), 3 * 1440);
  EXPECT_EQ(db.integer(QStringLiteral("SELECT count(DISTINCT minute) FROM app_minutes WHERE minute < %1").arg(stepped)),
            3 * 1440);
  // Ten minutes recorded against the new time, from the last sample held back.
  EXPECT_EQ(db.integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1").arg(stepped)), 11);
  EXPECT_DOUBLE_EQ(*db.real(QStringLiteral("SELECT sum(observed_s) FROM minutes WHERE minute >= %1").arg(stepped)),
                   605);
  EXPECT_EQ(db.integer(QStringLiteral("SELECT count(*) FROM day_summaries")), 0);
}

// A clock set two days back records at its own time; set right, it is recorded against at once, and
// what it kept aside comes back.
TEST(HistoryScenarioTest, AClockSetRightAfterTwoDaysBehindRecordsAtOnce) {
  const Played played("history-clock-behind-set-right.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  std::map<std::int64_t, double> expected = fullMinutes(noon, 10);
  expected.merge(minutesAfterAStep(noon + 10 - 2 * 1440, 10));
  expected.merge(minutesAfterAStep(noon + 20, 10));
  EXPECT_EQ(played.observed(), expected);
  for (const QJsonObject& error : played.log("error")) {
    EXPECT_FALSE(error.value("message").toString().startsWith("The clock moved more than a day ahead"));
  }
}

TEST(HistoryScenarioTest, DeleteHistoryAlsoClearsTheProgramOverrides) {
  const Played played("history-delete.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  const QVariantMap settings = SettingsFile(played.data.file(QStringLiteral("settings.ini"))).read().values;
  EXPECT_EQ(settings.value("programOverrides").toByteArray(), QByteArray("{}"));
}

}  // namespace
}  // namespace tw
