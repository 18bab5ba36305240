// Debtors by due date: which invoices are debts, the three layouts, the
// unassigned part and the work table they go into.

#include "ledger/debtors.h"

#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "ledger/partner_ledger.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

// Follows unpaid invoices from the invoice table to a work table: readDebts picks the rows due in
// a range, debtorRows turns them into partner rows for one of three layouts, and writeDebtorsTable
// stores those rows in a workspace table. The stages are mostly tested apart, on debts built by
// hand; the last test joins the second and third. Another test holds the order of names against
// that of the partner ledger. The current day is passed in as a constant, so no result depends on
// the clock.
Decimal money(const char* s) { return *Decimal::parse(s); }
const Date kToday = Date::ymd(2025, 4, 10);

// An invoice table with the columns the reader needs. Members are destroyed in reverse order, so
// the workspace goes before the directory that holds its table; odfa points to a table obtained
// from ws and must not be used after it.
struct Books {
  test::TempDir dir;
  db::Workspace ws;
  db::Table* odfa;
  Books() {
    std::vector<db::FieldDef> fields{{"dodal", db::FieldType::Numeric, 5},
                                     {"vars", db::FieldType::Character, 10},
                                     {"datspl", db::FieldType::Date},
                                     {"datzapl", db::FieldType::Date}};
    for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn", "jizuhr"})
      fields.push_back({f, db::FieldType::Numeric, 12, 2});
    odfa = &ws.workTable(dir.path(), "odfa", fields);
  }
  // Appends one invoice of fixed amounts, so that tests differ only in dates, partner and jizuhr.
  // An empty paid date stands for an unpaid invoice. The method returns void because ASSERT_TRUE
  // needs that.
  void invoice(long long dodal, const char* vars, Date due, Date paid = {}, const char* jizuhr = "0") {
    odfa->appendBlank();
    odfa->set("dodal", Decimal(dodal));
    odfa->set("vars", vars);
    odfa->set("datspl", due);
    odfa->set("datzapl", paid);
    // 100 + 21 % of 200 + 12 % of 50 and the rest in the other bands: 1 000 in all.
    const std::pair<const char*, const char*> amounts[] = {{"castka", "100.00"},  {"castka23", "200.00"},
                                                           {"castka5", "50.00"},  {"castkan", "500.00"},
                                                           {"dandph23", "42.00"}, {"dandph5", "6.00"},
                                                           {"dandphn", "102.00"}};
    for (const auto& [f, a] : amounts) odfa->set(f, money(a));
    odfa->set("jizuhr", money(jizuhr));
    ASSERT_TRUE(odfa->commit());
  }
};

// Partners 20 and 21 share a name, which tells grouping by number from grouping by name. The
// numbers -1, 0 and 57 used below are absent here on purpose of the unassigned part.
const std::vector<DebtorPartner> kPartners{{10, "11111111", "Beta a.s.", "Brno", "smluvni jih"},
                                           {20, "22222222", "Alfa s.r.o.", "Praha", "OSTATNI"},
                                           {21, "22222229", "Alfa s.r.o.", "Kolín", "SMLUVNI"}};

TEST(Debtors, OnlyUnpaidInvoicesDueInTheRangeAreDebts) {
  Books b;
  const Date from = Date::ymd(2025, 3, 1), to = Date::ymd(2025, 3, 31);
  // A1 and A2 fall exactly on the two bounds, which both belong to the range; A3 and A4 miss it by
  // one day.
  b.invoice(10, "A1", from);
  b.invoice(10, "A2", to, {}, "250.00");
  b.invoice(10, "A3", Date::ymd(2025, 2, 28));               // due before
  b.invoice(10, "A4", Date::ymd(2025, 4, 1));                // due after
  // Any payment date settles an invoice, even one after the range or before the due date.
  b.invoice(10, "A5", Date::ymd(2025, 3, 15), Date::ymd(2025, 6, 1));  // paid later
  b.invoice(10, "A6", Date::ymd(2025, 3, 15), Date::ymd(2025, 1, 1));  // paid earlier
  b.invoice(10, "A7", Date::ymd(2025, 3, 16));
  // Acts on the row just appended. A7 is unpaid and due within the range, so only its deletion
  // keeps it out.
  b.odfa->deleteRow();
  ASSERT_TRUE(b.odfa->commit());
  const std::vector<Debt> debts = readDebts(*b.odfa, from, to);
  ASSERT_EQ(debts.size(), 2u);
  EXPECT_EQ(debts[0].vars, "A1");
  // The total takes in all seven amount columns: 100 + 200 + 50 + 500 + 42 + 6 + 102.
  EXPECT_EQ(debts[0].total, Decimal(1000));
  EXPECT_EQ(debts[1].vars, "A2");
  EXPECT_EQ(debts[1].datspl, to);
  EXPECT_EQ(debts[1].jizuhr, money("250.00"));
}

