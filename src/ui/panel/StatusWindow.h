#pragma once

#include <QPushButton>
#include <QWidget>

#include "ui/panel/StatusItem.h"

namespace tw {

class UserDefaults;

// The status item where the desktop has no tray: a small window titled "Tidewatcher" whose one
// button shows the menu-bar picture and toggles the panel, which hangs next to it. It opens where a
// tray icon would be, in the corner of the work area by the desktop's bar, or where the user last left
// it (kept in `frames` under "StandIn"). Closing it is refused (the program ends through the panel's
// Quit); minimising is fine.
class StatusWindow final : public StatusItem {
  Q_OBJECT

 public:
  explicit StatusWindow(UserDefaults* frames = nullptr, QObject* parent = nullptr);
  ~StatusWindow() override;

  // The whole window, its title bar and borders included: the panel keeps off all of it.
  std::optional<QRectF> buttonGeometry() const override;
  void setLook(const StatusItemLook& look) override;
  void setHighlighted(bool highlighted) override;
  bool showsPicture() const override { return true; }
  bool isWindow() const override { return true; }
  bool holds(const QWidget& window) const override { return &window == window_; }
  void takeKeyboardBack() override;

  QWidget& window() { return *window_; }
  QPushButton& button() { return *button_; }

  static const QString frameName;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Window;

  void applyLook();

  UserDefaults* frames_;
  QWidget* window_ = nullptr;
  QPushButton* button_ = nullptr;
  StatusItemLook look_;
  // The press being handled came from the pointer.
  bool pointerPress_ = false;
};

}  // namespace tw
