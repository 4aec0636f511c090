#pragma once

#include <memory>

#include "platform/Platform.h"

namespace tw {

class HistoryRecorder;
class Settings;
class SystemMonitor;

// The long-lived objects of the running system other than its windows, composed in start-up
// order. The program and the scenario runner compose the same core.
class Core {
 public:
  static std::unique_ptr<Core> compose(Platform& platform, const LaunchContext& launch);
  ~Core();

  Settings& settings() const { return *settings_; }
  // None under the test and preview switches.
  HistoryRecorder* recorder() const { return recorder_.get(); }
  SystemMonitor& monitor() const { return *monitor_; }

 private:
  Core() = default;

  std::unique_ptr<Settings> settings_;
  std::unique_ptr<HistoryRecorder> recorder_;
  std::unique_ptr<SystemMonitor> monitor_;
};

}  // namespace tw
