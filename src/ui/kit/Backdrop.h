#pragma once

#include <QWidget>
#include <vector>

namespace tw {

class ViewContext;

// The ground behind the panel and the windows. Flat: the window colour. Otherwise the material
// (the window colour, opaque: there is no visual-effect view here) under the translucent veil.
class Backdrop final : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { panel, window };

  Backdrop(Kind kind, const ViewContext* context, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  // Rounds the backdrop's own corners smoothly, for a translucent window.
  void setCornerRadius(double radius);
  // Bottom first.
  std::vector<QColor> fills() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Kind kind_;
  const ViewContext* context_;
  double cornerRadius_ = 0;
};

}  // namespace tw
