/*
 * Checks how the unpaid invoices of one year are compared with what the next year's book carries
 * over. The first tests work on plain rows: oldTaken and carriedTaken choose them, addBack undoes
 * this year's payments so that the carried rows show the state at the turn, and compareCarryOver
 * or carriedWithoutCounterpart turns the two sets into findings. The TwoYears tests take the same
 * path over tables through runCarryOver, which derives the old folder from the year in the firm's
 * root. They also check that a failure leaves this year's book open.
 */
#include "checks/carry_over.h"

#include <gtest/gtest.h>

#include <fstream>

#include "checks/findings_table.h"
#include "runtime/db/error.h"
#include "runtime/text.h"
#include "support/firm_folder.h"
#include "two_years_fixture.h"

namespace obr::checks {
namespace {

using test::TwoYears;

Decimal dec(const char* s) { return *Decimal::parse(s); }
Date day(int d, int m, int y) { return Date::ymd(y, m, d); }

// An unpaid invoice of `amount` (the basic-rate base) issued in November 2009.
BookRow invoice(const char* key, long long porci, const char* amount, const char* blok = "1 ") {
  BookRow d;
  d.vazkli = key;
  d.porci = porci;
  d.blok = blok;
  d.amounts.castka23 = dec(amount);
  // Both dates start out equal; the tests clear or move one of them to make a row carried or
  // issued after the turn.
  d.datvy = day(20, 11, 2009);
  d.datum = day(20, 11, 2009);
  d.zpupla = "U";
  d.predmet = "Odběratel s.r.o.";
  return d;
}
// The same invoice as the year transfer carries it: no VAT date.
BookRow carried(BookRow d) {
  // The empty datum is what marks a row as carried: carriedTaken refuses the same invoice while
  // the date is there.
  d.datum = Date();
  return d;
}

JournalRow posting(const char* amount, const char* md, const char* dal, const char* key) {
  JournalRow r;
  // Dated after the turn, as a payment made this year.
  r.datum = day(15, 1, 2010);
  r.castka = dec(amount);
  r.md = md;
  r.dal = dal;
  r.vazkli = key;
  return r;
}

// Each row as kind|number|text|dncastka|docastka.
std::vector<std::string> rows(const std::vector<Finding>& f) {
  // A missing amount prints as "-", which keeps it apart from 0.00. In compareCarryOver old rows
  // fill dncastka, new ones docastka, and a difference in amounts fills both.
  std::vector<std::string> out;
  for (const Finding& r : f)
    out.push_back(r.dndruhdok + "|" + r.dncisdokl + "|" + r.dnpopis + "|" +
                  (r.dncastka ? r.dncastka->toString(2) : "-") + "|" + (r.docastka ? r.docastka->toString(2) : "-"));
  return out;
}

TEST(CarryOver, PreviousYearFolderAndTurn) {
  struct Case {
    const char *root, *firm, *folder;
    Date turn;
  };
  // The year in the root drops by one, also from 2000 to 1999, and the rest of the firm's path is
  // kept. The result ends in a separator whether or not the firm's path did, a backslash where the
  // path uses it. The turn is 1 January of the year in the root.
  const Case cases[] = {
      {"/data/OBWIN/U2_2010/", "/data/OBWIN/U2_2010/P2", "/data/OBWIN/U2_2009/P2/", day(1, 1, 2010)},
      {"/data/U2_2000/", "/data/U2_2000/P1/", "/data/U2_1999/P1/", day(1, 1, 2000)},
      {"C:\\OBWIN\\2024\\", "C:\\OBWIN\\2024\\P1\\", "C:\\OBWIN\\2023\\P1\\", day(1, 1, 2024)},
      {"/data/U2_2010/", "/data/U2_2010/", "/data/U2_2009/", day(1, 1, 2010)},
  };
  for (const Case& c : cases) {
    const std::optional<PreviousYear> p = previousYearOf(c.root, c.firm);
    ASSERT_TRUE(p) << c.root;
    EXPECT_EQ(p->folder, c.folder);
    EXPECT_EQ(p->turn, c.turn);
  }
  // There is no year in obratin to count back from, so the optional comes back empty.
  EXPECT_FALSE(previousYearOf("/data/obratin/", "/data/obratin/P1/"));
}

TEST(CarryOver, AddBackOfThisYearsPayments) {
  // Paid in full in January: the book says paid, the add-back undoes it.
  BookRow full = carried(invoice("V1", 1, "1000.00"));
  full.datzapl = day(15, 1, 2010);
  full.jizuhr = dec("1000.00");
  // 300 paid before the turn, 200 in January.
  BookRow part = carried(invoice("V2", 2, "1000.00"));
  part.jizuhr = dec("500.00");
  BookRow untouched = carried(invoice("V3", 3, "1000.00"));
  untouched.jizuhr = dec("100.00");
  std::vector<BookRow> books = {full, part, untouched};
  // Payments of a receivable credit 311 and are found by vazkli: V1 goes 1000 − 1000 = 0 and loses
  // its payment date, V2 goes 500 − 200 = 300. The V3 posting debits 311, and the one with an
  // empty key belongs to no invoice, so neither changes a row.
  addBack(Settlement::Receivables, books,
          {posting("1000.00", "221.00", "311.00", "V1"), posting("200.00", "221.00", "311.00", "V2"),
           posting("50.00", "311.00", "602.00", "V3"), posting("70.00", "221.00", "311.00", "")});
  EXPECT_TRUE(books[0].datzapl.isEmpty());
  EXPECT_EQ(books[0].jizuhr, dec("0.00"));
  EXPECT_EQ(unpaidAtTurn(books[0]), dec("1000.00"));
  EXPECT_EQ(books[1].jizuhr, dec("300.00"));
  EXPECT_EQ(books[2].jizuhr, dec("100.00"));  // a debit of 311 pays nothing

  // Against 1 000.00 unpaid in the old year: no difference.
  const CarryOver c = compareCarryOver(Settlement::Receivables, {invoice("V1", 1, "1000.00")}, {books[0]});
  EXPECT_EQ(rows(c.rows), (std::vector<std::string>{"FO|1|Odběratel s.r.o.|1000.00|-", "FN|1|Odběratel s.r.o.|-|1000.00"}));

  // Payables: payments debit 321.
  std::vector<BookRow> received = {full};
  // A credit of 311 means nothing on this side, so the row stays paid until the debit of 321
  // below.
  addBack(Settlement::Payables, received, {posting("1000.00", "221.00", "311.00", "V1")});
  EXPECT_FALSE(received[0].datzapl.isEmpty());
  addBack(Settlement::Payables, received, {posting("1000.00", "321.00", "221.00", "V1")});
  EXPECT_EQ(unpaidAtTurn(received[0]), dec("1000.00"));
}

TEST(CarryOver, TheTwinsAmountRulesAndTexts) {
  struct Case {
    Settlement side;
    const char *oldAmount, *newAmount;
    bool sameKey;  // else found by number and date
    const char* subject;
    std::vector<std::string> expected;
  };
  const auto R = Settlement::Receivables;
  const auto P = Settlement::Payables;
  // Receivables round the old amount to tenths: 100.04 becomes 100.00 and agrees, 100.06 becomes
  // 100.10 and does not, though the difference row shows the unrounded 100.06. Payables with the
  // same key compare whole units with the fraction cut off: 100.90 and 100.10 are both 100, while
  // 101.00 against 100.10 is 101 to 100, a finding even though the gap is 0.90.
  const Case cases[] = {
      {R, "100.04", "100.00", true, "", {"FO|1|old|100.00|-", "FN|1|new|-|100.00"}},
      {R,
       "100.06",
       "100.00",
       true,
       "",
       {"FO|1|old|100.10|-", "FN|1|new|-|100.00", "XX|1|<> v starém a novém roce |100.06|100.00"}},
      {R,
       "100.06",
       "100.00",
       true,
       "Zápočet *- Beta",
       {"FO|1|old|100.10|-", "FN|1|Zápočet *- Beta|-|100.00", "XX|1|<> v starém a novém roce =ZÁPOČET|100.06|100.00"}},
      {P, "100.90", "100.10", true, "", {"FD|1|old|100.90|-", "FN|1|new|-|100.10"}},
      {P,
       "101.00",
       "100.10",
       true,
       "",
       {"FD|1|old|101.00|-", "FN|1|new|-|100.10", "XX|1|Rozdíl v částkách starém a novém roce|101.00|100.10"}},
      // By number and date: receivables compare whole units of the rounded old amount.
      {R, "100.96", "101.50", false, "", {"FO|1|old|101.00|-", "FN|1|new|-|101.50"}},
      {R,
       "100.94",
       "101.00",
       false,
       "",
       {"FO|1|old|100.90|-", "FN|1|new|-|101.00", "XX|1|Rozdíl v částkách starém a novém roce|100.94|101.00"}},
      {P, "100.10", "100.10", false, "", {"FD|1|old|100.10|-", "FN|1|new|-|100.10"}},
      {P,
       "100.10",
       "100.11",
       false,
       "",
       {"FD|1|old|100.10|-", "FN|1|new|-|100.11", "XX|1|Rozdíl v částkách st.a nov.roce bez vazkli|100.10|100.11"}},
  };
  for (const Case& c : cases) {
    BookRow o = invoice("V1", 1, c.oldAmount);
    o.predmet = "old";
    // A different key with the same number and issue date forces the second way of matching. There
    // payables compare to the hundredth, so 100.10 against 100.11 is a finding. Receivables turn
    // 100.96 into 101.00 and agree with 101.50, both 101 in whole units, while 100.94 becomes
    // 100.90 and stays at 100 against 101.
    BookRow n = carried(invoice(c.sameKey ? "V1" : "M 1", 1, c.newAmount));
    n.predmet = *c.subject ? c.subject : "new";
    const CarryOver r = compareCarryOver(c.side, {o}, {n});
    EXPECT_EQ(rows(r.rows), c.expected) << c.oldAmount << " " << c.newAmount;
    // The totals work on the unrounded amounts, so 100.06 against 100.00 differs by 0.06 and not
    // by the 0.10 that the listed rows suggest.
    EXPECT_EQ(r.totals.difference(), dec(c.oldAmount) - dec(c.newAmount));
  }
}

TEST(CarryOver, NotFoundTotalsAndTheSecondReducedBand) {
  // The second reduced band counts on both sides: 100.00 + 12.00 against the same.
  BookRow band = invoice("V1", 1, "0.00");
  band.amounts.castkan = dec("100.00");
  band.amounts.dandphn = dec("12.00");
  BookRow lost = invoice("V2", 2, "50.00");
  BookRow changed = invoice("V3", 3, "70.00");
  BookRow paidNow = carried(invoice("V4", 4, "20.00"));  // carried, paid this year, not in the old book
  // Paid in full, so it adds 20 − 20 = 0 to newUnpaid. It gets no finding either, since the
  // listing runs from the old invoices.
  paidNow.datzapl = day(10, 1, 2010);
  paidNow.jizuhr = dec("20.00");
  const std::vector<BookRow> old = {band, lost, changed};
  // V3 returns under the key M9 and is matched by number and date; V2 is missing and yields the
  // not-found row.
  const std::vector<BookRow> now = {carried(band), carried(invoice("M9", 3, "70.00")), paidNow};
  for (Settlement side : {Settlement::Receivables, Settlement::Payables}) {
    const CarryOver c = compareCarryOver(side, old, now);
    const bool r = side == Settlement::Receivables;
    const std::string kind = r ? "FO" : "FD";
    EXPECT_EQ(rows(c.rows), (std::vector<std::string>{
                                kind + "|1|Odběratel s.r.o.|112.00|-", "FN|1|Odběratel s.r.o.|-|112.00",
                                kind + "|2|Odběratel s.r.o.|50.00|-",
                                std::string("XX|2|") + (r ? "Nenašel v novém roce" : "Nenašel v novém roce bez vazkli") +
                                    "|50.00|-",
                                kind + "|3|Odběratel s.r.o.|70.00|-", "FN|3|Odběratel s.r.o.|-|70.00"}));
    EXPECT_EQ(c.totals.old, 3u);
    // Receivables count the old invoices found, payables the carried ones without a payment date.
    EXPECT_EQ(c.totals.carried, 2u);
    // 112 + 50 + 70 = 232 on the old side; without the lost 50 the new side comes to 182.
    EXPECT_EQ(c.totals.oldUnpaid, dec("232.00"));
    EXPECT_EQ(c.totals.newUnpaid, dec("182.00"));
  }
  EXPECT_TRUE(oldTaken(Settlement::Receivables, "", band));
  // A payment date in the old book means the invoice is settled there, so it is no longer expected
  // among the carried ones.
  band.datzapl = day(1, 12, 2009);
  EXPECT_FALSE(oldTaken(Settlement::Receivables, "", band));
}

TEST(CarryOver, BlocksNarrowTheOldInvoicesAndTheSecondFunction) {
  const std::vector<BookRow> oldBook = {invoice("V1", 1, "10.00", "1 "), invoice("A5", 5, "20.00", "A "),
                                        invoice("2 7", 7, "30.00", "2 ")};
  std::vector<BookRow> old;
  // The block text is matched without regard to case or outer spaces: " 1a " takes blocks 1 and A
  // and leaves out 2.
  for (const BookRow& d : oldBook)
    if (oldTaken(Settlement::Receivables, " 1a ", d)) old.push_back(d);
  ASSERT_EQ(old.size(), 2u);
  // Payables offer no blocks.
  EXPECT_TRUE(oldTaken(Settlement::Payables, "1", oldBook[2]));

  BookRow renumbered = carried(invoice("X1", 1, "10.00", "M "));  // new key, same number and date
  // X1 is matched to V1 by number and date, and A5 has its own key in both sets. Invoice 7 was
  // carried too, but its old row was narrowed away above, so it is reported as extra: a narrowed
  // old set makes carried invoices of other blocks look surplus.
  const std::vector<BookRow> now = {renumbered, carried(oldBook[1]), carried(oldBook[2])};
  EXPECT_EQ(rows(carriedWithoutCounterpart(Settlement::Receivables, old, now)),
            (std::vector<std::string>{"FO|1|Odběratel s.r.o.|-|10.00", "FO|5|Odběratel s.r.o.|-|20.00",
                                      "FO|7|Odběratel s.r.o.|-|30.00",
                                      "XX|7|Doklad navíc v novém roce bez vazkli|-|30.00"}));

  // Carried: no VAT date, issued before the turn, invoices only.
  const Date turn = day(1, 1, 2010);
  BookRow cash = carried(oldBook[0]);
  cash.zpupla = "H";
  BookRow january = carried(oldBook[0]);
  january.datvy = day(2, 1, 2010);
  // Each refusal below breaks one condition: datum is present, zpupla is H instead of U, or the
  // invoice was issued on 2 January, after the turn.
  EXPECT_TRUE(carriedTaken(turn, carried(oldBook[0])));
  EXPECT_FALSE(carriedTaken(turn, oldBook[0]));
  EXPECT_FALSE(carriedTaken(turn, cash));
  EXPECT_FALSE(carriedTaken(turn, january));
}

TEST_F(TwoYears, ReadsThePreviousYearsBookBesideThisYearsOne) {
  addOld("odfa", {row("V1", 1, "1000.00", day(20, 11, 2009)), row("V2", 2, "300.00", day(20, 11, 2009))});
  // V1 carried and paid in January, paid in the book; V2 not carried; a January invoice.
  data::SeedRow paid = row("V1", 1, "1000.00", Date());
  paid["datzapl"] = day(15, 1, 2010);
  paid["jizuhr"] = dec("1000.00");
  data::SeedRow january = row("V9", 9, "50.00", Date());
  january["datvy"] = day(4, 1, 2010);
  add("odfa", {paid, january});
  add("denik", {{{"vazkli", "V1"}, {"datum", day(15, 1, 2010)}, {"md", "221.00"}, {"dal", "311.00"},
                 {"castka", dec("1000.00")}}});
  // Kept to compare by address at the end: the run reads the old book as well, and this year's
  // table must still be the same object and the selected one.
  db::Table& odfa = s.data().get("odfa");
  s.data().select("odfa");
  const CarryOverRun run = runCarryOver(s, Settlement::Receivables);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(s.values().text("QQcestas"), (base.path() / "U2_2009" / "P2").string() + "/");
  EXPECT_EQ(run.result.totals.old, 2u);
  EXPECT_EQ(run.result.totals.carried, 1u);
  // V1 counts with its 1000.00 although the book says paid: the payment is added back on the rows
  // read, while jizuhr in the table keeps its value. The old side holds 1000 + 300, hence the
  // difference of 300.
  EXPECT_EQ(run.result.totals.newUnpaid, dec("1000.00"));
  EXPECT_EQ(run.result.totals.difference(), dec("300.00"));
  std::vector<std::string> listed;
  db::Table& list = s.data().get("u2txtch");
  for (bool ok = list.goTop(); ok; ok = list.skip(1))
    listed.push_back(std::string(text::trim(list.text("dndruhdok"))) + "|" + std::string(text::trim(list.text("dnpopis"))));
  EXPECT_EQ(listed, (std::vector<std::string>{"FO|Odběratel", "FN|Odběratel", "FO|Odběratel", "XX|Nenašel v novém roce"}));
  // The books are untouched and this year's stays open and current.
  EXPECT_EQ(&s.data().get("odfa"), &odfa);
  EXPECT_EQ(s.data().selected(), &odfa);
  odfa.goTop();
  EXPECT_EQ(odfa.number("jizuhr"), dec("1000.00"));
  EXPECT_FALSE(s.data().isOpen("odfa_minuly"));

  // The second function on the gathered sets: V9 is not carried (issued in January).
  runCarriedWithoutCounterpart(s, Settlement::Receivables, run.sets);
  EXPECT_EQ(s.values().text("Qucet"), "311.;");
  EXPECT_EQ(list.countVisible(), 1u);
}

TEST_F(TwoYears, AMissingPreviousYearIsNamed) {
  // No previous book of received invoices; no previous folder; no year in the root.
  std::filesystem::remove(db::resolveNoCase(data::tableFile(*data::Catalogue::instance().find("dofa"), previous())));
  CarryOverRun run = runCarryOver(s, Settlement::Payables);
  EXPECT_NE(run.error.find("Kniha minulého roku"), std::string::npos) << run.error;
  // A damaged book.
  {
    // The inner block closes the stream, so the two bytes are in the file before the run reads the
    // book.
    std::ofstream damaged(db::resolveNoCase(data::tableFile(*data::Catalogue::instance().find("odfa"), previous())),
                          std::ios::binary | std::ios::trunc);
    damaged << "xx";
  }
  run = runCarryOver(s, Settlement::Receivables);
  EXPECT_NE(run.error.find("nelze přečíst"), std::string::npos) << run.error;
  EXPECT_FALSE(s.data().isOpen("odfa_minuly"));
  std::filesystem::remove_all(previous());
  run = runCarryOver(s, Settlement::Receivables);
  EXPECT_EQ(run.error, "Složka minulého roku " + (base.path() / "U2_2009" / "P2").string() + "/ neexistuje");
  s.values().set("qroot", (base.path() / "U2").string() + "/");
  run = runCarryOver(s, Settlement::Receivables);
  EXPECT_NE(run.error.find("nelze určit složku minulého roku"), std::string::npos);
  // The failed runs leave no findings behind, and this year's book is still open.
  EXPECT_EQ(s.data().get("u2txtch").countVisible(), 0u);
  EXPECT_TRUE(s.data().isOpen("odfa"));
}

TEST_F(TwoYears, ThePreviousBookStandsInAndThisYearsComesBack) {
  addOld("dofa", {row("K1", 1, "10.00", day(20, 11, 2009)), row("K2", 2, "20.00", day(20, 11, 2009))});
  add("dofa", {row("K3", 3, "30.00", Date())});
  // PreviousBookInPlace finds the old folder through this value, which runCarryOver sets when it
  // is the one to go first.
  s.values().set("QQcestas", (base.path() / "U2_2009" / "P2").string() + "/");
  s.data().select("denik");
  {
    PreviousBookInPlace old(s, Settlement::Payables);
    EXPECT_EQ(old.error(), "");
    db::Table& dofa = s.data().get("dofa");
    EXPECT_EQ(dofa.countVisible(), 2u);
    EXPECT_TRUE(dofa.buffered());
    EXPECT_FALSE(dofa.exclusive());
  }
  // Looked up again by alias, because the table behind it was swapped when the scope ended. The
  // order tag and the selected denik must have survived the swap too.
  db::Table& back = s.data().get("dofa");
  EXPECT_EQ(back.countVisible(), 1u);
  EXPECT_TRUE(back.buffered());
  EXPECT_TRUE(back.hasTag("vazkli"));
  EXPECT_EQ(s.data().selected(), &s.data().get("denik"));
  // Also after a failure inside, and when the old book cannot be found.
  try {
    PreviousBookInPlace old(s, Settlement::Payables);
    // Unwinding runs the destructor of old, so this year's book is back before the handler is
    // entered.
    throw std::runtime_error("formulář selhal");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(s.data().get("dofa").countVisible(), 1u);
  s.values().set("QQcestas", (base.path() / "U2_1990" / "P2").string() + "/");
  // Stays alive to the end of the test: with an error it stands in for nothing, and dofa still
  // gives this year's one row.
  PreviousBookInPlace missing(s, Settlement::Payables);
  EXPECT_NE(missing.error().find("neexistuje"), std::string::npos);
  EXPECT_EQ(s.data().get("dofa").countVisible(), 1u);
}

TEST_F(TwoYears, FullPreparationsKeepOrCompactTheDeletedRows) {
  const auto fill = [&] { add("u2txtch", {{{"dndruhdok", "FO"}}, {{"dndruhdok", "XX"}}}); };
  fill();
  // Deleting marks the rows and keeps them in the file, so the record count is 2 after the first
  // round and 4 after the second. FullCompacted drops them from the file and brings the count to
  // 0.
  db::Table* t = &prepareFindings(s, FindingsPreparation::Full);
  EXPECT_EQ(t->countVisible(), 0u);
  EXPECT_EQ(t->recordCount(), 2u);  // deleted, still in the file
  EXPECT_TRUE(t->hasTag("dncastka") && t->hasTag("docastka"));
  EXPECT_FALSE(t->exclusive());
  EXPECT_EQ(s.data().selected(), t);
  fill();
  t = &prepareFindings(s, FindingsPreparation::Full);
  EXPECT_EQ(t->recordCount(), 4u);
  t = &prepareFindings(s, FindingsPreparation::FullCompacted);
  EXPECT_EQ(t->recordCount(), 0u);
  // Another user's list: the simple preparation deletes it; the full one waits for them.
  fill();
  // A second session holding the file open shared, as another user would. It must outlive both
  // calls below, since its open table is what makes the compacting preparation fail with InUse.
  Session other({.clock = &clock, .dialogs = &dialogs});
  const data::TableSpec& layout = *data::Catalogue::instance().find("u2txtch");
  other.data().open(data::tableFile(layout, current()), layout.alias, db::OpenMode{.buffered = true});
  EXPECT_EQ(prepareFindings(s, FindingsPreparation::Simple).countVisible(), 0u);
  try {
    prepareFindings(s, FindingsPreparation::FullCompacted);
    ADD_FAILURE() << "taken although another user has it";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
  }
}

}  // namespace
}  // namespace obr::checks
