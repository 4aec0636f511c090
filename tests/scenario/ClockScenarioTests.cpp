#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>
#include <vector>

#include "history/ClockCases.h"
#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// 2026-03-02 12:00 UTC.
constexpr Date start = Date::fromSeconds(1772452800);

// One run of the program: the script of a session, from its start to its end.
QJsonObject script(Date wall, const QJsonArray& steps) {
  return {{"timeZone", "UTC"},
          {"start", QDateTime::fromSecsSinceEpoch(static_cast<qint64>(wall.secondsSince1970), QTimeZone::utc())
                        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
          {"uptime", 3600},
          {"settings", QJsonObject{{"updateInterval", 5}, {"includeAppUsage", true}}},
          {"steps", steps}};
}

// A case as the scripts a user's sessions would play: three hours of a notes app at work, recorded
// every 5 s with app usage, then the case's steps; a start after time with the program closed is
// the next run's script, the notes app still at work.
std::vector<QJsonObject> scripts(const test::ClockCase& c) {
  const QJsonObject notes{{"pid", 4100},
                          {"started", -600},
                          {"executable", "/usr/bin/example-notes"},
                          {"desktopId", "org.example.Notes"},
                          {"desktopName", "Notes"},
                          {"footprint", 209715200},
                          {"cpuRate", 0.25}};
  const auto atWork = [&notes](double hold) {
    return QJsonObject{{"hold", hold}, {"cpu", 0.25}, {"processes", QJsonArray{notes}}};
  };
  std::vector<QJsonObject> runs;
  Date real = start;
  Date wall = start;
  double off = 0;
  QJsonArray steps{atWork(test::clockCaseSetup)};
  real = real + test::clockCaseSetup;
  using Kind = test::ClockCaseStep::Kind;
  for (const test::ClockCaseStep& step : c.steps) {
    switch (step.kind) {
      case Kind::run:
        steps.append(QJsonObject{{"hold", step.seconds}});
        real = real + step.seconds;
        break;
      case Kind::clockStep:
        steps.append(QJsonObject{{"event", "clockStep"}, {"seconds", step.seconds}});
        off += step.seconds;
        break;
      case Kind::restart: steps.append(QJsonObject{{"event", "restart"}}); break;
      case Kind::sleep:
        steps.append(QJsonObject{{"event", "sleep"}});
        steps.append(QJsonObject{{"event", "wake"}, {"after", step.seconds}, {"noticeAfter", step.noticeAfter}});
        real = real + step.seconds + step.noticeAfter;
        break;
      case Kind::start:
      case Kind::takeover:
        steps.append(QJsonObject{{"event", "terminate"}});
        runs.push_back(script(wall, steps));
        real = real + step.seconds;
        off = step.offset;
        wall = real + off;
        steps = QJsonArray{atWork(0)};
        break;
    }
  }
  steps.append(QJsonObject{{"event", "terminate"}});
  runs.push_back(script(wall, steps));
  return runs;
}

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
  for (const QJsonObject& played : scripts(c)) {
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
