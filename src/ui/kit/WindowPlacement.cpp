/*
 * Shrinks the available area by the frame, fits the size into what is left, then picks an origin
 * that keeps the whole window inside.
 */
#include "ui/kit/WindowPlacement.h"

#include <algorithm>

namespace tw {

WindowPlacement WindowPlacement::place(const std::optional<QRect>& saved, QSize ideal, QSize minimum,
                                       const QRect& available, const QMargins& frame) {
  const QRect inner = available.marginsRemoved(frame);
  const QSize room = inner.size().expandedTo(QSize(0, 0));
  const QSize least = minimum.expandedTo(QSize(0, 0)).boundedTo(room);
  const QSize size = (saved ? saved->size() : ideal).boundedTo(room).expandedTo(least);
  QPoint origin;
  if (saved) {
    // The size never exceeds the room, so the upper limit is never below the lower one, as clamp
    // requires. With room 0 to 1000 and width 300, a saved x of 900 becomes 700.
    origin.setX(std::clamp(saved->x(), inner.left(), inner.left() + room.width() - size.width()));
    origin.setY(std::clamp(saved->y(), inner.top(), inner.top() + room.height() - size.height()));
  } else {
    // Centred with its frame, so a title bar taller than the bottom border leaves even gaps.
    const QSize outer = size.grownBy(frame);
    origin = available.topLeft() + QPoint((available.width() - outer.width()) / 2 + frame.left(),
                                          (available.height() - outer.height()) / 2 + frame.top());
  }
  return {QRect(origin, size), least};
}

}  // namespace tw
