/*
 * Turns a report, or a period still loading, into the header's summary and status wording and
 * shows it with the recording switches. The static functions build text from their arguments
 * alone; setInputs() stores the new inputs and refreshes the lines, the switches and what is
 * visible from them. A flipped switch goes out through Actions, after which syncSwitches() sets
 * both switches from the stored inputs again. Compactness is separate: setRowWidth() decides it
 * and announces a change by signal, leaving the rearranging to the listener.
 */
#include "ui/advisor/ReportHeader.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "history/values/HistoryWindow.h"
#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/BrandMark.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

constexpr double kSummaryPixelSize = 14.5;

// Only 1 takes the singular; 0 reads "0 days".
QString dayCount(int days) {
  return days == 1 ? QStringLiteral("1 day") : QString::number(days) + QStringLiteral(" days");
}

}  // namespace

// The dates come from the first and last entries of recordedDays(), not from the ends of the
// chosen range. front() and back() need a non-empty list, hence the early return. The runs after
// periodRuns() supply the figures; " recorded on " carries its own spaces because the runs are
// joined without any.
std::vector<ReportHeader::Run> ReportHeader::periodSummary(const HistoryReport& report,
                                                           const Format::ReportDates& dates) {
  const std::span<const HistoryReport::Day> days = report.recordedDays();
  if (days.empty()) return {};
  std::vector<Run> runs =
      periodRuns(report.range, days.front().interval.start, days.back().interval.start, days.back().isPartial, dates);
  runs.push_back({Format::duration(report.totals.observedSeconds), true});
  runs.push_back({QStringLiteral(" recorded on "), false});
  runs.push_back({dayCount(report.recordedDayCount()), true});
  return runs;
}

// With no report to ask, the dates come from the window the range covers at `now`. The last day
// counts as today while `now` is before its end, which is what adds "(today, so far)".
std::vector<ReportHeader::Run> ReportHeader::loadingSummary(const HistoryRange& range, Date now,
                                                            const Format::ReportDates& dates) {
  const HistoryWindow window(range, now, dates.timeZone);
  if (window.days.empty()) return {};
  std::vector<Run> runs =
      periodRuns(range, window.days.front().start, window.days.back().start, now < window.days.back().end, dates);
  runs.push_back({QStringLiteral("Loading\u2026"), false});
  return runs;
}

// The period's title, when it has one, and its days from `first` through `last`, then the separator
// before its figures.
std::vector<ReportHeader::Run> ReportHeader::periodRuns(const HistoryRange& range, Date first, Date last,
                                                        bool lastIsToday, const Format::ReportDates& dates) {
  // The year is taken in the report's time zone, the one the days are cut in. East of UTC,
  // midnight on January 1 is still December 31 in UTC, so reading it there would give the wrong
  // year.
  auto year = [&dates](Date day) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(day.secondsSince1970), dates.timeZone).date().year();
  };
  // Years appear on both dates or on neither: Nov 14 to Dec 13 of one year needs none, while Nov
  // 19, 2024 to Nov 18, 2025 would be unclear without them.
  const bool yearsDiffer = year(first) != year(last);
  auto date = [&](Date day) { return yearsDiffer ? dates.year(day) : dates.day(day); };
  QString days = date(first);
  // A period of one day shows its date once, without a dash.
  if (last != first) days += QStringLiteral(" \u2013 ") + date(last);
  if (lastIsToday) days += QStringLiteral(" (today, so far)");

  std::vector<Run> runs;
  if (const std::optional<QString> title = range.title()) {
    runs.push_back({*title, true});
    runs.push_back({QStringLiteral(" \u00b7 "), false});
  }
  // Ends with the separator, so callers must append at least one more run or the line would finish
  // in a stray dot.
  runs.push_back({days + QStringLiteral(" \u00b7 "), false});
  return runs;
}

// Plain joining works because each run brings its own spaces and separators. The result has no
// markup, which makes it fit for the accessible name.
QString ReportHeader::spoken(const std::vector<Run>& runs) {
  QString text;
  for (const Run& run : runs) text += run.text;
  return text;
}

