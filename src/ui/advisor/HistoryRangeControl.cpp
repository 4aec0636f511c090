#include "ui/advisor/HistoryRangeControl.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "history/values/HistoryWindow.h"
#include "ui/advisor/DateField.h"
#include "ui/advisor/FieldNote.h"
#include "ui/kit/FocusedWheel.h"
#include "ui/kit/SegmentButton.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

QDate dayOf(Date date, const QTimeZone &calendar) {
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(date.secondsSince1970)), calendar).date();
}

Date startOf(QDate day, const QTimeZone &calendar) {
  return Date{static_cast<double>(day.startOfDay(calendar).toSecsSinceEpoch())};
}

}  // namespace

HistoryRangeControl::Bounds HistoryRangeControl::customBounds(Date now, const QTimeZone &calendar, Date from,
                                                              Date through) {
  // The retention window starts at the day 365 days before today.
  const Date earliest = HistoryWindow::retention(now, calendar).start;
  const Date latest = std::max(earliest, now);
  const Date boundThrough = std::min(std::max(earliest, through), latest);
  const Date boundFrom = std::min(std::max(earliest, from), boundThrough);
  return {earliest, latest, boundFrom, boundThrough};
}

HistoryRange::Custom HistoryRangeControl::customOf(const HistoryRange &preset, Date now, const QTimeZone &calendar) {
  const HistoryWindow window(preset, now, calendar);
  if (window.days.empty()) return {window.start, now};
  return {window.days.front().start, std::min(now, window.days.back().start)};
}

HistoryRangeControl::HistoryRangeControl(SetRange setRange, Now now, const ViewContext *context, QWidget *parent)
    : QWidget(parent),
      setRange_(std::move(setRange)),
      now_(std::move(now)),
      context_(context),
      selectionMove_(new QVariantAnimation(this)) {
  selectionMove_->setDuration(selectionMilliseconds);
  selectionMove_->setEasingCurve(QEasingCurve::OutCubic);
  selectionMove_->setStartValue(0.0);
  selectionMove_->setEndValue(1.0);
  connect(selectionMove_, &QAbstractAnimation::finished, this, &HistoryRangeControl::settleDateRow);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  segmentRow_ = new QWidget(this);
  segmentRow_->setAccessibleName(QStringLiteral("Period"));
  segmentRow_->setToolTip(
      QStringLiteral("Choose the period the report shows. History is kept for "
                     "one year; choosing a period never deletes anything."));
  auto *row = new QHBoxLayout(segmentRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  const std::array<HistoryRange, 4> presets = HistoryRange::presets();
  for (int i = 0; i < segmentCount; ++i) {
    const std::optional<HistoryRange> preset =
        i < 4 ? std::optional<HistoryRange>(presets[static_cast<std::size_t>(i)]) : std::nullopt;
    auto *segment = new SegmentButton(preset ? preset->shortTitle() : QStringLiteral("Custom"), context_, segmentRow_);
    // The checked states follow the range alone, so a click's own toggle is
    // undone by `sync`.
    connect(segment, &QAbstractButton::clicked, this, [this, preset] {
      choose(preset);
      sync();
    });
    segments_[static_cast<std::size_t>(i)] = segment;
    row->addWidget(segment);
  }
  row->addStretch(1);
  column->addWidget(segmentRow_);

  dateRow_ = new QWidget(this);
  auto *dateColumn = new QVBoxLayout(dateRow_);
  dateColumn->setContentsMargins(0, 0, 0, 0);
  dateColumn->setSpacing(4);
  auto *dates = new QHBoxLayout;
  dates->setSpacing(12);
  dateColumn->addLayout(dates);
  auto picker = [this, dates](const QString &title, Date *state) {
    auto *pair = new QHBoxLayout;
    pair->setSpacing(6);
    pair->addWidget(new TextView(title, Style::TextStyle::body, dateRow_));
    auto *edit = new DateField(dateRow_);
    edit->setAccessibleName(title);
    takeWheelOnlyWithFocus(*edit);
    pair->addWidget(edit);
    dates->addLayout(pair);
    connect(edit, &DateField::datePicked, this, [this, edit, state] { pick(edit, *state); });
    return edit;
  };
  fromPicker_ = picker(QStringLiteral("From"), &from_);
  throughPicker_ = picker(QStringLiteral("Through"), &through_);
  // Each field's inner end is the other's date (see `sync`).
  fromPicker_->setLimitingFields(QString(), throughPicker_->accessibleName());
  throughPicker_->setLimitingFields(fromPicker_->accessibleName(), QString());
  dates->addStretch(1);
  noteLine_ = fieldNoteLine({&fromPicker_->note(), &throughPicker_->note()}, dateRow_);
  dateColumn->addWidget(noteLine_);
  column->addWidget(dateRow_);
  sync();
}

void HistoryRangeControl::setRange(const HistoryRange &range, const Format::ReportDates &dates) {
  range_ = range;
  calendar_ = dates.timeZone;
  const QString format = dates.yearFieldFormat();
  for (DateField *picker : {fromPicker_, throughPicker_}) {
    picker->setLocale(dates.locale);
    if (picker->displayFormat() != format) picker->setDisplayFormat(format);
  }
  sync();
}

void HistoryRangeControl::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (initialized_) return;
  // The states start at a custom range's dates, else now; later ranges leave
  // them as they are.
  initialized_ = true;
  if (const auto *custom = std::get_if<HistoryRange::Custom>(&range_.period)) {
    from_ = custom->from;
    through_ = custom->through;
  } else {
    from_ = through_ = now_();
  }
  sync();
}

