#pragma once

#include <QImage>
#include <QSizeF>

namespace tw {

// The menu-bar item's picture as drawn. Without alerts it is one template layer in black, which
// takes the label colour where it is shown. With alerts it is two layers of one layout: the plain
// parts in black, tinted the same way, and the alerting parts in their own colours on top. Keeping
// the layers lets a change of appearance recolour the picture without drawing it again.
struct MenuBarImage {
  QImage plain;   // the whole label, for a template image
  QImage alerts;  // null for a template image

  bool isTemplate() const { return alerts.isNull(); }
  // In points: the bitmap's size over its scale.
  QSizeF size() const { return plain.deviceIndependentSize(); }

  friend bool operator==(const MenuBarImage&, const MenuBarImage&) = default;
};

}  // namespace tw
