#pragma once

#include <QDate>
#include <memory>

#include "ScenarioFixture.h"
#include "history/reading/HistoryReport.h"
#include "sampling/ReportDates.h"
#include "ui/advisor/HistoryReportWindow.h"
#include "ui/advisor/RecorderLink.h"
#include "ui/kit/ViewContext.h"

namespace tw {
class HistoryReportView;
}

namespace tw::test {

// A month of use played through the real recorder and store in Berlin (advisor-month.json): a few
// hours most days, two tight days with swap (the first with seven apps recorded), a day the kernel
// gave no pressure figure, a late night across the change to summer time. The Usage Advisor's window
// shows its last 30 days in US English, 780 wide.
class PlayedMonth {
 public:
  static inline const QDate tightDay{2026, 3, 17};
  static inline const QDate unreadDay{2026, 3, 26};
  static inline const QDate summerTimeDay{2026, 3, 29};

  PlayedMonth();

  HistoryReportWindow& window() { return *window_; }
  HistoryReportView& page();
  const HistoryReport& report() const;
  Format::ReportDates dates() const;
  // The day starting at local midnight of `date`; throws for a day the report does not hold.
  const HistoryReport::Day& day(QDate date) const;
  // Runs the manual clock's due work (the store's answers) and the queued calls until `done` holds.
  bool settle(const std::function<bool()>& done);

 private:
  ScenarioFixture fixture_{QStringLiteral("advisor-month")};
  std::unique_ptr<RecorderLink> link_;
  ViewContext context_;
  std::unique_ptr<HistoryReportWindow> window_;
};

// The last 30 days of the played month as the window first loads them, played once per test
// program; `through` is the moment of the load.
const HistoryReport& playedMonthReport();

}  // namespace tw::test
