/*
 * Composes the colours of a glass-like capsule, and paints a look in a fixed order: fills, rim,
 * then border.
 */
#include "ui/kit/CapsuleSurface.h"

#include <QPainter>

namespace tw {

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(float(opacity));
  return color;
}

CapsuleLook CapsuleLook::glass(const QColor& tint, double tintOpacity, bool dark) {
  CapsuleLook look;
  look.fills = {withOpacity(Qt::white, dark ? 0.06 : 0.18), withOpacity(tint, tintOpacity)};
  look.rim = SurfaceStroke{std::nullopt, Style::rimGradient(dark), 1};
  return look;
}

void paintCapsule(QPainter& painter, const QRectF& rect, const CapsuleLook& look) {
  const double radius = rect.height() / 2;
  paintSurfaceFills(painter, rect, radius, SurfaceLook{look.fills, {}});
  for (const std::optional<SurfaceStroke>& stroke : {look.rim, look.border}) {
    // A stroke without a plain colour, such as the gradient rim of glass(), is still drawn; one
    // whose colour is fully transparent is skipped.
    if (stroke && (!stroke->color || stroke->color->alpha() > 0))
      paintSurfaceStroke(painter, rect, radius, SurfaceLook{{}, *stroke});
  }
}

}  // namespace tw
