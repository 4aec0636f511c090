/*
 * Draws the program list, its help and the notices card at the panel's content width and hands the
 * pictures to test::renderAll. Most tests start from mixedSnapshot(), a copy of the busy scenario
 * altered so that partial, unmeasured and idle programs occur together, put it into a view and
 * pass that view to render(). Help widgets skip render() and keep a size of their own. Checks on
 * rows, texts and geometry stand beside the pictures, so a wrong state fails by itself.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVBoxLayout>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "processes/ProgramFilter.h"
#include "settings/Settings.h"
#include "ui/kit/Popover.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/AttentionNoticesView.h"
#include "ui/panel/ConsumerColumnHeaders.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/MemoryConsumersHelp.h"
#include "ui/panel/MemoryConsumersView.h"

namespace tw {
namespace {

// The panel's content is 740 wide with 12 on either side.
constexpr int kWidth = 716;
// Passed to each renderAll call here, so the pictures share one area name and differ by their own.
const QString kArea = QStringLiteral("panel");

// The busy desk with its app icons.
class ConsumerListRenderTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(test::fontsResolve());
    busy.showAppIcons(context);
    // mixedSnapshot() dereferences this snapshot without a check of its own.
    ASSERT_TRUE(busy.collector().snapshot());
  }

  // The busy snapshot with one partial program, one that couldn't be measured and one idle.
  MemoryUsageSnapshot mixedSnapshot() const {
    // A copy, so the changes below stay out of the collector's snapshot.
    MemoryUsageSnapshot snapshot = *busy.collector().snapshot();
    for (MemoryUsageSnapshot::Group& group : snapshot.groups) {
      if (group.app.id == u"code") {
        // Both counts grow together: the added process is the one that couldn't be read, and the
        // footprint stays as a partial figure.
        group.processes += 1;
        group.unreadable = 1;
      }
      if (group.app.id == u"org.gnome.TextEditor") {
        // No footprint, and as many unreadable processes as there are processes: nothing of this
        // program was measured.
        group.footprint.reset();
        group.unreadable = group.processes;
      }
    }
    MemoryUsageSnapshot::Group idle;
    idle.app = AppIdentity{QStringLiteral("org.example.Clock"), QStringLiteral("Clocks")};
    idle.footprint = 30'000'000;
    idle.cpu = 0;
    idle.processes = 1;
    snapshot.groups.push_back(idle);
    // One for the process added to "code" and one for the idle program; the text editor's count
    // didn't change.
    snapshot.processCount += 2;
    return snapshot;
  }

  // The width is fixed before the height is asked for, because wrapped text needs a different
  // height at each width. Showing the widget and running the event loop first lets pending layout
  // work finish.
  void render(QWidget& widget, const QString& name) {
    widget.setFixedWidth(kWidth);
    widget.show();
    QCoreApplication::processEvents();
    // Widgets whose height doesn't depend on their width report no height for it, so their size
    // hint is used.
    widget.resize(kWidth, widget.hasHeightForWidth() ? widget.heightForWidth(kWidth) : widget.sizeHint().height());
    test::renderAll(widget, kArea, name);
  }

  test::ScenarioFixture busy{QStringLiteral("panel-busy")};
  // Declared after busy and so destroyed before it. The views are locals of the test bodies and
  // are gone before both.
  ViewContext context;
};

TEST_F(ConsumerListRenderTest, TheListOfTheBusyDesk) {
  MemoryConsumersView view(&context);
  // Without this the program with no footprint would count as hidden instead of getting a row.
  view.setShowUnavailableEntries(true);
  view.setSnapshot(mixedSnapshot());
  EXPECT_EQ(view.rows().size(), 6u);
  EXPECT_EQ(view.hiddenTiny(), 1);
  render(view, QStringLiteral("consumers-list"));
  // The y and height are the header's own, so this checks only that it starts at 0 and is as wide
  // as the rows, which keeps the titles over their columns.
  EXPECT_EQ(view.columnHeaders()->geometry(),
            QRect(0, view.columnHeaders()->y(), int(view.rowsWidth()), view.columnHeaders()->height()));
}

TEST_F(ConsumerListRenderTest, AChipWithoutProgramsOffersShowAll) {
  MemoryConsumersView view(&context);
  view.setSnapshot(mixedSnapshot());
  // The snapshot holds programs, so it is the filter alone that empties the list.
  view.setFilter(ProgramFilter::of(WorkflowCategory::gaming));
  EXPECT_EQ(view.emptyText(), "No Gaming programs right now.");
  render(view, QStringLiteral("consumers-gaming-empty"));
}

TEST_F(ConsumerListRenderTest, EverythingIdleAndNothingReadYet) {
  MemoryUsageSnapshot idle = mixedSnapshot();
  for (MemoryUsageSnapshot::Group& group : idle.groups) {
    group.cpu = 0;
    // A program without a footprint stays unmeasured; giving it a number would turn it into a
    // readable one.
    if (group.footprint) group.footprint = 20'000'000;
  }
  MemoryConsumersView view(&context);
  view.setSnapshot(idle);
  // There are programs but none earns a row, which the view tells apart from having no snapshot.
  EXPECT_EQ(view.emptyState(), MemoryConsumersView::EmptyState::hidden);
  render(view, QStringLiteral("consumers-all-idle"));

  // Never given a snapshot, so it shows what stands there before the first reading.
  MemoryConsumersView reading(&context);
  render(reading, QStringLiteral("consumers-reading"));
}

TEST_F(ConsumerListRenderTest, TheListHelp) {
  const MemoryUsageSnapshot snapshot = mixedSnapshot();
  // The help explains what the list leaves out, so its two counts are taken from a list made of
  // the same snapshot.
  const MemoryUsageSnapshot::List list = snapshot.programList(false, false, QLocale(), MemoryUsageSnapshot::Sort::ram,
                                                              QString(), ProgramFilter::all(), {});
  MemoryConsumersHelp help(snapshot, list.hiddenTiny, list.hiddenUnavailable, QLocale());
  help.adjustSize();
  test::renderAll(help, kArea, QStringLiteral("consumers-help"));
}

TEST_F(ConsumerListRenderTest, TheNoticesCardAndItsHelp) {
  std::vector<AttentionNotice> notices = busy.collector().attentionNotices();
  ASSERT_FALSE(notices.empty());
  // The scenario may bring a single notice; a made-up memory notice then gives the card at least
  // two.
  if (notices.size() < 2) {
    AttentionNotice growth;
    growth.kind = AttentionNotice::Kind::memory;
    growth.process = {5120, 1};
    growth.app = AppIdentity{QStringLiteral("gimp"), QStringLiteral("GNU Image Manipulation Program")};
    growth.name = QStringLiteral("gimp-2.10");
    growth.duration = 1800;
    // The ull suffix matters: 2 << 30 doesn't fit a 32-bit int. The growth runs from 2 GiB to 4
    // GiB.
    growth.fromBytes = 2ull << 30;
    growth.toBytes = 4ull << 30;
    growth.id = QStringLiteral("memory-5120");
    notices.push_back(growth);
  }
  AttentionNoticesView view(&context);
  // Nothing is clicked here, so the callbacks can be empty.
  view.setOnReview([](const AttentionNotice&) {});
  view.setOnExpected([](const AttentionNotice&) {});
  view.setNotices(notices);
  render(view, QStringLiteral("notices"));
  test::renderAll(*view.helpPopover(), kArea, QStringLiteral("notices-help"));
}

// Names from other programs: one in a right-to-left script and one with line breaks keep the sentence
// left to right and on its lines.
TEST_F(ConsumerListRenderTest, TheNoticesCardWithForeignNames) {
  AttentionNotice arabic;
  arabic.process = {6100, 1};
  arabic.app = AppIdentity{QStringLiteral("process:arabic"), QStringLiteral("عملية طويلة")};
  arabic.name = arabic.app.name;
  // A notice about processor load: it carries cores and a duration but no byte counts, unlike the
  // one below.
  arabic.cores = 1.4;
  arabic.duration = 900;
  arabic.id = QStringLiteral("cpu-6100");
  AttentionNotice lines;
  lines.kind = AttentionNotice::Kind::memory;
  lines.process = {6200, 1};
  // Two runs of control characters, a lone line feed and a mix of carriage return, line feed and
  // tab.
  lines.app = AppIdentity{QStringLiteral("process:lines"), QStringLiteral("render\nworker\r\n\tpool")};
  lines.name = lines.app.name;
  lines.oneOfSeveral = true;
  lines.duration = 1500;
  lines.fromBytes = 2ull << 30;
  lines.toBytes = 5ull << 30;
  lines.id = QStringLiteral("memory-6200");
  AttentionNoticesView view(&context);
  view.setOnReview([](const AttentionNotice&) {});
  view.setOnExpected([](const AttentionNotice&) {});
  view.setNotices({arabic, lines});
  render(view, QStringLiteral("notices-foreign-names"));
  for (const AttentionNotice& notice : {arabic, lines}) {
    const QString sentence = notice.sentence();
    EXPECT_FALSE(sentence.contains(u'\n')) << sentence.toStdString();
    // Without this flag the loop would pass even if no text view held the sentence.
    bool shown = false;
    for (const TextView* text : view.findChildren<TextView*>()) {
      // The whole text has to match, so the sentence must reach the card exactly as sentence()
      // returns it.
      if (text->text() != sentence) continue;
      shown = true;
      // Measured at the width the view got from render(), so it must run after that call.
      EXPECT_LE(text->linesAt(text->width()).size(), 2);
    }
    EXPECT_TRUE(shown) << sentence.toStdString();
  }
}

}  // namespace
}  // namespace tw
