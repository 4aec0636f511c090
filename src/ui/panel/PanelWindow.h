#pragma once

#include <QWidget>

namespace tw {

// The floating panel under the tray icon. It holds the product name and Quit until its live
// sections are built; without a system tray it is the program's only window.
class PanelWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit PanelWindow(bool standalone, QWidget* parent = nullptr);

 signals:
  void visibilityChanged(bool visible);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool standalone_;
};

}  // namespace tw
