// The real presence sources of this session, read every 0.2 s for a given time. Each reading is
// printed as a line: "reading <seconds> <choice> <pid of the app in front or -> <known 0/1> <idle or ->
// <the process the desktop named or ->". The readings also feed the real workflow tracker on a
// timeline where one second is one minute (idle times scaled to match), with the processes named on
// the command line as the only apps (APP is the app's desktop id), each of the development kind;
// its minutes are printed as "minute <second> <kind>". With --toplevel-list the compositor's own
// IPC is not asked, so that wlroots' toplevel list serves where it is offered.
//   presence-probe SECONDS [--toplevel-list] PID=APP...
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>
#include <cstdio>

#include "history/recording/WorkflowPresenceReader.h"
#include "history/recording/WorkflowTracker.h"
#include "platform/linux/DesktopPresence.h"
#include "platform/linux/SystemClock.h"

using namespace tw;

namespace {

const char* nameOf(IdleSource source) {
  switch (source) {
    case IdleSource::extIdleNotifier: return "ext_idle_notifier_v1";
    case IdleSource::kdeIdle: return "org_kde_kwin_idle";
    case IdleSource::mutterIdleMonitor: return "mutter_idle_monitor";
    case IdleSource::screenSaverService: return "screensaver_service";
    case IdleSource::x11ScreenSaver: return "x11_screensaver";
    case IdleSource::none: return "none";
  }
  return "?";
}

const char* nameOf(FrontSource source) {
  switch (source) {
    case FrontSource::swayIPC: return "sway_ipc";
    case FrontSource::hyprlandIPC: return "hyprland_ipc";
    case FrontSource::foreignToplevel: return "foreign_toplevel";
    case FrontSource::kwinScript: return "kwin_script";
    case FrontSource::gnomeShellExtension: return "gnome_shell_extension";
    case FrontSource::x11ActiveWindow: return "x11_active_window";
    case FrontSource::none: return "none";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  const double seconds = std::atof(argv[1]);
  DesktopPresence::Environment environment = DesktopPresence::Environment::fromProcess();
  std::map<std::int32_t, QString> apps;
  for (int i = 2; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument == u"--toplevel-list") {
      environment.swaySocket.clear();
      environment.hyprlandSignature.clear();
      continue;
    }
    apps[argument.section(u'=', 0, 0).toInt()] = argument.section(u'=', 1);
  }
  SystemClock clock;
  DesktopPresence presence(environment, QDBusConnection::sessionBus(), clock);
  WorkflowTracker tracker(16ull << 30);
  const auto classify = [](const AppIdentity&, const std::optional<ProgramHint>&) {
    return WorkflowCategory::development;
  };
  constexpr double scale = 60;  // virtual seconds per real second
  const double start = clock.continuous();
  const Date origin = Date::fromMinute(28'000'000);
  double cpu = 0;

  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const double elapsed = clock.continuous() - start;
    AppUsageSample sample;
    sample.date = origin + elapsed * scale;
    sample.uptime = elapsed * scale;
    sample.inventoryComplete = true;
    for (const auto& [pid, id] : apps) {
      AppProcessReading process;
      process.identity = AppProcessIdentity{pid, 1};
      process.app = AppIdentity{id, id};
      process.cpuSeconds = cpu;
      sample.processes[process.identity] = process;
    }
    // What the desktop named, printed beside what the program makes of it.
    const PresenceReading reading = presence.read();
    WorkflowPresence seen = readWorkflowPresence(presence, sample);
    if (seen.idleSeconds) *seen.idleSeconds *= scale;
    std::optional<std::int32_t> frontApp;
    for (const auto& [pid, id] : apps) {
      if (seen.frontmost && seen.frontmost->id == id) frontApp = pid;
    }
    const std::optional<PresenceChoice> choice = presence.choice();
    std::printf("reading %.1f %s/%s %s %d %s %s\n", elapsed, choice ? nameOf(choice->idle) : "-",
                choice ? nameOf(choice->front) : "-", frontApp ? QByteArray::number(*frontApp).constData() : "-",
                seen.frontKnown ? 1 : 0,
                reading.idleSeconds ? QByteArray::number(*reading.idleSeconds, 'f', 1).constData() : "-",
                reading.frontPid ? QByteArray::number(*reading.frontPid).constData() : "-");
    tracker.notePresence(seen);
    tracker.observe(sample, classify);
    for (const WorkflowMinute& minute : tracker.takeOutput()) {
      std::printf("minute %lld %s\n", static_cast<long long>(minute.minute - origin.minuteFloor()),
                  QByteArray(rawValue(minute.category).data(), rawValue(minute.category).size()).constData());
    }
    std::fflush(stdout);
    if (elapsed >= seconds) app.quit();
  });
  timer.start(200);
  return app.exec();
}
