#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "history/values/WorkflowReport.h"
#include "sampling/ReportDates.h"
#include "ui/kit/Style.h"

namespace tw {

// One workflow's sessions over time: an upright rule at each start, as tall as the session lasted,
// coloured by how much of its known time had elevated memory pressure.
class WorkflowSessionChart final : public QWidget {
  Q_OBJECT

 public:
  struct Tone {
    Style::NamedColor color;
    double opacity = 1;
    friend bool operator==(const Tone&, const Tone&) = default;
  };
  // Which fields the date labels show, by the span of the starts.
  enum class DateFormat { hourMinute, dayMonthHour, dayMonth };

  static constexpr int chartHeight = 120;
  static constexpr int ruleWidth = 5;
  static constexpr int padding = 14;

  static Tone sessionTone(const WorkflowReport::Session& session);
  static DateFormat axisDateFormat(const std::vector<WorkflowReport::Session>& sessions);
  static QString dateLabel(Date date, DateFormat format, const Format::ReportDates& dates);
  // The duration of a whole number of minutes; none for a value that is not one.
  static std::optional<QString> minutesLabel(double minutes);
  // About three steps of round durations (15 min, 30 min, 1 h, 2 h…) up to the longest session, and about
  // four round clock times or days.
  static std::vector<double> minuteTicks(const std::vector<WorkflowReport::Session>& sessions);
  static std::vector<Date> dateTicks(const std::vector<WorkflowReport::Session>& sessions,
                                     const Format::ReportDates& dates);
  // "5 sessions over time, 2 with elevated memory pressure"
  static QString accessibleLabel(const std::vector<WorkflowReport::Session>& sessions);

  WorkflowSessionChart(std::vector<WorkflowReport::Session> sessions, Format::ReportDates dates,
                       QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<WorkflowReport::Session> sessions_;
  Format::ReportDates dates_;
};

}  // namespace tw
