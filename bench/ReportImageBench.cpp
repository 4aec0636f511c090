// The report image of a month with app lists, drawn at scale 2 and encoded as the PNG that is
// copied: what the share sheet does on the main thread each time it renders.
#include <benchmark/benchmark.h>

#include <QImage>

#include "ReportOfUse.h"
#include "analysis/ReportShareContent.h"
#include "ui/advisor/ReportImageEncoding.h"
#include "ui/advisor/ReportShareImage.h"
#include "ui/advisor/ReportShareModel.h"

namespace {

using namespace tw;

// Serves as the present moment for both the generated history and the share content, so the two
// agree whatever the machine's clock says.
constexpr Date kNow{1'700'000'000};

// Thirty days of use, and eight programs in a minute of each recorded day.
ReportShareContent monthWithApps() {
  HistoryReport report = bench::reportOfUse(30, kNow);
  for (const HistoryReport::Day& day : report.days) {
    // Days with no observed time get no app rows; the negated test would skip a NaN total too.
    if (!(day.totals.observedSeconds > 0)) continue;
    for (int app = 0; app < 8; ++app) {
      AppUsageTotals totals;
      totals.observedSeconds = 60;
      totals.memorySeconds = 60;
      // Bytes held times the 60 seconds observed: app 0 holds 200 MiB throughout, app 7 holds 1600
      // MiB.
      totals.memoryByteSeconds = 60.0 * (app + 1) * (200 << 20);
      // This product is computed in int: 8 * 200 MiB is 1,677,721,600 and fits, but an eleventh
      // app would overflow.
      totals.memoryPeak = (app + 1) * (200 << 20);
      // Runs opposite to memory, from 24 s for app 0 down to 3 s for app 7, so the two rankings
      // differ.
      totals.cpuSeconds = 3.0 * (8 - app);
      totals.cpuObservedSeconds = 60;
      report.apps.minutes.push_back(
          {day.interval.start.minuteFloor(),
           AppIdentity{QStringLiteral("org.example.App%1").arg(app), QStringLiteral("Example App %1").arg(app)},
           totals});
    }
  }
  return ReportShareContent(report, ReportHardware{QStringLiteral("Example CPU"), 16ull << 30}, kNow,
                            QLocale(QLocale::English, QLocale::UnitedStates), true, std::nullopt,
                            QStringLiteral("Whole period"), true, true, std::nullopt);
}

ReportShareModel::Icons icons() {
  ReportShareModel::Icons result;
  for (int app = 0; app < 8; ++app) {
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    // Hues run from 0 to 280; a tenth icon would reach 360, outside the range fromHsv accepts.
    icon.fill(QColor::fromHsv(app * 40, 180, 200));
    // The key has to match the identifier built in monthWithApps.
    result.insert(QStringLiteral("org.example.App%1").arg(app), icon);
  }
  return result;
}

void BM_DrawReportImage(benchmark::State& state) {
  const ReportShareContent content = monthWithApps();
  const ReportShareModel::Icons map = icons();
  for (auto _ : state) {
    // The image object is built anew on each pass, so its construction is timed along with the
    // drawing.
    QImage image = ReportShareImage(content, map).render(2);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_DrawReportImage)->Unit(benchmark::kMillisecond);

void BM_DrawAndEncodeReportImage(benchmark::State& state) {
  const ReportShareContent content = monthWithApps();
  const ReportShareModel::Icons map = icons();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::optional<ReportShareImageOutput> output = ReportShareModel::defaultRenderer(content, map);
    // A render without output counts as 0, and png_bytes reports the last pass only.
    bytes = output ? static_cast<std::size_t>(output->png.size()) : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DrawAndEncodeReportImage)->Unit(benchmark::kMillisecond);

}  // namespace
