// The foreign-currency cash book and its receipt and expense forms driven as
// a user drives them, offscreen: the numbers proposed, both balances as the
// list narrows, the rate and the crowns, the journal question, leaving, a
// further line of a document, the voucher and the customer-404 editions.
#include "cash/screens/currency_entry_form.h"

#include <gtest/gtest.h>

#include "cash/cash_book.h"
#include "cash/registers.h"
#include "cash/screens/cash_book_screen.h"
#include "cash/screens/cash_conditions_screen.h"
#include "cash/screens/cash_links.h"
#include "cash/screens/cash_screens.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::cash;
using namespace obr::cash::ui;
using obr::ui::formular;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

class CurrencyBook : public test::CashScreens {
 protected:
  CurrencyBook() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25000, 3)},
                       {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25345, 3)},
                       {"datum", Date::ymd(2024, 3, 10)}}});
    s.values().set("Qdeluc", 6);
    firm.table("denik");
    firm.addRegister("EU", "Eura", Decimal(1000));
    db::Table& b = firm.table("bpokl");
    b.set("mena", std::string("EUR"));
    b.set("upoczv", Decimal(40));
    EXPECT_TRUE(b.commit().ok);
    open();
  }
  db::Table& poklad() { return firm.table("poklad"); }
  void open() {
    openRegister(s, firm.table("bpokl"), poklad(), firm.table("poktex"));
    resetConditions(s.values(), s.today());
  }
  // Receipts 1 to 3 and expenses 1 to 5, sequences 1 to 8, one a month apart.
  void eightLines() {
    std::vector<test::CashLine> lines;
    for (int i = 1; i <= 8; ++i) {
      const bool receipt = i <= 3;
      lines.push_back({.reg = "EU", .kind = receipt ? "P" : "V", .number = std::to_string(receipt ? i : i - 3),
                       .total = money(receipt ? 2500 : -2500), .date = Date::ymd(2024, i <= 4 ? 2 : 3, 1),
                       .sequence = i, .currency = money(receipt ? 100 : -100), .rate = Decimal(25)});
    }
    firm.addLines(lines);
    open();
  }

  void run(const std::function<void(u2pokl&)>& drive, CashLinks links = programCashLinks()) {
    u2poklval screen(s, host, std::move(links));
    host.script("u2poklval", [&](formular& f) {
      drive(static_cast<u2pokl&>(f));
      if (!f.released()) static_cast<u2pokl&>(f).buttonNamed("cmdKonec")->click();
    });
    host.open(screen);
    EXPECT_TRUE(screen.released());
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The entry form of the name, driven once.
  void form(const QString& name, std::function<void(CurrencyEntryForm&)> drive) {
    host.script(name, [drive](formular& f) { drive(static_cast<CurrencyEntryForm&>(f)); });
  }
  static std::vector<std::string> balances(u2pokl& b) {
    return {b.openingField()->text().toStdString(), b.balanceField()->text().toStdString(),
            b.currencyOpeningField()->text().toStdString(), b.currencyBalanceField()->text().toStdString()};
  }
  // The stored rows of the register: kind, number, porci, celkem, celkemv.
  struct Stored {
    std::string kind, number;
    Decimal sequence, crowns, currency;
    bool operator==(const Stored&) const = default;
  };
  std::vector<Stored> stored() {
    db::Workspace other;
    db::Table& t = other.open(poklad().fileName(), "p");
    std::vector<Stored> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back({std::string(text::trim(t.text("druh"))), t.text("cislo"), t.number("porci"), t.number("celkem"),
                     t.number("celkemv")});
    return out;
  }
};

TEST_F(CurrencyBook, NewDocumentsAreNumberedPerKindOverTheWholeRegister) {
  eightLines();
  std::vector<std::pair<std::string, Decimal>> proposed;
  CashLinks links;
  for (const QString& name : {screen::kCurrencyReceipt, screen::kCurrencyExpense})
    links.add(name, [&](Session& session, obr::ui::ScreenHost&) {
      db::Table& p = session.data().get("poklad");
      proposed.emplace_back(p.text("cislo"), p.number("porci"));
      session.values().set("qnavrat", false);
      return 0;
    });
  run(
      [&](u2pokl& b) {
        // Only the first receipt shown: the numbers still count the whole register.
        poklad().setFilter([](const db::Row& r) { return text::trim(r.text(r.structure().indexOf("cislo"))) == "1"; });
        b.buttonNamed("cmdPrijem")->click();
        b.buttonNamed("cmdVydej")->click();
      },
      links);
  EXPECT_EQ(proposed, (std::vector<std::pair<std::string, Decimal>>{{"     4", Decimal(9)}, {"     6", Decimal(10)}}));
}

TEST_F(CurrencyBook, AnEmptyRegisterStartsAtOneWithTheOpeningBalances) {
  std::vector<std::string> numbers;
  CashLinks links;
  for (const QString& name : {screen::kCurrencyReceipt, screen::kCurrencyExpense})
    links.add(name, [&](Session& session, obr::ui::ScreenHost&) {
      numbers.push_back(session.data().get("poklad").text("cislo"));
      session.values().set("qnavrat", false);
      return 0;
    });
  run(
      [&](u2pokl& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral(" Pokladna valutová     Eura     Pekárna Novák"));
        EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "1 000,00", "40,00", "40,00"}));
        EXPECT_EQ(b.grid()->model()->columnCount(), 24);
        b.buttonNamed("cmdPrijem")->click();
        b.buttonNamed("cmdVydej")->click();
      },
      links);
  EXPECT_EQ(numbers, (std::vector<std::string>{"     1", "     1"}));
}

TEST_F(CurrencyBook, AnExpenseLowersBothBalancesAndASearchNarrowsThem) {
  eightLines();  // balances 1 000 + 75 - 125 = 950 and 40 + 3 - 5 = 38
  form(screen::kCurrencyExpense, [&](CurrencyEntryForm& f) {
    EXPECT_EQ(f.rateField()->text(), "25,34500");  // the latest rate on or before today
    EXPECT_EQ(f.rateDateField()->text(), "10.03.2024");
    type(f.rateField(), "25");
    type(f.amountField(), "10");
    EXPECT_EQ(f.crownsField()->text(), "250,00");
    firm.dialogs.expect(kJournalQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    f.saveButtons()->ulozit()->click();
  });
  form(screen::kCurrencyExpense, [&](CurrencyEntryForm& f) { f.backButton()->click(); });  // ends the loop
  run([&](u2pokl& b) {
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "950,00", "40,00", "38,00"}));
    b.buttonNamed("cmdVydej")->click();
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "700,00", "40,00", "28,00"}));
    // Only February: three receipts and one expense.
    host.script("u2pdmpok", [](formular& f) {
      auto& d = static_cast<u2pdmpok&>(f);
      type(d.field("txtDatod"), "01.02.2024");
      type(d.field("txtDatdo"), "29.02.2024");
      d.buttonNamed("cmdVyber")->click();
      if (!d.released()) d.buttonNamed("cmdNavrat")->click();
    });
    b.buttonNamed("cmdHledat")->click();
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "1 050,00", "40,00", "42,00"}));
    b.buttonNamed("cmdVse")->click();
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "700,00", "40,00", "28,00"}));
  });
  const Stored last = stored().back();
  EXPECT_EQ(last, (Stored{"V", "     6", Decimal(9), money(-25000), money(-1000)}));
  EXPECT_EQ(firm.numbers("denik", "castka").size(), 0u);  // "N" writes no journal row
}

}  // namespace
