/*
 * Checks how a window of local calendar days is cut out of a time zone, and how a range is
 * clamped, looked up and titled. The expected instants come from Qt's zone arithmetic through
 * local and midnight, and expectTiled holds the rule that days touch and fill the window from
 * start to end. The dates lie mostly around the daylight saving changes in Berlin, with one
 * skipped day in Apia, because there a day is not 86400 seconds long and plain division of seconds
 * would give wrong days.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <limits>
#include <optional>

#include "history/values/HistoryWindow.h"

namespace tw {
namespace {

// Europe/Berlin springs forward on 2025-03-30 (23 hours) and falls back on 2025-10-26 (25 hours).
const QTimeZone berlin("Europe/Berlin");

// The wall-clock time is read in Berlin, so the offset from UTC depends on the date: noon on 1 May
// is 10:00 UTC, noon on 1 January is 11:00 UTC.
Date local(int year, int month, int day, int hour = 0, int minute = 0) {
  return Date::fromSeconds(
      static_cast<double>(QDateTime(QDate(year, month, day), QTime(hour, minute), berlin).toSecsSinceEpoch()));
}

// startOfDay gives the first instant that exists on the date, so this holds without assuming that
// 00:00 occurs in the zone.
Date midnight(int year, int month, int day) {
  return Date::fromSeconds(static_cast<double>(QDate(year, month, day).startOfDay(berlin).toSecsSinceEpoch()));
}

// Exact comparison with whole numbers works because a day of 82800 seconds divides to exactly 23.
double hours(const DateInterval& day) { return day.duration() / 3600.0; }

// The ASSERT guards front() and back(), but it leaves only this helper. A test that indexes days
// afterwards has to check the size itself.
void expectTiled(const HistoryWindow& window) {
  ASSERT_FALSE(window.days.empty());
  EXPECT_EQ(window.start, window.days.front().start);
  EXPECT_EQ(window.end, window.days.back().end);
  for (std::size_t i = 1; i < window.days.size(); ++i) EXPECT_EQ(window.days[i - 1].end, window.days[i].start);
}

TEST(HistoryWindowTest, DaysRunFromLocalMidnightToLocalMidnightAcrossDaylightSaving) {
  // Given a moment and a count, the window starts at the midnight before the moment and runs
  // forward, so 15:30 on the 29th still gives the whole of that day.
  const HistoryWindow spring(local(2025, 3, 29, 15, 30), 3, berlin);
  ASSERT_EQ(spring.days.size(), 3U);
  expectTiled(spring);
  EXPECT_EQ(spring.start, midnight(2025, 3, 29));
  EXPECT_EQ(hours(spring.days[0]), 24);
  EXPECT_EQ(hours(spring.days[1]), 23);
  EXPECT_EQ(hours(spring.days[2]), 24);
  EXPECT_EQ(spring.calendar, berlin);

  // 23:59 on this day is 24 hours and 59 minutes after its midnight, yet it must not spill into
  // the 27th.
  const HistoryWindow autumn(local(2025, 10, 26, 23, 59), 1, berlin);
  ASSERT_EQ(autumn.days.size(), 1U);
  EXPECT_EQ(autumn.start, midnight(2025, 10, 26));
  EXPECT_EQ(hours(autumn.days[0]), 25);
}

TEST(HistoryWindowTest, AtLeastOneDay) {
  for (int days : {0, -3}) {
    const HistoryWindow window(local(2025, 5, 1, 12), days, berlin);
    ASSERT_EQ(window.days.size(), 1U);
    EXPECT_EQ(window.start, midnight(2025, 5, 1));
    EXPECT_EQ(window.end, midnight(2025, 5, 2));
  }
}

TEST(HistoryWindowTest, LastDaysEndWithToday) {
  const Date through = local(2025, 4, 2, 10, 41);
  struct Case {
    int n;
    std::size_t days;
  };
  // The count is kept within 1...365: 0 and -3 become one day, 400 becomes 365.
  for (const Case c : {Case{1, 1}, Case{0, 1}, Case{-3, 1}, Case{7, 7}, Case{30, 30}, Case{365, 365}, Case{400, 365}}) {
    SCOPED_TRACE(c.n);
    const HistoryWindow window(HistoryRange::last(c.n), through, berlin);
    ASSERT_EQ(window.days.size(), c.days);
    expectTiled(window);
    // Today counts as a full day although through is 10:41, so the end is the coming midnight.
    EXPECT_EQ(window.end, midnight(2025, 4, 3));
  }
  // Seven days back from 2 April reach across the 23-hour day.
  const HistoryWindow week(HistoryRange::last(7), through, berlin);
  EXPECT_EQ(week.start, midnight(2025, 3, 27));
  // The 23-hour day is one of the seven, which leaves 601200 seconds instead of 604800.
  EXPECT_EQ(week.end - week.start, 7 * 86400.0 - 3600.0);
}

TEST(HistoryWindowTest, CustomRangeIsClampedIntoRetentionAndToday) {
  const Date through = local(2025, 6, 15, 9);
  const Date retentionStart = midnight(2024, 6, 15);  // 365 days before 15 June 2025
  struct Case {
    const char* name;
    Date from;
    Date to;
    Date start;
    Date end;
    std::size_t days;
  };
  // Both ends are days that count in full, so 29 to 31 March gives three days ending at midnight
  // on 1 April. A from later than to collapses onto the day of to: 1 June with 20 May gives 20 May
  // alone. Ends outside the window from retentionStart to today are moved to its nearest day, so
  // 2020 to 2021 leaves one day, and 2000 to 2030 leaves all 366.
  const Case cases[] = {
      {"inside", local(2025, 3, 29, 18), local(2025, 3, 31, 1), midnight(2025, 3, 29), midnight(2025, 4, 1), 3},
      {"reversed gives the through-day", local(2025, 6, 1), local(2025, 5, 20, 13), midnight(2025, 5, 20),
       midnight(2025, 5, 21), 1},
      {"from after today gives today", local(2025, 7, 1), local(2025, 5, 20), midnight(2025, 5, 20),
       midnight(2025, 5, 21), 1},
      {"into the future ends today", local(2025, 6, 10), local(2026, 1, 1), midnight(2025, 6, 10),
       midnight(2025, 6, 16), 6},
      {"older than retention gives its first day", local(2020, 1, 1), local(2021, 1, 1), retentionStart,
       midnight(2024, 6, 16), 1},
      {"everything gives the retention window", local(2000, 1, 1), local(2030, 1, 1), retentionStart,
       midnight(2025, 6, 16), 366},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HistoryWindow window(HistoryRange::custom(c.from, c.to), through, berlin);
    EXPECT_EQ(window.days.size(), c.days);
    EXPECT_EQ(window.start, c.start);
    EXPECT_EQ(window.end, c.end);
    expectTiled(window);
  }
}

// Today comes on top of the 365 days, hence 366: from 30 March 2024 up to and including 30 March
// 2025, whose own length is 23 hours.
TEST(HistoryWindowTest, RetentionIsTodayAndThe365DaysBefore) {
  const HistoryWindow retention = HistoryWindow::retention(local(2025, 3, 30, 12), berlin);
  ASSERT_EQ(retention.days.size(), 366U);
  expectTiled(retention);
  EXPECT_EQ(retention.start, midnight(2024, 3, 30));
  EXPECT_EQ(retention.end, midnight(2025, 3, 31));
  EXPECT_EQ(hours(retention.days.back()), 23);
}

// retentionStart gives the start without the caller needing the window, so the two must agree in
// each zone, or the cutoff and the days shown would differ.
TEST(HistoryWindowTest, RetentionStartIsWhereTheWholeRetentionWindowStarts) {
  struct Case {
    const char* name;
    QByteArray zone;
    QDateTime moment;
  };
  // 2012 has a 29 February, so 365 days back from 29 December 2012 is 30 December 2011, a date
  // without any instant in this zone.
  const QTimeZone apia("Pacific/Apia");
  // Apia skipped 30 December 2011; a year and a day later that is the window's first day.
  const Case cases[] = {
      {"spring forward ahead", "Europe/Berlin", QDateTime(QDate(2025, 3, 30), QTime(12, 0), berlin)},
      {"just after midnight", "Europe/Berlin", QDateTime(QDate(2025, 10, 27), QTime(0, 0, 1), berlin)},
      {"a skipped first day", "Pacific/Apia", QDateTime(QDate(2012, 12, 29), QTime(12, 0), apia)},
      {"UTC", "UTC", QDateTime(QDate(2026, 12, 14), QTime(23, 59), QTimeZone::utc())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QTimeZone zone(c.zone);
    const Date moment = Date::fromSeconds(static_cast<double>(c.moment.toSecsSinceEpoch()));
    const HistoryWindow retention = HistoryWindow::retention(moment, zone);
    ASSERT_FALSE(retention.days.empty());
    EXPECT_EQ(HistoryWindow::retentionStart(moment, zone), retention.start);
  }
  // NaN belongs to no calendar day. The window then has no days and the start is absent, so a
  // caller has to check for both before using them.
  const Date never = Date::fromSeconds(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(HistoryWindow::retention(never, berlin).days.empty());
  EXPECT_EQ(HistoryWindow::retentionStart(never, berlin), std::nullopt);
}

TEST(HistoryWindowTest, PreviousHasAsManyDaysAndEndsWhereThisStarts) {
  // The window holds 31 March to 2 April, the previous one 28 to 30 March. Stepping back must
  // count days: 72 hours before midnight on 31 March would be 23:00 on 27 March.
  const HistoryWindow window(HistoryRange::last(3), local(2025, 4, 2, 8), berlin);
  const HistoryWindow previous = window.previous();
  ASSERT_EQ(previous.days.size(), 3U);
  expectTiled(previous);
  EXPECT_EQ(previous.end, window.start);
  EXPECT_EQ(previous.start, midnight(2025, 3, 28));
  EXPECT_EQ(hours(previous.days[2]), 23);
  EXPECT_EQ(previous.calendar, berlin);
}

TEST(HistoryWindowTest, DayIndexFindsTheHalfOpenDay) {
  const HistoryWindow window(local(2025, 3, 29), 3, berlin);
  struct Case {
    const char* name;
    Date date;
    std::optional<std::size_t> index;
  };
  // A boundary shared by two days belongs to the later one, and the window's end belongs to none.
  // A millisecond on either side tells the cases apart.
  const Case cases[] = {
      {"before the start", window.start - 0.001, std::nullopt}, {"the start", window.start, 0},
      {"a day's end is the next day", window.days[0].end, 1},   {"inside the short day", local(2025, 3, 30, 22, 59), 1},
      {"just before the end", window.end - 0.001, 2},           {"the last day's end", window.end, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(window.dayIndex(c.date), c.index);
  }

  // Only the days are removed; start and end still enclose the instant, so the lookup has to
  // depend on the days themselves.
  HistoryWindow empty = window;
  empty.days.clear();
  EXPECT_EQ(empty.dayIndex(window.start), std::nullopt);
}

TEST(HistoryRangeTest, TitlesOfCountsKeptWithinAYear) {
  struct Case {
    HistoryRange range;
    std::optional<QString> title;
    QString shortTitle;
  };
  // Titles are built from the clamped count, so 400 reads like 365. A custom range has no title of
  // its own, only the short one.
  const Case cases[] = {
      {HistoryRange::last(1), QStringLiteral("Today"), QStringLiteral("1 days")},
      {HistoryRange::last(7), QStringLiteral("Last 7 days"), QStringLiteral("7 days")},
      {HistoryRange::last(365), QStringLiteral("Last 365 days"), QStringLiteral("1 year")},
      // A count out of range (a damaged stored period, say) is kept within 1...365.
      {HistoryRange::last(-3), QStringLiteral("Today"), QStringLiteral("1 days")},
      {HistoryRange::last(0), QStringLiteral("Today"), QStringLiteral("1 days")},
      {HistoryRange::last(400), QStringLiteral("Last 365 days"), QStringLiteral("1 year")},
      {HistoryRange::custom(Date{}, Date{}), std::nullopt, QStringLiteral("Custom")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.range.title(), c.title);
    EXPECT_EQ(c.range.shortTitle(), c.shortTitle);
  }
  EXPECT_EQ(HistoryRange::defaultRange(), HistoryRange::last(30));
  EXPECT_EQ(HistoryRange{}, HistoryRange::last(30));
  // Only the first and the fourth preset are pinned, the shortest and the longest of the counts
  // checked here.
  const auto presets = HistoryRange::presets();
  EXPECT_EQ(presets[0], HistoryRange::last(7));
  EXPECT_EQ(presets[3], HistoryRange::last(365));
}

}  // namespace
}  // namespace tw
