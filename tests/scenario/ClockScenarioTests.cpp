#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "history/ClockCaseScripts.h"
#include "history/ClockCases.h"
#include "history/RawSQLite.h"
#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// 2026-03-02 12:00 UTC.
constexpr Date start = Date::fromSeconds(1772452800);

// One run of tw-scenario is one copy of the program: a copy that takes the history over from
// another is played on the manual clock only.
std::vector<test::ClockCase> scenarioCases() {
  std::vector<test::ClockCase> cases = test::clockCases();
  std::erase_if(cases, [](const test::ClockCase& c) {
    return std::any_of(c.steps.begin(), c.steps.end(), [](const test::ClockCaseStep& step) {
      return step.kind == test::ClockCaseStep::Kind::takeover;
    });
  });
  return cases;
}

class ClockScenarioTest : public ::testing::TestWithParam<test::ClockCase> {};

// The table of clock cases played through tw-scenario, restarts as a second start on the same data
// folder with every clock going on, and starts after a while as further runs on it.
TEST_P(ClockScenarioTest, RealMinutesAreKeptAndRecordingGoesOnOnceTheClockIsBelieved) {
  const test::ClockCase& c = GetParam();
  test::TempFolder data;
  int run = 0;
  for (const QJsonObject& played : test::clockCaseScripts(c.steps, start)) {
    QFile file(data.file(QStringLiteral("script-%1.json").arg(++run)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(played).toJson());
    file.close();
    const test::ScenarioOutcome outcome = test::playScenario(file.fileName(), data.path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
  }

  const test::ClockCaseFigures figures = test::clockCaseFigures(
      data.file(QStringLiteral("History/UsageHistory.sqlite")), start, test::clockCaseEnd(c, start), c.window);
  test::expectClockCaseFigures(c, figures);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockScenarioTest, ::testing::ValuesIn(scenarioCases()), test::clockCaseTestName);

// A step of the wall clock that reaches the program as readings alone (a virtual machine restored),
// or whose notice comes late. 41 minutes were recorded at the right clock; the program starts again
// at the right clock or three hours behind it, at a given second of a minute, with two apps at work,
// and the clock steps a little over two minutes in; ten minutes follow.
struct UnnoticedStep {
  const char* name;
  double behind;  // how far the clock is behind the right time at the start
  int startSecond;
  double before;  // seconds run before the step
  double step;
  std::optional<double> noticeAfter;  // none: the notice never comes
};

void PrintTo(const UnnoticedStep& c, std::ostream* os) { *os << c.name; }

class UnnoticedStepScenarioTest : public ::testing::TestWithParam<UnnoticedStep> {};

TEST_P(UnnoticedStepScenarioTest, NoMinuteOfAnyTableHoldsMoreThanSixtySeconds) {
  using namespace test::clockSpans;
  const UnnoticedStep& c = GetParam();
  const auto app = [](int pid, const char* id, const char* name, double cpuRate) {
    return QJsonObject{
        {"pid", pid},        {"started", -600},     {"executable", QStringLiteral("/usr/bin/") + QLatin1String(id)},
        {"desktopId", id},   {"desktopName", name}, {"footprint", 209715200},
        {"cpuRate", cpuRate}};
  };
  const QJsonObject atWork{{"hold", 0},
                           {"cpu", 0.25},
                           {"front", 5100},
                           {"idle", 0},
                           {"processes", QJsonArray{app(5100, "org.example.Notes", "Notes", 0.25),
                                                    app(5200, "org.example.Editor", "Editor", 0.5)}}};
  const auto held = [&atWork](double seconds) {
    QJsonObject hold = atWork;
    hold[QStringLiteral("hold")] = seconds;
    return hold;
  };
  QJsonObject step{{"event", "clockStep"}, {"seconds", c.step}};
  step[QStringLiteral("noticeAfter")] = c.noticeAfter ? QJsonValue(*c.noticeAfter) : QJsonValue();
  const QJsonObject quit{{"event", "terminate"}};
  const Date second = start + 41 * minute + 2 * hour + c.startSecond;
  const std::vector<QJsonObject> runs{
      test::clockCaseScript(start, {held(41 * minute), quit}),
      test::clockCaseScript(second - c.behind, {held(c.before), step, QJsonObject{{"hold", 10 * minute}}, quit}),
  };
  test::TempFolder data;
  int run = 0;
  for (const QJsonObject& played : runs) {
    QFile file(data.file(QStringLiteral("script-%1.json").arg(++run)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(played).toJson());
    file.close();
    const test::ScenarioOutcome outcome = test::playScenario(file.fileName(), data.path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
  }

  test::RawSQLite db(data.file(QStringLiteral("History/UsageHistory.sqlite")));
  const auto largest = [&db](const char* sql) { return db.real(QLatin1StringView(sql)).value_or(0); };
  EXPECT_LE(largest("SELECT max(observed_s) FROM minutes"), 60 + 1e-9);
  EXPECT_LE(largest("SELECT max(max(observed, memory_observed + memory_unavailable, cpu_observed + "
                    "cpu_unavailable)) FROM app_minutes"),
            60 + 1e-9);
  // App recording follows the system's: every whole minute stored of the five before the last holds the apps too.
  const std::int64_t end = (second - c.behind + c.before + c.step + 10 * minute).minuteFloor();
  EXPECT_EQ(db.integer(QStringLiteral("SELECT count(*) FROM minutes s WHERE s.minute >= %1 AND s.minute < %2 AND "
                                      "s.observed_s >= 59.9 AND NOT EXISTS (SELECT 1 FROM app_minutes m JOIN apps a "
                                      "ON a.id = m.app WHERE a.bundle = '' AND m.minute = s.minute AND m.observed >= "
                                      "59.9)")
                           .arg(end - 6)
                           .arg(end - 1)),
            0);
}

constexpr double threeHours = 3 * 3600;

INSTANTIATE_TEST_SUITE_P(
    Steps, UnnoticedStepScenarioTest,
    ::testing::Values(UnnoticedStep{"right clock, 61 s back, no notice", 0, 58, 150, -61, std::nullopt},
                      UnnoticedStep{"right clock, 150 s back, no notice", 0, 0, 150, -150, std::nullopt},
                      UnnoticedStep{"right clock, 150 s back, notice 20 s late", 0, 44, 135, -150, 20},
                      UnnoticedStep{"right clock, 10 min back, no notice", 0, 22, 150, -600, std::nullopt},
                      UnnoticedStep{"right clock, 2 h back, no notice", 0, 30, 150, -2 * 3600, std::nullopt},
                      UnnoticedStep{"right clock, 150 s ahead, no notice", 0, 58, 150, 150, std::nullopt},
                      UnnoticedStep{"right clock, 2 h ahead, notice 20 s late", 0, 17, 135, 2 * 3600, 20},
                      UnnoticedStep{"3 h behind, 120 s back, no notice", threeHours, 17, 120, -120, std::nullopt},
                      UnnoticedStep{"3 h behind, 90 s back, no notice", threeHours, 13, 150, -90, std::nullopt},
                      UnnoticedStep{"3 h behind, 75 s back, notice 5 s late", threeHours, 58, 150, -75, 5},
                      UnnoticedStep{"3 h behind, 2 h back, no notice", threeHours, 44, 127, -2 * 3600, std::nullopt},
                      UnnoticedStep{"3 h behind, 150 s ahead, no notice", threeHours, 30, 143, 150, std::nullopt},
                      UnnoticedStep{"3 h behind, set right, no notice", threeHours, 58, 150, threeHours, std::nullopt}),
    [](const ::testing::TestParamInfo<UnnoticedStep>& info) {
      std::string name;
      for (const char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

}  // namespace
}  // namespace tw
