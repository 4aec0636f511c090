#include "ui/advisor/HistoryRangeControl.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis/HistoryWindow.h"
#include "ui/kit/CapsuleSurface.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/FocusedWheel.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr double kSegmentPixelSize = 13;
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 5;
constexpr double kFlatRadius = 7;

QDate dayOf(Date date, const QTimeZone &calendar) {
  return QDateTime::fromSecsSinceEpoch(
             static_cast<qint64>(std::floor(date.secondsSince1970)), calendar)
      .date();
}

Date startOf(QDate day, const QTimeZone &calendar) {
  return Date{static_cast<double>(day.startOfDay(calendar).toSecsSinceEpoch())};
}

QColor mixed(const QColor &from, const QColor &to, double t) {
  return QColor::fromRgbF(
      float(from.redF() + (to.redF() - from.redF()) * t),
      float(from.greenF() + (to.greenF() - from.greenF()) * t),
      float(from.blueF() + (to.blueF() - from.blueF()) * t),
      float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// One period: a capsule of glass, or a flat rounded rectangle with a border
// while selected. `emphasis` runs from 0 to 1 as the selection moves onto it.
class Segment final : public QAbstractButton {
public:
  Segment(const QString &title, const ViewContext *context, QWidget *parent)
      : QAbstractButton(parent), context_(context) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override {
    // As wide as its semibold title, so the selection moving does not shift the
    // row.
    const QFontMetrics metrics(
        Style::systemFont(kSegmentPixelSize, QFont::DemiBold, *this));
    return {metrics.horizontalAdvance(text()) + 2 * kPaddingX,
            metrics.height() + 2 * kPaddingY};
  }

  void setEmphasis(double emphasis) {
    if (emphasis_ == emphasis)
      return;
    emphasis_ = emphasis;
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Style::isDarkAppearance(palette());
    const bool selected = isChecked();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (context_ && context_->surfacesAreFlat()) {
      QPainterPath shape;
      shape.addRoundedRect(frame, kFlatRadius, kFlatRadius);
      painter.fillPath(
          shape,
          mixed(Style::color(Style::PaletteColor::rowFill).resolve(dark),
                Style::color(Style::PaletteColor::accentFill).resolve(dark),
                emphasis_));
      if (emphasis_ > 0) {
        QColor border =
            Style::color(Style::PaletteColor::cardBorder).resolve(dark);
        border.setAlphaF(float(border.alphaF() * emphasis_));
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
      }
    } else {
      const QColor accent =
          Style::color(Style::PaletteColor::accent).resolve(dark);
      paintCapsule(painter, frame,
                   CapsuleLook::glass(accent, 0.35 * emphasis_, dark));
    }
    painter.setFont(Style::systemFont(
        kSegmentPixelSize, selected ? QFont::DemiBold : QFont::Normal, *this));
    painter.setPen(selected ? Style::primaryText(palette())
                            : Style::secondaryText(palette()));
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
      const bool flat = context_ && context_->surfacesAreFlat();
      paintFocusRing(painter, palette(), frame, flat ? kFlatRadius : frame.height() / 2);
    }
  }

private:
  const ViewContext *context_;
  double emphasis_ = 0;
};

} // namespace

HistoryRangeControl::Bounds
HistoryRangeControl::customBounds(Date now, const QTimeZone &calendar,
                                  Date from, Date through) {
  // The retention window starts at the day 365 days before today.
  const Date earliest = HistoryWindow::retention(now, calendar).start;
  const Date latest = std::max(earliest, now);
  const Date boundThrough = std::min(std::max(earliest, through), latest);
  const Date boundFrom = std::min(std::max(earliest, from), boundThrough);
  return {earliest, latest, boundFrom, boundThrough};
}

HistoryRange::Custom HistoryRangeControl::customOf(const HistoryRange &preset,
                                                   Date now,
                                                   const QTimeZone &calendar) {
  const HistoryWindow window(preset, now, calendar);
  if (window.days.empty())
    return {window.start, now};
  return {window.days.front().start, std::min(now, window.days.back().start)};
}

