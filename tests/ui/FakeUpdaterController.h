#pragma once

#include "ui/panel/UpdaterController.h"

namespace tw::test {

// An update framework the test drives: its can-check state and the checks asked of it.
class FakeUpdaterController final : public UpdaterController {
 public:
  bool canCheck = false;
  int checks = 0;
  std::function<void()> onCanCheckChange;

  bool canCheckForUpdates() const override { return canCheck; }
  void observeCanCheck(std::function<void()> onChange) override { onCanCheckChange = std::move(onChange); }
  void checkForUpdates() override { ++checks; }

  void setCanCheck(bool value) {
    canCheck = value;
    if (onCanCheckChange) onCanCheckChange();
  }
};

}  // namespace tw::test
