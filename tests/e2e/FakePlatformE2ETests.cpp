#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <ctime>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "ScenarioRunner.h"
#include "app/Core.h"
#include "app/Shell.h"
#include "history/recording/HistoryRecorder.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ManualScheduler.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/ShownFrames.h"
#include "support/TempFolder.h"
#include "ui/advisor/BusyPeriodList.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DateField.h"
#include "ui/advisor/DayReadoutBar.h"
#include "ui/advisor/Figures.h"
#include "ui/advisor/HistoryRangeControl.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/MemoryVerdictCard.h"
#include "ui/advisor/PressureTimelineView.h"
#include "ui/advisor/RamFitSection.h"
#include "ui/advisor/ReportActionButtons.h"
#include "ui/advisor/ReportFooter.h"
#include "ui/advisor/ReportHeader.h"
#include "ui/advisor/ReportImageEncoding.h"
#include "ui/advisor/ReportShareModel.h"
#include "ui/advisor/ReportShareSheet.h"
#include "ui/advisor/SelectedMinutesReadout.h"
#include "ui/advisor/WorkflowSessionChart.h"
#include "ui/advisor/WorkflowsSection.h"
#include "ui/detail/MemoryDetailView.h"
#include "ui/detail/ProgramCategoryPicker.h"
#include "ui/detail/ProgramDetailView.h"
#include "ui/detail/ProgramEditingSection.h"
#include "ui/detail/ProgramListView.h"
#include "ui/detail/ProgramProcessList.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/Clipboard.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/MemoryDetailFocus.h"
#include "ui/kit/Popover.h"
#include "ui/kit/ReadingOrder.h"
#include "ui/kit/Switch.h"
#include "ui/kit/TextView.h"
#include "ui/panel/ConsumerColumnHeaders.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/ConsumerSearchField.h"
#include "ui/panel/MemoryConsumersView.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/PanelWindow.h"
#include "ui/panel/PressureBadge.h"
#include "ui/panel/ProgramBadgeLabel.h"
#include "ui/panel/ProgramFilterChips.h"
#include "ui/panel/SettingsMenu.h"
#include "ui/panel/StatusWindow.h"
#include "ui/panel/TrayStatusItem.h"
#include "ui/panel/UsageAdvisorButton.h"

namespace tw {
namespace {

// Processes Qt events until `done` holds or the limit passes.
bool waitFor(const std::function<bool()>& done, int limitMs = 15000) {
  const QDeadlineTimer deadline(limitMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  return true;
}

void xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(u' ').toStdString();
}

void clickAt(QPoint point) {
  xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
           QStringLiteral("1")});
}

// The whole virtual screen, after the events of the step have been drawn.
QImage screenshot(const QString& name) {
  waitFor([] { return false; }, 300);
  const QString folder = QStringLiteral(TW_ARTIFACTS_DIR "/e2e");
  QDir().mkpath(folder);
  const QString file = folder + QStringLiteral("/fake-") + name + QStringLiteral(".png");
  QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
  return QImage(file);
}

// The program as start-up composes its interface, over the runner's core on the fake platform and
// manual clock, with trayer as the tray host at the top right of the real X server.
class FakePlatformE2ETest : public ::testing::Test {
 protected:
  // With a tray host, trayer at the top right, its strip kept from other windows as a desktop's bar
  // is; without one, the small window stands in, as at start-up.
  // The script is one of tests/fixtures/scenarios/; the runner moves the process into its time zone.
  void start(bool withTrayHost, const QString& script = QStringLiteral("panel-busy")) {
    if (withTrayHost) {
      trayer_.start(
          QStringLiteral("trayer"),
          {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
           QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24"),
           QStringLiteral("--SetDockType"), QStringLiteral("true"), QStringLiteral("--transparent"),
           QStringLiteral("false"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
      ASSERT_TRUE(trayer_.waitForStarted(5000));
    }
    // The program looks for a tray host once, at start.
    ASSERT_TRUE(waitFor([withTrayHost] { return QSystemTrayIcon::isSystemTrayAvailable() == withTrayHost; }));

    QFile file(QStringLiteral(TW_FIXTURES_DIR "/scenarios/") + script + QStringLiteral(".json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    runner_ =
        std::make_unique<scenario::ScenarioRunner>(scenario::parseScript(file.readAll()), data_.path(), QString());
    runner_->compose();
    SystemMonitor& monitor = runner_->core().monitor();
    monitor.setMenuBarRenderer(std::make_unique<MenuBarRenderer>());
    runner_->play();
    // The script's own panel goes; the real one opens it again.
    monitor.setPanelVisible(false);
    monitor.updatePanelViewer();

    shell_ = std::make_unique<Shell>(runner_->platform(), monitor, withTrayHost);
  }

  void TearDown() override {
    if (HasFailure()) screenshot(QStringLiteral("failure"));
    shell_.reset();
    runner_.reset();
    qputenv("TZ", zone_);
    tzset();
    if (trayer_.state() != QProcess::NotRunning) {
      trayer_.terminate();
      trayer_.waitForFinished(5000);
    }
  }

  // The zone the process had before a script moved it.
  const QByteArray zone_ = qgetenv("TZ");

  // The icon's place on screen once trayer has embedded it: until then its window lies at the
  // screen's origin, where Qt makes it.
  std::optional<QRect> docked() const {
    const std::optional<QRectF> geometry = shell_->controller().statusItem().buttonGeometry();
    if (!geometry || geometry->width() < 16 || geometry->height() < 16 || geometry->topLeft().isNull())
      return std::nullopt;
    return geometry->toRect();
  }

  AppUsageCollector& collector() const { return runner_->core().monitor().appCollector(); }

  // Waits as `waitFor` does, firing what falls due meanwhile: the store's answers come back through
  // the manual scheduler.
  bool settled(const std::function<bool()>& done) const {
    ManualScheduler& scheduler = runner_->platform().manualScheduler();
    return waitFor([&scheduler, &done] {
      scheduler.runDue();
      return done();
    });
  }

  // The Usage Advisor's page once it shows the report's sections; none before, and none without it.
  HistoryReportView* advisorReport() const {
    const QWidget* advisor = shell_->controller().windows().advisor();
    auto* page = advisor ? advisor->findChild<HistoryReportView*>() : nullptr;
    return page && page->state() == HistoryReportView::State::sections ? page : nullptr;
  }

  // The program over the advisor-month scenario, its Usage Advisor open on the report's sections.
  void openAdvisorMonth(HistoryReportView*& page) { openAdvisor(page, QStringLiteral("advisor-month")); }

  // The inspector open on the day the RAM card asks to review, its busy periods listed.
  void investigateTightDay(HistoryReportView& page) const {
    const std::optional<HistoryReport::Day> tight = page.findChild<RamFitSection*>()->cardInputs().reviewDay;
    ASSERT_TRUE(tight);
    page.investigate(*tight);
    ASSERT_TRUE(settled([&page] {
      const BusyPeriodList* list = page.inspectorView() ? page.inspectorView()->findChild<BusyPeriodList*>() : nullptr;
      return page.inspectorSheet()->isVisible() && list && list->isVisible();
    })) << "the inspector showed no busy periods";
  }

  void openAdvisor(HistoryReportView*& page, const QString& script) {
    ASSERT_NO_FATAL_FAILURE(start(false, script));
    shell_->controller().windows().showUsageAdvisor();
    ASSERT_TRUE(settled([this, &page] { return (page = advisorReport()) && page->findChild<RamFitSection*>(); }))
        << "the Usage Advisor did not show its report";
  }

  test::TempFolder data_;
  QProcess trayer_;
  std::unique_ptr<scenario::ScenarioRunner> runner_;
  std::unique_ptr<Shell> shell_;
};

// Remembers whether the panel was on screen when another window first showed.
class WindowShowWatcher final : public QObject {
 public:
  explicit WindowShowWatcher(const QWidget& panel) : panel_(panel) { qApp->installEventFilter(this); }
  ~WindowShowWatcher() override { qApp->removeEventFilter(this); }

  std::optional<bool> panelShownThen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget && widget->isWindow() && widget != &panel_ && !panelShownThen)
      panelShownThen = panel_.isVisible();
    return false;
  }

 private:
  const QWidget& panel_;
};

QAbstractButton* buttonNamed(const QWidget& parent, const QString& text) {
  for (QAbstractButton* button : parent.findChildren<QAbstractButton*>())
    if (button->isVisible() && button->text() == text) return button;
  return nullptr;
}

QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

std::string describe(const QRect& rect) {
  return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y()).toStdString();
}

// The clipboard's `target` as another program reads it. Read while the event loop runs: this
// process answers the reader as the clipboard's owner.
QByteArray readClipboard(const QString& target) {
  QProcess reader;
  reader.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                         QStringLiteral("clipboard"), QStringLiteral("-t"), target});
  EXPECT_TRUE(waitFor([&reader] { return reader.state() == QProcess::NotRunning; })) << "xclip did not finish";
  return reader.readAllStandardOutput();
}

