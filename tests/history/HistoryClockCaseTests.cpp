#include <gtest/gtest.h>

#include "UnsyncedFiles.h"
#include "history/ClockCases.h"
#include "history/HistoryRecorderTestSupport.h"

namespace tw {
namespace {

// The table of clock cases through the recorder, the store and the real history file, app usage
// recorded too, with the wall clock, uptime and time asleep moved by hand.
class HistoryClockCaseTest : public test::HistoryRecorderTest, public ::testing::WithParamInterface<test::ClockCase> {
 protected:
  void SetUp() override {
    // Days of minutes written one by one: waiting for the disk after each would take minutes.
    scenario::skipFileSyncs();
    interval_ = 5;
    makeRecorder();
    recorder_->setIncludeAppUsage(true);
  }

  // The program runs for `seconds`, a sample every interval.
  void run(double seconds) {
    for (double done = interval_; done <= seconds + 1e-9; done += interval_) {
      platform_.manualClock().advance(interval_);
      recordNow();
    }
  }

  void play(const test::ClockCaseStep& step) {
    using Kind = test::ClockCaseStep::Kind;
    ManualClock& clock = platform_.manualClock();
    switch (step.kind) {
      case Kind::run: run(step.seconds); break;
      case Kind::clockStep:
        clock.stepWall(step.seconds);
        platform_.fakeSystemEvents().changeClock();
        break;
      case Kind::restart:
        platform_.fakeTermination().terminate();
        makeRecorder();
        recorder_->apps().setEnabled(true, true);
        deliver();
        break;
      case Kind::sleep:
        platform_.fakeSystemEvents().sleep();
        deliver();
        clock.sleep(step.seconds);
        if (step.noticeAfter == 0) platform_.fakeSystemEvents().wake();
        run(step.noticeAfter);
        if (step.noticeAfter > 0) platform_.fakeSystemEvents().wake();
        break;
    }
  }
};

TEST_P(HistoryClockCaseTest, RealMinutesAreKeptAndRecordingGoesOnOnceTheClockIsBelieved) {
  const test::ClockCase& c = GetParam();
  const Date start = now();
  recordNow();
  run(test::clockCaseSetup);
  for (const test::ClockCaseStep& step : c.steps) play(step);
  recorder_->flush();
  deliver();
  ASSERT_EQ(now(), test::clockCaseEnd(c, start));

  const test::ClockCaseFigures figures = test::clockCaseFigures(path(), start, now());
  test::expectClockCaseFigures(c, figures);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryClockCaseTest, ::testing::ValuesIn(test::clockCases()), test::clockCaseTestName);

}  // namespace
}  // namespace tw
