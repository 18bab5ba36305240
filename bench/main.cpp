// The benchmarks' own entry: Google Benchmark's runner, then the Qt
// application some of them need ended here, while Qt's own per-thread
// state still exists (ended by the static destructors at exit it crashes).

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

#include "gui_application.h"

namespace {

std::unique_ptr<QGuiApplication>& application() {
  static std::unique_ptr<QGuiApplication> app;
  return app;
}

}  // namespace

namespace obr::bench {

void ensureGuiApplication() {
  if (application()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "obratin_bench";
  static char* argv[] = {name, nullptr};
  application() = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace obr::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  application().reset();
  return 0;
}
