/*
 * Returns a text's width from a cache that holds one font at a time and is emptied when another
 * font comes.
 */
#include "ui/kit/TextWidths.h"

#include <QFontMetricsF>
#include <QPaintDevice>

namespace tw {

double TextWidths::of(const QFont& font, const QString& text, const QPaintDevice* device) {
  if (font != font_) {
    font_ = font;
    widths_.clear();
  }
  if (const auto known = widths_.constFind(text); known != widths_.cend()) return *known;
  // At 256 texts, the next new one empties the cache first.
  if (widths_.size() >= kKept) widths_.clear();
  const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  const double width = metrics.horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

}  // namespace tw
