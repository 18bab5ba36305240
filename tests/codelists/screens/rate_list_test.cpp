// The exchange-rate list and its entry dialog driven as a user would: the
// current rates, the currency filter, the modes of the entry dialog, its
// refusals and the change of a currency in all its rows.

#include "codelists/screens/rate_list.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::codelists;
using namespace obr::codelists::ui;

namespace {

Decimal d(const char* t) { return Decimal::parse(t).value(); }

// Fixture with four stored rates. EUR has two dates, so the list of current rates and the history
// differ; `firm` is declared before `host`, so it is built first and outlives the host.
class RateScreens : public ::testing::Test {
 protected:
  RateScreens() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    firm.s.values().set("QPRU2", 3);
    firm.s.values().set("qpuloha", std::string("U2"));
    firm.s.values().set("qmutace", std::string("C"));
    db::Table& k = firm.rates();
    struct R {
      const char* mena;
      const char* stat;
      const char* kurz;
      Date datum;
    };
    for (const R& r : {R{"USD", "USA", "23.20", Date::ymd(2024, 3, 1)}, R{"EUR", "EMU", "25.10", Date::ymd(2024, 3, 1)},
                       R{"EUR", "EMU", "25.30", Date::ymd(2024, 4, 2)}, R{"GBP", "Británie", "29.00", Date::ymd(2024, 2, 1)}}) {
      k.appendBlank();
      k.set("mena", r.mena);
      k.set("stat", r.stat);
      k.set("jednotka", d("1"));
      k.set("kurz", d(r.kurz));
      k.set("datum", r.datum);
    }
    EXPECT_TRUE(k.commit().ok);
  }

  // Every stored row as "currency country rate date".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    // The rows come in stored order, which lets the tests read a newly added rate with
    // rows().back(). toString() drops trailing zeros, so 25.20 reads "25.2", and the date is given
    // without its year.
    for (const RateRow& r : storedRates(firm.s.data().get("kurz1")))
      out.push_back(r.mena + " " + r.stat + " " + r.kurz.toString() + " " + std::to_string(r.datum.day()) + "." +
                    std::to_string(r.datum.month()));
    return out;
  }
  // Walks the grid's own table, so the result follows the order and filter then in force. The walk
  // leaves the table past its last row; a test must call goTop() before it reads or deletes a row.
  static std::vector<std::string> column(obr::ui::obgrid* g) {
    std::vector<std::string> out;
    db::Table& t = g->table();
    for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) out.emplace_back(text::trim(t.text("mena")));
    return out;
  }
  // Qt's setText() clears the modified mark and does not emit editingFinished, so both are
  // supplied here to make the text count as typed by the user.
  static void type(obr::ui::get* f, const char* value) {
    f->setText(QString::fromUtf8(value));
    f->setModified(true);
    emit f->editingFinished();
  }
  // Opens the list and runs `drive` on it, then closes it with "Konec".
  void onList(const std::function<void(kurlist&)>& drive) {
    // The script has to be registered before the list is opened, because host.open() runs it.
    // `drive` is captured by reference, which holds as the script runs before this method returns.
    host.script("KURLIST", [&](obr::ui::formular& f) {
      auto& list = static_cast<kurlist&>(f);
      drive(list);
      list.endButton()->click();
    });
    kurlist list(firm.s, host);
    host.open(list);
  }

  test::FirmFolder firm;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(RateScreens, CurrentPageShowsLatestRatesAndHistoryFilterFallsBackAndIsRemovedOnClose) {
  onList([&](kurlist& list) {
    // One row per currency, ordered by date: GBP 1.2., USD 1.3., EUR 2.4. The older EUR rate of
    // 1.3. is left out.
    EXPECT_EQ(column(list.currentList()), (std::vector<std::string>{"GBP", "USD", "EUR"}));
    list.currentList()->table().goTop();
    EXPECT_EQ(list.currentList()->table().number("kurz"), d("29"));
    list.pages()->setCurrentIndex(1);
    std::vector<QString> items;
    for (int i = 0; i < list.filter()->count(); ++i) items.push_back(list.filter()->itemText(i));
    // "Všechny" stands first, then the codes by alphabet; EUR is offered once although it has two
    // rows.
    EXPECT_EQ(items, (std::vector<QString>{"Všechny", "EUR", "GBP", "USD"}));
    // Qt emits textActivated for a user's choice and not for a change made by code, so the signal
    // is raised by hand.
    emit list.filter()->textActivated(QStringLiteral("GBP"));
    EXPECT_EQ(column(list.historyList()), (std::vector<std::string>{"GBP"}));
    // The filter survives a visit of the other page.
    list.pages()->setCurrentIndex(0);
    list.pages()->setCurrentIndex(1);
    EXPECT_EQ(column(list.historyList()), (std::vector<std::string>{"GBP"}));
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {"Ano", "Ne"}, "Ano");
    list.historyList()->table().goTop();
    list.deleteButton()->click();
    // The deleted row was the last one in GBP. With nothing left to show for that code, the filter
    // goes back to "Všechny" and the three remaining rows appear by date.
    EXPECT_EQ(list.filter()->currentText(), QStringLiteral("Všechny"));
    EXPECT_EQ(column(list.historyList()), (std::vector<std::string>{"USD", "EUR", "EUR"}));
  });
  // The list works on the shared rates table, so closing must leave it without a filter, in its
  // date order, and with the cursor "aktual" gone.
  EXPECT_FALSE(firm.table("kurz").filter());
  EXPECT_EQ(text::upper(firm.table("kurz").order()), "DATUM");
  EXPECT_EQ(firm.s.data().find("aktual"), nullptr);
}

