#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "WidgetTree.h"
#include "platform/fake/FakeSystemMonitorLauncher.h"
#include "platform/fake/InlineWorker.h"
#include "ui/detail/MemoryDetailView.h"
#include "ui/detail/ProgramDetailView.h"
#include "ui/detail/ProgramListView.h"
#include "ui/detail/ProgramProcessList.h"
#include "ui/kit/MemoryDetailFocus.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerRow.h"

namespace tw {
namespace {

using Sort = MemoryUsageSnapshot::Sort;
constexpr std::uint64_t MB = 1ull << 20;

MemoryUsageSnapshot::Group group(const QString &id, std::uint64_t footprint, std::int32_t pid) {
  MemoryUsageSnapshot::Group g;
  g.app = AppIdentity{id, id.section(u'.', -1)};
  g.footprint = footprint;
  g.processes = 1;
  MemoryUsageSnapshot::Member member;
  member.identity = AppProcessIdentity{pid, 1};
  member.generation = 7;
  member.name = g.app.name;
  member.footprint = footprint;
  g.members.push_back(member);
  return g;
}

// Forty programs, so the list scrolls; "ex.host" also holds the web helper of
// pid 4242.
MemoryUsageSnapshot manyPrograms() {
  MemoryUsageSnapshot snapshot;
  for (int i = 0; i < 40; ++i) {
    snapshot.groups.push_back(
        group(QStringLiteral("ex.app%1").arg(i, 2, 10, QChar(u'0')), (900 - i * 10) * MB, 100 + i));
  }
  MemoryUsageSnapshot::Group host = group(QStringLiteral("ex.host"), 300 * MB, 4000);
  MemoryUsageSnapshot::Member helper;
  helper.identity = AppProcessIdentity{4242, 1};
  helper.generation = 9;
  helper.footprint = 100 * MB;
  host.members.push_back(helper);
  snapshot.groups.push_back(host);
  return snapshot;
}

AttentionNotice helperNotice() {
  AttentionNotice notice;
  notice.kind = AttentionNotice::Kind::cpu;
  notice.process = AppProcessIdentity{4242, 1};
  notice.generation = 9;
  notice.app = AppIdentity{QStringLiteral("ex.webhelper"), QStringLiteral("Web Helper")};
  notice.id = QStringLiteral("episode-1");
  return notice;
}

class MemoryDetailViewTest : public ::testing::Test {
 protected:
  MemoryDetailViewTest() {
    context.setReduceMotion(true);
    view.resize(760, 600);
  }

  void open(bool withSnapshot = true) {
    if (withSnapshot) view.setSnapshot(manyPrograms());
    view.show();
    QCoreApplication::processEvents();
  }
  int scroll() const { return view.list().scrollArea()->verticalScrollBar()->value(); }

