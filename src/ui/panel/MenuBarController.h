#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "ui/panel/PanelPlacement.h"

class QKeyEvent;
class QWidget;

namespace tw {

class AppUpdater;
class AppWindows;
class Clock;
class LaunchAtLogin;
class PanelView;
class PanelWindow;
class StatusItem;
class SystemMonitor;
class ViewContext;

// The program's shell: the status item with the monitor's picture and spoken label, the panel
// that a click on it opens and closes, and the keeper of the two windows. The panel is made on
// first use, hangs next to the status item and keeps its place there: its anchored edge while its
// content changes height, and against a window manager that puts it elsewhere. Opened by a key of
// the status item, the panel takes the keyboard at its first control and, closed, gives it back to
// the item. It gives way to every other window of the program: whatever window, sheet, dialog or
// message shows while it is open closes it first. Otherwise it hides only when told (the item, Esc
// while it has the keyboard): a click elsewhere, or a key on a control the user sees, leaves it. A
// key for a control that lies under it closes it and does nothing else, so that nothing of the
// program acts unseen under it. Main thread only.
class MenuBarController final : public QObject {
  Q_OBJECT

 public:
  // `clock` is the one the monitor runs on; the panel reads the program's one `context`.
  MenuBarController(SystemMonitor& monitor, LaunchAtLogin& launchAtLogin, std::unique_ptr<StatusItem> statusItem,
                    AppUpdater& updater, const Clock& clock, AppWindows& windows, const ViewContext& context,
                    QObject* parent = nullptr);
  ~MenuBarController() override;

  SystemMonitor& monitor() const { return monitor_; }
  LaunchAtLogin& launchAtLogin() const { return launchAtLogin_; }
  AppWindows& windows() const { return windows_; }
  StatusItem& statusItem() const { return *statusItem_; }
  const ViewContext& viewContext() const { return context_; }
  // Made on first use, then kept; made again, while hidden, once the desktop's font has changed.
  PanelWindow& panel();
  bool isPanelVisible() const;
  // Where the panel was placed while it is shown; none while it is hidden.
  const std::optional<PanelPlacement>& placement() const { return placement_; }

  // Hangs the panel next to `button` within `visible` (beside it too where `button` is a window of its
  // own), its list giving up the height the panel lacks there (unless the panel would lie over that
  // window all the same), at the size and place it will show at.
  static PanelPlacement placePanel(PanelWindow& window, PanelView& view, const QRectF& button,
                                   const std::optional<QRectF>& visible, bool besideToo = false);

  // The status item's click; `byKeyboard`: a key pressed it.
  void togglePanel(bool byKeyboard = false);
  // Also what reopening the program does. `takeKeyboard`: the panel takes the keyboard at its first
  // control and gives it back to the status item when it closes.
  void showPanel(bool takeKeyboard = false);
  void closePanel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PanelWindow* makePanel();
  // `keyboardBack`: the status item takes back the keyboard the panel took from it.
  void hidePanel(bool keyboardBack);
  void positionPanel();
  // After its content changed: the panel's fitted size, at its place, in one step.
  void keepPanelFitted();
  // After the window manager put the panel somewhere else: back at its place, once an opening.
  void keepPanelPlaced();
  void updateStatusItem();
  // Whether the panel gives way to `window` coming forward: any window of the program but the panel
  // and what it opened (its menus and popovers), the status item's own, and tooltips.
  bool givesWayTo(const QWidget& window) const;
  // Whether the control that `key`, on its way to `receiver`, is for lies under the panel: then the key
  // closes the panel and does nothing else.
  bool coversControlOf(const QWidget& receiver, const QKeyEvent& key) const;

  SystemMonitor& monitor_;
  LaunchAtLogin& launchAtLogin_;
  AppUpdater& updater_;
  const Clock& clock_;
  AppWindows& windows_;
  const ViewContext& context_;
  std::unique_ptr<StatusItem> statusItem_;
  std::unique_ptr<PanelWindow> panel_;
  PanelView* panelView_ = nullptr;
  // The desktop font's scale the panel was made at.
  double panelTextScale_ = 1;
  std::optional<PanelPlacement> placement_;
  // Whether the panel was put back since it was last placed.
  bool putBack_ = false;
  // The panel was opened by a key of the status item, which takes the keyboard back.
  bool keyboardFromItem_ = false;
};

}  // namespace tw
