/*
 * Seeds the issued book (odfa), the received book (dofa) and the journal (denik), runs a check
 * over March 2024 and compares the findings list u2txtch, row by row, with expected text. A
 * document gets its own row, then rows for its postings, and an "XX" row marks a mismatch, taking
 * the place of the last posting's row. One test skips the tables and feeds rows straight to
 * revenueFindings. The runs on issued and received documents leave filters behind, so the order of
 * reading and counting matters here.
 */
#include "checks/findings_runs.h"

#include <gtest/gtest.h>

#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::checks {
namespace {

Decimal dec(const char* s) { return *Decimal::parse(s); }
// Day first, then month: day(2, 4) is 2 April 2024, just outside the March period of the runs.
Date day(int d, int m = 3) { return Date::ymd(2024, m, d); }

struct RunsFirm : test::FirmFolder {
  RunsFirm() {
    for (const char* alias : {"denik", "odfa", "dofa", "u2txtch"}) table(alias);
  }
  // Every row of U2TXTCH whatever the list shows: kind number key amounts.
  std::vector<std::string> all() {
    db::Table& t = table("u2txtch");
    // The runs leave a filter on the list, so it is kept, lifted for the walk and restored.
    // Without the restore, countVisible() in the first test would see all 8 rows, not the 2 marked
    // ones.
    const db::Predicate shown = t.filter();
    t.clearFilter();
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      // An empty amount prints as 0.00, as the seeded "FD" row shows later, so this text cannot
      // tell it from a real zero.
      std::string line = std::string(text::trim(t.text("dndruhdok"))) + "|" +
                         std::string(text::trim(t.text("dncisdokl"))) + "|" +
                         std::string(text::trim(t.text("dnvazkli"))) + "|" + t.number("dncastka").toString(2) + "|" +
                         t.number("docastka").toString(2);
      out.push_back(line);
    }
    t.setFilter(shown);
    return out;
  }
};

data::SeedRow posting(int d, const char* md, const char* dal, const char* amount, const char* key) {
  return {{"datum", day(d)}, {"md", md}, {"dal", dal}, {"castka", dec(amount)}, {"vazkli", key}};
}

TEST(FindingsRuns, IssuedDocuments) {
  RunsFirm f;
  f.add("odfa", {{{"vazkli", "OK"}, {"porci", 1}, {"datum", day(2)}, {"castka23", dec("100")}, {"zpupla", "U"}, {"blok", " 1"}},
                 {{"vazkli", "EXEMPT"}, {"porci", 2}, {"datum", day(3)}, {"castka", dec("50")}, {"zpupla", "U"}},
                 {{"vazkli", "SHORT"}, {"porci", 3}, {"datum", day(4)}, {"castka23", dec("200")}, {"zpupla", "H"}},
                 {{"vazkli", "ELSE"}, {"porci", 4}, {"datum", day(5)}, {"castka23", dec("80")}, {"zpupla", "U"}},
                 {{"vazkli", "LATER"}, {"porci", 5}, {"datum", day(2, 4)}, {"castka23", dec("9")}, {"zpupla", "U"}}});
  // OK also has 21 on 343.20, which is neither listed nor added to its 100. SHORT has 150 + 40 =
  // 190 against a base of 200, so it is marked. ELSE has no counted posting and gets its document
  // row without a mark.
  f.add("denik", {posting(2, "311.00", "602", "100", "OK"), posting(2, "311.00", "343.20", "21", "OK"),
                  posting(3, "311.00", "602", "50", "EXEMPT"),
                  posting(4, "211", "602", "150", "SHORT"), posting(4, "211", "602", "40", "SHORT"),
                  posting(5, "501", "602", "80", "ELSE"),  // not a listed group
                  posting(2, "311.00", "602", "100", "OK")});
  // The second OK row of 100 is dated in April: outside the period.
  db::Table& denik = f.table("denik");
  // goBottom() must land on the second OK row, so that posting has to stay last in the seed list.
  denik.goBottom();
  denik.set("datum", db::Value(day(1, 4)));
  ASSERT_TRUE(denik.commit().ok);

  EXPECT_EQ(runIssuedFindings(f.s, day(1), day(31)), 2u);
  EXPECT_EQ(f.s.values().text("Qretez"), kIssuedGroups);
  EXPECT_EQ(f.all(), (std::vector<std::string>{
                         "FO|1|OK|100.00|0.00", "||OK|0.00|100.00",
                         // castka not 0: marked although K is its bases total
                         "FO|2|EXEMPT|50.00|0.00", "XX|2|EXEMPT|50.00|50.00",
                         // the mark on the last posting row, beside that posting's amount
                         "HV|3|SHORT|200.00|0.00", "||SHORT|0.00|150.00", "XX|3|SHORT|200.00|40.00",
                         "FO|4|ELSE|80.00|0.00"}));
  db::Table& t = f.table("u2txtch");
  EXPECT_EQ(t.countVisible(), 2u);  // the list shows the marked ones
  EXPECT_EQ(f.table("odfa").countVisible(), 4u);  // the book keeps the period

  // A second run without emptying lists every document twice.
  EXPECT_EQ(runIssuedFindings(f.s, day(1), day(31)), 4u);
  // The count returned covers the whole list, not one run: 2 marks from each run give 4, as 8 rows
  // become 16.
  EXPECT_EQ(f.all().size(), 16u);
}

