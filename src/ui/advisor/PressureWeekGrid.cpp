/*
 * Lays out and paints a calendar of day cells in which a column is a week and a row a weekday.
 * geometry() turns the first cell's weekday and the available width into the leading empty slots,
 * the column count and the slot side. cellRects(), size() and paintFrame() derive their positions
 * from that Geometry through wellRect(), so they line up only when given the same one. Cells are
 * placed by index rather than by date, so they have to be consecutive days in ascending order.
 */
#include "ui/advisor/PressureWeekGrid.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/kit/Style.h"

namespace tw::PressureWeekGrid {
namespace {

// The weekday names' column, the month names' row and the largest cell, growing with the names.
double labelColumn() { return Style::scaled(30.0); }
double monthRow() { return Style::scaled(12.0); }
double largestCell() { return Style::scaled(16.0); }
constexpr double kGap = 3;
constexpr double kPadding = 7;
// Used twice: between the month names and the well, and between the well and the range row.
constexpr double kRowGap = 4;
// The first slot's distance from the leading edge: the label column, its gap and the well's padding.
double gridLeading() { return labelColumn() + kGap + kPadding; }
constexpr double kWellRadius = 9;

QDate calendarDay(Date day, const Format::ReportDates& dates) {
  // Rounds to the nearest second, so a midnight stored a hair too low as a double doesn't fall on
  // the day before.
  return QDateTime::fromSecsSinceEpoch(std::int64_t(std::llround(day.secondsSince1970)), dates.timeZone).date();
}

// Qt counts Monday = 1 to Sunday = 7.
int fromQt(int dayOfWeek) { return dayOfWeek % 7 + 1; }

QString rangeLabel(const PressureTimeline::Cell& cell, const Format::ReportDates& dates) {
  return cell.isPartial ? QStringLiteral("Today") : dates.year(cell.day);
}

// Five columns of 16 give a width of 14 + 80 + 12 = 106 and a height of 14 + 112 + 18 = 144.
// Without columns the width is the padding alone, as the gap count stops at 0.
QRectF wellRect(const Geometry& geometry) {
  const double width = 2 * kPadding + geometry.columns * geometry.size + std::max(geometry.columns - 1, 0) * kGap;
  const double height = 2 * kPadding + 7 * geometry.size + 6 * kGap;
  return {labelColumn() + kGap, monthRow() + kRowGap, width, height};
}

}  // namespace

int weekday(Date day, const Format::ReportDates& dates) { return fromQt(calendarDay(day, dates).dayOfWeek()); }

int firstWeekday(const QLocale& locale) { return fromQt(int(locale.firstDayOfWeek())); }

Geometry geometry(const std::vector<PressureTimeline::Cell>& cells, const Format::ReportDates& dates, double width) {
  Geometry result;
  // Without cells the current day stands in, so there is still a weekday to count from.
  const Date first = cells.empty() ? Date{double(QDateTime::currentSecsSinceEpoch())} : cells.front().day;
  // Adding 7 keeps the dividend positive, since % keeps the sign in C++. With weeks from Monday
  // (2), a first day on Sunday (1) gives (1 - 2 + 7) % 7 = 6.
  result.leading = (weekday(first, dates) - firstWeekday(dates.locale) + 7) % 7;
  // Rounds up to whole weeks: 30 cells after 2 empty slots give 38 / 7 = 5 columns.
  result.columns = (int(cells.size()) + result.leading + 6) / 7;
  const int columns = std::max(result.columns, 1);
  // One gap per column: those between the columns and the one between the label column and the
  // well. The lower bound of 6 wins over the width, so a long period in a narrow space comes out
  // wider than asked.
  result.size = std::clamp((width - labelColumn() - 2 * kPadding - kGap * columns) / columns, 6.0, largestCell());
  return result;
}

std::map<int, QString> monthLabels(const std::vector<PressureTimeline::Cell>& cells, const Format::ReportDates& dates,
                                   int leading, int columns) {
  const auto monthName = [&dates](Date day) {
    return dates.locale.monthName(calendarDay(day, dates).month(), QLocale::ShortFormat);
  };
  std::map<int, QString> labels;
  // Lets a month that begins in column 0 pass the distance test below, as 0 - (-3) = 3.
  int last = -3;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (calendarDay(cells[i].day, dates).day() != 1) continue;
    // The same slot arithmetic as in cellRects(), so a name stands over the column that holds the
    // first of its month.
    const int column = (int(i) + leading) / 7;
    if (column - last >= 3) {
      labels[column] = monthName(cells[i].day);
      last = column;
    }
  }
  if (!cells.empty() && !labels.contains(0)) {
    // With no label at all, the whole width is free, so the column count takes the place of the
    // first label.
    const int firstLabelled = labels.empty() ? columns : labels.begin()->first;
    if (firstLabelled >= 3) labels[0] = monthName(cells.front().day);
  }
  return labels;
}

