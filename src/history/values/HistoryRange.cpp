/*
 * Words a report period for display according to the alternative its variant holds; a custom
 * period makes get_if return null and takes the early return.
 */
#include "history/values/HistoryRange.h"

namespace tw {

std::optional<QString> HistoryRange::title() const {
  const auto* last = std::get_if<Last>(&period);
  if (!last) return std::nullopt;
  if (last->days == 1) return QStringLiteral("Today");
  return QStringLiteral("Last %1 days").arg(last->days);
}

QString HistoryRange::shortTitle() const {
  const auto* last = std::get_if<Last>(&period);
  if (!last) return QStringLiteral("Custom");
  if (last->days == 365) return QStringLiteral("1 year");
  return QStringLiteral("%1 days").arg(last->days);
}

}  // namespace tw
