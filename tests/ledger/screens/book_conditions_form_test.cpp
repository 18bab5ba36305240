// The invoice book's conditions form, driven as a user drives it.

#include "ledger/screens/book_conditions_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "../../support/firm_folder.h"
#include "data/tables.h"
#include "ledger/book_table.h"
#include "ledger/conditions_rules.h"
#include "runtime/print_rules.h"
#include "ledger/screens/book_loop.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// Drives the real conditions form through a scripted host over a temporary firm folder. The
// selected table decides the book: odfa opens the form for issued invoices, dofa for received
// ones. withForm and withEdition select the table, register the steps under the screen's name and
// then open it, so the steps run while the form is open. What the form reads and decides passes
// through the session's shared values, which the tests set beforehand and check afterwards; some
// tests then run the computation and count the rows it selects.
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
    // The latest received date, 30 April, is neither the first nor the last record, so taking it
    // requires a real search for the maximum.
    for (Date d : {Date::ymd(2025, 2, 3), Date::ymd(2025, 4, 30), Date::ymd(2025, 1, 9)}) {
      dofa.appendBlank();
      dofa.set("datvy", d);
      dofa.commit();
    }
    db::Table& odfa = firm.table("odfa");
    odfa.appendBlank();
    // Later than any received invoice, so the tests of the return can tell which book a date came
    // from.
    odfa.set("datvy", Date::ymd(2025, 6, 30));
    odfa.commit();
  }

  void withForm(const char* book, const std::function<void(eipdmfap&)>& drive) {
    s.data().select(book);
    // The script has to be registered before the form is opened below, since the opening is what
    // runs it.
    host.script("eipdmfap", [&](formular& f) {
      auto& form = dynamic_cast<eipdmfap&>(f);
      drive(form);
      // Steps that have not closed the form themselves get it closed here, so that the opening
      // call can return.
      if (!form.released()) form.release();
    });
    open_eipdmfap(s, host, {});
  }
  // The partner-codes edition, opened by name as its openers open it.
  void withEdition(const char* book, const std::function<void(eipdmfap&)>& drive,
                   const obr::ui::ScreenLinks& others = {}) {
    s.data().select(book);
    host.script("eipdmfape", [&](formular& f) {
      // Both editions share one class and differ by screen name and variant, so the variant is
      // checked to prove that the right one was opened.
      auto& form = dynamic_cast<eipdmfap&>(f);
      EXPECT_EQ(form.variant(), BookVariant::PartnerCodes);
      drive(form);
      if (!form.released()) form.release();
    });
    ledgerLinks(others).open(kPartnerCodesConditionsScreen, s, host);
  }

  // The installation's tables besides, the address book among them.
  void installation() { data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock); }

  test::FirmFolder firm;
  // Refers into firm, which must therefore be declared before it.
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
  // The option without orders appears for received invoices, the job field for issued ones with
  // qmain 3, and the unrealised option in the case with qfokoza on. The two issued cases differ in
  // both parameters.
  for (const Case k : {Case{"odfa", 3, false, false, true, false}, Case{"odfa", 0, true, false, false, true},
                       Case{"dofa", 3, false, true, false, false}}) {
    s.values().set("qmain", k.qmain);
    s.values().set("qfokoza", k.fokoza);
    withForm(k.book, [&](eipdmfap& form) {
      EXPECT_EQ(form.book() == Book::Issued, std::string_view(k.book) == "odfa");
      obr::ui::oboptions* paid = form.options("Optiongroup4");
      // isHidden reports the widget's own state and does not depend on its window being on screen,
      // as isVisible would.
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
    // The flag says whether a row was really chosen. With false the old kind stays, although the
    // list stands on another row.
    form.vatKindLeft(false);
    EXPECT_EQ(v.text("qdphroz"), "PZ");
    form.vatKindList()->setCurrentIndex(0);
    // Choosing the empty first row clears the kind, so later selections are not limited by it.
    form.vatKindLeft(true);
    EXPECT_EQ(v.text("qdphroz"), "");

    EXPECT_EQ(form.currencyList()->currentText(), QStringLiteral("CZK"));
    // An emptied text must clear the currency as well. The stored value may keep blanks as
    // padding, which is why it is trimmed before comparing.
    form.currencyList()->setEditText(QString());
    form.currencyLeft();
    EXPECT_EQ(text::trim(v.text("Qmena")), "");
  });
}

TEST_F(ConditionsForm, ReturnTakesTheReceivedBooksLatestDateAlsoFromTheIssuedBook) {
  SharedValues& v = s.values();
  // These values differ from the ones the return restores, so that a skipped reset shows.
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
  // The issued book, from which the form was opened, ends on 30 June. The date expected is the
  // latest of the received book, which is also left selected.
  EXPECT_EQ(v.date("datdo"), Date::ymd(2025, 4, 30));
  EXPECT_TRUE(text::equalNoCase(s.data().selected()->alias(), "dofa"));
}

