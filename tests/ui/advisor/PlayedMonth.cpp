#include "PlayedMonth.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <stdexcept>

#include "ScenarioFixture.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/RecorderLink.h"

namespace tw::test {
namespace {

HistoryReport playMonth() {
  ScenarioFixture month{QStringLiteral("advisor-month")};
  if (!month.recorder()) throw std::runtime_error("the month was played without a recorder");
  RecorderLink link(*month.recorder());
  link.setRange(HistoryRange::last(30));
  bool loaded = false;
  link.loadReport([&loaded] { loaded = true; });
  // The store answers from its own thread; the recorder's flush runs on the manual scheduler.
  const QDeadlineTimer deadline(60000);
  while (!loaded) {
    if (deadline.hasExpired()) throw std::runtime_error("the played month did not load");
    month.platform().manualScheduler().runDue();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  if (!link.report()) throw std::runtime_error("the played month loaded no report");
  return *link.report();
}

}  // namespace

const HistoryReport& playedMonthReport() {
  static const HistoryReport report = playMonth();
  return report;
}

}  // namespace tw::test
