#include "platform/fake/FakeProcessSource.h"

namespace tw {

ProcessTable FakeProcessSource::processIDs() {
  ProcessTable table;
  if (!tableReadable_) return table;
  for (const FakeProcess& process : processes_) {
    if (process.pid > 0) table.pids.push_back(process.pid);
  }
  table.complete = true;
  return table;
}

const FakeProcess* FakeProcessSource::find(std::int32_t pid) {
  if (beforeQuery_) beforeQuery_(pid);
  for (const FakeProcess& process : processes_) {
    if (process.pid == pid) return &process;
  }
  return nullptr;
}

std::optional<std::uint64_t> FakeProcessSource::startTime(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  return process ? process->start : std::nullopt;
}

std::optional<QString> FakeProcessSource::executablePath(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  return process ? process->executablePath : std::nullopt;
}

std::optional<ProcessMemory> FakeProcessSource::memory(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  return process ? process->memory : std::nullopt;
}

std::optional<double> FakeProcessSource::cpuSeconds(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  if (!process || !process->cpuSeconds) return std::nullopt;
  return *process->cpuSeconds + process->cpuRate * (clock_.uptime() - setAtUptime_);
}

std::optional<std::int32_t> FakeProcessSource::parentPid(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  return process ? process->parentPid : std::nullopt;
}

std::optional<DesktopApp> FakeProcessSource::app(std::int32_t pid, const QString&) {
  const FakeProcess* process = find(pid);
  return process ? process->app : std::nullopt;
}

bool FakeProcessSource::onSystemVolume(const QString& executablePath) {
  for (const QString& folder : systemFolders_) {
    if (executablePath.startsWith(folder + u'/')) return true;
  }
  return false;
}

void FakeProcessSource::setProcesses(std::vector<FakeProcess> processes) {
  processes_ = std::move(processes);
  setAtUptime_ = clock_.uptime();
}

}  // namespace tw
