/*
 * Paints single symbols centred in fixed frames, as a plain view and as a button. Frame and glyph
 * sizes are scaled once, in the constructors, while the tone is resolved against the palette at
 * each paint, so a palette change shows at the next repaint.
 */
#include "ui/kit/Glyphs.h"
#include "ui/kit/AccessibleElement.h"

#include <QPainter>

#include "ui/kit/FocusRing.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace tw {
namespace {

// Opens its own painter, which ends on return; a caller must have none active on the widget.
void paintCentred(QWidget& widget, const QString& symbol, QSizeF glyph, const QColor& color) {
  QPainter painter(&widget);
  const QRectF frame(widget.rect());
  const QRectF target(frame.center().x() - glyph.width() / 2, frame.center().y() - glyph.height() / 2, glyph.width(),
                      glyph.height());
  Symbols::paint(painter, symbol, target, color);
}

}  // namespace

SymbolView::SymbolView(const QString& symbol, QSize frame, QSizeF glyph, TextTone tone, QWidget* parent)
    : QWidget(parent), symbol_(symbol), frame_(Style::scaled(frame)), glyph_(Style::scaled(glyph)), tone_(tone) {
  setFixedSize(frame_);
  // A symbol decorates: the words beside it speak.
  hideFromAccessibility(*this);
}

void SymbolView::setSymbol(const QString& symbol) {
  if (symbol == symbol_) return;
  symbol_ = symbol;
  update();
}

void SymbolView::setTone(TextTone tone) {
  if (tone == tone_) return;
  tone_ = tone;
  update();
}

void SymbolView::paintEvent(QPaintEvent*) { paintCentred(*this, symbol_, glyph_, tone_.resolve(palette())); }

SymbolButton::SymbolButton(const QString& symbol, QSize frame, QSizeF glyph, TextTone tone, QWidget* parent)
    : QAbstractButton(parent),
      symbol_(symbol),
      frame_(Style::scaled(frame)),
      glyph_(Style::scaled(glyph)),
      tone_(tone) {
  setFixedSize(frame_);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void SymbolButton::paintEvent(QPaintEvent*) {
  QColor color = tone_.resolve(palette());
  // Scales the tone's own alpha rather than setting a fixed one: 0.5 becomes 0.3 while pressed.
  if (isDown()) color.setAlphaF(color.alphaF() * 0.6f);
  paintCentred(*this, symbol_, glyph_, color);
  if (hasFocus()) {
    // A second painter works here since the one in paintCentred() has ended; it draws the ring
    // over the symbol.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(painter, palette(), QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3);
  }
}

}  // namespace tw
