#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "history/file/HistoryStoreError.h"
#include "history/values/AppUsageReport.h"
#include "history/values/MinuteSummary.h"
#include "history/values/UsageTotals.h"
#include "platform/Date.h"

class QObject;

namespace tw {

// One local day opened in the busy-period inspector.
struct InspectedDay {
  DateInterval day;
  std::int64_t firstMinute = 0;        // the day's start, rounded up to a whole minute
  std::int64_t selectableEnd = 0;      // excluded: the day's end, or the running minute; never below firstMinute
  bool hasMinuteDetail = false;        // the day's minutes have not been folded into a day row yet
  std::vector<MinuteSummary> minutes;  // [firstMinute, selectableEnd), ascending

  friend bool operator==(const InspectedDay&, const InspectedDay&) = default;
};

// The totals and apps of the minutes [first, end) chosen in an inspected day.
struct InspectedInterval {
  std::int64_t first = 0;
  std::int64_t end = 0;
  UsageTotals totals;             // of the minutes with observed time
  int recordedMinutes = 0;        // minutes with observed time
  std::vector<AppUsageRow> apps;  // in no particular order; never the coverage row
  double appCollectionSeconds = 0;
  bool appTruncated = false;

  // System and app readings are collected apart; when they cover noticeably different time the
  // readout says so.
  std::optional<QString> coverageNote() const;

  friend bool operator==(const InspectedInterval&, const InspectedInterval&) = default;
};

// A read never fails as such: what it could read comes back beside its error.
struct InspectedDayResult {
  std::optional<InspectedDay> day;
  std::optional<HistoryStoreError> error;

  friend bool operator==(const InspectedDayResult&, const InspectedDayResult&) = default;
};

struct InspectedIntervalResult {
  std::optional<InspectedInterval> interval;
  std::optional<HistoryStoreError> error;

  friend bool operator==(const InspectedIntervalResult&, const InspectedIntervalResult&) = default;
};

// The two reads through which the inspector sees the history. Each answers later, on the main
// thread, through a continuation bound to `context`; once the context is gone nothing is answered.
struct HistoryInspectionSource {
  using DayDone = std::function<void(InspectedDayResult)>;
  using IntervalDone = std::function<void(InspectedIntervalResult)>;

  std::function<void(const DateInterval& day, QObject* context, DayDone done)> day;
  std::function<void(std::int64_t first, std::int64_t end, QObject* context, IntervalDone done)> interval;
};

}  // namespace tw
