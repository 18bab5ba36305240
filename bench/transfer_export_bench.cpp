// Speed of the export of the issued book into a transfer folder: a book of
// 10 000, 100 000 and 300 000 invoices exported into `odfapr.dbf` of a
// folder of its own. Printed: the time, the processor time and the peak
// resident memory of the export (counted from what the process held before
// it), so that the growth with the book is read off the three sizes.

#include <benchmark/benchmark.h>

#include "bench_firm.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/transfer_export.h"
#include "plain_dbf.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace plain = obr::bench::plain;

void writeBook(const std::filesystem::path& folder, int invoices) {
  const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find("odfa");
  obr::db::Workspace ws;
  obr::db::Table& t =
      ws.open(obr::data::tableFile(layout, folder), "odfa", obr::db::OpenMode{.exclusive = true, .buffered = true});
  for (int i = 0; i < invoices; ++i) {
    t.appendBlank();
    t.set("porci", i + 1);
    t.set("blok", std::string("1"));
    t.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    t.set("datvy", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    t.set("predmet", std::string("Dodávka zboží ") + std::to_string(i));
    t.set("castka23", Decimal::fromUnits(100'000 + i, 2));
    t.set("dandph23", Decimal::fromUnits(21'000, 2));
    t.set("vazkli", std::string("OD") + std::to_string(i));
    if (i % 5000 == 4999 && !t.commit()) std::abort();
  }
  if (!t.commit()) std::abort();
}

void BM_TransferExport(benchmark::State& state) {
  const int invoices = static_cast<int>(state.range(0));
  obr::bench::BenchFolder folder("transfer-export", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0));
  obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
  obr::data::createMissingTables(obr::data::Folder::Root, folder.dir(), &folder.clock());
  writeBook(folder.dir(), invoices);
  const std::filesystem::path out = folder.dir() / "prenos";
  std::filesystem::create_directories(out);
  auto s = folder.session();
  double seconds = 0, processor = 0, peak = 0;
  for (auto _ : state) {
    obr::bench::restartPeak();
    const double heldBefore = obr::bench::statusMegabytes("VmRSS");
    const double cpu = obr::bench::processSeconds();
    const auto began = std::chrono::steady_clock::now();
    const obr::exchange::TransferExport r = obr::exchange::exportIssuedBook(*s, out.string() + "/");
    seconds += plain::secondsSince(began);
    processor += obr::bench::processSeconds() - cpu;
    peak = std::max(peak, obr::bench::statusMegabytes("VmHWM") - heldBefore);
    if (!r.done || r.rows != invoices) state.SkipWithError("the export did not run through");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["invoices"] = invoices;
  state.counters["project_ms"] = seconds / n * 1e3;
  state.counters["cpu_ms"] = processor / n * 1e3;
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_TransferExport)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
