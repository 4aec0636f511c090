#pragma once

namespace tw {

// How hot the machine runs, as the system judges it: `fair` when its fans step up, `serious` when it
// slows itself down to cool, `critical` when it is about to take drastic action; `unknown` when it
// cannot tell.
enum class ThermalState { nominal, fair, serious, critical, unknown };

class ThermalStateSource {
 public:
  virtual ~ThermalStateSource() = default;
  virtual ThermalState thermalState() = 0;
};

}  // namespace tw
