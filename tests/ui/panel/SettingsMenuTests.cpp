/*
 * Checks the settings menu by filling a QMenu and reading or triggering its items, without opening
 * it on screen. Each test sets the model first, calls populate, and compares titles and marks or
 * triggers an action and looks at the model again. The models are the settings and recorder of a
 * played calm scenario, a LaunchAtLogin over a fake autostart, and fake notifications. A filled
 * menu reflects the moment of populate, so tests fill it again after a change.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <cstdlib>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "history/recording/HistoryRecorder.h"
#include "platform/fake/FakeAutostart.h"
#include "platform/fake/FakeNotificationCenter.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/SettingsMenu.h"

namespace tw {
namespace {

// What one menu item shows: its title, "[x]" when checked, "(off)" when disabled, "›" for a submenu.
QStringList items(const QMenu& menu) {
  // Marks are added in a fixed order: submenu, checked, disabled. A metric that is on but locked
  // therefore reads "RAM [x] (off)".
  QStringList shown;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      shown << QStringLiteral("---");
      continue;
    }
    QString item = action->text();
    if (action->menu()) item += QStringLiteral(" ›");
    if (action->isChecked()) item += QStringLiteral(" [x]");
    if (!action->isEnabled()) item += QStringLiteral(" (off)");
    shown << item;
  }
  return shown;
}

// Returns the first item with exactly this title, or null. The tests use the result directly, so a
// renamed title must be changed in them as well.
QAction* item(const QMenu& menu, const QString& title) {
  for (QAction* action : menu.actions()) {
    if (action->text() == title) return action;
  }
  return nullptr;
}

class SettingsMenuTest : public ::testing::Test {
 protected:
  SettingsMenuTest() : fixture_(QStringLiteral("panel-calm")) {}

  // Builds a new gear and menu on each call, so the list shows the settings as they are now. The
  // strings are copied out before both are destroyed.
  QStringList shown(HistoryRecorder* history) {
    SettingsMenu gear(settings(), launchAtLogin_, history, &context_);
    QMenu menu;
    gear.populate(menu);
    return items(menu);
  }

  Settings& settings() { return fixture_.settings(); }

  // The order counts: launchAtLogin_ refers to autostart_, and the scenario must be played before
  // settings() can be used.
  test::ScenarioFixture fixture_;
  FakeAutostart autostart_;
  LaunchAtLogin launchAtLogin_{autostart_};
  ViewContext context_;
};

TEST_F(SettingsMenuTest, ItemsInOrderWithAndWithoutARecorder) {
  const QStringList common{
      "Update Every ›",
      "Temperature Unit ›",
      "---",
      "Show in Menu Bar (off)",
      "CPU [x]",
      "GPU [x]",
      "RAM [x]",
      "Mini Gauges [x]",
      "---",
      "Panel Memory List (off)",
      "Include Idle Entries (0%, 0.0 GB)",
      "Include Unavailable Entries",
      "---",
      "Notify If Draining Battery",
      "---",
      "Launch at Login",
  };
  // Set explicitly so that the three check marks do not depend on what the scenario chose.
  settings().setShownMetrics({Metric::cpu, Metric::gpu, Metric::ram});
  EXPECT_EQ(shown(nullptr), common);
  ASSERT_NE(fixture_.recorder(), nullptr);
  // A recorder adds four entries in front and changes nothing after them.
  EXPECT_EQ(shown(fixture_.recorder()),
            QStringList({"Usage Advisor…", "Record Usage History [x]", "Include app usage", "---"}) + common);
}

// The gear is drawn in the text colour of the appearance it stands in, so it reads in dark too.
TEST_F(SettingsMenuTest, TheGearTakesTheTextColourOfItsAppearance) {
  QWidget footer;
  // The footer is the parent, so the gear inherits its palette and is deleted with it.
  auto* gear = new SettingsMenu(settings(), launchAtLogin_, nullptr, &context_, &footer);
  for (const test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
    SCOPED_TRACE(test::name(appearance).toStdString());
    // As the panel's appearance reaches it: from the window it stands in.
    footer.setPalette(test::palette(appearance));
    const QImage icon = gear->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    // Looks for the most opaque pixel, since the smoothed edges of the glyph are partly
    // transparent. The search starts at alpha 0, and the strict comparison keeps the first pixel
    // among equals.
    QColor solid(Qt::transparent);
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x)
        if (icon.pixelColor(x, y).alpha() > solid.alpha()) solid = icon.pixelColor(x, y);
    const QColor text = test::palette(appearance).color(QPalette::WindowText);
    // Guards the next check: an empty icon would leave transparent black here, whose lightness of
    // 0 could pass for dark text.
    EXPECT_GT(solid.alpha(), 200);
    // Lightness runs from 0 to 255, so 8 allows for small rounding but not for a gear in the other
    // appearance's colour.
    EXPECT_LE(std::abs(solid.lightness() - text.lightness()), 8)
        << solid.name().toStdString() << " against " << text.name().toStdString();
  }
}

// With RAM alone shown, its item stays checked but is disabled; with two metrics shown, both can
// be switched off again.
TEST_F(SettingsMenuTest, TheLastShownMetricCannotBeHidden) {
  const struct {
    std::set<Metric> shownMetrics;
    QStringList toggles;
  } cases[] = {
      {{Metric::ram}, {"CPU", "GPU", "RAM [x] (off)"}},
      {{Metric::cpu, Metric::ram}, {"CPU [x]", "GPU", "RAM [x]"}},
  };
  for (const auto& c : cases) {
    settings().setShownMetrics(c.shownMetrics);
    const QStringList menu = shown(nullptr);
    // The toggles follow their heading: it is at index 3 in a menu without a recorder, so they are
    // at 4, 5 and 6. A missing heading gives -1 + 1 = 0, and the comparison then fails on the
    // wrong items.
    const qsizetype first = menu.indexOf(QStringLiteral("Show in Menu Bar (off)")) + 1;
    EXPECT_EQ(menu.mid(first, 3), c.toggles);
  }
}

TEST_F(SettingsMenuTest, ChoosingAnItemWritesItsModel) {
  SettingsMenu gear(settings(), launchAtLogin_, fixture_.recorder(), &context_);
  QMenu menu;
  gear.populate(menu);
  item(menu, QStringLiteral("Record Usage History"))->trigger();
  EXPECT_FALSE(settings().recordHistory());
  // Filled again so that the items reflect recording being off; "Include app usage" must stay
  // available in that state.
  gear.populate(menu);
  EXPECT_TRUE(item(menu, QStringLiteral("Include app usage"))->isEnabled());

  // The interval is in a submenu, so the outer item is looked up first and its menu is searched
  // for the choice.
  item(*item(menu, QStringLiteral("Update Every"))->menu(), QStringLiteral("5 s"))->trigger();
  EXPECT_EQ(settings().updateInterval(), UpdateInterval::fiveSeconds);
  item(*item(menu, QStringLiteral("Temperature Unit"))->menu(), QStringLiteral("Fahrenheit (°F)"))->trigger();
  EXPECT_EQ(settings().temperatureUnit(), TemperatureUnit::fahrenheit);
  item(menu, QStringLiteral("Include Unavailable Entries"))->trigger();
  EXPECT_TRUE(settings().showUnavailableMemoryEntries());
  item(menu, QStringLiteral("Launch at Login"))->trigger();
  EXPECT_EQ(launchAtLogin_.status(), LoginItemStatus::enabled);

  // Checks the way back: the values just written must appear as check marks in a newly filled
  // menu.
  gear.populate(menu);
  EXPECT_TRUE(item(*item(menu, QStringLiteral("Update Every"))->menu(), QStringLiteral("5 s"))->isChecked());
  EXPECT_TRUE(item(menu, QStringLiteral("Launch at Login"))->isChecked());
}

TEST_F(SettingsMenuTest, LaunchAtLoginIsOnWhileEnabledOrAwaitingApproval) {
  const struct {
    LoginItemStatus status;
    bool on;
  } cases[] = {{LoginItemStatus::notRegistered, false},
               {LoginItemStatus::enabled, true},
               {LoginItemStatus::requiresApproval, true},
               {LoginItemStatus::notFound, false}};
  for (const auto& c : cases) {
    autostart_.setStatus(c.status);
    // The fake's status changes behind the model's back, so the model has to read it again before
    // the menu is filled.
    launchAtLogin_.refreshStatus();
    SettingsMenu gear(settings(), launchAtLogin_, nullptr, &context_);
    QMenu menu;
    gear.populate(menu);
    EXPECT_EQ(item(menu, QStringLiteral("Launch at Login"))->isChecked(), c.on) << int(c.status);
  }
}

// The program never checks for updates (they come with the system's packages): no item says it does.
TEST_F(SettingsMenuTest, NoUpdateItemsAreOffered) {
  // The cast gives both list elements the same pointer type, which the braced list needs to
  // compile. Both menus are covered, as the recorder adds items.
  for (HistoryRecorder* history : {static_cast<HistoryRecorder*>(nullptr), fixture_.recorder()}) {
    for (const QString& item : shown(history))
      EXPECT_FALSE(item.contains(QStringLiteral("Updates"))) << item.toStdString();
  }
}

TEST_F(SettingsMenuTest, DrainNotificationsFollowThePermissionAnswer) {
  FakeNotificationCenter& notifications = fixture_.platform().fakeNotifications();
  for (const bool granted : {true, false}) {
    // Switched off at the start of each pass, because the granted pass leaves it on and the next
    // trigger would then turn it off instead of asking.
    settings().setNotifyWhenDraining(false);
    notifications.setGrants(granted);
    SettingsMenu gear(settings(), launchAtLogin_, nullptr, &context_);
    QMenu menu;
    gear.populate(menu);
    item(menu, QStringLiteral("Notify If Draining Battery"))->trigger();
    // Lets pending events run, so that an answer delivered through the event loop has arrived
    // before the settings are read.
    QCoreApplication::processEvents();
    // Granted turns the setting on and clears the denied mark; refused leaves it off and sets the
    // mark.
    EXPECT_EQ(settings().notifyWhenDraining(), granted);
    EXPECT_EQ(settings().notificationsDenied(), !granted);
    // The item must follow the answer and not the click, so after a refusal it is unchecked again.
    gear.populate(menu);
    EXPECT_EQ(item(menu, QStringLiteral("Notify If Draining Battery"))->isChecked(), granted);
  }
}

}  // namespace
}  // namespace tw
