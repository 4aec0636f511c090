/*
 * Removes, updates and reorders widgets in place; the setters and the ordering compare the current
 * state first, so that unchanged widgets are left alone.
 */
#include "ui/kit/InPlace.h"

#include <QBoxLayout>

namespace tw {

void retire(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  if (QWidget* parent = widget->parentWidget(); parent && parent->layout()) parent->layout()->removeWidget(widget);
  widget->deleteLater();
}

void setAccessibleNameIn(QWidget& widget, const QString& name) {
  if (widget.accessibleName() != name) widget.setAccessibleName(name);
}

void setToolTipIn(QWidget& widget, const QString& text) {
  if (widget.toolTip() != text) widget.setToolTip(text);
}

void setVisibleIn(QWidget& widget, bool visible) {
  // isHidden() is the widget's own flag; isVisible() would also be false while a parent is hidden.
  if (widget.isHidden() == visible) widget.setVisible(visible);
}

void placeInOrder(QBoxLayout& layout, int first, const std::vector<QWidget*>& widgets) {
  int at = first;
  // Places before `at` are settled: turning A, B, C into C, A, B moves C alone.
  for (QWidget* widget : widgets) {
    if (layout.indexOf(widget) != at) {
      layout.removeWidget(widget);
      layout.insertWidget(at, widget);
    }
    ++at;
  }
}

}  // namespace tw
