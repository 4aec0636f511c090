#pragma once

#include <QAbstractButton>

#include "ui/kit/Style.h"

namespace tw {

// A text button drawn as a link: the accent colour, no frame.
class LinkButton final : public QAbstractButton {
  Q_OBJECT

 public:
  LinkButton(const QString& title, Style::TextStyle style, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tw
