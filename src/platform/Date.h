#pragma once

#include <cmath>
#include <compare>
#include <cstdint>

namespace tw {

// An instant as seconds since 1970 UTC, kept fractional: pairing rules compare gaps to within a
// second and a half, so whole seconds would not do.
struct Date {
  double secondsSince1970 = 0;

  static constexpr Date fromSeconds(double seconds) { return Date{seconds}; }

  // Minute numbers: floor for an instant, ceiling for window and day bounds.
  std::int64_t minuteFloor() const { return static_cast<std::int64_t>(std::floor(secondsSince1970 / 60.0)); }
  std::int64_t minuteCeil() const { return static_cast<std::int64_t>(std::ceil(secondsSince1970 / 60.0)); }
  static constexpr Date fromMinute(std::int64_t minute) { return Date{static_cast<double>(minute) * 60.0}; }

  friend constexpr Date operator+(Date d, double seconds) { return Date{d.secondsSince1970 + seconds}; }
  friend constexpr Date operator-(Date d, double seconds) { return Date{d.secondsSince1970 - seconds}; }
  friend constexpr double operator-(Date a, Date b) { return a.secondsSince1970 - b.secondsSince1970; }
  friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

// A half-open span of time [start, end).
struct DateInterval {
  Date start;
  Date end;

  constexpr double duration() const { return end - start; }
  constexpr bool contains(Date d) const { return start <= d && d < end; }
  friend constexpr bool operator==(const DateInterval&, const DateInterval&) = default;
};

}  // namespace tw
