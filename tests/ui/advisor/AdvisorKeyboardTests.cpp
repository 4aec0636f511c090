#include <gtest/gtest.h>

#include <variant>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FakeClipboard.h"
#include "FakeReportRecorder.h"
#include "KeyPresses.h"
#include "RenderHarness.h"
#include "analysis/HistoryInspectionModel.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/AppUsageSection.h"
#include "ui/advisor/BusyPeriodInspectorView.h"
#include "ui/advisor/BusyPeriodList.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DateField.h"
#include "ui/advisor/DayReadoutBar.h"
#include "ui/advisor/HistoryRangeControl.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/HistoryReportWindow.h"
#include "ui/advisor/LiveHistoryReport.h"
#include "ui/advisor/MinutePicker.h"
#include "ui/advisor/PressureTimelineView.h"
#include "ui/advisor/RamFitSection.h"
#include "ui/advisor/RecordingDetailsSection.h"
#include "ui/advisor/ReportActionButtons.h"
#include "ui/advisor/ReportFooter.h"
#include "ui/advisor/ReportHeader.h"
#include "ui/advisor/ReportShareSheet.h"
#include "ui/advisor/ThermalSection.h"
#include "ui/advisor/WorkflowDetailView.h"
#include "ui/advisor/WorkflowsSection.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/KeepInView.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/Switch.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/kit/WindowFit.h"

namespace tw {
namespace {

using test::press;

Date utcDay(int year, int month, int day) {
  return Date{double(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch())};
}

// 13 December 2023, 15:00 UTC.
const Date kNow = utcDay(2023, 12, 13) + 15 * 3600;

// Presses Tab (Shift+Tab backwards) on the focused control until the focus moves on, as a keyboard
// does: a date field's sections take their presses first.
QWidget* tab(QWidget& page, bool forward) {
  QWidget* from = QApplication::focusWidget();
  for (int presses = 0; presses < 8; ++presses) {
    QKeyEvent key(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    // With nothing focused the key goes to the window, as the desktop sends it.
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : page.window(), &key);
    if (QApplication::focusWidget() && QApplication::focusWidget() != from) return QApplication::focusWidget();
  }
  return nullptr;
}

// Every control Tab reaches from nothing, once round.
std::vector<QWidget*> tabWalk(QWidget& page, bool forward) {
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  std::vector<QWidget*> stops;
  while (QWidget* stop = tab(page, forward)) {
    if (std::find(stops.begin(), stops.end(), stop) != stops.end() || stops.size() > 400) break;
    stops.push_back(stop);
  }
  return stops;
}

QString nameOf(const QWidget* widget) {
  return QString::fromLatin1(widget->metaObject()->className()) + " \"" +
         (widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName()) + "\"";
}

// The page's parts, top to bottom: the header, the report's places, "About These Numbers", the footer
// and the day bar below them.
std::vector<const QWidget*> partsOf(HistoryReportView& page) {
  std::vector<const QWidget*> parts{page.header()};
  for (const QString& place : page.places()) parts.push_back(page.findChild<QWidget*>("place:" + place));
  parts.push_back(page.footer()->about());
  parts.push_back(page.footer());
  if (page.dayBar()) parts.push_back(page.dayBar());
  return parts;
}

// Tab reaches every control of the page once, part after part from the top, the header's in their
// row's order; Shift+Tab walks the same stops back.
void expectPageOrder(HistoryReportView& page, const std::vector<QWidget*>& header) {
  const std::vector<QWidget*> stops = tabWalk(page, true);
  const std::vector<const QWidget*> parts = partsOf(page);
  std::vector<int> partAt;
  for (const QWidget* stop : stops) {
    const auto part = std::find_if(parts.begin(), parts.end(),
                                   [stop](const QWidget* part) { return part == stop || part->isAncestorOf(stop); });
    EXPECT_NE(part, parts.end()) << nameOf(stop).toStdString() << " lies in no part of the page";
    partAt.push_back(int(part - parts.begin()));
  }
  for (std::size_t i = 1; i < stops.size(); ++i) {
    EXPECT_LE(partAt[i - 1], partAt[i]) << nameOf(stops[i - 1]).toStdString() << " before "
                                        << nameOf(stops[i]).toStdString();
  }
  // Every control that takes Tab is reached.
  std::size_t controls = 0;
  for (const QWidget* widget : page.findChildren<QWidget*>()) {
    if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() && widget->isVisible() &&
        widget->isEnabled() && widget->window() == page.window())
      ++controls;
  }
  EXPECT_EQ(stops.size(), controls);
  ASSERT_GE(stops.size(), header.size());
  EXPECT_EQ(std::vector<QWidget*>(stops.begin(), stops.begin() + std::ptrdiff_t(header.size())), header);
  std::vector<QWidget*> back = tabWalk(page, false);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, stops);
}

