/*
 * Draws a program's icon in a fixed square, as a symbol on a rounded tile or as an image from the
 * icon cache. setGroup(), a context change and a cache revision each schedule a repaint, and
 * paintEvent() hands the current group to the static paint(), which looks the icon up afresh.
 */
#include "ui/panel/ProgramIcon.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/AppIconCache.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerRow.h"

namespace tw {
namespace {

constexpr double tileSymbolScale = 0.62;
constexpr double tileRadiusScale = 0.24;

}  // namespace

ProgramIcon::ProgramIcon(double size, const ViewContext* context, QWidget* parent)
    : QWidget(parent), size_(size), context_(context) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
  if (context_) {
    connect(context_, &ViewContext::changed, this, [this] {
      // Runs before the repaint because the context may now hold another cache.
      followIconCache();
      update();
    });
    followIconCache();
  }
}

// Needs a non-null context_, which the constructor checks. The old connection is dropped first, so
// a replaced cache no longer triggers repaints. followedCache_ turns null when its cache is
// destroyed, so a new cache at the same address is still connected.
void ProgramIcon::followIconCache() {
  AppIconCache* cache = context_->appIconCache();
  if (cache == followedCache_) return;
  disconnect(iconArrivals_);
  followedCache_ = cache;
  if (cache) iconArrivals_ = connect(cache, &AppIconCache::revisionChanged, this, [this] { update(); });
}

void ProgramIcon::setGroup(const MemoryUsageSnapshot::Group& group) {
  if (group_ == group) return;
  group_ = group;
  update();
}

QSize ProgramIcon::sizeHint() const { return QSize(int(std::ceil(size_)), int(std::ceil(size_))); }

// Without a context or cache it falls back to the generic icons. Antialiasing is left to the
// caller, as paintEvent() shows, and the painter's pen, brush and hints are not restored.
void ProgramIcon::paint(QPainter& painter, const QRectF& rect, const MemoryUsageSnapshot::Group& group,
                        const ViewContext* context, const QPalette& palette) {
  if (const std::optional<QString> symbol = ConsumerRow::iconSymbol(group)) {
    const bool dark = Style::isDarkAppearance(palette);
    const double tileRadius = rect.width() * tileRadiusScale;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Style::color(Style::PaletteColor::trackFill).resolve(dark));
    painter.drawRoundedRect(rect, tileRadius, tileRadius);
    const double side = rect.width() * tileSymbolScale;
    Symbols::paint(painter, *symbol, QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side),
                   Style::secondaryText(palette));
    return;
  }
  AppIconCache* cache = context ? context->appIconCache() : nullptr;
  QImage icon;
  if (group.kind == MemoryUsageSnapshot::Kind::background) {
    icon = cache ? cache->processIcon(group.app.id, group.iconProcess) : AppIconCache::genericExecutableIcon();
  } else {
    icon = cache ? cache->icon(group.app.iconBundleID()) : AppIconCache::genericApplicationIcon();
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, icon);
}

void ProgramIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Centres the exact size in the rounded-up widget: 18.5 in 19 leaves 0.25 on each side.
  const QRectF square((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  paint(painter, square, group_, context_, palette());
}

}  // namespace tw
