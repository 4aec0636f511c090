#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Worker.h"
#include "sampling/SensorWorkers.h"

namespace tw::test {

// A sensor worker whose reads stay pending until the test finishes them, as a slow sensor would.
// Answers reach the main thread the way a real worker's do.
template <class Interface, class Result>
class FakeSensorWorker final : public Interface {
 public:
  void read(bool rediscover, QObject* context, typename Interface::Done done) override {
    requests.push_back(rediscover);
    pending_.push_back(Pending{QPointer<QObject>(context), std::move(done)});
  }

  bool hasPending() const { return !pending_.empty(); }
  // Answers the oldest pending read; the answer arrives with the next delivery of queued work.
  void finish(Result result) {
    if (pending_.empty()) {
      ADD_FAILURE() << "no read is pending";
      return;
    }
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    Worker::deliverToMainThread([next = std::move(next), result = std::move(result)] {
      if (next.context) next.done(result);
    });
  }

  std::vector<bool> requests;  // the rediscovery flag of each read

 private:
  struct Pending {
    QPointer<QObject> context;
    typename Interface::Done done;
  };
  std::deque<Pending> pending_;
};

using FakeThermalSensorWorker = FakeSensorWorker<ThermalSensorWorker, std::optional<ThermalReading>>;
using FakeFanSensorWorker = FakeSensorWorker<FanSensorWorker, FanStatus>;

}  // namespace tw::test
