// Speed of the table engine over a journal of a million postings: a filtered
// scan with an exact sum (against reading the same file raw), building index
// tags, seeking in a built tag, and appending rows in committed batches.
//
// The journal is written once per run into a temporary folder and removed
// when the program ends.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/db/index.h"
#include "runtime/db/index_file.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;
using namespace obr::db;

constexpr std::uint32_t kJournalRows = 1'000'000;
constexpr std::uint32_t kAppendRows = 100'000;
constexpr std::uint32_t kAppendBatch = 1'000;
constexpr std::size_t kSeekKeys = 4096;

const std::vector<FieldDef>& journalFields() {
  static const std::vector<FieldDef> f = {
      {"datum", FieldType::Date},           {"druhdok", FieldType::Character, 4},
      {"cisdokl", FieldType::Character, 10}, {"popis", FieldType::Character, 30},
      {"castka", FieldType::Numeric, 12, 2}, {"md", FieldType::Character, 10},
      {"dal", FieldType::Character, 10},     {"stredisko", FieldType::Character, 4},
      {"blok", FieldType::Character, 2},     {"vars", FieldType::Character, 10},
      {"ciszak", FieldType::Character, 15},  {"vazkli", FieldType::Character, 20},
  };
  return f;
}

// One posting as the journal holds it; values as the program would set them.
struct Posting {
  Date datum;
  std::string druhdok, cisdokl, popis;
  Decimal castka;
  std::string md, dal, stredisko, blok, vars, ciszak, vazkli;
};

// Postings of a plausible bookkeeping year and a half: invoices, bank
// statements, cash and internal documents, each with its usual accounts.
class PostingMaker {
 public:
  explicit PostingMaker(std::uint32_t seed) : rng_(seed) {}

  Posting next() {
    struct Kind {
      const char* druh;
      const char* md[3];
      const char* dal[3];
    };
    static const Kind kinds[] = {
        {"FP", {"501100", "518300", "343100"}, {"321000", "321000", "321000"}},
        {"FV", {"311000", "311000", "311000"}, {"602100", "604000", "343200"}},
        {"BV", {"321000", "221001", "331000"}, {"221001", "311000", "221001"}},
        {"PD", {"211000", "501300", "512100"}, {"211000", "211000", "602100"}},
        {"ID", {"551000", "521100", "524000"}, {"082100", "331000", "336000"}},
    };
    static const char* const texts[] = {
        "Nákup materiálu",     "Oprava vozidla",      "Nájemné kanceláře", "Služby účetní",
        "Prodej zboží",        "Telefon a internet",  "Cestovné",          "Školení zaměstnanců",
        "Úhrada faktury",      "Záloha na energie",   "Pohonné hmoty",     "Odpisy majetku",
        "Mzdy za měsíc",       "Pojištění vozidel",   "Drobný majetek",    "Poštovné",
    };
    Posting p;
    const Kind& k = kinds[pick(5)];
    const std::uint32_t doc = ++docNo_;
    const std::size_t a = pick(3);
    p.datum = kStart.addDays(static_cast<std::int64_t>(pick(548)));
    p.druhdok = k.druh;
    p.cisdokl = numbered(k.druh, 24000000 + doc % 10000000);
    p.popis = numbered(std::string(texts[pick(16)]) + " ", pick(100000));
    long long units = static_cast<long long>(pick(5'000'000)) + 1;  // to 50 000,00
    if (pick(10) == 0) units *= 10;                                  // some large ones
    if (pick(25) == 0) units = -units;                               // and credit notes
    p.castka = Decimal::fromUnits(units, 2);
    p.md = k.md[a];
    p.dal = k.dal[a];
    p.stredisko = numbered("S", 10 + pick(20));
    p.blok = std::to_string(10 + pick(90));
    p.vars = std::to_string(1000000000ULL + pick(900000000));
    p.ciszak = numbered("Z", 2400000 + pick(50000));
    p.vazkli = numbered(p.cisdokl + "/", 1 + pick(4));
    return p;
  }

 private:
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
  // A prefix and a number; appended in place, as building it with operator+
  // makes this compiler warn about an overlap that cannot happen.
  static std::string numbered(std::string prefix, unsigned long long n) {
    prefix += std::to_string(n);
    return prefix;
  }

  static inline const Date kStart = Date::ymd(2024, 1, 1);
  std::mt19937_64 rng_;
  std::uint32_t docNo_ = 0;
};

void put(Table& t, const std::array<int, 12>& f, const Posting& p) {
  t.appendBlank();
  t.set(f[0], p.datum);
  t.set(f[1], p.druhdok);
  t.set(f[2], p.cisdokl);
  t.set(f[3], p.popis);
  t.set(f[4], p.castka);
  t.set(f[5], p.md);
  t.set(f[6], p.dal);
  t.set(f[7], p.stredisko);
  t.set(f[8], p.blok);
  t.set(f[9], p.vars);
  t.set(f[10], p.ciszak);
  t.set(f[11], p.vazkli);
}

