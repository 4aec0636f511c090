// One repaint of the busy-period inspector's minute chart over a whole day of 1440 recorded minutes,
// every one drawn, at scale 2: each minute with CPU readings, some busy, some under memory pressure.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTimeZone>

#include "ui/advisor/InspectorMinuteChart.h"

namespace {

using namespace tw;

// Tuesday, November 14, 2023, 00:00 UTC.
constexpr Date kDayStart{1'699'920'000};

std::vector<MinuteSummary> fullDay() {
  std::vector<MinuteSummary> minutes;
  const std::int64_t first = kDayStart.minuteFloor();
  for (std::int64_t m = 0; m < 1440; ++m) {
    MinuteSummary minute;
    minute.minute = first + m;
    minute.totals.observedSeconds = 60;
    const double load = double((m * 37) % 101) / 100;
    minute.totals.cpu = {60, 60 * load, load >= 0.9 ? 60.0 : 0.0, load};
    minute.totals.memory.pressure = {m % 9 == 0 ? 10.0 : 60.0, m % 9 == 0 ? 50.0 : 0.0, 0, 0};
    minutes.push_back(minute);
  }
  return minutes;
}

void BM_PaintAWholeDayOfMinutes(benchmark::State& state) {
  Format::ReportDates dates;
  dates.timeZone = QTimeZone::utc();
  InspectorMinuteChart chart({kDayStart, kDayStart + 86'400}, fullDay(), dates);
  chart.setSelection(HistoryInspectionModel::MinuteRange{kDayStart.minuteFloor() + 600, kDayStart.minuteFloor() + 660});
  chart.resize(680, chart.sizeHint().height());
  QImage image(chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    chart.render(&image);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_PaintAWholeDayOfMinutes)->Unit(benchmark::kMicrosecond);

}  // namespace
