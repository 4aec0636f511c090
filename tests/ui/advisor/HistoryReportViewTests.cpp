#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <set>

#include "FakeReportRecorder.h"
#include "PaintCounter.h"
#include "RenderHarness.h"
#include "history/UnfoldedHistory.h"
#include "history/store/HistoryFile.h"
#include "platform/Worker.h"
#include "support/TempFolder.h"
#include "ui/advisor/BusyPeriodInspectorView.h"
#include "ui/advisor/ComparisonCard.h"
#include "ui/advisor/ContentUnavailableView.h"
#include "ui/advisor/DayReadoutBar.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/MemoryVerdictCard.h"
#include "ui/advisor/MoreDetails.h"
#include "ui/advisor/PressureSection.h"
#include "ui/advisor/RamFitSection.h"
#include "ui/advisor/ReportActionButtons.h"
#include "ui/advisor/ReportFooter.h"
#include "ui/advisor/ReportHeader.h"
#include "ui/advisor/ReportSection.h"
#include "ui/advisor/SwapSection.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/kit/WindowFit.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};

struct Page {
  ViewContext context;
  std::vector<DateInterval> inspected;
  int deletes = 0;
  bool inspectorOpenAtDelete = false;
  std::unique_ptr<HistoryReportView> view;

  explicit Page(bool withInspection = true) {
    HistoryReportActions actions;
    actions.onDelete = [this] {
      ++deletes;
      inspectorOpenAtDelete =
          view->inspectedDay().has_value() || (view->inspectorSheet() && view->inspectorSheet()->isVisible());
    };
    if (withInspection) {
      HistoryInspectionSource source;
      source.day = [this](const DateInterval& day, QObject*, HistoryInspectionSource::DayDone) {
        inspected.push_back(day);
      };
      source.interval = [](std::int64_t, std::int64_t, QObject*, HistoryInspectionSource::IntervalDone) {};
      actions.inspection = source;
    }
    actions.inspectionEpoch = [] { return std::int64_t{0}; };
    view = std::make_unique<HistoryReportView>(std::move(actions), HistoryReportPresets{}, &context);
    view->resize(780, 900);
    view->show();
  }

  void show(std::optional<HistoryReport> report, bool recording = true, std::optional<QString> error = {}) {
    HistoryReportInputs inputs;
    inputs.report = std::move(report);
    inputs.isRecording = recording;
    inputs.errorMessage = std::move(error);
    view->setInputs(std::move(inputs));
  }
};

const HistoryReport::Day& day(const HistoryReport& report, std::size_t fromEnd) {
  return report.days[report.days.size() - 1 - fromEnd];
}

TEST(HistoryReportViewTest, BeforeTheFirstReportOnlyLoadingShowsAndNoDayBar) {
  Page page;
  EXPECT_EQ(page.view->state(), HistoryReportView::State::loading);
  EXPECT_TRUE(page.view->places().isEmpty());
  EXPECT_EQ(page.view->dayBar(), nullptr);
}

TEST(HistoryReportViewTest, EmptyStatesNameWhatIsMissing) {
  struct Case {
    const char* name;
    bool appMinutes;
    bool recording;
    const char* title;
    const char* description;
  };
  const QString recordingOn =
      "Tidewatcher records memory pressure, swap, CPU, GPU and thermal state while it runs. The first figures "
      "appear here after a minute or two.";
  const QString recordingOff = "Turn on Record Usage History to start collecting the figures for this report.";
  const std::vector<Case> cases{
      {"nothing, recording on", false, true, "Nothing Recorded Yet", "on"},
      {"nothing, recording off", false, false, "Nothing Recorded Yet", "off"},
      {"app minutes only", true, true, "No System Observations Yet", "on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    HistoryReport report = test::makeReport(30, kNow, 0);
    if (c.appMinutes) {
      report.apps.scopes.emplace();
      report.apps.storedMinuteCount = 3;
    }
    page.show(report, c.recording);
    EXPECT_EQ(page.view->state(), HistoryReportView::State::empty);
    auto* placeholder = qobject_cast<ContentUnavailableView*>(page.view->emptyState());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->title(), c.title);
    EXPECT_EQ(placeholder->description(), QString(c.description) == "on" ? recordingOn : recordingOff);
    EXPECT_EQ(page.view->places(), QStringList{"apps"});
    EXPECT_EQ(page.view->dayBar(), nullptr);
  }
}

