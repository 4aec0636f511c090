/*
 * Checks how process readings from one or two passes become a grouped, sorted and worded usage
 * list, and how search and filters narrow that list. In most tests, short rows go through
 * reading() and sample() to form a pass. A snapshot is then built from an optional earlier pass
 * and the current one, and its groups, counts and texts are compared with expected values. The
 * footnote, the percentage text and the name search are also tested on their own, with values
 * filled in by hand. The shared values are all constants, so the tests don't depend on the order
 * they run in.
 */
#include <gtest/gtest.h>

#include "processes/MemoryUsageSnapshot.h"
#include "processes/NameSearch.h"
#include "processes/ProgramFilter.h"

namespace tw {
namespace {

constexpr std::uint64_t MiB = 1ull << 20;
// Sample dates are this plus the uptime, so two samples agree on how much time has passed unless a
// test moves a date itself.
const Date start = Date::fromSeconds(1767312000);
const AppIdentity firefox{"firefox-esr", "Firefox ESR"};
const AppIdentity editor{"org.example.Editor", "Editor"};
// Has no hint in any test, yet the filter test expects it among the utilities until an override
// says otherwise.
const AppIdentity ourselves{"ex.kestrelworks.Quillora", "Tidewatcher"};
// An id starting with "process:" marks a program that is no app. Unless it is presented under an
// app, its group is of the background kind.
const AppIdentity webContent{"process:5e1f0d3a9c2b4e6f8a7b6c5d4e3f2a1b", "WebKitWebProcess"};

// One row of a test table. A footprint of nullopt is a process whose memory couldn't be read,
// which is not the same as a footprint of 0.
struct Process {
  // Leaving out the CPU time means it wasn't read. Leaving out the generation gives 1, so rows for
  // the same process in two passes count as the same attribution by default.
  Process(std::int32_t pid, AppIdentity app, std::optional<std::uint64_t> footprint,
          std::optional<double> cpuSeconds = std::nullopt, std::uint64_t generation = 1)
      : pid(pid), app(std::move(app)), footprint(footprint), cpuSeconds(cpuSeconds), generation(generation) {}

