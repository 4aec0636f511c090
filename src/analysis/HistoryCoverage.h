#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "history/values/UsageTotals.h"

namespace tw {

// How much of a span's recorded time each metric has readings for, so that every figure can say
// what it rests on. A metric is complete when it covers the whole recorded time to within a second
// (and, for the two state metrics, never had an unknown state); with nothing recorded every
// metric counts as complete. A metric with no known second in the whole loaded period was never read
// on this computer (many give no GPU figure or thermal state): it is named once, never counted as
// missing time.
struct HistoryCoverage {
  struct Metric {
    QString name;               // "Memory pressure", "Swap", "CPU", "GPU" or "Thermal state"
    double seconds = 0;         // seconds with a known reading
    double unknownSeconds = 0;  // read but in an unknown state; memory pressure and thermal state only
    bool isComplete = true;
    bool isRead = true;  // some second of the whole period has a known reading

    friend bool operator==(const Metric&, const Metric&) = default;
  };

  double recordedSeconds = 0;
  std::vector<Metric> metrics;  // always the five, in that order

  // The span is the whole period.
  explicit HistoryCoverage(const UsageTotals& totals);
  // A span (a day) of the period whose totals are `period`.
  HistoryCoverage(const UsageTotals& totals, const UsageTotals& period);

  // The incomplete metrics that were read in the period.
  std::vector<Metric> incompleteMetrics() const;
  std::vector<Metric> unreadMetrics() const;
  // One clause per incomplete metric: "Swap 38 h of 40 h recorded", with "(12 min unknown)" when
  // part of its time had an unknown state.
  QStringList incompleteClauses() const;
  // The clauses joined with "; "; none when every metric is complete.
  std::optional<QString> incompleteNote() const;
  // One text per metric never read: "GPU: not read on this computer".
  QStringList unreadTexts() const;

  friend bool operator==(const HistoryCoverage&, const HistoryCoverage&) = default;
};

}  // namespace tw
