/*
 * Checks the updater both as the shared instance, which has no controller, and with a fake
 * controller, where calls made by hand stand for an update session and two counters record the
 * callback and the signal.
 */
#include <gtest/gtest.h>

#include "FakeUpdaterController.h"
#include "ui/panel/AppUpdater.h"

namespace tw {
namespace {

TEST(AppUpdaterTest, ThisBuildHasNoUpdateService) {
  AppUpdater& shared = AppUpdater::shared();
  EXPECT_EQ(&shared, &AppUpdater::shared());
  EXPECT_EQ(shared.controller(), nullptr);
  EXPECT_FALSE(shared.isPresentingUI());
  EXPECT_TRUE(shared.feedParameters(true).isEmpty());
  EXPECT_TRUE(shared.feedParameters(false).isEmpty());
  EXPECT_TRUE(shared.allowedSystemProfileKeys().isEmpty());
}

TEST(AppUpdaterTest, PresentingIsReassertedByEveryAlertAndEndsWithTheSession) {
  AppUpdater updater(std::make_unique<test::FakeUpdaterController>());
  int closes = 0;
  int changes = 0;
  updater.willPresentUI = [&closes] { ++closes; };
  QObject::connect(&updater, &AppUpdater::isPresentingUIChanged, [&changes] { ++changes; });

  updater.willHandleShowingUpdate(false);  // a check that shows nothing
  EXPECT_FALSE(updater.isPresentingUI());
  EXPECT_EQ(closes, 0);

  updater.willShowModalAlert();
  updater.willHandleShowingUpdate(true);
  EXPECT_TRUE(updater.isPresentingUI());
  EXPECT_EQ(closes, 2);  // each time the panel is told to go
  // The signal tells of a change of state, not of each call: the second announcement finds the
  // state already true, and a second finish below likewise adds nothing.
  EXPECT_EQ(changes, 1);

  updater.willFinishUpdateSession();
  updater.willFinishUpdateSession();
  EXPECT_FALSE(updater.isPresentingUI());
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace tw
