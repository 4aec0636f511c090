#include "sampling/FanSensorReader.h"

#include <algorithm>
#include <cmath>

namespace tw {

std::optional<double> FanSensorReader::checkedRPM(std::optional<double> rpm) {
  if (!rpm || !std::isfinite(*rpm) || *rpm < 0 || *rpm > kMaximumRPM) return std::nullopt;
  return rpm;
}

FanSensorReader::FanSensorReader(FanSensors& fans, std::function<double()> uptime, double freshFor)
    : fans_(fans),
      uptime_(std::move(uptime)),
      freshFor_(freshFor),
      search_(std::make_shared<Reading<std::optional<std::vector<FanController>>>>([&fans] { return fans.find(); })) {}

ReadingRounds::Sources FanSensorReader::request(bool reopen, Date now) {
  requested_ = now;
  if (reopen) {
    isOpen_ = false;
    throttle_.lastDiscovery.reset();
  }
  if (isOpen_) {
    ReadingRounds::Sources reads;
    for (const Key& key : open_) reads.push_back(controllers_.at(key));
    return reads;
  }
  const double uptime = uptime_();
  if (!throttle_.allows(uptime)) return {};
  throttle_.lastDiscovery = uptime;
  return {search_};
}

ReadingRounds::Sources FanSensorReader::found() {
  const std::optional<AskedAt>& answered = search_->answered();
  if (!answered || answered->round == searchTaken_) return {};
  searchTaken_ = answered->round;
  const std::optional<std::vector<FanController>>& controllers = *search_->latest();
  std::vector<Key> believed;
  bool anyBelieved = controllers && controllers->empty();
  int count = 0;
  for (const FanController& controller : controllers.value_or(std::vector<FanController>{})) {
    if (controller.fans.size() > static_cast<std::size_t>(kMaximumFans)) continue;
    anyBelieved = true;
    count += static_cast<int>(controller.fans.size());
    if (!controller.fans.empty()) believed.emplace_back(controller.name, controller.fans);
  }
  if (!anyBelieved) return {};
  isOpen_ = true;
  fanCount_ = count;
  open_ = std::move(believed);
  // A controller no longer found is forgotten, unless its read is still out: it is never asked twice.
  std::erase_if(controllers_, [this](const auto& entry) {
    return !entry.second->inFlight() && std::find(open_.begin(), open_.end(), entry.first) == open_.end();
  });
  ReadingRounds::Sources reads;
  for (const Key& key : open_) {
    std::shared_ptr<Speeds>& speeds = controllers_[key];
    if (!speeds) {
      speeds = std::make_shared<Speeds>([&fans = fans_, names = key.second] {
        std::vector<std::optional<double>> rpm;
        for (const std::string& name : names) rpm.push_back(fans.rpm(name));
        return rpm;
      });
    }
    reads.push_back(speeds);
  }
  return reads;
}

FanStatus FanSensorReader::status(double now) {
  if (!fanCount_) return FanStatus::unavailable();
  if (*fanCount_ == 0) return FanStatus::fanless();
  FanReading reading{{}, requested_};
  if (!isOpen_) {
    reading.rpm.resize(static_cast<std::size_t>(*fanCount_));
    return FanStatus::of(std::move(reading));
  }
  std::optional<Date> newest;
  bool settled = true;
  for (const Key& key : open_) {
    const Speeds& controller = *controllers_.at(key);
    const std::optional<std::vector<std::optional<double>>> speeds = controller.fresh(now, freshFor_);
    if (speeds) {
      newest = std::max(newest.value_or(controller.answered()->date), controller.answered()->date);
      for (const std::optional<double>& rpm : *speeds) reading.rpm.push_back(checkedRPM(rpm));
    } else {
      reading.rpm.resize(reading.rpm.size() + key.second.size());
    }
    settled = settled && controller.isSettled(now, freshFor_);
  }
  if (newest) reading.date = *newest;
  const bool noneRead = std::none_of(reading.rpm.begin(), reading.rpm.end(),
                                     [](const std::optional<double>& rpm) { return rpm.has_value(); });
  // Every fan failing looks like lost fans: search again later, within the throttle.
  if (noneRead && settled) isOpen_ = false;
  return FanStatus::of(std::move(reading));
}

}  // namespace tw
