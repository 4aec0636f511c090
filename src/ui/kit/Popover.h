#pragma once

#include <QFrame>

namespace tw {

// A small window under the control that opened it. A click outside closes it; that click does not
// reach the control, so a toggle button opens and closes it on alternate presses.
class Popover final : public QFrame {
  Q_OBJECT

 public:
  // Takes `content`, laid out to its own size.
  Popover(QWidget* content, QWidget* parent);

  QWidget* content() const { return content_; }
  // Takes `content` in place of the one shown, which is deleted.
  void setContent(QWidget* content);
  // Centred under `anchor`'s bottom edge, kept on the anchor's screen.
  void showBelow(QWidget& anchor);

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* content_;
};

}  // namespace tw
