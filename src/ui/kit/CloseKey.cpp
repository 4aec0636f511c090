/*
 * Gives a window a shortcut that ends a dialog through reject() and another window through
 * close(); the shortcut is the window's child and goes with it.
 */
#include "ui/kit/CloseKey.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace tw {

void closeOnCloseKey(QWidget& window) {
  auto* shortcut = new QShortcut(QKeySequence::Close, &window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, &window, [&window] {
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
      dialog->reject();
    } else {
      window.close();
    }
  });
}

}  // namespace tw