  ViewContext context;
  // A system monitor is found, so process rows offer their menu.
  FakeSystemMonitorLauncher launcher;
  SystemMonitorApp systemMonitor{launcher, std::make_unique<InlineWorker>()};
  const bool monitorKnown = (context.setSystemMonitorApp(&systemMonitor), true);
  MemoryDetailFocus focus;
  MemoryDetailView view{&focus, &context};
};

TEST_F(MemoryDetailViewTest, TokenZeroShowsTheListInItsInitialState) {
  open();
  EXPECT_EQ(view.selectedProgram(), std::nullopt);
  EXPECT_EQ(view.list().sort(), Sort::ram);
  EXPECT_EQ(view.list().search(), QString());
  EXPECT_EQ(view.list().filter(), ProgramFilter::all());
}

// The request held when the window opens is applied then.
TEST_F(MemoryDetailViewTest, OpeningAppliesTheHeldListRequest) {
  focus.showList(Sort::cpu, QStringLiteral("app1"), ProgramFilter::all());
  open();
  EXPECT_EQ(view.list().sort(), Sort::cpu);
  EXPECT_EQ(view.list().search(), "app1");
}

TEST_F(MemoryDetailViewTest, AListRequestWhileAPageShowsReturnsAtOnceWithoutScrolling) {
  context.setReduceMotion(false);
  open();
  view.openProgram(QStringLiteral("ex.app30"));
  ASSERT_NE(view.page(), nullptr);
  const int before = scroll();
  focus.showList(Sort::cpu, QStringLiteral("app"), ProgramFilter::all());
  EXPECT_EQ(view.page(), nullptr);
  EXPECT_FALSE(view.isFading());
  QCoreApplication::processEvents();
  EXPECT_EQ(scroll(), before);
  EXPECT_EQ(view.list().sort(), Sort::cpu);
  EXPECT_EQ(view.list().search(), "app");
}

TEST_F(MemoryDetailViewTest, APlainProgramRequestKeepsTheListStateAndLastProgram) {
  open();
  view.list().setSearch(QStringLiteral("app"));
  view.list().setSort(Sort::cpu);
  view.openProgram(QStringLiteral("ex.app05"));
  view.goBack();
  focus.showProgram(QStringLiteral("ex.app12"));
  EXPECT_EQ(view.selectedProgram(), "ex.app12");
  EXPECT_EQ(view.lastProgram(), "ex.app05");
  EXPECT_EQ(view.list().search(), "app");
  EXPECT_EQ(view.list().sort(), Sort::cpu);
  EXPECT_EQ(view.reviewNotice(), std::nullopt);
  EXPECT_EQ(view.page()->name(), "app12");
}

TEST_F(MemoryDetailViewTest, ANoticeForAHelperOpensItsHostAndGoingBackScrollsToThatRow) {
  open();
  view.list().setSearch(QStringLiteral("app"));
  focus.showNotice(helperNotice());
  EXPECT_EQ(view.selectedProgram(), "ex.host");
  EXPECT_EQ(view.reviewProgram(), "ex.host");
  EXPECT_EQ(view.lastProgram(), "ex.host");
  EXPECT_EQ(view.warning(), helperNotice());
  EXPECT_EQ(view.pageID(), "ex.hostepisode-1");
  EXPECT_EQ(view.list().search(), QString());
  EXPECT_EQ(view.list().sort(), Sort::cpu);

  // Escape on the page goes back; the scroll waits for the list to be in place.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(view.page(), &escape);
  EXPECT_EQ(view.selectedProgram(), std::nullopt);
  EXPECT_EQ(view.reviewNotice(), std::nullopt);
  EXPECT_EQ(scroll(), 0);
  QCoreApplication::processEvents();
  ConsumerRow *row = view.list().row(QStringLiteral("ex.host"));
  ASSERT_NE(row, nullptr);
  EXPECT_GT(scroll(), 0);
  const QRect shown(row->mapTo(view.list().scrollArea()->viewport(), QPoint(0, 0)), row->size());
  EXPECT_TRUE(view.list().scrollArea()->viewport()->rect().contains(shown));
}

TEST_F(MemoryDetailViewTest, ANoticeBeforeAnySnapshotKeepsTheNoticesAppID) {
  open(false);
  focus.showNotice(helperNotice());
  EXPECT_EQ(view.selectedProgram(), "ex.webhelper");
  // Snapshots arriving later do not re-key the page.
  view.setSnapshot(manyPrograms());
  EXPECT_EQ(view.selectedProgram(), "ex.webhelper");
}

// A page opened before its program was read is named once the snapshot comes, as its row is: by the
// user's alias when set. A notice's program not in the snapshot keeps the notice's name.
TEST_F(MemoryDetailViewTest, APageOpenedBeforeTheSnapshotTakesTheProgramsName) {
  open(false);
  focus.showProgram(QStringLiteral("ex.app07"));
  ASSERT_NE(view.page(), nullptr);
  view.setSnapshot(manyPrograms());
  EXPECT_EQ(view.page()->name(), "app07");
  context.setProgramOverrides({{QStringLiteral("ex.app07"), ProgramOverride{QStringLiteral("My Seven"), {}, {}}}});
  EXPECT_EQ(view.page()->name(), "My Seven");

  view.setSnapshot(std::nullopt);
  focus.showNotice(helperNotice());
  view.setSnapshot(manyPrograms());
  EXPECT_EQ(view.selectedProgram(), "ex.webhelper");
  EXPECT_EQ(view.page()->name(), "Web Helper");
}

TEST_F(MemoryDetailViewTest, TheSameProgramRequestedTwiceComesBackAfterLeaving) {
  open();
  focus.showProgram(QStringLiteral("ex.app03"));
  view.goBack();
  EXPECT_EQ(view.selectedProgram(), std::nullopt);
  focus.showProgram(QStringLiteral("ex.app03"));
  EXPECT_EQ(view.selectedProgram(), "ex.app03");
}

// A new notice for the page already shown rebuilds it.
TEST_F(MemoryDetailViewTest, ANewNoticeRebuildsThePage) {
  open();
  focus.showNotice(helperNotice());
  const QPointer<ProgramDetailView> first = view.page();
  AttentionNotice next = helperNotice();
  next.id = QStringLiteral("episode-2");
  focus.showNotice(next);
  EXPECT_TRUE(first->isHidden());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(view.pageID(), "ex.hostepisode-2");
}

// A row fades the page in; under reduce motion it switches at once.
TEST_F(MemoryDetailViewTest, OpeningARowFadesUnlessMotionIsReduced) {
  open();
  view.openProgram(QStringLiteral("ex.app01"));
  EXPECT_FALSE(view.isFading());
  view.goBack();
  context.setReduceMotion(false);
  view.openProgram(QStringLiteral("ex.app01"));
  EXPECT_TRUE(view.isFading());
  EXPECT_EQ(view.lastProgram(), "ex.app01");
}

// Right-click a process row of a page and leave the menu open for four ticks: every tick hands the
// page the latest reading, a new one now and then, while the menu is up. Nothing on the page goes.
TEST_F(MemoryDetailViewTest, TicksWhileAProcessMenuIsOpenLeaveThePageAlone) {
  open();
  view.openProgram(QStringLiteral("ex.host"));
  const QPointer<ProgramDetailView> page = view.page();
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->processList()->rows().empty());
  const QPointer<ProcessRow> row = page->processList()->rows()[0];
  while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  ASSERT_TRUE(systemMonitor.isFound());
  const auto before = test::widgetsUnder(*page);

