// The payment of an advance invoice with its tax document: the bank line
// against the clearing account, the tax-document rows and their accounts,
// when the invoice is settled, the band split, a refused save, the number
// proposals and "Storno"; and the paid-advance document: its number, lines,
// recapitulation and what each print stores.
#include "bank/advance_line.h"

#include <gtest/gtest.h>

#include <deque>

#include "bank/advance_print.h"
#include "bank/bank_firm.h"
#include "data/tables.h"
#include "journal/validations.h"
#include "runtime/dialog_service.h"

using namespace obr;
using namespace obr::bank;
using test::money;

namespace {

using Posting = test::BankFirm::Posting;

// Answers the account question from a queue the test fills beforehand and records what was
// proposed, so a test can check both the result and how often it was asked.
class Answers : public journal::ValidationDialogs {
 public:
  std::string correctAccount(const std::string& proposal) override {
    asked.push_back(proposal);
    // An empty queue gives an empty account. The front is copied before it is popped, since
    // popping destroys it.
    std::string a = accounts.empty() ? std::string() : accounts.front();
    if (!accounts.empty()) accounts.pop_front();
    return a;
  }
  Date correctDate(Date given) override { return given; }
  std::deque<std::string> accounts;
  std::vector<std::string> asked;
};

class AdvanceLineTest : public ::testing::Test {
 protected:
  // Block "5" has its own receivables and VAT accounts and its own number prefix and year; block
  // "6" has only the advance flag, so its postings must fall back on the accounts of the document
  // kind.
  AdvanceLineTest() {
    data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
    f.add("bloky", {{{"blok", "5"}, {"zaloha", true}, {"pohimp", "324.00"}, {"dpvimp", "343.21"}, {"vblok", "ZF"},
                     {"vrok", "26"}},
                    {{"blok", "6"}, {"zaloha", true}}});
    // The first kind is "VU". Its VAT account 343.22 differs from block 5's 343.21, so a posting
    // shows which of the two was used.
    db::Table& d = f.table("doklady");
    d.goTop();
    d.set("pdaldph", std::string("343.22"));
    EXPECT_TRUE(d.commit().ok);
    f.chart({"394.00", "395.00", "324.00", "343.21"});
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
  }

  // An advance invoice of block "5" (or `block`) with the bands given; odfa stands on it.
  void addAdvance(Decimal base23, Decimal vat23, Decimal exempt = Decimal(), const std::string& block = "5",
                  long long number = 12) {
    f.addInvoice("odfa", {.block = block, .number = number, .subject = "Záloha", .base23 = base23, .vat23 = vat23,
                          .exempt = exempt});
  }

  // The invoice is taken from the row odfa stands on and published in the shared values before the
  // opening, which is given only the session. Position odfa first.
  AdvanceLine open() {
    publishHandOff(v, invoiceHandOff(f.table("odfa"), Book::Issued, Payment::WithAdvance), Payment::WithAdvance);
    std::optional<AdvanceLine> a = openAdvanceLine(f.s);
    // A fatal assertion cannot be used in a function that returns a value, so a failed opening is
    // recorded and an empty line is returned.
    EXPECT_TRUE(a.has_value());
    return a.value_or(AdvanceLine{});
  }

  void setAmount(AdvanceLine& a, Decimal amount) {
    Line l = currentLine(f.s, a.line);
    l.amount = amount;
    writeLine(f.s, a.line, l);
  }
  // Changes the current odfa row without a commit, as typing in the field would; the change stays
  // pending until the line is saved or cancelled.
  void setBand(const char* field, Decimal amount) { f.table("odfa").set(field, amount); }

  // Reads the file through a second workspace, so pending changes in odfa do not show here.
  db::Value stored(const char* field, std::int64_t row = 1) { return f.stored("odfa", row, field); }