// The first matching case wins, so the order is a ranking: a known time of resuming, then time
// recorded ahead, then time kept out while the clock is in doubt, then plain recording. All of
// these require `isRecording`; when paused, the paused text is shown even if a clock problem is
// also reported. Only the three clock cases set `warning`.
ReportHeader::Status ReportHeader::statusLine(bool isRecording, const std::optional<Date>& resumesAfter,
                                              bool recordedAhead, const std::optional<double>& keptOutFor,
                                              const Format::ReportDates& dates) {
  const QString behind = QStringLiteral("The clock is behind time that's already recorded (it was set back). ");
  const QString clock = QStringLiteral("clock.badge.exclamationmark");
  if (isRecording && resumesAfter) {
    return {behind + QStringLiteral("Recording resumes after ") + dates.dateAndTime(*resumesAfter) +
                QStringLiteral(", so no time is counted twice."),
            clock, true};
  }
  // Time recorded ahead of the clock comes back, if ever, only into minutes still free once the clock has
  // passed it; it is kept, and left out meanwhile, whatever the clock turns out to be.
  if (isRecording && recordedAhead) {
    return {behind + QStringLiteral("That time is kept but left out of the report, so no time is counted twice."),
            clock, true};
  }
  // A clock the history cannot believe yet keeps what was recorded at the dates it has passed out of the
  // report, not deleted, until it has held its time long enough or the time server's word comes.
  if (isRecording && keptOutFor) {
    return {QStringLiteral("The clock doesn't agree with the time already recorded, so some earlier time is kept "
                           "but left out of the report. It comes back once the computer has run about ") +
                Format::durationRoundedUp(*keptOutFor) +
                QStringLiteral(" more at this clock, or as soon as the clock is set from a time server."),
            clock, true};
  }
  if (isRecording) return {QStringLiteral("Recording is on while Tidewatcher runs."), QStringLiteral("record.circle")};
  return {QStringLiteral("Recording is paused. Recorded history is kept; nothing new is added."),
          QStringLiteral("pause.circle")};
}