TEST(HistoryReportViewTest, NonFiniteObservedTimeIsTheEmptyState) {
  Page page;
  HistoryReport report = test::makeReport(7, kNow, 0);
  report.totals.observedSeconds = std::nan("");
  page.show(report);
  EXPECT_EQ(page.view->state(), HistoryReportView::State::empty);
}

// The comparison exists for every report with observed time, even one without a previous period
// (as here: its table is then empty), and a report without observed time is the empty state; so
// the comparison's place is always taken when the sections show.
TEST(HistoryReportViewTest, TheTwelveSectionPlacesInOrder) {
  Page page;
  page.show(test::makeReport(30, kNow, 3600));
  EXPECT_EQ(page.view->state(), HistoryReportView::State::sections);
  EXPECT_EQ(page.view->places(), HistoryReportView::placeNames());
  EXPECT_NE(page.view->dayBar(), nullptr);
}

// Copy Report and Share Report lose their titles when the column leaves the first row under 720
// points, measured on the column the window gives it: the scroll bar of a long report does not count,
// so at the window's default width of 780 both show their titles from the first opening.
TEST(HistoryReportViewTest, TheCompactHeaderFollowsTheColumnNotTheScrollBar) {
  struct Case {
    int width;
    bool compact;
  };
  for (const Case& c : std::vector<Case>{{780, false}, {776, false}, {775, true}, {640, true}, {1200, false}}) {
    SCOPED_TRACE(c.width);
    Page page;
    page.show(test::makeReport(30, kNow, 3600));
    page.view->resize(c.width, 700);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(page.view->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    EXPECT_EQ(page.view->header()->isCompact(), c.compact);
    EXPECT_EQ(page.view->actionButtons()->copyButton()->toolButtonStyle(),
              c.compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  }
}

// The visible widgets of `layout`, nested layouts walked, in their order.
void partsOf(const QLayout& layout, std::vector<const QWidget*>& parts) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (const QWidget* widget = item->widget()) {
      if (widget->isVisible()) parts.push_back(widget);
    } else if (const QLayout* inner = item->layout()) {
      partsOf(*inner, parts);
    }
  }
}

// One column of parts 22 apart: the header, the sections, the divider, "About These Numbers" and the
// footer, open or closed, on a laptop's and a desktop's screen height; the column ends with the
// footer and its padding, and a taller window leaves its room below it, never between the parts.
// The page's own cards (workflows, apps) are inset 18, the metric sections 16.
TEST(HistoryReportViewTest, TheColumnsPartsStandTheirSpacingApartAndItEndsWithTheFooter) {
  Page page;
  page.context.setReduceMotion(true);
  page.show(test::makeReport(30, kNow, 3600));
  const QWidget& column = *page.view->header()->parentWidget();
  auto* scroll = page.view->findChild<QScrollArea*>();
  for (const int height : {768 - 28, 1080 - 28, 3000}) {
    page.view->resize(780, height);
    // Opened and closed in place, without a new size from the window.
    for (const bool aboutOpen : {false, true, false}) {
      SCOPED_TRACE(testing::Message() << "about open " << aboutOpen << ", height " << height);
      page.view->footer()->about()->setExpanded(aboutOpen);
      QCoreApplication::sendPostedEvents();
      std::vector<const QWidget*> parts;
      partsOf(*column.layout(), parts);
      ASSERT_EQ(parts.size(), 1 + 12 + 3u);
      EXPECT_EQ(parts.front(), page.view->header());
      EXPECT_EQ(parts[parts.size() - 2], page.view->footer()->about());
      EXPECT_EQ(parts.back(), page.view->footer());
      EXPECT_EQ(parts.front()->geometry().top(), 28);
      for (std::size_t i = 1; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->geometry().top() - parts[i - 1]->geometry().bottom() - 1, 22)
            << parts[i - 1]->objectName().toStdString() << " to " << parts[i]->objectName().toStdString();
      }
      const int contentEnd = parts.back()->geometry().bottom() + 1 + 28;
      EXPECT_EQ(scroll->widget()->height(), std::max(contentEnd, scroll->viewport()->height()));
    }
  }
  const auto insetOf = [&column](const char* place) {
    return column.findChild<SectionCard*>(QStringLiteral("place:") + place)->column()->contentsMargins();
  };
  EXPECT_EQ(insetOf("workflows"), QMargins(18, 18, 18, 18));
  EXPECT_EQ(insetOf("apps"), QMargins(18, 18, 18, 18));
  EXPECT_EQ(insetOf("memoryPressure"), QMargins(16, 16, 16, 16));
}

