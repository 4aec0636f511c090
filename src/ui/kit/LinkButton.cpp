#include "ui/kit/LinkButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace tw {

LinkButton::LinkButton(const QString& title, QuilloraStyle::TextStyle style, QWidget* parent)
    : QAbstractButton(parent) {
  setText(title);
  setAccessibleName(title);
  setFont(QuilloraStyle::font(style, *this));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  // A pixel to spare: glyphs may come out a little wider at another scale.
  return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.lineSpacing())));
}

void LinkButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor color = QuilloraStyle::color(QuilloraStyle::NamedColor::blue)
                     .resolve(QuilloraStyle::isDarkAppearance(palette()));
  if (isDown()) color.setAlphaF(0.6f);
  painter.setPen(color);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
  if (hasFocus()) {
    painter.setPen(QPen(QuilloraStyle::accentOfFocus(palette()), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

}  // namespace tw
