/*
 * Resolves a pid to its desktop entry's name and icon: the process source gives the executable
 * path, the index is refreshed and then searched by it, and a miss at either step yields nullopt.
 */
#include "platform/linux/LinuxRunningApplications.h"

#include <utility>

namespace tw {

LinuxRunningApplications::LinuxRunningApplications(ProcessSource& processes, DesktopSearchPaths paths)
    : processes_(processes), index_(std::move(paths)) {}

std::optional<RunningApplication> LinuxRunningApplications::application(std::int32_t pid) {
  const std::optional<QString> path = processes_.executablePath(pid);
  if (!path || path->isEmpty()) return std::nullopt;
  index_.refresh();
  const std::optional<DesktopApp> app = index_.applicationForExecutable(*path);
  if (!app) return std::nullopt;
  return RunningApplication{*path, app->name, app->icon};
}

}  // namespace tw
