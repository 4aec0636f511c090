#pragma once

#include <QMenu>
#include <QPointF>
#include <QSystemTrayIcon>
#include <optional>

#include "ui/panel/StatusItem.h"

namespace tw {

// The status item as a tray icon: a square drawing of the readings (the product mark until the
// first readings exist), the spoken label as its tooltip. A click toggles the panel; hosts that
// open the icon's menu instead offer the one item "Tidewatcher", which does the same.
class TrayStatusItem final : public StatusItem {
  Q_OBJECT

 public:
  explicit TrayStatusItem(QObject* parent = nullptr);

  // The icon's geometry where the host reports it (XEmbed hosts); else the pointer at the last
  // click (StatusNotifier hosts report none); else unknown.
  std::optional<QRectF> buttonGeometry() const override;
  void setLook(const StatusItemLook& look) override;
  // Tray icons have no highlighted state.
  void setHighlighted(bool) override {}
  // The tray draws its own square from the readings.
  bool showsPicture() const override { return false; }
  bool holds(const QWidget& window) const override { return &window == &menu_; }

  QSystemTrayIcon& trayIcon() { return tray_; }
  const StatusItemLook& look() const { return look_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyLook();
  void click();

  QSystemTrayIcon tray_;
  QMenu menu_;
  StatusItemLook look_;
  std::optional<QPointF> lastClick_;
};

}  // namespace tw
