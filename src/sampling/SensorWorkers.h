#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sampling/FanStatus.h"
#include "sampling/ThermalReading.h"

class QObject;

namespace tw {

class Clock;
class DieSensors;
class FanSensors;
class Worker;

// Die temperatures are read off the main thread, one read at a time. A rediscovery request makes
// the worker drop its sensors and look for them again at once. `done` runs later on the main thread,
// never inside `read`, and only while `context` lives.
class ThermalSensorWorker {
 public:
  using Done = std::function<void(std::optional<ThermalReading>)>;

  virtual ~ThermalSensorWorker() = default;
  virtual void read(bool rediscover, QObject* context, Done done) = 0;
};

// Fan speeds, read off the main thread in the same way.
class FanSensorWorker {
 public:
  using Done = std::function<void(FanStatus)>;

  virtual ~FanSensorWorker() = default;
  virtual void read(bool rediscover, QObject* context, Done done) = 0;
};

// The two sensor workers the monitor asks. A request in flight keeps the workers it uses alive.
struct SensorWorkers {
  std::shared_ptr<ThermalSensorWorker> thermal;
  std::shared_ptr<FanSensorWorker> fan;

  // Workers for a machine whose sensors cannot be read: no temperature, fans unavailable.
  static SensorWorkers unavailable();
  // Workers that read `dieSensors` and `fans` on threads of their own, made with `makeWorker`. Their
  // ends wait for a read at most QuitBoundWorker::quitLimit: the clock, the sensors and the fans must
  // outlive a read left running then.
  static SensorWorkers reading(const Clock& clock, DieSensors& dieSensors, FanSensors& fans,
                               const std::function<std::unique_ptr<Worker>(const std::string& name)>& makeWorker);
};

}  // namespace tw
