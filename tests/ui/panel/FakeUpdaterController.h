#pragma once

#include "ui/panel/UpdaterController.h"

namespace tw::test {

// An update framework the test drives: its can-check state and the checks asked of it.
class FakeUpdaterController final : public UpdaterController {
 public:
  bool canCheck = false;
  int checks = 0;
  bool checksAutomatically = true;
  bool downloadsAutomatically = false;
  std::function<void()> onCanCheckChange;

  bool canCheckForUpdates() const override { return canCheck; }
  void observeCanCheck(std::function<void()> onChange) override { onCanCheckChange = std::move(onChange); }
  void checkForUpdates() override { ++checks; }
  bool automaticallyChecksForUpdates() const override { return checksAutomatically; }
  void setAutomaticallyChecksForUpdates(bool enabled) override { checksAutomatically = enabled; }
  bool automaticallyDownloadsUpdates() const override { return downloadsAutomatically; }
  void setAutomaticallyDownloadsUpdates(bool enabled) override { downloadsAutomatically = enabled; }

  void setCanCheck(bool value) {
    canCheck = value;
    if (onCanCheckChange) onCanCheckChange();
  }
};

}  // namespace tw::test
