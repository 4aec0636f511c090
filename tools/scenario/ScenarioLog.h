#pragma once

#include <QFile>
#include <QJsonObject>
#include <memory>

#include "platform/Clock.h"

namespace tw::scenario {

// One JSON line per thing the program shows or tells the user outside the history file:
// {"t": seconds since the script's start, "kind": ..., ...}. Without a file it writes nothing.
class ScenarioLog {
 public:
  ScenarioLog(const Clock& clock, double startContinuous);
  bool open(const QString& path);

  void write(const QString& kind, QJsonObject fields);

 private:
  const Clock& clock_;
  double startContinuous_;
  std::unique_ptr<QFile> file_;
};

}  // namespace tw::scenario
