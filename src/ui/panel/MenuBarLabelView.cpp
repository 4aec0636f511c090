/*
 * Turns readings into a list of positioned parts and paints them. The layout walks the readings
 * once with a running x and appends the parts in painting order; the part list, the width and the
 * painting all come from that walk, run anew at each call. The layer decides only colour and
 * opacity, not geometry, so the plain and alerts passes of the same readings fall exactly over
 * each other. Fonts and text measurements live in function statics shared by every view, all taken
 * against one small bitmap.
 */
#include "ui/panel/MenuBarLabelView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "sampling/Format.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextWidths.h"

namespace tw {
namespace {

using Layer = MenuBarLabelView::Layer;
using Part = MenuBarLabelView::Part;

const QString kThermometer = QStringLiteral("thermometer.high");

// Fonts are sized against a bitmap's logical DPI, the device every layer is drawn on.
const QImage& referenceDevice() {
  static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  return device;
}

const QFont& labelFont() {
  static const QFont font = Style::pictureFont(MenuBarLabelView::labelSize, QFont::DemiBold, referenceDevice());
  return font;
}
const QFont& valueFont() {
  static const QFont font = Style::pictureFont(MenuBarLabelView::valueSize, QFont::DemiBold, referenceDevice());
  return font;
}

QString metricLabel(Metric metric) {
  switch (metric) {
    case Metric::cpu: return QStringLiteral("CPU");
    case Metric::gpu: return QStringLiteral("GPU");
    case Metric::ram: return QStringLiteral("RAM");
  }
  // A metric without a case gets an empty name; its block still takes the full column.
  return {};
}

// The alert colours are drawn as they are; black stands for the ink that tinting replaces.
QColor alertColor(AlertLevel level) { return Style::alertColor(level).light; }
QColor ink() { return Qt::black; }

// Gauge and value: a reading with an alert belongs to the alerts layer, one without to the plain.
double readingOpacity(Layer layer, AlertLevel alert) {
  // Must come before the comparison below, which would take this layer for the plain one and drop
  // the alerting readings.
  if (layer == Layer::all) return 1;
  const bool alerting = alert != AlertLevel::none;
  // Plain layer, no alert: false == false, so 1. Alerts layer, no alert: true == false, so 0. Each
  // reading is thus visible in exactly one of the two.
  return (layer == Layer::alerts) == alerting ? 1 : 0;
}

QColor readingColor(Layer layer, AlertLevel alert) {
  return layer == Layer::alerts && alert != AlertLevel::none ? alertColor(alert) : ink();
}

// A symbol set in a font of size s stands about 1.15 s high.
double thermometerHeight() { return MenuBarLabelView::thermometerSize * 1.15; }

double thermometerWidth() {
  const QSizeF natural = Symbols::naturalSize(kThermometer);
  // Keeps the symbol's proportions at a height of 13 * 1.15 = 14.95: a natural size of 10 by 20
  // would give a width of 7.475. The natural height must not be zero.
  return thermometerHeight() * natural.width() / natural.height();
}

// The picture is laid out again at every change of the readings, from a few labels and percentages.
double labelAdvance(const QString& text) {
  static TextWidths widths;
  return widths.of(labelFont(), text, &referenceDevice());
}

double valueAdvance(const QString& text) {
  static TextWidths widths;
  return widths.of(valueFont(), text, &referenceDevice());
}

}  // namespace

double MenuBarLabelView::valueColumnWidth() {
  static const double width =
      std::ceil(QFontMetricsF(valueFont(), &referenceDevice()).horizontalAdvance(QStringLiteral("100%")));
  return width;
}

MenuBarLabelView::Layout MenuBarLabelView::layout() const {
  const QFontMetricsF labelMetrics(labelFont(), &referenceDevice());
  const QFontMetricsF valueMetrics(valueFont(), &referenceDevice());
  const double columnWidth = valueColumnWidth();
  // The two lines overlap by one point.
  const double columnHeight = labelMetrics.height() + valueMetrics.height() - 1;
  // Centres the two lines as one block. With line heights of 10 and 14 the block is 23 high and
  // starts at -0.5, overhanging equally above and below.
  const double columnTop = (height - columnHeight) / 2;

  std::vector<Part> parts;
  double x = 0;
  for (const MenuBarReading& reading : readings) {
    // x is still 0 only before the first block, so the gap goes between blocks and not before the
    // first.
    if (x > 0) x += spacing;
    const double partOpacity = readingOpacity(layer, reading.alert);
    const QColor partColor = readingColor(layer, reading.alert);
    if (showGauges) {
      const QRectF track(x, (height - gaugeHeight) / 2, gaugeWidth, gaugeHeight);
      // A missing, zero or negative value gives an empty gauge, one above 1 a full gauge. The
      // track runs from y 3 to 19, so 0.25 fills 4 points, from 15 to 19.
      const double level = reading.value && *reading.value > 0 ? std::min(*reading.value, 1.0) : 0;
      const double fill = level * gaugeHeight;
      parts.push_back({Part::Kind::gaugeTrack, track, {}, partColor, partOpacity});
      parts.push_back(
          {Part::Kind::gaugeFill, QRectF(x, track.bottom() - fill, gaugeWidth, fill), {}, partColor, partOpacity});
      x += gaugeWidth + blockSpacing;
    }
    const QString label = metricLabel(reading.metric);
    const double labelWidth = labelAdvance(label);
    const QRectF labelFrame(x + (columnWidth - labelWidth) / 2, columnTop, labelWidth, labelMetrics.height());
    // The name stays in ink and in the plain layer even when its reading alerts; only gauge and
    // value move to the alerts layer.
    parts.push_back({Part::Kind::label, labelFrame, label, ink(), layer == Layer::alerts ? 0.0 : 1.0});
    if (reading.attention) {
      // Over the label at its trailing edge, moved 6 right and half a point up.
      const QRectF dot(labelFrame.right() - dotSize + 6, labelFrame.center().y() - dotSize / 2 - 0.5, dotSize, dotSize);
      // Pushed after the label so that it is painted over it. It belongs to the alerts layer
      // whatever the reading's own alert level, and adds nothing to the width.
      parts.push_back({Part::Kind::attentionDot,
                       dot,
                       {},
                       layer == Layer::alerts ? alertColor(AlertLevel::warning) : ink(),
                       layer == Layer::plain ? 0.0 : 1.0});
    }
    // The text is made from the reading as it came, not from the gauge's clamped level.
    const QString value = Format::percent(reading.value);
    const double valueWidth = valueAdvance(value);
    // A text wider than the column gets a negative offset and sticks out evenly on both sides,
    // while the next block stays where it was.
    const QRectF valueFrame(x + (columnWidth - valueWidth) / 2, labelFrame.bottom() - 1, valueWidth,
                            valueMetrics.height());
    parts.push_back({Part::Kind::value, valueFrame, value, partColor, partOpacity});
    // Advances by the column, not by the text. Two readings with gauges and a column of 28 end at
    // 2 * (3 + 2 + 28) + 6 = 72.
    x += columnWidth;
  }
  if (thermalAlert != AlertLevel::none) {
    // Without readings the thermometer starts at the left edge.
    if (x > 0) x += spacing;
    const QRectF frame(x, (height - thermometerHeight()) / 2, thermometerWidth(), thermometerHeight());
    parts.push_back({Part::Kind::thermometer,
                     frame,
                     {},
                     layer == Layer::alerts ? alertColor(thermalAlert) : ink(),
                     layer == Layer::plain ? 0.0 : 1.0});
    x = frame.right();
  }
  return {std::move(parts), x};
}

std::vector<Part> MenuBarLabelView::parts() const { return layout().parts; }

double MenuBarLabelView::width() const { return layout().width; }

void MenuBarLabelView::paint(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const Part& part : parts()) {
    if (part.opacity <= 0) continue;
    painter.setOpacity(part.opacity);
    switch (part.kind) {
      case Part::Kind::gaugeTrack:
      case Part::Kind::gaugeFill:
        // An empty gauge still has its fill part, with no height; there is nothing to draw for it.
        if (part.frame.height() <= 0) break;
        painter.setPen(Qt::NoPen);
        painter.setBrush(part.color);
        // setOpacity replaces the value set above rather than multiplying it, so the part's own
        // opacity is included here. The next part sets its own again.
        if (part.kind == Part::Kind::gaugeTrack) painter.setOpacity(part.opacity * trackOpacity);
        painter.drawRoundedRect(part.frame, 1, 1);
        break;
      case Part::Kind::label:
      case Part::Kind::value:
        painter.setFont(part.kind == Part::Kind::label ? labelFont() : valueFont());
        painter.setPen(part.color);
        // The frame is only as wide as the text's advance; unclipped, glyphs that reach past it
        // are drawn whole.
        painter.drawText(part.frame, Qt::AlignCenter | Qt::TextDontClip, part.text);
        break;
      case Part::Kind::attentionDot:
        painter.setPen(Qt::NoPen);
        painter.setBrush(part.color);
        painter.drawEllipse(part.frame);
        break;
      case Part::Kind::thermometer: Symbols::paint(painter, kThermometer, part.frame, part.color); break;
    }
  }
  painter.restore();
}

}  // namespace tw
