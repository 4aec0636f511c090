#include "sampling/SensorWorkers.h"

#include <QPointer>

#include "platform/Clock.h"
#include "platform/QuitBoundWorker.h"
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

// The reader is used on the worker's thread only, and each read shares it: a read left running at
// the end (a sensor that does not answer) keeps it. A rediscovery request first has the reader start
// over: it drops what it found.
template <class Interface, class Reader, void (Reader::*startOver)()>
class SensorThread final : public Interface {
 public:
  template <class Sensors>
  SensorThread(const Clock& clock, Sensors& sensors, std::unique_ptr<Worker> worker)
      : clock_(clock),
        reader_(std::make_shared<Reader>(sensors, [&clock] { return clock.uptime(); })),
        worker_(std::move(worker)) {}

  void read(bool rediscover, QObject* context, typename Interface::Done done) override {
    worker_->run(
        [reader = reader_, clock = &clock_, rediscover] {
          if (rediscover) ((*reader).*startOver)();
          return reader->read(clock->now());
        },
        context, std::move(done));
  }

 private:
  const Clock& clock_;
  std::shared_ptr<Reader> reader_;
  QuitBoundWorker worker_;
};

using ThermalSensorThread = SensorThread<ThermalSensorWorker, ThermalSensorReader, &ThermalSensorReader::forgetSensors>;
using FanSensorThread = SensorThread<FanSensorWorker, FanSensorReader, &FanSensorReader::reopen>;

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
