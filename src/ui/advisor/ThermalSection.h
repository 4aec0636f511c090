#pragma once

#include <QWidget>

#include "history/reading/HistoryReport.h"
#include "sampling/TemperatureUnit.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/Figures.h"
#include "ui/advisor/ReportSection.h"

namespace tw {

class DaySelection;
class ViewContext;

// "Thermal State": the shares of known thermal time, the chip temperatures and the daily chart of
// fair, serious and critical hours.
namespace ThermalSection {

Figures figures(const UsageTotals& totals, TemperatureUnit unit);
DailyChart::Config chart();

// The section, which takes each new report in place.
class View final : public ReportSection {
  Q_OBJECT

 public:
  View(const HistoryReport& report, TemperatureUnit unit, const ChartDomain& domain, DaySelection& selection,
       const ViewContext* context, QWidget* parent = nullptr);
  void setReport(const HistoryReport& report, TemperatureUnit unit, const ChartDomain& domain);
  DailyChart* chart() const { return chart_; }

 private:
  FigureGrid* figures_;
  DailyChart* chart_;
};

}  // namespace ThermalSection
}  // namespace tw
