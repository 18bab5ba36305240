// One firm through a whole year, over the roads the documents travel: a
// fresh installation with one firm made from the template, the opening
// balances typed into the chart, then every month the same handful of
// documents (received and issued invoices in two VAT bands, a cash receipt
// and a cash expense), the month's VAT period with its return and control
// statement, and at the year end profit and loss and the balance sheet.
//
// The firm's figures are chosen by the test and every expected amount is
// worked out by hand below, never read back from the program.
//
// Hand figures of one month (rates 21 % and 12 %):
//   received invoice R (supplier with a VAT id): 10 000 + 2 100 VAT (21 %)
//     and 1 000 + 120 VAT (12 %), total 13 220; journal 501/321 11 000 and
//     343.10/321 2 220.
//   issued invoice I (customer with a VAT id): 20 000 + 4 200 VAT (21 %)
//     and 2 000 + 240 VAT (12 %), total 26 440; journal 311/602 22 000 and
//     311/343.20 4 440.
//   cash receipt: 1 000 + 210 VAT (21 %), total 1 210; 211/602 1 000 and
//     211/343.20 210.
//   cash expense: 500 + 105 VAT (21 %), total 605; 501/211 500 and
//     343.10/211 105.
//   The month's return: output 21 % base 21 000, VAT 4 410; output 12 %
//   base 2 000, VAT 240; input 21 % base 10 500, VAT 2 205; input 12 % base
//   1 000, VAT 120. Output tax 4 650, deduction 2 325, tax to pay 2 325.
//   Control statement: I in A.4 and R in B.2 (VAT id, over 10 000); the
//   cash receipt in A.5 (1 000 / 210), the cash expense in B.3 (500 / 105).
//
// Opening balances: cash 211 20 000, bank 221 500 000 against the
// registered capital 411 520 000.
//
// Bank: every month but December a GPC statement of the 25th pays the
// month's issued invoice (credit 26 440) and received invoice (debit
// 13 220); account 221 closes month m at 500 000 + 13 220 × m.
//
// The year (12 equal months): costs 501 12 × 11 500 = 138 000; revenues
// 602 12 × 23 000 = 276 000; profit 138 000. Cash 211: 20 000 + 12 × (1 210
// − 605) = 27 260. Bank 221: 500 000 + 11 × 13 220 = 645 420. Receivables
// 311 the December invoice 26 440, payables 321 the December invoice
// 13 220. Input VAT 343.10 12 × 2 325 = 27 900 (debit), output VAT 343.20
// 12 × 4 650 = 55 800 (credit). Assets: 27 260 + 645 420 + 26 440 + 27 900
// = 727 020; liabilities: 520 000 + 13 220 + 55 800 + result 138 000 =
// 727 020. The next year carries the two December invoices, nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bank/gpc.h"
#include "bank/gpc_file.h"
#include "cash/cash_book.h"
#include "cash/cash_entry.h"
#include "cash/registers.h"
#include "data/catalogue.h"
#include "data/installation.h"
#include "data/open.h"
#include "data/tables.h"
#include "invoices/issued/recording.h"
#include "invoices/received/document_save.h"
#include "invoices/received/invoice_entry.h"
#include "invoices/received/new_invoice.h"
#include "outputs/balance_sheet.h"
#include "outputs/profit_loss.h"
#include "outputs/summation.h"
#include "runtime/clock.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "transfer/backup.h"
#include "transfer/year_transfer.h"
#include "support/temp_dir.h"
#include "vat/control_statement.h"
#include "vat/filings/compose.h"
#include "vat/filings/envelope.h"
#include "vat/period.h"
#include "vat/records_screen.h"
#include "vat/return_form.h"
#include "vat/vat_run.h"
#include "vat/filings/filing_firm.h"

namespace obr {
namespace {

namespace fs = std::filesystem;
namespace received = invoices::received;
using received::Band;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every regular file of a folder and of its subfolders, by relative name.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).generic_string()] = readBytes(e.path());
  return out;
}

// What one run of the year leaves for the comparison of two runs.
struct YearOutput {
  std::map<std::string, std::string> tables;    // file name -> bytes, the firm folder's catalogued tables
  std::map<std::string, std::string> filings;   // "DPHDP3-03" -> bytes
};

