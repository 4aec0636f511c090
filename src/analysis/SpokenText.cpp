/*
 * Joins texts as sentences; a stop is added only when another part follows, so the last part keeps
 * its ending.
 */
#include "analysis/SpokenText.h"

namespace tw {

QString endSentence(const QString& text) { return text.endsWith(u'.') ? text : text + u'.'; }

QString spokenSentences(const QStringList& texts) {
  QString text;
  for (const QString& part : texts) {
    if (!text.isEmpty()) text = endSentence(text) + u' ';
    text += part;
  }
  return text;
}

}  // namespace tw