std::array<QString, 7> weekdayLabels(const Format::ReportDates& dates) {
  const int first = firstWeekday(dates.locale);
  std::array<QString, 7> labels;
  // With weeks from Monday, first is 2 and row 1 gives (1 + 2 - 1) % 7 = 2, a Tuesday. The other
  // rows stay empty strings, which paintFrame() skips.
  for (int row : {1, 3, 5}) {
    // Sunday first, as the weekday numbers run; Qt names Sunday 7.
    const int symbol = (row + first - 1) % 7;
    labels[std::size_t(row)] = dates.locale.dayName(symbol == 0 ? 7 : symbol, QLocale::ShortFormat);
  }
  return labels;
}

std::vector<QRectF> cellRects(const Geometry& geometry, std::size_t count) {
  std::vector<QRectF> rects;
  rects.reserve(count);
  const QRectF well = wellRect(geometry);
  for (std::size_t i = 0; i < count; ++i) {
    // Slots run down a column before moving to the next: after 2 empty slots, cell 5 has slot 7,
    // the top of column 1.
    const int slot = int(i) + geometry.leading;
    const int column = slot / 7;
    const int row = slot % 7;
    rects.emplace_back(well.left() + kPadding + column * (geometry.size + kGap),
                       well.top() + kPadding + row * (geometry.size + kGap), geometry.size, geometry.size);
  }
  return rects;
}

QSizeF size(const Geometry& geometry, const QFont& font) {
  const QRectF well = wellRect(geometry);
  return {well.right(), well.bottom() + kRowGap + QFontMetricsF(font).height()};
}

void paintFrame(QPainter& painter, const std::vector<PressureTimeline::Cell>& cells, const Format::ReportDates& dates,
                const Geometry& geometry, const QFont& font, const QPalette& palette) {
  const QRectF well = wellRect(geometry);
  QPainterPath wellPath;
  wellPath.addRoundedRect(well, kWellRadius, kWellRadius);
  painter.fillPath(wellPath, Style::color(Style::PaletteColor::tileFill).resolve(Style::isDarkAppearance(palette)));

  painter.setFont(font);
  painter.setPen(Style::secondaryText(palette));
  const double lineHeight = QFontMetricsF(font).height();
  // Month names start at their column and may run past it.
  for (const auto& [column, label] : monthLabels(cells, dates, geometry.leading, geometry.columns)) {
    const double x = gridLeading() + column * (geometry.size + kGap);
    // As tall as the text and centred on the month row, so a taller font spills evenly above and
    // below it.
    painter.drawText(QRectF(x, (monthRow() - lineHeight) / 2, Style::scaled(200.0), lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
  }
  const std::array<QString, 7> weekdays = weekdayLabels(dates);
  for (int row = 0; row < 7; ++row) {
    if (weekdays[std::size_t(row)].isEmpty()) continue;
    const double y = well.top() + kPadding + row * (geometry.size + kGap);
    painter.drawText(QRectF(0, y + (geometry.size - lineHeight) / 2, labelColumn(), lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, weekdays[std::size_t(row)]);
  }
  // The frame and its labels are drawn even without cells, but front() and back() need at least
  // one.
  if (cells.empty()) return;
  const QRectF range(gridLeading(), well.bottom() + kRowGap, std::max(well.right() - gridLeading(), 0.0), lineHeight);
  painter.drawText(range, Qt::AlignLeft | Qt::AlignVCenter, rangeLabel(cells.front(), dates));
  painter.drawText(range, Qt::AlignRight | Qt::AlignVCenter, rangeLabel(cells.back(), dates));
}

}  // namespace tw::PressureWeekGrid
