/*
 * Draws SVG glyphs from the resources, tinted in one colour. A name goes through `renderer`, which
 * swaps one without a drawing for the fallback and keeps the parsed drawing in a static map for
 * later calls. `naturalSize` and `paint` both read the drawing's view box there, so a size
 * measured by one matches what the other draws.
 */
#include "ui/kit/Symbols.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <map>
#include <memory>

namespace tw::Symbols {
namespace {

const QString kFallback = QStringLiteral("fallback");

QString resourcePath(const QString& name) { return QStringLiteral(":/symbols/%1.svg").arg(name); }

// Each drawing is parsed once.
QSvgRenderer& renderer(const QString& name) {
  static std::map<QString, std::unique_ptr<QSvgRenderer>> renderers;
  const QString key = contains(name) ? name : kFallback;
  auto& slot = renderers[key];
  if (!slot) slot = std::make_unique<QSvgRenderer>(resourcePath(key));
  return *slot;
}

// How many device pixels one logical unit of the painter covers.
double deviceScale(const QPainter& painter) {
  const QTransform transform = painter.deviceTransform();
  // The determinant is the factor by which areas grow, so its root is the scale of a side whatever
  // the rotation: doubling both ways gives 4, hence 2.
  return std::sqrt(std::abs(transform.determinant()));
}

}  // namespace

// The fallback's own name counts as having no drawing, though `renderer` still draws it, as both
// cases end at the same key.
bool contains(const QString& name) { return name != kFallback && QFile::exists(resourcePath(name)); }

QSizeF naturalSize(const QString& name) { return renderer(name).viewBoxF().size(); }

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color) {
  QSvgRenderer& svg = renderer(name);
  const QSizeF natural = svg.viewBoxF().size();
  if (rect.isEmpty() || natural.isEmpty()) return;
  // A 20 by 10 drawing in a 30 by 30 rect becomes 30 by 15, with 7.5 left free above and below.
  const QSizeF fitted = natural.scaled(rect.size(), Qt::KeepAspectRatio);
  const QRectF target(rect.center().x() - fitted.width() / 2, rect.center().y() - fitted.height() / 2, fitted.width(),
                      fitted.height());

  // Drawn in black at the device's scale, then tinted: the glyph's ink takes the colour.
  const double scale = std::max(deviceScale(painter), 1.0);
  // At least one pixel each way, since a painter cannot draw on an empty image.
  QImage glyph((fitted * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  {
    QPainter glyphPainter(&glyph);
    glyphPainter.setRenderHint(QPainter::Antialiasing);
    svg.render(&glyphPainter, QRectF(QPointF(0, 0), glyph.size()));
    // SourceIn keeps the coverage already drawn and takes only the colour from the fill, so soft
    // edges survive.
    glyphPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    glyphPainter.fillRect(glyph.rect(), color);
  }
  glyph.setDevicePixelRatio(scale);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, glyph);
  painter.restore();
}

}  // namespace tw::Symbols
