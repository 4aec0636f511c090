/*
 * Shows days as coloured cells, in one row or in a week grid depending on their number, and lets a
 * click or an arrow key pick one. The inner area reads the cells, dates and selection through a
 * reference to the view, and one function computes the faces for painting, hit tests and
 * accessibility. Input only writes to the shared day selection; its changed signal runs refresh,
 * which updates the heading and the spoken description and repaints. Strip sizes, key steps and
 * selection moves are static functions that depend on their arguments and the interface scale, not
 * on a view.
 */
#include "ui/advisor/PressureTimelineView.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/MemoryVerdict.h"
#include "sampling/Format.h"
#include "ui/advisor/AccessibleDays.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/PressureWeekGrid.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

using State = PressureTimeline::State;

// The focus ring's room around the layout.
constexpr double kRingRoom = 3;
// Room between the edge of the strip's well and its cells. strip, rects, layoutHeight and
// paintStripFrame all count it, so they must go on using the same value for the cells to sit
// inside the well.
constexpr double kPadding = 7;
// The strip's cells and the width measured before a layout, growing with the dates under them.
double cellHeight() { return Style::scaled(30.0); }
constexpr double kLabelGap = 5;
constexpr double kWellRadius = 9;
// Serves as the layout width until the first resizeEvent sets measured_, and as the base of
// sizeHint.
double unmeasuredWidth() { return Style::scaled(600.0); }

// Day cells and legend swatches both take their fill from here, which keeps the legend true to the
// cells. The opacity multiplies the colour's own alpha. A missing day is transparent, so its
// dashed outline is all that shows.
QColor stateFill(State state, bool dark) {
  const auto faded = [dark](Style::NamedColor name, double opacity) {
    QColor color = Style::color(name).resolve(dark);
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
  };
  switch (state) {
    case State::missing: return Qt::transparent;
    case State::unknown: return faded(Style::NamedColor::gray, 0.35);
    case State::normal: return faded(Style::NamedColor::green, 0.6);
    case State::tight: return faded(Style::NamedColor::orange, 0.85);
    case State::frequent: return faded(Style::NamedColor::red, 0.85);
  }
  return Qt::transparent;
}

// A day not recorded: a dashed line inside the shape's edge.
void paintMissingOutline(QPainter& painter, const QRectF& face, double radius, const QPalette& palette) {
  QColor color = Style::secondaryText(palette);
  color.setAlphaF(color.alphaF() * 0.45f);
  QPen pen(color, 1);
  // Qt measures dashes in pen widths, so a pen of 1 draws 2 on and 2 off. The inset of a half
  // below keeps that stroke inside the face.
  pen.setDashPattern({2, 2});
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

QString stripLabel(const PressureTimeline::Cell& cell, const Format::ReportDates& dates) {
  return cell.isPartial ? QStringLiteral("Today") : dates.day(cell.day);
}

// A legend entry's 10-point swatch.
class Swatch final : public QWidget {
 public:
  Swatch(State state, QWidget* parent) : QWidget(parent), state_(state) { setFixedSize(Style::scaled(QSize(10, 10))); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 2, 2);
    painter.fillPath(shape, stateFill(state_, Style::isDarkAppearance(palette())));
    if (state_ == State::missing) paintMissingOutline(painter, QRectF(rect()), 2, palette());
  }

 private:
  State state_;
};

}  // namespace

// The cells in their strip or grid, focusable, with the arrow keys, clicks and the cells' help; each
// cell one accessible child.
class PressureTimelineView::Area final : public QWidget, public AccessibleDays {
 public:
  // The area keeps no copy of the cells, dates or selection. The view initialises those members
  // before its constructor body creates the area, so they can be read from the start.
  explicit Area(PressureTimelineView& view) : QWidget(&view), AccessibleDays(QAccessible::List), view_(view) {
    installAccessibleDays();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(QStringLiteral("Memory pressure by day"));
  }

  bool isGrid() const { return view_.cells_.size() >= gridCells; }
  double layoutWidth() const { return measured_ ? *measured_ : unmeasuredWidth(); }

