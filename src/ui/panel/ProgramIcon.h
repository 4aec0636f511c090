#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "processes/MemoryUsageSnapshot.h"

class QPainter;

namespace tw {

class AppIconCache;
class ViewContext;

// A program's icon in a square: a glyph tile for the web engine's helpers and the simulators' own
// processes, a background program's own process icon (through the icon cache, tried once per
// process), else the app's icon. Redraws when the cache learns an icon. Hidden from accessibility.
class ProgramIcon final : public QWidget {
  Q_OBJECT

 public:
  ProgramIcon(double size, const ViewContext* context, QWidget* parent = nullptr);

  void setGroup(const MemoryUsageSnapshot::Group& group);
  const MemoryUsageSnapshot::Group& group() const { return group_; }

  // What every list draws for a program; the tile's radius and glyph scale with `rect`.
  static void paint(QPainter& painter, const QRectF& rect, const MemoryUsageSnapshot::Group& group,
                    const ViewContext* context, const QPalette& palette);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void followIconCache();

  double size_;
  const ViewContext* context_;
  MemoryUsageSnapshot::Group group_;
  QPointer<AppIconCache> followedCache_;
  QMetaObject::Connection iconArrivals_;
};

}  // namespace tw
