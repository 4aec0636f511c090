/*
 * Shows how much of a period was recorded, as text rows, a chart of recorded hours per day and a
 * note on how long history is kept, all inside a disclosure. The rows come from figures() both in
 * the constructor and in setReport(), so an updated section reads the same as a new one. The
 * report is read during those calls and no reference to it is kept.
 */
#include "ui/advisor/RecordingDetailsSection.h"

#include <QVBoxLayout>
#include <algorithm>

#include "analysis/HistoryCoverage.h"
#include "analysis/HistorySummary.h"
#include "sampling/Format.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/TextView.h"

namespace tw {

// The number of rows varies: the first and last reading drop out when the report has none, and the
// coverage takes either one row or one per metric.
Figures RecordingDetailsSection::figures(const HistoryReport& report, const Format::ReportDates& dates) {
  Figures rows;
  if (report.firstRecorded) {
    rows.push_back({QStringLiteral("First reading in this report"), dates.dateAndTime(*report.firstRecorded)});
  }
  if (report.lastRecorded) rows.push_back({QStringLiteral("Last reading"), dates.dateAndTime(*report.lastRecorded)});
  // Without plural rules: "1 of 1 days shown".
  rows.push_back({QStringLiteral("Days with readings"),
                  QString::number(report.recordedDayCount()) + QStringLiteral(" of ") +
                      QString::number(report.recordedDays().size()) + QStringLiteral(" days shown")});
  // Coverage is worked out from the totals of the whole period, not day by day.
  const HistoryCoverage coverage(report.totals);
  rows.push_back({QStringLiteral("Recorded"), Format::duration(coverage.recordedSeconds)});
  // True for an empty list as well, so a report without metrics would also get the single row.
  const bool complete = std::all_of(coverage.metrics.begin(), coverage.metrics.end(),
                                    [](const HistoryCoverage::Metric& metric) { return metric.isComplete; });
  if (complete) {
    rows.push_back(
        {QStringLiteral("Coverage"), QStringLiteral("Every metric has readings for the whole recorded time")});
    return rows;
  }
  // Once one metric falls short, the complete ones are listed too, so a reader sees which have
  // gaps and which don't.
  for (const HistoryCoverage::Metric& metric : coverage.metrics) {
    rows.push_back({metric.name, metric.isComplete ? QStringLiteral("Whole recorded time")
                                                   : HistorySummary::recordedText(metric.seconds, metric.unknownSeconds,
                                                                                  coverage.recordedSeconds)});
  }
  return rows;
}

// The bar divides by 3600 to suit the hours unit, so 5400 seconds stand as 1.5, while the
// description hands the seconds to Format::duration() unconverted. A day with no observed time
// counts as not recorded, rather than as a reading of zero.
DailyChart::Config RecordingDetailsSection::chart() {
  DailyChart::Config config;
  config.unit = DailyChart::Unit::hours();
  config.bars = {
      {QStringLiteral("Recorded"), Style::PaletteColor::accent,
       [](const HistoryReport::Day& day) -> std::optional<double> { return day.totals.observedSeconds / 3600; }}};
  config.isRecorded = [](const HistoryReport::Day& day) { return day.totals.observedSeconds > 0; };
  config.describe = [](const HistoryReport::Day& day) {
    return Format::duration(day.totals.observedSeconds) + QStringLiteral(" recorded");
  };
  return config;
}

RecordingDetailsSection::RecordingDetailsSection(const HistoryReport& report, const ChartDomain& domain,
                                                 DaySelection& selection, bool expanded,
                                                 std::function<void(bool)> onToggle, const ViewContext* context,
                                                 QWidget* parent)
    : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new SectionCard(context, this);
  outer->addWidget(card);
  disclosure_ = new Disclosure(QStringLiteral("Recording Details"), Style::TextStyle::headline, context, card);
  disclosure_->button()->setSymbol(QStringLiteral("clock"));
  card->column()->addWidget(disclosure_);

  auto* content = new QWidget(disclosure_);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  figures_ = new FigureGrid(Style::TextStyle::body, content);
  figures_->setFigures(figures(report, domain.dates));
  column->addWidget(figures_);
  // chart() is the static configuration above; chart_ is the widget made from it.
  chart_ = new DailyChart(domain, chart(), selection, content);
  column->addWidget(chart_);
  column->addWidget(makeNote(
      QStringLiteral("History is kept for one year: minute detail for the last 31 days, older days as daily totals. "
                     "A missing day means nothing was recorded; the cause isn't known."),
      content));
  disclosure_->setContent(content, 8);
  // Set before the signal is connected, so opening the section in its initial state isn't reported
  // to onToggle as a toggle by the user.
  disclosure_->setExpanded(expanded);
  // An empty callback is left unconnected, as calling it would throw.
  if (onToggle) connect(disclosure_, &Disclosure::expandedChanged, this, std::move(onToggle));
}

// Replaces the rows and the chart's domain only. The chart's configuration and the day selection
// were given at construction and don't depend on the report.
void RecordingDetailsSection::setReport(const HistoryReport& report, const ChartDomain& domain) {
  figures_->setFigures(figures(report, domain.dates));
  chart_->setDomain(domain);
}

}  // namespace tw