// Stepping through the days with the bar's arrows, back from nothing chosen to the oldest day and
// forward to the newest: from the first day chosen the arrows stay under the pointer while the readout
// gains and loses a coverage line, a long wrapped one and a time zone line, or is "No readings", at a
// narrow, the usual, a wide and a desktop's whole window. "Done" gives the bar its height with no day
// chosen back.
TEST(HistoryReportViewTest, TheDayBarsArrowsKeepTheirPlaceWhicheverDayItShows) {
  HistoryReport report = test::monthOfUse(kNow);
  const auto partly = [&report](std::size_t index, bool manyMetrics) {
    UsageTotals& totals = report.days[index].totals;
    totals.swap.counterSeconds = totals.observedSeconds / 2;
    if (!manyMetrics) return;
    totals.cpu.seconds = totals.observedSeconds / 3;
    totals.gpu.seconds = totals.observedSeconds / 4;
    totals.thermal.unknown = totals.thermal.nominal / 2;
    totals.thermal.nominal /= 2;
  };
  partly(10, false);
  partly(16, true);
  report.days[20].isApproximate = true;
  for (const QSize size : {QSize(640, 720), QSize(780, 720), QSize(1200, 720), QSize(1920, 1000)}) {
    SCOPED_TRACE(size.width());
    Page page;
    page.view->resize(size);
    page.show(report);
    QCoreApplication::processEvents();
    DayReadoutBar& bar = *page.view->dayBar();
    const auto arrows = [&] {
      // A height the row takes posts layout requests up through the page's nested layouts, one
      // level a round: a painted frame sees them all.
      for (int round = 0; round < 4; ++round) QCoreApplication::sendPostedEvents();
      return std::pair(bar.previousButton()->mapTo(page.view.get(), QPoint()),
                       bar.nextButton()->mapTo(page.view.get(), QPoint()));
    };
    const auto unchosen = arrows();
    bar.previousButton()->click();
    const auto place = arrows();
    QStringList shown{bar.readoutText()};
    std::set<std::size_t> lineCounts;
    const auto stepWith = [&](QToolButton& arrow) {
      while (arrow.isEnabled()) {
        arrow.click();
        shown << bar.readoutText();
        lineCounts.insert(bar.readoutGrid()->figures().size());
        ASSERT_EQ(arrows(), place) << bar.readoutText().toStdString();
      }
    };
    stepWith(*bar.previousButton());
    stepWith(*bar.nextButton());
    // Back at the newest day, the picker's first after "Choose a day".
    EXPECT_EQ(bar.picker()->currentIndex(), 1);
    bar.doneButton()->click();
    EXPECT_EQ(arrows(), unchosen);
    // The walk met every kind of readout, taller and shorter ones.
    EXPECT_TRUE(shown.join(u'|').contains("Coverage: Swap"));
    EXPECT_TRUE(shown.join(u'|').contains("Time zone: "));
    EXPECT_TRUE(shown.join(u'|').contains("No readings"));
    EXPECT_GE(lineCounts.size(), 3u);
  }
}

