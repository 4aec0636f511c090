/*
 * Words the coverage of a figure in three outcomes: no line when coverage is complete or nothing
 * was recorded, a partial line with durations, or a statement that nothing is known.
 */
#include "ui/advisor/CoverageLines.h"

#include <cmath>

#include "sampling/Format.h"

namespace tw {
namespace {

// Within a second counts as the whole recorded time.
bool coversAll(double part, double recorded) { return std::abs(recorded - part) <= 1; }

}  // namespace

std::optional<QString> stateCoverageLine(const QString& label, double known, double unknown, double recorded) {
  // Written as a negation so that NaN also ends here.
  if (!(recorded > 0)) return std::nullopt;
  if (known > 0) {
    // With 3600 s recorded, 3599.5 s known gives no line if nothing is unknown, but any unknown
    // time above zero forces one.
    if (!(unknown > 0) && coversAll(known, recorded)) return std::nullopt;
    QString line = QStringLiteral("Shares of ") + Format::duration(known) + QStringLiteral(" with known ") + label +
                   QStringLiteral(", of ") + Format::duration(recorded) + QStringLiteral(" recorded");
    if (unknown > 0) line += QStringLiteral("; ") + Format::duration(unknown) + QStringLiteral(" unknown");
    return line;
  }
  return QStringLiteral("No known ") + label + QStringLiteral(" in the recorded time");
}

std::optional<QString> readingCoverageLine(const QString& label, double covered, double recorded) {
  if (!(recorded > 0)) return std::nullopt;
  if (covered > 0) {
    if (coversAll(covered, recorded)) return std::nullopt;
    return QStringLiteral("Over ") + Format::duration(covered) + QStringLiteral(" with ") + label +
           QStringLiteral(", of ") + Format::duration(recorded) + QStringLiteral(" recorded");
  }
  return QStringLiteral("No ") + label + QStringLiteral(" in the recorded time");
}

}  // namespace tw
