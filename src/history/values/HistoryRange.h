#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <optional>
#include <variant>

#include "platform/Date.h"

namespace tw {

// The report period the user picks: the last n calendar days ending today, or the calendar days
// from the day of `from` through the day of `through`. A count is kept within 1...365, so a period
// restored from anywhere never reads "Last -3 days"; the window clamps a custom range.
struct HistoryRange {
  struct Last {
    int days = 30;
    friend bool operator==(const Last&, const Last&) = default;
  };
  struct Custom {
    Date from;
    Date through;
    friend bool operator==(const Custom&, const Custom&) = default;
  };

  std::variant<Last, Custom> period = Last{};

  static constexpr int maximumDays = 365;
  static HistoryRange last(int days) { return HistoryRange{Last{std::clamp(days, 1, maximumDays)}}; }
  static HistoryRange custom(Date from, Date through) { return HistoryRange{Custom{from, through}}; }

  static std::array<HistoryRange, 4> presets() { return {last(7), last(30), last(90), last(365)}; }
  // The period selected at start, and the one of the report built only for the previous period.
  static HistoryRange defaultRange() { return last(30); }

  // "Today", "Last 30 days"; none for a custom period.
  std::optional<QString> title() const;
  // "30 days", "1 year", "Custom".
  QString shortTitle() const;

  friend bool operator==(const HistoryRange&, const HistoryRange&) = default;
};

}  // namespace tw
