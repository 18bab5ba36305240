// Speed of the VAT period computation over a firm with 100 000 received and
// 100 000 issued documents in the period, of every region and the common
// kinds: VAT id completion, the six records lists, the return lines and the
// control-statement sections in one run, at 100 000 and at 1 000 000
// documents a book, by the current generation and by the 2016 one; beside
// them one tight pass over the same two files that
// makes the period's sums by region and list (the limit of the task).
//
// The firm is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_firm.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "earlier/vat/vat_run.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"
#include "vat/vat_run.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;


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
void writeBook(obr::Session& s, const char* alias, bool received, int documents) {
  obr::db::Table& t = obr::data::firmTable(s, alias);
  std::mt19937 rng(received ? 1 : 2);
  const char* blocks[] = {"1", "1", "1", "U", "2"};
  const char* domesticKinds[] = {"", "", "", received ? "368" : "428", "999"};
  const char* euKinds[] = {"", received ? "320" : "410", received ? "330" : "411"};
  const char* thirdKinds[] = {"", received ? "340" : "430"};
  for (int i = 0; i < documents; ++i) {
    const std::string block = blocks[rng() % 5];
    const char* kind =
        block == "U" ? euKinds[rng() % 3] : block == "2" ? thirdKinds[rng() % 2] : domesticKinds[rng() % 5];
    const Decimal base = Decimal::fromUnits(static_cast<long long>(rng() % 3'000'000), 2);
    const Decimal tax = (base * Decimal(21) / Decimal(100)).round(2);
    const Date day = Date::ymd(2024, 3, 1 + i % 31);
    t.appendBlank();
    t.set("blok", block);
    t.set("porci", 1 + i % 999'999);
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
  explicit Firm(int documents) {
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
    writeBook(*s, "dofa", true, documents);
    writeBook(*s, "odfa", false, documents);
  }
  std::unique_ptr<obr::Session> session() { return openSession(folder_); }
  const fs::path& dir() const { return folder_.dir(); }

 private:
  obr::bench::BenchFolder folder_{"vat", obr::DateTime(Date::ymd(2024, 4, 10), 8, 0, 0)};
};

Firm& firm(int documents) {
  static std::map<int, std::unique_ptr<Firm>> firms;
  auto& f = firms[documents];
  if (!f) f = std::make_unique<Firm>(documents);
  return *f;
}

// One whole run of the computation over range(0) documents a book, in a
// session of its own as each pass of the VAT loop would find the tables;
// peak_MB is the process's peak so far (run a size alone to read its own).
void BM_VatPeriodRun(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  Firm& f = firm(documents);
  for (auto _ : state) {
    auto s = f.session();
    obr::vat::dph17p(*s);
    benchmark::DoNotOptimize(s->values().number("pln23"));
    s->data().closeAll();
  }
  state.SetItemsProcessed(state.iterations() * 2 * documents);
  state.counters["peak_MB"] = obr::bench::peakMegabytes();
}
BENCHMARK(BM_VatPeriodRun)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same once every document has its VAT id (the run after the first,
// which completes a fifth of the documents).
void BM_VatPeriodRunCompleted(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  Firm& f = firm(documents);
  {
    auto s = f.session();
    obr::vat::completeVatIds(*s);
    s->data().closeAll();
  }
  for (auto _ : state) {
    auto s = f.session();
    obr::vat::dph17p(*s);
    benchmark::DoNotOptimize(s->values().number("pln23"));
    s->data().closeAll();
  }
  state.SetItemsProcessed(state.iterations() * 2 * documents);
  state.counters["peak_MB"] = obr::bench::peakMegabytes();
}
BENCHMARK(BM_VatPeriodRunCompleted)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 2016 generation's run over the same firm, beside the current one
// (target: at most 1.1 times its time).
void BM_Vat16PeriodRun(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  Firm& f = firm(documents);
  for (auto _ : state) {
    auto s = f.session();
    obr::earlier::vat::dph16p(*s);
    benchmark::DoNotOptimize(s->values().number("pln23"));
    s->data().closeAll();
  }
  state.SetItemsProcessed(state.iterations() * 2 * documents);
  state.counters["peak_MB"] = obr::bench::peakMegabytes();
}
BENCHMARK(BM_Vat16PeriodRun)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- one tight pass over the same files ----------------------------------------------------

struct DbfField {
  std::string name;
  std::size_t offset, width;
};

// Hundredths of a numeric field's text ("  1234.56"), exact.
long long hundredths(const char* p, std::size_t width) {
  long long n = 0;
  int decimals = -1;
  bool negative = false;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = p[i];
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
    } else if (c == '.') {
      decimals = 0;
    } else if (c == '-') {
      negative = true;
    }
  }
  for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) n *= 10;
  return negative ? -n : n;
}

