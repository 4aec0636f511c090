/*
 * Paints a scroll bar by hand but leaves its geometry to the widget style. paintEvent() lets the
 * style draw the arrows, asks it for the groove and slider rectangles, and fills a narrowed,
 * rounded version of each, the track first and the thumb over it. Along the bar the thumb keeps
 * the style's own position and length, so it is drawn where the style lets the pointer take hold
 * of it.
 */
#include "ui/kit/ListScrollBar.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

#include "ui/kit/Style.h"

namespace tw {

ListScrollBar::ListScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void ListScrollBar::paintEvent(QPaintEvent*) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The style's arrows, where it has them.
  option.subControls = QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine;
  style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);

  const QRectF groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
  const bool dark = Style::isDarkAppearance(palette());
  const double across = orientation() == Qt::Vertical ? groove.width() : groove.height();
  // A quarter comes off either side, so a groove 16 wide leaves a track 8 wide with a corner
  // radius of 4.
  const double inset = across / 4;
  const QRectF track =
      orientation() == Qt::Vertical ? groove.adjusted(inset, 0, -inset, 0) : groove.adjusted(0, inset, 0, -inset);
  const double radius = std::min(track.width(), track.height()) / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Style::color(Style::PaletteColor::trackFill).resolve(dark));
  painter.drawRoundedRect(track, radius, radius);
  if (maximum() <= minimum()) return;  // nothing to scroll: no thumb

  const QRectF slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  // The slider rectangle gives the place along the bar and the track the extent across it, so the
  // two shapes share their long edges.
  const QRectF thumb = orientation() == Qt::Vertical
                           ? QRectF(track.left(), slider.top(), track.width(), slider.height())
                           : QRectF(slider.left(), track.top(), slider.width(), track.height());
  painter.setBrush(isSliderDown() ? Style::primaryText(palette()) : Style::secondaryText(palette()));
  painter.drawRoundedRect(thumb, radius, radius);
}

}  // namespace tw