TEST_F(FakePlatformE2ETest, TheTrayIconAndThePanelDriveTheProgram) {
  ASSERT_NO_FATAL_FAILURE(start(true));
  ASSERT_TRUE(waitFor([this] { return docked().has_value(); })) << "the icon did not dock";
  screenshot(QStringLiteral("tray-01-docked"));
  const QRect icon = *docked();
  // The memory window counts as a viewer of its own while it is open.
  int windowViewers = 0;
  const auto openPanel = [this, icon, &windowViewers] {
    clickAt(icon.center());
    return waitFor([this, &windowViewers] {
      return shell_->controller().isPanelVisible() && collector().viewers() == 1 + windowViewers;
    });
  };
  // The collector's pass and the next samples run on the manual clock.
  const auto tick = [this] {
    runner_->platform().manualScheduler().runDue();
    runner_->platform().manualScheduler().advance(2);
    QCoreApplication::processEvents();
  };
  const auto panelGone = [this, &windowViewers] {
    return waitFor([this, &windowViewers] {
      return !shell_->controller().isPanelVisible() && collector().viewers() == windowViewers;
    });
  };

  // The click opens the panel under the icon, and the collector counts it as a viewer.
  ASSERT_TRUE(openPanel()) << "the click did not open the panel";
  PanelWindow& panel = shell_->controller().panel();
  ASSERT_TRUE(waitFor([&panel, icon] { return panel.geometry().top() == icon.bottom() + 1 + 6; }))
      << panel.geometry().top() << " under an icon ending at " << icon.bottom();
  tick();
  // The whole panel lies 6 inside the screen, its list giving up what the panel lacks.
  const QRect screen = panel.screen()->availableGeometry();
  ASSERT_TRUE(waitFor([&panel, screen] { return screen.adjusted(6, 6, -6, -6).contains(panel.geometry()); }))
      << "the panel spans " << panel.geometry().top() << ".." << panel.geometry().bottom() << " on a screen of "
      << screen.height();
  const QImage before = screenshot(QStringLiteral("tray-02-panel"));

  // Hover help shows on the first hover, before any click has given the panel the keyboard.
  {
    auto* badge = panel.findChild<PressureBadge*>();
    ASSERT_TRUE(badge && badge->isVisible());
    ASSERT_FALSE(panel.isActiveWindow());
    xdotool(
        {QStringLiteral("mousemove"), QString::number(centreOf(*badge).x()), QString::number(centreOf(*badge).y())});
    ASSERT_TRUE(waitFor([badge] { return QToolTip::isVisible() && QToolTip::text() == badge->toolTip(); }))
        << "no tooltip on the pressure badge";
    QRect tip;
    for (const QWidget* window : QApplication::topLevelWidgets())
      if (window->inherits("QTipLabel") && window->isVisible()) tip = window->geometry();
    ASSERT_FALSE(tip.isEmpty());
    // On screen, not only in Qt's word: the screenshot's pixels under the tooltip changed.
    const QImage hovered = screenshot(QStringLiteral("tray-02-tooltip"));
    ASSERT_EQ(hovered.size(), before.size());
    int changed = 0;
    for (int y = tip.top(); y <= tip.bottom(); ++y)
      for (int x = tip.left(); x <= tip.right(); ++x) changed += hovered.pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(changed, tip.width() * tip.height() / 4);
    xdotool({QStringLiteral("mousemove"), QString::number(icon.center().x()), QString::number(icon.center().y())});
    ASSERT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
  }

  // The footer's "Usage Advisor": the panel goes first, then the window comes.
  AppWindows& windows = shell_->controller().windows();
  {
    auto* advisor = panel.findChild<UsageAdvisorButton*>();
    ASSERT_TRUE(advisor && advisor->isVisible());
    WindowShowWatcher watcher(panel);
    clickAt(centreOf(*advisor));
    ASSERT_TRUE(waitFor([&windows] { return windows.advisor() && windows.advisor()->isVisible(); }))
        << "the Usage Advisor did not open";
    ASSERT_TRUE(panelGone());
    EXPECT_EQ(watcher.panelShownThen, std::optional(false));
  }
  // The window loads at once; the load's end runs on the manual scheduler.
  const auto advisorLoaded = [this] { return settled([this] { return advisorReport() != nullptr; }); };
  ASSERT_TRUE(advisorLoaded()) << "the Usage Advisor did not show its report";
  screenshot(QStringLiteral("tray-03-usage-advisor"));

  // Copy Report puts the report on the clipboard, where another program reads it.
  {
    auto* page = windows.advisor()->findChild<HistoryReportView*>();
    QToolButton* copy = page->actionButtons()->copyButton();
    ASSERT_TRUE(copy->isVisible() && copy->isEnabled());
    clickAt(centreOf(*copy));
    ASSERT_TRUE(waitFor([page] { return page->copied(); })) << "Copy Report did not confirm a copy";
    // Read while the event loop runs: this process answers the reader as the clipboard's owner.
    QProcess reader;
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(waitFor([&reader] { return reader.state() == QProcess::NotRunning; })) << "xclip did not finish";
    EXPECT_TRUE(
        QString::fromUtf8(reader.readAllStandardOutput()).startsWith(QStringLiteral("# Tidewatcher Usage Advisor\n")));
  }

  // The header and footer as a new user tries them: recording off and on from the header's switch, the
  // gear's menu following; 7 days and a custom range from the period control; Delete History asks first.
  {
    auto* page = windows.advisor()->findChild<HistoryReportView*>();
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // What the gear's "Record Usage History" shows, read from the menu on screen; the panel goes again.
    const auto menuRecords = [&](const QString& shot) -> std::optional<bool> {
      if (!openPanel()) return std::nullopt;
      auto* gear = panel.findChild<SettingsMenu*>();
      QMenu* menu = gear->menu();
      std::optional<bool> checked;
      QTimer reader;
      QObject::connect(&reader, &QTimer::timeout, &reader, [&] {
        if (!menu->isVisible()) return;
        reader.stop();
        for (QAction* action : menu->actions())
          if (action->text() == QStringLiteral("Record Usage History")) checked = action->isChecked();
        screenshot(shot);
        menu->close();
      });
      reader.start(50);
      clickAt(centreOf(*gear));
      if (!waitFor([&reader, menu] { return !reader.isActive() && !menu->isVisible(); })) return std::nullopt;
      clickAt(panel.geometry().topLeft() + QPoint(panel.width() / 2, 300));
      if (!waitFor([&panel] { return panel.isActiveWindow(); })) return std::nullopt;
      xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
      if (!panelGone()) return std::nullopt;
      return checked;
    };
    Switch* record = page->header()->recordSwitch();
    ASSERT_TRUE(record->isVisible() && record->isChecked());
    clickAt(centreOf(*record));
    ASSERT_TRUE(waitFor([record] { return !record->isChecked(); })) << "the switch did not turn recording off";
    screenshot(QStringLiteral("tray-03c-recording-off"));
    EXPECT_EQ(menuRecords(QStringLiteral("tray-03c-gear-menu-off")), std::optional(false));
    clickAt(centreOf(*record));
    ASSERT_TRUE(waitFor([record] { return record->isChecked(); })) << "the switch did not turn recording on";
    EXPECT_EQ(menuRecords(QStringLiteral("tray-03c-gear-menu-on")), std::optional(true));

    HistoryRangeControl* period = page->rangeControl();
    clickAt(centreOf(*period->segment(0)));
    ASSERT_TRUE(waitFor([page] { return page->inputs().range == HistoryRange::last(7); })) << "7 days not chosen";
    ASSERT_TRUE(advisorLoaded()) << "the 7 days did not load";
    EXPECT_EQ(page->inputs().report->days.size(), 7u);
    screenshot(QStringLiteral("tray-03c-7-days"));
    clickAt(centreOf(*period->segment(4)));
    // The row opens in the selection's ease-out; it is clicked once it is open.
    ASSERT_TRUE(waitFor([period] { return period->dateRow()->isVisible() && !period->isAnimating(); }))
        << "Custom showed no dates";
    ASSERT_TRUE(std::holds_alternative<HistoryRange::Custom>(page->inputs().range.period));
    // One step down on the From picker's first field moves the start earlier.
    DateField* from = period->fromPicker();
    const QDate custom = from->date();
    clickAt(from->mapToGlobal(QPoint(8, from->height() / 2)));
    ASSERT_TRUE(waitFor([from] { return from->hasFocus(); })) << "the From picker took no keyboard";
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    ASSERT_TRUE(waitFor([from, custom] { return from->date() < custom; })) << "the From date did not move";
    ASSERT_TRUE(waitFor([page, period] {
      const auto* chosen = std::get_if<HistoryRange::Custom>(&page->inputs().range.period);
      return chosen && chosen->from == period->from();
    })) << "the picked day was not committed";
    ASSERT_TRUE(advisorLoaded()) << "the custom range did not load";
    EXPECT_GT(page->inputs().report->days.size(), 7u);
    screenshot(QStringLiteral("tray-03c-custom"));

    // Delete History asks; Escape answers Cancel and nothing goes.
    const double observed = page->inputs().report->totals.observedSeconds;
    ASSERT_GT(observed, 0);
    QPushButton* remove = page->footer()->deleteButton();
    scroll->ensureWidgetVisible(remove);
    ASSERT_TRUE(waitFor([remove] { return remove->isVisible() && !remove->visibleRegion().isEmpty(); }));
    clickAt(centreOf(*remove));
    QMessageBox* ask = nullptr;
    ASSERT_TRUE(waitFor([&] {
      ask = page->findChild<QMessageBox*>();
      return ask && ask->isVisible();
    })) << "Delete History did not ask";
    EXPECT_EQ(ask->text(), QStringLiteral("Delete all recorded usage history?"));
    ASSERT_TRUE(waitFor([ask] { return ask->isActiveWindow(); }));
    screenshot(QStringLiteral("tray-03c-delete-asks"));
    QPointer<QMessageBox> asked(ask);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&asked] { return asked.isNull() || !asked->isVisible(); })) << "Escape left the question";
    ASSERT_TRUE(advisorLoaded());
    EXPECT_EQ(page->inputs().report->totals.observedSeconds, observed);

    // Back to the 30 days the later steps expect.
    scroll->ensureWidgetVisible(period);
    clickAt(centreOf(*period->segment(1)));
    ASSERT_TRUE(waitFor([page] { return page->inputs().range == HistoryRange::last(30); }));
    ASSERT_TRUE(advisorLoaded());
    // Its sections are made through queued calls: settled before the next step clicks into them.
    ASSERT_TRUE(waitFor([page] {
      const auto* timeline = page->findChild<PressureTimelineView*>();
      return timeline && timeline->isVisible() && page->inputs().report->days.size() == 30;
    }));
    screenshot(QStringLiteral("tray-03c-30-days-again"));
  }

  // A day cell of the pressure timeline selects that day; "Investigate…" opens the inspector on it,
  // which Done and then Escape close.
  {
    auto* page = windows.advisor()->findChild<HistoryReportView*>();
    ASSERT_TRUE(page);
    PressureTimelineView* timeline = nullptr;
    ASSERT_TRUE(waitFor([&] {
      timeline = page->findChild<PressureTimelineView*>();
      return timeline && timeline->isVisible() && !timeline->cellRects().empty();
    })) << "the pressure timeline did not show a day";
    // Below the workflows card: scrolled to first, as a user would.
    if (auto* scroll = page->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(timeline, 0, 80);
    QCoreApplication::processEvents();
    const QRectF cell = timeline->cellRects().back();
    clickAt(timeline->area()->mapToGlobal(cell.center().toPoint()));
    ASSERT_TRUE(waitFor([page] { return page->selection().value().has_value(); })) << "the click selected no day";
    QAbstractButton* investigate = nullptr;
    ASSERT_TRUE(waitFor([&] { return (investigate = buttonNamed(*page, QStringLiteral("Investigate…"))); }));
    clickAt(centreOf(*investigate));
    ASSERT_TRUE(waitFor([page] { return page->inspectorSheet() && page->inspectorSheet()->isVisible(); }))
        << "the inspector did not open";
    screenshot(QStringLiteral("tray-03b-inspector"));
    QAbstractButton* done = page->inspectorView()->doneButton();
    clickAt(centreOf(*done));
    ASSERT_TRUE(waitFor([page] { return !page->inspectorSheet()->isVisible(); })) << "Done did not close it";
    clickAt(centreOf(*investigate));
    ASSERT_TRUE(waitFor([page] { return page->inspectorSheet()->isVisible(); }));
    ASSERT_TRUE(waitFor([page] { return page->inspectorSheet()->isActiveWindow(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([page] { return !page->inspectorSheet()->isVisible(); })) << "Escape did not close it";
    EXPECT_FALSE(page->inspectedDay());
  }
  // Closed, it goes with all its content; reopened, it is built afresh where the user left it.
  {
    QPointer<QWidget> first = windows.advisor();
    const QRect frame(120, 40, 720, 640);
    first->setGeometry(frame);
    ASSERT_TRUE(waitFor([&first, frame] { return first->geometry() == frame; }));
    first->close();
    ASSERT_TRUE(waitFor([&first] { return first.isNull(); })) << "the closed Usage Advisor stayed";
    ASSERT_TRUE(openPanel()) << "the panel did not open again";
    auto* advisor = panel.findChild<UsageAdvisorButton*>();
    ASSERT_TRUE(advisor && advisor->isVisible());
    clickAt(centreOf(*advisor));
    ASSERT_TRUE(waitFor([&windows] { return windows.advisor() && windows.advisor()->isVisible(); }))
        << "the Usage Advisor did not open again";
    ASSERT_TRUE(panelGone());
    EXPECT_EQ(windows.advisor()->geometry(), frame);
    ASSERT_TRUE(advisorLoaded()) << "the reopened Usage Advisor did not show its report";
  }
  screenshot(QStringLiteral("tray-03-usage-advisor-reopened"));

  // The gear's "Usage Advisor…" opens it too, the panel going first.
  {
    QPointer<QWidget> open = windows.advisor();
    open->close();
    ASSERT_TRUE(waitFor([&open] { return open.isNull(); })) << "the closed Usage Advisor stayed";
    ASSERT_TRUE(openPanel()) << "the panel did not open again";
    auto* gear = panel.findChild<SettingsMenu*>();
    ASSERT_TRUE(gear && gear->isVisible());
    // The gear's menu runs its own event loop until an item is chosen: the item is clicked from
    // inside it, once the menu shows.
    QMenu* menu = gear->menu();
    bool itemFound = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, &chooser, [menu, &chooser, &itemFound] {
      if (!menu->isVisible()) return;
      chooser.stop();
      screenshot(QStringLiteral("tray-03-gear-menu"));
      for (QAction* action : menu->actions()) {
        if (action->text() != QStringLiteral("Usage Advisor…")) continue;
        itemFound = true;
        clickAt(menu->mapToGlobal(menu->actionGeometry(action).center()));
        return;
      }
      menu->close();
    });
    chooser.start(50);
    clickAt(centreOf(*gear));
    ASSERT_TRUE(waitFor([&chooser] { return !chooser.isActive(); })) << "the gear's menu did not open";
    ASSERT_TRUE(itemFound) << "the gear's menu has no \"Usage Advisor…\"";
    ASSERT_TRUE(waitFor([&windows] { return windows.advisor() && windows.advisor()->isVisible(); }))
        << "the gear's menu did not open the Usage Advisor";
    ASSERT_TRUE(panelGone());
    ASSERT_TRUE(advisorLoaded()) << "the Usage Advisor opened from the gear did not show its report";
  }
  screenshot(QStringLiteral("tray-03-usage-advisor-from-gear"));

  // A program row opens "What's Using RAM and CPU?" with that program requested.
  ASSERT_TRUE(openPanel()) << "the panel did not open again";
  tick();
  {
    ConsumerRow* first = nullptr;
    for (ConsumerRow* row : panel.findChildren<ConsumerRow*>())
      if (row->isVisible() && (!first || row->mapToGlobal(QPoint()).y() < first->mapToGlobal(QPoint()).y()))
        first = row;
    ASSERT_TRUE(first);
    const QString program = first->group().app.id;
    const QString name = ConsumerRow::displayName(first->group(), {});
    clickAt(centreOf(*first));
    ASSERT_TRUE(waitFor([&windows] { return windows.memory() && windows.memory()->isVisible(); }))
        << "the memory window did not open";
    EXPECT_EQ(windows.memoryFocus().program(), std::optional(program));
    EXPECT_EQ(windows.memory()->windowTitle(), QStringLiteral("What's Using RAM and CPU?"));
    windowViewers = 1;
    ASSERT_TRUE(panelGone());
    tick();
    // The page names the program as its row did.
    auto* view = windows.memory()->findChild<MemoryDetailView*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([view, &name] { return view->page() && view->page()->name() == name; }))
        << "the page shows " << (view->page() ? view->page()->name().toStdString() : "nothing");
    screenshot(QStringLiteral("tray-04-program"));

    // Escape goes back to the list, the row in view.
    if (!windows.memory()->isActiveWindow()) clickAt(centreOf(*view->page()));
    ASSERT_TRUE(waitFor([&windows] { return windows.memory()->isActiveWindow(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([view] { return !view->selectedProgram() && !view->isFading(); })) << "Escape did not go back";
    const QWidget* viewport = view->list().scrollArea()->viewport();
    ASSERT_TRUE(waitFor([view, viewport, &program] {
      const ConsumerRow* row = view->list().row(program);
      return row && row->isVisible() && viewport->rect().contains(QRect(row->mapTo(viewport, QPoint()), row->size()));
    })) << "the row is not in view";
  }
  screenshot(QStringLiteral("tray-04-list"));

  // "Open in Window" carries the panel's sort, search and chip.
  ASSERT_TRUE(openPanel()) << "the panel did not open again";
  {
    auto* consumers = panel.findChild<MemoryConsumersView*>();
    ASSERT_TRUE(consumers);
    QAbstractButton* cpu = buttonNamed(*consumers, QStringLiteral("CPU"));
    ASSERT_TRUE(cpu);
    clickAt(centreOf(*cpu));
    ASSERT_TRUE(waitFor([consumers] { return consumers->sort() == MemoryUsageSnapshot::Sort::cpu; }));
    clickAt(centreOf(*consumers->searchField()));
    ASSERT_TRUE(waitFor([&panel] { return panel.isActiveWindow(); }));
    xdotool({QStringLiteral("type"), QStringLiteral("o")});
    ASSERT_TRUE(waitFor([consumers] { return consumers->search() == u"o"; }));
    QAbstractButton* chip = buttonNamed(*consumers, QStringLiteral("Development"));
    ASSERT_TRUE(chip);
    clickAt(centreOf(*chip));
    ASSERT_TRUE(
        waitFor([consumers] { return consumers->filter() == ProgramFilter::of(WorkflowCategory::development); }));
    QAbstractButton* open = buttonNamed(*consumers, QStringLiteral("Open in Window"));
    ASSERT_TRUE(open);
    clickAt(centreOf(*open));
    ASSERT_TRUE(panelGone());
    const ProgramListView& list = windows.memory()->findChild<MemoryDetailView*>()->list();
    ASSERT_TRUE(waitFor([&list] { return list.filter() == ProgramFilter::of(WorkflowCategory::development); }))
        << "the window did not take the chip";
    EXPECT_EQ(list.sort(), MemoryUsageSnapshot::Sort::cpu);
    EXPECT_EQ(list.search(), QStringLiteral("o"));
    EXPECT_EQ(list.searchField()->text(), QStringLiteral("o"));
    EXPECT_TRUE(list.sortButton(MemoryUsageSnapshot::Sort::cpu)->isChecked());
    EXPECT_EQ(list.chips()->selection(), ProgramFilter::of(WorkflowCategory::development));
    ASSERT_EQ(list.rows().size(), 1u);
    EXPECT_EQ(list.rows()[0].app.id, QStringLiteral("code"));
  }
  screenshot(QStringLiteral("tray-04-open-in-window"));

  // "Review…" opens it on the notice.
  ASSERT_TRUE(openPanel()) << "the panel did not open again";
  ASSERT_FALSE(collector().attentionNotices().empty());
  const QString noticeID = collector().attentionNotices().at(0).id;
  {
    QAbstractButton* review = buttonNamed(panel, QStringLiteral("Review…"));
    ASSERT_TRUE(review);
    clickAt(centreOf(*review));
    ASSERT_TRUE(waitFor([&windows] { return windows.memoryFocus().notice().has_value(); }))
        << "Review… did not ask for the notice";
    EXPECT_EQ(windows.memoryFocus().notice()->id, noticeID);
    EXPECT_TRUE(windows.memory()->isVisible());
    ASSERT_TRUE(panelGone());
  }
  screenshot(QStringLiteral("tray-05-review"));

  // The program page as a new user tries it: the warning, a name that reaches the panel at once,
  // Utilities and back, and Find in System Monitor with the clipboard read by another program.
  {
    auto* view = windows.memory()->findChild<MemoryDetailView*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([view] { return view->page() != nullptr; })) << "Review… opened no page";
    ProgramDetailView* page = view->page();
    const QString program = page->groupID();
    ASSERT_TRUE(page->banner() && page->banner()->isVisible()) << "the page shows no warning";
    tick();
    ASSERT_TRUE(waitFor([page] { return page->currentGroup().has_value(); }));
    const QString original = page->name();
    Settings& settings = runner_->core().settings();
    const auto stored = [&settings, &program]() -> std::optional<ProgramOverride> {
      const auto found = settings.programOverrides().find(program);
      if (found == settings.programOverrides().end()) return std::nullopt;
      return found->second;
    };
    ASSERT_FALSE(stored());
    const auto panelRow = [&panel, &program]() -> ConsumerRow* {
      for (ConsumerRow* row : panel.findChildren<ConsumerRow*>())
        if (row->isVisible() && row->group().app.id == program) return row;
      return nullptr;
    };

    // Typed into the name field and Return: the page and the panel's row take the name at once.
    QLineEdit* field = page->editing()->nameField();
    ASSERT_TRUE(field && field->isVisible());
    clickAt(centreOf(*field));
    ASSERT_TRUE(waitFor([field] { return field->hasFocus(); })) << "the name field took no keyboard";
    xdotool({QStringLiteral("type"), QStringLiteral("  Video encoder ")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&stored] { return stored() && stored()->alias == QStringLiteral("Video encoder"); }))
        << "the typed name was not stored";
    EXPECT_EQ(field->text(), QStringLiteral("Video encoder"));
    ASSERT_TRUE(waitFor([page] { return page->namedByYou() && page->namedByYou()->isVisible(); }));
    EXPECT_EQ(page->name(), QStringLiteral("Video encoder"));
    EXPECT_EQ(page->namedByYou()->text(), QStringLiteral("Named by you · originally ") + original);
    screenshot(QStringLiteral("tray-05-program-renamed"));
    ASSERT_TRUE(openPanel()) << "the panel did not open again";
    // The panel still holds the search and chip of "Open in Window" above: both cleared, by hand.
    auto* consumers = panel.findChild<MemoryConsumersView*>();
    ASSERT_TRUE(consumers);
    clickAt(centreOf(*consumers->searchField()->clearButton()));
    ASSERT_TRUE(waitFor([consumers] { return consumers->search().isEmpty(); })) << "the search stayed";
    QAbstractButton* all = buttonNamed(*consumers, QStringLiteral("All"));
    ASSERT_TRUE(all);
    clickAt(centreOf(*all));
    ASSERT_TRUE(waitFor([consumers] { return consumers->filter() == ProgramFilter::all(); })) << "the chip stayed";
    ASSERT_TRUE(waitFor([&panelRow] {
      return panelRow() && panelRow()->accessibleName().startsWith(QStringLiteral("Video encoder"));
    })) << "the panel's row does not show the new name";
    screenshot(QStringLiteral("tray-05-panel-renamed"));
    // Esc from the panel, given the keyboard by a click on an empty part of it.
    clickAt(panel.geometry().topLeft() + QPoint(panel.width() / 2, 8));
    ASSERT_TRUE(waitFor([&panel] { return panel.isActiveWindow(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(panelGone()) << "Esc did not close the panel";

    // The badge opens the picker inside the screen; Utilities moves the badge there.
    ASSERT_EQ(view->page(), page) << "the page was built anew";
    ASSERT_TRUE(page->kindButton());
    const ProgramBadge automatic = page->kindBadgeLabel()->badge();
    clickAt(centreOf(*page->kindButton()));
    ASSERT_TRUE(waitFor([page] { return page->picker() && page->picker()->isVisible(); })) << "no picker";
    QPointer<Popover> picker = page->picker();
    EXPECT_TRUE(picker->screen()->availableGeometry().contains(picker->frameGeometry()))
        << "the picker spans " << picker->frameGeometry().left() << ".." << picker->frameGeometry().right();
    screenshot(QStringLiteral("tray-05-picker"));
    auto* choices = picker->findChild<ProgramCategoryPicker*>();
    ASSERT_TRUE(choices);
    const auto& options = ProgramCategoryPicker::options();
    const auto utilities = std::find(options.begin(), options.end(), ProgramBadge::utilities());
    ASSERT_NE(utilities, options.end());
    clickAt(centreOf(*choices->optionRows().at(std::size_t(utilities - options.begin()))));
    ASSERT_TRUE(waitFor([&picker] { return !picker || !picker->isVisible(); })) << "the picker stayed";
    ASSERT_TRUE(waitFor([&stored] { return stored() && stored()->utility == true; })) << "Utilities was not stored";
    ASSERT_TRUE(waitFor([page] { return page->kindBadgeLabel()->badge() == ProgramBadge::utilities(); }));
    screenshot(QStringLiteral("tray-05-program-utilities"));

    // "Reset to Automatic" takes back the kind and the name.
    GlassControl* reset = page->editing()->resetButton();
    ASSERT_TRUE(reset && reset->isVisible());
    clickAt(centreOf(*reset));
    ASSERT_TRUE(waitFor([&stored] { return !stored(); })) << "Reset to Automatic kept an override";
    ASSERT_TRUE(waitFor([page, &automatic] { return page->kindBadgeLabel()->badge() == automatic; }));
    EXPECT_EQ(page->name(), original);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(reset->isVisible());
    screenshot(QStringLiteral("tray-05-program-reset"));

    // Find copies the term, which another program reads from the clipboard, and opens System Monitor.
    FakeSystemMonitorLauncher& launcher = runner_->platform().fakeSystemMonitor();
    const std::size_t started = launcher.started().size();
    ASSERT_TRUE(page->findButton()->isVisible());
    clickAt(centreOf(*page->findButton()));
    ASSERT_TRUE(waitFor([page] { return page->copiedSearch().has_value(); })) << "Find copied nothing";
    const QString term = *page->copiedSearch();
    EXPECT_EQ(term, original);
    EXPECT_EQ(launcher.started().size(), started + 1);
    ASSERT_TRUE(waitFor([page] { return page->copiedNote()->isVisible(); }));
    EXPECT_EQ(page->copiedNote()->text(), ProgramDetailView::copiedText(term));
    // The note, its symbol first, stands under the button, not across the page.
    EXPECT_EQ(page->copiedNote()->width(), page->copiedNote()->sizeHint().width());
    const auto rightOf = [](const QWidget& widget) { return widget.mapToGlobal(QPoint(widget.width(), 0)).x(); };
    EXPECT_EQ(rightOf(*page->copiedNote()), rightOf(*page->findButton()));
    // This process answers the other's request from its event loop, so it waits without blocking it.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(xclip.waitForStarted(5000)) << "xclip did not start (scripts/deps.sh installs it)";
    ASSERT_TRUE(waitFor([&xclip] { return xclip.state() == QProcess::NotRunning; })) << "xclip did not finish";
    EXPECT_EQ(xclip.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()), term);
    screenshot(QStringLiteral("tray-05-find"));
  }

  // "Expected for now" hides the notice and the icon's attention mark.
  ASSERT_TRUE(openPanel()) << "the panel did not open again";
  const auto& tray = static_cast<const TrayStatusItem&>(shell_->controller().statusItem());
  EXPECT_TRUE(tray.look().accessibilityLabel.contains(QStringLiteral("needs attention")));
  {
    QAbstractButton* expected = buttonNamed(panel, QStringLiteral("Expected for now"));
    ASSERT_TRUE(expected);
    clickAt(centreOf(*expected));
    ASSERT_TRUE(waitFor([this] { return collector().attentionNotices().empty(); })) << "the notice stayed";
    ASSERT_TRUE(waitFor([&panel] { return !buttonNamed(panel, QStringLiteral("Expected for now")); }));
    EXPECT_FALSE(tray.look().accessibilityLabel.contains(QStringLiteral("needs attention")));
  }
  screenshot(QStringLiteral("tray-06-expected"));

  // The panel shows without taking the keyboard; a click inside gives it the keyboard, Esc closes it.
  clickAt(panel.geometry().topLeft() + QPoint(panel.width() / 2, 300));
  ASSERT_TRUE(waitFor([&panel] { return panel.isActiveWindow(); })) << "the panel did not take the keyboard";
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(panelGone()) << "Esc did not close the panel";
  screenshot(QStringLiteral("tray-07-closed"));

  // "Quit" ends the event loop the normal way; the recorder's flush on the way out writes the minute
  // still open. The fake platform's end is wired to aboutToQuit as the real one is.
  ASSERT_TRUE(openPanel()) << "the panel did not open again";
  // Past a minute's end, so the minute before is closed and the open one holds samples.
  for (int i = 0; i < 45; ++i) tick();
  FakePlatform& platform = runner_->platform();
  const std::int64_t openMinute = platform.clock().now().minuteFloor();
  QAbstractButton* quit = buttonNamed(panel, QStringLiteral("Quit"));
  ASSERT_TRUE(quit);
  QObject ending;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &ending,
                   [&platform] { platform.fakeTermination().terminate(); });
  QTimer::singleShot(0, &ending, [quit] { clickAt(centreOf(*quit)); });
  QTimer::singleShot(15000, &ending, [] { QCoreApplication::exit(1); });
  ASSERT_EQ(QApplication::exec(), 0) << "Quit did not end the event loop";
  platform.manualScheduler().runDue();
  screenshot(QStringLiteral("tray-08-quit"));

  QString history;
  QDirIterator files(data_.path(), {QStringLiteral("UsageHistory.sqlite")}, QDir::Files, QDirIterator::Subdirectories);
  if (files.hasNext()) history = files.next();
  ASSERT_FALSE(history.isEmpty()) << "no history file";
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"),
               {history, QStringLiteral("select max(minute) from minutes where observed_s > 0")});
  ASSERT_TRUE(sqlite.waitForFinished(10000));
  EXPECT_EQ(sqlite.readAllStandardOutput().trimmed().toStdString(), std::to_string(openMinute));
}

TEST_F(FakePlatformE2ETest, WithoutATrayHostTheStandInWindowOpensThePanel) {
  ASSERT_NO_FATAL_FAILURE(start(false));
  auto& status = static_cast<StatusWindow&>(shell_->controller().statusItem());
  ASSERT_TRUE(waitFor([&status] { return status.window().isVisible() && !status.button().icon().isNull(); }))
      << "the stand-in window did not show the picture";
  // The picture is the wide one the menu bar would show, not the square tray icon.
  EXPECT_GT(status.button().iconSize().width(), status.button().iconSize().height());
  screenshot(QStringLiteral("fallback-01-window"));

  clickAt(centreOf(status.button()));
  ASSERT_TRUE(waitFor([this] { return shell_->controller().isPanelVisible() && collector().viewers() == 1; }))
      << "the click did not open the panel";
  // Under the stand-in or beside it, never over it.
  const QRect standIn = status.window().frameGeometry();
  PanelWindow& panel = shell_->controller().panel();
  ASSERT_TRUE(waitFor([&panel, standIn] { return !panel.geometry().intersects(standIn); }))
      << describe(panel.geometry()) << " over the stand-in at " << describe(standIn);
  screenshot(QStringLiteral("fallback-02-panel"));
}

// A month of use with a tight day, as a new user tries the busy-period inspector: "Review <day>…"
// selects the day in every chart and opens the inspector on it; a busy period shows its minutes and
// the apps recorded then; Done, and Escape, close it.
TEST_F(FakePlatformE2ETest, ReviewingTheTightDayOpensTheInspector) {
  HistoryReportView* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openAdvisorMonth(page));
  RamFitSection* fit = page->findChild<RamFitSection*>();
  ASSERT_TRUE(fit->cardInputs().reviewDay);
  const HistoryReport::Day tight = *fit->cardInputs().reviewDay;
  QPushButton* review = fit->verdictCard()->reviewPushButton();
  ASSERT_TRUE(review);
  EXPECT_EQ(review->text(), QStringLiteral("Review Mar 17…"));
  auto* scroll = page->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  scroll->ensureWidgetVisible(review);
  ASSERT_TRUE(waitFor([review] { return review->isVisible() && !review->visibleRegion().isEmpty(); }));
  screenshot(QStringLiteral("advisor-01-review"));

  clickAt(centreOf(*review));
  ASSERT_TRUE(waitFor([page] { return page->inspectorSheet() && page->inspectorSheet()->isVisible(); }))
      << "Review did not open the inspector";
  EXPECT_EQ(page->selection().value(), std::optional(tight.interval.start));
  EXPECT_TRUE(fit->timeline()->headingDescription().startsWith(QStringLiteral("Tue, Mar 17: Frequent pressure")));
  // Every daily chart of the page shows that day selected.
  const QList<DailyChart*> charts = page->findChildren<DailyChart*>();
  ASSERT_FALSE(charts.empty());
  for (const DailyChart* chart : charts) {
    QStringList selected;
    for (std::size_t i = 0; i < chart->dayCount(); ++i)
      if (chart->isDaySelected(i)) selected << chart->dayText(i).name;
    EXPECT_EQ(selected, QStringList{QStringLiteral("Tue, Mar 17")});
  }
  EXPECT_EQ(page->inspectedDay()->interval, tight.interval);
  BusyPeriodList* list = nullptr;
  ASSERT_TRUE(settled([page, &list] {
    list = page->inspectorView() ? page->inspectorView()->findChild<BusyPeriodList*>() : nullptr;
    return list && list->isVisible();
  })) << "the inspector showed no busy periods";
  ASSERT_EQ(list->periodRows().size(), 2u);
  screenshot(QStringLiteral("advisor-02-inspector"));

  // The second period, the tight afternoon: its minutes and the apps recorded in them.
  QAbstractButton* period = list->periodRows().back();
  // Times are written with the locale's narrow space before AM and PM.
  const auto plain = [](QString text) { return text.replace(QChar(0x202F), u' '); };
  EXPECT_TRUE(plain(period->text()).startsWith(QStringLiteral("11:00 AM – 1:40 PM"))) << period->text().toStdString();
  auto* area = page->inspectorView()->findChild<QScrollArea*>();
  ASSERT_TRUE(area);
  area->ensureWidgetVisible(period);
  ASSERT_TRUE(waitFor([period] { return !period->visibleRegion().isEmpty(); }));
  clickAt(centreOf(*period));
  auto* readout = page->inspectorView()->findChild<SelectedMinutesReadout*>();
  ASSERT_TRUE(readout);
  ASSERT_TRUE(settled([readout] {
    return readout->shownTexts().contains(QStringLiteral("Apps recorded in these minutes"));
  })) << "the period's minutes did not show";
  QStringList texts;
  for (const QString& text : readout->shownTexts()) texts << plain(text);
  EXPECT_TRUE(texts.contains(QStringLiteral("Tue, Mar 17, 11:00 AM – 1:40 PM")));
  EXPECT_TRUE(texts.contains(QStringLiteral("160 minutes selected · readings in 160 of them · 2 h 40 min recorded")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Visual Studio Code")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Firefox ESR")));
  area->ensureWidgetVisible(readout);
  screenshot(QStringLiteral("advisor-03-period"));

  QAbstractButton* done = page->inspectorView()->doneButton();
  clickAt(centreOf(*done));
  ASSERT_TRUE(waitFor([page] { return !page->inspectorSheet()->isVisible(); })) << "Done did not close it";
  EXPECT_FALSE(page->inspectedDay());
  // The page may have been rebuilt meanwhile (a report load a minute): find the button again.
  fit = page->findChild<RamFitSection*>();
  ASSERT_TRUE(fit && fit->verdictCard()->reviewPushButton());
  review = fit->verdictCard()->reviewPushButton();
  scroll->ensureWidgetVisible(review);
  ASSERT_TRUE(waitFor([review] { return review->isVisible() && !review->visibleRegion().isEmpty(); }));
  clickAt(centreOf(*review));
  ASSERT_TRUE(waitFor([page] { return page->inspectorSheet()->isVisible(); })) << "Review did not open it again";
  ASSERT_TRUE(waitFor([page] { return page->inspectorSheet()->isActiveWindow(); }));
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([page] { return !page->inspectorSheet()->isVisible(); })) << "Escape did not close it";
  EXPECT_FALSE(page->inspectedDay());
  screenshot(QStringLiteral("advisor-04-closed"));
}

