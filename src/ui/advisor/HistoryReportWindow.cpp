/*
 * Shows either the live report page or a centred placeholder, decided once in the constructor by
 * whether a recorder was passed. The live page, when there is one, also receives the window's
 * close event.
 */
#include "ui/advisor/HistoryReportWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

#include "ui/advisor/ContentUnavailableView.h"
#include "ui/advisor/LiveHistoryReport.h"
#include "ui/kit/Backdrop.h"

namespace tw {

HistoryReportWindow::HistoryReportWindow(ReportRecorder* recorder, std::optional<ReportHardware> hardware,
                                         const Clock& clock, Scheduler& scheduler, const ViewContext* context,
                                         QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (recorder) {
    live_ = new LiveHistoryReport(*recorder, std::move(hardware), clock, scheduler, context, this);
    layout->addWidget(live_);
    // Returning here leaves the placeholder unbuilt; on the path below, live_ stays null, which
    // closeEvent checks for.
    return;
  }
  auto* backdrop = new Backdrop(Backdrop::Kind::window, context, this);
  backdrop->setMinimumSize(480, 320);
  auto* inner = new QVBoxLayout(backdrop);
  inner->addStretch(1);
  inner->addWidget(
      new ContentUnavailableView(QStringLiteral("chart.bar.xaxis"), QStringLiteral("Usage Advisor Unavailable"),
                                 QStringLiteral("Usage history isn't recorded in this environment."), backdrop));
  inner->addStretch(1);
  layout->addWidget(backdrop);
}

// Qt delivers a close event to the window being closed, not to its child widgets, so the live page
// has to be handed it explicitly. sendEvent runs the page's handler before it returns.
void HistoryReportWindow::closeEvent(QCloseEvent* event) {
  // The window is closing: the refresh loop ends with it.
  if (live_) QCoreApplication::sendEvent(live_, event);
  QWidget::closeEvent(event);
}

}  // namespace tw
