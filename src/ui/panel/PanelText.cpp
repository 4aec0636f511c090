/*
 * Measures and paints a text with an optional glyph before it, using the widget's own font.
 * Setters ignore an unchanged value, then ask for a new layout if the size may differ, or only for
 * a repaint if it cannot. The size methods and the painting share symbolWidth(), so the space
 * reserved for the glyph matches where the text starts.
 */
#include "ui/panel/PanelText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/panel/Symbols.h"

namespace tw {
namespace {

constexpr double symbolSpacing = 4;
// Wide enough for any paragraph before the layout offers a width.
constexpr int naturalWrapWidth = 320;

}  // namespace

// Called at paint time with the widget's current palette, so no resolved colour is stored that
// could go stale.
QColor TextInk::resolve(const QPalette& palette) const {
  switch (role) {
    case Role::primary: return QuilloraStyle::primaryText(palette);
    case Role::secondary: return QuilloraStyle::secondaryText(palette);
    case Role::adaptive: return color.resolve(QuilloraStyle::isDarkAppearance(palette));
  }
  // Reached only by a role outside the enum; it gives every path a return value.
  return QuilloraStyle::primaryText(palette);
}

PanelText::PanelText(double pixelSize, QFont::Weight weight, QWidget* parent) : QWidget(parent) {
  setFont(QuilloraStyle::systemFont(pixelSize, weight, *this));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// For changes that affect the size: the layout must drop its cached hint as well as repaint. Ink
// and alignment setters call update() alone.
void PanelText::changed() {
  updateGeometry();
  update();
}

void PanelText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text_);
  changed();
}

void PanelText::setInk(TextInk ink) {
  if (ink == ink_) return;
  ink_ = std::move(ink);
  update();
}

void PanelText::setSymbol(const QString& name) {
  if (name == symbol_) return;
  symbol_ = name;
  changed();
}

void PanelText::setWrapping(bool wraps) {
  if (wraps == wraps_) return;
  wraps_ = wraps;
  // sizePolicy() returns a copy, so the edits take effect only through setSizePolicy() below.
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(wraps_);
  if (wraps_) policy.setHorizontalPolicy(QSizePolicy::Expanding);
  setSizePolicy(policy);
  changed();
}

void PanelText::setAlignment(Qt::Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  update();
}

// The glyph is scaled to the font's ascent with its proportions kept, plus the space after it. An
// ascent of 12 and a natural size of 20 by 10 give 24 + 4 = 28. A glyph without a natural size
// takes no room, which also avoids dividing by zero.
double PanelText::symbolWidth() const {
  if (symbol_.isEmpty()) return 0;
  const QFontMetricsF metrics(font());
  const QSizeF natural = Symbols::naturalSize(symbol_);
  if (natural.isEmpty()) return 0;
  return metrics.ascent() * natural.width() / natural.height() + symbolSpacing;
}

QSize PanelText::sizeHint() const {
  const QFontMetricsF metrics(font());
  if (wraps_) return {naturalWrapWidth, heightForWidth(naturalWrapWidth)};
  // Rounded up, since a fraction of a pixel cut off could clip the last letter.
  return {int(std::ceil(symbolWidth() + metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height()))};
}

// A wrapping text may be squeezed to any width but keeps one line of height; a single line may not
// shrink below its natural size.
QSize PanelText::minimumSizeHint() const {
  if (!wraps_) return sizeHint();
  const QFontMetricsF metrics(font());
  return {0, int(std::ceil(metrics.height()))};
}

int PanelText::heightForWidth(int width) const {
  if (!wraps_) return sizeHint().height();
  const QFontMetricsF metrics(font());
  // The text wraps in what the glyph leaves, 292 of 320 for a glyph width of 28, and in at least 1
  // pixel. The huge height keeps the rectangle from limiting the paragraph.
  const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width - symbolWidth()), 1e6),
                                             Qt::TextWordWrap | int(alignment_), text_);
  // An empty text still takes the height of one line.
  return int(std::ceil(std::max(bounds.height(), metrics.height())));
}

void PanelText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = ink_.resolve(palette());
  const QFontMetricsF metrics(font());
  double x = 0;
  if (!symbol_.isEmpty()) {
    const double side = metrics.ascent();
    const double glyphWidth = symbolWidth() - symbolSpacing;
    // Level with the first line's letters.
    Symbols::paint(painter, symbol_, QRectF(0, 0, glyphWidth, side).translated(0, metrics.ascent() - side * 0.92),
                   color);
    x = symbolWidth();
  }
  painter.setPen(color);
  painter.setFont(font());
  // Wrapped lines all start after the glyph, in the same width that heightForWidth() measured.
  const QRectF area(x, 0, width() - x, height());
  const int flags = int(alignment_ | Qt::AlignTop) | (wraps_ ? int(Qt::TextWordWrap) : 0);
  painter.drawText(area, flags, text_);
}

}  // namespace tw