// With no day chosen the day bar is its controls and its hint, inset 10 px above and below and 6 px
// apart, for a week as for a month, and the page keeps the height of its window: at the desktop's
// font sizes, in the window the advisor opens at on a 1366 x 768 and a 1280 x 720 screen and in its
// smallest. A chosen day takes the room of the tallest readout; "Done" gives it back.
TEST(HistoryReportViewTest, WithNoDayChosenTheDayBarIsItsHintAlone) {
  const HistoryReport month = test::monthOfUse(kNow);
  const HistoryReport week = test::makeReport(7, kNow, 3600, HistoryRange::last(7));
  for (const int points : {9, 12, 14}) {
    // No screen: the smallest window.
    for (const QSize screen : {QSize(1366, 768), QSize(1280, 720), QSize()}) {
      SCOPED_TRACE(testing::Message() << points << " pt on " << screen.width() << " x " << screen.height());
      test::DesktopFont font(points);
      Page page;
      const QSize ideal = AppWindows::idealSize(AppWindows::Window::usageAdvisor);
      page.view->resize(screen.isValid() ? ideal.boundedTo(screen.shrunkBy(WindowFit::kTypicalFrame)) : ideal);
      page.show(month);
      QCoreApplication::processEvents();
      if (!screen.isValid()) page.view->resize(page.view->minimumSizeHint());
      const QSize size = page.view->size();
      DayReadoutBar& bar = *page.view->dayBar();
      const auto hintAlone = [&bar] {
        for (int round = 0; round < 4; ++round) QCoreApplication::sendPostedEvents();
        const TextView* hint = nullptr;
        for (const TextView* text : bar.findChildren<const TextView*>()) {
          if (text->isVisible() && text->text() == bar.readoutText()) hint = text;
        }
        if (!hint) return -1;
        const int controls = bar.layout()->itemAt(0)->geometry().height();
        EXPECT_EQ(hint->mapTo(&bar, QPoint()).y(), 10 + controls + 6);
        return 10 + controls + 6 + hint->heightForWidth(hint->width()) + 10;
      };
      const int unchosen = hintAlone();
      EXPECT_EQ(bar.height(), unchosen);
      EXPECT_EQ(bar.mapTo(page.view.get(), QPoint(0, bar.height())).y(), page.view->height());
      page.view->selection().set(month.days.back().interval.start);
      hintAlone();
      EXPECT_GT(bar.height(), unchosen);
      bar.doneButton()->click();
      EXPECT_EQ(hintAlone(), unchosen);
      EXPECT_EQ(bar.height(), unchosen);
      page.show(week);
      EXPECT_EQ(hintAlone(), unchosen);
      EXPECT_EQ(bar.height(), unchosen) << "a week's bar";
      EXPECT_EQ(page.view->size(), size);
    }
  }
}

