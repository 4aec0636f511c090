/*
 * Draws the memory legend: one cell per segment with a swatch, a title and a size, and a line
 * below for memory that apps have freed. MemoryLegend lays the cells out once, in its constructor,
 * and afterwards setBreakdown hands each new breakdown to every cell and rewrites or hides the
 * freed line. A cell takes its title, colour, bytes and help from the segment functions, keeps
 * only the formatted size, and measures and paints itself from that text.
 */
#include "ui/panel/MemoryLegend.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "sampling/Format.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The swatch grows with the caption beside it.
double swatchSide() { return Style::scaled(8.0); }
constexpr double swatchRadius = 2;
constexpr double cellSpacing = 4;

QFont captionFont(const QWidget& widget) { return Style::font(Style::TextStyle::caption, widget); }

}  // namespace

MemoryLegendCell::MemoryLegendCell(MemorySegment segment, QWidget* parent) : QWidget(parent), segment_(segment) {
  setFont(captionFont(*this));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // A default breakdown gives the cell its tooltip, accessible texts and size before the first
  // reading arrives.
  setBreakdown({});
}

void MemoryLegendCell::setBreakdown(const MemoryBreakdown& breakdown) {
  // The help is set ahead of the early return below because the one for `other` quotes two figures
  // of its own. If purgeable goes from 1.0 to 1.2 GB while reserved goes from 0.5 to 0.3 GB, the
  // cell still says 1.5 GB but its tooltip has to change.
  const QString explanation = help(segment_, breakdown);
  setToolTip(explanation);
  setAccessibleDescription(explanation);
  // The figure as shown often stays the same from one reading to the next: nothing to lay out or draw.
  const QString bytesText = Format::gigabytes(bytes(segment_, breakdown));
  if (bytesText == bytesText_) return;
  bytesText_ = bytesText;
  setAccessibleName(title(segment_) + u' ' + bytesText_);
  // The size policy is fixed, so the layout follows sizeHint; without this call a longer figure
  // would be cut off at the old width.
  updateGeometry();
  update();
}

QSize MemoryLegendCell::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Adds up the same run of swatch, gap, title, gap and figure that paintEvent draws, so the two
  // must change together. Rounding up keeps a fractional last pixel inside the cell.
  const double width = swatchSide() + cellSpacing + metrics.horizontalAdvance(title(segment_)) + cellSpacing +
                       metrics.horizontalAdvance(bytesText_);
  return {int(std::ceil(width)), int(std::ceil(std::max(metrics.height(), swatchSide())))};
}

void MemoryLegendCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetricsF metrics(font());
  const bool dark = Style::isDarkAppearance(palette());
  const double middle = height() / 2.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(color(segment_).resolve(dark));
  painter.drawRoundedRect(QRectF(0, middle - swatchSide() / 2, swatchSide(), swatchSide()), swatchRadius, swatchRadius);
  // drawText takes the baseline, not the top. With a middle of 8, an ascent of 12 and a descent of
  // 4 the baseline is 8 + 4 = 12, so the text spans 0 to 16 and is centred on the swatch.
  const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
  double x = swatchSide() + cellSpacing;
  painter.setFont(font());
  painter.setPen(Style::secondaryText(palette()));
  painter.drawText(QPointF(x, baseline), title(segment_));
  x += metrics.horizontalAdvance(title(segment_)) + cellSpacing;
  painter.setPen(Style::primaryText(palette()));
  painter.drawText(QPointF(x, baseline), bytesText_);
}

MemoryLegend::MemoryLegend(int columns, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(2);
  const auto cut = rows(columns);
  for (std::size_t row = 0; row < cut.size(); ++row) {
    for (std::size_t column = 0; column < cut[row].size(); ++column) {
      auto* cell = new MemoryLegendCell(cut[row][column], this);
      grid->addWidget(cell, int(row), int(column), Qt::AlignLeft | Qt::AlignVCenter);
      // Kept in segment order for setBreakdown; the cells themselves are owned by this widget as
      // their parent.
      cells_.push_back(cell);
    }
  }
  layout->addLayout(grid);
  // Left alignment keeps the grid at its natural width, so spare room is not spread between the
  // columns.
  layout->setAlignment(grid, Qt::AlignLeft);
  freedLine_ = new TextView(QString(), Style::TextStyle::caption, this);
  freedLine_->setTone(TextTone::secondary());
  freedLine_->setWrapping(true);
  freedLine_->setToolTip(QStringLiteral(
      "Apps have released this memory, but the system leaves it in place until it needs the room. It isn't in any "
      "app's figure, in Tidewatcher or in System Monitor."));
  freedLine_->hide();
  layout->addWidget(freedLine_);
}

std::vector<std::vector<MemorySegment>> MemoryLegend::rows(int columns) {
  // At least one per row: a step of zero would never end the loop below, and a negative count
  // would turn into a huge unsigned one.
  const std::size_t perRow = std::size_t(std::max(columns, 1));
  std::vector<std::vector<MemorySegment>> result;
  for (std::size_t start = 0; start < allMemorySegments.size(); start += perRow) {
    // The last row stops at the end of the list: five segments in rows of 3 give the ranges 0 to 3
    // and 3 to 5.
    const std::size_t end = std::min(start + perRow, allMemorySegments.size());
    result.emplace_back(allMemorySegments.begin() + std::ptrdiff_t(start),
                        allMemorySegments.begin() + std::ptrdiff_t(end));
  }
  return result;
}

QString MemoryLegend::otherCaption(const MemoryBreakdown& breakdown, const QLocale& locale) {
  return QStringLiteral(
             "%1 of purgeable app caches the system can discard instantly, and %2 the system reserves at startup. "
             "System Monitor counts both in Memory Used without listing them.")
      .arg(Format::gigabytes(breakdown.purgeable, locale), Format::gigabytes(breakdown.reserved, locale));
}

std::optional<QString> MemoryLegend::freedCaption(const MemoryBreakdown& breakdown, const QLocale& locale) {
  if (!breakdown.freed) return std::nullopt;
  const QString freed = Format::gigabytes(*breakdown.freed, locale);
  // Compares the written text, not the bytes, so an amount too small to show is left out as well.
  // Both sides use the same locale, or the texts could differ for an equal figure.
  if (freed == Format::gigabytes(0, locale)) return std::nullopt;
  return QStringLiteral("App includes %1 apps have freed; the system takes it back when it needs room.").arg(freed);
}

void MemoryLegend::setBreakdown(const MemoryBreakdown& breakdown) {
  for (MemoryLegendCell* cell : cells_) cell->setBreakdown(breakdown);
  const std::optional<QString> freed = freedCaption(breakdown);
  freedLine_->setText(freed.value_or(QString()));
  freedLine_->setVisible(freed.has_value());
}

}  // namespace tw
