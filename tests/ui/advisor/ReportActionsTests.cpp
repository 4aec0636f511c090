#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVariantAnimation>

#include "AccessibleTree.h"
#include "FakeReportRecorder.h"
#include "KeyPresses.h"
#include "RenderHarness.h"
#include "analysis/MarkdownReport.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/DateField.h"
#include "ui/advisor/HistoryRangeControl.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/ReportActionButtons.h"
#include "ui/advisor/ReportFooter.h"
#include "ui/advisor/ReportHeader.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/Clipboard.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

Date at(int year, int month, int day, int hour = 0) {
  return Date{
      static_cast<double>(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch())};
}

const Date kNow = at(2023, 12, 13, 15);

QDate pickerDay(int year, int month, int day) { return QDate(year, month, day); }

// A page over a fixed clock, its period choices kept and handed back as the
// recorder would.
struct PeriodPage {
  ViewContext context;
  std::vector<HistoryRange> written;
  std::unique_ptr<HistoryReportView> page;

  // The page's language is its environment's from the start: the date fields take it with the period.
  explicit PeriodPage(HistoryRange range, Date now = kNow, const std::optional<QLocale> &locale = std::nullopt) {
    HistoryReportActions actions;
    actions.now = [now] { return now; };
    actions.setRange = [this](const HistoryRange &chosen) {
      written.push_back(chosen);
      HistoryReportInputs inputs = page->inputs();
      inputs.range = chosen;
      page->setInputs(inputs);
    };
    page = std::make_unique<HistoryReportView>(std::move(actions), HistoryReportPresets{}, &context);
    if (locale) page->setLocale(*locale);
    HistoryReportInputs inputs;
    inputs.range = range;
    page->setInputs(inputs);
  }
  HistoryRangeControl &control() const { return *page->rangeControl(); }
  void click(int segment) const { control().segment(segment)->click(); }
  // The custom period the page holds, its from and through days: "2025-12-17 2026-12-03".
  std::string chosen() const {
    const auto custom = std::get<HistoryRange::Custom>(page->inputs().range.period);
    const auto day = [](Date date) {
      return QDateTime::fromSecsSinceEpoch(qint64(date.secondsSince1970), QTimeZone::utc()).date();
    };
    return (day(custom.from).toString(Qt::ISODate) + " " + day(custom.through).toString(Qt::ISODate)).toStdString();
  }
};

constexpr int kCustom = 4;

