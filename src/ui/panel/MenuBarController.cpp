#include "ui/panel/MenuBarController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

#include "monitor/SystemMonitor.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/ReadingOrder.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/AppUpdater.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/PanelWindow.h"
#include "ui/panel/StatusItem.h"

namespace tw {
namespace {

std::optional<QRectF> availableGeometry(const QScreen* screen) {
  if (!screen) return std::nullopt;
  return QRectF(screen->availableGeometry());
}

}  // namespace

MenuBarController::MenuBarController(SystemMonitor& monitor, LaunchAtLogin& launchAtLogin,
                                     std::unique_ptr<StatusItem> statusItem, AppUpdater& updater, const Clock& clock,
                                     AppWindows& windows, const ViewContext& context, QObject* parent)
    : QObject(parent),
      monitor_(monitor),
      launchAtLogin_(launchAtLogin),
      updater_(updater),
      clock_(clock),
      windows_(windows),
      context_(context),
      statusItem_(std::move(statusItem)) {
  const QPointer<MenuBarController> guard(this);
  // The window coming forward takes the keyboard.
  windows_.willShowWindow = [guard] {
    if (guard) guard->hidePanel(false);
  };
  // The update framework's windows never appear under an open panel.
  updater_.willPresentUI = [guard] {
    if (guard) guard->hidePanel(false);
  };
  connect(statusItem_.get(), &StatusItem::clicked, this, &MenuBarController::togglePanel);
  connect(&monitor_, &SystemMonitor::menuBarImageChanged, this, &MenuBarController::updateStatusItem);
  connect(&monitor_, &SystemMonitor::menuBarAccessibilityLabelChanged, this, &MenuBarController::updateStatusItem);
  updateStatusItem();
}

MenuBarController::~MenuBarController() {
  updater_.willPresentUI = nullptr;
  windows_.willShowWindow = nullptr;
}

PanelWindow& MenuBarController::panel() {
  // Its texts and sizes follow the desktop's font as it was when it was made: after a change the
  // hidden panel is made again.
  if (panel_ && !panel_->isVisible() && panelTextScale_ != Style::textScale()) {
    panelView_ = nullptr;
    panel_.reset();
  }
  if (!panel_) {
    panelTextScale_ = Style::textScale();
    panel_.reset(makePanel());
  }
  return *panel_;
}

bool MenuBarController::isPanelVisible() const { return panel_ && panel_->isVisible(); }

PanelWindow* MenuBarController::makePanel() {
  auto* backdrop = new Backdrop(Backdrop::Kind::panel, &context_);
  auto* layout = new QVBoxLayout(backdrop);
  layout->setContentsMargins(0, 0, 0, 0);
  // exit(), not quit(): the panel and the tray's stand-in refuse to close, which would refuse quit().
  // The recorder's flush on aboutToQuit still runs.
  panelView_ = new PanelView(PanelView::Services{monitor_, launchAtLogin_, clock_, [] { QCoreApplication::exit(0); }},
                             &context_, false, backdrop);
  layout->addWidget(panelView_);
  auto* panel = new PanelWindow(backdrop);
  if (panel->isTranslucent()) backdrop->setCornerRadius(PanelWindow::cornerRadius);
  const QPointer<MenuBarController> guard(this);
  panel->onCancel = [guard] {
    if (guard) guard->closePanel();
  };
  panel->onLayoutRequest = [guard] {
    if (guard) guard->keepPanelFitted();
  };
  panel->onMoved = [guard] {
    if (guard) guard->keepPanelPlaced();
  };
  return panel;
}

void MenuBarController::togglePanel(bool byKeyboard) {
  if (isPanelVisible()) {
    closePanel();
  } else {
    showPanel(byKeyboard);
  }
}

void MenuBarController::showPanel(bool takeKeyboard) {
  if (isPanelVisible()) return;
  if (updater_.isPresentingUI()) {
    // Without an update framework nothing is on screen to bring forward: the panel must not be
    // locked out, since it holds the only Quit.
    if (updater_.controller()) {
      updater_.beginPresentingUI();
      updater_.controller()->checkForUpdates();
      return;
    }
    updater_.endPresentingUI();
  }
  positionPanel();
  panel().orderFront();
  // Only while it is open does the panel look out for the program's other windows.
  QCoreApplication::instance()->installEventFilter(this);
  keyboardFromItem_ = takeKeyboard;
  if (takeKeyboard) {
    panel_->activateWindow();
    if (QWidget* first = nextTabStop(*panel_, nullptr, true)) first->setFocus(Qt::TabFocusReason);
  }
  // After the click that is being handled, so that it cannot undo the highlight.
  QTimer::singleShot(0, this, [this] {
    if (isPanelVisible()) statusItem_->setHighlighted(true);
  });
}

void MenuBarController::closePanel() { hidePanel(true); }

void MenuBarController::hidePanel(bool keyboardBack) {
  if (!isPanelVisible()) return;
  const bool giveBack = keyboardBack && keyboardFromItem_ && panel_->isActiveWindow();
  keyboardFromItem_ = false;
  QCoreApplication::instance()->removeEventFilter(this);
  panel_->orderOut();
  placement_.reset();
  statusItem_->setHighlighted(false);
  if (giveBack) statusItem_->takeKeyboardBack();
}

PanelPlacement MenuBarController::placePanel(PanelWindow& window, PanelView& view, const QRectF& button,
                                             const std::optional<QRectF>& visible, bool besideToo) {
  const auto measure = [&window, &view](std::optional<double> limit) {
    view.setHeightLimit(limit ? std::optional(static_cast<int>(std::floor(*limit))) : std::nullopt);
    view.settle();
    return QSizeF(window.sizeHint());
  };
  const PanelPlacement::Fit fit = PanelPlacement::fit(button, visible, besideToo, measure);
  // Laid out as it will show, so that it comes on screen at its final size.
  const QSize size = measure(fit.heightLimit).toSize();
  const PanelPlacement placement = PanelPlacement::place(button, visible, QSizeF(size), fit.side);
  window.setFrame(QRect(placement.origin.toPoint(), size));
  return placement;
}

void MenuBarController::positionPanel() {
  PanelWindow& window = panel();
  // The status button; else, where the host tells nothing, the corner by the desktop's bar.
  std::optional<QRectF> button = statusItem_->buttonGeometry();
  if (!button) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    button = PanelPlacement::unknownButton(QRectF(primary->geometry()), QRectF(primary->availableGeometry()));
  }
  std::optional<QRectF> visible = availableGeometry(QGuiApplication::screenAt(button->center().toPoint()));
  if (!visible) visible = availableGeometry(QGuiApplication::primaryScreen());
  placement_ = placePanel(window, *panelView_, *button, visible, statusItem_->isWindow());
  putBack_ = false;
}

