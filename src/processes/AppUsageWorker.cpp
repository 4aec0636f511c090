/*
 * Runs each pass through a closure that holds its own reference to the sampler, with this object
 * as the context for `done`.
 */
#include "processes/AppUsageWorker.h"

namespace tw {

AppUsageWorker::AppUsageWorker(std::unique_ptr<Worker> worker, ProcessSource& source, const Clock& clock)
    : sampler_(std::make_shared<AppUsageSampler>(source, clock)), worker_(std::move(worker)) {}

void AppUsageWorker::sample(bool live, std::function<void(AppUsageSample)> done) {
  worker_->run([sampler = sampler_, live] { return sampler->sample(live); }, this, std::move(done));
}

}  // namespace tw