// A month's report shared as a new user would: Share Report… opens the sheet on the image without
// app names; ticking "Include app names and icons" draws it again with them; Copy Image puts exactly
// the preview's PNG on the clipboard, where another program reads it.
TEST_F(FakePlatformE2ETest, SharingTheMonthCopiesThePreviewedImage) {
  HistoryReportView* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openAdvisorMonth(page));
  QToolButton* share = page->actionButtons()->shareButton();
  // The window takes clicks once it is drawn and active.
  ASSERT_TRUE(waitFor([share] {
    return share->isEnabled() && !share->visibleRegion().isEmpty() && share->window()->isActiveWindow();
  })) << "Share Report is not there to click";
  screenshot(QStringLiteral("share-01-report"));
  clickAt(centreOf(*share));
  ReportShareSheet* sheet = nullptr;
  // The image is drawn once the sheet shows.
  const auto drawn = [&sheet](bool withApps) {
    const std::optional<ReportShareImageOutput> image = sheet->model().readyImage();
    return image && sheet->model().includeAppNames() == withApps && sheet->copyButton()->isEnabled();
  };
  ASSERT_TRUE(settled([page, &sheet, &drawn] {
    sheet = qobject_cast<ReportShareSheet*>(page->shareSheet());
    return sheet && sheet->isVisible() && drawn(false);
  })) << "Share Report did not show the image";
  EXPECT_FALSE(sheet->progress()->isVisible());
  screenshot(QStringLiteral("share-02-sheet"));

  // The month recorded app usage on Mar 17, so the sheet offers the app lists.
  QCheckBox* apps = sheet->checkbox();
  ASSERT_TRUE(apps->isVisible()) << "the sheet did not offer the app names";
  EXPECT_EQ(apps->text(), QStringLiteral("Include app names and icons"));
  const QByteArray withoutApps = sheet->model().readyImage()->png;
  // The box itself: the row is wider than what takes the click.
  clickAt(apps->mapToGlobal(QPoint(apps->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2, apps->height() / 2)));
  ASSERT_TRUE(settled([&drawn] { return drawn(true); })) << "ticking did not draw the image again";
  EXPECT_TRUE(apps->isChecked());
  const QByteArray previewed = sheet->model().readyImage()->png;
  EXPECT_NE(previewed, withoutApps);
  screenshot(QStringLiteral("share-03-with-apps"));

  clickAt(centreOf(*sheet->copyButton()));
  ASSERT_TRUE(waitFor([sheet] { return sheet->copyButton()->text() == QStringLiteral("Copied"); }))
      << "Copy Image did not copy";
  screenshot(QStringLiteral("share-04-copied"));
  const QByteArray pasted = readClipboard(QStringLiteral("image/png"));
  EXPECT_EQ(pasted, previewed);
  // The picture as pasted elsewhere, to look at.
  QFile file(QStringLiteral(TW_ARTIFACTS_DIR "/e2e/fake-share-05-pasted.png"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(pasted);
}

// A window's frame as the X server has it: its client area (xwininfo) grown by the frame extents its
// window manager set (_NET_FRAME_EXTENTS: left, right, top, bottom; none on a window it leaves alone).
struct ServerFrame {
  QRect client;
  std::optional<QMargins> extents;
  QRect frame() const { return client.marginsAdded(extents.value_or(QMargins())); }
};

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(5000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

ServerFrame serverFrame(const QWidget& window) {
  const QString id = QString::number(window.winId());
  const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
  const auto field = [&info](const QString& name) {
    const QRegularExpressionMatch match = QRegularExpression(name + QStringLiteral(":\\s+(-?\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
  };
  ServerFrame frame{
      QRect(field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")),
            field(QStringLiteral("Width")), field(QStringLiteral("Height"))),
      std::nullopt};
  const QString extents =
      run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
  if (match.hasMatch())
    frame.extents = QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                             match.captured(4).toInt());
  return frame;
}

// The window's frame, framed by the window manager, lies on the screen's available area; the window
// manager may take a moment to frame it and the window to move in.
::testing::AssertionResult frameOnScreen(const QWidget& window) {
  const QRect available = window.screen()->availableGeometry();
  ServerFrame frame;
  const bool fits = waitFor(
      [&window, &frame, available] {
        frame = serverFrame(window);
        return frame.extents && available.contains(frame.frame());
      },
      5000);
  if (fits) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << window.windowTitle().toStdString() << "\": client "
                                       << describe(frame.client) << ", frame "
                                       << (frame.extents ? describe(frame.frame()) : std::string("not framed"))
                                       << ", available " << describe(available);
}

// The position a window asked its window manager for, as the user's or the program's (WM_NORMAL_HINTS).
std::optional<QPoint> requestedPosition(const QWidget& window) {
  const QString hints = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                                      QStringLiteral("WM_NORMAL_HINTS")});
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("(?:user|program) specified location: (-?\\d+), (-?\\d+)")).match(hints);
  if (!match.hasMatch()) return std::nullopt;
  return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
}

