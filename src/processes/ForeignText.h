#pragma once

#include <QString>

namespace tw {

// Text that another program chose (process names, desktop entries, window titles, the chip name),
// made fit to show. A process may name itself anything and a desktop entry's Name may hold escapes,
// so nothing in such text may break a line, turn a sentence around or become a keyboard shortcut.
// Stored names stay as read; only what is shown goes through here.
namespace ForeignText {

// Each run of control characters (line and paragraph breaks included) as one space; direction
// controls (embeddings, overrides, isolates and marks) left out, so no name turns text around,
// on screen or where it is copied.
QString plain(const QString& text);
// Text that may hold names made `isolated`, as a text view shows it: control runs as one space, and
// every direction control left out but the isolates' own FIRST STRONG ISOLATE and POP DIRECTIONAL
// ISOLATE, so a name set inside it stays isolated and nothing else turns text around.
QString shown(const QString& text);
// `plain`, as an isolated run (FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE) for use inside a
// sentence, so that a name in a right-to-left script neither turns the sentence around nor takes
// its neighbours with it.
QString isolated(const QString& text);
// `plain`, with "&" doubled, for the text of a button or an action, where "&" marks a mnemonic.
QString mnemonicEscaped(const QString& text);

}  // namespace ForeignText

}  // namespace tw
