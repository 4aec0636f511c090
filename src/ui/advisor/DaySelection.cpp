#include "ui/advisor/DaySelection.h"

#include <QWidget>

namespace tw {

void DaySelection::set(std::optional<Date> value, QWidget* chooser) {
  if (value_ == value) return;
  value_ = value;
  if (value && chooser) opener_ = chooser->focusPolicy() & Qt::TabFocus ? chooser : chooser->window()->focusWidget();
  emit changed();
}

}  // namespace tw