class Year {
 public:
  explicit Year(const fs::path& base) : root(base / "U2_2024"), firm(root / "P1") {}

  // ---- first start and the firm ------------------------------------------------

  void install() {
    // The installation as the first start makes it, one firm copied from the template.
    data::createInstallation(root, 'P', &clock);
    ASSERT_TRUE(data::createFirmFolder(root, "P1"));
    SharedValues& v = s.values();
    v.set("qroot", root.string() + "/");
    v.set("qdirfir", std::string("P1"));
    v.set("qmain", 0);
    data::u2open(s);
    // The firm's settings as its parameters screen leaves them: a monthly VAT payer.
    v.set("Qfirma", std::string("Pekárna Novák s.r.o."));
    v.set("qfirma1", std::string("Pekárna Novák s.r.o."));
    v.set("qloginjm", std::string("NOVAK"));
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("qdphkoef", 1);
    v.set("Qsplpocd", 14);
    v.set("Qprcifak", 1);
    v.set("Qzaokc", 2);
    v.set("Qdeluc", 6);
    v.set("Qqrok", std::string("24"));
    v.set("QKORB", std::string("KORB"));
    v.set("verze", std::string("24.0"));
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);

    // The chart with its opening balances, as typed on the chart page.
    struct Account {
      const char* ucet;
      const char* kind;
      const char* name;
      long long opening;
    };
    const Account accounts[] = {
        {"211.00", "A", "Pokladna", 20000},         {"221.00", "A", "Bankovní účty", 500000},
        {"311.00", "A", "Odběratelé", 0},           {"321.00", "P", "Dodavatelé", 0},
        {"343.10", "A", "DPH na vstupu", 0},        {"343.20", "P", "DPH na výstupu", 0},
        {"411.00", "P", "Základní kapitál", 520000}, {"501.00", "N", "Spotřeba materiálu", 0},
        {"602.00", "V", "Tržby z prodeje služeb", 0}};
    db::Table& chart = table("rozvrh");
    for (const Account& a : accounts) {
      chart.appendBlank();
      chart.set("ucet", std::string(a.ucet));
      chart.set("druh", std::string(a.kind));
      chart.set("nazev", std::string(a.name));
      chart.set("vyslrozv", std::string("D"));
      chart.set("zustatek", Decimal(a.opening));
    }
    ASSERT_TRUE(chart.commit().ok);

