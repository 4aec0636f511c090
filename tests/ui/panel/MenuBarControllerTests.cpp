#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "FakeStatusItem.h"
#include "FakeUpdaterController.h"
#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ManualScheduler.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/ShownFrames.h"
#include "support/TempFolder.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/CloseKey.h"
#include "ui/kit/Popover.h"
#include "ui/kit/ReadingOrder.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/AppUpdater.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/PanelWindow.h"
#include "ui/panel/StatusWindow.h"
#include "ui/panel/WindowVisibilityObserver.h"

namespace tw {
namespace {

void processEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class MenuBarControllerTest : public ::testing::Test {
 protected:
  MenuBarControllerTest() {
    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    monitor = std::make_unique<SystemMonitor>(false, *settings, SamplingSources::of(platform));
    launchAtLogin = std::make_unique<LaunchAtLogin>(platform.fakeAutostart());
    windows = std::make_unique<AppWindows>(*monitor, platform.userDefaults(), context);
    context.setAppWindows(windows.get());
  }

  MenuBarController& make(std::unique_ptr<StatusItem> item = nullptr) {
    if (!item) {
      auto fake = std::make_unique<test::FakeStatusItem>();
      statusItem = fake.get();
      item = std::move(fake);
    }
    controller = std::make_unique<MenuBarController>(*monitor, *launchAtLogin, std::move(item), updater,
                                                     platform.clock(), *windows, context);
    return *controller;
  }

  // What a key press reaches: the focused widget of the active window, as the keyboard would.
  static void pressEscape() {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  // The panel's content made short, so that the screen has room beside it.
  static void shorten(PanelWindow& panel) {
    panel.findChild<QWidget*>()->setFixedHeight(200);
    processEvents();
  }

  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  std::unique_ptr<Settings> settings;
  std::unique_ptr<SystemMonitor> monitor;
  std::unique_ptr<LaunchAtLogin> launchAtLogin;
  AppUpdater updater;
  ViewContext context;
  std::unique_ptr<AppWindows> windows;
  test::FakeStatusItem* statusItem = nullptr;
  std::unique_ptr<MenuBarController> controller;
};

TEST_F(MenuBarControllerTest, TheStatusItemShowsTheTitleUntilAPictureExists) {
  make();
  EXPECT_FALSE(statusItem->look.image);
  EXPECT_EQ(statusItem->look.title, "Tidewatcher");
  EXPECT_EQ(statusItem->look.accessibilityLabel, "CPU unavailable, GPU unavailable, RAM unavailable");

  monitor->setMenuBarRenderer(std::make_unique<MenuBarRenderer>());
  ASSERT_TRUE(statusItem->look.image);
  EXPECT_EQ(statusItem->look.title, QString());
  EXPECT_EQ(statusItem->look.readings, monitor->lastLabelState()->readings);
  EXPECT_EQ(statusItem->look.accessibilityLabel, monitor->menuBarAccessibilityLabel());
}

TEST_F(MenuBarControllerTest, AClickTogglesThePanelUnderTheButton) {
  make();
  EXPECT_FALSE(controller->isPanelVisible());
  statusItem->click();
  ASSERT_TRUE(controller->isPanelVisible());
  PanelWindow& panel = controller->panel();
  EXPECT_EQ(panel.y(), 30);  // 6 under the button
  // Centred under the button, but kept 6 inside the screen.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(panel.x(), std::min(qRound(611 - panel.width() / 2.0), area.right() + 1 - 6 - panel.width()));
  ASSERT_TRUE(controller->placement());
  EXPECT_FALSE(statusItem->highlighted);  // on after the click is handled
  processEvents();
  EXPECT_TRUE(statusItem->highlighted);

  statusItem->click();
  EXPECT_FALSE(controller->isPanelVisible());
  EXPECT_FALSE(controller->placement());
  EXPECT_FALSE(statusItem->highlighted);
  // The same panel, kept for the life of the process.
  statusItem->click();
  EXPECT_EQ(&controller->panel(), &panel);
}

// A change of the desktop's font reaches the panel: a shown panel stays as it is while the user is in
// it; once hidden, the next show is of a panel made at the new size. (The screen here is 800 wide: the
// font gets smaller.)
TEST_F(MenuBarControllerTest, ThePanelIsMadeAgainForANewDesktopFont) {
  make();
  controller->showPanel();
  const QPointer<PanelWindow> first = &controller->panel();
  const int width = first->width();
  {
    test::DesktopFont font(8);
    controller->showPanel();
    EXPECT_EQ(&controller->panel(), first.data());
    controller->closePanel();
    controller->showPanel();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(controller->isPanelVisible());
    EXPECT_LT(controller->panel().width(), width);
    controller->closePanel();
  }
  controller->showPanel();
  EXPECT_EQ(controller->panel().width(), width);
}

TEST_F(MenuBarControllerTest, ShowingAShownPanelChangesNothing) {
  make();
  controller->showPanel();
  PanelWindow& panel = controller->panel();
  const QPoint position = panel.pos();
  int reports = 0;
  QObject::connect(&panel, &PanelWindow::presenceChanged, [&reports] { ++reports; });
  statusItem->geometry = QRectF(100, 0, 22, 24);
  controller->showPanel();
  EXPECT_EQ(panel.pos(), position);
  EXPECT_EQ(reports, 0);
}

// Escape closes the panel while it has the focus. In another window of the program it is that window's:
// there the panel stays, and the window has the key.
TEST_F(MenuBarControllerTest, EscapeClosesThePanelOnlyWhileItHasTheFocus) {
  make();
  QWidget other;
  int escapes = 0;
  QObject::connect(new QShortcut(Qt::Key_Escape, &other), &QShortcut::activated, [&escapes] { ++escapes; });
  other.show();
  controller->showPanel();
  PanelWindow& panel = controller->panel();
  // Under the panel, where the user sees it; the keyboard stays with it, as the panel opens without it.
  shorten(panel);
  other.setGeometry(0, panel.frameGeometry().bottom() + 20, 100, 100);
  QApplication::setActiveWindow(&other);
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_TRUE(controller->isPanelVisible());
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(statusItem->keyboardTakenBack, 0);

  panel.activateWindow();
  QApplication::setActiveWindow(&panel);
  pressEscape();
  EXPECT_FALSE(controller->isPanelVisible());
  EXPECT_EQ(escapes, 1);
}

// Opened by a key of the status item, the panel takes the keyboard at its first control; Escape closes it and
// the item takes the keyboard back. A click leaves the keyboard where it was, and a window opened from the
// panel keeps it.
TEST_F(MenuBarControllerTest, AKeyOfTheStatusItemHandsThePanelTheKeyboardAndEscapeGivesItBack) {
  make();
  statusItem->click(true);
  ASSERT_TRUE(controller->isPanelVisible());
  PanelWindow& panel = controller->panel();
  processEvents();
  QApplication::setActiveWindow(&panel);
  EXPECT_EQ(panel.focusWidget(), nextTabStop(panel, nullptr, true));
  ASSERT_TRUE(panel.focusWidget());
  pressEscape();
  EXPECT_FALSE(controller->isPanelVisible());
  EXPECT_EQ(statusItem->keyboardTakenBack, 1);

  statusItem->click(false);
  QApplication::setActiveWindow(&panel);
  pressEscape();
  EXPECT_FALSE(controller->isPanelVisible());
  EXPECT_EQ(statusItem->keyboardTakenBack, 1);

  statusItem->click(true);
  QApplication::setActiveWindow(&panel);
  windows->showMemoryWindow();
  EXPECT_FALSE(controller->isPanelVisible());
  EXPECT_EQ(statusItem->keyboardTakenBack, 1);
}

TEST_F(MenuBarControllerTest, TheWindowSystemCannotHideThePanelBehindTheControllersBack) {
  make();
  controller->showPanel();
  controller->panel().close();
  EXPECT_FALSE(controller->isPanelVisible());
  EXPECT_FALSE(controller->placement());
}

TEST_F(MenuBarControllerTest, EveryShowAndHideIsAPresenceReport) {
  make();
  std::vector<bool> reports;
  PanelWindow& panel = controller->panel();
  auto* observer = new WindowVisibilityObserver([&reports](bool visible) { reports.push_back(visible); },
                                                panel.findChild<QWidget*>());
  processEvents();
  EXPECT_EQ(reports, std::vector<bool>{false});  // the deferred first report
  controller->showPanel();
  controller->closePanel();
  controller->showPanel();
  EXPECT_EQ(reports, (std::vector<bool>{false, true, false, true}));
  processEvents();

  delete observer;
  controller->closePanel();
  controller->showPanel();
  processEvents();
  EXPECT_EQ(reports.size(), 4u);
}

TEST_F(MenuBarControllerTest, ThePanelKeepsItsTopWhenItsContentGrows) {
  make();
  controller->showPanel();
  PanelWindow& panel = controller->panel();
  // Content shorter than the screen, with room to grow.
  QWidget& content = *panel.findChild<QWidget*>();
  content.setFixedHeight(300);
  processEvents();
  const int top = panel.y();
  content.setFixedHeight(420);
  processEvents();
  ASSERT_EQ(panel.height(), 420);
  EXPECT_EQ(panel.y(), top);

  // A tray at the bottom: the bottom edge stays.
  controller->closePanel();
  content.setFixedHeight(300);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  statusItem->geometry = QRectF(area.center().x(), area.bottom() - 23, 22, 24);
  controller->showPanel();
  const int bottom = panel.geometry().bottom();
  EXPECT_EQ(bottom + 1, qRound(statusItem->geometry->top() - 6));
  content.setFixedHeight(360);
  processEvents();
  ASSERT_EQ(panel.height(), 360);
  EXPECT_EQ(panel.geometry().bottom(), bottom);
}

// A window manager that puts the shown panel elsewhere (openbox once put it at the screen's left
// edge) sees it put back at its place, once an opening: one that insists keeps its way.
TEST_F(MenuBarControllerTest, ThePanelGoesBackToItsPlaceWhenTheWindowManagerMovesIt) {
  make();
  for (const char* opening : {"first opening", "second opening"}) {
    SCOPED_TRACE(opening);
    controller->showPanel();
    PanelWindow& panel = controller->panel();
    const QRect placed = panel.geometry();
    ASSERT_EQ(placed.topLeft(), controller->placement()->origin.toPoint());
    // Where the window system says the panel now is, as when the window manager moved it.
    panel.move(0, 24);
    processEvents();
    EXPECT_EQ(panel.geometry(), placed);
    panel.move(0, 24);
    processEvents();
    EXPECT_EQ(panel.pos(), QPoint(0, 24));
    controller->closePanel();
  }
}

TEST_F(MenuBarControllerTest, ThePanelClosesBeforeEitherWindowComesForward) {
  make();
  controller->showPanel();
  std::optional<bool> windowShownWhenPanelWent;
  AppWindows& windows = controller->windows();
  QObject::connect(&controller->panel(), &PanelWindow::presenceChanged,
                   [&] { windowShownWhenPanelWent = windows.memory() && windows.memory()->isVisible(); });
  windows.memoryFocus().showProgram(QStringLiteral("firefox-esr"));
  windows.showMemoryWindow();
  EXPECT_FALSE(controller->isPanelVisible());
  EXPECT_EQ(windowShownWhenPanelWent, false);
  ASSERT_TRUE(windows.memory());
  EXPECT_TRUE(windows.memory()->isVisible());
}

// No window of the program comes forward under the open panel: whatever window, sheet, dialog or message shows,
// the panel closes first. A click in another window leaves it, as do what the panel opened itself (a menu, a
// popover, a tooltip) and the status item's own window, which keep it working.
TEST_F(MenuBarControllerTest, EveryOtherWindowOfTheProgramComesForwardOverAClosedPanel) {
  make();
  QWidget advisor;
  advisor.setWindowTitle(QStringLiteral("Usage Advisor"));
  advisor.resize(400, 300);
  QWidget standIn;
  statusItem->own = &standIn;
  const auto pressKey = [](QWidget& widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
  };
  const auto click = [](QWidget& widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
  };
  struct Case {
    const char* what;
    bool advisorOpen;                                             // before the panel opens
    std::function<QPointer<QWidget>(QWidget& panelControl)> act;  // the window it shows, if any
    bool panelStays;
  };
  const std::vector<Case> cases{
      {"a sheet of another window", true,
       [&](QWidget&) {
         auto* sheet = new QDialog(&advisor);
         sheet->setWindowTitle(QStringLiteral("Share Report"));
         sheet->setWindowModality(Qt::WindowModal);
         sheet->setAttribute(Qt::WA_DeleteOnClose);
         sheet->open();
         return QPointer<QWidget>(sheet);
       },
       false},
      {"a confirmation of another window", true,
       [&](QWidget&) {
         auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete?"), QStringLiteral("Delete?"),
                                     QMessageBox::Cancel, &advisor);
         box->setAttribute(Qt::WA_DeleteOnClose);
         box->open();
         return QPointer<QWidget>(box);
       },
       false},
      {"a message of its own", false,
       [&](QWidget&) {
         auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tidewatcher"), QStringLiteral("Note"));
         box->setAttribute(Qt::WA_DeleteOnClose);
         box->show();
         return QPointer<QWidget>(box);
       },
       false},
      {"another window shown", false,
       [&](QWidget&) {
         advisor.show();
         return QPointer<QWidget>(&advisor);
       },
       false},
      {"a click in another window", true,
       [&](QWidget&) {
         click(advisor);
         return QPointer<QWidget>();
       },
       true},
      {"a menu of the panel's", true,
       [&](QWidget& control) {
         auto* menu = new QMenu(&control);
         menu->setAttribute(Qt::WA_DeleteOnClose);
         menu->addAction(QStringLiteral("Every 2 Seconds"));
         menu->popup(control.mapToGlobal(QPoint()));
         pressKey(*menu);
         return QPointer<QWidget>(menu);
       },
       true},
      {"a popover of the panel's", true,
       [&](QWidget& control) {
         auto* popover = new Popover(new QPushButton(QStringLiteral("Learn More")), QStringLiteral("Help"), &control);
         popover->setAttribute(Qt::WA_DeleteOnClose);
         popover->showBelow(control);
         pressKey(*popover->content());
         click(*popover);
         return QPointer<QWidget>(popover);
       },
       true},
      {"a tooltip", true,
       [&](QWidget& control) {
         QToolTip::showText(control.mapToGlobal(QPoint()), QStringLiteral("CPU"), &control);
         return QPointer<QWidget>();
       },
       true},
      {"a key and a click in the panel", true,
       [&](QWidget& control) {
         pressKey(control);
         click(control);
         return QPointer<QWidget>();
       },
       true},
      {"the status item's window shown, pressed and clicked", true,
       [&](QWidget&) {
         standIn.show();
         pressKey(standIn);
         click(standIn);
         return QPointer<QWidget>();
       },
       true},
      {"a window the window manager leaves alone", true,
       [&](QWidget&) {
         auto* docked = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
         docked->setAttribute(Qt::WA_DeleteOnClose);
         docked->show();
         click(*docked);
         return QPointer<QWidget>(docked);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    advisor.setVisible(c.advisorOpen);
    controller->showPanel();
    ASSERT_TRUE(controller->isPanelVisible());
    QWidget* control = nextTabStop(controller->panel(), nullptr, true);
    ASSERT_TRUE(control);
    // Which windows were on screen (their window system's windows shown) when the panel went.
    std::optional<QList<QWidget*>> shownWhenItWent;
    const QMetaObject::Connection watch = QObject::connect(&controller->panel(), &PanelWindow::presenceChanged, [&] {
      if (controller->panel().isVisible()) return;
      shownWhenItWent.emplace();
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() && window->windowHandle()->isVisible()) shownWhenItWent->append(window);
    });
    const QPointer<QWidget> window = c.act(*control);
    QObject::disconnect(watch);
    EXPECT_EQ(controller->isPanelVisible(), c.panelStays);
    if (!c.panelStays) {
      ASSERT_TRUE(shownWhenItWent);
      if (window) {
        EXPECT_FALSE(shownWhenItWent->contains(window.data())) << "the panel went after the window showed";
      }
    }
    if (window && window != &advisor) window->close();
    advisor.hide();
    standIn.hide();
    QToolTip::hideText();
    controller->closePanel();
    processEvents();
  }
}

// A field that takes Escape: it drops its typed text, and the window never sees the key.
class FieldTakingEscape final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Escape) return QLineEdit::keyPressEvent(event);
    clear();
  }
};

