#pragma once

class QAbstractButton;

namespace tw {

// A button whose action removes what the user has: its label in the style's red, for the light or the
// dark appearance it is drawn in, again when the desktop's palette changes.
void markDestructive(QAbstractButton& button);

}  // namespace tw
