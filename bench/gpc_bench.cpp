// Speed of the matching of a statement file: 1 000 items against 100 000
// issued and 100 000 received invoices, and the reading of the file itself;
// the import with matching of a statement as long as the books, beside a
// plain SQLite script doing the same matching over the same invoices; the
// pairing of 90 % of a statement's items on a memory file system, with and
// without 1 % of the items paying an invoice a second time.
//
// The firm is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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

// ---- statements as long as the books ----------------------------------------------------

constexpr int kBookInvoices = 100'000;

// A firm of `invoices` issued and as many received invoices, unpaid, each
// with its own symbol; written once and kept as written, so that every
// pairing starts from the same books.
class PairingFirm {
 public:
  PairingFirm(int invoices, bool onDisk)
      : invoices_(invoices),
        folder_{"pairing", obr::DateTime(Date::ymd(2026, 3, 31), 8, 0, 0),
                onDisk ? fs::temp_directory_path() : memoryFolder()} {
    folder_.createTables({"dofa", "odfa", "hrtipu", "vu0000", "vup0000", "denik"});
    {
      auto s = session();
      std::mt19937 rng(7);
      for (const char* alias : {"odfa", "dofa"}) {
        obr::db::Table& t = s->data().get(alias);
        std::vector<long long>& amounts = alias[0] == 'o' ? issued_ : received_;
        for (int i = 1; i <= invoices; ++i) {
          const long long hundredths = 100 + static_cast<long long>(rng() % 10'000'000);
          amounts.push_back(hundredths);
          t.appendBlank();
          t.set("blok", "1");
          t.set("porci", i);
          t.set("zpupla", "U");
          t.set("predmet", "Dodávka " + std::to_string(i));
          t.set("vazkli", "K1" + std::to_string(i));
          t.set("vars", std::to_string(2026000000LL + i));
          t.set("castka23", Decimal::fromUnits(hundredths, 2));
          if (i % 1000 == 999 && !t.commit()) std::abort();
        }
        if (!t.commit()) std::abort();
      }
      s->data().closeAll();
    }
    fs::create_directories(pristine_);
    for (const fs::directory_entry& e : fs::directory_iterator(folder_.dir()))
      if (e.is_regular_file()) fs::copy_file(e.path(), pristine_ / e.path().filename());
  }
  ~PairingFirm() {
    std::error_code ec;
    fs::remove_all(pristine_, ec);
  }

  std::unique_ptr<obr::Session> session() {
    auto s = folder_.session();
    obr::SharedValues& v = s->values();
    v.set("qvpubank", std::string("0100"));
    v.set("qvpbanka", std::string("221.10"));
    v.set("qvpdal", std::string("311.00"));
    v.set("qvpmadat", std::string("321.00"));
    folder_.openTables(*s, {"dofa", "odfa", "hrtipu", "vu0000", "vup0000", "denik"});
    return s;
  }
  // The books and the journal back as written (no session may be open).
  void restore() {
    for (const fs::directory_entry& e : fs::directory_iterator(pristine_))
      fs::copy_file(e.path(), folder_.dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }

  // A statement of `items` items: nine in ten pay an invoice of their own
  // (credits the issued ones, debits the received ones) and one in ten fits
  // nothing; with `repeated`, one in a hundred pays again the invoice of the
  // item two before it. Written into the folder; the path returned.
  std::string statement(int items, bool repeated) {
    std::mt19937 rng(11);
    std::vector<int> order(static_cast<std::size_t>(invoices_));
    std::iota(order.begin(), order.end(), 1);
    std::vector<int> issuedOrder = order, receivedOrder = order;
    std::shuffle(issuedOrder.begin(), issuedOrder.end(), rng);
    std::shuffle(receivedOrder.begin(), receivedOrder.end(), rng);
    std::string file = std::string(128, ' ');
    file = column(column(column(file, 1, "074"), 4, "1710000004000019"), 106, "001");
    file = column(file, 109, "150326") + "\r\n";
    std::vector<int> paid;
    std::size_t nextIssued = 0, nextReceived = 0;
    for (int j = 0; j < items; ++j) {
      const bool issued = j % 2 == 1;
      int invoice;
      if (repeated && j % 100 == 50)
        invoice = paid[static_cast<std::size_t>(j - 2)];
      else
        invoice = issued ? issuedOrder[nextIssued++ % issuedOrder.size()]
                         : receivedOrder[nextReceived++ % receivedOrder.size()];
      paid.push_back(invoice);
      const long long amount = (issued ? issued_ : received_)[static_cast<std::size_t>(invoice - 1)];
      std::string line = column(column(std::string(128, ' '), 1, "075"), 4, "1710000004000019");
      line = column(line, 49, digits(j % 10 == 9 ? amount + 1 : amount, 12));
      line = column(line, 61, issued ? "2" : "1");
      line = column(line, 62, digits(2026000000LL + invoice, 10));
      file += line + "\r\n";
    }
    const std::string path = (folder_.dir() / ("vypis" + std::to_string(items) + (repeated ? "r" : "") + ".gpc")).string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
  }

  int invoices() const { return invoices_; }
  const std::vector<long long>& issuedAmounts() const { return issued_; }
  const std::vector<long long>& receivedAmounts() const { return received_; }
  const fs::path& dir() const { return folder_.dir(); }

 private:
  static fs::path memoryFolder() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  }
  int invoices_;
  obr::bench::BenchFolder folder_;
  fs::path pristine_ = folder_.dir().string() + "-as-written";
  std::vector<long long> issued_, received_;
};

