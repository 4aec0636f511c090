/*
 * Finds the fan controllers and reads their speeds in steps spread over the monitor's rounds.
 * request hands out the reads of the open controllers or, when closed, the list of chips; found
 * takes the answers that came, opens the controllers and hands out what is to be read next. status
 * puts the fresh answers together and closes the fans when none gave a speed, which lets a later
 * request search again.
 */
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
      search_([&fans] { return fans.chips(); }, [&fans](const std::string& chip) { return fans.find(chip); }) {}

ReadingRounds::Sources FanSensorReader::request(bool reopen, Date now) {
  requested_ = now;
  if (reopen) {
    // Closing sends this request down the search path below. The fan count and the controllers'
    // readings are kept.
    close();
    throttle_.lastDiscovery.reset();
  }
  if (isOpen_) {
    ReadingRounds::Sources reads;
    for (const Key& key : open_) reads.push_back(controllers_.at(key));
    return reads;
  }
  const double uptime = uptime_();
  if (!throttle_.allows(uptime)) return {};
  // Noted before the outcome is known, so a search that finds nothing also uses up the interval.
  throttle_.lastDiscovery = uptime;
  return {search_.start()};
}

ReadingRounds::Sources FanSensorReader::found() {
  ChipSearch<std::optional<FanController>>::Taken taken = search_.take();
  if (!taken.changed) return std::move(taken.looks);
  // An empty list of chips says the machine has no fans.
  bool anyBelieved = search_.chips() && search_.chips()->empty();
  std::vector<Key> believed;
  int count = 0;
  for (const std::optional<FanController>& controller : search_.found()) {
    if (!controller || controller->fans.size() > static_cast<std::size_t>(kMaximumFans)) continue;
    // A controller with no fans is believed too: it adds nothing to the count, but lets the count
    // be learned as 0.
    anyBelieved = true;
    count += static_cast<int>(controller->fans.size());
    if (!controller->fans.empty()) believed.emplace_back(controller->name, controller->fans);
  }
  // With nothing to believe, the earlier count and the open controllers stay as they were.
  if (!anyBelieved) return std::move(taken.looks);
  // A controller no longer found is forgotten, unless its read is still out: it is never asked twice.
  std::erase_if(controllers_, [&believed](const auto& entry) {
    return !entry.second->inFlight() && std::find(believed.begin(), believed.end(), entry.first) == believed.end();
  });
  // Those open already were read with the request.
  ReadingRounds::Sources reads = std::move(taken.looks);
  for (const Key& key : believed) {
    std::shared_ptr<Speeds>& speeds = controllers_[key];
    if (!speeds) {
      // The names are captured by copy because the reading outlives `believed` and runs later, off
      // this thread.
      speeds = std::make_shared<Speeds>([&fans = fans_, names = key.second] {
        std::vector<std::optional<double>> rpm;
        for (const std::string& name : names) rpm.push_back(fans.rpm(name));
        return rpm;
      });
    }
    if (!isOpen_ || std::find(open_.begin(), open_.end(), key) == open_.end()) reads.push_back(speeds);
  }
  // With a count of 0 the fans are open with an empty list: request reads nothing and status
  // answers fanless, so no new search starts until a reopen.
  isOpen_ = true;
  fanCount_ = count;
  open_ = std::move(believed);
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
      // Unread fans keep their places: if controllers of 2 and 3 fans are open and only the first
      // answered, the reading still has 5 entries, the last 3 absent.
      reading.rpm.resize(reading.rpm.size() + key.second.size());
    }
    settled = settled && controller.isSettled(now, freshFor_);
  }
  if (newest) reading.date = *newest;
  // A speed refused by checkedRPM, such as 25000, counts as unread here.
  const bool noneRead = std::none_of(reading.rpm.begin(), reading.rpm.end(),
                                     [](const std::optional<double>& rpm) { return rpm.has_value(); });
  // Every fan failing looks like lost fans: search again later, within the throttle.
  if (noneRead && settled) close();
  return FanStatus::of(std::move(reading));
}

void FanSensorReader::close() {
  isOpen_ = false;
  // Without this, one late answer from a chip would make found open the fans again from the old
  // looks.
  search_.forget();
}

}  // namespace tw