// The platform's close-window key, typed on the X server, reaches `window` once it is active.
void pressCloseKey(QWidget& window) {
  if (!window.isActiveWindow()) clickAt(serverFrame(window).client.topLeft() + QPoint(4, 4));
  ASSERT_TRUE(waitFor([&window] { return window.isActiveWindow(); }))
      << "\"" << window.windowTitle().toStdString() << "\" is not active";
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
}

// Under a window manager (openbox) on a small laptop's screen, as a user would meet them: the stand-in
// window, the panel, the memory window with a program page, the Usage Advisor and each of its sheets
// open with their whole frame, title bar and borders, on the screen; Ctrl+W closes the windows and the
// sheets. Runs where the test's ctest entry has started a window manager.
TEST_F(FakePlatformE2ETest, EveryWindowsFrameLiesOnTheScreenUnderAWindowManager) {
  if (qgetenv("TW_E2E_WINDOW_MANAGER").isEmpty()) GTEST_SKIP() << "no window manager was started for this run";
  ASSERT_TRUE(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                  .contains(QStringLiteral("window id")))
      << "no window manager runs";
  ASSERT_NO_FATAL_FAILURE(start(false, QStringLiteral("advisor-month")));
  auto& status = static_cast<StatusWindow&>(shell_->controller().statusItem());
  ASSERT_TRUE(waitFor([&status] { return status.window().isVisible(); }));
  EXPECT_TRUE(frameOnScreen(status.window()));

  // Where the window manager put the window, which Qt may not have heard yet.
  clickAt(serverFrame(status.window()).client.topLeft() +
          status.button().mapTo(&status.window(), status.button().rect().center()));
  PanelWindow& panel = shell_->controller().panel();
  ASSERT_TRUE(waitFor([this] { return shell_->controller().isPanelVisible(); })) << "the panel did not open";
  {
    // The panel is the window manager's to leave unframed; whatever it does, all of it is on screen.
    const QRect available = panel.screen()->availableGeometry();
    ASSERT_TRUE(waitFor([&panel, available] { return available.contains(serverFrame(panel).frame()); }))
        << describe(serverFrame(panel).frame());
  }
  screenshot(QStringLiteral("wm-01-panel"));

  AppWindows& windows = shell_->controller().windows();
  windows.showMemoryWindow();
  ASSERT_TRUE(waitFor([&windows] { return windows.memory() && windows.memory()->isVisible(); }));
  EXPECT_TRUE(frameOnScreen(*windows.memory()));
  screenshot(QStringLiteral("wm-02-memory"));
  {
    const std::optional<MemoryUsageSnapshot>& snapshot = collector().snapshot();
    const QString program =
        snapshot && !snapshot->groups.empty() ? snapshot->groups.front().app.id : QStringLiteral("org.mozilla.firefox");
    windows.memoryFocus().showProgram(program);
    auto* view = windows.memory()->findChild<MemoryDetailView*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([view] { return view->page() != nullptr; })) << "no program page";
  }
  EXPECT_TRUE(frameOnScreen(*windows.memory()));
  screenshot(QStringLiteral("wm-03-program"));
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(*windows.memory()));
  ASSERT_TRUE(waitFor([&windows] { return windows.memory() == nullptr; })) << "Ctrl+W left the memory window open";

  windows.showUsageAdvisor();
  HistoryReportView* page = nullptr;
  ASSERT_TRUE(settled([this, &page] { return (page = advisorReport()) != nullptr; }))
      << "the Usage Advisor did not show its report";
  QWidget& advisor = *windows.advisor();
  EXPECT_TRUE(frameOnScreen(advisor));
  screenshot(QStringLiteral("wm-04-advisor"));

  const std::span<const HistoryReport::Day> days = page->inputs().report->recordedDays();
  ASSERT_FALSE(days.empty());
  page->investigate(days.back());
  ASSERT_TRUE(waitFor([page] { return page->inspectorSheet() && page->inspectorSheet()->isVisible(); }));
  EXPECT_TRUE(frameOnScreen(*page->inspectorSheet()));
  screenshot(QStringLiteral("wm-05-inspector"));
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(*page->inspectorSheet()));
  ASSERT_TRUE(waitFor([page] { return !page->inspectorSheet()->isVisible(); })) << "Ctrl+W left the inspector open";
  EXPECT_FALSE(page->inspectedDay());

  auto* workflows = page->findChild<WorkflowsSection*>();
  ASSERT_TRUE(workflows);
  WorkflowReport::Workflow workflow;
  if (!page->inputs().report->workflows.workflows.empty()) {
    workflow = page->inputs().report->workflows.workflows.front();
  } else {
    workflow.category = WorkflowCategory::development;
    workflow.minutes = 90;
  }
  workflows->openDetails(workflow);
  ASSERT_TRUE(waitFor([workflows] { return workflows->detailSheet() && workflows->detailSheet()->isVisible(); }));
  EXPECT_TRUE(frameOnScreen(*workflows->detailSheet()));
  screenshot(QStringLiteral("wm-06-workflow"));
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(*workflows->detailSheet()));
  ASSERT_TRUE(waitFor([workflows] { return workflows->detailSheet() == nullptr; }))
      << "Ctrl+W left the workflow sheet open";

  page->shareReport();
  ASSERT_TRUE(waitFor([page] { return page->shareSheet() && page->shareSheet()->isVisible(); }));
  EXPECT_TRUE(frameOnScreen(*page->shareSheet()));
  screenshot(QStringLiteral("wm-07-share"));
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(*page->shareSheet()));
  ASSERT_TRUE(waitFor([page] { return !page->shareSheet()->isVisible(); })) << "Ctrl+W left the share sheet open";

  page->confirmDelete();
  ASSERT_TRUE(waitFor([page] { return page->deleteConfirmation() && page->deleteConfirmation()->isVisible(); }));
  EXPECT_TRUE(frameOnScreen(*page->deleteConfirmation()));
  screenshot(QStringLiteral("wm-08-delete"));
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(*page->deleteConfirmation()));
  ASSERT_TRUE(waitFor([page] { return page->deleteConfirmation() == nullptr; })) << "Ctrl+W left the confirmation open";
  EXPECT_EQ(page->state(), HistoryReportView::State::sections);  // nothing was deleted

  ASSERT_NO_FATAL_FAILURE(pressCloseKey(advisor));
  ASSERT_TRUE(waitFor([&windows] { return windows.advisor() == nullptr; })) << "Ctrl+W left the advisor open";
}

// With the desktop's font at 12 pt on a small laptop's screen, under a window manager (openbox): the
// tight day's minutes are taller than the screen, so the inspector takes the screen's height with its
// frame, title bar and borders on the screen, and its column scrolls.
TEST_F(FakePlatformE2ETest, TheInspectorAtTwelvePointsLiesOnTheScreenUnderAWindowManager) {
  if (qgetenv("TW_E2E_WINDOW_MANAGER").isEmpty()) GTEST_SKIP() << "no window manager was started for this run";
  struct DesktopFont {
    QFont original = QApplication::font();
    DesktopFont() {
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setPointSizeF(12);
      QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(original); }
  } twelvePoints;
  HistoryReportView* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openAdvisorMonth(page));
  ASSERT_NO_FATAL_FAILURE(investigateTightDay(*page));
  QDialog& sheet = *page->inspectorSheet();
  EXPECT_GT(page->inspectorView()->idealHeight(), sheet.screen()->availableGeometry().height());
  EXPECT_TRUE(frameOnScreen(sheet));
  screenshot(QStringLiteral("wm-09-inspector-12pt"));
  // A busy period chosen below the chart: what it produced, its readout and app lists, comes into view.
  QAbstractButton* period = page->inspectorView()->findChild<BusyPeriodList*>()->periodRows().back();
  auto* area = page->inspectorView()->findChild<QScrollArea*>();
  area->ensureWidgetVisible(period);
  ASSERT_TRUE(waitFor([period] { return !period->visibleRegion().isEmpty(); }));
  clickAt(centreOf(*period));
  auto* readout = page->inspectorView()->findChild<SelectedMinutesReadout*>();
  ASSERT_TRUE(settled([readout] {
    return readout->shownTexts().contains(QStringLiteral("Apps recorded in these minutes"));
  })) << "the period's minutes did not show";
  EXPECT_TRUE(waitFor([readout, area] {
    const int top = readout->mapTo(area->viewport(), QPoint()).y();
    return top >= 0 && top < area->viewport()->height() / 2;
  })) << "the readout begins "
      << readout->mapTo(area->viewport(), QPoint()).y() << " down a view " << area->viewport()->height() << " high";
  screenshot(QStringLiteral("wm-10-inspector-12pt-period"));
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(sheet));
  ASSERT_TRUE(waitFor([&sheet] { return !sheet.isVisible(); })) << "Ctrl+W left the inspector open";
}

// Counts the requests to end the event loop that reach the application: closing a window must never be
// one.
class QuitWatcher final : public QObject {
 public:
  QuitWatcher() { qApp->installEventFilter(this); }
  ~QuitWatcher() override { qApp->removeEventFilter(this); }

  int quits = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::Quit) ++quits;
    return false;
  }
};

// Seen once on a desktop: with the memory window left about ten minutes on a program page, Share Report,
// the Usage Advisor and then the memory window closed with Ctrl+W, and the program was gone. The same
// under openbox with the tray host, the minutes passing on the manual clock as the ticks, the program
// list's passes and the report's reloads they hold: the program stays, nothing asks it to quit, and its
// panel and windows open again.
TEST_F(FakePlatformE2ETest, ClosingTheWindowsAfterALongOpenProgramPageKeepsTheProgramUnderAWindowManager) {
  if (qgetenv("TW_E2E_WINDOW_MANAGER").isEmpty()) GTEST_SKIP() << "no window manager was started for this run";
  ASSERT_NO_FATAL_FAILURE(start(true));
  ASSERT_TRUE(waitFor([this] { return docked().has_value(); })) << "the icon did not dock";
  QuitWatcher watcher;
  ManualScheduler& scheduler = runner_->platform().manualScheduler();
  const auto pass = [&scheduler](int seconds) {
    for (int second = 0; second < seconds; second += 2) {
      scheduler.runDue();
      scheduler.advance(2);
      QCoreApplication::processEvents();
    }
  };

  // The memory window on the page of the program with the most processes, its processes shown.
  AppWindows& windows = shell_->controller().windows();
  windows.showMemoryWindow();
  ASSERT_TRUE(waitFor([&windows] { return windows.memory() && windows.memory()->isVisible(); }));
  ASSERT_TRUE(waitFor([this, &pass] {
    pass(2);
    return collector().snapshot().has_value() && !collector().snapshot()->groups.empty();
  })) << "the program list did not come";
  const MemoryUsageSnapshot::Group* program = nullptr;
  for (const MemoryUsageSnapshot::Group& group : collector().snapshot()->groups)
    if (!program || group.members.size() > program->members.size()) program = &group;
  windows.memoryFocus().showProgram(program->app.id);
  auto* view = windows.memory()->findChild<MemoryDetailView*>();
  ASSERT_TRUE(view);
  ASSERT_TRUE(waitFor([view] { return view->page() != nullptr && view->page()->currentGroup().has_value(); }))
      << "no program page";
  if (!view->page()->processes()->isExpanded()) view->page()->processes()->setExpanded(true);
  // App usage recorded a few minutes, so that the report can be shared with the apps' names and icons.
  runner_->core().recorder()->setIncludeAppUsage(true);
  pass(180);

  // The Usage Advisor in front with its share sheet, the image drawn with the app names.
  windows.showUsageAdvisor();
  HistoryReportView* page = nullptr;
  ASSERT_TRUE(settled([this, &page] { return (page = advisorReport()) != nullptr; }))
      << "the Usage Advisor did not show its report";
  page->shareReport();
  auto* sheet = qobject_cast<ReportShareSheet*>(page->shareSheet());
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(settled([sheet] { return sheet->isVisible() && sheet->model().readyImage().has_value(); }))
      << "Share Report drew no image";
  ASSERT_TRUE(sheet->checkbox()->isVisible()) << "the sheet offers no app names";
  sheet->checkbox()->setChecked(true);
  ASSERT_TRUE(settled([sheet] { return sheet->model().readyImage().has_value(); })) << "no image with the apps";
  screenshot(QStringLiteral("wm-long-01-open"));

  // Ten minutes with the three open.
  pass(600);
  ASSERT_TRUE(view->page() && view->page()->currentGroup()) << "the program page went meanwhile";
  screenshot(QStringLiteral("wm-long-02-ten-minutes"));

  QPointer<QWidget> advisor = windows.advisor();
  QPointer<QWidget> memory = windows.memory();
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(*sheet));
  ASSERT_TRUE(waitFor([sheet] { return !sheet->isVisible(); })) << "Ctrl+W left the share sheet open";
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(*advisor));
  ASSERT_TRUE(waitFor([&advisor] { return advisor.isNull(); })) << "Ctrl+W left the Usage Advisor";
  ASSERT_NO_FATAL_FAILURE(pressCloseKey(*memory));
  ASSERT_TRUE(waitFor([&memory] { return memory.isNull(); })) << "Ctrl+W left the memory window";
  screenshot(QStringLiteral("wm-long-03-closed"));

  // What was under way when they closed ends meanwhile: loads, passes, the deferred deletes.
  pass(180);
  EXPECT_EQ(watcher.quits, 0) << "closing the windows asked the program to quit";
  EXPECT_EQ(collector().viewers(), 0);

  shell_->controller().showPanel();
  ASSERT_TRUE(waitFor([this] { return shell_->controller().isPanelVisible() && collector().viewers() == 1; }));
  windows.showMemoryWindow();
  ASSERT_TRUE(waitFor([&windows] { return windows.memory() && windows.memory()->isVisible(); }));
  windows.showUsageAdvisor();
  ASSERT_TRUE(settled([this] { return advisorReport() != nullptr; })) << "the Usage Advisor did not open again";
  screenshot(QStringLiteral("wm-long-04-reopened"));
}

// The desktop's font at 12 pt, as a larger font setting gives it, until the guard ends.
[[nodiscard]] auto desktopFontAt12pt() {
  const QFont desktopFont = QApplication::font();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(12);
  QApplication::setFont(font);
  return qScopeGuard([desktopFont] { QApplication::setFont(desktopFont); });
}

