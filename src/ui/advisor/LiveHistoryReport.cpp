#include "ui/advisor/LiveHistoryReport.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/ReportRecorder.h"
#include "ui/kit/Clipboard.h"

namespace tw {

LiveHistoryReport::LiveHistoryReport(ReportRecorder& recorder, std::optional<ReportHardware> hardware,
                                     const Clock& clock, Scheduler& scheduler, const ViewContext* context,
                                     QWidget* parent)
    : QWidget(parent), recorder_(&recorder), hardware_(std::move(hardware)), scheduler_(scheduler) {
  HistoryReportActions actions;
  const QPointer<ReportRecorder> link = recorder_;
  actions.onDelete = [link] {
    if (link) link->deleteHistory();
  };
  // The switches go through the recorder, which stores the setting; the page reads it back.
  actions.setRecording = [link](bool record) {
    if (link) link->setRecordHistory(record);
  };
  actions.setAppRecording = [link](bool include) {
    if (link) link->setIncludeAppUsage(include);
  };
  // A period change loads at once, beside a refresh load if one runs; the recorder keeps only the
  // load of the current period. The period already chosen loads nothing.
  actions.setRange = [link](const HistoryRange& range) {
    if (!link || link->range() == range) return;
    link->setRange(range);
    link->loadReport({});
  };
  actions.inspection = recorder.inspectionSource();
  actions.inspectionEpoch = [link]() -> std::int64_t { return link ? link->generation() : 0; };
  actions.clipboard = &Clipboard::system();
  actions.scheduler = &scheduler;
  actions.now = [&clock] { return clock.now(); };
  page_ = new HistoryReportView(std::move(actions), {}, context, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page_);
  connect(&recorder, &ReportRecorder::changed, this, &LiveHistoryReport::pushInputs);
  pushInputs();
}

LiveHistoryReport::~LiveHistoryReport() { stop(); }

void LiveHistoryReport::pushInputs() {
  if (!recorder_) return;
  HistoryReportInputs inputs;
  inputs.report = recorder_->report();
  inputs.hardware = hardware_;
  inputs.isRecording = recorder_->recordHistory();
  inputs.errorMessage = recorder_->errorMessage();
  inputs.resumesAfter = recorder_->resumesAfter();
  inputs.appRecording = recorder_->includeAppUsage();
  inputs.desktopFront = recorder_->desktopFront();
  inputs.range = recorder_->range();
  inputs.temperatureUnit = recorder_->temperatureUnit();
  page_->setInputs(std::move(inputs));
}

void LiveHistoryReport::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (running_) return;
  running_ = true;
  refreshPass();
}

void LiveHistoryReport::closeEvent(QCloseEvent* event) {
  stop();
  QWidget::closeEvent(event);
}

void LiveHistoryReport::stop() {
  if (!running_) return;
  running_ = false;
  ++generation_;
}

void LiveHistoryReport::refreshPass() {
  if (!running_ || !recorder_) return;
  // Another page's refresh load still runs: this pass skips its load.
  if (recorder_->isLoadingReport()) {
    scheduleNext();
    return;
  }
  recorder_->setIsLoadingReport(true);
  const QPointer<ReportRecorder> link = recorder_;
  const QPointer<LiveHistoryReport> self(this);
  const int generation = generation_;
  // The flag is cleared through the recorder, so a page closed meanwhile still clears it; the next
  // pass is counted from the end of this load.
  recorder_->loadReport([link, self, generation] {
    if (link) link->setIsLoadingReport(false);
    if (self && self->generation_ == generation) self->scheduleNext();
  });
}

void LiveHistoryReport::scheduleNext() {
  const int generation = generation_;
  scheduler_.schedule(refreshInterval, this, [this, generation] {
    if (generation == generation_) refreshPass();
  });
}

}  // namespace tw