TEST(HistoryReportViewTest, SelectionAcrossNewReports) {
  const HistoryReport thirty = test::makeReport(30, kNow, 3600, HistoryRange::last(30));
  const HistoryReport seven = test::makeReport(7, kNow, 3600, HistoryRange::last(7));
  struct Case {
    const char* name;
    std::size_t selectedFromEnd;
    HistoryReport next;
    bool kept;
  };
  HistoryReport deleted = test::makeReport(30, kNow, 0, HistoryRange::last(30));
  const std::vector<Case> cases{
      {"a period that still records the day keeps it", 2, seven, true},
      {"a period without the day clears it and the app scope", 20, seven, false},
      {"a history deleted under the same window drops it", 2, deleted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    page.show(thirty);
    const HistoryReport::Day& chosen = day(thirty, c.selectedFromEnd);
    page.view->investigate(chosen);
    page.view->selection().set(chosen.interval.start);
    page.view->setSelectedAppScope(true);
    ASSERT_TRUE(page.view->inspectedDay());
    page.show(c.next);
    EXPECT_EQ(page.view->selection().value().has_value(), c.kept);
    EXPECT_EQ(page.view->selectedAppScope(), c.kept);
    // Only another window closes the inspector.
    EXPECT_EQ(page.view->inspectedDay().has_value(), c.next.window == thirty.window);
  }
}

TEST(HistoryReportViewTest, TheSelectedDayLabelsTheAppsCard) {
  Page page;
  const HistoryReport report = test::makeReport(30, kNow, 3600);
  page.show(report);
  EXPECT_EQ(page.view->selectedDayLabel(), "Selected day");
  page.view->selection().set(day(report, 1).interval.start);
  EXPECT_EQ(page.view->selectedDayLabel(), page.view->dates().day(day(report, 1).interval.start));
  EXPECT_EQ(page.view->selectedDayInterval(), day(report, 1).interval);
}

TEST(HistoryReportViewTest, TheInspectorModelIsMadeOnceAndResetBetweenUses) {
  Page page;
  const HistoryReport report = test::makeReport(30, kNow, 3600);
  page.show(report);
  page.view->investigate(day(report, 1));
  HistoryInspectionModel* first = page.view->inspector();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(page.view->inspectorSheet(), nullptr);
  EXPECT_TRUE(page.view->inspectorSheet()->isVisible());
  EXPECT_TRUE(first->loadingDay());
  page.view->inspectorSheet()->reject();  // dismissed by the user
  EXPECT_FALSE(page.view->inspectedDay());
  EXPECT_FALSE(first->loadingDay());
  page.view->investigate(day(report, 2));
  EXPECT_EQ(page.view->inspector(), first);
  // The sheet names itself after the day, as the other sheets do.
  EXPECT_EQ(page.view->inspectorSheet()->windowTitle(),
            "Investigate " + page.view->dates().weekday(day(report, 2).interval.start));
  EXPECT_EQ(page.inspected.size(), 2u);
  EXPECT_EQ(page.inspected.back(), day(report, 2).interval);
}

// A change of the temperature unit in the settings arrives with the next inputs and reaches the open
// inspector, which stays open and keeps its view.
TEST(HistoryReportViewTest, AnOpenInspectorTakesANewTemperatureUnit) {
  Page page;
  const HistoryReport report = test::makeReport(30, kNow, 3600);
  page.show(report);
  page.view->investigate(day(report, 1));
  BusyPeriodInspectorView* inspector = page.view->inspectorView();
  ASSERT_NE(inspector, nullptr);
  EXPECT_EQ(inspector->temperatureUnit(), TemperatureUnit::celsius);
  HistoryReportInputs inputs;
  inputs.report = report;
  inputs.isRecording = true;
  inputs.temperatureUnit = TemperatureUnit::fahrenheit;
  page.view->setInputs(std::move(inputs));
  EXPECT_EQ(page.view->inspectorView(), inspector);
  EXPECT_TRUE(page.view->inspectorSheet()->isVisible());
  EXPECT_EQ(inspector->temperatureUnit(), TemperatureUnit::fahrenheit);
  EXPECT_EQ(inspector->dates(), page.view->dates());
}

TEST(HistoryReportViewTest, WithoutAnInspectionSourceInvestigateDoesNothing) {
  Page page(false);
  const HistoryReport report = test::makeReport(30, kNow, 3600);
  page.show(report);
  page.view->investigate(day(report, 1));
  EXPECT_EQ(page.view->inspector(), nullptr);
  EXPECT_FALSE(page.view->inspectedDay());
}

TEST(HistoryReportViewTest, DeleteHistoryClosesTheInspectorFirst) {
  Page page;
  const HistoryReport report = test::makeReport(30, kNow, 3600);
  page.show(report);
  page.view->investigate(day(report, 1));
  page.view->confirmDelete();
  QMessageBox* box = page.view->deleteConfirmation();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), "Delete all recorded usage history?");
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  // Wide enough that a title bar holds the title beside its icon and buttons.
  ASSERT_TRUE(box->isVisible());
  QFont bold = box->font();
  bold.setBold(true);
  const QFontMetrics titleMetrics(bold);
  EXPECT_GE(box->width(), titleMetrics.horizontalAdvance(box->windowTitle()) + 6 * titleMetrics.height());
  QAbstractButton* remove = nullptr;
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == "Delete History") remove = button;
  }
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(box->buttonRole(remove), QMessageBox::DestructiveRole);
  remove->click();
  EXPECT_EQ(page.deletes, 1);
  EXPECT_FALSE(page.inspectorOpenAtDelete);
}

