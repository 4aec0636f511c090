// The Usage Advisor's report page built from a year of history and drawn once, as happens when the
// window opens on "last year" and on every refresh of it: the page is handed the report, lays out
// its sections, charts and day bar, and is drawn at scale 2 with a day selected.
#include <benchmark/benchmark.h>

#include <QImage>

#include "ReportOfUse.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/kit/ViewContext.h"

namespace {

using namespace tw;

constexpr Date kNow{1'700'000'000};

void BM_BuildAndPaintAYearReportPage(benchmark::State& state) {
  ViewContext context;
  context.setReduceMotion(true);
  HistoryReportInputs inputs;
  inputs.report = bench::reportOfUse(365, kNow);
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
