#pragma once

#include <QWidget>

#include "history/reading/HistoryReport.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/Figures.h"
#include "ui/advisor/ReportSection.h"

namespace tw {

class DaySelection;
class MoreDetails;
class ViewContext;

// "Swap": the bytes written to and read back from swap, with their daily chart and the swap space
// in use behind a disclosure.
namespace SwapSection {

Figures figures(const HistoryReport& report, const Format::ReportDates& dates);
// The content of "More swap figures".
Figures moreFigures(const UsageTotals& totals);
// Gigabytes once a recorded day moved 2^30 bytes, else megabytes.
DailyChart::Unit chartUnit(const HistoryReport& report);
DailyChart::Config chart(DailyChart::Unit unit);

// The section, which takes each new report in place.
class View final : public ReportSection {
  Q_OBJECT

 public:
  View(const HistoryReport& report, const ChartDomain& domain, DaySelection& selection, const ViewContext* context,
       QWidget* parent = nullptr);
  void setReport(const HistoryReport& report, const ChartDomain& domain);
  DailyChart* chart() const { return chart_; }
  MoreDetails* moreDetails() const { return more_; }

 private:
  FigureGrid* figures_;
  DailyChart* chart_;
  MoreDetails* more_;
};

}  // namespace SwapSection
}  // namespace tw
