#pragma once

#include <QObject>
#include <algorithm>
#include <functional>
#include <vector>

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

  // While the order is held: each item shown takes the values of the item with its key in `fresh`,
  // in its own place, and `update` hands them to its view; an item gone keeps its last values and a
  // new one waits for the release.
  template <typename Item, typename KeyOf, typename Update>
  static void refreshInPlace(std::vector<Item>& shown, const std::vector<Item>& fresh, KeyOf keyOf, Update update) {
    for (Item& item : shown) {
      const auto found = std::find_if(fresh.begin(), fresh.end(),
                                      [&](const Item& candidate) { return keyOf(candidate) == keyOf(item); });
      if (found == fresh.end()) continue;
      item = *found;
      update(item);
    }
  }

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
