#pragma once

#include "ui/panel/UpdaterController.h"

namespace tw::test {

// An update framework the test drives: the checks asked of it.
class FakeUpdaterController final : public UpdaterController {
 public:
  int checks = 0;

  void checkForUpdates() override { ++checks; }
};

}  // namespace tw::test
