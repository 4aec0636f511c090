#pragma once

#include <QRectF>

class QPainter;
class QPalette;

namespace tw {

// The ring a control the project paints itself draws inside `frame` while it has the keyboard focus.
void paintFocusRing(QPainter& painter, const QPalette& palette, const QRectF& frame, double radius);

}  // namespace tw
