#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "analysis/HistoryInspectionModel.h"
#include "history/AppUsageReport.h"
#include "history/HistoryInspection.h"
#include "sampling/ReportDates.h"
#include "sampling/TemperatureUnit.h"

namespace tw {

class ViewContext;

// What the inspector's selected minutes hold: their span, one line per measure, and the apps
// recorded then by CPU time and by RAM footprint. It follows the model and changes nothing.
class SelectedMinutesReadout final : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::size_t appsPerColumn = 5;

  struct Line {
    QString label;
    QString value;

    friend bool operator==(const Line&, const Line&) = default;
  };

  // "Tue, Mar 5, 10:05 AM – 10:06 AM".
  static QString title(const InspectedInterval& interval, const Format::ReportDates& dates);
  // "1 minute selected · readings in 1 of them · 1 min recorded".
  static QString detail(const InspectedInterval& interval);
  static QString cpuText(const LoadSummary& cpu);
  static QString pressureText(const PressureDurations& pressure);
  static QString swapText(const SwapSummary& swap);
  static std::vector<Line> lines(const UsageTotals& totals, TemperatureUnit unit);
  // The first rows by the metric; rows without an app id never.
  static std::vector<AppUsageRow> column(const std::vector<AppUsageRow>& apps, AppUsageMetric metric);
  static QString noAppsText(const InspectedInterval& interval);

  SelectedMinutesReadout(HistoryInspectionModel& model, Format::ReportDates dates, TemperatureUnit unit,
                         const ViewContext* context, QWidget* parent = nullptr);

  // A new temperature unit from the settings; the minutes shown stay.
  void setUnit(TemperatureUnit unit);

  // The texts shown, top to bottom, for tests.
  QStringList shownTexts() const;

 private:
  void rebuild();
  QWidget* loaded(const InspectedInterval& interval);
  QWidget* appColumn(const QString& title, const std::vector<AppUsageRow>& rows, AppUsageMetric metric,
                     QWidget* parent);

  HistoryInspectionModel& model_;
  Format::ReportDates dates_;
  TemperatureUnit unit_;
  const ViewContext* context_;
  QWidget* content_ = nullptr;
};

}  // namespace tw
