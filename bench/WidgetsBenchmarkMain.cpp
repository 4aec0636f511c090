#include <benchmark/benchmark.h>

#include <QApplication>

// Benchmarks that lay out or paint widgets need an application object; fonts and the symbol
// drawings want one too. Nothing is shown on a screen.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
