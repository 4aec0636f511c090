#include "ui/advisor/Figures.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "sampling/Format.h"
#include "ui/advisor/ReportSection.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/TextView.h"

namespace tw {

void addFigures(QVBoxLayout& column, const Figures& figures, QWidget* parent) {
  if (figures.empty()) return;
  QGridLayout* grid = makeFigureGrid();
  for (const Figure& figure : figures) figureRow(*grid, figure.label, figure.value, parent);
  column.addLayout(grid);
}

TextView* makeNote(const QString& text, QWidget* parent) {
  auto* note = new TextView(text, Style::TextStyle::caption, parent);
  note->setTone(TextTone::secondary());
  note->setWrapping(true);
  return note;
}

Disclosure* makeMoreDetails(const QString& title, const Figures& figures, const QString& note,
                            const ViewContext* context, QWidget* parent) {
  auto* disclosure = new Disclosure(title, Style::TextStyle::callout, context, parent);
  auto* content = new QWidget(disclosure);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  addFigures(*column, figures, content);
  column->addWidget(makeNote(note, content));
  disclosure->setContent(content, 4);
  return disclosure;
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