    // Document kinds and the domestic block.
    add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"}, {"pdaldph", "321.00"}},
                    {{"druh", "FO  "}, {"pmd", "311.00"}, {"pdal", "602.00"}, {"pmddph", "311.00"}, {"pdaldph", "343.20"}},
                    {{"druh", "VU"}, {"nazev", "Výpis z účtu"}, {"pmd", "221.00"}, {"pdal", "221.00"}, {"pbanka", "221.00"}}});
    add("bloky", {{{"blok", "1"}, {"nazblok", "Tuzemsko"}}});
    // The cash register.
    db::Table& b = table("bpokl");
    b.appendBlank();
    b.set("upok", std::string("P1"));
    b.set("unazev", std::string("Hlavní pokladna"));
    b.set("ucet", std::string("211.00"));
    b.set("md", std::string("501.00"));
    b.set("dal", std::string("602.00"));
    b.set("dphzp", std::string("343.20"));
    b.set("dphzv", std::string("343.10"));
    b.set("upocz", Decimal(20000));
    ASSERT_TRUE(b.commit().ok);
    // The VAT return's template record: the filer's header.
    add("dph", {{{"ucel", "VZOR"},
                 {"finurad", "451 Praha"},
                 {"pracoviste", "2001"},
                 {"dic", "CZ12345678"},
                 {"ico", "12345678"},
                 {"obchjmeno", "Pekárna Novák s.r.o."},
                 {"ulice", "Dlouhá"},
                 {"fax", "12/3"},
                 {"obec", "Praha"},
                 {"psc", "11000"},
                 {"jstat", "Česká republika"},
                 {"statist1", "107100"},
                 {"postaveni", "Jan Novák jednatel"},
                 {"sestavil", "Jan Novák"},
                 {"telefon", "603111222"}}});
  }

  // ---- the documents of a month ---------------------------------------------------------

  void on(int month, int day) { clock.set(DateTime(Date::ymd(2024, month, day), 9, 0, 0)); }

  // R: 12 100 in the basic band and 1 120 in the reduced band, both VAT-inclusive.
  received::SaveResult receivedInvoice(int month) {
    on(month, 5);
    SharedValues& v = s.values();
    db::Table& dofa = table("dofa");
    v.set("Qblok", std::string("1"));
    v.set("Qstre", std::string());
    const received::NewInvoice n = received::appendDomesticInvoice(s, dofa, {});
    v.set("ZDATUM", dofa.date("datum"));
    v.set("Qnenulo", 1);
    v.set("Qucel", std::string("Mlýn Dvořák, mouka"));
    received::EntryState e;
    received::totalLeft(s, dofa, e, Band::Basic, Decimal(12100));
    received::totalLeft(s, dofa, e, Band::Reduced, Decimal(1120));
    const std::string symbol = "7" + std::to_string(100 + month);
    dofa.set("vars", symbol);
    dofa.set("evidcislo", "DV" + symbol);
    dofa.set("dic", std::string("11111111"));
    dofa.set("kstatu", std::string("CZ"));
    dofa.set("predmet", std::string("Mouka"));
    received::recomputeJournalAmounts(v, dofa, e);
    const received::SaveResult r = received::saveDocument(s, dofa, {.entry = e, .proposedNumber = n.number}, {});
    dofa.revert();  // the next document the save prepared is not wanted
    return r;
  }

  // I: 20 000 + 4 200 and 2 000 + 240, as the recording form leaves them.
  std::string issuedInvoice(int month) {
    on(month, 10);
    db::Table& odfa = table("odfa");
    db::Table& denik = table("denik");
    const long long number = invoices::prepareNextDocument(s, odfa, {.block = "1", .qprcifak = 1, .days = 14});
    const std::string symbol = invoices::variableSymbol("", "24", number);
    odfa.set("castka23", Decimal(20000));
    odfa.set("dandph23", Decimal(4200));
    odfa.set("castka5", Decimal(2000));
    odfa.set("dandph5", Decimal(240));
    odfa.set("vars", symbol);
    odfa.set("evidcislo", symbol);
    odfa.set("dic", std::string("22222222"));
    odfa.set("kstatu", std::string("CZ"));
    odfa.set("predmet", std::string("Pečivo"));
    odfa.set("datkh", odfa.date("datum"));
    db::Table& bloky = table("bloky");
    bloky.goTop();
    invoices::Posting p;
    p.number = received::documentNumberText(number);
    p.date = s.today();
    p.text = "Hotel Zlatá hvězda";
    p.accounts = invoices::defaultAccounts(table("doklady"), "FO  ", &bloky);
    p.bases = Decimal(22000);
    p.vat = Decimal(4440);
    p.block = "1";
    p.vars = symbol;
    p.vazkli = std::string(text::trim(odfa.text("vazkli")));
    invoices::appendJournalRows(s, denik, invoices::journalRows(p));
    const invoices::StoreResult r = invoices::storeDocument(s, odfa, denik, invoices::NumberCheck::Yes);
    EXPECT_TRUE(r.ok()) << r.message;
    return p.vazkli;
  }

  // A cash line of the register P1: 'P' a receipt of 1 000 + 210, 'V' an expense of 500 + 105.
  cash::Posting cashLine(int month, char kind) {
    on(month, kind == 'P' ? 15 : 16);
    db::Table& poklad = table("poklad");
    db::Table& bpokl = table("bpokl");
    bpokl.goTop();
    EXPECT_FALSE(cash::openRegister(s, bpokl, poklad, table("poktex")));  // a crown register
    const cash::PreparedRow r = cash::prepareRow(poklad, cash::registerAccounts(bpokl), kind, s.today());
    EXPECT_TRUE(r.ok) << r.message;
    s.values().set("qdatum", r.latest);
    s.values().set("maxc", Decimal(r.highestBefore));
    s.values().set("qpridej", true);
    const bool receipt = kind == 'P';
    poklad.set("castka23", Decimal(receipt ? 1000 : 500));
    poklad.set("dandph23", Decimal(receipt ? 210 : 105));
    poklad.set("polozka", std::string(receipt ? "Tržba z prodejny" : "Drobný materiál"));
    poklad.set(receipt ? "dal" : "md", std::string(receipt ? "602.00" : "501.00"));
    const cash::EntryKind ek = receipt ? cash::EntryKind::Receipt : cash::EntryKind::Expense;
    EXPECT_TRUE(cash::saveLine(s, poklad, ek));
    const cash::Posting p = cash::postLine(s, poklad, ek);
    EXPECT_TRUE(p.ok) << p.message;
    return p;
  }

  // ---- the bank statement ---------------------------------------------------------------

  // The month's GPC statement of the account 19-4711 at the bank 0100, on
  // the 25th: the customer pays the month's issued invoice (26 440, credit)
  // and the firm pays the month's received invoice (13 220, debit). Opening
  // balance of month m: 500 000 + 13 220 × (m − 1); closing: + 13 220.
  bank::PairingEnd statement(int month, const std::string& issuedSymbol, const std::string& receivedSymbol) {
    on(month, 25);
    SharedValues& v = s.values();
    v.set("qvpubank", std::string("0100"));
    v.set("qvpbanka", std::string("221.00"));
    v.set("qvpmadat", std::string("321.00"));
    v.set("qvpdal", std::string("311.00"));
    v.set("qtypuce", std::string("PU"));
    v.set("Qucetpok", false);
    v.set("qdatum", s.today());
    v.set("qdruhdokl", std::string("VU  "));
    v.set("qcisdokl", std::string("      "));
    v.set("qstre", std::string(" "));
    v.set("qblok", std::string(" "));
    v.set("textucel", 0);
    for (const char* t : {"vu0000", "vup0000", "hrtipu"}) table(t);
    const long long opening = 50000000 + 1322000LL * (month - 1);  // hundredths
    const auto digits = [](long long n, std::size_t w) {
      std::string d = std::to_string(n);
      return std::string(w - d.size(), '0') + d;
    };
    const std::string mm = digits(month, 2);
    const std::string header = test::gpc::Record()
                                   .at(1, "074")
                                   .at(4, test::gpc::kAccount)
                                   .at(20, "PEKARNA NOVAK")
                                   .at(40, "01" + mm + "24")
                                   .at(46, digits(opening, 14))
                                   .at(60, "+")
                                   .at(61, digits(opening + 1322000, 14))
                                   .at(75, "+")
                                   .at(76, digits(1322000, 14))
                                   .at(90, "0")
                                   .at(91, digits(2644000, 14))
                                   .at(105, "0")
                                   .at(106, digits(month, 3))
                                   .at(109, "25" + mm + "24")
                                   .bytes();
    const std::string paid = test::gpc::item({.amount = digits(2644000, 12), .code = "2", .vs = digits(std::stoll(issuedSymbol), 10), .text = "Hotel Zlata hvezda"});
    const std::string payment = test::gpc::item({.amount = digits(1322000, 12), .code = "1", .vs = digits(std::stoll(receivedSymbol), 10), .text = "Mlyn Dvorak"});
    const fs::path file = firm / ("vypis" + mm + ".gpc");
    std::ofstream(file, std::ios::binary) << test::gpc::fileOf({header, paid, payment});
    EXPECT_EQ(bank::importStatement(s, file.string()), bank::ImportEnd::Imported);
    std::vector<std::string> notes;
    s.data().get("vu0000").scan([&](db::Table& t) { notes.emplace_back(text::trimRight(t.text("popis"))); });
    EXPECT_EQ(notes, (std::vector<std::string>{bank::kPairIssued, bank::kPairReceived}));
    const bank::PairingEnd end = bank::pairStatement(s, true);
    fs::remove(file);
    return end;
  }

  // ---- the VAT period ----------------------------------------------------------------------

  struct MonthFilings {
    std::string dphdp3, dphkh1;
    vat::filings::Filing ret, statement;
  };

  MonthFilings vatMonth(int month) {
    on(month == 12 ? 12 : month + 1, month == 12 ? 31 : 20);
    const vat::PeriodRange range = vat::periodDates(vat::PeriodKind::Month, month, 2024);
    vat::PeriodChoice choice;
    choice.kind = vat::PeriodKind::Month;
    choice.number = month;
    choice.from = range.from;
    choice.to = range.to;
    choice.reference = range.to;
    choice.year = 2024;
    SharedValues& v = s.values();
    vat::storeChoice(v, choice);
    v.set("qblok", std::string(" "));
    v.set("qstredi", std::string(" "));
    vat::dph17p(s);
    // The records screen prepares the period's regular return from the
    // template and the lines; its form stores it under its name.
    db::Table& dph = vat::openReturnsBuffered(s);
    const bool found = vat::findRegularReturn(dph, vat::periodMonth(range.from));
    EXPECT_TRUE(found);
    vat::prepareRegularReturn(s, !found);
    EXPECT_EQ(vat::saveReturn(s, vat::kRegularReturn), vat::SaveOutcome::Stored);
    MonthFilings out;
    out.ret = vat::filings::returnFiling(dph, {.today = s.today()});
    out.dphdp3 = vat::filings::render(out.ret);
    const vat::filings::ControlStatementSources src{&s.data().get("kha1"), &s.data().get("kha2"),
                                                    &s.data().get("kha4"), &s.data().get("kha5"),
                                                    &s.data().get("khb1"), &s.data().get("khb2"),
                                                    &s.data().get("khb3")};
    out.statement = vat::filings::controlStatementFiling(dph, src, v, vat::filings::StatementKind::Regular, s.today());
    out.dphkh1 = vat::filings::render(out.statement);
    return out;
  }

  // ---- helpers --------------------------------------------------------------------------------

  db::Table& table(const std::string& alias) { return data::firmTable(s, alias); }

  void add(const std::string& alias, const std::vector<data::SeedRow>& rows) {
    db::Table& t = table(alias);
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, val] : row) t.set(f, val);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }

  // Debit and credit turnovers of the journal on accounts beginning with `prefix`.
  std::pair<Decimal, Decimal> turnovers(const std::string& prefix) {
    Decimal md, dal;
    s.data().get("denik").scan([&](db::Table& d) {
      if (text::trim(d.text("md")).starts_with(prefix)) md = md + d.number("castka");
      if (text::trim(d.text("dal")).starts_with(prefix)) dal = dal + d.number("castka");
    });
    return {md, dal};
  }
  // The sum of the journal rows of one document.
  Decimal documentRows(const std::string& key) {
    Decimal sum;
    s.data().get("denik").scan([&](db::Table& d) {
      if (text::trim(d.text("vazkli")) == key) sum = sum + d.number("castka");
    });
    return sum;
  }

  YearOutput output(const std::map<std::string, std::string>& filings) {
    YearOutput o;
    o.filings = filings;
    for (const data::TableSpec& t : data::Catalogue::instance().tables()) {
      if (t.folder != data::Folder::Firm) continue;
      const fs::path file = data::tableFile(t, firm);
      if (fs::exists(file)) o.tables[file.filename().string()] = readBytes(file);
    }
    return o;
  }

  fs::path root, firm;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 1, 2), 8, 0, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

