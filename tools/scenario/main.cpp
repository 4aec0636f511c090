/*
 * Command-line entry point that reads one script file, parses it and hands it to a ScenarioRunner
 * with the data folder and the log path. The exit code tells the outcome: 0 when the run finishes,
 * 2 for bad usage, an unreadable file or a script error, 1 for other standard exceptions.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "ScenarioRunner.h"
#include "ScenarioScript.h"

// tw-scenario SCRIPT.json --data-dir DIR [--log FILE]
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tw-scenario"));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Plays a usage script against Tidewatcher's core under a virtual clock."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("script"), QStringLiteral("The scenario script (JSON)."));
  const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Folder for settings and history."),
                                   QStringLiteral("DIR"));
  const QCommandLineOption logFile(QStringLiteral("log"),
                                   QStringLiteral("Write what the program shows, one JSON line each."),
                                   QStringLiteral("FILE"));
  parser.addOption(dataDir);
  parser.addOption(logFile);
  // Answers --help and reports unknown options by ending the process itself, so the code below
  // sees only options that parsed.
  parser.process(app);

  if (parser.positionalArguments().size() != 1 || !parser.isSet(dataDir)) {
    std::fprintf(stderr, "usage: tw-scenario SCRIPT.json --data-dir DIR [--log FILE]\n");
    return 2;
  }
  const QString scriptPath = parser.positionalArguments().front();
  QFile file(scriptPath);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "tw-scenario: cannot read %s\n", qPrintable(scriptPath));
    return 2;
  }
  try {
    // The script is parsed before the runner is constructed, so a malformed one throws while no
    // runner exists yet.
    tw::scenario::ScenarioRunner runner(tw::scenario::parseScript(file.readAll()), parser.value(dataDir),
                                        parser.value(logFile));
    runner.run();
  } catch (const tw::scenario::ScriptError& error) {
    // This handler must stay ahead of the std::exception one, a base of ScriptError, or script
    // faults would exit with 1.
    std::fprintf(stderr, "tw-scenario: %s: %s\n", qPrintable(scriptPath), error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tw-scenario: %s\n", error.what());
    return 1;
  }
  return 0;
}
