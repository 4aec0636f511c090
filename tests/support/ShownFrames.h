#pragma once

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <vector>

namespace tw::test {

// Every geometry a window has while it is on screen, as Qt has it: its own moves and resizes, and
// where the window system says it put it.
class ShownFrames final : public QObject {
 public:
  explicit ShownFrames(QWidget& window) : window_(window) { window.installEventFilter(this); }
  ~ShownFrames() override { window_.removeEventFilter(this); }

  std::vector<QRect> frames;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == &window_ &&
        (type == QEvent::Show || ((type == QEvent::Move || type == QEvent::Resize) && window_.isVisible())))
      frames.push_back(window_.geometry());
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace tw::test
