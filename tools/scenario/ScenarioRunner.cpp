/*
 * Plays a parsed script against the real core on fake clocks, sources and events, and logs what
 * the program shows. compose builds a Session that holds the platform, log, machine, notices and
 * core, and startProgram connects the core's signals to the log. play then walks the steps: it
 * changes the fake state first and, for most kinds of step, lets the scheduler run the work that
 * has come due. Both play and the accessors need the Session, so compose has to come first. A
 * restart replaces the core alone; the rest of the Session goes on.
 */
#include "ScenarioRunner.h"

#include <malloc.h>
#include <sqlite3.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "ScenarioLog.h"
#include "ScenarioMachine.h"
#include "ScenarioNotices.h"
#include "ScenarioProcesses.h"
#include "ScenarioSettings.h"
#include "UnsyncedFiles.h"
#include "analysis/MarkdownReport.h"
#include "app/Core.h"
#include "history/recording/HistoryRecorder.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"

namespace tw::scenario {
namespace {

// The process runs in the script's zone, so local days and DST follow the script, not the machine.
void pinTimeZone(const QString& zone) {
  // Checked before TZ is set, because the C library takes an unknown zone name without an error
  // and the script would play in the wrong local time.
  if (!QTimeZone(zone.toUtf8()).isValid())
    throw ScriptError(QStringLiteral("timeZone: \"%1\" is not a known IANA zone").arg(zone).toStdString());
  setenv("TZ", zone.toUtf8().constData(), 1);
  tzset();
}

// A time written without an offset is read as wall time in the script's zone; one with "Z" or an
// offset already names its instant and keeps it. With zone Europe/Paris, "2024-01-15T12:00:00" is
// 11:00 UTC, while "2024-01-15T12:00:00Z" stays 12:00 UTC.
Date startDate(const QString& start, const QString& zone) {
  QDateTime time = QDateTime::fromString(start, Qt::ISODateWithMs);
  if (time.timeSpec() == Qt::LocalTime) time = QDateTime(time.date(), time.time(), QTimeZone(zone.toUtf8()));
  return Date{static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0};
}

QString alertLevelName(AlertLevel level) {
  switch (level) {
    case AlertLevel::none: return QStringLiteral("none");
    case AlertLevel::warning: return QStringLiteral("warning");
    case AlertLevel::critical: return QStringLiteral("critical");
  }
  return {};
}

// Written in UTC whatever zone the script pins. Rounding matters because a double may hold a
// millisecond slightly low, and cutting it off would show the one before.
QString isoTime(Date date) {
  return QDateTime::fromMSecsSinceEpoch(std::llround(date.secondsSince1970 * 1000), Qt::UTC)
      .toString(Qt::ISODateWithMs);
}

// Loads the report as the Usage Advisor does and logs the Markdown its "Copy Report" copies, for
// the whole period, with dates in US English.
void copyReport(const CopyReport& copy, const QString& zone, const Core& core, FakePlatform& platform,
                ScenarioLog& log) {
  // Needs a core with a recorder; play checks for one before it calls this.
  HistoryRecorder& recorder = *core.recorder();
  recorder.setRange(copy.days ? HistoryRange::last(*copy.days)
                              : HistoryRange::custom(startDate(copy.from, zone), startDate(copy.through, zone)));
  recorder.setIsLoadingReport(true);
  // The callback takes includeAppNames by value, so it doesn't depend on the step. The core,
  // platform and log it takes by reference belong to the Session. When the load ends without a
  // report, nothing is logged.
  recorder.loadReport([&core, &platform, &log, includeAppNames = copy.includeAppNames] {
    HistoryRecorder& loaded = *core.recorder();
    loaded.setIsLoadingReport(false);
    if (!loaded.report()) return;
    const Settings& settings = core.settings();
    const std::optional<MemoryStats>& memory = core.monitor().memory();
    // A total of zero counts as unknown, so the report gets no memory size rather than a size of
    // 0.
    const ReportHardware hardware{core.monitor().hardware().chip,
                                  memory && memory->total > 0 ? std::optional(memory->total) : std::nullopt};
    const QString text = HistorySummary::markdownReport(
        *loaded.report(), hardware, platform.clock().now(), QLocale(QLocale::English, QLocale::UnitedStates),
        settings.recordHistory() ? QStringLiteral("on") : QStringLiteral("paused"), includeAppNames, std::nullopt,
        QStringLiteral("Whole period"), settings.includeAppUsage(), settings.recordHistory(),
        settings.temperatureUnit());
    log.write(QStringLiteral("report"), {{QStringLiteral("text"), text}});
  });
  // Runs the work that is due before the next step can change the state the report is made from.
  platform.manualScheduler().runDue();
}

// The bytes malloc has handed out and not taken back, in every arena and in mapped blocks (not the
// free memory it keeps for later), and the part of them SQLite holds, its page cache included.
void logHeap(ScenarioLog& log) {
  const struct mallinfo2 heap = mallinfo2();
  log.write(QStringLiteral("heap"), {{QStringLiteral("inUse"), static_cast<double>(heap.uordblks + heap.hblkhd)},
                                     {QStringLiteral("sqlite"), static_cast<double>(sqlite3_memory_used())}});
}

}  // namespace

ScenarioRunner::ScenarioRunner(Script script, QString dataFolder, QString logPath)
    : script_(std::move(script)), dataFolder_(std::move(dataFolder)), logPath_(std::move(logPath)) {}

// The composed program and the machine it runs on, kept until the runner goes.
struct ScenarioRunner::Session {
  // The log is built from the platform's clock, so platform must stay declared before log: members
  // are initialized in the order of their declaration.
  Session(const QString& dataFolder, Date start, double uptime)
      : start(start), platform(dataFolder, start, uptime), log(platform.clock(), platform.clock().continuous()) {}

