/*
 * Checks how swap counters read at intervals become the traffic of a recent window. SwapWindow
 * plays the sampler: it advances a wall clock and an uptime together and hands both to
 * SwapActivity with the counters. A reading exists once the window spans 30 seconds, and it
 * compares the window's oldest and newest points. An implausible step or missing counters discard
 * the points gathered so far, so the span has to build up again.
 */
#include <gtest/gtest.h>

#include "sampling/SwapActivity.h"

namespace tw {
namespace {

constexpr std::uint64_t kMiB = 1ull << 20;
constexpr std::uint64_t kGiB = 1ull << 30;

// Adds regular readings: one every `interval` seconds of uptime and wall clock alike.
class SwapWindow {
 public:
  explicit SwapWindow(double interval) : interval_(interval) {}

  // `late` lengthens this one step on both clocks, while the interval passed on stays the regular
  // one; that is how a delayed sample looks to the activity.
  void tick(SwapCounters counters = {}, double late = 0) {
    uptime_ += interval_ + late;
    date_ = date_ + interval_ + late;
    activity.add(counters, date_, uptime_, interval_);
  }
  // Repeats the counters set by hold, whereas a direct tick uses only its own argument.
  void ticks(int count) {
    for (int i = 0; i < count; ++i) tick(counters_);
  }
  // Moves the wall clock alone, so at the next tick the two clocks disagree: after a step of 60 at
  // a 1-second interval, the date has advanced 61 seconds and the uptime 1.
  void stepWall(double seconds) { date_ = date_ + seconds; }
  void hold(SwapCounters counters) { counters_ = counters; }

  SwapActivity activity;

 private:
  double interval_;
  double uptime_ = 500;
  Date date_{1'700'000'000};
  SwapCounters counters_;
};

TEST(SwapActivityTest, ARegularWindowGivesAReadingOnceItCoversThirtySeconds) {
  SwapWindow window(1);
  window.tick();
  EXPECT_FALSE(window.activity.reading());
  EXPECT_EQ(SwapActivity::summaryText(window.activity.reading()), "Swap activity: measuring…");
  // The span counts the gaps between points, so 30 points cover 29 seconds and the 31st completes
  // the 30.
  window.ticks(29);
  EXPECT_FALSE(window.activity.reading()) << "29 seconds";
  window.ticks(1);
  ASSERT_TRUE(window.activity.reading());
  EXPECT_EQ(window.activity.reading()->seconds, 30);
}

TEST(SwapActivityTest, TheWindowCoversAtLeastFiveMinutesAndNotMuchMore) {
  SwapWindow window(2);
  window.ticks(200);
  ASSERT_TRUE(window.activity.reading());
  EXPECT_GE(window.activity.reading()->seconds, 300);
  EXPECT_LT(window.activity.reading()->seconds, 302);
  // 300 seconds at 2-second steps are 150 gaps, hence 151 points; the older ones of the 200 have
  // been dropped.
  EXPECT_EQ(window.activity.points().size(), 151u);
}

TEST(SwapActivityTest, TrafficIsTheDifferenceBetweenTheOldestAndNewestReading) {
  SwapWindow window(5);
  window.tick({1000, 2000});
  // The counters start above zero to show that only growth counts: ten steps of 1 MiB over 50
  // seconds, and nothing written.
  for (int i = 1; i <= 10; ++i) window.tick({1000 + i * kMiB, 2000});
  EXPECT_EQ(window.activity.reading(), (SwapActivity::Reading{50, 10 * kMiB, 0}));
}

// Each case breaks the window after 40 seconds of regular 1-second readings: it starts over from
// the breaking reading alone.
TEST(SwapActivityTest, AnImplausibleReadingStartsTheWindowOver) {
  struct Case {
    const char* what;
    std::function<void(SwapWindow&)> breakIt;
  };
  const std::vector<Case> cases{
      {"a tick 4 s after the last at 1-second sampling", [](SwapWindow& w) { w.tick({}, 3); }},
      {"the wall clock set forward by a minute",
       [](SwapWindow& w) {
         w.stepWall(60);
         w.tick();
       }},
      {"the wall clock set back",
       [](SwapWindow& w) {
         w.stepWall(-2);
         w.tick();
       }},
      {"a counter going back",
       [](SwapWindow& w) {
         w.tick({0, 0});
       }},
      {"40 GiB in one second",
       [](SwapWindow& w) {
         w.tick({10 + 40 * kGiB, 10});
       }},
  };
  for (const Case& c : cases) {
    SwapWindow window(1);
    // Starting above zero leaves room for a counter to go back, and makes the last case a growth
    // of exactly 40 GiB.
    window.hold({10, 10});
    window.ticks(41);
    ASSERT_TRUE(window.activity.reading());
    c.breakIt(window);
    EXPECT_EQ(window.activity.points().size(), 1u) << c.what;
    EXPECT_FALSE(window.activity.reading()) << c.what;
  }

  SwapWindow plausible(1);
  plausible.tick({0, 0});
  plausible.tick({0, 0}, 2.5);  // 3.5 s is the limit at 1-second sampling
  // 30 GiB in one second is still accepted, unlike the 40 GiB above.
  plausible.tick({30 * kGiB, 0});
  EXPECT_EQ(plausible.activity.points().size(), 3u);
}

TEST(SwapActivityTest, AReadingWithoutSwapCountersEmptiesTheWindow) {
  SwapWindow window(1);
  window.ticks(40);
  window.activity.add(std::nullopt, Date{1'700'000'100}, 600, 1);
  EXPECT_TRUE(window.activity.points().empty());
  EXPECT_FALSE(window.activity.reading());
}

TEST(SwapActivityTest, TheSummaryNamesTheTrafficOfTheWindow) {
  using Reading = SwapActivity::Reading;
  // Minutes are rounded, so 302 seconds read as 5 min and 45 as 1 min. Traffic below 1 MB but not
  // zero is shown as <1 MB, to differ from none.
  EXPECT_EQ(SwapActivity::summaryText(Reading{302, 12 * kMiB, 0}), "Last 5 min: 12 MB read in, none written out");
  EXPECT_EQ(SwapActivity::summaryText(Reading{300, 0, 0}), "No swap traffic in the last 5 min");
  EXPECT_EQ(SwapActivity::summaryText(Reading{45, 512, 3 * kGiB / 2}), "Last 1 min: <1 MB read in, 1.5 GB written out");
}

}  // namespace
}  // namespace tw
