/*
 * Tests the sheet that looks into one day of history minute by minute: which content and messages
 * it shows, how its time pickers bound a range, and how scrolling and focus follow a choice.
 * Behind each view stands a real model whose source only records requests and keeps their
 * callbacks. A test loads a day, builds the view and answers by hand, so it decides when data
 * arrives and whether an error comes with it. Minutes are counted from the epoch, and a range
 * leaves out its end minute. Checks on scrolling let the event loop run first.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <tuple>

#include "FakeReportRecorder.h"
#include "KeyPresses.h"
#include "RenderHarness.h"
#include "analysis/HistoryInspectionModel.h"
#include "ui/advisor/BusyPeriodInspectorView.h"
#include "ui/advisor/BusyPeriodList.h"
#include "ui/advisor/MinutePicker.h"
#include "ui/advisor/SelectedMinutesReadout.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/WindowFit.h"

namespace tw {
namespace {

using Content = BusyPeriodInspectorView::Content;
using test::utcDates;

// Tuesday, November 14, 2023, 00:00 UTC.
constexpr Date kDayStart{1'699'920'000};
// 1,699,920,000 / 60 is exactly 28,332,000, so this is midnight itself, and an offset such as 600
// for 10:00 can be added to it directly.
constexpr std::int64_t kFirstMinute = 1'699'920'000 / 60;
constexpr std::int64_t kDayMinutes = 1440;

// The day as the report knows it, apart from what the store returns in `loadedDay`. The two can
// disagree about whether minutes are kept, and one case in StatesAndSubtitles makes them do so.
HistoryReport::Day reportDay(bool summarized = false, bool partial = false) {
  HistoryReport::Day day;
  day.interval = {kDayStart, kDayStart + 86'400};
  day.isSummarized = summarized;
  day.isPartial = partial;
  return day;
}

// `cpu` is a share from 0 to 1. At 0.92 the four figures are 60, 55.2, 60 and 0.92; at 0.2 the
// third is 0, since it takes a load of 0.9 or more to count the minute's seconds there.
MinuteSummary minuteAt(std::int64_t offset, double cpu) {
  MinuteSummary minute;
  minute.minute = kFirstMinute + offset;
  minute.totals.observedSeconds = 60;
  minute.totals.cpu = {60, 60 * cpu, cpu >= 0.9 ? 60.0 : 0.0, cpu};
  minute.totals.memory.pressure.normal = 60;
  return minute;
}

// A finished day with minutes from 10:00: busy 10:02–10:03, busier 10:20–10:24.
InspectedDay loadedDay(bool minuteDetail = true, std::int64_t selectableEnd = kFirstMinute + kDayMinutes) {
  // Offsets 600 to 629 give thirty minutes: 602 and 603 at 0.92, 620 to 624 at 1.0, the rest at
  // 0.2. The later busy period is both longer and heavier. `selectableEnd` doesn't cut the
  // minutes: with an end at 627 there are still readings up to 629.
  InspectedDay day;
  day.day = {kDayStart, kDayStart + 86'400};
  day.firstMinute = kFirstMinute;
  day.selectableEnd = selectableEnd;
  day.hasMinuteDetail = minuteDetail;
  for (std::int64_t m = 600; m < 630; ++m) {
    const bool early = m >= 602 && m < 604;
    const bool late = m >= 620 && m < 625;
    day.minutes.push_back(minuteAt(m, late ? 1.0 : (early ? 0.92 : 0.2)));
  }
  return day;
}

// The chosen minutes as the store reads them, with eight apps: a readout taller than a short sheet's view.
InspectedInterval withApps(std::pair<std::int64_t, std::int64_t> chosen) {
  // The pair is the first minute and the end, which is left out: 602 to 604 gives 2 recorded
  // minutes and 120 observed seconds. The apps' figures don't follow that length; each app covers
  // 60 seconds.
  InspectedInterval interval;
  std::tie(interval.first, interval.end) = chosen;
  interval.recordedMinutes = int(interval.end - interval.first);
  interval.totals.observedSeconds = 60.0 * interval.recordedMinutes;
  for (int i = 0; i < 8; ++i) {
    AppUsageRow row;
    row.app = {QStringLiteral("app%1").arg(i), QStringLiteral("App %1").arg(i)};
    row.totals.observedSeconds = 60;
    row.totals.cpuSeconds = 10 + i;
    row.totals.cpuObservedSeconds = 60;
    row.totals.memoryByteSeconds = (1 << 28) * 60.0;
    row.totals.memorySeconds = 60;
    interval.apps.push_back(row);
  }
  return interval;
}

// Plays the store and keeps its callbacks, so a read stays open until the test answers it. The
// source's lambdas hold `this`, so a harness must stay where it was built. `model` is declared
// last, so the vectors exist before it and outlive it.
struct Harness {
  std::vector<HistoryInspectionSource::DayDone> days;
  std::vector<std::pair<std::int64_t, std::int64_t>> selections;
  std::vector<HistoryInspectionSource::IntervalDone> intervals;
  HistoryInspectionModel model;

  Harness() : model(source(), [] { return std::int64_t{0}; }) {}

  HistoryInspectionSource source() {
    HistoryInspectionSource source;
    source.day = [this](const DateInterval&, QObject*, HistoryInspectionSource::DayDone done) {
      days.push_back(std::move(done));
    };
    source.interval = [this](std::int64_t first, std::int64_t end, QObject*,
                             HistoryInspectionSource::IntervalDone done) {
      // The two lists grow together, so `selections.back()` is the range that `intervals.back()`
      // is waiting for.
      selections.emplace_back(first, end);
      intervals.push_back(std::move(done));
    };
    return source;
  }

  // Answers the newest day request. A failed assertion here ends only this function; the calling
  // test goes on with the failure recorded.
  void answer(InspectedDayResult result) {
    ASSERT_FALSE(days.empty());
    days.back()(std::move(result));
  }
};

TEST(BusyPeriodInspectorViewTest, StatesAndSubtitles) {
  const QString minuteText = "Recorded minute detail for this day. The report's period figures don't change.";
  const QString summaryText = "This day is kept as a daily summary. The report's period figures don't change.";
  // A day that keeps minute detail but has no minutes stored. `loadedDay(false)` is the reverse:
  // thirty minutes with the detail flag off.
  InspectedDay empty = loadedDay();
  empty.minutes.clear();
  // An empty `answer` means that no reply is sent, which leaves the view loading. A reply can hold
  // a day, an error or both.
  struct Case {
    const char* name;
    bool summarized;
    std::optional<InspectedDayResult> answer;
    Content content;
    QString subtitle;
  };
  const std::vector<Case> cases{
      {"loading", false, std::nullopt, Content::loading, minuteText},
      {"minutes", false, InspectedDayResult{loadedDay(), std::nullopt}, Content::minutes, minuteText},
      {"no minutes stored", false, InspectedDayResult{empty, std::nullopt}, Content::noMinutes, minuteText},
      {"folded into a day row", false, InspectedDayResult{loadedDay(false), std::nullopt}, Content::noMinuteDetail,
       summaryText},
      {"a summarised report day with minutes still loaded", true, InspectedDayResult{loadedDay(), std::nullopt},
       Content::noMinuteDetail, summaryText},
      {"a day error", false, InspectedDayResult{std::nullopt, HistoryStoreError::failed("disk I/O error")},
       Content::nothing, minuteText},
      // The store still answers with the minutes it had not written: no "No minutes" under the error.
      {"a day error beside the unwritten minutes", false,
       InspectedDayResult{empty, HistoryStoreError::failed("disk I/O error")}, Content::nothing, minuteText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness;
    // The load is asked for before the view is built, so the view starts out waiting and the reply
    // reaches it while it is open to changes.
    harness.model.loadDay(reportDay(c.summarized).interval);
    BusyPeriodInspectorView view(reportDay(c.summarized), harness.model, test::utcDates(), {}, TemperatureUnit::celsius,
                                 false, nullptr);
    if (c.answer) harness.answer(*c.answer);
    EXPECT_EQ(view.shownContent(), c.content);
    EXPECT_EQ(view.subtitleText(), c.subtitle);
    // Show exists only where there are minutes to choose from; in the other states the pointer
    // must be null.
    EXPECT_EQ(view.showButton() != nullptr, c.content == Content::minutes);
    for (const TextView* text : view.findChildren<TextView*>()) {
      // The widget may exist while hidden, so only visible texts count. `isVisibleTo` asks whether
      // a text would show along with the view, which this test doesn't open.
      if (c.content != Content::noMinutes && text->isVisibleTo(&view)) {
        EXPECT_NE(text->text(), "No minutes with readings were stored for this day.");
      }
    }
  }
  // No load was requested here, which differs from a load without a reply: this one gives
  // `nothing`, that one `loading`.
  Harness idle;
  BusyPeriodInspectorView view(reportDay(), idle.model, test::utcDates(), {}, TemperatureUnit::celsius, false, nullptr);
  EXPECT_EQ(view.shownContent(), Content::nothing);
  EXPECT_EQ(view.errorText(), "");
}

TEST(BusyPeriodInspectorViewTest, StoreErrorsShowAboveTheContent) {
  const HistoryStoreError day = HistoryStoreError::failed("day");
  const HistoryStoreError interval = HistoryStoreError::damaged("interval");
  Harness harness;
  harness.model.loadDay(reportDay().interval);
  BusyPeriodInspectorView view(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius, false,
                               nullptr);
  harness.answer({std::nullopt, day});
  EXPECT_EQ(view.errorText(), day.message());
  // Loading the same day again has to clear the old failure once the good reply is in; otherwise
  // the message would stand above minutes that were read well.
  harness.model.loadDay(reportDay().interval);
  harness.answer({loadedDay(), std::nullopt});
  EXPECT_EQ(view.errorText(), "");
  // A failed read of chosen minutes leaves the day's content in place under its message.
  view.showButton()->click();
  ASSERT_EQ(harness.intervals.size(), 1u);
  harness.intervals.back()({std::nullopt, interval});
  EXPECT_EQ(view.errorText(), interval.message());
  EXPECT_EQ(view.shownContent(), Content::minutes);
}

TEST(BusyPeriodInspectorViewTest, FromAndToBeforeAndAfterTheLoad) {
  Harness harness;
  harness.model.loadDay(reportDay().interval);
  BusyPeriodInspectorView view(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius, false,
                               nullptr);
  // Until minutes arrive, both ends stand at the day's midnight, which is an empty range.
  EXPECT_EQ(view.range(), (BusyPeriodInspectorView::Range{kDayStart, kDayStart}));
  harness.answer({loadedDay(), std::nullopt});
  // The range spans the recorded minutes, not the whole day. The last one is 629, so the end is
  // 630, or 10:30.
  EXPECT_EQ(view.range(), (BusyPeriodInspectorView::Range{kDayStart + 600 * 60, kDayStart + 630 * 60}));
  ASSERT_NE(view.fromPicker(), nullptr);
  EXPECT_EQ(view.fromPicker()->minute(), kFirstMinute + 600);
  EXPECT_EQ(view.toPicker()->minute(), kFirstMinute + 630);
  EXPECT_TRUE(view.showButton()->isEnabled());
  view.showButton()->click();
  ASSERT_EQ(harness.selections.size(), 1u);
  EXPECT_EQ(harness.selections[0], std::make_pair(kFirstMinute + 600, kFirstMinute + 630));
  // A view built over a day already loaded starts from its minutes.
  BusyPeriodInspectorView later(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius, false,
                                nullptr);
  EXPECT_EQ(later.range(), (BusyPeriodInspectorView::Range{kDayStart + 600 * 60, kDayStart + 630 * 60}));
}

TEST(BusyPeriodInspectorViewTest, WholeMinutesAndShow) {
  const Date tenOClock = kDayStart + 10 * 3600;
  // From 10:00:40 to 10:05:10. Both ends drop their seconds, giving 600 and 605; rounding the
  // start up would lose the minute in which the period began.
  const auto [first, end] = BusyPeriodInspectorView::wholeMinutes(tenOClock + 40, tenOClock + 310);
  EXPECT_EQ(end - first, 5);
  EXPECT_EQ(first, kFirstMinute + 600);
  Harness harness;
  harness.model.loadDay(reportDay().interval);
  BusyPeriodInspectorView view(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius, false,
                               nullptr);
  harness.answer({loadedDay(), std::nullopt});
  // Equal pickers mean an empty range, as the end is left out. One minute more is the shortest
  // range that Show accepts.
  view.toPicker()->setMinute(view.fromPicker()->minute());
  EXPECT_FALSE(view.showButton()->isEnabled());
  view.toPicker()->setMinute(view.fromPicker()->minute() + 1);
  EXPECT_TRUE(view.showButton()->isEnabled());
}

TEST(BusyPeriodInspectorViewTest, TodaysCaptionAndTheMidnightBoundOfAFinishedDay) {
  {
    SCOPED_TRACE("a finished day reaches the next midnight, shown with its date");
    Harness harness;
    harness.model.loadDay(reportDay().interval);
    BusyPeriodInspectorView view(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius, false,
                                 nullptr);
    harness.answer({loadedDay(), std::nullopt});
    EXPECT_EQ(view.captionText(), "Any whole minutes of this day.");
    // 5,000 lies beyond the day's 1,440 minutes, so the picker holds it at the next midnight. That
    // moment belongs to the following date, which is why its text carries the date while 10:30
    // below is a time alone.
    view.toPicker()->setMinute(kFirstMinute + 5000);
    EXPECT_EQ(view.toPicker()->minute(), kFirstMinute + kDayMinutes);
    EXPECT_EQ(view.toPicker()->text(), test::utcDates().dayAndTime(kDayStart + 86'400));
    view.toPicker()->setMinute(kFirstMinute + 630);
    EXPECT_EQ(view.toPicker()->text(), test::utcDates().time(kDayStart + 630 * 60));
  }
  {
    SCOPED_TRACE("today stops at the minute in progress");
    Harness harness;
    harness.model.loadDay(reportDay(false, true).interval);
    BusyPeriodInspectorView view(reportDay(false, true), harness.model, test::utcDates(), {}, TemperatureUnit::celsius,
                                 false, nullptr);
    // Readings run to 629 but choosing stops at 627, which is 10:27. The range's end has to follow
    // that limit and not the last reading, and so does the later attempt at 700.
    harness.answer({loadedDay(true, kFirstMinute + 627), std::nullopt});
    EXPECT_EQ(view.captionText(), "Up to the last completed minute; the minute in progress isn't included.");
    EXPECT_EQ(view.range().through, kDayStart + 627 * 60);
    view.toPicker()->setMinute(kFirstMinute + 700);
    EXPECT_EQ(view.toPicker()->minute(), kFirstMinute + 627);
  }
}

// Today's minutes end at the minute in progress: a time typed past it is held there, and the field says so, beside
// itself and to a screen reader, until its minute changes.
TEST(BusyPeriodInspectorViewTest, ATimeTypedPastTheLastMinuteIsHeldThereAndSaidSo) {
  struct Case {
    QLocale locale;
    int end;  // the key that ends the typing
    const char* typed;
    const char* said;
  };
  // The limit is 10:27 in the morning, and the four typed times lie past it, with and without
  // separators. The note quotes the text as typed but writes the held time in the locale's form;
  // U+202F is the narrow no-break space before AM.
  const Case cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), Qt::Key_Return, "11:30 PM",
       "\u201C11:30 PM\u201D is past the latest time allowed; To took 10:27\u202FAM."},
      {QLocale(QLocale::English, QLocale::UnitedStates), Qt::Key_Tab, "1130pm",
       "\u201C1130pm\u201D is past the latest time allowed; To took 10:27\u202FAM."},
      {QLocale(QLocale::German, QLocale::Germany), Qt::Key_Return, "23:30",
       "\u201C23:30\u201D is past the latest time allowed; To took 10:27."},
      {QLocale(QLocale::German, QLocale::Germany), Qt::Key_Tab, "1100",
       "\u201C1100\u201D is past the latest time allowed; To took 10:27."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + ": " + c.typed);
    Harness harness;
    harness.model.loadDay(reportDay(false, true).interval);
    BusyPeriodInspectorView view(reportDay(false, true), harness.model, {QTimeZone::utc(), c.locale}, {},
                                 TemperatureUnit::celsius, false, nullptr);
    view.show();
    // Qt gives keyboard focus within the active window, so without this the `setFocus` calls below
    // would not take effect.
    QApplication::setActiveWindow(&view);
    harness.answer({loadedDay(true, kFirstMinute + 627), std::nullopt});
    // The day's content shows with the next turn of the event loop.
    QCoreApplication::processEvents();
    MinutePicker& to = *view.toPicker();
    // After the load the picker already stands at 627. Moving it away first makes the later 627 a
    // result of the typing.
    to.setMinute(kFirstMinute + 620);
    to.setFocus(Qt::TabFocusReason);
    test::selectAll(to);
    test::type(to, QString::fromLatin1(c.typed));
    test::press(to, c.end);
    EXPECT_EQ(to.minute(), kFirstMinute + 627);
    const QString said = QString::fromUtf8(c.said);
    EXPECT_EQ(to.note().reason().toStdString(), said.toStdString());
    EXPECT_EQ(to.accessibleDescription().toStdString(), said.toStdString());
    EXPECT_EQ(view.noteLine()->text().toStdString(), said.toStdString());
    EXPECT_TRUE(view.noteLine()->isVisibleTo(&view));
    // Tab may have moved the focus on, so it is brought back. One step down then changes the
    // minute to 626, which ends the note.
    to.setFocus(Qt::TabFocusReason);
    test::press(to, Qt::Key_Down);
    EXPECT_EQ(to.minute(), kFirstMinute + 626);
    EXPECT_TRUE(to.note().reason().isEmpty());
    EXPECT_FALSE(view.noteLine()->isVisibleTo(&view));
  }
}

// On a laptop's screen (1366 x 768) at 12 pt the chooser can lie at the sheet's bottom edge, the note line's place
// below the view. A time held there brings its field and the note under it into view, scrolling no further than
// that needs, also when the field is left with Tab; where both show already, the view stays where it is.
TEST(BusyPeriodInspectorViewTest, AHeldTimesNoteComesIntoViewWithItsField) {
  struct Case {
    QLocale locale;
    const char* typed;
    int end;            // the key that ends the typing
    bool atBottomEdge;  // the field's bottom on the view's, else a third of the way down
    const char* said;
  };
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "2230", Qt::Key_Return, true,
       "\u201C2230\u201D is past the latest time allowed; From took 10:27."},
      {QLocale(QLocale::English, QLocale::UnitedStates), "10:30 PM", Qt::Key_Tab, true,
       "\u201C10:30 PM\u201D is past the latest time allowed; From took 10:27\u202FAM."},
      {QLocale(QLocale::German, QLocale::Germany), "2230", Qt::Key_Return, false,
       "\u201C2230\u201D is past the latest time allowed; From took 10:27."},
  };
  const test::DesktopFont font(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + ": " + c.typed + (c.atBottomEdge ? ", at the bottom edge" : ""));
    Harness harness;
    harness.model.loadDay(reportDay(false, true).interval);
    BusyPeriodInspectorView view(reportDay(false, true), harness.model, {QTimeZone::utc(), c.locale}, {},
                                 TemperatureUnit::celsius, true, nullptr);
    harness.answer({loadedDay(true, kFirstMinute + 627), std::nullopt});
    // The first busy period's readout, with its apps, below the chooser.
    ASSERT_FALSE(harness.intervals.empty());
    // The eight apps make the page long enough for the scroll positions set below.
    harness.intervals.back()({withApps(harness.selections.back()), std::nullopt});
    QCoreApplication::processEvents();
    // The size the sheet asks for, cut to what a 1366 x 768 screen leaves inside a window frame.
    view.resize(QSize(Style::scaled(BusyPeriodInspectorView::idealWidth), view.idealHeight())
                    .boundedTo(QSize(1366, 768).shrunkBy(WindowFit::kTypicalFrame)));
    view.show();
    QApplication::setActiveWindow(&view);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QScrollBar& bar = *scroll->verticalScrollBar();
    const QRect viewport = scroll->viewport()->rect();
    // Places are measured from the viewport's corner, so they shift as the page scrolls and can be
    // compared with its rectangle directly.
    const auto rectOf = [scroll](const QWidget& widget) {
      return QRect(widget.mapTo(scroll->viewport(), QPoint()), widget.size());
    };
    MinutePicker& from = *view.fromPicker();
    const int fieldInPage = from.mapTo(scroll->widget(), QPoint()).y();
    // In a view 600 high, with a field 30 high at 700 on the page, the first choice gives 130 and
    // puts the field's last row on the view's last; the second gives 500 and leaves the field 200
    // down. The bar limits values to its own range, so the next check makes sure that the field
    // does show.
    bar.setValue(c.atBottomEdge ? fieldInPage + from.height() - viewport.height()
                                : fieldInPage - viewport.height() / 3);
    ASSERT_TRUE(viewport.contains(rectOf(from)));
    // No room under it for a line, as the sheet opens at that size.
    if (c.atBottomEdge) {
      ASSERT_LT(viewport.bottom() - rectOf(from).bottom(), 6) << bar.value();
    }
    const int before = bar.value();

    from.setFocus(Qt::TabFocusReason);
    test::selectAll(from);
    test::type(from, QString::fromLatin1(c.typed));
    test::press(from, c.end);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(from.minute(), kFirstMinute + 627);
    EXPECT_EQ(from.accessibleDescription().toStdString(), QString::fromUtf8(c.said).toStdString());
    const TextView& line = *view.noteLine();
    ASSERT_TRUE(line.isVisible());
    EXPECT_EQ(line.text(), from.accessibleDescription());
    EXPECT_TRUE(viewport.contains(rectOf(from)))
        << "the field lies at " << rectOf(from).y() << " in a view " << viewport.height() << " high";
    EXPECT_TRUE(viewport.contains(rectOf(line)))
        << "the note lies at " << rectOf(line).y() << ".." << rectOf(line).bottom() << " in a view "
        << viewport.height() << " high";
    if (c.atBottomEdge) {
      // The note's last row on the view's last row is the smallest scroll that shows the note
      // whole; going further would leave a gap beneath it.
      EXPECT_EQ(rectOf(line).bottom(), viewport.bottom()) << "the view moved further than the note needs";
      EXPECT_FALSE(test::renderAll(view, QStringLiteral("advisor"),
                                   QStringLiteral("inspector-held-note-1366-12pt-") + c.locale.name())
                       .empty());
    } else {
      EXPECT_EQ(bar.value(), before) << "the view moved while the field and its note showed";
    }
  }
}

TEST(BusyPeriodInspectorViewTest, SelectFirstPeriodTakesTheEarliestNotTheBusiest) {
  Harness harness;
  harness.model.loadDay(reportDay().interval);
  BusyPeriodInspectorView view(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius, true,
                               nullptr);
  // Nothing can be chosen before the day's minutes are known, even with the first period asked
  // for.
  EXPECT_TRUE(harness.selections.empty());
  harness.answer({loadedDay(), std::nullopt});
  ASSERT_EQ(harness.selections.size(), 1u);
  // The period from 602 lasts two minutes at 0.92, the one from 620 five minutes at 1.0. Choosing
  // by load or by length would give the other pair.
  EXPECT_EQ(harness.selections[0], std::make_pair(kFirstMinute + 602, kFirstMinute + 604));

  Harness quiet;
  quiet.model.loadDay(reportDay().interval);
  BusyPeriodInspectorView calm(reportDay(), quiet.model, test::utcDates(), {}, TemperatureUnit::celsius, true, nullptr);
  InspectedDay idle = loadedDay();
  // Rebuilds each minute at a load of 0.1 under its own number: the subtraction recovers the
  // offset that `minuteAt` adds back. With no busy period left, no minutes are requested.
  for (MinuteSummary& minute : idle.minutes) minute = minuteAt(minute.minute - kFirstMinute, 0.1);
  quiet.answer({idle, std::nullopt});
  EXPECT_TRUE(quiet.selections.empty());
}

// On a short sheet the readout of the chosen minutes, with its app lists, lies below the chart and the lists: a
// period chosen there is brought into view, its readout's top first, once its minutes are read. The period chosen
// as the sheet opens leaves the sheet at its top.
TEST(BusyPeriodInspectorViewTest, AChosenPeriodsReadoutComesIntoView) {
  for (const bool chosenAsItOpens : {false, true}) {
    SCOPED_TRACE(chosenAsItOpens ? "chosen as the sheet opens" : "chosen by the user");
    Harness harness;
    harness.model.loadDay(reportDay().interval);
    BusyPeriodInspectorView view(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius,
                                 chosenAsItOpens, nullptr);
    view.resize(720, 620);
    view.show();
    harness.answer({loadedDay(), std::nullopt});
    if (!chosenAsItOpens) {
      auto* list = view.findChild<BusyPeriodList*>();
      ASSERT_TRUE(list);
      ASSERT_EQ(list->periodRows().size(), 2u);
      list->periodRows().back()->click();
    }
    ASSERT_FALSE(harness.intervals.empty());
    harness.intervals.back()({withApps(harness.selections.back()), std::nullopt});
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* readout = view.findChild<SelectedMinutesReadout*>();
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(readout && scroll);
    const int top = readout->mapTo(scroll->viewport(), QPoint()).y();
    if (chosenAsItOpens) {
      EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    } else {
      // Zero is the view's top edge. Below zero the readout's beginning would have scrolled out
      // above; at half the height or more it would still lie too low.
      EXPECT_GE(top, 0);
      EXPECT_LT(top, scroll->viewport()->height() / 2)
          << "the readout begins " << top << " down a view " << scroll->viewport()->height() << " high";
    }
  }
}

// The unit in the settings and the report's dates can change while the sheet is open: the sheet
// follows, and keeps the minutes chosen.
TEST(BusyPeriodInspectorViewTest, AnOpenSheetFollowsTheUnitAndTheDates) {
  Harness harness;
  harness.model.loadDay(reportDay().interval);
  BusyPeriodInspectorView view(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius, false,
                               nullptr);
  harness.answer({loadedDay(), std::nullopt});
  view.showButton()->click();
  ASSERT_EQ(harness.intervals.size(), 1u);
  InspectedInterval chosen;
  chosen.first = kFirstMinute + 600;
  chosen.end = kFirstMinute + 630;
  chosen.recordedMinutes = 30;
  chosen.totals.observedSeconds = 1800;
  // A temperature has to be there for a unit to be written. Without one neither °C nor °F would
  // appear, and the checks on them would have nothing to find.
  chosen.totals.temperature = {1800, 1800 * 60.0, 70.0};
  harness.intervals.back()({chosen, std::nullopt});
  // Gathers the visible texts anew at each call, so it can be asked before and after a change of
  // unit or dates.
  const auto shown = [&view] {
    QStringList texts;
    for (const TextView* text : view.findChildren<TextView*>()) {
      if (text->isVisibleTo(&view)) texts << text->text();
    }
    return texts.join('\n');
  };
  ASSERT_TRUE(shown().contains("°C"));
  EXPECT_FALSE(shown().contains("°F"));

  view.setPresentation(test::utcDates(), TemperatureUnit::fahrenheit);
  EXPECT_TRUE(shown().contains("°F"));
  EXPECT_FALSE(shown().contains("°C"));
  EXPECT_EQ(harness.intervals.size(), 1u);  // nothing read again

  // Dates in another language: the title, the pickers and the readout write them so, the range stays.
  Format::ReportDates german = test::utcDates();
  german.locale = QLocale(QLocale::German, QLocale::Germany);
  const BusyPeriodInspectorView::Range range = view.range();
  view.setPresentation(german, TemperatureUnit::fahrenheit);
  EXPECT_EQ(view.windowTitle(), "Investigate " + german.weekday(kDayStart));
  // Guards the check above: if both languages wrote the weekday alike, a title that had not
  // changed would pass too.
  EXPECT_NE(view.windowTitle(), "Investigate " + test::utcDates().weekday(kDayStart));
  EXPECT_TRUE(shown().contains(view.windowTitle()));
  ASSERT_NE(view.fromPicker(), nullptr);
  EXPECT_EQ(view.fromPicker()->text(), german.time(kDayStart + 600 * 60));
  EXPECT_EQ(view.range(), range);
  EXPECT_TRUE(shown().contains("°F"));
  EXPECT_EQ(harness.intervals.size(), 1u);
}

TEST(BusyPeriodInspectorViewTest, DoneCallsClose) {
  Harness harness;
  int closed = 0;
  BusyPeriodInspectorView view(
      reportDay(), harness.model, test::utcDates(), [&closed] { ++closed; }, TemperatureUnit::celsius, false, nullptr);
  // Done hands over to the function given to the view, which must run exactly once for a click.
  view.doneButton()->click();
  EXPECT_EQ(closed, 1);
}

// Return on a busy period far above the readout: the readout comes into view and, the period row
// scrolled out of it, the focus goes with it, heard by its span; Tab then goes on with both in view.
TEST(BusyPeriodInspectorViewTest, WhatTheKeyboardChoseStaysInView) {
  // Named, so that it lives until the test ends; a temporary would be gone before Return is
  // pressed.
  const ReturnPressesFocus returnKey;
  Harness harness;
  harness.model.loadDay(reportDay().interval);
  BusyPeriodInspectorView view(reportDay(), harness.model, test::utcDates(), {}, TemperatureUnit::celsius, false,
                               nullptr);
  view.resize(720, 620);
  view.show();
  QApplication::setActiveWindow(&view);
  harness.answer({loadedDay(), std::nullopt});
  auto* list = view.findChild<BusyPeriodList*>();
  auto* scroll = view.findChild<QScrollArea*>();
  ASSERT_TRUE(list && scroll && !list->periodRows().empty());
  QAbstractButton* row = list->periodRows().front();
  row->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), row);
  test::press(*row, Qt::Key_Return);
  ASSERT_EQ(harness.intervals.size(), 1u) << "Return chose nothing";
  harness.intervals.back()({withApps(harness.selections.back()), std::nullopt});
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

  auto* readout = view.findChild<SelectedMinutesReadout*>();
  ASSERT_TRUE(readout);
  const QRect viewport = scroll->viewport()->rect();
  const auto readoutTop = [&] { return readout->mapTo(scroll->viewport(), QPoint()).y(); };
  // The focused control shows: all of it, or its first view's worth.
  const auto focusShows = [&](const char* when) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused) << when;
    // A control outside the scrolled page can't be scrolled out of view, so there is nothing to
    // measure.
    if (!scroll->widget()->isAncestorOf(focused)) return;
    // A control taller than the view can't show whole, so its height is cut to the view's: of a
    // readout 900 high in a view of 500, the first 500 must show.
    const QRect rect(focused->mapTo(scroll->viewport(), QPoint()),
                     QSize(focused->width(), std::min(focused->height(), viewport.height())));
    EXPECT_TRUE(viewport.contains(rect)) << when << ": " << focused->metaObject()->className() << " at " << rect.y()
                                         << ".." << rect.bottom() << " of a view " << viewport.height() << " high";
  };
  ASSERT_GT(readout->height(), viewport.height() / 2);
  EXPECT_GE(readoutTop(), 0);
  EXPECT_LT(readoutTop(), viewport.height() / 2);
  focusShows("after Return");
  ASSERT_NE(QApplication::focusWidget(), row) << "the focus stayed on the period row, out of view";
  EXPECT_EQ(QApplication::focusWidget(), readout);
  EXPECT_EQ(readout->accessibleName(), SelectedMinutesReadout::title(*harness.model.interval(), test::utcDates()));

  // One step on, one back to where Return left the focus, and one further back, so the focus
  // passes to both sides of the readout.
  for (const bool forward : {true, false, false}) {
    // Qt reports Shift+Tab as `Key_Backtab`, so the key changes along with the modifier. The event
    // goes to whichever control has the focus at that step.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
    QCoreApplication::processEvents();
    focusShows(forward ? "after Tab" : "after Shift+Tab");
    EXPECT_GE(readoutTop(), 0);
    EXPECT_LT(readoutTop(), viewport.height() / 2) << "the readout left the view";
  }
}

}  // namespace
}  // namespace tw
