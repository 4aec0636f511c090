/*
 * Builds the panel's footer: a line about machine and version, three warning rows and a row of
 * buttons. All rows are created once, and refresh() alone decides their texts and which are shown,
 * from the services and the stored uptime. Signals from the settings, the login item and the
 * history recorder lead to refresh(), as does a new uptime. The history recorder, the version and
 * quit callbacks and the context may be absent, and each use checks for that.
 */
#include "ui/panel/FooterView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>

#include "history/recording/HistoryRecorder.h"
#include "sampling/Format.h"
#include "settings/Settings.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/LinkButton.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/SettingsMenu.h"
#include "ui/panel/UsageAdvisorButton.h"

namespace tw {
namespace {

using Style::TextStyle;

// Created without a parent; the layout it is added to hands it to the widget that layout belongs
// to.
TextView* captionText(const QString& text) {
  auto* view = new TextView(text, TextStyle::caption);
  view->setTone(TextTone::secondary());
  return view;
}

TextView* warningText(const QString& text) {
  auto* view = new TextView(text, TextStyle::caption);
  // A warning can carry an error message of any length, so it breaks into lines instead of
  // widening the panel.
  view->setWrapping(true);
  return view;
}

}  // namespace

FooterView::FooterView(Services services, const ViewContext* context, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), context_(context) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* versionLine = new QHBoxLayout;
  versionLine->setSpacing(0);
  machineText_ = captionText(QString());
  versionText_ = captionText(QString());
  versionLine->addWidget(machineText_);
  versionLine->addWidget(versionText_);
  versionLine->addStretch();
  column->addLayout(versionLine);

  launchText_ = warningText(QString());
  // The text is kept in a member because it changes with the login item's state, while the other
  // two warnings are fixed.
  launchRow_ = warningRow(launchText_, nullptr);
  column->addWidget(launchRow_);

  // Without a page to open for notification settings, the warning has no button.
  notificationsRow_ = warningRow(warningText(QStringLiteral("Notifications are off for Tidewatcher.")), nullptr);
  column->addWidget(notificationsRow_);

  auto* details = new LinkButton(QStringLiteral("Details…"), TextStyle::caption);
  connect(details, &QAbstractButton::clicked, this, [this] {
    // Checked at the click, not when the button is built, so windows that become available later
    // are still found.
    if (context_ && context_->appWindows()) context_->appWindows()->showUsageAdvisor();
  });
  historyRow_ = warningRow(warningText(QStringLiteral("Usage history isn't being saved.")), details);
  column->addWidget(historyRow_);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new SettingsMenu(services_.settings, services_.launchAtLogin, services_.history, context));
  // Without a recorder there is no advisor button. The Details button above needs no such check,
  // as its row stays hidden then.
  if (services_.history) {
    auto* advisor = new UsageAdvisorButton;
    connect(advisor, &QAbstractButton::clicked, this, [this] {
      if (context_ && context_->appWindows()) context_->appWindows()->showUsageAdvisor();
    });
    buttons->addWidget(advisor);
  }
  // The panel's own actions are capsules, as the Usage Advisor's and the windows' are: one style for the row.
  auto* systemMonitor = new GlassControl(QStringLiteral("System Monitor"), QString(), context);
  // Shown only where one is installed: a button that did nothing would not say why.
  SystemMonitorApp::offer(context ? context->systemMonitorApp() : nullptr, *systemMonitor, *this);
  buttons->addWidget(systemMonitor);
  buttons->addStretch();
  auto* quit = new GlassControl(QStringLiteral("Quit"), QString(), context);
  quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  quit->setToolTip(QStringLiteral("Quit Tidewatcher (Ctrl+Q)"));
  quit->setAccessibleName(QStringLiteral("Quit Tidewatcher"));
  connect(quit, &QAbstractButton::clicked, this, [this] {
    // The callback may be empty, and calling an empty std::function would throw.
    if (services_.quit) services_.quit();
  });
  buttons->addWidget(quit);
  column->addLayout(buttons);

  // These signals serve only as a prompt: refresh() reads the current state itself, so their order
  // and number do not matter.
  connect(&services_.launchAtLogin, &LaunchAtLogin::statusChanged, this, &FooterView::refresh);
  connect(&services_.launchAtLogin, &LaunchAtLogin::errorMessageChanged, this, &FooterView::refresh);
  connect(&services_.settings, &Settings::notificationsDeniedChanged, this, &FooterView::refresh);
  connect(&services_.settings, &Settings::recordHistoryChanged, this, &FooterView::refresh);
  if (services_.history) connect(services_.history, &HistoryRecorder::errorChanged, this, &FooterView::refresh);
  // Fills in the first state, as the signals report only later changes. It comes last because the
  // rows must have a parent by now: a widget shown without one opens as a window of its own.
  refresh();
}

