/*
 * Feeds WorkflowTracker synthetic presence readings and process samples and checks which minutes
 * it emits, with their kind of work and session number. Two consecutive samples form an interval
 * that covers minutes and yields CPU use, and presence readings are noted before the sample that
 * completes their minute. Minutes of a session still forming are held back, so tests that expect a
 * single classified minute call breakContinuity before they read the output. Session rules are
 * played through MinutePlayer, which scripts whole minutes as letters; the other tests mostly
 * build their samples by hand to reach exact limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "history/recording/WorkflowTracker.h"

namespace tw {
namespace {

constexpr std::int64_t kMinute0 = 28'333'333;  // a minute number; samples start at its beginning
constexpr std::uint64_t kGiB = 1ull << 30;

// Seconds may be fractional or reach past the first minute: at(120) is the start of minute 2.
Date at(double seconds) { return Date::fromMinute(kMinute0) + seconds; }

// The program hint is ignored. An id outside the table gives none, which the web engine helper
// test relies on.
WorkflowCategory categoryOf(const AppIdentity& app, const std::optional<ProgramHint>&) {
  static const std::map<QString, WorkflowCategory> kinds{{QStringLiteral("editor"), WorkflowCategory::development},
                                                         {QStringLiteral("game"), WorkflowCategory::gaming},
                                                         {QStringLiteral("render"), WorkflowCategory::video},
                                                         {QStringLiteral("llm"), WorkflowCategory::localAI},
                                                         {QStringLiteral("chat"), WorkflowCategory::everyday}};
  const auto kind = kinds.find(app.id);
  return kind == kinds.end() ? WorkflowCategory::none : kind->second;
}

AppIdentity app(const char* id) { return AppIdentity{QString::fromLatin1(id), QString::fromLatin1(id)}; }

// The CPU figure is a running counter, not the use within one interval; the tracker works with the
// difference between two samples. An optional left empty stays unset in the reading.
struct Process {
  std::int32_t pid = 0;
  const char* appID = "";
  std::optional<double> cpuSeconds;
  std::optional<std::uint64_t> footprint;
};

// A pass at `seconds` after minute 0 began; uptime runs with the wall clock unless given.
AppUsageSample sampleAt(double seconds, const std::vector<Process>& processes, std::optional<double> uptime = {}) {
  AppUsageSample sample;
  sample.date = at(seconds);
  // By default uptime and date advance by the same amount, so the clocks agree and only a test
  // that passes its own uptime can make them differ.
  sample.uptime = uptime.value_or(10'000 + seconds);
  sample.inventoryComplete = true;
  for (const Process& process : processes) {
    AppProcessReading reading;
    // All processes share one start time, so the pid alone tells them apart. Using the same pid in
    // the next sample continues the same process, and a pid listed twice in one sample keeps only
    // its last reading.
    reading.identity = AppProcessIdentity{process.pid, 1'000'000'000};
    reading.app = app(process.appID);
    reading.cpuSeconds = process.cpuSeconds;
    reading.footprint = process.footprint;
    sample.processes[reading.identity] = reading;
  }
  return sample;
}

// Held minutes come out once their session is settled, possibly after later minutes of another
// kind, so the output is not in time order. The sort works on a copy and leaves the tracker's
// output as it is.
std::vector<WorkflowMinute> sorted(std::vector<WorkflowMinute> minutes) {
  std::stable_sort(minutes.begin(), minutes.end(), [](const auto& a, const auto& b) { return a.minute < b.minute; });
  return minutes;
}

// Plays whole minutes, one sample at each minute's start. Per minute, a letter says what happens:
// 'D' the user works in the editor, 'G' in the game, 'E' in the chat; '.' the user is away and nothing
// works hard; 'M' the user is away while the game and the render each keep 0.6 of a core busy.
class MinutePlayer {
 public:
  // The sample at second 0 gives the first played minute a start to pair with. The constructor
  // body runs after the default initializers of next_ and cpu_, so observe() may use them although
  // they are declared after the tracker.
  explicit MinutePlayer(std::uint64_t installedRAM = 16 * kGiB) : tracker(installedRAM) { observe(); }

  // Each letter notes the presence at the minute's start, adds the CPU used and then samples at
  // the minute's end, which completes the minute. The presence has to come before that closing
  // sample. A second call goes on where the first one stopped.
  void play(const std::string& minutes) {
    for (char kind : minutes) {
      const double start = static_cast<double>(next_) * 60;
      const char* front = kind == 'D' ? "editor" : kind == 'G' ? "game" : kind == 'E' ? "chat" : nullptr;
      // An idle time of 3600 s puts the last input far before the minute, beyond the five minutes
      // that still count as present.
      tracker.notePresence(
          WorkflowPresence{at(start), front ? std::optional(app(front)) : std::nullopt, front ? 0.0 : 3600.0});
      // 0.6 of a core over 60 s is 36 CPU seconds, above the half core that unattended work needs.
      // Both programs qualify, which makes the minute mixed.
      if (kind == 'M') {
        cpu_[2] += 0.6 * 60;
        cpu_[3] += 0.6 * 60;
      }
      ++next_;
      observe();
    }
  }

  WorkflowTracker tracker;

 private:
  // All four processes appear in every sample, so each has an earlier counter to compare with. At
  // 1 GiB the game stays below the RAM share that would make it count without CPU use on the
  // default 16 GiB.
  void observe() {
    tracker.observe(sampleAt(static_cast<double>(next_) * 60, {{1, "editor", cpu_[1], kGiB},
                                                               {2, "game", cpu_[2], kGiB},
                                                               {3, "render", cpu_[3], kGiB},
                                                               {4, "chat", cpu_[4], kGiB}}),
                    categoryOf);
  }

  // Minutes played so far, which is also the offset of the next minute to play.
  std::int64_t next_ = 0;
  // Running CPU counters by pid. They only grow, as a counter that went back would contribute
  // nothing.
  std::map<std::int32_t, double> cpu_{{1, 0.0}, {2, 0.0}, {3, 0.0}, {4, 0.0}};
};

// A session is numbered by its first minute, and 0 means no session. The default is -1 because
// offset 0 is a valid start: row(1, dev, 0) belongs to the session begun at minute 0, row(1, dev)
// to none.
WorkflowMinute row(std::int64_t minute, WorkflowCategory category, std::int64_t sessionStart = -1) {
  return WorkflowMinute{kMinute0 + minute, category, sessionStart < 0 ? 0 : kMinute0 + sessionStart};
}

constexpr auto dev = WorkflowCategory::development;
constexpr auto none = WorkflowCategory::none;

TEST(WorkflowTrackerTest, SessionRules) {
  const auto game = WorkflowCategory::gaming;
  const auto mixed = WorkflowCategory::mixed;
  const auto everyday = WorkflowCategory::everyday;
  struct Case {
    const char* name;
    std::string minutes;
    std::vector<WorkflowMinute> expected;  // by minute; forming sessions are not emitted yet
  };
  // A session needs three minutes of its kind and survives up to five minutes of other kinds in
  // between. In "DD......D" minutes 2 to 7 are six others, so minutes 0 and 1 come out unnumbered,
  // while the D at minute 8 starts forming anew and is still held. In "DDDGGGD" the three game
  // minutes are too few to end the first session, so minute 6 returns to it.
  const std::vector<Case> cases{
      {"two minutes form no session yet", "DD", {}},
      {"the third minute starts the session at the first", "DDD", {row(0, dev, 0), row(1, dev, 0), row(2, dev, 0)}},
      {"a started session numbers each later minute",
       "DDDD",
       {row(0, dev, 0), row(1, dev, 0), row(2, dev, 0), row(3, dev, 0)}},
      {"five other minutes keep a forming session",
       "DD.....D",
       {row(0, dev, 0), row(1, dev, 0), row(2, none), row(3, none), row(4, none), row(5, none), row(6, none),
        row(7, dev, 0)}},
      {"the sixth other minute ends a forming session without a number",
       "DD......D",
       {row(0, dev), row(1, dev), row(2, none), row(3, none), row(4, none), row(5, none), row(6, none), row(7, none)}},
      {"five other minutes keep a started session",
       "DDD.....D",
       {row(0, dev, 0), row(1, dev, 0), row(2, dev, 0), row(3, none), row(4, none), row(5, none), row(6, none),
        row(7, none), row(8, dev, 0)}},
      {"after six other minutes a new session begins",
       "DDD......DDD",
       {row(0, dev, 0), row(1, dev, 0), row(2, dev, 0), row(3, none), row(4, none), row(5, none), row(6, none),
        row(7, none), row(8, none), row(9, dev, 9), row(10, dev, 9), row(11, dev, 9)}},
      {"sessions of two kinds interleave",
       "DDDGGGD",
       {row(0, dev, 0), row(1, dev, 0), row(2, dev, 0), row(3, game, 3), row(4, game, 3), row(5, game, 3),
        row(6, dev, 0)}},
      {"everyday work forms sessions", "EEE", {row(0, everyday, 0), row(1, everyday, 0), row(2, everyday, 0)}},
      {"mixed unattended work forms sessions", "MMM", {row(0, mixed, 0), row(1, mixed, 0), row(2, mixed, 0)}},
      {"none never forms a session", "...", {row(0, none), row(1, none), row(2, none)}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    MinutePlayer player;
    player.play(test.minutes);
    // The output is read without a break, as a break would also emit the held minutes and hide
    // which sessions are still forming.
    EXPECT_EQ(sorted(player.tracker.output()), test.expected);
  }
}

TEST(WorkflowTrackerTest, BreakingContinuityEmitsFormingSessionsWithoutNumberAndDropsOpenMinutes) {
  MinutePlayer player;
  player.play("DD");
  // Half of the next minute is open when the break comes.
  player.tracker.observe(sampleAt(150, {{1, "editor", 0.0, kGiB}}), categoryOf);
  // The sample at 150 s covers 30 s of minute 2. That would be enough to record a finished minute,
  // but this one is still open at the break and is lost.
  const int breaks = player.tracker.breaks();
  player.tracker.breakContinuity();
  EXPECT_EQ(player.tracker.breaks(), breaks + 1);
  // takeOutput hands the minutes over and leaves the output empty, unlike output, which only shows
  // them.
  EXPECT_EQ(sorted(player.tracker.takeOutput()), (std::vector{row(0, dev), row(1, dev)}));
  EXPECT_TRUE(player.tracker.output().empty());
  // Nothing pairs across the break: the next sample is only remembered.
  player.tracker.observe(sampleAt(200, {{1, "editor", 0.0, kGiB}}), categoryOf);
  EXPECT_TRUE(player.tracker.output().empty());
}

TEST(WorkflowTrackerTest, ContinuityNeedsCloseSamplesAndAgreeingClocks) {
  struct Case {
    double uptimeStep;
    double wallStep;
    bool breaks;
  };
  // Both limits are inclusive: 180 s of uptime between samples and 30 s of difference between the
  // clocks. With 60 s of uptime, wall steps from 30 to 90 s pass, while 29 and 91 break. An uptime
  // that stands still or goes back while the wall clock moves 60 s breaks as well.
  for (const Case& test : {Case{180, 180, false}, Case{181, 181, true}, Case{60, 90, false}, Case{60, 91, true},
                           Case{60, 30, false}, Case{60, 29, true}, Case{0, 60, true}, Case{-5, 60, true}}) {
    SCOPED_TRACE(testing::Message() << "uptime " << test.uptimeStep << ", wall " << test.wallStep);
    WorkflowTracker tracker(16 * kGiB);
    tracker.observe(sampleAt(0, {}, 10'000), categoryOf);
    const int before = tracker.breaks();
    tracker.observe(sampleAt(test.wallStep, {}, 10'000 + test.uptimeStep), categoryOf);
    EXPECT_EQ(tracker.breaks() - before, test.breaks ? 1 : 0);
  }
}

TEST(WorkflowTrackerTest, IncompleteInventoryBreaksAndIsNotRemembered) {
  WorkflowTracker tracker(16 * kGiB);
  tracker.observe(sampleAt(0, {{1, "editor", 0.0, kGiB}}), categoryOf);
  AppUsageSample incomplete = sampleAt(30, {});
  incomplete.inventoryComplete = false;
  tracker.observe(incomplete, categoryOf);
  EXPECT_EQ(tracker.breaks(), 1);
  // Remembered only: no interval, so the minute stays without coverage.
  tracker.observe(sampleAt(60, {{1, "editor", 0.0, kGiB}}), categoryOf);
  // The samples at 60 and 120 s form the only interval, which covers minute 1 in full. Minute 0
  // has no coverage and yields no row. A none minute joins no session, so it comes out without a
  // break.
  tracker.observe(sampleAt(120, {{1, "editor", 0.0, kGiB}}), categoryOf);
  EXPECT_EQ(tracker.output(), (std::vector{row(1, none)}));
}

TEST(WorkflowTrackerTest, CoverageDecidesWhetherAMinuteIsRecordedAndClassified) {
  struct Case {
    double coverage;
    std::vector<WorkflowMinute> expected;
  };
  // Below 30 s of coverage a minute is not recorded at all. From 30 s it is recorded, but as none
  // whatever the user did, and only from 57 s, 95 % of the minute, is it given its kind.
  for (const Case& test :
       {Case{29.9, {}}, Case{30, {row(0, none)}}, Case{56.9, {row(0, none)}}, Case{57, {row(0, dev)}}}) {
    SCOPED_TRACE(test.coverage);
    WorkflowTracker tracker(16 * kGiB);
    // The user works in the editor for the covered part.
    tracker.notePresence(WorkflowPresence{at(60 - test.coverage), app("editor"), 0.0});
    // The first sample comes late and the second at the minute's end, so the interval is exactly
    // the covered part: for 57 it runs from second 3 to 60.
    tracker.observe(sampleAt(60 - test.coverage, {{1, "editor", 0.0, kGiB}}), categoryOf);
    tracker.observe(sampleAt(60, {{1, "editor", 0.0, kGiB}}), categoryOf);
    // The single development minute would otherwise stay held in a forming session. The break
    // emits it with session 0, as row without a start expects.
    tracker.breakContinuity();
    EXPECT_EQ(tracker.output(), test.expected);
  }
}

TEST(WorkflowTrackerTest, AwayOnlyHeavyUnattendedWorkCounts) {
  struct Case {
    const char* name;
    double cores;
    std::optional<double> idle;  // none: presence could not be read
    WorkflowCategory expected;
  };
  // Half a core over the minute is 30 CPU seconds, which counts; 0.49 gives 29.4 and does not.
  // With the user present, the app in front needs no CPU use at all.
  for (const Case& test : {Case{"away, 0.49 of a core", 0.49, 3600, none}, Case{"away, 0.5 of a core", 0.5, 3600, dev},
                           Case{"present, idle core", 0, 0, dev}}) {
    SCOPED_TRACE(test.name);
    WorkflowTracker tracker(16 * kGiB);
    tracker.notePresence(WorkflowPresence{at(0), app("editor"), test.idle});
    // The counter starts at 100 s to show that CPU time used before the first sample is not
    // credited to the minute.
    tracker.observe(sampleAt(0, {{1, "editor", 100.0, kGiB}}), categoryOf);
    tracker.observe(sampleAt(60, {{1, "editor", 100.0 + 60 * test.cores, kGiB}}), categoryOf);
    tracker.breakContinuity();
    EXPECT_EQ(tracker.output(), (std::vector{row(0, test.expected)}));
  }
}

// A minute is recorded only when its readings tell its kind: an idle time, and while the user is at
// the computer the window in front. Minutes without any reading are classified as before.
TEST(WorkflowTrackerTest, AMinuteWhoseKindCannotBeToldIsNotRecorded) {
  struct Reading {
    std::optional<double> idle;
    const char* front;  // nullptr: no app in front
    // Separates a reading that found no app in front from one that could not tell; front is
    // nullptr in both.
    bool frontKnown;
  };
  struct Case {
    const char* name;
    double cores;  // the editor's CPU during the minute
    std::vector<Reading> readings;
    std::vector<WorkflowMinute> expected;
  };
  const Reading typingInEditor{0.0, "editor", true};
  const Reading typingUntold{0.0, nullptr, false};
  const Reading awayUntold{3600.0, nullptr, false};
  const Reading typingNothingInFront{0.0, nullptr, true};
  const Reading idleUnknown{std::nullopt, "editor", true};
  // If there are readings but none has an idle time, the minute is dropped even with heavy work;
  // one known idle time is enough. While the user is typing, an app named once outweighs two
  // untold readings. With no app named, told readings must outnumber untold ones: one against one
  // is dropped, two against one gives none. When the user is away the front does not matter, and
  // CPU use decides.
  for (const Case& test : {
           Case{"no reading at all", 0.5, {}, {row(0, dev)}},
           Case{"idle unknown, editor named in front", 0, {idleUnknown, idleUnknown}, {}},
           Case{"idle unknown, heavy work", 0.5, {{std::nullopt, nullptr, false}}, {}},
           Case{"idle known once", 0, {idleUnknown, typingInEditor}, {row(0, dev)}},
           Case{"typing, front untold", 0, {typingUntold, typingUntold}, {}},
           Case{"typing, front untold, heavy work", 0.5, {typingUntold}, {}},
           Case{"typing, front untold as often as told", 0, {typingUntold, typingNothingInFront}, {}},
           Case{"typing, front mostly told: nothing in front",
                0,
                {typingUntold, typingNothingInFront, typingNothingInFront},
                {row(0, none)}},
           Case{"typing, editor named once", 0, {typingUntold, typingUntold, typingInEditor}, {row(0, dev)}},
           Case{"away, front untold", 0, {awayUntold}, {row(0, none)}},
           Case{"away, front untold, heavy work", 0.5, {awayUntold}, {row(0, dev)}},
       }) {
    SCOPED_TRACE(test.name);
    WorkflowTracker tracker(16 * kGiB);
    double second = 0;
    for (const Reading& reading : test.readings) {
      const std::optional<AppIdentity> front = reading.front ? std::optional(app(reading.front)) : std::nullopt;
      tracker.notePresence(WorkflowPresence{at(second), front, reading.idle, reading.frontKnown});
      // Readings are 10 s apart, so even three of them, at 0, 10 and 20 s, fall into minute 0.
      second += 10;
    }
    tracker.observe(sampleAt(0, {{1, "editor", 100.0, kGiB}}), categoryOf);
    tracker.observe(sampleAt(60, {{1, "editor", 100.0 + 60 * test.cores, kGiB}}), categoryOf);
    tracker.breakContinuity();
    EXPECT_EQ(tracker.output(), test.expected);
  }
}

// A minute left out does not count as a minute of another kind: the session it sits in goes on.
TEST(WorkflowTrackerTest, AMinuteLeftOutNeitherEndsNorStartsASession) {
  WorkflowTracker tracker(16 * kGiB);
  double cpu = 0;
  tracker.observe(sampleAt(0, {{1, "editor", cpu, kGiB}}), categoryOf);
  for (int minute = 0; minute < 10; ++minute) {
    // Minutes 3 to 8 are untold. Six minutes of another kind would end the session, but these are
    // left out and not counted, so minute 9 still carries the number of minute 0.
    const bool told = minute < 3 || minute >= 9;
    tracker.notePresence(WorkflowPresence{at(minute * 60.0), told ? std::optional(app("editor")) : std::nullopt,
                                          told ? std::optional(0.0) : std::nullopt});
    tracker.observe(sampleAt((minute + 1) * 60.0, {{1, "editor", cpu, kGiB}}), categoryOf);
  }
  EXPECT_EQ(tracker.output(), (std::vector{row(0, dev, 0), row(1, dev, 0), row(2, dev, 0), row(9, dev, 0)}));
}

TEST(WorkflowTrackerTest, GamesAndLocalModelsCountByTheirShareOfRAM) {
  struct Case {
    std::uint64_t installedRAM;
    std::uint64_t footprint;
    WorkflowCategory expected;
  };
  const auto game = WorkflowCategory::gaming;
  // The cases fit a limit of 2 GiB or a fifth of the installed RAM, whichever is larger. With 8
  // GiB installed a fifth would be 1.6 GiB, so 2 GiB applies; with 16 GiB it is 3.2 GiB, or
  // 3'435'973'836 bytes rounded down. No CPU time is used, so memory alone decides.
  for (const Case& test : {Case{8 * kGiB, 1'900 * (1ull << 20), none}, Case{8 * kGiB, 2'147'483'647, none},
                           Case{8 * kGiB, 2'147'483'648, game}, Case{16 * kGiB, 3'435'973'835, none},
                           Case{16 * kGiB, 3'435'973'836, game}}) {
    SCOPED_TRACE(testing::Message() << test.installedRAM << " installed, " << test.footprint << " held");
    WorkflowTracker tracker(test.installedRAM);
    // Two processes of the game: their footprints add up.
    tracker.observe(
        sampleAt(0, {{2, "game", 0.0, test.footprint / 2}, {5, "game", 0.0, test.footprint - test.footprint / 2}}),
        categoryOf);
    // The second process takes what the halving leaves, so odd sizes add up exactly: 2'147'483'647
    // splits into 1'073'741'823 and 1'073'741'824.
    tracker.observe(
        sampleAt(60, {{2, "game", 0.0, test.footprint / 2}, {5, "game", 0.0, test.footprint - test.footprint / 2}}),
        categoryOf);
    tracker.breakContinuity();
    EXPECT_EQ(tracker.output(), (std::vector{row(0, test.expected)}));
  }
}

TEST(WorkflowTrackerTest, TwoKindsOfUnattendedWorkAreMixedUnlessOneIsInFront) {
  // Game and render each use 40 of 60 s, about 0.67 of a core, so both count as unattended work.
  // Away, that makes the minute mixed; with the user present, the game in front decides alone.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "present, game in front" : "away");
    WorkflowTracker tracker(16 * kGiB);
    tracker.notePresence(WorkflowPresence{at(0), app("game"), present ? 0.0 : 3600.0});
    tracker.observe(sampleAt(0, {{2, "game", 0.0, kGiB}, {3, "render", 0.0, kGiB}, {4, "chat", 0.0, kGiB}}),
                    categoryOf);
    // The chat app is busy too, but everyday work never counts unattended.
    tracker.observe(sampleAt(60, {{2, "game", 40.0, kGiB}, {3, "render", 40.0, kGiB}, {4, "chat", 60.0, kGiB}}),
                    categoryOf);
    tracker.breakContinuity();
    EXPECT_EQ(tracker.output(), (std::vector{row(0, present ? WorkflowCategory::gaming : WorkflowCategory::mixed)}));
  }
}

TEST(WorkflowTrackerTest, AProcessSeenForTheFirstTimeContributesNothingYet) {
  WorkflowTracker tracker(16 * kGiB);
  tracker.observe(sampleAt(0, {}), categoryOf);
  // A counter of 60 s would look like a full core if the missing earlier value were taken as zero.
  // The first interval with two readings of the editor is 60 to 120 s, so only minute 1 is
  // development.
  tracker.observe(sampleAt(60, {{1, "editor", 60.0, kGiB}}), categoryOf);
  tracker.observe(sampleAt(120, {{1, "editor", 120.0, kGiB}}), categoryOf);
  tracker.breakContinuity();
  EXPECT_EQ(tracker.output(), (std::vector{row(0, none), row(1, dev)}));
}

TEST(WorkflowTrackerTest, ABackwardsCPUCounterOrAnotherOwnerContributesNothing) {
  WorkflowTracker tracker(16 * kGiB);
  tracker.observe(sampleAt(0, {{1, "editor", 500.0, kGiB}}), categoryOf);
  // The counter falls from 500 to 10, so minute 0 gets no CPU time from this process.
  tracker.observe(sampleAt(60, {{1, "editor", 10.0, kGiB}}), categoryOf);
  AppUsageSample rebuilt = sampleAt(120, {{1, "editor", 70.0, kGiB}});
  // From 10 to 70 s the counter would show a full core in minute 1, but the changed generation
  // keeps the two readings from being paired.
  rebuilt.processes.begin()->second.ownershipGeneration = 1;
  tracker.observe(rebuilt, categoryOf);
  tracker.breakContinuity();
  EXPECT_EQ(tracker.output(), (std::vector{row(0, none), row(1, none)}));
}

TEST(WorkflowTrackerTest, WebEngineHelpersWorkForTheirHost) {
  WorkflowTracker tracker(16 * kGiB);
  const auto hosted = [](double seconds, double cpu) {
    AppUsageSample sample = sampleAt(seconds, {{7, "webkit-helper", cpu, kGiB}, {1, "editor", 0.0, kGiB}});
    AppProcessReading& helper = sample.processes.at(AppProcessIdentity{7, 1'000'000'000});
    // The helper's own id has no kind of work and the editor itself uses no CPU. The helper's 36
    // s, 0.6 of a core, make the minute development only because they are credited to the
    // presented host.
    helper.presentedHost = app("editor");
    helper.presentation = AppProcessReading::Presentation::webKitHost;
    return sample;
  };
  tracker.observe(hosted(0, 0), categoryOf);
  tracker.observe(hosted(60, 36), categoryOf);
  tracker.breakContinuity();
  EXPECT_EQ(tracker.output(), (std::vector{row(0, dev)}));
}

TEST(WorkflowTrackerTest, TheAppSeenInFrontMostOftenWinsAndTiesGoToTheFirstID) {
  struct Case {
    int chatReadings;
    int editorReadings;
    WorkflowCategory expected;
  };
  for (const Case& test :
       {Case{2, 2, WorkflowCategory::everyday}, Case{2, 3, dev}, Case{3, 2, WorkflowCategory::everyday}}) {
    SCOPED_TRACE(testing::Message() << test.chatReadings << " chat, " << test.editorReadings << " editor");
    WorkflowTracker tracker(16 * kGiB);
    double second = 0;
    // The editor's readings come first in time, so the 2 to 2 tie going to chat shows that the
    // smaller id decides and not the app seen first.
    for (int i = 0; i < test.editorReadings; ++i)
      tracker.notePresence(WorkflowPresence{at(second++), app("editor"), 0.0});
    for (int i = 0; i < test.chatReadings; ++i) tracker.notePresence(WorkflowPresence{at(second++), app("chat"), 0.0});
    tracker.observe(sampleAt(0, {{1, "editor", 0.0, kGiB}, {4, "chat", 0.0, kGiB}}), categoryOf);
    tracker.observe(sampleAt(60, {{1, "editor", 0.0, kGiB}, {4, "chat", 0.0, kGiB}}), categoryOf);
    tracker.breakContinuity();
    EXPECT_EQ(tracker.output(), (std::vector{row(0, test.expected)}));
  }
}

TEST(WorkflowTrackerTest, InputCountsFromFiveMinutesBeforeTheMinute) {
  for (double before : {300.0, 301.0}) {
    SCOPED_TRACE(before);
    WorkflowTracker tracker(16 * kGiB);
    // Read 10 s into the minute: the last input was `before` seconds before the minute began.
    tracker.notePresence(WorkflowPresence{at(10), app("editor"), 10 + before});
    tracker.observe(sampleAt(0, {{1, "editor", 0.0, kGiB}}), categoryOf);
    tracker.observe(sampleAt(60, {{1, "editor", 0.0, kGiB}}), categoryOf);
    tracker.breakContinuity();
    // An idle time of 310 s read at second 10 puts the last input at second -300, which still
    // counts as present. With 311 s it lies at -301, the user is away, and an editor without CPU
    // use leaves the minute at none.
    EXPECT_EQ(tracker.output(), (std::vector{row(0, before <= 300 ? dev : none)}));
  }
}

TEST(WorkflowTrackerTest, NothingBeforeTheFrontierIsRecordedAgain) {
  WorkflowTracker tracker(16 * kGiB);
  // The frontier only moves forward: neither the empty value nor the earlier at(60) takes it back
  // from 120 s.
  tracker.advanceFrontier(at(120));
  tracker.advanceFrontier(std::nullopt);
  tracker.advanceFrontier(at(60));
  EXPECT_EQ(tracker.frontier(), at(120));
  for (double seconds : {0.0, 60.0, 120.0, 180.0})
    tracker.observe(sampleAt(seconds, {{1, "editor", 0.0, kGiB}}), categoryOf);
  // The samples cover minutes 0 to 2 in full, but minutes 0 and 1 end at or before the frontier
  // and are skipped. Recording minute 2 moves the frontier to its end at 180 s.
  EXPECT_EQ(tracker.output(), (std::vector{row(2, none)}));
  EXPECT_EQ(tracker.frontier(), at(180));
}

}  // namespace
}  // namespace tw
