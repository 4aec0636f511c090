#pragma once

#include <QThread>
#include <atomic>
#include <vector>

#include "platform/SystemMonitorLauncher.h"

namespace tw {

// A monitor installed or not, as the test sets it. Counts the finds, remembers the thread the last one
// ran on, and keeps the commands it was asked to start.
class FakeSystemMonitorLauncher final : public SystemMonitorLauncher {
 public:
  static QStringList command() { return {QStringLiteral("/usr/bin/fake-system-monitor")}; }

  std::optional<QStringList> find() const override {
    ++findCount_;
    findThread_ = QThread::currentThread();
    if (!installed_) return std::nullopt;
    return command();
  }
  bool start(const QStringList& command) override {
    started_.push_back(command);
    return startSucceeds_;
  }

  void setInstalled(bool installed) { installed_ = installed; }
  // A start that fails, as one of a monitor removed since it was found.
  void setStartSucceeds(bool succeeds) { startSucceeds_ = succeeds; }
  int findCount() const { return findCount_; }
  QThread* findThread() const { return findThread_; }
  const std::vector<QStringList>& started() const { return started_; }

 private:
  std::atomic<bool> installed_ = true;
  mutable std::atomic<int> findCount_ = 0;
  mutable std::atomic<QThread*> findThread_ = nullptr;
  bool startSucceeds_ = true;
  std::vector<QStringList> started_;
};

}  // namespace tw
