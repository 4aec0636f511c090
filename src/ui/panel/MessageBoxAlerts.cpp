#include "ui/panel/MessageBoxAlerts.h"

#include <QMessageBox>
#include <QPushButton>

namespace tw {

int MessageBoxAlerts::present(const Alert& alert) {
  QMessageBox box;
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(QStringLiteral("Tidewatcher"));
  box.setText(alert.messageText);
  box.setInformativeText(alert.informativeText);
  QList<QPushButton*> buttons;
  for (const QString& title : alert.buttons) buttons.append(box.addButton(title, QMessageBox::AcceptRole));
  if (!buttons.isEmpty()) box.setDefaultButton(buttons.front());
  box.raise();
  box.activateWindow();
  box.exec();
  return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

}  // namespace tw
