// The price list u2cenik with its search, correction, addition and item
// dialogs, driven as a user drives them over an invoice being composed.

#include "codelists/screens/price_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <cerrno>
#include <functional>

#include "codelists/codelist_reports.h"
#include "codelists/price_firm.h"
#include "runtime/dialogs.h"
#include "runtime/report.h"
#include "runtime/report_layout.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::codelists;
using namespace obr::codelists::ui;
using obr::ui::formular;
using test::PriceFirm;

namespace {

// Amounts are given in hundredths to keep them exact: m(333) is 3.33 and m(4000) is 40.00.
Decimal m(long long hundredths) { return PriceFirm::money(hundredths); }

// The fixture holds three items and an invoice whose lines the price list writes to. A test
// scripts what the user does in each dialog, then run() opens the list and plays it. Scripts are
// registered before the call that opens their dialog, and run() fails on a dialog without a script
// and on a script left over.
class PriceListScreens : public ::testing::Test {
 protected:
  PriceListScreens() {
    // The items are stored in this order, 0012, A12, 777, and the checks of stored columns use it.
    // In number order the list shows 0012, 777, A12 instead.
    firm.addItems({{"0012", "Tabule", "ks", m(333), 21, "DESKA", "Škola"},
                   {"A12", "ABC", "KS1", m(4000), 12},
                   {"777", "Křída", "ks", m(3), 21}});
  }

  static void focus(formular& f, QWidget* w) {
    // A widget takes the keyboard focus only in an active window, and the events have to be
    // processed before the focus checks can see the result.
    f.activateWindow();
    w->setFocus();
    QApplication::processEvents();
  }
  // Types a whole value into a field and leaves it, as a user does.
  static void enter(formular& f, QLineEdit* field, const QString& text) {
    focus(f, field);
    field->setText(text);
    // setText clears the modified mark and does not emit editingFinished. Both are supplied by
    // hand, so that the dialog treats the value as typed and left by the user.
    field->setModified(true);
    emit field->editingFinished();
    QApplication::processEvents();
  }
  static bool focused(QWidget* w) { return QApplication::focusWidget() == w; }

  // Opens the price list with `drive` as the user.
  int run(const std::function<void(u2cenik&)>& drive) {
    host.script("U2CENIK", [drive](formular& f) { drive(static_cast<u2cenik&>(f)); });
    const int result = open_u2cenik(s, host);
    EXPECT_TRUE(host.unscripted.empty());
    // A script still waiting means that an expected dialog never opened and that its checks did
    // not run.
    EXPECT_EQ(host.waiting(), 0u);
    return result;
  }
  template <typename Dialog>
  void script(const char* name, std::function<void(Dialog&)> drive) {
    // The cast is not checked, so the dialog type given to the template must be the one that opens
    // under this name.
    host.script(name, [drive](formular& f) { drive(static_cast<Dialog&>(f)); });
  }

  // The item dialog with `quantity` typed and "Zapsat".
  void writeWith(const char* quantity) {
    // The lambda keeps the pointer and runs only when the dialog opens, after this function has
    // returned. The quantity must therefore outlive the call, as a string literal does.
    script<u2cenikr>("U2CENIKR", [this, quantity](u2cenikr& d) {
      enter(d, d.quantityField(), quantity);
      d.writeButton()->click();
    });
  }

  db::Table& lines() { return firm.lines(); }

