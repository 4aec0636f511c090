/*
 * Drives FakeSystemEvents by hand and checks what its observers hear. Handlers run in the order
 * they were registered and fall silent once their context object is destroyed, and a handler that
 * keeps a SleepDelay holds up the sleep.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "platform/fake/FakeSystemEvents.h"

namespace tw {
namespace {

TEST(SystemEventsTest, ObserversHearEventsInOrderWhileTheirContextLives) {
  FakeSystemEvents events;
  QStringList heard;
  auto first = std::make_unique<QObject>();
  QObject second;
  events.observe(first.get(), {[&](const SleepDelay&) { heard << "first sleeps"; }, [&] { heard << "first wakes"; },
                               [&] { heard << "first sees the clock"; }, [&] { heard << "first powers off"; }});
  // Handlers left empty are passed over, so the sleep below reaches only the first observer.
  events.observe(
      &second,
      {.willSleep = {}, .didWake = [&] { heard << "second wakes"; }, .clockDidChange = {}, .willPowerOff = {}});

  events.sleep();
  events.wake();
  events.powerOff();
  // With its context gone the first observer drops out, and the second has no clock handler, so
  // the clock change adds nothing to heard.
  first.reset();
  events.changeClock();
  events.wake();
  EXPECT_EQ(heard, (QStringList{"first sleeps", "first wakes", "second wakes", "first powers off", "second wakes"}));
}

TEST(SystemEventsTest, SleepWaitsUntilEveryHandlerLetsGoOfTheDelay) {
  FakeSystemEvents events;
  QObject context;
  SleepDelay kept;
  events.observe(&context, {.willSleep = [&](const SleepDelay& delay) { kept = delay; },
                            .didWake = {},
                            .clockDidChange = {},
                            .willPowerOff = {}});
  events.sleep();
  EXPECT_TRUE(events.sleepDelayHeld());
  kept.reset();
  EXPECT_FALSE(events.sleepDelayHeld());
}

}  // namespace
}  // namespace tw
