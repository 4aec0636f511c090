#pragma once

#include "ui/panel/StatusItem.h"

namespace tw::test {

// A status item whose place on screen the test chooses.
class FakeStatusItem final : public StatusItem {
 public:
  std::optional<QRectF> geometry = QRectF(600, 0, 22, 24);
  StatusItemLook look;
  bool highlighted = false;
  int looks = 0;

  std::optional<QRectF> buttonGeometry() const override { return geometry; }
  void setLook(const StatusItemLook& newLook) override {
    look = newLook;
    ++looks;
  }
  void setHighlighted(bool on) override { highlighted = on; }
  bool showsPicture() const override { return true; }
  // A window of the item's own, if any.
  const QWidget* own = nullptr;
  bool holds(const QWidget& window) const override { return &window == own; }
  int keyboardTakenBack = 0;
  void takeKeyboardBack() override { ++keyboardTakenBack; }
  void click(bool byKeyboard = false) { emit clicked(byKeyboard); }
};

}  // namespace tw::test