// A page with a report, shown and taking the keyboard.
struct KeyboardPage {
  ViewContext context;
  std::unique_ptr<HistoryReportView> view;

  KeyboardPage() {
    HistoryReportActions actions;
    actions.now = [] { return kNow; };
    HistoryInspectionSource source;
    source.day = [](const DateInterval&, QObject*, HistoryInspectionSource::DayDone) {};
    source.interval = [](std::int64_t, std::int64_t, QObject*, HistoryInspectionSource::IntervalDone) {};
    actions.inspection = source;
    actions.inspectionEpoch = [] { return std::int64_t{0}; };
    view = std::make_unique<HistoryReportView>(std::move(actions), HistoryReportPresets{}, &context);
    view->resize(780, 700);
    view->show();
    QApplication::setActiveWindow(view.get());
  }
  void show(std::optional<HistoryReport> report, HistoryRange range = HistoryRange::last(30)) {
    HistoryReportInputs inputs;
    inputs.report = std::move(report);
    inputs.range = range;
    view->setInputs(std::move(inputs));
    QCoreApplication::sendPostedEvents();
  }
  // The header's controls in their row's order: Copy and Share, the two switches, the periods.
  std::vector<QWidget*> header(bool withReport) const {
    std::vector<QWidget*> stops;
    if (withReport) stops = {view->actionButtons()->copyButton(), view->actionButtons()->shareButton()};
    stops.push_back(view->header()->recordSwitch());
    stops.push_back(view->header()->appSwitch());
    for (int i = 0; i < HistoryRangeControl::segmentCount; ++i) stops.push_back(view->rangeControl()->segment(i));
    return stops;
  }
};

// The report's window as it opens, its report loaded. The page lies in a window of its own, as the window
// keeper makes it.
class AdvisorWindowTest : public testing::Test {
 protected:
  AdvisorWindowTest() {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    content = new HistoryReportWindow(&recorder, std::nullopt, clock, scheduler, &context);
    layout->addWidget(content);
    window.resize(780, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    recorder.finishLoad();
    QCoreApplication::sendPostedEvents();
  }
  HistoryReportView& page() { return content->live()->page(); }

  ManualClock clock{kNow, 1000};
  ManualScheduler scheduler{clock};
  test::FakeReportRecorder recorder{kNow};
  ViewContext context;
  QWidget window;
  HistoryReportWindow* content = nullptr;
};

// The window as it opens: the first Tab goes to the top of the page.
TEST_F(AdvisorWindowTest, TabStartsAtTheTopOfAWindowJustOpened) {
  HistoryReportView& page = this->page();
  ASSERT_EQ(page.state(), HistoryReportView::State::sections);
  expectPageOrder(page, {page.actionButtons()->copyButton(), page.actionButtons()->shareButton(),
                         page.header()->recordSwitch(), page.header()->appSwitch()});
}

// The window opens with the keyboard on the period chosen, not on the "Record Usage History" switch, which one stray
// Space would turn off; the switch keeps its place in Tab's order.
TEST_F(AdvisorWindowTest, TheWindowOpensWithTheKeyboardOnThePeriodChosen) {
  HistoryReportView& page = this->page();
  ASSERT_TRUE(page.rangeControl()->segment(1)->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), page.rangeControl()->segment(1))
      << (QApplication::focusWidget() ? nameOf(QApplication::focusWidget()).toStdString() : "nothing");
  expectPageOrder(page, {page.actionButtons()->copyButton(), page.actionButtons()->shareButton(),
                         page.header()->recordSwitch(), page.header()->appSwitch()});
}

TEST(AdvisorTabOrderTest, TabFollowsThePageAsItsPartsComeAndGo) {
  KeyboardPage page;
  {
    SCOPED_TRACE("before the first report");
    expectPageOrder(*page.view, page.header(false));
  }
  {
    SCOPED_TRACE("a month's report");
    page.show(test::monthOfUse(kNow));
    ASSERT_EQ(page.view->state(), HistoryReportView::State::sections);
    expectPageOrder(*page.view, page.header(true));
  }
  {
    SCOPED_TRACE("a custom period with another report: the dates join the header");
    page.show(test::makeReport(5, kNow, 3600, HistoryRange::custom(utcDay(2023, 12, 9), utcDay(2023, 12, 13))),
              HistoryRange::custom(utcDay(2023, 12, 9), utcDay(2023, 12, 13)));
    std::vector<QWidget*> header = page.header(true);
    header.push_back(page.view->rangeControl()->fromPicker());
    header.push_back(page.view->rangeControl()->throughPicker());
    expectPageOrder(*page.view, header);
  }
  {
    SCOPED_TRACE("a day chosen in the bar");
    page.view->dayBar()->step(-1);
    expectPageOrder(*page.view, page.header(true));
  }
}

