#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "history/ClockCases.h"
#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// 2026-03-02 12:00 UTC.
constexpr Date start = Date::fromSeconds(1772452800);

// A case as the script a user's session would play: three hours of a notes app at work, recorded
// every 5 s with app usage, then the case's steps.
QJsonObject script(const test::ClockCase& c) {
  const QJsonObject notes{{"pid", 4100},
                          {"started", -600},
                          {"executable", "/usr/bin/example-notes"},
                          {"desktopId", "org.example.Notes"},
                          {"desktopName", "Notes"},
                          {"footprint", 209715200},
                          {"cpuRate", 0.25}};
  QJsonArray steps{QJsonObject{{"hold", test::clockCaseSetup}, {"cpu", 0.25}, {"processes", QJsonArray{notes}}}};
  using Kind = test::ClockCaseStep::Kind;
  for (const test::ClockCaseStep& step : c.steps) {
    switch (step.kind) {
      case Kind::run: steps.append(QJsonObject{{"hold", step.seconds}}); break;
      case Kind::clockStep: steps.append(QJsonObject{{"event", "clockStep"}, {"seconds", step.seconds}}); break;
      case Kind::restart: steps.append(QJsonObject{{"event", "restart"}}); break;
      case Kind::sleep:
        steps.append(QJsonObject{{"event", "sleep"}});
        steps.append(QJsonObject{{"event", "wake"}, {"after", step.seconds}, {"noticeAfter", step.noticeAfter}});
        break;
    }
  }
  steps.append(QJsonObject{{"event", "terminate"}});
  return {{"timeZone", "UTC"},
          {"start", "2026-03-02T12:00:00"},
          {"uptime", 3600},
          {"settings", QJsonObject{{"updateInterval", 5}, {"includeAppUsage", true}}},
          {"steps", steps}};
}

class ClockScenarioTest : public ::testing::TestWithParam<test::ClockCase> {};

// The table of clock cases played through tw-scenario, restarts as a second start on the same data
// folder with every clock going on.
TEST_P(ClockScenarioTest, RealMinutesAreKeptAndRecordingGoesOnOnceTheClockIsBelieved) {
  const test::ClockCase& c = GetParam();
  test::TempFolder data;
  QFile file(data.file(QStringLiteral("script.json")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(script(c)).toJson());
  file.close();
  const test::ScenarioOutcome outcome = test::playScenario(file.fileName(), data.path());
  ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();

  const test::ClockCaseFigures figures = test::clockCaseFigures(
      data.file(QStringLiteral("History/UsageHistory.sqlite")), start, test::clockCaseEnd(c, start));
  test::expectClockCaseFigures(c, figures);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockScenarioTest, ::testing::ValuesIn(test::clockCases()), test::clockCaseTestName);

}  // namespace
}  // namespace tw
