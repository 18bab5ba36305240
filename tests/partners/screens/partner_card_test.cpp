// The partner detail card and the editors of establishments and contact
// persons, driven offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "partners/address_book.h"
#include "partners/address_prints.h"
#include "partners/customers.h"
#include "partners/partner_book.h"
#include "partners/screens/contact_editors.h"
#include "partners/screens/partner_card.h"
#include "partners/screens/partner_list.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::partners;
using namespace obr::partners::ui;
using obr::ui::formular;
using db::Value;

namespace {

// Fixture for the partner card, the editors opened from it and the pickers opened from those. As
// the screens are modal, each level is driven by a script registered on host before the call that
// opens it.
class PartnerCard : public ::testing::Test, public test::PartnerBook {
 protected:
  PartnerCard() {
    add({{1, "Nováková s.r.o.", "Brno"}, {2, "Beta a.s.", "Olomouc"}, {3, "Gama", "Zlín"}});
    // Partner 1 owns keys 1 and 3, partner 2 owns key 2, and partner 3 has none. Key 9 is deleted
    // below, so it no longer shows but still counts when a new key is chosen.
    addRows("adreprov", {{{"uniklic", Value(1)}, {"dodavatel", Value(1)}, {"firma", Value("Sklad Brno")}},
                         {{"uniklic", Value(2)}, {"dodavatel", Value(2)}, {"firma", Value("Sklad Beta")}},
                         {{"uniklic", Value(3)}, {"dodavatel", Value(1)}, {"firma", Value("Prodejna Brno")}},
                         {{"uniklic", Value(9)}, {"dodavatel", Value(2)}, {"firma", Value("Zrušená")}}});
    // One living person each for partners 1 and 2. Person 50 is deleted below, which leaves 42 as
    // the highest visible key and 50 as the highest in the table.
    addRows("adrekos", {{{"kosoba", Value(42)}, {"zakaznik", Value(1)}, {"prijmeni", Value("Šimek")}},
                        {{"kosoba", Value(7)}, {"zakaznik", Value(2)}, {"prijmeni", Value("Adam")}},
                        {{"kosoba", Value(50)}, {"zakaznik", Value(3)}, {"prijmeni", Value("Zrušený")}}});
    // Deletes the last row of each table, so the row to be deleted has to come last in the lists
    // above. Deleted rows are hidden afterwards, yet recordCount() keeps including them: 4
    // establishments and 3 persons.
    for (const char* alias : {"adreprov", "adrekos"}) {
      db::Table& t = table(alias);
      t.goBottom();
      t.deleteRow();
      EXPECT_TRUE(t.commit().ok);
      t.setHideDeleted(true);
      t.goTop();
    }
    goTo(1);
  }
  db::Table& prov() { return table("adreprov"); }
  db::Table& kos() { return table("adrekos"); }
  // Opens the card on the current partner; `drive` works on it, then "Návrat".
  void card(std::function<void(crm1d&)> drive, bool ivb = false) {
    // The card is closed here unless drive has closed it already, so a script need not end with
    // the button itself.
    host.script(kCardForm, [drive](formular& f) {
      auto& c = static_cast<crm1d&>(f);
      drive(c);
      if (!c.released()) c.buttonNamed("cmdNavrat")->click();
    });
    ivb ? open_crm1d1(s, host) : open_crm1d(s, host);
  }
  // setText resets the modified flag and sends no editingFinished, so both are added to make the
  // field behave as if typed into and left.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // The cast is unchecked: pass only widgets that are line edits.
  static std::string text(QWidget* w) { return static_cast<QLineEdit*>(w)->text().toStdString(); }
  static std::string trimmed(db::Table& t, const char* f) { return std::string(obr::text::trim(t.text(f))); }

