/*
 * Turns a period's pressure durations into a donut, the legend lines under it and one spoken
 * label. Static functions derive the slices, texts and legend lines from the durations, and the
 * widgets show what these return. The dial holds its own copy of the durations and works out its
 * slices at every paint, while the legend rows are kept between reports and matched by their dot
 * colour. New durations must therefore reach both: setPressure hands them to the dial and then
 * runs refresh for the legend and the label.
 */
#include "ui/advisor/PressureShareRing.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The hole's radius as a part of the outer radius: a ring 100 wide has an outer radius of 50 and
// an inner one of 33.
constexpr double kInnerRatio = 0.66;
// Half the gap between neighbours: a sector gives up this much along both edges, so two of them
// stand about 1 apart.
constexpr double kInset = 0.5;
constexpr double kCorner = 3;

// Needs known time above 0, since the division has no guard here; accessibleLabel returns before
// calling it otherwise.
QString share(double seconds, double known) { return Format::percentBounded(seconds / known); }

// A point at `radius` from `centre`, `degrees` clockwise from the top.
QPointF polar(QPointF centre, double radius, double degrees) {
  const double radians = degrees * std::numbers::pi / 180;
  // Sine goes to x and cosine is subtracted from y because y grows downwards in a widget: 0
  // degrees lies straight above the centre, 90 to its right.
  return {centre.x() + radius * std::sin(radians), centre.y() - radius * std::cos(radians)};
}

// The sector shrunk by the corner radius on every side and by the inset along its two edges; the
// round-joined stroke of the corner radius's double width grows it back with rounded corners.
QPainterPath shrunkSector(QPointF centre, double inner, double outer, double start, double sweep) {
  QPainterPath path;
  const double innerEdge = inner + kCorner;
  const double outerEdge = outer - kCorner;
  const double toDegrees = 180 / std::numbers::pi;
  // Dividing a length along the arc by the radius gives the angle. In a ring 100 wide the outer
  // edge sits at 47, where 3.5 is about 4.3 degrees, and the inner one at 36, where it is about
  // 5.6. Held to half the sweep, a very thin slice folds into a line instead of turning inside
  // out, and the rounding stroke still gives it width.
  const double outerTrim = std::min((kInset + kCorner) / outerEdge * toDegrees, sweep / 2);
  const double innerTrim = std::min((kInset + kCorner) / innerEdge * toDegrees, sweep / 2);
  const QRectF outerBox(centre.x() - outerEdge, centre.y() - outerEdge, 2 * outerEdge, 2 * outerEdge);
  const QRectF innerBox(centre.x() - innerEdge, centre.y() - innerEdge, 2 * innerEdge, 2 * innerEdge);
  // Qt's arcs run counter-clockwise from three o'clock.
  path.moveTo(polar(centre, outerEdge, start + outerTrim));
  // An angle clockwise from the top is 90 minus that angle for Qt, and a negative length runs
  // clockwise. A sector from 0 to 90 degrees trimmed by 4.3 starts at 85.7 and spans -81.4. The
  // inner arc runs back with a positive length, so the outline closes without crossing itself.
  path.arcTo(outerBox, 90 - (start + outerTrim), -(sweep - 2 * outerTrim));
  path.lineTo(polar(centre, innerEdge, start + sweep - innerTrim));
  path.arcTo(innerBox, 90 - (start + sweep - innerTrim), sweep - 2 * innerTrim);
  path.closeSubpath();
  return path;
}

// The donut with the elevated share and "elevated" in its middle.
class RingDial final : public QWidget {
 public:
  RingDial(const PressureDurations& pressure, double size, QWidget* parent)
      : QWidget(parent), pressure_(pressure), size_(size) {
    // The scaled side is rounded up and fixed here, while size_ stays unscaled for the font of the
    // share text.
    const int side = int(std::ceil(Style::scaled(size)));
    setFixedSize(side, side);
  }

