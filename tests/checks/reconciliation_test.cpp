/*
 * Checks reconcile(), which compares journal rows with book documents under a mode number, and
 * u2pordph(), which does so over a firm's tables. In modes 1 and 2 a posting and a document pair
 * off one to one, and what is left on either side becomes a finding. Modes such as 3, 4 and 8
 * total the postings of a document's key on the account and compare the total with the document.
 * The builders below make the rows in memory; the last test goes through the tables and session
 * values instead.
 */
#include "checks/reconciliation.h"

#include <gtest/gtest.h>

#include "checks/customers.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::checks {
namespace {

Decimal dec(const char* s) { return *Decimal::parse(s); }
Date day(int d, int m = 3) { return Date::ymd(2024, m, d); }

JournalRow posting(Date datum, const char* amount, const char* md, const char* dal, const char* vazkli,
                   const char* druhdok = "FD") {
  JournalRow r;
  r.datum = datum;
  r.castka = dec(amount);
  r.md = md;
  r.dal = dal;
  r.vazkli = vazkli;
  r.druhdok = druhdok;
  r.blok = "1 ";
  r.popis = "zápis";
  r.cisdokl = "12";
  return r;
}

// An invoice of one base at the basic rate; the VAT date is `datum`.
BookRow invoice(const char* vazkli, const char* base, const char* vat, Date datum, Date datvy, const char* blok = "1 ") {
  BookRow d;
  d.vazkli = vazkli;
  d.amounts.castka23 = dec(base);
  d.amounts.dandph23 = dec(vat);
  d.datum = datum;
  d.datvy = datvy;
  // Kept two characters wide, blanks included, because some modes read the block as stored and
  // others trim it, which changes the result for a blank block.
  d.blok = blok;
  d.zpupla = "U";
  d.predmet = "předmět";
  d.porci = 42;
  return d;
}

// The default period is the whole of 2024, so the March dates used below fall inside it.
CheckInputs inputs(const char* account, Date from = day(1, 1), Date to = day(31, 12)) {
  CheckInputs in;
  in.account = account;
  in.from = from;
  in.to = to;
  return in;
}

TEST(Reconciliation, VatPostingADayLateGivesBothFindings) {
  const std::vector<BookRow> book = {invoice("K1", "10000.00", "2100.00", day(10), day(10))};
  const std::vector<JournalRow> journal = {posting(day(11), "2100.00", "343.10", "321.00", "K1")};
  // Key, amount and account agree and only the date differs, 11 against 10 March. That stops the
  // pairing, so both sides are reported, the posting first.
  const std::vector<Finding> f = reconcile(1, inputs("343.10"), journal, book);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].popis1, kNotInDocuments);
  EXPECT_EQ(f[0].dndatum, day(11));
  EXPECT_EQ(f[0].dnmd, "343.10");
  EXPECT_EQ(f[0].dndruhdok, "FD");
  EXPECT_FALSE(f[0].docastka);
  EXPECT_EQ(f[1].popis1, kNotInJournal);
  EXPECT_EQ(f[1].dncastka, dec("2100.00"));
  EXPECT_EQ(f[1].dndatum, day(10));
  // The number is right-aligned in eight characters: six blanks, then 42.
  EXPECT_EQ(f[1].dncisdokl, "      42");
  EXPECT_EQ(f[1].doporci, 42);
  EXPECT_EQ(f[1].dozpupla, "U");
  // Posted on the VAT date: nothing to report.
  EXPECT_TRUE(reconcile(1, inputs("343.10"), {posting(day(10), "2100.00", "343.10", "321.00", "K1")}, book).empty());
}

