#pragma once

class QWidget;

namespace tw {

// A field that changes on the wheel only while it has the focus: otherwise the wheel goes on to what holds it,
// so scrolling a page over the field scrolls the page. The wheel no longer gives the field the focus.
void takeWheelOnlyWithFocus(QWidget& field);

}  // namespace tw
