#pragma once

#include <QPushButton>
#include <QWidget>

#include "ui/panel/StatusItem.h"

namespace tw {

// The status item where the desktop has no tray: a small window titled "Tidewatcher" whose one
// button shows the menu-bar picture and toggles the panel, which hangs next to it. Closing it is
// refused (the program ends through the panel's Quit); minimising is fine.
class StatusWindow final : public StatusItem {
  Q_OBJECT

 public:
  explicit StatusWindow(QObject* parent = nullptr);
  ~StatusWindow() override;

  std::optional<QRectF> buttonGeometry() const override;
  void setLook(const StatusItemLook& look) override;
  void setHighlighted(bool highlighted) override;
  bool showsPicture() const override { return true; }

  QWidget& window() { return *window_; }
  QPushButton& button() { return *button_; }

 private:
  class Window;

  void applyLook();

  QWidget* window_ = nullptr;
  QPushButton* button_ = nullptr;
  StatusItemLook look_;
};

}  // namespace tw
