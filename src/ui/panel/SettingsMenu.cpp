/*
 * Builds the gear button's icon and look, and fills the menu behind it. Each opening of the menu
 * runs populate, which clears the menu and builds its items again from the models. Choosing an
 * item writes to a model, and a change signal from the settings or the login item leads through
 * rebuildIfOpen back to populate while the menu is visible. The checkmarks are therefore a
 * snapshot of the models, replaced as a whole and not updated item by item.
 */
#include "ui/panel/SettingsMenu.h"

#include <QActionGroup>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "history/recording/HistoryRecorder.h"
#include "settings/Settings.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/LaunchAtLogin.h"

namespace tw {
namespace {

// Adds a checkable item that hands its new state to `write`. The action is returned so that a
// caller can go on to disable it.
QAction* addToggle(QMenu& menu, const QString& title, bool on, std::function<void(bool)> write) {
  QAction* action = menu.addAction(title);
  action->setCheckable(true);
  action->setChecked(on);
  // Connected after setChecked on purpose: toggled also fires for a change made in code, so an
  // earlier connection would write the value just read back to the model on each build.
  QObject::connect(action, &QAction::toggled, &menu, std::move(write));
  return action;
}

// Some styles draw no text for QMenu::addSection, so a section's title is a disabled item.
void sectionTitle(QMenu& menu, const QString& title) {
  menu.addSeparator();
  menu.addAction(title)->setEnabled(false);
}

// Adds a submenu of which one option can be checked at a time. If `current` equals none of the
// options, nothing starts out checked.
template <typename Value>
void picker(QMenu& menu, const QString& title, const std::vector<std::pair<Value, QString>>& options, Value current,
            std::function<void(Value)> write) {
  QMenu* submenu = menu.addMenu(title);
  // Owned by the submenu, so it goes when populate discards the submenu.
  auto* group = new QActionGroup(submenu);
  group->setExclusive(true);
  for (const auto& [value, label] : options) {
    QAction* action = submenu->addAction(label);
    action->setCheckable(true);
    action->setChecked(value == current);
    group->addAction(action);
    // Uses triggered and not toggled: a new choice in an exclusive group also unchecks the old
    // option, and toggled would then call `write` for both. The init-capture copies the value,
    // because the list of options is gone by the time the user chooses.
    QObject::connect(action, &QAction::triggered, submenu, [write, value = value] { write(value); });
  }
}

// In the label's colour, so it reads in light and in dark.
QIcon gearIcon(const QColor& color) {
  // 32 pixels at a ratio of 2 make a 16 by 16 icon in logical units. The painter works in those
  // units, so the 14-unit square at (1, 1) leaves one unit free on each side. The ratio has to be
  // set before the painter starts on the image.
  QImage image(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(2);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(painter, QStringLiteral("gearshape"), QRectF(1, 1, 14, 14), color);
  painter.end();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

SettingsMenu::SettingsMenu(Settings& settings, LaunchAtLogin& launchAtLogin, HistoryRecorder* history,
                           const ViewContext* context, QWidget* parent)
    : QToolButton(parent),
      settings_(settings),
      launchAtLogin_(launchAtLogin),
      history_(history),
      context_(context),
      menu_(new QMenu(this)) {
  setIcon(gearIcon(Style::primaryText(palette())));
  setAutoRaise(true);
  // A press opens the menu at once; the button has no action of its own.
  setPopupMode(QToolButton::InstantPopup);
  setAccessibleName(QStringLiteral("Settings"));
  setToolTip(QStringLiteral("Settings"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMenu(menu_);
  // aboutToShow comes before the menu appears, so the items are already current when the user sees
  // them.
  connect(menu_, &QMenu::aboutToShow, this, [this] { populate(*menu_); });

  // The loop needs signals of one common type, since the list deduces a single member pointer
  // type. A new item that shows another setting needs its signal here too, or an open menu would
  // keep the old value.
  for (auto signal :
       {&Settings::shownMetricsChanged, &Settings::updateIntervalChanged, &Settings::notifyWhenDrainingChanged,
        &Settings::recordHistoryChanged, &Settings::includeAppUsageChanged, &Settings::showTinyMemoryEntriesChanged,
        &Settings::showUnavailableMemoryEntriesChanged, &Settings::temperatureUnitChanged,
        &Settings::showGaugesChanged})
    connect(&settings_, signal, this, &SettingsMenu::rebuildIfOpen);
  connect(&launchAtLogin_, &LaunchAtLogin::statusChanged, this, &SettingsMenu::rebuildIfOpen);
}

void SettingsMenu::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  // Has to come first: it fills in the button's state, including the HasMenu flag that is then
  // taken out. Only this drawing option changes, so the menu still opens.
  initStyleOption(&option);
  // No menu arrow: the gear says what it opens. (A style sheet would hide it too, but would also keep
  // the button from taking the panel's palette.)
  option.features &= ~QStyleOptionToolButton::HasMenu;
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void SettingsMenu::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  // The colour is fixed in the icon's pixels, so a new palette needs a newly drawn icon.
  if (event->type() == QEvent::PaletteChange) setIcon(gearIcon(Style::primaryText(palette())));
}

// A closed menu needs no work here, because its next opening populates it anyway.
void SettingsMenu::rebuildIfOpen() {
  if (menu_->isVisible()) populate(*menu_);
}

void SettingsMenu::populate(QMenu& menu) {
  menu.clear();
  // clear() removes a submenu's entry but not the submenu itself, which stays a child of the menu;
  // without this loop each rebuild would leave two more behind. Deletion is deferred because
  // deleting at once would change the list of children during the loop, and because a rebuild may
  // be running inside a signal from one of these submenus.
  for (QObject* child : menu.children()) {
    if (qobject_cast<QMenu*>(child)) child->deleteLater();
  }

  // Without a recorder the advisor, both recording toggles and their separator are left out.
  if (HistoryRecorder* history = history_.data()) {
    connect(menu.addAction(QStringLiteral("Usage Advisor…")), &QAction::triggered, this, [this] {
      if (context_ && context_->appWindows()) context_->appWindows()->showUsageAdvisor();
    });
    // The toggles hold a guarded pointer, since the recorder may be destroyed between building the
    // menu and choosing an item; the choice then does nothing. Both write through the recorder,
    // unlike the items further down, which write to the settings directly.
    QPointer<HistoryRecorder> recorder(history);
    addToggle(menu, QStringLiteral("Record Usage History"), history->settings().recordHistory(), [recorder](bool on) {
      if (recorder) recorder->setRecordHistory(on);
    });
    addToggle(menu, QStringLiteral("Include app usage"), settings_.includeAppUsage(), [recorder](bool on) {
      if (recorder) recorder->setIncludeAppUsage(on);
    });
    menu.addSeparator();
  }

  picker<UpdateInterval>(menu, QStringLiteral("Update Every"),
                         {{UpdateInterval::oneSecond, QStringLiteral("1 s")},
                          {UpdateInterval::twoSeconds, QStringLiteral("2 s")},
                          {UpdateInterval::fiveSeconds, QStringLiteral("5 s")}},
                         settings_.updateInterval(),
                         [this](UpdateInterval interval) { settings_.setUpdateInterval(interval); });
  picker<TemperatureUnit>(menu, QStringLiteral("Temperature Unit"),
                          {{TemperatureUnit::celsius, QStringLiteral("Celsius (°C)")},
                           {TemperatureUnit::fahrenheit, QStringLiteral("Fahrenheit (°F)")}},
                          settings_.temperatureUnit(),
                          [this](TemperatureUnit unit) { settings_.setTemperatureUnit(unit); });

  sectionTitle(menu, QStringLiteral("Show in Menu Bar"));
  const std::set<Metric>& shown = settings_.shownMetrics();
  for (const auto& [metric, label] :
       {std::pair{Metric::cpu, QStringLiteral("CPU")}, std::pair{Metric::gpu, QStringLiteral("GPU")},
        std::pair{Metric::ram, QStringLiteral("RAM")}}) {
    QAction* action = addToggle(menu, label, shown.contains(metric),
                                [this, metric = metric](bool on) { settings_.setMetricShown(metric, on); });
    // The last metric shown can't be switched off. With only CPU shown, the CPU item is disabled
    // and GPU and RAM stay available; with CPU and GPU shown, all three can be chosen. The rebuild
    // on shownMetricsChanged brings this up to date in an open menu.
    action->setEnabled(shown != std::set<Metric>{metric});
  }
  addToggle(menu, QStringLiteral("Mini Gauges"), settings_.showGauges(),
            [this](bool on) { settings_.setShowGauges(on); });

  sectionTitle(menu, QStringLiteral("Panel Memory List"));
  addToggle(menu, QStringLiteral("Include Idle Entries (0%, 0.0 GB)"), settings_.showTinyMemoryEntries(),
            [this](bool on) { settings_.setShowTinyMemoryEntries(on); });
  addToggle(menu, QStringLiteral("Include Unavailable Entries"), settings_.showUnavailableMemoryEntries(),
            [this](bool on) { settings_.setShowUnavailableMemoryEntries(on); });
  menu.addSeparator();
  // Turning on asks for permission first; the setting follows the answer.
  addToggle(menu, QStringLiteral("Notify If Draining Battery"), settings_.notifyWhenDraining(),
            [this](bool on) { settings_.setNotifyWhenDraining(on); });

  menu.addSeparator();
  // An entry still awaiting approval counts as on, so choosing the item in that state withdraws it
  // instead of requesting it again.
  const LoginItemStatus status = launchAtLogin_.status();
  addToggle(menu, QStringLiteral("Launch at Login"),
            status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval,
            [this](bool on) { launchAtLogin_.setEnabled(on); });
  // No update items: updates come with the system's packages, and a toggle for checks that never
  // happen would promise what the program does not do.
}

}  // namespace tw
