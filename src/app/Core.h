#pragma once

#include <memory>

#include "platform/Platform.h"

namespace tw {

class Settings;

// The long-lived objects of the running system other than its windows, composed in start-up
// order. The program and the scenario runner compose the same core.
class Core {
 public:
  static std::unique_ptr<Core> compose(Platform& platform, const LaunchContext& launch);
  ~Core();

  Settings& settings() const { return *settings_; }

 private:
  Core() = default;

  std::unique_ptr<Settings> settings_;
};

}  // namespace tw
