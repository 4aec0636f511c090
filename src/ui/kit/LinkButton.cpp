/*
 * Draws a button as one line of coloured text: the constructor sets the text and font, sizeHint()
 * measures them, and paintEvent() draws with the same two, so the label fits its widget.
 */
#include "ui/kit/LinkButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/kit/FocusRing.h"

namespace tw {

LinkButton::LinkButton(const QString& title, Style::TextStyle style, QWidget* parent) : QAbstractButton(parent) {
  setText(title);
  setAccessibleName(title);
  setFont(Style::font(style, *this));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // Layouts keep the button at sizeHint(), so the area that takes clicks ends with the text
  // instead of filling a row.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
  // The width is rounded up before the spare is added: an advance of 40.2 gives 41 + 2 = 43.
  const QFontMetricsF metrics(font());
  // A pixel to spare: glyphs may come out a little wider at another scale.
  return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.lineSpacing())));
}

void LinkButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor color = Style::color(Style::NamedColor::blue).resolve(Style::isDarkAppearance(palette()));
  if (isDown()) color.setAlphaF(0.6f);
  painter.setPen(color);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
  if (hasFocus()) paintFocusRing(painter, palette(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3);
}

}  // namespace tw