// Any day as the store answers it: minutes from 10:00, busy from 10:05 to 10:08.
InspectedDay storedDay(const DateInterval& day) {
  InspectedDay stored{day, day.start.minuteCeil(), day.start.minuteCeil() + 1440, true, {}};
  for (std::int64_t offset = 600; offset < 620; ++offset) {
    MinuteSummary minute{stored.firstMinute + offset, {}};
    const double load = offset >= 605 && offset < 608 ? 0.97 : 0.3;
    minute.totals.observedSeconds = 60;
    minute.totals.cpu = {60, 60 * load, load >= 0.9 ? 60.0 : 0.0, load};
    minute.totals.memory.pressure.normal = 60;
    stored.minutes.push_back(minute);
  }
  return stored;
}

// A page whose store answers at once, with a clipboard and a clock for the share sheet.
struct SheetPage {
  ViewContext context;
  ManualClock clock{kNow, 1000};
  ManualScheduler scheduler{clock};
  test::FakeClipboard clipboard;
  int deletes = 0;
  int selections = 0;
  std::unique_ptr<HistoryReportView> view;

  SheetPage() {
    HistoryReportActions actions;
    actions.now = [] { return kNow; };
    actions.onDelete = [this] { ++deletes; };
    HistoryInspectionSource source;
    source.day = [](const DateInterval& day, QObject*, HistoryInspectionSource::DayDone done) {
      done({storedDay(day), std::nullopt});
    };
    source.interval = [this](std::int64_t first, std::int64_t end, QObject*,
                             HistoryInspectionSource::IntervalDone done) {
      ++selections;
      InspectedInterval interval;
      interval.first = first;
      interval.end = end;
      done({interval, std::nullopt});
    };
    actions.inspection = source;
    actions.inspectionEpoch = [] { return std::int64_t{0}; };
    actions.scheduler = &scheduler;
    actions.clipboard = &clipboard;
    view = std::make_unique<HistoryReportView>(std::move(actions), HistoryReportPresets{}, &context);
    view->resize(780, 700);
    view->show();
    HistoryReportInputs inputs;
    inputs.report = test::monthOfUse(kNow);
    view->setInputs(std::move(inputs));
  }
};

// Return and Enter on `control`, focused as Tab leaves it: each key presses it when it is a button, and
// nothing at all in a field. `pressed` counts what the presses did.
void pressReturnAndEnter(QWidget& control, const std::function<int()>& pressed, bool button) {
  SCOPED_TRACE(nameOf(&control).toStdString());
  control.setFocus(Qt::TabFocusReason);
  const int before = pressed();
  for (const int key : {Qt::Key_Return, Qt::Key_Enter}) press(control, key);
  EXPECT_EQ(pressed() - before, button ? 2 : 0);
}

