/*
 * Answers questions about processes from a list held in memory. Questions about one pid go through
 * find(), which runs the hook first and then searches the list as the hook left it, so a process
 * can vanish or change between two questions. open() hands out an Opened that starts with the
 * start and CPU time, looks the rest up by pid later and keeps each answer.
 */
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
  // The hook may call setProcesses(), which replaces the vector, so it has to run before the
  // search: a pointer found earlier would dangle.
  if (beforeQuery_) beforeQuery_(pid);
  for (const FakeProcess& process : processes_) {
    if (process.pid == pid) return &process;
  }
  return nullptr;
}

// Reads as the kernel's process folders do: once the pid names another process (or none), the
// opened one has ended.
class FakeProcessSource::Opened final : public OpenedProcess {
 public:
  Opened(FakeProcessSource& source, const FakeProcess& process)
      : source_(source), pid_(process.pid), start_(process.start), cpuSeconds_(source.cpuSeconds(process)) {}

  std::optional<std::uint64_t> startTime() override { return start_; }
  std::optional<double> cpuSeconds() override { return cpuSeconds_; }
  std::optional<QString> executablePath() override {
    return once(executablePath_, [](const FakeProcess& process) { return process.executablePath; });
  }
  std::optional<ProcessMemory> memory() override {
    return once(memory_, [](const FakeProcess& process) { return process.memory; });
  }
  std::optional<DesktopApp> app(const QString&) override {
    return once(app_, [](const FakeProcess& process) { return process.app; });
  }
  bool ended() const override { return ended_; }

 private:
  // The outer optional says whether the figure was asked for, the inner one whether it was
  // readable. An unreadable figure is therefore kept too, and asking again makes no second query.
  template <typename Value, typename Read>
  Value once(std::optional<Value>& kept, Read read) {
    if (!kept) {
      const FakeProcess* process = source_.find(pid_);
      // A pid reused by a process with another start counts as ended, and stays so: figures first
      // asked for later come back empty, while those already kept remain. The check also keeps a
      // null pointer from reaching read().
      if (!process || process->start != start_) ended_ = true;
      kept = ended_ ? Value() : read(*process);
    }
    return *kept;
  }

  FakeProcessSource& source_;
  std::int32_t pid_;
  std::optional<std::uint64_t> start_;
  std::optional<double> cpuSeconds_;
  std::optional<std::optional<QString>> executablePath_;
  std::optional<std::optional<ProcessMemory>> memory_;
  std::optional<std::optional<DesktopApp>> app_;
  bool ended_ = false;
};

std::unique_ptr<OpenedProcess> FakeProcessSource::open(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  if (!process) return nullptr;
  return std::make_unique<Opened>(*this, *process);
}

std::optional<std::uint64_t> FakeProcessSource::startTime(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  return process ? process->start : std::nullopt;
}

std::optional<QString> FakeProcessSource::executablePath(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  return process ? process->executablePath : std::nullopt;
}

std::optional<double> FakeProcessSource::cpuSeconds(const FakeProcess& process) const {
  if (!process.cpuSeconds) return std::nullopt;
  // With 10 s at the time of setting, a rate of 0.5 and uptime gone from 100 to 104, this gives 12
  // s.
  return *process.cpuSeconds + process.cpuRate * (clock_.uptime() - setAtUptime_);
}

std::optional<std::int32_t> FakeProcessSource::parentPid(std::int32_t pid) {
  const FakeProcess* process = find(pid);
  return process ? process->parentPid : std::nullopt;
}

bool FakeProcessSource::onSystemVolume(const QString& executablePath) {
  for (const QString& folder : systemFolders_) {
    // The added slash keeps the match to whole folder names: "/usr" covers "/usr/bin/x" but not
    // "/usrlocal/x".
    if (executablePath.startsWith(folder + u'/')) return true;
  }
  return false;
}

void FakeProcessSource::setProcesses(std::vector<FakeProcess> processes) {
  processes_ = std::move(processes);
  setAtUptime_ = clock_.uptime();
}

}  // namespace tw
