#pragma once

#include <optional>

namespace tw {

// How hot the machine runs, as the system judges it: `fair` when its fans step up, `serious` when it
// slows itself down to cool, `critical` when it is about to take drastic action; `unknown` when it
// cannot tell.
enum class ThermalState { nominal, fair, serious, critical, unknown };

// Asked off the main thread, one call at a time: a zone's temperature may take its driver a
// second, or never come.
class ThermalStateSource {
 public:
  virtual ~ThermalStateSource() = default;
  // Absent when the machine gives no thermal state at all.
  virtual std::optional<ThermalState> thermalState() = 0;
};

}  // namespace tw
