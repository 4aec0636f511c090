#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "analysis/PressureTimeline.h"
#include "sampling/ReportDates.h"

class QPainter;

namespace tw {

class DaySelection;
class TextView;

// "Memory pressure by day": a cell per recorded day coloured by its pressure state, in one row for
// short periods and as a week grid for long ones, the selected day's description in the heading,
// and a legend. A click or an arrow key selects a day in the whole page.
class PressureTimelineView final : public QWidget {
  Q_OBJECT

 public:
  using Cell = PressureTimeline::Cell;
  using State = PressureTimeline::State;

  // From this many cells on, the week grid.
  static constexpr std::size_t gridCells = 36;

  struct Strip {
    double gap = 5;
    double raw = 0;  // the width each cell would get from the whole row
    double cellWidth = 6;
    // The cap held the cells narrower than the row: the row keeps its natural width.
    bool capped = false;
    // Wide enough for a date under every cell; else only the first and the last.
    bool labelsEveryCell = false;

    friend bool operator==(const Strip&, const Strip&) = default;
  };
  static Strip strip(std::size_t count, double width);

  struct LegendEntry {
    State state;
    QString label;
    QString help;
  };
  static const std::vector<LegendEntry>& legend();

  // The layout area's hover help.
  static QString areaHelp(std::size_t count);
  // The step of an arrow key: by a day in the strip; by a week sideways and a day up and down in the grid.
  static int step(std::size_t count, int key);
  // The selection after a step: unchanged for no step or no cells, the last cell from none or from a
  // date that is no cell, else the cell `step` away, held to the first and last.
  static std::optional<Date> moveSelection(const std::vector<Cell>& cells, std::optional<Date> selection, int step);

  // One day's cell: its state's fill, the dashed outline of a day not recorded, and the selection ring.
  static void paintDayCell(QPainter& painter, const QRectF& face, State state, bool selected, const QPalette& palette);

  PressureTimelineView(std::vector<Cell> cells, DaySelection& selection, Format::ReportDates dates,
                       QWidget* parent = nullptr);

  // A new report's cells in place; equal cells change nothing.
  void setCells(std::vector<Cell> cells, Format::ReportDates dates);

  // The focusable area that holds the cells; for tests and renders.
  QWidget* area() const;
  // The selected cell's description in the heading; empty when no cell is selected.
  QString headingDescription() const;
  // Each cell's face in the area's coordinates.
  std::vector<QRectF> cellRects() const;

 private:
  class Area;

  void refresh();

  std::vector<Cell> cells_;
  DaySelection& selection_;
  Format::ReportDates dates_;
  TextView* description_ = nullptr;
  Area* area_ = nullptr;
};

}  // namespace tw