  std::int32_t pid;
  AppIdentity app;
  std::optional<std::uint64_t> footprint;
  std::optional<double> cpuSeconds;
  std::uint64_t generation;
};

// Fills a full reading from a row. Tests that need a hint, a presented host or another executable
// name change the result before they put it in a sample.
AppProcessReading reading(const Process& process) {
  AppProcessReading result;
  // The second part depends on the pid alone, 21 giving 21000000, so the same pid in two samples
  // is the same process and its CPU times can be compared.
  result.identity = {process.pid, 1'000'000ull * std::uint64_t(process.pid)};
  result.app = process.app;
  result.footprint = process.footprint;
  result.resident = process.footprint;
  result.cpuSeconds = process.cpuSeconds;
  result.ownershipGeneration = process.generation;
  // The executable name equals the app name unless a test replaces it. The search test does so to
  // tell a match on one from a match on the other.
  result.executableName = process.app.name;
  return result;
}

// Makes a pass marked as complete and without unidentified processes. Processes are keyed by
// identity, so each row of a pass needs its own pid.
AppUsageSample sample(double uptime, const std::vector<AppProcessReading>& readings) {
  AppUsageSample result;
  result.uptime = uptime;
  result.date = start + uptime;
  result.inventoryComplete = true;
  for (const AppProcessReading& each : readings) result.processes.emplace(each.identity, each);
  return result;
}

AppUsageSample sample(double uptime, const std::vector<Process>& processes) {
  std::vector<AppProcessReading> readings;
  for (const Process& process : processes) readings.push_back(reading(process));
  return sample(uptime, readings);
}

// The pointer leads into the snapshot's own list and lasts only as long as that does. Null means
// no such group; a test that expects the group dereferences the result directly.
const MemoryUsageSnapshot::Group* group(const MemoryUsageSnapshot& snapshot, const QString& id) {
  for (const auto& each : snapshot.groups) {
    if (each.app.id == id) return &each;
  }
  return nullptr;
}

// Keeps the order of the groups, so comparing the result checks the sorting as well as the
// contents.
std::vector<QString> ids(const std::vector<MemoryUsageSnapshot::Group>& groups) {
  std::vector<QString> result;
  for (const auto& each : groups) result.push_back(each.app.id);
  return result;
}

TEST(MemoryUsageSnapshotTest, CPUIsMeasuredOnlyAgainstAPassOneTo38AndAHalfSecondsEarlierWithTheClockAgreeing) {
  struct Case {
    const char* name;
    std::optional<double> uptimeStep;  // none: no previous pass
    // How far the wall clock moved between the passes. Where it differs from uptimeStep, the clock
    // was set or stood still, and the interval can't be trusted.
    double wallStep;
    bool measured;
  };
  // 38.5 and 1 are exact in binary, as are 1000 - 38.5 and 1000 - 1, so these two cases land
  // precisely on the limits and show that both are included.
  const std::vector<Case> cases{
      {"no previous pass", std::nullopt, 0, false},
      {"15 s", 15, 15, true},
      {"exactly 38.5 s", 38.5, 38.5, true},
      {"exactly 1 s", 1, 1, true},
      {"40 s", 40, 40, false},
      {"0.9 s", 0.9, 0.9, false},
      {"a wall clock 2 s off", 15, 17, false},
      {"a wall clock that stood still", 15, 0, false},
  };
  // The process uses 3 CPU seconds between the passes. Over 15 s that is 0.2 of a core, or 20%;
  // over 1 s it is 300%.
  const Process before{10, editor, 100 * MiB, 20.0};
  const Process now{10, editor, 100 * MiB, 23.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<AppUsageSample> previous;
    AppUsageSample current = sample(1000, {now});
    if (c.uptimeStep) {
      previous = sample(1000 - *c.uptimeStep, {reading(before)});
      // Replaces the date sample() derived from the uptime, so that the two clocks can disagree:
      // 15 s of uptime against 17 s of wall time, for example.
      previous->date = current.date - c.wallStep;
    }
    const MemoryUsageSnapshot snapshot(previous, current);
    const auto& row = snapshot.groups.front();
    if (c.measured) {
      EXPECT_EQ(snapshot.cpuInterval, c.uptimeStep);
      EXPECT_NEAR(*row.cpu, 3.0 / *c.uptimeStep, 1e-12);
      EXPECT_EQ(row.cpuUnmeasured, 0);
      EXPECT_EQ(row.cpuText(false), "CPU " + MemoryUsageSnapshot::cpuPercentText(3.0 / *c.uptimeStep) + " of one core");
    } else {
      EXPECT_EQ(snapshot.cpuInterval, std::nullopt);
      EXPECT_EQ(row.cpu, std::nullopt);
      // Without an interval, every process of the group counts as unmeasured.
      EXPECT_EQ(row.cpuUnmeasured, row.processes);
      // The argument says that there is no interval at all, which reads as "not measured yet".
      // With an interval but no usable process, the text is "CPU unavailable" instead, as the next
      // test shows.
      EXPECT_EQ(row.cpuText(true), "CPU not measured yet");
    }
  }
}

TEST(MemoryUsageSnapshotTest, AProcessWithANewAttributionOrFallingCPUTimeIsNotMeasured) {
  // Over 15 s, pid 10 gains 3.0 s and pid 11 gains 1.5 s. Pid 12 falls from 50 to 40, and pid 20
  // gains a second but changes its generation from 1 to 2, so neither of these two is measured.
  const AppUsageSample previous = sample(
      985, std::vector<Process>{
               {10, editor, MiB, 10.0}, {11, editor, MiB, 10.0}, {12, editor, MiB, 50.0}, {20, firefox, MiB, 5.0, 1}});
  const AppUsageSample current = sample(
      1000, std::vector<Process>{
                {10, editor, MiB, 13.0}, {11, editor, MiB, 11.5}, {12, editor, MiB, 40.0}, {20, firefox, MiB, 6.0, 2}});
  const MemoryUsageSnapshot snapshot(previous, current);
  const auto& editors = *group(snapshot, editor.id);
  // Only the measured members add up: (3.0 + 1.5) / 15 = 0.3 of a core. The fall of pid 12 must
  // not be subtracted, and since its share is unknown the text says "at least".
  EXPECT_NEAR(*editors.cpu, 4.5 / 15, 1e-12);
  EXPECT_EQ(editors.cpuUnmeasured, 1);
  EXPECT_EQ(editors.cpuText(false), "CPU at least 30% of one core, some processes not measured");
  // With an interval, a group none of whose processes could be measured.
  const auto& browser = *group(snapshot, firefox.id);
  EXPECT_EQ(browser.cpu, std::nullopt);
  EXPECT_EQ(browser.cpuText(snapshot.cpuInterval == std::nullopt), "CPU unavailable");
  // The gap stays with the one member: pids 10 and 11 keep their own values although the group is
  // incomplete.
  for (const auto& member : editors.members) EXPECT_EQ(member.cpu.has_value(), member.identity.pid != 12);
}

// Presentation decides the group, while the member keeps its own identity. One helper is shown
// under a browser and the other under a role, so both outcomes can be compared in one snapshot.
TEST(MemoryUsageSnapshotTest, AWebEngineHelperShownUnderItsBrowserIsAMemberOfTheBrowserWithoutLendingItsHint) {
  AppProcessReading browser = reading({20, firefox, 400 * MiB, 1.0});
  browser.hint = ProgramHint{"public.app-category.productivity", std::nullopt};
  AppProcessReading helper = reading({21, webContent, 300 * MiB, 1.0, 7});
  // The browser's hint has a category and no place, this one a place and no category, so any
  // mixing of the two would show in the group's hint.
  helper.hint = ProgramHint{std::nullopt, ProgramHint::Location::systemVolume};
  helper.presentedHost = firefox;
  helper.presentation = AppProcessReading::Presentation::webKitHost;
  AppProcessReading roleHelper = reading({22, webContent, 200 * MiB, 1.0});
  roleHelper.hint = helper.hint;
  roleHelper.presentedHost = AppIdentity{"process:webkit:webkit-web-content", "WebKit Web Content"};
  roleHelper.presentation = AppProcessReading::Presentation::webKitRole;

  const MemoryUsageSnapshot snapshot(std::nullopt, sample(1000, {helper, browser, roleHelper}));
  // An assertion that stops the test, because the checks below index the first two groups.
  ASSERT_EQ(ids(snapshot.groups), (std::vector<QString>{"firefox-esr", "process:webkit:webkit-web-content"}));
  const auto& host = snapshot.groups[0];
  EXPECT_EQ(host.kind, MemoryUsageSnapshot::Kind::host);
  EXPECT_EQ(host.processes, 2);
  // 400 MiB of the browser and 300 MiB of the helper shown under it. The other helper's 200 MiB
  // goes to the role group, which gives the total of 900 MiB further down.
  EXPECT_EQ(host.footprint, 700 * MiB);
  EXPECT_EQ(host.hint, browser.hint);
  // A host group names no process to take an icon from; a background group does, as the role group
  // below shows.
  EXPECT_EQ(host.iconProcess, std::nullopt);
  const auto member =
      std::find_if(host.members.begin(), host.members.end(), [](const auto& each) { return each.identity.pid == 21; });
  EXPECT_EQ(member->app, webContent);
  EXPECT_EQ(member->presentation, AppProcessReading::Presentation::webKitHost);
  // Pid, start time and generation joined by hyphens. The generation makes the id change when the
  // same process gets a new attribution.
  EXPECT_EQ(member->id(), "21-21000000-7");

  // The role group is the helpers' own: it takes their hint and is listed by executable.
  const auto& role = snapshot.groups[1];
  EXPECT_EQ(role.kind, MemoryUsageSnapshot::Kind::background);
  EXPECT_EQ(role.hint, roleHelper.hint);
  EXPECT_EQ(role.iconProcess, roleHelper.identity);
  EXPECT_EQ(snapshot.footprintTotal, 900 * MiB);
}

// An app stays listed even when none of its processes can be read, as with firefox here. A
// background program in that state is dropped, and its processes move to the unattributed count.
TEST(MemoryUsageSnapshotTest, UnreadableProcessesAreCountedAndABackgroundProgramWithNothingReadableIsLeftOut) {
  const AppIdentity tool{"process:00112233445566778899aabbccddeeff", "tool"};
  const AppIdentity agent{"process:ffeeddccbbaa99887766554433221100", "agent"};
  AppUsageSample current = sample(1000, std::vector<Process>{{1, tool, std::nullopt},
                                                             {2, tool, std::nullopt},
                                                             {3, tool, std::nullopt},
                                                             {4, editor, 50 * MiB},
                                                             {5, editor, std::nullopt},
                                                             {6, firefox, std::nullopt},
                                                             {7, firefox, std::nullopt},
                                                             {8, agent, 0},
                                                             {9, agent, 300},
                                                             {10, agent, 200}});
  // These have no reading in the sample, but still count as processes: 10 readings + 4 = 14.
  current.unidentifiedCount = 4;
  const MemoryUsageSnapshot snapshot(std::nullopt, current);

  EXPECT_EQ(group(snapshot, tool.id), nullptr);
  // The 3 processes of the dropped tool and the 4 unidentified ones.
  EXPECT_EQ(snapshot.unattributed, 7);
  EXPECT_EQ(snapshot.processCount, 14);
  EXPECT_EQ(group(snapshot, editor.id)->processText(), "2 processes · 1 unreadable");
  EXPECT_EQ(group(snapshot, firefox.id)->processText(), "2 processes · none readable");
  EXPECT_EQ(group(snapshot, agent.id)->processText(), "3 processes");
  // The process with the largest footprint stands for the group: 300 against 200 and 0.
  EXPECT_EQ(group(snapshot, agent.id)->iconProcess->pid, 9);
  // The three numbers cover every process once: 4 in apps (2 editor, 2 firefox), 3 of the agent
  // and 7 unattributed make 14. Unreadable processes of an app still count as attributed.
  EXPECT_EQ(snapshot.footnote(),
            "Attributed 4 of 14 processes. 3 more are listed by executable as background processes, measured but not "
            "attributed to any app. 7 couldn't be attributed to an app or read (system services, other users' "
            "processes or processes that ended); their memory isn't listed.");

  // Footprints that are all 0 give no icon process.
  const MemoryUsageSnapshot zeros(std::nullopt, sample(1000, std::vector<Process>{{8, agent, 0}, {9, agent, 0}}));
  EXPECT_EQ(zeros.groups.front().iconProcess, std::nullopt);
}

// Fills the snapshot by hand, so the wording is tested apart from the counting. The first group
// keeps the default kind, which counts as attributed.
TEST(MemoryUsageSnapshotTest, TheFootnoteCountsInWordsThatFitTheNumbers) {
  MemoryUsageSnapshot snapshot;
  MemoryUsageSnapshot::Group apps;
  apps.app = editor;
  apps.processes = 12;
  MemoryUsageSnapshot::Group background;
  background.app = AppIdentity{"process:0123456789abcdef0123456789abcdef", "tool"};
  background.kind = MemoryUsageSnapshot::Kind::background;
  background.processes = 1;
  snapshot.groups = {apps, background};
  snapshot.unattributed = 7;
  snapshot.processCount = 20;
  snapshot.inventoryComplete = true;
  EXPECT_EQ(snapshot.footnote(),
            "Attributed 12 of 20 processes. 1 more is listed by executable as background processes, measured but not "
            "attributed to any app. 7 couldn't be attributed to an app or read (system services, other users' "
            "processes or processes that ended); their memory isn't listed.");
  snapshot.groups[1].processes = 2;
  // With nothing unattributed that sentence disappears, and an incomplete inventory adds its own.
  // The total is still the stored 20, although the groups now hold only 14: the text doesn't add
  // them up.
  snapshot.unattributed = 0;
  snapshot.inventoryComplete = false;
  EXPECT_EQ(snapshot.footnote(),
            "Attributed 12 of 20 processes. 2 more are listed by executable as background processes, measured but not "
            "attributed to any app. The process list couldn't be read completely.");
}

// Over 15 s, a uses a full core, b and d a tenth each, and c has no CPU time in the current pass.
// By footprint, b and c tie at 5 MiB and d has none, so each order meets a tie and a missing
// value.
TEST(MemoryUsageSnapshotTest, GroupsComeInRAMOrderOrInCPUOrder) {
  const AppIdentity a{"a.app", "A"}, b{"b.app", "B"}, c{"c.app", "C"}, d{"d.app", "D"};
  const AppUsageSample previous = sample(
      985,
      std::vector<Process>{{1, a, MiB, 0.0}, {2, b, 5 * MiB, 0.0}, {3, c, 5 * MiB, 0.0}, {4, d, std::nullopt, 0.0}});
  const AppUsageSample current = sample(
      1000, std::vector<Process>{{1, a, MiB, 15.0}, {2, b, 5 * MiB, 1.5}, {3, c, 5 * MiB}, {4, d, std::nullopt, 1.5}});
  const MemoryUsageSnapshot snapshot(previous, current);
  EXPECT_EQ(ids(snapshot.groups), (std::vector<QString>{"b.app", "c.app", "a.app", "d.app"}));
  // The snapshot's own order is the RAM order, so sorting by RAM again must change nothing.
  EXPECT_EQ(ids(MemoryUsageSnapshot::sorted(snapshot.groups, MemoryUsageSnapshot::Sort::ram)), ids(snapshot.groups));
  // Equal CPU: the larger footprint first, a missing one counting as none.
  EXPECT_EQ(ids(MemoryUsageSnapshot::sorted(snapshot.groups, MemoryUsageSnapshot::Sort::cpu)),
            (std::vector<QString>{"a.app", "b.app", "d.app", "c.app"}));
}

// Each group is a different reason to be listed or hidden: idle is tiny, busy is as small but uses
// CPU, gone has no values at all, counting has only CPU, and big has only memory.
TEST(MemoryUsageSnapshotTest, TinyAndUnavailableGroupsAreHiddenUnlessTheyUseCPUOrTheSettingsShowThem) {
  const AppIdentity idle{"idle.app", "Idle"}, busy{"busy.app", "Busy"}, gone{"gone.app", "Gone"},
      counting{"counting.app", "Counting"}, big{"big.app", "Big"};
  // 30 MiB reads 0.0 GB; 0.3% of a core reads 0%, 0.6% reads 1%.
  const AppUsageSample previous = sample(900, std::vector<Process>{{1, idle, 30 * MiB, 0.0},
                                                                   {2, busy, 30 * MiB, 0.0},
                                                                   {3, gone, std::nullopt},
                                                                   {4, counting, std::nullopt, 0.0},
                                                                   {5, big, 200 * MiB, 0.0}});
  // Over 30 s, 0.09 s is 0.3% of a core, 0.18 s is 0.6% and 0.6 s is 2%. Only busy and counting
  // therefore show CPU use.
  const AppUsageSample current = sample(930, std::vector<Process>{{1, idle, 30 * MiB, 0.09},
                                                                  {2, busy, 30 * MiB, 0.18},
                                                                  {3, gone, std::nullopt},
                                                                  {4, counting, std::nullopt, 0.6},
                                                                  {5, big, 200 * MiB, 0.0}});
  const MemoryUsageSnapshot snapshot(previous, current);
  // A fixed locale keeps the machine's own settings out of the result.
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  struct Case {
    bool showTiny;
    bool showUnavailable;
    std::vector<QString> listed;
    int hiddenTiny;
    int hiddenUnavailable;
  };
  const std::vector<Case> cases{
      {false, false, {"big.app", "busy.app", "counting.app"}, 1, 1},
      {true, false, {"big.app", "busy.app", "idle.app", "counting.app"}, 0, 1},
      {false, true, {"big.app", "busy.app", "counting.app", "gone.app"}, 1, 0},
  };
  for (const Case& c : cases) {
    // The empty last argument is the search text, which filters nothing, so only the two settings
    // decide what is hidden.
    const auto list = snapshot.consumerList(c.showTiny, c.showUnavailable, english, MemoryUsageSnapshot::Sort::ram, {});
    EXPECT_EQ(ids(list.groups), c.listed);
    EXPECT_EQ(list.hiddenTiny, c.hiddenTiny);
    EXPECT_EQ(list.hiddenUnavailable, c.hiddenUnavailable);
  }
}

TEST(MemoryUsageSnapshotTest, SearchIgnoresCaseAndAccentsAndLooksAtProcessNamesToo) {
  AppProcessReading cafe = reading({1, AppIdentity{"org.example.Cafe", "Café"}, 100 * MiB});
  AppProcessReading agent = reading({2, editor, 100 * MiB});
  // The group is called "Editor", so only this executable name can make it match "cafe".
  agent.executableName = "CAFE agent";
  AppProcessReading helper = reading({3, AppIdentity{"process:0123456789abcdef0123456789abcdef", "Crème"}, MiB});
  helper.presentedHost = firefox;
  helper.presentation = AppProcessReading::Presentation::webKitHost;
  // Replaces the default name, so "creme" can match only through the member's own app name. The
  // group found is still the one it is shown under, firefox.
  helper.executableName = "helper";
  const AppProcessReading other = reading({4, AppIdentity{"org.example.Other", "Other"}, 100 * MiB});
  const MemoryUsageSnapshot snapshot(std::nullopt, sample(1000, {cafe, agent, helper, other}));
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const auto found = [&](const QString& text) {
    std::vector<QString> result =
        ids(snapshot.consumerList(true, true, english, MemoryUsageSnapshot::Sort::ram, text).groups);
    // Three groups tie at 100 MiB, and this test is about which groups are found, so they are put
    // in id order first.
    std::sort(result.begin(), result.end());
    return result;
  };
  EXPECT_EQ(found("cafe"), (std::vector<QString>{"org.example.Cafe", "org.example.Editor"}));
  // Spaces and line breaks around the text are dropped before matching. Text made of spaces alone
  // is therefore no search, and lists all four groups.
  EXPECT_EQ(found("  CAFÉ\n"), (std::vector<QString>{"org.example.Cafe", "org.example.Editor"}));
  EXPECT_EQ(found("creme"), (std::vector<QString>{"firefox-esr"}));
  EXPECT_EQ(found("   "),
            (std::vector<QString>{"firefox-esr", "org.example.Cafe", "org.example.Editor", "org.example.Other"}));
  EXPECT_TRUE(found("coffee").empty());
}

// The text may stand anywhere in the name. The table also has an accent written as a separate
// combining character, and ß against SS, where one letter must match two. Empty text matches any
// name, but an empty name matches only empty text.
TEST(NameSearchTest, MatchesIgnoringCaseAndAccentsInTheLocale) {
  struct Case {
    QString text;
    QString name;
    bool matches;
  };
  const std::vector<Case> cases{
      {"cafe", "Café", true},     {"cafe", QStringLiteral("Cafe\u0301 Bar"), true},
      {"CAFÉ", "the cafe", true}, {"straße", "STRASSE", true},
      {"caf", "Café", true},      {"cafes", "Café", false},
      {"", "anything", true},     {"cafe", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.text + " in " + c.name).toStdString());
    EXPECT_EQ(NameSearch(c.text, QLocale(QLocale::English, QLocale::UnitedStates)).matches(c.name), c.matches);
  }
}

// Every group has at least 100 MiB, and both show settings are on, so a group missing from a list
// was left out by the filter.
TEST(MemoryUsageSnapshotTest, TheProgramFilterSelectsByKindOfWorkUtilityAndSystemWithTheUsersOverrides) {
  const AppIdentity shell{"org.example.Shell", "Shell"};
  const AppIdentity mixed{"org.example.Mixed", "Mixed"};
  AppProcessReading system = reading({1, shell, 100 * MiB});
  system.hint = ProgramHint{std::nullopt, ProgramHint::Location::systemVolume};
  // Only its first process is installed with the system: its hint keeps the category, not the place.
  AppProcessReading partly = reading({2, mixed, 100 * MiB});
  partly.hint = ProgramHint{"public.app-category.video", ProgramHint::Location::systemVolume};
  AppProcessReading partlyOther = reading({3, mixed, 100 * MiB});
  const MemoryUsageSnapshot snapshot(
      std::nullopt, sample(1000, {system, partly, partlyOther, reading({4, firefox, 100 * MiB}),
                                  reading({5, ourselves, 100 * MiB}), reading({6, editor, 100 * MiB})}));
  // The place counts only if all processes of the group share it, or one system process would turn
  // the whole app into a system program. The category of one process is enough.
  EXPECT_EQ(group(snapshot, mixed.id)->hint, (ProgramHint{"public.app-category.video", std::nullopt}));

  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const auto listed = [&](ProgramFilter filter, const ProgramOverrideMap& overrides = {}) {
    std::vector<QString> result =
        ids(snapshot.programList(true, true, english, MemoryUsageSnapshot::Sort::ram, {}, filter, overrides).groups);
    std::sort(result.begin(), result.end());
    return result;
  };
  // Six processes but five groups, as two of them belong to the same app.
  EXPECT_EQ(listed(ProgramFilter::all()).size(), 5u);
  EXPECT_EQ(listed(ProgramFilter::macOS()), (std::vector<QString>{"org.example.Shell"}));
  EXPECT_EQ(listed(ProgramFilter::utilities()), (std::vector<QString>{"ex.kestrelworks.Quillora"}));
  EXPECT_EQ(listed(ProgramFilter::of(WorkflowCategory::everyday)), (std::vector<QString>{"firefox-esr"}));
  EXPECT_EQ(listed(ProgramFilter::of(WorkflowCategory::video)), (std::vector<QString>{"org.example.Mixed"}));
  EXPECT_EQ(listed(ProgramFilter::of(WorkflowCategory::none)), (std::vector<QString>{"org.example.Editor"}));

  // The user's word wins: a utility mark over recognition, a kind of work over a utility.
  ProgramOverrideMap overrides;
  // The third field marks a utility and the second sets the kind of work. Firefox, recognized as
  // everyday without any override, moves to the utilities and leaves everyday empty.
  overrides[firefox.id] = ProgramOverride{std::nullopt, std::nullopt, true};
  overrides[ourselves.id] = ProgramOverride{std::nullopt, WorkflowCategory::development, std::nullopt};
  // The user's kind of work also counts for a program whose hint places it with the system.
  overrides[shell.id] = ProgramOverride{std::nullopt, WorkflowCategory::development, std::nullopt};
  EXPECT_EQ(listed(ProgramFilter::utilities(), overrides), (std::vector<QString>{"firefox-esr"}));
  EXPECT_EQ(listed(ProgramFilter::of(WorkflowCategory::development), overrides),
            (std::vector<QString>{"ex.kestrelworks.Quillora", "org.example.Shell"}));
  EXPECT_TRUE(listed(ProgramFilter::of(WorkflowCategory::everyday), overrides).empty());
}

// The helper's group carries the browser's id, so the id of the notice's own app names no group
// here. Getting that id back shows that the lookup fell through to the notice's app.
TEST(MemoryUsageSnapshotTest, ANoticeOpensTheGroupHoldingItsProcessOnlyWhenItCarriesAGeneration) {
  AppProcessReading helper = reading({21, webContent, 300 * MiB, std::nullopt, 7});
  helper.presentedHost = firefox;
  helper.presentation = AppProcessReading::Presentation::webKitHost;
  const MemoryUsageSnapshot snapshot(std::nullopt, sample(1000, {helper}));
  AttentionNotice notice;
  notice.process = helper.identity;
  notice.app = webContent;
  notice.generation = 7;
  EXPECT_EQ(snapshot.groupID(notice), "firefox-esr");
  // Same process, other attribution: the notice is about an earlier owner, so it must not open the
  // group that holds the process now.
  notice.generation = 8;
  EXPECT_EQ(snapshot.groupID(notice), webContent.id);
  // The process identity still matches, but without a generation that isn't enough to pick its
  // group.
  notice.generation.reset();
  EXPECT_EQ(snapshot.groupID(notice), webContent.id);
}

TEST(MemoryUsageSnapshotTest, CPUPercentagesRoundHalvesUpAndNeverGoBelowZero) {
  // 0.125 is exact in binary, so 12.5 is a true half. Rounding halves to even would give 12.
  EXPECT_EQ(MemoryUsageSnapshot::cpuPercentText(0.125), "13%");
  EXPECT_EQ(MemoryUsageSnapshot::cpuPercentText(0.004), "0%");
  EXPECT_EQ(MemoryUsageSnapshot::cpuPercentText(-0.5), "0%");
  // Percentages are of one core, so values above 100% are normal and must not be capped.
  EXPECT_EQ(MemoryUsageSnapshot::cpuPercentText(2.5), "250%");
  MemoryUsageSnapshot::Group one;
  one.processes = 1;
  EXPECT_EQ(one.processText(), "1 process");
  one.processes = 0;
  EXPECT_EQ(one.processText(), "0 processes");
}

}  // namespace
}  // namespace tw