// Seen on a desktop at 12 pt: after Delete History and closing the Usage Advisor with Ctrl+W, a click on
// the icon opened the panel at the left edge of the screen, under trayer's strip. Under openbox with
// trayer and the desktop's font at 12 pt, twenty times in a row, each after a window opened from the
// panel was closed with Ctrl+W (the Usage Advisor, the memory window, the Usage Advisor after Delete
// History): the panel maps under its icon, inside the work area, and is nowhere else while it shows.
TEST_F(FakePlatformE2ETest, ThePanelOpensUnderItsIconEveryTimeUnderAWindowManager) {
  if (qgetenv("TW_E2E_WINDOW_MANAGER").isEmpty()) GTEST_SKIP() << "no window manager was started for this run";
  const auto restoreFont = desktopFontAt12pt();
  ASSERT_NO_FATAL_FAILURE(start(true, QStringLiteral("advisor-month")));
  ASSERT_TRUE(waitFor([this] { return docked().has_value(); })) << "the icon did not dock";
  const QRect icon = *docked();
  MenuBarController& controller = shell_->controller();
  AppWindows& windows = controller.windows();
  PanelWindow& panel = controller.panel();
  // trayer's strip, once the window manager has taken it from the work area.
  ASSERT_TRUE(waitFor([&panel] { return panel.screen()->availableGeometry().top() > 0; }))
      << "trayer reserves no strip";
  const QRect available = panel.screen()->availableGeometry();
  // Under the icon, 6 below it, centred on it and kept 6 inside the work area.
  const auto underTheIcon = [icon, available](const QRect& frame) {
    const int x = std::clamp(icon.center().x() - frame.width() / 2, available.left() + 6,
                             available.right() + 1 - frame.width() - 6);
    return frame.top() == icon.bottom() + 1 + 6 && frame.left() == x && available.contains(frame);
  };
  // A click on the icon opens the panel there, and nowhere else meanwhile.
  const auto openPanel = [&] {
    test::ShownFrames places(panel);
    clickAt(icon.center());
    ASSERT_TRUE(waitFor([&controller] { return controller.isPanelVisible(); })) << "the click did not open the panel";
    // The window manager's word on where it put the panel comes after the map.
    ASSERT_TRUE(waitFor([&panel] { return serverFrame(panel).client.size() == panel.size(); }));
    waitFor([] { return false; }, 500);
    const QRect onServer = serverFrame(panel).frame();
    EXPECT_TRUE(underTheIcon(onServer)) << describe(onServer) << " for an icon at " << describe(icon);
    for (const QRect& place : places.frames)
      EXPECT_TRUE(underTheIcon(place)) << "shown at " << describe(place) << " for an icon at " << describe(icon);
    // The window manager had the place from the map request: the user's position in its size hints.
    EXPECT_EQ(requestedPosition(panel), std::optional(onServer.topLeft()));
  };
  // A click on one of the panel's own controls.
  const auto clickInPanel = [&panel](const QWidget& control) {
    clickAt(serverFrame(panel).client.topLeft() + control.mapTo(&panel, control.rect().center()));
  };

  ASSERT_NO_FATAL_FAILURE(openPanel());
  enum class Closed { advisor, memory, advisorAfterDelete };
  for (int opening = 1; opening <= 20 && !HasFailure(); ++opening) {
    const auto closed = static_cast<Closed>(opening % 3);
    SCOPED_TRACE(QStringLiteral("opening %1, after closing the %2")
                     .arg(opening)
                     .arg(closed == Closed::memory               ? QStringLiteral("memory window")
                          : closed == Closed::advisorAfterDelete ? QStringLiteral("Usage Advisor after Delete History")
                                                                 : QStringLiteral("Usage Advisor"))
                     .toStdString());
    // The window opened from the panel's list or footer, which closes the panel.
    QPointer<QWidget> window;
    if (closed == Closed::memory) {
      const QAbstractButton* open = buttonNamed(controller.panel(), QStringLiteral("Open in Window"));
      ASSERT_TRUE(open);
      clickInPanel(*open);
      ASSERT_TRUE(waitFor([&windows] { return windows.memory() && windows.memory()->isVisible(); }));
      window = windows.memory();
    } else {
      const auto* advisor = controller.panel().findChild<UsageAdvisorButton*>();
      ASSERT_TRUE(advisor);
      clickInPanel(*advisor);
      // Nothing moves in the panel until the click has reached it.
      ASSERT_TRUE(waitFor([&windows] { return windows.advisor() != nullptr; })) << "the Usage Advisor did not open";
      HistoryReportView* page = nullptr;
      ASSERT_TRUE(settled([&windows, &page] {
        page = windows.advisor() ? windows.advisor()->findChild<HistoryReportView*>() : nullptr;
        return page && page->isVisible() && page->state() != HistoryReportView::State::loading;
      })) << "the Usage Advisor did not load";
      window = windows.advisor();
      if (closed == Closed::advisorAfterDelete) {
        ASSERT_TRUE(waitFor([&window] { return window->isActiveWindow(); }));
        page->confirmDelete();
        QMessageBox* ask = page->deleteConfirmation();
        ASSERT_TRUE(ask);
        ASSERT_TRUE(waitFor([ask] { return ask->isActiveWindow(); }));
        QAbstractButton* remove = buttonNamed(*ask, QStringLiteral("Delete History"));
        ASSERT_TRUE(remove);
        clickAt(centreOf(*remove));
        ASSERT_TRUE(settled([page] {
          return page->deleteConfirmation() == nullptr && page->state() != HistoryReportView::State::loading;
        })) << "Delete History did not end";
      }
    }
    ASSERT_FALSE(controller.isPanelVisible());
    ASSERT_NO_FATAL_FAILURE(pressCloseKey(*window));
    ASSERT_TRUE(waitFor([&window] { return window.isNull() || !window->isVisible(); })) << "Ctrl+W left it open";
    ASSERT_NO_FATAL_FAILURE(openPanel());
  }
  screenshot(QStringLiteral("wm-panel-20th-opening"));

  // Should the window manager still put the shown panel elsewhere (here asked to, by another client),
  // the panel goes back under its icon.
  test::ShownFrames places(panel);
  xdotool({QStringLiteral("windowmove"), QString::number(panel.winId()), QStringLiteral("0"), QStringLiteral("0")});
  ASSERT_TRUE(waitFor([&places, &underTheIcon] {
    return std::any_of(places.frames.begin(), places.frames.end(),
                       [&underTheIcon](const QRect& place) { return !underTheIcon(place); });
  })) << "the window manager did not move the panel";
  EXPECT_TRUE(waitFor([&panel, &underTheIcon] { return underTheIcon(serverFrame(panel).frame()); }))
      << describe(serverFrame(panel).frame()) << " for an icon at " << describe(icon);
}

// Without a tray host, under a window manager (openbox), at 12 pt, as a new user meets it on a small laptop's
// screen and a desktop's: the stand-in window opens in the top right corner of the work area, where a tray
// icon would be; Return on it opens the panel under it, or left of it where the screen is too short for the
// panel's whole height under it, with at least three program rows and the keyboard on the panel's first
// control; Escape closes the panel and gives the keyboard back to the stand-in. Moved to the middle of the
// screen's left edge, where the room under and above it is short, it opens the panel beside it at least as
// high. No frame of the panel lies over the stand-in's or off the work area.
TEST_F(FakePlatformE2ETest, TheStandInOpensThePanelBesideItWithTheKeyboardUnderAWindowManager) {
  if (qgetenv("TW_E2E_WINDOW_MANAGER").isEmpty()) GTEST_SKIP() << "no window manager was started for this run";
  const auto restoreFont = desktopFontAt12pt();
  ASSERT_NO_FATAL_FAILURE(start(false));
  auto& status = static_cast<StatusWindow&>(shell_->controller().statusItem());
  QWidget& standIn = status.window();
  ASSERT_TRUE(waitFor([&standIn] { return standIn.isVisible() && serverFrame(standIn).extents.has_value(); }))
      << "the window manager did not frame the stand-in";
  // The work area as the window manager last said it: a tray host of the test before may still be leaving it.
  const auto workArea = [&standIn] { return standIn.screen()->availableGeometry(); };
  ASSERT_TRUE(waitFor([&standIn, &workArea] {
    const QRect frame = serverFrame(standIn).frame();
    return frame.top() == workArea().top() && frame.right() == workArea().right();
  })) << describe(serverFrame(standIn).frame())
      << " is not in the top right corner of " << describe(workArea());
  const QRect available = workArea();
  screenshot(QStringLiteral("wm-stand-in-01-corner"));

  MenuBarController& controller = shell_->controller();
  PanelWindow& panel = controller.panel();
  // Opened with Return, it lies off the stand-in with its program rows in view and holds the keyboard.
  const auto openWithReturn = [&](const QString& shot) {
    standIn.activateWindow();
    ASSERT_TRUE(waitFor([&status] { return QApplication::focusWidget() == &status.button(); }))
        << "the stand-in has no keyboard";
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&controller] { return controller.isPanelVisible(); })) << "Return opened no panel";
    ASSERT_TRUE(settled([this] { return collector().snapshot().has_value(); }));
    ASSERT_TRUE(waitFor([&panel] {
      return panel.isActiveWindow() && QApplication::focusWidget() == nextTabStop(panel, nullptr, true);
    })) << "the panel's first control took no keyboard";
    ASSERT_TRUE(waitFor([&panel] { return serverFrame(panel).client.size() == panel.size(); }));
    waitFor([] { return false; }, 500);
    const QRect panelFrame = serverFrame(panel).frame();
    const QRect standInFrame = serverFrame(standIn).frame();
    EXPECT_TRUE(available.adjusted(6, 6, -6, -6).contains(panelFrame))
        << describe(panelFrame) << " in " << describe(available);
    EXPECT_FALSE(panelFrame.intersects(standInFrame))
        << "the panel " << describe(panelFrame) << " lies over the stand-in " << describe(standInFrame);
    // Whole rows shown in the list.
    const QScrollArea& list = *panel.findChild<MemoryConsumersView*>()->scrollArea();
    const QRect shown(list.viewport()->mapToGlobal(QPoint()), list.viewport()->size());
    int rows = 0;
    for (const ConsumerRow* row : panel.findChildren<ConsumerRow*>())
      if (row->isVisible() && shown.contains(QRect(row->mapToGlobal(QPoint()), row->size()))) ++rows;
    EXPECT_GE(rows, 3) << "a list " << shown.height() << " high";
    screenshot(shot);
  };
  const auto closeWithEscape = [&] {
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&controller] { return !controller.isPanelVisible(); })) << "Escape did not close the panel";
    EXPECT_TRUE(waitFor([&status] {
      return status.window().isActiveWindow() && QApplication::focusWidget() == &status.button();
    })) << "the keyboard did not go back to the stand-in";
  };

  ASSERT_NO_FATAL_FAILURE(openWithReturn(QStringLiteral("wm-stand-in-02-panel")));
  {
    const QRect panelFrame = serverFrame(panel).frame();
    const QRect standInFrame = serverFrame(standIn).frame();
    EXPECT_TRUE(panelFrame.top() == standInFrame.bottom() + 1 + 6 || panelFrame.right() + 1 == standInFrame.left() - 6)
        << describe(panelFrame) << " is neither under nor left of " << describe(standInFrame);
  }
  const int heightByTheCorner = panel.height();
  ASSERT_NO_FATAL_FAILURE(closeWithEscape());

  xdotool({QStringLiteral("windowmove"), QString::number(standIn.winId()), QString::number(available.left() + 1),
           QString::number(available.center().y() - 30)});
  ASSERT_TRUE(waitFor([&standIn, available] { return serverFrame(standIn).frame().left() == available.left(); }))
      << "the stand-in did not move";
  ASSERT_NO_FATAL_FAILURE(openWithReturn(QStringLiteral("wm-stand-in-03-beside")));
  EXPECT_EQ(serverFrame(panel).frame().left(), serverFrame(standIn).frame().right() + 1 + 6) << "not beside it";
  EXPECT_GE(panel.height(), heightByTheCorner);
  ASSERT_NO_FATAL_FAILURE(closeWithEscape());
}

// Copy Image's PNG on the real clipboard, read by another program byte for byte, with the TIFF
// copy offered beside it.
TEST(ReportImageClipboardE2ETest, AnotherProgramReadsTheCopiedPNG) {
  const Date now = Date::fromSeconds(1741197600);
  const HistoryReport report({}, {}, HistoryWindow(HistoryRange::last(30), now, QTimeZone::utc()), now, std::nullopt,
                             HistoryRange::last(30));
  const ReportShareContent content(report, std::nullopt, now, QLocale(QLocale::English, QLocale::UnitedStates), true,
                                   std::nullopt, QStringLiteral("Whole period"), false, true, std::nullopt);
  const std::optional<ReportShareImageOutput> image = ReportShareModel::defaultRenderer(content, {});
  ASSERT_TRUE(image);
  ASSERT_TRUE(ReportImageEncoding::writeImage(image->png, Clipboard::system()));

  EXPECT_EQ(readClipboard(QStringLiteral("image/png")), image->png);
  const QByteArray targets = readClipboard(QStringLiteral("TARGETS"));
  EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
  EXPECT_TRUE(targets.contains("image/tiff")) << targets.toStdString();
}

// What assistive technology reads: the accessibility client (tests/e2e/atspi-client.py) over the AT-SPI
// bus, with Qt's bridge on. Each window's tree goes to test-artifacts/e2e/accessibility-*.txt beside the
// screenshots.
struct Spoken {
  QString role;
  QString name;
  QString description;
  QStringList states;
  QStringList actions;
  std::vector<Spoken> children;

  static Spoken from(const QJsonObject& object) {
    Spoken element{
        object[u"role"].toString(), object[u"name"].toString(), object[u"description"].toString(), {}, {}, {}};
    for (const QJsonValue state : object[u"states"].toArray()) element.states << state.toString();
    for (const QJsonValue action : object[u"actions"].toArray()) element.actions << action.toString();
    for (const QJsonValue child : object[u"children"].toArray()) element.children.push_back(from(child.toObject()));
    return element;
  }
  int count() const {
    int total = 1;
    for (const Spoken& child : children) total += child.count();
    return total;
  }
  std::string describe() const { return (role + QStringLiteral(" \"") + name + u'"').toStdString(); }
  void dump(QTextStream& out, int depth) const {
    out << QString(depth * 2, u' ') << role << " \"" << name << '"';
    if (!description.isEmpty()) out << " (" << description << ')';
    if (!states.isEmpty()) out << " [" << states.join(u' ') << ']';
    if (!actions.isEmpty()) out << " {" << actions.join(u' ') << '}';
    out << '\n';
    for (const Spoken& child : children) child.dump(out, depth + 1);
  }
  // Every element of the tree, this one first.
  void visit(const std::function<void(const Spoken&)>& each) const {
    each(*this);
    for (const Spoken& child : children) child.visit(each);
  }
  std::vector<const Spoken*> named(const QString& text) const {
    std::vector<const Spoken*> found;
    visit([&found, &text](const Spoken& element) {
      if (element.name == text) found.push_back(&element);
    });
    return found;
  }
};

QString accessibilityClient() { return QStringLiteral(TW_E2E_SOURCE_DIR "/atspi-client.py"); }

// The tree of the program's window `window` as the client reads it; also saved as `dumpName`.
std::optional<Spoken> accessibleTree(const QWidget& window, const QString& dumpName) {
  QProcess client;
  client.start(accessibilityClient(),
               {QStringLiteral("tree"), QString::number(QCoreApplication::applicationPid()), window.windowTitle(),
                QString::number(window.geometry().x()), QString::number(window.geometry().y())});
  // The client's questions are answered by this process's event loop.
  if (!waitFor([&client] { return client.state() == QProcess::NotRunning; }, 60000)) {
    client.kill();
    ADD_FAILURE() << "the accessibility client did not finish";
    return std::nullopt;
  }
  const QJsonDocument document = QJsonDocument::fromJson(client.readAllStandardOutput());
  if (client.exitCode() != 0 || !document.isObject()) {
    ADD_FAILURE() << "the accessibility client failed: " << client.readAllStandardError().toStdString();
    return std::nullopt;
  }
  Spoken tree = Spoken::from(document.object());
  const QString folder = QStringLiteral(TW_ARTIFACTS_DIR "/e2e");
  QDir().mkpath(folder);
  QFile file(folder + QStringLiteral("/accessibility-") + dumpName + QStringLiteral(".txt"));
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    QTextStream out(&file);
    out << tree.count() << " elements\n";
    tree.dump(out, 0);
  }
  return tree;
}

