#pragma once

#include <QFrame>
#include <QPointer>

class QScrollArea;

namespace tw {

// A small window next to the control that opened it. A click outside closes it; that click does not
// reach the control, so a toggle button opens and closes it on alternate presses. It opens with the
// keyboard on its first control; one without controls takes it itself, heard by its title, and its
// arrow keys scroll it.
class Popover final : public QFrame {
  Q_OBJECT

 public:
  // Takes `content`, laid out to its own size. `title` names it to a screen reader.
  Popover(QWidget* content, const QString& title, QWidget* parent);

  QWidget* content() const { return content_; }
  // Takes `content` in place of the one shown, which is deleted.
  void setContent(QWidget* content);
  // Under `anchor`, else over it, else beside it, inside the anchor's screen; where it fits nowhere,
  // its content scrolls.
  void showBelow(QWidget& anchor);
  // Whether the content is cut to the screen and scrolls.
  bool scrolls() const;

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void place();
  // The content's first control that takes Tab; none in a text.
  QWidget* firstStop() const;

  QWidget* content_;
  QScrollArea* scroll_;
  QPointer<QWidget> anchor_;
};

}  // namespace tw
