#pragma once

#include <QScrollBar>

namespace tw {

// The scroll bar of a list: a rounded thumb in the text's colour over a faint track, and no thumb while
// the list fits. The style's own thumb is lighter than its groove in a light palette, so its groove
// read as the thumb: at the bottom while the list showed its top. The style still lays it out and
// handles the pointer.
class ListScrollBar final : public QScrollBar {
  Q_OBJECT

 public:
  explicit ListScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tw