  int ticks = 0;
  int ticksWithMenu = 0;
  std::function<void()> tick = [&] {
    ++ticks;
    if (qobject_cast<QMenu *>(QApplication::activePopupWidget())) ++ticksWithMenu;
    MemoryUsageSnapshot snapshot = manyPrograms();
    snapshot.date = Date(ticks / 2);  // a new reading every other tick
    snapshot.groups.back().members[0].cpu = 0.1 * (ticks / 2);
    view.setSnapshot(snapshot);
    if (ticks < 4) {
      QTimer::singleShot(0, tick);
    } else if (QWidget *menu = QApplication::activePopupWidget()) {
      QTimer::singleShot(0, menu, &QWidget::close);
    }
  };
  // Queued first, so they run inside the menu's own event loop if it has one.
  QTimer::singleShot(0, tick);
  const QPoint inside(4, 4);
  QContextMenuEvent click(QContextMenuEvent::Mouse, inside, row->mapToGlobal(inside));
  QCoreApplication::sendEvent(row, &click);
  for (int spins = 0; spins < 100 && (ticks < 4 || QApplication::activePopupWidget()); ++spins) {
    QCoreApplication::processEvents();
  }

  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(ticksWithMenu, 4);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(view.page(), page.data());
  ASSERT_FALSE(row.isNull());
  EXPECT_EQ(page->processList()->rows()[0], row.data());
  EXPECT_TRUE(test::sameWidgets(before, *page));
}

}  // namespace
}  // namespace tw
