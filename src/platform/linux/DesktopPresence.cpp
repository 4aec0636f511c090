/*
 * Answers who is in front and how long the user has been idle by picking one source for each half
 * and reading those from then on. The constructor fixes the session type; in a Wayland session it
 * also starts a set of asynchronous questions whose answers gather in offers_. settleOne counts
 * the answers down, makes the choice once, builds or keeps the chosen sources and drops the rest.
 * read then joins the two halves, or hands the whole question to the X server in an X11 session.
 */
#include "platform/linux/DesktopPresence.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>

#include "platform/linux/DBusIdleTime.h"
#include "platform/linux/ForeignToplevelFront.h"
#include "platform/linux/HyprlandFront.h"
#include "platform/linux/KWinScriptFront.h"
#include "platform/linux/ShellExtensionFront.h"
#include "platform/linux/SwayFront.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandIdle.h"
#include "platform/linux/X11Presence.h"

namespace tw {

DesktopPresence::Environment DesktopPresence::Environment::fromProcess() {
  QMap<QString, QString> variables;
  const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
  for (const QString& name : process.keys()) variables.insert(name, process.value(name));
  // The values are matched to Environment's members by position, so this list must keep the order
  // of the struct.
  return {
      qgetenv("WAYLAND_DISPLAY"),
      qgetenv("XDG_SESSION_TYPE"),
      qgetenv("DISPLAY"),
      qgetenv("XDG_CURRENT_DESKTOP"),
      qgetenv("SWAYSOCK"),
      qgetenv("XDG_RUNTIME_DIR"),
      qgetenv("HYPRLAND_INSTANCE_SIGNATURE"),
      QSysInfo::machineHostName().toUtf8(),
      DesktopSearchPaths::fromEnvironment(variables),
      QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("tidewatcher/kwin/front-window.js"))};
}

