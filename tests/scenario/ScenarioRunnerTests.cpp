/*
 * Runs the tw-scenario program as a separate process and judges it from outside, by its exit code,
 * its error output and the files it leaves in the data folder. Fixture scripts must end with 0,
 * and the tests then read back the settings or the label lines of the log. Malformed scripts are
 * written into the data folder first and must end with 2 and a message that names the mistake. No
 * state is shared between runs, as each has a temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/SettingsFile.h"
#include "scenario/PlayScenario.h"
#include "support/TempFolder.h"

namespace {

using Outcome = tw::test::ScenarioOutcome;
using tw::test::playScenario;

// Returns the path of the written script. The file is closed, and its buffer written out, when the
// QFile goes out of scope, so the script is complete before a caller can hand the path to another
// process. A second call on the same folder replaces the first script.
QString writeScript(const tw::test::TempFolder& folder, const QByteArray& json) {
  const QString path = folder.file(QStringLiteral("script.json"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(json);
  return path;
}

TEST(ScenarioRunnerTest, PlaysAWeekOfEventsAndKeepsTheSettingsInItsDataFolder) {
  tw::test::TempFolder data;
  const Outcome outcome = playScenario(QStringLiteral(TW_FIXTURES_DIR "/scenarios/settings-week.json"), data.path());
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();

  const QVariantMap settings = tw::SettingsFile(data.file(QStringLiteral("settings.ini"))).read().values;
  EXPECT_EQ(settings.value("updateInterval").toInt(), 1);
  EXPECT_EQ(settings.value("temperatureUnit").toString(), "fahrenheit");
  // Compared as text because a missing key gives an empty string and fails here, while toBool()
  // would give false for it too.
  EXPECT_EQ(settings.value("show.ram").toString(), "false");
  EXPECT_TRUE(QFile::exists(data.file(QStringLiteral("log.jsonl"))));
}

// The exit code is the whole check: the changing lists must be accepted and played to the end.
TEST(ScenarioRunnerTest, PlaysProcessListsThatChangeFromStepToStep) {
  tw::test::TempFolder data;
  const Outcome outcome = playScenario(QStringLiteral(TW_FIXTURES_DIR "/scenarios/processes.json"), data.path());
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
}

// Every change of the spoken menu-bar label, with its time since the start.
std::vector<std::pair<double, std::string>> labels(const QString& logPath) {
  QFile file(logPath);
  file.open(QIODevice::ReadOnly);
  std::vector<std::pair<double, std::string>> found;
  while (!file.atEnd()) {
    const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
    // Lines of other kinds are skipped. Time and text are kept as a pair of standard types, which
    // GoogleTest can compare and print when the lists differ.
    if (line.value("kind") == "label")
      found.emplace_back(line.value("t").toDouble(), line.value("text").toString().toStdString());
  }
  return found;
}

// The whole list is compared, so an extra label, a repeated one or a different order fails as
// surely as a wrong text.
TEST(ScenarioRunnerTest, HeldReadingsReachTheMonitorAndTheLogSpeaksEachNewLabel) {
  tw::test::TempFolder data;
  const Outcome outcome = playScenario(QStringLiteral(TW_FIXTURES_DIR "/scenarios/monitor-readings.json"), data.path());
  ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
  const std::string pressure = "RAM 80% used, memory pressure elevated";
  // Times are seconds since the start and are compared exactly. Two labels share time 0, the first
  // before any figure is known. A CPU figure follows two seconds after each label without one: at
  // 2 after 0, and at 626 after 624.
  const std::vector<std::pair<double, std::string>> expected{
      {0, "CPU unavailable, RAM unavailable"},
      {0, "CPU unavailable, RAM 50% used"},
      {2, "CPU 25%, RAM 50% used"},
      {12, "CPU 75%, " + pressure},
      {22, "CPU 75%, " + pressure + ", Computer is hot"},
      // The tick overdue at wake: no CPU time has passed since the last one, so no CPU figure.
      {624, "CPU unavailable, " + pressure + ", Computer is hot"},
      {626, "CPU 75%, " + pressure},
      {666, "CPU 12%, " + pressure},
  };
  EXPECT_EQ(labels(data.file(QStringLiteral("log.jsonl"))), expected);
}

// Exit code 2 tells a rejected script from one that played, which gives 0, and from a run that
// timed out, for which playScenario leaves -1.
TEST(ScenarioRunnerTest, MalformedScriptsFailWithAClearMessage) {
  struct Case {
    QByteArray json;
    QString message;
  };
  // Apart from the first, each script is well-formed JSON, so its error has to come from a check
  // of the contents. The messages are fragments: some hold just the key at fault, others the
  // position too, as in steps[0].processes[0] for the pid of 0. In the case with pid 7 twice, each
  // pid is valid alone and only the list as a whole is wrong.
  const std::vector<Case> cases = {
      {"{", "not JSON"},
      {R"({"start": "2026-01-01T00:00:00", "steps": []})", "timeZone"},
      {R"({"timeZone": "Mars/Olympus", "start": "2026-01-01T00:00:00", "steps": []})", "not a known IANA zone"},
      {R"({"timeZone": "UTC", "start": "yesterday", "steps": []})", "not an ISO 8601 time"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": -1}]})", "steps[0]"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"event": "nap"}]})", "unknown event"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"event": "wake", "after": 5}]})",
       "without an earlier"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "settings": {"colour": "red"}, "steps": []})",
       "unknown setting"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"event": "setting", "key": "showGauges", "value": 3}]})",
       "wrong type"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "cpuu": 0.5}]})",
       "unknown key \"cpuu\""},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "processes": [{"pid": 0}]}]})",
       "steps[0].processes[0]: \"pid\" must be a positive integer"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "processes": [{"pid": 7}, {"pid": 7}]}]})",
       "pid 7 is listed twice"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "processes": [{"pid": 7, "resident": 5}]}]})",
       "\"resident\" needs a \"footprint\""},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "processes": [{"pid": 7, "desktopName": "X", "cgroup": "0::/system.slice/cron.service"}]}]})",
       "\"desktopName\" needs"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "processes": [{"pid": 7, "cpuRate": -1}]}]})",
       "\"cpuRate\" must not be negative"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "processes": [{"pid": 7, "exe": "/bin/x"}]}]})",
       "unknown key \"exe\""},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "cpu": 1.5}]})",
       "\"cpu\" must be between 0 and 1"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "pressure": "high"}]})",
       "\"pressure\" must be one of normal, warning, critical, unknown"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "swapIn": -1}]})",
       "\"swapIn\" must not be negative"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "front": 0}]})",
       "\"front\" must be a positive integer"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"hold": 5, "idle": -1}]})",
       "\"idle\" must not be negative"},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"event": "heap", "bytes": 1}]})",
       "unknown key \"bytes\""},
      {R"({"timeZone": "UTC", "start": "2026-01-01T00:00:00", "steps": [{"event": "clockStep", "seconds": -120, "noticeAfter": -5}]})",
       "\"noticeAfter\" must not be negative"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so no settings, history or log of an earlier script can affect
    // the next.
    tw::test::TempFolder data;
    // The script is written while the arguments are evaluated, and so before the program starts.
    const Outcome outcome = playScenario(writeScript(data, c.json), data.path());
    EXPECT_EQ(outcome.exitCode, 2) << c.json.toStdString();
    // On failure the actual error output is printed, which shows whether the script was rejected
    // for another reason than the expected one.
    EXPECT_TRUE(outcome.errors.contains(c.message)) << outcome.errors.toStdString();
  }
}

}  // namespace
