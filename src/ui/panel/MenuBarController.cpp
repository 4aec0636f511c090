#include "ui/panel/MenuBarController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>

#include "sampling/SystemMonitor.h"
#include "ui/panel/AppUpdater.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/PanelWindow.h"

namespace tw {
namespace {

// A plain gauge mark until the tray shows live readings.
QIcon plainIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x2a, 0x7a, 0xb8), 3));
  painter.drawArc(QRectF(4, 4, 24, 24), 30 * 16, 300 * 16);
  painter.setBrush(QColor(0x2a, 0x7a, 0xb8));
  painter.drawRect(QRectF(10, 18, 4, 6));
  painter.drawRect(QRectF(15, 13, 4, 11));
  painter.drawRect(QRectF(20, 9, 2, 15));
  return QIcon(pixmap);
}

}  // namespace

MenuBarController::MenuBarController(SystemMonitor& monitor, LaunchAtLogin& launchAtLogin, bool trayAvailable,
                                     QObject* parent)
    : QObject(parent), monitor_(monitor), launchAtLogin_(launchAtLogin), standalone_(!trayAvailable) {
  AppUpdater::shared().willPresentUI = [guard = QPointer(this)] {
    if (guard) guard->closePanel();
  };
  if (standalone_) {
    showPanel();
    return;
  }
  tray_ = new QSystemTrayIcon(plainIcon(), this);
  tray_->setToolTip(monitor_.menuBarAccessibilityLabel());
  connect(&monitor_, &SystemMonitor::menuBarAccessibilityLabelChanged, tray_,
          [this] { tray_->setToolTip(monitor_.menuBarAccessibilityLabel()); });
  trayMenu_ = std::make_unique<QMenu>();
  trayMenu_->addAction(QStringLiteral("Quit Tidewatcher"), qApp, &QCoreApplication::quit);
  tray_->setContextMenu(trayMenu_.get());
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) togglePanel();
  });
  tray_->show();
}

MenuBarController::~MenuBarController() {
  AppUpdater::shared().willPresentUI = nullptr;
  delete panel_;
}

PanelWindow& MenuBarController::ensurePanel() {
  if (!panel_) panel_ = new PanelWindow(standalone_);
  return *panel_;
}

QString MenuBarController::trayToolTip() const { return tray_ ? tray_->toolTip() : QString(); }

bool MenuBarController::isPanelVisible() const { return panel_ && panel_->isVisible(); }

void MenuBarController::showPanel() {
  if (isPanelVisible()) return;
  PanelWindow& panel = ensurePanel();
  launchAtLogin_.refresh();
  panel.adjustSize();
  if (tray_) {
    // Under the tray icon where the desktop tells us where it is, else under the pointer.
    QRect anchor = tray_->geometry();
    if (anchor.isEmpty()) anchor = QRect(QCursor::pos(), QSize(1, 1));
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    QPoint topLeft(anchor.center().x() - panel.width() / 2, anchor.bottom() + 4);
    if (!area.isEmpty()) {
      if (topLeft.y() + panel.height() > area.bottom()) topLeft.setY(anchor.top() - panel.height() - 4);
      topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - panel.width())));
      topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - panel.height())));
    }
    panel.move(topLeft);
  }
  panel.show();
  panel.raise();
  panel.activateWindow();
}

void MenuBarController::togglePanel() {
  if (isPanelVisible()) {
    closePanel();
  } else {
    showPanel();
  }
}

void MenuBarController::closePanel() {
  if (panel_ && !standalone_) panel_->hide();
}

}  // namespace tw
