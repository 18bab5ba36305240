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
// And the partner ledger over 100 000 received invoices of 5 000 partners,
// for each way of summing them (by partner, by subject, by registration
// number): the book and the address book read, the invoices selected,
// grouped, aged and written into the work table with its five tags, each
// tag then built. The target is under one second a run.
//
// The book is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "data/catalogue.h"
#include "ledger/book_table.h"
#include "ledger/partner_ledger_table.h"
#include "outputs/partner_numbers.h"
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

// The received book and the address book of the partner ledger, current
// numbers in both, opened in a session of the firm folder.
struct LedgerFirm {
  fs::path dir = fs::temp_directory_path() / ("obratin-partner-ledger-bench-" + std::to_string(std::random_device{}()));
  SilentDialogs dialogs;
  obr::Session s{{.dialogs = &dialogs}};
  LedgerFirm() {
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
    book.setBuffered(true);
    std::mt19937 rng(11);
    const Date start = Date::ymd(2024, 1, 1);
    for (int i = 1; i <= kInvoices; ++i) {
      const int partner = static_cast<int>(rng() % kLedgerPartners) + 1;
      book.appendBlank();
      book.set("zpupla", "U");
      book.set("blok", i % 5 == 0 ? "2" : "1");
      book.set("porci", Decimal(i));
      book.set("dodal", Decimal(partner));
      book.set("ico", icoOf(partner % 4000));
      book.set("predmet", "Dodavatel " + std::to_string(partner));
      const Date issued = start.addDays(static_cast<int>(rng() % 365));
      book.set("datvy", issued);
      book.set("datspl", issued.addDays(14));
      if (rng() % 3 == 0) {
        book.set("datzapl", issued.addDays(static_cast<int>(rng() % 40)));
        book.set("jizuhr", Decimal::fromUnits(121'000, 2));
      }
      book.set("castka23", Decimal::fromUnits(100'000, 2));
      book.set("dandph23", Decimal::fromUnits(21'000, 2));
      if (i % 1000 == 0) book.commit();
    }
    book.commit();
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

void BM_PartnerLedger(benchmark::State& state) {
  static LedgerFirm firm;
  firm.s.values().set("qdrsuma", static_cast<int>(state.range(0)));
  for (auto _ : state) {
    obr::db::Table& w = obr::ledger::computePartnerLedger(firm.s, "P");
    for (const std::string& tag : w.tagNames()) {
      w.setOrder(tag);
      benchmark::DoNotOptimize(w.goTop());
    }
    firm.s.data().close("soubor");
  }
  state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_PartnerLedger)->ArgName("cumulation")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
