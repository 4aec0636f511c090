#pragma once

#include <QString>

#include "ScenarioScript.h"

namespace tw::scenario {

// Composes the real core on the fake platform under the manual clock and plays a script.
// Throws ScriptError for a script that cannot be played here (an unknown time zone, say).
class ScenarioRunner {
 public:
  ScenarioRunner(Script script, QString dataFolder, QString logPath);
  void run();

 private:
  Script script_;
  QString dataFolder_;
  QString logPath_;
};

}  // namespace tw::scenario
