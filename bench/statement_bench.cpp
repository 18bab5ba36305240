// Speed of the bank statement screen over 100 000 received invoices and a
// journal of 100 000 rows: the received list (a view of `dofa` under the
// list filter, counted as a grid counts it) for every block and for one
// block, and one statement line opened and saved on an invoice (its
// proposal reads the journal, its save stores journal and invoice as one).
//
// The firm is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"
#include "bank/statement_line.h"
#include "bank/statement_lists.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/table_model.h"
#include "runtime/session.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;

constexpr int kInvoices = 100'000;

class StatementFirm {
 public:
  StatementFirm() {
    folder_.createTables({"dofa", "denik", "doklady"});
    auto s = session();
    obr::db::Table& dofa = s->data().get("dofa");
    obr::db::Table& denik = s->data().get("denik");
    std::mt19937 rng(11);
    const Date start = Date::ymd(2023, 1, 1);
    for (int i = 1; i <= kInvoices; ++i) {
      const std::string block = i % 10 == 0 ? "2" : (i % 3 == 0 ? "10" : "1");
      const std::string key = "K" + std::to_string(i);
      dofa.appendBlank();
      dofa.set("blok", block);
      dofa.set("porci", i);
      dofa.set("zpupla", i % 20 == 0 ? "H" : "U");
      const Date issued = start.addDays(static_cast<int>(rng() % 450));
      dofa.set("datvy", issued);
      if (i % 3 == 1) dofa.set("datzapl", issued.addDays(10));
      dofa.set("predmet", "Dodávka materiálu " + std::to_string(i));
      dofa.set("vazkli", key);
      dofa.set("castka23", Decimal::fromUnits(static_cast<long long>(rng() % 10'000'000), 2));
      dofa.set("dandph23", Decimal::fromUnits(static_cast<long long>(rng() % 2'000'000), 2));
      denik.appendBlank();
      denik.set("datum", issued);
      denik.set("druhdok", "FD");
      denik.set("cisdokl", std::to_string(i));
      denik.set("md", "501.00");
      denik.set("dal", "321.00");
      denik.set("vazkli", key);
      denik.set("castka", Decimal::fromUnits(static_cast<long long>(rng() % 10'000'000), 2));
      if (i % 1000 == 999 && (!dofa.commit() || !denik.commit())) std::abort();
    }
    obr::db::Table& doklady = s->data().get("doklady");
    doklady.appendBlank();
    doklady.set("druh", "VU");
    doklady.set("pbanka", "221.00");
    if (!dofa.commit() || !denik.commit() || !doklady.commit()) std::abort();
  }
  // A session with the books open as the firm opening opens them.
  std::unique_ptr<obr::Session> session() {
    auto s = folder_.session();
    obr::SharedValues& v = s->values();
    v.set("qtypuce", std::string("PU"));
    v.set("qblok", std::string(" "));
    v.set("qstre", std::string(" "));
    v.set("qdatum", Date::ymd(2024, 3, 10));
    v.set("qdruhdokl", std::string("VU  "));
    v.set("qcisdokl", std::string());
    folder_.openTables(*s, {"dofa", "denik", "doklady"});
    return s;
  }

 private:
  obr::bench::BenchFolder folder_{"statement", obr::DateTime(Date::ymd(2024, 3, 31), 8, 0, 0)};
};

StatementFirm& statementFirm() {
  static StatementFirm f;
  return f;
}

void BM_StatementReceivedList(benchmark::State& state) {
  StatementFirm& f = statementFirm();
  for (auto _ : state) {
    auto s = f.session();
    obr::db::Table& dofa = s->data().get("dofa");
    obr::bank::applyListFilter(s->values(), dofa, obr::bank::Book::Received, nullptr);
    obr::ui::TableModel list(dofa);
    list.countAll();
    benchmark::DoNotOptimize(list.rowCount());
    s->values().set("qblok", std::string("1"));
    obr::bank::applyListFilter(s->values(), dofa, obr::bank::Book::Received, nullptr);
    list.reload();
    list.countAll();
    benchmark::DoNotOptimize(list.rowCount());
    s->data().closeAll();
  }
  state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_StatementReceivedList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatementLineOpenAndSave(benchmark::State& state) {
  StatementFirm& f = statementFirm();
  auto s = f.session();
  obr::db::Table& dofa = s->data().get("dofa");
  int invoice = 2;
  for (auto _ : state) {
    dofa.go(invoice);
    invoice += 3;
    obr::bank::publishHandOff(s->values(), obr::bank::invoiceHandOff(dofa, obr::bank::Book::Received,
                                                                     obr::bank::Payment::Czk),
                              obr::bank::Payment::Czk);
    std::optional<obr::bank::OpenedLine> line = obr::bank::openLine(*s, obr::bank::Purpose::Received);
    if (!line) std::abort();
    if (obr::bank::saveLine(*s, *line).end != obr::bank::SaveEnd::Saved) std::abort();
  }
  s->data().closeAll();
}
BENCHMARK(BM_StatementLineOpenAndSave)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
