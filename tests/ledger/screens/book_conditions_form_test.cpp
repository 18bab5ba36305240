// The invoice book's conditions form, driven as a user drives it.

#include "ledger/screens/book_conditions_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "../../support/firm_folder.h"
#include "ledger/conditions_rules.h"
#include "ledger/screens/book_loop.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

class ConditionsForm : public ::testing::Test {
 protected:
  ConditionsForm() {
    for (const char* t : {"dofa", "odfa", "bloky", "stredi"}) firm.table(t);
    firm.add("dphroz2", {{{"dphroz1", "PD"}, {"dpopis", "Tuzemské plnění"}}, {{"dphroz1", "PZ"}, {"dpopis", "Zahraniční"}}});
    db::Table& kurz = s.data().create(firm.dir / "kurz.dbf", data::Catalogue::instance().find("kurz")->fields, "kurz");
    kurz.appendBlank();
    kurz.set("mena", "EUR");
    kurz.set("kurz", Decimal(25));
    kurz.commit();
    db::Table& dofa = firm.table("dofa");
    for (Date d : {Date::ymd(2025, 2, 3), Date::ymd(2025, 4, 30), Date::ymd(2025, 1, 9)}) {
      dofa.appendBlank();
      dofa.set("datvy", d);
      dofa.commit();
    }
    db::Table& odfa = firm.table("odfa");
    odfa.appendBlank();
    odfa.set("datvy", Date::ymd(2025, 6, 30));
    odfa.commit();
  }

  void withForm(const char* book, const std::function<void(eipdmfap&)>& drive) {
    s.data().select(book);
    host.script("eipdmfap", [&](formular& f) {
      auto& form = dynamic_cast<eipdmfap&>(f);
      drive(form);
      if (!form.released()) form.release();
    });
    open_eipdmfap(s, host, {});
  }

  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(ConditionsForm, ControlsShownByBookCustomerAndParameters) {
  struct Case {
    const char* book;
    int qmain;
    bool fokoza;
    bool withoutOrders, job, unrealised;
  };
  for (const Case k : {Case{"odfa", 3, false, false, true, false}, Case{"odfa", 0, true, false, false, true},
                       Case{"dofa", 3, false, true, false, false}}) {
    s.values().set("qmain", k.qmain);
    s.values().set("qfokoza", k.fokoza);
    withForm(k.book, [&](eipdmfap& form) {
      EXPECT_EQ(form.book() == Book::Issued, std::string_view(k.book) == "odfa");
      obr::ui::oboptions* paid = form.options("Optiongroup4");
      EXPECT_EQ(!paid->option(6)->isHidden(), k.withoutOrders) << k.book;
      EXPECT_EQ(!paid->option(5)->isHidden(), k.unrealised) << k.book;
      EXPECT_EQ(!form.field("Text5")->isHidden(), k.job) << k.book << k.qmain;
    });
  }
}

TEST_F(ConditionsForm, VatKindAndCurrencyListsCanBeLeftAndCleared) {
  SharedValues& v = s.values();
  v.set("qdphroz", "PZ");
  v.set("Qmena", "CZK ");
  withForm("dofa", [&](eipdmfap& form) {
    EXPECT_EQ(form.vatKindList()->itemText(0), QString());
    EXPECT_EQ(form.vatKindList()->currentData().toString(), QStringLiteral("PZ"));
    form.vatKindList()->setCurrentIndex(1);  // moved over a row without choosing it
    form.vatKindLeft(false);
    EXPECT_EQ(v.text("qdphroz"), "PZ");
    form.vatKindList()->setCurrentIndex(0);
    form.vatKindLeft(true);
    EXPECT_EQ(v.text("qdphroz"), "");

    EXPECT_EQ(form.currencyList()->currentText(), QStringLiteral("CZK"));
    form.currencyList()->setEditText(QString());
    form.currencyLeft();
    EXPECT_EQ(text::trim(v.text("Qmena")), "");
  });
}

TEST_F(ConditionsForm, ReturnTakesTheReceivedBooksLatestDateAlsoFromTheIssuedBook) {
  SharedValues& v = s.values();
  v.set("Qvarsy", "123");
  v.set("Qvybvse", 3);
  v.set("Qcastka", 50);
  withForm("odfa", [&](eipdmfap& form) {
    EXPECT_EQ(form.book(), Book::Issued);
    form.returned();
  });
  EXPECT_TRUE(v.logical("VyberNav"));
  EXPECT_TRUE(v.logical("OpakVyber"));
  EXPECT_EQ(v.text("Qvarsy"), std::string(10, ' '));
  EXPECT_EQ(v.number("Qvybvse"), Decimal(1));
  EXPECT_EQ(v.number("Qcastka"), Decimal());
  EXPECT_EQ(v.date("datdo"), Date::ymd(2025, 4, 30));
  EXPECT_TRUE(text::equalNoCase(s.data().selected()->alias(), "dofa"));
}

// Dates typed the wrong way round are refused with a message and the form
// stays open; mended, "OK" closes it and asks for the next pass.
TEST_F(ConditionsForm, ARangeEndingBeforeItStartsIsRefused) {
  firm.dialogs.expect(ledger::kStartAfterEnd, Icon::Information, {kOk}, kOk);
  s.values().set("OpakVyber", false);
  withForm("dofa", [&](eipdmfap& form) {
    s.values().set("datod", Date::ymd(2025, 3, 31));
    s.values().set("datdo", Date::ymd(2025, 3, 1));
    QAbstractButton* ok = form.findChild<QAbstractButton*>("Buttonok1");
    ok->click();
    EXPECT_FALSE(form.released());
    EXPECT_FALSE(s.values().logical("OpakVyber"));
    s.values().set("datdo", Date::ymd(2025, 3, 31));
    ok->click();
    EXPECT_TRUE(form.released());
    EXPECT_TRUE(s.values().logical("OpakVyber"));
  });
  EXPECT_EQ(firm.dialogs.asked.size(), 1u);
}

}  // namespace
}  // namespace obr::ledger::ui