void MenuBarController::keepPanelFitted() {
  if (!isPanelVisible()) return;
  panelView_->settle();
  QRect frame(panel_->geometry().topLeft(), panel_->sizeHint());
  if (const std::optional<QPointF> origin = placement_ ? placement_->keptInPlace(QRectF(frame)) : std::nullopt)
    frame.moveTopLeft(origin->toPoint());
  panel_->setFrame(frame);
}

// The place goes with the map request (the window's position is set before it shows, and Qt hands
// it to the window manager as the user's), yet a window manager may still put the panel elsewhere:
// it is put back where it belongs. Once: a window manager that insists keeps its way, rather than
// the two moving the panel back and forth.
void MenuBarController::keepPanelPlaced() {
  if (!isPanelVisible() || !placement_ || putBack_) return;
  const QRect frame = panel_->geometry();
  const std::optional<QPointF> origin = placement_->keptInPlace(QRectF(frame));
  if (!origin) return;
  putBack_ = true;
  panel_->setFrame(QRect(origin->toPoint(), frame.size()));
}

// A window shows before it is mapped: the panel goes first, so that the window comes over it. A key is
// another matter: the panel stays while the user works beside it, but a key whose control lies under it
// would act where the user cannot see, so that key only closes the panel. A key reaches the focused
// control first as a shortcut override: taken, no shortcut acts on it and it comes on as a key press.
bool MenuBarController::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !isPanelVisible()) return false;
  if (type == QEvent::Show) {
    if (widget->isWindow() && givesWayTo(*widget)) hidePanel(false);
    return false;
  }
  if (!givesWayTo(*widget->window()) || !coversControlOf(*widget, static_cast<const QKeyEvent&>(*event))) return false;
  if (type == QEvent::KeyPress) hidePanel(false);
  event->accept();
  return true;
}

bool MenuBarController::coversControlOf(const QWidget& receiver, const QKeyEvent& key) const {
  // A modifier alone acts on nothing (it begins Alt+Tab away from the window).
  switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return false;
    default: break;
  }
  // The key goes to the focused control, and on to its parents while they let it pass: each of them
  // is judged by the control, so a key is let through or held back whole. A window without a
  // focused control takes the key itself.
  const QWidget* control = receiver.window()->focusWidget();
  if (!control || (control != &receiver && !receiver.isAncestorOf(control))) control = &receiver;
  // What of the control is on screen: a part its scroll area hides lies under no panel.
  const QRect seen = control->visibleRegion().boundingRect();
  return QRect(control->mapToGlobal(seen.topLeft()), seen.size()).intersects(panel_->frameGeometry());
}

bool MenuBarController::givesWayTo(const QWidget& window) const {
  if (window.windowType() == Qt::ToolTip) return false;
  // A menu, popover or sheet belongs with the window it was opened from.
  const QWidget* root = &window;
  while (const QWidget* parent = root->parentWidget()) root = parent->window();
  if (root == panel_.get() || statusItem_->holds(*root)) return false;
  // A window the window manager leaves alone (the tray's embedded icon) never comes forward.
  return !(root->windowFlags() & Qt::BypassWindowManagerHint);
}

void MenuBarController::updateStatusItem() {
  StatusItemLook look;
  look.image = monitor_.menuBarImage();
  if (const auto& state = monitor_.lastLabelState()) {
    look.readings = state->readings;
    look.thermalAlert = state->thermalAlert;
    look.showGauges = state->showGauges;
  }
  look.title = look.image ? QString() : QStringLiteral("Tidewatcher");
  look.accessibilityLabel = monitor_.menuBarAccessibilityLabel();
  statusItem_->setLook(look);
}

}  // namespace tw
