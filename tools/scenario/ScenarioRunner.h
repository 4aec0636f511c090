#pragma once

#include <QString>
#include <memory>

#include "ScenarioScript.h"

namespace tw {
class Core;
class FakePlatform;
}  // namespace tw

namespace tw::scenario {

// Composes the real core on the fake platform under the manual clock and plays a script.
// Throws ScriptError for a script that cannot be played here (an unknown time zone, say).
// The composed program lives as long as the runner, so tests can look at it after the script.
class ScenarioRunner {
 public:
  ScenarioRunner(Script script, QString dataFolder, QString logPath);
  ~ScenarioRunner();

  // compose, then play.
  void run();
  // Composes the core on the script's machine; a test may add to it before the steps play.
  void compose();
  void play();

  // After compose.
  Core& core() const;
  FakePlatform& platform() const;

 private:
  struct Session;
  // The program's start on the session's machine, and what it shows going to the log.
  void startProgram();

  Script script_;
  QString dataFolder_;
  QString logPath_;
  std::unique_ptr<Session> session_;
};

}  // namespace tw::scenario
