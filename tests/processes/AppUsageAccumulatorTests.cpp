/*
 * Feeds AppUsageAccumulator hand-made samples and checks the totals it keeps per minute and app.
 * Each added sample is paired with the one before it, and the time between them is shared out over
 * buckets keyed by minute and app id. A row with an empty id holds the time observed, separate
 * from the apps' own figures. Two adds are thus needed before anything is counted, and a pair that
 * starts before the frontier adds nothing. The last tests cover what normalizing a sample removes
 * and how totals are summed.
 */
#include <gtest/gtest.h>

#include "processes/AppUsageAccumulator.h"

namespace tw {
namespace {

const Date tenOClock = Date::fromSeconds(1767312000 + 10 * 3600);  // 2026-01-02T10:00:00Z
// This counts whole minutes, so `minute10 + 1` is 10:01.
const std::int64_t minute10 = tenOClock.minuteFloor();
const AppIdentity editor{"org.example.Editor", "Editor"};
const AppIdentity coverageRow{"", ""};

// Shorthand for one process in a sample. The generation says which attribution to an app is in
// force: leaving it at 1 in both samples means the attribution held, and a different number means
// the process was re-attributed in between.
struct Process {
  std::int32_t pid;
  std::optional<std::uint64_t> footprint;
  std::optional<double> cpu;
  AppIdentity app = editor;
  std::uint64_t generation = 1;
};

// Wall time and uptime are passed separately so that a test can make the two clocks disagree.
AppUsageSample sampleAt(double secondsAfterTen, double uptime, std::vector<Process> processes, bool complete = true) {
  AppUsageSample sample;
  sample.date = tenOClock + secondsAfterTen;
  sample.uptime = uptime;
  sample.inventoryComplete = complete;
  for (const Process& p : processes) {
    AppProcessReading reading;
    // The start time is derived from the pid, so the same pid in two samples is the same process.
    // Pid 4 gives the key {4, 4'000'000} that the normalizing test looks up.
    reading.identity = {p.pid, 1'000'000ull * std::uint64_t(p.pid)};
    reading.app = p.app;
    reading.footprint = p.footprint;
    reading.resident = p.footprint;
    reading.cpuSeconds = p.cpu;
    reading.ownershipGeneration = p.generation;
    sample.processes.emplace(reading.identity, reading);
  }
  return sample;
}

// A missing bucket reads as zero totals. A test that must tell a missing bucket from an empty one
// has to ask `buckets` itself.
AppUsageTotals totalsOf(const AppUsageAccumulator& accumulator, std::int64_t minute, const AppIdentity& app) {
  const auto found = accumulator.buckets.find(AppUsageKey{minute, app.id});
  return found == accumulator.buckets.end() ? AppUsageTotals{} : found->second.totals;
}

TEST(AppUsageAccumulatorTest, PairsOnlySamplesCloseInUptimeWithAnAgreeingClock) {
  struct Case {
    double dt;
    double wall;
    bool counted;
  };
  // `dt` is the step in uptime and `wall` the step of the clock. The uptime step must be above 0
  // and may reach 38.5 s but not 38.6 s; the clock may differ from it by 1.5 s either way but not
  // by 1.6 s. In the last case the difference of 1 s would pass, yet the clock did not move, so
  // the pair is refused.
  const std::vector<Case> cases = {
      {15, 15, true},   {38.5, 38.5, true}, {38.6, 38.6, false}, {0, 0, false},    {-5, 5, false},
      {10, 11.5, true}, {10, 11.6, false},  {10, 8.5, true},     {10, 8.4, false}, {1, 0, false},
  };
  for (const Case& c : cases) {
    AppUsageAccumulator accumulator;
    accumulator.add(sampleAt(0, 100, {{1, 1000, 1}}));
    EXPECT_TRUE(accumulator.buckets.empty());  // a first sample only waits for the next
    const AppUsageSample later = sampleAt(c.wall, 100 + c.dt, {{1, 1000, 2}});
    accumulator.add(later);
    EXPECT_EQ(!accumulator.buckets.empty(), c.counted) << c.dt << " " << c.wall;
    // A sample whose pair was refused still becomes the start of the next pair.
    EXPECT_EQ(accumulator.previous, later);
  }
}

TEST(AppUsageAccumulatorTest, SplitsAPairAcrossTheMinutesItCovers) {
  AppUsageAccumulator accumulator;
  // Memory uses the mean of the two ends, (1000 + 2000) / 2 = 1500 bytes, and CPU uses their
  // difference, 4 - 1 = 3 s. Both are divided 10 to 5, like the time.
  accumulator.add(sampleAt(50, 100, {{1, 1000, 1.0}}));
  accumulator.add(sampleAt(65, 115, {{1, 2000, 4.0}}));

  // Two thirds of the pair lie in 10:00, one third in 10:01; the peak is the pair's in both.
  const AppUsageTotals first = totalsOf(accumulator, minute10, editor);
  const AppUsageTotals second = totalsOf(accumulator, minute10 + 1, editor);
  EXPECT_DOUBLE_EQ(first.observedSeconds, 10);
  EXPECT_DOUBLE_EQ(second.observedSeconds, 5);
  EXPECT_DOUBLE_EQ(first.memoryByteSeconds, 15000);  // 15 s x 1500 bytes, two thirds
  EXPECT_DOUBLE_EQ(second.memoryByteSeconds, 7500);
  EXPECT_DOUBLE_EQ(first.memorySeconds, 10);
  EXPECT_DOUBLE_EQ(first.cpuSeconds, 2);
  EXPECT_DOUBLE_EQ(second.cpuSeconds, 1);
  EXPECT_DOUBLE_EQ(first.cpuObservedSeconds, 10);
  EXPECT_EQ(first.memoryPeak, 2000);
  EXPECT_EQ(second.memoryPeak, 2000);
  // The process was present at both ends with all its readings, so no time is marked partial or
  // unavailable.
  EXPECT_EQ(first.memoryPartialSeconds + first.cpuPartialSeconds + first.memoryUnavailableSeconds, 0);

  // The coverage row: the time app use was observed, whatever ran.
  EXPECT_EQ(totalsOf(accumulator, minute10, coverageRow), (AppUsageTotals{.observedSeconds = 10}));
  EXPECT_EQ(totalsOf(accumulator, minute10 + 1, coverageRow), (AppUsageTotals{.observedSeconds = 5}));
  EXPECT_EQ(accumulator.buckets.at({minute10, ""}).app, coverageRow);
  // The frontier moves to the wall-clock end of the counted pair, 10:01:05.
  EXPECT_EQ(accumulator.frontier, tenOClock + 65);
}

TEST(AppUsageAccumulatorTest, APairEndingOnAMinuteBoundaryStaysInItsMinute) {
  AppUsageAccumulator accumulator;
  accumulator.add(sampleAt(45, 100, {{1, 1000, 1}}));
  // Second 60 is already 10:01:00, but the pair covers only time before it. The next minute must
  // get no bucket at all, which is why the checks use `contains` and not totalsOf.
  accumulator.add(sampleAt(60, 115, {{1, 1000, 1}}));
  EXPECT_DOUBLE_EQ(totalsOf(accumulator, minute10, editor).observedSeconds, 15);
  EXPECT_FALSE(accumulator.buckets.contains({minute10 + 1, editor.id}));
  EXPECT_FALSE(accumulator.buckets.contains({minute10 + 1, ""}));
}

// Wall-clock reads that lag uptime (a slow read, a slewed clock) give pairs whose uptime span
// is longer than their wall span: a minute they fill still holds no more than 60 s.
TEST(AppUsageAccumulatorTest, NoMinuteHoldsMoreThanItsSixtySecondsWhenUptimeRunsAhead) {
  AppUsageAccumulator accumulator;
  double uptime = 100;
  accumulator.add(sampleAt(0, uptime, {{1, 1000, 1}}));
  for (int pair = 1; pair <= 4; ++pair) {
    // Four steps of 15.0004 s make 60.0016 s of uptime against 60 s of wall time, all within
    // 10:00.
    uptime += 15.0004;
    accumulator.add(sampleAt(15.0 * pair, uptime, {{1, 1000, 1}}));
  }
  EXPECT_LE(totalsOf(accumulator, minute10, coverageRow).observedSeconds, 60);
  EXPECT_LE(totalsOf(accumulator, minute10, editor).observedSeconds, 60);
  EXPECT_LE(totalsOf(accumulator, minute10, editor).cpuObservedSeconds, 60);
  // The minute must also be full: dropping a pair to stay under the limit would leave about 45 s.
  EXPECT_NEAR(totalsOf(accumulator, minute10, editor).observedSeconds, 60, 1e-9);
}

TEST(AppUsageAccumulatorTest, FiguresCoverOnlyProcessesFollowedThroughThePair) {
  const AppIdentity player{"org.example.Player", "Player"};
  const AppIdentity newcomer{"org.example.New", "New"};
  AppUsageAccumulator accumulator;
  accumulator.add(sampleAt(0, 100,
                           {{1, 1000, 1},
                            {2, 3000, 5},  // the editor, two processes
                            {3, 500, 2, player},
                            {4, 700, 9, player, 1}}));  // the player
  // Process 3's CPU counter falls from 2 to 1, and process 4 changes its generation from 1 to 2.
  // Neither gives the player a usable CPU difference.
  accumulator.add(sampleAt(10, 110,
                           {{1, 1000, 2},  // process 2 quit
                            {3, 500, 1, player},
                            {4, 700, 9.5, player, 2},   // CPU went back; re-attributed
                            {5, 4000, 1, newcomer}}));  // started in between

  // Only process 1 is in both samples, so the editor gets 1000 bytes x 10 s and 2 - 1 = 1 s of
  // CPU. Because process 2 is gone, the whole 10 s count as partial for both figures.
  const AppUsageTotals edit = totalsOf(accumulator, minute10, editor);
  EXPECT_DOUBLE_EQ(edit.memoryByteSeconds, 10000);
  EXPECT_DOUBLE_EQ(edit.memoryPartialSeconds, 10);
  EXPECT_DOUBLE_EQ(edit.cpuSeconds, 1);
  EXPECT_DOUBLE_EQ(edit.cpuPartialSeconds, 10);

  const AppUsageTotals play = totalsOf(accumulator, minute10, player);
  EXPECT_DOUBLE_EQ(play.memorySeconds, 10);
  EXPECT_DOUBLE_EQ(play.memoryPartialSeconds, 10);  // only process 3 kept its attribution
  // With no usable CPU figure the time is unavailable, not observed with zero use. Memory still
  // counts through process 3.
  EXPECT_DOUBLE_EQ(play.cpuUnavailableSeconds, 10);
  EXPECT_DOUBLE_EQ(play.cpuObservedSeconds, 0);

  // An app seen only at the end of the pair was observed, but its figures are unavailable; its
  // 4000 bytes do not even set a peak.
  EXPECT_EQ(totalsOf(accumulator, minute10, newcomer),
            (AppUsageTotals{.observedSeconds = 10, .memoryUnavailableSeconds = 10, .cpuUnavailableSeconds = 10}));
}

TEST(AppUsageAccumulatorTest, AnIncompleteListMakesEveryFigurePartial) {
  AppUsageAccumulator accumulator;
  accumulator.add(sampleAt(0, 100, {{1, 1000, 1}}));
  // The process itself was followed throughout; one incomplete end is enough to mark the figures
  // partial, since an unlisted process might belong to the same app.
  accumulator.add(sampleAt(10, 110, {{1, 1000, 2}}, false));
  const AppUsageTotals totals = totalsOf(accumulator, minute10, editor);
  EXPECT_DOUBLE_EQ(totals.memoryPartialSeconds, 10);
  EXPECT_DOUBLE_EQ(totals.cpuPartialSeconds, 10);
}

TEST(AppUsageAccumulatorTest, TheFrontierKeepsTimeFromBeingCountedTwice) {
  AppUsageAccumulator accumulator;
  accumulator.advanceFrontier(tenOClock + 5);
  accumulator.advanceFrontier(tenOClock);  // never back
  accumulator.advanceFrontier(std::nullopt);
  EXPECT_EQ(accumulator.frontier, tenOClock + 5);

  accumulator.add(sampleAt(0, 100, {{1, 1000, 1}}));
  // The pair from 0 to 10 s is dropped whole, not trimmed to the part after 5 s. Its end still
  // starts the next pair, so the coverage row ends at 10 s and not 15 s.
  accumulator.add(sampleAt(10, 110, {{1, 1000, 1}}));  // starts before the frontier
  EXPECT_TRUE(accumulator.buckets.empty());
  accumulator.add(sampleAt(20, 120, {{1, 1000, 1}}));
  EXPECT_DOUBLE_EQ(totalsOf(accumulator, minute10, coverageRow).observedSeconds, 10);
}

TEST(AppUsageAccumulatorTest, RecordedSamplesLeaveOutProgramsOnlyLivePassesName) {
  AppUsageSample sample = sampleAt(0, 100,
                                   {{1, 1000, 1},
                                    {2, 2000, 1, AppIdentity::ofExecutable("/usr/bin/top")},
                                    {3, 3000, 1, AppIdentity::simulatorGroup()},
                                    {4, 4000, 1, AppIdentity::ofExecutable("/usr/libexec/WebKitWebProcess")},
                                    {5, 5000, 1, AppIdentity::ofExecutable("/usr/libexec/WebKitWebProcess")}});
  sample.unidentifiedCount = 7;
  // Process 4 is shown under a real app, so normalizing should make that app its own and clear the
  // fields that served presentation.
  AppProcessReading& hosted = sample.processes.at({4, 4'000'000});
  hosted.hint = ProgramHint{std::nullopt, ProgramHint::Location::systemVolume};
  hosted.presentedHost = editor;
  hosted.presentation = AppProcessReading::Presentation::webKitHost;
  // Process 5 is presented under a role name only, not an app, so it is to be left out.
  AppProcessReading& byRole = sample.processes.at({5, 5'000'000});
  byRole.presentedHost = AppIdentity{"process:webkit:webkit-web-content", "WebKit Web Content"};
  byRole.presentation = AppProcessReading::Presentation::webKitRole;

  const AppUsageSample normalized = sample.normalized();
  // Processes 2, 3 and 5 leave the list and join the 7 already unidentified, which makes 10.
  // Processes 1 and 4 remain.
  EXPECT_EQ(normalized.unidentifiedCount, 10);
  ASSERT_EQ(normalized.processes.size(), 2u);
  const AppProcessReading& helper = normalized.processes.at({4, 4'000'000});
  EXPECT_EQ(helper.app, editor);
  EXPECT_EQ(helper.hint, std::nullopt);
  EXPECT_EQ(helper.presentedHost, std::nullopt);
  EXPECT_EQ(helper.presentation, std::nullopt);
  EXPECT_EQ(helper.footprint, 4000u);
  // A process with nothing to resolve passes through unchanged.
  EXPECT_EQ(normalized.processes.at({1, 1'000'000}), sample.processes.at({1, 1'000'000}));
}

TEST(AppUsageTotalsTest, AddingSumsFiguresAndKeepsTheLargerPeak) {
  // The values fill the fields by position, so the order of the declaration matters. The sixth is
  // the peak, where the larger of 600 and 60 stays; the others add up, as in 1 + 10 = 11.
  AppUsageTotals totals{1, 2, 3, 4, 5, 600, 7, 8, 9, 10};
  totals.add({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  EXPECT_EQ(totals, (AppUsageTotals{11, 22, 33, 44, 55, 600, 77, 88, 99, 110}));
}

}  // namespace
}  // namespace tw
