// The Usage Advisor's report page built from a year of history and drawn once, as happens when the
// window opens on "last year" and on every refresh of it: the page is handed the report, lays out
// its sections, charts and day bar, and is drawn at scale 2 with a day selected.
#include <benchmark/benchmark.h>

#include <QImage>

#include "analysis/HistoryReport.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/kit/ViewContext.h"

namespace {

using namespace tw;

constexpr Date kNow{1'700'000'000};

// A year of use: a few hours most days, pressure now and then, a day off every week.
HistoryReport yearOfUse() {
  const HistoryRange range = HistoryRange::last(365);
  HistoryReport report({}, {}, HistoryWindow(range, kNow, QTimeZone::utc()), kNow, std::nullopt, range);
  for (std::size_t i = 0; i < report.days.size(); ++i) {
    HistoryReport::Day& day = report.days[i];
    if (day.interval.start > kNow || i % 7 == 6) continue;
    const double observed = 3600 * (3 + double(i % 6));
    UsageTotals& t = day.totals;
    t.observedSeconds = observed;
    t.memory.pressure.warning = i % 4 == 0 ? 1800 : 0;
    t.memory.pressure.critical = i % 11 == 0 ? 600 : 0;
    t.memory.pressure.normal = observed - t.memory.pressure.warning - t.memory.pressure.critical;
    t.cpu = {observed, observed * 0.3, 600, 0.95};
    t.swap.counterSeconds = observed;
    t.swap.swappedOut = (i % 5) * (64u << 20);
    t.thermal.nominal = observed;
    day.isSummarized = i + 31 < report.days.size();
    report.totals.merge(t);
  }
  report.firstRecorded = report.days.front().interval.start;
  report.lastRecorded = kNow;
  return report;
}

void BM_BuildAndPaintAYearReportPage(benchmark::State& state) {
  ViewContext context;
  context.setReduceMotion(true);
  HistoryReportInputs inputs;
  inputs.report = yearOfUse();
  inputs.range = HistoryRange::last(365);
  QImage image(QSize(820, 900) * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  for (auto _ : state) {
    HistoryReportView page({}, {}, &context);
    page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    page.setInputs(inputs);
    page.selection().set(inputs.report->days[300].interval.start);
    page.resize(820, 900);
    image.fill(Qt::transparent);
    page.render(&image);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BuildAndPaintAYearReportPage)->Unit(benchmark::kMillisecond);

}  // namespace