// A key whose control lies under the open panel would act where the user cannot see it: it closes the panel
// and does nothing else, not even the window's shortcuts. A key for a control the user sees is that control's,
// and the panel stays; so does it for a modifier alone, which acts on nothing.
TEST_F(MenuBarControllerTest, AKeyForAControlUnderThePanelOnlyClosesIt) {
  make();
  controller->showPanel();
  shorten(controller->panel());
  const QRect panel = controller->panel().frameGeometry();
  controller->closePanel();

  // A window of the program over the whole screen, under the panel's place and beside it.
  QWidget advisor;
  advisor.setGeometry(QGuiApplication::primaryScreen()->geometry());
  closeOnCloseKey(advisor);
  QPushButton recording(QStringLiteral("Record Usage History"), &advisor);
  recording.setCheckable(true);
  recording.setChecked(true);
  FieldTakingEscape field(&advisor);
  // A list just under the panel, scrolled so that the hidden top of its focused row would lie under the panel.
  QScrollArea list(&advisor);
  list.setFocusPolicy(Qt::NoFocus);
  auto* rows = new QWidget;
  auto* row = new QPushButton(QStringLiteral("Row"), rows);
  row->setGeometry(0, 0, 200, 400);
  rows->resize(200, 400);
  list.setWidget(rows);
  list.setGeometry(QRect(advisor.mapFromGlobal(QPoint(panel.left() + 20, panel.bottom() + 1)), QSize(220, 100)));
  // Under the panel, or beside it where the user sees it.
  const auto place = [&](QWidget& control, bool covered) {
    const QPoint at = covered ? panel.center() : QPoint(panel.left() + 20, panel.bottom() + 120);
    control.setGeometry(QRect(advisor.mapFromGlobal(at), QSize(120, 24)));
  };

  struct Case {
    const char* what;
    QWidget* focus;  // none: the window itself
    bool covered;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool panelStays;
    std::function<void()> check;  // what the key did, or did not
  };
  const std::vector<Case> cases{
      {"Space on a switch under the panel", &recording, true, Qt::Key_Space, Qt::NoModifier, false,
       [&] { EXPECT_TRUE(recording.isChecked()); }},
      {"Space on a switch in sight", &recording, false, Qt::Key_Space, Qt::NoModifier, true,
       [&] { EXPECT_FALSE(recording.isChecked()); }},
      {"a letter in a field under the panel", &field, true, Qt::Key_A, Qt::NoModifier, false,
       [&] { EXPECT_EQ(field.text(), "2024"); }},
      {"Escape in a field under the panel", &field, true, Qt::Key_Escape, Qt::NoModifier, false,
       [&] { EXPECT_EQ(field.text(), "2024"); }},
      {"Escape in a field in sight", &field, false, Qt::Key_Escape, Qt::NoModifier, true,
       [&] { EXPECT_EQ(field.text(), ""); }},
      {"the window's shortcut from a control under the panel", &recording, true, Qt::Key_W, Qt::ControlModifier, false,
       [&] { EXPECT_TRUE(advisor.isVisible()); }},
      {"the window's shortcut from a control in sight", &recording, false, Qt::Key_W, Qt::ControlModifier, true,
       [&] { EXPECT_FALSE(advisor.isVisible()); }},
      {"a modifier alone on a control under the panel", &recording, true, Qt::Key_Alt, Qt::AltModifier, true,
       [&] { EXPECT_TRUE(recording.isChecked()); }},
      {"a key for the window itself, under the panel", nullptr, true, Qt::Key_Space, Qt::NoModifier, false, [] {}},
      {"Space on a row whose shown part is in sight", row, false, Qt::Key_Space, Qt::NoModifier, true, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recording.setChecked(true);
    field.setText(QStringLiteral("2024"));
    advisor.show();
    controller->showPanel();
    ASSERT_EQ(controller->panel().frameGeometry(), panel);
    // The keyboard stays with the window, as the panel opens without it.
    QApplication::setActiveWindow(&advisor);
    list.verticalScrollBar()->setValue(200);
    if (c.focus) {
      if (c.focus != row) place(*c.focus, c.covered);
      c.focus->setFocus();
    } else if (QWidget* focused = advisor.focusWidget()) {
      focused->clearFocus();
    }
    ASSERT_EQ(QApplication::focusWidget(), c.focus);
    QWidget* target = c.focus ? c.focus : &advisor;
    QTest::keyClick(target, static_cast<Qt::Key>(c.key), c.modifiers);
    EXPECT_EQ(controller->isPanelVisible(), c.panelStays);
    c.check();
    controller->closePanel();
  }
}

TEST_F(MenuBarControllerTest, WhileTheUpdateInterfaceIsUpAClickBringsItForward) {
  auto owned = std::make_unique<test::FakeUpdaterController>();
  test::FakeUpdaterController& framework = *owned;
  AppUpdater withFramework(std::move(owned));
  auto item = std::make_unique<test::FakeStatusItem>();
  test::FakeStatusItem& fake = *item;
  MenuBarController shell(*monitor, *launchAtLogin, std::move(item), withFramework, platform.clock(), *windows,
                          context);

  shell.showPanel();
  withFramework.willShowModalAlert();  // the framework is about to show its alert: the panel goes
  EXPECT_FALSE(shell.isPanelVisible());
  fake.click();
  EXPECT_FALSE(shell.isPanelVisible());
  EXPECT_EQ(framework.checks, 1);
  EXPECT_TRUE(withFramework.isPresentingUI());

  withFramework.willFinishUpdateSession();
  fake.click();
  EXPECT_TRUE(shell.isPanelVisible());
}

TEST_F(MenuBarControllerTest, WithoutAnUpdateFrameworkThePanelIsNeverLockedOut) {
  make();
  updater.beginPresentingUI();
  ASSERT_TRUE(updater.isPresentingUI());
  statusItem->click();
  EXPECT_TRUE(controller->isPanelVisible());
  EXPECT_FALSE(updater.isPresentingUI());
}

TEST_F(MenuBarControllerTest, TheFallbackWindowsButtonIsTheStatusButton) {
  ASSERT_TRUE(test::fontsResolve());
  auto owned = std::make_unique<StatusWindow>();
  StatusWindow& fallback = *owned;
  make(std::move(owned));
  fallback.window().move(200, 100);
  processEvents();
  EXPECT_EQ(fallback.window().windowTitle(), "Tidewatcher");
  EXPECT_EQ(fallback.button().text(), "Tidewatcher");  // no picture yet

  monitor->setMenuBarRenderer(std::make_unique<MenuBarRenderer>());
  EXPECT_EQ(fallback.button().text(), QString());
  EXPECT_FALSE(fallback.button().icon().isNull());
  EXPECT_EQ(fallback.button().accessibleName(), monitor->menuBarAccessibilityLabel());

  fallback.button().click();
  ASSERT_TRUE(controller->isPanelVisible());
  // Under the whole window, its frame included.
  EXPECT_EQ(controller->panel().y(), fallback.window().frameGeometry().bottom() + 1 + 6);
  processEvents();
  EXPECT_TRUE(fallback.button().isChecked());
  fallback.button().click();
  EXPECT_FALSE(controller->isPanelVisible());
  EXPECT_FALSE(fallback.button().isChecked());

  // Closing the stand-in for the tray is refused.
  fallback.window().close();
  EXPECT_TRUE(fallback.window().isVisible());

  fallback.window().setPalette(test::palette(test::Appearance::dark));
  EXPECT_TRUE(test::saveArtifact(test::grab(fallback.window(), 2), "panel", "fallback-window-dark@2x.png"));
  fallback.window().setPalette(test::palette(test::Appearance::light));
  EXPECT_TRUE(test::saveArtifact(test::grab(fallback.window(), 2), "panel", "fallback-window-light@2x.png"));
}

// The panel comes on screen at the size and place it keeps, the first time and after the readings
// moved on while it was hidden: on a busy desk with a notice card and on one whose GPU apps come and
// go with the panel, a tray at the top or the bottom, the show's own work changes no frame, and
// whatever the readings bring later, every frame lies 6 inside the screen with its edge by the tray.
TEST(MenuBarControllerOnADeskTest, ThePanelComesOnScreenAtItsFittedSizeAndPlace) {
  ASSERT_TRUE(test::fontsResolve());
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto& [script, top] : {std::pair{"panel-busy", true}, std::pair{"panel-busy", false},
                                    std::pair{"panel-gpu", true}, std::pair{"panel-gpu", false}}) {
    SCOPED_TRACE(std::string(script) + (top ? ", tray at the top" : ", tray at the bottom"));
    test::ScenarioFixture desk(QString::fromLatin1(script));
    desk.monitor().setPanelVisible(false);
    desk.monitor().updatePanelViewer();
    FakePlatform& platform = desk.platform();
    LaunchAtLogin launchAtLogin(platform.fakeAutostart());
    ViewContext context;
    AppWindows windows(desk.monitor(), platform.userDefaults(), context);
    context.setAppWindows(&windows);
    AppUpdater updater;
    auto item = std::make_unique<test::FakeStatusItem>();
    item->geometry = QRectF(area.right() - 60, top ? area.top() : area.bottom() - 23, 24, 24);
    const QRectF button = *item->geometry;
    MenuBarController controller(desk.monitor(), launchAtLogin, std::move(item), updater, platform.clock(), windows,
                                 context);
    test::ShownFrames shown(controller.panel());
    const auto placed = [&](const QRect& frame) {
      return QRectF(area).adjusted(6, 6, -6, -6).contains(QRectF(frame)) &&
             (top ? frame.top() == button.bottom() + 6 : frame.bottom() + 1 == button.top() - 6);
    };
    const auto ticks = [&platform](int seconds) {
      for (int second = 0; second < seconds; second += 2) {
        platform.manualScheduler().advance(2);
        processEvents();
      }
    };

    for (const char* opening : {"first opening", "opening ten minutes later"}) {
      SCOPED_TRACE(opening);
      shown.frames.clear();
      controller.showPanel();
      processEvents();
      ASSERT_FALSE(shown.frames.empty());
      for (const QRect& frame : shown.frames)
        EXPECT_EQ(frame, controller.panel().geometry())
            << "shown " << frame.height() << " high at " << frame.y() << ", then " << controller.panel().height()
            << " high at " << controller.panel().y();
      // The process list and the ticks' readings come.
      platform.manualScheduler().runDue();
      ticks(30);
      for (const QRect& frame : shown.frames)
        EXPECT_TRUE(placed(frame)) << frame.height() << " high at " << frame.y() << " on " << area.height();
      controller.closePanel();
      ticks(600);
    }
  }
}

}  // namespace
}  // namespace tw