  test::BankFirm f;
  SharedValues& v = f.s.values();
};

// ---- the line and the tax document ----------------------------------------------------------

TEST_F(AdvanceLineTest, TheTaxDocumentPostsTheBaseAndTheVatOfAllBands) {
  struct Case {
    const char* name;
    Decimal base23, vat23, exempt;
    std::string block;
    int customer;
    std::vector<Posting> journal;
  };
  // Amounts are in hundredths. In the second case a base of 1000.00, VAT of 210.00 and an exempt
  // 100.00 give a bank row of 1310.00, a base row of 1100.00 that includes the exempt part, and a
  // VAT row of 210.00. The bank row credits the clearing account and the tax-document rows debit
  // it, so it ends at zero. Block "6" falls back on 221.00 and 343.22 of kind "VU"; customer 14
  // clears through 394.00 instead of 395.00.
  const std::vector<Case> cases = {
      {"no VAT: the base row alone", Decimal(), Decimal(), money(50000), "5", 0,
       {{"VU", "0", "FO12-Záloha", money(50000), "221.10", "395.00"},
        {"FO", "12", "FO12-Záloha", money(50000), "395.00", "324.00"}}},
      {"VAT: the block's accounts", money(100000), money(21000), money(10000), "5", 0,
       {{"VU", "0", "FO12-Záloha", money(131000), "221.10", "395.00"},
        {"FO", "12", "FO12-Záloha", money(110000), "395.00", "324.00"},
        {"FO", "12", kOutputVatText, money(21000), "395.00", "343.21"}}},
      {"a block without a receivables account: the kind's", money(100000), money(21000), Decimal(), "6", 0,
       {{"VU", "0", "FO12-Záloha", money(121000), "221.10", "395.00"},
        {"FO", "12", "FO12-Záloha", money(100000), "395.00", "221.00"},
        {"FO", "12", kOutputVatText, money(21000), "395.00", "343.22"}}},
      {"customer 14: 394.00", money(100000), money(21000), Decimal(), "5", kCustomerIvb,
       {{"VU", "0", "FO12-Záloha", money(121000), "221.10", "394.00"},
        {"FO", "12", "FO12-Záloha", money(100000), "394.00", "324.00"},
        {"FO", "12", kOutputVatText, money(21000), "394.00", "343.21"}}},
  };
  long long number = 0;
  v.set("qstre", std::string("S1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.set("qmain", c.customer);
    addAdvance(c.base23, c.vat23, c.exempt, c.block, 12);
    ++number;
    // The four invoices share number 12, so the link keys K1 to K4 are what tells their journal
    // rows apart.
    f.table("odfa").set("vazkli", "K" + std::to_string(number));
    f.table("odfa").set("stredisko", std::string("S2"));
    ASSERT_TRUE(f.table("odfa").commit().ok);
    // The journal grows from case to case; the count taken here lets the comparison start at the
    // first row this save adds.
    const std::size_t before = f.journal().size();
    AdvanceLine a = open();
    ASSERT_EQ(saveAdvanceLine(f.s, a, true).end, SaveEnd::Saved);
    const std::vector<Posting> all = f.journal();
    EXPECT_EQ(std::vector<Posting>(all.begin() + static_cast<long>(before), all.end()), c.journal);
    EXPECT_EQ(text::trim(v.text("qdruhdokl")), "FO");
    // The bank line has the statement's centre, the base row the invoice's, the VAT row none;
    // every row the invoice's block and link key.
    db::Workspace other;
    db::Table& rows = other.open(f.table("denik").fileName(), "d");
    // Record numbers start at 1, so the first new row is the old count plus one.
    rows.go(static_cast<std::int64_t>(before) + 1);
    const char* centres[] = {"S1", "S2", ""};
    for (std::size_t i = 0; i < c.journal.size(); ++i, rows.skip(1)) {
      EXPECT_EQ(text::trim(rows.text("stredisko")), centres[i]);
      EXPECT_EQ(text::trim(rows.text("blok")), c.block);
      EXPECT_EQ(text::trim(rows.text("vazkli")), "K" + std::to_string(number));
    }
    // The save leaves "FO" as the current kind. Without putting "VU" back, the next case would not
    // open as a bank statement line.
    v.set("qdruhdokl", std::string("VU  "));
  }
}

TEST_F(AdvanceLineTest, OnlyAnExactPaymentSettlesTheInvoice) {
  const Date on = Date::ymd(2024, 3, 12);
  struct Case {
    const char* name;
    bool taxDocument;
    Decimal paid;
    bool rewriteSplit;  // a new basic band beside the old exempt base
    bool settled, vatDated;
  };
  // The invoice comes to 1210.00. The payment date is written only when the amount paid equals the
  // total, and the VAT date only when a tax document is made as well. An over-payment of 1300.00
  // is still recorded as paid but sets neither date.
  const Case cases[] = {
      {"exact, with the tax document", true, money(121000), false, true, true},
      {"exact, \"Uložit\"", false, money(121000), false, true, false},
      {"over-paid", true, money(130000), false, false, false},
      {"split beside the old exempt base", true, money(121000), true, false, false},
  };
  std::int64_t row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++row;
    if (c.rewriteSplit) {
      // The whole 1210.00 starts as exempt base. Adding a basic base of 1000.00 with its 210.00
      // VAT beside it doubles the total to 2420.00, so a payment of 1210.00 no longer settles the
      // invoice.
      addAdvance(Decimal(), Decimal(), money(121000), "5", 20 + row);
    } else {
      addAdvance(money(100000), money(21000), Decimal(), "5", 20 + row);
    }
    AdvanceLine a = open();
    // The line is read, changed and written back as a whole, so the fields not touched here keep
    // what the opening proposed.
    Line l = currentLine(f.s, a.line);
    l.date = on;
    l.amount = c.paid;
    writeLine(f.s, a.line, l);
    if (c.rewriteSplit) {
      setBand("castka23", money(100000));
      baseLeft(f.s, a, Band::Basic);
      EXPECT_EQ(a.total, money(242000));
    }
    ASSERT_EQ(saveAdvanceLine(f.s, a, c.taxDocument).end, SaveEnd::Saved);
    // The amount paid is stored in all four cases, whether or not the invoice is settled.
    EXPECT_EQ(stored("jizuhr", row).number(), c.paid);
    EXPECT_EQ(stored("datzapl", row).date(), c.settled ? on : Date());
    EXPECT_EQ(stored("datum", row).date(), c.vatDated ? on : Date());
    if (c.rewriteSplit) EXPECT_EQ(stored("dandph23", row).number(), money(21000));  // the split is stored
  }
}

TEST_F(AdvanceLineTest, TheSplitFollowsTheFieldLeft) {
  addAdvance(Decimal(), Decimal());
  AdvanceLine a = open();
  db::Table& odfa = f.table("odfa");
  // A basic VAT-inclusive amount splits into base and VAT.
  a.inclusive[0] = money(121000);
  inclusiveLeft(f.s, a, Band::Basic);
  EXPECT_EQ(odfa.number("castka23"), money(100000));
  EXPECT_EQ(odfa.number("dandph23"), money(21000));
  // A negative one splits in the basic band ...
  a.inclusive[0] = money(-12100);
  inclusiveLeft(f.s, a, Band::Basic);
  EXPECT_EQ(odfa.number("castka23"), money(-10000));
  EXPECT_EQ(odfa.number("dandph23"), money(-2100));
  // ... and is ignored in the reduced ones (the shown amount comes back from the band).
  a.inclusive[1] = money(-11200);
  inclusiveLeft(f.s, a, Band::Reduced);
  EXPECT_EQ(odfa.number("castka5"), Decimal());
  EXPECT_EQ(odfa.number("dandph5"), Decimal());
  EXPECT_EQ(a.inclusive[1], Decimal());
  a.inclusive[1] = money(11200);
  inclusiveLeft(f.s, a, Band::Reduced);
  EXPECT_EQ(odfa.number("castka5"), money(10000));
  EXPECT_EQ(odfa.number("dandph5"), money(1200));
  // A base: its VAT at the band's rate; a VAT: only the sums; the exempt base: no VAT.
  setBand("castka23", money(20000));
  baseLeft(f.s, a, Band::Basic);
  EXPECT_EQ(odfa.number("dandph23"), money(4200));
  EXPECT_EQ(a.inclusive[0], money(24200));
  setBand("dandph23", money(4300));
  vatLeft(f.s, a);
  EXPECT_EQ(a.inclusive[0], money(24300));
  setBand("castka", money(500));
  baseLeft(f.s, a, Band::Exempt);
  EXPECT_EQ(a.total, money(24300 + 11200 + 500));
  // "Storno" drops the split with the line.
  cancelAdvanceLine(f.s, a);
  // The band amounts were only pending in odfa, so cancelling must clear them there; the file
  // still holds the zero base the invoice was added with.
  EXPECT_FALSE(odfa.hasChanges());
  EXPECT_EQ(stored("castka23").number(), Decimal());
  EXPECT_TRUE(f.journal().empty());
}

TEST_F(AdvanceLineTest, AJournalThatCannotBeWrittenStoresNothing) {
  addAdvance(money(100000), money(21000));
  AdvanceLine a = open();
  setBand("castka23", money(50000));
  baseLeft(f.s, a, Band::Basic);
  const std::string denikFile = f.table("denik").fileName();
  // Fails only writes to the journal file. Reads and writes to other files go through, so an
  // invoice stored without its journal rows would show up in the checks below.
  f.io = [denikFile](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && path == denikFile)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  // The expected message is registered before the save that raises it.
  f.dialogs.expect("Není možné uložit soubor DENIK, 1002, Simulovaná chyba zápisu (" + denikFile + ")",
                   Icon::Information, {kOk}, kOk);
  const SaveOutcome r = saveAdvanceLine(f.s, a, true);
  EXPECT_EQ(r.end, SaveEnd::Refused);
  f.io = nullptr;
  EXPECT_TRUE(f.journal().empty());
  EXPECT_EQ(stored("jizuhr").number(), Decimal());
  // The pending base is 500.00, but the file must still hold 1000.00: the invoice may not change
  // when its journal rows were refused.
  EXPECT_EQ(stored("castka23").number(), money(100000));
  EXPECT_TRUE(stored("datzapl").date().isEmpty());
  // The line and the split as entered, ready for another try.
  EXPECT_EQ(f.table("odfa").number("castka23"), money(50000));
  // The new split totals only 605.00, yet the line keeps its 1210.00: changing a band does not
  // alter the amount paid.
  EXPECT_EQ(currentLine(f.s, a.line).amount, money(121000));
  // The same line is saved again without being reopened, so a refusal has to leave it usable. The
  // three rows are bank, base and VAT.
  ASSERT_EQ(saveAdvanceLine(f.s, a, true).end, SaveEnd::Saved);
  EXPECT_EQ(f.journal().size(), 3u);
  EXPECT_EQ(stored("castka23").number(), money(50000));
}

TEST_F(AdvanceLineTest, NumbersAccountsAndStorno) {
  f.add("doklady", {{{"druh", "VUC"}, {"pmd", "221.50"}, {"pdal", "311.00"}, {"pbanka", "221.40"}}});
  addAdvance(money(100000), money(21000));
  // A kind without rows proposes "0".
  AdvanceLine a = open();
  EXPECT_EQ(a.line.proposal.number, "0");
  EXPECT_EQ(a.line.proposal.debit, "221.10");
  EXPECT_EQ(a.line.proposal.credit, "395.00");
  // Drops the opened line first, so the rows added next go into a journal with no entry in
  // progress.
  cancelAdvanceLine(f.s, a);
  // K512 is the link key addInvoice builds from block "5" and number 12, which makes the first row
  // the invoice's own.
  f.add("denik", {{{"druhdok", "VU"}, {"cisdokl", "7"}, {"vazkli", "K512"}, {"md", "311.00"}},
                  {{"druhdok", "VU"}, {"cisdokl", "3"}},
                  {{"druhdok", "VUC"}, {"cisdokl", "999999"}},
                  {{"druhdok", "VUC"}, {"cisdokl", "40"}},
                  {{"druhdok", "VUC"}, {"cisdokl", "5"}}});
  // The statement screen's view narrows the journal: the opening reads it as it is narrowed.
  db::Table& denik = f.table("denik");
  // Hides number 40 of kind "VUC". The field index is looked up once, outside the function that
  // runs for the rows.
  denik.setFilter([fn = denik.field("cisdokl")](const db::Row& r) { return text::trim(r.text(fn)) != "40"; });
  f.table("odfa").goTop();
  a = open();
  EXPECT_EQ(a.line.proposal.number, "7");  // the highest, not the next
  EXPECT_EQ(v.text("qcisdokl"), "7");
  EXPECT_EQ(text::trim(a.line.proposal.vars), "2024015");  // the invoice's first row debits 311
  // A changed kind: its bank account and default credit, over the whole journal without "999999".
  const Line l = advanceKindLeft(f.s, a, "VUC");
  EXPECT_EQ(l.debit, "221.40");
  EXPECT_EQ(l.credit, "311.00");
  // 40 is found although the filter hides it, and 999999 is passed over. Reading only the narrowed
  // view would have given 5.
  EXPECT_EQ(l.number, "40");
  EXPECT_EQ(text::trim(v.text("qdruhdokl")), "VUC");
  // "Storno" after the account dialog: the journal and the invoice as they were.
  Answers answers;
  // 999 is not in the chart, so the dialog is asked once; its answer 395.00 is in the chart and is
  // accepted.
  answers.accounts = {"395.00"};
  EXPECT_EQ(accountLeft(f.s, "999", answers), "395.00");
  EXPECT_EQ(answers.asked.size(), 1u);
  setBand("castka23", money(1));
  cancelAdvanceLine(f.s, a);
  denik.clearFilter();
  // The five rows are those added above; the opened line has left nothing in the file.
  EXPECT_EQ(f.journal().size(), 5u);
  EXPECT_FALSE(denik.hasChanges());
  EXPECT_FALSE(f.table("odfa").hasChanges());
  EXPECT_EQ(stored("castka23").number(), money(100000));
}

// ---- the paid-advance document ------------------------------------------------------------

class AdvancePrintTest : public AdvanceLineTest {
 protected:
  // Runs after the base constructor, so the firm and the advance blocks are already there. The two
  // language rows let a test see which of them a print changes.
  AdvancePrintTest() {
    f.table("faktury");
    f.table("faktury2");
    f.add("faparam", {{{"jazyk", "E"}, {"pmmena", "EUR"}}, {{"jazyk", "C"}, {"pmmena", "CZK"}, {"pmmj", "ks"}}});
  }

