// Speed of the matching of a statement file: 1 000 items against 100 000
// issued and 100 000 received invoices (the books read once into maps by
// their rest), and the reading of the file itself.
//
// The firm is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"
#include "bank/gpc.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;

constexpr int kInvoices = 100'000;
constexpr int kItems = 1'000;

std::string column(std::string line, std::size_t at, const std::string& value) {
  line.replace(at - 1, value.size(), value);
  return line;
}

std::string digits(long long n, std::size_t width) {
  std::string s = std::to_string(n);
  while (s.size() < width) s.insert(s.begin(), '0');
  return s;
}

class GpcFirm {
 public:
  GpcFirm() {
    folder_.createTables({"dofa", "odfa", "hrtipu", "vu0000", "vup0000"});
    auto s = session();
    std::mt19937 rng(5);
    for (const char* alias : {"odfa", "dofa"}) {
      obr::db::Table& t = s->data().get(alias);
      for (int i = 1; i <= kInvoices; ++i) {
        t.appendBlank();
        t.set("blok", "1");
        t.set("porci", i);
        t.set("zpupla", "U");
        t.set("vars", std::to_string(2026000000LL + i));
        t.set("castka23", Decimal::fromUnits(static_cast<long long>(rng() % 10'000'000), 2));
        if (i % 1000 == 999 && !t.commit()) std::abort();
      }
      if (!t.commit()) std::abort();
    }
    // The statement: credits paying issued invoices, debits paying received ones, some fitting nothing.
    std::string file = std::string(128, ' ');
    file = column(column(column(file, 1, "074"), 4, "1710000004000019"), 106, "001");
    file = column(file, 109, "150326") + "\r\n";
    obr::db::Table& odfa = s->data().get("odfa");
    for (int i = 0; i < kItems; ++i) {
      const int invoice = 1 + static_cast<int>(rng() % kInvoices);
      odfa.go(invoice);
      std::string line = column(column(std::string(128, ' '), 1, "075"), 4, "1710000004000019");
      const long long amount = (odfa.number("castka23") * Decimal(100)).round(0).toInt64().value_or(0);
      line = column(line, 49, digits(i % 10 == 0 ? amount + 1 : amount, 12));
      line = column(line, 61, i % 2 ? "2" : "1");
      line = column(line, 62, digits(2026000000LL + invoice, 10));
      file += line + "\r\n";
    }
    bytes_ = file;
  }
  std::unique_ptr<obr::Session> session() {
    auto s = folder_.session();
    obr::SharedValues& v = s->values();
    v.set("qvpubank", std::string("0100"));
    folder_.openTables(*s, {"dofa", "odfa", "hrtipu", "vu0000", "vup0000"});
    return s;
  }
  const std::string& bytes() const { return bytes_; }
  const fs::path& dir() const { return folder_.dir(); }

 private:
  obr::bench::BenchFolder folder_{"gpc", obr::DateTime(Date::ymd(2026, 3, 31), 8, 0, 0)};
  std::string bytes_;
};

GpcFirm& gpcFirm() {
  static GpcFirm f;
  return f;
}

void BM_GpcRead(benchmark::State& state) {
  GpcFirm& f = gpcFirm();
  for (auto _ : state) {
    const obr::bank::Statement st = obr::bank::readStatement(f.bytes(), "0100", "", 0);
    benchmark::DoNotOptimize(st.items.size());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_GpcRead)->Unit(benchmark::kMillisecond);

void BM_GpcImportAndMatch(benchmark::State& state) {
  GpcFirm& f = gpcFirm();
  const std::string path = (f.dir() / "vypis.gpc").string();
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(f.bytes().data(), 1, f.bytes().size(), out);
    std::fclose(out);
  }
  for (auto _ : state) {
    auto s = f.session();
    if (obr::bank::importStatement(*s, path) != obr::bank::ImportEnd::Imported) std::abort();
    s->data().closeAll();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_GpcImportAndMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
