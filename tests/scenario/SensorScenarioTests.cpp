/*
 * Feeds GPU, temperature and fan readings into scripted runs and checks what comes out of them.
 * The first two tests wrap one hold step in a fixed script, play it in-process and inspect the
 * monitor afterwards. The alert test plays a stored script instead and reads the results from its
 * log and its history database. The last test stops at the parser, which must reject bad readings
 * before anything runs.
 */
#include <gtest/gtest.h>

#include "ScenarioRunner.h"
#include "app/Core.h"
#include "history/RawSQLite.h"
#include "monitor/SystemMonitor.h"
#include "scenario/PlayScenario.h"

namespace tw {
namespace {

// 2026-03-02 12:00 UTC, where the scripts start.
constexpr std::int64_t noon = 29540880;

// The closing hold names no sensors, yet the tests expect the readings of `firstHold` at the end,
// so a reading stays in force until a later step changes it.
QByteArray script(const QByteArray& firstHold) {
  return R"({"timeZone": "UTC", "start": "2026-03-02T12:00:00", "uptime": 3600,
             "settings": {"updateInterval": 2, "recordHistory": false}, "steps": [)" +
         firstHold + R"(, {"event": "panel", "visible": true}, {"hold": 10}]})";
}

// Plays a script in-process and keeps the program it composed.
struct InProcess {
  // The script is played to its end during construction, so a test sees the final state only.
  explicit InProcess(const QByteArray& json) : runner(scenario::parseScript(json), data.path(), QString()) {
    runner.run();
  }
  const SystemMonitor& monitor() const { return runner.core().monitor(); }

