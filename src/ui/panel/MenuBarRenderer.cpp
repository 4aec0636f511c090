/*
 * Renders the label view into bitmaps and later combines them for display. A render first decides
 * whether anything alerts, then draws one black layer or two matching layers at the same scale.
 * Composing recolours the first layer and lays the alerts over it, so a new ink needs no new
 * layout.
 */
#include "ui/panel/MenuBarRenderer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace tw {

std::optional<MenuBarImage> MenuBarRenderer::render(const std::vector<MenuBarReading>& readings, bool showGauges,
                                                    AlertLevel thermalAlert) {
  // Attention counts too: its dot is coloured only in the alerts layer.
  const bool alerting = thermalAlert != AlertLevel::none ||
                        std::any_of(readings.begin(), readings.end(),
                                    [](const MenuBarReading& r) { return r.alert != AlertLevel::none || r.attention; });
  const double scale = screenScale();
  if (!alerting) {
    QImage all = renderLayer({readings, showGauges, AlertLevel::none, MenuBarLabelView::Layer::all}, scale);
    if (all.isNull()) return std::nullopt;
    return MenuBarImage{std::move(all), QImage()};
  }
  QImage plain = renderLayer({readings, showGauges, thermalAlert, MenuBarLabelView::Layer::plain}, scale);
  // If either layer fails there is no picture at all, rather than one lacking its alerts.
  if (plain.isNull()) return std::nullopt;
  QImage alerts = renderLayer({readings, showGauges, thermalAlert, MenuBarLabelView::Layer::alerts}, scale);
  if (alerts.isNull()) return std::nullopt;
  return MenuBarImage{std::move(plain), std::move(alerts)};
}

QImage MenuBarRenderer::renderLayer(const MenuBarLabelView& view, double scale) {
  // Rounded up so that a fractional scale cuts nothing off: 22 points at 1.25 are 27.5, hence 28
  // pixels.
  const QSize pixels(static_cast<int>(std::ceil(view.width() * scale)),
                     static_cast<int>(std::ceil(MenuBarLabelView::height * scale)));
  // Without readings and thermometer the width is 0, which ends here as a null image.
  if (pixels.isEmpty()) return {};
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  // Set before the painter begins, so that the view can draw in points.
  image.setDevicePixelRatio(scale);
  // A new QImage's pixels are uninitialised.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  view.paint(painter);
  return image;
}

double MenuBarRenderer::screenScale() {
  std::vector<double> ratios;
  for (const QScreen* screen : QGuiApplication::screens()) ratios.push_back(screen->devicePixelRatio());
  return screenScale(ratios);
}

double MenuBarRenderer::screenScale(const std::vector<double>& screenRatios) {
  if (screenRatios.empty()) return 2;
  return *std::max_element(screenRatios.begin(), screenRatios.end());
}

QImage MenuBarRenderer::composed(const MenuBarImage& image, const QColor& ink) {
  QImage result = image.plain.copy();
  result.setDevicePixelRatio(image.plain.devicePixelRatio());
  QPainter painter(&result);
  const QRectF all(QPointF(0, 0), image.size());
  // SourceIn keeps the layer's alpha and replaces its colour, so the gauge track stays at a
  // quarter of the ink's strength.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(all, ink);
  if (!image.isTemplate()) {
    // Back to normal drawing, as SourceIn would cut the alerts to the shape of the plain layer.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(all, image.alerts);
  }
  return result;
}

}  // namespace tw
