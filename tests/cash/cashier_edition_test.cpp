// The cashier installation's entry texts and the rules its edition of the
// entry forms adds: the text's account completed and checked, the texts a
// register offers, the cashier a receipt needs, the "999.99" mark and the
// posting by the register's block as it stands.
#include <gtest/gtest.h>

#include <deque>

#include "cash/cash_book.h"
#include "cash/cash_entry.h"
#include "cash/cash_firm.h"
#include "cash/cash_texts.h"
#include "cash/cash_transfer.h"
#include "cash/registers.h"
#include "data/open.h"

using namespace obr;
using namespace obr::cash;

namespace {

// Stands in for the account dialog: it hands out prepared answers in order and notes each proposal
// it was shown, so a test can check both how often and with what the user would be asked.
class Answers : public journal::ValidationDialogs {
 public:
  std::string correctAccount(const std::string& proposal) override {
    asked.push_back(proposal);
    // An unexpected question ends the test with the proposal in the message; taking the front of
    // an empty deque would be undefined.
    if (accounts.empty()) throw std::runtime_error("no account answer left for " + proposal);
    std::string a = accounts.front();
    accounts.pop_front();
    return a;
  }
  Date correctDate(Date given) override { return given; }
  std::deque<std::string> accounts;
  std::vector<std::string> asked;
};

// The fixture prepares an edition session with a chart of accounts, register P1 and four entry
// texts. The tests work on the cash-book row that prepare() makes current, or on the text table
// itself.
class CashierEdition : public ::testing::Test {
 protected:
  CashierEdition() {
    SharedValues& v = s.values();
    v.set("Qdeluc", 6);
    v.set("qmain", kCustomerKestap);
    for (const char* t : {"rozvrh", "denik", "odfa", "dofa"}) firm.table(t);
    // The choice matters for completion: 211.10 is the one account here that begins with "211.1",
    // and none begins with "777".
    firm.chart({"211.00", "211.10", "311.00", "343.10", "501.00", "602.00"});
    firm.addRegister("P1", "Hlavní");
    // One text for P1, one for another register, one without a register, and one without a
    // register but of purpose 2. Narrowing to P1 must keep just the first and the third.
    firm.add("poktex", {{{"nazev", std::string("Tržba")}, {"nazpok", std::string("P1")}, {"ucet", std::string("602.00")},
                         {"ucel", Decimal(1)}},
                        {{"nazev", std::string("Cizí")}, {"nazpok", std::string("P2")}, {"ucet", std::string("311.00")},
                         {"ucel", Decimal(1)}},
                        {{"nazev", std::string("Drobné")}, {"ucet", std::string("501.00")}, {"ucel", Decimal(1)}},
                        {{"nazev", std::string("Jiný účel")}, {"ucet", std::string("501.00")}, {"ucel", Decimal(2)}}});
    openRegister(s, firm.table("bpokl"), poklad(), firm.table("poktex"));
  }
  db::Table& poklad() { return firm.table("poklad"); }
  // The accounts come from the register row that is current in bpokl, and the new row becomes the
  // current one in the cash book, where the tests then fill it in.
  void prepare(char kind) {
    const PreparedRow r = prepareRow(poklad(), registerAccounts(firm.table("bpokl")), kind, Date::ymd(2024, 3, 15));
    ASSERT_TRUE(r.ok) << r.message;
  }