TEST(HistoryRangeControlTest, CustomKeepsThePresetsDays) {
  struct Case {
    const char *name;
    HistoryRange preset;
    Date from;
    Date through;
  };
  const Case cases[] = {
      {"30 days", HistoryRange::last(30), at(2023, 11, 14), at(2023, 12, 13)},
      {"1 year: from 364 days ago", HistoryRange::last(365), at(2022, 12, 14), at(2023, 12, 13)},
      {"7 days", HistoryRange::last(7), at(2023, 12, 7), at(2023, 12, 13)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PeriodPage period(c.preset);
    period.click(kCustom);
    ASSERT_EQ(period.written.size(), 1u);
    EXPECT_EQ(period.written.back(), HistoryRange::custom(c.from, c.through));
    EXPECT_TRUE(period.control().dateRow()->isVisibleTo(period.page.get()));
    EXPECT_TRUE(period.control().segment(kCustom)->isChecked());
    // Both pickers show the kept days within the bounds.
    const DateField &from = *period.control().fromPicker();
    const DateField &through = *period.control().throughPicker();
    EXPECT_EQ(from.date(), QDateTime::fromSecsSinceEpoch(qint64(c.from.secondsSince1970), QTimeZone::utc()).date());
    EXPECT_EQ(from.allowedEarliest(), pickerDay(2022, 12, 13));
    EXPECT_EQ(from.allowedLatest(), through.date());
    EXPECT_EQ(through.date(), pickerDay(2023, 12, 13));
    EXPECT_EQ(through.allowedEarliest(), from.date());
    EXPECT_EQ(through.allowedLatest(), pickerDay(2023, 12, 13));
  }
}

// The date fields write a day as the rest of the page does, in the page's
// language; C writes as English does.
TEST(HistoryRangeControlTest, DateFieldsWriteDaysAsThePageDoes) {
  const struct {
    QLocale locale;
    QString from;
  } cases[] = {{QLocale("en_US"), "Nov 14, 2023"},
               {QLocale("en_GB"), "14 Nov 2023"},
               {QLocale("de_DE"), "14. Nov. 2023"},
               {QLocale::c(), "Nov 14, 2023"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    PeriodPage period(HistoryRange::last(30));
    period.page->setLocale(c.locale);
    period.click(kCustom);
    EXPECT_EQ(period.control().fromPicker()->text(), c.from);
    EXPECT_EQ(period.control().throughPicker()->text(), period.page->dates().year(at(2023, 12, 13)));
  }
}

// The custom period's fields take arrow steps and typed days and months in every language, a month's
// abbreviation also without its full stop ("Sept" for "Sept."), each step committed as it is taken.
TEST(HistoryRangeControlTest, DateFieldsTakeTypedDatesAndArrowStepsInEveryLanguage) {
  enum class Field { from, through };
  struct Step {
    Field field;
    QDateTimeEdit::Section section;
    std::variant<int, QString> input;  // a key, or text typed and then Return
    const char *range;                 // the range written: from and through
  };
  for (const QLocale &locale : {QLocale("en_US"), QLocale("en_GB"), QLocale("de_DE"), QLocale("fr_FR"), QLocale::c()}) {
    SCOPED_TRACE(locale.name().toStdString());
    const auto month = [&locale](int number) { return locale.monthName(number, QLocale::ShortFormat); };
    const auto bare = [&month](int number) { return month(number).remove(u'.'); };
    const std::vector<Step> steps{
        {Field::from, QDateTimeEdit::DaySection, Qt::Key_Down, "2023-11-13 2023-12-13"},
        {Field::from, QDateTimeEdit::DaySection, QStringLiteral("20"), "2023-11-20 2023-12-13"},
        {Field::from, QDateTimeEdit::MonthSection, Qt::Key_Down, "2023-10-20 2023-12-13"},
        {Field::from, QDateTimeEdit::MonthSection, bare(9), "2023-09-20 2023-12-13"},
        {Field::from, QDateTimeEdit::MonthSection, month(8), "2023-08-20 2023-12-13"},
        {Field::from, QDateTimeEdit::MonthSection, Qt::Key_Up, "2023-09-20 2023-12-13"},
        {Field::through, QDateTimeEdit::DaySection, Qt::Key_Down, "2023-09-20 2023-12-12"},
        {Field::through, QDateTimeEdit::MonthSection, bare(11), "2023-09-20 2023-11-12"},
        {Field::through, QDateTimeEdit::DaySection, QStringLiteral("5"), "2023-09-20 2023-11-05"},
        {Field::through, QDateTimeEdit::YearSection, QStringLiteral("2023"), "2023-09-20 2023-11-05"},
    };
    PeriodPage period(HistoryRange::last(30));
    period.page->setLocale(locale);
    period.page->show();
    QApplication::setActiveWindow(period.page.get());
    period.click(kCustom);  // 14 November to 13 December
    const auto written = [&period] {
      const auto custom = std::get<HistoryRange::Custom>(period.written.back().period);
      const auto day = [](Date date) {
        return QDateTime::fromSecsSinceEpoch(qint64(date.secondsSince1970), QTimeZone::utc()).date();
      };
      return day(custom.from).toString(Qt::ISODate) + " " + day(custom.through).toString(Qt::ISODate);
    };
    for (const Step &step : steps) {
      QDateEdit &field = step.field == Field::from ? *period.control().fromPicker() : *period.control().throughPicker();
      const QString input = std::holds_alternative<QString>(step.input)
                                ? std::get<QString>(step.input)
                                : QKeySequence(std::get<int>(step.input)).toString();
      SCOPED_TRACE(input.toStdString() + " in " + field.text().toStdString());
      field.setFocus(Qt::TabFocusReason);
      field.setSelectedSection(step.section);
      if (std::holds_alternative<int>(step.input)) {
        test::press(field, std::get<int>(step.input));
      } else {
        test::type(field, input);
        test::press(field, Qt::Key_Return);
      }
      EXPECT_EQ(written().toStdString(), step.range) << field.text().toStdString();
    }
  }
}

// On a year of history (from Dec 16, 2025 through Dec 16, 2026) an arrow step moves a date by the unit of its
// part across the year's end, held at the allowed range's ends rather than refused; a date typed within the
// range is taken, one typed outside it is held at the end, in every language; F4, Alt+Down and Alt+Up open the
// calendar.
TEST(HistoryRangeControlTest, DateFieldsStepAndTakeTypedDatesAcrossTheYearsEnd) {
  enum class Field { from, through };
  struct Step {
    Field field;
    QDateTimeEdit::Section section;  // NoSection: the whole date typed
    std::variant<int, QDate> input;  // a key, or a date typed and then Return
    const char *range;               // the period then: from and through
  };
  const std::vector<Step> steps{
      {Field::from, QDateTimeEdit::MonthSection, Qt::Key_Down, "2025-12-16 2026-12-03"},
      {Field::from, QDateTimeEdit::NoSection, QDate(2025, 12, 31), "2025-12-31 2026-12-03"},
      {Field::from, QDateTimeEdit::DaySection, Qt::Key_Up, "2026-01-01 2026-12-03"},
      {Field::from, QDateTimeEdit::DaySection, Qt::Key_Down, "2025-12-31 2026-12-03"},
      {Field::from, QDateTimeEdit::MonthSection, Qt::Key_Up, "2026-01-31 2026-12-03"},
      {Field::from, QDateTimeEdit::MonthSection, Qt::Key_Down, "2025-12-31 2026-12-03"},
      {Field::from, QDateTimeEdit::YearSection, Qt::Key_Up, "2026-12-03 2026-12-03"},
      {Field::from, QDateTimeEdit::YearSection, Qt::Key_Down, "2025-12-16 2026-12-03"},
      {Field::from, QDateTimeEdit::NoSection, QDate(2026, 2, 5), "2026-02-05 2026-12-03"},
      {Field::from, QDateTimeEdit::NoSection, QDate(2024, 6, 1), "2025-12-16 2026-12-03"},
      {Field::through, QDateTimeEdit::NoSection, QDate(2026, 11, 30), "2025-12-16 2026-11-30"},
      {Field::through, QDateTimeEdit::MonthSection, Qt::Key_Up, "2025-12-16 2026-12-16"},
      {Field::through, QDateTimeEdit::YearSection, Qt::Key_Down, "2025-12-16 2025-12-16"},
      {Field::through, QDateTimeEdit::DaySection, Qt::Key_Up, "2025-12-16 2025-12-17"},
      {Field::through, QDateTimeEdit::NoSection, QDate(2026, 1, 2), "2025-12-16 2026-01-02"},
  };
  for (const QLocale &locale : {QLocale("en_US"), QLocale("de_DE"), QLocale("fr_FR")}) {
    SCOPED_TRACE(locale.name().toStdString());
    PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 12, 3)), at(2026, 12, 16, 15), locale);
    period.page->show();
    QApplication::setActiveWindow(period.page.get());
    for (const Step &step : steps) {
      QDateEdit &field = step.field == Field::from ? *period.control().fromPicker() : *period.control().throughPicker();
      const QString input = std::holds_alternative<QDate>(step.input)
                                ? locale.toString(std::get<QDate>(step.input), field.displayFormat())
                                : QKeySequence(std::get<int>(step.input)).toString();
      SCOPED_TRACE(input.toStdString() + " in " + field.text().toStdString());
      field.setFocus(Qt::TabFocusReason);
      if (std::holds_alternative<int>(step.input)) {
        field.setSelectedSection(step.section);
        test::press(field, std::get<int>(step.input));
      } else {
        // As Tab into the field leaves it: its first part chosen, the whole date typed from there.
        field.setSelectedSection(field.sectionAt(0));
        test::type(field, input);
        test::press(field, Qt::Key_Return);
      }
      EXPECT_EQ(period.chosen(), step.range) << field.text().toStdString();
    }
    DateField &from = *period.control().fromPicker();
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier},
          std::pair{Qt::Key_Up, Qt::AltModifier}}) {
      from.setFocus(Qt::TabFocusReason);
      QKeyEvent open(QEvent::KeyPress, key, modifiers);
      QCoreApplication::sendEvent(&from, &open);
      ASSERT_TRUE(from.calendarWidget());
      EXPECT_TRUE(from.calendarWidget()->isVisible()) << QKeySequence(key | modifiers).toString().toStdString();
      // It offers the field's days only.
      EXPECT_EQ(from.calendarWidget()->minimumDate(), QDate(2025, 12, 16));
      EXPECT_EQ(from.calendarWidget()->maximumDate(), QDate(2026, 1, 2));
      from.calendarWidget()->window()->hide();
    }
  }
}

