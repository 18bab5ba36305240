// The fast foreign-currency entry of customer 404: the next line prepared
// after a save, a document continued by its number, and a corrected expense
// stored with the sign it shows.
#include "cash/currency_edition.h"

#include <gtest/gtest.h>

#include "cash/cash_book.h"
#include "cash/cash_firm.h"
#include "cash/registers.h"

using namespace obr;
using namespace obr::cash;

namespace {

// The fixture opens currency register E1 for customer 404. The tests save through the edition's
// functions and then read the file back in a separate workspace, so they check stored rows and not
// the form's buffer.
class CurrencyEdition : public ::testing::Test {
 protected:
  CurrencyEdition() {
    s.values().set("qmain", kCustomer404);
    firm.addRegister("E1", "Eura");
    openRegister(s, firm.table("bpokl"), poklad(), firm.table("poktex"));
  }
  db::Table& poklad() { return firm.table("poklad"); }
  // The table belongs to the workspace passed in, so the reference is valid only while the caller
  // keeps that workspace. The tests open a new one for each look at the file.
  db::Table& lastStored(db::Workspace& other) {
    db::Table& t = other.open(poklad().fileName(), "p");
    t.goBottom();
    return t;
  }

  test::CashFirm firm;
  Session& s = firm.s;
};

TEST_F(CurrencyEdition, ASavedReceiptPreparesTheNextNumberAndItsNumberTypedBackContinuesIt) {
  firm.addLines({{.reg = "E1", .number = "7", .date = Date::ymd(2024, 3, 4), .item = "Prodej", .partner = "ALFA",
                  .md = "211.00", .dal = "602.00", .centre = "S1", .cashier = "NOVAK", .rate = Decimal(25)}});
  poklad().goTop();
  // Rate, currency amount and crowns, in this order: 25 × 10 = 250.
  const CurrencyAmounts shown{Decimal(25), Decimal(10), Decimal(250)};
  const std::optional<SavedCurrencyLine> saved = saveEditionLine(s, poklad(), EntryKind::Receipt, true, shown);
  ASSERT_TRUE(saved);
  // The saved line serves as the pattern, and the prepared row is stored at once, as the second
  // workspace shows.
  ASSERT_TRUE(prepareEditionLine(s, poklad(), saved->line, shown.rate));
  {
    db::Workspace other;
    db::Table& t = lastStored(other);
    // One above the saved 7, right-aligned in six places. Dates, accounts, rate and cashier are
    // carried over; the amount and the partner start empty.
    EXPECT_EQ(t.text("cislo"), "     8");
    EXPECT_EQ(t.number("porci"), Decimal(8));
    EXPECT_EQ(t.text("druh"), "P");
    EXPECT_EQ(t.date("datvy"), Date::ymd(2024, 3, 4));
    EXPECT_EQ(t.date("datum"), Date::ymd(2024, 3, 4));
    EXPECT_EQ(text::trim(t.text("md")), "211.00");
    EXPECT_EQ(text::trim(t.text("dal")), "602.00");
    EXPECT_EQ(t.number("vakurz"), Decimal(25));
    EXPECT_EQ(text::trim(t.text("pokladnik")), "NOVAK");
    EXPECT_EQ(t.number("celkemv"), Decimal(0));
    EXPECT_EQ(text::trim(t.text("firma")), "");
  }
  EXPECT_EQ(editionAmounts(poklad(), true).amount, Decimal(0));

  // A number other than the saved one is taken as typed.
  poklad().set("cislo", std::string("     9"));
  EXPECT_EQ(continueEditionDocument(s, poklad()), Continued::No);
  poklad().set("cislo", std::string("     7"));
  // Typing the saved 7 over the prepared number makes the row a further line of that document, so
  // centre, partner and item are now copied as well. The amount stays 0.
  ASSERT_EQ(continueEditionDocument(s, poklad()), Continued::Yes);
  {
    db::Workspace other;
    db::Table& t = lastStored(other);
    EXPECT_EQ(text::trim(t.text("stredisko")), "S1");
    EXPECT_EQ(text::trim(t.text("firma")), "ALFA");
    EXPECT_EQ(text::trim(t.text("polozka")), "Prodej");
    EXPECT_EQ(t.date("datvy"), Date::ymd(2024, 3, 4));
    EXPECT_EQ(t.number("celkem"), Decimal(0));
  }
  ASSERT_TRUE(saveEditionLine(s, poklad(), EntryKind::Receipt, true, {Decimal(25), Decimal(2), Decimal(50)}));
  // Both rows carry 7: the row prepared as 8 became the second line, and none with the number 8 is
  // left.
  EXPECT_EQ(firm.shown("poklad", "cislo"), (std::vector<std::string>{"7", "7"}));
  EXPECT_EQ(firm.numbers("poklad", "celkem"), (std::vector<Decimal>{Decimal(250), Decimal(50)}));
}

TEST_F(CurrencyEdition, AnExpenseIsStoredNegativeWithItsBasePositive) {
  firm.addLines({{.reg = "E1", .kind = "V", .number = "3", .total = Decimal(-2500), .currency = Decimal(-100),
                  .rate = Decimal(25)}});
  poklad().goTop();
  // A correction shows the stored amounts as they are and stores them unchanged.
  const CurrencyAmounts shown = editionAmounts(poklad(), false);
  EXPECT_EQ(shown.amount, Decimal(-100));
  // With false the amounts are taken with the sign they have. Turning it again would make the
  // stored -100 positive.
  ASSERT_TRUE(saveEditionLine(s, poklad(), EntryKind::Expense, false, shown));
  {
    db::Workspace other;
    db::Table& t = lastStored(other);
    EXPECT_EQ(t.number("celkemv"), Decimal(-100));
    EXPECT_EQ(t.number("celkem"), Decimal(-2500));
    EXPECT_EQ(t.number("castka"), Decimal(2500));
  }
  // A new expense is typed positive and stored negative.
  ASSERT_TRUE(saveEditionLine(s, poklad(), EntryKind::Expense, true, {Decimal(25), Decimal(4), Decimal(100)}));
  db::Workspace other;
  db::Table& t = lastStored(other);
  EXPECT_EQ(t.number("celkemv"), Decimal(-4));
  EXPECT_EQ(t.number("celkem"), Decimal(-100));
  EXPECT_EQ(t.number("castka"), Decimal(100));
  EXPECT_EQ(s.values().text("qcislo"), "     3");  // an expense is remembered too
}

}  // namespace
