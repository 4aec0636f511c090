#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "history/values/UsageTotals.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"

class QVBoxLayout;

namespace tw {

// How the known memory-pressure time of a period divides into normal, warning and critical time:
// a donut with the elevated share (warning and critical) in its middle and legend lines under it.
class PressureShareRing final : public QWidget {
  Q_OBJECT

 public:
  struct Slice {
    QString name;
    double seconds = 0;
    Style::NamedColor color = Style::NamedColor::green;
    double opacity = 1;

    friend bool operator==(const Slice&, const Slice&) = default;
  };

  // Normal, Elevated (warning time alone) and Critical, each only when above 0; unknown time never.
  static std::vector<Slice> slices(const PressureDurations& pressure);
  // Warning and critical over known time; 0 without known time.
  static double elevatedShare(const PressureDurations& pressure);
  static QString centreText(const PressureDurations& pressure);
  // A line under the ring, after its colour's dot when it has one.
  struct LegendLine {
    std::optional<Style::NamedColor> dot;
    QString text;

    friend bool operator==(const LegendLine&, const LegendLine&) = default;
  };
  // Elevated, critical and unknown time, each only when above 0; normal time has no line.
  static std::vector<LegendLine> legendLines(const PressureDurations& pressure);
  static QString accessibleLabel(const PressureDurations& pressure);

  // `size`: the side of the square the ring is drawn in, at the default font size (its share text is a
  // fifth of it).
  PressureShareRing(const PressureDurations& pressure, double size, QWidget* parent = nullptr);

  const PressureDurations& pressure() const { return pressure_; }
  // New durations redraw the ring and change the legend lines in place.
  void setPressure(const PressureDurations& pressure);

 private:
  class LegendRow;
  void refresh();

  PressureDurations pressure_;
  QVBoxLayout* column_;
  QWidget* dial_;
  KeyedViews<std::optional<Style::NamedColor>, LegendRow*> legend_;
};

}  // namespace tw
