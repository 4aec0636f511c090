#include "app/Core.h"

#include "app/Settings.h"

namespace tw {

std::unique_ptr<Core> Core::compose(Platform& platform, const LaunchContext&) {
  std::unique_ptr<Core> core(new Core());
  core->settings_ = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
  // The history recorder (none under the test and preview switches) and the system monitor are
  // composed here, after the settings, as they are built.
  return core;
}

Core::~Core() = default;

}  // namespace tw
