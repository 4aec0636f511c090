#include "ScenarioRunner.h"

#include <QDir>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>

#include "ScenarioLog.h"
#include "ScenarioMachine.h"
#include "ScenarioProcesses.h"
#include "ScenarioSettings.h"
#include "app/Core.h"
#include "platform/fake/FakePlatform.h"
#include "sampling/SystemMonitor.h"

namespace tw::scenario {
namespace {

// The process runs in the script's zone, so local days and DST follow the script, not the machine.
void pinTimeZone(const QString& zone) {
  if (!QTimeZone(zone.toUtf8()).isValid())
    throw ScriptError(QStringLiteral("timeZone: \"%1\" is not a known IANA zone").arg(zone).toStdString());
  setenv("TZ", zone.toUtf8().constData(), 1);
  tzset();
}

Date startDate(const QString& start, const QString& zone) {
  QDateTime time = QDateTime::fromString(start, Qt::ISODateWithMs);
  if (time.timeSpec() == Qt::LocalTime) time = QDateTime(time.date(), time.time(), QTimeZone(zone.toUtf8()));
  return Date{static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0};
}

}  // namespace

ScenarioRunner::ScenarioRunner(Script script, QString dataFolder, QString logPath)
    : script_(std::move(script)), dataFolder_(std::move(dataFolder)), logPath_(std::move(logPath)) {}

void ScenarioRunner::run() {
  pinTimeZone(script_.timeZone);
  if (!QDir().mkpath(dataFolder_))
    throw std::runtime_error(QStringLiteral("cannot create the data folder %1").arg(dataFolder_).toStdString());

  const Date start = startDate(script_.start, script_.timeZone);
  FakePlatform platform(dataFolder_, start, script_.uptime);
  ScenarioLog log(platform.clock(), platform.clock().continuous());
  if (!logPath_.isEmpty() && !log.open(logPath_))
    throw std::runtime_error(QStringLiteral("cannot write the log %1").arg(logPath_).toStdString());
  for (auto it = script_.settings.begin(); it != script_.settings.end(); ++it)
    storeSetting(platform.userDefaults(), it.key(), it.value());
  ScenarioMachine machine(platform, script_.machine);

  auto core = Core::compose(platform, platform.launchContext());
  ManualClock& clock = platform.manualClock();
  ManualScheduler& scheduler = platform.manualScheduler();
  FakeSystemEvents& events = platform.fakeSystemEvents();
  scheduler.setBeforeEachTask([&machine] { machine.catchUp(); });

  const SystemMonitor& monitor = core->monitor();
  const auto logLabel = [&log, &monitor] {
    log.write(QStringLiteral("label"), {{QStringLiteral("text"), monitor.menuBarAccessibilityLabel()}});
  };
  logLabel();
  QObject::connect(&monitor, &SystemMonitor::menuBarAccessibilityLabelChanged, &monitor, logLabel);

  for (const Step& step : script_.steps) {
    if (const auto* hold = std::get_if<Hold>(&step)) {
      if (hold->processes) holdProcesses(platform.fakeProcesses(), *hold->processes, start);
      machine.hold(hold->readings);
      scheduler.advance(hold->seconds);
    } else if (const auto* clockStep = std::get_if<ClockStep>(&step)) {
      clock.stepWall(clockStep->seconds);
      events.changeClock();
      scheduler.runDue();
    } else if (std::holds_alternative<Sleep>(step)) {
      events.sleep();
      scheduler.runDue();
    } else if (const auto* wake = std::get_if<Wake>(&step)) {
      clock.sleep(wake->after);
      events.wake();
      scheduler.runDue();
    } else if (const auto* stall = std::get_if<Stall>(&step)) {
      // Every clock goes on while nothing runs; overdue work runs late, at once.
      clock.advance(stall->seconds);
      scheduler.runDue();
    } else if (const auto* change = std::get_if<SettingChange>(&step)) {
      changeSetting(core->settings(), change->key, change->value);
      scheduler.runDue();
    } else if (std::holds_alternative<DeleteHistory>(step)) {
      scheduler.runDue();
    } else if (std::holds_alternative<Terminate>(step)) {
      break;
    }
  }
}

}  // namespace tw::scenario
