/*
 * Draws a checkable button as a title with a sliding track to its right. The checked state is
 * QAbstractButton's own, and painting reads it for the track's colour and the knob's side, with no
 * animation between. sizeHint and track() have to agree on the scaled track, the spacing and the
 * ring's room, or the title and track would overlap or be cut off.
 */
#include "ui/kit/Switch.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/kit/FocusRing.h"
#include "ui/kit/Style.h"

namespace tw {
namespace {

// The track at the default font size; it grows with the title beside it.
constexpr QSizeF kTrack(32, 18);
constexpr double kKnobInset = 2;
constexpr int kSpacing = 8;
// Room for the focus ring outside the track.
constexpr int kRingRoom = 3;

}  // namespace

Switch::Switch(const QString& title, QWidget* parent) : QAbstractButton(parent) {
  setText(title);
  setAccessibleName(title);
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(Style::font(Style::TextStyle::body, *this));
}

QSize Switch::sizeHint() const {
  const QFontMetrics metrics(font());
  const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text()) + kSpacing;
  const QSizeF track = Style::scaled(kTrack);
  // At the default size a title 50 pixels wide gives 50 + 8 + 32 + 3 = 93, and the height is at
  // least 18 + 2 * 3 = 24.
  return {textWidth + int(std::ceil(track.width())) + kRingRoom,
          std::max(metrics.height(), int(std::ceil(track.height())) + 2 * kRingRoom)};
}

QRectF Switch::track() const {
  const QSizeF track = Style::scaled(kTrack);
  // Placed from the right edge: in that 93 by 24 widget the track starts at 93 - 3 - 32 = 58 and 3
  // from the top.
  return {width() - kRingRoom - track.width(), (height() - track.height()) / 2, track.width(), track.height()};
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = Style::isDarkAppearance(palette());
  // Set before anything is drawn, so title, track and knob fade together.
  if (!isEnabled()) painter.setOpacity(0.5);

  const QRectF frame = track();
  painter.setFont(font());
  painter.setPen(Style::primaryText(palette()));
  painter.drawText(QRectF(0, 0, frame.left() - kSpacing, height()), Qt::AlignRight | Qt::AlignVCenter, text());

  const double radius = frame.height() / 2;
  QPainterPath shape;
  shape.addRoundedRect(frame, radius, radius);
  if (isChecked()) {
    painter.fillPath(shape, Style::color(Style::PaletteColor::accent).resolve(dark));
  } else {
    QColor off = Style::primaryText(palette());
    off.setAlphaF(dark ? 0.2f : 0.12f);
    painter.fillPath(shape, off);
  }
  const double knob = frame.height() - 2 * kKnobInset;
  // With the track from 58 to 90, the knob is 18 - 2 * 2 = 14 wide and starts at 60 when off, at
  // 74 when on.
  const double knobLeft = isChecked() ? frame.right() - kKnobInset - knob : frame.left() + kKnobInset;
  const QRectF knobFrame(knobLeft, frame.top() + kKnobInset, knob, knob);
  // A faint edge keeps the white knob apart from a light track.
  QColor edge = Qt::black;
  edge.setAlphaF(0.15f);
  painter.setPen(QPen(edge, 0.5));
  painter.setBrush(dark && !isChecked() ? QColor(0xd8, 0xd8, 0xd8) : QColor(Qt::white));
  painter.drawEllipse(knobFrame);

  // The ring's frame stays within the 3 pixels kept free, and its radius grows by the same 2.5 so
  // its curve runs parallel to the track's.
  if (hasFocus()) paintFocusRing(painter, palette(), frame.adjusted(-2.5, -2.5, 2.5, 2.5), radius + 2.5);
}

void Switch::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) updateGeometry();
  QAbstractButton::changeEvent(event);
}

}  // namespace tw
