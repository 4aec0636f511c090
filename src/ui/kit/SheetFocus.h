#pragma once

class QDialog;
class QWidget;

namespace tw {

// When `sheet` closes, however it closes, the focus goes back to `opener`, the control that opened it, so
// Tab goes on from where the user was. A toolbar button opened by a click never held the focus: without
// this the window would give it to whatever held it last, a nameless scroll area after a click there.
void giveFocusBackOnClose(QDialog& sheet, QWidget& opener);

}  // namespace tw
