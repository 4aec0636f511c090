#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "analysis/HistoryInspectionModel.h"
#include "history/reading/HistoryInspection.h"
#include "history/values/AppUsageReport.h"
#include "sampling/ReportDates.h"
#include "sampling/TemperatureUnit.h"

namespace tw {

class ViewContext;

// What the inspector's selected minutes hold: their span, one line per measure, and the apps
// recorded then by CPU time and by RAM footprint. It follows the model and changes nothing. Once
// read, it takes the focus, named by its span, its ring round the span: a scroll area brings its
// span into view, not its middle.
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

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void rebuild();
  QWidget* loaded(const InspectedInterval& interval);
  QWidget* appColumn(const QString& title, const std::vector<AppUsageRow>& rows, AppUsageMetric metric,
                     QWidget* parent);
  // Where the span lies, its ring round it.
  QRect spanRect() const;

  HistoryInspectionModel& model_;
  Format::ReportDates dates_;
  TemperatureUnit unit_;
  const ViewContext* context_;
  QWidget* content_ = nullptr;
  // The span's title and detail, while the minutes are read.
  QWidget* title_ = nullptr;
  QWidget* detail_ = nullptr;
};

}  // namespace tw
