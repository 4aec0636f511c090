#pragma once

#include <QSettings>

namespace tw {

// The settings file: the INI text Qt writes, read and written by the program itself so that a
// stored value is only ever text, data or a list of texts. Qt's own reader decodes "@Variant(…)"
// values from binary streams whose sizes it trusts, and a hand-edited line could ask it for
// gigabytes at start-up. Such values, which the program never writes, read as absent and are not
// written back.
QSettings::Format settingsFileFormat();

}  // namespace tw
