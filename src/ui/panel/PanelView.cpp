#include "ui/panel/PanelView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "monitor/SystemMonitor.h"
#include "platform/Clock.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/MemoryDetailFocus.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/AttentionNoticesView.h"
#include "ui/panel/CPUSectionView.h"
#include "ui/panel/FooterView.h"
#include "ui/panel/GPUSectionView.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/MemoryConsumersView.h"
#include "ui/panel/MemorySectionView.h"
#include "ui/panel/ThermalRow.h"
#include "ui/panel/WindowVisibilityObserver.h"

namespace tw {
namespace {

// Passes enough for the list to reach its height: a pass fits the list to the panel's height, and
// the list's room (its progress line's too) follows the list's height one for one.
constexpr int settlePasses = 12;

// Lays `window` out now, innermost layouts first, rather than at the event loop's next passes.
void activateLayouts(QWidget& window) {
  const QList<QWidget*> widgets = window.findChildren<QWidget*>();
  for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget)
    if (QLayout* layout = (*widget)->layout()) layout->activate();
  if (QLayout* layout = window.layout()) layout->activate();
}

// Delivers the resize events a hidden window keeps for its first show, as the show would; true when
// there were any. Widgets that fit themselves to their size (the CPU summary's font) do so then.
bool deliverPendingResizes(QWidget& window) {
  bool delivered = false;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->testAttribute(Qt::WA_PendingResizeEvent)) continue;
    widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent resize(widget->size(), QSize());
    QCoreApplication::sendEvent(widget, &resize);
    delivered = true;
  }
  return delivered;
}

// A hairline between blocks, in the text colour as the system's separators are.
class Divider final : public QWidget {
 public:
  explicit Divider(Qt::Orientation orientation, QWidget* parent = nullptr) : QWidget(parent) {
    hideFromAccessibility(*this);
    if (orientation == Qt::Horizontal) {
      setFixedHeight(1);
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
      setFixedWidth(1);
      setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor ink = Style::primaryText(palette());
    ink.setAlphaF(0.12);
    painter.fillRect(rect(), ink);
  }
};

}  // namespace

