#pragma once

#include <QColor>
#include <QImage>
#include <optional>
#include <vector>

#include "sampling/MenuBarImageRenderer.h"
#include "ui/panel/MenuBarLabelView.h"

namespace tw {

// Draws the menu-bar picture for the monitor: one pass of the whole label in black while nothing
// alerts (a template picture), else a plain and an alerts pass, kept apart so the ink can follow
// the appearance without a new pass. Drawn at the largest scale of the screens. Main thread only.
class MenuBarRenderer final : public MenuBarImageRenderer {
 public:
  std::optional<MenuBarImage> render(const std::vector<MenuBarReading>& readings, bool showGauges,
                                     AlertLevel thermalAlert) override;

  // One layer as a bitmap at `scale` device pixels per point; null when nothing could be drawn.
  static QImage renderLayer(const MenuBarLabelView& view, double scale);

  // The largest device pixel ratio of the screens, or 2 without screens.
  static double screenScale();
  static double screenScale(const std::vector<double>& screenRatios);

  // The picture as shown: the plain (or template) layer in `ink`, the alerts layer over it.
  static QImage composed(const MenuBarImage& image, const QColor& ink);
};

}  // namespace tw
