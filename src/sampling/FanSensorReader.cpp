#include "sampling/FanSensorReader.h"

#include <algorithm>
#include <cmath>

namespace tw {

std::optional<double> FanSensorReader::checkedRPM(std::optional<double> rpm) {
  if (!rpm || !std::isfinite(*rpm) || *rpm < 0 || *rpm > kMaximumRPM) return std::nullopt;
  return rpm;
}

FanSensorReader::FanSensorReader(FanSensors& fans, std::function<double()> uptime)
    : fans_(fans), uptime_(std::move(uptime)) {}

FanStatus FanSensorReader::read(Date now) {
  if (isOpen_) return fanCount_ ? readFans(now) : FanStatus::unavailable();
  const double uptime = uptime_();
  if (!throttle_.allows(uptime)) return withoutConnection(now);
  throttle_.lastDiscovery = uptime;
  if (!fans_.open()) return withoutConnection(now);
  isOpen_ = true;
  const std::optional<std::vector<int>> counts = fans_.fanCounts();
  std::vector<int> indices;
  bool believed = counts && counts->empty();
  int first = 0;
  for (const int count : counts.value_or(std::vector<int>{})) {
    if (count < 0) continue;
    if (count <= kMaximumFans) {
      believed = true;
      for (int fan = 0; fan < count; ++fan) indices.push_back(first + fan);
    }
    first += count;
  }
  if (!believed) {
    close();
    return withoutConnection(now);
  }
  fanIndices_ = std::move(indices);
  fanCount_ = static_cast<int>(fanIndices_.size());
  return readFans(now);
}

void FanSensorReader::reopen() {
  if (isOpen_) close();
  throttle_.lastDiscovery.reset();
}

FanStatus FanSensorReader::readFans(Date now) {
  if (*fanCount_ == 0) return FanStatus::fanless();
  FanReading reading{{}, now};
  for (const int index : fanIndices_) reading.rpm.push_back(checkedRPM(fans_.rpm(index)));
  const bool noneRead = std::none_of(reading.rpm.begin(), reading.rpm.end(),
                                     [](const std::optional<double>& rpm) { return rpm.has_value(); });
  // Every fan failing looks like lost fans: reopen later, within the throttle.
  if (noneRead) close();
  return FanStatus::of(std::move(reading));
}

FanStatus FanSensorReader::withoutConnection(Date now) const {
  if (!fanCount_) return FanStatus::unavailable();
  if (*fanCount_ == 0) return FanStatus::fanless();
  return FanStatus::of(FanReading{std::vector<std::optional<double>>(static_cast<std::size_t>(*fanCount_)), now});
}

void FanSensorReader::close() {
  fans_.close();
  isOpen_ = false;
}

}  // namespace tw