TEST_F(RateScreens, AddingARateCopiesTheCurrencyAndRefusesADuplicateDate) {
  onList([&](kurlist& list) {
    // The dialog takes its currency from the row the list stands on, so the row is chosen before
    // the button is clicked.
    list.currentList()->table().goTop();  // GBP
    host.script("NEWKUR", [&](obr::ui::formular& f) {
      auto& e = static_cast<newkur&>(f);
      EXPECT_FALSE(e.currencyField()->isVisible());
      EXPECT_EQ(e.currencyList()->currentText(), QStringLiteral("GBP"));
      EXPECT_EQ(e.countryField()->text(), QStringLiteral("Británie"));
      // setCurrentIndex() does not emit activated, and the country is refilled in answer to that
      // signal, so the test sends it too.
      e.currencyList()->setCurrentIndex(0);
      emit e.currencyList()->activated(0);  // EUR
      EXPECT_EQ(e.countryField()->text(), QStringLiteral("EMU"));
      type(e.rateField(), "25,20");
      // EUR already has a rate for 2.4.2024, so the save is refused and the dialog stays open. The
      // same entry passes once the date is 15.3.
      type(e.dateField(), "02.04.2024");
      e.saveButton()->click();
      EXPECT_EQ(firm.dialogs.notices.back(), kRateDuplicate);
      EXPECT_FALSE(e.released());
      type(e.dateField(), "15.03.2024");
      e.saveButton()->click();
      EXPECT_TRUE(e.released());
    });
    list.addRateButton()->click();
    // The added EUR rate of 15.3. is older than the one of 2.4., so the page of current rates does
    // not change.
    EXPECT_EQ(column(list.currentList()), (std::vector<std::string>{"GBP", "USD", "EUR"}));
  });
  EXPECT_EQ(rows().back(), "EUR EMU 25.2 15.3");
}

