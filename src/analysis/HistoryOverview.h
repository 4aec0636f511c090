#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "history/values/BusiestMinutes.h"
#include "history/values/UsageTotals.h"
#include "sampling/ReportDates.h"

// The four short observations that sum up a period: memory pressure, swap activity, high CPU
// activity and the thermal state, each with its figure, the basis of that figure, the same measure
// for the period before and how much weight it deserves.
namespace tw::HistoryOverview {

enum class Level { quiet, notable, severe, unknown };

struct Item {
  QString title;
  QString systemImage;  // the symbol shown with the title
  QString figure;
  QString sentence;
  std::optional<QString> previous;
  Level level = Level::unknown;

  // The item read as one element.
  QString accessibilityText() const;

  friend bool operator==(const Item&, const Item&) = default;
};

// RAM pressure, Swap activity, High CPU activity and Thermal state; none without recorded time.
std::vector<Item> items(const HistoryReport& report, const Format::ReportDates& dates);

// Each takes this period's figures, the previous period's (absent without its readings) and the
// previous period's label ("Previous 30 days").
Item pressureItem(const PressureDurations& pressure, const std::optional<PressureDurations>& previous,
                  const QString& label);
Item swapItem(const SwapSummary& swap, const std::optional<SwapMinute>& busiest,
              const std::optional<SwapSummary>& previous, const QString& label, const Format::ReportDates& dates);
// "Per recorded hour 120 MB; previous 30 days 80 MB". Both periods need swap counter readings.
QString swapPerHourText(const SwapSummary& swap, const SwapSummary& previous, const QString& label);
Item cpuItem(const LoadSummary& cpu, const std::optional<LoadSummary>& previous, const QString& label);
Item thermalItem(const ThermalDurations& thermal, const std::optional<ThermalDurations>& previous,
                 const QString& label);

}  // namespace tw::HistoryOverview
