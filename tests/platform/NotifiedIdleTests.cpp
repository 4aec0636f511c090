#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/ManualClock.h"
#include "platform/linux/NotifiedIdle.h"

namespace tw {
namespace {

// Steps played on the manual clock: 'i' idled, 'r' resumed, a number of seconds passing; after each
// step the seconds since the last input are read.
TEST(NotifiedIdleTest, NotificationsGiveTheSecondsSinceTheLastInput) {
  struct Step {
    char event;  // 'i', 'r' or 0 when only time passes
    double seconds;
    double expected;
  };
  struct Case {
    const char* name;
    double timeout;
    std::vector<Step> steps;
  };
  for (const Case& test : {
           Case{"at first no idleness is known", 5, {{0, 0, 0}, {0, 30, 0}}},
           Case{"idled: the last input was a timeout before", 5, {{'i', 0, 5}, {0, 10, 15}, {0, 600, 615}}},
           Case{"resumed: input now", 5, {{'i', 0, 5}, {0, 20, 25}, {'r', 0, 0}, {0, 3, 0}}},
           Case{"idled again counts from the new notification",
                5,
                {{'i', 0, 5}, {'r', 40, 0}, {0, 7, 0}, {'i', 0, 5}, {0, 1, 6}}},
           Case{"a longer timeout", 60, {{'i', 0, 60}, {0, 240, 300}}},
           Case{"a repeated idled moves the time to the later one", 5, {{'i', 0, 5}, {0, 10, 15}, {'i', 0, 5}}},
           Case{"resumed without idled", 5, {{'r', 0, 0}, {0, 9, 0}}},
       }) {
    SCOPED_TRACE(test.name);
    ManualClock clock(Date{1'700'000'000}, 1000);
    NotifiedIdle idle(clock, test.timeout);
    for (const Step& step : test.steps) {
      clock.advance(step.seconds);
      if (step.event == 'i') idle.idled();
      if (step.event == 'r') idle.resumed();
      EXPECT_DOUBLE_EQ(idle.secondsSinceInput(), step.expected);
    }
  }
}

// Time asleep is time away from the keyboard; a clock set by hand is not.
TEST(NotifiedIdleTest, TimeAsleepCountsAndASetClockDoesNot) {
  ManualClock clock(Date{1'700'000'000}, 1000);
  NotifiedIdle idle(clock, 5);
  idle.idled();
  clock.sleep(3600);
  EXPECT_DOUBLE_EQ(idle.secondsSinceInput(), 3605);
  clock.stepWall(-7200);
  EXPECT_DOUBLE_EQ(idle.secondsSinceInput(), 3605);
}

}  // namespace
}  // namespace tw