// A month is taken as the desktop's date fields take one, by its name, short or long, or its number, in the month
// part or in a whole date typed over the field (Ctrl+A); a text that is no date is refused, never read as another:
// the field is marked and keeps the text to mend, the period stays, and leaving the field shows its last date.
TEST(HistoryRangeControlTest, DateFieldsTakeAMonthByNameOrNumberAndRefuseWhatIsNoDate) {
  enum class Field { from, through };
  enum class Over { all, day, month };  // the text typed over all of the field, or from its day or month part
  struct Case {
    const char *locale;
    Field field;
    Over over;
    const char *typed;
    const char *range;  // the period then, from and through; unchanged where the text is refused
    bool refused;
  };
  const char *const kept = "2025-12-17 2026-12-03";
  const Case cases[] = {
      {"en_US", Field::through, Over::all, "Apr 20, 2026", "2025-12-17 2026-04-20", false},
      {"en_US", Field::from, Over::all, "Mar 5, 2026", "2026-03-05 2026-12-03", false},
      {"en_US", Field::through, Over::all, "April 20, 2026", "2025-12-17 2026-04-20", false},
      {"en_US", Field::through, Over::all, "4/20/2026", "2025-12-17 2026-04-20", false},
      {"en_US", Field::through, Over::all, "apr 20 26", "2025-12-17 2026-04-20", false},
      {"en_US", Field::through, Over::month, "Apr", "2025-12-17 2026-04-03", false},
      {"en_US", Field::through, Over::month, "Mar", "2025-12-17 2026-03-03", false},
      {"en_US", Field::through, Over::month, "3", "2025-12-17 2026-03-03", false},
      {"en_US", Field::through, Over::month, "11", "2025-12-17 2026-11-03", false},
      {"en_US", Field::through, Over::month, "4/20/2026", "2025-12-17 2026-04-20", false},
      {"en_US", Field::through, Over::all, "Apx 20, 2026", kept, true},
      {"en_US", Field::through, Over::all, "Feb 30, 2026", kept, true},
      {"en_US", Field::from, Over::all, "Mar 5", kept, true},
      {"de_DE", Field::through, Over::all, "20.04.2026", "2025-12-17 2026-04-20", false},
      {"de_DE", Field::through, Over::all, "20. April 2026", "2025-12-17 2026-04-20", false},
      {"de_DE", Field::through, Over::all, "20. Apr 2026", "2025-12-17 2026-04-20", false},
      {"de_DE", Field::through, Over::day, "20.04.2026", "2025-12-17 2026-04-20", false},
      {"de_DE", Field::through, Over::month, "Apr", "2025-12-17 2026-04-03", false},
      {"de_DE", Field::through, Over::month, "04", "2025-12-17 2026-04-03", false},
      {"de_DE", Field::through, Over::month, "3", "2025-12-17 2026-03-03", false},
      {"de_DE", Field::from, Over::all, "31.02.2026", kept, true},
      {"de_DE", Field::from, Over::all, "20.13.2026", kept, true},
      {"de_DE", Field::from, Over::all, "20.04.99999999999999999999", kept, true},
  };
  for (const Case &c : cases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    SCOPED_TRACE(std::string(c.locale) + ": " + c.typed);
    PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 12, 3)), at(2026, 12, 16, 15), locale);
    period.page->show();
    QApplication::setActiveWindow(period.page.get());
    DateField &field = c.field == Field::from ? *period.control().fromPicker() : *period.control().throughPicker();
    const QString before = field.text();
    field.setFocus(Qt::TabFocusReason);
    if (c.over == Over::all) {
      test::selectAll(field);
    } else {
      field.setSelectedSection(c.over == Over::day ? QDateTimeEdit::DaySection : QDateTimeEdit::MonthSection);
    }
    test::type(field, QString::fromLatin1(c.typed));
    test::press(field, Qt::Key_Return);
    EXPECT_EQ(period.chosen(), c.range) << field.text().toStdString();
    EXPECT_EQ(field.refused().has_value(), c.refused);
    if (!c.refused) continue;
    // Refused: the text stays to be mended, marked and told; leaving the field brings back its last date, unmarked.
    EXPECT_EQ(field.text(), QString::fromLatin1(c.typed));
    EXPECT_TRUE(field.accessibleDescription().contains(QString::fromLatin1(c.typed)))
        << field.accessibleDescription().toStdString();
    test::press(field, Qt::Key_Tab);
    EXPECT_EQ(field.text(), before);
    EXPECT_EQ(period.chosen(), c.range);
    EXPECT_FALSE(field.refused());
    // Left by a click elsewhere too, without Return.
    field.setFocus(Qt::TabFocusReason);
    test::selectAll(field);
    test::type(field, QString::fromLatin1(c.typed));
    field.clearFocus();
    EXPECT_EQ(field.text(), before);
    EXPECT_EQ(period.chosen(), c.range);
    EXPECT_FALSE(field.refused());
    // Escape drops a text typed whole, unmarked.
    field.setFocus(Qt::TabFocusReason);
    test::selectAll(field);
    test::type(field, QStringLiteral("May"));
    test::press(field, Qt::Key_Escape);
    EXPECT_EQ(field.text(), before);
    EXPECT_FALSE(field.refused());
  }
  // The page updated meanwhile (the minute's report) leaves a date half typed as it is.
  PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 12, 3)), at(2026, 12, 16, 15));
  period.page->show();
  QApplication::setActiveWindow(period.page.get());
  DateField &through = *period.control().throughPicker();
  through.setFocus(Qt::TabFocusReason);
  test::selectAll(through);
  test::type(through, QStringLiteral("Apr 2"));
  HistoryReportInputs inputs = period.page->inputs();
  inputs.isRecording = !inputs.isRecording;
  period.page->setInputs(inputs);
  test::type(through, QStringLiteral("0, 2026"));
  test::press(through, Qt::Key_Return);
  EXPECT_EQ(through.date(), QDate(2026, 4, 20));
}

// A click into a field's text at `index`, as the mouse puts the cursor there.
void clickInto(QAbstractSpinBox &field, qsizetype index) {
  QLineEdit &edit = *field.findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
  QPointF at(0, edit.height() / 2.0);
  while (at.x() < edit.width() && edit.cursorPositionAt(at.toPoint()) < index) at.rx() += 1;
  edit.setCursorPosition(index == 0 ? int(edit.text().size()) : 0);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, edit.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &event);
  }
  ASSERT_EQ(edit.cursorPosition(), index);
}

