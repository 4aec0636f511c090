#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "platform/Clock.h"
#include "platform/ProcessSource.h"

namespace tw {

// One scripted process. An absent figure reads as unreadable.
struct FakeProcess {
  std::int32_t pid = 0;
  std::optional<std::uint64_t> start;  // microseconds since 1970
  std::optional<QString> executablePath;
  std::optional<DesktopApp> app;
  std::optional<ProcessMemory> memory;
  std::optional<double> cpuSeconds;  // when the list was set
  double cpuRate = 0;                // CPU seconds per second of uptime from then on
  std::optional<std::int32_t> parentPid;
};

// Processes a test sets, read back in list order.
class FakeProcessSource final : public ProcessSource {
 public:
  explicit FakeProcessSource(const Clock& clock) : clock_(clock) {}

  ProcessTable processIDs() override;
  // The start and CPU time are read on opening, the rest when first asked (each a query).
  std::unique_ptr<OpenedProcess> open(std::int32_t pid) override;
  std::optional<std::uint64_t> startTime(std::int32_t pid) override;
  std::optional<QString> executablePath(std::int32_t pid) override;
  std::optional<std::int32_t> parentPid(std::int32_t pid) override;
  bool onSystemVolume(const QString& executablePath) override;

  // The CPU time of one of the processes now.
  std::optional<double> cpuSeconds(const FakeProcess& process) const;
  void setProcesses(std::vector<FakeProcess> processes);
  const std::vector<FakeProcess>& processes() const { return processes_; }
  void setTableReadable(bool readable) { tableReadable_ = readable; }
  // Executables under these folders count as installed with the system.
  void setSystemFolders(QStringList folders) { systemFolders_ = std::move(folders); }
  // Runs before every question about one process, so a test can end or replace it mid-pass.
  void setBeforeQuery(std::function<void(std::int32_t pid)> hook) { beforeQuery_ = std::move(hook); }

 private:
  class Opened;

  const FakeProcess* find(std::int32_t pid);

  const Clock& clock_;
  std::vector<FakeProcess> processes_;
  double setAtUptime_ = 0;
  bool tableReadable_ = true;
  QStringList systemFolders_;
  std::function<void(std::int32_t)> beforeQuery_;
};

}  // namespace tw
