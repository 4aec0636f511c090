/*
 * Checks the daily charts from their time axis to what a screen reader hears. ChartDomain decides
 * which days are labelled, where months start and which day holds a moment; DailyChart scales the
 * bars over that domain, turns a position into a day and describes each day in words. The chosen
 * day lives in a DaySelection outside the chart, so the tests read a choice from it and also set
 * it there. Domains come from generated reports that end at a fixed moment.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include "FakeReportRecorder.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DaySelection.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// This is the evening of Nov 14, 2023 in UTC, so the newest day is unfinished; the \"Today\"
// labels and the month starts below depend on it.
constexpr Date kNow{1'700'000'000};

ChartDomain domainOf(int days) {
  const HistoryReport report = test::makeReport(days, kNow, 3600, HistoryRange::last(days));
  return ChartDomain(report.recordedDays(), test::utcDates());
}

TEST(ChartDomainTest, LabelsAreCountedBackFromTheNewestDay) {
  struct Case {
    int days;
    int step;
  };
  // The step between labels grows with the number of days, from every day for a week to every 14th
  // for 100 days.
  for (const Case& c : std::vector<Case>{{7, 1}, {15, 2}, {30, 7}, {100, 14}}) {
    SCOPED_TRACE(c.days);
    const ChartDomain domain = domainOf(c.days);
    ASSERT_EQ(domain.days.size(), std::size_t(c.days));
    for (int i = 0; i < c.days; ++i) {
      // Counting from the end keeps the newest day labelled: 30 days with step 7 label the indexes
      // 29, 22, 15, 8 and 1.
      const bool labelled = (c.days - 1 - i) % c.step == 0;
      EXPECT_EQ(domain.showsLabel(domain.days[i].interval.start), labelled) << i;
    }
    // The newest day is today, still running.
    EXPECT_EQ(domain.label(domain.days.back().interval.start), "Today");
    // One boundary for each day's start, plus the end of the last day.
    EXPECT_EQ(domain.dayBoundaries().size(), std::size_t(c.days) + 1);
    // The end of the last day is no day's start.
    EXPECT_EQ(domain.label(domain.dayBoundaries().back()), "");
  }
  const ChartDomain week = domainOf(7);
  EXPECT_EQ(week.label(week.days[5].interval.start), test::utcDates().day(week.days[5].interval.start));
}

TEST(ChartDomainTest, LongDomainsMarkMonthStarts) {
  const ChartDomain domain = domainOf(101);
  EXPECT_TRUE(domain.isLong());
  // The limit lies between 100 and 101 days.
  EXPECT_FALSE(domainOf(100).isLong());
  // 101 days ending Nov 14, 2023: Aug 6 through Nov 14 hold three month starts.
  ASSERT_EQ(domain.monthStarts().size(), 3u);
  // The domain begins on Aug 6, after August's own start, so the first mark is September's.
  EXPECT_EQ(test::utcDates().day(domain.monthStarts().front()), "Sep 1");
}

TEST(ChartDomainTest, DayContaining) {
  const ChartDomain domain = domainOf(7);
  const HistoryReport::Day& third = domain.days[2];
  EXPECT_EQ(domain.day(third.interval.start), &domain.days[2]);
  // A day holds its start but not its end: the last second still belongs to it, while the end of
  // the newest day belongs to none.
  EXPECT_EQ(domain.day(third.interval.end - 1), &domain.days[2]);
  EXPECT_EQ(domain.day(domain.days.back().interval.end), nullptr);
  const ChartDomain empty(std::span<const HistoryReport::Day>{}, test::utcDates());
  // Without days the axis shrinks to the given moment, with equal start and end.
  EXPECT_EQ(empty.xDomain(kNow), (DateInterval{kNow, kNow}));
  EXPECT_TRUE(empty.dayBoundaries().empty());
}

// A chart over `values` per day (one series), all days recorded unless the value is absent.
struct Chart {
  // The chart writes to the selection, which therefore stands first and is destroyed after it. The
  // chart itself is made in the constructor's body, once the domain is there.
  DaySelection selection;
  std::unique_ptr<DailyChart> chart;
  ChartDomain domain;

  Chart(DailyChart::Unit unit, std::vector<std::optional<double>> values)
      : domain(domainOf(static_cast<int>(values.size()))) {
    DailyChart::Config config;
    config.unit = unit;
    std::map<double, std::optional<double>> byDay;
    // The callbacks receive a day and not its index, so the values are keyed by the day's start.
    // Value 0 goes to the oldest day.
    for (std::size_t i = 0; i < values.size(); ++i) byDay[domain.days[i].interval.start.secondsSince1970] = values[i];
    // The map is captured by copy because the chart calls this after the constructor has returned.
    config.bars = {{"Series", Style::NamedColor::blue,
                    [byDay](const HistoryReport::Day& day) { return byDay.at(day.interval.start.secondsSince1970); }}};
    // Only an absent value means an unrecorded day; a zero or NaN is still a recorded one.
    config.isRecorded = [byDay](const HistoryReport::Day& day) {
      return byDay.at(day.interval.start.secondsSince1970).has_value();
    };
    config.describe = [](const HistoryReport::Day&) { return QStringLiteral("value"); };
    chart = std::make_unique<DailyChart>(domain, config, selection);
    chart->resize(600, chart->minimumSizeHint().height());
  }
  double drawn(std::size_t index) const { return chart->drawnHeight(domain.days[index], series()); }
  bool tiny(std::size_t index) const { return chart->isTiny(domain.days[index], series()); }
  DailyChart::Series series() const {
    return {"Series", Style::NamedColor::blue, [](const HistoryReport::Day&) { return std::optional<double>(); }};
  }
};

TEST(DailyChartTest, YTopAndDrawnHeights) {
  {
    Chart gb(DailyChart::Unit::gigabytes(), {2.0, 0.03, 0.05, 0.0});
    // The top leaves a tenth above the highest bar: 2.0 * 1.1 = 2.2.
    EXPECT_DOUBLE_EQ(gb.chart->yTop(), 2.2);
    // The heights are read through the chart's own series.
    DailyChart::Series s = {"Series", Style::NamedColor::blue, [&gb](const HistoryReport::Day& day) {
                              const std::vector<double> v{2.0, 0.03, 0.05, 0.0};
                              for (std::size_t i = 0; i < 4; ++i) {
                                if (gb.domain.days[i].interval.start == day.interval.start) return std::optional(v[i]);
                              }
                              return std::optional<double>();
                            }};
    // A bar above zero is drawn at no less than 2% of the top, here 2.2 * 0.02 = 0.044. So 0.03 is
    // raised, 0.05 keeps its height and 0 stays 0.
    EXPECT_DOUBLE_EQ(gb.chart->drawnHeight(gb.domain.days[1], s), 0.044);
    EXPECT_DOUBLE_EQ(gb.chart->drawnHeight(gb.domain.days[2], s), 0.05);
    EXPECT_DOUBLE_EQ(gb.chart->drawnHeight(gb.domain.days[3], s), 0.0);
    // 0.03 was raised too, but only hours report tiny values.
    EXPECT_FALSE(gb.chart->hasTinyValues());
  }
  {
    Chart hours(DailyChart::Unit::hours(), {10.0, 0.2, 0.3});
    EXPECT_DOUBLE_EQ(hours.chart->yTop(), 11);
    // The top is 11 and 2% of it 0.22, so 0.2 h is tiny and 0.3 h is not.
    EXPECT_TRUE(hours.chart->hasTinyValues());
    Chart noTiny(DailyChart::Unit::hours(), {10.0, 0.3});
    EXPECT_FALSE(noTiny.chart->hasTinyValues());
  }
  struct Floor {
    DailyChart::Unit unit;
    std::vector<std::optional<double>> values;
    double top;
  };
  // The highest value has a floor before the tenth is added: 1 for hours and megabytes, 0.1 for
  // gigabytes. Absent values and NaN are passed over, so NaN beside 2.0 gives 2.2.
  for (const Floor& f : std::vector<Floor>{{DailyChart::Unit::hours(), {0.0, 0.0}, 1.1},
                                           {DailyChart::Unit::hours(), {std::nullopt, std::nullopt}, 1.1},
                                           {DailyChart::Unit::gigabytes(), {0.0}, 0.11},
                                           {DailyChart::Unit::megabytes(), {0.5}, 1.1},
                                           {DailyChart::Unit::hours(), {std::nan(""), 2.0}, 2.2}}) {
    Chart c(f.unit, f.values);
    EXPECT_NEAR(c.chart->yTop(), f.top, 1e-12);
  }
  Chart percent(DailyChart::Unit::percent(), {0.3, 0.9});
  // Percentages keep fixed quarter marks up to 1, although the highest value is 0.9.
  EXPECT_EQ(percent.chart->yMarks(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(percent.chart->axisLabel(0.75), "75%");
}

TEST(DailyChartTest, TinyHourValues) {
  struct Case {
    double value;
    bool tiny;
  };
  // Zero is not tiny: there is no bar to raise. The limit is again 0.22 h.
  for (const Case& c : std::vector<Case>{{0.2, true}, {0.3, false}, {0.0, false}}) {
    Chart hours(DailyChart::Unit::hours(), {10.0, c.value});
    EXPECT_EQ(hours.chart->hasTinyValues(), c.tiny) << c.value;
  }
}

TEST(DailyChartTest, AxisLabelsAndLegend) {
  Chart gb(DailyChart::Unit::gigabytes(), {2.0});
  EXPECT_EQ(gb.chart->axisLabel(0.5), "0.5 GB");
  EXPECT_EQ(gb.chart->axisLabel(2), "2 GB");
  EXPECT_EQ(gb.chart->yMarks(), (std::vector<double>{0, 1, 2}));
  Chart hours(DailyChart::Unit::hours(), {10.0});
  EXPECT_EQ(hours.chart->yMarks(), (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(hours.chart->axisLabel(5), "5 h");
  // The legend names \"No readings\" even when every day has a value.
  EXPECT_EQ(hours.chart->seriesNames(), (QStringList{"Series", "No readings"}));
}

// The chart's 140 points hold the plot, the axis labels under it and the legend; only the footnote of
// tiny hours comes below.
TEST(DailyChartTest, PlotAxesAndLegendShareTheChartHeight) {
  Chart plain(DailyChart::Unit::hours(), {10.0, 3.0});
  EXPECT_EQ(DailyChart::chartHeight, 140);
  EXPECT_EQ(plain.chart->minimumSizeHint().height(), DailyChart::chartHeight);
  const QRectF plot = *plain.chart->plotArea();
  // Room below the plot for the day labels and then the legend, inside the chart.
  EXPECT_LE(plot.bottom() + 18 + 20, DailyChart::chartHeight);
  EXPECT_GE(plot.height(), 90);
  Chart tiny(DailyChart::Unit::hours(), {10.0, 0.2});
  ASSERT_TRUE(tiny.chart->hasTinyValues());
  EXPECT_GT(tiny.chart->minimumSizeHint().height(), DailyChart::chartHeight + 4);
}

TEST(DailyChartTest, SelectAtX) {
  Chart chart(DailyChart::Unit::hours(), {1.0, 2.0, std::nullopt, 3.0});
  const QRectF plot = *chart.chart->plotArea();
  // All four days get a slot of the same width, the unrecorded one included.
  const double slot = plot.width() / 4;
  struct Case {
    const char* name;
    double x;
    std::optional<std::size_t> selected;
  };
  // The order matters: the cases share one chart, and those outside the plot expect the day chosen
  // by the case before them. Moving one changes what the next should find.
  const std::vector<Case> cases{
      {"inside the second slot", plot.left() + slot * 1.5, 1},
      {"an unrecorded day is a day too", plot.left() + slot * 2.5, 2},
      {"left of the plot keeps the selection", plot.left() - 3, 2},
      {"right of the plot keeps it", plot.right() + 3, 2},
      {"the first slot", plot.left() + 1, 0},
      {"the same day again keeps it", plot.left() + 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart.chart->select(c.x);
    ASSERT_TRUE(chart.selection.value());
    EXPECT_EQ(*chart.selection.value(), chart.domain.days[*c.selected].interval.start);
  }
}

TEST(DailyChartTest, AnEmptyDomainHasNoPlotAndSelectsNothing) {
  DaySelection selection;
  DailyChart::Config config;
  config.isRecorded = [](const HistoryReport::Day&) { return true; };
  config.describe = [](const HistoryReport::Day&) { return QString(); };
  DailyChart chart(ChartDomain(std::span<const HistoryReport::Day>{}, test::utcDates()), config, selection);
  chart.resize(600, 160);
  EXPECT_FALSE(chart.plotArea());
  chart.select(300);
  EXPECT_FALSE(selection.value());
  // With no values at all the floor still gives the scale a height, 1 * 1.1.
  EXPECT_DOUBLE_EQ(chart.yTop(), 1.1);
}

TEST(DailyChartTest, DayTextsNameTodaySoFarAndNoReadings) {
  Chart chart(DailyChart::Unit::hours(), {1.0, std::nullopt, 2.0});
  const std::vector<DailyChart::DayText> texts = chart.chart->dayTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].value, "value");
  // An unrecorded day never shows the text from describe, which would be \"value\" here.
  EXPECT_EQ(texts[1].value, "No readings");
  EXPECT_TRUE(texts[2].name.endsWith(", today so far"));
  EXPECT_FALSE(texts[0].name.endsWith(", today so far"));
}

// Each day is one accessible child, the "No readings" band too: named by the weekday, the value read
// as its value, selected with the page's day; the chart's own widgets (the footnote) come after.
TEST(DailyChartTest, EachDayIsOneAccessibleChild) {
  // 0.001 h lies far below 2% of the top, which brings in the footnote and with it the fourth
  // child.
  Chart chart(DailyChart::Unit::hours(), {1.0, std::nullopt, 0.001});
  chart.chart->show();
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(chart.chart.get());
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->role(), QAccessible::Chart);
  ASSERT_EQ(spoken->childCount(), 4);  // three days and the footnote
  const std::vector<DailyChart::DayText> texts = chart.chart->dayTexts();
  chart.selection.set(chart.domain.days[1].interval.start);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* day = spoken->child(i);
    ASSERT_NE(day, nullptr);
    // Asking twice must give the same object, since a day is recognised by its pointer in
    // indexOfChild and childAt.
    EXPECT_EQ(day, spoken->child(i));
    EXPECT_EQ(day->parent(), spoken);
    EXPECT_EQ(spoken->indexOfChild(day), i);
    EXPECT_EQ(day->text(QAccessible::Name), texts[static_cast<std::size_t>(i)].name);
    EXPECT_EQ(day->text(QAccessible::Value), texts[static_cast<std::size_t>(i)].value);
    EXPECT_EQ(day->state().selected, i == 1);
    const QRect area = day->rect();
    EXPECT_FALSE(area.isEmpty());
    // Both rect and childAt use screen coordinates, so the centre needs no mapping.
    EXPECT_EQ(spoken->childAt(area.center().x(), area.center().y()), day);
  }
  EXPECT_EQ(spoken->child(1)->text(QAccessible::Value), "No readings");
  EXPECT_TRUE(spoken->child(2)->text(QAccessible::Name).endsWith(", today so far"));
  QAccessibleInterface* footnote = spoken->child(3);
  ASSERT_NE(footnote, nullptr);
  // The footnote is a real widget with its own object, unlike the days, which the chart only
  // draws.
  EXPECT_EQ(footnote->object(), chart.chart->findChild<TextView*>());
  EXPECT_EQ(spoken->indexOfChild(footnote), 3);
}

}  // namespace
}  // namespace tw
