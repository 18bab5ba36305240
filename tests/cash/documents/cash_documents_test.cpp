// The cash documents' list condition, search, numbering, issuing and vouchers.
#include "cash/documents/cash_documents.h"

#include <gtest/gtest.h>

#include "cash/documents/documents_firm.h"
#include "codelists/price_list.h"
#include "ledger/book_conditions.h"

namespace obr::cash {
namespace {

using test::CashDocument;

// Fixed-width fields come back padded with blanks, so a check against a literal such as "604.00"
// goes through this. The result is a string of its own and doesn't depend on the argument's
// lifetime.
std::string trimmed(std::string_view t) { return std::string(text::trim(t)); }

// Each test stores its rows, writes the shared values with conditions() and then calls apply().
// The order matters because the filter takes the values as they stand when it is composed; a value
// set later has no effect until apply() runs again. The listed numbers are then read back through
// the filtered table.
class CashDocuments : public ::testing::Test {
 protected:
  void apply(const char* alias) {
    db::Table& t = firm.table(alias);
    t.setFilter(composeCashList(v, t.structure()));
  }
  // Writes all five values on each call, so an argument left out clears what the previous case had
  // set. The centre goes in twice: as typed, and as the pattern centrePattern() makes of it.
  void conditions(const std::string& block, const std::string& centre = "", const std::string& vat = "") {
    v.set("qblok", block);
    v.set("qstre", centre);
    v.set("qstrefil", centrePattern(centre));
    v.set("qdphroz", vat);
    v.set("qf3", std::string());
  }

  // Must stay the first member: the two references below are bound to its session, and members are
  // initialised in the order of declaration.
  test::DocumentsFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
};

// Document 5 has kind U and is expected in none of the lists, whatever the block. The other six
// differ only in their block.
TEST_F(CashDocuments, TheBlockRuleListsCashDocumentsOnly) {
  firm.addDocuments("dofa", {{.number = 1, .block = "1"}, {.number = 2, .block = "2"}, {.number = 3, .block = "U"},
                             {.number = 4, .block = "M"}, {.number = 5, .block = "1", .kind = "U"},
                             {.number = 6, .block = "A1"}, {.number = 7, .block = "B"}});
  struct Case {
    std::string block;
    std::vector<long long> listed;
  };
  // Block "1" stands for everything except block "2", so U, M, A1 and B are listed with it, and "1
  // " gives the same rows. An empty block lists "2" as well. Other blocks are matched from the
  // start of the field: "A" finds document 6 in block "A1".
  for (const Case& c : std::vector<Case>{{"1", {1, 3, 4, 6, 7}},
                                         {"1 ", {1, 3, 4, 6, 7}},
                                         {"", {1, 2, 3, 4, 6, 7}},
                                         {"A", {6}},
                                         {"2", {2}}}) {
    conditions(c.block);
    apply("dofa");
    EXPECT_EQ(firm.numbers("dofa"), c.listed) << "block '" << c.block << "'";
    const ListControls controls = listControls(v);
    // "1 " counts as a block in use although it lists the same rows as "1"; only an empty value or
    // a single blank turns the control off.
    EXPECT_EQ(controls.block, !c.block.empty() && c.block != " ");
  }
}

TEST_F(CashDocuments, CentrePatternsAndPrefixes) {
  firm.addDocuments("dofa", {{.number = 1, .centre = "103"}, {.number = 2, .centre = "123"}, {.number = 3, .centre = "130"},
                             {.number = 4, .centre = "12"}, {.number = 5, .centre = "120"}, {.number = 6, .centre = "12A"},
                             {.number = 7, .centre = "212"}});
  // Only text with an asterisk is a pattern. Plain text gives a single blank, and the centre is
  // then compared as a prefix.
  EXPECT_EQ(centrePattern("1*3"), "1*3");
  EXPECT_EQ(centrePattern("12"), " ");
  conditions("1", "1*3");
  apply("dofa");
  // "1*3" wants 1 in the first position and 3 in the third: 103 and 123 fit, while 130 has its 3
  // in the second.
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1, 2}));
  EXPECT_TRUE(listControls(v).centre);
  conditions("1", "12");
  apply("dofa");
  // "12" without an asterisk is a prefix, so 123, 12, 120 and 12A are listed and 212 is not.
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{2, 4, 5, 6}));
  // A pattern shorter than four positions checks only the ones it has.
  conditions("1", "*2");
  apply("dofa");
  // The second position must be 2, which holds for 123, 12, 120 and 12A. In 212 the second
  // position is 1.
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{2, 4, 5, 6}));
}

