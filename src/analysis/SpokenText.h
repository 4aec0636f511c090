#pragma once

#include <QString>
#include <QStringList>

namespace tw {

// Texts a screen reader reads one after another as one element, joined as sentences: a full stop and a
// space between them, but only a space after a text that already ends its sentence ("4. Dez." or
// "… is compressed."), so none is read with two stops.
QString spokenSentences(const QStringList& texts);

}  // namespace tw
