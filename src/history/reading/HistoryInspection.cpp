/*
 * Decides whether an interval's system and app readings cover different enough time to mention,
 * and words the note.
 */
#include "history/reading/HistoryInspection.h"

#include <cmath>

#include "sampling/Format.h"

namespace tw {

std::optional<QString> InspectedInterval::coverageNote() const {
  const double system = totals.observedSeconds;
  const double apps = appCollectionSeconds;
  // A gap of exactly 1 s gives no note, 1.5 s does; NaN gives none.
  if (!(std::fabs(apps - system) > 1)) return std::nullopt;
  return QStringLiteral("Recorded in these minutes: system readings ") + Format::duration(system) +
         QStringLiteral(", app readings ") + Format::duration(apps) +
         QStringLiteral(". They're collected separately, so either can cover more time.");
}

}  // namespace tw
