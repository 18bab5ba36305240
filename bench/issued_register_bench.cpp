// Speed of the invoice register's issued page over 100 000 invoices: the
// filter composed and the first screen of rows shown through the grid's
// model (which reads the book in place and copies nothing), a refilter by
// block, centre and VAT kind, a search by subject text and by payment date,
// a heading's order with the walk to the first gap of the numbers, and the
// next number of a printable invoice in a block.
//
// The book is written once per run into a temporary folder and removed when
// the program ends.
//
// Then the page redrawn after another user (another opening of the same
// folder) stored one invoice: a new one appended, or one rewritten in
// place, beside the redraw with no commit between, over 100,000 and
// 1,000,000 invoices (TMPDIR=/dev/shm keeps the larger book off the disk).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"
#include "data/open.h"
#include "data/tables.h"
#include "invoices/issued/register_page.h"
#include "invoices/received/register_filter.h"
#include "invoices/received/register_rules.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/table_model.h"
#include "runtime/session.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;
namespace received = obr::invoices::received;

constexpr int kInvoices = 100'000;

class IssuedBook {
 public:
  explicit IssuedBook(int invoices = kInvoices) {
    obr::data::createMissingTables(obr::data::Folder::Firm, folder_.dir(), &folder_.clock());
    auto s = session();
    obr::db::Table& t = obr::data::firmTable(*s, "odfa");
    std::mt19937 rng(11);
    const char* blocks[] = {"1", "1", "12", "U", "2", "M"};
    const char* centres[] = {"1", "15", "25", "51", "120"};
    const char* kinds[] = {"", "410", "420", "428"};
    const char* subjects[] = {"Prodej zboží", "Služby \"servis\"", "Nájem", "Doprava"};
    for (int i = 0; i < invoices; ++i) {
      t.appendBlank();
      t.set("blok", std::string(blocks[rng() % 6]));
      t.set("porci", i % 990'000 + 1);  // the field holds six digits
      t.set("stredisko", std::string(centres[rng() % 5]));
      t.set("dphrozli", std::string(kinds[rng() % 4]));
      t.set("zpupla", std::string(i % 9 ? "U" : "H"));
      t.set("predmet", std::string(subjects[rng() % 4]));
      t.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
      t.set("datvy", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
      if (i % 3 == 0) t.set("datzapl", Date::ymd(2024, 1 + (i / 3) % 12, 1 + i % 28));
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
  obr::bench::BenchFolder folder_{"issued", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0)};
};

IssuedBook& book() {
  static IssuedBook b;
  return b;
}

void showFirstScreen(obr::ui::TableModel& model) {
  model.reload();
  for (int r = 0; r < 40 && r < model.rowCount(); ++r) benchmark::DoNotOptimize(model.data(model.index(r, 1)));
}

// Opening the page: its filter composed, the book in block order, the first rows shown.
void BM_IssuedPageOpens(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& odfa = obr::data::firmTable(*s, "odfa");
  obr::ui::TableModel model(odfa);
  for (auto _ : state) {
    odfa.setOrder("porci");
    odfa.setFilter(received::composeFilter(s->values(), odfa.structure(), 2));
    showFirstScreen(model);
  }
}
BENCHMARK(BM_IssuedPageOpens)->Unit(benchmark::kMillisecond);

// A block, a centre and a VAT kind chosen in turn, each a recomposition and a redraw.
void BM_IssuedRefilter(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& odfa = obr::data::firmTable(*s, "odfa");
  obr::ui::TableModel model(odfa);
  obr::SharedValues& v = s->values();
  for (auto _ : state) {
    v.set("Qblok", std::string("12"));
    odfa.setFilter(received::composeFilter(v, odfa.structure(), 2));
    showFirstScreen(model);
    v.set("Qstre", std::string("15"));
    v.set("Qdphroz", std::string("428"));
    odfa.setFilter(received::composeFilter(v, odfa.structure(), 2));
    showFirstScreen(model);
    v.set("Qblok", std::string("1"));
    v.set("Qstre", std::string());
    v.set("Qdphroz", std::string());
    showFirstScreen(model);
  }
}
BENCHMARK(BM_IssuedRefilter)->Unit(benchmark::kMillisecond);

// "Hledat": a subject text with quotes, then the invoices paid in March.
void BM_IssuedSearch(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& odfa = obr::data::firmTable(*s, "odfa");
  obr::ui::TableModel model(odfa);
  obr::SharedValues& v = s->values();
  for (auto _ : state) {
    v.set("datod", Date());
    v.set("datdo", Date::ymd(2024, 12, 10));
    v.set("Qdrdatum", 1);
    v.set("Qvybvse", 1);
    v.set("Qretez", std::string("\"servis\""));
    received::composeSearch(v, received::SearchKind::Issued);
    odfa.setFilter(received::composeFilter(v, odfa.structure(), 2));
    showFirstScreen(model);
    v.set("Qretez", std::string());
    v.set("Qdrdatum", 3);
    v.set("datod", Date::ymd(2024, 3, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    received::composeSearch(v, received::SearchKind::Issued);
    odfa.setFilter(received::composeFilter(v, odfa.structure(), 2));
    showFirstScreen(model);
    v.set("Qf3", std::string());
  }
}
BENCHMARK(BM_IssuedSearch)->Unit(benchmark::kMillisecond);

// A heading clicked: the order of the subject, then the number's order with the walk to the first gap.
void BM_IssuedSort(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& odfa = obr::data::firmTable(*s, "odfa");
  odfa.setFilter(received::composeFilter(s->values(), odfa.structure(), 2));
  obr::ui::TableModel model(odfa);
  for (auto _ : state) {
    odfa.setOrder("predmet");
    showFirstScreen(model);
    odfa.setOrder("porci");
    odfa.goTop();
    received::goToFirstGap(odfa);
    showFirstScreen(model);
  }
}
BENCHMARK(BM_IssuedSort)->Unit(benchmark::kMillisecond);

// The next number of a printable invoice in block "1" (one pass over the book).
void BM_IssuedNextNumber(benchmark::State& state) {
  auto s = book().session();
  obr::db::Table& odfa = obr::data::firmTable(*s, "odfa");
  odfa.setFilter(received::composeFilter(s->values(), odfa.structure(), 2));
  const int qprcifak = static_cast<int>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(obr::invoices::nextInBlock(odfa, "1", obr::invoices::NumberVariant::B, qprcifak));
}
BENCHMARK(BM_IssuedNextNumber)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A book of its own for each size, so that the rows stored here change
// nothing the other benchmarks measure.
IssuedBook& bookOf(int invoices) {
  static std::map<int, std::unique_ptr<IssuedBook>> books;
  auto& b = books[invoices];
  if (!b) b = std::make_unique<IssuedBook>(invoices);
  return *b;
}

// Arguments: the invoices of the book; what the other user stored before
// each redraw (0 nothing, 1 a new invoice, 2 an invoice changed in place).
void BM_IssuedPageAfterAnotherUsersInvoice(benchmark::State& state) {
  const int invoices = static_cast<int>(state.range(0));
  const int stored = static_cast<int>(state.range(1));
  IssuedBook& b = bookOf(invoices);
  auto s = b.session();
  obr::db::Table& odfa = obr::data::firmTable(*s, "odfa");
  odfa.setOrder("porci");
  odfa.setFilter(received::composeFilter(s->values(), odfa.structure(), 2));
  obr::ui::TableModel model(odfa);
  showFirstScreen(model);
  auto other = b.session();
  obr::db::Table& theirs = obr::data::firmTable(*other, "odfa");
  std::mt19937 rng(5);
  int next = 990'000;
  for (auto _ : state) {
    state.PauseTiming();
    if (stored == 1) {
      theirs.appendBlank();
      theirs.set("blok", std::string("1"));
      theirs.set("porci", ++next);
      theirs.set("zpupla", std::string("U"));
      theirs.set("predmet", std::string("Prodej zboží"));
      theirs.set("datum", Date::ymd(2024, 12, 10));
      theirs.set("castka23", Decimal::fromUnits(1'234'500, 2));
    } else if (stored == 2) {
      if (!theirs.go(1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(invoices)))) std::abort();
      theirs.set("datzapl", Date::ymd(2024, 12, 1 + static_cast<int>(rng() % 10)));
      theirs.set("castka23", Decimal::fromUnits(static_cast<long long>(rng() % 3'000'000), 2));
    }
    if (stored != 0 && !theirs.commit()) std::abort();
    state.ResumeTiming();
    showFirstScreen(model);
  }
}
BENCHMARK(BM_IssuedPageAfterAnotherUsersInvoice)
    ->ArgsProduct({{100'000, 1'000'000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
