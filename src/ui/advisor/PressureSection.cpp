#include "ui/advisor/PressureSection.h"

#include <QVBoxLayout>

#include "analysis/HistorySummary.h"
#include "sampling/Format.h"
#include "ui/advisor/CoverageLines.h"
#include "ui/advisor/MoreDetails.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/TextView.h"

namespace tw::PressureSection {
namespace {

double memoryTime(const PressureDurations& pressure) { return pressure.known() + pressure.unknown; }

QString share(double part, double known) {
  return known > 0 ? HistorySummary::durationWithShare(part, known) : QStringLiteral("\u2013");
}

}  // namespace

Figures figures(const UsageTotals& totals) {
  const PressureDurations& pressure = totals.memory.pressure;
  const double known = pressure.known();
  Figures rows{
      {QStringLiteral("Normal"), share(pressure.normal, known)},
      {QStringLiteral("Elevated (warning)"), share(pressure.warning, known)},
      {QStringLiteral("Critical"), share(pressure.critical, known)},
  };
  if (pressure.unknown > 0) {
    rows.push_back(
        {QStringLiteral("Unknown"), Format::duration(pressure.unknown) + QStringLiteral(", not included in the shares")});
  }
  if (memoryTime(pressure) > 0) {
    rows.push_back({QStringLiteral("Compressed memory, average"),
                    averageBytesText(totals.memory.compressedWeightedSum, memoryTime(pressure))});
  }
  const SwapSummary& swap = totals.swap;
  if (swap.counterSeconds > 0) {
    rows.push_back({QStringLiteral("Swap written / read back"),
                    Format::memory(swap.swappedOut) + QStringLiteral(" / ") + Format::memory(swap.swappedIn)});
  }
  if (swap.occupiedSeconds > 0) {
    rows.push_back({QStringLiteral("Swap occupied on disk"),
                    QStringLiteral("average ") + averageBytesText(swap.occupiedWeightedSum, swap.occupiedSeconds) +
                        QStringLiteral(", peak ") + Format::memory(swap.occupiedPeak)});
  }
  return rows;
}

Figures usedFigures(const UsageTotals& totals) {
  const MemorySummary& memory = totals.memory;
  Figures rows;
  if (const double seconds = memoryTime(memory.pressure); seconds > 0) {
    rows.push_back({QStringLiteral("RAM used, average"), Format::percent(memory.usedWeightedSum / seconds)});
  }
  if (memory.usedPeak > 0) rows.push_back({QStringLiteral("RAM used, highest reading"), Format::percent(memory.usedPeak)});
  return rows;
}

ReportSection* make(const UsageTotals& totals, const ViewContext* context, QWidget* parent) {
  const PressureDurations& pressure = totals.memory.pressure;
  auto* section = new ReportSection(
      QStringLiteral("Memory Pressure and Compression"), QStringLiteral("memorychip"),
      stateCoverageLine(QStringLiteral("pressure"), pressure.known(), pressure.unknown, totals.observedSeconds),
      context, parent);
  QVBoxLayout& column = *section->column();
  addFigures(column, figures(totals), section);
  column.addWidget(makeNote(
      QStringLiteral("Pressure, compression and swap side by side for the selected period. They describe the whole "
                     "computer; the app lists show measured footprints, which don't establish what caused pressure. "
                     "The daily pressure chart is in Does the RAM Fit? above."),
      section));
  column.addWidget(makeMoreDetails(
      QStringLiteral("RAM used"), usedFigures(totals),
      QStringLiteral("Pressure is the system's own measure of memory demand. Compression and swap are how it makes "
                     "room; used and compressed memory alone don't mean the computer is short of memory."),
      context, section));
  return section;
}

}  // namespace tw::PressureSection