std::array<int, 12> fieldIndexes(const Table& t) {
  std::array<int, 12> f{};
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = t.field(journalFields()[i].name);
  return f;
}

void commitOrDie(Table& t) {
  CommitResult r = t.commit();
  if (!r) {
    std::fprintf(stderr, "commit failed: %s\n", r.message.c_str());
    std::abort();
  }
}

// The journal file, with what a correct scan and a correct seek must find.
struct Journal {
  std::filesystem::path dir;
  std::filesystem::path file;
  Decimal sumMd5;  // castka over rows whose md begins with "5"
  std::vector<std::string> cisdokl;  // sample of stored keys, in the code page
  std::vector<std::string> popis;

  Journal() {
    dir = std::filesystem::temp_directory_path() / ("obratin_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file = dir / "denik.dbf";
    Workspace ws;
    OpenMode mode;
    mode.exclusive = true;
    mode.buffered = true;
    Table& t = ws.create(file, journalFields(), "denik", mode);
    const auto f = fieldIndexes(t);
    PostingMaker maker(20240101);
    std::mt19937 sample(7);
    for (std::uint32_t i = 0; i < kJournalRows; ++i) {
      Posting p = maker.next();
      if (p.md[0] == '5') sumMd5 += p.castka;
      put(t, f, p);
      if (i % (kJournalRows / kSeekKeys) == 0 && cisdokl.size() < kSeekKeys) {
        cisdokl.emplace_back(t.row().raw(f[2]));
        popis.emplace_back(t.row().raw(f[3]));
      }
      if ((i + 1) % kAppendBatch == 0) commitOrDie(t);
    }
    commitOrDie(t);
    std::shuffle(cisdokl.begin(), cisdokl.end(), sample);
    std::shuffle(popis.begin(), popis.end(), sample);
  }
  ~Journal() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Journal& journal() {
  static Journal j;
  return j;
}

void reportRows(benchmark::State& state, std::uint64_t rowsPerIteration) {
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rowsPerIteration) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// ---- scan ----------------------------------------------------------------

// Visible rows in natural order, the account test done on the stored bytes
// in the loop, the amount read as an exact decimal.
void BM_ScanSumInline(benchmark::State& state) {
  Journal& j = journal();
  Workspace ws;
  Table& t = ws.open(j.file, "denik");
  const int md = t.field("md"), castka = t.field("castka");
  for (auto _ : state) {
    Decimal sum;
    std::uint64_t n = 0;
    for (bool ok = t.goTop(); ok; ok = t.skip()) {
      Row r = t.row();
      ++n;
      if (r.raw(md)[0] == '5') sum += r.number(castka);
    }
    if (n != kJournalRows || sum != j.sumMd5) state.SkipWithError("wrong scan result");
    benchmark::DoNotOptimize(sum);
  }
  reportRows(state, kJournalRows);
}
BENCHMARK(BM_ScanSumInline)->Unit(benchmark::kMillisecond);

// The same through the table's filter, as a screen or report sets it.
void BM_ScanSumFilter(benchmark::State& state) {
  Journal& j = journal();
  Workspace ws;
  Table& t = ws.open(j.file, "denik");
  const int md = t.field("md"), castka = t.field("castka");
  t.setFilter([md](const Row& r) { return r.raw(md)[0] == '5'; });
  for (auto _ : state) {
    Decimal sum;
    t.scan([&](Table& tt) { sum += tt.row().number(castka); });
    if (sum != j.sumMd5) state.SkipWithError("wrong scan result");
    benchmark::DoNotOptimize(sum);
  }
  reportRows(state, kJournalRows);
}
BENCHMARK(BM_ScanSumFilter)->Unit(benchmark::kMillisecond);

// The limit: the file read in large sequential reads, every byte summed.
void BM_RawRead(benchmark::State& state) {
  Journal& j = journal();
  std::vector<unsigned char> buf(1 << 20);
  for (auto _ : state) {
    int fd = ::open(j.file.c_str(), O_RDONLY);
    if (fd < 0) {
      state.SkipWithError("cannot open the journal");
      break;
    }
    std::uint64_t sum = 0;
    for (;;) {
      ssize_t got = ::read(fd, buf.data(), buf.size());
      if (got <= 0) break;
      for (ssize_t i = 0; i < got; ++i) sum += buf[static_cast<std::size_t>(i)];
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  reportRows(state, kJournalRows);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

// ---- index tags ----------------------------------------------------------

// A fresh opening each time, so only the build is timed (not the release of
// the previous tag's entries that reindex would do first).
void BM_IndexBuild(benchmark::State& state, const char* fieldName) {
  Journal& j = journal();
  Workspace ws;
  for (auto _ : state) {
    state.PauseTiming();
    Table& t = ws.open(j.file, "denik");
    t.addTag(TagDef::onField(t.structure(), fieldName, fieldName));
    state.ResumeTiming();
    t.setOrder(fieldName);
    if (!t.goTop()) state.SkipWithError("empty order");
    state.PauseTiming();
    ws.close("denik");
    state.ResumeTiming();
  }
  reportRows(state, kJournalRows);
}
BENCHMARK_CAPTURE(BM_IndexBuild, datum, "datum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IndexBuild, popis, "popis")->Unit(benchmark::kMillisecond);

// One tag built and written into the journal's compound index file, flushed
// (the file is removed again between runs, untimed).
void BM_IndexFileBuild(benchmark::State& state, const char* fieldName) {
  Journal& j = journal();
  Workspace ws;
  const std::filesystem::path cdx = indexFilePathFor(j.file);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(cdx);
    Table& t = ws.open(j.file, "denik");
    t.addTag(TagDef::onField(t.structure(), fieldName, fieldName));
    state.ResumeTiming();
    if (!t.useIndexFile().empty()) state.SkipWithError("index file refused");
    state.PauseTiming();
    ws.close("denik");
    state.ResumeTiming();
  }
  std::filesystem::remove(cdx);
  reportRows(state, kJournalRows);
}
BENCHMARK_CAPTURE(BM_IndexFileBuild, datum, "datum")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_IndexFileBuild, popis, "popis")->Unit(benchmark::kMillisecond)->Iterations(3);

// A one-row commit to a table of 2000 rows with four tags, with and without
// its index file: the time, and the flushes the commit makes (counted at
// the file layer).
void BM_OneRowCommit(benchmark::State& state) {
  const bool withIndex = state.range(0) != 0;
  Journal& j = journal();
  const std::filesystem::path file = j.dir / (withIndex ? "knihacdx.dbf" : "kniha.dbf");
  long flushes = 0;
  WorkspaceOptions o;
  o.hook = [&flushes](IoPoint p, const std::string&) {
    if (p == IoPoint::Sync) ++flushes;
  };
  {
    Workspace ws;
    Table& t = ws.create(file, journalFields(), "kniha");
    const auto f = fieldIndexes(t);
    PostingMaker maker(5);
    for (int i = 0; i < 2000; ++i) put(t, f, maker.next());
    commitOrDie(t);
  }
  Workspace ws(o);
  Table& t = ws.open(file, "kniha");
  for (const char* tag : {"datum", "cisdokl", "popis", "castka"}) t.addTag(TagDef::onField(t.structure(), tag, tag));
  if (withIndex && !t.useIndexFile().empty()) state.SkipWithError("index file refused");
  const int popis = t.field("popis");
  std::uint32_t r = 0;
  flushes = 0;
  for (auto _ : state) {
    t.go(1 + (r++ % 2000));
    t.set(popis, Value(std::string("Oprava ") + std::to_string(r)));
    commitOrDie(t);
  }
  state.counters["flushes/commit"] = static_cast<double>(flushes) / static_cast<double>(state.iterations());
  ws.close("kniha");
  std::filesystem::remove(file);
  std::filesystem::remove(indexFilePathFor(file));
}
BENCHMARK(BM_OneRowCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Seek(benchmark::State& state, const char* fieldName) {
  Journal& j = journal();
  const std::vector<std::string>& keys = std::string(fieldName) == "popis" ? j.popis : j.cisdokl;
  Workspace ws;
  Table& t = ws.open(j.file, "denik");
  const int f = t.field(fieldName);
  t.addTag(TagDef::onField(t.structure(), fieldName, fieldName));
  t.setOrder(fieldName);
  t.goTop();  // builds the tag
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& k = keys[i++ % keys.size()];
    if (!t.seekKey(k) || t.row().raw(f) != k) {
      state.SkipWithError("key not found");
      break;
    }
  }
  state.counters["seeks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Seek, cisdokl, "cisdokl");
BENCHMARK_CAPTURE(BM_Seek, popis, "popis");

// ---- appending -----------------------------------------------------------

void BM_Append(benchmark::State& state) {
  Journal& j = journal();
  static const std::vector<Posting> postings = [] {
    PostingMaker maker(99);
    std::vector<Posting> v;
    v.reserve(kAppendRows);
    for (std::uint32_t i = 0; i < kAppendRows; ++i) v.push_back(maker.next());
    return v;
  }();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path file = j.dir / ("append" + std::to_string(run++) + ".dbf");
    auto ws = std::make_unique<Workspace>();
    Table& t = ws->create(file, journalFields(), "append");  // shared: changes buffered
    const auto f = fieldIndexes(t);
    state.ResumeTiming();
    for (std::uint32_t i = 0; i < kAppendRows; ++i) {
      put(t, f, postings[i]);
      if ((i + 1) % kAppendBatch == 0) commitOrDie(t);
    }
    commitOrDie(t);
    state.PauseTiming();
    if (t.recordCount() != kAppendRows) state.SkipWithError("rows missing");
    ws.reset();
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  reportRows(state, kAppendRows);
}
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond);

}  // namespace
