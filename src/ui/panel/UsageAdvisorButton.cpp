/*
 * Draws a capsule-shaped button with a mark and a title, and limits its clicks to that shape.
 * sizeHint() and paintEvent() measure the content with the same font, mark size and spacing, so a
 * change to one has to be made in the other or the content no longer fits its padding. The capsule
 * path serves both the painting and the hit test.
 */
#include "ui/panel/UsageAdvisorButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/kit/BrandMark.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Style.h"

namespace tw {
namespace {

// The mark grows with the title beside it.
double markHeight() { return Style::scaled(14.0); }
constexpr double spacing = 5;
constexpr double horizontalPadding = 9;
constexpr double verticalPadding = 3;

// A radius of half the height turns the short ends into semicircles.
QPainterPath capsule(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  return path;
}

}  // namespace

UsageAdvisorButton::UsageAdvisorButton(QWidget* parent) : QAbstractButton(parent) {
  setText(QStringLiteral("Usage Advisor"));
  setAccessibleName(QStringLiteral("Usage Advisor"));
  setToolTip(QStringLiteral("Open the Usage Advisor: your workflows and whether the RAM kept up"));
  setFont(Style::systemFont(Style::pointSize(Style::TextStyle::body), QFont::DemiBold, *this));
  setCursor(Qt::PointingHandCursor);
  // Tab reaches the button but a click leaves the focus where it was, so clicking does not bring
  // up the focus ring.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF UsageAdvisorButton::markSize() const {
  const QSizeF natural = BrandMark::naturalSize();
  // The height is fixed by the text scale and the width follows from the mark's natural
  // proportions.
  return {markHeight() * natural.width() / natural.height(), markHeight()};
}

QSize UsageAdvisorButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double width = horizontalPadding * 2 + markSize().width() + spacing + metrics.horizontalAdvance(text());
  const double height = verticalPadding * 2 + std::max(markHeight(), metrics.height());
  // Rounded up, because cutting off a fraction of a pixel would leave the content short of room.
  return {int(std::ceil(width)), int(std::ceil(height))};
}

bool UsageAdvisorButton::hitButton(const QPoint& position) const {
  return capsule(QRectF(rect())).contains(QPointF(position));
}

void UsageAdvisorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = Style::isDarkAppearance(palette());
  const QColor green = Style::color(Style::NamedColor::green).resolve(dark);
  const QRectF bounds(rect());

  QColor fill = green;
  // The tint deepens while the button is held down, from 0.14 to 0.14 * 1.6 = 0.224.
  fill.setAlphaF(float(0.14 * (isDown() ? 1.6 : 1.0)));
  painter.fillPath(capsule(bounds), fill);
  // Stroked inside the shape: the 1 px line sits half a pixel in.
  QColor stroke = green;
  stroke.setAlphaF(0.45f);
  painter.setPen(QPen(stroke, 1));
  // The painter has no brush at this point, so the path is stroked without covering the tint.
  painter.drawPath(capsule(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));

  const QFontMetricsF metrics(font());
  const QSizeF mark = markSize();
  const double contentWidth = mark.width() + spacing + metrics.horizontalAdvance(text());
  const double left = bounds.center().x() - contentWidth / 2;
  BrandMark::paint(painter, QRectF(left, bounds.center().y() - mark.height() / 2, mark.width(), mark.height()));
  painter.setPen(Style::primaryText(palette()));
  painter.setFont(font());
  // The title gets one pixel more than its measured width, as slack against rounding at its right
  // end.
  painter.drawText(
      QRectF(left + mark.width() + spacing, bounds.top(), metrics.horizontalAdvance(text()) + 1, bounds.height()),
      Qt::AlignLeft | Qt::AlignVCenter, text());
  if (hasFocus()) {
    const QRectF ring = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    paintFocusRing(painter, palette(), ring, ring.height() / 2);
  }
}

}  // namespace tw
