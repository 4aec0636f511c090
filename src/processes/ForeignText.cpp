#include "processes/ForeignText.h"

namespace tw::ForeignText {
namespace {

bool breaksText(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}

// Explicit embeddings, overrides and isolates: one left open in a name would turn the rest of the
// sentence around, and a stray closing one would end our own isolate early. They draw nothing.
bool steersDirection(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

}  // namespace

QString plain(const QString& text) {
  QString result;
  result.reserve(text.size());
  bool inRun = false;
  for (const QChar c : text) {
    if (steersDirection(c)) continue;
    if (breaksText(c)) {
      if (!inRun) result += QLatin1Char(' ');
      inRun = true;
    } else {
      result += c;
      inRun = false;
    }
  }
  return result;
}

QString isolated(const QString& text) { return QChar(0x2068) + plain(text) + QChar(0x2069); }

QString mnemonicEscaped(const QString& text) { return plain(text).replace(u'&', QStringLiteral("&&")); }

}  // namespace tw::ForeignText