// The revenue postings check: one document of 1 000.00 base and 210.00 VAT
// against each set of postings, as kind|number|dncastka|docastka.
TEST(FindingsRuns, RevenuePostingsOfIssuedDocuments) {
  const auto document = [](const char* zpupla, const char* exempt) {
    BookRow d;
    d.vazkli = "V1";
    d.porci = 7;
    d.zpupla = zpupla;
    d.datum = day(5);
    d.amounts.castka23 = dec("1000.00");
    d.amounts.dandph23 = dec("210.00");
    d.amounts.castka = dec(exempt);
    // Needs castka set first. The bases still total 1000.00: with all of it exempt, castka is 1000
    // and castka23 is 0.
    d.amounts.castka23 -= d.amounts.castka;
    return d;
  };
  // The default date is a day after the document's: a posting counts by key and period, not by an
  // equal date.
  const auto row = [](const char* md, const char* dal, const char* amount, Date datum = day(6)) {
    JournalRow r;
    r.md = md;
    r.dal = dal;
    r.castka = dec(amount);
    r.vazkli = "V1";
    r.datum = datum;
    return r;
  };
  struct Case {
    const char* name;
    const char* zpupla;
    const char* exempt;
    std::vector<JournalRow> journal;
    // When true, a document whose castka is not 0 is marked even if its postings equal the base;
    // when false, the totals decide.
    bool markExempt;
    std::vector<std::string> expected;
  };
  // 999.99 + 0.01 reaches 1000.00 and passes, while 999.99 alone is marked, so there is no
  // tolerance. In the 378 case only the 500.00 on 311 counts. With no posting in the period the
  // document row stands alone, unmarked.
  const Case cases[] = {
      {"base and VAT posted",
       "U",
       "0",
       {row("311.00", "602.00", "1000.00"), row("311.00", "343.20", "210.00")},
       true,
       {"FO|7|1000.00|-", "||-|1000.00"}},
      {"two postings adding up", "U", "0", {row("311.00", "602.00", "999.99"), row("311.00", "602.00", "0.01")}, true,
       {"FO|7|1000.00|-", "||-|999.99", "||-|0.01"}},
      {"a cent short", "U", "0", {row("311.00", "602.00", "999.99")}, true, {"FO|7|1000.00|-", "XX|7|1000.00|999.99"}},
      {"an exempt base", "U", "1000.00", {row("311.00", "602.00", "1000.00")}, true,
       {"FO|7|1000.00|-", "XX|7|1000.00|1000.00"}},
      {"an exempt base without its mark", "U", "1000.00", {row("311.00", "602.00", "1000.00")}, false,
       {"FO|7|1000.00|-", "||-|1000.00"}},
      {"no postings in the period", "U", "0", {row("311.00", "602.00", "999.99", day(1, 4))}, true, {"FO|7|1000.00|-"}},
      {"half on 378", "U", "0", {row("311.00", "602.00", "500.00"), row("378.00", "602.00", "500.00")}, true,
       {"FO|7|1000.00|-", "XX|7|1000.00|500.00"}},
      {"an analytic of 343.20 and a blank debit left out", "H", "0",
       {row("211.00", "602.00", "1000.00"), row("211.00", "343.20.1", "210.00"), row("", "602.00", "5.00")}, true,
       {"HV|7|1000.00|-", "||-|1000.00"}},
  };
  for (const Case& c : cases) {
    const std::vector<Finding> f =
        revenueFindings({document(c.zpupla, c.exempt)}, c.journal, day(1), day(31), {.markExempt = c.markExempt});
    std::vector<std::string> got;
    // A document row sets only dncastka, a plain posting row only docastka, a marked row both; "-"
    // shows the unset one.
    for (const Finding& r : f)
      got.push_back(r.dndruhdok + "|" + r.dncisdokl + "|" + (r.dncastka ? r.dncastka->toString(2) : "-") + "|" +
                    (r.docastka ? r.docastka->toString(2) : "-"));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(FindingsRuns, RevenueCheckOverTheBooks) {
  RunsFirm f;
  f.add("odfa", {{{"vazkli", "V1"}, {"porci", 1}, {"datum", day(2)}, {"castka23", dec("100")}, {"zpupla", "U"},
                  {"predmet", "Alfa"}},
                 {{"vazkli", "V2"}, {"porci", 2}, {"datum", day(2, 4)}, {"castka23", dec("9")}, {"zpupla", "U"}}});
  f.add("denik", {posting(2, "311.00", "602", "90", "V1"), posting(2, "311.00", "343.20", "21", "V1")});
  f.add("u2txtch", {{{"dndruhdok", "FD"}}});
  db::Table& odfa = f.table("odfa");
  const int porci = odfa.field("porci");
  // This hides document 1, the very one the run has to report, so the run must not read the book
  // through the filter.
  odfa.setFilter([porci](const db::Row& r) { return r.number(porci) == Decimal(2); });
  EXPECT_EQ(runRevenueCheck(f.s, day(1), day(31), true), 1u);
  // Appended after what the list held; the book's narrowing kept.
  EXPECT_EQ(f.all(), (std::vector<std::string>{"FD|||0.00|0.00", "FO|1|V1|100.00|0.00", "XX|1|V1|100.00|90.00"}));
  EXPECT_EQ(odfa.countVisible(), 1u);
  EXPECT_EQ(f.s.values().text("Qretez"), kIssuedGroups);
}

TEST(FindingsRuns, ReceivedInvoicesAgainst321) {
  RunsFirm f;
  f.add("dofa", {{{"vazkli", "OPEN"}, {"porci", 1}, {"datum", day(2)}, {"castka23", dec("100")},
                  {"dandph23", dec("21")}, {"jizuhr", dec("20")}, {"zpupla", "U"}},
                 {{"vazkli", "ZERO"}, {"porci", 2}, {"datum", day(2)}, {"castka23", dec("10")},
                  {"jizuhr", dec("10")}, {"zpupla", "U"}},
                 {{"vazkli", "PAID"}, {"porci", 3}, {"datum", day(3)}, {"castka23", dec("50")},
                  {"datzapl", day(9)}, {"jizuhr", dec("50")}, {"zpupla", "U"}},
                 {{"vazkli", "LATE"}, {"porci", 4}, {"datum", day(4)}, {"castka23", dec("70")},
                  {"datzapl", day(2, 4)}, {"jizuhr", dec("70")}, {"zpupla", "U"}},
                 {{"vazkli", "CASH"}, {"porci", 5}, {"datum", day(4)}, {"castka23", dec("5")}, {"zpupla", "H"}}});
  // Credits of 321 record an invoice and debits pay it. PAID has 50 - 50 = 0, equal to its open
  // amount, so it is unmarked. LATE loses its payment to April below, which leaves 70 against an
  // open 0.
  f.add("denik", {posting(3, "501", "321.00", "50", "PAID"), posting(9, "321.00", "221", "50", "PAID"),
                  posting(4, "501", "321.00", "70", "LATE"), posting(2, "321.00", "221", "70", "LATE")});
  db::Table& denik = f.table("denik");
  denik.goBottom();
  denik.set("datum", db::Value(day(2, 4)));  // the payment after the period
  ASSERT_TRUE(denik.commit().ok);

  EXPECT_EQ(runReceivedFindings(f.s, day(1), day(31)), 2u);
  EXPECT_EQ(f.s.values().text("Qretez"), kReceivedGroups);
  EXPECT_EQ(f.all(), (std::vector<std::string>{
                         // unpaid without postings: its own row, its open amount
                         "XX|1|OPEN|101.00|0.00",
                         // open 0 with K 0: not marked
                         "FD|2|ZERO|10.00|0.00",
                         "FD|3|PAID|50.00|0.00", "||PAID|0.00|50.00", "||PAID|0.00|50.00",
                         // paid, the payment outside the period: K is the recording
                         "FD|4|LATE|70.00|0.00", "XX|4|LATE|0.00|70.00"}));
  EXPECT_EQ(f.table("dofa").countVisible(), 4u);  // invoices of the period, the cash document left out
  // The kind has to begin with "XX"; a blank or a letter after it changes nothing, and an X in
  // second place is not enough.
  EXPECT_TRUE(markedFinding("XX "));
  EXPECT_TRUE(markedFinding("XXA"));
  EXPECT_FALSE(markedFinding("FX"));
}

}  // namespace
}  // namespace obr::checks
