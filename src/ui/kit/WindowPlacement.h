#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace tw {

// Where a window opens within the available area A of its screen: at its saved frame, shrunk to A
// and moved inside it; without one, centred in A at its ideal size shrunk to A. Its minimum size
// never exceeds A, and the frame is never smaller than that minimum.
struct WindowPlacement {
  QRect frame;
  QSize minimum;

  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;

  static WindowPlacement place(const std::optional<QRect>& saved, QSize ideal, QSize minimum, const QRect& available);
};

}  // namespace tw
