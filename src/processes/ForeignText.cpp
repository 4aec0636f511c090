#include "processes/ForeignText.h"

namespace tw::ForeignText {
namespace {

bool breaksText(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}

// Explicit embeddings, overrides and isolates in a name: a stray closing one would end the isolate
// around it early and let the name turn the sentence around. They draw nothing.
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

QString isolated(const QString& text) {
  QString name = plain(text);
  name.removeIf(steersDirection);
  return QChar(0x2068) + name + QChar(0x2069);
}

QString mnemonicEscaped(const QString& text) { return plain(text).replace(u'&', QStringLiteral("&&")); }

}  // namespace tw::ForeignText
