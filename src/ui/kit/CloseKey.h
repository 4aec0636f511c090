#pragma once

class QWidget;

namespace tw {

// The platform's close-window key (Ctrl+W, QKeySequence::Close) closes `window` as its own way out
// does: a dialog as its Escape does, any other window as its close button does.
void closeOnCloseKey(QWidget& window);

}  // namespace tw
