#include "sampling/SensorWorkers.h"

#include <QPointer>

#include "platform/Clock.h"
#include "platform/Worker.h"
#include "sampling/FanSensorReader.h"
#include "sampling/ThermalSensorReader.h"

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

// The reader lives on the worker's thread; the worker is destroyed first, finishing its reads.
class ThermalSensorThread final : public ThermalSensorWorker {
 public:
  ThermalSensorThread(const Clock& clock, DieSensors& sensors, std::unique_ptr<Worker> worker)
      : clock_(clock), reader_(sensors, [&clock] { return clock.uptime(); }), worker_(std::move(worker)) {}

  void read(bool rediscover, QObject* context, Done done) override {
    worker_->run(
        [this, rediscover] {
          if (rediscover) reader_.forgetSensors();
          return reader_.read(clock_.now());
        },
        context, std::move(done));
  }

 private:
  const Clock& clock_;
  ThermalSensorReader reader_;
  std::unique_ptr<Worker> worker_;
};

class FanSensorThread final : public FanSensorWorker {
 public:
  FanSensorThread(const Clock& clock, FanSensors& fans, std::unique_ptr<Worker> worker)
      : clock_(clock), reader_(fans, [&clock] { return clock.uptime(); }), worker_(std::move(worker)) {}

  void read(bool rediscover, QObject* context, Done done) override {
    worker_->run(
        [this, rediscover] {
          if (rediscover) reader_.reopen();
          return reader_.read(clock_.now());
        },
        context, std::move(done));
  }

 private:
  const Clock& clock_;
  FanSensorReader reader_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace

SensorWorkers SensorWorkers::unavailable() {
  return {std::make_shared<NoThermalSensors>(), std::make_shared<NoFanSensors>()};
}

SensorWorkers SensorWorkers::reading(const Clock& clock, DieSensors& dieSensors, FanSensors& fans,
                                     const std::function<std::unique_ptr<Worker>(const std::string&)>& makeWorker) {
  return {std::make_shared<ThermalSensorThread>(clock, dieSensors, makeWorker("thermal-sensors")),
          std::make_shared<FanSensorThread>(clock, fans, makeWorker("fan-sensors"))};
}

}  // namespace tw
