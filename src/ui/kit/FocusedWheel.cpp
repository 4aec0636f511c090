#include "ui/kit/FocusedWheel.h"

#include <QEvent>
#include <QWidget>

namespace tw {
namespace {

class WheelFilter final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
    // Ignored, the wheel travels on to the parents.
    event->ignore();
    return true;
  }
};

}  // namespace

void takeWheelOnlyWithFocus(QWidget& field) {
  static WheelFilter filter;
  field.setFocusPolicy(Qt::StrongFocus);
  field.installEventFilter(&filter);
}

}  // namespace tw
