#include "processes/ForeignText.h"

namespace tw::ForeignText {
namespace {

bool breaksText(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}

// Explicit embeddings, overrides, isolates and direction marks in a name: they turn what follows
// around on screen ("exe.txt" shown as "txt.exe"), a stray closing one would end the isolate around
// the name early, and copied out they carry the trick along. They draw nothing.
bool steersDirection(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
}

bool isIsolateMark(QChar c) { return c.unicode() == 0x2068 || c.unicode() == 0x2069; }

QString withoutBreaks(const QString& text, bool (*leftOut)(QChar)) {
  QString result;
  result.reserve(text.size());
  bool inRun = false;
  for (const QChar c : text) {
    if (leftOut(c)) continue;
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

}  // namespace

QString plain(const QString& text) { return withoutBreaks(text, steersDirection); }

QString shown(const QString& text) {
  return withoutBreaks(text, [](QChar c) { return steersDirection(c) && !isIsolateMark(c); });
}

QString isolated(const QString& text) { return QChar(0x2068) + plain(text) + QChar(0x2069); }

QString mnemonicEscaped(const QString& text) { return plain(text).replace(u'&', QStringLiteral("&&")); }

}  // namespace tw::ForeignText