// The firm of `invoices` a book on the memory file system, or with
// `onDisk` in the temporary folder on the disk.
PairingFirm& pairingFirm(int invoices, bool onDisk = false) {
  static std::map<std::pair<int, bool>, std::unique_ptr<PairingFirm>> firms;
  auto& f = firms[{invoices, onDisk}];
  if (!f) f = std::make_unique<PairingFirm>(invoices, onDisk);
  return *f;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "Spáruj " over a statement of range(0) items matched at import, with
// range(1) the repeated payments, range(2) on the disk instead of the memory
// file system; the processor time of the pairing alone a pair is the
// counter cpu_ms_a_pair, its elapsed time a pair ms_a_pair (on the disk
// mostly the waits for the device).
void BM_GpcPairing(benchmark::State& state) {
  PairingFirm& f = pairingFirm(kBookInvoices, state.range(2) != 0);
  const std::string path = f.statement(static_cast<int>(state.range(0)), state.range(1) != 0);
  double cpu = 0, wall = 0;
  long long pairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.restore();
    auto s = f.session();
    if (obr::bank::importStatement(*s, path) != obr::bank::ImportEnd::Imported) std::abort();
    state.ResumeTiming();
    const double before = obr::bench::processSeconds(), wallBefore = wallSeconds();
    const obr::bank::PairingEnd end = obr::bank::pairStatement(*s, true);
    cpu += obr::bench::processSeconds() - before;
    wall += wallSeconds() - wallBefore;
    if (end.stopped) std::abort();
    pairs += end.paired;
    state.PauseTiming();
    s->data().closeAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(pairs);
  state.counters["cpu_ms_a_pair"] = pairs ? cpu * 1000 / static_cast<double>(pairs) : 0;
  state.counters["ms_a_pair"] = pairs ? wall * 1000 / static_cast<double>(pairs) : 0;
}
BENCHMARK(BM_GpcPairing)
    ->Args({10'000, 0, 0})
    ->Args({10'000, 1, 0})
    ->Args({100'000, 0, 0})
    ->Args({100'000, 1, 0})
    ->Args({10'000, 0, 1})
    ->Args({10'000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The import with matching of a statement of range(0) items against
// range(1) invoices a book; the counter peak_MB is the process's peak so
// far (run the case alone to read its own).
void BM_GpcImportAndMatchLong(benchmark::State& state) {
  PairingFirm& f = pairingFirm(static_cast<int>(state.range(1)));
  const std::string path = f.statement(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    auto s = f.session();
    if (obr::bank::importStatement(*s, path) != obr::bank::ImportEnd::Imported) std::abort();
    s->data().closeAll();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["peak_MB"] = obr::bench::peakMegabytes();
}
BENCHMARK(BM_GpcImportAndMatchLong)
    ->Args({100'000, kBookInvoices})
    ->Args({100'000, 900'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- the same matching as a plain SQLite script ------------------------------------------

std::string readAll(const std::string& path) {
  std::string bytes;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
  std::fclose(in);
  return bytes;
}

// A database of its own at `path`, made anew.
sqlite3* freshDatabase(const std::string& path) {
  fs::remove(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  return db;
}

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error ? error : "sqlite");
    std::abort();
  }
}

// The invoices of both books in a database of their own with an index on
// the rest and one on the symbol (as a database holding the books would
// have them); each run reads the statement, stores its items and gives each
// its note with one statement over the books, and commits.
void BM_SqliteImportAndMatch(benchmark::State& state) {
  PairingFirm& f = pairingFirm(static_cast<int>(state.range(1)));
  const std::string path = f.statement(static_cast<int>(state.range(0)), false);
  const std::string dbPath = (f.dir() / "books.sqlite").string();
  sqlite3* db = freshDatabase(dbPath);
  exec(db,
       "CREATE TABLE book(kind INTEGER, recno INTEGER, porci INTEGER, vars INTEGER, rest INTEGER, paid INTEGER);"
       "CREATE TABLE templates(amount INTEGER);"
       "CREATE TABLE items(n INTEGER PRIMARY KEY, pku TEXT, pvs TEXT, castkav INTEGER, popis TEXT, recnovu "
       "INTEGER);");
  exec(db, "BEGIN");
  sqlite3_stmt* add = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO book VALUES(?,?,?,?,?,0)", -1, &add, nullptr);
  for (int kind : {2, 1}) {
    const std::vector<long long>& amounts = kind == 2 ? f.issuedAmounts() : f.receivedAmounts();
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      sqlite3_bind_int(add, 1, kind);
      sqlite3_bind_int64(add, 2, static_cast<long long>(i + 1));
      sqlite3_bind_int64(add, 3, static_cast<long long>(i + 1));
      sqlite3_bind_int64(add, 4, 2026000000LL + static_cast<long long>(i + 1));
      sqlite3_bind_int64(add, 5, amounts[i]);
      sqlite3_step(add);
      sqlite3_reset(add);
    }
  }
  sqlite3_finalize(add);
  exec(db, "COMMIT; CREATE INDEX by_rest ON book(kind, rest, recno); CREATE INDEX by_vars ON book(kind, vars);");
  const std::string bytes = readAll(path);
  for (auto _ : state) {
    const obr::bank::Statement st = obr::bank::readStatement(bytes, "0100", "", 0);
    exec(db, "BEGIN; DELETE FROM items;");
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items(pku, pvs, castkav) VALUES(?,?,?)", -1, &item, nullptr);
    for (const obr::bank::StatementItem& i : st.items) {
      sqlite3_bind_text(item, 1, i.code.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(item, 2, i.vs.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(item, 3, (i.amount * Decimal(100)).round(0).toInt64().value_or(0));
      sqlite3_step(item);
      sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    // The first invoice (in entry order) with the rest and a fitting
    // symbol pairs or is paid already; else an unpaid one with the rest
    // means a wrong symbol; else the received ones look at the symbol
    // alone and the templates.
    exec(db,
         "UPDATE items SET (popis, recnovu) = (SELECT CASE WHEN m.id IS NULL THEN CASE "
         "WHEN EXISTS(SELECT 1 FROM book b WHERE b.kind = items.pku AND b.rest = abs(items.castkav) AND b.paid = 0) "
         "THEN 'WRONG' WHEN items.pku = '2' THEN 'AMOUNT' "
         "WHEN EXISTS(SELECT 1 FROM book b WHERE b.kind = 1 AND b.vars = CAST(items.pvs AS INTEGER)) THEN 'SYMBOL' "
         "WHEN EXISTS(SELECT 1 FROM templates t WHERE t.amount = abs(items.castkav)) THEN 'TEMPLATE' "
         "ELSE 'NOWHERE' END WHEN (SELECT paid FROM book WHERE rowid = m.id) THEN 'PAID' ELSE 'OK' END, "
         "coalesce((SELECT recno FROM book WHERE rowid = m.id), 0) FROM (SELECT "
         "(SELECT b.rowid FROM book b WHERE b.kind = items.pku AND b.rest = abs(items.castkav) AND "
         "(b.vars = CAST(items.pvs AS INTEGER) OR (items.pku = '2' AND (b.porci = CAST(items.pvs AS INTEGER) "
         "OR b.porci = CAST(substr(items.pvs, 1, 8) AS INTEGER)))) ORDER BY b.recno LIMIT 1) AS id) m);"
         "COMMIT;");
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SqliteImportAndMatch)->Args({100'000, kBookInvoices})->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pairing in SQLite on the same memory file system, a transaction a
// pair in its default durable mode: the invoice read by its row and checked,
// its payment and date set, the journal row added and the item's note set,
// all committed together. The processor time a pair is cpu_ms_a_pair, for
// the engine's pairing above to be read against on the same machine, the
// elapsed time ms_a_pair. With range(1) the database is on the disk in WAL
// mode (still durable: the log flushed at every commit).
void BM_SqlitePairing(benchmark::State& state) {
  const bool onDisk = state.range(1) != 0;
  PairingFirm& f = pairingFirm(kBookInvoices, onDisk);
  const std::string path = f.statement(static_cast<int>(state.range(0)), false);
  const std::string dbPath = (f.dir() / "pairing.sqlite").string();
  const std::string bytes = readAll(path);
  const obr::bank::Statement st = obr::bank::readStatement(bytes, "0100", "", 0);
  double cpu = 0, wall = 0;
  long long pairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(dbPath + "-wal");
    fs::remove(dbPath + "-shm");
    sqlite3* db = freshDatabase(dbPath);
    if (onDisk) exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    exec(db,
         "CREATE TABLE book(kind INTEGER, porci INTEGER, vars TEXT, rest INTEGER, paid INTEGER, datzapl TEXT, "
         "predmet TEXT, vazkli TEXT, stredisko TEXT);"
         "CREATE TABLE denik(druhdok TEXT, cisdokl TEXT, popis TEXT, datum TEXT, castka INTEGER, vazkli TEXT, "
         "stredisko TEXT, md TEXT, dal TEXT);"
         "CREATE TABLE items(n INTEGER PRIMARY KEY, pku TEXT, pvs TEXT, castkav INTEGER, popis TEXT, recnovu INTEGER);");
    exec(db, "BEGIN");
    sqlite3_stmt* add = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO book VALUES(?,?,?,?,0,'',?,?,'')", -1, &add, nullptr);
    for (int kind : {2, 1}) {
      const std::vector<long long>& amounts = kind == 2 ? f.issuedAmounts() : f.receivedAmounts();
      for (std::size_t i = 0; i < amounts.size(); ++i) {
        const std::string vars = std::to_string(2026000000LL + static_cast<long long>(i + 1));
        const std::string predmet = "Dodávka " + std::to_string(i + 1);
        const std::string vazkli = "K1" + std::to_string(i + 1);
        sqlite3_bind_int(add, 1, kind);
        sqlite3_bind_int64(add, 2, static_cast<long long>(i + 1));
        sqlite3_bind_text(add, 3, vars.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 4, amounts[i]);
        sqlite3_bind_text(add, 5, predmet.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(add, 6, vazkli.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(add);
        sqlite3_reset(add);
      }
    }
    sqlite3_finalize(add);
    // The items as the import left them: the invoice's row where it fits.
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items(pku, pvs, castkav, popis, recnovu) VALUES(?,?,?,?,?)", -1, &item,
                       nullptr);
    for (const obr::bank::StatementItem& i : st.items) {
      const long long hundredths = (i.amount * Decimal(100)).round(0).toInt64().value_or(0);
      const long long invoice = std::stoll(i.vs) - 2026000000LL;
      const bool issued = i.code == "2";
      const std::vector<long long>& amounts = issued ? f.issuedAmounts() : f.receivedAmounts();
      const bool fits = invoice >= 1 && invoice <= static_cast<long long>(amounts.size()) &&
                        amounts[static_cast<std::size_t>(invoice - 1)] == (hundredths < 0 ? -hundredths : hundredths);
      sqlite3_bind_text(item, 1, i.code.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(item, 2, i.vs.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(item, 3, hundredths);
      sqlite3_bind_text(item, 4, fits ? "OK." : "NE", -1, SQLITE_STATIC);
      sqlite3_bind_int64(item, 5, fits ? invoice + (issued ? 0 : static_cast<long long>(f.issuedAmounts().size())) : 0);
      sqlite3_step(item);
      sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    exec(db, "COMMIT");
    sqlite3_stmt *items = nullptr, *invoice = nullptr, *pay = nullptr, *post = nullptr, *note = nullptr;
    sqlite3_prepare_v2(db, "SELECT n, pku, castkav, pvs, recnovu FROM items WHERE popis = 'OK.' ORDER BY n", -1, &items,
                       nullptr);
    sqlite3_prepare_v2(db, "SELECT porci, vars, rest, paid, datzapl, predmet, vazkli, stredisko FROM book WHERE rowid = ?",
                       -1, &invoice, nullptr);
    sqlite3_prepare_v2(db, "UPDATE book SET paid = ?, datzapl = '20260315' WHERE rowid = ?", -1, &pay, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO denik VALUES('VU','001',?,'20260315',?,?,?,?,?)", -1, &post, nullptr);
    sqlite3_prepare_v2(db, "UPDATE items SET popis = 'Spárováno' WHERE n = ?", -1, &note, nullptr);
    std::vector<std::array<long long, 4>> todo;
    while (sqlite3_step(items) == SQLITE_ROW)
      todo.push_back({sqlite3_column_int64(items, 0), sqlite3_column_int64(items, 2), sqlite3_column_int64(items, 4),
                      std::string(reinterpret_cast<const char*>(sqlite3_column_text(items, 1))) == "2"});
    sqlite3_finalize(items);
    state.ResumeTiming();
    const double before = obr::bench::processSeconds(), wallBefore = wallSeconds();
    for (const auto& [n, hundredths, row, issued] : todo) {
      exec(db, "BEGIN");
      sqlite3_bind_int64(invoice, 1, row);
      if (sqlite3_step(invoice) != SQLITE_ROW) std::abort();
      const long long rest = sqlite3_column_int64(invoice, 2);
      const bool unpaid = sqlite3_column_int64(invoice, 3) == 0 && sqlite3_column_bytes(invoice, 4) == 0;
      const std::string popis = std::string(issued ? "FO" : "FD") + std::to_string(sqlite3_column_int64(invoice, 0)) +
                                " " + reinterpret_cast<const char*>(sqlite3_column_text(invoice, 5));
      const std::string vazkli = reinterpret_cast<const char*>(sqlite3_column_text(invoice, 6));
      sqlite3_reset(invoice);
      if (!unpaid || rest != (hundredths < 0 ? -hundredths : hundredths)) std::abort();
      sqlite3_bind_int64(pay, 1, rest);
      sqlite3_bind_int64(pay, 2, row);
      sqlite3_step(pay);
      sqlite3_reset(pay);
      sqlite3_bind_text(post, 1, popis.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(post, 2, rest);
      sqlite3_bind_text(post, 3, vazkli.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(post, 4, "", -1, SQLITE_STATIC);
      sqlite3_bind_text(post, 5, issued ? "221.10" : "321.00", -1, SQLITE_STATIC);
      sqlite3_bind_text(post, 6, issued ? "311.00" : "221.10", -1, SQLITE_STATIC);
      sqlite3_step(post);
      sqlite3_reset(post);
      sqlite3_bind_int64(note, 1, n);
      sqlite3_step(note);
      sqlite3_reset(note);
      exec(db, "COMMIT");
      ++pairs;
    }
    cpu += obr::bench::processSeconds() - before;
    wall += wallSeconds() - wallBefore;
    state.PauseTiming();
    for (sqlite3_stmt* q : {invoice, pay, post, note}) sqlite3_finalize(q);
    sqlite3_close(db);
    fs::remove(dbPath);
    fs::remove(dbPath + "-wal");
    fs::remove(dbPath + "-shm");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(pairs);
  state.counters["cpu_ms_a_pair"] = pairs ? cpu * 1000 / static_cast<double>(pairs) : 0;
  state.counters["ms_a_pair"] = pairs ? wall * 1000 / static_cast<double>(pairs) : 0;
}
BENCHMARK(BM_SqlitePairing)->Args({10'000, 0})->Args({10'000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
