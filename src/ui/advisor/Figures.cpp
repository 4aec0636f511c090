/*
 * Shows labelled values as a two-column grid and holds small helpers for the text and sums of
 * figures. `setFigures` matches new figures to existing rows by label, so a row that stays keeps
 * its widgets and only has its texts refilled. The grid is laid out again only when the sync
 * reports that rows moved.
 */
#include "ui/advisor/Figures.h"

#include <QGridLayout>
#include <cmath>
#include <limits>

#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/TextView.h"

namespace tw {

FigureGrid::FigureGrid(Style::TextStyle style, QWidget* parent, int columnSpacing, int rowSpacing)
    : QWidget(parent), style_(style), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(columnSpacing);
  grid_->setVerticalSpacing(rowSpacing);
  // The value column takes the spare width, which gives its wrapping text the most room.
  grid_->setColumnStretch(1, 1);
  // An empty first list equals the initial `figures_` and returns early from `setFigures`, so the
  // grid has to start hidden.
  hide();
}

void FigureGrid::setFigures(const Figures& figures) {
  if (figures == figures_) return;
  figures_ = figures;
  const bool moved = rows_.sync(
      figures_, [](const Figure& figure) { return figure.label; },
      [this](const Figure& figure) { return makeRow(figure); },
      [](const Cells& cells, const Figure& figure) { fill(cells, figure); });
  // All cells leave the layout before any is placed again, so row numbers can be dealt out afresh
  // from 0.
  if (moved) {
    // Rows stand in the figures' order; kept cells move without being made again.
    for (const auto& entry : rows_.entries()) {
      grid_->removeWidget(entry.view.label);
      grid_->removeWidget(entry.view.value);
    }
    int row = 0;
    for (const auto& entry : rows_.entries()) {
      grid_->addWidget(entry.view.label, row, 0, Qt::AlignLeft | Qt::AlignTop);
      grid_->addWidget(entry.view.value, row, 1, Qt::AlignTop);
      ++row;
    }
    updateGeometry();
  }
  setVisible(!figures_.empty());
}

// Gives null for a negative row or one past the end; the sign is tested before the cast to an
// unsigned index.
TextView* FigureGrid::valueAt(int row) const {
  const auto& entries = rows_.entries();
  return row >= 0 && row < int(entries.size()) ? entries[std::size_t(row)].view.value : nullptr;
}

FigureGrid::Cells FigureGrid::makeRow(const Figure& figure) {
  Cells cells{new TextView(figure.label, style_, this), new TextView(figure.value, style_, this)};
  cells.label->setTone(TextTone::secondary());
  cells.value->setWrapping(true);
  fill(cells, figure);
  return cells;
}

// Serves new and kept rows alike, so the spoken text changes along with the visible one: label
// "Peak" with value "5 GB" is named "Peak, 5 GB". The value cell is hidden from assistive
// technology because the label already speaks it.
void FigureGrid::fill(const Cells& cells, const Figure& figure) {
  cells.label->setText(figure.label);
  cells.value->setText(figure.value);
  // The pair is read as one item: the label names it, the value is its description.
  const QString spoken = figure.label + QStringLiteral(", ") + figure.value;
  setAccessibleNameIfChanged(*cells.label, spoken);
  makeOneAccessibleElement(*cells.label);
  hideFromAccessibility(*cells.value);
}

void FigureGrid::RetireCells::operator()(const Cells& cells) const {
  retireView(cells.label);
  retireView(cells.value);
}

TextView* makeNote(const QString& text, QWidget* parent) {
  auto* note = new TextView(text, Style::TextStyle::caption, parent);
  note->setTone(TextTone::secondary());
  note->setWrapping(true);
  return note;
}

// Zero seconds needs no test of its own: the division gives infinity or NaN, and both come out as
// a dash. A sum of 6000 over 4 seconds is formatted as 1500 bytes.
QString averageBytesText(double weightedSum, double seconds) {
  const double average = weightedSum / seconds;
  // 2^64 itself is already out of range; every double below it converts exactly when truncated.
  if (!std::isfinite(average) || average < 0 || average >= 0x1p64) return QStringLiteral("\u2013");
  return Format::memory(static_cast<std::uint64_t>(average));
}

// Compares against the room left above `b`, since `max - b` can't wrap while `a + b` could. With
// `b` 10, an `a` of max - 10 still adds up to exactly max, and an `a` of max - 5 is held at max.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace tw
