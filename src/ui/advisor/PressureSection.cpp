/*
 * Turns usage totals into the rows of the memory pressure section and shows them. Free functions
 * build the rows from the totals alone and leave out those without data behind them; the view puts
 * the main rows in a grid and the RAM used rows in a disclosure below. It keeps a copy of the last
 * totals, and setTotals runs the same functions again only when the new ones differ.
 */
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

// The divisor for the averages, wider than the one for the shares: with 60 s of known pressure and
// 20 s of unknown, shares are taken of 60 but averages over 80, since the weighted sums are
// divided by both together.
double memoryTime(const PressureDurations& pressure) { return pressure.known() + pressure.unknown; }

// With no known time there is nothing to take a share of, so the row stays and shows a dash.
QString share(double part, double known) {
  return known > 0 ? HistorySummary::durationWithShare(part, known) : QStringLiteral("\u2013");
}

std::optional<QString> coverageLine(const UsageTotals& totals) {
  const PressureDurations& pressure = totals.memory.pressure;
  return stateCoverageLine(QStringLiteral("pressure"), pressure.known(), pressure.unknown, totals.observedSeconds);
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
    rows.push_back({QStringLiteral("Unknown"),
                    Format::duration(pressure.unknown) + QStringLiteral(", not included in the shares")});
  }
  if (memoryTime(pressure) > 0) {
    rows.push_back({QStringLiteral("Compressed memory, average"),
                    averageBytesText(totals.memory.compressedWeightedSum, memoryTime(pressure))});
  }
  const SwapSummary& swap = totals.swap;
  // Swap traffic and swap occupancy each have their own measured time, so either row can appear
  // without the other.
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
  // The weighted sum divided by its seconds is the average: a sum of 54 over 90 s gives 0.6. The
  // condition also keeps the division from a zero divisor.
  if (const double seconds = memoryTime(memory.pressure); seconds > 0) {
    rows.push_back({QStringLiteral("RAM used, average"), Format::percent(memory.usedWeightedSum / seconds)});
  }
  if (memory.usedPeak > 0)
    rows.push_back({QStringLiteral("RAM used, highest reading"), Format::percent(memory.usedPeak)});
  return rows;
}

View::View(const UsageTotals& totals, const ViewContext* context, QWidget* parent)
    : ReportSection(QStringLiteral("Memory Pressure and Compression"), QStringLiteral("memorychip"),
                    coverageLine(totals), context, parent),
      totals_(totals),
      figures_(new FigureGrid(Style::TextStyle::body, this)) {
  figures_->setFigures(figures(totals));
  column()->addWidget(figures_);
  column()->addWidget(makeNote(
      QStringLiteral("Pressure, compression and swap side by side for the selected period. They describe the whole "
                     "computer; the app lists show measured footprints, which don't establish what caused pressure. "
                     "The daily pressure chart is in Does the RAM Fit? above."),
      this));
  used_ = new MoreDetails(
      QStringLiteral("RAM used"), usedFigures(totals),
      QStringLiteral("Pressure is the system's own measure of memory demand. Compression and swap are how it makes "
                     "room; used and compressed memory alone don't mean the computer is short of memory."),
      context, this);
  column()->addWidget(used_);
}

void View::setTotals(const UsageTotals& totals) {
  // Equal totals leave every widget untouched, so the comparison has to cover each value the rows
  // and the coverage line are made from.
  if (totals == totals_) return;
  totals_ = totals;
  setCoverage(coverageLine(totals));
  figures_->setFigures(figures(totals));
  // The grid exists here even if usedFigures returned no rows at first, because `used_` was built
  // with the constructor that takes figures.
  used_->figureGrid()->setFigures(usedFigures(totals));
}

}  // namespace tw::PressureSection