TEST_F(RateScreens, AddingACurrencyChecksItsValuesAndStoresItUpperCased) {
  onList([&](kurlist& list) {
    host.script("NEWKUR", [&](obr::ui::formular& f) {
      auto& e = static_cast<newkur&>(f);
      EXPECT_FALSE(e.currencyList()->isVisible());
      EXPECT_FALSE(e.allRowsCheck()->isVisible());
      type(e.currencyField(), "usd");
      type(e.countryField(), " USA ");
      type(e.unitField(), "1");
      type(e.rateField(), "0");
      e.saveButton()->click();
      EXPECT_EQ(firm.dialogs.notices.back(), kRateNotPositive);
      type(e.rateField(), "23,5");
      e.saveButton()->click();  // USD at a new date: just another rate
      EXPECT_TRUE(e.released());
    });
    list.addCurrencyButton()->click();
    host.script("NEWKUR", [&](obr::ui::formular& f) {
      auto& e = static_cast<newkur&>(f);
      // Unit and rate get acceptable values, so the refusal names the currency that was left
      // empty. Cancelling then stores nothing.
      type(e.unitField(), "1");
      type(e.rateField(), "5");
      e.saveButton()->click();
      EXPECT_EQ(firm.dialogs.notices.back(), kRateNoCurrency);
      e.cancelButton()->click();
    });
    list.addCurrencyButton()->click();
  });
  // Four seeded rows and the one added. No date was typed, so 15.3. is the date the dialog filled
  // in itself.
  EXPECT_EQ(rows().size(), 5u);
  EXPECT_EQ(rows().back(), "USD USA 23.5 15.3");
}

TEST_F(RateScreens, CorrectingInAllRowsRenamesOnlyToAFreeCode) {
  onList([&](kurlist& list) {
    list.currentList()->table().goBottom();  // EUR of 2.4.
    host.script("NEWKUR", [&](obr::ui::formular& f) {
      auto& e = static_cast<newkur&>(f);
      e.allRowsCheck()->setChecked(true);
      // A change in all rows concerns the code and country; each row keeps its own rate, so the
      // rate field is locked.
      EXPECT_FALSE(e.rateField()->isEnabled());
      type(e.currencyField(), "USD");
      e.saveButton()->click();
      // USD already has rows, and renaming EUR to it would mix two currencies. The refusal also
      // puts the old code back into the field.
      EXPECT_EQ(firm.dialogs.notices.back(), kRateRenameTaken);
      EXPECT_EQ(e.currencyField()->text(), QStringLiteral("EUR"));
      EXPECT_FALSE(e.released());
      type(e.currencyField(), "EUX");
      type(e.countryField(), "Eurozóna");
      e.saveButton()->click();
      EXPECT_TRUE(e.released());
    });
    list.editButton()->click();
    EXPECT_EQ(column(list.currentList()), (std::vector<std::string>{"GBP", "USD", "EUX"}));
  });
  // Both EUR rows carry the new code and country, with their rates, dates and places in the table
  // unchanged.
  EXPECT_EQ(rows(), (std::vector<std::string>{"USD USA 23.2 1.3", "EUX Eurozóna 25.1 1.3", "EUX Eurozóna 25.3 2.4",
                                              "GBP Británie 29 1.2"}));
}

TEST_F(RateScreens, AFailedStoreIsReportedAndTheDialogKeepsWhatWasTyped) {
  // The hook fails writes to the rates table alone. It is set after the fixture has stored its
  // rows, and the path is upper-cased so that the case of the file name does not matter.
  firm.io = [](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && text::upper(path).ends_with("KURZ.DBF")) throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
  };
  onList([&](kurlist& list) {
    host.script("NEWKUR", [&](obr::ui::formular& f) {
      auto& e = static_cast<newkur&>(f);
      type(e.currencyField(), "CHF");
      type(e.unitField(), "1");
      type(e.rateField(), "26");
      e.saveButton()->click();
      // back() on an empty list is undefined, so the check must stop here; inside a lambda ASSERT
      // leaves just the lambda.
      ASSERT_FALSE(firm.dialogs.notices.empty());
      EXPECT_TRUE(firm.dialogs.notices.back().starts_with(kRateNotStored)) << firm.dialogs.notices.back();
      EXPECT_FALSE(e.released());
      EXPECT_EQ(e.currencyField()->text(), QStringLiteral("CHF"));
      e.cancelButton()->click();
    });
    list.addCurrencyButton()->click();
  });
  firm.io = nullptr;
  EXPECT_EQ(rows().size(), 4u);
}

}  // namespace
