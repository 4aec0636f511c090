/*
 * Strokes a rounded outline in the style's focus accent, centred on the frame's edge, so half its
 * width falls outside the frame.
 */
#include "ui/kit/FocusRing.h"

#include <QPainter>
#include <QPen>

#include "ui/kit/Style.h"

namespace tw {

void paintFocusRing(QPainter& painter, const QPalette& palette, const QRectF& frame, double radius, double width) {
  painter.save();
  painter.setPen(QPen(Style::accentOfFocus(palette), width));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(frame, radius, radius);
  painter.restore();
}

}  // namespace tw
