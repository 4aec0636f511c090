/*
 * Checks the rows, order and notes of a program's process list, and how a single row words a
 * process and offers its menu. The list tests run readings through ProgramPageState first, because
 * the list combines the group it is given with the ended processes that the state remembers. The
 * row tests build a row straight from one member and an optional app name, and send key events to
 * it without showing a window.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/fake/ManualClock.h"
#include "ui/detail/ProgramPageState.h"
#include "ui/detail/ProgramProcessList.h"

namespace tw {
namespace {

constexpr std::uint64_t MB = 1ull << 20;
const QLocale english(QLocale::English, QLocale::UnitedStates);

MemoryUsageSnapshot::Member member(std::int32_t pid, std::optional<std::uint64_t> footprint,
                                   std::optional<QString> name = QStringLiteral("worker"),
                                   std::optional<double> cpu = 0.5) {
  MemoryUsageSnapshot::Member m;
  m.identity = AppProcessIdentity{pid, 5'000'000};
  m.generation = 1;
  m.name = std::move(name);
  m.footprint = footprint;
  m.cpu = cpu;
  return m;
}

MemoryUsageSnapshot reading(std::vector<MemoryUsageSnapshot::Member> members) {
  MemoryUsageSnapshot snapshot;
  MemoryUsageSnapshot::Group group;
  group.app = AppIdentity{QStringLiteral("org.example.Tool"), QStringLiteral("Tool")};
  group.processes = int(members.size());
  group.members = std::move(members);
  snapshot.groups.push_back(group);
  return snapshot;
}

TEST(ProgramProcessListTest, FortyFiveProcessesListFortyAndSayHowManyMore) {
  std::vector<MemoryUsageSnapshot::Member> members;
  // The footprint grows with the pid, so pid 45 is the largest and heads the list. Its 45 MB is
  // about 0.04 GB, shown as 0.0 GB.
  for (int pid = 1; pid <= 45; ++pid) members.push_back(member(pid, std::uint64_t(pid) * MB));
  ProgramPageState state(QStringLiteral("org.example.Tool"), nullptr, nullptr);
  const MemoryUsageSnapshot snapshot = reading(members);
  state.refresh(snapshot);
  ProgramProcessList list(state, snapshot.groups[0], true, false);
  ASSERT_EQ(list.rows().size(), 40u);
  EXPECT_EQ(list.notes(), QStringList{"and 5 more"});
  EXPECT_EQ(list.rows().front()->accessibleName(), "worker, PID 45, 50%, 0.0 GB");
  // The title counts all 45 processes, not the 40 rows.
  EXPECT_EQ(ProgramProcessList::title(snapshot.groups[0]), "Processes (45)");
}

TEST(ProgramProcessListTest, NotesForAProgramThatLeftAndEndedRowsAfterTheLiveOnes) {
  ProgramPageState state(QStringLiteral("org.example.Tool"), nullptr, nullptr);
  const MemoryUsageSnapshot first = reading({member(1, 2 * MB), member(2, MB)});
  state.refresh(first);
  const MemoryUsageSnapshot second = reading({member(1, 2 * MB)});
  // Pid 2 is missing from the second reading, so the state counts it as ended; its row follows pid
  // 1 and has no footprint text.
  state.refresh(second);
  ProgramProcessList live(state, second.groups[0], true, false);
  ASSERT_EQ(live.rows().size(), 2u);
  EXPECT_EQ(live.rows()[0]->cpuText(), "50%");
  EXPECT_EQ(live.rows()[1]->cpuText(), "Not seen");
  EXPECT_EQ(live.rows()[1]->ramText(), "");
  // "Processes (1)" heads the one running; the ended one has its own heading.
  EXPECT_EQ(ProgramProcessList::title(second.groups[0]), "Processes (1)");
  EXPECT_EQ(live.notes(), QStringList{"Ended (1)"});

  for (bool incomplete : {false, true}) {
    // lastSeen() holds only pid 1 by now. The third argument tells whether the program is in the
    // latest reading: with false, even pid 1 shows "Not seen". The last argument changes only the
    // wording of the first note.
    ProgramProcessList gone(state, *state.lastSeen(), false, incomplete);
    EXPECT_EQ(gone.notes(),
              (QStringList{incomplete ? "The latest reading was incomplete; these were its processes when last seen."
                                      : "Not in the latest reading; these were its processes when last seen.",
                           "Ended (1)"}));
    for (const ProcessRow* row : gone.rows()) EXPECT_EQ(row->cpuText(), "Not seen");
  }

  ProgramPageState empty(QStringLiteral("org.example.Tool"), nullptr, nullptr);
  // The group is present but has no members, so the list gives a note in place of rows.
  const MemoryUsageSnapshot none = reading({});
  empty.refresh(none);
  ProgramProcessList nothing(empty, none.groups[0], true, false);
  EXPECT_TRUE(nothing.rows().empty());
  EXPECT_EQ(nothing.notes(), QStringList{"Process details appear after the next reading."});
}

TEST(ProcessRowTest, TheRowShowsAndFindsTheAppNameWhenOneIsRemembered) {
  struct Case {
    const char* name;
    MemoryUsageSnapshot::Member member;
    std::optional<QString> appName;
    QString shown;
    QString help;
    std::optional<QString> term;
    QString cpu;
    QString ram;
  };
  // 3 × 2^29 bytes is 1.5 GB at 2^30 bytes each, and a CPU of 2.0 is two full cores, 200%. A
  // footprint of zero is a real value and shows "0.0 GB", while an absent one shows "Unreadable".
  // The search term keeps the raw newline that the shown name replaces with a space.
  const Case cases[] = {
      {"remembered", member(1, 3 * (1ull << 29)), QStringLiteral("Tool Studio"), "Tool Studio", "Tool Studio · worker",
       QStringLiteral("Tool Studio"), "50%", "1.5 GB"},
      {"own name, two cores", member(2, 0, QStringLiteral("worker"), 2.0), std::nullopt, "worker", "worker",
       QStringLiteral("worker"), "200%", "0.0 GB"},
      {"no name, unreadable", member(3, std::nullopt, std::nullopt, std::nullopt), std::nullopt, "Process", "Process",
       std::nullopt, "–", "Unreadable"},
      {"control characters", member(4, MB, QStringLiteral("evil\nname")), std::nullopt, "evil name", "evil name",
       QStringLiteral("evil\nname"), "50%", "0.0 GB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessRow row(c.member, c.appName, false);
    // Keeps the row's own texts independent of the machine's locale. ramText() is static, so it
    // gets the locale as an argument instead.
    row.setLocale(english);
    EXPECT_EQ(row.nameText(), c.shown);
    EXPECT_EQ(row.nameHelp(), c.help);
    EXPECT_EQ(row.term(), c.term);
    EXPECT_EQ(row.cpuText(), c.cpu);
    EXPECT_EQ(ProcessRow::ramText(c.member, false, english), c.ram);
  }
}

// A row with a menu takes the focus and opens the same menu on Shift+F10; it is one element.
TEST(ProcessRowTest, ShiftF10OpensTheRowsMenu) {
  ProcessRow row(member(7, MB), std::nullopt, false);
  EXPECT_EQ(row.focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&row)->childCount(), 0);
  QString found;
  row.onFind = [&](const QString& term) { found = term; };
  QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
  QApplication::sendEvent(&row, &shiftF10);
  // The menu opens without a loop of its own, as the right-click's does.
  QStringList offered;
  // If no menu opened, offered stays empty and the expectation below fails, where a null pointer
  // would crash the test. The entries are read and triggered before the menu is closed.
  if (auto* menu = row.findChild<QMenu*>()) {
    for (QAction* action : menu->actions()) offered << action->text();
    menu->actions().first()->trigger();
    menu->close();
  }
  EXPECT_EQ(offered, QStringList{"Find in System Monitor"});
  EXPECT_EQ(found, "worker");

  // With no name there is no term to search for, so the row takes no focus.
  ProcessRow nameless(member(8, MB, std::nullopt), std::nullopt, false);
  EXPECT_EQ(nameless.focusPolicy(), Qt::NoFocus);
}

// Without a system monitor to search in, the row's menu offers nothing: it would tell the user to paste
// into nothing.
TEST(ProcessRowTest, NoSystemMonitorNoFindInTheMenu) {
  ProcessRow row(member(7, MB), std::nullopt, false);
  row.onFind = [](const QString&) {};
  // onFind is set and the member has a name, so only this answer can keep the menu away.
  row.findOffered = [] { return false; };
  QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
  QApplication::sendEvent(&row, &shiftF10);
  EXPECT_EQ(row.findChild<QMenu*>(), nullptr);
}

}  // namespace
}  // namespace tw
