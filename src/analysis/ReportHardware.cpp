/*
 * Joins the known parts into one line; only the chip's name passes through `shownName`, since the
 * memory text is made here.
 */
#include "analysis/ReportHardware.h"

#include <QStringList>

#include "sampling/Format.h"

namespace tw {

std::optional<QString> ReportHardware::summary(QString (*shownName)(const QString&)) const {
  QStringList parts;
  if (chip) parts.append(shownName(*chip));
  if (memoryBytes) parts.append(Format::wholeGigabytes(*memoryBytes));
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(QStringLiteral(" \u00B7 "));
}

}  // namespace tw
