#pragma once

#include <QWidget>

namespace tw {

// The panel's content. For now the product name and Quit, the way to end the program, until the
// panel's sections and footer are built.
class PanelView final : public QWidget {
  Q_OBJECT

 public:
  explicit PanelView(QWidget* parent = nullptr);
};

}  // namespace tw
