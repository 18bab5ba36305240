// Speed of the cash-documents screen over a received book of 100 000 rows,
// a ninth of them cash documents: the list condition composed and the first
// screen of rows shown through the grid's model (which reads the table in
// place and copies nothing), a recomposition with a centre pattern and a
// VAT kind, and the number of a new document (one pass over the book).
//
// The book is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"
#include "cash/documents/cash_documents.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/screens/table_model.h"
#include "runtime/session.h"

namespace {

using obr::Date;
using obr::Decimal;

constexpr int kRows = 100'000;

class Book {
 public:
  Book() {
    obr::data::createMissingTables(obr::data::Folder::Firm, folder_.dir(), &folder_.clock());
    auto s = session();
    obr::db::Table& t = obr::data::firmTable(*s, "dofa");
    std::mt19937 rng(11);
    const char* blocks[] = {"1", "1", "12", "U", "2", "M"};
    const char* centres[] = {"1", "15", "103", "123", "130"};
    const char* kinds[] = {"", "300", "310", "320"};
    for (int i = 0; i < kRows; ++i) {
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
    s->values().set("qblok", std::string("1"));
    s->values().set("qstre", std::string());
    s->values().set("qstrefil", std::string(" "));
    s->values().set("qdphroz", std::string());
    s->values().set("qf3", std::string());
    return s;
  }

 private:
  obr::bench::BenchFolder folder_{"cashdocs", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0)};
};

Book& book() {
  static Book b;
  return b;
}

void BM_CashDocumentsOpen(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& dofa = obr::data::firmTable(*s, "dofa");
  obr::ui::TableModel model(dofa);
  for (auto _ : state) {
    dofa.setFilter(obr::cash::composeCashList(s->values(), dofa.structure()));
    model.reload();
    for (int r = 0; r < 40 && r < model.rowCount(); ++r) benchmark::DoNotOptimize(model.data(model.index(r, 0)));
  }
}
BENCHMARK(BM_CashDocumentsOpen)->Unit(benchmark::kMillisecond);

void BM_CashDocumentsRecompose(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& dofa = obr::data::firmTable(*s, "dofa");
  obr::ui::TableModel model(dofa);
  obr::SharedValues& v = s->values();
  for (auto _ : state) {
    v.set("qstre", std::string("1*3"));
    v.set("qstrefil", obr::cash::centrePattern("1*3"));
    v.set("qdphroz", std::string("310"));
    dofa.setFilter(obr::cash::composeCashList(v, dofa.structure()));
    model.reload();
    for (int r = 0; r < 40 && r < model.rowCount(); ++r) benchmark::DoNotOptimize(model.data(model.index(r, 1)));
    v.set("qdphroz", std::string());
    dofa.setFilter(obr::cash::composeCashList(v, dofa.structure()));
    model.reload();
    for (int r = 0; r < 40 && r < model.rowCount(); ++r) benchmark::DoNotOptimize(model.data(model.index(r, 1)));
  }
}
BENCHMARK(BM_CashDocumentsRecompose)->Unit(benchmark::kMillisecond);

void BM_CashDocumentNextNumber(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& dofa = obr::data::firmTable(*s, "dofa");
  dofa.setFilter(obr::cash::composeCashList(s->values(), dofa.structure()));
  for (auto _ : state) benchmark::DoNotOptimize(obr::cash::nextAddedNumber(dofa, "1"));
}
BENCHMARK(BM_CashDocumentNextNumber)->Unit(benchmark::kMillisecond);

}  // namespace