// Dates typed the wrong way round are refused with a message and the form
// stays open; mended, "OK" closes it and asks for the next pass.
TEST_F(ConditionsForm, ARangeEndingBeforeItStartsIsRefused) {
  // The message has to be announced before the form runs. The count at the end then proves that it
  // came once, so the second OK raised none.
  firm.dialogs.expect(ledger::kStartAfterEnd, Icon::Information, {kOk}, kOk);
  // Starts as false so that it can be seen to change with the accepted OK and not with the refused
  // one.
  s.values().set("OpakVyber", false);
  withForm("dofa", [&](eipdmfap& form) {
    s.values().set("datod", Date::ymd(2025, 3, 31));
    s.values().set("datdo", Date::ymd(2025, 3, 1));
    QAbstractButton* ok = form.findChild<QAbstractButton*>("Buttonok1");
    ok->click();
    EXPECT_FALSE(form.released());
    EXPECT_FALSE(s.values().logical("OpakVyber"));
    // Both dates are now 31 March: a range of a single day is valid.
    s.values().set("datdo", Date::ymd(2025, 3, 31));
    ok->click();
    EXPECT_TRUE(form.released());
    EXPECT_TRUE(s.values().logical("OpakVyber"));
  });
  EXPECT_EQ(firm.dialogs.asked.size(), 1u);
}

TEST_F(ConditionsForm, PartnerCodesEditionHasTheCodesAndNoNumberRange) {
  SharedValues& v = s.values();
  v.set("qfandoda", false);
  v.set("Qdatum", Date::ymd(2024, 1, 2));
  v.set("qare9", "CZ0100");
  withEdition("odfa", [&](eipdmfap& form) {
    EXPECT_EQ(form.book(), Book::Issued);
    EXPECT_EQ(form.field("Text7")->text(), QStringLiteral("CZ0100"));
    for (const char* name : {"Text7", "Text8", "Text9"}) EXPECT_FALSE(form.field(name)->isHidden()) << name;
    // A control the edition does not have is looked up as null, which differs from one that exists
    // but is hidden, such as datum3 below.
    EXPECT_EQ(form.field("porciod"), nullptr);
    EXPECT_EQ(form.field("porcido"), nullptr);
    EXPECT_TRUE(form.field("datum3")->isHidden());  // no "K datumu" without the as-at date
    EXPECT_TRUE(form.options("Optiongroup4")->option(6)->isHidden());
  });
  // Opening and closing the form must leave the stored as-at date alone even though its field is
  // hidden.
  EXPECT_EQ(v.date("Qdatum"), Date::ymd(2024, 1, 2));
  withEdition("dofa", [&](eipdmfap& form) {
    EXPECT_FALSE(form.options("Optiongroup4")->option(6)->isHidden());
    EXPECT_EQ(form.vatKindList()->itemText(0), QString());
    EXPECT_EQ(form.currencyList()->itemText(0), QString());
  });
  // The standard form keeps its range and has no codes.
  withForm("dofa", [&](eipdmfap& form) {
    EXPECT_NE(form.field("porciod"), nullptr);
    EXPECT_EQ(form.field("Text7"), nullptr);
  });
}

TEST_F(ConditionsForm, PartnerCodesEditionCentrePartnerAndReturn) {
  SharedValues& v = s.values();
  firm.add("stredi", {{{"stredisko", "15"}, {"nazev", "Dílna"}}});
  // A picker that closes on no partner.
  obr::ui::ScreenLinks picker;
  // Stands in for the partner picker and leaves partner 0, as when the user closes it without
  // choosing.
  picker.add(kPartnerPicker, [](Session& session, obr::ui::ScreenHost&) {
    session.values().set("Qodb", 0);
    return 0;
  });
  installation();
  firm.table("adresys");
  v.set(print::kMailRecipient, std::string("kept@example.cz"));
  withEdition(
      "odfa",
      [&](eipdmfap& form) {
        struct Step {
          const char* typed;
          const char* mask;
        };
        // Qstre takes the text as typed, while Qstrefil takes it only where it counts as a mask.
        // The order matters: "*55" and "15" each follow a valid mask, so they show that the old
        // mask is cleared and not merely left unset.
        for (const Step k : {Step{"*5", "*5"}, Step{"*55", ""}, Step{"5*", "5*"}, Step{"15", ""}}) {
          form.centreList()->setEditText(QString::fromUtf8(k.typed));
          form.centreLeft();
          EXPECT_EQ(v.text("Qstre"), k.typed);
          EXPECT_EQ(v.text("Qstrefil"), k.mask) << k.typed;
        }
        form.choosePartner();
        EXPECT_EQ(v.number("Qodb"), Decimal());
        EXPECT_EQ(v.text("Qtext"), "");
        EXPECT_EQ(v.text(print::kMailRecipient), "kept@example.cz");  // the edition takes no address

        // A name typed by hand does not touch the partner number already stored. Emptying the name
        // is what drops the partner.
        v.set("Qodb", 5);
        form.field("Text6")->setText(QStringLiteral("Typed s.r.o."));
        form.partnerNameLeft();
        EXPECT_EQ(v.number("Qodb"), Decimal(5));  // typed, not picked: the partner stays
        form.field("Text6")->setText(QString());
        form.partnerNameLeft();
        EXPECT_EQ(v.number("Qodb"), Decimal());
        form.returned();
      },
      picker);
  EXPECT_TRUE(v.logical("VyberNav"));
  EXPECT_EQ(v.date("datdo"), Date::ymd(2025, 4, 30));  // the received book's latest, from the issued book
  EXPECT_TRUE(text::equalNoCase(s.data().selected()->alias(), "dofa"));
}

