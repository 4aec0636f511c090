#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

namespace tw {

// Where a window's client area opens so that it, with the frame its window manager draws around it
// (`frame`: the title bar and borders), lies within the available area A of its screen: at its saved
// place, shrunk to A and moved inside it; without one, centred in A at its ideal size shrunk to A.
// Its minimum size never exceeds what A leaves, and the window is never smaller than that minimum.
struct WindowPlacement {
  QRect frame;
  QSize minimum;

  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;

  static WindowPlacement place(const std::optional<QRect>& saved, QSize ideal, QSize minimum, const QRect& available,
                               const QMargins& frame = {});
};

}  // namespace tw
