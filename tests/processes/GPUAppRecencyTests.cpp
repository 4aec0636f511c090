/*
 * Checks how GPU shares measured per process become a short list of apps. A sample of processes
 * yields the owning app of each, a process without an owner is traced through its ancestors, and
 * the shares are added up per app, cut at a minimum and limited in number. Places still free then
 * go to apps seen a short while ago. Processes are matched by pid and start time together, so a
 * reused pid does not inherit an app.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "processes/GPUAppRecency.h"

namespace tw {
namespace {

using GPUAppRecency::Entries;
using GPUAppRecency::Entry;
using GPUAppRecency::Lineage;
using GPUAppRecency::Lineages;
using GPUAppRecency::Owners;

// The shared start time of the test's processes, so identities differ by pid alone unless a case
// passes another start.
constexpr std::uint64_t kStart = 1'700'000'000'000'000;

AppProcessIdentity identity(std::int32_t pid, std::uint64_t start = kStart) { return AppProcessIdentity{pid, start}; }

AppIdentity app(const char* id, const char* name) {
  return AppIdentity{QString::fromLatin1(id), QString::fromLatin1(name)};
}

// The flag marks a row filled in from memory and not measured now, so only expected results of
// merge() set it.
AppGPUUsage row(const char* id, const char* name, double share, bool isRecent = false) {
  return AppGPUUsage{QString::fromLatin1(id), QString::fromLatin1(name), share, isRecent};
}

AppProcessReading reading(std::int32_t pid, AppIdentity program) {
  AppProcessReading reading;
  reading.identity = identity(pid);
  reading.app = std::move(program);
  return reading;
}

TEST(GPUAppRecencyTest, OwnersAreTheAppsAPassCountedProcessesUnder) {
  AppUsageSample sample;
  const auto add = [&](AppProcessReading r) { sample.processes.emplace(r.identity, std::move(r)); };
  add(reading(10, app("org.example.Editor", "Editor")));
  // A bare executable and the simulator group are no apps here: processes 11 and 12 are missing
  // from the expected owners.
  add(reading(11, AppIdentity::ofExecutable(QStringLiteral("/usr/bin/glxgears"))));
  add(reading(12, AppIdentity::simulatorGroup()));
  // Shown under a host, this helper counts for that host: the owner is Browser and not Web Helper.
  AppProcessReading helper = reading(13, app("org.example.WebHelper", "Web Helper"));
  helper.presentedHost = app("org.example.Browser", "Browser");
  helper.presentation = AppProcessReading::Presentation::webKitHost;
  add(helper);
  // Here the same field works the other way round: under webKitRole it holds only the role's
  // label, so the process's own app, Browser, stays the owner.
  AppProcessReading role = reading(14, app("org.example.Browser", "Browser"));
  role.presentedHost = app("process:webcontent", "WebKit Web Content");
  role.presentation = AppProcessReading::Presentation::webKitRole;
  add(role);

  EXPECT_EQ(GPUAppRecency::owningApplications(sample), (Owners{{identity(10), app("org.example.Editor", "Editor")},
                                                               {identity(13), app("org.example.Browser", "Browser")},
                                                               {identity(14), app("org.example.Browser", "Browser")}}));
}

TEST(GPUAppRecencyTest, AppsFromProcessShares) {
  // Processes 1 and 2 share the id "a" under different names, to show that ids group the shares
  // and the first process gives the name.
  const Owners owners = {{identity(1), app("a", "Alpha")},  {identity(2), app("a", "Alpha again")},
                         {identity(3), app("b", "Beta")},   {identity(4), app("c", "")},
                         {identity(5), app("d", "Delta")},  {identity(6), app("e", "Echo")},
                         {identity(7), app("f", "Foxtrot")}};
  Lineages lineages;
  // Each lineage holds just the process itself, which keeps the search through ancestors out of
  // this test.
  for (std::int32_t pid = 1; pid <= 7; ++pid) lineages[pid] = {identity(pid)};
  // Process 99 has a lineage but no owner; 98, used in a case below, has neither.
  lineages[99] = {identity(99)};
  struct Case {
    const char* what;
    std::map<std::int32_t, double> shares;
    std::vector<AppGPUUsage> apps;
  };
  // The minimum applies to an app's sum and not to each process: 0.004 and 0.007 are both below
  // 0.01, but their 0.011 passes. In the last case Alpha gets 0.9 + 0.8 = 1.7, Delta 0.3 and
  // Foxtrot 0.2 follow, and Beta and Echo fall outside the limit of three.
  const std::vector<Case> cases = {
      {"two processes of one app add up and pass the minimum; the first one names it",
       {{1, 0.004}, {2, 0.007}},
       {row("a", "Alpha", 0.011)}},
      {"below the minimum", {{3, 0.009}}, {}},
      {"exactly the minimum stays", {{3, 0.01}}, {row("b", "Beta", 0.01)}},
      {"an app without a name is shown by its id", {{4, 0.5}}, {row("c", "c", 0.5)}},
      {"processes without an owner, or without a lineage, are left out",
       {{99, 0.9}, {98, 0.9}, {3, 0.2}},
       {row("b", "Beta", 0.2)}},
      {"the three largest of five, and an app may pass the whole GPU",
       {{1, 0.9}, {2, 0.8}, {3, 0.1}, {5, 0.3}, {6, 0.05}, {7, 0.2}},
       {row("a", "Alpha", 1.7), row("d", "Delta", 0.3), row("f", "Foxtrot", 0.2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<AppGPUUsage> apps = GPUAppRecency::apps(c.shares, lineages, owners, 3, 0.01);
    // Must stop the test on a mismatch, since the loop indexes the expected rows by the result's
    // size.
    ASSERT_EQ(apps.size(), c.apps.size());
    for (std::size_t i = 0; i < apps.size(); ++i) {
      EXPECT_EQ(apps[i].id, c.apps[i].id);
      EXPECT_EQ(apps[i].name, c.apps[i].name);
      // Shares are sums of doubles, so 0.9 + 0.8 may differ from 1.7 in the last bits; that is why
      // rows are compared field by field.
      EXPECT_DOUBLE_EQ(apps[i].share, c.apps[i].share);
      EXPECT_FALSE(apps[i].isRecent);
    }
  }
}

// The app's process 10 started a helper 20, which started 30, which started 40, which started 50.
TEST(GPUAppRecencyTest, AProcessWorksForTheAppOfItsNearestOwnedAncestorWithinThreeHops) {
  const Owners owners = {{identity(10), app("org.example.Editor", "Editor")},
                         {identity(60), app("org.example.Game", "Game")}};
  struct Case {
    const char* what;
    Lineage lineage;
    std::optional<AppIdentity> owner;
  };
  // A lineage starts with the process itself and goes on to its parent, so the third ancestor is
  // its fourth element.
  const std::vector<Case> cases = {
      {"a process of the app", {identity(10), identity(1)}, app("org.example.Editor", "Editor")},
      {"a process the pass counted outside any app, or that started after it",
       {identity(20), identity(10)},
       app("org.example.Editor", "Editor")},
      {"the third ancestor",
       {identity(40), identity(30), identity(20), identity(10)},
       app("org.example.Editor", "Editor")},
      {"the nearest owned ancestor wins", {identity(60), identity(10)}, app("org.example.Game", "Game")},
      {"a pid the system gave to another process is not the app's", {identity(10, kStart + 1)}, std::nullopt},
      {"no ancestor of an app", {identity(70), identity(71)}, std::nullopt},
      {"nothing read", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GPUAppRecency::owningApplication(c.lineage, owners), c.owner);
  }

  // Read from the process table: the fourth ancestor is not looked at, process 1 never, and a
  // parent that cannot be read ends the lineage.
  ManualClock clock(Date(1'700'000'000), 1000);
  FakeProcessSource processes(clock);
  const auto process = [](std::int32_t pid, std::optional<std::int32_t> parent) {
    FakeProcess p;
    p.pid = pid;
    p.start = kStart;
    p.parentPid = parent;
    return p;
  };
  // Process 50 descends from 10 through 40, 30 and 20. The parent of 80 is not in the table, and
  // 90 does not exist, so its lineage is empty.
  processes.setProcesses({process(1, std::nullopt), process(10, 1), process(20, 10), process(30, 20), process(40, 30),
                          process(50, 40), process(80, 79)});
  const std::vector<std::pair<std::int32_t, Lineage>> lineages = {
      {50, {identity(50), identity(40), identity(30), identity(20)}},
      {20, {identity(20), identity(10)}},
      {80, {identity(80)}},
      {90, {}},
  };
  for (const auto& [pid, lineage] : lineages) {
    SCOPED_TRACE(pid);
    EXPECT_EQ(GPUAppRecency::lineage(processes, pid), lineage);
  }
  // Editor owns process 10, but that is the fourth ancestor of 50 and not part of the lineage
  // read, so 50 stays without an owner.
  EXPECT_EQ(GPUAppRecency::owningApplication(GPUAppRecency::lineage(processes, 50), owners), std::nullopt);
}

TEST(GPUAppRecencyTest, RecentAppsFillTheFreePlaces) {
  struct Case {
    const char* what;
    std::vector<AppGPUUsage> current;
    Entries before;
    std::vector<AppGPUUsage> shown;
    std::vector<QString> remembered;
  };
  const double now = 100;
  // The calls below allow 3 places and a window of 30 s. With now at 100, B was last seen at 90
  // and stays, while C, seen at 69, is 31 s old and is dropped from the memory too. In the last
  // case x is newest, y and z tie at 8 s and go by name, and w finds no place but is still
  // remembered.
  const std::vector<Case> cases = {
      {"an app seen 10 s ago is recent, one seen 31 s ago is forgotten",
       {row("A", "A", 0.5)},
       {{"B", Entry{row("B", "B", 0.2), now - 10}}, {"C", Entry{row("C", "C", 0.3), now - 31}}},
       {row("A", "A", 0.5), row("B", "B", 0.2, true)},
       {"A", "B"}},
      {"exactly the window old stays",
       {},
       {{"B", Entry{row("B", "B", 0.2), now - 30}}},
       {row("B", "B", 0.2, true)},
       {"B"}},
      {"a full list leaves no place, but the recent app is kept",
       {row("A", "A", 0.5), row("B", "B", 0.4), row("C", "C", 0.3)},
       {{"D", Entry{row("D", "D", 0.9), now - 5}}},
       {row("A", "A", 0.5), row("B", "B", 0.4), row("C", "C", 0.3)},
       {"A", "B", "C", "D"}},
      {"a measured app replaces its memory and is not repeated",
       {row("A", "A", 0.5)},
       {{"A", Entry{row("A", "A", 0.1), now - 20}}},
       {row("A", "A", 0.5)},
       {"A"}},
      {"most recently seen first, then by name",
       {},
       {{"z", Entry{row("z", "Beta", 0.1), now - 8}},
        {"y", Entry{row("y", "Alpha", 0.2), now - 8}},
        {"x", Entry{row("x", "Gamma", 0.3), now - 2}},
        {"w", Entry{row("w", "Delta", 0.4), now - 20}}},
       {row("x", "Gamma", 0.3, true), row("y", "Alpha", 0.2, true), row("z", "Beta", 0.1, true)},
       {"w", "x", "y", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // merge() changes the memory it is given, so it works on a copy and the case keeps its
    // starting state.
    Entries entries = c.before;
    EXPECT_EQ(GPUAppRecency::merge(c.current, entries, 3, now, 30), c.shown);
    // Collected apart from the shown rows, because an app can be remembered without getting a
    // place.
    std::vector<QString> remembered;
    for (const auto& [id, entry] : entries) remembered.push_back(id);
    EXPECT_EQ(remembered, c.remembered);
  }
  Entries entries;
  GPUAppRecency::merge({row("A", "A", 0.5)}, entries, 3, now, 30);
  // A measured app is stored with the current time and without the recent mark, which belongs only
  // to rows later shown from memory.
  EXPECT_EQ(entries.at("A"), (Entry{row("A", "A", 0.5), now}));
}

}  // namespace
}  // namespace tw