// A month is taken by its name wherever the cursor stands in it after a click, not only over the month chosen
// whole: the first month whose name, short or long, begins with the letters typed, as the desktop's date fields
// take one ("Mär" is März before the name is whole); a letter that fits no name is refused, and a separator or a
// digit after the name goes on to the next part.
TEST(HistoryRangeControlTest, AMonthIsTakenByItsNameWhereverTheCursorStands) {
  enum class At { start, middle, end };  // where the click leaves the cursor in the month's name
  struct Case {
    const char *locale;
    At at;
    const char *typed;
    const char *through;  // the Through day then, Dec 3, 2026 before
  };
  const Case cases[] = {
      {"en_US", At::middle, "Aug", "2026-08-03"},
      {"en_US", At::start, "Aug", "2026-08-03"},
      {"en_US", At::end, "Aug", "2026-08-03"},
      {"en_US", At::middle, "Ma", "2026-03-03"},
      {"en_US", At::middle, "May", "2026-05-03"},
      {"en_US", At::middle, "September", "2026-09-03"},
      {"en_US", At::middle, "Apx", "2026-04-03"},
      {"en_US", At::middle, "8", "2026-08-03"},
      {"en_US", At::start, "Aug 20, 2026", "2026-08-20"},
      {"en_US", At::start, "Jul20", "2026-07-20"},
      {"de_DE", At::middle, "Okt", "2026-10-03"},
      {"de_DE", At::start, "Okt", "2026-10-03"},
      {"de_DE", At::end, "Okt", "2026-10-03"},
      {"de_DE", At::middle, "Mär", "2026-03-03"},
      {"de_DE", At::middle, "Mai", "2026-05-03"},
      {"de_DE", At::middle, "Ju", "2026-06-03"},
      {"de_DE", At::middle, "Juli", "2026-07-03"},
      {"de_DE", At::middle, "Okt. 2026", "2026-10-03"},
      {"fr_FR", At::middle, "août", "2026-08-03"},
  };
  for (const Case &c : cases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    const QString typed = QString::fromUtf8(c.typed);
    SCOPED_TRACE(std::string(c.locale) + ": " + c.typed + (c.at == At::start ? " at the start" : "") +
                 (c.at == At::end ? " at the end" : ""));
    PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 12, 3)), at(2026, 12, 16, 15), locale);
    period.page->show();
    QApplication::setActiveWindow(period.page.get());
    DateField &through = *period.control().throughPicker();
    through.setFocus(Qt::MouseFocusReason);
    const QString month = through.sectionText(QDateTimeEdit::MonthSection);
    const qsizetype start = through.text().indexOf(month);
    ASSERT_GE(start, 0);
    clickInto(through, c.at == At::start ? start : c.at == At::middle ? start + 1 : start + month.size());
    test::type(through, typed);
    test::press(through, Qt::Key_Return);
    EXPECT_EQ(period.chosen(), "2025-12-17 " + std::string(c.through)) << through.text().toStdString();
    EXPECT_FALSE(through.refused());
    EXPECT_TRUE(through.note().reason().isEmpty()) << through.note().reason().toStdString();
  }
}

// A field is marked, and says why beside itself and to a screen reader, exactly while the text it refused is in
// it: mending the text, leaving the field or Escape ends the mark, and periods chosen later never show an old one.
TEST(HistoryRangeControlTest, ARefusalIsMarkedAndToldExactlyWhileItsTextIsInTheField) {
  for (const char *name : {"en_US", "de_DE"}) {
    SCOPED_TRACE(name);
    PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 4, 20)), at(2026, 12, 16, 15),
                      QLocale(QString::fromLatin1(name)));
    period.page->show();
    QApplication::setActiveWindow(period.page.get());
    DateField &through = *period.control().throughPicker();
    const QString date = through.text();
    const auto marked = [&](bool expected, const char *when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(through.refused().has_value(), expected);
      EXPECT_EQ(period.control().noteLine()->isVisibleTo(period.page.get()), expected);
      EXPECT_EQ(through.accessibleDescription().toStdString(),
                expected ? period.control().noteLine()->text().toStdString() : std::string());
      if (!expected) return;
      EXPECT_EQ(through.accessibleDescription().toStdString(),
                ("\u201Chello\u201D isn't a date; Through keeps " + date + ".").toStdString());
    };
    through.setFocus(Qt::TabFocusReason);
    test::selectAll(through);
    test::type(through, QStringLiteral("hello"));
    test::press(through, Qt::Key_Return);
    marked(true, "refused by Return");
    test::press(through, Qt::Key_Backspace);
    marked(false, "being mended");
    test::type(through, QStringLiteral("o"));
    test::press(through, Qt::Key_Return);
    marked(true, "refused again");
    test::press(through, Qt::Key_Tab);
    EXPECT_EQ(through.text(), date);
    marked(false, "left");
    through.setFocus(Qt::TabFocusReason);
    test::selectAll(through);
    test::type(through, QStringLiteral("hello"));
    test::press(through, Qt::Key_Return);
    marked(true, "refused once more");
    test::press(through, Qt::Key_Escape);
    EXPECT_EQ(through.text(), date);
    marked(false, "dropped by Escape");
    // Several periods later the fields show other dates, unmarked.
    test::selectAll(through);
    test::type(through, QStringLiteral("hello"));
    test::press(through, Qt::Key_Return);
    period.control().segment(0)->setFocus(Qt::MouseFocusReason);
    period.click(0);
    period.click(kCustom);
    EXPECT_EQ(period.chosen(), "2026-12-10 2026-12-16");
    marked(false, "a later period");
  }
}