HistoryRangeControl::HistoryRangeControl(SetRange setRange, Now now,
                                         const ViewContext *context,
                                         QWidget *parent)
    : QWidget(parent), setRange_(std::move(setRange)), now_(std::move(now)),
      context_(context), selectionMove_(new QVariantAnimation(this)) {
  selectionMove_->setDuration(selectionMilliseconds);
  selectionMove_->setEasingCurve(QEasingCurve::OutCubic);
  selectionMove_->setStartValue(0.0);
  selectionMove_->setEndValue(1.0);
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
        i < 4
            ? std::optional<HistoryRange>(presets[static_cast<std::size_t>(i)])
            : std::nullopt;
    auto *segment =
        new Segment(preset ? preset->shortTitle() : QStringLiteral("Custom"),
                    context_, segmentRow_);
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
  auto *dates = new QHBoxLayout(dateRow_);
  dates->setContentsMargins(0, 0, 0, 0);
  dates->setSpacing(12);
  auto picker = [this, dates](const QString &title, Date *state) {
    auto *pair = new QHBoxLayout;
    pair->setSpacing(6);
    pair->addWidget(new TextView(title, Style::TextStyle::body, dateRow_));
    auto *edit = new QDateEdit(dateRow_);
    edit->setCalendarPopup(true);
    edit->setAccessibleName(title);
    takeWheelOnlyWithFocus(*edit);
    pair->addWidget(edit);
    dates->addLayout(pair);
    connect(edit, &QDateEdit::dateChanged, this,
            [this, edit, state] { pick(edit, *state); });
    return edit;
  };
  fromPicker_ = picker(QStringLiteral("From"), &from_);
  throughPicker_ = picker(QStringLiteral("Through"), &through_);
  dates->addStretch(1);
  column->addWidget(dateRow_);
  if (context_)
    connect(context_, &ViewContext::changed, segmentRow_,
            qOverload<>(&QWidget::update));
  sync();
}

void HistoryRangeControl::setRange(const HistoryRange &range,
                                   const QTimeZone &calendar) {
  range_ = range;
  calendar_ = calendar;
  sync();
}

void HistoryRangeControl::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (initialized_)
    return;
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

bool HistoryRangeControl::isAnimating() const {
  return selectionMove_->state() == QAbstractAnimation::Running;
}

void HistoryRangeControl::showSelection(int selected) {
  if (selected == shownSelection_)
    return;
  const int previous = shownSelection_;
  shownSelection_ = selected;
  selectionMove_->stop();
  disconnect(selectionMove_, &QVariantAnimation::valueChanged, this, nullptr);
  auto *from = previous >= 0 ? static_cast<Segment *>(
                                   segments_[std::size_t(previous)])
                             : nullptr;
  auto *to = selected >= 0
                 ? static_cast<Segment *>(segments_[std::size_t(selected)])
                 : nullptr;
  for (QAbstractButton *segment : segments_)
    static_cast<Segment *>(segment)->setEmphasis(segment == to ? 1 : 0);
  // The first selection, a hidden control and reduced motion show at once.
  if (!isVisible() || (context_ && context_->reduceMotion()))
    return;
  auto step = [from, to](double t) {
    if (from)
      from->setEmphasis(1 - t);
    if (to)
      to->setEmphasis(t);
  };
  step(0);
  connect(selectionMove_, &QVariantAnimation::valueChanged, this,
          [step](const QVariant &value) { step(value.toDouble()); });
  selectionMove_->start();
}

void HistoryRangeControl::choose(const std::optional<HistoryRange> &preset) {
  if (preset) {
    if (setRange_)
      setRange_(*preset);
    return;
  }
  if (std::holds_alternative<HistoryRange::Custom>(range_.period))
    return;
  const HistoryRange::Custom custom = customOf(range_, now_(), calendar_);
  initialized_ = true;
  from_ = custom.from;
  through_ = custom.through;
  // Shown at once, before the page hands the range back.
  range_ = HistoryRange{custom};
  sync();
  if (setRange_)
    setRange_(range_);
}

void HistoryRangeControl::pick(QDateEdit *picker, Date &state) {
  state = startOf(picker->date(), calendar_);
  commitCustomRange();
  sync();
}

void HistoryRangeControl::commitCustomRange() {
  if (!std::holds_alternative<HistoryRange::Custom>(range_.period))
    return;
  range_ = HistoryRange::custom(from_, through_);
  if (setRange_)
    setRange_(range_);
}

void HistoryRangeControl::sync() {
  const bool custom =
      std::holds_alternative<HistoryRange::Custom>(range_.period);
  const std::array<HistoryRange, 4> presets = HistoryRange::presets();
  int shown = -1;
  for (int i = 0; i < segmentCount; ++i) {
    const bool selected =
        i < 4 ? !custom && range_ == presets[static_cast<std::size_t>(i)]
              : custom;
    segments_[static_cast<std::size_t>(i)]->setChecked(selected);
    if (selected)
      shown = i;
  }
  showSelection(shown);
  dateRow_->setVisible(custom);
  if (!custom || !initialized_)
    return;
  const Bounds bounds = customBounds(now_(), calendar_, from_, through_);
  // Shown, not stored: a stored day before the earliest stays in the range
  // until the user picks.
  const QSignalBlocker blockFrom(fromPicker_);
  const QSignalBlocker blockThrough(throughPicker_);
  fromPicker_->setDateRange(dayOf(bounds.earliest, calendar_),
                            dayOf(bounds.through, calendar_));
  fromPicker_->setDate(dayOf(bounds.from, calendar_));
  throughPicker_->setDateRange(dayOf(bounds.from, calendar_),
                               dayOf(bounds.latest, calendar_));
  throughPicker_->setDate(dayOf(bounds.through, calendar_));
}

} // namespace tw
