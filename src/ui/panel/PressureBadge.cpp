/*
 * Draws the memory pressure state as a capsule holding a glyph and the words "Pressure: ...". The
 * state changes only through setPressure, which renews the accessible name, the size and the
 * picture together, while the wording, glyph and tone are looked up from the state when needed.
 * sizeHint and paintEvent add up the same insets and symbol side separately, so a change to one
 * must be made in the other.
 */
#include "ui/panel/PressureBadge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace tw {
namespace {

constexpr double horizontalInset = 8;
constexpr double verticalInset = 2;
constexpr double spacing = 4;

}  // namespace

// The font is set first because the symbol side and the size hint are measured from it. The
// accessible name is set here too: setPressure returns early for the initial unknown state and
// would leave it empty.
PressureBadge::PressureBadge(QWidget* parent) : QWidget(parent) {
  setFont(Style::font(Style::TextStyle::caption, *this));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setToolTip(QStringLiteral(
      "Memory pressure is the system's measure of how hard it's working to provide memory. It isn't the RAM used "
      "percentage."));
  setAccessibleName(QStringLiteral("Memory pressure ") + word(pressure_));
}

QString PressureBadge::word(MemoryPressure pressure) {
  switch (pressure) {
    case MemoryPressure::normal: return QStringLiteral("Normal");
    case MemoryPressure::warning: return QStringLiteral("Elevated");
    case MemoryPressure::critical: return QStringLiteral("Critical");
    case MemoryPressure::unknown: return QStringLiteral("Unknown");
  }
  // Reached only by a value outside the enumerators. With no default case above, the compiler can
  // warn when a new state is left out.
  return QStringLiteral("Unknown");
}

QString PressureBadge::symbol(MemoryPressure pressure) {
  switch (pressure) {
    case MemoryPressure::normal: return QStringLiteral("checkmark.circle.fill");
    case MemoryPressure::warning: return QStringLiteral("exclamationmark.triangle.fill");
    case MemoryPressure::critical: return QStringLiteral("exclamationmark.octagon.fill");
    case MemoryPressure::unknown: return QStringLiteral("questionmark.circle");
  }
  return QStringLiteral("questionmark.circle");
}

TextTone PressureBadge::pressureTone(MemoryPressure pressure) {
  using Style::NamedColor;
  switch (pressure) {
    case MemoryPressure::normal: return TextTone::of(NamedColor::green);
    case MemoryPressure::warning: return TextTone::of(NamedColor::orange);
    case MemoryPressure::critical: return TextTone::of(NamedColor::red);
    case MemoryPressure::unknown: return TextTone::secondary();
  }
  return TextTone::secondary();
}

void PressureBadge::setPressure(MemoryPressure pressure) {
  if (pressure == pressure_) return;
  pressure_ = pressure;
  setAccessibleName(QStringLiteral("Memory pressure ") + word(pressure_));
  // The words differ in width and the size policy is fixed, so the layout must ask for the size
  // hint again. The repaint is requested separately, as the size may come out unchanged.
  updateGeometry();
  update();
}

QString PressureBadge::text() const { return QStringLiteral("Pressure: ") + word(pressure_); }

// A small glyph: a little taller than the caption's capitals.
double PressureBadge::symbolSide() const { return std::round(QFontMetricsF(font()).ascent()); }

QSize PressureBadge::sizeHint() const {
  const QFontMetricsF metrics(font());
  // With a symbol side of 11 and text 90 wide this is 8 + 11 + 4 + 90 + 8 = 121. Fractions are
  // rounded up so that the text is not cut off.
  const double width = horizontalInset + symbolSide() + spacing + metrics.horizontalAdvance(text()) + horizontalInset;
  const double height = verticalInset + std::max(metrics.height(), symbolSide()) + verticalInset;
  return {int(std::ceil(width)), int(std::ceil(height))};
}

void PressureBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = rect();
  const double radius = bounds.height() / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Style::quaternaryText(palette()));
  painter.drawRoundedRect(bounds, radius, radius);
  const double side = symbolSide();
  const double middle = bounds.height() / 2;
  Symbols::paint(painter, symbol(pressure_), QRectF(horizontalInset, middle - side / 2, side, side),
                 pressureTone(pressure_).resolve(palette()));
  const QFontMetricsF metrics(font());
  painter.setFont(font());
  painter.setPen(Style::primaryText(palette()));
  // drawText takes the baseline, not the top. In a badge 18 high with ascent 11 and descent 3 it
  // lies at 9 + 4 = 13, so the text spans 2 to 16, centred.
  painter.drawText(QPointF(horizontalInset + side + spacing, middle + (metrics.ascent() - metrics.descent()) / 2),
                   text());
}

}  // namespace tw