  // The faces in this widget's coordinates, for the given layout width.
  std::vector<QRectF> rects(double width) const {
    // The result has the order of the view's cells, so an index into one is an index into the
    // other. For 7 cells in a strip 600 wide, a cell is about 79.4 wide with a gap of 5, which
    // puts the second face at about x 94.4 and y 10, ring room included.
    const std::size_t count = view_.cells_.size();
    std::vector<QRectF> result;
    if (isGrid()) {
      result = PressureWeekGrid::cellRects(PressureWeekGrid::geometry(view_.cells_, view_.dates_, width), count);
    } else {
      const Strip layout = strip(count, width);
      for (std::size_t i = 0; i < count; ++i) {
        result.emplace_back(kPadding + double(i) * (layout.cellWidth + layout.gap), kPadding, layout.cellWidth,
                            cellHeight());
      }
    }
    for (QRectF& rect : result) rect.translate(kRingRoom, kRingRoom);
    return result;
  }

  // Takes and returns sizes without the focus ring's room, which heightForWidth adds. A strip's
  // height does not depend on the width; at normal scale it is 49 plus the height of a text line.
  double layoutHeight(double width) const {
    if (isGrid()) {
      const QFont font = Style::font(Style::TextStyle::caption2, *this);
      return PressureWeekGrid::size(PressureWeekGrid::geometry(view_.cells_, view_.dates_, width), font).height();
    }
    const QFont font = Style::font(Style::TextStyle::caption, *this);
    return 2 * kPadding + cellHeight() + kLabelGap + QFontMetricsF(font).height();
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    // The width here includes the ring room on both sides, the layout's does not: a widget 606
    // wide lays its cells out in 600.
    return int(std::ceil(layoutHeight(width - 2 * kRingRoom) + 2 * kRingRoom));
  }
  QSize sizeHint() const override {
    const int width = int(unmeasuredWidth() + 2 * kRingRoom);
    return {width, heightForWidth(width)};
  }
  QSize minimumSizeHint() const override { return {120, heightForWidth(width())}; }

  std::size_t dayCount() const override { return view_.cells_.size(); }
  DayText dayText(std::size_t index) const override {
    const Cell& cell = view_.cells_[index];
    return {view_.dates_.weekday(cell.day), cell.stateText()};
  }
  // The index must be below dayCount; at throws for a larger one instead of reading past the end.
  std::optional<QRectF> dayRect(std::size_t index) const override { return rects(layoutWidth()).at(index); }
  bool isDaySelected(std::size_t index) const override { return view_.selection_.value() == view_.cells_[index].day; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // From now on layoutWidth returns this value, so painting, hit tests and accessible rectangles
    // follow the widget's real width.
    measured_ = width() - 2 * kRingRoom;
    // The grid's slots, and with them its height, follow the width.
    if (isGrid()) updateGeometry();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = layoutWidth();
    const std::vector<Cell>& cells = view_.cells_;
    // The frame is painted in layout coordinates and needs the shift by the ring room. The faces
    // from rects already contain that shift, so the painter is restored before the cells are
    // drawn; otherwise they would be moved twice.
    painter.save();
    painter.translate(kRingRoom, kRingRoom);
    if (isGrid()) {
      PressureWeekGrid::paintFrame(painter, cells, view_.dates_, PressureWeekGrid::geometry(cells, view_.dates_, width),
                                   Style::font(Style::TextStyle::caption2, *this), palette());
    } else {
      paintStripFrame(painter, width);
    }
    painter.restore();
    const std::optional<Date> selected = view_.selection_.value();
    const std::vector<QRectF> faces = rects(width);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      paintDayCell(painter, faces[i], cells[i].state, selected == cells[i].day, palette());
    }
    if (hasFocus()) paintFocusRing(painter, palette(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5);
  }

