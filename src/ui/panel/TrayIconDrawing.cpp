/*
 * Turns readings into a square tray icon in two steps. parts() computes the layout as a list of
 * frames and colours in a 22-unit square, with no painter involved; paint() scales that list to
 * the requested square and draws it. icon() and markIcon() hand the painting to a
 * PaintedIconEngine as a closure. The outlines of the figures are kept in an unguarded static
 * table, so painting has to stay on one thread.
 */
#include "ui/panel/TrayIconDrawing.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "sampling/Format.h"

#include "ui/kit/BrandMark.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/panel/PaintedIconEngine.h"

namespace tw {
namespace {

using Part = TrayIconDrawing::Part;

constexpr double kMargin = 1.5;
constexpr double kDotSize = 4;
constexpr double kGaugeTop = 6;
constexpr double kGaugeBottom = TrayIconDrawing::side - 1;
constexpr double kMaxGaugeWidth = 6;
constexpr double kThermometerWidth = 6;
constexpr double kThermometerHeight = 10;
// A figure fills this share of its line's height at most.
constexpr double kFigureFill = 0.92;

// The figures' outlines are drawn from a large font and scaled to the square.
const QFont& figureFont() {
  static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  static const QFont font = Style::pictureFont(100, QFont::Bold, device);
  return font;
}

// Laid out once per figure: the icon is drawn again at every change of the readings, from the same
// hundred or so strings.
QPainterPath outline(const QString& text) {
  static QHash<QString, QPainterPath> outlines;
  if (const auto known = outlines.constFind(text); known != outlines.cend()) return *known;
  // Bounds the memory: at 256 entries the whole table is dropped and fills again as figures are
  // drawn. Callers hold their own copy of a path, so clearing leaves theirs intact.
  if (outlines.size() >= 256) outlines.clear();
  QPainterPath path;
  // The baseline starts at the origin, so the glyphs lie mostly at negative y; paint() allows for
  // that when it places them.
  path.addText(0, 0, figureFont(), text);
  outlines.insert(text, path);
  return path;
}

// The widest figure, which sets the one size every figure is drawn at.
const QRectF& widestFigure() {
  static const QRectF bounds = outline(QStringLiteral("100")).boundingRect();
  return bounds;
}

}  // namespace

std::vector<Part> TrayIconDrawing::parts() const {
  // On a light ink (a dark tray) the alert colours take their dark-appearance variants.
  const bool dark = ink.lightnessF() > 0.5;
  const auto alertColor = [dark](AlertLevel level) { return Style::alertColor(level).resolve(dark); };

  const bool hot = thermalAlert != AlertLevel::none;
  // While hot, the thermometer's 6 units and a gap of 1 come off the right: 22 - 1.5 - 7 = 13.5,
  // which leaves an area of 12 instead of 19.
  const double right = side - kMargin - (hot ? kThermometerWidth + 1 : 0);
  const double area = right - kMargin;
  const int count = static_cast<int>(readings.size());
  const double gap = hot ? 1.5 : 2;
  // Three gauges in an area of 19 get (19 - 2 * 2) / 3 = 5 each; two would get 8.5 and are held at
  // 6. Without readings the division is skipped.
  const double width = count > 0 ? std::min(kMaxGaugeWidth, (area - (count - 1) * gap) / count) : 0;
  // Centres the row: two gauges of 6 with a gap of 2 take 14 of 19, so the first starts at 1.5 +
  // 2.5 = 4.
  const double start = kMargin + (area - (count * width + (count - 1) * gap)) / 2;
  const double height = kGaugeBottom - kGaugeTop;

  std::vector<Part> parts;
  const auto color = [&](const MenuBarReading& reading) {
    return reading.alert == AlertLevel::none ? ink : alertColor(reading.alert);
  };
  if (!showGauges) {
    // One line per figure, the attention dot before it.
    const bool marked =
        std::any_of(readings.begin(), readings.end(), [](const MenuBarReading& r) { return r.attention; });
    // One marked reading indents every line, so that all figures share the same box and therefore
    // the same size.
    const double textLeft = kMargin + (marked ? kDotSize + 1 : 0);
    const double line = count > 0 ? (side - 2 * kMargin) / count : 0;
    for (int i = 0; i < count; ++i) {
      const MenuBarReading& reading = readings[static_cast<std::size_t>(i)];
      const double top = kMargin + i * line;
      parts.push_back({Part::Kind::figure, QRectF(textLeft, top, right - textLeft, line), color(reading),
                       Format::percent(reading.value).remove(u'%')});
      if (reading.attention) {
        parts.push_back({Part::Kind::attentionDot, QRectF(kMargin, top + line / 2 - kDotSize / 2, kDotSize, kDotSize),
                         alertColor(AlertLevel::warning)});
      }
    }
  }
  for (int i = 0; showGauges && i < count; ++i) {
    const MenuBarReading& reading = readings[static_cast<std::size_t>(i)];
    const double x = start + i * (width + gap);
    // A missing value, a negative one and NaN give 0, as NaN fails the comparison; values above 1
    // are cut to 1. A level of 0.4 fills 6 of the 15 units, from y = 15 to 21.
    const double level = reading.value && *reading.value > 0 ? std::min(*reading.value, 1.0) : 0;
    // The track goes in before its fill because paint() draws the parts in list order.
    parts.push_back({Part::Kind::gaugeTrack, QRectF(x, kGaugeTop, width, height), color(reading)});
    parts.push_back(
        {Part::Kind::gaugeFill, QRectF(x, kGaugeBottom - level * height, width, level * height), color(reading)});
    if (reading.attention) {
      parts.push_back({Part::Kind::attentionDot,
                       QRectF(x + width / 2 - kDotSize / 2, kGaugeTop - 1 - kDotSize, kDotSize, kDotSize),
                       alertColor(AlertLevel::warning)});
    }
  }
  if (hot) {
    parts.push_back({Part::Kind::thermometer,
                     QRectF(side - kMargin - kThermometerWidth, kGaugeBottom - kThermometerHeight, kThermometerWidth,
                            kThermometerHeight),
                     alertColor(thermalAlert)});
  }
  return parts;
}

QColor TrayIconDrawing::edge() const {
  QColor color = ink.lightnessF() > 0.5 ? QColor(0, 0, 0) : QColor(255, 255, 255);
  color.setAlphaF(float(edgeOpacity));
  return color;
}

void TrayIconDrawing::paint(QPainter& painter, const QRectF& square) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double length = std::min(square.width(), square.height());
  painter.translate(square.center() - QPointF(length / 2, length / 2));
  painter.scale(length / side, length / side);
  painter.setPen(Qt::NoPen);
  const QColor edgeColor = edge();
  const std::vector<Part> all = parts();
  // The edges first, so that a neighbour's edge never covers a gauge.
  painter.setBrush(edgeColor);
  for (const Part& part : all) {
    // Growing the frame and the corner radius by the same width keeps the edge even round the
    // corners. A fill lies within its track and needs no edge of its own; figures get theirs in
    // the second pass.
    const QRectF around = part.frame.adjusted(-edgeWidth, -edgeWidth, edgeWidth, edgeWidth);
    if (part.kind == Part::Kind::gaugeTrack) painter.drawRoundedRect(around, 1 + edgeWidth, 1 + edgeWidth);
    if (part.kind == Part::Kind::attentionDot) painter.drawEllipse(around);
  }
  for (const Part& part : all) {
    switch (part.kind) {
      case Part::Kind::figure: {
        // Every figure at the size of the widest, right-aligned and centred on its line.
        const QRectF& widest = widestFigure();
        // The smaller ratio fits both width and height. Measuring "100" instead of the text itself
        // keeps a "7" and an "85" at one size.
        const double scale =
            std::min(part.frame.width() / widest.width(), part.frame.height() * kFigureFill / widest.height());
        const QPainterPath path = outline(part.text);
        const QPointF offset(part.frame.right() - path.boundingRect().right() * scale,
                             part.frame.center().y() - widest.center().y() * scale);
        // QTransform applies the last call first: the path is scaled, then moved by the offset.
        const QPainterPath placed = QTransform::fromTranslate(offset.x(), offset.y()).scale(scale, scale).map(path);
        // A stroke is centred on the outline, so a pen of twice the edge width leaves one edge
        // width outside; the fill then covers the inner half.
        painter.strokePath(placed, QPen(edgeColor, 2 * edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(placed, part.color);
        break;
      }
      case Part::Kind::gaugeTrack:
      case Part::Kind::gaugeFill: {
        if (part.frame.height() <= 0) break;
        QColor color = part.color;
        if (part.kind == Part::Kind::gaugeTrack) color.setAlphaF(color.alphaF() * float(trackOpacity));
        painter.setBrush(color);
        painter.drawRoundedRect(part.frame, 1, 1);
        break;
      }
      case Part::Kind::attentionDot:
        painter.setBrush(part.color);
        painter.drawEllipse(part.frame);
        break;
      case Part::Kind::thermometer:
        Symbols::paint(painter, QStringLiteral("thermometer.high"), part.frame, part.color);
        break;
    }
  }
  painter.restore();
}

QIcon TrayIconDrawing::icon() const {
  // The closure holds a copy of the drawing, because the icon may be painted after this object is
  // gone. QIcon takes ownership of the engine.
  return QIcon(new PaintedIconEngine(
      [drawing = *this](QPainter& painter, const QRectF& rect) { drawing.paint(painter, rect); }));
}

QIcon TrayIconDrawing::markIcon() {
  return QIcon(new PaintedIconEngine([](QPainter& painter, const QRectF& rect) { BrandMark::paint(painter, rect); }));
}

}  // namespace tw
