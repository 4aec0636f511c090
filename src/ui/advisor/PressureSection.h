#pragma once

#include <QWidget>

#include "analysis/UsageTotals.h"
#include "ui/advisor/Figures.h"

namespace tw {

class ReportSection;
class ViewContext;

// "Memory Pressure and Compression": the shares of known pressure time with the compressed memory
// and swap averages, and the RAM used figures behind a disclosure.
namespace PressureSection {

Figures figures(const UsageTotals& totals);
// The content of "RAM used".
Figures usedFigures(const UsageTotals& totals);
ReportSection* make(const UsageTotals& totals, const ViewContext* context, QWidget* parent);

}  // namespace PressureSection
}  // namespace tw