TEST_F(CashDocuments, TheConditionIsBoundWhenComposedAndDescribedForTheBooks) {
  firm.addDocuments("dofa", {{.number = 1, .vat = "10"}, {.number = 2, .vat = "20"}});
  conditions("1", "", "10");
  apply("dofa");
  EXPECT_EQ(v.number("qcheckdph"), Decimal(1));
  // "Rozlišení DPH" unchecked empties the kind; the list stays narrowed until the next composition.
  v.set("qdphroz", std::string());
  // The filter still carries the "10" it was composed with, so document 2 stays out although the
  // shared value is already empty.
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1}));
  apply("dofa");
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1, 2}));
  EXPECT_EQ(v.number("qcheckdph"), Decimal(0));
  const std::string described = v.text("qblstrfil");
  // Stops the test before the fixed positions below are read from a description that is too short.
  ASSERT_GE(described.size(), 9u);
  EXPECT_EQ(described.substr(0, 10), "zpupla='H'");
  // In zpupla='H' the kind letter has index 8, counted from zero. The screen tests read the same
  // position, so the description has to begin with this comparison.
  EXPECT_EQ(described[8], 'H');
  EXPECT_TRUE(ledger::listsCashDocuments(described));
}

// Contrast with the bound condition: liveCashList() is set as the filter once, and later changes
// to the shared values alter the rows with no further composition. Only the description and
// qcheckdph keep the state of the moment it was composed.
TEST_F(CashDocuments, TheLiveConditionReadsTheValuesAtEveryDrawAndItsDescriptionWaits) {
  firm.addDocuments("dofa", {{.number = 1, .block = "1", .vat = "320"}, {.number = 2, .block = "U", .vat = "10"},
                             {.number = 3, .block = "2", .vat = "320"}, {.number = 4, .block = "M", .vat = "320"}});
  conditions("1", "", "320");
  db::Table& dofa = firm.table("dofa");
  dofa.setFilter(liveCashList(v, dofa.structure()));
  // Document 2 falls out by its VAT kind 10 and document 3 by its block "2"; block M belongs to
  // the list of block "1".
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1, 4}));
  const std::string described = v.text("qblstrfil");
  EXPECT_NE(described.find("dphrozli='320'"), std::string::npos);
  // The kind emptied: the next draw lists every kind; the description keeps it until the next composition.
  v.set("qdphroz", std::string());
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1, 2, 4}));
  EXPECT_EQ(v.text("qblstrfil"), described);
  EXPECT_EQ(v.number("qcheckdph"), Decimal(1));
  v.set("qblok", std::string("2"));
  // The block is read live as well: changing it to "2" swaps the whole list for document 3.
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{3}));
  dofa.clearFilter();
}

