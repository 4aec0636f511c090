#include "ui/advisor/Figures.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "sampling/Format.h"
#include "ui/advisor/ReportSection.h"
#include "ui/advisor/MoreDetails.h"
#include "ui/kit/TextView.h"

namespace tw {

void addFigures(QVBoxLayout& column, const Figures& figures, QWidget* parent, Style::TextStyle style) {
  if (figures.empty()) return;
  QGridLayout* grid = makeFigureGrid();
  for (const Figure& figure : figures) figureRow(*grid, figure.label, figure.value, parent, style);
  column.addLayout(grid);
}

TextView* makeNote(const QString& text, QWidget* parent) {
  auto* note = new TextView(text, Style::TextStyle::caption, parent);
  note->setTone(TextTone::secondary());
  note->setWrapping(true);
  return note;
}

MoreDetails* makeMoreDetails(const QString& title, const Figures& figures, const QString& note,
                             const ViewContext* context, QWidget* parent) {
  auto* details = new MoreDetails(title, context, parent);
  QVBoxLayout& column = *details->column();
  addFigures(column, figures, column.parentWidget(), MoreDetails::textStyle);
  column.addWidget(makeNote(note, column.parentWidget()));
  return details;
}

QString averageBytesText(double weightedSum, double seconds) {
  const double average = weightedSum / seconds;
  // 2^64 itself is already out of range; every double below it converts exactly when truncated.
  if (!std::isfinite(average) || average < 0 || average >= 0x1p64) return QStringLiteral("\u2013");
  return Format::memory(static_cast<std::uint64_t>(average));
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace tw