// Return presses the focused button, as Space does, and a sheet's buttons are no default: Return in a
// field presses nothing and leaves the sheet open; Escape closes it.
TEST(AdvisorSheetKeysTest, ReturnPressesTheFocusedButtonAndNothingFromAField) {
  const ReturnPressesFocus returnKey;
  SheetPage page;
  {
    SCOPED_TRACE("the busy-period inspector");
    page.view->investigate(page.view->inputs().report->days[20]);
    QCoreApplication::processEvents();
    QDialog& sheet = *page.view->inspectorSheet();
    QApplication::setActiveWindow(&sheet);
    BusyPeriodInspectorView& inspector = *page.view->inspectorView();
    ASSERT_EQ(inspector.shownContent(), BusyPeriodInspectorView::Content::minutes);
    auto* list = inspector.findChild<BusyPeriodList*>();
    ASSERT_TRUE(list && !list->periodRows().empty() && !list->busiestRows().empty());
    for (const QPushButton* button : sheet.findChildren<QPushButton*>()) {
      EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->text().toStdString();
    }
    const auto selections = [&page] { return page.selections; };
    for (QWidget* field : std::initializer_list<QWidget*>{inspector.fromPicker(), inspector.toPicker()}) {
      pressReturnAndEnter(*field, selections, false);
      ASSERT_TRUE(sheet.isVisible()) << "a field's Return closed the sheet";
    }
    for (QWidget* row : std::initializer_list<QWidget*>{list->periodRows().front(), list->busiestRows().front()}) {
      pressReturnAndEnter(*row, selections, true);
    }
    ASSERT_TRUE(sheet.isVisible());
    press(*inspector.fromPicker(), Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    // Closed by Escape, the inspector forgot the day.
    EXPECT_FALSE(page.view->inspector()->day());
  }
  {
    SCOPED_TRACE("the share sheet: Return on Copy Image copies and leaves it open, on Close closes it");
    page.view->shareReport();
    QCoreApplication::processEvents();
    auto& sheet = static_cast<ReportShareSheet&>(*page.view->shareSheet());
    QApplication::setActiveWindow(&sheet);
    // The image is drawn after the sheet's first paint, on the scheduler.
    for (int step = 0; step < 10 && !sheet.copyButton()->isEnabled(); ++step) {
      QCoreApplication::processEvents();
      page.scheduler.advance(0);
    }
    ASSERT_TRUE(sheet.copyButton()->isEnabled()) << "no image to copy";
    int copies = 0;
    QObject::connect(sheet.copyButton(), &QAbstractButton::clicked, [&copies] { ++copies; });
    pressReturnAndEnter(
        *sheet.copyButton(), [&copies] { return copies; }, true);
    ASSERT_TRUE(sheet.isVisible());
    sheet.closeButton()->setFocus(Qt::TabFocusReason);
    press(*sheet.closeButton(), Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(page.view->shareRequest());
  }
  {
    SCOPED_TRACE("the delete confirmation: Return presses Cancel, which has the focus");
    page.view->confirmDelete();
    QCoreApplication::processEvents();
    QPointer<QMessageBox> box = page.view->deleteConfirmation();
    QApplication::setActiveWindow(box);
    ASSERT_EQ(QApplication::focusWidget(), box->button(QMessageBox::Cancel));
    press(*QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(!box || !box->isVisible());
    EXPECT_EQ(page.deletes, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.view->confirmDelete();
    QCoreApplication::processEvents();
    box = page.view->deleteConfirmation();
    ASSERT_TRUE(box);
    QApplication::setActiveWindow(box);
    press(*box->button(QMessageBox::Cancel), Qt::Key_Escape);
    EXPECT_TRUE(!box || !box->isVisible());
    EXPECT_EQ(page.deletes, 0);
  }
}

// The inspector's time fields, in the sheet as the page opens it, take a time typed as one is written, "10:30" or
// "1030", over a selection or from the field's start, in a 12- and a 24-hour language; what is no time is refused,
// marked and told as a date is. Escape drops what was typed, and only then closes the sheet.
TEST(AdvisorSheetKeysTest, TheInspectorsTimeFieldsTakeTimesAsTypedAndEscapeDropsWhatWasTypedFirst) {
  constexpr int kAll = -1;  // Ctrl+A
  using Step = std::variant<int, const char*>;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::optional<int> minute;  // of the day, From's then; none: refused, From staying at 10:00
  };
  const std::pair<const char*, std::vector<Case>> languages[] = {
      {"en_US",
       {
           {"Home, then 1030", {Qt::Key_Home, "1030", Qt::Key_Return}, 630},
           {"all, then 1030", {kAll, "1030", Qt::Key_Return}, 630},
           {"all, then 10:30 and Tab", {kAll, "10:30", Qt::Key_Tab}, 630},
           {"Home, then 930 and Tab", {Qt::Key_Home, "930", Qt::Key_Tab}, 570},
           {"all, then 1030 PM", {kAll, "1030 PM", Qt::Key_Return}, 22 * 60 + 30},
           {"the period mended", {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace, "PM", Qt::Key_Return}, 22 * 60},
           {"Home, then hello", {Qt::Key_Home, "hello", Qt::Key_Return}, std::nullopt},
           {"all, then 25:00", {kAll, "25:00", Qt::Key_Return}, std::nullopt},
       }},
      {"de_DE",
       {
           {"Home, then 1030", {Qt::Key_Home, "1030", Qt::Key_Return}, 630},
           {"all, then 1030", {kAll, "1030", Qt::Key_Return}, 630},
           {"all, then 10:30 and Tab", {kAll, "10:30", Qt::Key_Tab}, 630},
           {"Home, then 930 and Tab", {Qt::Key_Home, "930", Qt::Key_Tab}, 570},
           {"all, then 22.30", {kAll, "22.30", Qt::Key_Return}, 22 * 60 + 30},
           {"the minutes mended", {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace, "45", Qt::Key_Return}, 645},
           {"Home, then hallo", {Qt::Key_Home, "hallo", Qt::Key_Return}, std::nullopt},
           {"all, then 25:00", {kAll, "25:00", Qt::Key_Return}, std::nullopt},
       }},
  };
  SheetPage page;
  const HistoryReport::Day day = page.view->inputs().report->days[20];
  const std::int64_t firstMinute = day.interval.start.minuteCeil();
  const auto open = [&page, &day]() -> BusyPeriodInspectorView& {
    page.view->investigate(day);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(page.view->inspectorSheet());
    return *page.view->inspectorView();
  };
  for (const auto& [language, cases] : languages) {
    SCOPED_TRACE(language);
    page.view->setLocale(QLocale(QString::fromLatin1(language)));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      BusyPeriodInspectorView& inspector = open();
      ASSERT_TRUE(inspector.fromPicker());
      MinutePicker& from = *inspector.fromPicker();
      const QString shown = from.text();
      ASSERT_EQ(from.minute(), firstMinute + 600);
      from.setFocus(Qt::TabFocusReason);
      QString typed;
      for (const Step& step : c.steps) {
        if (std::holds_alternative<const char*>(step)) {
          test::type(from, QString::fromLatin1(std::get<const char*>(step)));
        } else if (std::get<int>(step) == kAll) {
          test::selectAll(from);
        } else {
          if (std::get<int>(step) == Qt::Key_Return) typed = from.text();
          press(from, std::get<int>(step));
        }
      }
      ASSERT_TRUE(page.view->inspectorSheet()->isVisible());
      if (c.minute) {
        EXPECT_EQ(from.minute() - firstMinute, *c.minute) << from.text().toStdString();
        EXPECT_FALSE(from.note().refused());
        EXPECT_EQ(from.text(), from.textFromValue(from.value()));
      } else {
        // Refused: kept to mend, marked and told, beside the field and to a screen reader.
        EXPECT_EQ(from.minute(), firstMinute + 600);
        EXPECT_EQ(from.note().refused().value_or("(none)").toStdString(), typed.toStdString());
        EXPECT_EQ(from.text().toStdString(), typed.toStdString());
        const QString said = "\u201C" + typed + "\u201D isn't a time; From keeps " + shown + ".";
        EXPECT_EQ(from.accessibleDescription().toStdString(), said.toStdString());
        EXPECT_EQ(inspector.noteLine()->text().toStdString(), said.toStdString());
        EXPECT_TRUE(inspector.noteLine()->isVisibleTo(&inspector));
      }
    }
    for (const int drop : {Qt::Key_Tab, Qt::Key_Escape}) {
      SCOPED_TRACE(drop == Qt::Key_Tab ? "a refused time left" : "Escape drops what was typed, then closes the sheet");
      BusyPeriodInspectorView& inspector = open();
      MinutePicker& from = *inspector.fromPicker();
      const QString shown = from.text();
      from.setFocus(Qt::TabFocusReason);
      test::selectAll(from);
      test::type(from, QStringLiteral("soon"));
      press(from, Qt::Key_Return);
      ASSERT_TRUE(from.note().refused());
      press(from, drop);
      ASSERT_TRUE(page.view->inspectorSheet()->isVisible()) << "Escape closed the sheet over a refused time";
      EXPECT_EQ(from.text(), shown);
      EXPECT_FALSE(from.note().refused());
      EXPECT_TRUE(from.accessibleDescription().isEmpty());
      EXPECT_FALSE(inspector.noteLine()->isVisibleTo(&inspector));
      if (drop == Qt::Key_Tab) {
        inspector.doneButton()->click();
        continue;
      }
      press(from, Qt::Key_Home);
      test::type(from, QStringLiteral("10"));
      press(from, Qt::Key_Escape);
      ASSERT_TRUE(page.view->inspectorSheet()->isVisible()) << "Escape closed the sheet over a time half typed";
      EXPECT_EQ(from.text(), shown);
      EXPECT_EQ(from.minute(), firstMinute + 600);
      // A whole time typed is not yet taken: Escape drops it too.
      test::selectAll(from);
      test::type(from, QStringLiteral("2.15"));
      press(from, Qt::Key_Escape);
      ASSERT_TRUE(page.view->inspectorSheet()->isVisible()) << "Escape closed the sheet over a time typed";
      EXPECT_EQ(from.text(), shown);
      EXPECT_EQ(from.minute(), firstMinute + 600);
      press(from, Qt::Key_Escape);
      EXPECT_FALSE(page.view->inspectorSheet()->isVisible());
    }
  }
}

// Escape closes a workflow's sheet, and so does Return on its focused Done, which it presses.
TEST(AdvisorSheetKeysTest, EscapeOrReturnOnDoneClosesAWorkflowsSheet) {
  const ReturnPressesFocus returnKey;
  ViewContext context;
  WorkflowsSection::Inputs inputs;
  WorkflowReport::Workflow workflow;
  workflow.category = WorkflowCategory::development;
  workflow.minutes = 200;
  workflow.sessions.resize(3);
  inputs.report.observedMinutes = 300;
  inputs.report.workflows = {workflow};
  inputs.period = {kNow - 30 * 86400, kNow};
  inputs.dates = test::utcDates();
  inputs.appUsageIncluded = true;
  WorkflowsSection section(inputs, &context);
  section.resize(700, 500);
  section.show();
  for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    section.openDetails(workflow);
    QPointer<QDialog> sheet = section.detailSheet();
    ASSERT_TRUE(sheet);
    QApplication::setActiveWindow(sheet);
    QWidget& done = *section.detailView()->doneButton();
    done.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(section.selected().has_value());
    press(done, key);
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_FALSE(section.selected().has_value());
  }
}

// The scroll area of the page round a part of it, and where a widget lies in its view.
struct PageView {
  QScrollArea* scroll = nullptr;

  explicit PageView(QWidget& part) {
    for (QWidget* around = part.parentWidget(); around && !scroll; around = around->parentWidget())
      scroll = qobject_cast<QScrollArea*>(around);
  }
  QRect viewport() const { return scroll->viewport()->rect(); }
  QRect rectOf(const QWidget& widget) const { return {widget.mapTo(scroll->viewport(), QPoint()), widget.size()}; }
};

// A disclosure opened from the keyboard in a tall window (a desktop's 1080 lines) low in the view, where
// Tab left it: what opens comes into view, its header first, the header keeping the focus in view.
TEST(AdvisorTabOrderTest, WhatAKeyOpensComesIntoView) {
  KeyboardPage page;
  page.view->resize(780, 1000);
  page.show(test::monthOfUse(kNow));
  ASSERT_EQ(page.view->state(), HistoryReportView::State::sections);
  auto* details = page.view->findChild<RecordingDetailsSection*>();
  ASSERT_TRUE(details);
  for (Disclosure* disclosure : {details->disclosure(), page.view->footer()->about()}) {
    SCOPED_TRACE(disclosure->button()->text().toStdString());
    ASSERT_FALSE(disclosure->isExpanded());
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    for (int stops = 0; QApplication::focusWidget() != disclosure->button(); ++stops)
      ASSERT_TRUE(stops < 400 && tab(*page.view, true)) << "Tab did not reach the disclosure";
    const PageView view(*disclosure);
    ASSERT_TRUE(view.scroll);
    const QRect viewport = view.viewport();
    const auto rectOf = [&view](const QWidget& widget) { return view.rectOf(widget); };
    ASSERT_GT(rectOf(*disclosure).top(), viewport.height() / 2) << "Tab left the disclosure high in the view";

    press(*disclosure->button(), Qt::Key_Space, QStringLiteral(" "));
    ASSERT_TRUE(disclosure->isExpanded());
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    const QRect header = rectOf(*disclosure->button());
    const QRect content = rectOf(*disclosure->content());
    EXPECT_TRUE(viewport.contains(header)) << "the focused header lies at " << header.y();
    EXPECT_TRUE(content.bottom() <= viewport.bottom() || header.top() <= 12)
        << "the content lies at " << content.y() << ".." << content.bottom() << " of a view " << viewport.height()
        << " high, its header at " << header.y();
  }
}

// The month with six apps on each recorded day, ranked one way on even days and the other way on odd ones.
HistoryReport monthWithApps() {
  HistoryReport report = test::monthOfUse(kNow);
  report.apps.scopes.emplace();
  for (std::size_t i = 0; i < report.days.size(); ++i) {
    const HistoryReport::Day& day = report.days[i];
    if (!(day.totals.observedSeconds > 0)) continue;
    AppUsageTotals coverage;
    coverage.observedSeconds = 3600;
    report.apps.add({QString(), QString()}, coverage, day.interval, day.interval.start);
    for (int app = 0; app < 6; ++app) {
      const double weight = i % 2 == 0 ? app + 1 : 6 - app;
      AppUsageTotals totals;
      totals.observedSeconds = totals.memorySeconds = totals.cpuObservedSeconds = 3600;
      totals.memoryByteSeconds = weight * 1e8 * 3600;
      totals.cpuSeconds = weight * 60;
      report.apps.add({QStringLiteral("app%1.desktop").arg(app), QStringLiteral("App %1").arg(app)}, totals,
                      day.interval, day.interval.start);
    }
  }
  return report;
}

// On a laptop's screen (1366 x 768) at 12 pt with a day chosen, Tab leaves the apps' scope picker low in the
// view and its lists below the fold, over the day bar. The scope chosen from the keys (Down on the picker for
// the day, Up for the whole period again) brings the section into view, its header and the picker first, its
// lists as far as the view holds them. The day chosen with the pointer in the open list leaves the view where
// it is.
TEST(AdvisorTabOrderTest, WhatAKeyChoiceChangesComesIntoView) {
  test::DesktopFont font(12);
  KeyboardPage page;
  page.view->resize(AppWindows::idealSize(AppWindows::Window::usageAdvisor)
                        .boundedTo(QSize(1366, 768).shrunkBy(WindowFit::kTypicalFrame)));
  const HistoryReport report = monthWithApps();
  page.show(report);
  page.view->selection().set(report.days[20].interval.start);
  QCoreApplication::processEvents();
  AppUsageSection* apps = page.view->appsSection();
  ASSERT_TRUE(apps && apps->picker());
  QComboBox& picker = *apps->picker();
  const PageView view(*apps);
  ASSERT_TRUE(view.scroll);
  QScrollBar& bar = *view.scroll->verticalScrollBar();
  const QRect viewport = view.viewport();
  const auto rectOf = [&view](const QWidget& widget) { return view.rectOf(widget); };
  const auto lists = [apps, &rectOf] {
    QRect both;
    for (const QWidget* list : apps->findChildren<QWidget*>()) {
      if (list->isVisible() && list->accessibleName().endsWith(QStringLiteral(" by app"))) both |= rectOf(*list);
    }
    return both;
  };
  const auto settle = [] {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  };
  const auto tabToPicker = [&] {
    bar.setValue(0);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    for (int stops = 0; QApplication::focusWidget() != &picker; ++stops)
      ASSERT_TRUE(stops < 400 && tab(*page.view, true)) << "Tab did not reach the apps' picker";
    settle();
    ASSERT_TRUE(viewport.contains(rectOf(picker)));
    ASSERT_GT(lists().bottom(), viewport.bottom()) << "the lists already lie in view";
  };

  for (const bool day : {true, false}) {
    SCOPED_TRACE(day ? "Down: the day" : "Up: the whole period");
    tabToPicker();
    press(picker, day ? Qt::Key_Down : Qt::Key_Up);
    settle();
    ASSERT_EQ(apps->dayScope(), day);
    EXPECT_TRUE(viewport.contains(rectOf(picker))) << "the picker lies at " << rectOf(picker).y();
    EXPECT_TRUE(viewport.contains(lists()) || rectOf(*apps).top() == KeepInView::margin)
        << "the lists lie at " << lists().y() << ".." << lists().bottom() << " of a view " << viewport.height()
        << " high, the section at " << rectOf(*apps).y();
    EXPECT_EQ(QApplication::focusWidget(), &picker);
  }

  SCOPED_TRACE("the pointer in the open list");
  tabToPicker();
  const int value = bar.value();
  picker.showPopup();
  QAbstractItemView& list = *picker.view();
  ASSERT_TRUE(list.isVisible());
  const QPoint at = list.visualRect(picker.model()->index(1, 0)).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
  }
  settle();
  ASSERT_TRUE(apps->dayScope());
  EXPECT_EQ(bar.value(), value);
}