TEST(Debtors, TheThreeLayoutsAndTheUnassignedPart) {
  const Date d1 = Date::ymd(2025, 3, 5), d2 = Date::ymd(2025, 3, 9), d3 = Date::ymd(2025, 3, 20);
  const std::vector<Debt> debts{{10, "B1", d1, Decimal(100), Decimal(10)},  {0, "X1", d1, Decimal(7), Decimal(1)},
                                {20, "C1", d1, Decimal(50), Decimal()},    {10, "B2", d2, Decimal(200), Decimal()},
                                {57, "M1", d2, Decimal(30), Decimal(3)},    {21, "C2", d3, Decimal(60), Decimal(6)},
                                {10, "B3", d3, Decimal(300), Decimal(20)}, {0, "X2", d3, Decimal(8), Decimal(2)},
                                {-1, "Y1", d3, Decimal(9), Decimal()}};

  // The detail: a row an invoice, by name, the unassigned part last by number.
  const std::vector<DebtorRow> detail = debtorRows(DebtorsLayout::Detail, debts, kPartners, kToday);
  // Five invoices of known partners give a row each; the four others fall into three rows, as two
  // of them have number 0.
  ASSERT_EQ(detail.size(), 8u);
  const char* names[] = {"Alfa s.r.o.", "Alfa s.r.o.", "Beta a.s.", "Beta a.s.", "Beta a.s."};
  const char* vars[] = {"C1", "C2", "B1", "B2", "B3"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(detail[i].firma, names[i]) << i;
    EXPECT_EQ(detail[i].vars, vars[i]) << i;
  }
  EXPECT_EQ(detail[1].obec, "Kolín");
  EXPECT_EQ(detail[1].dodal, 21);
  EXPECT_EQ(detail[4].datspl, d3);
  EXPECT_EQ(detail[4].paid, Decimal(20));
  // Numbers below 1 and 57, which the address book lacks, each on its own row.
  const long long unassigned[] = {-1, 0, 57};
  // Number 0 gathers X1 and X2: 7 + 8 = 15 owed and 1 + 2 = 3 paid.
  const Decimal totals[] = {Decimal(9), Decimal(15), Decimal(30)}, paid[] = {Decimal(), Decimal(3), Decimal(3)};
  for (int i = 0; i < 3; ++i) {
    const DebtorRow& u = detail[5 + i];
    EXPECT_EQ(u.firma, kUnassignedDebtor);
    EXPECT_EQ(u.dodal, unassigned[i]);
    EXPECT_EQ(u.celkem, totals[i]);
    EXPECT_EQ(u.paid, paid[i]);
    // A gathered row carries the day passed in, not the due date of one of its invoices.
    EXPECT_EQ(u.datspl, kToday);
    // The comparison is exact: blanks here and in the next two fields, but an empty oblast.
    EXPECT_EQ(u.ico, std::string(10, ' '));
    EXPECT_EQ(u.obec, " ");
    EXPECT_EQ(u.vars, " ");
    EXPECT_EQ(u.oblast, "");
  }

  // The print summary: a row a partner number, two of one name apart.
  const std::vector<DebtorRow> print = debtorRows(DebtorsLayout::PrintSummary, debts, kPartners, kToday);
  // Three known partner numbers and three unassigned ones.
  ASSERT_EQ(print.size(), 6u);
  EXPECT_EQ(print[0].dodal, 20);
  EXPECT_EQ(print[0].celkem, Decimal(50));
  EXPECT_EQ(print[1].dodal, 21);
  EXPECT_EQ(print[1].oblast, "SMLUVNI");
  EXPECT_EQ(print[2].firma, "Beta a.s.");
  // B1, B2 and B3 together: 100 + 200 + 300 owed, 10 + 0 + 20 paid.
  EXPECT_EQ(print[2].celkem, Decimal(600));
  EXPECT_EQ(print[2].paid, Decimal(30));
  EXPECT_EQ(print[2].vars, "B3");  // the last invoice read
  EXPECT_EQ(print[2].datspl, d3);

  // The export summary: a row a name.
  const std::vector<DebtorRow> sums = debtorRows(DebtorsLayout::ExportSummary, debts, kPartners, kToday);
  // Two names and three unassigned numbers, as 20 and 21 now share a row: 50 + 60 = 110.
  ASSERT_EQ(sums.size(), 5u);
  EXPECT_EQ(sums[0].firma, "Alfa s.r.o.");
  EXPECT_EQ(sums[0].celkem, Decimal(110));
  EXPECT_EQ(sums[0].ico, "22222229");  // of the partner of the last invoice
  EXPECT_EQ(sums[0].dodal, 21);
  EXPECT_EQ(sums[1].celkem, Decimal(600));

  // Every layout sums to all that is owed.
  for (const auto* rows : {&detail, &print, &sums}) {
    Decimal all, allPaid;
    for (const DebtorRow& r : *rows) {
      all += r.celkem;
      allPaid += r.paid;
    }
    EXPECT_EQ(all, Decimal(764));
    EXPECT_EQ(allPaid, Decimal(42));
  }
  // Without debts there are no rows at all, not even for the unassigned part.
  EXPECT_TRUE(debtorRows(DebtorsLayout::Detail, {}, kPartners, kToday).empty());
}

