/*
 * Checks the panel's footer: its machine and version lines, its warnings, its buttons and its
 * pictures. The text tests call FooterView's static functions; the others build a view through
 * footer() on fakes owned by the fixture. A change to a fake isn't noticed by itself:
 * launchAtLogin_ has to be refreshed or toggled, and systemMonitorApp_ has to look again and have
 * its answer delivered by the event loop. The settings reach the view directly, and a recorder,
 * when given, adds the Usage Advisor and a warning of its own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimeZone>
#include <vector>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "history/recording/HistoryRecorder.h"
#include "history/store/HistoryStore.h"
#include "platform/fake/FakeAutostart.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeSystemMonitorLauncher.h"
#include "platform/fake/InlineWorker.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/FooterView.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/SettingsMenu.h"
#include "ui/panel/UsageAdvisorButton.h"

namespace tw {
namespace {

TEST(FooterText, MachineAndVersionLines) {
  const HardwareInfo chip{QStringLiteral("Test Chip"), 10, {}};
  // Uptime is in seconds and whole units are cut, not rounded: 59 is still "0 min", 61 * 60 = 3660
  // is "1 h 1 min" and 25 * 3600 = 90000 is "1 d 1 h". Without a known chip a dash stands in, and
  // the core count is left out.
  const struct {
    HardwareInfo hardware;
    std::optional<double> uptime;
    const char* line;
  } cases[] = {
      {{}, std::nullopt, "– · Up –"},
      {chip, 59, "Test Chip · 10 cores · Up 0 min"},
      {chip, 61 * 60, "Test Chip · 10 cores · Up 1 h 1 min"},
      {chip, 25 * 3600, "Test Chip · 10 cores · Up 1 d 1 h"},
  };
  for (const auto& c : cases) EXPECT_EQ(FooterView::machineLine(c.hardware, c.uptime), QString::fromUtf8(c.line));

  // The separator belongs to the version text, so a missing version leaves no stray dot at the end
  // of the line. Both parts are needed: with either one empty the whole text is empty.
  EXPECT_EQ(FooterView::versionText(VersionInfo::of(QStringLiteral("1.2"), QStringLiteral("345"))),
            QStringLiteral(" · Tidewatcher 1.2 (345)"));
  EXPECT_EQ(FooterView::versionText(VersionInfo::of(QStringLiteral("1.2"), QString())), QString());
  EXPECT_EQ(FooterView::versionText(VersionInfo::of(QString(), QStringLiteral("345"))), QString());
  EXPECT_TRUE(VersionInfo::ofThisBuild().has_value());
}

TEST(FooterText, ALaunchFailureWinsOverApproval) {
  // Nothing to warn about gives no value, rather than an empty string.
  EXPECT_EQ(FooterView::launchWarning(LoginItemStatus::enabled, std::nullopt), std::nullopt);
  EXPECT_EQ(FooterView::launchWarning(LoginItemStatus::requiresApproval, std::nullopt),
            QStringLiteral("Launch at login needs your approval."));
  EXPECT_EQ(FooterView::launchWarning(LoginItemStatus::requiresApproval, QStringLiteral("No room.")),
            QStringLiteral("Launch at login failed: No room."));
}

class FooterViewTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so it can pass on the address of one declared
  // further down.
  FooterViewTest() : fixture_(QStringLiteral("panel-calm")) {
    context_.setSystemMonitorApp(&systemMonitorApp_);
    QCoreApplication::processEvents();  // the first look's answer
  }

  // The history may be null, for a footer without a recorder. The view uses the fixture's members,
  // so it must not outlive the test.
  std::unique_ptr<FooterView> footer(HistoryRecorder* history) {
    return std::make_unique<FooterView>(
        FooterView::Services{fixture_.settings(), launchAtLogin_, history, {}, {}, [this] { ++quits_; }}, &context_);
  }

  test::ScenarioFixture fixture_;
  FakeAutostart autostart_;
  // Uses autostart_, which therefore has to be declared first. The same holds for systemMonitor_
  // and the member after it.
  LaunchAtLogin launchAtLogin_{autostart_};
  FakeSystemMonitorLauncher systemMonitor_;
  // Even with an inline worker the answer to a look arrives through the event loop, hence the
  // processEvents() calls after each look.
  SystemMonitorApp systemMonitorApp_{systemMonitor_, std::make_unique<InlineWorker>()};
  ViewContext context_;
  int quits_ = 0;
};

TEST_F(FooterViewTest, WarningsComeAndGoWithTheirConditions) {
  auto view = footer(fixture_.recorder());
  EXPECT_EQ(view->warnings(), QStringList());

  autostart_.setStatus(LoginItemStatus::requiresApproval);
  // Changing the fake's status does nothing until it is read again here.
  launchAtLogin_.refreshStatus();
  // Set before the toggle is used, because it is the attempt to switch on that fails and stores
  // the message.
  autostart_.setFailure(QStringLiteral("The folder is read-only."));
  launchAtLogin_.setEnabled(true);
  fixture_.settings().setNotificationsDenied(true);
  // The failure takes the place of the approval warning instead of joining it, and the launch
  // warning comes before the one about notifications.
  EXPECT_EQ(view->warnings(), QStringList({"Launch at login failed: The folder is read-only.",
                                           "Notifications are off for Tidewatcher."}));

  // The failure stays until the toggle is used again, whatever the status does meanwhile.
  autostart_.setStatus(LoginItemStatus::enabled);
  launchAtLogin_.refreshStatus();
  EXPECT_EQ(view->warnings().first(), QStringLiteral("Launch at login failed: The folder is read-only."));
  autostart_.setFailure(QString());
  // This attempt succeeds, which clears the stored failure.
  launchAtLogin_.setEnabled(true);
  fixture_.settings().setNotificationsDenied(false);
  EXPECT_EQ(view->warnings(), QStringList());
}

TEST_F(FooterViewTest, ButtonsWithAndWithoutARecorder) {
  // The cast is needed because a braced list in a range loop needs one type for its elements, and
  // nullptr has its own.
  for (HistoryRecorder* history : {fixture_.recorder(), static_cast<HistoryRecorder*>(nullptr)}) {
    auto view = footer(history);
    EXPECT_EQ(view->findChildren<UsageAdvisorButton*>().size(), history ? 1 : 0);
    QStringList titles;
    for (GlassControl* button : view->findChildren<GlassControl*>()) titles << button->text();
    // The two titles are the same with and without a recorder, so the Usage Advisor's button isn't
    // found as a GlassControl.
    EXPECT_EQ(titles, QStringList({"System Monitor", "Quit"}));
    // One style for the row: the panel's actions are capsules beside the Usage Advisor's, no square button.
    EXPECT_TRUE(view->findChildren<QPushButton*>().isEmpty());
  }
}

TEST_F(FooterViewTest, SystemMonitorAndQuitDoTheirJobs) {
  auto view = footer(nullptr);
  // Clicks the system monitor's button first and Quit second, in the order the titles were found
  // above.
  for (GlassControl* button : view->findChildren<GlassControl*>()) button->click();
  // Exactly one start, with the command the fake reports as its own.
  EXPECT_EQ(systemMonitor_.started(), std::vector<QStringList>{FakeSystemMonitorLauncher::command()});
  EXPECT_EQ(quits_, 1);
  // Quit is the last control, so a control added after it would break this lookup.
  GlassControl* quit = view->findChildren<GlassControl*>().last();
  EXPECT_EQ(quit->toolTip(), QStringLiteral("Quit Tidewatcher (Ctrl+Q)"));
  EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

// Without a system monitor on the desktop the footer offers none; one installed meanwhile shows at the
// panel's next opening.
TEST_F(FooterViewTest, SystemMonitorIsOfferedOnlyWhereOneIsInstalled) {
  // Asks isHidden() and not isVisible(): before the panel is shown its children aren't visible,
  // but only a button hidden on purpose counts as hidden.
  const auto offered = [](const FooterView& view) {
    for (const GlassControl* button : view.findChildren<GlassControl*>()) {
      if (button->text() == QStringLiteral("System Monitor")) return !button->isHidden();
    }
    return false;
  };
  systemMonitor_.setInstalled(false);
  // The app keeps its earlier answer, so the removal shows only after another look.
  systemMonitorApp_.lookAgain();
  QCoreApplication::processEvents();
  auto view = footer(nullptr);
  EXPECT_FALSE(offered(*view));
  systemMonitor_.setInstalled(true);
  // Taken before the view is shown, so that the check below counts only the look caused by showing
  // it.
  const int finds = systemMonitor_.findCount();
  view->show();
  EXPECT_EQ(systemMonitor_.findCount(), finds + 1);
  // The look has been made, but its answer still has to be delivered before the button can appear.
  QCoreApplication::processEvents();
  EXPECT_TRUE(offered(*view));
}

TEST_F(FooterViewTest, RendersWithEachWarningAndTheOpenMenu) {
  ASSERT_TRUE(test::fontsResolve());
  auto view = footer(fixture_.recorder());
  view->setUptime(4 * 3600 + 12 * 60);
  // Makes the view paint its own background, since no panel is behind it in the picture.
  view->setAutoFillBackground(true);
  // As wide as the panel's content; as tall as its wrapped warnings need.
  const auto fit = [&view] { view->resize(708, view->layout()->totalHeightForWidth(708)); };
  fit();
  EXPECT_EQ(test::renderAll(*view, QStringLiteral("panel"), QStringLiteral("footer")).size(), 4u);

  autostart_.setStatus(LoginItemStatus::requiresApproval);
  launchAtLogin_.refreshStatus();
  fixture_.settings().setNotificationsDenied(true);
  fit();
  EXPECT_EQ(test::renderAll(*view, QStringLiteral("panel"), QStringLiteral("footer-approval-notifications")).size(),
            4u);

  // From here the failure replaces the approval text, while the notifications warning stays.
  autostart_.setFailure(QStringLiteral("The autostart folder cannot be written."));
  launchAtLogin_.setEnabled(true);
  fit();
  EXPECT_EQ(test::renderAll(*view, QStringLiteral("panel"), QStringLiteral("footer-launch-failure")).size(), 4u);

  // A history folder that cannot be made: the recorder reports that nothing is saved.
  FakePlatform& platform = fixture_.platform();
  const QString blocked = QDir(platform.applicationDataFolder()).filePath(QStringLiteral("blocked"));
  // Creates an empty file and closes it at the end of the statement. A folder can't be made below
  // a file, so opening "blocked/History" has to fail.
  QFile(blocked).open(QIODevice::WriteOnly);
  // The collector's sampling function ignores its callback, so no sample ever arrives and the
  // failed store is all this recorder has to report. It is declared before the footer that uses it
  // and so outlives it.
  HistoryRecorder failing(
      std::make_unique<HistoryStore>(blocked + QStringLiteral("/History"), std::make_unique<InlineWorker>(),
                                     platform.clock(), platform.scheduler()),
      fixture_.settings(), platform.clock(), [] { return QTimeZone::utc(); },
      std::make_unique<AppUsageCollector>(platform.clock(), platform.scheduler(), AppUsageCollector::defaultInterval,
                                          AppUsageCollector::defaultAttentionInterval,
                                          [](bool, std::function<void(AppUsageSample)>) {}),
      std::uint64_t{16} << 30);
  QCoreApplication::processEvents();
  // Runs the work that is due on the manual clock's scheduler, which doesn't run by itself.
  platform.manualScheduler().runDue();
  // Clears the earlier warnings, so that the history warning is expected alone.
  autostart_.setFailure(QString());
  launchAtLogin_.setEnabled(false);
  fixture_.settings().setNotificationsDenied(false);
  auto withHistory = footer(&failing);
  withHistory->setAutoFillBackground(true);
  // Sized by hand, since the helper above is tied to the first view.
  withHistory->resize(708, withHistory->layout()->totalHeightForWidth(708));
  EXPECT_EQ(withHistory->warnings(), QStringList{"Usage history isn't being saved."});
  EXPECT_EQ(test::renderAll(*withHistory, QStringLiteral("panel"), QStringLiteral("footer-history")).size(), 4u);
  // Only while recording: off hides the warning, on shows it again while the error lasts.
  fixture_.settings().setRecordHistory(false);
  EXPECT_EQ(withHistory->warnings(), QStringList());
  fixture_.settings().setRecordHistory(true);
  EXPECT_EQ(withHistory->warnings(), QStringList{"Usage history isn't being saved."});

  QMenu menu;
  // Fills a menu directly, so its picture needs no click and no open popup.
  view->findChild<SettingsMenu*>()->populate(menu);
  menu.adjustSize();
  EXPECT_EQ(test::renderAll(menu, QStringLiteral("panel"), QStringLiteral("settings-menu")).size(), 4u);
}

}  // namespace
}  // namespace tw
