/*
 * Checks how typed text turns into a minute, first through the static parser and then through a
 * picker limited to a range. The parser answers with a minute of the day, 0 for midnight, or with
 * nothing. The picker takes and returns minutes since the epoch, while its inner value counts from
 * the start of the range, so one time has three numbers depending on where it is read.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include "ui/advisor/MinutePicker.h"

namespace tw {
namespace {

// Tuesday, November 14, 2023, 00:00 UTC, in minutes.
constexpr std::int64_t kDayStart = 1'699'920'000 / 60;

// UTC matches kDayStart, which is midnight in that zone; in another zone the typed hours would
// fall elsewhere in the range.
Format::ReportDates datesIn(QLocale locale) { return {QTimeZone::utc(), std::move(locale)}; }

TEST(MinutePickerTest, TypedTimesNameAWholeMinuteOfTheDay) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QLocale german(QLocale::German, QLocale::Germany);
  struct Case {
    const char* name;
    QLocale locale;
    QString typed;
    std::optional<int> minute;
  };
  // Without a separator the last two digits are the minutes, so "930" is 9 × 60 + 30 = 570 and a
  // bare "10" has none. With AM or PM the hour must lie from 1 to 12; 12 AM is 0 and 12 PM is 720.
  // Seconds pass as 00 but not as 30.
  const Case cases[] = {
      {"12-hour with the period", english, "10:05 PM", 22 * 60 + 5},
      {"12-hour, lower case, no space", english, "10:05am", 10 * 60 + 5},
      {"12-hour without the period reads as 24-hour", english, "10:05", 10 * 60 + 5},
      {"12-hour, afternoon without the period", english, "22:05", 22 * 60 + 5},
      {"midnight is 12 AM", english, "12:00 AM", 0},
      {"noon is 12 PM", english, "12:00 PM", 12 * 60},
      {"zero seconds", english, "9:30:00 AM", 9 * 60 + 30},
      {"24-hour", german, "22:05", 22 * 60 + 5},
      {"24-hour with a leading zero", german, "07:45", 7 * 60 + 45},
      {"24-hour without the separator", german, "1030", 10 * 60 + 30},
      {"three digits", german, "930", 9 * 60 + 30},
      {"a full stop between", german, "22.30", 22 * 60 + 30},
      {"12-hour without the separator", english, "1030 PM", 22 * 60 + 30},
      {"24-hour locale, English period", german, "10:05 PM", 22 * 60 + 5},
      {"hour out of range", german, "24:00", std::nullopt},
      {"minute out of range", english, "10:60", std::nullopt},
      {"no 13 PM", english, "13:05 PM", std::nullopt},
      {"no 0 AM", english, "0:05 AM", std::nullopt},
      {"not a whole minute", english, "10:05:30", std::nullopt},
      {"not a period", english, "10:05 XM", std::nullopt},
      {"no minutes", english, "10", std::nullopt},
      {"not a time", english, "soon", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MinutePicker::typedMinuteOfDay(c.typed, c.locale), c.minute);
  }
}

// Typed text picks the minute only when it is selectable; arrows step one minute.
TEST(MinutePickerTest, TypingPicksASelectableMinuteAndArrowsStepOne) {
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
    SCOPED_TRACE(locale.name().toStdString());
    MinutePicker picker(datesIn(locale));
    // Runs from 10:00 up to and including the next midnight, so inner values go from 0 to 840.
    picker.setRange(kDayStart + 10 * 60, kDayStart + 1440);
    QString text = QStringLiteral("13:20");
    int position = 0;
    EXPECT_EQ(picker.validate(text, position), QValidator::Acceptable);
    // 13:20 is minute 800 of the day, 200 after the range's start at 600.
    EXPECT_EQ(picker.valueFromText(text), 3 * 60 + 20);
    text = QStringLiteral("9:59");  // before the range
    // Intermediate and not Invalid, so that the user can go on typing.
    EXPECT_EQ(picker.validate(text, position), QValidator::Intermediate);
    // Digits one more would make another time wait for it: "103" is on its way to "1030".
    text = QStringLiteral("103");
    EXPECT_EQ(picker.validate(text, position), QValidator::Intermediate);
    text = QStringLiteral("1030");
    EXPECT_EQ(picker.validate(text, position), QValidator::Acceptable);
    picker.setMinute(kDayStart + 12 * 60);
    picker.stepBy(1);
    EXPECT_EQ(picker.minute(), kDayStart + 12 * 60 + 1);
    // The shown text of the day's end, with its date, is taken as it stands.
    picker.setMinute(kDayStart + 1440);
    text = picker.text();
    EXPECT_EQ(picker.validate(text, position), QValidator::Acceptable);
    // The day's end is minute 1440, and 1440 - 600 = 840.
    EXPECT_EQ(picker.valueFromText(text), 14 * 60);
  }
}

}  // namespace
}  // namespace tw
