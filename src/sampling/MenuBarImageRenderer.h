#pragma once

#include <optional>
#include <vector>

#include "sampling/AlertLevel.h"
#include "sampling/MenuBarImage.h"
#include "sampling/MenuBarReading.h"

namespace tw {

// Draws the menu-bar item for the monitor, which asks only when what the item shows has changed.
// The drawing belongs to the views; start-up hands the monitor one.
class MenuBarImageRenderer {
 public:
  virtual ~MenuBarImageRenderer() = default;
  // None when a render pass yields nothing.
  virtual std::optional<MenuBarImage> render(const std::vector<MenuBarReading>& readings, bool showGauges,
                                             AlertLevel thermalAlert) = 0;
};

}  // namespace tw