TEST_F(CashDocuments, QuickSearchByAmountTextNumberAndDates) {
  firm.addDocuments("dofa", {{.number = 1, .subject = "Benzín", .base = Decimal(100), .secondBand = Decimal(50)},
                             {.number = 2, .issued = Date::ymd(2026, 4, 2), .subject = "Papír", .base = Decimal(150)},
                             {.number = 3, .block = "2", .base = Decimal(100)}});
  conditions("1");
  // Document 2 of 2 April is the latest in block "1"; document 1 is from 1 March, the default
  // date.
  EXPECT_EQ(latestIssue(firm.table("dofa"), "1"), Date::ymd(2026, 4, 2));
  // No block in use (the issued page's detailed search): the latest of every block.
  firm.addDocuments("odfa", {{.number = 1, .block = "1"}, {.number = 2, .block = "3", .issued = Date::ymd(2026, 6, 9)}});
  EXPECT_EQ(latestIssue(firm.table("odfa"), ""), Date::ymd(2026, 6, 9));
  EXPECT_EQ(latestIssue(firm.table("odfa"), "3"), Date::ymd(2026, 6, 9));
  clearCashSearch(v);
  // The upper date is written again after each clearing, before the search is composed, so each
  // search differs from the others only in the value under test.
  v.set("datdo", Date::ymd(2026, 12, 31));
  // The second reduced band is not part of the searched sum.
  v.set("qcastka", Decimal(150));
  composeCashSearch(v);
  apply("dofa");
  // Document 1 has 100 in castka23 and 50 in castkan. Were both added it would match 150 too, but
  // only document 2 is found.
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{2}));
  EXPECT_TRUE(cashSearchNarrows(v));
  clearCashSearch(v);
  v.set("datdo", Date::ymd(2026, 12, 31));
  v.set("qcastka", Decimal(100));
  composeCashSearch(v);
  apply("dofa");
  // Document 3 also has the amount 100 but lies in block "2": the search works together with the
  // block condition and does not replace it.
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1}));
  clearCashSearch(v);
  v.set("datdo", Date::ymd(2026, 12, 31));
  v.set("qretez", std::string("benz"));
  composeCashSearch(v);
  // The text is searched in capitals, which is how "benz" finds the subject "Benzín".
  EXPECT_EQ(v.text("qretezv"), "BENZ");
  apply("dofa");
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1}));
  clearCashSearch(v);
  v.set("datdo", Date::ymd(2026, 3, 31));
  composeCashSearch(v);
  // A date limit by itself is not reported as narrowing, even though it takes document 2 of 2
  // April off the list below.
  EXPECT_FALSE(cashSearchNarrows(v));
  apply("dofa");
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1}));
  // The search cleared with the page.
  resetCashSearch(v);
  apply("dofa");
  EXPECT_EQ(firm.numbers("dofa"), (std::vector<long long>{1, 2}));
}

TEST_F(CashDocuments, TheNumberHeadingStopsOnTheFirstGap) {
  firm.addDocuments("dofa", {{.number = 1}, {.number = 2}, {.number = 3}, {.number = 5}, {.number = 6, .block = "3"}});
  db::Table& dofa = firm.table("dofa");
  // A gap is judged between neighbouring rows, so the table has to be in number order and the walk
  // has to start from the top.
  dofa.setOrder("porci");
  dofa.goTop();
  goToNumberGap(dofa);
  // The walk stops on the row after the gap: 4 is missing between 3 and 5, so it ends on 5.
  EXPECT_EQ(dofa.number("porci"), Decimal(5));
  // A change of block breaks the run, and with no break the walk ends on the last row.
  goToNumberGap(dofa);
  EXPECT_EQ(dofa.number("porci"), Decimal(6));
  EXPECT_EQ(trimmed(dofa.text("blok")), "3");
  goToNumberGap(dofa);
  EXPECT_FALSE(dofa.eof());
  EXPECT_EQ(dofa.number("porci"), Decimal(6));
}

