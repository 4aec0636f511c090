#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSettings>

#include "support/TempFolder.h"

namespace {

struct Outcome {
  int exitCode = -1;
  QString errors;
};

Outcome play(const QString& script, const QString& dataFolder) {
  QProcess process;
  process.start(QStringLiteral(TW_SCENARIO_BINARY),
                {script, QStringLiteral("--data-dir"), dataFolder, QStringLiteral("--log"), dataFolder + "/log.jsonl"});
  if (!process.waitForFinished(60'000)) return {};
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

QString writeScript(const tw::test::TempFolder& folder, const QByteArray& json) {
  const QString path = folder.file(QStringLiteral("script.json"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(json);
  return path;
}

TEST(ScenarioRunnerTest, PlaysAWeekOfEventsAndKeepsTheSettingsInItsDataFolder) {
  tw::test::TempFolder data;
  const Outcome outcome = play(QStringLiteral(TW_FIXTURES_DIR "/scenarios/settings-week.json"), data.path());
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();

  QSettings settings(data.file(QStringLiteral("settings.ini")), QSettings::IniFormat);
  EXPECT_EQ(settings.value("updateInterval").toInt(), 1);
  EXPECT_EQ(settings.value("temperatureUnit").toString(), "fahrenheit");
  EXPECT_EQ(settings.value("show.ram").toString(), "false");
  EXPECT_TRUE(QFile::exists(data.file(QStringLiteral("log.jsonl"))));
}

TEST(ScenarioRunnerTest, MalformedScriptsFailWithAClearMessage) {
  struct Case {
    QByteArray json;
    QString message;
  };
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
  };
  for (const Case& c : cases) {
    tw::test::TempFolder data;
    const Outcome outcome = play(writeScript(data, c.json), data.path());
    EXPECT_EQ(outcome.exitCode, 2) << c.json.toStdString();
    EXPECT_TRUE(outcome.errors.contains(c.message)) << outcome.errors.toStdString();
  }
}

}  // namespace
