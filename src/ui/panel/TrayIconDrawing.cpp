#include "ui/panel/TrayIconDrawing.h"

#include <QPainter>
#include <algorithm>

#include "ui/panel/BrandMark.h"
#include "ui/panel/PaintedIconEngine.h"
#include "ui/panel/QuilloraStyle.h"
#include "ui/panel/Symbols.h"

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

}  // namespace

std::vector<Part> TrayIconDrawing::parts() const {
  // On a light ink (a dark tray) the alert colours take their dark-appearance variants.
  const bool dark = ink.lightnessF() > 0.5;
  const auto alertColor = [dark](AlertLevel level) { return QuilloraStyle::alertColor(level).resolve(dark); };

  const bool hot = thermalAlert != AlertLevel::none;
  const double right = side - kMargin - (hot ? kThermometerWidth + 1 : 0);
  const double area = right - kMargin;
  const int count = static_cast<int>(readings.size());
  const double gap = hot ? 1.5 : 2;
  const double width = count > 0 ? std::min(kMaxGaugeWidth, (area - (count - 1) * gap) / count) : 0;
  const double start = kMargin + (area - (count * width + (count - 1) * gap)) / 2;
  const double height = kGaugeBottom - kGaugeTop;

  std::vector<Part> parts;
  for (int i = 0; i < count; ++i) {
    const MenuBarReading& reading = readings[static_cast<std::size_t>(i)];
    const double x = start + i * (width + gap);
    const QColor color = reading.alert == AlertLevel::none ? ink : alertColor(reading.alert);
    const double level = reading.value && *reading.value > 0 ? std::min(*reading.value, 1.0) : 0;
    parts.push_back({Part::Kind::gaugeTrack, QRectF(x, kGaugeTop, width, height), color});
    parts.push_back({Part::Kind::gaugeFill, QRectF(x, kGaugeBottom - level * height, width, level * height), color});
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

void TrayIconDrawing::paint(QPainter& painter, const QRectF& square) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double length = std::min(square.width(), square.height());
  painter.translate(square.center() - QPointF(length / 2, length / 2));
  painter.scale(length / side, length / side);
  painter.setPen(Qt::NoPen);
  for (const Part& part : parts()) {
    switch (part.kind) {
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
  return QIcon(new PaintedIconEngine([drawing = *this](QPainter& painter, const QRectF& rect) {
    drawing.paint(painter, rect);
  }));
}

QIcon TrayIconDrawing::markIcon() {
  return QIcon(new PaintedIconEngine([](QPainter& painter, const QRectF& rect) { BrandMark::paint(painter, rect); }));
}

}  // namespace tw
