#include "ui/kit/SheetFocus.h"

#include <QDialog>
#include <QWidget>

namespace tw {

void giveFocusBackOnClose(QDialog& sheet, QWidget& opener) {
  // Dropped with the opener; one hidden or disabled meanwhile takes nothing.
  QObject::connect(&sheet, &QDialog::finished, &opener, [&opener] {
    if (opener.isVisible() && opener.isEnabled()) opener.setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace tw
