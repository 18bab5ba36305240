// Speed of the invoice book's computation over 100 000 issued invoices:
// the whole book read, selected, ordered, summed and written into its work
// table, and each of the table's eight tags built (as the book's list
// builds one when its order is first chosen). The target is under one
// second a run.
//
// The book is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "data/catalogue.h"
#include "ledger/book_table.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;

constexpr int kInvoices = 100'000;

struct LedgerBook {
  fs::path dir = fs::temp_directory_path() / ("obratin-ledger-bench-" + std::to_string(std::random_device{}()));
  obr::db::Workspace ws;
  LedgerBook() {
    fs::create_directories(dir);
    obr::db::Table& t =
        ws.create(dir / "odfa.dbf", obr::data::Catalogue::instance().find("odfa")->fields, "odfa");
    t.setBuffered(true);
    std::mt19937 rng(7);
    const Date start = Date::ymd(2024, 1, 1);
    for (int i = 1; i <= kInvoices; ++i) {
      t.appendBlank();
      t.set("zpupla", "U");
      t.set("blok", i % 5 == 0 ? "2" : "1");
      t.set("porci", Decimal(i));
      t.set("predmet", "Faktura za služby " + std::to_string(rng() % 1000));
      t.set("dodal", Decimal(static_cast<long long>(rng() % 500 + 1)));
      const Date issued = start.addDays(static_cast<int>(rng() % 365));
      t.set("datvy", issued);
      t.set("datum", issued);
      t.set("datspl", issued.addDays(14));
      if (rng() % 3 == 0) t.set("datzapl", issued.addDays(static_cast<int>(rng() % 40)));
      t.set("castka23", Decimal::fromUnits(static_cast<long long>(rng() % 1'000'000), 2));
      t.set("dandph23", Decimal::fromUnits(static_cast<long long>(rng() % 210'000), 2));
      if (i % 1000 == 0) t.commit();
    }
    t.commit();
  }
  ~LedgerBook() {
    ws.closeAll();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_InvoiceBookComputation(benchmark::State& state) {
  static LedgerBook book;
  obr::SharedValues v;
  v.set("datdo", Date::ymd(2024, 12, 31));
  v.set("qdrblok", 3);
  v.set("Qseradfp", 3);
  for (auto _ : state) {
    obr::db::Table* w = obr::ledger::computeInvoiceBook(book.ws, book.dir, v, "V", 0);
    for (const std::string& tag : w->tagNames()) {
      w->setOrder(tag);
      benchmark::DoNotOptimize(w->goTop());
    }
    book.ws.close("soubor");
  }
  state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_InvoiceBookComputation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