  test::CashFirm firm;
  Session& s = firm.s;
};

TEST_F(CashierEdition, ATextsAccountIsCompletedAndCheckedUntilTheChartHasIt) {
  Answers answers;
  // "211.1" is filled up to 211.10, which the chart has, so no question is asked.
  EXPECT_EQ(textAccount(s, "211.1", answers), "211.10");
  EXPECT_EQ(textAccount(s, " 211 .1 ", answers), "211.10");  // blanks taken out
  EXPECT_TRUE(answers.asked.empty());
  // Not a beginning of any chart account, then an empty one: the check until a chart account.
  answers.accounts = {"999.00", "311.00"};
  // 777.1 is completed to 777.10 and put to the user. The answer 999.00 is not in the chart
  // either, so a second question follows, and its 311.00 is accepted.
  EXPECT_EQ(textAccount(s, "777.1", answers), "311.00");
  EXPECT_EQ(answers.asked.front(), "777.10");
  answers.accounts = {"501.00"};
  EXPECT_EQ(textAccount(s, "", answers), "501.00");
}

TEST_F(CashierEdition, TheRegisterOffersItsOwnAndTheSharedTextsOfPurposeOne) {
  db::Table& poktex = firm.table("poktex");
  allTexts(poktex);
  // Texts without a register come first, then P1, then P2. By name alone "Cizí" would lead the
  // list. Purpose plays no part yet, so "Jiný účel" is included.
  EXPECT_EQ(firm.shown("poktex", "nazev"), (std::vector<std::string>{"Drobné", "Jiný účel", "Tržba", "Cizí"}));
  narrowTexts(poktex, "P1");
  EXPECT_EQ(firm.shown("poktex", "nazev"), (std::vector<std::string>{"Drobné", "Tržba"}));

  // Saved trimmed, of purpose 1; an empty register code keeps the text for all registers.
  poktex.appendBlank();
  // saveText fills the current row, hence the blank row appended just before. The checks below
  // read the file through a second workspace, not this table's buffer.
  ASSERT_TRUE(saveText(s, poktex, "  Vklad  ", " 211.00", " "));
  db::Workspace other;
  db::Table& stored = other.open(poktex.fileName(), "t");
  stored.goBottom();
  // The two leading blanks are gone and the field is filled with blanks behind the text, so the
  // first six characters are the word and one blank.
  EXPECT_EQ(stored.text("nazev").substr(0, 6), "Vklad ");
  EXPECT_EQ(text::trim(stored.text("ucet")), "211.00");
  EXPECT_EQ(text::trim(stored.text("nazpok")), "");
  EXPECT_EQ(stored.number("ucel"), Decimal(1));
}

TEST_F(CashierEdition, AReceiptNeedsItsCashierAndAPickedTextFillsTheLine) {
  prepare('P');
  // The prepared row has no cashier yet. A receipt is refused for that, while an expense passes
  // with the same empty field.
  EXPECT_EQ(cashierRefusal(poklad(), EntryKind::Receipt), kCashierMissing);
  EXPECT_EQ(cashierRefusal(poklad(), EntryKind::Expense), std::nullopt);
  poklad().set("pokladnik", std::string("NOVAK"));
  EXPECT_EQ(cashierRefusal(poklad(), EntryKind::Receipt), std::nullopt);

  db::Table& poktex = firm.table("poktex");
  narrowTexts(poktex, "P1");
  poktex.goBottom();  // "Tržba"
  textPicked(poklad(), EntryKind::Receipt, poktex);
  EXPECT_EQ(text::trim(poklad().text("polozka")), "Tržba");
  // The text's account goes to the side opposite the cash account: dal for a receipt, md for an
  // expense.
  EXPECT_EQ(text::trim(poklad().text("dal")), "602.00");
  textPicked(poklad(), EntryKind::Expense, poktex);
  EXPECT_EQ(text::trim(poklad().text("md")), "602.00");
}

TEST_F(CashierEdition, AReceiptOnTheTransferredAccountIsMarkedAndLeftAlone) {
  prepare('P');
  poklad().set("dal", std::string("999.99"));
  // The account alone is not enough: with the same 999.99 in dal, the call for an expense leaves
  // the line unmarked.
  markTransferredAccount(poklad(), EntryKind::Expense);
  EXPECT_EQ(text::trim(poklad().text("promit")), "");
  markTransferredAccount(poklad(), EntryKind::Receipt);
  EXPECT_EQ(poklad().text("promit"), "*");
  ASSERT_TRUE(poklad().commit().ok);
  // Another login may not correct it; the privileged one may.
  EXPECT_EQ(correctionRefusal(s, poklad()), kCannotCorrect);
  s.values().set("qloginjm", std::string("KORB"));
  EXPECT_EQ(correctionRefusal(s, poklad()), std::nullopt);
  // The transfer passes it over.
  const TransferResult r = transferToAccounting(s, poklad(), Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31));
  // The range covers the whole year and so the line's date, 15 March; it is the mark that keeps
  // the line out.
  EXPECT_EQ(r.receipts, 0);
  EXPECT_EQ(firm.shown("denik", "md").size(), 0u);
}

TEST_F(CashierEdition, PostingKeepsAnEmptyBlockAndTheStandardJournalRows) {
  s.values().set("Qsazba2", 21);
  // Two series of the same kind: without a block up to 8, in block 1 up to 50. The receipt must
  // become 9; a 51 would mean that block 1 had been put in place of the empty one.
  firm.add("odfa", {{{"zpupla", std::string("H")}, {"blok", std::string("")}, {"porci", Decimal(8)}},
                    {{"zpupla", std::string("H")}, {"blok", std::string("1")}, {"porci", Decimal(50)}}});
  prepare('P');
  poklad().set("castka", Decimal(10));
  // The line is saved before it is posted, and the posting then works from the same current row.
  ASSERT_TRUE(saveLine(s, poklad(), EntryKind::Receipt));
  const Posting p = postLine(s, poklad(), EntryKind::Receipt, PostingRules::Cashier);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.block, "");
  EXPECT_EQ(p.number, 9);  // among the documents without block
  EXPECT_EQ(firm.shown("odfa", "blok").back(), "");
  EXPECT_EQ(firm.shown("denik", "druhdok"), (std::vector<std::string>{"HV"}));
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"9"}));

  // Customer 316's own journal numbering does not reach the edition.
  s.values().set("qmain", kCustomerDravoten);
  prepare('V');
  poklad().set("castka", Decimal(5));
  ASSERT_TRUE(saveLine(s, poklad(), EntryKind::Expense));
  ASSERT_TRUE(postLine(s, poklad(), EntryKind::Expense, PostingRules::Cashier).ok);
  // A single posting gives an expense the kind HP, where the bulk transfer writes V.
  EXPECT_EQ(firm.shown("denik", "druhdok").back(), "HP");
  // The expense starts at 1 and does not continue from the receipt's 9: the two kinds are numbered
  // apart.
  EXPECT_EQ(firm.shown("denik", "cisdokl").back(), "1");
}

}  // namespace
