#pragma once

#include <QObject>

class QComboBox;

namespace tw {

// Tells a choice made in a combo box from the keys (an arrow, Home, End or a letter on the box, Return
// or Enter in its open list) from one made with the pointer (a click in the list, the wheel): the box's
// `activated` reads `fromKeys()`. What a choice from the keys changes may lie out of view and is brought
// into it; the pointer's leaves the view where the pointer is.
class KeyboardChoice final : public QObject {
 public:
  explicit KeyboardChoice(QComboBox& box);

  // Whether the box and its list took the keys since the pointer last pressed, released or turned in them.
  bool fromKeys() const { return fromKeys_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool fromKeys_ = false;
};

}  // namespace tw