// Outside a Wayland session the choice is made right here and chosen() is not emitted, so an owner
// has to look at choice() after construction as well as connect to the signal.
DesktopPresence::DesktopPresence(const Environment& environment, QDBusConnection sessionBus, const Clock& clock)
    : desktop_(desktopOf(environment.currentDesktop)),
      bus_(std::move(sessionBus)),
      clock_(clock),
      desktopEntries_(environment.desktopEntries) {
  wayland_ = WaylandConnection::open(environment.waylandDisplay);
  session_ = sessionTypeOf(wayland_ != nullptr, environment.sessionType, !environment.display.isEmpty());
  if (session_ != SessionType::wayland) {
    wayland_.reset();
    if (session_ == SessionType::x11) {
      x11_ = std::make_unique<X11Presence>(environment.display, environment.hostName);
      offers_ = {{IdleSource::x11ScreenSaver}, {FrontSource::x11ActiveWindow}};
    }
    // In a session that is neither Wayland nor X11, offers_ is still empty at this point.
    choice_ = choosePresenceSources(session_, desktop_, offers_);
    return;
  }

  // One count per source asked; each settles once, whatever it answers.
  unsettled_ = 1;
  if (wayland_) {
    ++unsettled_;
    connect(wayland_.get(), &WaylandConnection::globalsListed, this, [this] {
      if (WaylandIdle::offered(*wayland_, WaylandIdle::Protocol::ext)) offers_.idle.insert(IdleSource::extIdleNotifier);
      if (WaylandIdle::offered(*wayland_, WaylandIdle::Protocol::kde)) offers_.idle.insert(IdleSource::kdeIdle);
      if (ForeignToplevelFront::offered(*wayland_)) offers_.front.insert(FrontSource::foreignToplevel);
      settleOne();
    });
    // A connection lost after the listing has already given its count back through globalsListed;
    // settling again would make the choice while another source is still being asked.
    connect(wayland_.get(), &WaylandConnection::connectionLost, this, [this] {
      if (!wayland_->listed()) settleOne();
    });
  }
  for (const auto& [service, source] :
       {std::pair{DBusIdleTime::Service::mutterIdleMonitor, IdleSource::mutterIdleMonitor},
        std::pair{DBusIdleTime::Service::screenSaver, IdleSource::screenSaverService}}) {
    ++unsettled_;
    // The init capture copies the enum, because the callback can run after the loop variable is
    // gone.
    DBusIdleTime::probe(bus_, service, this, [this, source = source](bool answered) {
      if (answered) offers_.idle.insert(source);
      settleOne();
    });
  }
  if (!environment.swaySocket.isEmpty()) {
    ++unsettled_;
    sway_ = std::make_unique<SwayFront>(environment.swaySocket);
    connect(sway_.get(), &SwayFront::settled, this, [this] {
      if (sway_->answered()) offers_.front.insert(FrontSource::swayIPC);
      settleOne();
    });
  }
  if (!environment.hyprlandSignature.isEmpty()) {
    ++unsettled_;
    hyprland_ = std::make_unique<HyprlandFront>(environment.runtimeDir, environment.hyprlandSignature);
    connect(hyprland_.get(), &HyprlandFront::settled, this, [this] {
      if (hyprland_->answered()) offers_.front.insert(FrontSource::hyprlandIPC);
      settleOne();
    });
  }
  // This view adds nothing to unsettled_ or offers_: it is no source of its own and only supplies
  // a process to the toplevel list's reading.
  if (!environment.display.isEmpty())
    xwayland_ = std::make_unique<X11Presence>(environment.display, environment.hostName);
  // The KWin script and the Shell extension are asked on their own desktops only: a script is loaded
  // into no other compositor.
  if (desktop_ == Desktop::kde) {
    ++unsettled_;
    kwin_ = std::make_unique<KWinScriptFront>(bus_, environment.kwinScript);
    connect(kwin_.get(), &KWinScriptFront::settled, this, [this] {
      if (kwin_->answered()) offers_.front.insert(FrontSource::kwinScript);
      settleOne();
    });
  }
  if (desktop_ == Desktop::gnome) {
    ++unsettled_;
    shell_ = std::make_unique<ShellExtensionFront>(bus_);
    connect(shell_.get(), &ShellExtensionFront::settled, this, [this] {
      if (shell_->answered()) offers_.front.insert(FrontSource::gnomeShellExtension);
      settleOne();
    });
  }
  // Gives back the constructor's own count, which keeps a source that settles early from forcing
  // the choice before the others are asked. On KDE with a Wayland connection and neither socket
  // variable set, the count reaches 1 + 1 + 2 + 1 = 5, and this call leaves 4 for the sources.
  settleOne();
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward declares. Members go in reverse order of declaration, so toplevels_ and idle_ are
// destroyed before the wayland_ they were built on.
DesktopPresence::~DesktopPresence() = default;

void DesktopPresence::settleOne() {
  if (--unsettled_ > 0 || choice_) return;
  choice_ = choosePresenceSources(session_, desktop_, offers_);
  // The Wayland cases may dereference wayland_, as only its globalsListed handler adds those two
  // offers. With no idle source idle_ stays null and read leaves the idle time absent.
  switch (choice_->idle) {
    case IdleSource::extIdleNotifier:
      idle_ = std::make_unique<WaylandIdle>(*wayland_, WaylandIdle::Protocol::ext, clock_);
      break;
    case IdleSource::kdeIdle:
      idle_ = std::make_unique<WaylandIdle>(*wayland_, WaylandIdle::Protocol::kde, clock_);
      break;
    case IdleSource::mutterIdleMonitor:
      idle_ = std::make_unique<DBusIdleTime>(bus_, DBusIdleTime::Service::mutterIdleMonitor, clock_);
      break;
    case IdleSource::screenSaverService:
      idle_ = std::make_unique<DBusIdleTime>(bus_, DBusIdleTime::Service::screenSaver, clock_);
      break;
    case IdleSource::x11ScreenSaver:
    case IdleSource::none: break;
  }
  switch (choice_->front) {
    case FrontSource::swayIPC: front_ = sway_.get(); break;
    case FrontSource::hyprlandIPC: front_ = hyprland_.get(); break;
    case FrontSource::kwinScript: front_ = kwin_.get(); break;
    case FrontSource::gnomeShellExtension: front_ = shell_.get(); break;
    // front_ stays null for the toplevel list, so that frontReading takes its longer path and can
    // add the process.
    case FrontSource::foreignToplevel:
      toplevels_ = std::make_unique<ForeignToplevelFront>(*wayland_, desktopEntries_);
      break;
    case FrontSource::x11ActiveWindow:
    case FrontSource::none: break;
  }
  if (!toplevels_) xwayland_.reset();
  // The sources not chosen go once the event loop is back: the last to settle is inside its own signal.
  const auto drop = [this](auto& source) {
    // Ownership passes from the unique_ptr to the event loop, and the member is null at once. When
    // front_ is null, all four are dropped.
    if (source && source.get() != front_) source.release()->deleteLater();
  };
  drop(sway_);
  drop(hyprland_);
  drop(kwin_);
  drop(shell_);
  // Emitted last, so a slot that calls read or frontTelling finds the chosen sources in place.
  emit chosen();
}

// While the choice is pending this answers told, so nobody is warned about a missing source before
// the questions are settled.
FrontTelling DesktopPresence::frontTelling() const {
  if (!choice_ || choice_->front != FrontSource::none) return FrontTelling::told;
  return desktop_ == Desktop::gnome ? FrontTelling::untoldWithoutShellExtension : FrontTelling::untold;
}

PresenceReading DesktopPresence::frontReading() {
  if (front_) return front_->read();
  if (!toplevels_) return PresenceReading{std::nullopt, std::nullopt, false};
  PresenceReading reading = toplevels_->read();
  // The toplevel list names only the app. When its window in front is the X window Xwayland shows
  // as active, X names the process too; a stale or unmapped active window says nothing.
  const std::optional<QString> appId = toplevels_->activatedAppId();
  // An empty app id is passed over, since it would equal an empty window class and tie an
  // unrelated process to the window.
  if (xwayland_ && appId && !appId->isEmpty()) {
    const std::optional<X11Presence::ActiveWindow> active = xwayland_->activeWindow();
    if (active && active->viewable && active->pid && QString::fromUtf8(active->windowClass) == *appId)
      reading.frontPid = active->pid;
  }
  return reading;
}

// The idle half is overwritten even when there is no idle source, so a value the front source may
// have put there is not used.
PresenceReading DesktopPresence::read() {
  if (x11_) return x11_->read();
  PresenceReading reading = frontReading();
  reading.idleSeconds = idle_ ? idle_->read().idleSeconds : std::nullopt;
  return reading;
}

}  // namespace tw
