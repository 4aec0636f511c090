#pragma once

#include <QWidget>
#include <optional>

#include "history/reading/HistoryReport.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/Figures.h"
#include "ui/advisor/ReportSection.h"

namespace tw {

class DaySelection;
class MoreDetails;
class ViewContext;

// "CPU" and "GPU": the average load, the time at least 90% busy and the busiest recorded minute,
// the daily chart of averages and busiest minutes, and the peak reading behind a disclosure.
namespace LoadSection {

enum class Processor { cpu, gpu };

Figures figures(const LoadSummary& load, const std::optional<LoadMinute>& busiest, const Format::ReportDates& dates);
// The content of "More CPU figures" and "More GPU figures".
Figures peakFigures(const LoadSummary& load);
DailyChart::Config chart(Processor processor, const Format::ReportDates& dates);

// The section, which takes each new report in place.
class View final : public ReportSection {
  Q_OBJECT

 public:
  View(Processor processor, const HistoryReport& report, const ChartDomain& domain, DaySelection& selection,
       const ViewContext* context, QWidget* parent = nullptr);
  void setReport(const HistoryReport& report, const ChartDomain& domain);
  DailyChart* chart() const { return chart_; }
  // Null while the processor has no readings.
  MoreDetails* moreDetails() const { return more_; }

 private:
  Processor processor_;
  const ViewContext* context_;
  FigureGrid* figures_;
  DailyChart* chart_;
  MoreDetails* more_ = nullptr;
};

}  // namespace LoadSection
}  // namespace tw
