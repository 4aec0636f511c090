#include "platform/linux/DesktopPresence.h"

#include <QStandardPaths>
#include <QSysInfo>

#include "platform/linux/DBusIdleTime.h"
#include "platform/linux/KWinScriptFront.h"
#include "platform/linux/ShellExtensionFront.h"
#include "platform/linux/SwayFront.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandIdle.h"
#include "platform/linux/X11Presence.h"

namespace tw {

DesktopPresence::Environment DesktopPresence::Environment::fromProcess() {
  return {qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"),        qgetenv("DISPLAY"),
          qgetenv("XDG_CURRENT_DESKTOP"), qgetenv("SWAYSOCK"), QSysInfo::machineHostName().toUtf8(),
          QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("tidewatcher/kwin/front-window.js"))};
}

DesktopPresence::DesktopPresence(const Environment& environment, QDBusConnection sessionBus, const Clock& clock)
    : desktop_(desktopOf(environment.currentDesktop)), bus_(std::move(sessionBus)), clock_(clock) {
  wayland_ = WaylandConnection::open(environment.waylandDisplay);
  session_ = sessionTypeOf(wayland_ != nullptr, environment.sessionType, !environment.display.isEmpty());
  if (session_ != SessionType::wayland) {
    wayland_.reset();
    if (session_ == SessionType::x11) {
      x11_ = std::make_unique<X11Presence>(environment.display, environment.hostName);
      offers_ = {{IdleSource::x11ScreenSaver}, {FrontSource::x11ActiveWindow}};
    }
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
      settleOne();
    });
    connect(wayland_.get(), &WaylandConnection::connectionLost, this, [this] {
      if (!wayland_->listed()) settleOne();
    });
  }
  for (const auto& [service, source] : {std::pair{DBusIdleTime::Service::mutterIdleMonitor, IdleSource::mutterIdleMonitor},
                                       std::pair{DBusIdleTime::Service::screenSaver, IdleSource::screenSaverService}}) {
    ++unsettled_;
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
  settleOne();
}

DesktopPresence::~DesktopPresence() = default;

void DesktopPresence::settleOne() {
  if (--unsettled_ > 0 || choice_) return;
  choice_ = choosePresenceSources(session_, desktop_, offers_);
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
    case IdleSource::none:
      break;
  }
  switch (choice_->front) {
    case FrontSource::swayIPC:
      front_ = sway_.get();
      break;
    case FrontSource::kwinScript:
      front_ = kwin_.get();
      break;
    case FrontSource::gnomeShellExtension:
      front_ = shell_.get();
      break;
    case FrontSource::hyprlandIPC:
    case FrontSource::x11ActiveWindow:
    case FrontSource::none:
      break;
  }
  // The sources not chosen go once the event loop is back: the last to settle is inside its own signal.
  const auto drop = [this](auto& source) {
    if (source && source.get() != front_) source.release()->deleteLater();
  };
  drop(sway_);
  drop(kwin_);
  drop(shell_);
  emit chosen();
}

FrontTelling DesktopPresence::frontTelling() const {
  if (!choice_ || choice_->front != FrontSource::none) return FrontTelling::told;
  return desktop_ == Desktop::gnome ? FrontTelling::untoldWithoutShellExtension : FrontTelling::untold;
}

PresenceReading DesktopPresence::read() {
  if (x11_) return x11_->read();
  PresenceReading reading{std::nullopt, std::nullopt, false};
  if (idle_) reading.idleSeconds = idle_->read().idleSeconds;
  if (front_) {
    const PresenceReading front = front_->read();
    reading.frontPid = front.frontPid;
    reading.frontKnown = front.frontKnown;
  }
  return reading;
}

}  // namespace tw
