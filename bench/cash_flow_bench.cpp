// Speed of the cash-flow forecast's load over a journal of 1 000 000 rows
// and invoice books of 100 000 issued and 100 000 received invoices: the
// bank balance, the 60 days, the overdue totals, the standing payments and
// the running balances, each table read once.
//
// The firm is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_firm.h"
#include "cash/cash_flow.h"
#include "runtime/db/image_writer.h"

namespace {

using obr::Date;
using obr::Decimal;

constexpr int kJournalRows = 1'000'000;
constexpr int kInvoices = 100'000;
// Serves both as the fixed clock's day and as the origin of the invoice dates, so the spread of
// overdue and coming invoices stays the same whatever day the benchmark runs.
const Date kToday = Date::ymd(2024, 6, 14);

class CashFlowFirm {
 public:
  CashFlowFirm() {
    folder_.createTables({"rozvrh", "denik", "odfa", "dofa", "cashsp"});
    auto s = folder_.session();
    folder_.openTables(*s, {"rozvrh", "denik", "odfa", "dofa", "cashsp"});
    obr::db::Workspace& ws = s->data();
    // The default-range generator with a fixed seed, reduced by remainders, gives the same rows on
    // every run, so timings stay comparable.
    std::mt19937 rng(11);
    {
      obr::db::Table& chart = ws.get("rozvrh");
      for (const char* a : {"211.00", "221.00", "221.10", "311.00", "321.00", "501.00", "602.00"}) {
        chart.appendBlank();
        chart.set("ucet", std::string(a));
        // Only 321.00 begins with "32" and gets "P"; the other six accounts get "A".
        chart.set("druh", std::string(a[0] == '3' && a[1] == '2' ? "P" : "A"));
        chart.set("zustatek", Decimal(10000));
      }
      if (!chart.commit()) std::abort();
    }
    {
      obr::db::Table& journal = ws.get("denik");
      obr::db::ImageWriter w(journal);
      // Field positions are looked up once here, not by name in each of the million rows.
      const int fDate = journal.field("datum"), fMd = journal.field("md"), fDal = journal.field("dal"),
                fAmount = journal.field("castka");
      const char* const accounts[] = {"221.00", "311.00", "321.00", "501.00", "602.00", "221.10", "211.00"};
      for (int i = 0; i < kJournalRows; ++i) {
        w.add();
        // Offsets run from 0 to 159 days, so the last posting falls on 8 June 2024, before kToday.
        w.set(fDate, Date::ymd(2024, 1, 1).addDays(static_cast<int>(rng() % 160)));
        w.setString(fMd, accounts[rng() % 7]);
        w.setString(fDal, accounts[rng() % 7]);
        w.set(fAmount, Decimal::fromUnits(static_cast<long long>(rng() % 5'000'000), 2));
      }
      w.finish();
    }
    for (const char* alias : {"odfa", "dofa"}) {
      obr::db::Table& book = ws.get(alias);
      obr::db::ImageWriter w(book);
      const int fKind = book.field("zpupla"), fDue = book.field("datspl"), fPaid = book.field("datzapl"),
                fBase = book.field("castka23"), fVat = book.field("dandph23"), fSoFar = book.field("jizuhr"),
                fFlag = book.field("nedobytne");
      for (int i = 0; i < kInvoices; ++i) {
        w.add();
        w.setString(fKind, i % 20 == 0 ? "H" : "U");
        // The cast to int comes before the subtraction because the generator's result is unsigned:
        // a draw of 0 must give 400 days ago, not wrap around. The largest draw, 499, gives 99
        // days ahead, so about four fifths of the invoices are past due.
        w.set(fDue, kToday.addDays(static_cast<int>(rng() % 500) - 400));
        // Two thirds of the invoices keep an empty payment date; the rest were paid 0 to 99 days
        // before kToday.
        if (i % 3 == 0) w.set(fPaid, kToday.addDays(-static_cast<int>(rng() % 100)));
        w.set(fBase, Decimal::fromUnits(static_cast<long long>(rng() % 10'000'000), 2));
        w.set(fVat, Decimal::fromUnits(static_cast<long long>(rng() % 2'000'000), 2));
        // This overlaps the payment date on every 21st row, which then carries both.
        if (i % 7 == 0) w.set(fSoFar, Decimal::fromUnits(static_cast<long long>(rng() % 100'000), 2));
        if (i % 50 == 0) w.setString(fFlag, "*");
      }
      w.finish();
    }
    {
      obr::db::Table& standing = ws.get("cashsp");
      for (int i = 0; i < 12; ++i) {
        standing.appendBlank();
        // Gives the odd days from 1 to 23 January.
        standing.set("datum", Date::ymd(2024, 1, 1 + i * 2));
        standing.set("druh", std::string(i % 4 == 0 ? "J" : " "));
        standing.set("castka1", Decimal(-1000 * (i + 1)));
        standing.set("predmet", "Platba " + std::to_string(i));
      }
      if (!standing.commit()) std::abort();
    }
  }

  std::unique_ptr<obr::Session> session() {
    auto s = folder_.session();
    s->values().set("QUCOBDOD", Date::ymd(2024, 1, 1));
    s->values().set("QUCOBDDO", Date::ymd(2024, 12, 31));
    folder_.openTables(*s, {"rozvrh", "denik", "odfa", "dofa", "cashsp"});
    return s;
  }

 private:
  obr::bench::BenchFolder folder_{"cashflow", obr::DateTime(kToday, 8, 0, 0)};
};

void BM_CashFlowLoad(benchmark::State& state) {
  // Static, so the firm is written once, outside the timed loop, even if the library calls this
  // function again; its folder goes when the program ends.
  static CashFlowFirm firm;
  auto s = firm.session();
  obr::db::Table& days = s->data().cursor("CASHFL", obr::cash::forecastDayFields());
  for (auto _ : state) {
    const obr::cash::ForecastTotals t = obr::cash::loadForecast(*s, days, s->data().get("cashsp"));
    // Using the result keeps the compiler from dropping the load.
    benchmark::DoNotOptimize(t.inTransit());
  }
  state.counters["journal rows"] = kJournalRows;
  state.counters["invoices"] = 2 * kInvoices;
}
BENCHMARK(BM_CashFlowLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
