/*
 * Hosts the memory view on a backdrop, keeps it supplied with readings and registers as a viewer
 * of the app collector while it is open. The monitor, the collector and the settings signal
 * changes to one slot, updateReadings, which reads all current values again, so the order in which
 * signals arrive doesn't matter. Showing the window registers the viewer; closing or destroying it
 * takes the registration back, at most once.
 */
#include "ui/detail/MemoryDetailWindow.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "monitor/SystemMonitor.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "ui/detail/MemoryDetailView.h"
#include "ui/detail/ProgramListView.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/Clipboard.h"

namespace tw {

// The context is passed on by address, so it must outlive the window.
MemoryDetailWindow::MemoryDetailWindow(SystemMonitor &monitor, MemoryDetailFocus *focus, const ViewContext &context,
                                       ProgramPageServices pageServices, QWidget *parent)
    : QWidget(parent), monitor_(monitor) {
  auto *backdrop = new Backdrop(Backdrop::Kind::window, &context, this);
  view_ = new MemoryDetailView(focus, &context, backdrop);
  auto *inner = new QVBoxLayout(backdrop);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(view_);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(backdrop);
  Settings &settings = monitor_.settings();
  // The settings are always the monitor's own, whatever the caller passed; the clipboard falls
  // back to the system's only if none was given.
  pageServices.settings = &settings;
  if (!pageServices.clipboard) pageServices.clipboard = &Clipboard::system();
  view_->setPageServices(pageServices);
  connect(&monitor_, &SystemMonitor::memoryChanged, this, &MemoryDetailWindow::updateReadings);
  connect(&monitor_, &SystemMonitor::swapActivityChanged, this, &MemoryDetailWindow::updateReadings);
  connect(&monitor_.appCollector(), &AppUsageCollector::snapshotChanged, this, &MemoryDetailWindow::updateReadings);
  connect(&settings, &Settings::showTinyMemoryEntriesChanged, this, &MemoryDetailWindow::updateReadings);
  connect(&settings, &Settings::showUnavailableMemoryEntriesChanged, this, &MemoryDetailWindow::updateReadings);
  // The signals report only later changes, so the first values are fetched here.
  updateReadings();
}

MemoryDetailWindow::~MemoryDetailWindow() {
  // Leaving the collector may announce an empty reading at once: the views going away take no update.
  disconnect(&monitor_.appCollector(), nullptr, this, nullptr);
  unregisterViewer();
}

void MemoryDetailWindow::updateReadings() {
  const Settings &settings = monitor_.settings();
  view_->list().setMemory(monitor_.memory(), monitor_.swapActivity());
  view_->list().setSwitches(settings.showTinyMemoryEntries(), settings.showUnavailableMemoryEntries());
  view_->setSnapshot(monitor_.appCollector().snapshot());
}

void MemoryDetailWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Once the window has been closed, a further show event does not register it again.
  if (!closed_) registerViewer();
}

void MemoryDetailWindow::closeEvent(QCloseEvent *event) {
  // Set before the registration is given up, so a show event from here on can't renew it.
  closed_ = true;
  unregisterViewer();
  event->accept();
}

// Show events can repeat, so the flag keeps calls to the collector in pairs: two shows and a close
// make one addViewer and one removeViewer.
void MemoryDetailWindow::registerViewer() {
  if (viewer_) return;
  viewer_ = true;
  monitor_.appCollector().addViewer();
}

void MemoryDetailWindow::unregisterViewer() {
  // Destruction after a close gets here a second time and must not remove a viewer twice.
  if (!viewer_) return;
  viewer_ = false;
  monitor_.appCollector().removeViewer();
}

}  // namespace tw
