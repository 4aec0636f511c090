/*
 * Replaces what assistive technology reads for the month table inside a QCalendarWidget. The
 * factory recognises that table by its class, object name and parent and wraps it in a
 * CalendarTable, which creates a CalendarCell when a child is first asked for and keeps its id
 * under the child's index. Both count a hidden header row and column, so model row r and column c
 * is child (r + 1) * columns() + c + 1. Cells work out name, place and state from the view and
 * calendar at each question, so turning the month needs no new ones.
 */
#include "ui/advisor/AccessibleCalendar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QPointer>
#include <QTableView>
#include <map>

namespace tw {
namespace {

// The calendar's table: Qt's view of its month, one row of weekday names over six weeks of days. The
// view's own headers are hidden, yet Qt counts their row and column in the children it announces.
class CalendarTable final : public QAccessibleWidget {
 public:
  CalendarTable(QTableView* view, QCalendarWidget* calendar)
      : QAccessibleWidget(view, QAccessible::Table), calendar_(calendar) {}
  // Qt's registry holds the cells until they are deleted by id. They keep a reference to this
  // table, so they have to go when it does.
  ~CalendarTable() override {
    for (const auto& [index, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }

  QTableView* view() const { return static_cast<QTableView*>(widget()); }
  QCalendarWidget* calendar() const { return calendar_; }
  // One more than the model's columns, for the hidden row headers: a model of seven columns and
  // seven rows gives 8 here and 8 * 8 = 64 children. Without a model there are none.
  int columns() const { return view()->model() ? view()->model()->columnCount() + 1 : 0; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !calendar_) return QAccessibleWidget::text(t);
    // The standalone form is the one for a month named without a day; some languages inflect the
    // other form.
    const QString month = view()->locale().standaloneMonthName(calendar_->monthShown(), QLocale::LongFormat) + u' ' +
                          QString::number(calendar_->yearShown());
    const QString field = fieldName();
    return field.isEmpty() ? month : field + QStringLiteral(", ") + month;
  }

  int childCount() const override {
    const QAbstractItemModel* model = view()->model();
    return model ? (model->rowCount() + 1) * columns() : 0;
  }
  QAccessibleInterface* child(int index) const override;
  // Only cells that child() has already created can match; any other interface gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : cells_)
      if (QAccessible::accessibleInterface(id) == child) return index;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint inView = view()->viewport()->mapFromGlobal(QPoint(x, y));
    // The hidden headers shift both parts by one: model row 2, column 3 with 8 columns is child 3
    // * 8 + 4 = 28.
    const QModelIndex index = view()->indexAt(inView);
    return index.isValid() ? child((index.row() + 1) * columns() + index.column() + 1) : nullptr;
  }

  // The date of the model's cell, for the cells below the weekday names: the weeks run on, the shown
  // month's first day being the first cell that reads 1.
  QDate dateOf(const QModelIndex& index) const {
    const QAbstractItemModel* model = view()->model();
    if (!calendar_ || !model || index.row() < 1) return {};
    const int columnCount = model->columnCount();
    // The scan has to stop at the first 1, because next month's 1 can stand further down. With it
    // at row 1, column 3 of seven columns, the cell at row 2, column 0 is 7 + 0 - 3 = 4 days
    // later, the 5th; row 1, column 1 is 2 days earlier, in the month before.
    for (int row = 1; row < model->rowCount(); ++row) {
      for (int column = 0; column < columnCount; ++column) {
        if (model->index(row, column).data().toInt() != 1) continue;
        const QDate first(calendar_->yearShown(), calendar_->monthShown(), 1);
        return first.addDays((index.row() - row) * columnCount + index.column() - column);
      }
    }
    return {};
  }

 private:
  // The name of the date field whose calendar this is.
  QString fieldName() const {
    // A pop-up calendar sits somewhere below its date field, so the parents are walked upwards; a
    // calendar outside any field goes by its own name.
    for (QWidget* up = calendar_ ? calendar_->parentWidget() : nullptr; up; up = up->parentWidget()) {
      if (auto* field = qobject_cast<QDateTimeEdit*>(up)) return field->accessibleName();
    }
    return calendar_ ? calendar_->accessibleName() : QString();
  }