// The sums of one book: documents of the period with a VAT date by region
// (domestic, EU, third country; kind 999 left out) and within each the
// blank kind apart, every amount the lists, lines and sections add, the
// documents of each list and the restricted tax.
struct TightSums {
  std::array<std::array<long long, 18>, 6> sums{};
};

TightSums tightPass(const fs::path& file) {
  TightSums out;
  std::FILE* in = std::fopen(file.string().c_str(), "rb");
  if (!in) std::abort();
  unsigned char head[32];
  if (std::fread(head, 1, 32, in) != 32) std::abort();
  const std::uint32_t count = head[4] | head[5] << 8 | head[6] << 16 | static_cast<std::uint32_t>(head[7]) << 24;
  const std::size_t headerLength = head[8] | head[9] << 8, recordLength = head[10] | head[11] << 8;
  std::vector<DbfField> fields;
  std::size_t offset = 1;
  for (;;) {
    unsigned char d[32];
    if (std::fread(d, 1, 1, in) != 1 || d[0] == 0x0d) break;
    if (std::fread(d + 1, 1, 31, in) != 31) std::abort();
    std::string name(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fields.push_back({name, offset, d[16]});
    offset += d[16];
  }
  // A field the book lacks reads as nothing.
  auto at = [&fields](const char* name) {
    for (const DbfField& f : fields)
      if (f.name == name) return f;
    return DbfField{name, 0, 0};
  };
  const DbfField datkh = at("datkh"), blok = at("blok"), kind = at("dphrozli"), kratit = at("kratit");
  const DbfField amounts[] = {at("castka"),    at("castka5"),   at("castkan"),   at("castka23"),  at("dandph5"),
                              at("dandphn"),   at("dandph23"),  at("cast5jcd"),  at("castnjcd"),  at("cast23jcd"),
                              at("castjcd5z"), at("castjcd23z"), at("dclo"),     at("evcastjcd"), at("danjcd23"),
                              at("danjcd5")};
  std::fseek(in, static_cast<long>(headerLength), SEEK_SET);
  std::vector<char> buffer(recordLength * 8192);
  std::uint32_t done = 0;
  while (done < count) {
    const std::size_t want = std::min<std::size_t>(8192, count - done);
    if (std::fread(buffer.data(), recordLength, want, in) != want) std::abort();
    for (std::size_t r = 0; r < want; ++r) {
      const char* rec = buffer.data() + r * recordLength;
      if (rec[0] == '*') continue;
      // The period March 2024 by the VAT date.
      if (std::memcmp(rec + datkh.offset, "202403", 6) != 0) continue;
      const char b = rec[blok.offset];
      const char* k = rec + kind.offset;
      if (std::memcmp(k, "999", 3) == 0) continue;
      const int region = b == 'U' ? 1 : b == '2' ? 2 : 0;
      const bool blank = k[0] == ' ';
      std::array<long long, 18>& row = out.sums[static_cast<std::size_t>(region * 2 + (blank ? 0 : 1))];
      for (std::size_t a = 0; a < std::size(amounts); ++a)
        row[a] += hundredths(rec + amounts[a].offset, amounts[a].width);
      row[16] += 1;
      if (rec[kratit.offset] == 'T') row[17] += hundredths(rec + amounts[6].offset, amounts[6].width);
    }
    done += static_cast<std::uint32_t>(want);
  }
  std::fclose(in);
  return out;
}

fs::path bookFile(const Firm& f, const char* alias) {
  return obr::data::tableFile(*obr::data::Catalogue::instance().find(alias), f.dir());
}

void BM_VatTightPass(benchmark::State& state) {
  Firm& f = firm(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const TightSums received = tightPass(bookFile(f, "dofa")), issued = tightPass(bookFile(f, "odfa"));
    benchmark::DoNotOptimize(received.sums[0][0] + issued.sums[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_VatTightPass)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