// What every window owes a screen reader's user: nothing heard twice (no two elements with one name side
// by side, no element whose words its own children repeat; the window's title aside), no empty element (a decoration
// left in the tree), and its section titles and headings found by heading navigation.
void expectReadOnce(const Spoken& window, const QStringList& headings) {
  QStringList twice;
  QStringList empty;
  window.visit([&twice, &empty, &window](const Spoken& element) {
    // Scroll bars, and the live label an announcer speaks through, are nameless by their nature.
    if (element.children.empty() && element.name.trimmed().isEmpty() && element.role != QStringLiteral("scroll bar") &&
        element.role != QStringLiteral("label"))
      empty << QString::fromStdString(element.describe());
    QStringList siblings;
    for (const Spoken& child : element.children) {
      if (child.name.isEmpty()) continue;
      if (siblings.contains(child.name)) twice << QStringLiteral("two elements \"%1\" in one holder").arg(child.name);
      siblings << child.name;
    }
    if (element.name.isEmpty() || element.children.empty() || &element == &window) return;
    for (const Spoken& child : element.children)
      child.visit([&twice, &element](const Spoken& inner) {
        if (!inner.name.isEmpty() && element.name.contains(inner.name))
          twice << QStringLiteral("\"%1\" inside \"%2\"").arg(inner.name, element.name);
      });
  });
  EXPECT_TRUE(twice.isEmpty()) << twice.size() << " read twice:\n" << twice.mid(0, 12).join(u'\n').toStdString();
  EXPECT_TRUE(empty.isEmpty()) << empty.size() << " without name or children:\n"
                               << empty.mid(0, 12).join(u'\n').toStdString();
  for (const QString& heading : headings) {
    const std::vector<const Spoken*> found = window.named(heading);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [](const Spoken* element) { return element->role == QStringLiteral("heading"); }))
        << "\"" << heading.toStdString()
        << "\" is no heading: " << (found.empty() ? std::string("not in the tree") : found.front()->describe());
  }
}

// The smallest part of `tree` that holds an element of each of `names`: one section of a window.
const Spoken* holderOf(const Spoken& tree, const QStringList& names) {
  for (const QString& name : names)
    if (tree.named(name).empty()) return nullptr;
  for (const Spoken& child : tree.children)
    if (const Spoken* found = holderOf(child, names)) return found;
  return &tree;
}

// A row or tile is heard once, by the name its parts compose, as one element.
void expectOneElement(const Spoken& window, const QString& name) {
  const std::vector<const Spoken*> found = window.named(name);
  ASSERT_EQ(found.size(), 1u) << "\"" << name.toStdString() << "\"";
  EXPECT_TRUE(found.front()->children.empty()) << found.front()->describe() << " has " << found.front()->children.size()
                                               << " children, first " << found.front()->children.front().describe();
}

QStringList textsOf(const std::vector<TextView*>& views) {
  QStringList texts;
  for (const TextView* view : views)
    if (!view->text().isEmpty()) texts << view->text();
  return texts;
}

// The actions of `window` a keyboard user must reach: every visible, enabled control that takes Tab, and
// every button.
std::vector<QWidget*> actionsOf(const QWidget& window) {
  std::vector<QWidget*> actions;
  for (QWidget* widget : window.findChildren<QWidget*>())
    if (widget->isVisible() && widget->isEnabled() && widget->window() == &window &&
        ((widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(widget)) &&
        // A spin box's field is the spin box's own stop.
        !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
      actions.push_back(widget);
  return actions;
}

// Whether Tab reached `stop`: itself, or for a choice of an exclusive group, the group's stop, from which the
// arrow keys move among the choices as in any group of radio buttons.
bool reachedByTab(QWidget* stop, const std::vector<QWidget*>& reached) {
  if (std::find(reached.begin(), reached.end(), stop) != reached.end()) return true;
  const auto* button = qobject_cast<QAbstractButton*>(stop);
  const QButtonGroup* group = button ? button->group() : nullptr;
  if (!group || !group->exclusive()) return false;
  const QList<QAbstractButton*> choices = group->buttons();
  return std::any_of(choices.begin(), choices.end(), [&reached](QAbstractButton* choice) {
    return std::find(reached.begin(), reached.end(), choice) != reached.end();
  });
}

QString spokenName(QWidget& widget) {
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&widget);
  return element ? element->text(QAccessible::Name) : QString();
}

// Presses Tab until `stop` has the focus, as a keyboard user goes to it; whether it came.
bool tabTo(const QWidget* stop) {
  for (int step = 0; step < 20 && QApplication::focusWidget() != stop; ++step) {
    const QWidget* before = QApplication::focusWidget();
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    waitFor([before] { return QApplication::focusWidget() != before; }, 3000);
  }
  return QApplication::focusWidget() == stop;
}

// The client listening for the program's focus events, as a screen reader does, from its making on.
class FocusListener {
 public:
  FocusListener() {
    client_.start(accessibilityClient(),
                  {QStringLiteral("focus"), QString::number(QCoreApplication::applicationPid())});
    EXPECT_TRUE(waitFor([this] { return client_.canReadLine() || client_.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(client_.readLine().trimmed(), QByteArray("ready")) << client_.readAllStandardError().toStdString();
  }

  // Waits until it has heard an element named `name` take the focus.
  bool hears(const QString& name) {
    return waitFor([this, &name] {
      read(client_.readAll());
      return std::any_of(heard_.begin(), heard_.end(), [&name](const Spoken& event) { return event.name == name; });
    });
  }

  // The elements it heard take the focus, in order.
  std::vector<Spoken> stop() {
    client_.closeWriteChannel();
    EXPECT_TRUE(waitFor([this] { return client_.state() == QProcess::NotRunning; }, 30000));
    read(client_.readAllStandardOutput());
    return heard_;
  }

 private:
  // Whole lines only: a line still being written stays for the next read.
  void read(const QByteArray& output) {
    pending_ += output;
    const qsizetype end = pending_.lastIndexOf('\n');
    if (end < 0) return;
    for (const QByteArray& line : pending_.left(end).split('\n')) {
      const QJsonDocument event = QJsonDocument::fromJson(line);
      if (event.isObject()) heard_.push_back(Spoken::from(event.object()));
    }
    pending_.remove(0, end + 1);
  }

  QProcess client_;
  QByteArray pending_;
  std::vector<Spoken> heard_;
};

// Tabs through `window` from its first control while the client listens for focus events. Each control
// reached shows a ring: its picture with the focus differs from its picture once the focus moved on.
// Screenshots of the window with the first control of each kind focused go to `shots`-NN-kind.png.
struct KeyboardWalk {
  QStringList heard;              // names of the elements the client heard take the focus, in order
  std::vector<Spoken> events;     // those elements
  std::vector<QWidget*> reached;  // the controls that took it
  QStringList unseen;             // controls whose picture did not change with the focus
};

// From the first control, or, `fromItsFocus`, from the one the window gave the focus as it opened. What the
// client heard goes to test-artifacts/e2e/`shots`-heard.txt.
KeyboardWalk walkWithTab(QWidget& window, const QString& shots, bool fromItsFocus = false) {
  KeyboardWalk walk;
  window.activateWindow();
  EXPECT_TRUE(waitFor([&window] { return window.isActiveWindow(); })) << "the window took no keyboard";
  if (QWidget* focused = QApplication::focusWidget(); focused && !fromItsFocus) focused->clearFocus();
  // What Tab moves the focus to, not where an earlier click left it.
  FocusListener listener;
  QStringList kinds;
  QPointer<QWidget> previous;
  QImage previousPicture;
  for (int step = 0; step < 200; ++step) {
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    if (!waitFor([&previous] { return QApplication::focusWidget() && QApplication::focusWidget() != previous; }, 3000))
      break;
    QWidget* focused = QApplication::focusWidget();
    waitFor([] { return false; }, 60);
    if (previous && previous->grab().toImage() == previousPicture)
      walk.unseen << QString::fromLatin1(previous->metaObject()->className()) + QStringLiteral(" \"") +
                         spokenName(*previous) + u'"';
    if (std::find(walk.reached.begin(), walk.reached.end(), focused) != walk.reached.end()) break;  // round
    walk.reached.push_back(focused);
    previous = focused;
    previousPicture = focused->grab().toImage();
    const QString kind = QString::fromLatin1(focused->metaObject()->className());
    if (!kinds.contains(kind)) {
      kinds << kind;
      screenshot(shots + QStringLiteral("-%1-%2").arg(kinds.size(), 2, 10, QChar(u'0')).arg(kind.section(u':', -1)));
    }
  }
  walk.events = listener.stop();
  QFile file(QStringLiteral(TW_ARTIFACTS_DIR "/e2e/") + shots + QStringLiteral("-heard.txt"));
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    QTextStream out(&file);
    for (const Spoken& event : walk.events) event.dump(out, 0);
  }
  for (const Spoken& event : walk.events) walk.heard << event.name;
  return walk;
}

// Every control a keyboard user can reach was reached by Tab, heard by the client under its name, and showed
// its focus.
void expectEveryStopReached(QWidget& window, const KeyboardWalk& walk) {
  QStringList missed;
  QStringList unheard;
  QStringList nameless;
  for (QWidget* stop : actionsOf(window)) {
    const QString name = spokenName(*stop);
    const QString label = QString::fromLatin1(stop->metaObject()->className()) + QStringLiteral(" \"") + name + u'"';
    if (!reachedByTab(stop, walk.reached))
      missed << label;
    else if (std::find(walk.reached.begin(), walk.reached.end(), stop) == walk.reached.end())
      continue;  // a choice reached at its group's stop: the arrows take it, and it is heard then
    else if (name.isEmpty())
      nameless << label;
    else if (!walk.heard.contains(name))
      unheard << label;
  }
  EXPECT_TRUE(missed.isEmpty()) << "Tab did not reach:\n" << missed.join(u'\n').toStdString();
  EXPECT_TRUE(nameless.isEmpty()) << "reached without a name:\n" << nameless.join(u'\n').toStdString();
  EXPECT_TRUE(unheard.isEmpty()) << "the client heard no focus on:\n"
                                 << unheard.join(u'\n').toStdString()
                                 << "\nit heard: " << walk.heard.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(walk.unseen.isEmpty()) << "no visible focus on:\n" << walk.unseen.join(u'\n').toStdString();
  // Every focus a reader announces says what has it.
  for (const Spoken& event : walk.events) EXPECT_FALSE(event.name.isEmpty()) << "a focus on " << event.describe();
}

// Where `stop` lies down `page`: its middle; inside a scrolled list, the list's top and then its place in the
// list laid out whole (not where the list was scrolled to).
std::pair<int, int> placeDown(const QWidget& page, const QWidget& stop) {
  const QAbstractScrollArea* list = nullptr;
  for (const QWidget* up = stop.parentWidget(); up && up != &page; up = up->parentWidget())
    if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(up)) list = scroll;
  const QPoint middle = stop.rect().center();
  if (!list) return {stop.mapTo(&page, middle).y(), 0};
  return {list->mapTo(&page, QPoint(0, 0)).y(),
          stop.mapTo(list->viewport(), middle).y() + list->verticalScrollBar()->value()};
}

// Tab went down `page`: no stop lies above one reached before it (beside it on one line is the same place).
void expectTopToBottom(const QWidget& page, const std::vector<QWidget*>& reached) {
  std::optional<std::pair<int, int>> lowest;
  QString lowestName;
  for (QWidget* stop : reached) {
    const std::pair<int, int> place = placeDown(page, *stop);
    if (lowest) {
      const bool above =
          place.first < lowest->first - 4 || (place.first <= lowest->first + 4 && place.second < lowest->second - 4);
      EXPECT_FALSE(above) << "Tab reached \"" << spokenName(*stop).toStdString() << "\" after \""
                          << lowestName.toStdString() << "\", below it";
      if (above) continue;
    }
    lowest = place;
    lowestName = spokenName(*stop);
  }
}

// The controls among `controls` are heard as one choice of several, the chosen one as chosen.
void expectChoices(const Spoken& tree, const std::vector<QAbstractButton*>& controls) {
  for (const QAbstractButton* control : controls) {
    int heard = 0;
    for (const Spoken* element : tree.named(control->accessibleName())) {
      if (!element->states.contains(QStringLiteral("focusable"))) continue;
      ++heard;
      EXPECT_EQ(element->role, QStringLiteral("radio button")) << element->describe();
      EXPECT_EQ(element->states.contains(QStringLiteral("checked")), control->isChecked()) << element->describe();
    }
    EXPECT_EQ(heard, 1) << control->accessibleName().toStdString();
  }
}

// The Usage Advisor's window heading and the titles of its sections on screen.
QStringList advisorHeadings(const QWidget& advisor) {
  static const QStringList titles{QStringLiteral("Usage Advisor"),
                                  QStringLiteral("Does the RAM Fit?"),
                                  QStringLiteral("Apps Using Resources"),
                                  QStringLiteral("Your Workflows"),
                                  QStringLiteral("Day by Day"),
                                  QStringLiteral("CPU"),
                                  QStringLiteral("GPU"),
                                  QStringLiteral("Memory Pressure and Compression"),
                                  QStringLiteral("Swap"),
                                  QStringLiteral("Thermal State")};
  QStringList shown;
  for (const TextView* view : advisor.findChildren<TextView*>())
    if (view->isVisible() && titles.contains(view->text()) && !shown.contains(view->text())) shown << view->text();
  return shown;
}

bool accessibilityBridgeOn() { return !qgetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON").isEmpty(); }

TEST_F(FakePlatformE2ETest, ThePanelReadsOnceThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  ASSERT_NO_FATAL_FAILURE(start(false));
  PanelWindow& panel = shell_->controller().panel();
  shell_->controller().showPanel();
  ASSERT_TRUE(waitFor([&panel] { return panel.isVisible(); })) << "the panel did not open";
  ASSERT_TRUE(settled([this] { return collector().snapshot().has_value(); }));
  screenshot(QStringLiteral("accessibility-panel"));
  const std::optional<Spoken> tree = accessibleTree(panel, QStringLiteral("panel"));
  ASSERT_TRUE(tree);
  std::cout << "panel: " << tree->count() << " elements\n";
  expectReadOnce(*tree, {});
  const ProgramOverrideMap& overrides = runner_->core().settings().programOverrides();
  int rows = 0;
  for (ConsumerRow* row : panel.findChildren<ConsumerRow*>()) {
    if (!row->isVisible() || rows == 3) continue;
    ++rows;
    const QString name = ConsumerRow::spokenText(row->group(), overrides, true);
    const QString named =
        row->accessibleName() == name ? name : ConsumerRow::spokenText(row->group(), overrides, false);
    EXPECT_EQ(row->accessibleName(), named);
    expectOneElement(*tree, named);
    // A row opens its program: a button, not a label.
    for (const Spoken* element : tree->named(named)) {
      EXPECT_EQ(element->role.toStdString(), "push button");
      // Pressed as every button is, not only focused.
      EXPECT_TRUE(element->actions.contains(QStringLiteral("Press"))) << element->actions.join(u' ').toStdString();
    }
  }
  EXPECT_EQ(rows, 3);
  // The filter is one of several, the sort one of two.
  std::vector<QAbstractButton*> choices;
  for (QAbstractButton* button : panel.findChild<ConsumerColumnHeaders*>()->findChildren<QAbstractButton*>())
    if (button->isVisible() && button->isCheckable()) choices.push_back(button);
  EXPECT_GE(choices.size(), 4u);
  expectChoices(*tree, choices);
  const KeyboardWalk walk = walkWithTab(panel, QStringLiteral("accessibility-panel-focus"));
  expectEveryStopReached(panel, walk);
  // Tab follows the panel top to bottom: the list's header, chips and rows before the footer.
  expectTopToBottom(panel, walk.reached);

  // Return on a row opens its program in the memory window, where a reader hears what took the focus.
  ConsumerRow* opened = nullptr;
  for (ConsumerRow* row : panel.findChildren<ConsumerRow*>())
    if (!opened && row->isVisible() && row->hasAction()) opened = row;
  ASSERT_TRUE(opened);
  const QString program = opened->group().app.id;
  FocusListener listener;
  opened->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(waitFor([opened] { return opened->hasFocus(); }));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  AppWindows& windows = shell_->controller().windows();
  ASSERT_TRUE(waitFor([&windows, &program] {
    auto* view = windows.memory() ? windows.memory()->findChild<MemoryDetailView*>() : nullptr;
    return view && view->isVisible() && view->page() && view->page()->groupID() == program;
  })) << "Return on the row opened no program page";
  QWidget* memory = windows.memory();
  ASSERT_TRUE(waitFor([memory] {
    return memory->isActiveWindow() && QApplication::focusWidget() && memory->isAncestorOf(QApplication::focusWidget());
  })) << "the memory window took no focus";
  waitFor([] { return false; }, 500);
  const std::vector<Spoken> heard = listener.stop();
  ASSERT_FALSE(heard.empty()) << "no focus heard in the memory window";
  EXPECT_EQ(heard.back().name, spokenName(*QApplication::focusWidget())) << heard.back().describe();
  EXPECT_FALSE(heard.back().name.isEmpty()) << "the program page's focus is " << heard.back().describe();
}

TEST_F(FakePlatformE2ETest, TheProgramPageReadsOnceThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  ASSERT_NO_FATAL_FAILURE(start(false));
  AppWindows& windows = shell_->controller().windows();
  windows.showMemoryWindow();
  ASSERT_TRUE(waitFor([&windows] { return windows.memory() && windows.memory()->isVisible(); }));
  // The window is a viewer: the collector's passes run on the manual clock.
  ASSERT_TRUE(waitFor([this] {
    runner_->platform().manualScheduler().runDue();
    runner_->platform().manualScheduler().advance(2);
    return collector().snapshot().has_value();
  }));
  auto* view = windows.memory()->findChild<MemoryDetailView*>();
  ASSERT_TRUE(view);
  // The list first: its column headings are the eye's, not the reader's.
  {
    const std::optional<Spoken> tree = accessibleTree(*windows.memory(), QStringLiteral("memory-list"));
    ASSERT_TRUE(tree);
    std::cout << "memory window, list: " << tree->count() << " elements\n";
    // Heading navigation finds the window's title.
    expectReadOnce(*tree, {QStringLiteral("What's Using RAM and CPU?")});
    // The rows, by what they say (a reading may change their figures since the tree was read): each
    // opens its program, a button read as one element.
    int rows = 0;
    tree->visit([&rows](const Spoken& element) {
      if (!element.name.contains(QStringLiteral(", RAM "))) return;
      ++rows;
      EXPECT_EQ(element.role.toStdString(), "push button") << element.describe();
      EXPECT_TRUE(element.actions.contains(QStringLiteral("Press"))) << element.describe();
      EXPECT_TRUE(element.children.empty()) << element.describe();
    });
    EXPECT_GE(rows, 1);
    // The sort is one of two.
    std::vector<QAbstractButton*> sorts;
    for (QAbstractButton* segment : windows.memory()->findChildren<QAbstractButton*>())
      if (segment->isVisible() && segment->parentWidget()->accessibleName() == QStringLiteral("Sort by"))
        sorts.push_back(segment);
    EXPECT_EQ(sorts.size(), 2u);
    expectChoices(*tree, sorts);
    for (const QString& heading : {QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("RAM footprint")})
      for (const Spoken* element : tree->named(heading))
        EXPECT_NE(element->role, QStringLiteral("label"))
            << "the column heading \"" << heading.toStdString() << "\" is read: " << element->describe();
  }
  // Tab walks the list page top to bottom, the chips before the rows and the rows as shown, rows having joined
  // with later readings.
  for (int reading = 0; reading < 3; ++reading) {
    runner_->platform().manualScheduler().advance(2);
    QCoreApplication::processEvents();
  }
  const KeyboardWalk listWalk = walkWithTab(*windows.memory(), QStringLiteral("accessibility-memory-list-focus"));
  expectEveryStopReached(*windows.memory(), listWalk);
  expectTopToBottom(*windows.memory(), listWalk.reached);
  // The program with the most processes, so its page lists several.
  const MemoryUsageSnapshot::Group* program = nullptr;
  for (const MemoryUsageSnapshot::Group& group : collector().snapshot()->groups)
    if (!program || group.members.size() > program->members.size()) program = &group;
  ASSERT_TRUE(program);
  windows.memoryFocus().showProgram(program->app.id);
  ASSERT_TRUE(waitFor([view] { return view->page() != nullptr && view->page()->currentGroup().has_value(); }))
      << "no program page";
  ProgramDetailView& page = *view->page();
  if (!page.processes()->isExpanded()) page.processes()->setExpanded(true);
  ASSERT_TRUE(
      waitFor([&page] { return !page.processList()->rows().empty() && page.processList()->rows()[0]->isVisible(); }));
  screenshot(QStringLiteral("accessibility-program"));
  const std::optional<Spoken> tree = accessibleTree(*windows.memory(), QStringLiteral("program"));
  ASSERT_TRUE(tree);
  std::cout << "memory window, program page: " << tree->count() << " elements\n";
  expectReadOnce(*tree, {page.name()});
  for (QWidget* tile : page.tileViews()) {
    if (!tile->isVisible()) continue;
    std::vector<TextView*> parts;
    for (TextView* part : tile->findChildren<TextView*>(Qt::FindDirectChildrenOnly)) parts.push_back(part);
    expectOneElement(*tree, textsOf(parts).join(QStringLiteral(", ")));
  }
  int rows = 0;
  for (ProcessRow* row : page.processList()->rows()) {
    if (!row->isVisible() || rows == 3) continue;
    ++rows;
    std::vector<TextView*> parts;
    for (TextView* part : row->findChildren<TextView*>(Qt::FindDirectChildrenOnly)) parts.push_back(part);
    expectOneElement(*tree, textsOf(parts).join(QStringLiteral(", ")));
  }
  EXPECT_GE(rows, 2);
  const KeyboardWalk walk = walkWithTab(*windows.memory(), QStringLiteral("accessibility-program-focus"));
  expectEveryStopReached(*windows.memory(), walk);

  // The kind of work, chosen from the keyboard: Return on the badge opens the picker with the keyboard on its first
  // row; Tab walks its rows, each one of the picker's choices heard by its name and its state, chosen or not;
  // Return on Utilities chooses it, and the badge that takes the keyboard back is heard with the kind chosen.
  QAbstractButton* kind = page.kindButton();
  ASSERT_TRUE(kind);
  windows.memory()->activateWindow();
  // A reader already listening has heard the badge with the kind it had.
  FocusListener listener;
  kind->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(waitFor([kind] { return kind->hasFocus(); }));
  ASSERT_TRUE(listener.hears(kind->accessibleName())) << kind->accessibleName().toStdString();
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([&page] { return page.picker() && page.picker()->isVisible(); }))
      << "Return on the kind badge opened no picker";
  Popover& picker = *page.picker();
  auto* choices = picker.findChild<ProgramCategoryPicker*>();
  ASSERT_TRUE(choices);
  EXPECT_TRUE(waitFor([choices] { return QApplication::focusWidget() == choices->automaticRow(); }))
      << "the picker opened with the keyboard on "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  screenshot(QStringLiteral("accessibility-picker"));
  // A popup is no window of the application's tree: a screen reader knows its rows from their focus.
  const KeyboardWalk pickerWalk = walkWithTab(picker, QStringLiteral("accessibility-picker-focus"));
  expectEveryStopReached(picker, pickerWalk);
  ASSERT_FALSE(pickerWalk.reached.empty());
  EXPECT_EQ(pickerWalk.reached.front(), choices->automaticRow()) << "the first Tab went elsewhere";
  std::vector<PickerRow*> pickerRows{choices->automaticRow()};
  pickerRows.insert(pickerRows.end(), choices->optionRows().begin(), choices->optionRows().end());
  for (const PickerRow* row : pickerRows) {
    const auto heard = std::find_if(pickerWalk.events.begin(), pickerWalk.events.end(),
                                    [row](const Spoken& event) { return event.name == row->accessibleName(); });
    ASSERT_NE(heard, pickerWalk.events.end()) << row->accessibleName().toStdString() << " was not heard";
    EXPECT_EQ(heard->role.toStdString(), "radio button") << heard->describe();
    EXPECT_EQ(heard->states.contains(QStringLiteral("checked")), row->isChecked()) << heard->describe();
    EXPECT_TRUE(heard->actions.contains(QStringLiteral("Press"))) << heard->describe();
  }
  const auto& options = ProgramCategoryPicker::options();
  PickerRow* utilities = choices->optionRows().at(
      std::size_t(std::find(options.begin(), options.end(), ProgramBadge::utilities()) - options.begin()));
  ASSERT_TRUE(tabTo(utilities)) << "Tab did not reach Utilities";
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([&page] { return !page.picker() || !page.picker()->isVisible(); }))
      << "Return on Utilities left the picker open";
  ASSERT_TRUE(waitFor([kind] { return QApplication::focusWidget() == kind; })) << "the badge took no keyboard back";
  EXPECT_EQ(kind->accessibleName().toStdString(), "Kind of work: Utilities");
  waitFor([] { return false; }, 500);
  const std::vector<Spoken> heard = listener.stop();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[1].name.toStdString(), choices->automaticRow()->accessibleName().toStdString());
  EXPECT_EQ(heard.back().name.toStdString(), "Kind of work: Utilities");
}

