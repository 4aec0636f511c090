#include "sampling/SensorWorkers.h"

#include <QPointer>

#include "platform/Worker.h"

namespace tw {
namespace {

// Answers like a real worker, later on the main thread, so the monitor's in-flight rule holds.
template <class Done, class Answer>
void answerLater(QObject* context, Done done, Answer answer) {
  Worker::deliverToMainThread([guard = QPointer<QObject>(context), done = std::move(done), answer] {
    if (guard) done(answer);
  });
}

class NoThermalSensors final : public ThermalSensorWorker {
 public:
  void read(bool, QObject* context, Done done) override {
    answerLater(context, std::move(done), std::optional<ThermalReading>());
  }
};

class NoFanSensors final : public FanSensorWorker {
 public:
  void read(bool, QObject* context, Done done) override {
    answerLater(context, std::move(done), FanStatus::unavailable());
  }
};

}  // namespace

SensorWorkers SensorWorkers::unavailable() {
  return {std::make_shared<NoThermalSensors>(), std::make_shared<NoFanSensors>()};
}

}  // namespace tw
