/*
 * Finds the room a changing text reserves and where the text starts in it.
 */
#include "ui/kit/WidthReservingText.h"

#include <algorithm>

namespace tw {

double WidthReservingText::width(const QFontMetricsF& metrics, const QString& visible) const {
  double widest = metrics.horizontalAdvance(visible);
  for (const QString& placeholder : placeholders) widest = std::max(widest, metrics.horizontalAdvance(placeholder));
  return widest;
}

double WidthReservingText::offset(const QFontMetricsF& metrics, const QString& visible) const {
  // Never negative, as the room counts the visible text too. With 40 reserved and 28 visible, 12
  // are free: right alignment starts at 12, centred at 6.
  const double free = width(metrics, visible) - metrics.horizontalAdvance(visible);
  if (alignment & Qt::AlignRight) return free;
  if (alignment & Qt::AlignHCenter) return free / 2;
  return 0;
}

}  // namespace tw
