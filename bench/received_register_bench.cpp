// Speed of the invoice register's received page over 100 000 invoices: the
// filter composed and the first screen of rows shown through the grid's
// model (which reads the table in place and copies nothing), a tab switch's
// recomposition with a centre and a VAT kind, and the next number of a new
// invoice in both numbering modes (one pass over the book).
//
// The book is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"
#include "data/open.h"
#include "data/tables.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/register_filter.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"
#include "runtime/screens/table_model.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;
namespace inv = obr::invoices::received;

constexpr int kInvoices = 100'000;

class Book {
 public:
  Book() {
    obr::data::createMissingTables(obr::data::Folder::Firm, folder_.dir(), &folder_.clock());
    auto s = session();
    obr::db::Table& t = obr::data::firmTable(*s, "dofa");
    std::mt19937 rng(7);
    const char* blocks[] = {"1", "1", "12", "U", "2", "M"};
    const char* centres[] = {"1", "15", "25", "51", "120"};
    const char* kinds[] = {"", "300", "310", "320"};
    for (int i = 0; i < kInvoices; ++i) {
      t.appendBlank();
      t.set("blok", std::string(blocks[rng() % 6]));
      t.set("porci", i + 1);
      t.set("stredisko", std::string(centres[rng() % 5]));
      t.set("dphrozli", std::string(kinds[rng() % 4]));
      t.set("zpupla", std::string(i % 9 ? "U" : "H"));
      t.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
      t.set("datvy", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
      t.set("castka23", Decimal::fromUnits(static_cast<long long>(rng() % 3'000'000), 2));
      if (i % 1000 == 999 && !t.commit()) std::abort();
    }
    if (!t.commit()) std::abort();
  }
  std::unique_ptr<obr::Session> session() {
    auto s = folder_.session();
    s->values().set("Qblok", std::string("1"));
    return s;
  }

 private:
  obr::bench::BenchFolder folder_{"register", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0)};
};

Book& book() {
  static Book b;
  return b;
}

// Composing the filter of tab 1 and showing the first rows, as opening the register does.
void BM_RegisterOpens(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& dofa = obr::data::firmTable(*s, "dofa");
  obr::ui::TableModel model(dofa);
  for (auto _ : state) {
    dofa.setFilter(inv::composeFilter(s->values(), dofa.structure(), 1));
    model.reload();
    for (int r = 0; r < 40 && r < model.rowCount(); ++r) benchmark::DoNotOptimize(model.data(model.index(r, 0)));
  }
}
BENCHMARK(BM_RegisterOpens)->Unit(benchmark::kMillisecond);

// A centre pattern and a VAT kind chosen, then back to all kinds: each a recomposition and a redraw.
void BM_RecomposeWithConditions(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& dofa = obr::data::firmTable(*s, "dofa");
  obr::ui::TableModel model(dofa);
  obr::SharedValues& v = s->values();
  for (auto _ : state) {
    v.set("Qstre", std::string("*5"));
    v.set("Qstrefil", std::string("*5"));
    v.set("Qdphroz", std::string("310"));
    dofa.setFilter(inv::composeFilter(v, dofa.structure(), 1));
    model.reload();
    for (int r = 0; r < 40 && r < model.rowCount(); ++r) benchmark::DoNotOptimize(model.data(model.index(r, 1)));
    v.set("Qdphroz", std::string());
    model.reload();
    for (int r = 0; r < 40 && r < model.rowCount(); ++r) benchmark::DoNotOptimize(model.data(model.index(r, 1)));
  }
}
BENCHMARK(BM_RecomposeWithConditions)->Unit(benchmark::kMillisecond);

void BM_NextNumber(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& dofa = obr::data::firmTable(*s, "dofa");
  const obr::db::Predicate filter = inv::composeFilter(s->values(), dofa.structure(), 1);
  dofa.setFilter(filter);
  const int numbering = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(inv::nextInvoiceNumber(dofa, "1", numbering, filter));
}
BENCHMARK(BM_NextNumber)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
