#pragma once

#include <QAbstractButton>

namespace tw {

// An on/off setting drawn as a switch: its title, then a capsule track whose knob sits to the right
// and fills the track with the accent while on. Space toggles it while it has the focus, which it
// shows with the kit's ring around the track; assistive technology reads it as a checkable control
// with its title as name. Apart from checkboxes, which choose what goes into something.
class Switch final : public QAbstractButton {
 public:
  explicit Switch(const QString& title, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // Where the track is drawn.
  QRectF track() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The whole control, title included, takes the click.
  bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace tw
