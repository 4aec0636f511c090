#pragma once

#include "platform/SystemMonitorLauncher.h"

namespace tw {

class FakeSystemMonitorLauncher final : public SystemMonitorLauncher {
 public:
  bool open() override {
    ++openCount_;
    return installed_;
  }

  int openCount() const { return openCount_; }
  void setInstalled(bool installed) { installed_ = installed; }

 private:
  int openCount_ = 0;
  bool installed_ = true;
};

}  // namespace tw