  QPointer<QCalendarWidget> calendar_;
  // Child index to registered id; mutable because the const child() fills it on demand.
  mutable std::map<int, QAccessible::Id> cells_;
};

// One place in the grid, known by its index alone. It stands for no QObject, so Qt finds it
// through the id under which CalendarTable registers it.
class CalendarCell final : public QAccessibleInterface {
 public:
  CalendarCell(const CalendarTable& table, int index) : table_(table), view_(table.view()), index_(index) {}

  // The model's cell; none for the places of the view's hidden headers.
  QModelIndex modelIndex() const {
    if (!view_ || !view_->model()) return {};
    // A model is present here, so the divisor is at least 1. Index 28 with 8 columns is row 28 / 8
    // - 1 = 2 and column 28 % 8 - 1 = 3; indexes 0 to 7 give row -1.
    const int columns = table_.columns();
    const int row = index_ / columns - 1;
    const int column = index_ % columns - 1;
    return row < 0 || column < 0 ? QModelIndex() : view_->model()->index(row, column);
  }

  bool isValid() const override { return view_ && view_->model(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override {
    const QModelIndex index = modelIndex();
    return index.isValid() && index.row() == 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
  }

  QString text(QAccessible::Text t) const override {
    const QModelIndex index = modelIndex();
    if (t != QAccessible::Name || !index.isValid()) return {};
    const QLocale locale = view_->locale();
    if (index.row() == 0) {
      const QCalendarWidget* calendar = table_.calendar();
      if (!calendar) return index.data().toString();
      // Qt numbers the weekdays from 1 for Monday to 7 for Sunday. With Sunday first, column 0
      // gives (7 - 1 + 0) % 7 + 1 = 7 and column 1 gives 1.
      const int day = (int(calendar->firstDayOfWeek()) - 1 + index.column()) % 7 + 1;
      return locale.dayName(day, QLocale::LongFormat);
    }
    const QDate date = table_.dateOf(index);
    return date.isValid() ? locale.toString(date, QLocale::LongFormat) : index.data().toString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    const QModelIndex index = modelIndex();
    if (!index.isValid()) return {};
    const QRect area = view_->visualRect(index);
    // visualRect() answers in viewport coordinates, so the viewport, not the view, maps them to
    // the screen.
    return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    const QModelIndex index = modelIndex();
    if (!index.isValid() || !view_->isVisible()) {
      s.invisible = true;
      return s;
    }
    if (index.row() == 0) return s;
    const bool enabled = index.flags() & Qt::ItemIsEnabled;
    s.disabled = !enabled;
    s.focusable = enabled;
    s.selectable = enabled;
    const bool current = view_->currentIndex() == index;
    s.selected = current;
    // Keyboard focus belongs to the view as a whole; its current cell passes for focused while the
    // view has it.
    s.focused = current && view_->hasFocus();
    return s;
  }

 private:
  const CalendarTable& table_;
  QPointer<QTableView> view_;
  int index_;
};

// One interface per index: later calls fetch the registered one by id, so indexOfChild() can
// compare pointers.
QAccessibleInterface* CalendarTable::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  const auto found = cells_.find(index);
  if (found != cells_.end()) return QAccessible::accessibleInterface(found->second);
  auto* cell = new CalendarCell(*this, index);
  cells_[index] = QAccessible::registerAccessibleInterface(cell);
  return cell;
}

// Null lets Qt go on to its other factories, so other widgets keep their usual interfaces.
QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* view = qobject_cast<QTableView*>(object);
  if (!view || view->objectName() != QLatin1String("qt_calendar_calendarview")) return nullptr;
  auto* calendar = qobject_cast<QCalendarWidget*>(view->parentWidget());
  return calendar ? new CalendarTable(view, calendar) : nullptr;
}

}  // namespace

void installAccessibleCalendars() {
  static const bool installed = [] {
    // Qt keeps the interface it has already made for an object, so this has to run before a
    // calendar's table is first queried.
    QAccessible::installFactory(&factory);
    return true;
  }();
  (void)installed;
}

}  // namespace tw
