#include "analysis/SpokenText.h"

namespace tw {

QString spokenSentences(const QStringList& texts) {
  QString text;
  for (const QString& part : texts) {
    if (!text.isEmpty()) text += text.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ");
    text += part;
  }
  return text;
}

}  // namespace tw
