#pragma once

#include <QRectF>

class QPainter;
class QPalette;

namespace tw {

// The ring a control the project paints itself draws while it has the keyboard focus: a line `width` wide
// centred on `frame`.
void paintFocusRing(QPainter& painter, const QPalette& palette, const QRectF& frame, double radius, double width = 1);

}  // namespace tw