  struct Printed {
    std::string cisfak;
    std::vector<std::string> texts;
    std::vector<Decimal> totals;
  };
  // Works only between preparing and finishing a print, because finishing closes "fsoub". It also
  // moves that table to its end, so check the starting position before calling it.
  Printed lines() {
    Printed out;
    db::Table& fsoub = f.s.data().get("fsoub");
    out.cisfak = f.table("faktury").text("cisfak");
    for (bool ok = fsoub.goTop(); ok && !fsoub.eof(); ok = fsoub.skip(1)) {
      out.texts.emplace_back(text::trimRight(fsoub.text("text")));
      out.totals.push_back(fsoub.number("celkem"));
    }
    return out;
  }
  // Counts through a second workspace: the result is what is stored, and the position in the
  // session's own table does not move.
  std::size_t rowsOf(const char* alias) {
    db::Workspace other;
    db::Table& t = other.open(f.table(alias).fileName(), "t");
    std::size_t n = 0;
    for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip(1)) ++n;
    return n;
  }
};

TEST_F(AdvancePrintTest, ThePrintedNumberAndTheLines) {
  addAdvance(money(100000), money(21000));
  setBand("castka5", Decimal());
  AdvanceLine a = open();
  a.texts[0] = "Záloha na stroj";
  // Setting 1 joins the block's prefix "ZF", its year "26" and the invoice number padded to six
  // digits: 12 becomes ZF26000012.
  v.set("Qcifakbl", 1);
  AdvancePrint p = prepareAdvanceDocument(f.s, a, Occasion::AfterPayment);
  EXPECT_EQ(f.s.data().get("fsoub").recno(), 1);  // the template starts at the first line
  EXPECT_EQ(f.s.data().selected()->alias(), "fsoub");
  Printed got = lines();
  EXPECT_EQ(text::trim(got.cisfak), "ZF26000012");
  ASSERT_EQ(got.texts.size(), 2u);  // the zero bands give no line
  EXPECT_EQ(got.texts[0], "ZAPLACENÁ ZÁLOHOVÁ FAKTURA Č.ZF26000012");
  EXPECT_EQ(got.texts[1], "Záloha na stroj");
  EXPECT_EQ(got.totals[1], money(121000));
  EXPECT_EQ(v.number("qtityfa"), Decimal(4));
  EXPECT_EQ(v.text("qnazreport"), "faktura#");
  EXPECT_TRUE(finishAdvanceDocument(f.s, a, p));
  EXPECT_FALSE(f.s.data().isOpen("fsoub"));

  // Setting 2 right-aligns the number in six places and adds a slash and the year of today, not
  // the block's year "26".
  v.set("Qcifakbl", 2);
  p = prepareAdvanceDocument(f.s, a, Occasion::Reprint);
  EXPECT_EQ(lines().cisfak.substr(0, 9), "    12/24");  // the year of today, 2024
  EXPECT_EQ(lines().texts[1], "");                       // a reprint's band lines carry blanks
  EXPECT_EQ(f.table("faktury").date("datum"), f.s.today());  // not paid: today
  finishAdvanceDocument(f.s, a, p);
  // The payment date is only pending in odfa, and the print still picks it up; cancelling at the
  // end of the test drops it.
  f.table("odfa").set("datzapl", Date::ymd(2024, 3, 11));
  p = prepareAdvanceDocument(f.s, a, Occasion::Reprint);
  EXPECT_EQ(f.table("faktury").date("datum"), Date::ymd(2024, 3, 11));  // paid: the payment date
  EXPECT_EQ(f.table("faktury").date("datvy"), Date::ymd(2024, 3, 11));
  finishAdvanceDocument(f.s, a, p);
  // Setting 4 prints no number, so the title stands alone without one.
  v.set("Qcifakbl", 4);
  p = prepareAdvanceDocument(f.s, a, Occasion::Reprint);
  EXPECT_EQ(text::trim(lines().cisfak), "");
  EXPECT_EQ(lines().texts[0], kPaidAdvanceTitle);
  finishAdvanceDocument(f.s, a, p);
  cancelAdvanceLine(f.s, a);
}