TEST(Reconciliation, OnePostingMatchesOneDocument) {
  const std::vector<BookRow> book = {invoice("K1", "10000.00", "2100.00", day(10), day(10))};
  // The first posting uses up the document, so the identical second one has nothing left to pair
  // with.
  const std::vector<JournalRow> twice = {posting(day(10), "2100.00", "343.10", "321", "K1"),
                                         posting(day(10), "2100.00", "343.10", "321", "K1")};
  const std::vector<Finding> f = reconcile(1, inputs("343.10"), twice, book);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].popis1, kNotInDocuments);
  // A cash document's kind on the document side.
  BookRow cash = invoice("H1", "100.00", "21.00", day(5), day(5));
  cash.zpupla = "H";
  // The kind depends on the mode too: one and the same cash document is "HP" in mode 1 and "HV" in
  // mode 2.
  EXPECT_EQ(reconcile(1, inputs("343.10"), {}, {cash}).at(0).dndruhdok, "HP");
  EXPECT_EQ(reconcile(2, inputs("343.20"), {}, {cash}).at(0).dndruhdok, "HV");
}

TEST(Reconciliation, OutputVatInWholeUnitsForLomdar) {
  const std::vector<BookRow> book = {invoice("V1", "4761.90", "1000.00", day(10), day(10))};
  // In whole units 1000.40 becomes 1000 and pairs with the VAT of 1000.00; 1000.50 becomes 1001
  // and does not.
  for (const auto& [amount, matches] : {std::pair{"1000.40", true}, std::pair{"1000.50", false}}) {
    SCOPED_TRACE(amount);
    const std::vector<JournalRow> journal = {posting(day(10), amount, "311", "343.20", "V1")};
    CheckInputs in = inputs("343.20");
    in.customer = kLomdar;
    EXPECT_EQ(reconcile(2, in, journal, book).empty(), matches);
    in.customer = 0;
    EXPECT_EQ(reconcile(2, in, journal, book).size(), 2u);  // exact elsewhere
  }
}

TEST(Reconciliation, RecordedReceivedInvoiceWithDuty) {
  BookRow d = invoice("K1", "10000.00", "2100.00", day(10), day(10));
  // Duty is part of the total compared: 10000 + 2100 + 500 = 12600, so a credit of 12100 falls
  // short by 500.
  d.amounts.dclo = dec("500.00");
  const CheckInputs in = inputs("321.00");
  // The posting is two days later than the document and still counts, since this mode compares
  // totals and needs no equal date.
  EXPECT_TRUE(reconcile(3, in, {posting(day(12), "12600.00", "501", "321.00", "K1")}, {d}).empty());
  const std::vector<Finding> f = reconcile(3, in, {posting(day(12), "12100.00", "501", "321.00", "K1")}, {d});
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].popis1, "Nesouhlasí DAL 321.00 a přijatý doklad");
  EXPECT_EQ(f[0].dncastka, dec("12100.00"));
  // The document amount is reported without the duty, though the comparison includes it, so both
  // amounts read 12100.00 in a finding about a difference.
  EXPECT_EQ(f[0].docastka, dec("12100.00"));
  EXPECT_EQ(f[0].dndruhdok, "FD");
  EXPECT_EQ(f[0].dndatum, day(10));
  // Without any posting the journal side is 0.
  const std::vector<Finding> none = reconcile(3, in, {}, {d});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].dncastka, Decimal(0));
}

TEST(Reconciliation, AShorterAccountIsSelectedButNeverSummed) {
  const BookRow d = invoice("K1", "1000.00", "210.00", day(10), day(10));
  // "321" agrees with "321.00" (so it is taken from the matching), yet it
  // does not begin with "321.00": the credit stays 0.
  const std::vector<JournalRow> journal = {posting(day(12), "1210.00", "501", "321", "K1")};
  const std::vector<Finding> f = reconcile(3, inputs("321.00"), journal, {d});
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].dncastka, Decimal(0));
  // A later document of the same key finds the row gone.
  // Documents are matched in VAT-date order: the earlier one of a key claims its rows.
  BookRow later = d;
  later.datum = later.datvy = day(20);
  const std::vector<JournalRow> right = {posting(day(12), "1210.00", "501", "321.00", "K1")};
  // The later document is passed first, so a finding dated 20 March shows that the dates decide
  // who claims the row, not the order of the list.
  const std::vector<Finding> second = reconcile(3, inputs("321.00"), right, {later, d});
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].dndatum, day(20));
}

