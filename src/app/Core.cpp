/*
 * Builds the settings, the recorder and the monitor in that order, each using what came before.
 * The members are declared in the same order, so they are destroyed in reverse and the monitor
 * goes before the recorder it points to.
 */
#include "app/Core.h"

#include "history/recording/HistoryRecorder.h"
#include "monitor/SystemMonitor.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"

namespace tw {

std::unique_ptr<Core> Core::compose(Platform& platform, const LaunchContext& launch) {
  // std::make_unique can't call the private constructor.
  std::unique_ptr<Core> core(new Core());
  core->settings_ = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
  core->recorder_ = HistoryRecorder::make(*core->settings_, platform, launch);
  // The monitor samples processes with the collector the app-usage recorder feeds on.
  AppUsageCollector* collector = core->recorder_ ? &core->recorder_->apps().collector() : nullptr;
  core->monitor_ = std::make_unique<SystemMonitor>(true, *core->settings_, SamplingSources::of(platform),
                                                   core->recorder_.get(), collector);
  return core;
}

Core::~Core() = default;

}  // namespace tw
