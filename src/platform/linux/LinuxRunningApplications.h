#pragma once

#include "platform/ProcessSource.h"
#include "platform/RunningApplications.h"
#include "platform/linux/DesktopEntryIndex.h"

namespace tw {

// The app entry whose Exec or TryExec starts the executable a process runs. The process is read
// through the process source, so one that cannot be read (another user's) is never looked up.
class LinuxRunningApplications final : public RunningApplications {
 public:
  LinuxRunningApplications(ProcessSource& processes, DesktopSearchPaths paths);

  std::optional<RunningApplication> application(std::int32_t pid) override;

 private:
  ProcessSource& processes_;
  DesktopEntryIndex index_;
};

}  // namespace tw
