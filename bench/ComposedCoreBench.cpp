// One tick of the core as start-up composes it on the Linux backend: the monitor with the collector
// and recorder it feeds, and the menu-bar item (the tray icon) that follows its label, with the
// queued work the tick leaves for the main thread. Settings and history go to a temporary home; the
// single-instance gate is left out, so that a running copy does not stop the benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/Core.h"
#include "app/Shell.h"
#include "monitor/SystemMonitor.h"
#include "platform/linux/LinuxPlatform.h"

namespace tw {
namespace {

void composedCoreTick(benchmark::State& state) {
  LinuxPlatform platform;
  const std::unique_ptr<Core> core = Core::compose(platform, platform.launchContext());
  // The tray shows no picture, so, as at start-up, the monitor is given no renderer.
  const Shell shell(platform, core->monitor(), /*trayAvailable=*/true);
  SystemMonitor& monitor = core->monitor();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    monitor.tick();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(composedCoreTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw

int main(int argc, char** argv) {
  const QTemporaryDir home;
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
    qputenv(variable, home.path().toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