// A date typed outside what a field allows is held at the nearest day it allows, and the field says so, seen and
// heard, as it does a refusal: typed whole or part by part, ended by Return or by leaving the field. Where that day
// is the other field's, the note names the other field. The note stays while the field shows that day and goes with
// its next change, the page's included.
TEST(HistoryRangeControlTest, ADateMovedIntoTheAllowedDaysSaysSo) {
  enum class Field { from, through };
  struct Case {
    const char *locale;
    Field field;
    bool whole;  // typed over all of the field, else over its year
    const char *typed;
    int end;            // the key that ends the typing
    const char *range;  // the period then
    bool later;         // held at the latest day allowed
    const char *said;
  };
  const Case cases[] = {
      {"de_DE", Field::from, true, "16.12.2026", Qt::Key_Return, "2026-12-15 2026-12-15", true,
       "\u201C16.12.2026\u201D is after Through, and From can't be after Through; From took 15. Dez. 2026."},
      {"en_US", Field::from, false, "2027", Qt::Key_Tab, "2026-12-15 2026-12-15", true,
       "\u201C"
       "Dec 17, 2027\u201D is after Through, and From can't be after Through; From took Dec 15, 2026."},
      {"de_DE", Field::from, true, "20.04.2020", Qt::Key_Tab, "2025-12-16 2026-12-15", false,
       "\u201C20.04.2020\u201D is before the earliest date allowed; From took 16. Dez. 2025."},
      {"en_US", Field::through, false, "2030", Qt::Key_Tab, "2025-12-17 2026-12-16", true,
       "\u201C"
       "Dec 15, 2030\u201D is past the latest date allowed; Through took Dec 16, 2026."},
      {"en_US", Field::through, true, "Jan 5, 2025", Qt::Key_Return, "2025-12-17 2025-12-17", false,
       "\u201CJan 5, 2025\u201D is before From, and Through can't be before From; Through took Dec 17, 2025."},
      {"de_DE", Field::through, true, "01.01.2020", Qt::Key_Tab, "2025-12-17 2025-12-17", false,
       "\u201C01.01.2020\u201D is before From, and Through can't be before From; Through took 17. Dez. 2025."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.locale) + ": " + c.typed);
    PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 12, 15)), at(2026, 12, 16, 15),
                      QLocale(QString::fromLatin1(c.locale)));
    period.page->show();
    QApplication::setActiveWindow(period.page.get());
    DateField &field = c.field == Field::from ? *period.control().fromPicker() : *period.control().throughPicker();
    const QString said = QString::fromUtf8(c.said);
    field.setFocus(Qt::TabFocusReason);
    if (c.whole) {
      test::selectAll(field);
    } else {
      field.setSelectedSection(QDateTimeEdit::YearSection);
    }
    test::type(field, QString::fromLatin1(c.typed));
    test::press(field, c.end);
    EXPECT_EQ(period.chosen(), c.range) << field.text().toStdString();
    EXPECT_EQ(field.note().reason().toStdString(), said.toStdString());
    EXPECT_EQ(field.accessibleDescription().toStdString(), said.toStdString());
    EXPECT_EQ(period.control().noteLine()->text().toStdString(), said.toStdString());
    EXPECT_TRUE(period.control().noteLine()->isVisibleTo(period.page.get()));
    // It stays with the day taken, the field left...
    if (field.hasFocus()) test::press(field, Qt::Key_Tab);
    EXPECT_EQ(field.note().reason().toStdString(), said.toStdString());
    // ...until the day changes: a step away from the end it was held at.
    field.setFocus(Qt::TabFocusReason);
    field.setSelectedSection(QDateTimeEdit::DaySection);
    test::press(field, c.later ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_TRUE(field.note().reason().isEmpty()) << field.note().reason().toStdString();
    EXPECT_TRUE(field.accessibleDescription().isEmpty());
    EXPECT_FALSE(period.control().noteLine()->isVisibleTo(period.page.get()));
  }
  // The note says where the field's ends were: another end, or another period, ends it.
  for (const bool otherField : {true, false}) {
    SCOPED_TRACE(otherField ? "From moves the end Through was held at" : "the page's next period");
    PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 12, 15)), at(2026, 12, 16, 15));
    period.page->show();
    QApplication::setActiveWindow(period.page.get());
    DateField &through = *period.control().throughPicker();
    through.setFocus(Qt::TabFocusReason);
    test::selectAll(through);
    test::type(through, QStringLiteral("Jan 1, 2020"));
    test::press(through, Qt::Key_Tab);
    ASSERT_FALSE(through.note().reason().isEmpty());
    if (otherField) {
      DateField &from = *period.control().fromPicker();
      from.setFocus(Qt::TabFocusReason);
      from.setSelectedSection(QDateTimeEdit::DaySection);
      test::press(from, Qt::Key_Down);
      EXPECT_EQ(period.chosen(), "2025-12-16 2025-12-17");
    } else {
      period.click(0);
      period.click(kCustom);
      EXPECT_EQ(period.chosen(), "2026-12-10 2026-12-16");
    }
    EXPECT_TRUE(through.note().reason().isEmpty()) << through.note().reason().toStdString();
  }
}

// A field half scrolled out of the page's view, clicked where it shows and typed in: the date it held comes into view
// with the note under it.
TEST(HistoryRangeControlTest, AHeldDatesNoteComesIntoViewWithItsField) {
  PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 12, 15)), at(2026, 12, 16, 15),
                    QLocale(QStringLiteral("de_DE")));
  period.page->resize(900, 320);
  period.page->show();
  QApplication::setActiveWindow(period.page.get());
  QCoreApplication::processEvents();
  QScrollArea &scroll = *period.page->scrollArea();
  DateField &from = *period.control().fromPicker();
  const auto rectOf = [&scroll](const QWidget &widget) {
    return QRect(widget.mapTo(scroll.viewport(), QPoint()), widget.size());
  };
  scroll.verticalScrollBar()->setValue(from.mapTo(scroll.widget(), QPoint()).y() + from.height() / 2);
  ASSERT_LT(rectOf(from).top(), 0);
  from.setFocus(Qt::MouseFocusReason);
  test::selectAll(from);
  test::type(from, QStringLiteral("16.12.2026"));
  test::press(from, Qt::Key_Return);
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  const TextView &line = *period.control().noteLine();
  ASSERT_TRUE(line.isVisible());
  const QRect viewport = scroll.viewport()->rect();
  EXPECT_TRUE(viewport.contains(rectOf(from))) << "the field lies at " << rectOf(from).y();
  EXPECT_TRUE(viewport.contains(rectOf(line)))
      << "the note lies at " << rectOf(line).y() << ".." << rectOf(line).bottom();
  EXPECT_EQ(rectOf(from).top(), 0) << "the view moved further than the field needs";
  EXPECT_FALSE(test::renderAll(*period.page, QStringLiteral("advisor"), QStringLiteral("period-held-note")).empty());
}

// A date field's calendar is heard as a table named by its field and the month it shows; each day by its whole
// date, the six weeks running on from the month before into the next, the first row by the weekdays' names; Qt
// announces a day by its place among the table's children counting its hidden header row and column.
TEST(HistoryRangeControlTest, TheCalendarIsHeardByItsFieldItsMonthAndEachDaysDate) {
  PeriodPage period(HistoryRange::custom(at(2025, 12, 17), at(2026, 1, 2)), at(2026, 1, 2, 15));
  period.page->setLocale(QLocale("en_US"));
  period.page->show();
  QApplication::setActiveWindow(period.page.get());
  DateField &from = *period.control().fromPicker();
  from.setFocus(Qt::TabFocusReason);
  from.openCalendar();
  QCalendarWidget &calendar = *from.calendarWidget();
  ASSERT_TRUE(calendar.isVisible());
  auto *view = calendar.findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_TRUE(view);
  QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), "From, December 2025");
  const int columns = view->model()->columnCount();
  ASSERT_EQ(columns, 7);
  const auto heard = [&](int row, int column) {
    QAccessibleInterface *cell = table->child((row + 1) * (columns + 1) + column + 1);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("none");
  };
  // December 2025 begins on a Monday: its first week row starts with Sunday, November 30.
  EXPECT_EQ(heard(0, 0), "Sunday");
  EXPECT_EQ(heard(0, 6), "Saturday");
  EXPECT_EQ(heard(1, 0), "Sunday, November 30, 2025");
  EXPECT_EQ(heard(1, 1), "Monday, December 1, 2025");
  EXPECT_EQ(heard(5, 3), "Wednesday, December 31, 2025");
  EXPECT_EQ(heard(5, 4), "Thursday, January 1, 2026");
  // The day chosen is the current cell, heard where Qt announces it.
  const QModelIndex current = view->currentIndex();
  EXPECT_EQ(heard(current.row(), current.column()), "Wednesday, December 17, 2025");
  EXPECT_TRUE(table->child((current.row() + 1) * (columns + 1) + current.column() + 1)->state().selected);
  // Days outside the field's range are disabled: From reaches to Through, January 2.
  EXPECT_FALSE(table->child((5 + 1) * (columns + 1) + 5 + 1)->state().disabled);
  EXPECT_EQ(heard(5, 6), "Saturday, January 3, 2026");
  EXPECT_TRUE(table->child((5 + 1) * (columns + 1) + 6 + 1)->state().disabled);
  calendar.window()->hide();
}