// On a laptop's screen (1366 x 768) at 12 pt, scrolled down to the heat map or the thermal chart, a day
// chosen there, in the bar's picker or with its arrow, by the pointer or the keys, and then "Done", clicked
// or reached with Tab and pressed with Return: the choice goes and the page stays where the user left it.
// The keyboard goes back to what chose the day (the page, where a click in a chart leaves it), or to the
// picker when that lies out of sight; never to Copy Report at the page's top.
TEST(AdvisorDayBarKeysTest, DoneLeavesThePageWhereItIs) {
  test::DesktopFont font(12);
  const ReturnPressesFocus returnKey;
  KeyboardPage page;
  HistoryReportView& view = *page.view;
  view.resize(AppWindows::idealSize(AppWindows::Window::usageAdvisor)
                  .boundedTo(QSize(1366, 768).shrunkBy(WindowFit::kTypicalFrame)));
  page.show(test::monthOfUse(kNow));
  const auto settle = [] {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  };
  settle();
  DayReadoutBar& bar = *view.dayBar();
  QScrollArea& area = *view.scrollArea();
  QScrollBar& scroll = *area.verticalScrollBar();
  auto* ramFit = view.findChild<RamFitSection*>();
  auto* thermal = view.findChild<ThermalSection::View*>();
  ASSERT_TRUE(ramFit && thermal);
  QWidget& heatMap = *ramFit->timeline()->area();
  DailyChart& chart = *thermal->chart();
  QComboBox& picker = *bar.picker();
  QToolButton& previous = *bar.previousButton();
  QWidget& done = *bar.doneButton();
  const auto click = [&settle](QWidget& widget, QPoint at) {
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, at);
    settle();
  };
  const auto hover = [&settle](QWidget& widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    settle();
  };
  // A click beside the thermal chart: the page takes the keyboard, as a click on it does.
  const auto clickThePage = [&] { click(*thermal, QPoint(2, 2)); };
  const auto key = [&settle](int key, const QString& text = {}) {
    press(*QApplication::focusWidget(), key, text);
    settle();
  };
  const auto tabTo = [&](QWidget& stop, bool forward) {
    for (int presses = 0; presses < 6 && QApplication::focusWidget() != &stop; ++presses) {
      tab(view, forward);
      settle();
    }
    ASSERT_EQ(QApplication::focusWidget(), &stop) << "Tab did not reach " << nameOf(&stop).toStdString();
  };
  const auto pressDone = [&](bool withKeys) {
    if (withKeys) {
      key(Qt::Key_Return);
    } else {
      click(done, done.rect().center());
    }
  };

  struct Case {
    const char* name;
    QWidget* scrolledTo;
    // Chooses a day and presses "Done"; gives what the keyboard goes back to.
    std::function<QWidget*()> chooseAndClose;
  };
  const std::vector<Case> cases{
      {"a heat map's day clicked, Done clicked", &heatMap,
       [&] {
         click(heatMap, ramFit->timeline()->cellRects()[20].center().toPoint());
         pressDone(false);
         return &heatMap;
       }},
      {"a heat map's day stepped to with an arrow key, Done clicked", &heatMap,
       [&] {
         heatMap.setFocus(Qt::TabFocusReason);
         key(Qt::Key_Left);
         pressDone(false);
         return &heatMap;
       }},
      {"a chart's day clicked, Done clicked", thermal,
       [&] {
         click(chart, chart.dayRect(20)->center().toPoint());
         pressDone(false);
         return static_cast<QWidget*>(&area);
       }},
      {"the pointer onto a chart's day, a click there, Shift+Tab to Done, Return", thermal,
       [&] {
         // The pointer chooses the day as it comes, before the click gives the page the keyboard.
         hover(chart, chart.dayRect(20)->center().toPoint());
         click(chart, chart.dayRect(20)->center().toPoint());
         tabTo(done, false);
         pressDone(true);
         return static_cast<QWidget*>(&area);
       }},
      {"a day picked in the picker's list, Done clicked", thermal,
       [&] {
         // A press on the picker gives it the keyboard and opens its list.
         picker.setFocus(Qt::MouseFocusReason);
         picker.showPopup();
         QAbstractItemView& list = *picker.view();
         click(*list.viewport(), list.visualRect(picker.model()->index(2, 0)).center());
         // The list closed, its window takes the keyboard back.
         EXPECT_FALSE(list.isVisible());
         QApplication::setActiveWindow(&view);
         EXPECT_TRUE(view.selection().value());
         pressDone(false);
         return static_cast<QWidget*>(&picker);
       }},
      {"Shift+Tab to the picker, Down, Tab to Done, Return", thermal,
       [&] {
         clickThePage();
         tabTo(picker, false);
         key(Qt::Key_Down);
         tabTo(done, true);
         pressDone(true);
         return static_cast<QWidget*>(&picker);
       }},
      {"the previous day's arrow clicked, Done clicked", thermal,
       [&] {
         click(previous, previous.rect().center());
         pressDone(false);
         return static_cast<QWidget*>(&previous);
       }},
      {"Shift+Tab to the previous day's arrow, Space, Tab to Done, Return", thermal,
       [&] {
         clickThePage();
         tabTo(previous, false);
         key(Qt::Key_Space, QStringLiteral(" "));
         tabTo(done, true);
         pressDone(true);
         return static_cast<QWidget*>(&previous);
       }},
      {"the pointer over a chart, the keyboard on Copy Report out of sight, Shift+Tab to Done, Return", thermal,
       [&] {
         view.actionButtons()->copyButton()->setFocus(Qt::TabFocusReason);
         hover(chart, chart.dayRect(20)->center().toPoint());
         tabTo(done, false);
         pressDone(true);
         return static_cast<QWidget*>(&picker);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(view.selection().value());
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    scroll.setValue(c.scrolledTo->mapTo(area.widget(), QPoint()).y() - KeepInView::margin);
    settle();
    const int scrolled = scroll.value();
    ASSERT_GT(scrolled, 0);
    QWidget* back = c.chooseAndClose();
    EXPECT_FALSE(view.selection().value());
    EXPECT_EQ(scroll.value(), scrolled);
    EXPECT_EQ(QApplication::focusWidget(), back)
        << (QApplication::focusWidget() ? nameOf(QApplication::focusWidget()).toStdString() : "nothing");
  }
}

}  // namespace
}  // namespace tw
