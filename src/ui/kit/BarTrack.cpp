/*
 * Draws a bar as two capsules, the fill over the track, and leaves the painter's state as it was.
 */
#include "ui/kit/BarTrack.h"

#include <QPainter>
#include <algorithm>

#include "ui/kit/Style.h"

namespace tw {

void paintBarTrack(QPainter& painter, const QRectF& track, double fillWidth, const QBrush& fill, bool dark) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double radius = track.height() / 2;
  painter.setBrush(Style::color(Style::PaletteColor::trackFill).resolve(dark));
  painter.drawRoundedRect(track, radius, radius);
  if (fillWidth > 0) {
    painter.setBrush(fill);
    // The fill ends with the track: a width of 150 on a track 100 long is drawn as 100.
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(std::min(fillWidth, track.width()), track.height())), radius,
                            radius);
  }
  painter.restore();
}

}  // namespace tw
