/*
 * Moves views in and out of layouts and sets their properties when a value differs. retireView()
 * and placeInOrder() both rely on takeFromLayout(), which searches nested layouts and detaches a
 * view without deleting it.
 */
#include "ui/kit/KeyedViews.h"

#include <QBoxLayout>
#include <QLayout>

namespace tw {

bool takeFromLayout(QLayout& layout, QWidget* view) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (item->widget() == view) {
      // takeAt() hands over the layout item; deleting it frees the item, while the view lives on.
      delete layout.takeAt(i);
      return true;
    }
    if (QLayout* inner = item->layout(); inner && takeFromLayout(*inner, view)) return true;
  }
  return false;
}

void retireView(QWidget* view) {
  if (!view) return;
  view->hide();
  if (QWidget* parent = view->parentWidget(); parent && parent->layout()) takeFromLayout(*parent->layout(), view);
  view->deleteLater();
}

void placeInOrder(QBoxLayout& layout, int first, const std::vector<QWidget*>& views, Qt::Alignment alignment) {
  int index = first;
  bool moved = false;
  for (QWidget* view : views) {
    if (layout.indexOf(view) != index) {
      // indexOf() is -1 for a view new to this layout, which is inserted straight away; one
      // already here is taken out first so it is not listed twice.
      if (layout.indexOf(view) >= 0) takeFromLayout(layout, view);
      layout.insertWidget(index, view, 0, alignment);
      moved = true;
    }
    ++index;
  }
  // The layouts above size the holder from its cached hints: new rows change them.
  if (moved && layout.parentWidget()) layout.parentWidget()->updateGeometry();
}

void setAccessibleNameIfChanged(QWidget& widget, const QString& name) {
  if (widget.accessibleName() != name) widget.setAccessibleName(name);
}

void setAccessibleDescriptionIfChanged(QWidget& widget, const QString& description) {
  if (widget.accessibleDescription() != description) widget.setAccessibleDescription(description);
}

void setToolTipIfChanged(QWidget& widget, const QString& toolTip) {
  if (widget.toolTip() != toolTip) widget.setToolTip(toolTip);
}

void setVisibleIfChanged(QWidget& widget, bool visible) {
  // Tests the widget's own flag, so a view under a hidden parent is not shown again at each
  // update.
  if (widget.isHidden() == visible) widget.setVisible(visible);
}

}  // namespace tw
