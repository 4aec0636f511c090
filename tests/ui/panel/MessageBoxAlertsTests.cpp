#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "ui/panel/MessageBoxAlerts.h"

namespace tw {
namespace {

// A second start explains itself while the running copy's panel is open: the alert comes over the panel, which
// stays on top of other windows, and takes the keyboard on its button, so Return answers it.
TEST(MessageBoxAlertsTest, TheAlertComesOverThePanelWithTheKeyboard) {
  QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  panel.resize(300, 200);
  panel.show();
  QApplication::setActiveWindow(&panel);

  bool onTop = false;
  bool active = false;
  QString focused;
  int turns = 0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Given a good many turns of the event loop to take the keyboard, then answered either way.
    if (!box->isActiveWindow() && ++turns < 500) return;
    onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    active = box->isActiveWindow();
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    focused = button ? button->text() : QString();
    watch.stop();
    box->buttons().front()->click();
  });
  watch.start();
  Alert alert;
  alert.messageText = QStringLiteral("Tidewatcher is already running");
  alert.informativeText = QStringLiteral("Another copy is open. This copy quits, so your history stays in one place.");
  alert.buttons = {QStringLiteral("OK")};
  EXPECT_EQ(MessageBoxAlerts().present(alert), 0);
  EXPECT_TRUE(onTop) << "the alert does not stay over the panel";
  EXPECT_TRUE(active) << "the alert has no keyboard";
  EXPECT_EQ(focused, "OK");
}

}  // namespace
}  // namespace tw
