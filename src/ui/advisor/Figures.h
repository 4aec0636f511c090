#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"

class QGridLayout;
class QVBoxLayout;

namespace tw {

class MoreDetails;
class TextView;
class ViewContext;

// One row of a section's figure grid, built as text first so a section's figures can be read
// without drawing them.
struct Figure {
  QString label;
  QString value;

  friend bool operator==(const Figure&, const Figure&) = default;
};
using Figures = std::vector<Figure>;

// A grid of figure rows: labels in the secondary style as wide as the widest, values that wrap
// rather than being cut; 24 between the columns and 4 between rows unless told. Each row is read
// by accessibility as one element, label first. New figures change the rows in place, kept by
// label; the grid hides while it has none.
class FigureGrid final : public QWidget {
  Q_OBJECT

 public:
  FigureGrid(Style::TextStyle style, QWidget* parent = nullptr, int columnSpacing = 24, int rowSpacing = 4);

  void setFigures(const Figures& figures);
  const Figures& figures() const { return figures_; }
  // The value cell of the row at `row`; for tests.
  TextView* valueAt(int row) const;

 private:
  struct Cells {
    TextView* label;
    TextView* value;
  };
  struct RetireCells {
    void operator()(const Cells& cells) const;
  };
  Cells makeRow(const Figure& figure);
  static void fill(const Cells& cells, const Figure& figure);

  Style::TextStyle style_;
  QGridLayout* grid_;
  Figures figures_;
  KeyedViews<QString, Cells, RetireCells> rows_;
};

// A section's note: caption, secondary, wrapping at its full height.
TextView* makeNote(const QString& text, QWidget* parent);

// An average byte count, its fraction dropped; "–" when a damaged sum makes it negative, not
// finite or too large for a byte count.
QString averageBytesText(double weightedSum, double seconds);
// Byte counts that cannot wrap.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b);

}  // namespace tw
