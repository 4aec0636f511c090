#pragma once

#include <QWidget>

#include "analysis/HistoryReport.h"
#include "app/TemperatureUnit.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/Figures.h"

namespace tw {

class DaySelection;
class ReportSection;
class ViewContext;

// "Thermal State": the shares of known thermal time, the chip temperatures and the daily chart of
// fair, serious and critical hours.
namespace ThermalSection {

Figures figures(const UsageTotals& totals, TemperatureUnit unit);
DailyChart::Config chart();
ReportSection* make(const HistoryReport& report, TemperatureUnit unit, const ChartDomain& domain,
                    DaySelection& selection, const ViewContext* context, QWidget* parent);

}  // namespace ThermalSection
}  // namespace tw