PanelView::PanelView(Services services, const ViewContext* context, bool memoryHelpInitiallyShown, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), context_(context) {
  SystemMonitor& monitor = services_.monitor;
  Settings& settings = monitor.settings();
  setAccessibleName(QStringLiteral("Tidewatcher"));
  const int panel = Style::scaled(panelWidth);
  setFixedWidth(panel);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(spacing);

  auto* sections = new QVBoxLayout;
  sections->setSpacing(spacing);
  column->addLayout(sections);

  notices_ = new AttentionNoticesView(context, this);
  notices_->setHelpInitiallyShown(false);
  notices_->setOnExpected([this](const AttentionNotice& notice) { expectForNow(notice); });
  sections->addWidget(notices_);

  auto* readingsRow = new QWidget(this);
  readingsRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(readingsRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(readingsSpacing);
  // Whole pixels: the two columns share what the margins, the gaps and the divider leave, at the
  // default size 675 px as 337 and 338.
  const double shared = (panel - 2 * margin - 2 * readingsSpacing - 1) / 2.0;
  const int leftWidth = static_cast<int>(std::floor(shared));
  const int rightWidth = static_cast<int>(std::ceil(shared));
  cpu_ = new CPUSectionView(context, readingsRow);
  cpu_->setFixedWidth(leftWidth);
  row->addWidget(cpu_, 0, Qt::AlignTop | Qt::AlignLeft);
  row->addWidget(new Divider(Qt::Vertical, readingsRow));
  auto* rightColumn = new QWidget(readingsRow);
  rightColumn->setFixedWidth(rightWidth);
  auto* right = new QVBoxLayout(rightColumn);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(10);
  gpu_ = new GPUSectionView(
      context, [this](const QString& appId) { return GPUSectionView::ownIcon(context_, appId); }, rightColumn);
  right->addWidget(gpu_);
  thermal_ = new ThermalRow(rightColumn);
  right->addWidget(thermal_);
  right->addStretch();
  row->addWidget(rightColumn, 0, Qt::AlignTop | Qt::AlignLeft);
  sections->addWidget(readingsRow);

  sections->addWidget(new Divider(Qt::Horizontal, this));
  memory_ = new MemorySectionView(context, this);
  sections->addWidget(memory_);
  sections->addWidget(new Divider(Qt::Horizontal, this));

  consumers_ = new MemoryConsumersView(context, this);
  consumers_->setHelpInitiallyShown(memoryHelpInitiallyShown);
  consumers_->setScrollerGutter(16);
  consumers_->setInitialSort(MemoryUsageSnapshot::Sort::ram);
  consumers_->setInitialSearch(QString());
  sections->addWidget(consumers_);

  column->addWidget(new Divider(Qt::Horizontal, this));
  footer_ = new FooterView(FooterView::Services{settings, services_.launchAtLogin, monitor.history(),
                                                monitor.hardware(), &VersionInfo::ofThisBuild, services_.quit},
                           context, this);
  column->addWidget(footer_);

  hideFromAccessibility(*new WindowVisibilityObserver([this](bool visible) { visibilityChanged(visible); }, this));

  // What stays live in every state: the notices and the settings (the CPU clusters are read live
  // on every redraw).
  connect(&monitor.appCollector(), &AppUsageCollector::attentionNoticesChanged, this, &PanelView::showNotices);
  for (const auto changed : {&Settings::temperatureUnitChanged, &Settings::updateIntervalChanged,
                             &Settings::showTinyMemoryEntriesChanged, &Settings::showUnavailableMemoryEntriesChanged})
    connect(&settings, changed, this, &PanelView::scheduleRedraw);
  if (context) connect(context, &ViewContext::changed, this, &PanelView::showNotices);

  showNotices();
  followReadings();
  redraw();
}

PanelView::~PanelView() = default;

int PanelView::listHeight(bool noticesShown, double noticeHeight) {
  const int full = Style::scaled(fullListHeight);
  if (!noticesShown || noticeHeight <= 0) return full;
  return std::max(static_cast<int>(std::lround(full - (noticeHeight + spacing))), Style::scaled(minimumListHeight));
}

int PanelView::fittedListHeight(int wanted, int shown, int panelHeight, std::optional<int> limit) {
  if (!limit) return wanted;
  return std::clamp(shown + *limit - panelHeight, std::min(Style::scaled(scrollingFloor), wanted), wanted);
}

void PanelView::setHeightLimit(std::optional<int> limit) {
  if (limit == heightLimit_) return;
  heightLimit_ = limit;
  updateListHeight();
}

int PanelView::currentListHeight() const { return listHeight_; }

void PanelView::visibilityChanged(bool visible) {
  const bool wasVisible = reportedVisible_;
  // A change made in the system's settings while the panel was hidden shows at once.
  if (visible && !wasVisible) {
    services_.launchAtLogin.refreshStatus();
    passesSinceShown_ = 0;
  }
  if (!visible && (wasVisible || !frozen_)) frozen_ = take();
  reportedVisible_ = visible;
  SystemMonitor& monitor = services_.monitor;
  if (monitor.isPanelVisible() != visible) {
    monitor.setPanelVisible(visible);
    monitor.updatePanelViewer();
  }
  followReadings();
  redraw();
}

void PanelView::review(const AttentionNotice& notice) {
  AppWindows* windows = context_ ? context_->appWindows() : nullptr;
  if (!windows) return;
  windows->memoryFocus().showNotice(notice);
  windows->showMemoryWindow();
}

void PanelView::expectForNow(const AttentionNotice& notice) { services_.monitor.appCollector().snooze(notice.id); }

void PanelView::settle() {
  QWidget& panel = *window();
  // Each pass moves the list by no more than the panel is off, so the passes settle.
  for (int pass = 0; pass < settlePasses; ++pass) {
    activateLayouts(panel);
    if (deliverPendingResizes(panel)) continue;
    // Their height at their width, as laid out in a window of the fitted size: read here, since a
    // widget of a hidden window hears of its size only once the window shows.
    if (!notices_->isHidden())
      noticeHeight_ =
          notices_->hasHeightForWidth() ? notices_->heightForWidth(notices_->width()) : notices_->sizeHint().height();
    const int shown = listHeight_;
    updateListHeight();
    if (listHeight_ == shown) return;
  }
}

PanelSnapshot PanelView::take() {
  ++snapshotsTaken_;
  return PanelSnapshot::take(services_.monitor, services_.clock.now());
}

void PanelView::followReadings() {
  const bool live = reportedVisible_ || !frozen_;
  if (live == !readings_.empty()) return;
  if (!live) {
    for (const QMetaObject::Connection& connection : readings_) disconnect(connection);
    readings_.clear();
    return;
  }
  SystemMonitor& monitor = services_.monitor;
  for (const auto changed :
       {&SystemMonitor::cpuChanged, &SystemMonitor::memoryChanged, &SystemMonitor::gpuChanged,
        &SystemMonitor::swapActivityChanged, &SystemMonitor::coreLoadsChanged, &SystemMonitor::busyCoresChanged,
        &SystemMonitor::cpuAlertChanged, &SystemMonitor::gpuAlertChanged, &SystemMonitor::cpuSustainedForChanged,
        &SystemMonitor::cpuSustainedCoresChanged, &SystemMonitor::cpuHistoryChanged, &SystemMonitor::gpuHistoryChanged,
        &SystemMonitor::memoryHistoryChanged, &SystemMonitor::uptimeChanged, &SystemMonitor::thermalStateChanged,
        &SystemMonitor::thermalReadingChanged, &SystemMonitor::fanStatusChanged, &SystemMonitor::onBatteryChanged})
    readings_.push_back(connect(&monitor, changed, this, &PanelView::scheduleRedraw));
  // The GPU list comes from its worker after the tick's own readings were drawn: a list equal to the
  // one shown would only draw the panel a second time.
  readings_.push_back(connect(&monitor, &SystemMonitor::gpuAppsChanged, this, [this] {
    if (redrawPending_ || services_.monitor.gpuApps() != shown_.gpuApps) scheduleRedraw();
  }));
  readings_.push_back(connect(&monitor.appCollector(), &AppUsageCollector::snapshotChanged, this, [this] {
    ++passesSinceShown_;
    scheduleRedraw();
  }));
}

// A tick changes many readings one after another: they are drawn once, from one snapshot.
void PanelView::scheduleRedraw() {
  if (redrawPending_) return;
  redrawPending_ = true;
  QMetaObject::invokeMethod(this, &PanelView::redraw, Qt::QueuedConnection);
}

void PanelView::redraw() {
  redrawPending_ = false;
  const SystemMonitor& monitor = services_.monitor;
  const Settings& settings = monitor.settings();
  shown_ = (reportedVisible_ || !frozen_) ? take() : *frozen_;
  shownList_ = listToShow();
  motion_.reset();
  if (shown_.uptime)
    motion_ = SparklineMotion{*shown_.uptime, static_cast<double>(rawValue(settings.updateInterval()))};

  cpu_->setFields(
      CPUSectionView::Fields{shown_.cpu, shown_.cpuHistory, monitor.coreClusters(), shown_.coreLoads, shown_.busyCores,
                             shown_.cpuAlert, shown_.cpuSustainedFor, shown_.cpuSustainedCores, shown_.onBattery},
      motion_);
  gpu_->setFields(GPUSectionView::Fields{shown_.gpu, shown_.gpuHistory, shown_.gpuApps, shown_.gpuAlert}, motion_);
  thermal_->setVisible(shown_.showsThermalRow());
  if (shown_.showsThermalRow())
    thermal_->setValues(
        ThermalRowValues{shown_.thermalState, shown_.thermalCelsius, shown_.fanRPM, settings.temperatureUnit(), true});
  memory_->setValues(shown_.memory, shown_.memoryHistory, shown_.swapActivity, true);
  memory_->setMotion(motion_);
  consumers_->setSnapshot(shownList_);
  consumers_->setShowTinyEntries(settings.showTinyMemoryEntries());
  consumers_->setShowUnavailableEntries(settings.showUnavailableMemoryEntries());
  footer_->setUptime(shown_.uptime);
}

std::optional<MemoryUsageSnapshot> PanelView::listToShow() const {
  const std::optional<MemoryUsageSnapshot>& live = shown_.memoryApps;
  // Right after a show the collector has no list yet: the one from the last hide stands in.
  if (!live) return frozen_ ? frozen_->memoryApps : std::nullopt;
  // The collector's first pass after a pause has no earlier sample to measure CPU against: until
  // its next pass (3 s later), the list on screen keeps its figures, and the rows they keep listed.
  const bool unmeasured = !live->cpuInterval && passesSinceShown_ < 2 && shownList_ && shownList_->cpuInterval;
  return reportedVisible_ && unmeasured ? shownList_ : live;
}

void PanelView::showNotices() {
  const std::vector<AttentionNotice>& notices = services_.monitor.appCollector().attentionNotices();
  // Reviewing opens the memory window, so it is offered only while a window keeper exists.
  const bool offersReview = context_ && context_->appWindows();
  if (offersReview != offersReview_) {
    offersReview_ = offersReview;
    notices_->setOnReview(offersReview
                              ? AttentionNoticesView::Action([this](const AttentionNotice& notice) { review(notice); })
                              : AttentionNoticesView::Action());
  }
  notices_->setNotices(notices);
  notices_->setVisible(!notices.empty());
  updateListHeight();
}

int PanelView::contentHeight() const { return hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height(); }

void PanelView::updateListHeight() {
  const int wanted = listHeight(!notices_->isHidden(), noticeHeight_);
  listHeight_ = heightLimit_ ? fittedListHeight(wanted, listHeight_, contentHeight(), heightLimit_) : wanted;
  consumers_->setListHeight(listHeight_);
}

}  // namespace tw