  void setPressure(const PressureDurations& pressure) {
    pressure_ = pressure;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Style::isDarkAppearance(palette());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = width() / 2.0;
    const double inner = outer * kInnerRatio;
    const std::vector<PressureShareRing::Slice> slices = PressureShareRing::slices(pressure_);
    // Slices hold only times above 0, so the total is above 0 whenever the loop below divides by
    // it. Without slices just the two texts are painted.
    double total = 0;
    for (const PressureShareRing::Slice& slice : slices) total += slice.seconds;
    double start = 0;
    for (const PressureShareRing::Slice& slice : slices) {
      QColor color = Style::color(slice.color).resolve(dark);
      color.setAlphaF(float(color.alphaF() * slice.opacity));
      // Normal 2700, warning 600 and critical 300 seconds give sweeps of 270, 60 and 30 degrees,
      // laid clockwise from the top.
      const double sweep = 360 * slice.seconds / total;
      if (slices.size() == 1) {
        // One slice is the whole ring, with no gap to cut and no corner to round.
        QPainterPath ring;
        // A painter path fills by the odd-even rule unless told otherwise, so the second ellipse
        // cuts the hole out of the first.
        ring.addEllipse(centre, outer, outer);
        ring.addEllipse(centre, inner, inner);
        painter.fillPath(ring, color);
      } else {
        // Filled once as a whole, so a translucent colour does not darken where the rounding overlaps.
        QPainterPathStroker rounding;
        rounding.setWidth(2 * kCorner);
        rounding.setJoinStyle(Qt::RoundJoin);
        rounding.setCapStyle(Qt::RoundCap);
        const QPainterPath path = shrunkSector(centre, inner, outer, start, sweep);
        painter.fillPath(rounding.createStroke(path).united(path), color);
      }
      start += sweep;
    }

    const QFont shareFont = Style::systemFont(size_ * 0.2, QFont::Bold, *this);
    const QFont captionFont = Style::font(Style::TextStyle::caption2, *this);
    const QFontMetricsF shareMetrics(shareFont);
    const QFontMetricsF captionMetrics(captionFont);
    // Both text lines are centred as one block: heights of 24 and 14 put its top 19 above the
    // centre.
    const double top = centre.y() - (shareMetrics.height() + captionMetrics.height()) / 2;
    painter.setFont(shareFont);
    painter.setPen(Style::primaryText(palette()));
    painter.drawText(QRectF(0, top, width(), shareMetrics.height()), Qt::AlignCenter,
                     PressureShareRing::centreText(pressure_));
    painter.setFont(captionFont);
    painter.setPen(Style::secondaryText(palette()));
    painter.drawText(QRectF(0, top + shareMetrics.height(), width(), captionMetrics.height()), Qt::AlignCenter,
                     QStringLiteral("elevated"));
  }

 private:
  PressureDurations pressure_;
  double size_;
};

// The 6-point dot before a legend line.
class LegendDot final : public QWidget {
 public:
  LegendDot(Style::NamedColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(Style::scaled(QSize(6, 6)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Style::color(color_).resolve(Style::isDarkAppearance(palette())));
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  Style::NamedColor color_;
};

}  // namespace

// A line under the ring: its colour's dot, when it has one, and its text.
class PressureShareRing::LegendRow final : public QWidget {
 public:
  // The dot is settled here and only the text can change later. That is enough because refresh
  // identifies a row by its dot, so a line of another colour is another row.
  LegendRow(const LegendLine& line, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (line.dot) row->addWidget(new LegendDot(*line.dot, this), 0, Qt::AlignVCenter);
    text_ = new TextView(line.text, Style::TextStyle::caption2, this);
    text_->setTone(TextTone::secondary());
    row->addWidget(text_, 0, Qt::AlignVCenter);
  }

  void setText(const QString& text) { text_->setText(text); }

