#pragma once

#include <functional>

#include "ui/panel/PresenceReportingWindow.h"

namespace tw {

// The floating panel: a frameless tool window that stays on top, shows without taking the focus
// and hides only when told (not on an outside click or a change of the active window). Corners
// are rounded by 14: where a compositing manager runs, the window is translucent and its content
// draws a smooth rounded backdrop; elsewhere a window mask cuts the corners. Esc, while the panel
// has the focus, asks it to close. Its tooltips show without the focus. Its layout never sizes it:
// its owner fits the content and sets the frame, place and size in one step, so that no frame on
// screen has a size in between.
class PanelWindow final : public PresenceReportingWindow {
  Q_OBJECT

 public:
  static constexpr double cornerRadius = 14;

  explicit PanelWindow(QWidget* content);

  // Whether the content must round its own corners.
  bool isTranslucent() const { return translucent_; }

  // Shows it without activating it, then announces it.
  void orderFront();
  // Hides it, then announces it.
  void orderOut();

  // Moves and resizes it in one step, then holds it at that size.
  void setFrame(const QRect& frame);

  // Called on Esc, and when the window system asks the panel to close.
  std::function<void()> onCancel;
  // Called when the content may want another size.
  std::function<void()> onLayoutRequest;
  // Called, while it is shown, when the window system reports it somewhere new: where the window
  // manager put it, or moved it.
  std::function<void()> onMoved;

 protected:
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void updateShape();

  bool translucent_;
};

}  // namespace tw
