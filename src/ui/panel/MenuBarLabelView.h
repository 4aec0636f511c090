#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

#include "sampling/MenuBarReading.h"

class QPainter;

namespace tw {

// The menu-bar item's picture: one block per reading (an optional gauge, the metric's name and its
// value), then a thermometer while the machine is hot; 22 high, as wide as its blocks. A pass draws
// one layer; a part a layer does not draw keeps its place at opacity 0, so layers line up.
struct MenuBarLabelView {
  enum class Layer {
    all,     // everything in black: a template picture
    plain,   // only the parts that do not alert
    alerts,  // only the parts that alert, in their colours
  };

  // One drawn part, in points from the picture's top-left corner.
  struct Part {
    enum class Kind { gaugeTrack, gaugeFill, label, attentionDot, value, thermometer };

    Kind kind = Kind::label;
    QRectF frame;
    QString text;  // label and value
    QColor color;
    double opacity = 1;

    friend bool operator==(const Part&, const Part&) = default;
  };

  static constexpr double height = 22;
  static constexpr double spacing = 6;
  static constexpr double blockSpacing = 2;
  static constexpr double gaugeWidth = 3;
  static constexpr double gaugeHeight = 16;
  static constexpr double labelSize = 7.5;
  static constexpr double valueSize = 11;
  static constexpr double dotSize = 4;
  static constexpr double thermometerSize = 13;
  static constexpr double trackOpacity = 0.25;

  std::vector<MenuBarReading> readings;
  bool showGauges = false;
  AlertLevel thermalAlert = AlertLevel::none;
  Layer layer = Layer::all;

  // Every block's text column is as wide as "100%" in the value font, rounded up to a whole point,
  // so the picture keeps its width as values change. Measured once.
  static double valueColumnWidth();

  std::vector<Part> parts() const;
  double width() const;
  // Draws this layer's parts; the painter's origin is the picture's top-left corner.
  void paint(QPainter& painter) const;

 private:
  struct Layout {
    std::vector<Part> parts;
    double width = 0;
  };
  Layout layout() const;
};

}  // namespace tw