TEST(Reconciliation, PaidAndOpenBalances) {
  struct Case {
    const char* what;
    int funk;
    BookRow doc;
    std::vector<JournalRow> journal;
    CheckInputs in;
    bool settles;
    // Compared only when the case leaves a finding.
    const char* docastka;
  };
  BookRow unpaid = invoice("K1", "1000.00", "210.00", day(10), day(10));
  // 1000 + 210 - 200 leaves the 1010.00 expected in the first case.
  unpaid.jizuhr = dec("200.00");
  BookRow carried = invoice("M1", "5000.00", "0.00", Date(), day(1, 1), "M ");
  BookRow paidIssued = invoice("V1", "1000.00", "210.00", day(10), day(10));
  paidIssued.datzapl = day(20);
  BookRow advance = invoice("Z1", "10000.00", "0.00", Date(), day(5), "D ");
  advance.datzapl = day(6);
  // The issued invoice has 1210 on both sides of 311, so 0 remains against an open 0. The advance
  // needs its full 10000 credited to 324; 9000 leaves a finding, whose open amount is 0 because
  // the document is paid.
  const Case cases[] = {
      {"unpaid invoices enter with an empty start", 5, unpaid, {}, inputs("321.00", Date()), false, "1010.00"},
      {"an unpaid M invoice without postings settles", 7, carried, {}, inputs("321.00"), true, "5000.00"},
      {"an issued invoice posted and paid settles", 8, paidIssued,
       {posting(day(10), "1210.00", "311.00", "602", "V1"), posting(day(20), "1210.00", "221", "311.00", "V1")},
       inputs("311.00"), true, "0"},
      {"a paid advance without a VAT date credited whole settles", 9, advance,
       {posting(day(6), "10000.00", "221", "324.00", "Z1")}, inputs("324.00"), true, "0"},
      {"a paid advance credited in part", 9, advance, {posting(day(6), "9000.00", "221", "324.00", "Z1")},
       inputs("324.00"), false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Finding> f = reconcile(c.funk, c.in, c.journal, {c.doc});
    // A failed ASSERT ends the test, so the cases after it do not run.
    ASSERT_EQ(f.empty(), c.settles);
    if (!f.empty()) EXPECT_EQ(f[0].docastka, dec(c.docastka));
  }
}

TEST(Reconciliation, BlocksOfTheRecordedAndOpenModes) {
  const BookRow b1 = invoice("A", "100.00", "21.00", day(10), day(10), "1 ");
  const BookRow b1a = invoice("B", "100.00", "21.00", day(10), day(10), "1A");
  const BookRow bp = invoice("C", "100.00", "21.00", day(10), day(10), "P ");
  const BookRow bm = invoice("D", "100.00", "21.00", day(10), day(10), "M ");
  const BookRow blank = invoice("E", "100.00", "21.00", day(10), day(10), "  ");
  const std::vector<BookRow> book = {b1, b1a, bp, bm, blank};
  // With an empty journal, a document the mode takes in has 121 against 0 and shows up by its
  // one-letter key. A missing letter means it was left out or settled without a posting.
  const auto keys = [&](int funk, CheckInputs in) {
    std::string k;
    for (const Finding& f : reconcile(funk, in, {}, book)) k += f.dnvazkli;
    return k;
  };
  CheckInputs in = inputs("321.00");
  EXPECT_EQ(keys(3, in), "ABC");  // an empty trimmed block agrees with "M"
  EXPECT_EQ(keys(4, in), "ABCE");  // the issued rule looks at the block as stored
  EXPECT_EQ(keys(7, in), "ABCE");  // the M invoice's carry settles it
  in.block = "1";
  EXPECT_EQ(keys(3, in), "ABE");  // "1" and "1A"; a blank block agrees with every block
  in.block = "";
  in.customer = kLomdar;
  // The lower-case list still leaves out C, of block "P ", while B, of block "1A", stays although
  // the list holds an "a".
  in.leftOut = "pa";
  EXPECT_EQ(keys(7, in), "ABE");
  BookRow marked = b1;
  marked.predmet = "oprava *- storno";
  // With these inputs mode 8 passes over a document that has "*-" inside its predmet, while mode 7
  // still reports it.
  EXPECT_TRUE(reconcile(8, in, {}, {marked}).empty());
  EXPECT_EQ(reconcile(7, in, {}, {marked}).size(), 1u);
}

TEST(Reconciliation, ClassesEightAndNineStayOutOfTheIssuedBalance) {
  const BookRow d = invoice("V1", "1000.00", "210.00", day(10), day(10));
  CheckInputs in = inputs("311.00");
  // Mode 8 skips the row against 901, so the debit of 1210 equals the open 1210. Mode 4 adds it:
  // 1210 + 50 = 1260, a finding.
  const std::vector<JournalRow> journal = {posting(day(10), "1210.00", "311.00", "602", "V1"),
                                           posting(day(10), "50.00", "311.00", "901", "V1")};
  EXPECT_TRUE(reconcile(8, in, journal, {d}).empty());
  const std::vector<Finding> seven = reconcile(4, in, journal, {d});  // mode 4 counts every row
  ASSERT_EQ(seven.size(), 1u);
  EXPECT_EQ(seven[0].dncastka, dec("1260.00"));
  EXPECT_EQ(seven[0].popis1, "Nesouhlasí MD 311.00 a vydaný doklad");
}

TEST(Reconciliation, RunOverTheFirmTables) {
  test::FirmFolder firm;
  Session& s = firm.s;
  firm.add("dofa", {{{"vazkli", "K1"}, {"datum", day(10)}, {"datvy", day(10)}, {"castka23", dec("100.00")},
                     {"dandph23", dec("21.00")}, {"zpupla", "U"}, {"porci", 7}, {"blok", "1"}, {"predmet", "Zboží"}}});
  // Date, amount and account fit the invoice's VAT, but key K2 is not K1, so both sides are
  // reported.
  firm.add("denik", {{{"vazkli", "K2"}, {"datum", day(10)}, {"castka", dec("21.00")}, {"md", "343.10"},
                      {"dal", "321.00"}, {"druhdok", "PP"}, {"cisdokl", "5"}, {"popis", "DPH"}}});
  db::Table& findings = firm.table("u2txtch");
  // This row must be gone afterwards: the run replaces the list, where runIssuedFindings adds to
  // it.
  firm.add("u2txtch", {{{"popis1", "z minulé kontroly"}}});
  findings.setFilter([](const db::Row&) { return false; });
  // u2pordph() is passed only the session and the mode, so the period, account and block have to
  // be set here before the call.
  s.values().set("datod", day(1, 1));
  s.values().set("datdo", day(31, 12));
  s.values().set("Qucet", "343.10");
  s.values().set("Qblok", "");
  s.values().set("Qretez", std::string(30, ' '));
  u2pordph(s, 1);
  EXPECT_EQ(s.data().selected(), &findings);
  EXPECT_FALSE(findings.filter());
  ASSERT_EQ(findings.countVisible(), 2u);
  findings.goTop();
  // Text comes back padded and is trimmed on the right only; trimming the left too would lose the
  // number's alignment checked below.
  EXPECT_EQ(std::string(text::trimRight(findings.text("popis1"))), kNotInDocuments);
  EXPECT_EQ(std::string(text::trimRight(findings.text("dndruhdok"))), "PP");
  EXPECT_EQ(std::string(text::trimRight(findings.text("dnmd"))), "343.10");
  findings.skip(1);
  EXPECT_EQ(std::string(text::trimRight(findings.text("popis1"))), kNotInJournal);
  EXPECT_EQ(findings.number("dncastka"), dec("21.00"));
  EXPECT_EQ(findings.number("doporci"), Decimal(7));
  EXPECT_EQ(std::string(text::trimRight(findings.text("dncisdokl"))), "       7");
  EXPECT_EQ(std::string(text::trimRight(findings.text("dnpopis"))), "Zboží");
}

}  // namespace
}  // namespace obr::checks