TEST(HistoryRangeControlTest, SegmentsWriteOnlyChangesAndCustomWhileCustomDoesNothing) {
  PeriodPage period(HistoryRange::last(30));
  EXPECT_TRUE(period.control().segment(1)->isChecked());
  EXPECT_FALSE(period.control().dateRow()->isVisibleTo(period.page.get()));
  period.click(0);
  EXPECT_EQ(period.written, (std::vector<HistoryRange>{HistoryRange::last(7)}));
  EXPECT_TRUE(period.control().segment(0)->isChecked());
  EXPECT_FALSE(period.control().segment(1)->isChecked());
  period.click(kCustom);
  const HistoryRange custom = period.written.back();
  const std::size_t writes = period.written.size();
  period.click(kCustom);
  EXPECT_EQ(period.written.size(), writes);
  EXPECT_EQ(period.page->inputs().range, custom);
  EXPECT_TRUE(period.control().segment(kCustom)->isChecked());
  // A pick commits while custom.
  period.control().fromPicker()->setDate(pickerDay(2023, 12, 10));
  EXPECT_EQ(period.written.back(), HistoryRange::custom(at(2023, 12, 10), at(2023, 12, 13)));
  // Last 1 day is no preset: no segment is selected.
  PeriodPage today(HistoryRange::last(1));
  for (int i = 0; i < HistoryRangeControl::segmentCount; ++i) EXPECT_FALSE(today.control().segment(i)->isChecked());
}

TEST(HistoryRangeControlTest, TheSelectionMovesUnlessMotionIsReduced) {
  struct Case {
    const char *name;
    bool reduceMotion;
    bool shown;
    bool animates;
  };
  const Case cases[] = {
      {"shown", false, true, true},
      {"reduced motion", true, true, false},
      {"not on screen", false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PeriodPage period(HistoryRange::last(30));
    period.context.setReduceMotion(c.reduceMotion);
    if (c.shown) period.page->show();
    EXPECT_FALSE(period.control().isAnimating());
    period.click(0);
    EXPECT_EQ(period.control().isAnimating(), c.animates);
    period.click(kCustom);
    EXPECT_EQ(period.control().isAnimating(), c.animates);
    // The checked state never waits for the animation.
    EXPECT_TRUE(period.control().segment(kCustom)->isChecked());
  }
}

// The From and Through row grows from nothing and fades in over the selection's 0.18 s, and closes
// the same way; under reduced motion it comes and goes at once. The animation is stepped by hand.
TEST(HistoryRangeControlTest, TheDateRowOpensAndClosesWithTheSelection) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    PeriodPage period(HistoryRange::last(30));
    period.context.setReduceMotion(reduced);
    period.page->show();
    QWidget &row = *period.control().dateRow();
    auto *motion = period.control().findChild<QVariantAnimation *>();
    ASSERT_NE(motion, nullptr);
    period.click(kCustom);
    EXPECT_TRUE(row.isVisibleTo(period.page.get()));
    if (reduced) {
      EXPECT_FALSE(period.control().isAnimating());
      EXPECT_EQ(row.maximumHeight(), QWIDGETSIZE_MAX);
      continue;
    }
    const int full = row.sizeHint().height();
    ASSERT_GT(full, 0);
    EXPECT_EQ(row.maximumHeight(), 0);
    motion->setCurrentTime(HistoryRangeControl::selectionMilliseconds / 4);
    EXPECT_GT(row.maximumHeight(), 0);
    EXPECT_LT(row.maximumHeight(), full);
    // Ease-out: more than half open after a quarter of the time.
    EXPECT_GT(row.maximumHeight(), full / 2);
    motion->setCurrentTime(HistoryRangeControl::selectionMilliseconds);
    EXPECT_FALSE(period.control().isAnimating());
    EXPECT_EQ(row.maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(row.graphicsEffect(), nullptr);

    period.click(1);
    EXPECT_TRUE(row.isVisibleTo(period.page.get()));
    motion->setCurrentTime(HistoryRangeControl::selectionMilliseconds / 2);
    EXPECT_GT(row.maximumHeight(), 0);
    EXPECT_LT(row.maximumHeight(), full);
    motion->setCurrentTime(HistoryRangeControl::selectionMilliseconds);
    EXPECT_FALSE(row.isVisibleTo(period.page.get()));
    EXPECT_EQ(row.maximumHeight(), QWIDGETSIZE_MAX);
  }
}

TEST(HistoryRangeControlTest, BoundsKeepEveryPickerRangeValid) {
  const Date earliest = at(2022, 12, 13);
  struct Case {
    const char *name;
    Date from;
    Date through;
    HistoryRangeControl::Bounds bounds;
  };
  const Case cases[] = {
      {"inside", at(2023, 11, 1), at(2023, 11, 20), {earliest, kNow, at(2023, 11, 1), at(2023, 11, 20)}},
      {"from before the earliest day", at(2022, 6, 1), at(2023, 1, 5), {earliest, kNow, earliest, at(2023, 1, 5)}},
      {"reversed", at(2023, 12, 1), at(2023, 11, 1), {earliest, kNow, at(2023, 11, 1), at(2023, 11, 1)}},
      {"through in the future", at(2023, 12, 1), at(2024, 2, 1), {earliest, kNow, at(2023, 12, 1), kNow}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HistoryRangeControl::customBounds(kNow, QTimeZone::utc(), c.from, c.through), c.bounds);
  }
  // A stored start before the earliest day shows the earliest day without
  // rewriting the range.
  const HistoryRange stored = HistoryRange::custom(at(2022, 6, 1), at(2023, 1, 5));
  PeriodPage period(stored);
  period.page->show();
  EXPECT_EQ(period.control().fromPicker()->date(), pickerDay(2022, 12, 13));
  EXPECT_TRUE(period.written.empty());
  EXPECT_EQ(period.page->inputs().range, stored);
}

