#pragma once

#include <QString>
#include <QStringList>

namespace tw {

// `text` ended as a sentence: a full stop after it, but none after a text that already ends with one, as an
// abbreviated date does in many languages ("… for 18. Nov."), so none is read or shown with two stops.
QString endSentence(const QString& text);

// Texts a screen reader reads one after another as one element, joined as sentences: a full stop and a
// space between them, but only a space after a text that already ends its sentence ("4. Dez." or
// "… is compressed."), so none is read with two stops.
QString spokenSentences(const QStringList& texts);

}  // namespace tw
