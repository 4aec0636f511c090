#include <gtest/gtest.h>

#include "history/ClockCasePlayer.h"

namespace tw {
namespace {

// The table of clock cases through the recorder, the store and the real history file.
class HistoryClockCaseTest : public test::ClockCasePlayer, public ::testing::WithParamInterface<test::ClockCase> {};

TEST_P(HistoryClockCaseTest, RealMinutesAreKeptAndRecordingGoesOnOnceTheClockIsBelieved) {
  const test::ClockCase& c = GetParam();
  const Date start = now();
  recordOnce();
  run(test::clockCaseSetup);
  for (const test::ClockCaseStep& step : c.steps) play(step);
  recorder_->flush();
  deliver();
  ASSERT_EQ(clock().now(), test::clockCaseEnd(c, start));

  const test::ClockCaseFigures figures = test::clockCaseFigures(path(), start, clock().now(), c.window);
  test::expectClockCaseFigures(c, figures);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryClockCaseTest, ::testing::ValuesIn(test::clockCases()), test::clockCaseTestName);

}  // namespace
}  // namespace tw
