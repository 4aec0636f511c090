/*
 * Checks that a program's detail page takes a new reading by updating the widgets it already has,
 * not by building them again. The fixture shows the page with a first reading; a test then notes
 * widgets, focus or rows, hands over another reading through setSnapshot() and compares. Processes
 * are matched between readings by identity, so a pid used twice means the same process.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include "WidgetTree.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/detail/ProgramDetailView.h"
#include "ui/detail/ProgramProcessList.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/Popover.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr std::uint64_t MB = 1ull << 20;
const QString id = QStringLiteral("org.example.Tool");

MemoryUsageSnapshot::Member member(std::int32_t pid, std::uint64_t footprint, double cpu) {
  MemoryUsageSnapshot::Member m;
  // The start time is fixed, so equal pids in two readings give equal identities.
  m.identity = AppProcessIdentity{pid, 5'000'000};
  m.generation = 1;
  m.name = QStringLiteral("tool");
  m.footprint = footprint;
  m.cpu = cpu;
  return m;
}

// Builds a complete reading of one group whose totals are summed from its members. Footprint and
// CPU are dereferenced unchecked, so the members passed in need both; with no members the totals
// stay unset.
MemoryUsageSnapshot reading(double date, std::vector<MemoryUsageSnapshot::Member> members) {
  MemoryUsageSnapshot snapshot;
  snapshot.date = Date(date);
  snapshot.inventoryComplete = true;
  MemoryUsageSnapshot::Group group;
  group.app = AppIdentity{id, QStringLiteral("Tool")};
  group.processes = int(members.size());
  for (const MemoryUsageSnapshot::Member& m : members) {
    group.footprint = group.footprint.value_or(0) + *m.footprint;
    group.cpu = group.cpu.value_or(0) + *m.cpu;
  }
  group.members = std::move(members);
  snapshot.groups.push_back(group);
  return snapshot;
}

class ProgramPageInPlaceTest : public ::testing::Test {
 protected:
  ProgramPageInPlaceTest() {
    page.resize(720, 760);
    page.show();
    // Focus only counts in an active window: if the page were not shown and activated, hasFocus()
    // would stay false in the tests.
    QApplication::setActiveWindow(&page);
    page.setSnapshot(reading(1, {member(10, 300 * MB, 0.2), member(11, 100 * MB, 0.1)}));
    QApplication::processEvents();
  }

  test::TempFolder folder;
  FakePlatform platform{folder.path(), Date(1'700'000'000), 1000};
  Settings settings{platform.userDefaults(), platform.notifications()};
  ViewContext context;
  // Declared last because it is given pointers to settings and context: members are destroyed in
  // reverse order, so both outlive the page.
  ProgramDetailView page{id, ProgramPageServices{&settings}, std::nullopt, &context};
};

// The same reading again, as every tick between two process passes brings it, changes nothing.
TEST_F(ProgramPageInPlaceTest, TheSameReadingAgainChangesNothing) {
  page.kindButton()->setFocus();
  const auto before = test::widgetsUnder(page);
  const QString spoken = page.tileViews()[1]->accessibleName();
  page.setSnapshot(reading(1, {member(10, 300 * MB, 0.2), member(11, 100 * MB, 0.1)}));
  EXPECT_TRUE(test::sameWidgets(before, page));
  EXPECT_TRUE(page.kindButton()->hasFocus());
  EXPECT_EQ(page.tileViews()[1]->accessibleName(), spoken);
}

// A new reading changes the figures in the widgets that show them; focus, the disclosure and the
// kind picker stay as the user left them.
TEST_F(ProgramPageInPlaceTest, ANewReadingChangesOnlyTheFigures) {
  for (QWidget* focused :
       {static_cast<QWidget*>(page.kindButton()), static_cast<QWidget*>(page.processes()->button())}) {
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());
    const auto before = test::widgetsUnder(page);
    // Total CPU goes from 0.2 + 0.1 to 0.7 + 0.1, so the tile reads 80%; the first row is pid 10
    // alone, 70%.
    page.setSnapshot(reading(2, {member(10, 500 * MB, 0.7), member(11, 100 * MB, 0.1)}));
    EXPECT_TRUE(test::sameWidgets(before, page));
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_EQ(page.tileViews()[1]->accessibleName(), "CPU, 80%, 100% is one core");
    EXPECT_EQ(page.processList()->rows()[0]->cpuText(), "70%");
    // Back to the first figures, so the second pass again has a change to show.
    page.setSnapshot(reading(1, {member(10, 300 * MB, 0.2), member(11, 100 * MB, 0.1)}));
  }

  page.processes()->setExpanded(false);
  page.kindButton()->click();
  ASSERT_NE(page.picker(), nullptr);
  ASSERT_TRUE(page.picker()->isVisible());
  page.setSnapshot(reading(3, {member(10, 400 * MB, 0.5), member(11, 100 * MB, 0.1)}));
  EXPECT_TRUE(page.picker()->isVisible());
  EXPECT_FALSE(page.processes()->isExpanded());
}

// Rows are kept by process: one that ends keeps its row, greyed; one that starts gets a new row.
TEST_F(ProgramPageInPlaceTest, ProcessRowsAreKeptByProcess) {
  const std::vector<ProcessRow*> rows = page.processList()->rows();
  ASSERT_EQ(rows.size(), 2u);
  // A QPointer turns null if the row is deleted, so the comparison below would fail instead of
  // matching a dangling address.
  const QPointer<ProcessRow> ending = rows[1];
  ending->setFocus();
  // Pid 12 comes first in the input, yet rows go by footprint: 300 MB, then 200 MB, then the ended
  // pid 11.
  page.setSnapshot(reading(2, {member(12, 200 * MB, 0.3), member(10, 300 * MB, 0.2)}));
  const std::vector<ProcessRow*> after = page.processList()->rows();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], rows[0]);  // pid 10, still the largest
  EXPECT_NE(after[1], rows[1]);  // pid 12, new
  EXPECT_EQ(after[2], ending.data());
  EXPECT_EQ(ending->cpuText(), "Not seen");
  EXPECT_TRUE(ending->hasFocus());
  EXPECT_EQ(page.processes()->button()->text(), "Processes (2)");
}

}  // namespace
}  // namespace tw
