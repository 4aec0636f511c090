#pragma once

#include <QWidget>
#include <optional>

#include "analysis/ReportHardware.h"

namespace tw {

class Clock;
class LiveHistoryReport;
class ReportRecorder;
class Scheduler;
class ViewContext;

// The Usage Advisor window's content: the live report page, or, where the program records no
// history (test and preview runs), a placeholder that says so.
class HistoryReportWindow final : public QWidget {
  Q_OBJECT

 public:
  HistoryReportWindow(ReportRecorder* recorder, std::optional<ReportHardware> hardware, const Clock& clock,
                      Scheduler& scheduler, const ViewContext* context, QWidget* parent = nullptr);

  // None without a recorder.
  LiveHistoryReport* live() const { return live_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  LiveHistoryReport* live_ = nullptr;
};

}  // namespace tw
