// The two drawings of the status item: the menu-bar picture the monitor asks for whenever what it
// shows changed (here the composed case, two render passes at scale 2, then composed with an ink
// as the fallback window shows it), and the square tray icon drawn at the tray's size.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "ui/panel/MenuBarLabelView.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/TrayIconDrawing.h"

namespace {

using tw::AlertLevel;
using tw::MenuBarReading;
using tw::Metric;

const std::vector<MenuBarReading> kReadings{{Metric::cpu, 0.95, AlertLevel::warning, false},
                                            {Metric::gpu, 0.03, AlertLevel::none, false},
                                            {Metric::ram, 0.61, AlertLevel::none, true}};

void BM_ComposedMenuBarPictureAtScale2(benchmark::State& state) {
  using Layer = tw::MenuBarLabelView::Layer;
  for (auto _ : state) {
    tw::MenuBarImage image{tw::MenuBarRenderer::renderLayer({kReadings, true, AlertLevel::warning, Layer::plain}, 2),
                           tw::MenuBarRenderer::renderLayer({kReadings, true, AlertLevel::warning, Layer::alerts}, 2)};
    QImage shown = tw::MenuBarRenderer::composed(image, QColor(26, 26, 28));
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_ComposedMenuBarPictureAtScale2)->Unit(benchmark::kMicrosecond);

void BM_TrayIconAt22(benchmark::State& state) {
  const tw::TrayIconDrawing drawing{kReadings, AlertLevel::warning, QColor(26, 26, 28)};
  QImage icon(22, 22, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    drawing.paint(painter, QRectF(0, 0, 22, 22));
    painter.end();
    benchmark::DoNotOptimize(icon);
  }
}
BENCHMARK(BM_TrayIconAt22)->Unit(benchmark::kMicrosecond);

}  // namespace