// A clipboard that keeps what it is given, or refuses it.
class FakeClipboard final : public Clipboard {
 public:
  void setText(const QString &text) override {
    if (!refuses) contents = text;
  }
  QString text() const override { return contents; }

  QString contents;
  bool refuses = false;
};

class FakeAnnouncer final : public Announcer {
 public:
  void announce(const QString &text) override { spoken.push_back(text); }
  std::vector<QString> spoken;
};

struct CopyPage {
  ViewContext context;
  ManualClock clock{kNow, 1000};
  ManualScheduler scheduler{clock};
  FakeClipboard clipboard;
  FakeAnnouncer announcer;
  std::unique_ptr<HistoryReportView> page;

  explicit CopyPage(HistoryReportInputs inputs) {
    HistoryReportActions actions;
    actions.clipboard = &clipboard;
    actions.announcer = &announcer;
    actions.scheduler = &scheduler;
    actions.now = [this] { return clock.now(); };
    page = std::make_unique<HistoryReportView>(std::move(actions), HistoryReportPresets{}, &context);
    page->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    page->setInputs(std::move(inputs));
  }
  QToolButton &copyButton() const { return *page->actionButtons()->copyButton(); }
};

HistoryReportInputs reportInputs() {
  HistoryReportInputs inputs;
  inputs.report = test::makeReport(30, kNow, 3600);
  return inputs;
}

