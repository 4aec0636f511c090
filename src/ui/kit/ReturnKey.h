#pragma once

#include <QObject>

namespace tw {

// Return and Enter press the control that has the keyboard focus, as Space does and as Linux desktops
// have them do: a button, a link, a row that opens something, a switch, a choice. Qt gives them to a
// dialog's default button instead, and no sheet here has one that a field's Return could press: in a
// field they press nothing and close no sheet. One for the application, while it lives.
class ReturnPressesFocus final : public QObject {
 public:
  ReturnPressesFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tw
