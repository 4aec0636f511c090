/*
 * Shows what was recorded in one selected span of minutes: load, pressure, swap and temperature as
 * labelled lines, then the apps seen, ranked by CPU time and by memory. Static functions turn the
 * interval's totals into text, and the widget code only arranges those strings. A change of the
 * model's interval or loading state, or of the temperature unit, discards the whole content and
 * builds it again. The pointers to the title and detail views live inside that content, so they
 * are set only while an interval is shown, and painting the focus ring depends on them.
 */
#include "ui/advisor/SelectedMinutesReadout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "analysis/AppUsagePresentation.h"
#include "analysis/HistoryCoverage.h"
#include "analysis/HistorySummary.h"
#include "processes/ForeignText.h"
#include "sampling/Format.h"
#include "ui/advisor/AppIconView.h"
#include "ui/advisor/ReadingIndicator.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

const QString kSeparator = QStringLiteral(" · ");
constexpr int kIconSide = 18;
// Room for the focus ring round the span.
constexpr int kRingRoom = 4;

// Only a count of exactly 1 is singular; 0 gives "0 minutes".
QString minutesText(std::int64_t count) {
  return count == 1 ? QStringLiteral("1 minute") : QString::number(count) + QStringLiteral(" minutes");
}

// Returns the view it was given, so a view can be created, styled and added to a layout in one
// expression.
TextView* secondary(TextView* view) {
  view->setTone(TextTone::secondary());
  return view;
}

TextView* wrapping(TextView* view) {
  view->setWrapping(true);
  return view;
}

}  // namespace

// The weekday comes from the first minute alone, so a span that runs past midnight still names
// only the day it began. The end time shown is that of `interval.end`, the minute just after the
// span: a first of 600 and an end of 605 show the times of 600 and 605, and `detail` counts 5
// minutes.
QString SelectedMinutesReadout::title(const InspectedInterval& interval, const Format::ReportDates& dates) {
  const Date from = Date::fromMinute(interval.first);
  return dates.weekday(from) + QStringLiteral(", ") + dates.time(from) + QStringLiteral(" – ") +
         dates.time(Date::fromMinute(interval.end));
}

// Gives three different measures: the length of the selection, how many of its minutes have
// readings, and the time those readings observed. A gap in recording lowers the last two and
// leaves the first as it was.
QString SelectedMinutesReadout::detail(const InspectedInterval& interval) {
  return minutesText(interval.end - interval.first) + QStringLiteral(" selected") + kSeparator +
         QStringLiteral("readings in ") + QString::number(interval.recordedMinutes) + QStringLiteral(" of them") +
         kSeparator + Format::duration(interval.totals.observedSeconds) + QStringLiteral(" recorded");
}

// The average is weighted by time: a weighted sum of 60 over 120 seconds hands 0.5 to
// `Format::percent`. The check comes first because without readings the division would be by zero.
// The high-load time is set against the seconds with readings, not against the length of the
// selection.
QString SelectedMinutesReadout::cpuText(const LoadSummary& cpu) {
  if (!(cpu.seconds > 0)) return QStringLiteral("No readings");
  return QStringLiteral("average ") + Format::percent(cpu.weightedSum / cpu.seconds) + QStringLiteral("; at least ") +
         Format::percent(LoadSummary::highLoad) + QStringLiteral(" for ") + Format::duration(cpu.highSeconds) +
         QStringLiteral(" of ") + Format::duration(cpu.seconds) + QStringLiteral(" of readings");
}

// The share is taken of the time whose pressure is known, so unknown time doesn't dilute it. With
// no known time there is nothing to divide by, and the shared summary text is used instead.
QString SelectedMinutesReadout::pressureText(const PressureDurations& pressure) {
  const double known = pressure.known();
  if (!(known > 0)) return HistorySummary::pressureText(pressure);
  return QStringLiteral("elevated ") + HistorySummary::durationWithShare(pressure.elevated(), known) +
         QStringLiteral(" of ") + Format::duration(known) + QStringLiteral(" known; critical ") +
         Format::duration(pressure.critical);
}

