#pragma once

#include <QFont>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <array>
#include <map>
#include <vector>

#include "analysis/PressureTimeline.h"
#include "sampling/ReportDates.h"

class QPainter;

// The pressure timeline's calendar layout for long periods: a column per week, a row per weekday,
// month names over the columns where a month begins, short weekday names on alternate rows and the
// period's first and last dates under it. Weekdays are numbered 1 to 7 from Sunday.
namespace tw::PressureWeekGrid {

struct Geometry {
  int leading = 0;  // empty slots above the first cell
  int columns = 0;
  double size = 6;  // the side of every slot

  friend bool operator==(const Geometry&, const Geometry&) = default;
};

// Sunday = 1, in the dates' time zone.
int weekday(Date day, const Format::ReportDates& dates);
// The locale's first day of the week, Sunday = 1.
int firstWeekday(const QLocale& locale);

Geometry geometry(const std::vector<PressureTimeline::Cell>& cells, const Format::ReportDates& dates, double width);
// Column to abbreviated month name; a first of the month fewer than three columns after the last
// label gets none, and column 0 is named after the first day when the first label is far enough.
std::map<int, QString> monthLabels(const std::vector<PressureTimeline::Cell>& cells, const Format::ReportDates& dates,
                                   int leading, int columns);
// Row to short weekday name; only rows 1, 3 and 5 are named.
std::array<QString, 7> weekdayLabels(const Format::ReportDates& dates);

// Where each cell is drawn, from the layout's top-left corner.
std::vector<QRectF> cellRects(const Geometry& geometry, std::size_t count);
// The layout's size with the caption-2 `font` for its labels.
QSizeF size(const Geometry& geometry, const QFont& font);
// The well, the month and weekday labels and the range row; the cells are drawn over it.
void paintFrame(QPainter& painter, const std::vector<PressureTimeline::Cell>& cells, const Format::ReportDates& dates,
                const Geometry& geometry, const QFont& font, const QPalette& palette);

}  // namespace tw::PressureWeekGrid
