/*
 * A push button that makes itself the default when built, and while focused paints a ring inside
 * its edge, over the style's own drawing.
 */
#include "ui/kit/DefaultButton.h"

#include <QPainter>

#include "ui/kit/FocusRing.h"

namespace tw {

DefaultButton::DefaultButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setAutoDefault(false);
  setDefault(true);
}

void DefaultButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintFocusRing(painter, palette(), QRectF(rect()).adjusted(3, 3, -3, -3), 3, 2);
}

}  // namespace tw