  PriceFirm firm;
  // This reference is bound to a member of firm, so firm has to stay declared before it.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(PriceListScreens, OpensOrderedByNumberAndOrdersByTheHeaders) {
  // The table is left in name order first, so that opening the list has to set the number order
  // itself.
  firm.items().setOrder("nazev");
  run([&](u2cenik& p) {
    EXPECT_EQ(p.windowTitle(), "Ceník");
    EXPECT_EQ(s.data().selected(), &firm.items());
    EXPECT_EQ(firm.column(firm.items(), "cislo"), (std::vector<std::string>{"0012", "777", "A12"}));
    EXPECT_EQ(text::trim(firm.items().text("cislo")), "0012");
    EXPECT_EQ(p.writeButton()->text(), "z&Apiš vyhledaný");
    EXPECT_EQ(p.endButton()->text(), "&Konec");
    p.headerClicked(u2cenik::Nazev);
    EXPECT_EQ(firm.column(firm.items(), "cislo"), (std::vector<std::string>{"A12", "777", "0012"}));
    // The previous order must survive a click on a header without an order: it is still by name
    // afterwards.
    p.headerClicked(u2cenik::Sazba);  // orders nothing
    EXPECT_EQ(text::upper(firm.items().order()), "NAZEV");
    p.headerClicked(u2cenik::Cislo);
    EXPECT_EQ(text::upper(firm.items().order()), "CISLO");
    p.cellDoubleClicked(u2cenik::Material);  // does nothing
    EXPECT_FALSE(p.released());
    p.cellDoubleClicked(u2cenik::CenaS);  // as "Konec"
    EXPECT_TRUE(p.released());
  });
}

TEST_F(PriceListScreens, ItemDialogLinesByUnitRoundingAndItemNumber) {
  struct Case {
    const char* item;
    const char* quantity;
    int qzaokc;
    Decimal cena, celkem, porcislo, qcastka;
  };
  // A12 is priced per thousand: 2500 x 40.00 / 1000 = 100.00, and 12 % makes 112.00. For 0012, 3 x
  // 3.33 = 9.99 with 2.10 of VAT is 12.09. With qzaokc 1 the price becomes 10.00 and the total
  // 12.10. porcislo is the item number as a number, 12 for "0012" and 0 for "A12".
  const Case cases[] = {
      {"A12", "2500", 2, m(10000), m(11200), 0, m(10000)},  // the shown total follows the line's thousandth
      {"0012", "3", 2, m(999), m(1209), 12, m(999)},
      {"0012", "3", 1, m(1000), m(1210), 12, m(1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " qzaokc " + std::to_string(c.qzaokc));
    s.values().set("qzaokc", c.qzaokc);
    firm.addLine("před", m(100), m(121), 21);
    // The lines of earlier cases stay in the table, so the count is taken anew in each round: 1,
    // then 3, then 5.
    const std::size_t before = lines().countVisible();
    run([&](u2cenik& p) {
      ASSERT_TRUE(firm.atItem(c.item));
      script<u2cenikr>("U2CENIKR", [&](u2cenikr& d) {
        EXPECT_EQ(d.windowTitle(), "Zápis položky do faktury");
        EXPECT_EQ(d.numberField()->text().toStdString(), c.item);
        EXPECT_EQ(d.focusWidget(), d.numberField());
        EXPECT_EQ(s.values().number("qmnoz"), Decimal(1));
        // The dialog opens with quantity 1, so the amount starts as the price of a single unit,
        // even for an item priced per thousand.
        EXPECT_EQ(s.values().number("qcastka"), firm.items().number("cenamjc"));
        enter(d, d.quantityField(), c.quantity);
        EXPECT_EQ(s.values().number("qcastka"), c.qcastka);
        // The field shows two decimals with a comma, while the value in the session remains a
        // number.
        EXPECT_EQ(d.totalField()->text(), QString::fromStdString(c.qcastka.toString(2)).replace('.', ','));
        d.writeButton()->click();
      });
      p.writeButton()->click();
      // Writing a line leaves the price list open, so that several items can be added one after
      // another.
      EXPECT_FALSE(p.released());
    });
    db::Table& l = lines();
    ASSERT_EQ(l.countVisible(), before + 1);
    ASSERT_TRUE(l.goBottom());
    EXPECT_EQ(l.number("cena"), c.cena);
    EXPECT_EQ(l.number("cenaposl"), c.cena);
    EXPECT_EQ(l.number("celkem"), c.celkem);
    EXPECT_EQ(l.number("porcislo"), c.porcislo);
    EXPECT_EQ(text::trim(l.text("cislo")), c.item);
    EXPECT_EQ(text::trim(l.text("typ")), "P");
    EXPECT_EQ(text::trim(l.text("vazkli")), "OF2024000017");
    EXPECT_EQ(l.number("mnozstvi"), Decimal::parse(c.quantity).value());
    EXPECT_EQ(l.number("sazba"), firm.items().number("sazba"));
  }
}

TEST_F(PriceListScreens, WhatTheItemDialogChangesGoesIntoTheLineOnly) {
  run([&](u2cenik& p) {
    ASSERT_TRUE(firm.atItem("0012"));
    script<u2cenikr>("U2CENIKR", [&](u2cenikr& d) {
      enter(d, d.numberField(), "X1");
      enter(d, d.nameField(), "Tabule zelená");
      // An item without material data keeps that field disabled only if the item decides it; here
      // it stays disabled even for 0012, which has a material.
      EXPECT_FALSE(d.materialField()->isEnabled());
      d.writeButton()->click();
    });
    p.writeButton()->click();
    EXPECT_FALSE(firm.items().hasChanges());
    // A later delete of another item stores every pending row of the list.
    ASSERT_TRUE(firm.atItem("777"));
    // Had the dialog's edits reached the item row, this delete would write them to the price list.
    // The stored columns checked at the end would then show X1 and the changed name.
    firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
    EXPECT_TRUE(p.remove());
    p.backButton()->click();
  });
  db::Table& l = lines();
  ASSERT_TRUE(l.goBottom());
  EXPECT_EQ(text::trim(l.text("cislo")), "X1");
  EXPECT_EQ(text::trim(l.text("text")), "Tabule zelená");
  EXPECT_EQ(l.number("porcislo"), Decimal(12));  // from the item's own number
  EXPECT_EQ(firm.stored("cenik", "cislo"), (std::vector<std::string>{"0012", "A12"}));
  EXPECT_EQ(firm.stored("cenik", "nazev"), (std::vector<std::string>{"Tabule", "ABC"}));
}

TEST_F(PriceListScreens, BandRuleAndReturnPositionOfBothPaths) {
  struct Case {
    bool fromName;
    bool tfbezd;
    Decimal vat, total;
  };
  // Three lines of 0.03 at 21 % show the two ways of counting VAT. Rounded line by line it is 3 x
  // 0.01 = 0.03 and the total 0.12. With tfbezd it comes from the summed base, 0.09 x 21 % =
  // 0.0189, rounded to 0.02, and the total is 0.11.
  const Case cases[] = {
      {false, false, m(3), m(12)}, {false, true, m(2), m(11)}, {true, false, m(3), m(12)}, {true, true, m(2), m(11)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fromName ? "name" : "button") + (c.tfbezd ? " tfbezd" : ""));
    // The line table is made anew for each case, as the sums and the record numbers below count on
    // exactly three lines.
    makeLineTable(s);
    s.values().set("Qtfbezd", c.tfbezd);
    // An amount the sums cannot give is put in first, so the later check proves that the value was
    // really written.
    s.values().set("qcelkemd", m(-1));
    run([&](u2cenik& p) {
      ASSERT_TRUE(firm.atItem("777"));
      for (int i = 0; i < 3; ++i) {
        // A script serves one opening of the dialog, so it is registered again before each item is
        // written.
        writeWith("1");
        c.fromName ? p.cellDoubleClicked(u2cenik::Nazev) : p.writeFound();
      }
      EXPECT_EQ(s.values().number("qzabdph22"), m(9));
      EXPECT_EQ(s.values().number("qdph22"), c.vat);
      EXPECT_EQ(s.values().number("qdphc"), c.vat);
      EXPECT_EQ(s.values().number("qcelkemc"), c.total);
      EXPECT_EQ(s.values().number("qcelkemd"), c.vat);
      // "Návrat" writes nothing, and the sums follow every line again:
      // the name's path comes back to the line current then, the button's
      // goes to the last line.
      lines().go(1);
      // Raising the first line's total from 0.04 to 0.05 tells the two rules apart. The sum of the
      // lines becomes 0.05 + 0.04 + 0.04 = 0.13, while the tfbezd total still follows from the
      // base and stays 0.11.
      lines().set("celkem", m(5));
      script<u2cenikr>("U2CENIKR", [](u2cenikr& d) { d.backButton()->click(); });
      c.fromName ? p.writeFromName() : p.writeFound();
      EXPECT_EQ(lines().countVisible(), 3u);
      EXPECT_EQ(lines().recno(), c.fromName ? 1 : 3);
      EXPECT_EQ(s.values().number("qcelkemc"), c.tfbezd ? m(11) : m(13));
      p.backButton()->click();
    });
  }
}

TEST_F(PriceListScreens, RatesOfNoBandAreRefusedAndABandRatePricesTheItem) {
  run([&](u2cenik& p) {
    ASSERT_TRUE(firm.atItem("0012"));
    script<u2ceniko>("U2CENIKO", [&](u2ceniko& d) {
      EXPECT_EQ(d.windowTitle(), "Oprava položky v ceníku");
      enter(d, d.priceField(), "100");
      for (const char* wrong : {"13", "99"}) {
        enter(d, d.rateField(), wrong);
        // The list of statuses is checked first because back() on an empty vector is undefined.
        ASSERT_FALSE(firm.dialogs.statuses.empty());
        EXPECT_EQ(firm.dialogs.statuses.back(), "Sazba DPH " + std::string(wrong) + " není platná ");
        EXPECT_TRUE(focused(d.rateField())) << wrong;
        // ok() has to check the rate again by itself. The focus rule alone would not stop a user
        // who confirms the dialog straight from the field.
        EXPECT_FALSE(d.ok());  // nor does "OK" take it
        EXPECT_FALSE(d.released());
      }
      // Leaving the rate field with a valid rate works out the price with VAT: 100.00 at 12 %
      // gives 112.00.
      enter(d, d.rateField(), "12");
      EXPECT_EQ(firm.items().number("cenamjp"), m(11200));
      EXPECT_EQ(d.grossPriceField()->text(), "112,00");
      // Typed over, the price with VAT stays until the rate is left again.
      enter(d, d.grossPriceField(), "115");
      enter(d, d.priceField(), "200");
      EXPECT_EQ(firm.items().number("cenamjp"), m(11500));
      d.okButton()->click();
    });
    p.correct();
    script<u2cenikr>("U2CENIKR", [&](u2cenikr& d) {
      // The item dialog applies the same rule to the line's rate. The refused write leaves the
      // dialog open, and after the way back the invoice still has no line.
      enter(d, d.rateField(), "13");
      EXPECT_TRUE(focused(d.rateField()));
      EXPECT_FALSE(d.write());
      EXPECT_FALSE(d.released());
      d.backButton()->click();
    });
    p.writeFound();
    p.backButton()->click();
  });
  EXPECT_EQ(lines().countVisible(), 0u);
  // Only 0012, the first stored record, was corrected: price 200.00, price with VAT 115.00 as
  // typed, and rate 12. The other two items keep their values.
  EXPECT_EQ(firm.storedNumbers("cenik", "cenamjc"), (std::vector<Decimal>{m(20000), m(4000), m(3)}));
  EXPECT_EQ(firm.storedNumbers("cenik", "cenamjp"), (std::vector<Decimal>{m(11500), m(0), m(0)}));
  EXPECT_EQ(firm.storedNumbers("cenik", "sazba"), (std::vector<Decimal>{12, 12, 21}));
}

TEST_F(PriceListScreens, AddingStartsWithTheDefaultUnitAndNavratLeavesTheListAsItWas) {
  run([&](u2cenik& p) {
    script<u2cenikp>("U2CENIKP", [&](u2cenikp& d) {
      EXPECT_EQ(d.windowTitle(), "Přidání položky do ceníku");
      EXPECT_EQ(d.unitField()->text(), "hod");
      // The new row is already in the table with its unit while the dialog is open. Leaving by the
      // back button therefore has to take the row out again, not just close the dialog.
      EXPECT_EQ(text::trim(firm.items().text("mj")), "hod");
      enter(d, d.nameField(), "Montáž");
      d.backButton()->click();
    });
    p.add();
    EXPECT_EQ(firm.column(firm.items(), "nazev"), (std::vector<std::string>{"Tabule", "Křída", "ABC"}));
    EXPECT_FALSE(firm.items().hasChanges());
    script<u2cenikp>("U2CENIKP", [&](u2cenikp& d) {
      enter(d, d.numberField(), "500");
      enter(d, d.nameField(), "Montáž");
      d.okButton()->click();
    });
    p.add();
    p.backButton()->click();
  });
  // The new item is stored at the end as the fourth record. In number order "500" would come
  // second, between 0012 and 777.
  EXPECT_EQ(firm.stored("cenik", "nazev"), (std::vector<std::string>{"Tabule", "ABC", "Křída", "Montáž"}));
  EXPECT_EQ(firm.stored("cenik", "mj"), (std::vector<std::string>{"ks", "KS1", "ks", "hod"}));
}

TEST_F(PriceListScreens, AFailedStoreKeepsTheDialogOpenWithWhatWasTyped) {
  run([&](u2cenik& p) {
    ASSERT_TRUE(firm.atItem("777"));
    script<u2ceniko>("U2CENIKO", [&](u2ceniko& d) {
      enter(d, d.nameField(), "Křída barevná");
      // The failure is set only after the name is typed and stays in force until it is reset, so
      // the first OK fails and the second one succeeds. The record number 3 in the message is the
      // stored position of item 777.
      firm.failWrites = db::DbError(db::ErrorKind::Io, "", "Zápis selhal", EIO);
      firm.dialogs.expect("Není možné uložit větu 3, CENIK, 1002, Zápis selhal", Icon::Information, {kOk}, kOk);
      d.okButton()->click();
      EXPECT_FALSE(d.released());
      // The typed text has to survive the failure, so that the user can try again without entering
      // it once more.
      EXPECT_EQ(d.nameField()->text(), "Křída barevná");
      firm.failWrites.reset();
      d.okButton()->click();
      EXPECT_TRUE(d.released());
    });
    p.correct();
    p.backButton()->click();
  });
  EXPECT_EQ(firm.stored("cenik", "nazev"), (std::vector<std::string>{"Tabule", "ABC", "Křída barevná"}));
}

TEST_F(PriceListScreens, KonecFillsTheCurrentLineAndRemovesTheFilterNavratKeepsIt) {
  firm.addLine("první", m(5000), m(6050), 21, 5);
  firm.addLine("druhý", m(700), m(847), 21, 7);
  // The first line is made current. It is the one that closing with "Konec" fills in later,
  // although another line follows it.
  lines().go(1);
  // "Hledat", then "Návrat": the list stays filtered for the next opening.
  s.values().set("qnazev", std::string("tab"));
  run([&](u2cenik& p) {
    script<u2cenikh>("U2CENIKH", [&](u2cenikh& d) {
      EXPECT_EQ(d.windowTitle(), "Vyhledání položky");
      EXPECT_EQ(d.nameField()->text(), "tab");
      // The search finds the text anywhere in the name and ignores case: "ab" matches both Tabule
      // and ABC but not Křída.
      enter(d, d.nameField(), "ab");
      d.okButton()->click();
    });
    p.search();
    EXPECT_EQ(firm.column(firm.items(), "nazev"), (std::vector<std::string>{"Tabule", "ABC"}));
    script<u2cenikh>("U2CENIKH", [&](u2cenikh& d) {
      enter(d, d.nameField(), "zzz");
      d.backButton()->click();
    });
    p.search();
    // A search left by the back button changes neither the remembered text nor the filter, so
    // "zzz" is dropped and "ab" stays.
    EXPECT_EQ(s.values().text("qnazev"), "ab");
    EXPECT_EQ(firm.column(firm.items(), "nazev"), (std::vector<std::string>{"Tabule", "ABC"}));
    p.backButton()->click();
  });
  EXPECT_TRUE(static_cast<bool>(firm.items().filter()));
  EXPECT_EQ(text::trim(lines().text("text")), "první");

  run([&](u2cenik& p) {
    EXPECT_EQ(firm.column(firm.items(), "nazev"), (std::vector<std::string>{"Tabule", "ABC"}));
    ASSERT_TRUE(firm.atItem("A12"));
    p.endButton()->click();
  });
  EXPECT_FALSE(static_cast<bool>(firm.items().filter()));
  db::Table& l = lines();
  EXPECT_EQ(l.recno(), 1);
  // "Konec" copies name, unit and unit price from the chosen item. Quantity, rate and amounts
  // remain those of the line: the rate is still 21 although A12 has 12, and the price is still
  // 50.00.
  EXPECT_EQ(text::trim(l.text("text")), "ABC");
  EXPECT_EQ(text::trim(l.text("mj")), "KS1");
  EXPECT_EQ(l.number("cenamj"), m(4000));
  EXPECT_EQ(l.number("mnozstvi"), Decimal(5));
  EXPECT_EQ(l.number("sazba"), Decimal(21));
  EXPECT_EQ(l.number("cena"), m(5000));
  EXPECT_EQ(l.number("celkem"), m(6050));
  EXPECT_EQ(l.countVisible(), 2u);
}

TEST_F(PriceListScreens, PrintsThePriceListAsItsFilterShowsIt) {
  report::ReportRegistry registry;
  addCodelistReports(registry);
  ASSERT_TRUE(registry.contains("cenik"));
  ASSERT_TRUE(registry.contains("u2druza"));
  db::Table& t = firm.items();
  // No screen is opened here. The search sets the table's filter directly, and the layout has to
  // respect it by itself, which leaves two of the three items.
  applyItemSearch(t, {"", "", "ab", ""});
  const report::NamedLayout named = report::layoutNamedReport(registry, kPriceListReport, &t, s);
  ASSERT_TRUE(named) << named.error;
  EXPECT_EQ(named.layout->title, "Ceník");
  EXPECT_EQ(named.layout->rows, 2u);
  std::vector<std::string> texts;
  // The texts of the pages are gathered in one list, so the checks do not depend on where the
  // layout places an item or breaks a page.
  for (const report::Page& page : named.layout->pages)
    for (const report::TextItem& i : page.texts) texts.push_back(i.text);
  for (const char* shown : {"Tabule", "ABC", "40,00", "Cena s daní"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Křída"), texts.end());
}

}  // namespace
