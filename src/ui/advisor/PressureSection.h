#pragma once

#include <QWidget>

#include "history/values/UsageTotals.h"
#include "ui/advisor/Figures.h"
#include "ui/advisor/ReportSection.h"

namespace tw {

class MoreDetails;
class ViewContext;

// "Memory Pressure and Compression": the shares of known pressure time with the compressed memory
// and swap averages, and the RAM used figures behind a disclosure.
namespace PressureSection {

Figures figures(const UsageTotals& totals);
// The content of "RAM used".
Figures usedFigures(const UsageTotals& totals);

// The section, which takes each new report's totals in place.
class View final : public ReportSection {
  Q_OBJECT

 public:
  View(const UsageTotals& totals, const ViewContext* context, QWidget* parent = nullptr);
  void setTotals(const UsageTotals& totals);
  MoreDetails* usedDetails() const { return used_; }

 private:
  UsageTotals totals_;
  FigureGrid* figures_;
  MoreDetails* used_;
};

}  // namespace PressureSection
}  // namespace tw
