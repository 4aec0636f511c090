#pragma once

#include <QObject>

// Return and Enter press the focused button, as Space does and as Linux desktops have them do: a push
// button, a link, a row that opens something, a disclosure. A check box, a switch or a choice is set with
// Space only: Return there goes on to the window, where a sheet's default button takes it. No other sheet
// here has a default, so a field's Return presses nothing and closes no sheet. One for the application,
// while it lives.
class QAbstractButton;

namespace tw {

// A choice that acts as it is made (a picker's row, which chooses and closes its popover) is pressed by
// Return as a button is, though a screen reader hears it as one of several choices.
void pressWithReturn(QAbstractButton& choice);

class ReturnPressesFocus final : public QObject {
 public:
  ReturnPressesFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tw