// The lists' empty first rows take a chosen VAT kind and currency back, so
// the computation that follows selects every kind and currency again.
TEST_F(ConditionsForm, PartnerCodesEditionEmptyRowsTakeBackTheVatKindAndCurrency) {
  SharedValues& v = s.values();
  installation();
  db::Table& odfa = firm.table("odfa");
  // The fixture's single issued invoice becomes the one that meets both conditions, kind PD and
  // currency EUR. The record added below has another kind and no currency.
  odfa.goTop();
  odfa.set("zpupla", "U");
  odfa.set("blok", "1");
  odfa.set("dphrozli", "PD");
  odfa.set("mena", "EUR");
  odfa.commit();
  firm.add("odfa", {{{"zpupla", "U"}, {"blok", "1"}, {"dphrozli", "PZ"}, {"datvy", Date::ymd(2025, 6, 1)}}});
  v.set("datdo", Date::ymd(2025, 12, 31));
  v.set("qdphroz", "PD");
  v.set("Qmena", "EUR ");
  // Selects the issued book first, as its openers would, and returns how many invoices reached the
  // work table: 1 with both conditions set, 2 once they are cleared.
  auto computed = [&] {
    s.data().select("odfa");
    ledgerLinks({}).open(kPartnerCodesComputation, s, host);
    return s.data().get("soubor").recordCount();
  };
  EXPECT_EQ(computed(), 1u);
  withEdition("odfa", [&](eipdmfap& form) {
    form.vatKindList()->setCurrentIndex(0);
    form.vatKindLeft(true);
    form.currencyList()->setCurrentIndex(0);
    // Changing the index from code does not send activated, which Qt keeps for the user's own
    // choice, so the signal is sent by hand.
    emit form.currencyList()->activated(0);
    form.currencyLeft();
    form.accepted();
  });
  EXPECT_EQ(v.text("qdphroz"), "");
  EXPECT_EQ(text::trim(v.text("Qmena")), "");
  EXPECT_EQ(computed(), 2u);
}

TEST_F(ConditionsForm, ThePartnerCodesComputationAppliesTheCodesTypedIntoTheEdition) {
  SharedValues& v = s.values();
  installation();
  firm.add("adresys", {{{"dodavatel", Decimal(5)}, {"are9", "SK0001"}, {"co16", "SK"}, {"kategorie", "A"}},
                       {{"dodavatel", Decimal(6)}, {"are9", "CZ0100"}, {"co16", "CZ"}, {"kategorie", "B"}}});
  // Partner 9 has no address book record and so no codes to match. The invoice number equals the
  // partner number, which lets porci identify the selected partner at the end.
  for (long long partner : {5, 6, 9})
    firm.add("odfa", {{{"zpupla", "U"}, {"blok", "1"}, {"porci", Decimal(partner)}, {"dodal", Decimal(partner)},
                       {"datvy", Date::ymd(2025, 5, 1)}}});
  v.set("datdo", Date::ymd(2025, 12, 31));
  struct Case {
    const char* field;
    const char* typed;
    long long selected;
  };
  // Each field filters by a different code, and the expected partner alternates between 6 and 5,
  // so a field wired to the wrong code would select the wrong invoice or none.
  for (const Case k : {Case{"Text7", "CZ0100", 6}, Case{"Text8", "SK", 5}, Case{"Text9", "B", 6}}) {
    // The codes stay in the session between cases; without this reset the previous case's code
    // would narrow the selection too.
    for (const char* name : {"qare9", "qco16", "qkategorie"}) v.set(name, std::string("  "));
    withEdition("odfa", [&](eipdmfap& form) {
      obr::ui::get* field = form.field(k.field);
      field->setText(QString::fromUtf8(k.typed));
      // Setting text from code clears the modified mark and sends no editingFinished, so both are
      // supplied to imitate typing.
      field->setModified(true);
      emit field->editingFinished();
      form.accepted();
    });
    s.data().select("odfa");
    ASSERT_EQ(ledgerLinks({}).open(kPartnerCodesComputation, s, host), int(QDialog::Accepted));
    db::Table& w = s.data().get("soubor");
    ASSERT_EQ(w.recordCount(), 1u) << k.field;
    w.goTop();
    EXPECT_EQ(w.number("porci"), Decimal(k.selected)) << k.field;
    s.data().close("soubor");
  }
}

}  // namespace
}  // namespace obr::ledger::ui
