#include "ui/kit/SheetFocus.h"

#include <QDialog>
#include <QWidget>

namespace tw {

void giveFocusBackOnClose(QDialog& sheet, QWidget& opener) {
  // Dropped with the opener; one hidden or disabled meanwhile takes nothing.
  QObject::connect(&sheet, &QDialog::finished, &opener, [&opener] {
    if (!opener.isVisible() || !opener.isEnabled()) return;
    // The window takes the keyboard back too: without a window manager, nothing else would give it.
    opener.window()->activateWindow();
    opener.setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace tw
