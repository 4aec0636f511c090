#include "ui/kit/WindowPlacement.h"

#include <algorithm>

namespace tw {

WindowPlacement WindowPlacement::place(const std::optional<QRect>& saved, QSize ideal, QSize minimum,
                                       const QRect& available) {
  const QSize room = available.size();
  const QSize least = minimum.expandedTo(QSize(0, 0)).boundedTo(room);
  const QSize size = (saved ? saved->size() : ideal).boundedTo(room).expandedTo(least);
  QPoint origin;
  if (saved) {
    origin.setX(std::clamp(saved->x(), available.left(), available.left() + room.width() - size.width()));
    origin.setY(std::clamp(saved->y(), available.top(), available.top() + room.height() - size.height()));
  } else {
    origin = available.topLeft() + QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2);
  }
  return {QRect(origin, size), least};
}

}  // namespace tw
