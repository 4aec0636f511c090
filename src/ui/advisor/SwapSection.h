#pragma once

#include <QWidget>

#include "analysis/HistoryReport.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/Figures.h"

namespace tw {

class DaySelection;
class ReportSection;
class ViewContext;

// "Swap": the bytes written to and read back from swap, with their daily chart and the swap space
// in use behind a disclosure.
namespace SwapSection {

Figures figures(const HistoryReport& report, const Format::ReportDates& dates);
// The content of "More swap figures".
Figures moreFigures(const UsageTotals& totals);
// Gigabytes once a recorded day moved 2^30 bytes, else megabytes.
DailyChart::Unit chartUnit(const HistoryReport& report);
DailyChart::Config chart(const HistoryReport& report);
ReportSection* make(const HistoryReport& report, const ChartDomain& domain, DaySelection& selection,
                    const ViewContext* context, QWidget* parent);

}  // namespace SwapSection
}  // namespace tw