// Tested on the time covered by the counters, not on the amounts: a covered span without swapping
// reports zero written and read back, while an uncovered one says there are no readings.
QString SelectedMinutesReadout::swapText(const SwapSummary& swap) {
  if (!(swap.counterSeconds > 0)) return QStringLiteral("No readings");
  return Format::memory(swap.swappedOut) + QStringLiteral(" written, ") + Format::memory(swap.swappedIn) +
         QStringLiteral(" read back");
}

// The order here is the order of the rows on screen. The first four lines are present for every
// interval, with their own wording for missing data; the temperature and coverage lines are added
// only when there is text for them.
std::vector<SelectedMinutesReadout::Line> SelectedMinutesReadout::lines(const UsageTotals& totals,
                                                                        TemperatureUnit unit) {
  std::vector<Line> result{
      {QStringLiteral("CPU"), cpuText(totals.cpu)},
      {QStringLiteral("RAM pressure"), pressureText(totals.memory.pressure)},
      {QStringLiteral("Swap"), swapText(totals.swap)},
      {QStringLiteral("Thermal state"), HistorySummary::thermalText(totals.thermal)},
  };
  const TemperatureSummary& temperature = totals.temperature;
  if (const std::optional<QString> text =
          HistorySummary::temperatureText(unit, temperature.seconds, temperature.weightedSum, temperature.peak)) {
    result.push_back({QStringLiteral("Chip sensor maximum"), *text});
  }
  if (const std::optional<QString> note = HistoryCoverage(totals).incompleteNote()) {
    result.push_back({QStringLiteral("Coverage"), *note});
  }
  return result;
}

// The rows are sorted before they are cut, so what is kept is the top of the order for this
// metric. Each metric sorts the full list anew, so an app can be in one column and not in the
// other. The caller's list is left unchanged.
std::vector<AppUsageRow> SelectedMinutesReadout::column(const std::vector<AppUsageRow>& apps, AppUsageMetric metric) {
  std::vector<AppUsageRow> rows = AppUsageReport::sortedAppRows(apps, metric);
  if (rows.size() > appsPerColumn) rows.resize(appsPerColumn);
  return rows;
}

// Collection time above zero means app recording did run in these minutes, so the missing rows
// need a different explanation from recording that was off, paused or unsaved.
QString SelectedMinutesReadout::noAppsText(const InspectedInterval& interval) {
  return interval.appCollectionSeconds > 0
             ? QStringLiteral("App measurements are unavailable for these minutes.")
             : QStringLiteral(
                   "No app observations for these minutes: app recording was off, paused or not yet saved then.");
}

SelectedMinutesReadout::SelectedMinutesReadout(HistoryInspectionModel& model, Format::ReportDates dates,
                                               TemperatureUnit unit, const ViewContext* context, QWidget* parent)
    : QWidget(parent), model_(model), dates_(std::move(dates)), unit_(unit), context_(context) {
  // The layout has to exist before the first `rebuild`, which adds the content to it. The margins
  // leave 4 pixels at the top and sides for the ring; none is needed below, where the readings
  // follow the span.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kRingRoom, kRingRoom, kRingRoom, 0);
  connect(&model_, &HistoryInspectionModel::loadingIntervalChanged, this, &SelectedMinutesReadout::rebuild);
  connect(&model_, &HistoryInspectionModel::intervalChanged, this, &SelectedMinutesReadout::rebuild);
  rebuild();
}

void SelectedMinutesReadout::setUnit(TemperatureUnit unit) {
  if (unit == unit_) return;
  unit_ = unit;
  rebuild();
}

QStringList SelectedMinutesReadout::shownTexts() const {
  QStringList texts;
  // `findChildren` doesn't return the object it is called on, so content that is itself a text
  // view, as the hint is, has to be added separately.
  if (const auto* only = qobject_cast<const TextView*>(content_)) texts << only->text();
  for (const TextView* text : content_->findChildren<TextView*>()) texts << text->text();
  return texts;
}

// A `QScrollArea` asks for this rectangle when it brings the focused widget into view. Answering
// with the span makes it scroll to the title and detail, where the ring is, rather than to some
// other part of a tall readout.
QVariant SelectedMinutesReadout::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle && title_) return spanRect();
  return QWidget::inputMethodQuery(query);
}

