/*
 * Formats one memory reading into three texts and shows them in two widgets, as differently sized
 * pieces on a shared baseline. setMemory() goes through renew(), which stores the figure, drops
 * the cached size if the texts changed, and updates the accessible name. sizeHint() and
 * paintEvent() build the same BaselineRun, so the measured size matches what is drawn.
 */
#include "ui/panel/RAMUsedFigure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "sampling/Format.h"
#include "ui/kit/Style.h"

namespace tw {
namespace {

constexpr double largePixels = 22;
constexpr double headerTailPixels = 15;
constexpr double lineSpacing = 6;

QFont largeFont(const QWidget& widget) { return Style::systemFont(largePixels, QFont::DemiBold, widget); }

// Texts of different sizes drawn on one baseline, left to right with `spacing` between them.
struct BaselineRun {
  struct Piece {
    QString text;
    QFont font;
    QColor color;
  };
  std::vector<Piece> pieces;
  double spacing = 0;

  // Adds the greatest ascent to the greatest descent, which may come from different pieces:
  // ascents 20 and 14 with descents 4 and 5 give a height of 25.
  QSizeF size() const {
    double width = 0, ascent = 0, descent = 0;
    for (const Piece& piece : pieces) {
      const QFontMetricsF metrics(piece.font);
      width += metrics.horizontalAdvance(piece.text);
      ascent = std::max(ascent, metrics.ascent());
      descent = std::max(descent, metrics.descent());
    }
    if (!pieces.empty()) width += spacing * double(pieces.size() - 1);
    return {width, ascent + descent};
  }

  // Every piece is drawn at the greatest ascent, so smaller texts sit on the large one's baseline
  // instead of at the top.
  void paint(QPainter& painter) const {
    double ascent = 0;
    for (const Piece& piece : pieces) ascent = std::max(ascent, QFontMetricsF(piece.font).ascent());
    double x = 0;
    for (const Piece& piece : pieces) {
      painter.setFont(piece.font);
      painter.setPen(piece.color);
      painter.drawText(QPointF(x, ascent), piece.text);
      x += QFontMetricsF(piece.font).horizontalAdvance(piece.text) + spacing;
    }
  }
};

QSize ceiled(QSizeF size) { return {int(std::ceil(size.width())), int(std::ceil(size.height()))}; }

void describe(QWidget& widget, const RAMUsedFigure& figure) {
  widget.setAccessibleName(figure.accessibleLabel());
  widget.updateGeometry();
  widget.update();
}

// Takes the figures of a new reading; different ones are measured again.
void renew(QWidget& widget, RAMUsedFigure& kept, int& measuredAtDpi, const MemoryStats& memory) {
  RAMUsedFigure figure = RAMUsedFigure::of(memory);
  // Zero marks the size as unmeasured, as no real resolution matches it. Readings that format to
  // the same texts keep the cached size.
  if (figure != kept) measuredAtDpi = 0;
  kept = std::move(figure);
  describe(widget, kept);
}

// Takes a callable so that the fonts and the run are built only when the size must be measured
// again.
template <typename Run>
QSize measuredOnce(QSize& kept, int& measuredAtDpi, int dpi, Run run) {
  if (measuredAtDpi != dpi) {
    kept = ceiled(run().size());
    measuredAtDpi = dpi;
  }
  return kept;
}

// The spacing is 0 because the header's tail begins with its own space.
BaselineRun headerRun(const QWidget& widget, const RAMUsedFigure& figure, const QString& tail) {
  return {{{figure.used, largeFont(widget), Style::primaryText(widget.palette())},
           {tail, Style::systemFont(headerTailPixels, QFont::Medium, widget), Style::secondaryText(widget.palette())}},
          0};
}

BaselineRun lineRun(const QWidget& widget, const RAMUsedFigure& figure, const QString& tail) {
  const QFont caption = Style::font(Style::TextStyle::caption, widget);
  const QColor secondary = Style::secondaryText(widget.palette());
  return {{{QStringLiteral("RAM used"), caption, secondary},
           {figure.used, largeFont(widget), Style::primaryText(widget.palette())},
           {tail, caption, secondary}},
          lineSpacing};
}

}  // namespace

RAMUsedFigure RAMUsedFigure::of(const MemoryStats& memory, const QLocale& locale) {
  return {Format::gigabytes(memory.usedBytes(), locale), Format::gigabytes(memory.total, locale),
          Format::percent(memory.usedFraction())};
}

QString RAMUsedFigure::accessibleLabel() const {
  // One arg() call with all three texts replaces the markers in a single pass, so a percent sign
  // inside a value is not taken for a marker.
  return QStringLiteral("RAM used %1 of %2, %3").arg(used, total, percent);
}

RAMHeaderValue::RAMHeaderValue(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // An empty reading gives the widget its texts and accessible name before the first real one
  // arrives.
  setMemory({});
}

void RAMHeaderValue::setMemory(const MemoryStats& memory) { renew(*this, figure_, measuredAtDpi_, memory); }

QString RAMHeaderValue::tail() const { return QStringLiteral(" / %1 \u00B7 %2").arg(figure_.total, figure_.percent); }

QSize RAMHeaderValue::sizeHint() const {
  // A move to a screen with another logical resolution misses the cache and measures again.
  return measuredOnce(sizeHint_, measuredAtDpi_, logicalDpiY(), [this] { return headerRun(*this, figure_, tail()); });
}

void RAMHeaderValue::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  headerRun(*this, figure_, tail()).paint(painter);
}

RAMUsedLine::RAMUsedLine(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMemory({});
}

void RAMUsedLine::setMemory(const MemoryStats& memory) { renew(*this, figure_, measuredAtDpi_, memory); }

QString RAMUsedLine::tail() const { return QStringLiteral("of %1 \u00B7 %2").arg(figure_.total, figure_.percent); }

QSize RAMUsedLine::sizeHint() const {
  return measuredOnce(sizeHint_, measuredAtDpi_, logicalDpiY(), [this] { return lineRun(*this, figure_, tail()); });
}

void RAMUsedLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Built anew at each paint, so palette changes show without touching the cached size.
  lineRun(*this, figure_, tail()).paint(painter);
}

}  // namespace tw