// The new number comes from the stored cash documents of the block, not from the rows the list
// happens to show. The accounts come from the kind's record in doklady, and a block's own account
// takes precedence where it is filled in.
TEST_F(CashDocuments, AddingNumbersOverTheWholeBlockAndTakesItsAccounts) {
  firm.add("doklady", {{{"druh", "HV"}, {"pmd", "211.00"}, {"pdal", "602.00"}, {"pmddph", "211.00"}, {"pdaldph", "343.21"}},
                       {{"druh", "HP"}, {"pmd", "501.00"}, {"pdal", "211.00"}, {"pmddph", "343.01"}, {"pdaldph", "211.00"}}});
  firm.add("bloky", {{{"blok", "1"}, {"vynimp", "604.00"}, {"dpnimp", "343.99"}}, {{"blok", "3"}}});
  v.set("qblok", std::string("3"));
  v.set("qstre", std::string("10"));
  // The first document of a block is 1.
  NewCashDocument first = appendCashDocument(s, CashPage::Issued);
  EXPECT_EQ(first.number, 1);
  // The appended row is still pending; reverting it keeps it out of the rows stored next.
  firm.table("odfa").revert();
  firm.addDocuments("odfa", {{.number = 7, .block = "1", .centre = "20"}, {.number = 4, .block = "1", .centre = "10"},
                             {.number = 9, .block = "1", .kind = "U"}});
  v.set("qblok", std::string("1"));
  db::Table& odfa = firm.table("odfa");
  conditions("1", "10");
  apply("odfa");
  const NewCashDocument d = appendCashDocument(s, CashPage::Issued);
  // The list shows centre 10 only; the block's highest cash document is 7.
  EXPECT_EQ(d.number, 8);
  EXPECT_EQ(trimmed(odfa.text("zpupla")), "H");
  EXPECT_EQ(odfa.date("datzapl"), s.today());
  // The row is left unsaved for the entry form to store or drop, unlike the start of issuing,
  // which stores its row at once.
  EXPECT_TRUE(odfa.hasChanges());
  // The number is right-aligned to six characters.
  EXPECT_EQ(v.text("qcisdokl"), "     8");
  EXPECT_EQ(v.text("qdruhdokl"), "HV");
  EXPECT_EQ(v.text("qucel1"), "DPH na výstupu");
  // The block's 604.00 replaces the 602.00 of kind HV.
  EXPECT_EQ(trimmed(v.text("qdal")), "604.00");
  // A block without its output-VAT account leaves the kind's, whatever its input-VAT account holds.
  EXPECT_EQ(trimmed(v.text("Qgdal")), "343.21");
  EXPECT_EQ(trimmed(v.text("qpracuc")), "395.00");
  odfa.revert();
  appendCashDocument(s, CashPage::Received);
  // For a received document the block's 343.99 replaces the 343.01 of kind HP, while the 501.00
  // below still comes from the kind.
  EXPECT_EQ(trimmed(v.text("Qgmd")), "343.99");
  EXPECT_EQ(trimmed(v.text("qmd")), "501.00");
  firm.table("dofa").revert();
}

class Issuing : public CashDocuments {
 protected:
  // Only block A has a printed letter and a year of its own. The Czech record of faparam comes
  // second and starts with EUR, so a test can tell that the right record was found and rewritten.
  Issuing() {
    firm.add("bloky", {{{"blok", "A"}, {"vblok", "A"}, {"vrok", "26"}}, {{"blok", "B"}}, {{"blok", "M"}}});
    firm.add("faparam", {{{"jazyk", "E"}}, {{"jazyk", "C"}, {"pmksmbl", "0308"}, {"pmmena", "EUR"}}});
    v.set("Qcifakbl", 0);
    firm.clock.set(DateTime(Date::ymd(2026, 5, 4), 9, 0, 0));
  }
  // Selects the block both in qblok and as the current record of bloky, then starts the document.
  // The row in odfa is already stored on return, so repeated calls count on from each other.
  IssueStart start(const std::string& block) {
    v.set("qblok", block);
    db::Table& bloky = firm.table("bloky");
    const int f = bloky.field("blok");
    bloky.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == block; });
    IssueStart started = startIssuedCashDocument(s);
    // The issuing form would store or revert the header.
    firm.table("faktury").revert();
    return started;
  }
};

TEST_F(Issuing, SequentialNumberingFollowsTheLastEnteredAndPassesOverHeldNumbers) {
  firm.addDocuments("odfa", {{.number = 10, .block = "A"}, {.number = 5, .block = "A"}});
  v.set("Qprcifak", 1);
  IssueStart i = start("A");
  ASSERT_TRUE(i.ok) << i.message;
  // Document 5 was entered after 10, and with Qprcifak 1 the last one entered decides, so the
  // answer is 6 and not 11.
  EXPECT_EQ(i.number, 6);
  // The new row is stored before the form opens.
  EXPECT_FALSE(firm.table("odfa").hasChanges());
  EXPECT_EQ(firm.table("odfa").recordCount(), 3u);
  EXPECT_EQ(v.text("qcisdokl"), "6");
  EXPECT_TRUE(v.logical("Qsave"));
  firm.addDocuments("odfa", {{.number = 5, .block = "A"}});
  // 6 is held now: the last entered is 5 again, its successor taken, so 7.
  EXPECT_EQ(start("A").number, 7);
}

