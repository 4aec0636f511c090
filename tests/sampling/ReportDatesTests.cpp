#include "sampling/ReportDates.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <vector>

namespace tw {
namespace {

Date utc(int year, int month, int day, int hour, int minute, double seconds = 0) {
  const QDateTime at(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
  return Date::fromSeconds(static_cast<double>(at.toSecsSinceEpoch()) + seconds);
}

const Format::ReportDates englishUtc{QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)};
const Format::ReportDates germanBerlin{QTimeZone("Europe/Berlin"), QLocale(QLocale::German, QLocale::Germany)};

TEST(ReportDatesTest, EachTextInEnglishAndGerman) {
  // English puts a narrow no-break space before the day period.
  struct Case {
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
  const Date date = utc(2025, 3, 3, 15, 41, 59.9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english.toStdString());
    EXPECT_EQ((englishUtc.*c.text)(date), c.english);
    EXPECT_EQ((germanBerlin.*c.text)(date), c.german);
  }
}

TEST(ReportDatesTest, DayDependsOnTheReportsTimeZone) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const Format::ReportDates losAngeles{QTimeZone("America/Los_Angeles"), english};
  const Format::ReportDates tokyo{QTimeZone("Asia/Tokyo"), english};
  const Date nearMidnight = utc(2025, 3, 3, 7, 30);
  EXPECT_EQ(losAngeles.day(nearMidnight), "Mar 2");
  EXPECT_EQ(tokyo.day(nearMidnight), "Mar 3");
}

TEST(ReportDatesTest, UsesTheOffsetInForceAtTheInstant) {
  const Format::ReportDates losAngeles{QTimeZone("America/Los_Angeles"), QLocale(QLocale::English, QLocale::UnitedStates)};
  // Standard time before the switch on 9 March 2025, daylight time after it.
  EXPECT_EQ(losAngeles.dayAndTime(utc(2025, 3, 9, 7, 30)), "Mar 8, 11:30\u202FPM");
  EXPECT_EQ(losAngeles.dayAndTime(utc(2025, 3, 10, 6, 30)), "Mar 9, 11:30\u202FPM");
}

}  // namespace
}  // namespace tw
