#pragma once

#include <QAccessible>

class QWidget;

namespace tw {

// How assistive technology reads a widget the views compose themselves. Each call may come before or after the
// widget's name is set; an interface made for the widget earlier is replaced.

// The widget is read as one element named by its accessible name: its child widgets are not in the tree. A
// button keeps its Press (unless read as text) and, when checkable, its checked state.
void makeOneAccessibleElement(QWidget& widget, QAccessible::Role role = QAccessible::StaticText);

// A section title or window heading: one element with the heading role, for heading navigation.
void makeAccessibleHeading(QWidget& widget);

// A decoration, or a cell whose words another element already speaks: left out of its parent's children.
// A widget that speaks only at times (an empty row, an empty line) is hidden while it has nothing to say.
void hideFromAccessibility(QWidget& widget, bool hidden = true);

}  // namespace tw
