// One firm through a whole year, over the roads the documents travel: a
// fresh installation with one firm made from the template, the opening
// balances typed into the chart, then every month the same handful of
// documents (received and issued invoices in two VAT bands, a cash receipt
// and a cash expense), a payment order sent as an ABO file, a GPC statement
// imported and paired, the month's VAT period with its return and control
// statement; March's issued invoice is made on the issuing form and closed
// by its "Konec", the others are recorded; in September an export is
// invoiced in euros (revalued at the year end); in June a machine bought on
// a received invoice and entered in the asset register with its plans, its
// cards and yearly depreciation printed at the year end; at the year end profit and loss and
// the balance sheet, a backup, its restore into another folder and the
// year transfer into the next year's root. Two runs from scratch write the
// same bytes (the session clock is fixed, stepped from document to document).
//
// The firm's figures are chosen by the test and every expected amount is
// worked out by hand below, never read back from the program.
//
// Hand figures of one month (rates 21 % and 12 %):
//   received invoice R (supplier with a VAT id, symbol 71mm): 10 000 + 2 100
//     VAT (21 %) and 1 000 + 120 VAT (12 %), total 13 220; journal 501/321
//     11 000 and 343.10/321 2 220.
//   issued invoice I (customer with a VAT id, symbol 240000nn): 20 000 +
//     4 200 VAT (21 %) and 2 000 + 240 VAT (12 %), total 26 440; journal
//     311/602 22 000 and 311/343.20 4 440.
//   cash receipt: 1 000 + 210 VAT (21 %), total 1 210; 211/602 1 000 and
//     211/343.20 210.
//   cash expense: 500 + 105 VAT (21 %), total 605; 501/211 500 and
//     343.10/211 105.
//   The month's return: output 21 % base 21 000, VAT 4 410; output 12 %
//   base 2 000, VAT 240; input 21 % base 10 500, VAT 2 205; input 12 % base
//   1 000, VAT 120. Output tax 4 650, deduction 2 325, tax to pay 2 325.
//   Control statement: I in A.4 and R in B.2 (VAT id, over 10 000); the
//   cash receipt in A.5 (1 000 / 210), the cash expense in B.3 (500 / 105).
//   Bank, every month but December: the order of the 20th pays R (13 220)
//   by an ABO file; the GPC statement of the 25th shows that payment and
//   the customer's payment of I (26 440); account 221 closes month m at
//   500 000 + 13 220 × m.
// June also: the machine, 100 000 + 21 000 VAT, unpaid (B.2, deduction
//   23 325, excess deduction 18 675).
// September also: the export E, 1 000 EUR at 25 = 25 000 CZK exempt on
//   line 22, unpaid, in no control-statement section.
//
// Opening balances: cash 211 20 000, bank 221 500 000 against the
// registered capital 411 520 000.
//
// The year: costs 501 12 × 11 500 = 138 000; revenues 602 12 × 23 000 +
// 25 000 = 301 000; profit 163 000. Cash 211: 20 000 + 12 × (1 210 − 605) = 27 260.
// Bank 221: 500 000 + 11 × 13 220 = 645 420. Receivables 311: the December
// invoice 26 440 and E 25 000; payables 321: the December invoice 13 220 and the machine
// 121 000. Input VAT 343.10 12 × 2 325 + 21 000 = 48 900 (debit), output
// VAT 343.20 12 × 4 650 = 55 800 (credit); machines 022 100 000. Assets:
// 100 000 + 27 260 + 645 420 + 51 440 + 48 900 = 873 020; liabilities:
// 520 000 + 134 220 + 55 800 + result 163 000 = 873 020. The next year
// carries the unpaid invoices: received 7 (the machine) and 13 (December),
// issued E (1 in block 2) and 12 (December).

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "checks/day_checks.h"
#include "checks/carry_over.h"
#include "checks/day_table.h"
#include "checks/findings_runs.h"
#include "checks/findings_table.h"
#include "checks/document_checks.h"
#include "checks/reconciliation.h"
#include "bank/gpc.h"
#include "bank/gpc_file.h"
#include "assets/asset_card.h"
#include "assets/asset_cards.h"
#include "assets/card_reports.h"
#include "assets/depreciation.h"
#include "assets/printouts.h"
#include "cash/cash_book.h"
#include "cash/cash_entry.h"
#include "cash/registers.h"
#include "data/catalogue.h"
#include "data/emptying.h"
#include "runtime/report_form.h"
#include "runtime/report_layout.h"
#include "data/installation.h"
#include "data/open.h"
#include "data/tables.h"
#include "invoices/issued/foreign_recording.h"
#include "invoices/received/foreign_invoice.h"
#include "runtime/rates.h"
#include "invoices/issued/recording.h"
#include "invoices/issuing/closing.h"
#include "codelists/price_list.h"
#include "invoices/received/document_save.h"
#include "invoices/received/invoice_entry.h"
#include "invoices/received/new_invoice.h"
#include "ledger/book_table.h"
#include "ledger/book_view.h"
#include "ledger/partner_ledger_table.h"
#include "ledger/partner_ledger_view.h"
#include "outputs/balance_sheet.h"
#include "payments/bank_files.h"
#include "payments/order_items.h"
#include "payments/payment_order.h"
#include "runtime/dialogs.h"
#include "outputs/profit_loss.h"
#include "outputs/summation.h"
#include "outputs/turnovers.h"
#include "runtime/clock.h"
#include "runtime/link_key.h"
#include "runtime/db/change_log.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "statements/pair_files.h"
#include "statements/statement_commands.h"
#include "statements/statement_fill.h"
#include "statements/statement_sums.h"
#include "statements/working_tables.h"
#include "support/scripted_dialogs.h"
#include "transfer/backup.h"
#include "transfer/year_transfer.h"
#include "support/temp_dir.h"
#include "vat/control_statement.h"
#include "vat/filings/compose.h"
#include "vat/filings/envelope.h"
#include "vat/period.h"
#include "vat/records_screen.h"
#include "vat/statement_form.h"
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
    // A table's change log is the engine's state of the moment, not the firm's data.
    if (e.is_regular_file() && !db::isChangeLogFile(e.path().filename().string()))
      out[fs::relative(e.path(), folder).generic_string()] = readBytes(e.path());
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
    v.set("qico", std::string("12345678"));
    v.set("qprpath", std::string());
    v.set("qswift", std::string(34, ' '));
    v.set("qucobdod", Date::ymd(2024, 1, 1));
    v.set("qucobddo", Date::ymd(2024, 12, 31));

    // The chart with its opening balances, as typed on the chart page.
    struct Account {
      const char* ucet;
      const char* kind;
      const char* name;
      long long opening;
    };
    const Account accounts[] = {
        {"022.00", "A", "Hmotné movité věci", 0},    {"211.00", "A", "Pokladna", 20000},         {"221.00", "A", "Bankovní účty", 500000},
        {"311.00", "A", "Odběratelé", 0},           {"321.00", "P", "Dodavatelé", 0},
        {"343.10", "A", "DPH na vstupu", 0},        {"395.00", "A", "Vnitřní zúčtování", 0},        {"343.20", "P", "DPH na výstupu", 0},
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
                    {{"druh", "OZ"}, {"pmd", "311.00"}, {"pdal", "602.00"}},
                    {{"druh", "VU"}, {"nazev", "Výpis z účtu"}, {"pmd", "221.00"}, {"pdal", "221.00"}, {"pbanka", "221.00"}}});
    add("bloky", {{{"blok", "1"}, {"nazblok", "Tuzemsko"}}, {{"blok", "2"}, {"nazblok", "Zahraniční"}}});
    // The euro at 25 CZK for the whole year.
    add("kurz", {{{"mena", "EUR"}, {"stat", "EMU"}, {"jednotka", 1}, {"kurz", 25}, {"datum", Date::ymd(2024, 1, 1)}}});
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
    // The firm's bank account 19-4711/0100, sending its orders as ABO files.
    {
      db::Table& accounts = payments::reopenFirmAccounts(s);
      accounts.appendBlank();
      for (const auto& [f, val] : data::SeedRow{{"ubucet", "19-4711/0100"}, {"uvpucet", "194711"}, {"uvpbank", "0100"},
                                                {"uvpzprac", "I"}, {"nazev", "PEKARNA NOVAK"}, {"cklienta", "0000012345"},
                                                {"oddo", "816850"}, {"kodpob", "180"}, {"kodbanky", "0100"},
                                                {"ico", "12345678"}})
        accounts.set(f, val);
      ASSERT_TRUE(accounts.commit().ok);
    }
    // The depreciation rates: tax group 2 straight-line (11 %, then 22.25 %)
    // and a five-year accounting plan.
    add("zpodpis", {{{"cisloodp", 2}, {"druhodp", "R"}, {"druh", "Rovnoměrný"}, {"skup", 2}, {"oskupina", "2"}, {"sazba", 11},
                     {"sazba1", Decimal::fromUnits(2225, 2)}, {"priklad", "Skupina 2 rovnoměrně"}},
                    {{"cisloodp", 30}, {"druhodp", "U"}, {"sazba", 5}, {"priklad", "Účetní 5 let"}}});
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
    dofa.set("doduc", std::string("19-123456789/0100"));
    dofa.set("kons", std::string("0308"));
    received::recomputeJournalAmounts(v, dofa, e);
    const received::SaveResult r = received::saveDocument(s, dofa, {.entry = e, .proposedNumber = n.number}, {});
    dofa.revert();  // the next document the save prepared is not wanted
    return r;
  }

  // The machine of June: 121 000 VAT-inclusive in the basic band (100 000 +
  // 21 000), allocated whole from the clearing account to 022.00 and
  // entered in the asset register on the entry's question. Journal:
  // 395/321 100 000, 343.10/321 21 000, 022/395 100 000.
  received::SaveResult machine(int month) {
    on(month, 8);
    SharedValues& v = s.values();
    db::Table& dofa = table("dofa");
    v.set("Qblok", std::string("1"));
    v.set("Qstre", std::string());
    const received::NewInvoice n = received::appendDomesticInvoice(s, dofa, {});
    v.set("ZDATUM", dofa.date("datum"));
    v.set("Qnenulo", 1);
    v.set("Qucel", std::string("Strojírny Kovář, hnětací stroj"));
    received::EntryState e;
    received::totalLeft(s, dofa, e, Band::Basic, Decimal(121000));
    dofa.set("vars", std::string("8001"));
    dofa.set("evidcislo", std::string("SK8001"));
    dofa.set("dic", std::string("33333333"));
    dofa.set("kstatu", std::string("CZ"));
    dofa.set("predmet", std::string("Hnětací stroj"));
    dofa.set("doduc", std::string("27-987654321/0800"));
    received::recomputeJournalAmounts(v, dofa, e);
    received::SaveDialogs d;
    std::vector<std::string> asked;
    d.ask = [&](const std::string& q) {
      asked.push_back(q);
      return q == received::kAllocateQuestion || q == received::kAssetQuestion;
    };
    d.assetCardScreen = true;
    d.allocationLine = [](const received::AllocationLine& p) -> std::optional<received::AllocationLine> {
      if (p.amount.isZero()) return std::nullopt;
      received::AllocationLine l = p;
      l.debit = "022.00";
      return l;
    };
    const received::SaveResult r = received::saveDocument(s, dofa, {.entry = e, .proposedNumber = n.number}, d);
    EXPECT_EQ(asked, (std::vector<std::string>{received::kAllocateQuestion, received::kAssetQuestion}));
    dofa.revert();
    return r;
  }

  // The asset card the save opened: tax group 2 picked in its list, the
  // five-year accounting plan, saved; then the register builds both plans.
  void assetCard() {
    db::Table& cards = table("ezakpro");
    db::Table& rates = table("zpodpis");
    table("zakpro");
    ASSERT_TRUE(cards.goTop());
    assets::CardState state{.mode = assets::CardMode::Add, .stored = true};
    ASSERT_TRUE(rates.goTop());
    assets::taxGroupMoved(s);
    assets::taxGroupLeft(s, state, "Skupina 2 rovnoměrně");
    assets::accountingPlanLeft(s, state, "Účetní 5 let");
    ASSERT_TRUE(assets::saveCard(s));
    assets::u2odpisd(s);
    assets::u2odpisu(s);
  }

  // The month's payment order of the 20th: the received invoice of the
  // symbol taken from the payables and sent to the bank as an ABO file.
  std::string paymentOrder(int month, const std::string& symbol) {
    on(month, 20);
    db::Table& dofa = table("dofa");
    const int vars = dofa.field("vars");
    dofa.clearFilter();
    EXPECT_TRUE(dofa.locate([&](const db::Row& r) { return text::trim(r.text(vars)) == symbol; }));
    db::Table& accounts = payments::reopenFirmAccounts(s);
    EXPECT_FALSE(accounts.eof());
    table("vprikaz");
    table("vprikarc");
    payments::eiprespu(s);
    EXPECT_EQ(s.values().number("qcastka"), Decimal(13220));
    EXPECT_EQ(payments::eipresp1(s), payments::TakeOutcome::Written);
    db::Table& order = table("vprikaz");
    const int payer = order.field("pciuc");
    order.setFilter([payer](const db::Row& r) { return text::trim(r.text(payer)) == "0000194711" || text::trim(r.text(payer)) == "194711"; });
    order.goTop();
    EXPECT_EQ(payments::orderTotals(order).count, 1);
    dialogs.expect(payments::kDeleteSentAbo, Icon::Question, {kYes, kNo, kCancel}, kYes);
    fs::path file;
    EXPECT_EQ(payments::sendGroup(s, "0100", "", Date::ymd(2024, month, 25), &file), payments::SendOutcome::Sent);
    order.clearFilter();
    return readBytes(file);
  }

  // E, the September export to a customer outside the Union: 1 000 EUR at
  // 25 CZK, 25 000 CZK exempt (VAT kind 430, return line 22); journal
  // 311/602 25 000.
  invoices::ForeignSave euroInvoice(int month) {
    on(month, 12);
    SharedValues& v = s.values();
    v.set("Qdruhdokl", invoices::kForeignKind);
    v.set("Qblok", std::string("2"));
    v.set("Qstre", std::string());
    v.set("qdphroz", std::string("430"));
    db::Table& odfa = table("odfa");
    // The row "Přidat" of the foreign page prepares.
    const long long number = invoices::nextNumber(odfa, "2", false, 1);
    odfa.appendBlank();
    odfa.set("porci", Decimal(number));
    odfa.set("blok", std::string("2"));
    odfa.set("zpupla", std::string("U"));
    odfa.set("datvy", s.today());
    odfa.set("datum", s.today());
    odfa.set("dphrozli", std::string("430"));
    odfa.set("vazkli", VAZKLIC(s, Value("2" + std::to_string(number))));
    v.set("Qcisdokl", std::to_string(number));
    invoices::ForeignRecording r(s, true);
    r.open();
    r.numberLeft();
    r.currencyLeft("EUR");
    odfa.set("mencastka", Decimal(1000));
    r.amountLeft();
    odfa.set("predmet", std::string("Bäckerei Alpen AG"));
    r.subjectLeft();
    r.vatDateLeft(s.today());
    dialogs.expect(invoices::kSplitQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    const invoices::ForeignSave saved = r.save([] {});
    r.leave();
    return saved;
  }

  // I of March made on the issuing form: the header, two lines (bread
  // 20 000 + 21 %, rolls 2 000 + 12 %) and "Konec" answered Yes with the
  // quick posting: the same book row and journal rows as the recording road.
  std::string issuedByForm(int month) {
    on(month, 10);
    SharedValues& v = s.values();
    v.set("Qrzapfak", true);
    v.set("Qmena", std::string("CZK"));
    v.set("Qkurzh", 1);
    v.set("QFAKVKC", 1);
    v.set("Qsave", true);
    v.set("Qblok", std::string("1"));
    v.set("qzaokdokl", 2);
    v.set("Qtfbezd", true);
    v.set("QBEZD", false);
    v.set("Qzaokfakt", false);
    v.set("Qcifakbl", 2);
    v.set("Qsazba0", 0);
    db::Table& odfa = table("odfa");
    const long long number = invoices::prepareNextDocument(s, odfa, {.block = "1", .qprcifak = 1, .days = 14});
    const std::string key(text::trim(odfa.text("vazkli")));
    db::Table& header = table("faktury");
    header.appendBlank();
    header.set("porcislo", Decimal(number));
    header.set("vazkli", key);
    header.set("cisfak", std::string(std::to_string(number) + "/24"));
    header.set("datvy", s.today());
    header.set("datum", s.today());
    header.set("datspl", s.today().addDays(14));
    header.set("formau", std::string("Příkazem"));
    header.set("o_nazev", std::string("Hotel Zlatá hvězda"));
    header.set("o_dico", std::string("CZ22222222"));
    EXPECT_TRUE(header.commit().ok);
    v.set("Qvazkli", key);
    table("faktury2");
    db::Table& lines = codelists::makeLineTable(s);
    struct Line {
      const char* text;
      long long base, total, rate;
    };
    for (const Line& l : {Line{"Chléb", 20000, 24200, 21}, Line{"Rohlíky", 2000, 2240, 12}}) {
      lines.appendBlank();
      lines.set("text", std::string(l.text));
      lines.set("mnozstvi", 1);
      lines.set("cenamj", Decimal(l.base));
      lines.set("cenaposl", Decimal(l.base));
      lines.set("cena", Decimal(l.base));
      lines.set("celkem", Decimal(l.total));
      lines.set("sazba", Decimal(l.rate));
      lines.set("typ", std::string("P"));
    }
    db::Table& bloky = table("bloky");
    bloky.goTop();
    const invoices::ClosingResult r = invoices::storeClosing(s, true);
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(r.posted);
    EXPECT_EQ(r.handOver, invoices::HandOver::None);
    s.data().close("fsoub");
    return key;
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
    std::vector<vat::ComparisonRow> compared;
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
    // The control statement form: the regular kind kept, the totals beside the return.
    EXPECT_EQ(vat::saveStatement(s, 1), vat::StatementSave::Stored);
    MonthFilings out;
    out.compared = vat::statementComparison(v, dph);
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

  // A table as the firm opening left it open, or opened from its folder.
  db::Table& table(const std::string& alias) {
    if (db::Table* t = s.data().find(alias)) return *t;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    if (layout->folder != data::Folder::Root) return data::firmTable(s, alias);
    db::Table& t = s.data().open(data::tableFile(*layout, root), layout->alias, db::OpenMode{.buffered = true});
    data::addCatalogueTags(t, *layout, 0);
    return t;
  }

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
  // The sum of a document's journal rows on one side (`md` or `dal`) of
  // accounts beginning with `prefix`: the partner's (or the cash) account
  // takes the whole document, whatever clearing the rows go through.
  Decimal documentOn(const std::string& key, const char* side, const std::string& prefix) {
    Decimal sum;
    s.data().get("denik").scan([&](db::Table& d) {
      if (text::trim(d.text("vazkli")) == key && text::trim(d.text(side)).starts_with(prefix))
        sum = sum + d.number("castka");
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
    EXPECT_EQ(y.documentOn(r.linkKey, "dal", "321"), Decimal(13220));
    if (month == 6) {
      const received::SaveResult m = y.machine(month);
      EXPECT_TRUE(m.ok);
      EXPECT_TRUE(m.assetCard);
      EXPECT_EQ(m.number, 7);
      EXPECT_EQ(y.documentOn(m.linkKey, "dal", "321"), Decimal(121000));
      EXPECT_EQ(y.documentOn(m.linkKey, "md", "022"), Decimal(100000));
      y.assetCard();
    }
    const std::string issued = month == 3 ? y.issuedByForm(month) : y.issuedInvoice(month);
    const std::string issuedSymbol = std::string(text::trim(y.table("odfa").text("vars")));
    EXPECT_EQ(y.documentOn(issued, "md", "311"), Decimal(26440));
    if (month == 9) {
      const invoices::ForeignSave e = y.euroInvoice(month);
      EXPECT_TRUE(e.stored.ok()) << e.stored.message;
      EXPECT_TRUE(e.posted);
      db::Table& odfa = y.table("odfa");
      odfa.clearFilter();
      const int blok = odfa.field("blok");
      EXPECT_TRUE(odfa.locate([blok](const db::Row& r) { return text::trim(r.text(blok)) == "2"; }));
      EXPECT_EQ(odfa.number("mencastka"), Decimal(1000));
      EXPECT_EQ(odfa.number("kurz"), Decimal(25));
      EXPECT_EQ(odfa.number("castka"), Decimal(25000));
      EXPECT_EQ(y.documentOn(std::string(text::trim(odfa.text("vazkli"))), "md", "311"), Decimal(25000));
    }
    const cash::Posting receipt = y.cashLine(month, 'P');
    EXPECT_EQ(y.documentOn(receipt.linkKey, "md", "211"), Decimal(1210));
    const cash::Posting expense = y.cashLine(month, 'V');
    EXPECT_EQ(y.documentOn(expense.linkKey, "dal", "211"), Decimal(605));

    // Every month but December the statement pays the month's two invoices.
    if (month < 12) {
      // The ABO file pays R: the supplier's account 19-123456789/0100, 13 220.00 and its symbol.
      const std::string abo = text::toUtf8(y.paymentOrder(month, "7" + std::to_string(100 + month)),
                                           text::CodePage::Windows1250);
      const std::string due = "25" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "24";
      EXPECT_TRUE(abo.starts_with("UHL1" + due + "PEKARNA NOVAK")) << abo;
      EXPECT_NE(abo.find("\r\n000019-0123456789 00000001322000 000000" + std::to_string(7100 + month) + " "),
                std::string::npos)
          << abo;
      EXPECT_NE(abo.find("\r\n2 000000-0000194711 00000001322000 " + due + "\r\n"), std::string::npos) << abo;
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
    EXPECT_EQ(value(f.ret, "Veta2", "pln_vyvoz"), month == 9 ? "25000" : "0");
    // June adds the machine: input 21 % base 10 500 + 100 000, VAT 2 205 + 21 000;
    // deduction 23 325 against the output tax 4 650: an excess deduction of 18 675.
    const bool june = month == 6;
    EXPECT_EQ(value(f.ret, "Veta4", "pln23"), june ? "110500" : "10500");
    EXPECT_EQ(value(f.ret, "Veta4", "odp_tuz23_nar"), june ? "23205" : "2205");
    EXPECT_EQ(value(f.ret, "Veta4", "pln5"), "1000");
    EXPECT_EQ(value(f.ret, "Veta4", "odp_tuz5_nar"), "120");
    EXPECT_EQ(value(f.ret, "Veta4", "odp_sum_nar"), june ? "23325" : "2325");
    EXPECT_EQ(value(f.ret, "Veta6", "dan_zocelk"), "4650");
    EXPECT_EQ(value(f.ret, "Veta6", "odp_zocelk"), june ? "23325" : "2325");
    EXPECT_EQ(value(f.ret, "Veta6", "dano_da"), june ? "0" : "2325");
    EXPECT_EQ(value(f.ret, "Veta6", "dano_no"), june ? "18675" : "0");
    // The control statement: I in A.4, R in B.2, the cash documents summed in A.5 and B.3.
    EXPECT_EQ(records(f.statement, "VetaA4"), 1u);
    EXPECT_EQ(value(f.statement, "VetaA4", "dic_odb"), "22222222");
    EXPECT_EQ(value(f.statement, "VetaA4", "zakl_dane1"), "20000.00");
    EXPECT_EQ(value(f.statement, "VetaA4", "dan2"), "240.00");
    EXPECT_EQ(records(f.statement, "VetaB2"), june ? 2u : 1u);
    EXPECT_EQ(value(f.statement, "VetaB2", "dic_dod"), "11111111");
    EXPECT_EQ(value(f.statement, "VetaB2", "zakl_dane1"), "10000.00");
    EXPECT_EQ(value(f.statement, "VetaB2", "dan2"), "120.00");
    EXPECT_EQ(value(f.statement, "VetaA5", "zakl_dane1"), "1000.00");
    EXPECT_EQ(value(f.statement, "VetaA5", "dan1"), "210.00");
    EXPECT_EQ(value(f.statement, "VetaB3", "zakl_dane1"), "500.00");
    EXPECT_EQ(value(f.statement, "VetaB3", "dan1"), "105.00");
    EXPECT_EQ(records(f.statement, "VetaA1") + records(f.statement, "VetaA2") + records(f.statement, "VetaB1"), 0u);
    // The form's comparison: A.4 + A.5 at 21 % 20 000 + 1 000 and at 12 % 2 000, B.2 + B.3 at
    // 21 % 10 000 + 500 (June + 100 000) and at 12 % 1 000, each as on the return's line.
    const std::pair<int, Decimal> compared[] = {{2, 21000}, {3, 2000}, {6, june ? 110500 : 10500}, {7, 1000}};
    for (const auto& [row, amount] : compared) {
      EXPECT_EQ(f.compared[row].statement, amount) << f.compared[row].caption;
      EXPECT_EQ(f.compared[row].ret, amount) << f.compared[row].caption;
    }
  }

  // The VAT books per band equal the VAT accounts' turnovers over the year.
  EXPECT_EQ(y.turnovers("343.10"), std::make_pair(Decimal(12 * 2325 + 21000), Decimal(0)));
  EXPECT_EQ(y.turnovers("343.20"), std::make_pair(Decimal(0), Decimal(12 * 4650)));
  // At the year end the unpaid euro invoices are revalued at the rate of the
  // day: the list still gives 25, so E's 1 000 EUR stay 25 000 CZK, nothing
  // is counted and the books keep meeting the journal.
  {
    invoices::received::Revaluation at{Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31), "EUR",
                                       rateForOneUnit(y.s, Value(std::string("EUR")), Value(Date::ymd(2024, 12, 31))),
                                       "2"};
    db::Table& odfa = data::firmTable(y.s, "odfa");
    const invoices::received::RevaluationResult r = invoices::received::revalue(y.s, odfa, at);
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(r.message, "EUR počet opravených= 0 Původní suma: 25000.00 Nová suma: 25000.00 Kurzový rozdíl= 0.00");
  }
  // The data checks find nothing: every VAT posting has its document on its
  // VAT date, every invoice its postings on 311 and 321, and the open
  // balances are the unpaid invoices (December's two, the euro invoice and
  // the machine).
  {
    SharedValues& v = y.s.values();
    data::firmTable(y.s, "u2txtch");
    v.set("datod", Date::ymd(2024, 1, 1));
    v.set("datdo", Date::ymd(2024, 12, 31));
    v.set("Qblok", std::string());
    v.set("Qretez", std::string(30, ' '));
    for (const auto& [funk, account] : {std::pair{1, "343.10"}, std::pair{2, "343.20"}, std::pair{3, "321"},
                                        std::pair{4, "311"}, std::pair{7, "321"}, std::pair{8, "311"}}) {
      SCOPED_TRACE(funk);
      v.set("Qucet", std::string(account));
      checks::u2pordph(y.s, funk);
      db::Table& findings = y.s.data().get("u2txtch");
      EXPECT_EQ(findings.countVisible(), 0u) << (findings.goTop() ? findings.text("popis1") + findings.text("dnvazkli") : "");
    }
    // December's invoices are unpaid: the paid checks find each without its payment.
    v.set("Qucet", std::string("321"));
    v.set("datod", Date());
    checks::u2pordph(y.s, 5);
    EXPECT_EQ(y.s.data().get("u2txtch").countVisible(), 2u);  // December's and the machine
    // Invoice by invoice over the year (31 December: year-end mode). Issued:
    // the twelve of block 1 (26 440 each) and E (25 000), 342 280; unpaid
    // December's and E, 51 440, which is what 311 holds for them: no
    // difference. Received: the twelve R (13 220 each) and the machine
    // (121 000), 279 640; unpaid December's and the machine, 134 220. With
    // the list "311;" only the payments count and each total is added:
    // 342 280 - 11 x 26 440 = 51 440 again, and the two unpaid invoices
    // have no row of their own.
    v.set("datod", Date::ymd(2024, 1, 1));
    v.set("Qciucd", std::string());
    for (const char* accounts : {"", "311;"}) {
      SCOPED_TRACE(accounts);
      v.set("Qucty", std::string(accounts));
      data::emptyTable(y.s, y.s.data().get("u2txtch"));
      const checks::ComparisonRun c = checks::runComparison(y.s, checks::Settlement::Receivables);
      EXPECT_EQ(c.totals.count, 13u);
      EXPECT_EQ(c.totals.documents, Decimal(342280));
      EXPECT_EQ(c.totals.unpaid, Decimal(51440));
      EXPECT_EQ(c.totals.balance, Decimal(51440));
      EXPECT_EQ(c.unposted.size(), *accounts ? 2u : 0u);
      db::Table& list = y.s.data().get("u2txtch");
      EXPECT_EQ(list.countVisible(), c.listed);
      for (bool ok = list.goTop(); ok; ok = list.skip(1))
        EXPECT_NE(text::trim(list.text("dndruhdok")), "XX") << list.text("dncisdokl") << " " << list.text("dnblok");
    }
    v.set("Qucty", std::string());
    const checks::ComparisonRun payables = checks::runComparison(y.s, checks::Settlement::Payables);
    EXPECT_EQ(payables.totals.count, 13u);
    EXPECT_EQ(payables.totals.documents, Decimal(279640));
    EXPECT_EQ(payables.totals.unpaid, Decimal(134220));
    EXPECT_EQ(payables.totals.difference(), Decimal(0));
    // Every 311 row belongs to an invoice: 11 x 3 of the paid, 2 of December's, 1 of E.
    const checks::Unmatched extra = checks::runJournalWithoutInvoice(y.s, checks::Settlement::Receivables);
    EXPECT_EQ(extra.examined, 36u);
    EXPECT_TRUE(extra.rows.empty());
    // The revenue postings of the issued documents over the year: each I's
    // 22 000 of bases posted 311/602 and each cash receipt's 1 000 posted
    // 211/602 agree; only E, whose 25 000 is an exempt base, is marked.
    data::emptyTable(y.s, y.s.data().get("u2txtch"));
    EXPECT_EQ(checks::runRevenueCheck(y.s, Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31), true), 1u);
    EXPECT_EQ(y.s.data().get("u2txtch").number("dncastka"), Decimal(25000));
    y.s.data().close("u2txtch");
  }
  // The day check of 311 over the year's 366 days, blocks "1AL": debits
  // 12 × 26 440 + E's 25 000 = 342 280 against the twelve invoices of block
  // 1, 317 280, so the debit side differs by E's 25 000 only; the customer's
  // eleven payments, 290 840, are each on the day the invoice was paid.
  {
    const data::TableSpec& layout = *data::Catalogue::instance().find("KOSALDO");
    db::Table& days = y.s.data().open(data::tableFile(layout, y.s.firmFolder()), layout.alias, {.exclusive = true});
    EXPECT_EQ(checks::refillDayTable(days, Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31)), 366u);
    const checks::DayDefaults d = checks::dayDefaults(checks::DayCheck::Receivables, 0);
    y.s.values().set("Qucet", d.accounts);
    y.s.values().set("Qretez", d.blocks);
    const checks::DaySummary sum = checks::runDays(y.s, checks::DayCheck::Receivables);
    EXPECT_EQ(sum.md, Decimal(342280));
    EXPECT_EQ(sum.vyszap, Decimal(317280));
    EXPECT_EQ(sum.rozdm, Decimal(25000));
    EXPECT_EQ(sum.dal, Decimal(290840));
    EXPECT_EQ(sum.zappri, Decimal(290840));
    EXPECT_EQ(sum.rozdd, Decimal(0));
    EXPECT_EQ(sum.balance, Decimal(26440 + 25000));  // the year's closing 311
    days.goBottom();
    EXPECT_EQ(days.number("rozdmdc"), Decimal(25000));
    y.s.data().close(layout.alias);
  }
  // The cash book equals account 211.
  const auto [cashIn, cashOut] = y.turnovers("211");
  EXPECT_EQ(Decimal(20000) + cashIn - cashOut, Decimal(27260));
  EXPECT_EQ(cash::balance(y.table("poklad"), Decimal(20000)), Decimal(27260));

  // The machine in the register with its plans: the tax plan of group 2
  // straight-line, 11 % then 22.25 % of 100 000 (11 000, then 22 250 four
  // times, 100 000 in all), and the accounting plan of 60 months from July
  // at 100 000 / 60 rounded up to 1 667 (the last 100 000 − 59 × 1 667 =
  // 1 647), of which six months, 10 002, fall in 2024.
  {
    db::Table& cards = y.table("ezakpro");
    cards.clearFilter();
    EXPECT_EQ(cards.countVisible(), 1u);
    EXPECT_TRUE(cards.goTop());
    EXPECT_EQ(cards.number("evcis"), Decimal(1));
    EXPECT_EQ(text::trim(cards.text("ucet")), "022.00");
    EXPECT_EQ(cards.number("porcena"), Decimal(100000));
    EXPECT_EQ(cards.number("rocodpis"), Decimal(11000));
    EXPECT_EQ(cards.number("zustcenad"), Decimal(89000));
    EXPECT_EQ(cards.number("mesodpis"), Decimal(1667));
    EXPECT_EQ(cards.number("rocodpisu"), Decimal(10002));
    std::vector<Decimal> tax;
    Decimal accounting;
    int months = 0;
    db::Table& plans = y.table("zakpro");
    plans.clearFilter();
    plans.scan([&](db::Table& p) {
      if (text::trim(p.text("druhud")) == "D") tax.push_back(p.number("rocodpis"));
      if (text::trim(p.text("druhud")) == "U") ++months, accounting = accounting + p.number("mesodpis");
    });
    EXPECT_EQ(tax, (std::vector<Decimal>{11000, 22250, 22250, 22250, 22250}));
    EXPECT_EQ(months, 60);
    EXPECT_EQ(accounting, Decimal(100000));

    // Its cards printed at the year's end: the tax card's five years and
    // the accounting card's sixty months, 100 000 written off on each.
    report::ReportRegistry forms;
    assets::addAssetReports(forms);
    for (const assets::PlanKind kind : {assets::PlanKind::Tax, assets::PlanKind::Accounting}) {
      const bool taxCard = kind == assets::PlanKind::Tax;
      EXPECT_TRUE(cards.goTop());
      assets::prepareCardTables(y.s, kind);
      db::Table& printed = assets::fillCardCursor(y.s, kind);
      EXPECT_EQ(printed.countVisible(), taxCard ? 5u : 60u);
      const report::Layout card = report::layoutForm(
          *forms.findForm(taxCard ? assets::kTaxCardReport : assets::kAccountingCardReport), printed, y.s);
      EXPECT_FALSE(card.pages.empty());
      const std::vector<report::TextItem> last = card.pages.empty() ? std::vector<report::TextItem>{} : card.pages.back().texts;
      EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const report::TextItem& t) { return t.text == "100 000,00"; }));
      y.s.data().close(assets::kCardCursor);
      assets::releaseCardTables(y.s);
    }

    // The yearly depreciation printout at the year's end: the machine
    // alone, its totals its card's: 100 000 priced on either side, 11 000
    // written off for tax, 89 000 left; its work table gone afterwards.
    y.s.values().set("qdatum", Date::ymd(2024, 12, 31));
    y.s.values().set("qsetrid", 1);
    y.s.values().set("qstre", std::string());
    y.s.values().set("qskupina", std::string());
    std::filesystem::path workFile;
    bool listed = false;
    const assets::PrintoutRun yearly = assets::runPrintout(y.s, assets::Printout::Yearly, [&] {
      db::Table& printed = *y.s.data().selected();
      workFile = printed.fileName();
      EXPECT_EQ(printed.countVisible(), 1u);
      const report::Layout list = report::layoutReport(*forms.find(y.s.values().text("qnazreport")), printed, y.s);
      ASSERT_FALSE(list.pages.empty());
      const std::vector<report::TextItem>& texts = list.pages.back().texts;
      listed = std::any_of(texts.begin(), texts.end(), [](const report::TextItem& t) { return t.text == "89 000,00"; });
    });
    EXPECT_EQ(yearly.report, "himroko");
    EXPECT_TRUE(listed);
    for (const auto& [name, value] : std::map<std::string, Decimal>{
             {"pzvyscel", 100000}, {"pzvyscelu", 100000}, {"popravky", 11000}, {"pzustcenad", 89000}})
      EXPECT_EQ(y.s.values().number(name), value) << name;
    EXPECT_FALSE(workFile.empty());
    EXPECT_FALSE(std::filesystem::exists(workFile));
  }

  // The pairing marked exactly the invoices the statements paid.
  // R of month m has the symbol 71mm, I the symbol 240000mm; the machine's 8001 stays unpaid.
  for (const char* book : {"dofa", "odfa"}) {
    const bool receivedBook = std::string(book) == "dofa";
    int invoices = 0;
    y.table(book).clearFilter();
    y.table(book).scan([&](db::Table& b) {
      if (text::trim(b.text("zpupla")) != "U") return;
      ++invoices;
      const long long symbol = std::stoll(std::string(text::trim(b.text("vars"))));
      // Issued invoices of block 1 are numbered by month; the euro one (block 2) stays unpaid.
      const long long month =
          receivedBook ? symbol - 7100 : (text::trim(b.text("blok")) == "1" ? b.number("porci").toInt64().value_or(0) : 0);
      const bool paid = month >= 1 && month < 12;
      EXPECT_EQ(b.date("datzapl"), paid ? Date::ymd(2024, static_cast<int>(month), 25) : Date()) << book << symbol;
      EXPECT_EQ(b.number("jizuhr"), Decimal(paid ? (receivedBook ? 13220 : 26440) : 0)) << book << symbol;
    });
    EXPECT_EQ(invoices, 13) << book;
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
  EXPECT_EQ(pl.revenueTotal, Decimal(301000));
  EXPECT_EQ(pl.result(), Decimal(163000));
  const outputs::BalanceSheet bs = outputs::computeBalanceSheet(y.s, chart, o, y.firm);
  EXPECT_EQ(bs.assetTotal, Decimal(873020));
  EXPECT_EQ(bs.liabilityTotal, Decimal(873020));
  EXPECT_EQ(bs.result, pl.result());

  // The turnovers of the year, analytic over every class: class 5 closes at
  // the costs, class 6 at the revenues (a credit balance, so negative), the
  // line "6-5" at the result 301 000 - 138 000 = 163 000; the bank at its
  // opening of 500 000 with the year's receipts less its payments, 645 420
  // as above. The chart keeps what was stored.
  {
    EXPECT_FALSE(chart.hasChanges());
    outputs::TurnoverConditions c;
    c.from = Date::ymd(2024, 1, 1);
    c.to = Date::ymd(2024, 12, 31);
    c.resultOnly = false;
    c.analyticCode = "XX";
    const std::optional<outputs::TurnoverSums> sums = outputs::sumTurnovers(y.s, chart, y.table("denik"), c);
    EXPECT_TRUE(sums.has_value());
    std::map<std::string, outputs::TurnoverLine> totals;
    for (const outputs::TurnoverLine& l : sums ? outputs::listTurnovers(*sums, c, 10) : std::vector<outputs::TurnoverLine>{})
      if (l.kind != outputs::TurnoverLineKind::Account) totals.emplace(l.account, l);
    auto total = [&totals](const std::string& account) {
      EXPECT_TRUE(totals.count(account)) << account;
      return totals.count(account) ? totals.at(account) : outputs::TurnoverLine{};
    };
    EXPECT_EQ(total("5    ").closing, Decimal(138000));
    EXPECT_EQ(total("6    ").closing, Decimal(-301000));
    EXPECT_EQ(total("6-5  ").debit, Decimal(-138000));
    EXPECT_EQ(total("6-5  ").credit, Decimal(-301000));
    EXPECT_EQ(total("6-5  ").closing, Decimal(163000));
    EXPECT_EQ(total("221  ").closing, Decimal(645420));
    chart.revert();
  }

  // The suppliers' ledger at the year end, summed by subject, by total.
  // "Mouka": twelve times 13 220 = 158 640; eleven paid on the 25th, six days
  // after their due day (the 5th + 14): 145 420 paid, 66 days late over 11
  // invoices, weighted 6 × 145 420 = 872 520; December's, due 19.12., is 12
  // days overdue: 13 220 in the band 1-29. The machine, due 22.06., is 192
  // days overdue: 121 000 in the bands 90-364 and 180-364. Left open 134 220,
  // the payables of the balance sheet.
  {
    SharedValues& v = y.s.values();
    v.set("datod", Date());
    v.set("datdo", Date::ymd(2024, 12, 31));
    v.set("qciucd", std::string());
    v.set("qstredi", std::string(4, ' '));
    v.set("qsetrid", 2);
    v.set("qdrsuma", 2);
    v.set("qvybvse", 4);
    db::Table& ledger = ledger::computePartnerLedger(y.s, "P");
    EXPECT_EQ(ledger.recordCount(), 2u);
    struct Row {
      const char* firma;
      long long celkem, nzapl, nezapl, kpospl, ke31, ke361, ke365, odchp, pocodch, odchf, pocodchf;
      const char *simple, *weighted;  // the ledger screen's average delays
    };
    // The screen's delays: 66 / 11 = 6.000 days, 872 520 / 145 420 = 6.00;
    // nothing paid for the machine: 0 and 0.
    const Row rows[] = {{"Mouka", 158640, 145420, 13220, 13220, 13220, 0, 0, 66, 11, 872520, 145420, "6.000", "6.00"},
                        {"Hnětací stroj", 121000, 0, 121000, 121000, 0, 121000, 121000, 0, 0, 0, 0, "0.000", "0.00"}};
    ledger.goTop();
    for (const Row& r : rows) {
      EXPECT_EQ(text::trim(ledger.text("firma")), r.firma);
      const std::pair<const char*, long long> sums[] = {
          {"celkem", r.celkem}, {"nzapl", r.nzapl}, {"nezapl", r.nezapl}, {"kpospl", r.kpospl},
          {"ke31", r.ke31},     {"ke361", r.ke361}, {"ke365", r.ke365},   {"odchp", r.odchp},
          {"pocodch", r.pocodch}, {"odchf", r.odchf}, {"pocodchf", r.pocodchf}, {"njizuhr", 0}};
      for (const auto& [field, amount] : sums) EXPECT_EQ(ledger.number(field), Decimal(amount)) << r.firma << field;
      const ledger::LedgerLine line = ledger::ledgerLineOf(ledger.row());
      EXPECT_EQ(ledger::simpleDelay(line).toString(3), r.simple) << r.firma;
      EXPECT_EQ(ledger::weightedDelay(line, 2).toString(2), r.weighted) << r.firma;
      // Sorted by total, the print takes every line.
      EXPECT_TRUE(ledger::linePrinted(ledger::ledgerPrint(2, 0).lines, line)) << r.firma;
      ledger.skip(1);
    }
    EXPECT_EQ(v.number("cdluzi"), Decimal(279640));
    EXPECT_EQ(v.number("cnezapl"), Decimal(134220));
    y.s.data().close("soubor");
  }
  y.s.data().closeAll();
  YearOutput out = y.output(filings);

  // The statements open on the firm's default pair, the template's
  // statutory lines, and are kept as the year's pair beside it.
  {
    const statements::HeldHandler nobody = [](const db::DbError& e, const std::string&) -> bool {
      ADD_FAILURE() << e.what();
      return false;
    };
    const statements::PairOutcome loaded = statements::loadPair(y.s, y.firm / "VYKAZ.ROZ", nobody);
    EXPECT_TRUE(loaded.done) << loaded.message;
    EXPECT_TRUE(statements::openWorkingTables(y.s, nobody));
    if (y.s.data().isOpen(statements::kBalanceSheetAlias)) {
      EXPECT_EQ(y.s.data().get(statements::kBalanceSheetAlias).countVisible(), 143u);
      EXPECT_EQ(y.s.data().get(statements::kProfitAndLossAlias).countVisible(), 56u);
      // Filled from the year's books, with no previous year beside them:
      // revenues 602 301 000 on line 1, costs 501 138 000 on line 5; the
      // machine 022 100 000, cash 27 260, bank 645 420, receivables 51 440,
      // payables 134 220, capital 520 000. VAT (343) is 48 900 debit less
      // 55 800 credit: −6 900 on the asset line 064, cleared, and 6 900 on
      // the liabilities line 138. Every account with a balance is on a line.
      // The screen's fill: the previous year's folder proposed beside this
      // root, then both statements filled, summed and stamped at once.
      statements::setStatementPeriod(y.s.values());
      const std::string previous = statements::proposedPreviousFolder(
          y.s.values().text("qroot"), y.firm.string() + "/", y.s.values().date("datod"));
      EXPECT_EQ(previous, (base / "U2_2023" / "P1").string() + "/");
      y.s.values().set("qqcestam", previous);
      statements::openUnassignedList(y.s);
      y.s.values().set("qdrvyka", 2);
      const statements::FillOutcome filled = statements::fillStatements(y.s);
      EXPECT_TRUE(filled.done) << filled.message;
      EXPECT_EQ(y.s.values().number("qdrvyka"), Decimal(2));
      auto line = [&](const char* alias, const char* number, const char* field) {
        db::Table& t = y.s.data().get(alias);
        const int f = t.field("cradku");
        EXPECT_TRUE(t.locate([&](const db::Row& r) { return text::trim(r.text(f)) == number; })) << number;
        return t.number(field);
      };
      EXPECT_EQ(line(statements::kProfitAndLossAlias, "1", "csledo"), Decimal(301000));
      EXPECT_EQ(line(statements::kProfitAndLossAlias, "5", "csledo"), Decimal(138000));
      EXPECT_EQ(line(statements::kProfitAndLossAlias, "5", "cminul"), Decimal(0));
      const std::pair<const char*, long long> sheet[] = {{"018", 100000}, {"072", 27260}, {"073", 645420},
                                                         {"058", 51440},  {"064", 0},     {"138", 6900},
                                                         {"129", 134220}, {"081", 520000}};
      for (const auto& [number, crowns] : sheet) {
        EXPECT_EQ(line(statements::kBalanceSheetAlias, number, "cnetto"), Decimal(crowns)) << number;
        EXPECT_EQ(line(statements::kBalanceSheetAlias, number, "cmnetto"), Decimal(0)) << number;
      }
      EXPECT_EQ(y.s.data().get(statements::kUnassignedAlias).countVisible(), 0u);

      // The fill summed every crowns column. Profit and loss: line 3 (A.) the
      // costs 138 000, the operating result 30 and every result below it down
      // to line 55: 301 000 − 138 000 = 163 000; line 56 the net turnover
      // 301 000. Balance sheet: cash 27 260 + bank 645 420 = 672 680 on line
      // 071, current assets 037 with the receivables 724 120, total assets
      // 001 824 120 (VAT stands on the liabilities side); liabilities 123
      // 134 220 + 6 900 = 141 120, so line 099 is 824 120 − 520 000 −
      // 141 120 = 163 000, the profit and loss's result, and 078 824 120.
      struct Summed {
        const char* alias;
        const char* number;
        long long crowns, thousands;
      };
      const char* pl = statements::kProfitAndLossAlias;
      const char* bs = statements::kBalanceSheetAlias;
      const Summed summed[] = {{pl, "1", 301000, 301},  {pl, "3", 138000, 138},  {pl, "30", 163000, 163},
                               {pl, "49", 163000, 163}, {pl, "53", 163000, 163}, {pl, "55", 163000, 163},
                               {pl, "56", 301000, 301}, {bs, "072", 27260, 27},  {bs, "073", 645420, 645},
                               {bs, "071", 672680, 673}, {bs, "037", 724120, 724}, {bs, "003", 100000, 100},
                               {bs, "001", 824120, 824}, {bs, "123", 141120, 141}, {bs, "101", 141120, 141},
                               {bs, "099", 163000, 163}, {bs, "079", 683000, 683}, {bs, "078", 824120, 824}};
      for (const Summed& e : summed) {
        const bool profitLoss = e.alias == pl;
        EXPECT_EQ(line(e.alias, e.number, profitLoss ? "csledo" : "cnetto"), Decimal(e.crowns)) << e.number;
        EXPECT_EQ(line(e.alias, e.number, profitLoss ? "sledo" : "netto"), Decimal(e.thousands)) << e.number;
        EXPECT_EQ(line(e.alias, e.number, profitLoss ? "cminul" : "cmnetto"), Decimal(0)) << e.number;
      }
      // The results of the two statements agree, as the screen compares them.
      EXPECT_EQ(y.s.values().number("sledo1"), Decimal(163));
      EXPECT_EQ(y.s.values().number("netto1"), Decimal(163));
      EXPECT_EQ(y.s.values().number("minul1"), Decimal(0));
      EXPECT_EQ(y.s.values().number("mnetto1"), Decimal(0));
      // Every line stamped with the period's end; the shadows keep the
      // filled thousands (the bank 645, the total 824).
      for (const char* alias : {pl, bs}) {
        db::Table& t = y.s.data().get(alias);
        for (bool ok = t.goTop(); ok; ok = t.skip(1))
          EXPECT_EQ(t.date("kdatu"), Date::ymd(2024, 12, 31)) << alias << t.text("cradku");
      }
      EXPECT_EQ(line(bs, "073", "netto2"), Decimal(645));
      EXPECT_EQ(line(bs, "001", "brutto2"), Decimal(824));
      // The abbreviated balance sheet as its print takes it: C.IV. the money
      // of line 071, 673; A.V. the result of line 099, 163; assets 824.
      {
        db::Table& shortSheet = statements::prepareAbbreviatedBalanceSheet(y.s);
        std::map<std::string, Decimal> net;
        for (bool ok = shortSheet.goTop(); ok; ok = shortSheet.skip(1))
          net[std::string(text::trim(shortSheet.text("radekplne")))] = shortSheet.number("netto");
        EXPECT_EQ(net["071"], Decimal(673));
        EXPECT_EQ(net["099"], Decimal(163));
        EXPECT_EQ(net["001"], Decimal(824));
        statements::closeAbbreviatedLayout(y.s);
      }
      y.s.data().close(statements::kUnassignedAlias);
      EXPECT_TRUE(statements::savePair(y.s, y.firm.string(), "2024").done);
    }
    statements::closeWorkingTables(y.s);
    // Leaving the statements leaves the firm's tables as it found them: closed.
    y.s.data().closeAll();
  }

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
  EXPECT_TRUE(atBackup.contains("VYKAZ2024.ROZ") && atBackup.contains("VYKAZ2024.ZIS"));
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
    if (!dialogs.statuses.empty()) {
      EXPECT_EQ(dialogs.statuses.back(), transfer::kTransferDone);
    }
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
    // The statements of the new year keep their lines, with no values.
    for (const char* file : {"VROZ.dbf", "VYKAZ.ROZ"}) {
      db::Workspace ws;
      std::size_t lines = 0;
      ws.open(db::findNoCase(nextRoot / "P1", file), "v", db::OpenMode{.readOnly = true}).scan([&](db::Table& v) {
        ++lines;
        EXPECT_TRUE(v.number("cnetto").isZero()) << file;
      });
      EXPECT_EQ(lines, 143u) << file;
    }
    // A foreign invoice keeps its block.
    using Carried = std::vector<std::pair<std::string, long long>>;
    for (const char* book : {"dofa", "odfa"}) {
      Carried carried;
      data::firmTable(t, book).scan([&](db::Table& b) {
        EXPECT_TRUE(b.date("datzapl").isEmpty()) << book;
        carried.emplace_back(text::trim(b.text("blok")), b.number("porci").toInt64().value_or(-1));
      });
      EXPECT_EQ(carried, (std::string(book) == "dofa" ? Carried{{"M", 7}, {"M", 13}} : Carried{{"2", 1}, {"M", 12}}))
          << book;
    }
    // The new year's books against the old year's: every carried invoice is
    // there, unpaid with the same remainder, so nothing is marked. The old
    // received book holds two unpaid invoices (December's and the
    // machine's), both domestic, and both are carried.
    for (const ledger::Book book : {ledger::Book::Received, ledger::Book::Issued}) {
      const bool received = book == ledger::Book::Received;
      t.values().set("datdo", Date::ymd(2025, 1, 3));
      t.values().set("qdrblok", 3);
      t.data().select(received ? "dofa" : "odfa");
      db::Table* w = ledger::computeInvoiceBook(t.data(), t.firmFolder(), t.values(), received ? "P" : "V", 0);
      EXPECT_NE(w, nullptr);
      if (!w) break;
      EXPECT_EQ(w->countVisible(), 2u);
      const ledger::PreviousYearRun run = ledger::runPreviousYearComparison(
          t.data(), *w, book, t.values().text("qroot"), t.firmFolder(), Date::ymd(2025, 1, 3));
      EXPECT_TRUE(run.ok) << run.error;
      w->scan([&](db::Table& r) { EXPECT_NE(r.text("predmet").substr(0, 2), "##") << r.text("predmet"); });
      if (received) {
        EXPECT_EQ(run.counts.oldDomestic, 2);
        EXPECT_EQ(run.counts.oldForeign, 0);
        EXPECT_EQ(run.counts.newDomestic, 2);
        EXPECT_EQ(run.counts.newForeign, 0);
      }
      t.data().close("soubor");
    }
    // The carry-over checks against the old year's books: issued E (25 000)
    // and December's I (26 440), 51 440 unpaid on both sides; received the
    // machine (121 000) and December's R (13 220), 134 220. Nothing was paid
    // in the new year, so nothing is added back and nothing differs.
    checks::prepareFindings(t, checks::FindingsPreparation::Full);
    t.values().set("Qciucd", std::string());
    for (const checks::Settlement side : {checks::Settlement::Receivables, checks::Settlement::Payables}) {
      const bool receivables = side == checks::Settlement::Receivables;
      const checks::CarryOverRun run = checks::runCarryOver(t, side);
      EXPECT_EQ(run.error, "");
      EXPECT_EQ(run.result.totals.old, 2u);
      EXPECT_EQ(run.result.totals.carried, 2u);
      EXPECT_EQ(run.result.totals.oldUnpaid, Decimal(receivables ? 51440 : 134220));
      EXPECT_EQ(run.result.totals.newUnpaid, Decimal(receivables ? 51440 : 134220));
      for (const checks::Finding& f : run.result.rows) EXPECT_NE(f.dndruhdok, "XX") << f.dncisdokl << " " << f.dnpopis;
      EXPECT_TRUE(checks::carriedWithoutCounterpart(side, run.sets.old, run.sets.carried).size() == 2u);
    }
    EXPECT_EQ(t.values().text("QQcestas"), (base / "U2_2024" / "P1").string() + "/");
    t.data().close("u2txtch");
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
    const std::string& bytes = stored;
    const std::string& other = second.tables.at(name);
    std::size_t at = 0;
    while (at < bytes.size() && at < other.size() && bytes[at] == other[at]) ++at;
    EXPECT_TRUE(other == bytes) << name << " differs at byte " << at << ": "
                                << bytes.substr(at > 20 ? at - 20 : 0, 60) << " | " << other.substr(at > 20 ? at - 20 : 0, 60);
  }
}

}  // namespace
}  // namespace obr
