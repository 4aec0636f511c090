/*
 * Puts a notice into words: its sentence, the percentage in it and the help text. The help states
 * the thresholds from its own literals, so a change to the tracker's limits has to be repeated
 * here.
 */
#include "processes/AttentionNotice.h"

#include <cmath>

#include "processes/ForeignText.h"
#include "sampling/Format.h"

namespace tw {

QLatin1StringView rawValue(AttentionNotice::Kind kind) {
  return kind == AttentionNotice::Kind::cpu ? QLatin1StringView("cpu") : QLatin1StringView("memory");
}

QString AttentionNotice::percentText(double x) {
  // The tracker only hands in finite averages; anything else reads as nothing used.
  const double percent = std::isfinite(x) ? std::round(x * 100.0) : 0.0;
  // The value is already whole, so the cast loses nothing: 1.404 becomes 140.4, then 140, then
  // "140%". Several busy cores give more than 100%.
  return QString::number(static_cast<long long>(percent)) + u'%';
}

QString AttentionNotice::sentence() const {
  const QString shownName = ForeignText::isolated(name);
  // With two or more processes of the program, the name "Compiler" becomes "One Compiler process",
  // so the figure is not read as the program's total.
  const QString subject = oneOfSeveral ? QStringLiteral("One ") + shownName + QStringLiteral(" process") : shownName;
  // Only a memory notice has byte counts. A missing one would read as zero.
  if (kind == Kind::memory) {
    return subject + QStringLiteral("'s measured footprint grew from ") + Format::gigabytes(fromBytes.value_or(0)) +
           QStringLiteral(" to ") + Format::gigabytes(toBytes.value_or(0)) + QStringLiteral(" over ") +
           Format::duration(duration) + u'.';
  }
  // cores is an average over the whole run, not the latest reading, hence "about".
  return subject + QStringLiteral(" has used about ") + percentText(cores.value_or(0)) + QStringLiteral(" CPU for ") +
         Format::duration(duration) + u'.';
}

const QStringList& AttentionNotice::helpParagraphs() {
  // Formatted on the first call and then kept, so the returned reference stays valid and later
  // calls give the same text.
  static const QStringList paragraphs{
      QStringLiteral("Shown when one process uses at least ") + percentText(0.9) +
          QStringLiteral(" CPU (100% is one core) for ") + Format::duration(600) +
          QStringLiteral(" without a break, or when its measured footprint grows by at least ") +
          Format::gigabytes(std::uint64_t{1} << 30) + QStringLiteral(" and ") + Format::percent(0.5) +
          QStringLiteral(" (or by ") + Format::gigabytes(std::uint64_t{1} << 32) + QStringLiteral(" or more) over ") +
          Format::duration(600) + QStringLiteral(" or more, in steady steps rather than one jump."),
      QStringLiteral("It's an observation, not a diagnosis: builds, exports, virtual machines and simulators can "
                     "legitimately be busy or grow. Tidewatcher can't tell what a process is meant to do, and it "
                     "never quits or changes anything."),
      QStringLiteral("Expected for now quiets this notice until the process's episode ends, or for ") +
          Format::duration(14400) +
          QStringLiteral(" at most. A different process, or a later episode, is shown again."),
      QStringLiteral("Processes are checked about once a minute while Tidewatcher runs, and on every refresh while "
                     "this panel is open. Nothing is recorded or sent."),
  };
  return paragraphs;
}

}  // namespace tw