TEST_F(AdvancePrintTest, TheRecapitulationIsRoundedTheLinesAreNot) {
  addAdvance(money(10040), money(2108));
  v.set("QZAOKDOKL", 2);
  AdvanceLine a = open();
  const AdvancePrint p = prepareAdvanceDocument(f.s, a, Occasion::Reprint);
  // The base 100.40 and VAT 21.08 are shown as 100.00 and 21.00, with 121.00 as the sum, while the
  // printed line keeps the exact 121.48.
  EXPECT_EQ(v.number("qzabdph22"), money(10000));
  EXPECT_EQ(v.number("qdph22"), money(2100));
  EXPECT_EQ(v.number("qcelkem22"), money(12100));
  EXPECT_EQ(v.number("qcelkemc"), money(12100));
  EXPECT_EQ(lines().totals.at(1), money(12148));
  finishAdvanceDocument(f.s, a, p);
  cancelAdvanceLine(f.s, a);
}

TEST_F(AdvancePrintTest, ThePrintAfterPaymentReplacesTheLinesAReprintStoresOnlyItsHeader) {
  addAdvance(money(100000), money(21000));
  // One old line belongs to the invoice and one to another link key; only the first may be
  // replaced.
  f.add("faktury2", {{{"vazkli", "K512"}, {"text", "Stará položka"}}, {{"vazkli", "K999"}, {"text", "Cizí"}}});
  v.set("qmain", kCustomerIvb);
  v.set("Qcifakbl", 1);
  AdvanceLine a = open();
  a.texts[0] = "Záloha";
  Line l = currentLine(f.s, a.line);
  l.date = Date::ymd(2024, 3, 12);
  l.amount = money(50000);  // partial
  writeLine(f.s, a.line, l);
  // The payment is saved before the print is prepared. The header then carries the line's date, 12
  // March, even though a partial payment leaves the invoice without a payment date.
  ASSERT_EQ(saveAdvanceLine(f.s, a, true).end, SaveEnd::Saved);
  AdvancePrint p = prepareAdvanceDocument(f.s, a, Occasion::AfterPayment);
  ASSERT_TRUE(finishAdvanceDocument(f.s, a, p));
  {
    db::Workspace other;
    db::Table& t = other.open(f.table("faktury2").fileName(), "t");
    std::vector<std::string> mine;
    for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip(1))
      if (!t.isDeleted() && text::trim(t.text("vazkli")) == "K512") mine.emplace_back(text::trimRight(t.text("text")));
    // The old line of K512 has given way to the title and the band line; rows marked as deleted
    // are passed over in the loop.
    EXPECT_EQ(mine, (std::vector<std::string>{"ZAPLACENÁ ZÁLOHOVÁ FAKTURA Č.ZF26000012", "Záloha"}));
    db::Table& h = other.open(f.table("faktury").fileName(), "h");
    ASSERT_TRUE(h.goTop());
    EXPECT_EQ(h.date("datum"), Date::ymd(2024, 3, 12));
    db::Table& fp = other.open(f.table("faparam").fileName(), "fp");
    fp.goTop();
    EXPECT_EQ(text::trim(fp.text("pmmena")), "EUR");
    fp.skip(1);
    // For customer 14 the print writes "Kč" as both currency and unit into the Czech row; the row
    // for "E" keeps EUR.
    EXPECT_EQ(text::trim(fp.text("pmmena")), "Kč");
    EXPECT_EQ(text::trim(fp.text("pmmj")), "Kč");
  }
  const std::size_t lines = rowsOf("faktury2");
  // A reprint of the partly paid invoice: dated today, nothing into the lines, one more header.
  p = prepareAdvanceDocument(f.s, a, Occasion::Reprint);
  ASSERT_TRUE(finishAdvanceDocument(f.s, a, p));
  EXPECT_EQ(rowsOf("faktury2"), lines);
  EXPECT_EQ(rowsOf("faktury"), 2u);
  db::Workspace other;
  db::Table& h = other.open(f.table("faktury").fileName(), "h");
  // The newest header is the last row, so the reprint's is read from the bottom.
  h.goBottom();
  EXPECT_EQ(h.date("datum"), f.s.today());
  EXPECT_EQ(text::trim(h.text("vazkli")), "K512");
}

}  // namespace

