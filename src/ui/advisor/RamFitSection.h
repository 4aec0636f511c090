#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/MemoryVerdict.h"
#include "analysis/ReportHardware.h"
#include "history/reading/HistoryReport.h"
#include "history/values/UsageTotals.h"
#include "ui/advisor/ChartDomain.h"

namespace tw {

class DailyChart;
class DaySelection;
class MemoryVerdictCard;
class PressureTimelineView;
class ViewContext;

// "Does the RAM Fit?": the heading, the verdict card, and the card with the daily pressure
// timeline, the chart of elevated and critical hours and its note.
class RamFitSection final : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    const HistoryReport& report;
    std::optional<ReportHardware> hardware;
    bool recording = true;
    bool canInspect = false;
    ChartDomain domain;
  };

  // What the verdict card is given.
  struct VerdictCardInputs {
    std::vector<MemoryVerdict::Fact> facts;
    std::optional<std::uint64_t> installed;
    bool recording = true;
    std::optional<QString> savedThrough;
    // The peak day to review; none unless it is a recorded day of the report.
    std::optional<HistoryReport::Day> reviewDay;
    PressureDurations pressure;
  };

  using Investigate = std::function<void(const HistoryReport::Day&)>;

  static VerdictCardInputs verdictCardInputs(const HistoryReport& report, const MemoryVerdict& verdict,
                                             const std::optional<ReportHardware>& hardware, bool recording,
                                             const Format::ReportDates& dates);

  RamFitSection(const Inputs& inputs, DaySelection& selection, Investigate investigate, const ViewContext* context,
                QWidget* parent = nullptr);

  // A new report in place: the verdict card, the timeline and the chart keep their widgets.
  void setInputs(const Inputs& inputs);

  const MemoryVerdict& verdict() const { return verdict_; }
  const VerdictCardInputs& cardInputs() const { return card_; }
  // Selects the peak day, and opens the inspector on it while its minutes are kept.
  void review();
  DailyChart* chart() const { return chart_; }
  MemoryVerdictCard* verdictCard() const { return verdictCard_; }
  PressureTimelineView* timeline() const { return timeline_; }

 private:
  MemoryVerdict verdict_;
  VerdictCardInputs card_;
  bool canInspect_;
  DaySelection& selection_;
  Investigate investigate_;
  DailyChart* chart_ = nullptr;
  MemoryVerdictCard* verdictCard_ = nullptr;
  PressureTimelineView* timeline_ = nullptr;
};

}  // namespace tw
