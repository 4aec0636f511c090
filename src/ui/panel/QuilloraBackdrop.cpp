/*
 * Fills the widget with the window colour and, unless surfaces are flat, a backdrop tint over it,
 * repainting when the context changes.
 */
#include "ui/panel/QuilloraBackdrop.h"

#include <QPainter>

#include "ui/panel/QuilloraStyle.h"
#include "ui/panel/ViewContext.h"

namespace tw {

QuilloraBackdrop::QuilloraBackdrop(Kind kind, const ViewContext* context, QWidget* parent)
    : QWidget(parent), kind_(kind), context_(context) {
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
}

std::vector<QColor> QuilloraBackdrop::fills() const {
  QColor window = palette().color(QPalette::Window);
  // Forces an opaque base. It must stay first in the list, since paintEvent() paints the fills in
  // order, each over the last.
  window.setAlpha(255);
  if (context_ && context_->surfacesAreFlat()) return {window};
  const bool dark = QuilloraStyle::isDarkAppearance(palette());
  return {window, QuilloraStyle::color(QuilloraStyle::PaletteColor::backdropTint).resolve(dark)};
}

void QuilloraBackdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const QColor& fill : fills()) painter.fillRect(rect(), fill);
}

}  // namespace tw
