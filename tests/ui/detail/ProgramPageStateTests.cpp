/*
 * Checks what a program's page remembers from one reading to the next: the group last seen, the
 * processes that ended and the app names found for them. The tests feed readings to refresh() in
 * order, since the outcome depends on the earlier ones, and then look at the state. The membership
 * tests pass null sources, so no names are looked up; the name tests use fakes for processes and
 * running applications, and some count the questions asked.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/fake/ManualClock.h"
#include "ui/detail/ProgramPageState.h"

namespace tw {
namespace {

// Shared by the readings and the fake processes, because a name is kept only if the start times
// agree.
constexpr std::uint64_t start = 5'000'000;

MemoryUsageSnapshot::Member member(std::int32_t pid, std::optional<std::uint64_t> footprint = 1 << 20,
                                   std::optional<QString> name = QStringLiteral("worker")) {
  MemoryUsageSnapshot::Member m;
  m.identity = AppProcessIdentity{pid, start};
  m.generation = 1;
  m.name = std::move(name);
  m.footprint = footprint;
  return m;
}

MemoryUsageSnapshot reading(std::vector<MemoryUsageSnapshot::Member> members, const QString& id = "org.example.Tool") {
  MemoryUsageSnapshot snapshot;
  MemoryUsageSnapshot::Group group;
  group.app = AppIdentity{id, QStringLiteral("Tool")};
  group.processes = int(members.size());
  group.members = std::move(members);
  snapshot.groups.push_back(group);
  return snapshot;
}

std::vector<std::int32_t> pids(const std::vector<MemoryUsageSnapshot::Member>& members) {
  std::vector<std::int32_t> result;
  for (const MemoryUsageSnapshot::Member& m : members) result.push_back(m.identity.pid);
  return result;
}

TEST(ProgramPageStateTest, AReadingWithoutTheProgramKeepsWhatWasSeen) {
  ProgramPageState state(QStringLiteral("org.example.Tool"), nullptr, nullptr);
  state.refresh(reading({member(1), member(2)}));
  // Neither another program's reading nor an absent one may replace the group or end its
  // processes.
  state.refresh(reading({member(3)}, QStringLiteral("org.example.Other")));
  state.refresh(std::nullopt);
  ASSERT_TRUE(state.lastSeen());
  EXPECT_EQ(pids(state.lastSeen()->members), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(state.ended().empty());
  EXPECT_EQ(state.currentGroup(reading({member(3)}, QStringLiteral("org.example.Other"))), std::nullopt);
}

TEST(ProgramPageStateTest, EndedKeepsTheLastTwentyInTheEarlierReadingsOrder) {
  ProgramPageState state(QStringLiteral("org.example.Tool"), nullptr, nullptr);
  std::vector<MemoryUsageSnapshot::Member> many;
  for (int pid = 100; pid < 126; ++pid) many.push_back(member(pid));
  state.refresh(reading(many));
  // Pids 101 to 125 end at once, 25 of them. The list holds 20, so 101 to 105 drop out and 106 to
  // 125 stay in order.
  state.refresh(reading({member(100)}));
  std::vector<std::int32_t> expected;
  for (int pid = 106; pid < 126; ++pid) expected.push_back(pid);
  EXPECT_EQ(pids(state.ended()), expected);
}

TEST(ProgramPageStateTest, AReturnAfterAGapEndsWhatWentMissingAndAReturningProcessIsNeverListedTwice) {
  ProgramPageState state(QStringLiteral("org.example.Tool"), nullptr, nullptr);
  state.refresh(reading({member(1), member(2), member(3)}));
  state.refresh(std::nullopt);
  // The comparison is with the group last seen before the gap, so 2 and 3 count as ended now.
  state.refresh(reading({member(1)}));
  EXPECT_EQ(pids(state.ended()), (std::vector<std::int32_t>{2, 3}));
  // An incomplete reading missed 3: it is live again, so it is no longer ended.
  state.refresh(reading({member(1), member(3)}));
  EXPECT_EQ(pids(state.ended()), (std::vector<std::int32_t>{2}));
  EXPECT_FALSE(state.isEndedMember(member(3).id()));
}

TEST(ProgramPageStateTest, ListedMembersAreTheFortyLargestInAStableOrder) {
  MemoryUsageSnapshot::Group group;
  // Footprints cycle through 0 to 4 MiB, so nine pids share each size. Pids 4, 9, 14 and so on
  // hold 4 MiB and lead the list, keeping their input order.
  for (int pid = 1; pid <= 45; ++pid) group.members.push_back(member(pid, std::uint64_t(pid % 5) << 20));
  group.members.push_back(member(99, std::nullopt));
  const std::vector<MemoryUsageSnapshot::Member> listed = ProgramPageState::listedMembers(group);
  ASSERT_EQ(listed.size(), 40u);
  EXPECT_EQ(pids(listed).front(), 4);  // the first of the largest
  EXPECT_EQ(listed[1].identity.pid, 9);
  MemoryUsageSnapshot::Group small;
  // An unknown footprint ranks level with zero: 9 has one byte and leads, while 7 and 8 tie and
  // keep their input order.
  small.members = {member(7, std::nullopt), member(8, 0), member(9, 1)};
  EXPECT_EQ(pids(ProgramPageState::listedMembers(small)), (std::vector<std::int32_t>{9, 7, 8}));
}

class ProgramNamesTest : public ::testing::Test {
 protected:
  ProgramNamesTest() {
    FakeProcess process;
    process.pid = 10;
    process.start = start;
    process.executablePath = QStringLiteral("/opt/tool/bin/worker");
    processes_.setProcesses({process});
  }
  void app(const QString& path, const QString& name) {
    applications_.applications[10] = RunningApplication{path, name, QString()};
  }

  ManualClock clock_{Date(1'700'000'000), 1000};
  // The fake needs the clock, and state_ takes the addresses of both fakes, so the declaration
  // order matters.
  FakeProcessSource processes_{clock_};
  FakeRunningApplications applications_;
  ProgramPageState state_{QStringLiteral("org.example.Tool"), &processes_, &applications_};
};

TEST_F(ProgramNamesTest, AnAppNameIsKeptOnlyWhilePidStartAndExecutableAgree) {
  struct Case {
    const char* name;
    QString path;
    QString appName;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {"another name", "/opt/tool/bin/worker", "  Tool Studio\n", QStringLiteral("Tool Studio")},
      {"the executable's own name", "/opt/tool/bin/worker", "worker", std::nullopt},
      {"only white space", "/opt/tool/bin/worker", " \n ", std::nullopt},
      {"another executable", "/opt/tool/bin/helper", "Tool Studio", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state per case, so that a name remembered from one can't answer for the next.
    ProgramPageState state(QStringLiteral("org.example.Tool"), &processes_, &applications_);
    app(c.path, c.appName);
    state.refresh(reading({member(10)}));
    EXPECT_EQ(state.displayNames().value(member(10).id()), c.expected.value_or(QString()));
    EXPECT_EQ(state.displayName(member(10)), c.expected ? c.expected : QStringLiteral("worker"));
  }
}

TEST_F(ProgramNamesTest, APidReusedBetweenTheChecksDropsTheName) {
  app("/opt/tool/bin/worker", "Tool Studio");
  // Runs while the application lookup is under way. Pid and path stay the same and only the start
  // time moves by one, so the name is dropped only if the process is read after the answer.
  applications_.beforeAnswer = [this](std::int32_t) {
    FakeProcess replacement;
    replacement.pid = 10;
    replacement.start = start + 1;
    replacement.executablePath = QStringLiteral("/opt/tool/bin/worker");
    processes_.setProcesses({replacement});
  };
  state_.refresh(reading({member(10)}));
  EXPECT_TRUE(state_.displayNames().isEmpty());
}

TEST_F(ProgramNamesTest, AnUnreadableOrUnnamedProcessIsNotLookedUpAndEndedNamesStayWhileListed) {
  app("/opt/tool/bin/worker", "Tool Studio");
  // The process source knows only pid 10. Pid 11 can't be read there and pid 12 has no name, so
  // neither leads to a question.
  state_.refresh(reading({member(10), member(11), member(12, 1, std::nullopt)}));
  EXPECT_EQ(applications_.questions, QList<std::int32_t>{10});
  // Process 10 ends: its name stays with its ended row.
  processes_.setProcesses({});
  // Pid 10 can't be read any more and is not asked about again, so its name can only come from
  // what the state kept.
  state_.refresh(reading({member(11)}));
  EXPECT_EQ(state_.displayNames().value(member(10).id()), QStringLiteral("Tool Studio"));
  EXPECT_EQ(applications_.questions, QList<std::int32_t>{10});
}

TEST_F(ProgramNamesTest, AtMostFortyLookupsPerReading) {
  std::vector<MemoryUsageSnapshot::Member> members;
  std::vector<FakeProcess> processes;
  for (int pid = 1; pid <= 45; ++pid) {
    members.push_back(member(pid));
    FakeProcess p;
    p.pid = pid;
    p.start = start;
    processes.push_back(p);
  }
  // All 45 are readable and named, so only the cap of 40 holds the number of questions down.
  processes_.setProcesses(processes);
  state_.refresh(reading(members));
  EXPECT_EQ(applications_.questions.size(), 40);
}

}  // namespace
}  // namespace tw
