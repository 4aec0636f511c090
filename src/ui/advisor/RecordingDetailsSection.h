#pragma once

#include <QWidget>
#include <functional>

#include "history/reading/HistoryReport.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/Figures.h"

namespace tw {

class DaySelection;
class Disclosure;
class ViewContext;

// "Recording Details": when the readings began and ended, on how many days, how long in all and
// how complete each metric is, with the recorded hours per day and how long history is kept.
class RecordingDetailsSection final : public QWidget {
  Q_OBJECT

 public:
  static Figures figures(const HistoryReport& report, const Format::ReportDates& dates);
  static DailyChart::Config chart();

  // `expanded` opens the disclosure; the user's toggles go to `onToggle`.
  RecordingDetailsSection(const HistoryReport& report, const ChartDomain& domain, DaySelection& selection,
                          bool expanded, std::function<void(bool)> onToggle, const ViewContext* context,
                          QWidget* parent = nullptr);

  // A new report in place: the disclosure stays as the user left it.
  void setReport(const HistoryReport& report, const ChartDomain& domain);

  Disclosure* disclosure() const { return disclosure_; }
  DailyChart* dailyChart() const { return chart_; }

 private:
  Disclosure* disclosure_;
  FigureGrid* figures_ = nullptr;
  DailyChart* chart_ = nullptr;
};

}  // namespace tw