TEST_F(Issuing, HighestNumberingInBlockMStartsAtOne) {
  v.set("Qprcifak", 2);
  firm.addDocuments("odfa", {{.number = 40, .block = "M", .kind = "U"}});
  // The only document of block M is 40 with kind U, which does not count, so numbering begins at
  // 1. The second start gives 2 because the first has stored its row.
  EXPECT_EQ(start("M").number, 1);
  EXPECT_EQ(start("M").number, 2);
  firm.addDocuments("odfa", {{.number = 8, .block = "B"}});
  EXPECT_EQ(start("B").number, 9);
}

TEST_F(Issuing, PrintedNumberHeaderAndCzechDefaults) {
  firm.addDocuments("odfa", {{.number = 6, .block = "A"}, {.number = 6, .block = "B"}});
  struct Case {
    int variant;
    std::string block;
    std::string printed;
  };
  // Variant 1 joins the letter, the year and six digits: A, 26, 000007. Variant 2 right-aligns the
  // number to six characters and adds /26. Variant 3 also appends the block, and its year appears
  // although the record of block B has none. Variant 0 leaves the number empty.
  for (const Case& c : std::vector<Case>{{1, "A", "A26000007"}, {2, "A", "     7/26"}, {3, "B", "     7/26B"}, {0, "A", ""}}) {
    v.set("Qcifakbl", c.variant);
    v.set("qblok", c.block);
    db::Table& bloky = firm.table("bloky");
    const int f = bloky.field("blok");
    bloky.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == c.block; });
    const IssueStart i = startIssuedCashDocument(s);
    ASSERT_TRUE(i.ok);
    db::Table& faktury = firm.table("faktury");
    // The prefix check covers the leading blanks and the trimmed check covers anything after the
    // number. For variant 0 the prefix is empty and matches any text, so there only the second
    // check shows that the field is blank.
    EXPECT_EQ(faktury.text("cisfak").substr(0, c.printed.size()), c.printed) << c.variant;
    EXPECT_EQ(trimmed(faktury.text("cisfak")), trimmed(c.printed));
    // Ten bytes, not ten letters: "Hotově" takes seven in UTF-8 because ě needs two, and three
    // blanks follow.
    EXPECT_EQ(faktury.text("formau").substr(0, 10), "Hotově   ");
    EXPECT_EQ(trimmed(faktury.text("kons")), "0308");
    EXPECT_EQ(trimmed(faktury.text("vazkli")), trimmed(i.linkKey));
    // The header waits for the issuing form.
    EXPECT_TRUE(faktury.hasChanges());
    faktury.revert();
    // The next document of the block takes 8 after this 7.
    db::Table& odfa = firm.table("odfa");
    odfa.goBottom();
    // Deleting the stored row brings the block back to 6 as its last number, so each later case of
    // block A gets 7 again.
    odfa.deleteRow();
    ASSERT_TRUE(odfa.commit().ok);
  }
  db::Table& faparam = firm.table("faparam");
  const int f = faparam.field("jazyk");
  ASSERT_TRUE(faparam.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == "C"; }));
  // Read from the stored record, not the edit buffer: the start has replaced EUR and saved the
  // change.
  EXPECT_EQ(trimmed(faparam.diskValue("pmmena").text()), "Kč");
  EXPECT_EQ(trimmed(faparam.diskValue("pmmj").text()), "Kč");
  EXPECT_EQ(firm.table("fsoub").recordCount(), 0u);
}

TEST_F(Issuing, ReissueCopiesTheLinesAndSumsTheirBands) {
  v.set("Qsazba2", 21);
  v.set("Qsazba1", 12);
  v.set("Qsazba0", 0);
  firm.addDocuments("odfa", {{.number = 3, .block = "A", .vat = "10", .key = "K3"}});
  firm.add("faktury", {{{"vazkli", "K3"}, {"porcislo", Decimal(3)}}});
  firm.add("faktury2", {{{"vazkli", "K3"}, {"sazba", Decimal(21)}, {"cena", Decimal(100)}, {"celkem", Decimal(121)}},
                        {{"vazkli", "K9"}, {"sazba", Decimal(12)}, {"cena", Decimal(100)}, {"celkem", Decimal(112)}},
                        {{"vazkli", "K3"}, {"sazba", Decimal(0)}, {"cena", Decimal(50)}, {"celkem", Decimal(50)}}});
  db::Table& odfa = firm.table("odfa");
  odfa.goTop();
  // Works from the current row of odfa, whose key K3 picks the header and the lines.
  prepareCashReissue(s);
  EXPECT_FALSE(v.logical("Qsave"));
  EXPECT_EQ(trimmed(v.text("qdphroz")), "10");
  // Two of the three stored lines carry K3; the line of K9 must reach neither the copy nor the
  // sums.
  EXPECT_EQ(firm.table("fsoub").recordCount(), 2u);
  EXPECT_EQ(trimmed(firm.table("faktury").text("vazkli")), "K3");
  EXPECT_EQ(v.number("qzabdph22"), Decimal(100));
  // The tax is the line's total less its base: 121 - 100 = 21.
  EXPECT_EQ(v.number("qdph22"), Decimal(21));
  EXPECT_EQ(v.number("qzabdph0"), Decimal(50));
  EXPECT_EQ(v.number("qzabdph5"), Decimal(0));
  EXPECT_EQ(v.number("qdph5"), Decimal(0));
  // 121 + 50, the totals of the two copied lines.
  EXPECT_EQ(v.number("qcelkemc"), Decimal(171));
}

