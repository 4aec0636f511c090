/*
 * Turns the swap totals of a history report into text rows, a coverage line and a daily bar chart,
 * and shows them together as one report section. The free functions hold no state and work from
 * the totals alone; the view calls the same ones when it is built and on every later report, so
 * both paths give the same content. Seconds of readable counters decide whether traffic is shown
 * as an amount or as unavailable, while the space in use has seconds of its own. The chart's unit
 * follows the largest recorded day.
 */
#include "ui/advisor/SwapSection.h"

#include <QVBoxLayout>
#include <algorithm>

#include "analysis/HistorySummary.h"
#include "sampling/Format.h"
#include "ui/advisor/CoverageLines.h"
#include "ui/advisor/MoreDetails.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/TextView.h"

namespace tw::SwapSection {
namespace {

constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
constexpr double kMegabyte = double(std::uint64_t{1} << 20);

// Reads and writes count together. The sum is a saturating one, as a wrapped total would make a
// busy period look almost idle.
std::uint64_t traffic(const SwapSummary& swap) { return saturatingAdd(swap.swappedIn, swap.swappedOut); }

std::optional<QString> coverageLine(const UsageTotals& totals) {
  return readingCoverageLine(QStringLiteral("swap counters"), totals.swap.counterSeconds, totals.observedSeconds);
}

}  // namespace

Figures figures(const HistoryReport& report, const Format::ReportDates& dates) {
  const SwapSummary& swap = report.totals.swap;
  // Without readable seconds one row replaces all the others, so unread counters don't pass for
  // zero bytes written. The negated test catches NaN too.
  if (!(swap.counterSeconds > 0)) {
    return {{QStringLiteral("Swap traffic"), QStringLiteral("Not available: the swap counters couldn't be read")}};
  }
  Figures rows{
      {QStringLiteral("Written to swap"), Format::memory(swap.swappedOut)},
      {QStringLiteral("Read back from swap"), Format::memory(swap.swappedIn)},
  };
  // The minute's share is taken of reads and writes together, as its own bytes are: 300 MB in a
  // period that moved 1,200 MB is a quarter.
  if (const std::optional<SwapMinute>& minute = report.busiestSwapMinute) {
    rows.push_back({QStringLiteral("Most swap traffic in a minute"),
                    Format::memory(minute->bytes) + QStringLiteral(" at ") + dates.dayAndTime(minute->start) +
                        QStringLiteral(" (") + HistorySummary::secondsText(minute->seconds) +
                        QStringLiteral(" of readings), ") + HistorySummary::shareText(minute->bytes, traffic(swap)) +
                        QStringLiteral(" of the recorded reads and writes")});
  }
  rows.push_back({QStringLiteral("Intervals with swap traffic"), HistorySummary::upperBoundText(swap.activeSeconds)});
  return rows;
}

Figures moreFigures(const UsageTotals& totals) {
  const SwapSummary& swap = totals.swap;
  Figures rows;
  // The sum becomes a double before it is multiplied, so the factor can't overflow 64 bits. 1 GB
  // over 1800 s of readings makes 2 GB per hour.
  if (swap.counterSeconds > 0) {
    rows.push_back(
        {QStringLiteral("Average traffic"), averageBytesText(double(traffic(swap)) * 3600, swap.counterSeconds) +
                                                QStringLiteral(" per hour of readings")});
  }
  // Occupancy is tested on its own seconds, so either row can appear without the other, and the
  // list may be empty.
  if (swap.occupiedSeconds > 0) {
    rows.push_back({QStringLiteral("Swap space in use"),
                    QStringLiteral("Average ") + averageBytesText(swap.occupiedWeightedSum, swap.occupiedSeconds) +
                        QStringLiteral(", peak ") + Format::memory(swap.occupiedPeak)});
  }
  return rows;
}

DailyChart::Unit chartUnit(const HistoryReport& report) {
  std::uint64_t largest = 0;
  // A day's reads and writes are added before the comparison: 600 MiB written and 500 MiB read
  // back choose gigabytes, though neither bar reaches one. Without recorded days the unit is
  // megabytes.
  for (const HistoryReport::Day& day : report.recordedDays()) largest = std::max(largest, traffic(day.totals.swap));
  return largest >= kGigabyte ? DailyChart::Unit::gigabytes() : DailyChart::Unit::megabytes();
}

DailyChart::Config chart(DailyChart::Unit unit) {
  DailyChart::Config config;
  config.unit = unit;
  // The divisor must match the unit, or the bars would disagree with their axis: 512 MiB is drawn
  // as 0.5 or as 512. The bars capture it by value because they outlive this call.
  const double size = config.unit.data == Format::DataUnit::gigabytes ? double(kGigabyte) : kMegabyte;
  config.bars = {
      {QStringLiteral("Written"), Style::NamedColor::teal,
       [size](const HistoryReport::Day& day) -> std::optional<double> {
         return double(day.totals.swap.swappedOut) / size;
       }},
      {QStringLiteral("Read back"), Style::NamedColor::indigo,
       [size](const HistoryReport::Day& day) -> std::optional<double> {
         return double(day.totals.swap.swappedIn) / size;
       }},
  };
  // The bars return 0 for an unread day as for a quiet one; this test alone tells the two apart.
  config.isRecorded = [](const HistoryReport::Day& day) { return day.totals.swap.counterSeconds > 0; };
  config.describe = [](const HistoryReport::Day& day) {
    return Format::memory(day.totals.swap.swappedOut) + QStringLiteral(" written, ") +
           Format::memory(day.totals.swap.swappedIn) + QStringLiteral(" read back");
  };
  return config;
}

// Inside the class the accessor `chart()` hides the free function of that name, so calls to the
// free one need the namespace in front.
View::View(const HistoryReport& report, const ChartDomain& domain, DaySelection& selection, const ViewContext* context,
           QWidget* parent)
    : ReportSection(QStringLiteral("Swap"), QStringLiteral("arrow.left.arrow.right"), coverageLine(report.totals),
                    context, parent),
      figures_(new FigureGrid(Style::TextStyle::body, this)),
      chart_(new DailyChart(domain, SwapSection::chart(chartUnit(report)), selection, this)) {
  figures_->setFigures(figures(report, domain.dates));
  column()->addWidget(figures_);
  column()->addWidget(chart_);
  column()->addWidget(makeNote(
      QStringLiteral("Very small nonzero amounts are drawn at a minimum height; select a day for exact values."),
      this));
  more_ = new MoreDetails(
      QStringLiteral("More swap figures"), moreFigures(report.totals),
      QStringLiteral("Swap space in use is how much of the swap file is occupied, not a rate; it can stay high after "
                     "the demand that filled it is gone."),
      context, this);
  column()->addWidget(more_);
}

void View::setReport(const HistoryReport& report, const ChartDomain& domain) {
  setCoverage(coverageLine(report.totals));
  figures_->setFigures(figures(report, domain.dates));
  // The configuration depends on the report only through its unit, so it is replaced only when
  // that changes; its functions read whichever day they are given.
  if (const DailyChart::Unit unit = chartUnit(report); !(unit == chart_->config().unit))
    chart_->setConfig(SwapSection::chart(unit));
  chart_->setDomain(domain);
  more_->figureGrid()->setFigures(moreFigures(report.totals));
}

}  // namespace tw::SwapSection
