#include "history/values/HistoryWindow.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// Today and the 365 days before it.
constexpr int retentionDays = 366;

QDate localDay(Date date, const QTimeZone& zone) {
  const double milliseconds = std::floor(date.secondsSince1970 * 1000.0);
  // Beyond a few million years QDateTime has no answer; NaN compares false and lands here too.
  if (!(std::fabs(milliseconds) < 1e17)) return {};
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), zone).date();
}

std::optional<Date> startOfDay(QDate day, const QTimeZone& zone) {
  if (!day.isValid()) return std::nullopt;
  const QDateTime start = day.startOfDay(zone);
  if (!start.isValid()) return std::nullopt;
  return Date::fromSeconds(static_cast<double>(start.toMSecsSinceEpoch()) / 1000.0);
}

// The start of the first of `count` days from `first` on whose bounds the calendar gives.
std::optional<Date> firstDayStart(QDate first, int count, const QTimeZone& zone) {
  std::optional<Date> dayStart = startOfDay(first, zone);
  for (int i = 0; i < std::max(count, 1); ++i) {
    const std::optional<Date> nextStart = startOfDay(first.addDays(i + 1), zone);
    if (dayStart && nextStart) return dayStart;
    dayStart = nextStart;
  }
  return std::nullopt;
}

// `count` days from `first` on, each from its local midnight to the next one's. A day whose
// bounds the calendar cannot give is left out; with no day at all, start and end fall back.
void fillDays(HistoryWindow& window, QDate first, int count, Date fallback) {
  const int n = std::max(count, 1);
  window.days.clear();
  window.days.reserve(static_cast<std::size_t>(n));
  std::optional<Date> dayStart = startOfDay(first, window.calendar);
  for (int i = 0; i < n; ++i) {
    const std::optional<Date> nextStart = startOfDay(first.addDays(i + 1), window.calendar);
    if (dayStart && nextStart) window.days.push_back(DateInterval{*dayStart, *nextStart});
    dayStart = nextStart;
  }
  if (window.days.empty()) {
    const Date base = startOfDay(first, window.calendar).value_or(fallback);
    window.start = base;
    window.end = base;
  } else {
    window.start = window.days.front().start;
    window.end = window.days.back().end;
  }
}

// The first day of the retention window around `today`: 365 calendar days before it.
QDate retentionFirstDay(QDate today) {
  const QDate first = today.addDays(-(retentionDays - 1));
  return first.isValid() ? first : today;
}

}  // namespace

HistoryWindow::HistoryWindow(Date start, int days, const QTimeZone& calendar) : calendar(calendar) {
  fillDays(*this, localDay(start, calendar), days, start);
}

HistoryWindow::HistoryWindow(const HistoryRange& range, Date through, const QTimeZone& calendar) : calendar(calendar) {
  const QDate today = localDay(through, calendar);
  if (const auto* last = std::get_if<HistoryRange::Last>(&range.period)) {
    const int k = std::clamp(last->days, 1, HistoryRange::maximumDays);
    const QDate first = today.addDays(-(k - 1));
    fillDays(*this, first.isValid() ? first : today, k, through);
    return;
  }
  const auto& custom = std::get<HistoryRange::Custom>(range.period);
  // An invalid date orders before every valid one, so an unreadable bound clamps to the edge.
  const QDate earliest = retentionFirstDay(today);
  const QDate lastDay = std::min(today, std::max(earliest, localDay(custom.through, calendar)));
  const QDate firstDay = std::min(std::max(earliest, localDay(custom.from, calendar)), lastDay);
  const qint64 span = firstDay.isValid() && lastDay.isValid() ? firstDay.daysTo(lastDay) : 0;
  const int k = static_cast<int>(std::min<qint64>(span + 1, retentionDays));
  fillDays(*this, firstDay, k, through);
}

HistoryWindow HistoryWindow::retention(Date moment, const QTimeZone& calendar) {
  const QDate first = retentionFirstDay(localDay(moment, calendar));
  return HistoryWindow(startOfDay(first, calendar).value_or(moment), retentionDays, calendar);
}

std::optional<Date> HistoryWindow::retentionStart(Date moment, const QTimeZone& calendar) {
  // The same first day as `retention`, which starts from that day's start.
  const QDate first = retentionFirstDay(localDay(moment, calendar));
  const QDate day = localDay(startOfDay(first, calendar).value_or(moment), calendar);
  return firstDayStart(day, retentionDays, calendar);
}

HistoryWindow HistoryWindow::previous() const {
  const int count = static_cast<int>(days.size());
  const QDate earlier = localDay(start, calendar).addDays(-count);
  return HistoryWindow(startOfDay(earlier, calendar).value_or(start), count, calendar);
}

std::optional<std::size_t> HistoryWindow::dayIndex(Date containing) const {
  std::ptrdiff_t lo = 0;
  std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(days.size()) - 1;
  while (lo <= hi) {
    const std::ptrdiff_t mid = lo + (hi - lo) / 2;
    const DateInterval& day = days[static_cast<std::size_t>(mid)];
    if (containing < day.start) {
      hi = mid - 1;
    } else if (containing >= day.end) {
      lo = mid + 1;
    } else {
      return static_cast<std::size_t>(mid);
    }
  }
  return std::nullopt;
}

}  // namespace tw
