// Speed of the VAT period computation over a firm with 100 000 received and
// 100 000 issued documents in the period, of every region and the common
// kinds: VAT id completion, the six records lists, the return lines and the
// control-statement sections in one run.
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
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"
#include "vat/vat_run.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;

constexpr int kDocuments = 100'000;

// A session over the firm in `folder` for the period March 2024.
std::unique_ptr<obr::Session> openSession(obr::bench::BenchFolder& folder) {
  auto s = folder.session();
  obr::SharedValues& v = s->values();
  v.set("qsazba1", 12);
  v.set("qsazba2", 21);
  v.set("qsazban", 99);
  v.set("qdphkoef", 1);
  v.set("qblok", std::string(" "));
  v.set("qstredi", std::string(" "));
  v.set("datod", Date::ymd(2024, 3, 1));
  v.set("datdo", Date::ymd(2024, 3, 31));
  return s;
}

// The documents: blocks "1", "U" and "2", the blank kind and the region's
// own kinds, every tenth one restricted, every fifth one without a VAT id
// (its partner has one, so every run completes them again only once).
void writeBook(obr::Session& s, const char* alias, bool received) {
  obr::db::Table& t = obr::data::firmTable(s, alias);
  std::mt19937 rng(received ? 1 : 2);
  const char* blocks[] = {"1", "1", "1", "U", "2"};
  const char* domesticKinds[] = {"", "", "", received ? "368" : "428", "999"};
  const char* euKinds[] = {"", received ? "320" : "410", received ? "330" : "411"};
  const char* thirdKinds[] = {"", received ? "340" : "430"};
  for (int i = 0; i < kDocuments; ++i) {
    const std::string block = blocks[rng() % 5];
    const char* kind =
        block == "U" ? euKinds[rng() % 3] : block == "2" ? thirdKinds[rng() % 2] : domesticKinds[rng() % 5];
    const Decimal base = Decimal::fromUnits(static_cast<long long>(rng() % 3'000'000), 2);
    const Decimal tax = (base * Decimal(21) / Decimal(100)).round(2);
    const Date day = Date::ymd(2024, 3, 1 + i % 31);
    t.appendBlank();
    t.set("blok", block);
    t.set("porci", i + 1);
    t.set("evidcislo", "D" + std::to_string(i));
    t.set("datum", day);
    t.set("datkh", day);
    t.set("zpupla", std::string(i % 7 ? "U" : "H"));
    t.set("dodal", 1 + i % 1000);
    if (i % 5) t.set("dic", std::to_string(10000000 + i % 1000));
    t.set("dphrozli", std::string(kind));
    t.set("kratit", i % 10 == 0);
    t.set("castka23", base);
    t.set("castka5", (base / Decimal(3)).round(2));
    t.set(received && std::string(kind).size() == 3 ? "cast23jcd" : "dandph23", tax);
    if (i % 1000 == 999 && !t.commit()) std::abort();
  }
  if (!t.commit()) std::abort();
}

class Firm {
 public:
  Firm() {
    obr::data::createMissingTables(obr::data::Folder::Firm, folder_.dir(), &folder_.clock());
    const obr::data::TableSpec& partners = *obr::data::Catalogue::instance().find("adresys");
    obr::data::createTable(partners, folder_.dir(), &folder_.clock());
    auto s = openSession(folder_);
    obr::db::Table& book = s->data().open(obr::data::tableFile(partners, folder_.dir()), "adresys");
    for (int p = 1; p <= 1000; ++p) {
      book.appendBlank();
      book.set("dodavatel", p);
      book.set("dico", "CZ" + std::to_string(10000000 + p));
    }
    if (!book.commit()) std::abort();
    writeBook(*s, "dofa", true);
    writeBook(*s, "odfa", false);
  }
  std::unique_ptr<obr::Session> session() { return openSession(folder_); }

 private:
  obr::bench::BenchFolder folder_{"vat", obr::DateTime(Date::ymd(2024, 4, 10), 8, 0, 0)};
};

Firm& firm() {
  static Firm f;
  return f;
}

// One whole run of the computation, in a session of its own as each pass of
// the VAT loop would find the tables.
void BM_VatPeriodRun(benchmark::State& state) {
  Firm& f = firm();
  for (auto _ : state) {
    auto s = f.session();
    obr::vat::dph17p(*s);
    benchmark::DoNotOptimize(s->values().number("pln23"));
    s->data().closeAll();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kDocuments);
}
BENCHMARK(BM_VatPeriodRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
