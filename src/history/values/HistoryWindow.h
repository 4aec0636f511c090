#pragma once

#include <QTimeZone>
#include <cstddef>
#include <optional>
#include <vector>

#include "history/values/HistoryRange.h"
#include "platform/Date.h"

namespace tw {

// Consecutive local calendar days, each from one local midnight to the next in `calendar`, so a
// day across a daylight-saving change lasts 23 or 25 hours. The days tile [start, end).
struct HistoryWindow {
  std::vector<DateInterval> days;
  Date start;
  Date end;
  QTimeZone calendar;

  // max(days, 1) days beginning with the local day that holds `start`. A day the calendar cannot
  // compute is left out; with none left, start and end are both the start of the first day.
  HistoryWindow(Date start, int days, const QTimeZone& calendar);
  // The window of a period as seen at the moment `through`: `last` clamped to 1...365 days ending
  // today; `custom` clamped into the retention window and never past today or reversed.
  HistoryWindow(const HistoryRange& range, Date through, const QTimeZone& calendar);

  // The 366 local days ending with the day of `moment`: all the history keeps.
  static HistoryWindow retention(Date moment, const QTimeZone& calendar);
  // Where `retention` starts, without working out its other days; absent where it has none.
  static std::optional<Date> retentionStart(Date moment, const QTimeZone& calendar);

  // The window of as many days that ends where this one starts.
  HistoryWindow previous() const;

  // The index of the day whose [start, end) holds the date.
  std::optional<std::size_t> dayIndex(Date containing) const;

  friend bool operator==(const HistoryWindow&, const HistoryWindow&) = default;
};

}  // namespace tw
