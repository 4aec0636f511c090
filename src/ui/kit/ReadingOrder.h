#pragma once

#include <QList>

class QWidget;

namespace tw {

// Tab in reading order: a page's controls in the order its layouts place them (a box layout's items
// in turn, a grid's by row and column, a widget's children outside its layouts after them), whatever
// order the widgets were made in. A part that appears with a later report takes its place at once.

// `widget`, which no layout of its page places (a header kept in view over a scroll area), is read and
// reached with Tab at the place `place` holds in the page's layouts.
void readAtPlaceOf(QWidget& widget, QWidget& place);

// Every widget under `root` in that order, hidden ones included, `root` first.
QList<QWidget*> widgetsInReadingOrder(QWidget& root);

// The control Tab (`forward`) or Shift+Tab reaches from `from` among those under `root` that take
// Tab, are shown and are enabled, wrapping round; from nothing (or from outside `root`) the first or
// the last. None when no control takes Tab.
QWidget* nextTabStop(QWidget& root, QWidget* from, bool forward);

// A page's Tab: gives the focus to the control Tab (`forward`) or Shift+Tab reaches from the focused one
// among those under `root`, scrolled into view in the scroll areas around it. False when none takes Tab.
bool focusInReadingOrder(QWidget& root, bool forward);

}  // namespace tw
