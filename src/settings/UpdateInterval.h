#pragma once

#include <QtGlobal>

namespace tw {

// The sampling period. The raw value is the number of seconds between samples and is what is stored.
enum class UpdateInterval { oneSecond = 1, twoSeconds = 2, fiveSeconds = 5 };

inline constexpr int rawValue(UpdateInterval interval) { return static_cast<int>(interval); }

// Anything but 1 or 5 seconds, whatever was stored, samples every two seconds.
inline constexpr UpdateInterval updateIntervalFromStored(qint64 seconds) {
  if (seconds == 1) return UpdateInterval::oneSecond;
  if (seconds == 5) return UpdateInterval::fiveSeconds;
  return UpdateInterval::twoSeconds;
}

}  // namespace tw
