/*
 * Presents how long the computer spent in each thermal state, with chip temperatures beside it and
 * a daily chart of the states above nominal. Durations come from the report's totals in seconds;
 * the rows show them with shares of the known time, and the chart turns them into hours. The view
 * builds its rows, chart and coverage line once, then refreshes them in place for each new report.
 * The temperature unit affects the rows alone.
 */
#include "ui/advisor/ThermalSection.h"

#include <QVBoxLayout>

#include "analysis/HistorySummary.h"
#include "sampling/Format.h"
#include "ui/advisor/CoverageLines.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/TextView.h"

namespace tw::ThermalSection {
namespace {

constexpr double kSecondsPerHour = 3600;

// The member pointer picks the state, so one function serves all the bars. It is captured by
// value, since the series outlives the call; 5400 s are drawn as 1.5 hours.
DailyChart::Series hours(const QString& name, Style::NamedColor color, double ThermalDurations::*state) {
  return {name, color, [state](const HistoryReport::Day& day) -> std::optional<double> {
            return day.totals.thermal.*state / kSecondsPerHour;
          }};
}

std::optional<QString> coverageLine(const UsageTotals& totals) {
  return stateCoverageLine(QStringLiteral("thermal state"), totals.thermal.known(), totals.thermal.unknown,
                           totals.observedSeconds);
}

}  // namespace

Figures figures(const UsageTotals& totals, TemperatureUnit unit) {
  const ThermalDurations& thermal = totals.thermal;
  const double known = thermal.known();
  // Shares of the known time alone: unknown time never enters a share.
  auto share = [known](double part) {
    // With no known time there is nothing to divide by, so a dash stands in. With 90 minutes
    // nominal, 30 fair and 60 unknown, the whole is 120 minutes and nominal's part three quarters.
    return known > 0 ? HistorySummary::durationWithShare(part, known) : QStringLiteral("\u2013");
  };
  Figures rows{
      {QStringLiteral("Nominal"), share(thermal.nominal)},
      {QStringLiteral("Fair (slightly elevated)"), share(thermal.fair)},
      {QStringLiteral("Serious"), share(thermal.serious)},
      {QStringLiteral("Critical"), share(thermal.critical)},
  };
  if (thermal.unknown > 0) {
    rows.push_back({QStringLiteral("Unknown"),
                    Format::duration(thermal.unknown) + QStringLiteral(", not included in the shares")});
  }
  const TemperatureSummary& temperature = totals.temperature;
  // Temperature has its own seconds, apart from the thermal states. The test guards the division
  // and also keeps an unsampled peak from being shown. The average is weighted by time: 40° for 60
  // s and 70° for 30 s give 4500 / 90 = 50°.
  if (temperature.seconds > 0) {
    rows.push_back({QStringLiteral("Chip sensor maximum, average"),
                    Format::temperature(temperature.weightedSum / temperature.seconds, unit) +
                        QStringLiteral(" over ") + Format::duration(temperature.seconds) +
                        QStringLiteral(" of readings")});
    rows.push_back({QStringLiteral("Highest sampled reading"), Format::temperature(temperature.peak, unit)});
  }
  return rows;
}

DailyChart::Config chart() {
  DailyChart::Config config;
  config.unit = DailyChart::Unit::hours();
  // Nominal time has no bar, so a day that was nominal throughout has bars of zero; `isRecorded`
  // below separates it from a day whose state was never known.
  config.bars = {
      hours(QStringLiteral("Fair"), Style::NamedColor::yellow, &ThermalDurations::fair),
      hours(QStringLiteral("Serious"), Style::NamedColor::orange, &ThermalDurations::serious),
      hours(QStringLiteral("Critical"), Style::NamedColor::red, &ThermalDurations::critical),
  };
  config.isRecorded = [](const HistoryReport::Day& day) { return day.totals.thermal.known() > 0; };
  config.describe = [](const HistoryReport::Day& day) { return HistorySummary::thermalText(day.totals.thermal); };
  return config;
}

View::View(const HistoryReport& report, TemperatureUnit unit, const ChartDomain& domain, DaySelection& selection,
           const ViewContext* context, QWidget* parent)
    : ReportSection(QStringLiteral("Thermal State"), QStringLiteral("thermometer.medium"), coverageLine(report.totals),
                    context, parent),
      figures_(new FigureGrid(Style::TextStyle::body, this)),
      chart_(new DailyChart(domain, ThermalSection::chart(), selection, this)) {
  figures_->setFigures(figures(report.totals, unit));
  column()->addWidget(figures_);
  column()->addWidget(chart_);
  column()->addWidget(makeNote(
      QStringLiteral("Thermal states are reported by the system; they don't measure exact throttling or lost speed."),
      this));
}

// The chart's configuration is the same for every report, so a new domain is enough to bring it up
// to date.
void View::setReport(const HistoryReport& report, TemperatureUnit unit, const ChartDomain& domain) {
  setCoverage(coverageLine(report.totals));
  figures_->setFigures(figures(report.totals, unit));
  chart_->setDomain(domain);
}

}  // namespace tw::ThermalSection