bool HistoryRangeControl::isAnimating() const { return selectionMove_->state() == QAbstractAnimation::Running; }

// The selection moves and the date row opens or closes in one ease-out: the row grows from nothing
// (or shrinks to nothing) and fades with it, and what lies below follows.
void HistoryRangeControl::showChange(int selected, bool dates) {
  if (selected == shownSelection_ && dates == shownDates_) return;
  const int previous = shownSelection_;
  const bool datesChange = dates != shownDates_;
  shownSelection_ = selected;
  shownDates_ = dates;
  selectionMove_->stop();
  disconnect(selectionMove_, &QVariantAnimation::valueChanged, this, nullptr);
  settleDateRow();
  auto *from = previous >= 0 ? static_cast<SegmentButton *>(segments_[std::size_t(previous)]) : nullptr;
  auto *to = selected >= 0 ? static_cast<SegmentButton *>(segments_[std::size_t(selected)]) : nullptr;
  for (QAbstractButton *segment : segments_) static_cast<SegmentButton *>(segment)->setEmphasis(segment == to ? 1 : 0);
  // The first selection, a hidden control and reduced motion show at once.
  if (!isVisible() || (context_ && context_->reduceMotion())) return;
  QGraphicsOpacityEffect *fade = nullptr;
  int rowHeight = 0;
  if (datesChange) {
    rowHeight = dateRow_->sizeHint().height();
    fade = new QGraphicsOpacityEffect(dateRow_);
    dateRow_->setGraphicsEffect(fade);
    dateRow_->show();
  }
  auto step = [this, from, to, fade, rowHeight, dates](double t) {
    if (from) from->setEmphasis(1 - t);
    if (to) to->setEmphasis(t);
    if (!fade) return;
    const double shown = dates ? t : 1 - t;
    fade->setOpacity(shown);
    dateRow_->setMaximumHeight(int(std::lround(shown * rowHeight)));
  };
  step(0);
  connect(selectionMove_, &QVariantAnimation::valueChanged, this,
          [step](const QVariant &value) { step(value.toDouble()); });
  selectionMove_->start();
}

// The date row as the range has it, whatever a change in motion left of it.
void HistoryRangeControl::settleDateRow() {
  dateRow_->setGraphicsEffect(nullptr);
  dateRow_->setMaximumHeight(QWIDGETSIZE_MAX);
  dateRow_->setVisible(shownDates_);
}

void HistoryRangeControl::choose(const std::optional<HistoryRange> &preset) {
  if (preset) {
    if (setRange_) setRange_(*preset);
    return;
  }
  if (std::holds_alternative<HistoryRange::Custom>(range_.period)) return;
  const HistoryRange::Custom custom = customOf(range_, now_(), calendar_);
  initialized_ = true;
  from_ = custom.from;
  through_ = custom.through;
  // Shown at once, before the page hands the range back.
  range_ = HistoryRange{custom};
  sync();
  if (setRange_) setRange_(range_);
}

void HistoryRangeControl::pick(const DateField *picker, Date &state) {
  state = startOf(picker->date(), calendar_);
  commitCustomRange();
  sync();
}

void HistoryRangeControl::commitCustomRange() {
  if (!std::holds_alternative<HistoryRange::Custom>(range_.period)) return;
  range_ = HistoryRange::custom(from_, through_);
  if (setRange_) setRange_(range_);
}

void HistoryRangeControl::sync() {
  const bool custom = std::holds_alternative<HistoryRange::Custom>(range_.period);
  const std::array<HistoryRange, 4> presets = HistoryRange::presets();
  int shown = -1;
  for (int i = 0; i < segmentCount; ++i) {
    const bool selected = i < 4 ? !custom && range_ == presets[static_cast<std::size_t>(i)] : custom;
    segments_[static_cast<std::size_t>(i)]->setChecked(selected);
    if (selected) shown = i;
  }
  showChange(shown, custom);
  if (!custom) {
    // What the fields said of a date typed ends with the period it was typed for.
    fromPicker_->note().clear();
    throughPicker_->note().clear();
  }
  if (!custom || !initialized_) return;
  const Bounds bounds = customBounds(now_(), calendar_, from_, through_);
  // Shown, not stored: a stored day before the earliest stays in the range
  // until the user picks. A field keeps a date it shows already: setting it
  // again would write over what the user is typing.
  fromPicker_->showDate(dayOf(bounds.from, calendar_));
  fromPicker_->setAllowedRange(dayOf(bounds.earliest, calendar_), dayOf(bounds.through, calendar_));
  throughPicker_->showDate(dayOf(bounds.through, calendar_));
  throughPicker_->setAllowedRange(dayOf(bounds.from, calendar_), dayOf(bounds.latest, calendar_));
}

}  // namespace tw