  Date start;
  FakePlatform platform;
  ScenarioLog log;
  std::unique_ptr<ScenarioMachine> machine;
  std::unique_ptr<ScenarioNotices> notices;
  // Goes first, before anything it calls back into.
  std::unique_ptr<Core> core;
};

// Defined here, where Session is complete; the header only declares it, and unique_ptr can't
// delete an incomplete type.
ScenarioRunner::~ScenarioRunner() = default;

void ScenarioRunner::run() {
  compose();
  play();
}

// Before compose there is no Session, and this would dereference null.
Core& ScenarioRunner::core() const { return *session_->core; }

FakePlatform& ScenarioRunner::platform() const { return session_->platform; }

void ScenarioRunner::compose() {
  // Comes first, so that an unknown zone is refused before a folder or a Session is made.
  pinTimeZone(script_.timeZone);
  if (!QDir().mkpath(dataFolder_))
    throw std::runtime_error(QStringLiteral("cannot create the data folder %1").arg(dataFolder_).toStdString());

  const Date start = startDate(script_.start, script_.timeZone);
  session_ = std::make_unique<Session>(dataFolder_, start, script_.uptime);
  FakePlatform& platform = session_->platform;
  // A run of its own is a boot of its own: what its continuous clock counts compares with no other run.
  platform.manualClock().setBoot(
      script_.boot.value_or(QRandomGenerator::global()->bounded(quint64{1}, quint64{1} << 52)));
  platform.manualClock().setSynchronized(script_.clockSynchronized);
  ScenarioLog& log = session_->log;
  // An empty path means no log file is opened; the writes below are made all the same.
  if (!logPath_.isEmpty() && !log.open(logPath_))
    throw std::runtime_error(QStringLiteral("cannot write the log %1").arg(logPath_).toStdString());
  // Stored before the core is composed, so that the program finds them when it starts, as settings
  // left by an earlier run.
  for (auto it = script_.settings.begin(); it != script_.settings.end(); ++it)
    storeSetting(platform.userDefaults(), it.key(), it.value());
  session_->machine = std::make_unique<ScenarioMachine>(platform, script_.machine);
  ScenarioMachine& machine = *session_->machine;
  skipFileSyncs();
  // The counters grow only when catchUp is called. Without this hook a task would read figures
  // from an earlier moment and work out wrong rates from them.
  platform.manualScheduler().setBeforeEachTask([&machine] { machine.catchUp(); });
  platform.fakeNotifications().setOnPost([&log](const Notification& notification) {
    log.write(QStringLiteral("notification"),
              {{QStringLiteral("title"), notification.title}, {QStringLiteral("body"), notification.body}});
  });
  // Must exist before startProgram, which takes a reference to it.
  session_->notices = std::make_unique<ScenarioNotices>(log);
  startProgram();
}

// Serves the first start and each restart. The connections are made again each time, because those
// of the earlier core went with its objects.
void ScenarioRunner::startProgram() {
  FakePlatform& platform = session_->platform;
  ScenarioLog& log = session_->log;
  session_->core = Core::compose(platform, platform.launchContext());
  const std::unique_ptr<Core>& core = session_->core;

  const SystemMonitor& monitor = core->monitor();
  const auto logLabel = [&log, &monitor] {
    log.write(QStringLiteral("label"), {{QStringLiteral("text"), monitor.menuBarAccessibilityLabel()}});
  };
  // The first label is logged by hand, since the signal is connected after the core is composed
  // and reports only later changes.
  logLabel();
  QObject::connect(&monitor, &SystemMonitor::menuBarAccessibilityLabelChanged, &monitor, logLabel);
  const auto logAlert = [&log](const char* alert, AlertLevel level) {
    log.write(QStringLiteral("alert"),
              {{QStringLiteral("alert"), QLatin1StringView(alert)}, {QStringLiteral("level"), alertLevelName(level)}});
  };
  QObject::connect(&monitor, &SystemMonitor::cpuAlertChanged, &monitor,
                   [logAlert, &monitor] { logAlert("cpu", monitor.cpuAlert()); });
  QObject::connect(&monitor, &SystemMonitor::gpuAlertChanged, &monitor,
                   [logAlert, &monitor] { logAlert("gpu", monitor.gpuAlert()); });
  // Outlives the core: after a restart, the first list the new program reports is compared with
  // what the old one last showed, and notices no longer in it are logged as ended.
  ScenarioNotices& notices = *session_->notices;
  const AppUsageCollector& collector = monitor.appCollector();
  QObject::connect(&collector, &AppUsageCollector::attentionNoticesChanged, &collector,
                   [&notices, &collector] { notices.update(collector.attentionNotices()); });

  HistoryRecorder* recorder = core->recorder();
  // A core can come without a recorder; the script then plays with no history lines in the log.
  if (recorder) {
    QObject::connect(recorder, &HistoryRecorder::errorChanged, recorder, [&log, recorder] {
      const std::optional<HistoryStoreError> error = recorder->error();
      // A null message marks the moment the error went away.
      log.write(QStringLiteral("error"),
                {{QStringLiteral("message"), error ? QJsonValue(error->message()) : QJsonValue()}});
    });
    QObject::connect(recorder, &HistoryRecorder::resumesAfterChanged, recorder, [&log, recorder] {
      const std::optional<Date> resumes = recorder->resumesAfter();
      log.write(QStringLiteral("resumesAfter"),
                {{QStringLiteral("date"), resumes ? QJsonValue(isoTime(*resumes)) : QJsonValue()}});
    });
  }
}

void ScenarioRunner::play() {
  FakePlatform& platform = session_->platform;
  ScenarioLog& log = session_->log;
  ScenarioMachine& machine = *session_->machine;
  // A reference to the pointer, not to the core, so that it follows the new core after a restart.
  const std::unique_ptr<Core>& core = session_->core;
  const Date start = session_->start;
  ManualClock& clock = platform.manualClock();
  ManualScheduler& scheduler = platform.manualScheduler();
  FakeSystemEvents& events = platform.fakeSystemEvents();

  for (const Step& step : script_.steps) {
    // Fetched anew for each step, because a restart destroys the recorder of the step before.
    HistoryRecorder* recorder = core->recorder();
    if (const auto* hold = std::get_if<Hold>(&step)) {
      // The processes and readings are in place before time moves, so the tasks that run during
      // these seconds already see them. A step without a process list leaves the old one.
      if (hold->processes) holdProcesses(platform.fakeProcesses(), *hold->processes, start);
      machine.hold(hold->readings);
      scheduler.advance(hold->seconds);
    } else if (const auto* clockStep = std::get_if<ClockStep>(&step)) {
      // Only the wall clock jumps. With seconds 3600 and noticeAfter 5, the wall clock goes an
      // hour ahead, the program runs 5 seconds unaware, and then changeClock tells it.
      clock.stepWall(clockStep->seconds);
      // Without its notice, or before it, the program sees the step only in its readings.
      if (clockStep->noticeAfter) {
        if (*clockStep->noticeAfter > 0) scheduler.advance(*clockStep->noticeAfter);
        events.changeClock();
      }
      scheduler.runDue();
    } else if (const auto* synchronized = std::get_if<ClockSynchronized>(&step)) {
      // Runs no due work; that waits for a later step.
      clock.setSynchronized(synchronized->synchronized);
    } else if (std::holds_alternative<Sleep>(step)) {
      // The time asleep passes in the wake step; this one sends the event and runs what it makes
      // due.
      events.sleep();
      scheduler.runDue();
    } else if (const auto* wake = std::get_if<Wake>(&step)) {
      clock.sleep(wake->after);
      // What fell due while asleep runs as soon as the program runs again, before a late notice.
      if (wake->noticeAfter > 0) scheduler.advance(wake->noticeAfter);
      events.wake();
      scheduler.runDue();
    } else if (const auto* stall = std::get_if<Stall>(&step)) {
      // Every clock goes on while nothing runs; overdue work runs late, at once.
      clock.advance(stall->seconds);
      scheduler.runDue();
    } else if (const auto* change = std::get_if<SettingChange>(&step)) {
      // The two recording switches go through the recorder, as from the settings menu.
      if (recorder && change->key == QLatin1String("recordHistory")) {
        // After a restart this reaches the new core's recorder.
        recorder->setRecordHistory(change->value.toBool());
      } else if (recorder && change->key == QLatin1String("includeAppUsage")) {
        recorder->setIncludeAppUsage(change->value.toBool());
      } else {
        changeSetting(core->settings(), change->key, change->value);
      }
      scheduler.runDue();
    } else if (std::holds_alternative<DeleteHistory>(step)) {
      // Without a recorder there is no history to delete, and the step only runs what is due.
      if (recorder) recorder->deleteHistory();
      scheduler.runDue();
    } else if (const auto* panel = std::get_if<Panel>(&step)) {
      core->monitor().setPanelVisible(panel->visible);
      core->monitor().updatePanelViewer();
      scheduler.runDue();
    } else if (const auto* copy = std::get_if<CopyReport>(&step)) {
      if (recorder) copyReport(*copy, script_.timeZone, *core, platform, log);
    } else if (std::holds_alternative<Heap>(step)) {
      logHeap(log);
    } else if (std::holds_alternative<Terminate>(step)) {
      // Ends the play: steps after this one are skipped, but the core stays for the caller to look
      // at.
      platform.fakeTermination().terminate();
      break;
    } else if (std::holds_alternative<Restart>(step)) {
      platform.fakeTermination().terminate();
      // The old core has to go before startProgram. Its assignment composes the new core first and
      // destroys the old one afterwards, so without this reset two programs would share the
      // platform for a while.
      session_->core.reset();
      startProgram();
      scheduler.runDue();
    }
  }
}

}  // namespace tw::scenario
