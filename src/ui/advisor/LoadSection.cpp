#include "ui/advisor/LoadSection.h"

#include <QVBoxLayout>

#include "analysis/HistorySummary.h"
#include "sampling/Format.h"
#include "ui/advisor/CoverageLines.h"
#include "ui/advisor/MoreDetails.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/TextView.h"

namespace tw::LoadSection {
namespace {

const QString kDash = QStringLiteral("\u2013");

const LoadSummary& loadOf(Processor processor, const UsageTotals& totals) {
  return processor == Processor::cpu ? totals.cpu : totals.gpu;
}

const std::optional<LoadMinute>& busiestOf(Processor processor, const HistoryReport::Day& day) {
  return processor == Processor::cpu ? day.busiestCPUMinute : day.busiestGPUMinute;
}

}  // namespace

Figures figures(const LoadSummary& load, const std::optional<LoadMinute>& busiest, const Format::ReportDates& dates) {
  const bool measured = load.seconds > 0;
  Figures rows{
      {QStringLiteral("Average"), measured ? Format::percent(load.weightedSum / load.seconds) : kDash},
      {QStringLiteral("At least ") + Format::percent(LoadSummary::highLoad) + QStringLiteral(" busy, in total"),
       measured ? HistorySummary::durationWithShare(load.highSeconds, load.seconds) : kDash},
  };
  if (busiest) {
    rows.push_back({QStringLiteral("Busiest recorded minute"),
                    Format::percent(busiest->mean) + QStringLiteral(" at ") + dates.dayAndTime(busiest->start) +
                        QStringLiteral(" (") + HistorySummary::secondsText(busiest->seconds) +
                        QStringLiteral(" of readings)")});
  }
  return rows;
}

Figures peakFigures(const LoadSummary& load) {
  return {{QStringLiteral("Peak reading (1\u20135 s)"), Format::percent(load.peak)}};
}

DailyChart::Config chart(Processor processor, const Format::ReportDates& dates) {
  DailyChart::Config config;
  config.unit = DailyChart::Unit::percent();
  config.bars = {{QStringLiteral("Daily average"),
                  processor == Processor::cpu ? Style::NamedColor::blue : Style::NamedColor::purple,
                  [processor](const HistoryReport::Day& day) -> std::optional<double> {
                    const LoadSummary& load = loadOf(processor, day.totals);
                    if (!(load.seconds > 0)) return std::nullopt;
                    return load.weightedSum / load.seconds;
                  }}};
  config.points = DailyChart::Series{QStringLiteral("Busiest recorded minute"), std::nullopt,
                                     [processor](const HistoryReport::Day& day) -> std::optional<double> {
                                       const std::optional<LoadMinute>& busiest = busiestOf(processor, day);
                                       if (!busiest) return std::nullopt;
                                       return busiest->mean;
                                     }};
  config.isRecorded = [processor](const HistoryReport::Day& day) { return loadOf(processor, day.totals).seconds > 0; };
  config.describe = [processor, dates](const HistoryReport::Day& day) {
    const LoadSummary& load = loadOf(processor, day.totals);
    return HistorySummary::loadText(busiestOf(processor, day), dates, load.seconds, load.weightedSum);
  };
  return config;
}

ReportSection* make(Processor processor, const HistoryReport& report, const ChartDomain& domain,
                    DaySelection& selection, const ViewContext* context, QWidget* parent) {
  const bool cpu = processor == Processor::cpu;
  const LoadSummary& load = loadOf(processor, report.totals);
  auto* section = new ReportSection(
      cpu ? QStringLiteral("CPU") : QStringLiteral("GPU"), cpu ? QStringLiteral("cpu") : QStringLiteral("cube"),
      readingCoverageLine(cpu ? QStringLiteral("CPU readings") : QStringLiteral("GPU readings"), load.seconds,
                          report.totals.observedSeconds),
      context, parent);
  QVBoxLayout& column = *section->column();
  addFigures(column, figures(load, cpu ? report.busiestCPUMinute : report.busiestGPUMinute, domain.dates), section);
  column.addWidget(new DailyChart(domain, chart(processor, domain.dates), selection, section));
  column.addWidget(makeNote(cpu ? QStringLiteral("Busy time across all logical cores; not comparable between "
                                                 "different chips.")
                                : QStringLiteral("Reported by the graphics driver; includes work the system does for "
                                                 "the display."),
                            section));
  if (load.seconds > 0) {
    column.addWidget(makeMoreDetails(
        cpu ? QStringLiteral("More CPU figures") : QStringLiteral("More GPU figures"), peakFigures(load),
        QStringLiteral("A busiest recorded minute is a one-minute mean over at least 30 s of readings. A peak reading "
                       "is a single 1\u20135 second sample."),
        context, section));
  }
  return section;
}

}  // namespace tw::LoadSection
