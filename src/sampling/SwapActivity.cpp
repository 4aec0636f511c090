/*
 * Derives recent swap traffic from cumulative counters: add appends one point per tick, and
 * reading subtracts the oldest point from the newest. That difference holds only if the counters
 * ran on without a break between the two, so continues checks a new point against the last one,
 * and a failure empties the window. summaryText words the result.
 */
#include "sampling/SwapActivity.h"

#include <cmath>

#include "sampling/Format.h"

namespace tw {
namespace {

constexpr double kWindowSeconds = 300;
constexpr double kMinimumSeconds = 30;
constexpr double kWallClockSlack = 1.5;
// No swap device moves 32 GiB a second; more than that is a counter reset, not traffic.
constexpr double kMaximumBytesPerSecond = 34359738368.0;

}  // namespace

bool SwapActivity::continues(const Point& last, const SwapCounters& counters, Date date, double uptime,
                             double interval) const {
  const double gap = uptime - last.uptime;
  // At a 2-second interval a gap of up to 6 seconds passes. Written as a negated condition so that
  // a NaN gap fails too.
  if (!(gap > 0 && gap <= 2.5 * interval + 1)) return false;
  // The wall clock must have advanced as far as uptime, to within 1.5 seconds.
  if (!(std::abs((date - last.date) - gap) <= kWallClockSlack)) return false;
  // Must come before the subtractions below, which would wrap round in unsigned arithmetic if a
  // counter had gone back.
  if (counters.swappedIn < last.counters.swappedIn || counters.swappedOut < last.counters.swappedOut) return false;
  const double moved = static_cast<double>(counters.swappedIn - last.counters.swappedIn) +
                       static_cast<double>(counters.swappedOut - last.counters.swappedOut);
  return moved <= gap * kMaximumBytesPerSecond;
}

void SwapActivity::add(const std::optional<SwapCounters>& counters, Date date, double uptime, double interval) {
  if (!counters) {
    points_.clear();
    return;
  }
  // The new point is still added, as the start of the next window.
  if (!points_.empty() && !continues(points_.back(), *counters, date, uptime, interval)) points_.clear();
  points_.push_back(Point{date, uptime, *counters});
  // Keep the newest point that is at least 300 seconds old as the first.
  while (points_.size() > 2 && uptime - points_[1].uptime >= kWindowSeconds) points_.pop_front();
}

std::optional<SwapActivity::Reading> SwapActivity::reading() const {
  if (points_.empty()) return std::nullopt;
  const Point& first = points_.front();
  const Point& last = points_.back();
  const double seconds = last.uptime - first.uptime;
  // Also covers a single point, whose span is 0.
  if (seconds < kMinimumSeconds) return std::nullopt;
  return Reading{seconds, last.counters.swappedIn - first.counters.swappedIn,
                 last.counters.swappedOut - first.counters.swappedOut};
}

QString SwapActivity::summaryText(const std::optional<Reading>& reading, const QLocale& locale) {
  if (!reading) return QStringLiteral("Swap activity: measuring…");
  const QString duration = Format::duration(reading->seconds);
  if (reading->swappedIn == 0 && reading->swappedOut == 0) {
    return QStringLiteral("No swap traffic in the last ") + duration;
  }
  const auto amount = [&locale](std::uint64_t bytes) {
    return bytes == 0 ? QStringLiteral("none") : Format::memory(bytes, locale);
  };
  return QStringLiteral("Last ") + duration + QStringLiteral(": ") + amount(reading->swappedIn) +
         QStringLiteral(" read in, ") + amount(reading->swappedOut) + QStringLiteral(" written out");
}

}  // namespace tw
