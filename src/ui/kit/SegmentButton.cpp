/*
 * Draws one checkable segment, as a tinted capsule or a flat rounded rectangle. Two states feed
 * the painting: the checked flag switches the title's weight and colour at once, while the
 * emphasis fades the fill, tint and border. Neither changes the other, so whoever moves the
 * selection has to set both.
 */
#include "ui/kit/SegmentButton.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/CapsuleSurface.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr double kTitlePixelSize = 13;
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 5;
constexpr double kFlatRadius = 7;

// Interpolates each channel, alpha included: t = 0 gives `from`, t = 1 gives `to`. Nothing clamps
// t, so it has to stay within 0 to 1.
QColor mixed(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(
      float(from.redF() + (to.redF() - from.redF()) * t), float(from.greenF() + (to.greenF() - from.greenF()) * t),
      float(from.blueF() + (to.blueF() - from.blueF()) * t), float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

}  // namespace

SegmentButton::SegmentButton(const QString& title, const ViewContext* context, QWidget* parent)
    : QAbstractButton(parent), context_(context) {
  setText(title);
  setAccessibleName(title);
  setCheckable(true);
  // One choice of several, as a screen reader announces a radio button.
  makeOneAccessibleElement(*this, QAccessible::RadioButton);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
}

QSize SegmentButton::sizeHint() const {
  const QFontMetrics metrics(Style::systemFont(kTitlePixelSize, QFont::DemiBold, *this));
  // A title 40 pixels wide gives a width of 40 + 2 * 12 = 64.
  return {metrics.horizontalAdvance(text()) + 2 * kPaddingX, metrics.height() + 2 * kPaddingY};
}

void SegmentButton::setEmphasis(double emphasis) {
  // Setting the same value again costs no repaint.
  if (emphasis_ == emphasis) return;
  emphasis_ = emphasis;
  update();
}

void SegmentButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = Style::isDarkAppearance(palette());
  const bool selected = isChecked();
  // Half a pixel in, the one-pixel border is centred on the outermost pixels, so it stays sharp
  // and the widget's edge does not cut it.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (context_ && context_->surfacesAreFlat()) {
    QPainterPath shape;
    shape.addRoundedRect(frame, kFlatRadius, kFlatRadius);
    painter.fillPath(shape, mixed(Style::color(Style::PaletteColor::rowFill).resolve(dark),
                                  Style::color(Style::PaletteColor::accentFill).resolve(dark), emphasis_));
    if (emphasis_ > 0) {
      QColor border = Style::color(Style::PaletteColor::cardBorder).resolve(dark);
      // Scales the border's own alpha instead of replacing it: 0.13 at emphasis 0.5 becomes 0.065.
      border.setAlphaF(float(border.alphaF() * emphasis_));
      painter.setPen(QPen(border, 1));
      painter.drawPath(shape);
    }
  } else {
    const QColor accent = Style::color(Style::PaletteColor::accent).resolve(dark);
    paintCapsule(painter, frame, CapsuleLook::glass(accent, 0.35 * emphasis_, dark));
  }
  painter.setFont(Style::systemFont(kTitlePixelSize, selected ? QFont::DemiBold : QFont::Normal, *this));
  painter.setPen(selected ? Style::primaryText(palette()) : Style::secondaryText(palette()));
  painter.drawText(rect(), Qt::AlignCenter, text());
  if (hasFocus()) {
    const bool flat = context_ && context_->surfacesAreFlat();
    // The ring's radius matches the shape painted above: 7 when flat, half the height for a
    // capsule.
    paintFocusRing(painter, palette(), frame, flat ? kFlatRadius : frame.height() / 2);
  }
}

}  // namespace tw
