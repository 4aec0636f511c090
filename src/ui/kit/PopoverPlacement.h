#pragma once

#include <QRectF>
#include <QSizeF>

namespace tw {

// Where a popover goes next to the control that opened it, within the visible area of that
// control's screen: under it, else over it, else beside it (right, else left), 4 from it, centred on
// it along the other axis and kept inside the area. A popover that fits nowhere takes the tallest of
// those rooms and scrolls.
struct PopoverPlacement {
  enum class Side { below, above, right, left };

  static constexpr double gap = 4;

  QRectF frame;
  Side side = Side::below;
  // Whether the frame is shorter than the popover, which then scrolls.
  bool scrolls = false;

  friend bool operator==(const PopoverPlacement&, const PopoverPlacement&) = default;

  static PopoverPlacement place(const QRectF& anchor, const QSizeF& size, const QRectF& area);
};

}  // namespace tw
