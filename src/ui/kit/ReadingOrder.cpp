/*
 * Lists a page's widgets by following its layouts, and moves the keyboard focus along that list.
 * Walk builds the list afresh for each call, so nextTabStop() works from the layouts as they are
 * at that moment. readAtPlaceOf() only leaves a property on a widget, which later walks follow.
 * focusInReadingOrder() starts from the application's focused widget, focuses the stop found and
 * scrolls to it.
 */
#include "ui/kit/ReadingOrder.h"

#include <QApplication>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <tuple>
#include <vector>

namespace tw {
namespace {

// On a place: the widget read there.
constexpr const char* readHereProperty = "tw.readHere";

// Goes depth first, with widget() and layout() calling each other, so a widget comes before what
// it contains. Each widget is listed once, at the first place that reaches it.
class Walk {
 public:
  explicit Walk(QWidget& root) : root_(root) { widget(root); }
  QList<QWidget*> order;

 private:
  void widget(QWidget& visited) {
    if (seen_.contains(&visited)) return;
    seen_.insert(&visited);
    order << &visited;
    if (QLayout* own = visited.layout()) layout(*own);
    if (auto* readHere = qobject_cast<QWidget*>(visited.property(readHereProperty).value<QObject*>());
        readHere && root_.isAncestorOf(readHere)) {
      // Listing the widget here marks it as seen, so its own parent's loop over children passes
      // over it later.
      widget(*readHere);
    }
    // Children no layout places (a scroll area's page, an overlay) follow in the order they were made.
    for (QObject* child : visited.children()) {
      auto* childWidget = qobject_cast<QWidget*>(child);
      if (childWidget && !childWidget->isWindow()) widget(*childWidget);
    }
  }

  void layout(QLayout& laidOut) {
    std::vector<std::tuple<int, int, QLayoutItem*>> items;
    auto* grid = qobject_cast<QGridLayout*>(&laidOut);
    for (int i = 0; QLayoutItem* item = laidOut.itemAt(i); ++i) {
      // Outside a grid each item has row 0 and its index as column, so sorting leaves the order as
      // it was.
      int row = 0;
      int column = i;
      if (grid) {
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
      }
      items.emplace_back(row, column, item);
    }
    // Only row and column are compared; the stable sort keeps items that start in the same cell in
    // the layout's order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& [row, column, item] : items) {
      if (QWidget* placed = item->widget()) {
        // A layout holds only widgets of the widget it lays out; a window stays out of the page.
        if (!placed->isWindow() && root_.isAncestorOf(placed)) widget(*placed);
      } else if (QLayout* inner = item->layout()) {
        layout(*inner);
      }
    }
  }

  QWidget& root_;
  QSet<QWidget*> seen_;
};

// A widget with a focus proxy is passed over, since focus given to it would land on the proxy.
// Visibility is asked relative to the window, so stops can be found before the window is shown.
bool takesTab(const QWidget& widget) {
  return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget.focusProxy() &&
         widget.isVisibleTo(widget.window()) && widget.isEnabled();
}

}  // namespace

// A place holds one such widget: a second call for the same place replaces the first.
void readAtPlaceOf(QWidget& widget, QWidget& place) {
  place.setProperty(readHereProperty, QVariant::fromValue<QObject*>(&widget));
}

QList<QWidget*> widgetsInReadingOrder(QWidget& root) { return Walk(root).order; }

QWidget* nextTabStop(QWidget& root, QWidget* from, bool forward) {
  const QList<QWidget*> order = widgetsInReadingOrder(root);
  // A widget inside a control (a field's editor) stands at its control's place.
  qsizetype at = -1;
  for (QWidget* place = from; place && at < 0 && place != root.window(); place = place->parentWidget()) {
    at = order.indexOf(place);
  }
  const qsizetype count = order.size();
  // Starts one step before the wanted end. With 5 widgets, forward starts at 4 and step 1 gives 5
  // % 5 = 0; backward starts at 0, and -1 wraps to 4.
  if (at < 0) at = forward ? count - 1 : 0;
  // The last step comes back to the start, so a lone tab stop is its own successor.
  for (qsizetype step = 1; step <= count; ++step) {
    QWidget* candidate = order[((at + (forward ? step : -step)) % count + count) % count];
    if (candidate != &root && takesTab(*candidate)) return candidate;
  }
  return nullptr;
}

bool focusInReadingOrder(QWidget& root, bool forward) {
  QWidget* stop = nextTabStop(root, QApplication::focusWidget(), forward);
  if (!stop) return false;
  stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // Goes outwards from the stop, so with nested scroll areas the inner one scrolls first. The loop
  // ends before root, which is not scrolled itself.
  for (QWidget* around = stop->parentWidget(); around && around != &root; around = around->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(around)) scroll->ensureWidgetVisible(stop);
  }
  return true;
}

}  // namespace tw
