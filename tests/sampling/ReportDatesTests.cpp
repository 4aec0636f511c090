/*
 * Checks how an instant becomes report text, given a time zone and a locale. The tests build
 * instants in UTC, format them through Format::ReportDates and compare whole strings, so the order
 * of fields, the punctuation and the kind of space all count. The locale decides the wording and
 * the clock; the zone decides which day and hour the instant falls on.
 */
#include "sampling/ReportDates.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <vector>

namespace tw {
namespace {

// Builds the instant from UTC fields, so the zone of the machine running the tests has no
// influence. Seconds are added as a double because QTime is given only hour and minute here, which
// lets a caller pass a fraction such as 59.9.
Date utc(int year, int month, int day, int hour, int minute, double seconds = 0) {
  const QDateTime at(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
  return Date::fromSeconds(static_cast<double>(at.toSecsSinceEpoch()) + seconds);
}

const Format::ReportDates englishUtc{QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)};
const Format::ReportDates germanBerlin{QTimeZone("Europe/Berlin"), QLocale(QLocale::German, QLocale::Germany)};

TEST(ReportDatesTest, EachTextInEnglishAndGerman) {
  // English puts a narrow no-break space before the day period.
  struct Case {
    // A pointer to the formatting method under test, so that one loop can run each row against
    // both the English and the German object.
    QString (Format::ReportDates::*text)(Date) const;
    QString english;
    QString german;
  };
  const std::vector<Case> cases = {
      {&Format::ReportDates::dayAndTime, "Mar 3, 3:41\u202FPM", "3. M\u00E4rz, 16:41"},
      {&Format::ReportDates::dateAndTime, "Mar 3, 2025, 3:41\u202FPM", "3. M\u00E4rz 2025, 16:41"},
      {&Format::ReportDates::time, "3:41\u202FPM", "16:41"},
      {&Format::ReportDates::day, "Mar 3", "3. M\u00E4rz"},
      {&Format::ReportDates::weekday, "Mon, Mar 3", "Mo., 3. M\u00E4rz"},
      {&Format::ReportDates::year, "Mar 3, 2025", "3. M\u00E4rz 2025"},
  };
  // The 59.9 seconds show that minutes are cut off, not rounded: the text stays at 3:41 and does
  // not become 3:42. Berlin is one hour ahead of UTC on this date, hence 16:41.
  const Date date = utc(2025, 3, 3, 15, 41, 59.9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english.toStdString());
    EXPECT_EQ((englishUtc.*c.text)(date), c.english);
    EXPECT_EQ((germanBerlin.*c.text)(date), c.german);
  }
}

// Every locale writes its own order and clock; C and POSIX write as English does, never as the C
// locale's own "14 11" or a forced 12-hour clock.
TEST(ReportDatesTest, NumericDaysHoursAndDateFieldsFollowTheLocale) {
  struct Case {
    QLocale locale;
    QString numericDay;
    QString numericDayAndHour;
    QString time;
    QString fieldFormat;
    QString year;
  };
  const std::vector<Case> cases = {
      {QLocale("en_US"), "11/14", "11/14, 10\u202FPM", "10:13\u202FPM", "MMM d, yyyy", "Nov 14, 2023"},
      {QLocale("en_GB"), "14/11", "14/11, 22", "22:13", "d MMM yyyy", "14 Nov 2023"},
      {QLocale("de_DE"), "14.11.", "14.11., 22 Uhr", "22:13", "d. MMM yyyy", "14. Nov. 2023"},
      {QLocale::c(), "11/14", "11/14, 10\u202FPM", "10:13\u202FPM", "MMM d, yyyy", "Nov 14, 2023"},
      {QLocale("POSIX"), "11/14", "11/14, 10\u202FPM", "10:13\u202FPM", "MMM d, yyyy", "Nov 14, 2023"},
  };
  // The 13 minutes appear in the time but not in numericDayAndHour, which gives only the hour: 10
  // PM or 22.
  const Date date = utc(2023, 11, 14, 22, 13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    const Format::ReportDates dates{QTimeZone::utc(), c.locale};
    EXPECT_EQ(dates.numericDay(date), c.numericDay);
    EXPECT_EQ(dates.numericDayAndHour(date), c.numericDayAndHour);
    EXPECT_EQ(dates.time(date), c.time);
    EXPECT_EQ(dates.yearFieldFormat(), c.fieldFormat);
    EXPECT_EQ(dates.year(date), c.year);
    // A date field with that format writes what the page writes.
    EXPECT_EQ(c.locale.toString(QDate(2023, 11, 14), dates.yearFieldFormat()), dates.year(date));
  }
}

TEST(ReportDatesTest, DayDependsOnTheReportsTimeZone) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const Format::ReportDates losAngeles{QTimeZone("America/Los_Angeles"), english};
  const Format::ReportDates tokyo{QTimeZone("Asia/Tokyo"), english};
  // 07:30 UTC is 23:30 on 2 March in Los Angeles, eight hours behind, and 16:30 on 3 March in
  // Tokyo, nine hours ahead.
  const Date nearMidnight = utc(2025, 3, 3, 7, 30);
  EXPECT_EQ(losAngeles.day(nearMidnight), "Mar 2");
  EXPECT_EQ(tokyo.day(nearMidnight), "Mar 3");
}

TEST(ReportDatesTest, UsesTheOffsetInForceAtTheInstant) {
  const Format::ReportDates losAngeles{QTimeZone("America/Los_Angeles"),
                                       QLocale(QLocale::English, QLocale::UnitedStates)};
  // Standard time before the switch on 9 March 2025, daylight time after it.
  EXPECT_EQ(losAngeles.dayAndTime(utc(2025, 3, 9, 7, 30)), "Mar 8, 11:30\u202FPM");
  // Seven hours behind UTC gives 23:30; the winter offset of eight hours would give 10:30 PM
  // instead.
  EXPECT_EQ(losAngeles.dayAndTime(utc(2025, 3, 10, 6, 30)), "Mar 9, 11:30\u202FPM");
}

}  // namespace
}  // namespace tw
