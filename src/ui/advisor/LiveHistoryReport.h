#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "analysis/ReportHardware.h"

namespace tw {

class Clock;
class HistoryReportView;
class ReportRecorder;
class Scheduler;
class ViewContext;

// The report page linked to the recorder: its inputs read from the recorder and the settings, its
// choices handed to the recorder's operations, and the refresh loop: a load at once, then one 60
// seconds after each load ends, while the window is open. Two pages never load at once through the
// loop: the recorder's loading flag is set for the load and cleared when it ends, even after this
// page is gone.
class LiveHistoryReport final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double refreshInterval = 60;

  LiveHistoryReport(ReportRecorder& recorder, std::optional<ReportHardware> hardware, const Clock& clock,
                    Scheduler& scheduler, const ViewContext* context, QWidget* parent = nullptr);
  ~LiveHistoryReport() override;

  HistoryReportView& page() const { return *page_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void pushInputs();
  void refreshPass();
  void scheduleNext();
  void stop();

  QPointer<ReportRecorder> recorder_;
  std::optional<ReportHardware> hardware_;
  Scheduler& scheduler_;
  HistoryReportView* page_ = nullptr;
  bool running_ = false;
  // Raised when the loop ends, so a load's continuation from before schedules nothing.
  int generation_ = 0;
};

}  // namespace tw