 private:
  TextView* text_;
};

// The order of the candidates is the drawing order clockwise from the top. Leaving out empty
// states also lets the dial recognise an unbroken ring by a slice count of one.
std::vector<PressureShareRing::Slice> PressureShareRing::slices(const PressureDurations& pressure) {
  const std::vector<Slice> candidates{
      {QStringLiteral("Normal"), pressure.normal, Style::NamedColor::green, 0.75},
      {QStringLiteral("Elevated"), pressure.warning, Style::NamedColor::orange, 1},
      {QStringLiteral("Critical"), pressure.critical, Style::NamedColor::red, 1},
  };
  std::vector<Slice> slices;
  for (const Slice& slice : candidates) {
    if (slice.seconds > 0) slices.push_back(slice);
  }
  return slices;
}

double PressureShareRing::elevatedShare(const PressureDurations& pressure) {
  const double known = pressure.known();
  return known > 0 ? pressure.elevated() / known : 0;
}

QString PressureShareRing::centreText(const PressureDurations& pressure) {
  return Format::percentBounded(elevatedShare(pressure));
}

// "Elevated" is warning time alone here, while the share in the ring's middle counts critical time
// too. With 600 seconds of warning and 300 of critical in 3600 known, the middle stands for 25
// percent and this line for the 600 seconds.
std::vector<PressureShareRing::LegendLine> PressureShareRing::legendLines(const PressureDurations& pressure) {
  std::vector<LegendLine> lines;
  if (pressure.warning > 0) {
    lines.push_back({Style::NamedColor::orange, QStringLiteral("Elevated ") + Format::duration(pressure.warning)});
  }
  if (pressure.critical > 0) {
    lines.push_back({Style::NamedColor::red, QStringLiteral("Critical ") + Format::duration(pressure.critical)});
  }
  if (pressure.unknown > 0)
    lines.push_back({std::nullopt, Format::duration(pressure.unknown) + QStringLiteral(" unknown")});
  return lines;
}

QString PressureShareRing::accessibleLabel(const PressureDurations& pressure) {
  const double known = pressure.known();
  // The negated comparison turns away NaN as well as 0, and it has to come before the calls to
  // share, which divide by this value.
  if (!(known > 0)) return QStringLiteral("Memory pressure: no known state yet");
  return QStringLiteral("Memory pressure ") + centreText(pressure) + QStringLiteral(" elevated over ") +
         Format::duration(known) + QStringLiteral(" of known time: warning ") + share(pressure.warning, known) +
         QStringLiteral(", critical ") + share(pressure.critical, known) + QStringLiteral(", normal ") +
         share(pressure.normal, known);
}

PressureShareRing::PressureShareRing(const PressureDurations& pressure, double size, QWidget* parent)
    : QWidget(parent), pressure_(pressure), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
  // Never squeezed by a short row: the legend would run into the ring.
  column_->setSizeConstraint(QLayout::SetFixedSize);
  makeOneAccessibleElement(*this, QAccessible::Graphic);
  auto* dial = new RingDial(pressure, size, this);
  dial_ = dial;
  // The dial takes index 0 of the column and must be in place before refresh runs, because the
  // legend rows are placed from index 1.
  column_->addWidget(dial, 0, Qt::AlignHCenter);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  refresh();
}

void PressureShareRing::setPressure(const PressureDurations& pressure) {
  if (pressure == pressure_) return;
  pressure_ = pressure;
  // The cast holds because the constructor stores nothing but a RingDial in dial_. pressure_ is
  // replaced before refresh, which reads the member.
  static_cast<RingDial*>(dial_)->setPressure(pressure);
  refresh();
}

// The dot serves as the key: orange, red, or none for unknown time. legendLines gives at most one
// line for each, so keys never repeat.
void PressureShareRing::refresh() {
  const bool moved = legend_.sync(
      legendLines(pressure_), [](const LegendLine& line) { return line.dot; },
      [this](const LegendLine& line) { return new LegendRow(line, this); },
      [](LegendRow* row, const LegendLine& line) { row->setText(line.text); });
  if (moved) {
    const std::vector<LegendRow*> rows = legend_.views();
    placeInOrder(*column_, 1, std::vector<QWidget*>(rows.begin(), rows.end()), Qt::AlignHCenter);
  }
  setAccessibleNameIfChanged(*this, accessibleLabel(pressure_));
}

}  // namespace tw
