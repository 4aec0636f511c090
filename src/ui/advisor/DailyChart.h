#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "sampling/Format.h"
#include "ui/advisor/AccessibleDays.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/kit/Style.h"

namespace tw {

class DaySelection;
class TextView;

// One measure per day over the page's shared day slots: stacked bars, an optional point per day, a
// pale band over days without readings and the page's selected day, which pointing at a day sets.
// Our own drawing; the plot, its axes and the legend below them share the chart's height.
class DailyChart final : public QWidget, public AccessibleDays {
  Q_OBJECT

 public:
  struct Unit {
    enum class Kind { data, hours, percent };
    Kind kind = Kind::hours;
    Format::DataUnit data = Format::DataUnit::gigabytes;  // only for `data`

    static Unit megabytes() { return {Kind::data, Format::DataUnit::megabytes}; }
    static Unit gigabytes() { return {Kind::data, Format::DataUnit::gigabytes}; }
    static Unit hours() { return {Kind::hours, Format::DataUnit::gigabytes}; }
    static Unit percent() { return {Kind::percent, Format::DataUnit::gigabytes}; }

    // The axis floors below which a chart does not shrink.
    double floor() const;
    // "MB", "GB", "h"; none for percent.
    QString suffix() const;

    friend bool operator==(const Unit& a, const Unit& b) {
      return a.kind == b.kind && (a.kind != Kind::data || a.data == b.data);
    }
  };

  using Value = std::function<std::optional<double>(const HistoryReport::Day&)>;
  struct Series {
    QString name;
    // A named or palette colour; none draws in the primary text colour.
    std::optional<std::variant<Style::NamedColor, Style::PaletteColor>> color;
    Value value;
  };

  struct Config {
    Unit unit;
    std::vector<Series> bars;
    std::optional<Series> points;
    std::function<bool(const HistoryReport::Day&)> isRecorded;
    std::function<QString(const HistoryReport::Day&)> describe;
  };

  // Plot, axes and legend; a footnote goes below.
  static constexpr int chartHeight = 140;

  DailyChart(ChartDomain domain, Config config, DaySelection& selection, QWidget* parent = nullptr);

  // A new report's days, drawn in place; equal days change nothing.
  void setDomain(ChartDomain domain);
  const ChartDomain& domain() const { return domain_; }
  // Another measure or unit for the same days.
  void setConfig(Config config);
  const Config& config() const { return config_; }

  double yTop() const;
  // The height a bar is drawn at: a tiny data amount at 2% of the axis, missing and non-finite
  // values at 0.
  double drawnHeight(const HistoryReport::Day& day, const Series& series) const;
  // An hour amount above 0 but too small to see: a marker shows it instead.
  bool isTiny(const HistoryReport::Day& day, const Series& series) const;
  bool hasTinyValues() const;
  // The y-axis marks: fixed quarters for percent, else 1-2-5 steps up to the top.
  std::vector<double> yMarks() const;
  QString axisLabel(double value) const;
  // The names and colours of the legend: bars, the point series, then "No readings".
  QStringList seriesNames() const;
  // The plot's rectangle inside the chart; none without days.
  std::optional<QRectF> plotArea() const;
  // Selects the day under `x` (in the chart's coordinates); outside the plot nothing changes.
  void select(double x);
  // The accessibility texts of the days: weekday (", today so far") and the value read.
  std::vector<DayText> dayTexts() const;
  std::size_t dayCount() const override { return domain_.days.size(); }
  DayText dayText(std::size_t index) const override;
  // The slot of the day at `index` (oldest first) in the chart's coordinates; none without days.
  std::optional<QRectF> dayRect(std::size_t index) const override;
  bool isDaySelected(std::size_t index) const override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refreshFootnote();
  double sum(const HistoryReport::Day& day) const;
  double yMax() const;
  QString dayName(const HistoryReport::Day& day) const;
  double leftMargin() const;
  QColor colorOf(const Series& series, bool dark) const;
  QRectF slot(const HistoryReport::Day& day, const QRectF& plot) const;
  double xFor(Date date, const QRectF& plot) const;
  void paintPlot(QPainter& painter, const QRectF& plot) const;
  void paintAxes(QPainter& painter, const QRectF& plot) const;
  void paintLegend(QPainter& painter, const QRectF& area) const;

  ChartDomain domain_;
  Config config_;
  DaySelection& selection_;
  TextView* footnote_ = nullptr;
};

}  // namespace tw
