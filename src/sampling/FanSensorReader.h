#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Date.h"
#include "platform/FanSensors.h"
#include "platform/ReadingRounds.h"
#include "sampling/ChipSearch.h"
#include "sampling/FanStatus.h"
#include "sampling/ThermalDiscoveryThrottle.h"

namespace tw {

// Reads the fan speeds. It keeps the fans open while they can be read, closes them when the count
// cannot be learned or no fan gives a speed, and opens them again (a new search) at most once per 60
// seconds of uptime. A controller claiming more than eight fans is not believed and its fans are left
// out. A fan count once learned is kept, also while closed. The search looks at each chip alone
// (ChipSearch): a chip that does not answer drops out, and its fans join the others once it answers.
// Each controller is a source of its own, read off the main thread in the monitor's rounds: one that
// does not answer leaves its fans unread and holds no other; it is not asked again before it has
// answered, also across a new search. Main thread only.
class FanSensorReader {
 public:
  static constexpr int kMaximumFans = 8;
  static constexpr double kMaximumRPM = 20000;

  // A speed that is finite and from 0 to 20000 RPM; absent otherwise.
  static std::optional<double> checkedRPM(std::optional<double> rpm);

  // `freshFor`: how long an answer counts, in seconds from when it was asked for.
  FanSensorReader(FanSensors& fans, std::function<double()> uptime, double freshFor);

  // What a request made at `now` reads: each controller's fans while open, or a search for them when
  // closed and the throttle allows. `reopen` first closes them and clears the throttle, so the search
  // runs now.
  ReadingRounds::Sources request(bool reopen, Date now);
  // Once answers arrived: the chips a search listed, to be looked at; a chip's look that found a
  // controller opens the fans, and the controllers newly open are read at once.
  ReadingRounds::Sources found();
  // What is known at `now` (continuous seconds): the speeds fresh then, a controller without a fresh
  // answer giving unread speeds. Once every controller has had its say without a speed, the fans
  // close.
  FanStatus status(double now);

  bool isOpen() const { return isOpen_; }
  const std::optional<int>& fanCount() const { return fanCount_; }

 private:
  using Speeds = Reading<std::vector<std::optional<double>>>;
  // A controller by its name and fans: the same chip with other fans is read as another.
  using Key = std::pair<std::string, std::vector<std::string>>;

  // Closes the fans, and forgets what the search had found: they are looked for again.
  void close();

  FanSensors& fans_;
  std::function<double()> uptime_;
  double freshFor_;
  ThermalDiscoveryThrottle throttle_;
  ChipSearch<std::optional<FanController>> search_;
  bool isOpen_ = false;
  std::optional<int> fanCount_;
  std::vector<Key> open_;  // the believed controllers with fans, in order, while open
  // Every controller read, kept while open or in flight.
  std::map<Key, std::shared_ptr<Speeds>> controllers_;
  Date requested_;  // dates speeds that were not read
};

}  // namespace tw