std::optional<std::string> value(const vat::filings::Filing& f, const std::string& rec, const std::string& attr) {
  for (const auto& r : f.records)
    if (r.name == rec)
      for (const auto& a : r.attributes)
        if (a.name == attr && !(a.rule.omitEmpty && a.value.empty())) return a.value;
  return std::nullopt;
}
std::size_t records(const vat::filings::Filing& f, const std::string& rec) {
  std::size_t n = 0;
  for (const auto& r : f.records) n += r.name == rec;
  return n;
}

// The whole year of the firm in `base`, with every check of the roads on the way.
YearOutput runYear(const fs::path& base) {
  fs::create_directories(base);
  Year y(base);
  y.install();
  std::map<std::string, std::string> filings;
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE("month " + std::to_string(month));
    const received::SaveResult r = y.receivedInvoice(month);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.journalRows, 2);
    // Each invoice's journal rows add up to its total.
    EXPECT_EQ(y.documentRows(r.linkKey), Decimal(13220));
    const std::string issued = y.issuedInvoice(month);
    const std::string issuedSymbol = std::string(text::trim(y.table("odfa").text("vars")));
    EXPECT_EQ(y.documentRows(issued), Decimal(26440));
    const cash::Posting receipt = y.cashLine(month, 'P');
    EXPECT_EQ(y.documentRows(receipt.linkKey), Decimal(1210));
    const cash::Posting expense = y.cashLine(month, 'V');
    EXPECT_EQ(y.documentRows(expense.linkKey), Decimal(605));

    // Every month but December the statement pays the month's two invoices.
    if (month < 12) {
      const bank::PairingEnd paired = y.statement(month, issuedSymbol, "7" + std::to_string(100 + month));
      EXPECT_FALSE(paired.stopped);
      EXPECT_EQ(paired.paired, 2);
      // Account 221 equals the statement's closing balance.
      const auto [in, out] = y.turnovers("221");
      EXPECT_EQ(Decimal(500000) + in - out, Decimal(500000 + 13220 * month));
    }
    const Year::MonthFilings f = y.vatMonth(month);
    const std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
    filings["DPHDP3-" + mm] = f.dphdp3;
    filings["DPHKH1-" + mm] = f.dphkh1;
    EXPECT_EQ(vat::filings::problem(f.ret), std::nullopt);
    OBR_EXPECT_VALID_FILING(f.dphdp3, "dphdp3_epo2.xsd");
    EXPECT_EQ(vat::filings::problem(f.statement), std::nullopt);
    OBR_EXPECT_VALID_FILING(f.dphkh1, "dphkh1_epo2.xsd");
    // The return's lines as worked out by hand.
    EXPECT_EQ(value(f.ret, "VetaD", "mesic"), std::to_string(month));
    EXPECT_EQ(value(f.ret, "Veta1", "obrat23"), "21000");
    EXPECT_EQ(value(f.ret, "Veta1", "dan23"), "4410");
    EXPECT_EQ(value(f.ret, "Veta1", "obrat5"), "2000");
    EXPECT_EQ(value(f.ret, "Veta1", "dan5"), "240");
    EXPECT_EQ(value(f.ret, "Veta4", "pln23"), "10500");
    EXPECT_EQ(value(f.ret, "Veta4", "odp_tuz23_nar"), "2205");
    EXPECT_EQ(value(f.ret, "Veta4", "pln5"), "1000");
    EXPECT_EQ(value(f.ret, "Veta4", "odp_tuz5_nar"), "120");
    EXPECT_EQ(value(f.ret, "Veta4", "odp_sum_nar"), "2325");
    EXPECT_EQ(value(f.ret, "Veta6", "dan_zocelk"), "4650");
    EXPECT_EQ(value(f.ret, "Veta6", "odp_zocelk"), "2325");
    EXPECT_EQ(value(f.ret, "Veta6", "dano_da"), "2325");
    // The control statement: I in A.4, R in B.2, the cash documents summed in A.5 and B.3.
    EXPECT_EQ(records(f.statement, "VetaA4"), 1u);
    EXPECT_EQ(value(f.statement, "VetaA4", "dic_odb"), "22222222");
    EXPECT_EQ(value(f.statement, "VetaA4", "zakl_dane1"), "20000.00");
    EXPECT_EQ(value(f.statement, "VetaA4", "dan2"), "240.00");
    EXPECT_EQ(records(f.statement, "VetaB2"), 1u);
    EXPECT_EQ(value(f.statement, "VetaB2", "dic_dod"), "11111111");
    EXPECT_EQ(value(f.statement, "VetaB2", "zakl_dane1"), "10000.00");
    EXPECT_EQ(value(f.statement, "VetaB2", "dan2"), "120.00");
    EXPECT_EQ(value(f.statement, "VetaA5", "zakl_dane1"), "1000.00");
    EXPECT_EQ(value(f.statement, "VetaA5", "dan1"), "210.00");
    EXPECT_EQ(value(f.statement, "VetaB3", "zakl_dane1"), "500.00");
    EXPECT_EQ(value(f.statement, "VetaB3", "dan1"), "105.00");
    EXPECT_EQ(records(f.statement, "VetaA1") + records(f.statement, "VetaA2") + records(f.statement, "VetaB1"), 0u);
  }

  // The VAT books per band equal the VAT accounts' turnovers over the year.
  EXPECT_EQ(y.turnovers("343.10"), std::make_pair(Decimal(12 * 2325), Decimal(0)));
  EXPECT_EQ(y.turnovers("343.20"), std::make_pair(Decimal(0), Decimal(12 * 4650)));
  // The cash book equals account 211.
  const auto [cashIn, cashOut] = y.turnovers("211");
  EXPECT_EQ(Decimal(20000) + cashIn - cashOut, Decimal(27260));
  EXPECT_EQ(cash::balance(y.table("poklad"), Decimal(20000)), Decimal(27260));

  // The pairing marked exactly the invoices the statements paid.
  for (const char* book : {"dofa", "odfa"}) {
    y.table(book).scan([&](db::Table& b) {
      if (text::trim(b.text("zpupla")) != "U") return;
      const long long n = b.number("porci").toInt64().value_or(-1);
      EXPECT_EQ(b.date("datzapl"), n < 12 ? Date::ymd(2024, static_cast<int>(n), 25) : Date()) << book << " " << n;
      EXPECT_EQ(b.number("jizuhr"), Decimal(n < 12 ? (std::string(book) == "dofa" ? 13220 : 26440) : 0)) << book << n;
    });
  }
  const auto [bankIn, bankOut] = y.turnovers("221");
  EXPECT_EQ(Decimal(500000) + bankIn - bankOut, Decimal(645420));

  // Year end: profit and loss and the balance sheet.
  y.on(12, 31);
  db::Table& chart = y.table("rozvrh");
  outputs::JournalSelection wholeYear;
  wholeYear.from = Date::ymd(2024, 1, 1);
  wholeYear.to = Date::ymd(2024, 12, 31);
  EXPECT_EQ(outputs::sumJournal(y.s, chart, y.table("denik"), wholeYear), outputs::SumOutcome::Done);
  outputs::ProfitLossOptions o;
  o.from = Date::ymd(2024, 1, 1);
  o.to = Date::ymd(2024, 12, 31);
  const outputs::ProfitLoss pl = outputs::computeProfitLoss(y.s, chart, o, y.firm);
  EXPECT_EQ(pl.costTotal, Decimal(138000));
  EXPECT_EQ(pl.revenueTotal, Decimal(276000));
  EXPECT_EQ(pl.result(), Decimal(138000));
  const outputs::BalanceSheet bs = outputs::computeBalanceSheet(y.s, chart, o, y.firm);
  EXPECT_EQ(bs.assetTotal, Decimal(727020));
  EXPECT_EQ(bs.liabilityTotal, Decimal(727020));
  EXPECT_EQ(bs.result, pl.result());
  y.s.data().closeAll();
  YearOutput out = y.output(filings);

  // The backup into a folder, as the backup screen makes it: work files
  // gone, the address book copied in, every table held while it is copied.
  transfer::deleteWorkFiles(y.firm);
  transfer::writeAddressBookCopy(y.root, y.firm, &y.clock);
  const fs::path backup = base / "zalohy" / transfer::recommendedBackupName("P1", y.s.today());
  fs::create_directories(backup.parent_path());
  {
    transfer::FirmTables held({}, y.firm);
    EXPECT_TRUE(transfer::copyBackup(transfer::backupMembers(y.firm), backup));
  }
  const std::map<std::string, std::string> atBackup = filesOf(y.firm);
  EXPECT_TRUE(atBackup.contains("USERPAR1.dbf") && atBackup.contains("ADREZAL.DBF") && atBackup.contains("DENIK.dbf"));
  // Restored into another firm folder, it is the firm file for file.
  EXPECT_TRUE(data::createFirmFolder(y.root, "P2"));
  EXPECT_EQ(transfer::restoreFolder(backup, y.root / "P2"), transfer::Restored::Done);
  const std::map<std::string, std::string> restored = filesOf(y.root / "P2");
  EXPECT_EQ(restored.size(), atBackup.size());
  for (const auto& [name, bytes] : atBackup) {
    const auto it = restored.find(name);
    EXPECT_TRUE(it != restored.end() && it->second == bytes) << name;
  }

  // The year transfer into the next year's root, run twice: the second run
  // carries nothing again.
  const fs::path nextRoot = base / "U2_2025";
  data::createInstallation(nextRoot, 'P', &y.clock);
  EXPECT_TRUE(data::createFirmFolder(nextRoot, "P1"));
  y.clock.set(DateTime(Date::ymd(2025, 1, 3), 8, 0, 0));
  for (int run = 0; run < 2; ++run) {
    test::ScriptedDialogs dialogs;
    Session t{{.clock = &y.clock, .dialogs = &dialogs}};
    t.values().set("qroot", nextRoot.string() + "/");
    t.values().set("qdirfir", std::string("P1"));
    const transfer::FoldersResult r = transfer::yearFolders(t, y.firm, nextRoot / "P1");
    EXPECT_TRUE(r.folders) << r.error;
    if (!r.folders) break;
    const std::vector<transfer::StepId> steps = transfer::chosenSteps(transfer::YearOptions{});
    {
      transfer::YearCheck check(t, *r.folders, steps);
      EXPECT_EQ(check.missing(), "");
    }
    transfer::runYearSteps(t, *r.folders, steps);
    EXPECT_FALSE(dialogs.statuses.empty());
    if (!dialogs.statuses.empty()) EXPECT_EQ(dialogs.statuses.back(), transfer::kTransferDone);
  }
  // The new year opens with the unpaid (December) invoices once, in block "M", and
  // the chart copied with its opening balances cleared (the new year's
  // openings are entered there, the transfer does not close the old year
  // into them).
  {
    test::ScriptedDialogs dialogs;
    Session t{{.clock = &y.clock, .dialogs = &dialogs}};
    t.values().set("qroot", nextRoot.string() + "/");
    t.values().set("qdirfir", std::string("P1"));
    data::u2open(t);
    for (const char* book : {"dofa", "odfa"}) {
      std::vector<long long> numbers;
      data::firmTable(t, book).scan([&](db::Table& b) {
        EXPECT_EQ(text::trim(b.text("blok")), "M") << book;
        EXPECT_TRUE(b.date("datzapl").isEmpty()) << book;
        numbers.push_back(b.number("porci").toInt64().value_or(-1));
      });
      EXPECT_EQ(numbers, (std::vector<long long>{12})) << book;
    }
    std::map<std::string, Decimal> openings;
    data::firmTable(t, "rozvrh").scan([&](db::Table& c) { openings[std::string(text::trim(c.text("ucet")))] = c.number("zustatek"); });
    for (const char* account : {"211.00", "221.00", "311.00", "321.00", "411.00", "501.00", "602.00"}) {
      EXPECT_TRUE(openings.contains(account)) << account;
      EXPECT_EQ(openings[account], Decimal(0)) << account;
    }
  }
  return out;
}

