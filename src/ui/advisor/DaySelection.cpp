#include "ui/advisor/DaySelection.h"

#include <QWidget>

namespace tw {

void DaySelection::set(std::optional<Date> value, QWidget* chooser) {
  // Chosen again counts too: the pointer over a chart chooses its day before the click that gives
  // the page the keyboard.
  if (value && chooser) opener_ = chooser->focusPolicy() & Qt::TabFocus ? chooser : chooser->window()->focusWidget();
  if (value_ == value) return;
  value_ = value;
  emit changed();
}

}  // namespace tw
