/*
 * Builds the memory section: a verdict card above a card with a pressure timeline and a daily
 * chart. verdictCardInputs() condenses a report into what the verdict card shows, and both the
 * constructor and setInputs() go through it after computing the verdict it depends on. The
 * timeline, the chart and review() work on one shared DaySelection, so the peak day chosen from
 * the verdict card lands in the selection the other two were given.
 */
#include "ui/advisor/RamFitSection.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/HistorySummary.h"
#include "ui/advisor/AdvisorSectionHeader.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/MemoryVerdictCard.h"
#include "ui/advisor/PressureTimelineView.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

constexpr double kSecondsPerHour = 3600;

DailyChart::Config elevatedHours() {
  DailyChart::Config config;
  config.unit = DailyChart::Unit::hours();
  config.bars = {
      {QStringLiteral("Elevated"), Style::NamedColor::orange,
       [](const HistoryReport::Day& day) -> std::optional<double> {
         // Pressure time is held in seconds and the chart's unit is hours, so 5400 becomes 1.5.
         return day.totals.memory.pressure.warning / kSecondsPerHour;
       }},
      {QStringLiteral("Critical"), Style::NamedColor::red,
       [](const HistoryReport::Day& day) -> std::optional<double> {
         return day.totals.memory.pressure.critical / kSecondsPerHour;
       }},
  };
  // A day recorded without a known pressure state has no readings here.
  config.isRecorded = [](const HistoryReport::Day& day) { return day.totals.memory.pressure.known() > 0; };
  config.describe = [](const HistoryReport::Day& day) {
    return HistorySummary::pressureText(day.totals.memory.pressure);
  };
  return config;
}

}  // namespace

RamFitSection::VerdictCardInputs RamFitSection::verdictCardInputs(const HistoryReport& report,
                                                                  const MemoryVerdict& verdict,
                                                                  const std::optional<ReportHardware>& hardware,
                                                                  bool recording, const Format::ReportDates& dates) {
  VerdictCardInputs inputs;
  inputs.facts = verdict.facts(report);
  if (hardware) inputs.installed = hardware->memoryBytes;
  inputs.recording = recording;
  // The note on saved history appears only while recording is off and the report has a last
  // reading.
  if (!recording && report.lastRecorded) {
    inputs.savedThrough = QStringLiteral("Saved history through ") + dates.day(*report.lastRecorded);
  }
  if (verdict.peakDay) {
    for (const HistoryReport::Day& day : report.recordedDays()) {
      // Matches on the exact start of the day. When no recorded day has it, reviewDay stays empty
      // and review() does nothing. The day is copied into the inputs, so review() doesn't need the
      // report later.
      if (day.interval.start == *verdict.peakDay) {
        inputs.reviewDay = day;
        break;
      }
    }
  }
  inputs.pressure = report.totals.memory.pressure;
  return inputs;
}

// card_ is initialised from verdict_, so verdict_ has to stay declared before it in the class. The
// report is only read here, but the selection is kept by reference and must outlive the section.
RamFitSection::RamFitSection(const Inputs& inputs, DaySelection& selection, Investigate investigate,
                             const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      verdict_(inputs.report),
      card_(verdictCardInputs(inputs.report, verdict_, inputs.hardware, inputs.recording, inputs.domain.dates)),
      canInspect_(inputs.canInspect),
      selection_(selection),
      investigate_(std::move(investigate)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new AdvisorSectionHeader(
      QStringLiteral("Does the RAM Fit?"), QStringLiteral("memorychip"), AdvisorTint::memory,
      QStringLiteral("Memory pressure, the system's own measure of demand, over the recorded time"), this));

  // The callback reads card_ and verdict_ when it runs, so it follows a later setInputs() without
  // being set again.
  verdictCard_ = new MemoryVerdictCard(
      verdict_, card_, inputs.domain.dates, [this] { review(); }, false, context, this);
  column->addWidget(verdictCard_);

  auto* card = new SectionCard(context, this);
  card->setObjectName(QStringLiteral("elevatedChartCard"));
  timeline_ = new PressureTimelineView(PressureTimeline::cells(inputs.report), selection_, inputs.domain.dates, card);
  card->column()->addWidget(timeline_);
  chart_ = new DailyChart(inputs.domain, elevatedHours(), selection_, card);
  card->column()->addWidget(chart_);
  auto* note = new TextView(
      QStringLiteral("Bars show elevated time per day; select a day to see it as a share of that day's known time."),
      Style::TextStyle::caption, card);
  note->setTone(TextTone::secondary());
  note->setWrapping(true);
  card->column()->addWidget(note);
  column->addWidget(card);
}

// The verdict comes first because the card's inputs are taken from it. All three members are
// replaced before the widgets are updated, so a review() set off from there would already see the
// new report. The selection and the investigate callback stay as they were.
void RamFitSection::setInputs(const Inputs& inputs) {
  verdict_ = MemoryVerdict(inputs.report);
  card_ = verdictCardInputs(inputs.report, verdict_, inputs.hardware, inputs.recording, inputs.domain.dates);
  canInspect_ = inputs.canInspect;
  verdictCard_->setVerdict(verdict_, card_, inputs.domain.dates);
  timeline_->setCells(PressureTimeline::cells(inputs.report), inputs.domain.dates);
  chart_->setDomain(inputs.domain);
}

void RamFitSection::review() {
  if (!card_.reviewDay) return;
  selection_.set(card_.reviewDay->interval.start, verdictCard_->reviewPushButton());
  // The day is selected even when the inspector can't open on it. The last test matters because
  // calling an empty std::function throws.
  if (verdict_.peakDayHasMinutes && canInspect_ && investigate_) investigate_(*card_.reviewDay);
}

}  // namespace tw
