#pragma once

#include <QCoreApplication>
#include <QObject>
#include <functional>

#include "platform/ReadingRounds.h"
#include "platform/fake/InlineWorker.h"
#include "support/ReadingThreads.h"

namespace tw::test {

// The monitor's rounds for a sensor reader alone, on threads a ReadGate can hold: a read asks for
// sources at a moment (continuous seconds, and the same seconds since 1970 for its date), delivers
// what answered, also of earlier rounds, and keeps what answered of a round still held; what a held
// read keeps queued behind it is read on another thread, as the monitor's next pass does. Declare it after the sensors:
// a thread held at their gate when it ends needs the gate opened first.
class SensorRounds {
 public:
  void read(const ReadingRounds::Sources& sources, double now) {
    ReadingRounds::Sources asked = sources;
    do {
      if (!asked.empty()) rounds_.ask(asked, now, Date(now));
      while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
      rounds_.collect();
      asked = rounds_.takeBack();
    } while (!asked.empty());
  }

  // Reads what `found` gives until it gives nothing: the chips a search listed, then the sensors
  // their looks found.
  void readFound(const std::function<ReadingRounds::Sources()>& found, double now) {
    for (ReadingRounds::Sources sources = found(); !sources.empty(); sources = found()) read(sources, now);
  }

 private:
  ReadingThreads threads_{[](const std::string&) { return std::make_unique<InlineWorker>(); }};
  QObject context_;
  ReadingRounds rounds_{"readings", threads_.maker(), &context_, {}};
};

}  // namespace tw::test
