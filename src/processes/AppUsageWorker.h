#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/Clock.h"
#include "platform/ProcessSource.h"
#include "platform/QuitBoundWorker.h"
#include "platform/Worker.h"
#include "processes/AppUsageSampler.h"

namespace tw {

// Runs the process sampler on a thread of its own, one pass at a time, so the main thread stays
// free while every process is read. Only this worker's thread touches the sampler. Its end waits for
// a pass at most QuitBoundWorker::quitLimit: a pass stuck in a read of /proc keeps the sampler.
class AppUsageWorker final : public QObject {
 public:
  static constexpr const char* queueName = "ex.kestrelworks.Quillora.processes";

  // `source` and `clock` are read on the worker's thread from then on.
  AppUsageWorker(std::unique_ptr<Worker> worker, ProcessSource& source, const Clock& clock);

  // One pass; `done` runs on the main thread, unless this worker is gone by then.
  void sample(bool live, std::function<void(AppUsageSample)> done);

 private:
  // Shared with each pass, which may outlive this worker on a thread left stuck at the end.
  std::shared_ptr<AppUsageSampler> sampler_;
  QuitBoundWorker worker_;
};

}  // namespace tw
