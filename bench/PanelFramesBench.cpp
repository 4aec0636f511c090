// A repaint-driven second of the open panel's moving parts, offscreen: the three sliding graphs and a
// row of eight gliding core bars on the panel's backdrop, handed a new sample at the start of each
// second of a 2-second interval as the panel's redraw hands it. Counted: the graphs' frames, the paint
// events each part gets and the backdrop's own repaints per second of animation, and the process's
// CPU per second. Beside it, the small repaints a tick makes where figures changed, on the rounded
// backdrop of a translucent panel and on a square one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <ctime>
#include <map>

#include "sampling/RingBuffer.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ClusterBars.h"
#include "ui/panel/FlowingSparkline.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/Sparkline.h"

namespace tw {
namespace {

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Counts the paint events of the widgets it watches, by kind.
class PaintCounter final : public QObject {
 public:
  void watch(QWidget* widget, const char* kind) {
    kinds_[widget] = kind;
    widget->installEventFilter(this);
  }
  std::map<std::string, int> take() { return std::exchange(paints_, {}); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_[kinds_[watched]];
    return false;
  }

 private:
  std::map<QObject*, std::string> kinds_;
  std::map<std::string, int> paints_;
};

void openPanelSecond(benchmark::State& state) {
  ViewContext context;
  Backdrop backdrop(Backdrop::Kind::panel, &context);
  auto* layout = new QVBoxLayout(&backdrop);
  PaintCounter counter;
  counter.watch(&backdrop, "backdrop");
  std::vector<Sparkline*> graphs;
  for (int i = 0; i < 3; ++i) {
    auto* graph = new Sparkline(&context, &backdrop);
    layout->addWidget(graph);
    graphs.push_back(graph);
    counter.watch(graph->findChild<FlowingSparkline*>(), "graph");
  }
  auto* bars = new ClusterBars(&context, &backdrop);
  bars->setFixedHeight(26);
  layout->addWidget(bars);
  counter.watch(bars, "bars");
  backdrop.resize(PanelView::panelWidth, 240);
  backdrop.show();

  constexpr double interval = 2;
  RingBuffer<double> history(150);
  double sampledAt = 1000;
  int second = 0;
  const Style::AdaptiveColor tint = Style::alertColor(AlertLevel::none);
  const auto sample = [&] {
    const double load = 0.3 + 0.4 * ((second * 7) % 10) / 10.0;
    history.append(load);
    sampledAt += interval;
    for (Sparkline* graph : graphs) {
      graph->setHistory(history);
      graph->setMotion(SparklineMotion{sampledAt, interval});
    }
    std::vector<std::optional<double>> loads;
    for (int core = 0; core < 8; ++core) loads.emplace_back(((second + core) * 13 % 10) / 10.0);
    bars->setInputs(loads, tint, interval, true);
  };
  for (int i = 0; i < 40; ++i) sample();
  QCoreApplication::processEvents();
  counter.take();

  // The graphs' frames, painted or put on screen at once.
  const auto graphFrames = [&] {
    int frames = 0;
    for (Sparkline* graph : graphs) frames += graph->findChild<FlowingSparkline*>()->motion().frames();
    return frames;
  };
  const int framesBefore = graphFrames();
  double cpu = 0;
  std::map<std::string, double> paints;
  for (auto _ : state) {
    if (second % static_cast<int>(interval) == 0) sample();
    ++second;
    const double before = processSeconds();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    cpu += processSeconds() - before;
    for (const auto& [kind, count] : counter.take()) paints[kind] += count;
  }
  const auto seconds = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_s"] = 1000 * cpu / seconds;
  for (const auto& [kind, count] : paints) state.counters[kind + "_paints_per_s"] = count / seconds;
  state.counters["graph_frames_per_s"] = (graphFrames() - framesBefore) / seconds;
}
BENCHMARK(openPanelSecond)->Iterations(10)->Unit(benchmark::kMillisecond);

void tickRepaintsOnTheBackdrop(benchmark::State& state) {
  ViewContext context;
  Backdrop backdrop(Backdrop::Kind::panel, &context);
  backdrop.setAttribute(Qt::WA_TranslucentBackground);
  backdrop.setCornerRadius(static_cast<double>(state.range(0)));
  backdrop.resize(PanelView::panelWidth, 760);
  backdrop.show();
  QCoreApplication::processEvents();
  // About as many figures as a tick changes, each a line of text.
  for (auto _ : state)
    for (int i = 0; i < 12; ++i) backdrop.repaint(QRect(16 + (i % 3) * 200, 40 + i * 55, 120, 18));
}
BENCHMARK(tickRepaintsOnTheBackdrop)->ArgName("radius")->Arg(0)->Arg(14)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw
