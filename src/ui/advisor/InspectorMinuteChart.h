#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/HistoryInspectionModel.h"
#include "history/values/MinuteSummary.h"
#include "platform/Date.h"
#include "sampling/ReportDates.h"

namespace tw {

// The inspected day minute by minute: each minute's CPU average as a bar, a light strip under zero
// for a minute with CPU readings and an orange strip over 100% for elevated memory pressure, the
// selected minutes shaded. Read-only; every stored minute is drawn, none thinned.
class InspectorMinuteChart final : public QWidget {
  Q_OBJECT

 public:
  // The vertical domain: the bars use 0 to 1, the strips the margins.
  static constexpr double bottom = -0.06;
  static constexpr double top = 1.08;
  // The chart's height, its axes included.
  static constexpr int chartHeight = 150;

  struct Marks {
    bool cpuRead = false;
    std::optional<double> cpuAverage;  // only with readings
    bool elevatedPressure = false;

    friend bool operator==(const Marks&, const Marks&) = default;
  };
  static Marks marks(const UsageTotals& totals);

  InspectorMinuteChart(DateInterval day, std::vector<MinuteSummary> minutes, Format::ReportDates dates,
                       QWidget* parent = nullptr);

  void setSelection(const std::optional<HistoryInspectionModel::MinuteRange>& selection);
  const std::optional<HistoryInspectionModel::MinuteRange>& selection() const { return selection_; }

 private:
  class Plot;

  Plot* plot_ = nullptr;
  std::optional<HistoryInspectionModel::MinuteRange> selection_;
};

}  // namespace tw
