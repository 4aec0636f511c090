/*
 * Checks that the launch-at-login model reports what the autostart service holds, not what was
 * asked of it. The fixture drives the model over a real XdgAutostart entry in a temporary folder
 * and records both change signals for the tests to count. Failures come either from blocking that
 * folder or from FakeAutostart. A change made through a second service object reaches the model
 * with refreshStatus().
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "platform/fake/FakeAutostart.h"
#include "platform/linux/XdgAutostart.h"
#include "support/TempFolder.h"
#include "ui/panel/LaunchAtLogin.h"

namespace tw {
namespace {

class LaunchAtLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&model, &LaunchAtLogin::statusChanged, [this] { ++statusChanges; });
    // Stores the message as it stands at each signal, so a std::nullopt in the list marks a
    // clearing.
    QObject::connect(&model, &LaunchAtLogin::errorMessageChanged, [this] { messages.push_back(model.errorMessage()); });
  }

  // A file where the autostart folder should be: nothing can be written there.
  void blockTheFolder() {
    QFile blocker(config.file(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }

  test::TempFolder config;
  // The order of these members matters: service is built from config's path and model from
  // service, and destruction runs the other way round.
  XdgAutostart service{config.path(), QCoreApplication::applicationFilePath()};
  LaunchAtLogin model{service};
  int statusChanges = 0;
  std::vector<std::optional<QString>> messages;
};

TEST_F(LaunchAtLoginTest, TurningOnAndOffReadsTheEntryBack) {
  EXPECT_EQ(model.status(), LoginItemStatus::notRegistered);
  model.setEnabled(true);
  EXPECT_EQ(model.status(), LoginItemStatus::enabled);
  EXPECT_TRUE(QFile::exists(service.entryPath()));
  EXPECT_FALSE(model.errorMessage());
  model.setEnabled(true);  // no change, no notice
  EXPECT_EQ(statusChanges, 1);
  model.setEnabled(false);
  EXPECT_EQ(model.status(), LoginItemStatus::notRegistered);
  EXPECT_EQ(statusChanges, 2);
  EXPECT_TRUE(messages.empty());
}

TEST_F(LaunchAtLoginTest, AChangeMadeElsewhereShowsAtTheNextRefresh) {
  XdgAutostart elsewhere(config.path(), QCoreApplication::applicationFilePath());
  // The service answers with an error text, so an empty string means the entry was written.
  ASSERT_EQ(elsewhere.setEnabled(true), QString());
  EXPECT_EQ(model.status(), LoginItemStatus::notRegistered);
  model.refreshStatus();
  EXPECT_EQ(model.status(), LoginItemStatus::enabled);
  // The second refresh finds the same status, so the count stays at 1.
  model.refreshStatus();
  EXPECT_EQ(statusChanges, 1);
}

TEST_F(LaunchAtLoginTest, AFailedWriteKeepsTheStatusTheServiceHolds) {
  blockTheFolder();
  model.setEnabled(true);
  EXPECT_EQ(model.status(), LoginItemStatus::notRegistered);
  ASSERT_TRUE(model.errorMessage());
  EXPECT_FALSE(model.errorMessage()->isEmpty());
  EXPECT_EQ(statusChanges, 0);
}

TEST_F(LaunchAtLoginTest, TheSameFailureTwiceIsAnnouncedAgain) {
  blockTheFolder();
  model.setEnabled(true);
  // Copied here because the second attempt clears the model's message before setting it again.
  const QString message = *model.errorMessage();
  model.setEnabled(true);
  // Cleared when the second attempt begins, set again when it fails: the warning is drawn anew.
  EXPECT_EQ(messages, (std::vector<std::optional<QString>>{message, std::nullopt, message}));
}

TEST(LaunchAtLoginFailureTest, AFailedRemovalShowsWhatTheServiceStillHolds) {
  FakeAutostart service;
  LaunchAtLogin model(service);
  model.setEnabled(true);
  ASSERT_EQ(model.status(), LoginItemStatus::enabled);
  // Set only after the entry is on, so the removal is what fails and the service still holds
  // "enabled".
  service.setFailure(QStringLiteral("Permission denied"));
  model.setEnabled(false);
  EXPECT_EQ(model.status(), LoginItemStatus::enabled);
  EXPECT_EQ(model.errorMessage(), QStringLiteral("Permission denied"));
}

TEST(LaunchAtLoginServiceTest, WithoutAKnownExecutableThereIsNothingToStart) {
  test::TempFolder config;
  XdgAutostart service(config.path(), QString());
  LaunchAtLogin model(service);
  EXPECT_EQ(model.status(), LoginItemStatus::notFound);
  model.setEnabled(true);
  EXPECT_TRUE(model.errorMessage());
  EXPECT_EQ(model.status(), LoginItemStatus::notFound);
}

}  // namespace
}  // namespace tw
