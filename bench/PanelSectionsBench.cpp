// One repaint of the panel's live sections from one snapshot, as happens on every tick while the
// panel is open: each section is handed the snapshot's fields, then the whole panel row is drawn
// at scale 2. The snapshot is a busy one: full histories, ten cores in two clusters, three GPU apps,
// a memory reading with swap, a thermal reading with two fans.
#include <benchmark/benchmark.h>

#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>

#include "ui/kit/ViewContext.h"
#include "ui/panel/CPUSectionView.h"
#include "ui/panel/GPUSectionView.h"
#include "ui/panel/MemorySectionView.h"
#include "ui/panel/PanelSnapshot.h"
#include "ui/panel/ThermalRow.h"

namespace {

using namespace tw;

constexpr std::uint64_t GiB = 1ull << 30;

PanelSnapshot busySnapshot() {
  PanelSnapshot s;
  for (int i = 0; i < 150; ++i) {
    s.cpuHistory.append(0.5 + 0.4 * ((i * 7) % 11) / 10.0);
    s.gpuHistory.append(0.3 + 0.6 * ((i * 3) % 7) / 6.0);
    s.memoryHistory.append(0.8 + 0.05 * ((i * 5) % 3) / 2.0);
  }
  s.cpu = CPUUsage{0.71, 0.15};
  for (int i = 0; i < 10; ++i) s.coreLoads.push_back(0.3 + 0.07 * i);
  s.busyCores = 6.2;
  s.cpuAlert = AlertLevel::critical;
  s.cpuSustainedFor = 720;
  s.cpuSustainedCores = 8.6;
  s.onBattery = true;
  s.gpu = GPUUsage{0.93, {}, {}, {}};
  s.gpuApps = {{"org.example.PhotoEditor", "Photo Editor", 0.61, false},
               {"org.example.Game", "Tidal Racer", 0.22, false},
               {"org.example.Browser", "Browser", 0, true}};
  s.gpuAlert = AlertLevel::warning;
  MemoryStats memory;
  memory.total = 32 * GiB;
  memory.breakdown = {18 * GiB, 4 * GiB, 2 * GiB, 5 * GiB, 0, 1 * GiB, std::nullopt};
  memory.pressure = MemoryPressure::warning;
  memory.swap = SwapUsage{3 * GiB, 8 * GiB};
  s.memory = memory;
  s.swapActivity = SwapActivity::Reading{300, 2u << 20, 4u << 20};
  s.uptime = 14400;
  s.thermalState = ThermalState::serious;
  s.thermalCelsius = 88.4;
  s.fanRPM = std::vector<std::optional<double>>{4200, 4388};
  return s;
}

// The panel's readings row and memory band, fed as the panel feeds them.
class Sections {
 public:
  Sections() {
    context_.setReduceMotion(true);
    auto* column = new QVBoxLayout(&panel_);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    cpu_ = new CPUSectionView(&context_);
    cpu_->setFixedWidth(338);
    row->addWidget(cpu_, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    gpu_ = new GPUSectionView(&context_, [](const QString&) { return QImage(); });
    right->addWidget(gpu_);
    thermal_ = new ThermalRow;
    right->addWidget(thermal_);
    row->addLayout(right);
    column->addLayout(row);
    memory_ = new MemorySectionView(&context_);
    column->addWidget(memory_);
    panel_.setFixedWidth(740);
    clusters_ = CoreCluster::layout({CoreType{"Performance", 6, 6}, CoreType{"Efficiency", 4, 4}}, 10);
  }

  void show(const PanelSnapshot& s) {
    const SparklineMotion motion{s.uptime.value_or(0), 2};
    cpu_->setFields({s.cpu, s.cpuHistory, clusters_, s.coreLoads, s.busyCores, s.cpuAlert, s.cpuSustainedFor,
                     s.cpuSustainedCores, s.onBattery},
                    motion);
    gpu_->setFields({s.gpu, s.gpuHistory, s.gpuApps, s.gpuAlert}, motion);
    thermal_->setValues({*s.thermalState, s.thermalCelsius, s.fanRPM, TemperatureUnit::celsius, true});
    memory_->setValues(s.memory, s.memoryHistory, s.swapActivity, true);
    memory_->setMotion(motion);
  }

  QWidget& panel() { return panel_; }

 private:
  ViewContext context_;
  QWidget panel_;
  CPUSectionView* cpu_;
  GPUSectionView* gpu_;
  ThermalRow* thermal_;
  MemorySectionView* memory_;
  std::vector<CoreCluster> clusters_;
};

void BM_RepaintAllSectionsFromOneSnapshot(benchmark::State& state) {
  Sections sections;
  PanelSnapshot snapshot = busySnapshot();
  sections.show(snapshot);
  sections.panel().adjustSize();
  QImage image(sections.panel().size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  int tick = 0;
  for (auto _ : state) {
    // Each tick brings a new sample, as the monitor's would.
    snapshot.cpuHistory.append(0.5 + 0.01 * (tick % 40));
    snapshot.coreLoads[static_cast<std::size_t>(tick % 10)] = 0.01 * (tick % 100);
    snapshot.uptime = *snapshot.uptime + 2;
    ++tick;
    sections.show(snapshot);
    image.fill(Qt::transparent);
    sections.panel().render(&image);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_RepaintAllSectionsFromOneSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