TEST(CopyReportTest, RecordingStatusText) {
  struct Case {
    bool recording;
    bool failing;
    bool waits;
    const char *text;
  };
  const Case cases[] = {
      {true, false, false, "on"},
      {false, true, false, "paused; saving history currently fails"},
      {true, false, true, "on; waiting for the clock to pass already-recorded time"},
      {true, true, true,
       "on; saving history currently fails; waiting for the clock to pass "
       "already-recorded time"},
      {false, false, true, "paused"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(HistoryReportView::recordingStatusText(c.recording, c.failing, c.waits), QString::fromUtf8(c.text));
  }
}

TEST(CopyReportTest, WritesTheMarkdownOfTheReportShown) {
  HistoryReportInputs inputs = reportInputs();
  inputs.isRecording = false;
  inputs.errorMessage = QStringLiteral("The disk is full.");
  CopyPage copy(inputs);
  struct Case {
    const char *name;
    bool dayScope;
    bool names;
  };
  const Case cases[] = {{"whole period, names off", false, false}, {"a selected day, names on", true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Date day = inputs.report->days[20].interval.start;
    copy.page->selection().set(c.dayScope ? std::optional<Date>(day) : std::nullopt);
    copy.page->setSelectedAppScope(c.dayScope);
    copy.page->footer()->appNamesBox()->setChecked(c.names);
    const std::optional<DateInterval> interval =
        c.dayScope ? std::optional<DateInterval>(inputs.report->days[20].interval) : std::nullopt;
    EXPECT_EQ(copy.page->appScopeLabel(), c.dayScope ? QStringLiteral("Dec 4, 2023") : QStringLiteral("Whole period"));
    copy.copyButton().click();
    EXPECT_EQ(copy.clipboard.contents,
              HistorySummary::markdownReport(
                  *inputs.report, std::nullopt, kNow, QLocale(QLocale::English, QLocale::UnitedStates),
                  QStringLiteral("paused; saving history currently fails"), c.names, interval,
                  copy.page->appScopeLabel(), false, false, TemperatureUnit::celsius));
  }
}

TEST(CopyReportTest, CopiedClearsTwoSecondsAfterTheFirstClick) {
  CopyPage copy(reportInputs());
  EXPECT_EQ(copy.copyButton().text(), "Copy Report");
  copy.copyButton().click();
  EXPECT_EQ(copy.copyButton().text(), "Copied");
  EXPECT_EQ(copy.copyButton().accessibleName(), "Copied");
  EXPECT_EQ(copy.announcer.spoken, std::vector<QString>{"Report copied"});
  copy.scheduler.advance(1);
  copy.copyButton().click();
  copy.scheduler.advance(0.9);
  EXPECT_TRUE(copy.page->copied());
  copy.scheduler.advance(0.1);
  EXPECT_FALSE(copy.page->copied());
  EXPECT_EQ(copy.copyButton().text(), "Copy Report");
  copy.scheduler.advance(1);
  EXPECT_EQ(copy.copyButton().text(), "Copy Report");
}

// Tab from the top of the page to Copy Report, then Return: the report is on the clipboard.
TEST(CopyReportTest, ReturnOnTheFocusedButtonCopies) {
  const ReturnPressesFocus returnKey;
  CopyPage copy(reportInputs());
  copy.page->resize(780, 700);
  copy.page->show();
  QApplication::setActiveWindow(copy.page.get());
  for (int step = 0; step < 40 && QApplication::focusWidget() != &copy.copyButton(); ++step) {
    test::press(QApplication::focusWidget() ? *QApplication::focusWidget() : *copy.page, Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), &copy.copyButton()) << "Tab did not reach Copy Report";
  test::press(copy.copyButton(), Qt::Key_Return);
  EXPECT_TRUE(copy.page->copied());
  EXPECT_TRUE(copy.clipboard.contents.startsWith(QStringLiteral("# Tidewatcher Usage Advisor\n")))
      << copy.clipboard.contents.left(80).toStdString();
}

TEST(CopyReportTest, ARefusedClipboardIsNotConfirmed) {
  CopyPage copy(reportInputs());
  copy.clipboard.refuses = true;
  copy.copyButton().click();
  EXPECT_FALSE(copy.page->copied());
  EXPECT_EQ(copy.copyButton().text(), "Copy Report");
  EXPECT_TRUE(copy.announcer.spoken.empty());
}

TEST(CopyReportTest, NothingToShareDisablesBothButtons) {
  HistoryReportInputs inputs = reportInputs();
  inputs.report->totals.observedSeconds = 0;
  CopyPage empty(inputs);
  EXPECT_FALSE(empty.page->actionButtons()->copyButton()->isEnabled());
  EXPECT_FALSE(empty.page->actionButtons()->shareButton()->isEnabled());
  CopyPage loaded(reportInputs());
  EXPECT_TRUE(loaded.page->actionButtons()->shareButton()->isEnabled());
}

TEST(CopyReportTest, CompactHeaderShowsIconsAndKeepsTheSpokenNames) {
  CopyPage copy(reportInputs());
  copy.page->resize(700, 800);
  copy.page->show();
  QApplication::processEvents();
  ASSERT_TRUE(copy.page->header()->isCompact());
  EXPECT_EQ(copy.copyButton().toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(copy.copyButton().accessibleName(), "Copy Report");
  EXPECT_EQ(copy.page->actionButtons()->shareButton()->accessibleName(), "Share Report");
  copy.page->resize(1000, 800);
  QApplication::processEvents();
  ASSERT_FALSE(copy.page->header()->isCompact());
  EXPECT_EQ(copy.copyButton().toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST(ShareReportTest, EveryClickIsANewRequest) {
  HistoryReportInputs inputs = reportInputs();
  inputs.appRecording = true;
  CopyPage share(inputs);
  share.page->actionButtons()->shareButton()->click();
  ASSERT_TRUE(share.page->shareRequest());
  const ReportShareRequest first = *share.page->shareRequest();
  EXPECT_EQ(first.report, *inputs.report);
  EXPECT_EQ(first.appScope, "Whole period");
  EXPECT_TRUE(first.appIncluded);
  EXPECT_TRUE(first.recording);
  EXPECT_EQ(first.generatedAt, kNow);
  ASSERT_TRUE(share.page->shareSheet());
  share.page->shareSheet()->reject();
  EXPECT_FALSE(share.page->shareRequest());
  share.page->actionButtons()->shareButton()->click();
  ASSERT_TRUE(share.page->shareRequest());
  EXPECT_NE(share.page->shareRequest()->id, first.id);
  share.page->shareSheet()->reject();
}

TEST(ReportFooterTest, AboutTexts) {
  const QStringList texts = ReportFooter::aboutTexts();
  // Five bullets and six paragraphs; with the title line and the divider, nine
  // elements.
  const QStringList expected{
      "Recorded time is when Tidewatcher was running and the computer was awake, idle time included. A calendar day "
      "with readings isn't a day of continuous observation, and times without readings are gaps, not zero or healthy "
      "values.",
      "Memory pressure is the system's measure of system-wide memory demand. An app's memory is its average physical "
      "footprint while observed, ranked by footprint over time. Neither is a share of installed RAM.",
      "CPU load is busy time across all cores, not a share of what the computer could usefully do. An app's CPU time "
      "adds up time on every core, so it can exceed the time that passed; it isn't screen time or attention.",
      "Swap written and read back are amounts of traffic, not swap space in use or time spent waiting. Read them "
      "together with memory pressure.",
      "These observations can inform a troubleshooting or purchase conversation. They don't prove which app caused a "
      "slowdown or predict how another computer would perform.",
      "Percentages use each metric's own recorded time. Sleep, time when Tidewatcher wasn't running and paused "
      "recording are left out rather than counted as idle. Memory pressure and thermal shares use only time with a "
      "known state; unknown time is listed separately.",
      "Durations are totals over the period, not continuous stretches. CPU percentages aren't comparable between "
      "different chips. \"Busy\" means at least 90%.",
      "A busiest recorded minute is a one-minute mean over at least 30 s of readings; on a tie, the earliest minute is "
      "shown. A peak reading is a single 1\u20135 second sample. Swap's busiest minute counts reads and writes "
      "together.",
      "GPU utilization comes from the graphics driver and includes work the system does for the display. Thermal "
      "states are reported by the system and don't measure exact throttling or lost speed.",
      "Days follow this computer's current time zone. The charts start on the day of the first reading in this report "
      "and end on the period's last day (today, up to the current time). History is kept for one year; days older "
      "than 31 days are kept as daily totals with their busiest minutes. If the clock is set back, recording pauses "
      "until it passes the time already recorded, so no minute is counted twice.",
      "Apps Using Resources: Sustained footprint over observed time determines order. Partial rows include only "
      "continuously readable helpers. Recorded CPU time adds work across cores, so it can exceed elapsed time. "
      "Physical footprint is sampled about every 15 seconds. Memory uses the average of valid interval endpoints; "
      "minute and day splits are estimates. These rows do not identify causes of system memory pressure or add up to "
      "total machine usage. Background activity is included. Shared or unidentified services and short-lived "
      "processes may be missing. Helper footprints are accounting totals, not unique RAM."};
  ASSERT_EQ(texts.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(texts[i], expected[i]) << i;
  for (const QString &text : texts) EXPECT_FALSE(text.contains("Mac")) << text.toStdString();
  EXPECT_TRUE(
      ReportFooter::privacyNote().startsWith("Stored only on this computer, in Tidewatcher's own data folder, and "
                                             "never sent anywhere. Copy Report"));
}

TEST(ReportFooterTest, AppNamesAreOffInEveryNewPageAndDeleteOnlyAsks) {
  test::FakeReportRecorder recorder(kNow);
  {
    CopyPage first(reportInputs());
    first.page->footer()->appNamesBox()->setChecked(true);
    EXPECT_TRUE(first.page->includeAppNames());
  }
  CopyPage second(reportInputs());
  EXPECT_FALSE(second.page->footer()->appNamesBox()->isChecked());
  EXPECT_FALSE(second.page->includeAppNames());

  ViewContext context;
  HistoryReportActions actions;
  actions.onDelete = [&recorder] { recorder.deleteHistory(); };
  HistoryReportView page(std::move(actions), {}, &context);
  page.footer()->deleteButton()->click();
  EXPECT_EQ(recorder.deletes, 0);
  ASSERT_TRUE(page.deleteConfirmation());
  EXPECT_TRUE(page.deleteConfirmation()->isVisible());
  page.deleteConfirmation()->reject();
  EXPECT_EQ(recorder.deletes, 0);
}

TEST(ReportFooterTest, AboutFollowsTheDisclosure) {
  ViewContext context;
  HistoryReportView page({}, {}, &context);
  EXPECT_FALSE(page.showsAbout());
  page.footer()->about()->setExpanded(true);
  EXPECT_TRUE(page.showsAbout());
}

// Each bullet of About These Numbers is read as one item, its text: the mark is no item of its own.
TEST(ReportFooterTest, ABulletAndItsTextAreOneItem) {
  ViewContext context;
  QWidget page;
  const ReportFooter &footer = *new ReportFooter(true, {}, &context, &page);
  page.show();
  const QStringList texts = ReportFooter::aboutTexts();
  const QStringList names = accessibleNames(*footer.about());
  EXPECT_FALSE(names.contains(QStringLiteral("\u2022")));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(names.count(texts[i]), 1);
    QAccessibleInterface *item = findAccessible(*footer.about(), texts[i]);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->role(), QAccessible::ListItem);
    EXPECT_EQ(item->childCount(), 0);
  }
}

}  // namespace
}  // namespace tw
