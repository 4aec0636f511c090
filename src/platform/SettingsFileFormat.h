#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantMap>

namespace tw {

// The settings file's text: the INI text Qt writes, read and written by the program itself so that a
// stored value is only ever text, data or a list of texts. Qt's own reader decodes "@Variant(…)"
// values from binary streams whose sizes it trusts, and a hand-edited line could ask it for
// gigabytes at start-up. Such values, which the program never writes, read as absent and are not
// written back.
QVariantMap settingsFromText(QByteArrayView bytes);
// Flags and numbers are written as their text; values of other types are left out.
QByteArray settingsText(const QVariantMap& values);

}  // namespace tw