TEST(YearOfAFirm, EveryRoadMeetsTheOthersAndTwoRunsWriteTheSameBytes) {
  test::TempDir dir;
  const YearOutput first = runYear(dir.path() / "first");
  if (HasFailure()) return;
  const YearOutput second = runYear(dir.path() / "second");
  EXPECT_EQ(first.filings.size(), 24u);
  EXPECT_EQ(first.filings, second.filings);
  ASSERT_EQ(first.tables.size(), second.tables.size());
  for (const auto& [name, stored] : first.tables) {
    // Bytes 24-27 of a table's header keep the number of the last
    // multi-table commit's rollback journal, drawn at random so that the
    // journals of two programs never meet; they are all that may differ.
    std::string bytes = stored, other = second.tables.at(name);
    for (std::string* b : {&bytes, &other})
      if (name.ends_with(".dbf") && b->size() > 28) b->replace(24, 4, 4, '\0');
    std::size_t at = 0;
    while (at < bytes.size() && at < other.size() && bytes[at] == other[at]) ++at;
    EXPECT_TRUE(other == bytes) << name << " differs at byte " << at << ": "
                                << bytes.substr(at > 20 ? at - 20 : 0, 60) << " | " << other.substr(at > 20 ? at - 20 : 0, 60);
  }
}

}  // namespace
}  // namespace obr
