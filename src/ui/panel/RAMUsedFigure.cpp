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

BaselineRun headerRun(const QWidget& widget, const RAMUsedFigure& figure, const QString& tail) {
  return {{{figure.used, largeFont(widget), Style::primaryText(widget.palette())},
           {tail, Style::systemFont(headerTailPixels, QFont::Medium, widget),
            Style::secondaryText(widget.palette())}},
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
  return QStringLiteral("RAM used %1 of %2, %3").arg(used, total, percent);
}

RAMHeaderValue::RAMHeaderValue(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMemory({});
}

void RAMHeaderValue::setMemory(const MemoryStats& memory) {
  RAMUsedFigure figure = RAMUsedFigure::of(memory);
  if (figure != figure_) measuredAtDpi_ = 0;
  figure_ = std::move(figure);
  describe(*this, figure_);
}

QString RAMHeaderValue::tail() const { return QStringLiteral(" / %1 \u00B7 %2").arg(figure_.total, figure_.percent); }

QSize RAMHeaderValue::sizeHint() const {
  if (measuredAtDpi_ != logicalDpiY()) {
    sizeHint_ = ceiled(headerRun(*this, figure_, tail()).size());
    measuredAtDpi_ = logicalDpiY();
  }
  return sizeHint_;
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

void RAMUsedLine::setMemory(const MemoryStats& memory) {
  RAMUsedFigure figure = RAMUsedFigure::of(memory);
  if (figure != figure_) measuredAtDpi_ = 0;
  figure_ = std::move(figure);
  describe(*this, figure_);
}

QString RAMUsedLine::tail() const { return QStringLiteral("of %1 \u00B7 %2").arg(figure_.total, figure_.percent); }

QSize RAMUsedLine::sizeHint() const {
  if (measuredAtDpi_ != logicalDpiY()) {
    sizeHint_ = ceiled(lineRun(*this, figure_, tail()).size());
    measuredAtDpi_ = logicalDpiY();
  }
  return sizeHint_;
}

void RAMUsedLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  lineRun(*this, figure_, tail()).paint(painter);
}

}  // namespace tw