// The footer's "Delete History…" and the confirmation's "Delete History" wear the destructive red of
// the window they are in, light or dark, also when the window turns dark after they were made.
TEST(HistoryReportViewTest, BothDeleteHistoryButtonsAreDestructive) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    Page page;
    QPalette palette = page.view->palette();
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
    page.view->setPalette(palette);
    page.show(test::makeReport(30, kNow, 3600));
    page.view->confirmDelete();
    QAbstractButton* confirm = nullptr;
    for (QAbstractButton* button : page.view->deleteConfirmation()->buttons()) {
      if (button->text() == "Delete History") confirm = button;
    }
    ASSERT_NE(confirm, nullptr);
    const Style::AdaptiveColor& red = Style::color(Style::NamedColor::red);
    EXPECT_EQ(page.view->footer()->deleteButton()->palette().color(QPalette::ButtonText), red.resolve(dark));
    // The confirmation is a window of its own, in the desktop's palette.
    QMessageBox& box = *page.view->deleteConfirmation();
    const bool darkBox = Style::isDarkAppearance(box.palette());
    EXPECT_EQ(confirm->palette().color(QPalette::ButtonText), red.resolve(darkBox));
    EXPECT_NE(box.button(QMessageBox::Cancel)->palette().color(QPalette::ButtonText), red.resolve(darkBox));
  }
}

TEST(HistoryReportViewTest, CancellingTheConfirmationDeletesNothing) {
  Page page;
  page.show(test::makeReport(30, kNow, 3600));
  page.view->confirmDelete();
  page.view->deleteConfirmation()->button(QMessageBox::Cancel)->click();
  EXPECT_EQ(page.deletes, 0);
}