// The debtors list their partners in the order the partner ledger gives
// the same names: that of a tag on `firma`, Windows-1250 bytes (Š before Č
// there, after it in UTF-8).
TEST(Debtors, NamesInThePartnerLedgersOrder) {
  const std::vector<std::string> names = {"Čáp", "Cihla", "Šíp", "Chata", "Dub"};
  std::vector<DebtorPartner> partners;
  std::vector<Debt> debts;
  std::vector<LedgerRow> ledger;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const long long number = static_cast<long long>(i) + 1;
    partners.push_back({number, "", names[i], "", ""});
    // One debt for each partner, so the detail has one row a name and can be compared with the
    // ledger directly.
    debts.push_back({number, "V" + std::to_string(number), kToday, Decimal(100), Decimal()});
    ledger.push_back({.dodal = number, .firma = names[i]});
  }
  orderLedger(ledger, 1);
  std::vector<std::string> ledgerNames, debtorNames;
  for (const LedgerRow& r : ledger) ledgerNames.push_back(r.firma);
  for (const DebtorRow& r : debtorRows(DebtorsLayout::Detail, debts, partners, kToday)) debtorNames.push_back(r.firma);
  // The order is by bytes, not by the Czech alphabet: Chata precedes Cihla because h precedes i,
  // where the alphabet would put Ch after Dub. Š is 0x8A and Č is 0xC8 in Windows-1250, both above
  // the plain letters.
  EXPECT_EQ(ledgerNames, (std::vector<std::string>{"Chata", "Cihla", "Dub", "Šíp", "Čáp"}));
  EXPECT_EQ(debtorNames, ledgerNames);
}

TEST(Debtors, TheWorkTableOfEachLayout) {
  test::TempDir dir;
  db::Workspace ws;
  const std::vector<Debt> debts{{10, "B1", Date::ymd(2025, 3, 5), Decimal(100), Decimal(10)},
                                {0, "X1", Date::ymd(2025, 3, 5), Decimal(7), Decimal(1)}};
  db::Table& print = writeDebtorsTable(ws, dir.path(), DebtorsLayout::PrintSummary,
                                       debtorRows(DebtorsLayout::PrintSummary, debts, kPartners, kToday));
  // The new table becomes the selected one, under the alias that the close below relies on.
  EXPECT_EQ(ws.selected(), &print);
  EXPECT_EQ(print.alias(), "vypis");
  ASSERT_EQ(print.countVisible(), 2u);
  print.goTop();
  EXPECT_EQ(text::trimRight(print.text("firma")), "Beta a.s.");
  EXPECT_EQ(print.number("jizuhr"), Decimal(10));
  // The match ignores letter case and accepts text after the word.
  EXPECT_TRUE(contractPartner(print.row()));  // "smluvni jih"
  print.skip(1);
  EXPECT_EQ(text::trimRight(print.text("firma")), kUnassignedDebtor);
  EXPECT_EQ(print.date("datspl"), kToday);
  EXPECT_FALSE(contractPartner(print.row()));
  // The path is taken now because the next call removes this table and its file; print must not be
  // used after that.
  const std::filesystem::path file = print.fileName();

  // A layout anew replaces the table; the export summary has UHRAZENO, no JIZUHR nor OBLAST.
  db::Table& sums = writeDebtorsTable(ws, dir.path(), DebtorsLayout::ExportSummary,
                                      debtorRows(DebtorsLayout::ExportSummary, debts, kPartners, kToday));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(sums.structure().has("uhrazeno"));
  EXPECT_FALSE(sums.structure().has("jizuhr"));
  EXPECT_FALSE(sums.structure().has("oblast"));
  sums.goTop();
  EXPECT_EQ(sums.number("uhrazeno"), Decimal(10));
  const std::filesystem::path second = sums.fileName();
  ASSERT_TRUE(std::filesystem::exists(second));
  // Closing the work table also deletes its file, so its path was copied beforehand.
  ws.close("vypis");
  EXPECT_FALSE(std::filesystem::exists(second));
}

}  // namespace
}  // namespace obr::ledger