TEST_F(CashDocuments, VouchersOfARangeAndOfTheCurrentDocument) {
  firm.addDocuments("dofa", {{.number = 5, .block = "1", .subject = "Benzín", .base = Decimal(100), .duty = Decimal(7), .key = "1 5"},
                             {.number = 5, .block = "U", .base = Decimal(40)},
                             {.number = 6, .block = "1", .base = Decimal(0)},
                             {.number = 4, .block = "1", .base = Decimal(10)}});
  db::Table& dofa = firm.table("dofa");
  db::Table& range = s.data().cursor("soubor", voucherLayout());
  // Both documents numbered 5 are taken, whatever their block.
  EXPECT_EQ(fillVoucherRange(dofa, range, 5, 5, true), 2);
  range.goTop();
  // 100 of base plus 7 of duty; the duty also stands alone in castka, and the amount in words
  // follows the total.
  EXPECT_EQ(range.number("castkas"), Decimal(107));
  EXPECT_EQ(range.number("castka"), Decimal(7));
  EXPECT_EQ(trimmed(range.text("slov")), "stosedm/00");
  // Zero totals are left out; the rows go by number.
  EXPECT_EQ(fillVoucherRange(dofa, range, 1, 99999, true), 3);
  // The cursor held two rows from the call before and now holds exactly three, so each fill starts
  // from an empty cursor. Document 6 has a zero total and is missing.
  EXPECT_EQ(firm.numbers("soubor"), (std::vector<long long>{4, 5, 5}));
  dofa.goTop();
  db::Table& one = s.data().cursor("soubor2", voucherLayout());
  EXPECT_EQ(fillCurrentVoucher(dofa, one), 1);
  EXPECT_EQ(one.number("castkas"), Decimal(107));

  firm.addDocuments("odfa", {{.number = 5, .base = Decimal(100), .key = "O5"}});
  db::Table& odfa = firm.table("odfa");
  // addDocuments() leaves the table on its first row, here the only one, so the duty goes to
  // document 5.
  odfa.set("dclo", Decimal(3));
  ASSERT_TRUE(odfa.commit().ok);
  // An issued document's duty is on the current voucher only.
  EXPECT_EQ(fillVoucherRange(odfa, range, 5, 5, false), 1);
  range.goTop();
  EXPECT_EQ(range.number("castkas"), Decimal(100));
  odfa.goTop();
  fillCurrentVoucher(odfa, one);
  EXPECT_EQ(one.number("castkas"), Decimal(103));
  EXPECT_EQ(one.number("castka"), Decimal(3));

  firm.add("denik", {{{"vazkli", "1 5"}, {"md", "501.00"}, {"castka", Decimal(100)}}, {{"vazkli", "X"}}});
  db::Table& journal = s.data().cursor("soubor1", voucherJournalLayout());
  EXPECT_EQ(fillJournalRows(firm.table("denik"), journal, "1 5"), 1);
  EXPECT_EQ(trimmed(journal.text("md")), "501.00");
  // An empty key selects no journal rows, not all of them.
  EXPECT_EQ(fillJournalRows(firm.table("denik"), journal, ""), 0);
}

}  // namespace
}  // namespace obr::cash
