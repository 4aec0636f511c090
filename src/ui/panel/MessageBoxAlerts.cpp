#include "ui/panel/MessageBoxAlerts.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace tw {

int MessageBoxAlerts::present(const Alert& alert) {
  QMessageBox box;
  // An alert explains why this copy ends while the running one shows its panel, which stays on top of
  // other windows: the alert goes over it.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(QStringLiteral("Tidewatcher"));
  box.setText(alert.messageText);
  box.setInformativeText(alert.informativeText);
  QList<QPushButton*> buttons;
  for (const QString& title : alert.buttons) buttons.append(box.addButton(title, QMessageBox::AcceptRole));
  if (!buttons.isEmpty()) box.setDefaultButton(buttons.front());
  // Once shown, in front and with the keyboard: a window that is not yet shown can take neither.
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    box.activateWindow();
  });
  box.exec();
  return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

}  // namespace tw
