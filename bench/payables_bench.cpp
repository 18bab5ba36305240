// Speed of the payables list over 100 000 received invoices: the list
// opened over `dofa` restricted to the unpaid invoices (a view of the
// table, counted as a grid counts it), a search applied, and the ageing of
// the debts computed over what it admits.
//
// The firm is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "payments/payables.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/table_model.h"
#include "runtime/session.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;

// Used both to fill the table and to report throughput, so the two stay in step when it is
// changed.
constexpr int kInvoices = 100'000;

// The constructor does the costly filling once; session() then hands out new sessions over the
// same folder, so the timed loop can close everything and begin again without rewriting a row.
class PayablesFirm {
 public:
  PayablesFirm() {
    const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find("dofa");
    obr::data::createTable(layout, folder_.dir(), &folder_.clock());
    auto s = session();
    obr::db::Table& t = s->data().open(obr::data::tableFile(layout, folder_.dir()), "dofa");
    // A fixed seed, so each run gets the same dates and amounts and timings can be compared.
    std::mt19937 rng(7);
    const Date start = Date::ymd(2023, 1, 1);
    for (int i = 1; i <= kInvoices; ++i) {
      t.appendBlank();
      t.set("blok", i % 10 == 0 ? "21" : "10");
      t.set("porci", i);
      t.set("zpupla", i % 20 == 0 ? "H" : "U");
      // Offsets run from 0 to 449 days, so the latest issue date is 25 March 2024. With 14 days
      // added, some debts fall due after `datdo`, 31 March 2024, and others long before it.
      const Date issued = start.addDays(static_cast<int>(rng() % 450));
      t.set("datvy", issued);
      t.set("datspl", issued.addDays(14));
      // Every third invoice gets this date, 33 333 of them; the other 66 667 keep it blank.
      if (i % 3 == 0) t.set("datzapl", issued.addDays(10));
      t.set("predmet", "Dodávka materiálu " + std::to_string(i));
      t.set("vars", std::to_string(2023000000 + i));
      t.set("doduc", std::to_string(100000 + i % 5000) + "/0300");
      t.set("castka23", Decimal::fromUnits(static_cast<long long>(rng() % 10'000'000), 2));
      t.set("dandph23", Decimal::fromUnits(static_cast<long long>(rng() % 2'000'000), 2));
      // Commits at rows 999, 1999 and so on up to 99 999, which keeps the pending rows few. Row
      // 100 000 is left for the commit after the loop.
      if (i % 1000 == 999 && !t.commit()) std::abort();
    }
    if (!t.commit()) std::abort();
  }
  std::unique_ptr<obr::Session> session() {
    auto s = folder_.session();
    obr::SharedValues& v = s->values();
    v.set("datod", Date::ymd(2023, 6, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    v.set("qdrblok", 1);
    v.set("qblok", std::string(" "));
    v.set("qstredi", std::string(4, ' '));
    v.set("qdrdatum", 2);
    v.set("qciucd", std::string("0300"));
    v.set("qvars", std::string("7"));
    v.set("qretez", std::string("materiálu"));
    v.set("qporci", 0);
    v.set("qcastka", 0);
    return s;
  }
  const fs::path& dir() const { return folder_.dir(); }

 private:
  obr::bench::BenchFolder folder_{"payables", obr::DateTime(Date::ymd(2024, 3, 31), 8, 0, 0)};
};

// Built on the first call, which the benchmark makes before its timed loop, so the filling is not
// measured.
PayablesFirm& payablesFirm() {
  static PayablesFirm f;
  return f;
}

void BM_PayablesListSearchAndAgeing(benchmark::State& state) {
  PayablesFirm& f = payablesFirm();
  const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find("dofa");
  for (auto _ : state) {
    auto s = f.session();
    obr::db::Table& dofa = s->data().open(obr::data::tableFile(layout, f.dir()), "dofa");
    obr::data::addCatalogueTags(dofa, layout, 0);
    obr::payments::restrictToUnpaid(dofa);
    dofa.setOrder("datspl");
    obr::ui::TableModel list(dofa);
    // Counted twice on purpose: here over the unpaid rows, and again after the search has been set
    // and the list reloaded.
    list.countAll();
    dofa.setFilter(obr::payments::payablesSearch(*s, dofa, nullptr));
    list.reload();
    list.countAll();
    const obr::payments::PayablesAgeing a = obr::payments::payablesAgeing(dofa, s->values().date("datdo"));
    benchmark::DoNotOptimize(a.owed);
    benchmark::DoNotOptimize(list.rowCount());
    s->data().closeAll();
  }
  // Counts the invoices in the table, not those the search admits.
  state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_PayablesListSearchAndAgeing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