TEST_F(FakePlatformE2ETest, TheUsageAdvisorReadsOnceThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  HistoryReportView* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openAdvisorMonth(page));
  QWidget& advisor = *shell_->controller().windows().advisor();
  screenshot(QStringLiteral("accessibility-advisor"));
  const std::optional<Spoken> tree = accessibleTree(advisor, QStringLiteral("advisor"));
  ASSERT_TRUE(tree);
  std::cout << "usage advisor: " << tree->count() << " elements\n";
  const QStringList headings = advisorHeadings(advisor);
  EXPECT_GE(headings.size(), 4);
  expectReadOnce(*tree, headings);
  int rows = 0;
  for (const FigureGrid* grid : page->findChildren<FigureGrid*>()) {
    if (!grid->isVisible() || rows >= 6) continue;
    for (const Figure& figure : grid->figures()) {
      ++rows;
      expectOneElement(*tree, figure.label + QStringLiteral(", ") + figure.value);
    }
  }
  EXPECT_GE(rows, 4);

  // A chosen day's readout is heard once, as its whole text, its lines not again.
  DayReadoutBar& bar = *page->dayBar();
  bar.step(-1);
  ASSERT_TRUE(waitFor([&bar] { return bar.readoutGrid()->isVisible(); })) << "the day bar shows no readout";
  const std::optional<Spoken> withDay = accessibleTree(advisor, QStringLiteral("advisor-day"));
  ASSERT_TRUE(withDay);
  expectOneElement(*withDay, bar.readoutText());
  for (const Figure& line : bar.readoutGrid()->figures())
    EXPECT_TRUE(withDay->named(line.label + QStringLiteral(", ") + line.value).empty())
        << "the readout's line \"" << line.label.toStdString() << "\" is heard again";

  // The period is one of five.
  std::vector<QAbstractButton*> periods;
  for (int i = 0; i < HistoryRangeControl::segmentCount; ++i) periods.push_back(page->rangeControl()->segment(i));
  expectChoices(*tree, periods);

  const KeyboardWalk walk = walkWithTab(advisor, QStringLiteral("accessibility-advisor-focus"));
  expectEveryStopReached(advisor, walk);
  // Tab follows the page: the header, the report's parts and the footer top to bottom, then the day bar.
  const QWidget* column = page->header()->parentWidget();
  int lastTop = -1;
  for (QWidget* stop : walk.reached) {
    const QWidget* part = stop;
    while (part && part->parentWidget() != column && part != &bar) part = part->parentWidget();
    ASSERT_TRUE(part) << spokenName(*stop).toStdString() << " lies outside the page";
    const int top = part == &bar ? std::numeric_limits<int>::max() : part->geometry().top();
    EXPECT_GE(top, lastTop) << "Tab reached \"" << spokenName(*stop).toStdString() << "\" after a part below it";
    lastTop = std::max(lastTop, top);
  }

  // Tab to Copy Report and Return: the report is on the clipboard.
  QToolButton* copy = page->actionButtons()->copyButton();
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  ASSERT_TRUE(tabTo(copy)) << "Tab did not reach Copy Report";
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([page] { return page->copied(); })) << "Return on Copy Report copied nothing";
  EXPECT_TRUE(QString::fromUtf8(readClipboard(QStringLiteral("UTF8_STRING")))
                  .startsWith(QStringLiteral("# Tidewatcher Usage Advisor\n")));

  // The inspector's stops are its controls, heard by their names: from Done Tab goes on into the day, not
  // to the scroll area that holds it.
  ASSERT_NO_FATAL_FAILURE(investigateTightDay(*page));
  QDialog& inspector = *page->inspectorSheet();
  const KeyboardWalk inspectorWalk = walkWithTab(inspector, QStringLiteral("accessibility-inspector-focus"));
  expectEveryStopReached(inspector, inspectorWalk);
  for (QWidget* stop : inspectorWalk.reached)
    EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop)) << "Tab stopped on a scroll area";
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([&inspector] { return !inspector.isVisible(); })) << "Escape left the inspector open";

  // Share Report's sheet: each focus stop a control, heard by its name.
  page->shareReport();
  QPointer<QDialog> share = page->shareSheet();
  ASSERT_TRUE(share && settled([share] {
                return share->isVisible() && static_cast<ReportShareSheet*>(share.data())->copyButton()->isEnabled();
              }))
      << "the share sheet drew no image";
  const KeyboardWalk shareWalk = walkWithTab(*share, QStringLiteral("accessibility-share-focus"));
  expectEveryStopReached(*share, shareWalk);
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([share] { return !share || !share->isVisible(); })) << "Escape left the share sheet open";
  // The focus goes back to the button that opens the sheet.
  QToolButton* shareButton = page->actionButtons()->shareButton();
  EXPECT_TRUE(waitFor([shareButton] { return QApplication::focusWidget() == shareButton; }))
      << "closed, the share sheet left the focus on "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");

  // Delete History's confirmation: its red button is heard as itself when Tab reaches it.
  page->confirmDelete();
  QPointer<QMessageBox> confirmation = page->deleteConfirmation();
  ASSERT_TRUE(confirmation && waitFor([confirmation] { return confirmation->isVisible(); }));
  const KeyboardWalk deleteWalk = walkWithTab(*confirmation, QStringLiteral("accessibility-delete-focus"), true);
  expectEveryStopReached(*confirmation, deleteWalk);
  for (const Spoken& event : deleteWalk.events) {
    if (event.name == QStringLiteral("Delete History")) {
      EXPECT_EQ(event.role, QStringLiteral("push button"));
    }
  }
  // With the red button focused, it alone is read as focused: not the row that holds it.
  for (QAbstractButton* button : confirmation->buttons()) {
    if (button->text() == QStringLiteral("Delete History")) button->setFocus(Qt::TabFocusReason);
  }
  const std::optional<Spoken> deleteTree = accessibleTree(*confirmation, QStringLiteral("advisor-delete"));
  ASSERT_TRUE(deleteTree);
  QStringList focused;
  deleteTree->visit([&focused](const Spoken& element) {
    if (element.states.contains(QStringLiteral("focused"))) focused << QString::fromStdString(element.describe());
  });
  EXPECT_EQ(focused, QStringList{QStringLiteral("push button \"Delete History\"")});
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([confirmation] { return !confirmation || !confirmation->isVisible(); }));
}

