#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <vector>

#include "sampling/MenuBarReading.h"

class QPainter;

namespace tw {

// The tray icon: tray hosts show square icons, so the wide menu-bar picture cannot be one. It
// shows the same readings as one gauge per metric side by side, in ink or in the alert colour,
// the attention dot above the gauge it marks, and a small thermometer in the bottom-right corner
// while the machine is hot. With the gauges off it shows the figures instead, one line each, as
// large as the square allows. The tray's own colour is unknown (it need not follow the program's
// palette), so every gauge and figure sits on an edge of the opposite colour and reads on light and
// dark trays alike. Drawn on demand at whatever size the tray asks for.
struct TrayIconDrawing {
  // One part, in units of a 22-unit square.
  struct Part {
    enum class Kind { gaugeTrack, gaugeFill, attentionDot, thermometer, figure };

    Kind kind = Kind::gaugeTrack;
    QRectF frame;
    QColor color;
    QString text = {};  // a figure's

    friend bool operator==(const Part&, const Part&) = default;
  };

  static constexpr double side = 22;
  static constexpr double trackOpacity = 0.25;
  static constexpr double edgeWidth = 1;
  static constexpr double edgeOpacity = 0.9;

  std::vector<MenuBarReading> readings;
  AlertLevel thermalAlert = AlertLevel::none;
  QColor ink;
  bool showGauges = true;

  // The edge's colour: the opposite of the ink.
  QColor edge() const;

  std::vector<Part> parts() const;
  // Scaled to the square's side and centred in it.
  void paint(QPainter& painter, const QRectF& square) const;

  QIcon icon() const;
  // Until the first readings are drawn: the product mark.
  static QIcon markIcon();
};

}  // namespace tw