// Puts the text and the optional button into a new row, which becomes their parent. The row has no
// parent until the caller adds it to a layout.
QWidget* FooterView::warningRow(TextView* text, QWidget* action) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), QSize(14, 14), QSizeF(12, 12),
                                   TextTone::of(Style::NamedColor::yellow)),
                    0, Qt::AlignTop);
  // The text takes all spare width, while the symbol and the button are aligned to the top and so
  // stay beside its first line when it wraps.
  layout->addWidget(text, 1);
  if (action) layout->addWidget(action, 0, Qt::AlignTop);
  return row;
}

void FooterView::setUptime(std::optional<double> uptime) {
  // An unchanged uptime, including one still unknown, costs no refresh.
  if (uptime == uptime_) return;
  uptime_ = uptime;
  refresh();
}

QString FooterView::machineLine(const HardwareInfo& hardware, std::optional<double> uptime) {
  // An unknown uptime shows a dash, so the line keeps its form before the first value arrives.
  return Format::chipLine(hardware.chip, hardware.logicalCores) + QStringLiteral(" · Up ") +
         (uptime ? Format::longDuration(*uptime) : QStringLiteral("–"));
}

QString FooterView::versionText(const std::optional<VersionInfo>& version) {
  if (!version) return {};
  // The separator belongs to this part, so it disappears together with the version. Version 1.2
  // with build 34 gives " · Tidewatcher 1.2 (34)". Both values go in with one call, so a percent
  // sign in the first is not taken for a placeholder.
  return QStringLiteral(" · Tidewatcher %1 (%2)").arg(version->version, version->build);
}

std::optional<QString> FooterView::launchWarning(LoginItemStatus status, const std::optional<QString>& errorMessage) {
  // An error comes before a pending approval, so at most one launch warning is shown.
  if (errorMessage) return QStringLiteral("Launch at login failed: ") + *errorMessage;
  if (status == LoginItemStatus::requiresApproval) return QStringLiteral("Launch at login needs your approval.");
  return std::nullopt;
}

QStringList FooterView::warnings() const {
  QStringList shown;
  // isHidden() tells whether the row itself was hidden, whereas isVisible() would be false for
  // every row while the panel is closed.
  if (!launchRow_->isHidden()) shown << launchText_->text();
  if (!notificationsRow_->isHidden()) shown << QStringLiteral("Notifications are off for Tidewatcher.");
  if (!historyRow_->isHidden()) shown << QStringLiteral("Usage history isn't being saved.");
  return shown;
}

// Works out everything anew from current state and keeps nothing from the last call, so it can be
// called at any time once the constructor has built the widgets.
void FooterView::refresh() {
  machineText_->setText(machineLine(services_.hardware, uptime_));
  const std::optional<VersionInfo> version = services_.version ? services_.version() : std::nullopt;
  versionText_->setText(versionText(version));
  versionText_->setVisible(version.has_value());
  // Gives screen readers the version in words, without the separator and brackets of the visible
  // text.
  versionText_->setAccessibleName(
      version ? QStringLiteral("Tidewatcher version %1, build %2").arg(version->version, version->build) : QString());

  const std::optional<QString> launch =
      launchWarning(services_.launchAtLogin.status(), services_.launchAtLogin.errorMessage());
  launchText_->setText(launch.value_or(QString()));
  launchRow_->setVisible(launch.has_value());
  notificationsRow_->setVisible(services_.settings.notificationsDenied());
  // Shown only if recording is switched on and the recorder reports an error; with recording off,
  // unsaved history is what the user chose. The null check has to come first.
  historyRow_->setVisible(services_.history && services_.history->settings().recordHistory() &&
                          services_.history->error().has_value());
}

}  // namespace tw
