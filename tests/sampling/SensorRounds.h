#pragma once

#include <QCoreApplication>
#include <QObject>

#include "platform/ReadingRounds.h"
#include "platform/fake/InlineWorker.h"
#include "support/ReadingThreads.h"

namespace tw::test {

// The monitor's rounds for a sensor reader alone, on threads a ReadGate can hold: a read asks for
// sources at a moment (continuous seconds, and the same seconds since 1970 for its date), delivers
// what answered and keeps what answered of a round still held. Declare it after the sensors: a thread
// held at their gate when it ends needs the gate opened first.
class SensorRounds {
 public:
  void read(const ReadingRounds::Sources& sources, double now) {
    rounds_.ask(sources, now, Date(now));
    while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
    rounds_.collect();
  }

 private:
  ReadingThreads threads_{[](const std::string&) { return std::make_unique<InlineWorker>(); }};
  QObject context_;
  ReadingRounds rounds_{"readings", threads_.maker(), &context_, {}};
};

}  // namespace tw::test
