/*
 * Feeds AttentionTracker hand-made samples and checks when it raises, keeps and ends a notice
 * about a process that is busy or keeps growing. `reading` and `sampleAt` build one sample; CPURun
 * and `footprints` turn a list of CPU shares or byte counts into a series a minute apart, after
 * which the tests look at the tracker's open state. CPU time is a running total, so the first
 * sample only sets the base and n intervals take n + 1 samples. Time comes from the samples alone,
 * and uptime has to rise from one to the next, except where a test goes back on purpose to see a
 * reset.
 */
#include <gtest/gtest.h>

#include "processes/AttentionTracker.h"

namespace tw {
namespace {

constexpr std::uint64_t GiB = 1ull << 30;
constexpr std::uint64_t MiB = 1ull << 20;
const Date bootDate = Date::fromSeconds(1767225600);  // 2026-01-01T00:00:00Z
const AppIdentity compiler{"org.example.Compiler", "Compiler"};
const AppProcessIdentity compilerProcess{4100, 1767225600000000ull};

// A test passes nullopt for the figure it wants out of play. The generation stays 1 unless a test
// stands for a new attribution of the same process.
AppProcessReading reading(const AppProcessIdentity& identity, std::optional<double> cpuSeconds,
                          std::optional<std::uint64_t> footprint, const AppIdentity& app = compiler,
                          std::uint64_t generation = 1) {
  AppProcessReading result;
  result.identity = identity;
  result.app = app;
  result.cpuSeconds = cpuSeconds;
  result.footprint = footprint;
  result.resident = footprint;
  result.ownershipGeneration = generation;
  return result;
}

AppUsageSample sampleAt(double uptime, const std::vector<AppProcessReading>& readings, bool complete = true,
                        double clockAhead = 0) {
  AppUsageSample sample;
  sample.uptime = uptime;
  // The date follows from the uptime, so both clocks agree unless `clockAhead` is set: 45 on a
  // sample 60 s later makes the wall clock move 105 s.
  sample.date = bootDate + uptime + clockAhead;
  sample.inventoryComplete = complete;
  for (const AppProcessReading& each : readings) sample.processes.emplace(each.identity, each);
  return sample;
}

// One process sampled every 60 s, using `shares` of a core in the intervals between samples.
struct CPURun {
  AttentionTracker tracker;
  double uptime = 1000;
  double cpu = 50;

