#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "ui/kit/Style.h"

class QVariantAnimation;
class QVBoxLayout;

namespace tw {

class ViewContext;

// The header of a disclosure: an arrow (right when closed, down when open) and
// the title. A checkable button: checked is open. Space, Return and Enter
// toggle it; Right opens and Left closes.
class DisclosureButton final : public QAbstractButton {
  Q_OBJECT

 public:
  DisclosureButton(const QString &title, Style::TextStyle style, QWidget *parent = nullptr);

  // A new title in place; an equal one changes nothing.
  void setTitle(const QString &title);
  // A glyph between the arrow and the title, in the title's colour.
  void setSymbol(const QString &name);

  // The arrow's turn in degrees: 0 points right, 90 down.
  double arrowAngle() const { return arrowAngle_; }
  void setArrowAngle(double degrees);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  double symbolWidth() const;

  double arrowAngle_ = 0;
  QString symbol_;
};

// A titled header that shows or hides its content below it, closed at first.
// Opening and closing turn the arrow with a short ease-out, at once under
// reduce motion; the content shows and hides at once either way. What the
// user opens comes into view in the scroll area round it, its header first.
class Disclosure final : public QWidget {
  Q_OBJECT

 public:
  Disclosure(const QString &title, Style::TextStyle style, const ViewContext *context, QWidget *parent = nullptr);

  // Takes the content, placed `spacing` below the header; the spacing goes with
  // it when closed.
  void setContent(QWidget *content, int spacing);
  QWidget *content() const { return content_; }
  // The header's text, also its accessible name.
  void setTitle(const QString &title);
  DisclosureButton *button() const { return button_; }

  bool isExpanded() const { return button_->isChecked(); }
  void setExpanded(bool expanded);
  // Whether the arrow is still turning.
  bool isAnimating() const;

 signals:
  void expandedChanged(bool expanded);

 private:
  void apply(bool expanded);

  const ViewContext *context_;
  DisclosureButton *button_;
  QVBoxLayout *layout_;
  QWidget *content_ = nullptr;
  QWidget *holder_ = nullptr;  // the content below its spacing
  QVariantAnimation *arrow_;
};

}  // namespace tw
