#include "ui/advisor/AppIconView.h"

#include <QPainter>

#include "ui/kit/AppIconCache.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"

namespace tw {

AppIconView::AppIconView(const AppIdentity& app, int side, const ViewContext* context, QWidget* parent)
    : QWidget(parent), key_(app.iconBundleID()), context_(context) {
  setFixedSize(Style::scaled(QSize(side, side)));
  setAccessibleName({});
  AppIconCache* cache = context_ ? context_->appIconCache() : nullptr;
  if (cache && !key_.isEmpty()) connect(cache, &AppIconCache::revisionChanged, this, [this] { refresh(); });
  refresh();
}

// Read from the cache here, never while painting. A program without an icon key takes the generic
// icon without asking the cache.
void AppIconView::refresh() {
  AppIconCache* cache = context_ ? context_->appIconCache() : nullptr;
  image_ = key_.isEmpty() || !cache ? AppIconCache::genericApplicationIcon() : cache->icon(key_);
  update();
}

void AppIconView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), image_);
}

}  // namespace tw