  explicit CPURun(const std::vector<double>& shares) {
    // The base sample. Ten shares of 1.0 then lead from uptime 1000 to 1600 and from 50 to 650 CPU
    // seconds. The footprint never changes, so no memory notice can mix in.
    tracker.ingest(sampleAt(uptime, {reading(compilerProcess, cpu, 100 * MiB)}));
    for (double share : shares) step(share);
  }
  void step(double share, double seconds = 60) {
    uptime += seconds;
    // For a share of 0.9 over 60 s the product is exactly 54 in doubles, so rounding does not blur
    // the case that sits right on the limit.
    cpu += share * seconds;
    tracker.ingest(sampleAt(uptime, {reading(compilerProcess, cpu, 100 * MiB)}));
  }
};

std::vector<double> repeated(int count, double share) { return std::vector<double>(std::size_t(count), share); }

std::vector<double> joined(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(AttentionTrackerTest, ACPUNoticeNeedsTenMinutesAtNineTenthsOfACoreAndEndsAfterTwoLowIntervals) {
  struct Case {
    const char* name;
    std::vector<double> shares;   // per 60 s interval
    std::optional<double> cores;  // the notice's, none when there is no notice
    double duration = 0;
  };
  // Once a notice stands, weaker intervals count into its average: 600 + 18 + 42 = 660 CPU seconds
  // over 720 s, and 600 + 24 + 36 + 24 = 684 over 780 s. There 0.4 is low and 0.6 is not, though
  // both are under the 0.9 that a start needs. After the dip the duration is 600 s and not 960,
  // because the run counts from the end of the dip.
  const std::vector<Case> cases{
      {"ten minutes at one core", repeated(10, 1.0), 1.0, 600},
      {"nine minutes are not enough", repeated(9, 1.0), std::nullopt},
      {"exactly 0.9 of a core counts", repeated(10, 0.9), 0.9, 600},
      {"0.89 of a core never starts a run", repeated(15, 0.89), std::nullopt},
      {"a dip below 0.9 before ten minutes starts over", joined({repeated(5, 1.0), {0.8}, repeated(9, 1.0)}),
       std::nullopt},
      {"after the dip a full run counts", joined({repeated(5, 1.0), {0.8}, repeated(10, 1.0)}), 1.0, 600},
      {"one low interval and a recovery keep it", joined({repeated(10, 1.0), {0.3, 0.7}}), 660.0 / 720.0, 720},
      {"two low intervals in a row end it", joined({repeated(10, 1.0), {0.3, 0.4}}), std::nullopt},
      {"a middling interval resets the low count", joined({repeated(10, 1.0), {0.4, 0.6, 0.4}}), 684.0 / 780.0, 780},
      {"one and a half cores", repeated(12, 1.5), 1.5, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CPURun run(c.shares);
    if (!c.cores) {
      EXPECT_TRUE(run.tracker.notices.empty());
      continue;
    }
    ASSERT_EQ(run.tracker.notices.size(), 1u);
    const AttentionNotice& notice = run.tracker.notices.front();
    EXPECT_EQ(notice.kind, AttentionNotice::Kind::cpu);
    ASSERT_TRUE(notice.cores.has_value());
    // The average comes from a division and gets a tolerance; the duration is a difference of
    // whole uptimes and is compared exactly.
    EXPECT_NEAR(*notice.cores, *c.cores, 1e-9);
    EXPECT_EQ(notice.duration, c.duration);
    EXPECT_EQ(notice.process, compilerProcess);
    EXPECT_EQ(notice.app, compiler);
    EXPECT_EQ(notice.generation, 1u);
  }
}

TEST(AttentionTrackerTest, ANameFromAnotherProgramIsOneIsolatedLineInTheSentence) {
  struct Case {
    QString name;
    bool oneOfSeveral;
    const char* sentence;
  };
  // U+2068 and U+2069 isolate the name, so a right-to-left one cannot reorder the words and
  // figures around it. Line breaks, tabs and control characters become spaces, several in a row
  // just one, as before "pool". The space made from a leading escape character stays, and so does
  // the plain text that followed it.
  const std::vector<Case> cases{
      {QStringLiteral("عملية طويلة"), false, "\u2068عملية طويلة\u2069 has used about 140% CPU for 15 min."},
      {QStringLiteral("عملية"), true, "One \u2068عملية\u2069 process has used about 140% CPU for 15 min."},
      {QStringLiteral("build\nworker\r\n\tpool"), false,
       "\u2068build worker pool\u2069 has used about 140% CPU for 15 min."},
      {QStringLiteral("\x1b[31mred\u2028x"), false, "\u2068 [31mred x\u2069 has used about 140% CPU for 15 min."},
  };
  for (const Case& c : cases) {
    // The kind keeps its default, which reads as a CPU notice. 1.4 cores give 140% and 900 s give
    // 15 min.
    AttentionNotice notice;
    notice.name = c.name;
    notice.oneOfSeveral = c.oneOfSeveral;
    notice.cores = 1.4;
    notice.duration = 900;
    EXPECT_EQ(notice.sentence(), QString::fromUtf8(c.sentence)) << c.name.toStdString();
  }
}

TEST(AttentionTrackerTest, NoticesReadAsSentences) {
  const CPURun run(repeated(10, 1.0));
  const AttentionNotice& notice = run.tracker.notices.front();
  EXPECT_EQ(notice.sentence(), "\u2068Compiler\u2069 has used about 100% CPU for 10 min.");
  // The parts are the kind, pid, start, generation and the uptime at which the run began, here
  // that of the base sample. The last part sets a later episode of the same process apart.
  EXPECT_EQ(notice.id, "cpu-4100-1767225600000000-1-1000");

  AttentionNotice several = notice;
  several.oneOfSeveral = true;
  several.cores = 1.4;
  several.duration = 720;
  EXPECT_EQ(several.sentence(), "One \u2068Compiler\u2069 process has used about 140% CPU for 12 min.");

  AttentionNotice memory;
  memory.kind = AttentionNotice::Kind::memory;
  memory.name = "Editor";
  // The text says GB but counts in units of 2^30 bytes. The cast drops less than one byte, which
  // one decimal cannot show.
  memory.fromBytes = std::uint64_t(2.1 * double(GiB));
  memory.toBytes = std::uint64_t(4.6 * double(GiB));
  memory.duration = 1500;
  EXPECT_EQ(memory.sentence(), "\u2068Editor\u2069's measured footprint grew from 2.1 GB to 4.6 GB over 25 min.");

  EXPECT_EQ(AttentionNotice::percentText(1.5), "150%");
  // 12.5 goes up to 13; rounding halves to even would give 12.
  EXPECT_EQ(AttentionNotice::percentText(0.125), "13%");
  const QStringList& help = AttentionNotice::helpParagraphs();
  ASSERT_EQ(help.size(), 4);
  // The figures in this text are the limits that the cases of the other tests probe, so the two
  // have to be kept in step.
  EXPECT_EQ(help[0],
            "Shown when one process uses at least 90% CPU (100% is one core) for 10 min without a break, or when its "
            "measured footprint grows by at least 1.0 GB and 50% (or by 4.0 GB or more) over 10 min or more, in "
            "steady steps rather than one jump.");
  EXPECT_TRUE(help[2].startsWith("Expected for now quiets this notice until the process's episode ends, or for 4 h "));
  EXPECT_TRUE(help[3].endsWith("Nothing is recorded or sent."));
}

TEST(AttentionTrackerTest, SamplesTooCloseOrAcrossAGapOrAClockStepAreHandledAsTheyShouldBe) {
  struct Case {
    const char* name;
    double seconds;     // after the last sample
    double clockAhead;  // how much further the wall clock moved than uptime
    bool complete;
    bool resets;  // else: nothing changes at all
  };
  const std::vector<Case> cases{
      {"3 s later is ignored", 3, 0, true, false},
      {"200 s later starts afresh", 200, 0, true, true},
      {"a wall clock 45 s ahead starts afresh", 60, 45, true, true},
      {"a negative gap starts afresh", -10, 0, true, true},
      {"an incomplete list 60 s later changes nothing", 60, 0, false, false},
      {"an incomplete list 200 s later starts afresh", 200, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPURun run(repeated(10, 1.0));
    // A full copy, so that a sample which must change nothing can be checked field by field.
    const AttentionTracker before = run.tracker;
    const double uptime = run.uptime + c.seconds;
    // The CPU total goes on at one full core, so the load gives no reason to end the notice: only
    // the timing or the incomplete list can.
    run.tracker.ingest(
        sampleAt(uptime, {reading(compilerProcess, run.cpu + c.seconds, 100 * MiB)}, c.complete, c.clockAhead));
    if (!c.resets) {
      // An ignored sample does not even become `last`, so the next interval still begins at the
      // sample before it.
      EXPECT_EQ(run.tracker.last, before.last);
      EXPECT_EQ(run.tracker.states, before.states);
      EXPECT_EQ(run.tracker.notices, before.notices);
      EXPECT_EQ(run.tracker.ingested, before.ingested);
      continue;
    }
    EXPECT_EQ(run.tracker.resets, before.resets + 1);
    EXPECT_TRUE(run.tracker.notices.empty());
    if (c.complete) {
      // The sample is taken in as the first of a new series.
      EXPECT_EQ(run.tracker.last->uptime, uptime);
      // A first sample has no interval behind it, so no run can have begun and the ten minutes
      // count from zero.
      EXPECT_EQ(run.tracker.states.at(compilerProcess).runStart, std::nullopt);
    } else {
      // An incomplete list is no base to measure from, since a process missing from it may still
      // be running. The tracker stays empty until a later sample.
      EXPECT_FALSE(run.tracker.last.has_value());
      EXPECT_TRUE(run.tracker.states.empty());
    }
  }
}

// One process's footprint sampled every 60 s.
AttentionTracker footprints(const std::vector<std::uint64_t>& bytes) {
  AttentionTracker tracker;
  double uptime = 5000;
  for (std::uint64_t each : bytes) {
    // The CPU total stands still, so only memory can raise a notice here.
    tracker.ingest(sampleAt(uptime, {reading(compilerProcess, 10, each)}));
    uptime += 60;
  }
  return tracker;
}

// `from` to `to` in `steps` even steps, one a minute.
std::vector<std::uint64_t> rising(std::uint64_t from, std::uint64_t to, int steps) {
  std::vector<std::uint64_t> bytes;
  // Multiplying before dividing makes the last value exactly `to`. There are `steps` + 1 values,
  // so 15 steps span 900 s. `steps` must not be 0 and `from` not above `to`, as the difference is
  // unsigned.
  for (int k = 0; k <= steps; ++k) bytes.push_back(from + (to - from) * std::uint64_t(k) / std::uint64_t(steps));
  return bytes;
}

TEST(AttentionTrackerTest, SteadyGrowthOfAGibibyteIsReportedButSmallGrowthAndSingleJumpsAreNot) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> bytes;
    std::optional<std::uint64_t> from;  // the notice's, none when there is no notice
    double duration = 0;
  };
  std::vector<std::uint64_t> jump(11, GiB);
  // Growth of 2 GiB, to three times the start, over 660 s meets the limits for size, share and
  // time, so only the single step speaks against it.
  jump.push_back(3 * GiB);
  std::vector<std::uint64_t> shortOfAGibibyte = rising(GiB, 2 * GiB, 15);
  // Leaves growth of 14/15 GiB in 840 s: more than half again and long enough, so only the size
  // falls short.
  shortOfAGibibyte.pop_back();
  // From 3 to 4.2 GiB is 1.2 GiB but just 40%. From 10 to 14.5 GiB is 45%, yet over 4 GiB, which
  // is enough without the half. That one rises 0.3 GiB a minute and passes 4 GiB at minute 14, and
  // the notice still follows it to the last sample at 900 s.
  const std::vector<Case> cases{
      {"1 to 2 GiB in 15 minutes", rising(GiB, 2 * GiB, 15), GiB, 900},
      {"one minute short of a gibibyte", shortOfAGibibyte, std::nullopt},
      {"3 to 4.2 GiB is neither half again nor 4 GiB", rising(3 * GiB, 4 * GiB + GiB / 5, 15), std::nullopt},
      {"10 to 14.5 GiB grows by 4 GiB or more", rising(10 * GiB, 14 * GiB + GiB / 2, 15), 10 * GiB, 900},
      {"2 GiB in one jump", jump, std::nullopt},
      {"a gibibyte in five minutes is too quick", rising(GiB, 2 * GiB, 5), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AttentionTracker tracker = footprints(c.bytes);
    if (!c.from) {
      EXPECT_TRUE(tracker.notices.empty());
      continue;
    }
    ASSERT_EQ(tracker.notices.size(), 1u);
    const AttentionNotice& notice = tracker.notices.front();
    EXPECT_EQ(notice.kind, AttentionNotice::Kind::memory);
    EXPECT_EQ(notice.fromBytes, c.from);
    EXPECT_EQ(notice.toBytes, c.bytes.back());
    EXPECT_EQ(notice.duration, c.duration);
    EXPECT_EQ(notice.cores, std::nullopt);
  }
  EXPECT_EQ(footprints(rising(GiB, 2 * GiB, 15)).notices.front().sentence(),
            "\u2068Compiler\u2069's measured footprint grew from 1.0 GB to 2.0 GB over 15 min.");
}

TEST(AttentionTrackerTest, AGrowthEpisodeEndsWhenHalfOfItIsLostOrNoNewPeakComesForFifteenMinutes) {
  // From 1 GiB to a peak of 3 GiB: the midpoint is 2 GiB.
  std::vector<std::uint64_t> toPeak = rising(GiB, 3 * GiB, 30);
  struct Case {
    const char* name;
    std::vector<std::uint64_t> after;
    bool reported;
  };
  // The flat values lie 1 MiB under the peak, so they neither set a new one nor lose half of the
  // growth. Fourteen of them reach 840 s past the peak, fifteen reach 900 s, which ends it.
  const std::vector<Case> cases{
      {"2.1 GiB keeps it", {2 * GiB + GiB / 10}, true},
      {"1.9 GiB ends it", {2 * GiB - GiB / 10}, false},
      {"fourteen minutes without a new peak keep it", std::vector<std::uint64_t>(14, 3 * GiB - MiB), true},
      {"fifteen minutes without a new peak end it", std::vector<std::uint64_t>(15, 3 * GiB - MiB), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint64_t> bytes = toPeak;
    bytes.insert(bytes.end(), c.after.begin(), c.after.end());
    const AttentionTracker tracker = footprints(bytes);
    EXPECT_EQ(!tracker.notices.empty(), c.reported);
    const AttentionTracker::State& state = tracker.states.at(compilerProcess);
    if (!c.reported) {
      // The points go with the episode, so later growth is measured from a new start and not from
      // the old 1 GiB.
      EXPECT_TRUE(state.points.empty());
      EXPECT_FALSE(state.growthActive);
    } else {
      EXPECT_EQ(state.growthStart->bytes, GiB);
      // The peak does not follow the footprint down: it is what the midpoint and the fifteen
      // minutes are measured from.
      EXPECT_EQ(state.peak->bytes, 3 * GiB);
    }
  }
}

TEST(AttentionTrackerTest, ASnoozeQuietsTheEpisodeForFourHoursAtMostAndNotALaterEpisode) {
  CPURun run(repeated(10, 1.0));
  // Copied, because snoozing takes the notice it comes from out of the list.
  const QString episode = run.tracker.notices.front().id;

  AttentionTracker fresh;
  fresh.snooze(episode);  // nothing taken in yet: nothing to snooze against
  EXPECT_TRUE(fresh.snoozed.empty());

  run.tracker.snooze(episode);
  EXPECT_TRUE(run.tracker.notices.empty());
  EXPECT_EQ(run.tracker.snoozed.at(episode), run.uptime + 14400);

  // The run goes on: quiet until 14400 s of uptime have passed, then shown again.
  const double snoozedAt = run.uptime;
  // Snoozed at 1600, quiet until 16000. The loop takes 239 steps and stops at 15940; the step
  // after it lands exactly on 16000, where the notice must be back.
  while (run.uptime + 60 < snoozedAt + 14400) {
    run.step(1.0);
    ASSERT_TRUE(run.tracker.notices.empty()) << run.uptime;
  }
  run.step(1.0);
  ASSERT_EQ(run.tracker.notices.size(), 1u);
  EXPECT_EQ(run.tracker.notices.front().id, episode);
  EXPECT_FALSE(run.tracker.snoozed.contains(episode));

  // Snoozed again, the episode ends and a later one of the same process is shown.
  run.tracker.snooze(episode);
  run.step(0.1);
  run.step(0.1);
  // Two low intervals end the episode, and its snooze goes with it, long before the four hours are
  // over.
  EXPECT_TRUE(run.tracker.snoozed.empty());
  // The new run begins at uptime 16120, after the two low minutes, and ten intervals are the
  // fewest that raise a notice. That uptime also gives it a different id.
  for (int minute = 0; minute < 10; ++minute) run.step(1.0);
  ASSERT_EQ(run.tracker.notices.size(), 1u);
  EXPECT_NE(run.tracker.notices.front().id, episode);
}

TEST(AttentionTrackerTest, AResetForgetsProcessesButKeepsSnoozesAndTheSampleCount) {
  CPURun run(repeated(10, 1.0));
  const QString episode = run.tracker.notices.front().id;
  run.tracker.snooze(episode);
  run.tracker.reset();
  EXPECT_TRUE(run.tracker.states.empty());
  EXPECT_FALSE(run.tracker.last.has_value());
  EXPECT_EQ(run.tracker.resets, 1);
  // The base sample and ten intervals; the reset does not set the count back.
  EXPECT_EQ(run.tracker.ingested, 11);
  EXPECT_TRUE(run.tracker.snoozed.contains(episode));
  // It falls away with the next sample, whose episode is not the snoozed one.
  run.step(1.0);
  EXPECT_TRUE(run.tracker.snoozed.empty());
}

TEST(AttentionTrackerTest, ANewAttributionOrProgramStartsAProcessAfresh) {
  CPURun run(repeated(10, 1.0));
  run.uptime += 60;
  run.cpu += 60;
  // Built by hand because step() sends generation 1 each time. Identity, program and load go on as
  // before, so the new generation alone ends the run.
  run.tracker.ingest(sampleAt(run.uptime, {reading(compilerProcess, run.cpu, 100 * MiB, compiler, 2)}));
  EXPECT_TRUE(run.tracker.notices.empty());
  EXPECT_EQ(run.tracker.states.at(compilerProcess).generation, 2u);
  EXPECT_EQ(run.tracker.states.at(compilerProcess).runStart, std::nullopt);
}

TEST(AttentionTrackerTest, TwoProcessesOfOneProgramMakeTheSubjectOneOfSeveralAndTheBusierOneWins) {
  const AppProcessIdentity second{4101, compilerProcess.start + 1};
  AttentionTracker tracker;
  double cpu = 0;
  for (int minute = 0; minute <= 10; ++minute) {
    cpu += 60;
    // Both processes stay above the limit for 600 s, at 60 and 72 CPU seconds a minute, but the
    // program gets a single notice, for the one at 1.2 cores.
    tracker.ingest(sampleAt(1000 + 60.0 * minute,
                            {reading(compilerProcess, cpu, std::nullopt), reading(second, 1.2 * cpu, std::nullopt)}));
  }
  ASSERT_EQ(tracker.notices.size(), 1u);
  EXPECT_EQ(tracker.notices.front().process, second);
  EXPECT_TRUE(tracker.notices.front().oneOfSeveral);
  EXPECT_TRUE(
      tracker.notices.front().sentence().startsWith("One \u2068Compiler\u2069 process has used about 120% CPU"));

  // The simulator group's processes are never "one of several".
  AttentionTracker group;
  for (int minute = 0; minute <= 10; ++minute) {
    AppProcessReading a = reading(compilerProcess, 60.0 * minute, std::nullopt, AppIdentity::simulatorGroup());
    // The notice takes this name instead of the group's, which would not say which process is
    // busy.
    a.processName = "launchd_sim";
    group.ingest(sampleAt(1000 + 60.0 * minute, {a, reading(second, 0, std::nullopt, AppIdentity::simulatorGroup())}));
  }
  ASSERT_EQ(group.notices.size(), 1u);
  EXPECT_FALSE(group.notices.front().oneOfSeveral);
  EXPECT_EQ(group.notices.front().name, "launchd_sim");
}

TEST(AttentionTrackerTest, AtMostFourThousandProcessesAreFollowed) {
  std::vector<AppProcessReading> many;
  for (std::int32_t pid = 1; pid <= 5000; ++pid) many.push_back(reading({pid, 1000000ull + pid}, 1, std::nullopt));
  AttentionTracker tracker;
  tracker.ingest(sampleAt(1000, many));
  // The 1000 readings beyond the cap are dropped without a reset or an error. Which ones stay is
  // not checked.
  EXPECT_EQ(tracker.states.size(), 4000u);
}

TEST(AttentionTrackerTest, GrowthNeedsFourPointsMostlyRisingAndEndingNearTheTop) {
  const std::uint64_t base = GiB;
  const auto points = [](std::vector<std::uint64_t> bytes) {
    std::vector<AttentionTracker::Point> result;
    double uptime = 0;
    for (std::uint64_t each : bytes) {
      result.push_back({uptime, each});
      // With 300 s between points, three span 600 s and four span 900 s. The first row grows
      // enough for long enough and fails only for having too few points. In the last row, 1, 2, 3,
      // 4 and 3 GiB, three of four steps rise, which is 75% and enough, but it ends at 75% of its
      // top.
      uptime += 300;
    }
    return result;
  };
  // Three points over 600 s are too few; four are enough.
  EXPECT_EQ(AttentionTracker::growth(points({base, base + GiB / 2, 2 * base})), std::nullopt);
  EXPECT_EQ(AttentionTracker::growth(points({base, base + GiB / 3, base + 2 * GiB / 3, 2 * base}))->bytes, base);
  // Fewer than 70% of the steps rising.
  EXPECT_EQ(AttentionTracker::growth(points({base, base + GiB, base + GiB / 2, base + 3 * GiB / 2, base + GiB,
                                             base + 2 * GiB, base + 3 * GiB / 2})),
            std::nullopt);
  // Ending below 90% of the top since the start.
  EXPECT_EQ(AttentionTracker::growth(points({base, base + GiB, base + 2 * GiB, 4 * base, base + 2 * GiB})),
            std::nullopt);
}

}  // namespace
}  // namespace tw
