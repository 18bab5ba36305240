// Speed of the invoice book's computation over 100 000 issued invoices:
// the whole book read, selected, ordered, summed and written into its work
// table, and each of the table's eight tags built (as the book's list
// builds one when its order is first chosen). The target is under one
// second a run.
//
// And the outputs menu's copy of the partners' registration numbers into
// 100 000 invoices, when every number is current and when twenty partners'
// numbers changed: under half a second a pass.
//
// And the partner ledger over 100 000 and 1 000 000 received invoices of
// 5 000 partners, for each way of summing them (by partner, by subject, by
// registration number): the book and the address book read, the invoices
// selected, grouped, aged and written into the work table with its five
// tags, each tag then built; with its peak memory, which grows with the
// ledger's rows and not with the book. Beside it the same ledger by partner
// as one SQLite statement over the same invoices.
//
// The book is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"

#include "data/catalogue.h"
#include "ledger/book_table.h"
#include "ledger/partner_ledger_table.h"
#include "outputs/partner_numbers.h"
#include "runtime/db/image_writer.h"
#include "runtime/session.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;

constexpr int kInvoices = 100'000;

struct LedgerBook {
  fs::path dir = fs::temp_directory_path() / ("obratin-ledger-bench-" + std::to_string(std::random_device{}()));
  obr::db::Workspace ws;
  LedgerBook() {
    fs::create_directories(dir);
    obr::db::Table& t =
        ws.create(dir / "odfa.dbf", obr::data::Catalogue::instance().find("odfa")->fields, "odfa");
    t.setBuffered(true);
    std::mt19937 rng(7);
    const Date start = Date::ymd(2024, 1, 1);
    for (int i = 1; i <= kInvoices; ++i) {
      t.appendBlank();
      t.set("zpupla", "U");
      t.set("blok", i % 5 == 0 ? "2" : "1");
      t.set("porci", Decimal(i));
      t.set("predmet", "Faktura za služby " + std::to_string(rng() % 1000));
      t.set("dodal", Decimal(static_cast<long long>(rng() % 500 + 1)));
      const Date issued = start.addDays(static_cast<int>(rng() % 365));
      t.set("datvy", issued);
      t.set("datum", issued);
      t.set("datspl", issued.addDays(14));
      if (rng() % 3 == 0) t.set("datzapl", issued.addDays(static_cast<int>(rng() % 40)));
      t.set("castka23", Decimal::fromUnits(static_cast<long long>(rng() % 1'000'000), 2));
      t.set("dandph23", Decimal::fromUnits(static_cast<long long>(rng() % 210'000), 2));
      if (i % 1000 == 0) t.commit();
    }
    t.commit();
  }
  ~LedgerBook() {
    ws.closeAll();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_InvoiceBookComputation(benchmark::State& state) {
  static LedgerBook book;
  obr::SharedValues v;
  v.set("datdo", Date::ymd(2024, 12, 31));
  v.set("qdrblok", 3);
  v.set("Qseradfp", 3);
  for (auto _ : state) {
    obr::db::Table* w = obr::ledger::computeInvoiceBook(book.ws, book.dir, v, "V", 0);
    for (const std::string& tag : w->tagNames()) {
      w->setOrder(tag);
      benchmark::DoNotOptimize(w->goTop());
    }
    book.ws.close("soubor");
  }
  state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_InvoiceBookComputation)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every question answered with its first button, nothing shown.
class SilentDialogs final : public obr::DialogService {
 public:
  int ask(const obr::Question&) override { return 0; }
  void status(const std::string&) override {}
  void busy(const std::string&) override {}
  std::optional<Date> calendar(Date initial, int, int) override { return initial; }
  std::optional<std::string> openFile(const std::string&, const std::vector<obr::FileFilter>&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFile(const std::string&, const std::vector<obr::FileFilter>&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

constexpr int kPartners = 2000;

std::string icoOf(int partner) { return std::to_string(10'000'000 + partner); }

// 100 000 received invoices of 2 000 partners, their numbers as the address
// book has them, in a session with the data-entry right.
struct PartnerBooks {
  fs::path dir = fs::temp_directory_path() / ("obratin-partner-bench-" + std::to_string(std::random_device{}()));
  SilentDialogs dialogs;
  obr::Session s{{.dialogs = &dialogs}};
  obr::db::Table* book = nullptr;
  obr::db::Table* partners = nullptr;
  PartnerBooks() {
    fs::create_directories(dir);
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("QPRU2", 2);
    partners = &s.data().create(dir / "adresys.dbf", obr::data::Catalogue::instance().find("adresys")->fields,
                                "adresys");
    for (int p = 1; p <= kPartners; ++p) {
      partners->appendBlank();
      partners->set("dodavatel", Decimal(p));
      partners->set("ico", icoOf(p));
    }
    partners->commit();
    book = &s.data().create(dir / "dofa.dbf", obr::data::Catalogue::instance().find("dofa")->fields, "dofa");
    for (int i = 1; i <= kInvoices; ++i) {
      book->appendBlank();
      book->set("porci", Decimal(i));
      book->set("dodal", Decimal(i % kPartners + 1));
      book->set("ico", icoOf(i % kPartners + 1));
      if (i % 1000 == 0) book->commit();
    }
    book->commit();
  }
  ~PartnerBooks() {
    s.data().closeAll();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

PartnerBooks& partnerBooks() {
  static PartnerBooks books;
  return books;
}

// The usual pass: every invoice already has its partner's number.
void BM_PartnerNumbersUpToDate(benchmark::State& state) {
  PartnerBooks& b = partnerBooks();
  for (auto _ : state) benchmark::DoNotOptimize(obr::outputs::copyPartnerNumbers(b.s, *b.book, *b.partners));
}
BENCHMARK(BM_PartnerNumbersUpToDate)->Unit(benchmark::kMillisecond)->Iterations(5);

// A pass after 20 partners changed their numbers: 1 000 invoices written.
void BM_PartnerNumbersOfTwentyPartnersChanged(benchmark::State& state) {
  PartnerBooks& b = partnerBooks();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int p = 1; p <= 20; ++p) {
      b.partners->go(p);
      b.partners->set("ico", icoOf(p + round * kPartners));
    }
    b.partners->commit();
    state.ResumeTiming();
    const obr::outputs::PartnerNumberCopy r = obr::outputs::copyPartnerNumbers(b.s, *b.book, *b.partners);
    if (r.written != 1000) state.SkipWithError("not every changed number was written");
  }
}
BENCHMARK(BM_PartnerNumbersOfTwentyPartnersChanged)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kLedgerPartners = 5000;

// One received invoice of the partner ledger's books, the same rows for the
// engine's book and for SQLite's.
struct LedgerSeed {
  int number = 0, partner = 0;  // the invoice numbers start again after the field's 999 999
  Date issued, paid;
};

template <typename Fn>
void forEachLedgerSeed(int invoices, Fn&& fn) {
  std::mt19937 rng(11);
  const Date start = Date::ymd(2024, 1, 1);
  for (int i = 1; i <= invoices; ++i) {
    LedgerSeed seed;
    seed.number = (i - 1) % 999'999 + 1;
    seed.partner = static_cast<int>(rng() % kLedgerPartners) + 1;
    seed.issued = start.addDays(static_cast<int>(rng() % 365));
    if (rng() % 3 == 0) seed.paid = seed.issued.addDays(static_cast<int>(rng() % 40));
    fn(seed);
  }
}

const Decimal kLedgerBase = Decimal::fromUnits(100'000, 2), kLedgerVat = Decimal::fromUnits(21'000, 2),
              kLedgerPaid = Decimal::fromUnits(121'000, 2);

// The received book and the address book of the partner ledger, current
// numbers in both, opened in a session of the firm folder; the book written
// as whole record images a batch at a time.
struct LedgerFirm {
  fs::path dir = fs::temp_directory_path() / ("obratin-partner-ledger-bench-" + std::to_string(std::random_device{}()));
  SilentDialogs dialogs;
  obr::Session s{{.dialogs = &dialogs}};
  int invoices;
  explicit LedgerFirm(int count) : invoices(count) {
    fs::create_directories(dir);
    obr::SharedValues& v = s.values();
    v.set("qroot", dir.string());
    v.set("qdirfir", std::string());
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 2);
    obr::db::Table& partners =
        s.data().create(dir / "adresys.dbf", obr::data::Catalogue::instance().find("adresys")->fields, "adresys");
    partners.setBuffered(true);
    for (int p = 1; p <= kLedgerPartners; ++p) {
      partners.appendBlank();
      partners.set("dodavatel", Decimal(p));
      partners.set("firma", "Dodavatel " + std::to_string(p));
      partners.set("ico", icoOf(p % 4000));  // some partners share a number
      if (p % 1000 == 0) partners.commit();
    }
    partners.commit();
    obr::db::Table& book =
        s.data().create(dir / "dofa.dbf", obr::data::Catalogue::instance().find("dofa")->fields, "dofa");
    const auto f = [&book](const char* name) { return book.field(name); };
    const int fZpupla = f("zpupla"), fBlok = f("blok"), fPorci = f("porci"), fDodal = f("dodal"), fIco = f("ico"),
              fPredmet = f("predmet"), fDatvy = f("datvy"), fDatspl = f("datspl"), fDatzapl = f("datzapl"),
              fJizuhr = f("jizuhr"), fCastka23 = f("castka23"), fDandph23 = f("dandph23");
    {
      obr::db::ImageWriter out(book);
      forEachLedgerSeed(invoices, [&](const LedgerSeed& seed) {
        out.add();
        out.setString(fZpupla, "U");
        out.setString(fBlok, seed.number % 5 == 0 ? "2" : "1");
        out.set(fPorci, Decimal(seed.number));
        out.set(fDodal, Decimal(seed.partner));
        out.setString(fIco, icoOf(seed.partner % 4000));
        out.setString(fPredmet, "Dodavatel " + std::to_string(seed.partner));
        out.set(fDatvy, seed.issued);
        out.set(fDatspl, seed.issued.addDays(14));
        if (!seed.paid.isEmpty()) {
          out.set(fDatzapl, seed.paid);
          out.set(fJizuhr, kLedgerPaid);
        }
        out.set(fCastka23, kLedgerBase);
        out.set(fDandph23, kLedgerVat);
      });
      out.finish();
    }
    book.refresh();
    v.set("datod", Date());
    v.set("datdo", Date::ymd(2024, 12, 31));
    v.set("qciucd", std::string());
    v.set("qstredi", std::string(4, ' '));
    v.set("qsetrid", 3);
    v.set("qvybvse", 4);
  }
  ~LedgerFirm() {
    s.data().closeAll();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

LedgerFirm& ledgerFirm(int invoices) {
  static std::map<int, std::unique_ptr<LedgerFirm>> firms;
  std::unique_ptr<LedgerFirm>& firm = firms[invoices];
  if (!firm) firm = std::make_unique<LedgerFirm>(invoices);
  return *firm;
}

// The ledger by partner, subject or registration number (the argument) over
// a book of `range(1)` invoices: processor time of the whole process, and
// the peak resident memory of the runs alone (peak_MB; resident_MB is what
// the process held before them, the books' fixture and the program).
void BM_PartnerLedger(benchmark::State& state) {
  LedgerFirm& firm = ledgerFirm(static_cast<int>(state.range(1)));
  firm.s.values().set("qdrsuma", static_cast<int>(state.range(0)));
  std::size_t rows = 0;
  obr::bench::restartPeak();
  const double resident = obr::bench::statusMegabytes("VmRSS");
  for (auto _ : state) {
    obr::db::Table& w = obr::ledger::computePartnerLedger(firm.s, "P");
    for (const std::string& tag : w.tagNames()) {
      w.setOrder(tag);
      benchmark::DoNotOptimize(w.goTop());
    }
    rows = w.recordCount();
    firm.s.data().close("soubor");
  }
  state.counters["invoices"] = firm.invoices;
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_MB"] = obr::bench::statusMegabytes("VmHWM");
  state.counters["resident_MB"] = resident;
}
BENCHMARK(BM_PartnerLedger)
    ->ArgNames({"cumulation", "invoices"})
    ->ArgsProduct({{1, 2, 3}, {kInvoices, 1'000'000}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// ---- the same ledger by partner in SQLite ---------------------------------------------------

void sqlite(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error ? error : "sqlite");
    std::abort();
  }
}

// The same books in a database of their own beside the engine's: dates as
// day numbers (0 when empty), amounts in hundredths, the partners by number.
sqlite3* ledgerDatabase(LedgerFirm& firm) {
  const std::string path = (firm.dir / "ledger.sqlite").string();
  const bool made = fs::exists(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  if (made) return db;
  sqlite(db,
         "CREATE TABLE partners(dodavatel INTEGER PRIMARY KEY, firma TEXT, ico TEXT);"
         "CREATE TABLE dofa(dodal INTEGER, zpupla TEXT, druhvyd TEXT, blok TEXT, stredisko TEXT, porci INTEGER, "
         "datvy INTEGER, datum INTEGER, datspl INTEGER, datzapl INTEGER, jizuhr INTEGER, castka INTEGER, "
         "castka23 INTEGER, castka5 INTEGER, castkan INTEGER, dandph23 INTEGER, dandph5 INTEGER, dandphn INTEGER, "
         "dclo INTEGER, zaokfa INTEGER, predmet TEXT, ico TEXT, vars TEXT);"
         "BEGIN");
  sqlite3_stmt* add = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO partners VALUES(?,?,?)", -1, &add, nullptr);
  for (int p = 1; p <= kLedgerPartners; ++p) {
    sqlite3_bind_int(add, 1, p);
    sqlite3_bind_text(add, 2, ("Dodavatel " + std::to_string(p)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(add, 3, icoOf(p % 4000).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(add);
    sqlite3_reset(add);
  }
  sqlite3_finalize(add);
  sqlite3_prepare_v2(db,
                     "INSERT INTO dofa VALUES(?1,'U','',?2,'',?3,?4,0,?5,?6,?7,0,100000,0,0,21000,0,0,0,0,?8,?9,'')",
                     -1, &add, nullptr);
  forEachLedgerSeed(firm.invoices, [&](const LedgerSeed& seed) {
    sqlite3_bind_int(add, 1, seed.partner);
    sqlite3_bind_text(add, 2, seed.number % 5 == 0 ? "2" : "1", -1, SQLITE_STATIC);
    sqlite3_bind_int(add, 3, seed.number);
    sqlite3_bind_int64(add, 4, seed.issued.julianDay());
    sqlite3_bind_int64(add, 5, seed.issued.addDays(14).julianDay());
    sqlite3_bind_int64(add, 6, seed.paid.isEmpty() ? 0 : seed.paid.julianDay());
    sqlite3_bind_int(add, 7, seed.paid.isEmpty() ? 0 : 121000);
    sqlite3_bind_text(add, 8, ("Dodavatel " + std::to_string(seed.partner)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(add, 9, icoOf(seed.partner % 4000).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(add);
    sqlite3_reset(add);
  });
  sqlite3_finalize(add);
  sqlite(db, "COMMIT; CREATE INDEX dofa_dodal ON dofa(dodal);");
  return db;
}

// The ledger by partner as one statement: the invoices of the range (kind
// "U", no cash document) of partners in the address book, summed per
// partner as at 31 December with the open amounts in their ageing bands and
// the late payments, the rows in name order into a work table with the five
// orders of the engine's work table as indexes.
void BM_SqlitePartnerLedger(benchmark::State& state) {
  LedgerFirm& firm = ledgerFirm(static_cast<int>(state.range(0)));
  sqlite3* db = ledgerDatabase(firm);
  const std::string day = std::to_string(Date::ymd(2024, 12, 31).julianDay());
  // open: not paid by the day; rest: what is open of it; d: days overdue.
  const std::string sql =
      "BEGIN; DROP TABLE IF EXISTS soubor; "
      "CREATE TABLE soubor(dodal INTEGER, datvy INTEGER, blok TEXT, stredisko TEXT, firma TEXT, ico TEXT, "
      "nezapl INTEGER, nzapl INTEGER, odchp INTEGER, pocodch INTEGER, odchf INTEGER, pocodchf INTEGER, "
      "njizuhr INTEGER, celkem INTEGER, kednesku INTEGER, kpospl INTEGER, ke31 INTEGER, ke60 INTEGER, "
      "ke90 INTEGER, ke361 INTEGER, ke120 INTEGER, ke150 INTEGER, ke180 INTEGER, ke365 INTEGER, pres361 INTEGER, "
      "datzapl INTEGER, vars TEXT, porci INTEGER, jizuhr INTEGER); "
      "INSERT INTO soubor SELECT dodal, datvy, ' ', stredisko, p.firma, p.ico, "
      "total(CASE WHEN open THEN rest END), total(CASE WHEN NOT open THEN a END), "
      "total(CASE WHEN NOT open AND datspl < datzapl THEN datzapl - datspl END), "
      "count(CASE WHEN NOT open AND datspl < datzapl THEN 1 END), "
      "total(CASE WHEN NOT open AND datspl < datzapl THEN (datzapl - datspl) * a END), "
      "total(CASE WHEN NOT open AND datspl < datzapl THEN a END), "
      "total(CASE WHEN datzapl = 0 THEN jizuhr END), total(a), "
      "total(CASE WHEN open AND d <= 0 THEN rest END), total(CASE WHEN open AND d > 0 THEN rest END), "
      "total(CASE WHEN open AND d > 0 AND d < 30 THEN rest END), "
      "total(CASE WHEN open AND d >= 30 AND d < 60 THEN rest END), "
      "total(CASE WHEN open AND d >= 60 AND d < 90 THEN rest END), "
      "total(CASE WHEN open AND d >= 90 AND d < 365 THEN rest END), "
      "total(CASE WHEN open AND d >= 90 AND d < 120 THEN rest END), "
      "total(CASE WHEN open AND d >= 120 AND d < 150 THEN rest END), "
      "total(CASE WHEN open AND d >= 150 AND d < 180 THEN rest END), "
      "total(CASE WHEN open AND d >= 180 AND d < 365 THEN rest END), "
      "total(CASE WHEN open AND d >= 365 THEN rest END), "
      "datzapl, vars, max(porci), jizuhr "
      "FROM (SELECT *, datzapl = 0 OR datzapl > " + day + " AS open, " + day + " - datspl AS d, "
      "CASE WHEN datzapl = 0 THEN a - jizuhr ELSE a END AS rest FROM "
      "(SELECT *, castka + castka23 + castka5 + castkan + dandph23 + dandph5 + dandphn + dclo + zaokfa AS a "
      "FROM dofa WHERE zpupla = 'U' AND druhvyd <> 'H' AND datvy <= " + day + ")) "
      "JOIN partners p ON p.dodavatel = dodal GROUP BY dodal ORDER BY p.firma; "
      "CREATE INDEX soubor_castkas ON soubor(celkem); CREATE INDEX soubor_firmas ON soubor(firma); "
      "CREATE INDEX soubor_nezapls ON soubor(nezapl); CREATE INDEX soubor_pospls ON soubor(kpospl); "
      "CREATE INDEX soubor_vespls ON soubor(dodal); COMMIT;";
  obr::bench::restartPeak();
  const double resident = obr::bench::statusMegabytes("VmRSS");
  for (auto _ : state) sqlite(db, sql.c_str());
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM soubor", -1, &count, nullptr);
  sqlite3_step(count);
  state.counters["rows"] = sqlite3_column_int(count, 0);
  sqlite3_finalize(count);
  sqlite3_close(db);
  state.counters["invoices"] = firm.invoices;
  state.counters["peak_MB"] = obr::bench::statusMegabytes("VmHWM");
  state.counters["resident_MB"] = resident;
}
BENCHMARK(BM_SqlitePartnerLedger)
    ->ArgName("invoices")
    ->Arg(kInvoices)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

}  // namespace