  // Must stay above `runner`: the runner is built from this folder's path, and members are
  // destroyed in reverse order, so the folder outlives it.
  test::TempFolder data;
  scenario::ScenarioRunner runner;
};

TEST(SensorScenarioTest, HeldSensorReadingsReachTheMonitor) {
  // Client 4100 matches the listed process and 4200 matches none, which is why a single app is
  // expected below.
  const InProcess played(script(R"({"hold": 10, "gpu": 0.5, "gpuClients": {"4100": 0.45, "4200": 0.2},
      "temperature": 58, "fans": [1800, null],
      "processes": [{"pid": 4100, "started": -60, "executable": "/usr/games/kart", "desktopId": "org.example.Kart",
                     "desktopName": "Kart", "footprint": 104857600}]})"));
  const SystemMonitor& monitor = played.monitor();
  // A fatal check, because the next line dereferences the optional.
  ASSERT_TRUE(monitor.gpu());
  EXPECT_DOUBLE_EQ(monitor.gpu()->utilization, 0.5);
  // The other client belongs to no app the process list knows.
  ASSERT_EQ(monitor.gpuApps().size(), 1u);
  EXPECT_EQ(monitor.gpuApps()[0].id, QStringLiteral("org.example.Kart"));
  EXPECT_EQ(monitor.gpuApps()[0].name, QStringLiteral("Kart"));
  EXPECT_NEAR(monitor.gpuApps()[0].share, 0.45, 1e-6);
  ASSERT_TRUE(monitor.thermalReading());
  EXPECT_EQ(monitor.thermalReading()->celsius, 58);
  ASSERT_TRUE(monitor.fanStatus());
  EXPECT_EQ(monitor.fanStatus()->kind, FanStatus::Kind::reading);
  // A null speed keeps its place in the list as an empty value, so the positions of the other fans
  // do not shift.
  EXPECT_EQ(monitor.fanStatus()->reading.rpm, (std::vector<std::optional<double>>{1800.0, std::nullopt}));
}

TEST(SensorScenarioTest, MissingSensorsAreUnavailableAndNoFansIsFanless) {
  struct Case {
    const char* hold;
    FanStatus::Kind fans;
  };
  // A sensor that is left out and one that is null mean the same. An empty fan list differs: it is
  // an answer, namely that there are no fans.
  const std::vector<Case> cases = {
      {R"({"hold": 10})", FanStatus::Kind::unavailable},
      {R"({"hold": 10, "gpu": null, "temperature": null, "fans": null})", FanStatus::Kind::unavailable},
      {R"({"hold": 10, "fans": []})", FanStatus::Kind::fanless},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    const InProcess played(script(c.hold));
    EXPECT_EQ(played.monitor().gpu(), std::nullopt);
    EXPECT_TRUE(played.monitor().gpuApps().empty());
    // Without a GPU the app list is empty but still counts as ready, so the two states must be
    // checked separately.
    EXPECT_TRUE(played.monitor().gpuAppsReady());
    EXPECT_EQ(played.monitor().thermalReading(), std::nullopt);
    ASSERT_TRUE(played.monitor().fanStatus());
    EXPECT_EQ(played.monitor().fanStatus()->kind, c.fans);
  }
}

TEST(SensorScenarioTest, GPULoadRaisesItsAlertAndTheTemperatureIsRecorded) {
  const test::PlayedScript played("sensors-readings.json");
  ASSERT_EQ(played.outcome.exitCode, 0) << played.outcome.errors.toStdString();
  const QString log = played.data.file(QStringLiteral("log.jsonl"));

  std::vector<std::pair<double, QString>> labels;
  for (const QJsonObject& line : test::scenarioLog(log, QStringLiteral("label")))
    labels.emplace_back(line.value(QStringLiteral("t")).toDouble(), line.value(QStringLiteral("text")).toString());
  EXPECT_EQ(labels.front().second, QStringLiteral("GPU unavailable"));
  // The time is part of the pair, so the label has to change at exactly 62 s.
  EXPECT_NE(std::find(labels.begin(), labels.end(), std::pair<double, QString>{62, QStringLiteral("GPU 40%")}),
            labels.end());

  // 0.95 from 122 s on: the 30-second mean reaches 0.9 with the 14th sample (148 s), two minutes
  // later it warns; 0.1 from 302 s on brings the mean below 0.8 with the third sample.
  std::vector<std::pair<double, QString>> alerts;
  for (const QJsonObject& line : test::scenarioLog(log, QStringLiteral("alert")))
    alerts.emplace_back(
        line.value(QStringLiteral("t")).toDouble(),
        line.value(QStringLiteral("alert")).toString() + u' ' + line.value(QStringLiteral("level")).toString());
  // Samples are 2 s apart: 122 + 13 × 2 = 148, plus 120 gives 268; the third low sample is at 302
  // + 2 × 2 = 306. Comparing the whole list also catches extra or repeated alerts.
  EXPECT_EQ(alerts, (std::vector<std::pair<double, QString>>{{268, QStringLiteral("gpu warning")},
                                                             {306, QStringLiteral("gpu none")}}));

  // The die temperature of 12:00 is recorded; once it is gone, nothing.
  test::RawSQLite file(played.data.file(QStringLiteral("History/UsageHistory.sqlite")));
  // Joins both columns with a space so that one text per row comes back, split again by `section`
  // below. An absent minute gives an empty list.
  const auto temperature = [&file](std::int64_t minute) {
    return file.texts(QStringLiteral("SELECT temp_s || ' ' || temp_peak FROM minutes WHERE minute = %1").arg(minute));
  };
  const QStringList during = temperature(noon);
  ASSERT_EQ(during.size(), 1);
  EXPECT_GE(during[0].section(u' ', 0, 0).toDouble(), 50);
  EXPECT_EQ(during[0].section(u' ', 1, 1).toDouble(), 61.5);
  // The row for this minute still exists and holds zeros; a missing row would fail here.
  EXPECT_EQ(temperature(noon + 2), QStringList{QStringLiteral("0.0 0.0")});
}

TEST(SensorScenarioTest, MalformedSensorReadingsFailWithAClearMessage) {
  struct Case {
    QByteArray hold;
    QString message;
  };
  // Each message is a fragment of the full error text. The key "7" is a valid pid, so that case
  // gets past the key check and fails on its share of 2.
  const std::vector<Case> cases = {
      {R"({"hold": 5, "gpu": 1.5})", "\"gpu\" must be between 0 and 1"},
      {R"({"hold": 5, "gpuClients": [1]})", "\"gpuClients\" must be an object of pids and shares"},
      {R"({"hold": 5, "gpuClients": {"kart": 0.5}})", "\"gpuClients\" key \"kart\" must be a pid"},
      {R"({"hold": 5, "gpuClients": {"7": 2}})", "steps[0].gpuClients: \"7\" must be between 0 and 1"},
      {R"({"hold": 5, "temperature": "hot"})", "\"temperature\" must be a number"},
      {R"({"hold": 5, "fans": 1200})", "\"fans\" must be a list of speeds or null"},
      {R"({"hold": 5, "fans": [-1]})", "\"fans\" speeds must be numbers of RPM or null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold.toStdString());
    try {
      scenario::parseScript(R"({"timeZone": "UTC", "start": "2026-03-02T12:00:00", "steps": [)" + c.hold + "]}");
      // Reached only if the parser did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const scenario::ScriptError& error) {
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.message)) << error.what();
    }
  }
}

}  // namespace
}  // namespace tw