// A day of development and everyday work: each workflow row is one button named by its title, duration and
// advice, with its hint, and shows its focus; the detail sheet's chart is heard by its own label, its legend
// is not.
TEST_F(FakePlatformE2ETest, TheWorkflowsReadOnceThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  HistoryReportView* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openAdvisor(page, QStringLiteral("advisor-workflows")));
  QWidget& advisor = *shell_->controller().windows().advisor();
  auto* workflows = page->findChild<WorkflowsSection*>();
  ASSERT_TRUE(workflows);
  ASSERT_EQ(workflows->rows().size(), 2u) << "the played day recorded no workflows";
  screenshot(QStringLiteral("accessibility-workflows"));
  const std::optional<Spoken> tree = accessibleTree(advisor, QStringLiteral("advisor-workflows"));
  ASSERT_TRUE(tree);
  QStringList parts{QStringLiteral("Your Workflows")};
  for (const QAbstractButton* row : workflows->rows()) parts << row->accessibleName();
  const Spoken* section = holderOf(*tree, parts);
  ASSERT_TRUE(section) << "the section's heading and rows are not in the tree";
  std::cout << "workflows section: " << section->count() << " elements\n";
  expectReadOnce(*section, {QStringLiteral("Your Workflows")});
  // The rest of a day's page too, the RAM card still learning included.
  expectReadOnce(*tree, advisorHeadings(advisor));
  for (const QAbstractButton* row : workflows->rows()) {
    expectOneElement(*tree, row->accessibleName());
    for (const Spoken* element : tree->named(row->accessibleName())) {
      EXPECT_EQ(element->role, QStringLiteral("push button"));
      EXPECT_EQ(element->description, QStringLiteral("Shows the measured sessions"));
    }
  }

  // Development, with three sessions, leads: its sheet has the chart.
  QAbstractButton& development = *workflows->rows().front();
  clickAt(centreOf(development));
  ASSERT_TRUE(waitFor([workflows] { return workflows->detailSheet() && workflows->detailSheet()->isVisible(); }))
      << "the row did not open its sheet";
  QDialog& sheet = *workflows->detailSheet();
  screenshot(QStringLiteral("accessibility-workflow-detail"));
  const std::optional<Spoken> sheetTree = accessibleTree(sheet, QStringLiteral("workflow-detail"));
  ASSERT_TRUE(sheetTree);
  // Its title is found by heading navigation.
  expectReadOnce(*sheetTree, {sheet.windowTitle()});
  ASSERT_EQ(workflows->selected()->sessions.size(), 3u);
  expectOneElement(*sheetTree, WorkflowSessionChart::accessibleLabel(workflows->selected()->sessions));
  for (const QString& legend : {QStringLiteral("No elevated pressure"), QStringLiteral("Some"),
                                QStringLiteral("Frequent"), QStringLiteral("Unknown")})
    EXPECT_TRUE(sheetTree->named(legend).empty()) << "the legend's \"" << legend.toStdString() << "\" is read";
  const KeyboardWalk sheetWalk = walkWithTab(sheet, QStringLiteral("accessibility-workflow-detail-focus"));
  expectEveryStopReached(sheet, sheetWalk);
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([workflows] { return !workflows->selected(); })) << "Escape left the sheet open";

  const KeyboardWalk walk = walkWithTab(advisor, QStringLiteral("accessibility-workflows-focus"));
  expectEveryStopReached(advisor, walk);
  for (const QAbstractButton* row : workflows->rows())
    EXPECT_TRUE(walk.heard.contains(row->accessibleName())) << row->accessibleName().toStdString();

  // "How workflows are recognised" from the keyboard: its popover, a text without controls, takes the keyboard
  // itself and is heard by its title, also at the first Tab.
  QAbstractButton* help = workflows->helpButton();
  advisor.activateWindow();
  help->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(waitFor([help] { return help->hasFocus(); }));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  Popover& helpPopover = *workflows->helpPopover();
  ASSERT_TRUE(waitFor([&helpPopover] { return helpPopover.isVisible(); })) << "Return opened no help";
  EXPECT_TRUE(waitFor([&helpPopover] {
    return QApplication::focusWidget() && helpPopover.isAncestorOf(QApplication::focusWidget());
  })) << "the help took no keyboard";
  screenshot(QStringLiteral("accessibility-workflows-help"));
  const KeyboardWalk helpWalk = walkWithTab(helpPopover, QStringLiteral("accessibility-workflows-help-focus"));
  expectEveryStopReached(helpPopover, helpWalk);
  EXPECT_EQ(helpWalk.heard.join(QStringLiteral(" | ")).toStdString(), "Your workflows");
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([&helpPopover] { return !helpPopover.isVisible(); })) << "Escape left the help open";
}

// Across the year's end (history from Dec 29, 2025, today Jan 2, 2026), a From date in the new year chosen from
// the keyboard alone, as a screen reader's user does: Tab to Custom, Space, Tab to the From field, Up on its
// month steps December into January of the next year; F4 opens the calendar, heard by its field's name and the
// month it shows, each day by its whole date; Left and Return there pick the day before.
TEST_F(FakePlatformE2ETest, AFromDateInTheNewYearIsChosenFromTheKeyboardThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  HistoryReportView* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openAdvisor(page, QStringLiteral("advisor-year-end")));
  QWidget& advisor = *shell_->controller().windows().advisor();
  ASSERT_TRUE(waitFor([&advisor] { return advisor.isActiveWindow(); }));
  HistoryRangeControl& period = *page->rangeControl();
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  ASSERT_TRUE(tabTo(period.segment(4))) << "Tab did not reach Custom";
  xdotool({QStringLiteral("key"), QStringLiteral("space")});
  ASSERT_TRUE(waitFor([&period] { return period.dateRow()->isVisible() && !period.isAnimating(); }))
      << "Custom showed no dates";
  DateField& from = *period.fromPicker();
  const auto chosenFrom = [page] {
    const auto* custom = std::get_if<HistoryRange::Custom>(&page->inputs().range.period);
    return custom ? QDateTime::fromSecsSinceEpoch(qint64(custom->from.secondsSince1970)).date() : QDate();
  };
  ASSERT_EQ(chosenFrom(), QDate(2025, 12, 4));
  FocusListener listener;
  ASSERT_TRUE(tabTo(&from)) << "Tab did not reach the From field";
  ASSERT_EQ(from.currentSection(), QDateTimeEdit::MonthSection);
  xdotool({QStringLiteral("key"), QStringLiteral("Up")});
  ASSERT_TRUE(waitFor([&chosenFrom] { return chosenFrom() == QDate(2026, 1, 2); }))
      << "Up on December gave " << chosenFrom().toString(Qt::ISODate).toStdString();
  screenshot(QStringLiteral("accessibility-year-end-01-stepped"));

  xdotool({QStringLiteral("key"), QStringLiteral("F4")});
  ASSERT_TRUE(waitFor([&from] { return from.calendarWidget() && from.calendarWidget()->isVisible(); }))
      << "F4 opened no calendar";
  const QString calendarName = QStringLiteral("From, January 2026");
  ASSERT_TRUE(listener.hears(calendarName)) << "the calendar was not heard by its name";
  screenshot(QStringLiteral("accessibility-year-end-02-calendar"));
  xdotool({QStringLiteral("key"), QStringLiteral("Left")});
  ASSERT_TRUE(listener.hears(QStringLiteral("Thursday, January 1, 2026"))) << "the day was not heard by its date";
  xdotool({QStringLiteral("key"), QStringLiteral("Left")});
  ASSERT_TRUE(listener.hears(QStringLiteral("Wednesday, December 31, 2025")));
  xdotool({QStringLiteral("key"), QStringLiteral("Right")});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([&from] { return !from.calendarWidget()->isVisible(); })) << "Return left the calendar open";
  EXPECT_TRUE(waitFor([&chosenFrom] { return chosenFrom() == QDate(2026, 1, 1); }))
      << chosenFrom().toString(Qt::ISODate).toStdString();
  screenshot(QStringLiteral("accessibility-year-end-03-picked"));
  const std::vector<Spoken> heard = listener.stop();
  for (const Spoken& event : heard) EXPECT_FALSE(event.name.isEmpty()) << "a focus on " << event.describe();
  const auto calendar = std::find_if(heard.begin(), heard.end(),
                                     [&calendarName](const Spoken& event) { return event.name == calendarName; });
  ASSERT_NE(calendar, heard.end());
  EXPECT_EQ(calendar->role.toStdString(), "table");

  // A whole date typed over the field from the keyboard, its month by name, is taken; a text that is no date
  // is refused, the period kept.
  ASSERT_TRUE(waitFor([&from] { return from.hasFocus(); })) << "the From field lost the keyboard";
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  xdotool({QStringLiteral("type"), QStringLiteral("Dec 30, 2025")});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(waitFor([&chosenFrom] { return chosenFrom() == QDate(2025, 12, 30); }))
      << "typed Dec 30, 2025, chose " << chosenFrom().toString(Qt::ISODate).toStdString();
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  xdotool({QStringLiteral("type"), QStringLiteral("Dex 29, 2025")});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(waitFor([&from] { return from.refused().has_value(); })) << "the text was not refused";
  screenshot(QStringLiteral("accessibility-year-end-04-refused"));
  EXPECT_EQ(chosenFrom(), QDate(2025, 12, 30));
}

// A report without app usage, shared from the keyboard as a new user would: the sheet has no checkbox, holds the
// keyboard itself while the image is drawn and then gives it to Copy Image, where a screen reader hears it; Return
// there puts the PNG on the clipboard, where another program reads it.
TEST_F(FakePlatformE2ETest, ReturnOnAFreshShareSheetCopiesThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  HistoryReportView* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openAdvisor(page, QStringLiteral("history-steady")));
  QWidget& advisor = *shell_->controller().windows().advisor();
  QToolButton* share = page->actionButtons()->shareButton();
  ASSERT_TRUE(waitFor([share, &advisor] { return share->isEnabled() && advisor.isActiveWindow(); }));
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  ASSERT_TRUE(tabTo(share)) << "Tab did not reach Share Report";
  FocusListener listener;
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ReportShareSheet* sheet = nullptr;
  ASSERT_TRUE(settled([page, &sheet] {
    sheet = qobject_cast<ReportShareSheet*>(page->shareSheet());
    return sheet && sheet->isVisible() && sheet->copyButton()->isEnabled();
  })) << "Return on Share Report showed no image";
  EXPECT_FALSE(sheet->checkbox()->isVisible()) << "a report without app usage offers app names";
  EXPECT_TRUE(waitFor([sheet] { return QApplication::focusWidget() == sheet->copyButton(); }))
      << "the ready sheet gave the keyboard to "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  screenshot(QStringLiteral("accessibility-share-fresh"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([sheet] { return sheet->copyButton()->text() == QStringLiteral("Copied"); }))
      << "Return on the fresh sheet copied nothing";
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(readClipboard(QStringLiteral("image/png")), sheet->model().readyImage()->png);
  const std::vector<Spoken> heard = listener.stop();
  QStringList names;
  for (const Spoken& event : heard) {
    names << event.name;
    EXPECT_FALSE(event.name.isEmpty()) << "a focus on " << event.describe();
  }
  EXPECT_TRUE(names.contains(QStringLiteral("Copy Image"))) << names.join(QStringLiteral(" | ")).toStdString();
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([page] { return !page->shareSheet() || !page->shareSheet()->isVisible(); }));
  EXPECT_TRUE(waitFor([share] { return QApplication::focusWidget() == share; }));
}

// The Usage Advisor opens with the keyboard on the period chosen, heard so by a screen reader as the window first
// takes the focus; not on "Record Usage History", which one stray Space would turn off. Tab from there walks on
// through the page, and Shift+Tab back reaches the switch in its place.
TEST_F(FakePlatformE2ETest, TheUsageAdvisorOpensOnThePeriodThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  ASSERT_NO_FATAL_FAILURE(start(false, QStringLiteral("advisor-month")));
  FocusListener listener;
  AppWindows& windows = shell_->controller().windows();
  windows.showUsageAdvisor();
  HistoryReportView* page = nullptr;
  ASSERT_TRUE(settled([this, &page] { return (page = advisorReport()) != nullptr; }));
  ASSERT_TRUE(waitFor([&windows] { return windows.advisor()->isActiveWindow(); }));
  QAbstractButton* chosen = page->rangeControl()->segment(1);
  ASSERT_TRUE(chosen->isChecked());
  ASSERT_TRUE(listener.hears(chosen->accessibleName())) << "the period chosen was not heard with the keyboard";
  EXPECT_EQ(QApplication::focusWidget(), chosen);
  xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
  xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
  EXPECT_TRUE(waitFor([page] { return QApplication::focusWidget() == page->header()->appSwitch(); }));
  xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
  EXPECT_TRUE(waitFor([page] { return QApplication::focusWidget() == page->header()->recordSwitch(); }));
  const std::vector<Spoken> heard = listener.stop();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().name, chosen->accessibleName()) << heard.front().describe();
  EXPECT_EQ(heard.back().name, page->header()->recordSwitch()->accessibleName()) << heard.back().describe();
}

// A Share sheet opened with the mouse, as most open it: what takes the focus on the way to Copy Image is heard by
// a name, never a nameless filler of the page.
TEST_F(FakePlatformE2ETest, AShareSheetOpenedWithTheMouseHearsOnlyNamedStopsThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  HistoryReportView* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(openAdvisor(page, QStringLiteral("history-steady")));
  QWidget& advisor = *shell_->controller().windows().advisor();
  QToolButton* share = page->actionButtons()->shareButton();
  ASSERT_TRUE(waitFor([share, &advisor] {
    return share->isEnabled() && !share->visibleRegion().isEmpty() && advisor.isActiveWindow();
  }));
  FocusListener listener;
  clickAt(centreOf(*share));
  ReportShareSheet* sheet = nullptr;
  ASSERT_TRUE(settled([page, &sheet] {
    sheet = qobject_cast<ReportShareSheet*>(page->shareSheet());
    return sheet && sheet->isVisible() && QApplication::focusWidget() == sheet->copyButton();
  })) << "the sheet gave Copy Image no keyboard";
  ASSERT_TRUE(listener.hears(QStringLiteral("Copy Image")));
  const std::vector<Spoken> heard = listener.stop();
  QStringList names;
  for (const Spoken& event : heard) names << event.describe().c_str();
  for (const Spoken& event : heard) {
    EXPECT_FALSE(event.name.isEmpty()) << "a focus on " << event.describe() << " in "
                                       << names.join(QStringLiteral(" | ")).toStdString();
    EXPECT_NE(event.role, QStringLiteral("filler")) << event.describe();
  }
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([page] { return !page->shareSheet() || !page->shareSheet()->isVisible(); }));
}

// Without a tray the stand-in window's one button is a button to a screen reader, named by what the menu bar would
// say; Return there opens the panel, which takes the keyboard at its first control, heard by its name; Escape
// closes the panel and the stand-in's button is heard again with the keyboard.
TEST_F(FakePlatformE2ETest, ReturnOnTheStandInWindowOpensThePanelThroughTheAccessibilityBus) {
  if (!accessibilityBridgeOn()) GTEST_SKIP() << "run with the accessibility bridge on";
  ASSERT_NO_FATAL_FAILURE(start(false));
  auto& status = static_cast<StatusWindow&>(shell_->controller().statusItem());
  ASSERT_TRUE(waitFor([&status] { return status.window().isVisible() && !status.button().icon().isNull(); }));
  FocusListener listener;
  status.window().activateWindow();
  ASSERT_TRUE(waitFor([&status] { return QApplication::focusWidget() == &status.button(); }))
      << "the stand-in window gave its button no keyboard";
  const std::optional<Spoken> tree = accessibleTree(status.window(), QStringLiteral("stand-in"));
  ASSERT_TRUE(tree);
  const std::vector<const Spoken*> buttons = tree->named(status.button().accessibleName());
  ASSERT_EQ(buttons.size(), 1u) << status.button().accessibleName().toStdString();
  EXPECT_EQ(buttons.front()->role.toStdString(), "push button") << buttons.front()->describe();
  const QString standIn = status.button().accessibleName();
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitFor([this] { return shell_->controller().isPanelVisible(); })) << "Return opened no panel";
  PanelWindow& panel = shell_->controller().panel();
  QWidget* first = nextTabStop(panel, nullptr, true);
  ASSERT_TRUE(first);
  ASSERT_TRUE(waitFor([first] { return QApplication::focusWidget() == first; })) << "the panel took no keyboard";
  ASSERT_TRUE(listener.hears(spokenName(*first))) << spokenName(*first).toStdString();
  screenshot(QStringLiteral("accessibility-stand-in-panel"));
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitFor([this] { return !shell_->controller().isPanelVisible(); })) << "Escape did not close the panel";
  ASSERT_TRUE(waitFor([&status] { return QApplication::focusWidget() == &status.button(); }))
      << "the keyboard did not go back to the stand-in";
  waitFor([] { return false; }, 500);
  const std::vector<Spoken> heard = listener.stop();
  QStringList names;
  for (const Spoken& event : heard) names << event.name;
  ASSERT_GE(heard.size(), 3u) << names.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(heard.front().name, standIn);
  EXPECT_EQ(heard.front().role.toStdString(), "push button");
  EXPECT_TRUE(names.contains(spokenName(*first))) << names.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(heard.back().name, standIn) << names.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace tw

// The interface runs on the real X server here, not offscreen.
int main(int argc, char** argv) {
  qputenv("TZ", "UTC");
  qputenv("QT_QPA_PLATFORM", "xcb");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
