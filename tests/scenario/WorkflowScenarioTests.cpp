#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <set>
#include <string>

#include "history/RawSQLite.h"
#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// 2026-03-02 12:00 UTC, where the scripts start.
constexpr std::int64_t noon = 29540880;

struct Row {
  QString category;
  std::int64_t session = 0;

  friend bool operator==(const Row&, const Row&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.category.toStdString() << " session " << row.session;
  }
};

struct Played : test::PlayedScript {
  using PlayedScript::PlayedScript;

  test::RawSQLite file() const { return test::RawSQLite(data.file(QStringLiteral("History/UsageHistory.sqlite"))); }
  // The workflow rows by minute, counted from noon.
  std::map<std::int64_t, Row> workflows() const {
    std::map<std::int64_t, Row> rows;
    auto db = file();
    for (const QString& row :
         db.texts(QStringLiteral("SELECT minute || ' ' || category || ' ' || session FROM workflow_minutes"))) {
      rows[row.section(' ', 0, 0).toLongLong() - noon] =
          Row{row.section(' ', 1, 1), row.section(' ', 2, 2).toLongLong()};
    }
    return rows;
  }
};

// `count` minutes from `first` (counted from noon) of one kind and session.
void fill(std::map<std::int64_t, Row>& rows, std::int64_t first, int count, const char* category,
          std::int64_t session) {
  for (int i = 0; i < count; ++i) rows[first + i] = Row{QString::fromLatin1(category), session};
}

// The user's override makes an unrecognised app development work. Its minutes form a session once
// three are seen, keep it across five minutes in another app, and a sixth minute ends it.
TEST(WorkflowScenarioTest, AnOverriddenAppInFrontFormsDevelopmentSessions) {
  const Played played("workflow-override-development.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  std::map<std::int64_t, Row> expected;
  fill(expected, 0, 3, "development", noon);
  fill(expected, 3, 5, "none", 0);
  fill(expected, 8, 2, "development", noon);
  fill(expected, 10, 6, "none", 0);
  fill(expected, 16, 3, "development", noon + 16);
  fill(expected, 19, 1, "none", 0);
  EXPECT_EQ(played.workflows(), expected);
  auto db = played.file();
  EXPECT_EQ(db.real(QStringLiteral("SELECT value FROM meta WHERE key = 5")), noon * 60.0);
}

// With the user away, a development tool counts only from half a core.
TEST(WorkflowScenarioTest, AwayADevelopmentToolCountsFromHalfACore) {
  const Played played("workflow-away.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  std::map<std::int64_t, Row> expected;
  fill(expected, 0, 5, "none", 0);
  fill(expected, 5, 5, "development", noon + 5);
  fill(expected, 10, 1, "none", 0);
  EXPECT_EQ(played.workflows(), expected);
}

// What happens ten minutes into a run, at the run's second of a minute.
enum class Break { none, restart, wake, deleteHistory };

struct BreakCase {
  Break event;
  int second;  // of the minute the run starts in, and so the event too
};

std::string breakCaseName(const ::testing::TestParamInfo<BreakCase>& info) {
  const char* names[] = {"run", "restart", "wake", "deleteHistory"};
  return std::string(names[static_cast<int>(info.param.event)]) + "_at_second_" + std::to_string(info.param.second);
}

class WorkflowBreakTest : public ::testing::TestWithParam<BreakCase> {};

// A user types into a code editor in front for ten minutes from a start at any second of a
// minute; then the program restarts, the machine sleeps an hour, or the history is deleted, and
// ten more minutes are typed. Every whole minute typed while the program ran and paired its samples,
// before and after, is stored as development work (those before a Delete History went with it).
TEST_P(WorkflowBreakTest, EveryWholeMinuteTypedIsStoredAsItsKindOfWork) {
  const BreakCase c = GetParam();
  constexpr int run = 600;
  constexpr int asleep = 3600;
  const QJsonObject app{{"pid", 5100},
                        {"started", -600},
                        {"executable", "/usr/bin/zed"},
                        {"desktopId", "dev.zed.Zed"},
                        {"desktopName", "Editor"},
                        {"footprint", 209715200},
                        {"cpuRate", 0.05}};
  QJsonArray steps{QJsonObject{{"hold", run}, {"front", 5100}, {"idle", 5}, {"processes", QJsonArray{app}}}};
  const std::int64_t start = noon * 60 + c.second;
  std::int64_t resumed = start + run;
  std::int64_t pairedFrom = 0;  // after the resumption
  switch (c.event) {
    case Break::none: break;
    case Break::restart: steps.append(QJsonObject{{"event", "restart"}}); break;
    case Break::wake:
      steps.append(QJsonObject{{"event", "sleep"}});
      steps.append(QJsonObject{{"event", "wake"}, {"after", asleep}});
      resumed += asleep;
      break;
    case Break::deleteHistory:
      steps.append(QJsonObject{{"event", "deleteHistory"}});
      // The delete breaks the pairing of samples; the next live pass, up to a minute later, is the
      // first one paired again.
      pairedFrom = 60;
      break;
  }
  steps.append(QJsonObject{{"hold", run}});
  steps.append(QJsonObject{{"event", "terminate"}});
  const QJsonObject script{{"timeZone", "UTC"},
                           {"start", QStringLiteral("2026-03-02T12:00:%1").arg(c.second, 2, 10, QLatin1Char('0'))},
                           {"uptime", 7200},
                           {"settings", QJsonObject{{"includeAppUsage", true}}},
                           {"steps", steps}};
  test::TempFolder data;
  QFile file(data.file(QStringLiteral("script.json")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(script).toJson());
  file.close();
  const test::ScenarioOutcome outcome = test::playScenario(file.fileName(), data.path());
  ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();

  // The whole minutes of [from, to).
  std::set<std::int64_t> expected;
  const auto wholeMinutes = [&expected](std::int64_t from, std::int64_t to) {
    for (std::int64_t minute = (from + 59) / 60; (minute + 1) * 60 <= to; ++minute) expected.insert(minute);
  };
  if (c.event == Break::none) {
    wholeMinutes(start, start + 2 * run);
  } else {
    if (c.event != Break::deleteHistory) wholeMinutes(start, start + run);
    wholeMinutes(resumed + pairedFrom, resumed + run);
  }
  std::set<std::int64_t> development;
  test::RawSQLite db(data.file(QStringLiteral("History/UsageHistory.sqlite")));
  for (const QString& minute :
       db.texts(QStringLiteral("SELECT minute FROM workflow_minutes WHERE category = 'development'"))) {
    development.insert(minute.toLongLong());
  }
  for (const std::int64_t minute : expected) EXPECT_TRUE(development.contains(minute)) << "minute " << minute - noon;
  // Only a partial minute at an edge of a run may be stored besides.
  EXPECT_LE(development.size(), expected.size() + 4);
}

std::vector<BreakCase> breakCases() {
  std::vector<BreakCase> cases;
  for (const Break event : {Break::none, Break::restart, Break::wake, Break::deleteHistory}) {
    for (const int second : {0, 1, 30, 59}) cases.push_back({event, second});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Breaks, WorkflowBreakTest, ::testing::ValuesIn(breakCases()), breakCaseName);

}  // namespace
}  // namespace tw