TEST(HistoryReportViewTest, ReviewSelectsThePeakDayAndOpensTheInspectorThatDoneAndEscapeClose) {
  Page page;
  HistoryReport report = test::makeReport(10, kNow, 7200, HistoryRange::last(10));
  for (std::size_t i = 2; i < 6; ++i) {
    report.days[i].totals.memory.pressure.warning = 1800 + 60 * double(i);
    report.totals.memory.pressure.warning += report.days[i].totals.memory.pressure.warning;
  }
  page.show(report);
  auto* section = page.view->findChild<RamFitSection*>();
  ASSERT_NE(section, nullptr);
  QPushButton* review = section->verdictCard()->reviewPushButton();
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(review->text(), "Review " + page.view->dates().day(report.days[5].interval.start) + "…");
  review->click();
  EXPECT_EQ(page.view->selection().value(), report.days[5].interval.start);
  ASSERT_NE(page.view->inspectorSheet(), nullptr);
  EXPECT_TRUE(page.view->inspectorSheet()->isVisible());
  ASSERT_NE(page.view->inspectorView(), nullptr);
  EXPECT_EQ(page.inspected.back(), report.days[5].interval);
  page.view->inspectorView()->doneButton()->click();
  EXPECT_FALSE(page.view->inspectorSheet()->isVisible());
  EXPECT_FALSE(page.view->inspectedDay());

  review->click();
  ASSERT_TRUE(page.view->inspectorSheet()->isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(page.view->inspectorSheet(), &escape);
  EXPECT_FALSE(page.view->inspectorSheet()->isVisible());
  EXPECT_FALSE(page.view->inspectedDay());
  EXPECT_FALSE(page.view->inspector()->loadingDay());
}

// The retention folds against the time it believes, which may lag the wall clock by days, so a peak
// day older than 31 days may still have its minutes. The report and the inspector read one file and
// agree: while the minutes are stored, Review and Investigate open the inspector on them and a
// selection reads them; once folded, Review only selects the day, and Investigate opens the
// inspector on the daily summary its help names.
TEST(HistoryReportViewTest, AnOldPeakDayIsReviewedInTheInspectorJustWhileItsMinutesAreStored) {
  const QTimeZone utc = QTimeZone::utc();
  const HistoryRange range = HistoryRange::last(60);
  const HistoryWindow window(range, kNow, utc);
  const auto daysBack = [&window](std::size_t back) { return window.days[window.days.size() - 1 - back]; };
  for (const bool folded : {false, true}) {
    SCOPED_TRACE(folded ? "folded" : "still stored");
    test::TempFolder folder;
    HistoryFile file(folder.path());
    ASSERT_EQ(file.prepare(kNow, utc).error, std::nullopt);
    // Three hours of known pressure on each of the days 40 to 42 back; half an hour of it under
    // warning on the day 40 back, the peak day.
    std::map<std::int64_t, UsageTotals> minutes;
    for (const std::size_t back : {40u, 41u, 42u}) {
      const std::int64_t start = daysBack(back).start.minuteCeil() + 540;
      for (int i = 0; i < 180; ++i) {
        UsageTotals totals;
        totals.observedSeconds = 60;
        (back == 40 && i < 30 ? totals.memory.pressure.warning : totals.memory.pressure.normal) = 60;
        minutes.emplace(start + i, totals);
      }
    }
    test::writeUnfoldedMinutes(file.path(), minutes);
    if (folded) test::foldMinutesBefore(file.path(), daysBack(39).start.minuteCeil(), utc);
    const DateInterval peak = daysBack(40);

    ViewContext context;
    HistoryReportActions actions;
    HistoryInspectionSource source;
    source.day = [&file, utc](const DateInterval& day, QObject*, HistoryInspectionSource::DayDone done) {
      Worker::deliverToMainThread([done, result = file.inspectedDay(day, kNow, utc)] { done(result); });
    };
    source.interval = [&file, utc](std::int64_t first, std::int64_t end, QObject*,
                                   HistoryInspectionSource::IntervalDone done) {
      Worker::deliverToMainThread([done, result = file.inspectedInterval(first, end, kNow, utc)] { done(result); });
    };
    actions.inspection = source;
    actions.inspectionEpoch = [] { return std::int64_t{0}; };
    HistoryReportView view(std::move(actions), HistoryReportPresets{}, &context);
    view.resize(780, 900);
    view.show();
    HistoryReportInputs inputs;
    inputs.report = test::reportAsStored(file.path(), range, kNow, utc);
    inputs.isRecording = true;
    view.setInputs(std::move(inputs));
    const auto answer = [] {
      while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
    };

    QPushButton* review = view.findChild<RamFitSection*>()->verdictCard()->reviewPushButton();
    ASSERT_NE(review, nullptr);
    ASSERT_FALSE(review->isHidden());
    review->click();
    answer();
    EXPECT_EQ(view.selection().value(), peak.start);
    EXPECT_EQ(view.inspectorSheet() && view.inspectorSheet()->isVisible(), !folded);
    if (!folded) {
      ASSERT_NE(view.inspectorView(), nullptr);
      EXPECT_EQ(view.inspectorView()->shownContent(), BusyPeriodInspectorView::Content::minutes);
      const std::int64_t first = peak.start.minuteCeil() + 540;
      view.inspector()->select(first, first + 10);
      answer();
      ASSERT_TRUE(view.inspector()->interval());
      EXPECT_EQ(view.inspector()->interval()->recordedMinutes, 10);
      view.inspectorView()->doneButton()->click();
    }

    QPushButton* investigate = view.dayBar()->investigateButton();
    ASSERT_FALSE(investigate->isHidden());
    EXPECT_EQ(investigate->toolTip().startsWith(QStringLiteral("This day is kept as a daily summary")), folded);
    investigate->click();
    answer();
    ASSERT_NE(view.inspectorView(), nullptr);
    EXPECT_EQ(view.inspectorView()->shownContent(),
              folded ? BusyPeriodInspectorView::Content::noMinuteDetail : BusyPeriodInspectorView::Content::minutes);
    view.inspectorView()->doneButton()->click();
  }
}

// Every widget of the page, watched so a deleted one shows.
std::vector<QPointer<QWidget>> widgetsOf(QWidget& root) {
  std::vector<QPointer<QWidget>> widgets;
  for (QWidget* widget : root.findChildren<QWidget*>()) widgets.emplace_back(widget);
  return widgets;
}

// Runs what the event loop has pending, deferred deletes included.
void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The minute refresh: the same window, one more minute recorded on its last day.
HistoryReport aMinuteLater(HistoryReport report) {
  report.days.back().totals.observedSeconds += 60;
  report.days.back().totals.memory.pressure.normal += 60;
  report.totals.observedSeconds += 60;
  report.totals.memory.pressure.normal += 60;
  return report;
}

TEST(HistoryReportViewInPlaceTest, AnUnchangedReportChangesNoWidgetAndKeepsFocus) {
  const HistoryReport report = test::makeReport(30, kNow, 3600);
  struct Case {
    const char* name;
    std::optional<QString> error;
  };
  for (const Case& c :
       {Case{"the same inputs", std::nullopt}, Case{"the same report, another status", "Saving failed"}}) {
    SCOPED_TRACE(c.name);
    Page page;
    QApplication::setActiveWindow(page.view.get());
    page.show(report);
    settle();
    auto* swap = page.view->findChild<SwapSection::View*>();
    ASSERT_NE(swap, nullptr);
    QAbstractButton* focused = swap->moreDetails()->disclosure()->button();
    focused->setFocus();
    const std::vector<QPointer<QWidget>> before = widgetsOf(*page.view);
    test::PaintCounter paints(*swap->chart());
    paints.take();

    page.show(report, true, c.error);
    settle();
    for (const QPointer<QWidget>& widget : before) EXPECT_FALSE(widget.isNull());
    EXPECT_EQ(page.view->findChildren<QWidget*>().size(), qsizetype(before.size()));
    EXPECT_EQ(page.view->focusWidget(), focused);
    EXPECT_EQ(paints.take(), 0);
  }
}

TEST(HistoryReportViewInPlaceTest, ANewReportKeepsOpenCardsThePopoverFocusAndScroll) {
  Page page;
  page.view->resize(780, 700);
  QApplication::setActiveWindow(page.view.get());
  const HistoryReport report = test::makeReport(30, kNow, 3600);
  page.show(report);
  settle();
  auto* comparison = page.view->findChild<ComparisonCard*>();
  auto* pressure = page.view->findChild<PressureSection::View*>();
  auto* fit = page.view->findChild<RamFitSection*>();
  ASSERT_TRUE(comparison && pressure && fit && page.view->dayBar());
  comparison->disclosure()->setExpanded(true);
  pressure->usedDetails()->disclosure()->setExpanded(true);
  QPointer<QToolButton> next = page.view->dayBar()->nextButton();
  next->setFocus();
  auto* scroll = page.view->findChild<QScrollArea*>();
  settle();
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
  const int scrolled = scroll->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  fit->verdictCard()->setShowsMethod(true);
  ASSERT_TRUE(fit->verdictCard()->methodPopover()->isVisible());

  page.show(aMinuteLater(report));
  settle();
  EXPECT_EQ(page.view->findChild<ComparisonCard*>(), comparison);
  EXPECT_TRUE(comparison->disclosure()->isExpanded());
  EXPECT_TRUE(pressure->usedDetails()->disclosure()->isExpanded());
  ASSERT_FALSE(next.isNull());
  EXPECT_EQ(page.view->focusWidget(), next.data());
  EXPECT_TRUE(fit->verdictCard()->showsMethod());
  EXPECT_TRUE(fit->verdictCard()->methodPopover()->isVisible());
  EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
}

// The picker's list is open when the minute's report arrives from a timer.
TEST(HistoryReportViewInPlaceTest, AnOpenDayPickerSurvivesAReloadFromATimer) {
  Page page;
  QApplication::setActiveWindow(page.view.get());
  const HistoryReport report = test::makeReport(30, kNow, 3600);
  page.show(report);
  settle();
  QPointer<QComboBox> picker = page.view->dayBar()->picker();
  picker->showPopup();
  ASSERT_TRUE(picker->view()->isVisible());
  bool reloaded = false;
  QTimer::singleShot(0, page.view.get(), [&] {
    page.show(aMinuteLater(report));
    reloaded = true;
  });
  settle();
  ASSERT_TRUE(reloaded);
  ASSERT_FALSE(picker.isNull());
  EXPECT_EQ(page.view->dayBar()->picker(), picker.data());
  EXPECT_TRUE(picker->view()->isVisible());
  EXPECT_EQ(picker->count(), 31);
  picker->hidePopup();
}

}  // namespace
}  // namespace tw
