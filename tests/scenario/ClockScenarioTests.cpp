#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <vector>

#include "history/ClockCaseScripts.h"
#include "history/ClockCases.h"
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

}  // namespace
}  // namespace tw