// Creates the widgets in the order they appear down the page. The switches' handlers use both
// switches and `inputs_`, and the closing setInputs() touches nearly every widget made here, so
// that call has to stay last.
ReportHeader::ReportHeader(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* firstRow = new QWidget(this);
  auto* row = new QHBoxLayout(firstRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* titleLine = new QHBoxLayout;
  titleLine->setSpacing(10);
  titleLine->addWidget(new BrandMark(19, firstRow), 0, Qt::AlignVCenter);
  auto* title = new TextView(QStringLiteral("Usage Advisor"), Style::TextStyle::largeTitle, firstRow);
  title->setWeight(QFont::Bold);
  title->setAccessibleName(title->text());
  makeAccessibleHeading(*title);
  // The mark and title keep their ideal size; the hardware line and the buttons give way.
  title->setMinimumWidth(title->sizeHint().width());
  titleLine->addWidget(title, 0, Qt::AlignVCenter);
  titleLine->addStretch(1);
  titles->addLayout(titleLine);
  hardware_ = new TextView(QString(), Style::TextStyle::body, firstRow);
  hardware_->setTone(TextTone::secondary());
  titles->addWidget(hardware_);
  row->addLayout(titles, 1);
  // Left empty here: the page adds the report's buttons to this layout through buttonSlot().
  // setInputs() hides the slot as a whole while there is no report.
  buttonSlot_ = new QWidget(firstRow);
  auto* buttons = new QHBoxLayout(buttonSlot_);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(8);
  row->addWidget(buttonSlot_, 0, Qt::AlignTop);
  auto* switches = new QVBoxLayout;
  switches->setSpacing(6);
  record_ = new Switch(QStringLiteral("Record Usage History"), firstRow);
  apps_ = new Switch(QStringLiteral("Include app usage"), firstRow);
  apps_->setToolTip(QStringLiteral("Also record which apps use the most memory and CPU. Kept only on this computer."));
  switches->addWidget(record_, 0, Qt::AlignRight);
  switches->addWidget(apps_, 0, Qt::AlignRight);
  row->addLayout(switches);
  column->addWidget(firstRow);
  // A change goes to the setting; the box then shows the setting as read back, so a refused
  // change does not stay on screen.
  connect(record_, &Switch::toggled, this, [this](bool on) {
    if (actions_.setRecording) actions_.setRecording(on);
    syncSwitches();
  });
  connect(apps_, &Switch::toggled, this, [this](bool on) {
    if (actions_.setAppRecording) actions_.setAppRecording(on);
    syncSwitches();
  });

  // Keeps the place between the first row and the summary for the period control, which the page
  // adds through controlSlot().
  controlSlot_ = new QVBoxLayout;
  controlSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(controlSlot_);

  // The format is fixed to rich text because setInputs() marks semibold runs with HTML spans;
  // anything put in this label must therefore be escaped first.
  summary_ = new QLabel(this);
  summary_->setTextFormat(Qt::RichText);
  summary_->setFont(Style::systemFont(kSummaryPixelSize, QFont::Normal, *this));
  column->addWidget(summary_);
  caveat_ = new TextView(
      QStringLiteral("Recorded history, not current readings. Sleep and time with Tidewatcher closed aren't counted."),
      Style::TextStyle::callout, this);
  caveat_->setTone(TextTone::secondary());
  caveat_->setWrapping(true);
  column->addWidget(caveat_);
  error_ = new TextView(QString(), Style::TextStyle::callout, this);
  error_->setSymbol(QStringLiteral("exclamationmark.triangle.fill"));
  error_->setTone(TextTone::of(Style::NamedColor::orange));
  error_->setWrapping(true);
  column->addWidget(error_);
  status_ = new TextView(QString(), Style::TextStyle::callout, this);
  status_->setWrapping(true);
  column->addWidget(status_);
  // Gives the header a consistent look before the page supplies data: no report means no buttons,
  // summary or caveat, and the defaults show recording on and app recording off.
  setInputs({}, {});
}

// Replaces all inputs at once; nothing is merged with the earlier ones, so a field left unset
// clears its line. Every call rewrites both the text and the visibility of the optional lines, so
// none keeps stale content.
void ReportHeader::setInputs(Inputs inputs, const Format::ReportDates& dates) {
  inputs_ = std::move(inputs);
  const std::optional<QString> hardware = inputs_.hardware ? inputs_.hardware->summary() : std::nullopt;
  hardware_->setText(hardware.value_or(QString()));
  hardware_->setVisible(hardware.has_value());
  buttonSlot_->setVisible(inputs_.report.has_value());
  syncSwitches();

  // A period chosen whose report is still loading is named at once, its figures to come.
  const bool observed = inputs_.loading || (inputs_.report && inputs_.report->totals.observedSeconds > 0);
  QString html;
  QString spokenText;
  if (observed) {
    const std::vector<Run> runs =
        inputs_.loading ? loadingSummary(*inputs_.loading, inputs_.now, dates) : periodSummary(*inputs_.report, dates);
    // Each run is escaped before the span is added, so a character such as & or < in a title or
    // date shows as itself. The spoken text is built from the unescaped runs.
    for (const Run& run : runs) {
      const QString escaped = run.text.toHtmlEscaped();
      html += run.semibold ? QStringLiteral("<span style=\"font-weight:600\">") + escaped + QStringLiteral("</span>")
                           : escaped;
    }
    spokenText = spoken(runs);
  }
  summary_->setText(html);
  summary_->setAccessibleName(spokenText);
  summary_->setVisible(observed);
  caveat_->setVisible(observed);

  error_->setText(inputs_.errorMessage.value_or(QString()));
  error_->setVisible(inputs_.errorMessage.has_value());
  // The clock findings come from the report when there is one; without it they count as absent,
  // and only `resumesAfter` can still bring a warning.
  const Status status =
      statusLine(inputs_.isRecording, inputs_.resumesAfter, inputs_.report && inputs_.report->recordedAhead,
                 inputs_.report ? inputs_.report->keptOutFor : std::nullopt, dates);
  status_->setText(status.text);
  status_->setSymbol(status.symbol);
  status_->setTone(status.warning ? TextTone::of(Style::NamedColor::orange) : TextTone::secondary());
}

// Shows the stored inputs, not what was just clicked. After a click, the new position stays only
// if the callback led to setInputs() with the new value before returning; otherwise the switch
// goes back. The blockers keep setChecked() from emitting toggled, which would be taken for
// another change by the user and sent to the setting.
void ReportHeader::syncSwitches() {
  const QSignalBlocker blockRecord(record_);
  const QSignalBlocker blockApps(apps_);
  record_->setChecked(inputs_.isRecording);
  apps_->setChecked(inputs_.appRecording);
}

// From the width given, not the row's size hint, which would change with the labels and oscillate.
void ReportHeader::setRowWidth(int width) {
  // The limit grows with the font scale. At the default size, 719 is compact and 720 is not.
  const bool compact = width < Style::scaled(compactWidth);
  // The signal is sent only when the state flips. `compact_` starts false, so a first width that
  // is wide enough emits nothing and listeners must begin in the wide layout.
  if (compact == compact_) return;
  compact_ = compact;
  emit compactChanged(compact_);
}

}  // namespace tw