  void mousePressEvent(QMouseEvent* event) override {
    QWidget::mousePressEvent(event);
    const std::optional<std::size_t> index = cellAt(event->position());
    // A press in a gap or beside the cells leaves the selection as it is.
    if (!index) return;
    const Date day = view_.cells_[*index].day;
    // Pressing the selected day again clears the selection. Nothing is repainted here, since the
    // view's refresh is connected to the selection's changed signal.
    view_.selection_.set(view_.selection_.value() == day ? std::nullopt : std::optional<Date>(day), this);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
      QWidget::keyPressEvent(event);
      return;
    }
    // Up and down give a step of 0 in the strip, which keeps the selection, yet the key still
    // counts as handled and does not travel on to a parent.
    view_.selection_.set(moveSelection(view_.cells_, view_.selection_.value(), step(view_.cells_.size(), key)), this);
    event->accept();
  }

  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    // The focus ring is painted only while hasFocus is true, so gaining or losing focus needs a
    // repaint.
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QWidget::focusOutEvent(event);
    update();
  }

  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<std::size_t> index = cellAt(help->pos());
    // Over a cell the tooltip describes that day; anywhere else in the area it explains the arrow
    // keys for the current layout.
    const QString text = index ? view_.cells_[*index].description(view_.dates_) : areaHelp(view_.cells_.size());
    QToolTip::showText(help->globalPos(), text, this);
    return true;
  }

 private:
  // Tests the same faces that are painted, so a press or hover finds the cell seen under the
  // pointer, and the gaps between cells belong to none.
  std::optional<std::size_t> cellAt(QPointF point) const {
    const std::vector<QRectF> faces = rects(layoutWidth());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].contains(point)) return i;
    }
    return std::nullopt;
  }

  void paintStripFrame(QPainter& painter, double width) const {
    const std::vector<Cell>& cells = view_.cells_;
    const Strip layout = strip(cells.size(), width);
    const std::size_t count = cells.size();
    // The width the cells really take: two cells held to 120 with a gap of 5 need 259. The test
    // for an empty strip matters because count is unsigned and 0 - 1 would wrap to a huge number.
    const double natural =
        2 * kPadding + double(count) * layout.cellWidth + double(count > 0 ? count - 1 : 0) * layout.gap;
    QPainterPath well;
    // Cells held by the cap get a well of their natural width, so no empty background trails
    // behind one to three days in a wide window.
    well.addRoundedRect(QRectF(0, 0, layout.capped ? natural : width, 2 * kPadding + cellHeight()), kWellRadius,
                        kWellRadius);
    painter.fillPath(well, Style::color(Style::PaletteColor::tileFill).resolve(Style::isDarkAppearance(palette())));
    if (cells.empty()) return;
    const QFont font = Style::font(Style::TextStyle::caption, *this);
    const double lineHeight = QFontMetricsF(font).height();
    painter.setFont(font);
    painter.setPen(Style::secondaryText(palette()));
    const double top = 2 * kPadding + cellHeight() + kLabelGap;
    if (layout.labelsEveryCell) {
      // Centred under each cell at its natural width, even where it runs past the cell.
      for (std::size_t i = 0; i < count; ++i) {
        const double centre = kPadding + double(i) * (layout.cellWidth + layout.gap) + layout.cellWidth / 2;
        // The rectangle is far wider than a cell and centred on it, which lets a long date spread
        // evenly to both sides.
        painter.drawText(QRectF(centre - Style::scaled(100.0), top, Style::scaled(200.0), lineHeight), Qt::AlignCenter,
                         stripLabel(cells[i], view_.dates_));
      }
      return;
    }
    // With narrow cells both labels share this line, the first day at its left end and the last at
    // its right. The width is held at 0 or more for a very narrow area.
    const QRectF line(kPadding, top, std::max(width - 2 * kPadding, 0.0), lineHeight);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, stripLabel(cells.front(), view_.dates_));
    // A single cell is first and last at once, and its label is already drawn.
    if (count >= 2) painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, stripLabel(cells.back(), view_.dates_));
  }

  PressureTimelineView& view_;
  std::optional<double> measured_;
};

