/*
 * Turns one processor's share of a HistoryReport into figure rows, a chart configuration and the
 * section widget showing both. The free functions are pure and serve both processors, with
 * Processor picking the CPU or GPU side of the totals. View builds its fixed widgets in the
 * constructor and ends it with setReport, the same path a later report takes, so first fill and
 * update cannot drift apart. Averages here are weightedSum over seconds, and each division is
 * guarded by a check for seconds above zero.
 */
#include "ui/advisor/LoadSection.h"

#include <QVBoxLayout>
#include <utility>

#include "analysis/HistorySummary.h"
#include "sampling/Format.h"
#include "ui/advisor/CoverageLines.h"
#include "ui/advisor/MoreDetails.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/TextView.h"

namespace tw::LoadSection {
namespace {

const QString kDash = QStringLiteral("\u2013");

// Returns a reference into the given totals, so the result must not outlive them.
const LoadSummary& loadOf(Processor processor, const UsageTotals& totals) {
  return processor == Processor::cpu ? totals.cpu : totals.gpu;
}

// Compares the seconds this processor was read with the seconds observed at all; an empty result
// means no coverage line.
std::optional<QString> coverageLine(Processor processor, const UsageTotals& totals) {
  return readingCoverageLine(
      processor == Processor::cpu ? QStringLiteral("CPU readings") : QStringLiteral("GPU readings"),
      loadOf(processor, totals).seconds, totals.observedSeconds);
}

const std::optional<LoadMinute>& busiestOf(Processor processor, const HistoryReport::Day& day) {
  return processor == Processor::cpu ? day.busiestCPUMinute : day.busiestGPUMinute;
}

}  // namespace

// Gives two rows, plus a third when there is a busiest minute. A weightedSum of 30 over 120
// seconds is an average of 0.25, which Format::percent then words.
Figures figures(const LoadSummary& load, const std::optional<LoadMinute>& busiest, const Format::ReportDates& dates) {
  // Guards the division below, and lets a period without readings show a dash where a measured
  // idle period shows a real zero.
  const bool measured = load.seconds > 0;
  Figures rows{
      {QStringLiteral("Average"), measured ? Format::percent(load.weightedSum / load.seconds) : kDash},
      {QStringLiteral("At least ") + Format::percent(LoadSummary::highLoad) + QStringLiteral(" busy, in total"),
       measured ? HistorySummary::durationWithShare(load.highSeconds, load.seconds) : kDash},
  };
  if (busiest) {
    QString name = HistorySummary::busiestMinuteName(*busiest, load.seconds, load.weightedSum);
    // The name opens a row here, so its first letter is raised; this needs a name that is not
    // empty.
    name[0] = name[0].toUpper();
    rows.push_back({name, Format::percent(busiest->mean) + QStringLiteral(" at ") + dates.dayAndTime(busiest->start) +
                              QStringLiteral(" (") + HistorySummary::secondsText(busiest->seconds) +
                              QStringLiteral(" of readings)")});
  }
  return rows;
}

// Has no dash for missing readings: setReport calls it only after checking that there are some.
Figures peakFigures(const LoadSummary& load) {
  return {{QStringLiteral("Peak reading (1\u20135 s)"), Format::percent(load.peak)}};
}

// The callbacks capture the processor and the dates by value, so the configuration stays valid
// after this call. It also keeps the old dates until a new one is built, which setReport does when
// they change.
DailyChart::Config chart(Processor processor, const Format::ReportDates& dates) {
  DailyChart::Config config;
  config.unit = DailyChart::Unit::percent();
  config.bars = {{QStringLiteral("Daily average"),
                  processor == Processor::cpu ? Style::NamedColor::blue : Style::NamedColor::purple,
                  [processor](const HistoryReport::Day& day) -> std::optional<double> {
                    const LoadSummary& load = loadOf(processor, day.totals);
                    // No value, rather than 0, keeps an unread day apart from an idle one.
                    if (!(load.seconds > 0)) return std::nullopt;
                    return load.weightedSum / load.seconds;
                  }}};
  config.points = DailyChart::Series{QStringLiteral("Busiest recorded minute"), std::nullopt,
                                     [processor](const HistoryReport::Day& day) -> std::optional<double> {
                                       const std::optional<LoadMinute>& busiest = busiestOf(processor, day);
                                       if (!busiest) return std::nullopt;
                                       return busiest->mean;
                                     }};
  // The same test as the bar's, so a day counts as recorded exactly when it has an average.
  config.isRecorded = [processor](const HistoryReport::Day& day) { return loadOf(processor, day.totals).seconds > 0; };
  config.describe = [processor, dates](const HistoryReport::Day& day) {
    const LoadSummary& load = loadOf(processor, day.totals);
    return HistorySummary::loadText(busiestOf(processor, day), dates, load.seconds, load.weightedSum);
  };
  return config;
}

// The chart builder is called by its qualified name because View's own chart() accessor would hide
// it.
View::View(Processor processor, const HistoryReport& report, const ChartDomain& domain, DaySelection& selection,
           const ViewContext* context, QWidget* parent)
    : ReportSection(processor == Processor::cpu ? QStringLiteral("CPU") : QStringLiteral("GPU"),
                    processor == Processor::cpu ? QStringLiteral("cpu") : QStringLiteral("cube"),
                    coverageLine(processor, report.totals), context, parent),
      processor_(processor),
      context_(context),
      figures_(new FigureGrid(Style::TextStyle::body, this)),
      chart_(new DailyChart(domain, LoadSection::chart(processor, domain.dates), selection, this)) {
  const bool cpu = processor == Processor::cpu;
  column()->addWidget(figures_);
  column()->addWidget(chart_);
  column()->addWidget(makeNote(cpu ? QStringLiteral("Busy time across all logical cores; not comparable between "
                                                    "different chips.")
                                   : QStringLiteral("Reported by the graphics driver; includes work the system does "
                                                    "for the display."),
                               this));
  // Fills the figure grid, which is empty until now, and adds the peak details if there are
  // readings.
  setReport(report, domain);
}

void View::setReport(const HistoryReport& report, const ChartDomain& domain) {
  const bool cpu = processor_ == Processor::cpu;
  const LoadSummary& load = loadOf(processor_, report.totals);
  setCoverage(coverageLine(processor_, report.totals));
  figures_->setFigures(figures(load, cpu ? report.busiestCPUMinute : report.busiestGPUMinute, domain.dates));
  // The day texts are written in the report's dates.
  if (!(domain.dates == chart_->domain().dates)) chart_->setConfig(LoadSection::chart(processor_, domain.dates));
  // Must follow the comparison above, which reads the dates of the domain the chart still holds
  // from the last report.
  chart_->setDomain(domain);
  // The peak reading shows only once the processor has readings.
  if (!(load.seconds > 0)) {
    // Clearing the member with the same step lets a later report with readings build the details
    // anew.
    retireView(std::exchange(more_, nullptr));
    return;
  }
  // Built once and kept over later reports, which change just its figures below.
  if (!more_) {
    more_ = new MoreDetails(
        cpu ? QStringLiteral("More CPU figures") : QStringLiteral("More GPU figures"), peakFigures(load),
        QStringLiteral("A busiest recorded minute is a one-minute mean over at least 30 s of readings. A peak reading "
                       "is a single 1\u20135 second sample."),
        context_, this);
    column()->addWidget(more_);
  }
  more_->figureGrid()->setFigures(peakFigures(load));
}

}  // namespace tw::LoadSection
