// The monthly analysis's profit and loss per account over the demo firm's
// journal of a million rows: the journal read once for all twelve months,
// each month's turnovers put into the chart, the account rows built and
// the outcome stored.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_firm.h"
#include "data/demo_firm.h"
#include "journal/analysis.h"

namespace {

using namespace obr;

const std::filesystem::path& demoRoot() {
  static const std::filesystem::path root = [] {
    const auto r = std::filesystem::temp_directory_path() / "obratin-bench-analysis" / "U2_2024";
    std::filesystem::remove_all(r.parent_path());
    data::DemoOptions o;
    o.months = 12;
    o.journalRows = 1'000'000;
    data::makeDemoInstallation(r, o);
    return r;
  }();
  return root;
}

void BM_AnalysisProfitLossOfAMillionRows(benchmark::State& state) {
  bench::SilentDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  s.values().set("qroot", demoRoot().string() + "/");
  s.values().set("qdirfir", std::string("P1"));
  db::Table& analyza = data::firmTable(s, "analyza");
  db::Table& ridanal = data::firmTable(s, "ridanal");
  ridanal.appendBlank();
  ridanal.set("název", db::Value("VYSLEDOVKA"));
  ridanal.set("cesta", db::Value(s.firmFolder().string() + "/"));
  ridanal.set("kamjeste", db::Value("VYSL"));
  const journal::analysis::ControlRow row = journal::analysis::controlRow(ridanal);
  for (auto _ : state) {
    const journal::analysis::RunResult r = journal::analysis::runControlRows(s, analyza, {row});
    if (r.outcome != journal::analysis::RunResult::Stored) state.SkipWithError(r.message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_AnalysisProfitLossOfAMillionRows)->Unit(benchmark::kMillisecond);

}  // namespace
