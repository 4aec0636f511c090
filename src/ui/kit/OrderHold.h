#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace tw {

// Keeps a live list's order while a mouse button is held on one of its rows, so the click the
// release makes opens the row that was under the pointer when it was pressed, not one a new reading
// moved there. The list asks `holds()` before it reorders; an order held back is applied by
// `reorder` once the button is up (after the click) or the list is hidden.
class OrderHold final : public QObject {
 public:
  OrderHold(QWidget& list, std::function<void()> reorder);

  // Watches the presses and releases of one row.
  void watch(QWidget& row);
  // True while a button is held on a row: the list keeps its rows where they are and updates their
  // figures only; the new order follows the release.
  bool holds();
  bool pressed() const { return pressed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void release();

  QWidget& list_;
  std::function<void()> reorder_;
  bool pressed_ = false;
  bool waiting_ = false;  // an order waits for the release
};

}  // namespace tw
