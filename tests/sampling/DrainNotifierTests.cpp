/*
 * Takes one notifier through a sequence of load, power and setting states and counts what it posts
 * to a fake notification center. The steps share both objects, so each count is cumulative and the
 * order of the steps matters.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakeNotificationCenter.h"
#include "sampling/DrainNotifier.h"

namespace tw {
namespace {

TEST(DrainNotifierTest, OneNotificationPerEpisodeOfCriticalLoadOnBattery) {
  struct Step {
    const char* what;
    AlertLevel alert;
    bool onBattery;
    bool enabled;
    std::size_t postedSoFar;
  };
  // An episode lasts while the load is critical and the computer is on battery. Ending either
  // condition allows another post, hence 1 to 2 after unplugging and 2 to 3 after the load rises
  // again. With the setting off nothing is posted, and the episode can still post once it is
  // switched on.
  const std::vector<Step> steps = {
      {"warning on battery", AlertLevel::warning, true, true, 0},
      {"critical on mains", AlertLevel::critical, false, true, 0},
      {"critical on battery, off", AlertLevel::critical, true, false, 0},
      {"switched on during the episode", AlertLevel::critical, true, true, 1},
      {"same episode", AlertLevel::critical, true, true, 1},
      {"same episode again", AlertLevel::critical, true, true, 1},
      {"plugged in", AlertLevel::critical, false, true, 1},
      {"unplugged: a new episode", AlertLevel::critical, true, true, 2},
      {"load falls", AlertLevel::warning, true, true, 2},
      {"load rises again", AlertLevel::critical, true, true, 3},
  };
  FakeNotificationCenter center;
  DrainNotifier notifier(center);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    notifier.update(step.alert, step.onBattery, step.enabled);
    EXPECT_EQ(center.posted().size(), step.postedSoFar);
  }
  const Notification expected{QStringLiteral("quillora.battery-drain"),
                              QStringLiteral("Your computer is working hard on battery"),
                              QStringLiteral("The CPU has been busy for several minutes, which drains the battery "
                                             "faster. System Monitor shows what's running.")};
  EXPECT_EQ(center.posted().back(), expected);
}

}  // namespace
}  // namespace tw
