#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/Date.h"
#include "sampling/SwapCounters.h"

namespace tw {

// Recent swap traffic from the cumulative counters: a window of one reading per tick covering a
// little more than 300 seconds of uptime. A reading that does not plausibly continue the previous
// one (a late tick, a clock change, a counter going back, impossible traffic) starts the window
// over, so a figure is never made up from a break.
class SwapActivity {
 public:
  struct Point {
    Date date;
    double uptime = 0;
    SwapCounters counters;

    friend bool operator==(const Point&, const Point&) = default;
  };

  // Traffic between the oldest and the newest point.
  struct Reading {
    double seconds = 0;
    std::uint64_t swappedIn = 0;
    std::uint64_t swappedOut = 0;

    friend bool operator==(const Reading&, const Reading&) = default;
  };

  // `interval` is the sampling interval in force, in seconds.
  void add(const std::optional<SwapCounters>& counters, Date date, double uptime, double interval);
  // Absent until the window covers 30 seconds.
  std::optional<Reading> reading() const;
  const std::deque<Point>& points() const { return points_; }

  // "Last 5 min: 12 MB read in, none written out", or the measuring text without a reading.
  static QString summaryText(const std::optional<Reading>& reading, const QLocale& locale = QLocale());

  friend bool operator==(const SwapActivity&, const SwapActivity&) = default;

 private:
  bool continues(const Point& last, const SwapCounters& counters, Date date, double uptime, double interval) const;

  std::deque<Point> points_;
};

}  // namespace tw
