/*
 * Drives the report window with a fake recorder and a hand-moved clock, and checks when loads
 * start, which result reaches the page and what the page shows meanwhile. A started load stays in
 * the recorder's pending list until the test calls finishLoad, which ends the oldest one first.
 * Clicks, closes and clock steps can therefore be placed between a load's start and its end. Time
 * passes only through the scheduler's advance, in seconds. The refresh rules run as a table of
 * small scripts; the look of a period change and the window without a recorder have tests of their
 * own.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>

#include "FakeReportRecorder.h"
#include "RenderHarness.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/ContentUnavailableView.h"
#include "ui/advisor/DayReadoutBar.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/HistoryReportWindow.h"
#include "ui/advisor/LiveHistoryReport.h"
#include "ui/advisor/ReportHeader.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

// 14 November 2023, 22:13:20 UTC; the dates expected in the header below follow from it.
constexpr Date kNow{1'700'000'000};

// The window is declared last so that it is destroyed first, while the clock, scheduler, recorder
// and context it was given still exist.
struct Live {
  ManualClock clock{kNow, 1000};
  ManualScheduler scheduler{clock};
  test::FakeReportRecorder recorder{kNow};
  ViewContext context;
  std::unique_ptr<HistoryReportWindow> window;

  // May be called again after close(): the recorder stays the same, so a load begun by the earlier
  // window is still pending for the new one.
  void open() {
    window = std::make_unique<HistoryReportWindow>(&recorder, std::nullopt, clock, scheduler, &context);
    window->show();
  }
  // As the window keeper closes a window: the close event, then the window is dropped.
  void close() {
    // sendEvent delivers at once, so the window has handled its close before it is destroyed on
    // the next line.
    QCloseEvent event;
    QCoreApplication::sendEvent(window.get(), &event);
    window.reset();
  }
  HistoryReportView& page() const { return window->live()->page(); }
  // Counts loads started but not yet finished, not all loads so far. After a finishLoad that
  // empties the list, 0 means that nothing new has started.
  std::size_t loads() const { return recorder.pending.size(); }
};

struct Case {
  const char* name;
  std::function<void(Live&)> play;
};

TEST(LiveHistoryReportTest, RefreshLoopAndChoices) {
  const std::vector<Case> cases{
      {"a load at once",
       [](Live& live) {
         live.open();
         EXPECT_EQ(live.loads(), 1u);
         EXPECT_TRUE(live.recorder.isLoadingReport());
         EXPECT_EQ(live.page().state(), HistoryReportView::State::loading);
         live.recorder.finishLoad();
         EXPECT_FALSE(live.recorder.isLoadingReport());
         EXPECT_EQ(live.page().state(), HistoryReportView::State::sections);
       }},
      {"the next load 60 s after the previous one ends, not after it starts",
       [](Live& live) {
         live.open();
         // The load runs from 0 s to 30 s, so the next is due at 90 s: none at 89 s, one at 90 s.
         // Counted from the start it would already have come at 60 s.
         live.scheduler.advance(30);
         live.recorder.finishLoad();
         live.scheduler.advance(59);
         EXPECT_EQ(live.loads(), 0u);
         live.scheduler.advance(1);
         EXPECT_EQ(live.loads(), 1u);
         EXPECT_TRUE(live.recorder.isLoadingReport());
       }},
      {"no load while another page's load is flagged",
       [](Live& live) {
         // Only the flag is set, with no load pending. Both the first pass and the one at 60 s
         // skip, and a skipped pass still leads to another 60 s later, which loads once the flag
         // is clear.
         live.recorder.setIsLoadingReport(true);
         live.open();
         EXPECT_EQ(live.loads(), 0u);
         live.scheduler.advance(60);
         EXPECT_EQ(live.loads(), 0u);
         live.recorder.setIsLoadingReport(false);
         live.scheduler.advance(60);
         EXPECT_EQ(live.loads(), 1u);
       }},
      {"re-choosing the selected period loads nothing",
       [](Live& live) {
         live.open();
         live.recorder.finishLoad();
         // The last 30 days are already selected on opening, so the choice must neither load nor
         // be written to the recorder.
         live.page().chooseRange(HistoryRange::last(30));
         EXPECT_EQ(live.loads(), 0u);
         EXPECT_EQ(live.recorder.rangeWrites, 0);
       }},
      {"a period change during a refresh loads at once and the new period's report shows",
       [](Live& live) {
         live.open();
         live.page().chooseRange(HistoryRange::last(7));
         // The load from opening is still pending beside the one for 7 days: a new choice doesn't
         // wait for the old load to end.
         ASSERT_EQ(live.loads(), 2u);
         live.recorder.finishLoad();  // the old period's: dropped
         EXPECT_FALSE(live.recorder.isLoadingReport());
         EXPECT_FALSE(live.page().inputs().report);
         live.recorder.finishLoad();
         ASSERT_TRUE(live.page().inputs().report);
         EXPECT_EQ(live.page().inputs().report->range, HistoryRange::last(7));
         EXPECT_EQ(live.page().inputs().report->days.size(), 7u);
       }},
      {"a window closed mid-load leaves the flag cleared and starts no further load",
       [](Live& live) {
         live.open();
         live.close();
         // The load outlives its window. Its end must still clear the flag, or a window opened
         // later would skip its passes.
         live.recorder.finishLoad();
         EXPECT_FALSE(live.recorder.isLoadingReport());
         // Ten refresh periods, enough to show that no timer of the closed window is left running.
         live.scheduler.advance(600);
         EXPECT_EQ(live.loads(), 0u);
       }},
      {"a window reopened while the old load runs skips its first pass",
       [](Live& live) {
         live.open();
         live.close();
         live.open();
         // Still the first window's load: the flag it set makes the new window's first pass skip,
         // so no second load is added.
         EXPECT_EQ(live.loads(), 1u);
         live.recorder.finishLoad();
         EXPECT_FALSE(live.recorder.isLoadingReport());
         EXPECT_TRUE(live.page().inputs().report);  // the old load still reaches the new page
         live.scheduler.advance(59);
         EXPECT_EQ(live.loads(), 0u);
         live.scheduler.advance(1);
         EXPECT_EQ(live.loads(), 1u);
       }},
      {"Delete History reloads exactly once and leaves the rhythm alone",
       [](Live& live) {
         live.open();
         live.recorder.finishLoad();
         // The first load ended at 0 s, so the next is due at 60 s. The delete at 20 s adds one
         // load of its own, then 39 s more reach 59 s with nothing, and the last second brings the
         // due load. Had the delete restarted the wait, it would come at 80 s.
         live.scheduler.advance(20);
         live.page().confirmDelete();
         QMessageBox* box = live.page().deleteConfirmation();
         ASSERT_NE(box, nullptr);
         // confirmDelete has returned with its box still open, so the test can press the button by
         // its text.
         for (QAbstractButton* button : box->buttons()) {
           if (button->text() == "Delete History") button->click();
         }
         EXPECT_EQ(live.recorder.deletes, 1);
         EXPECT_EQ(live.loads(), 1u);
         live.recorder.finishLoad();
         live.scheduler.advance(39);
         EXPECT_EQ(live.loads(), 0u);
         live.scheduler.advance(1);
         EXPECT_EQ(live.loads(), 1u);
       }},
      {"the recording switch goes through the recorder and reads back its setting",
       [](Live& live) {
         live.open();
         live.page().chooseRecording(false);
         EXPECT_EQ(live.recorder.recordWrites, 1);
         EXPECT_FALSE(live.page().inputs().isRecording);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set for each case, so pending loads, counters and clock time don't carry over.
    Live live;
    c.play(live);
  }
}

// Choosing a year names it in the header at once, while its report loads: the figures on the page, the month's,
// show as read, in the same widgets, until the year's come.
TEST(LiveHistoryReportTest, TheChosenPeriodShowsAtOnceItsFiguresMarkedAsLoading) {
  Live live;
  live.open();
  live.recorder.finishLoad();
  HistoryReportView& page = live.page();
  ASSERT_EQ(page.state(), HistoryReportView::State::sections);
  const QLabel& summary = *page.header()->summaryLine();
  ASSERT_TRUE(summary.accessibleName().startsWith(QStringLiteral("Last 30 days · ")));
  // A QPointer turns null when its widget is destroyed, so a part that was rebuilt during the load
  // shows up in the check below.
  std::vector<QPointer<QWidget>> parts;
  for (QWidget* widget : page.findChildren<QWidget*>()) parts.emplace_back(widget);
  // The report's parts drawn faded, by their places, and whether the day bar is.
  const auto faded = [&page] {
    QStringList faded;
    for (QWidget* part : page.findChildren<QWidget*>())
      if (part->graphicsEffect() && part->objectName().startsWith(QStringLiteral("place:")))
        faded << part->objectName().mid(6);
    // Sorted, like the page's places below, so that the order in which findChildren returns the
    // widgets doesn't matter.
    faded.sort();
    return faded;
  };
  EXPECT_TRUE(faded().isEmpty());
  EXPECT_FALSE(page.dayBar()->graphicsEffect());

  page.chooseRange(HistoryRange::last(365));
  ASSERT_EQ(live.loads(), 1u);
  EXPECT_EQ(summary.accessibleName(),
            QStringLiteral("Last 365 days · Nov 15, 2022 – Nov 14, 2023 (today, so far) · Loading…"));
  EXPECT_TRUE(summary.isVisible());
  // The header already names the year, but the report behind the figures is still the 30 days' one
  // until the load ends.
  EXPECT_EQ(page.inputs().report->range, HistoryRange::last(30));
  for (const QPointer<QWidget>& part : parts) EXPECT_FALSE(part.isNull()) << "a part of the page was made again";
  QStringList places = page.places();
  places.sort();
  EXPECT_EQ(faded(), places);
  EXPECT_TRUE(page.dayBar()->graphicsEffect());
  live.window->resize(780, 900);
  // Lets the resize and its layout take effect before the picture is taken.
  QCoreApplication::processEvents();
  EXPECT_TRUE(test::saveArtifact(test::grab(*live.window, 2), "advisor", "period-loading@2x.png"));

  live.recorder.finishLoad();
  ASSERT_EQ(page.inputs().report->range, HistoryRange::last(365));
  EXPECT_TRUE(summary.accessibleName().startsWith(QStringLiteral("Last 365 days · ")));
  EXPECT_TRUE(summary.accessibleName().endsWith(QStringLiteral(" recorded on 365 days")))
      << summary.accessibleName().toStdString();
  EXPECT_TRUE(faded().isEmpty());
  EXPECT_FALSE(page.dayBar()->graphicsEffect());
}

TEST(LiveHistoryReportTest, WithoutARecorderTheUnavailablePlaceholderShowsAndNothingLoads) {
  ManualClock clock{kNow, 1000};
  ManualScheduler scheduler{clock};
  ViewContext context;
  HistoryReportWindow window(nullptr, std::nullopt, clock, scheduler, &context);
  window.show();
  EXPECT_EQ(window.live(), nullptr);
  auto* placeholder = window.findChild<ContentUnavailableView*>();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->title(), "Usage Advisor Unavailable");
  EXPECT_EQ(placeholder->description(), "Usage history isn't recorded in this environment.");
  EXPECT_GE(window.minimumSizeHint().width(), 480);
  // No timer may be left waiting either, since there is nothing it could load from.
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace
}  // namespace tw