  obr::ui::ScriptedScreenHost host;
};

// The card filters, reorders and moves the tables it shares with the list behind it. This test
// sets an unusual state first and expects order, filter and row back after the card closes, even
// though an establishment was added meanwhile.
TEST_F(PartnerCard, ItShowsThePartnersEstablishmentsAndPutsTheTablesBack) {
  // The list's view: its own filter, order and rows.
  db::Table& a = adresys();
  a.setFilter([&a](const db::Row& r) { return r.number(a.field("dodavatel")) != Decimal(3); });
  goTo(1);
  prov().setOrder("dodavatel");
  prov().goTop();
  // Steps off the first row, so that a table merely sent to its top would not pass for one put
  // back in place.
  prov().skip(1);
  const std::int64_t provRow = prov().recno();
  // By key the first person is 7, who belongs to partner 2. The card for partner 1 has to move
  // away from this row, which makes its return worth checking.
  kos().setOrder("kosoba");
  kos().goTop();
  const std::int64_t kosRow = kos().recno();
  card([&](crm1d& c) {
    EXPECT_EQ(c.windowTitle(), "DETAIL o firmě: Nováková s.r.o.");
    EXPECT_EQ(text(c.field("Page1", "txtObec")), "Brno");
    EXPECT_FALSE(c.pages()->isTabEnabled(3));
    c.pages()->setCurrentIndex(1);
    EXPECT_EQ(c.establishments()->model()->rowCount(), 2);
    prov().goTop();
    prov().skip(1);
    // A cancelled addition must also return to the establishment that was current before, not just
    // remove its row.
    const std::string before = trimmed(prov(), "firma");
    host.script(kEstablishmentEditor, [](formular& f) { static_cast<crmaprov&>(f).saveCancel()->storno()->click(); });
    c.addEstablishment();
    EXPECT_EQ(prov().recordCount(), 4u);
    EXPECT_EQ(trimmed(prov(), "firma"), before);
    EXPECT_EQ(c.establishments()->model()->rowCount(), 2);
    // A new one: above every key, the deleted 9 included.
    host.script(kEstablishmentEditor, [](formular& f) {
      auto& e = static_cast<crmaprov&>(f);
      enter(e.entry("txtFirma"), "Dílna");
      e.saveCancel()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    c.addEstablishment();
    EXPECT_EQ(c.establishments()->model()->rowCount(), 3);
    // One above the deleted 9. The next line checks that the new establishment was given to the
    // card's partner without being asked.
    EXPECT_EQ(prov().diskValue("uniklic").number(), Decimal(10));
    EXPECT_EQ(prov().diskValue("dodavatel").number(), Decimal(1));
    c.pages()->setCurrentIndex(2);
    EXPECT_EQ(c.persons()->model()->rowCount(), 1);  // the partner's persons only
    EXPECT_EQ(text(c.field("Page3", "txtFirma")), "Nováková s.r.o.");
    // Value 2 lifts the limit to the card's partner: persons 42 and 7 are both listed, the deleted
    // 50 stays hidden.
    c.personFilter()->setValue(2);
    c.applyPersonFilter();
    EXPECT_EQ(c.persons()->model()->rowCount(), 2);
  });
  EXPECT_EQ(obr::text::lower(a.order()), "firma");
  // In name order and without partner 3, so the list's own filter is still in force.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Beta a.s.", "Nováková s.r.o."}));
  EXPECT_EQ(current(), "Nováková s.r.o.");
  EXPECT_EQ(obr::text::lower(prov().order()), "dodavatel");
  EXPECT_FALSE(static_cast<bool>(prov().filter()));
  EXPECT_EQ(prov().recno(), provRow);
  EXPECT_EQ(obr::text::lower(kos().order()), "kosoba");
  EXPECT_FALSE(static_cast<bool>(kos().filter()));
  EXPECT_TRUE(kos().relations().empty());
  EXPECT_EQ(kos().recno(), kosRow);
}

// The card number must already be stored when the print dialog opens, and a second print must use
// the same one.
TEST_F(PartnerCard, TheCustomerCardNumberIsStoredBeforeThePrintAndKept) {
  s.values().set("qmain", kCustomerIpra);
  int prints = 0;
  auto printDialog = [&] {
    host.script("frmTiskset", [&](formular& f) {
      ++prints;
      // Checked while the dialog is open, which proves the order of storing and printing. The
      // number is 2000000000 plus the person's key, 42.
      EXPECT_EQ(kos().diskValue("zakkarta").text(), "2000000042");
      db::Table& c = s.data().get(kPrintCursor);
      EXPECT_EQ(obr::text::trim(c.text("zakkarta")), "2000000042");
      EXPECT_EQ(obr::text::trim(c.text("firma")), "Nováková s.r.o.");
      EXPECT_EQ(s.values().text("qnazreport"), kCardReport);
      static_cast<obr::ui::tiskset&>(f).backButton()->click();
    });
  };
  card([&](crm1d& c) {
    EXPECT_TRUE(c.field("Page1", "txtKredit")->isVisibleTo(&c));
    c.pages()->setCurrentIndex(2);
    EXPECT_TRUE(c.buttonNamed("cmdTskZakkarta")->isVisibleTo(&c));
    // Registered anew for each click, since each print opens the dialog again.
    printDialog();
    c.buttonNamed("cmdTskZakkarta")->click();
    printDialog();
    c.buttonNamed("cmdTskZakkarta")->click();
    // The print cursor exists for the time of the print only; one left open would remain in the
    // session's workspace.
    EXPECT_FALSE(s.data().isOpen(kPrintCursor));
  });
  // The checks on the number sit inside the script, so without this count a print that never
  // opened its dialog would go unnoticed.
  EXPECT_EQ(prints, 2);
}

TEST_F(PartnerCard, TheVariantsShowTheirOwnFields) {
  card([](crm1d& c) {
    EXPECT_FALSE(c.ivb());
    EXPECT_NE(c.field("Page1", "txtMail"), nullptr);
    EXPECT_EQ(c.field("Page1", "Get5"), nullptr);
    EXPECT_FALSE(c.field("Page1", "txtKredit")->isVisibleTo(&c));
    // The page is brought to the front first: isVisibleTo() is also false for a button on a hidden
    // page, so the check would otherwise prove nothing.
    c.pages()->setCurrentIndex(2);
    EXPECT_FALSE(c.buttonNamed("cmdTskZakkarta")->isVisibleTo(&c));
  });
  s.values().set("qmain", kCustomerIvb);
  // This variant is reached through the list, whose cmdDetail opens the card. Both scripts are
  // registered before open_crm1(), and the card's runs in the middle of the list's.
  host.script(screen::kList, [](formular& f) {
    static_cast<crm1&>(f).buttonNamed("cmdDetail")->click();
    static_cast<crm1&>(f).buttonNamed("cmdNavrat")->click();
  });
  host.script(kCardForm, [](formular& f) {
    auto& c = static_cast<crm1d&>(f);
    EXPECT_TRUE(c.ivb());
    for (const char* name : {"Get5", "Get6", "Get7", "Get2", "Get9"}) EXPECT_NE(c.field("Page1", name), nullptr) << name;
    EXPECT_EQ(c.field("Page1", "txtMail"), nullptr);
    EXPECT_EQ(c.field("Page1", "txtmailpo"), nullptr);
    EXPECT_FALSE(c.field("Page1", "txtKredit")->isVisibleTo(&c));
    c.buttonNamed("cmdNavrat")->click();
  });
  open_crm1(s, host);
  // Would catch a screen that opened without a script, such as the card under another form name.
  EXPECT_TRUE(host.unscripted.empty());
}

// Three refusals: an establishment without a name, a person without a surname, and a person with a
// surname but no partner. In each the editor has to stay open after saving, and cancelling must
// leave no row behind.
TEST_F(PartnerCard, TheEditorsRefuseWhatIsMissingAndStoreNothing) {
  const struct {
    QString editor;
    std::string message;
  } refusals[] = {{kEstablishmentEditor, kBlankEstablishment}, {kPersonEditor, kBlankSurname},
                  {kPersonEditor, kNoPartnerChosen}};
  for (const auto& r : refusals) {
    dialogs.expect(r.message, Icon::Information, {kOk}, kOk);
    const bool person = r.editor == kPersonEditor;
    // The two person cases differ only in their message, so the message decides whether a surname
    // is entered: with one, the check gets as far as the missing partner.
    const bool withSurname = r.message == kNoPartnerChosen;
    host.script(r.editor, [&, person, withSurname](formular& f) {
      if (person) {
        auto& e = static_cast<crmkos&>(f);
        EXPECT_EQ(e.windowTitle(), "Editace kontaktní osoby");
        if (withSurname) {
          enter(e.entry("txtPrijmeni"), "Dvořák");
        }
        e.saveCancel()->ulozit()->click();
        EXPECT_FALSE(e.released());
        e.saveCancel()->storno()->click();
      } else {
        auto& e = static_cast<crmaprov&>(f);
        e.saveCancel()->ulozit()->click();
        EXPECT_FALSE(e.released());
        e.saveCancel()->storno()->click();
      }
    });
    card([person](crm1d& c) {
      c.pages()->setCurrentIndex(person ? 2 : 1);
      person ? c.addPerson() : c.addEstablishment();
    });
    EXPECT_EQ(prov().recordCount(), 4u);
    EXPECT_EQ(kos().recordCount(), 3u);
    // Equal row counts are not enough: a leftover pending edit could still be written by a later
    // commit.
    EXPECT_FALSE(kos().hasChanges() || prov().hasChanges());
  }
}

TEST_F(PartnerCard, APersonGetsItsPartnerAndPlaceThroughThePickers) {
  kos().locate([this](const db::Row& r) { return r.number(kos().field("kosoba")) == Decimal(42); });
  // Key 3 is an establishment of partner 1, so the person starts with a matching partner and
  // place.
  kos().set("idprovoz", Value(3));
  ASSERT_TRUE(kos().commit().ok);
  host.script(kPersonEditor, [&](formular& f) {
    auto& e = static_cast<crmkos&>(f);
    EXPECT_EQ(e.firm()->text(), "Nováková s.r.o.");
    EXPECT_EQ(e.establishment()->text(), "Prodejna Brno");
    EXPECT_TRUE(e.establishment()->isEnabled());
    // Another partner with establishments: the previous partner's establishment goes.
    host.script(screen::kList, [&](formular& l) {
      auto& list = static_cast<crm1&>(l);
      EXPECT_TRUE(list.picker());
      // The list hands back its current row when closed, so moving the table is enough to choose
      // partner 2.
      goTo(2);
      list.buttonNamed("cmdNavrat")->click();
    });
    e.choosePartner();
    EXPECT_EQ(e.firm()->text(), "Beta a.s.");
    EXPECT_EQ(kos().number("zakaznik"), Decimal(2));
    // Establishment 3 belongs to the former partner, so it is reset to 0 at once; keeping it would
    // link the person to another firm's place.
    EXPECT_EQ(kos().number("idprovoz"), Decimal(0));
    EXPECT_EQ(e.establishment()->text(), "");
    EXPECT_TRUE(e.establishment()->isEnabled());
    // The picker lists that partner's establishments; "Žádná" is the head office.
    host.script(kEstablishmentPicker, [](formular& p) {
      auto& picker = static_cast<crmvybprv&>(p);
      EXPECT_EQ(picker.windowTitle(), "Výběr provozovny");
      // Just key 2: the other establishment of partner 2 is the deleted 9.
      EXPECT_EQ(picker.grid()->model()->rowCount(), 1);
      picker.chooseButton()->click();
    });
    e.chooseEstablishment();
    EXPECT_EQ(kos().number("idprovoz"), Decimal(2));
    EXPECT_EQ(e.establishment()->text(), "Sklad Beta");
    // Choosing none stores 0, the same value a change of partner leaves, so both cases read alike
    // in the table.
    host.script(kEstablishmentPicker, [](formular& p) { static_cast<crmvybprv&>(p).noneButton()->click(); });
    e.chooseEstablishment();
    EXPECT_EQ(kos().number("idprovoz"), Decimal(0));
    // A partner without establishments disables the field.
    host.script(screen::kList, [&](formular& l) {
      // Partner 3 owns no establishments, so there is nothing to pick and the field is disabled.
      goTo(3);
      static_cast<crm1&>(l).buttonNamed("cmdNavrat")->click();
    });
    e.choosePartner();
    EXPECT_FALSE(e.establishment()->isEnabled());
    e.saveCancel()->ulozit()->click();
    EXPECT_TRUE(e.released());
  });
  card([](crm1d& c) {
    c.pages()->setCurrentIndex(2);
    c.editPerson();
  });
  // The person is looked up again because the card puts the table back on its earlier row when it
  // closes.
  ASSERT_TRUE(kos().locate([this](const db::Row& r) { return r.number(kos().field("kosoba")) == Decimal(42); }));
  EXPECT_EQ(kos().diskValue("zakaznik").number(), Decimal(3));
  EXPECT_EQ(kos().diskValue("idprovoz").number(), Decimal(0));
}

TEST_F(PartnerCard, ANewPersonTakesTheNextKeyOfTheWholeTable) {
  host.script(kPersonEditor, [&](formular& f) {
    auto& e = static_cast<crmkos&>(f);
    // The partner is blank even though the card shows partner 1; a new person does not inherit it
    // and has to be given one before saving.
    EXPECT_EQ(e.firm()->text(), "");
    enter(e.entry("txtPrijmeni"), "Dvořák");
    host.script(screen::kList, [&](formular& l) {
      goTo(1);
      static_cast<crm1&>(l).buttonNamed("cmdNavrat")->click();
    });
    e.choosePartner();
    e.saveCancel()->ulozit()->click();
    EXPECT_TRUE(e.released());
  });
  card([](crm1d& c) {
    c.pages()->setCurrentIndex(2);
    c.addPerson();
    // The list is limited to partner 1, so the count of 2 also shows that the new person was
    // linked to that partner.
    EXPECT_EQ(c.persons()->model()->rowCount(), 2);
  });
  ASSERT_TRUE(kos().locate([this](const db::Row& r) { return obr::text::trim(r.text(kos().field("prijmeni"))) == "Dvořák"; }));
  EXPECT_EQ(kos().number("kosoba"), Decimal(51));  // the deleted 50 counts
  EXPECT_EQ(kos().number("zakaznik"), Decimal(1));
}

}  // namespace