PressureTimelineView::Strip PressureTimelineView::strip(std::size_t count, double width) {
  Strip result;
  const double n = double(count);
  result.gap = count <= 14 ? 5 : 3;
  // 30 cells in a width of 600 have gaps of 3, leaving (600 - 14 - 87) / 30, about 16.6 each. Both
  // maxima are for an empty strip: they prevent a negative gap count and a division by 0.
  result.raw = (width - 2 * kPadding - result.gap * std::max(n - 1, 0.0)) / std::max(n, 1.0);
  // The cap applies to one, two or three cells only. Two cells in 600 would get 290.5 each and are
  // held to 120 at normal scale, which sets capped; raising a narrow cell to the minimum of 6 does
  // not.
  const double cap = count < 4 ? Style::scaled(120.0) : std::numeric_limits<double>::infinity();
  result.cellWidth = std::min(std::max(result.raw, 6.0), cap);
  result.capped = result.cellWidth < result.raw;
  // At normal scale 7 cells in 600 are about 79 wide and all get a date, while 30 cells of about
  // 16.6 leave only the first and last labelled.
  result.labelsEveryCell = result.cellWidth >= Style::scaled(48.0);
  return result;
}

// Built on the first call and shared by all views after that. The order is the one shown in the
// legend row, and the help of the too-little-data entry takes its duration from the verdict's own
// threshold, so the text follows a change there.
const std::vector<PressureTimelineView::LegendEntry>& PressureTimelineView::legend() {
  static const std::vector<LegendEntry> entries{
      {State::normal, QStringLiteral("Normal"), {}},
      {State::tight, QStringLiteral("Some pressure"), {}},
      {State::frequent, QStringLiteral("Frequent pressure"), {}},
      {State::unknown, QStringLiteral("Too little data"),
       QStringLiteral("Under ") + Format::duration(MemoryVerdict::knownDaySeconds) +
           QStringLiteral(" with a known pressure state that day")},
      {State::missing, QStringLiteral("Not recorded"), {}},
  };
  return entries;
}

QString PressureTimelineView::areaHelp(std::size_t count) {
  return count >= gridCells ? QStringLiteral("Left and right arrows move by a week, up and down by a day.")
                            : QStringLiteral("Left and right arrows move by a day.");
}

// The steps count cells, not calendar days. The threshold must be the one the area uses for its
// layout, or the keys would move against the picture and against areaHelp.
int PressureTimelineView::step(std::size_t count, int key) {
  const bool grid = count >= gridCells;
  switch (key) {
    case Qt::Key_Left: return grid ? -7 : -1;
    case Qt::Key_Right: return grid ? 7 : 1;
    case Qt::Key_Up: return grid ? -1 : 0;
    case Qt::Key_Down: return grid ? 1 : 0;
    default: return 0;
  }
}

std::optional<Date> PressureTimelineView::moveSelection(const std::vector<Cell>& cells, std::optional<Date> selection,
                                                        int step) {
  if (step == 0 || cells.empty()) return selection;
  const auto found = selection ? std::find_if(cells.begin(), cells.end(),
                                              [&selection](const Cell& cell) { return cell.day == *selection; })
                               : cells.end();
  // Reached with no selection or with a day that has no cell. Any arrow that moves then starts at
  // the last cell, whatever its direction.
  if (found == cells.end()) return cells.back().day;
  const long last = long(cells.size()) - 1;
  // Signed arithmetic lets the target fall below 0 before it is clamped: from index 3, a step of
  // -7 gives -4 and lands on the first cell.
  const long target = std::clamp(long(found - cells.begin()) + step, 0L, last);
  return cells[std::size_t(target)].day;
}

