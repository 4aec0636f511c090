#pragma once

#include <QBrush>
#include <QRectF>

class QPainter;

namespace tw {

// A thin bar: a capsule track in the style's track colour with a capsule of `fill`, `fillWidth` long,
// from its leading edge (none for a width of 0 or less).
void paintBarTrack(QPainter& painter, const QRectF& track, double fillWidth, const QBrush& fill, bool dark);

}  // namespace tw
