#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <vector>

#include "support/TempFolder.h"

namespace tw::test {

struct ScenarioOutcome {
  int exitCode = -1;
  QString errors;
};

// Plays the script through the real tw-scenario program, its log in the data folder as log.jsonl.
inline ScenarioOutcome playScenario(const QString& script, const QString& dataFolder, int timeoutMs = 60'000) {
  QProcess process;
  process.start(QStringLiteral(TW_SCENARIO_BINARY),
                {script, QStringLiteral("--data-dir"), dataFolder, QStringLiteral("--log"), dataFolder + "/log.jsonl"});
  if (!process.waitForFinished(timeoutMs)) return {};
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// A fixture script played into a fresh data folder.
struct PlayedScript {
  TempFolder data;
  ScenarioOutcome outcome;

  explicit PlayedScript(const char* script)
      : outcome(playScenario(QStringLiteral(TW_FIXTURES_DIR "/scenarios/") + QLatin1String(script), data.path())) {}
};

// The log's lines of one kind, in order.
inline std::vector<QJsonObject> scenarioLog(const QString& logPath, const QString& kind) {
  QFile file(logPath);
  file.open(QIODevice::ReadOnly);
  std::vector<QJsonObject> lines;
  while (!file.atEnd()) {
    const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
    if (line.value(QStringLiteral("kind")).toString() == kind) lines.push_back(line);
  }
  return lines;
}

}  // namespace tw::test
