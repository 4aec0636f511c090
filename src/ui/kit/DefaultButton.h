#pragma once

#include <QPushButton>

namespace tw {

// A sheet's default button: Return presses it wherever the focus is, but on another push button. The style
// draws a default button alike with and without the focus, so this one adds the focus ring while it has it.
class DefaultButton final : public QPushButton {
 public:
  explicit DefaultButton(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tw
