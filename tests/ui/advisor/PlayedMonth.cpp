/*
 * Plays a month of use into a Usage Advisor window and waits for the report to load, so that tests
 * can look at a finished page. The fixture supplies the platform and the recorder, the link asks
 * the recorder for the range, and the window shows what the link holds. Work waits on a manual
 * scheduler, so it is settle that brings the answers in.
 */
#include "PlayedMonth.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <algorithm>
#include <stdexcept>

#include "history/recording/HistoryRecorder.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/LiveHistoryReport.h"

namespace tw::test {

PlayedMonth::PlayedMonth() {
  if (!fixture_.recorder()) throw std::runtime_error("the played month has no recorder");
  link_ = std::make_unique<RecorderLink>(*fixture_.recorder());
  link_->setRange(HistoryRange::last(30));
  window_ = std::make_unique<HistoryReportWindow>(link_.get(), ReportHardware{std::nullopt, 16ull << 30},
                                                  fixture_.platform().clock(), fixture_.platform().manualScheduler(),
                                                  &context_);
  page().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  window_->resize(780, 900);
  window_->show();
  if (!settle([this] { return link_->report().has_value(); })) throw std::runtime_error("the month did not load");
}

HistoryReportView& PlayedMonth::page() { return window_->live()->page(); }

// Dereferences unchecked: the constructor throws if no report arrives.
const HistoryReport& PlayedMonth::report() const { return *link_->report(); }

Format::ReportDates PlayedMonth::dates() const {
  Format::ReportDates dates;
  dates.timeZone = report().window.calendar;
  dates.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  return dates;
}

const HistoryReport::Day& PlayedMonth::day(QDate date) const {
  const HistoryReport& month = report();
  // Midnight is taken in the report's own zone, so the change to summer time is followed.
  const Date start{double(QDateTime(date, QTime(0, 0), month.window.calendar).toSecsSinceEpoch())};
  const auto found = std::ranges::find_if(month.days, [&](const auto& day) { return day.interval.start == start; });
  if (found == month.days.end()) throw std::runtime_error("no such day in the report");
  return *found;
}

bool PlayedMonth::settle(const std::function<bool()>& done) {
  // The store answers on its worker: a bounded number of rounds, each delivering what arrived.
  for (int round = 0; round < 100; ++round) {
    // Due work comes first, since it may queue calls that processEvents then delivers. `done` is
    // asked after both, so at least one round runs.
    fixture_.platform().manualScheduler().runDue();
    QCoreApplication::processEvents();
    if (done()) return true;
  }
  return false;
}

const HistoryReport& playedMonthReport() {
  // The temporary month is gone after this statement, so the report is copied out of it. The first
  // call builds a window and so needs a QApplication.
  static const HistoryReport report = PlayedMonth().report();
  return report;
}

}  // namespace tw::test