void PressureTimelineView::paintDayCell(QPainter& painter, const QRectF& face, State state, bool selected,
                                        const QPalette& palette) {
  // Narrow cells get smaller corners so that they keep their shape: a width of 6 gives 1.5, and
  // from 16 on the radius stays at 4.
  const double radius = std::min(face.width() * 0.25, 4.0);
  QPainterPath shape;
  shape.addRoundedRect(face, radius, radius);
  painter.fillPath(shape, stateFill(state, Style::isDarkAppearance(palette)));
  if (state == State::missing) paintMissingOutline(painter, face, radius, palette);
  if (selected) {
    // Two points outside the cell, stroked inside that edge.
    painter.setPen(QPen(Style::primaryText(palette), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(face.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
  }
}

PressureTimelineView::PressureTimelineView(std::vector<Cell> cells, DaySelection& selection, Format::ReportDates dates,
                                           QWidget* parent)
    : QWidget(parent), cells_(std::move(cells)), selection_(selection), dates_(std::move(dates)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The area's own margin holds the focus ring, three points outside its layout.
  const int spacing = 8 - int(kRingRoom);

  auto* heading = new QHBoxLayout;
  auto* title = new TextView(QStringLiteral("Memory pressure by day"), Style::TextStyle::headline, this);
  title->setSymbol(QStringLiteral("calendar"));
  // The day list carries the title as its name.
  hideFromAccessibility(*title);
  heading->addWidget(title);
  heading->addStretch(1);
  // Starts empty; refresh fills it with the selected day's text, so it must exist before the call
  // at the end of this constructor.
  description_ = new TextView(QString(), Style::TextStyle::caption, this);
  description_->setTone(TextTone::secondary());
  // The day list reads it as its description.
  hideFromAccessibility(*description_);
  heading->addWidget(description_, 0, Qt::AlignVCenter);
  column->addLayout(heading);

  area_ = new Area(*this);
  column->addSpacing(spacing);
  column->addWidget(area_);
  column->addSpacing(spacing);

  auto* legendRow = new QHBoxLayout;
  legendRow->setContentsMargins(0, 0, 0, 0);
  legendRow->setSpacing(14);
  QStringList spoken;
  for (const LegendEntry& entry : legend()) {
    auto* item = new QWidget(this);
    auto* itemRow = new QHBoxLayout(item);
    itemRow->setContentsMargins(0, 0, 0, 0);
    itemRow->setSpacing(5);
    itemRow->addWidget(new Swatch(entry.state, item), 0, Qt::AlignVCenter);
    auto* label = new TextView(entry.label, Style::TextStyle::caption, item);
    label->setTone(TextTone::secondary());
    itemRow->addWidget(label, 0, Qt::AlignVCenter);
    // Only an entry with a help text gets a tooltip, set on the whole item so that it appears over
    // swatch and label alike.
    if (!entry.help.isEmpty()) item->setToolTip(entry.help);
    legendRow->addWidget(item, 0, Qt::AlignVCenter);
    spoken << entry.label;
  }
  legendRow->addStretch(1);
  auto* legendBox = new QWidget(this);
  legendBox->setLayout(legendRow);
  // The legend is read out as one element, with the entries' labels joined in their visible order.
  legendBox->setAccessibleName(spoken.join(QStringLiteral(", ")));
  makeOneAccessibleElement(*legendBox);
  column->addWidget(legendBox);

  // The selection is held by reference and must outlive the view. The first refresh is called by
  // hand because a day may already be selected before any signal arrives.
  connect(&selection_, &DaySelection::changed, this, &PressureTimelineView::refresh);
  refresh();
}

void PressureTimelineView::setCells(std::vector<Cell> cells, Format::ReportDates dates) {
  if (cells == cells_ && dates == dates_) return;
  // The strip becomes a grid from a number of cells on, which changes the area's height.
  const bool resized = cells.size() != cells_.size();
  // The sizes are compared before this line because the move leaves the argument without a
  // dependable content.
  cells_ = std::move(cells);
  dates_ = std::move(dates);
  if (resized) area_->updateGeometry();
  refresh();
}

QWidget* PressureTimelineView::area() const { return area_; }

QString PressureTimelineView::headingDescription() const { return description_->text(); }

// Uses the same layout width as painting, so before the first resize these are the faces for the
// unmeasured width.
std::vector<QRectF> PressureTimelineView::cellRects() const { return area_->rects(area_->layoutWidth()); }

// Brings heading, spoken description and cells in line with the selection. A selected day without
// a cell, as can happen after setCells, stays selected but leaves the text empty. The area is
// repainted in any case, since its cells may have changed while the text did not.
void PressureTimelineView::refresh() {
  const std::optional<Date> selected = selection_.value();
  QString text;
  if (selected) {
    for (const Cell& cell : cells_) {
      if (cell.day == *selected) {
        text = cell.description(dates_);
        break;
      }
    }
  }
  description_->setText(text);
  setAccessibleDescriptionIfChanged(*area_, text);
  area_->update();
}

}  // namespace tw
