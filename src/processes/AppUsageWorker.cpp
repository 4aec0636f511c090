#include "processes/AppUsageWorker.h"

namespace tw {

AppUsageWorker::AppUsageWorker(std::unique_ptr<Worker> worker, ProcessSource& source, const Clock& clock)
    : sampler_(source, clock), worker_(std::move(worker)) {}

void AppUsageWorker::sample(bool live, std::function<void(AppUsageSample)> done) {
  worker_->run([this, live] { return sampler_.sample(live); }, this, std::move(done));
}

}  // namespace tw
