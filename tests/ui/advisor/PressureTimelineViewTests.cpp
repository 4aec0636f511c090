/*
 * Checks the memory pressure timeline, a row of day cells that becomes a grid of weeks from 36
 * cells on, and the layout arithmetic behind both. Geometry, key steps, labels and the legend come
 * from static functions, tested with tables of plain values. The widget tests share a DaySelection
 * with the view: clicks and keys change it, and the heading and accessible children are then read
 * back. Days are counted from a fixed Wednesday in UTC, so the results do not depend on the
 * machine's time zone.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "FakeReportRecorder.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/PressureTimelineView.h"
#include "ui/advisor/PressureWeekGrid.h"

namespace tw {
namespace {

using Cell = PressureTimeline::Cell;
using State = PressureTimeline::State;
using test::utcDates;

constexpr double kDay = 86'400;
// Wednesday, November 1, 2023, 00:00 UTC.
constexpr Date kWednesday{1'698'796'800};

// Sends a press without a release, so the selection has to change on the press itself. sendEvent
// delivers synchronously, which lets the caller check the result on the next line.
void click(QWidget& widget, QPointF point) {
  QMouseEvent press(QEvent::MouseButtonPress, point, widget.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
}

// Hands the key straight to the widget, so the test needs neither keyboard focus nor an active
// window.
void press(QWidget& widget, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

// Builds consecutive days of normal pressure with an hour of known readings and no elevated time.
// The tests count on cell i being i days after the first.
std::vector<Cell> cellsFrom(Date first, int count) {
  std::vector<Cell> cells;
  for (int i = 0; i < count; ++i) cells.push_back({first + i * kDay, State::normal, 0, 3600, false, false});
  return cells;
}

TEST(PressureTimelineViewTest, StripGeometry) {
  struct Case {
    std::size_t count;
    double width;
    double gap;
    double cellWidth;
    bool capped;
    bool labelsEveryCell;
  };
  // The width left after a fixed 14 and the gaps is shared equally: 14 cells at 600 have 13 gaps
  // of 5, so (600 − 14 − 65) / 14 ≈ 37.2. From 15 cells the gap is 3. With 35 cells at 100 the
  // remainder is negative (100 − 14 − 102 = −16), so the minimum of 6 applies. The last two rows
  // work back from a cell width, to land on 48 and just under it.
  const std::vector<Case> cases{
      {3, 600, 5, 120, true, true},  // the cap of fewer than four cells
      {4, 600, 5, (600 - 14 - 15) / 4.0, false, true},
      {14, 600, 5, (600 - 14 - 65) / 14.0, false, false},
      {15, 600, 3, (600 - 14 - 42) / 15.0, false, false},
      {35, 600, 3, (600 - 14 - 102) / 35.0, false, false},
      {35, 100, 3, 6, false, false},                 // never below six points
      {7, 14 + 6 * 5 + 7 * 48, 5, 48, false, true},  // labels from 48 wide
      {7, 14 + 6 * 5 + 7 * 47.9, 5, 47.9, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " cells at " << c.width);
    const PressureTimelineView::Strip strip = PressureTimelineView::strip(c.count, c.width);
    EXPECT_EQ(strip.gap, c.gap);
    EXPECT_NEAR(strip.cellWidth, c.cellWidth, 1e-9);
    EXPECT_EQ(strip.capped, c.capped);
    EXPECT_EQ(strip.labelsEveryCell, c.labelsEveryCell);
  }
}

TEST(PressureTimelineViewTest, MoveSelectionInBothLayouts) {
  const std::vector<Cell> strip = cellsFrom(kWednesday, 10);
  const std::vector<Cell> grid = cellsFrom(kWednesday, 40);
  const auto day = [](int i) { return std::optional<Date>(kWednesday + i * kDay); };
  struct Case {
    const char* name;
    const std::vector<Cell>* cells;
    std::optional<Date> from;
    int key;
    std::optional<Date> to;
  };
  // An empty selection, or a day that is no cell, has no position to move from, so a nonzero step
  // goes to the last day whatever its direction. A step of zero changes nothing. Moves past an end
  // stop there: in the grid, left from day 3 would be day −4 and gives day 0.
  const std::vector<Case> cases{
      {"strip right", &strip, day(3), Qt::Key_Right, day(4)},
      {"strip left on the first", &strip, day(0), Qt::Key_Left, day(0)},
      {"strip right on the last", &strip, day(9), Qt::Key_Right, day(9)},
      {"strip up does nothing", &strip, day(3), Qt::Key_Up, day(3)},
      {"strip down keeps no selection", &strip, std::nullopt, Qt::Key_Down, std::nullopt},
      {"strip from nothing", &strip, std::nullopt, Qt::Key_Left, day(9)},
      {"strip from a day that is no cell", &strip, day(-4), Qt::Key_Right, day(9)},
      {"grid right is a week", &grid, day(3), Qt::Key_Right, day(10)},
      {"grid left is a week, held to the first", &grid, day(3), Qt::Key_Left, day(0)},
      {"grid down is a day", &grid, day(6), Qt::Key_Down, day(7)},
      {"grid up is a day", &grid, day(6), Qt::Key_Up, day(5)},
      {"grid up from a day that is no cell", &grid, day(100), Qt::Key_Up, day(39)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The step follows from the number of cells, which is why the same key moves 10 cells by a day
    // and 40 cells by a week.
    const int step = PressureTimelineView::step(c.cells->size(), c.key);
    EXPECT_EQ(PressureTimelineView::moveSelection(*c.cells, c.from, step), c.to);
  }
  // Without cells there is no last day to fall back on, so the given day comes back unchanged.
  EXPECT_EQ(PressureTimelineView::moveSelection({}, day(1), 1), day(1));
}

TEST(PressureTimelineViewTest, ClicksKeysAndTheHeading) {
  // Declared before the view so that it outlives it: the view keeps working with this object after
  // construction.
  DaySelection selection;
  PressureTimelineView view(cellsFrom(kWednesday, 7), selection, test::utcDates());
  view.resize(600, view.sizeHint().height());
  view.show();
  const std::vector<QRectF> cells = view.cellRects();
  ASSERT_EQ(cells.size(), 7u);
  click(*view.area(), cells[2].center());
  EXPECT_EQ(selection.value(), kWednesday + 2 * kDay);
  EXPECT_TRUE(view.headingDescription().startsWith("Fri, Nov 3: Normal"));
  // The selected cell clicked again clears the selection and the heading.
  click(*view.area(), cells[2].center());
  EXPECT_EQ(selection.value(), std::nullopt);
  EXPECT_EQ(view.headingDescription(), "");
  // The second click left nothing selected, so this key picks the last of the seven cells, day 6.
  press(*view.area(), Qt::Key_Left);
  EXPECT_EQ(selection.value(), kWednesday + 6 * kDay);
  // The selection can also be set from outside to a day the view has no cell for; the heading is
  // then empty, as with no selection.
  selection.set(kWednesday - kDay);
  EXPECT_EQ(view.headingDescription(), "");
}

// An equal share of the row would be (900 − 14 − 10) / 3 = 292, so the cap of 120 decides. The
// spare width must not widen the gap either.
TEST(PressureTimelineViewTest, ThreeCellsKeepTheirCapAndLabelsOnAWideRow) {
  DaySelection selection;
  PressureTimelineView view(cellsFrom(kWednesday, 3), selection, test::utcDates());
  view.resize(900, view.sizeHint().height());
  const std::vector<QRectF> cells = view.cellRects();
  ASSERT_EQ(cells.size(), 3u);
  for (const QRectF& cell : cells) EXPECT_DOUBLE_EQ(cell.width(), 120);
  EXPECT_DOUBLE_EQ(cells[1].left() - cells[0].right(), 5);
}

// 35 cells, five full weeks, are the last count drawn as a strip. Help text, key step and layout
// are checked on both sides of the limit, because moving it in one of them alone would describe
// keys that act differently.
TEST(PressureTimelineViewTest, TheGridFromThirtySixCells) {
  EXPECT_EQ(PressureTimelineView::areaHelp(35), "Left and right arrows move by a day.");
  EXPECT_EQ(PressureTimelineView::areaHelp(36), "Left and right arrows move by a week, up and down by a day.");
  EXPECT_EQ(PressureTimelineView::step(35, Qt::Key_Right), 1);
  EXPECT_EQ(PressureTimelineView::step(36, Qt::Key_Right), 7);
  DaySelection selection;
  PressureTimelineView strip(cellsFrom(kWednesday, 35), selection, test::utcDates());
  PressureTimelineView grid(cellsFrom(kWednesday, 36), selection, test::utcDates());
  strip.resize(600, strip.heightForWidth(600));
  grid.resize(600, grid.heightForWidth(600));
  // One row of cells 30 high, against the grid's squares.
  EXPECT_EQ(strip.cellRects()[0].height(), 30);
  EXPECT_EQ(grid.cellRects()[0].height(), grid.cellRects()[0].width());
}

TEST(PressureTimelineViewTest, LegendHelpNamesFifteenMinutes) {
  const std::vector<PressureTimelineView::LegendEntry>& legend = PressureTimelineView::legend();
  ASSERT_EQ(legend.size(), 5u);
  QStringList labels;
  for (const auto& entry : legend) labels << entry.label;
  EXPECT_EQ(labels, QStringList({"Normal", "Some pressure", "Frequent pressure", "Too little data", "Not recorded"}));
  EXPECT_EQ(legend[3].help, "Under 15 min with a known pressure state that day");
  EXPECT_TRUE(legend[0].help.isEmpty());
}

TEST(PressureWeekGridTest, Geometry) {
  // The leading slots depend on the locale's first weekday. The asserts confirm that the locale
  // data gives the two week starts on which the expected numbers rest.
  Format::ReportDates sundayFirst = test::utcDates();
  ASSERT_EQ(sundayFirst.locale.firstDayOfWeek(), Qt::Sunday);
  Format::ReportDates mondayFirst = test::utcDates();
  mondayFirst.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
  ASSERT_EQ(mondayFirst.locale.firstDayOfWeek(), Qt::Monday);
  struct Case {
    const char* name;
    Format::ReportDates dates;
    Date first;
    int count;
    double width;
    PressureWeekGrid::Geometry geometry;
  };
  // Columns are the leading slots plus the cells, divided by seven and rounded up: 3 + 365 = 368
  // gives 53, while 6 + 36 = 42 fills 6 exactly. The size is the width less 44 and 3 per column,
  // shared among the columns and held between 6 and 16. At 200, (200 − 44 − 18) / 6 = 23 becomes
  // 16; at 520, 317 / 53 ≈ 5.98 becomes 6.
  const std::vector<Case> cases{
      {"36 from a Wednesday, Sunday first", sundayFirst, kWednesday, 36, 200, {3, 6, 16}},
      {"36 from a Wednesday, Monday first", mondayFirst, kWednesday, 36, 200, {2, 6, 16}},
      {"starting on the first weekday", sundayFirst, kWednesday - 3 * kDay, 36, 200, {0, 6, 16}},
      {"starting the day before it", sundayFirst, kWednesday - 4 * kDay, 36, 200, {6, 6, 16}},
      {"a year at 720", sundayFirst, kWednesday, 365, 720, {3, 53, (720 - 44 - 159) / 53.0}},
      {"a year below 521", sundayFirst, kWednesday, 365, 520, {3, 53, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PressureWeekGrid::Geometry geometry =
        PressureWeekGrid::geometry(cellsFrom(c.first, c.count), c.dates, c.width);
    EXPECT_EQ(geometry.leading, c.geometry.leading);
    EXPECT_EQ(geometry.columns, c.geometry.columns);
    EXPECT_NEAR(geometry.size, c.geometry.size, 1e-9);
  }
  EXPECT_NEAR(PressureWeekGrid::geometry(cellsFrom(kWednesday, 365), sundayFirst, 720).size, 9.75, 0.01);
}

TEST(PressureWeekGridTest, WeekdayRows) {
  Format::ReportDates mondayFirst = test::utcDates();
  mondayFirst.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
  const std::array<QString, 7> sunday = PressureWeekGrid::weekdayLabels(test::utcDates());
  const std::array<QString, 7> monday = PressureWeekGrid::weekdayLabels(mondayFirst);
  // The second, fourth and sixth rows are named, counted from the locale's first weekday, so the
  // named days shift with the locale while the rows stay.
  EXPECT_EQ(sunday, (std::array<QString, 7>{"", "Mon", "", "Wed", "", "Fri", ""}));
  EXPECT_EQ(monday, (std::array<QString, 7>{"", "Tue", "", "Thu", "", "Sat", ""}));
}

TEST(PressureWeekGridTest, MonthLabels) {
  // November 1, 2023 is a Wednesday: with Sunday first three slots lead the first column.
  struct Case {
    const char* name;
    Date first;
    int count;
    std::map<int, QString> labels;
  };
  // The column of a first is its cell plus the leading slots, divided by seven: Dec 1 as cell 30
  // gives (3 + 30) / 7 = 4. Column 0 takes the month it starts in if the next label is at least
  // three columns away.
  const std::vector<Case> cases{
      // Nov 1 is in column 0: labelled by the loop (0 − (−3) = 3); Dec 1 in column 4.
      {"a first in column 0", kWednesday, 40, {{0, "Nov"}, {4, "Dec"}}},
      // From Oct 25 (Wed, leading 3): Nov 1 is cell 7, column 1; column 0 stays empty.
      {"a first in column 1", kWednesday - 7 * kDay, 40, {{1, "Nov"}, {5, "Dec"}}},
      // From Oct 18: Nov 1 is cell 14, column 2.
      {"a first in column 2", kWednesday - 14 * kDay, 40, {{2, "Nov"}}},
      // From Oct 11: Nov 1 is cell 21, column 3; column 0 gets October too.
      {"a first in column 3", kWednesday - 21 * kDay, 40, {{0, "Oct"}, {3, "Nov"}}},
      // From Nov 2 to Dec 7: no first until Dec 1 in column 4.
      {"no first before column 4", kWednesday + kDay, 36, {{0, "Nov"}, {4, "Dec"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Cell> cells = cellsFrom(c.first, c.count);
    const PressureWeekGrid::Geometry geometry = PressureWeekGrid::geometry(cells, test::utcDates(), 600);
    EXPECT_EQ(PressureWeekGrid::monthLabels(cells, test::utcDates(), geometry.leading, geometry.columns), c.labels);
  }
}

// Each day cell is one accessible child of the area, in the strip and in the grid: named by its day,
// its state as the value, selected with the page's day, found where it is drawn.
TEST(PressureTimelineViewTest, EachCellIsOneAccessibleChild) {
  for (const int count : {7, 40}) {
    SCOPED_TRACE(count);
    std::vector<Cell> cells = cellsFrom(kWednesday, count);
    // Cell 0 has 720 s elevated of 9 h known, hence "12 min elevated of 9 h known". The partial
    // mark on the last cell adds "(today, so far)" to its value.
    cells[0] = {kWednesday, State::tight, 720, 9 * 3600, false, false};
    cells[1] = {cells[1].day, State::missing, 0, 0, false, false};
    cells.back().isPartial = true;
    DaySelection selection;
    PressureTimelineView view(cells, selection, utcDates());
    view.resize(700, view.heightForWidth(700));
    view.show();
    selection.set(cells[2].day);
    // Qt keeps the interface in its own cache, so the test does not delete it. The comparisons
    // below are by pointer: a day must be the same object whether reached by index or by position.
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(view.area());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->role(), QAccessible::List);
    EXPECT_EQ(area->text(QAccessible::Name), "Memory pressure by day");
    ASSERT_EQ(area->childCount(), count);
    EXPECT_EQ(area->child(0)->text(QAccessible::Name), "Wed, Nov 1");
    EXPECT_EQ(area->child(0)->text(QAccessible::Value), "Some pressure, 12 min elevated of 9 h known");
    EXPECT_EQ(area->child(1)->text(QAccessible::Value), "Not recorded");
    EXPECT_TRUE(area->child(count - 1)->text(QAccessible::Value).endsWith("(today, so far)"));
    const std::vector<QRectF> faces = view.cellRects();
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      QAccessibleInterface* day = area->child(i);
      ASSERT_NE(day, nullptr);
      EXPECT_EQ(day->parent(), area);
      EXPECT_EQ(area->indexOfChild(day), i);
      EXPECT_EQ(day->text(QAccessible::Name), utcDates().weekday(cells[std::size_t(i)].day));
      EXPECT_EQ(day->state().selected, i == 2);
      // Accessible rectangles are in screen coordinates and cellRects() in the area's, hence the
      // mapping. Looking up the centre then checks the opposite direction, from a point to its
      // day.
      const QRect face = day->rect();
      EXPECT_EQ(face.topLeft(), view.area()->mapToGlobal(faces[std::size_t(i)].topLeft().toPoint()));
      EXPECT_EQ(area->childAt(face.center().x(), face.center().y()), day);
    }
  }
}

}  // namespace
}  // namespace tw
