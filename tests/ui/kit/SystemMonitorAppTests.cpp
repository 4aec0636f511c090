#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/QuitBoundWorker.h"
#include "platform/SerialWorker.h"
#include "platform/fake/FakeSystemMonitorLauncher.h"
#include "support/HeldWorker.h"
#include "support/StuckWorker.h"
#include "ui/kit/SystemMonitorApp.h"

namespace tw {
namespace {

void deliverAnswers() {
  while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
}

// The desktop entries are read on the worker's own thread: the main thread only hears the answer.
TEST(SystemMonitorAppTest, LooksOnItsWorkerNeverOnTheMainThread) {
  FakeSystemMonitorLauncher launcher;
  auto worker = std::make_unique<SerialWorker>("tw.test.system-monitor");
  SerialWorker& thread = *worker;
  SystemMonitorApp app(launcher, std::move(worker));
  thread.postAndWait([] {}, std::chrono::seconds(10));  // the look has run; its answer waits in the main queue
  EXPECT_FALSE(app.isFound());
  deliverAnswers();
  EXPECT_TRUE(app.isFound());
  EXPECT_EQ(launcher.findCount(), 1);
  EXPECT_NE(launcher.findThread(), nullptr);
  EXPECT_NE(launcher.findThread(), QCoreApplication::instance()->thread());
}

// A view offers the monitor through a button shown only while one is found, and each showing of
// the view looks again, so one installed or removed meanwhile is seen.
TEST(SystemMonitorAppTest, TheButtonIsShownOnlyWhileOneIsFound) {
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "installed" : "none installed");
    FakeSystemMonitorLauncher launcher;
    launcher.setInstalled(installed);
    auto worker = std::make_unique<test::HeldWorker>();
    test::HeldWorker& held = *worker;
    held.hold();
    SystemMonitorApp app(launcher, std::move(worker));
    QWidget view;
    auto* button = new QPushButton(QStringLiteral("System Monitor"), &view);
    SystemMonitorApp::offer(&app, *button, view);
    // Nothing read yet, nothing offered.
    EXPECT_EQ(launcher.findCount(), 0);
    EXPECT_TRUE(button->isHidden());
    held.release();
    deliverAnswers();
    EXPECT_EQ(button->isHidden(), !installed);
    button->click();
    const std::vector<QStringList> started =
        installed ? std::vector<QStringList>{FakeSystemMonitorLauncher::command()} : std::vector<QStringList>{};
    EXPECT_EQ(launcher.started(), started);

    // Installed or removed while the program runs: the next showing finds out.
    launcher.setInstalled(!installed);
    view.show();
    deliverAnswers();
    EXPECT_EQ(launcher.findCount(), 2);
    EXPECT_EQ(button->isHidden(), installed);
  }
  // Without the program's monitor nothing is offered.
  QWidget view;
  QPushButton button(&view);
  SystemMonitorApp::offer(nullptr, button, view);
  EXPECT_TRUE(button.isHidden());
}

// A monitor removed since it was found does not start; the failed start looks again, and the button
// goes.
TEST(SystemMonitorAppTest, AStartThatFailsLooksAgain) {
  FakeSystemMonitorLauncher launcher;
  SystemMonitorApp app(launcher, std::make_unique<test::HeldWorker>());
  QWidget view;
  auto* button = new QPushButton(&view);
  SystemMonitorApp::offer(&app, *button, view);
  deliverAnswers();
  ASSERT_FALSE(button->isHidden());
  launcher.setInstalled(false);
  launcher.setStartSucceeds(false);
  button->click();
  deliverAnswers();
  EXPECT_EQ(launcher.started().size(), 1u);
  EXPECT_EQ(launcher.findCount(), 2);
  EXPECT_FALSE(app.isFound());
  EXPECT_TRUE(button->isHidden());
}

// Looks asked for while one runs make one more after it, not one each.
TEST(SystemMonitorAppTest, LooksAskedForMeanwhileMakeOneMore) {
  FakeSystemMonitorLauncher launcher;
  auto worker = std::make_unique<test::HeldWorker>();
  test::HeldWorker& held = *worker;
  held.hold();
  SystemMonitorApp app(launcher, std::move(worker));
  app.lookAgain();
  app.lookAgain();
  EXPECT_EQ(held.queued(), 1u);
  held.release();
  deliverAnswers();
  EXPECT_EQ(launcher.findCount(), 2);
  EXPECT_TRUE(app.isFound());
}

// A look stuck in a read of the desktop entries never holds the quit: the end waits for it at most
// the limit and leaves it running, and the look, once its read returns, answers no one.
TEST(SystemMonitorAppTest, ALookStuckAtTheEndIsLeftRunning) {
  FakeSystemMonitorLauncher launcher;
  bool workerGone = false;
  auto owned = std::make_unique<test::StuckWorker>(workerGone);
  test::StuckWorker* stuck = owned.get();
  auto app = std::make_unique<SystemMonitorApp>(launcher, std::move(owned));
  app.reset();
  EXPECT_FALSE(workerGone);
  EXPECT_EQ(stuck->limits(), std::vector<std::chrono::milliseconds>{QuitBoundWorker::quitLimit});

  const std::unique_ptr<test::StuckWorker> left(stuck);
  left->runStuckJobs();
  EXPECT_EQ(launcher.findCount(), 1);
  deliverAnswers();
}

}  // namespace
}  // namespace tw