namespace {

// The header and the replaced lines of one print are stored together or not at all.
TEST_F(AdvancePrintTest, LinesThatCannotBeStoredLeaveNoHeader) {
  addAdvance(money(100000), money(21000));
  f.add("faktury2", {{{"vazkli", "K512"}, {"text", "Stará položka"}}});
  AdvanceLine a = open();
  const AdvancePrint p = prepareAdvanceDocument(f.s, a, Occasion::AfterPayment);
  const std::string linesFile = f.table("faktury2").fileName();
  // Only writes to the lines file fail, so the header could be written by itself if the two were
  // not stored as one.
  f.io = [linesFile](db::IoPoint point, const std::string& path) {
    if (point == db::IoPoint::Write && path == linesFile)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  // Two messages are expected: first the failed table with its cause, then the notice that the
  // document was not stored.
  f.dialogs.expect("Není možné uložit soubor FAKTURY2, 1002, Simulovaná chyba zápisu (" + linesFile + ")",
                   Icon::Information, {kOk}, kOk);
  f.dialogs.expect(kAdvanceNotStored, Icon::Information, {kOk}, kOk);
  EXPECT_FALSE(finishAdvanceDocument(f.s, a, p));
  f.io = nullptr;
  EXPECT_EQ(rowsOf("faktury"), 0u);
  // Neither table may keep pending rows, or a later commit would store half of the refused print.
  EXPECT_FALSE(f.table("faktury").hasChanges());
  EXPECT_FALSE(f.table("faktury2").hasChanges());
  db::Workspace other;
  db::Table& t = other.open(linesFile, "t");
  ASSERT_TRUE(t.goTop());
  // Replacing the lines removes the old ones, so this row must come back undeleted when the new
  // ones cannot be written.
  EXPECT_FALSE(t.isDeleted());
  EXPECT_EQ(text::trimRight(t.text("text")), "Stará položka");
  // The print's working table is closed after a failure too, so another print can be prepared.
  EXPECT_FALSE(f.s.data().isOpen("fsoub"));
  cancelAdvanceLine(f.s, a);
}

}  // namespace
