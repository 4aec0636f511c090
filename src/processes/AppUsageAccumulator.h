#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>

#include "processes/AppIdentity.h"
#include "processes/AppUsageSample.h"
#include "processes/AppUsageTotals.h"

namespace tw {

struct AppUsageKey {
  std::int64_t minute = 0;  // minutes since 1970
  QString appID;

  friend auto operator<=>(const AppUsageKey& a, const AppUsageKey& b) {
    if (auto order = a.minute <=> b.minute; order != 0) return order;
    return QString::compare(a.appID, b.appID) <=> 0;
  }
  friend bool operator==(const AppUsageKey&, const AppUsageKey&) = default;
};

struct AppUsageMinute {
  std::int64_t minute = 0;
  AppIdentity app;
  AppUsageTotals totals;

  friend bool operator==(const AppUsageMinute&, const AppUsageMinute&) = default;
};

// Pairs each sample with the one before and spreads the pair's per-program totals over the
// minutes it covers. Every counted pair also adds its length to the coverage row, the entry with
// the empty program id and name: how long app use was observed in each minute.
struct AppUsageAccumulator {
  static constexpr double maxPairSeconds = 38.5;
  static constexpr double maxClockDisagreement = 1.5;

  std::optional<AppUsageSample> previous;  // the owner clears it to pair afresh
  // A pair that starts before it is not counted again. After the clock was set back, the owner
  // brings it back to what the history file still holds ahead of the clock.
  std::optional<Date> frontier;
  std::map<AppUsageKey, AppUsageMinute> buckets;  // the owner takes them out

  void add(const AppUsageSample& sample);
  // Moves the frontier forward to `date`; never back. None changes nothing.
  void advanceFrontier(std::optional<Date> date);
  void distribute(const AppUsageTotals& totals, const AppIdentity& app, const AppUsageSample& from,
                  const AppUsageSample& to);
};

}  // namespace tw