// Needs an interval on show: both views are dereferenced. Callers test only `title_`, which is
// enough because the two are set and cleared together.
QRect SelectedMinutesReadout::spanRect() const {
  const QRect title(title_->mapTo(this, QPoint()), title_->size());
  const QRect detail(detail_->mapTo(this, QPoint()), detail_->size());
  return title.united(detail);
}

void SelectedMinutesReadout::paintEvent(QPaintEvent*) {
  if (!hasFocus() || !title_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The ring lies 2.5 pixels outside the span, within the 4 pixels the layout keeps free, so the
  // widget's edge doesn't clip it.
  paintFocusRing(painter, palette(), QRectF(spanRect()).adjusted(-2.5, -2.5, 2.5, 2.5), 4);
}

void SelectedMinutesReadout::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void SelectedMinutesReadout::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// Deleting the old content also takes it out of the layout and destroys the title and detail
// views, so both pointers are cleared at once, before anything can paint or query through them.
// Loading is tested first: while minutes are being read, an interval the model still holds isn't
// shown.
void SelectedMinutesReadout::rebuild() {
  delete content_;
  title_ = nullptr;
  detail_ = nullptr;
  const InspectedInterval* shown = nullptr;
  if (model_.loadingInterval()) {
    content_ = readingIndicator(QStringLiteral("Reading these minutes…"), this);
  } else if (const std::optional<InspectedInterval>& interval = model_.interval()) {
    content_ = loaded(*interval);
    shown = &*interval;
  } else {
    content_ = secondary(wrapping(new TextView(
        QStringLiteral(
            "Choose a busy period, a busiest minute or a time range to see the readings and the apps recorded then."),
        Style::TextStyle::callout, this)));
  }
  layout()->addWidget(content_);
  // Read minutes are a stop of Tab's, heard by their span; nothing else here is.
  setFocusPolicy(shown ? Qt::TabFocus : Qt::NoFocus);
  // Both texts are emptied when no interval is shown, so a screen reader doesn't go on hearing the
  // previous span.
  setAccessibleName(shown ? title(*shown, dates_) : QString());
  setAccessibleDescription(shown ? detail(*shown) : QString());
  update();
}

QWidget* SelectedMinutesReadout::loaded(const InspectedInterval& interval) {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* heading = new QVBoxLayout;
  heading->setSpacing(2);
  auto* titleView = new TextView(title(interval, dates_), Style::TextStyle::headline, box);
  makeAccessibleHeading(*titleView);
  heading->addWidget(titleView);
  auto* detailView = secondary(wrapping(new TextView(detail(interval), Style::TextStyle::callout, box)));
  heading->addWidget(detailView);
  // Kept for `spanRect`. The box owns the views, so these pointers last only until the next
  // `rebuild` deletes it.
  title_ = titleView;
  detail_ = detailView;
  column->addLayout(heading);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(4);
  int row = 0;
  for (const Line& line : lines(interval.totals, unit_)) {
    auto* label = secondary(new TextView(line.label, Style::TextStyle::callout, box));
    auto* value = wrapping(new TextView(line.value, Style::TextStyle::callout, box));
    // The line is read once, from its label.
    label->setAccessibleName(line.label + QStringLiteral(": ") + line.value);
    makeOneAccessibleElement(*label);
    hideFromAccessibility(*value);
    grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(value, row, 1, Qt::AlignTop);
    ++row;
  }
  // Spare width goes to the values, which wrap, while the labels keep their natural width.
  grid->setColumnStretch(1, 1);
  column->addLayout(grid);

  auto* apps = new QVBoxLayout;
  apps->setSpacing(8);
  apps->addWidget(new TextView(QStringLiteral("Apps recorded in these minutes"), Style::TextStyle::headline, box));
  // The class name is needed here: the local layout called `column` hides the static function of
  // the same name.
  const std::vector<AppUsageRow> cpuRows = SelectedMinutesReadout::column(interval.apps, AppUsageMetric::cpu);
  const std::vector<AppUsageRow> memoryRows = SelectedMinutesReadout::column(interval.apps, AppUsageMetric::memory);
  // One filled list is enough to show both columns; an empty one then has just its heading. The
  // coverage note belongs to the columns, and without them `noAppsText` explains the gap.
  if (!cpuRows.empty() || !memoryRows.empty()) {
    auto* columns = new QHBoxLayout;
    columns->setSpacing(28);
    columns->addWidget(appColumn(QStringLiteral("CPU time"), cpuRows, AppUsageMetric::cpu, box), 1, Qt::AlignTop);
    columns->addWidget(appColumn(QStringLiteral("RAM footprint"), memoryRows, AppUsageMetric::memory, box), 1,
                       Qt::AlignTop);
    apps->addLayout(columns);
    if (const std::optional<QString> note = interval.coverageNote()) {
      apps->addWidget(secondary(wrapping(new TextView(*note, Style::TextStyle::caption, box))));
    }
  } else {
    apps->addWidget(secondary(wrapping(new TextView(noAppsText(interval), Style::TextStyle::callout, box))));
  }
  apps->addWidget(secondary(wrapping(new TextView(
      QStringLiteral("These are the apps observed during the selected minutes; that alone doesn't show they caused "
                     "the CPU load or RAM pressure. Background programs shown live in the panel aren't recorded in "
                     "history."),
      Style::TextStyle::caption, box))));
  // Checked apart from the rows, so the warning can also follow the text that says there are no
  // apps.
  if (interval.appTruncated) {
    auto* dropped =
        wrapping(new TextView(QStringLiteral("Some app observations were dropped while saving was unavailable."),
                              Style::TextStyle::caption, box));
    dropped->setSymbol(QStringLiteral("exclamationmark.triangle"));
    dropped->setTone(TextTone::of(Style::NamedColor::orange));
    apps->addWidget(dropped);
  }
  column->addLayout(apps);
  return box;
}

QWidget* SelectedMinutesReadout::appColumn(const QString& title, const std::vector<AppUsageRow>& rows,
                                           AppUsageMetric metric, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* heading = new TextView(title, Style::TextStyle::subheadline, box);
  heading->setWeight(QFont::DemiBold);
  column->addWidget(heading);
  // Counted from 1 and used only in the spoken name; on screen the order of the lines carries the
  // rank.
  int rank = 0;
  for (const AppUsageRow& row : rows) {
    ++rank;
    auto* line = new QWidget(box);
    auto* items = new QHBoxLayout(line);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);
    items->addWidget(new AppIconView(row.app, kIconSide, context_, line), 0, Qt::AlignVCenter);
    auto* name = new TextView(ForeignText::plain(row.app.name), Style::TextStyle::callout, line);
    // A long name ends in "…" rather than widening the sheet.
    name->setMinimumWidth(Style::scaled(40));
    // The name takes all the spare width, which pushes the figures of every line to the same right
    // edge.
    items->addWidget(name, 1, Qt::AlignVCenter);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(0);
    auto* amount = new TextView(AppUsagePresentation::amount(row, metric), Style::TextStyle::callout, line);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(amount, 0, Qt::AlignRight);
    auto* coverage =
        secondary(new TextView(AppUsagePresentation::shortCoverage(row, metric), Style::TextStyle::caption2, line));
    coverage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(coverage, 0, Qt::AlignRight);
    items->addLayout(figures);
    // Joins rank, app, amount and coverage into one sentence, because the line is then exposed as
    // a single list item. The drawn figures use the `amount` and `shortCoverage` texts, the spoken
    // ones `amountLabel` and `coverage`.
    line->setAccessibleName(QString::number(rank) + QStringLiteral(". ") + ForeignText::isolated(row.app.name) +
                            QStringLiteral(", ") + AppUsagePresentation::amountLabel(row, metric) +
                            QStringLiteral(", ") + AppUsagePresentation::coverage(row, metric));
    makeOneAccessibleElement(*line, QAccessible::ListItem);
    column->addWidget(line);
  }
  return box;
}

}  // namespace tw
