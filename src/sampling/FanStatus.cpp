/*
 * Decides by a reading's age whether its speeds still count or only its number of fans does.
 */
#include "sampling/FanStatus.h"

namespace tw {
namespace {

constexpr double kFreshAge = 7.5;

}  // namespace

std::optional<std::vector<std::optional<double>>> FanStatus::freshRPM(Date now) const {
  if (kind != Kind::reading || reading.rpm.empty()) return std::nullopt;
  const double age = now - reading.date;
  if (age >= 0 && age <= kFreshAge) return reading.rpm;
  // Each element starts out absent: three fans give three absent speeds.
  return std::vector<std::optional<double>>(reading.rpm.size());
}

}  // namespace tw
