// The partner editor and its further details, offscreen with scripted
// dialogs and screens: the refused stores, the registration number warning,
// the e-mail entry, and the further details stored or dropped with the row.

#include "partners/screens/partner_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "partners/partner_book.h"
#include "partners/partner_record.h"
#include "partners/screens/further_details.h"
#include "partners/screens/partner_links.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::partners;
using namespace obr::partners::ui;
using obr::ui::formular;

namespace {

// Plays the user in the partner editor and its further details screen over a book of two partners,
// then checks what reached the table. edit() queues the user's steps on the host and opens the
// editor on the current row, so goTo() has to come first. Message boxes are announced on `dialogs`
// before the step that raises them. Results are mostly read through a second workspace, because
// the session's own row also shows values that are not stored yet.
class PartnerEditor : public ::testing::Test, public test::PartnerBook {
 protected:
  PartnerEditor() {
    add({{1, "Firma A", "Brno", "A", "JIH", false, false, "12345678"}, {2, "Firma B", "Praha"}});
    s.data().select("adresys");
  }
  // Opens the editor on the current row; `drive` acts on it.
  void edit(std::function<void(crmadr&)> drive) {
    // The script is queued before the editor opens, since the host runs it during open_crmadr().
    // The cast relies on kEditor being answered by a crmadr.
    host.script(screen::kEditor, [drive](formular& f) { drive(static_cast<crmadr&>(f)); });
    open_crmadr(s, host);
  }
  // Imitates typing and leaving the field. QLineEdit::setText() clears the modified flag and emits
  // no editingFinished, so the flag is set after the text and the signal is sent by hand.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // Reads the name as another user would see it, through a workspace of its own. A partner that is
  // not found gives "", the same as a partner with a blank name.
  std::string storedName(long long number) {
    db::Workspace other;
    db::Table& t = openElsewhere(other, "adresys");
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (t.number("dodavatel") == Decimal(number)) return std::string(text::trim(t.text("firma")));
    return {};
  }

  obr::ui::ScriptedScreenHost host;
};

TEST_F(PartnerEditor, ARefusedStoreKeepsTheEditorOpenWithWhatWasTyped) {
  goTo(2);
  db::Workspace other;
  db::Table& elsewhere = openElsewhere(other, "adresys");
  // Two refusals in this order: first the blank name, then the row locked elsewhere.
  dialogs.expect(kBlankName, Icon::Information, {kOk}, kOk)
      .expect("Není možné uložit větu 2, ADRESYS, 109, Věta 2 je zamčena jiným uživatelem", Icon::Information, {kOk},
              kOk);
  edit([&](crmadr& e) {
    EXPECT_EQ(e.windowTitle(), kEditorTitle);
    // Spaces alone count as a blank name.
    enter(e.entry("txtFirma"), QStringLiteral("  "));
    e.saveCancel()->ulozit()->click();
    EXPECT_FALSE(e.released());
    EXPECT_FALSE(s.values().logical("QSAVE"));

    enter(e.entry("txtFirma"), QStringLiteral("Firma B nová"));
    enter(e.entry("txtTelefon"), QStringLiteral("555 123"));
    // The second workspace plays the other user. It has to stand on row 2 before it locks, as the
    // lock is taken on its current row.
    elsewhere.go(2);
    ASSERT_TRUE(elsewhere.lockRecord());
    e.saveCancel()->ulozit()->click();
    EXPECT_FALSE(e.released());
    EXPECT_FALSE(s.values().logical("QSAVE"));
    EXPECT_EQ(e.entry("txtFirma")->text(), QStringLiteral("Firma B nová"));
    EXPECT_EQ(e.entry("txtTelefon")->text(), QStringLiteral("555 123"));
    // The refused store left the old name in the table, while the entries above still show the new
    // text.
    EXPECT_EQ(storedName(2), "Firma B");

    // With the lock gone, a second click stores the same entries; nothing is typed again.
    elsewhere.unlockRecord();
    e.saveCancel()->ulozit()->click();
    EXPECT_TRUE(e.released());
  });
  EXPECT_TRUE(s.values().logical("QSAVE"));
  EXPECT_EQ(storedName(2), "Firma B nová");
}

// A value typed into a value list joins it in Czech order.
TEST_F(PartnerEditor, ATypedValueJoinsItsListInCzechOrder) {
  addRows("adresys", {{{"dodavatel", 8}, {"firma", "F8"}, {"zamerfir", "Čáp"}},
                      {{"dodavatel", 9}, {"firma", "F9"}, {"zamerfir", "Chata"}},
                      {{"dodavatel", 10}, {"firma", "F10"}, {"zamerfir", "Dub"}}});
  goTo(1);
  edit([&](crmadr& e) {
    auto* box = e.findChild<QComboBox*>("cboZamereni");
    ASSERT_NE(box, nullptr);
    enter(box->lineEdit(), QStringLiteral("Cihla"));
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    // Czech sorts "ch" as a letter of its own after "h", so Chata comes after Dub, and "č" follows
    // "c", so Cihla precedes Čáp. The empty entry stays first.
    EXPECT_EQ(items, (QStringList{"", "Cihla", "Čáp", "Dub", "Chata"}));
    e.saveCancel()->storno()->click();
  });
}

TEST_F(PartnerEditor, TheRegistrationNumberOfAnotherPartnerIsWarnedOf) {
  // Expected once for both openings below: the first enters partner 1's own number, the second
  // enters that number for partner 2.
  dialogs.expect(kIcoExists + "Firma A\n" + kIcoExistsMore, Icon::Warning, {kOk}, kOk);
  goTo(1);
  edit([&](crmadr& e) {
    // The partner's own number is no warning.
    enter(e.entry("txtIco"), QStringLiteral("12345678"));
    e.saveCancel()->storno()->click();
  });
  goTo(2);
  edit([&](crmadr& e) {
    // The spaces around the number do not hide the match with Firma A.
    enter(e.entry("txtIco"), QStringLiteral(" 12345678 "));
    e.saveCancel()->ulozit()->click();
  });
  // Storing stays allowed.
  EXPECT_TRUE(s.values().logical("QSAVE"));
}

TEST_F(PartnerEditor, TheEmailEntry) {
  // One message for three entries: the untouched "@", the address without a dot after the "@", and
  // the full address that is stored in the end.
  dialogs.expect(wrongMailMessage(), Icon::Information, {kOk}, kOk);
  goTo(2);
  edit([&](crmadr& e) {
    obr::ui::get* mail = e.entry("txtMail");
    // The "@" appears when the entry gets the focus. That takes an active window and a run of the
    // event loop to deliver the focus event.
    e.activateWindow();
    mail->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(mail->text(), QStringLiteral("@"));
    // Leaving the entry with only the offered "@" writes nothing to mail1.
    emit mail->editingFinished();
    EXPECT_EQ(text::trim(adresys().text("mail1")), "");
    enter(mail, QStringLiteral("jan@firma"));
    enter(mail, QStringLiteral("jan@firma.cz"));
    e.saveCancel()->ulozit()->click();
  });
  db::Workspace other;
  db::Table& t = openElsewhere(other, "adresys");
  ASSERT_TRUE(t.locate([&](const db::Row& r) { return r.number(t.field("dodavatel")) == Decimal(2); }));
  EXPECT_EQ(text::trim(t.text("mail1")), "jan@firma.cz");
}

TEST_F(PartnerEditor, FurtherDetailsGoWithTheEditorsStoreOrCancel) {
  const Date first = Date::ymd(2024, 2, 1);
  // Cancel runs before store: the cancelled pass expects an empty date in the table, which the
  // storing pass would already have filled.
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "Uložit" : "Storno");
    goTo(1);
    host.script(screen::kDetails, [&](formular& f) {
      auto& d = static_cast<crm1extd&>(f);
      EXPECT_EQ(d.windowTitle(), kDetailsTitle);
      EXPECT_TRUE(d.frame()->isHidden());
      EXPECT_FALSE(d.lastContact()->isReadOnly());
      enter(d.lastContact(), QStringLiteral("01.02.2024"));
      d.ok()->click();
    });
    edit([&](crmadr& e) {
      e.buttonNamed("cmdDalsi")->click();
      // After the details' OK the date is in the session's row only. The editor's own button then
      // decides whether it is stored or dropped.
      EXPECT_EQ(adresys().date("datponav"), first);
      (save ? e.saveCancel()->ulozit() : e.saveCancel()->storno())->click();
    });
    // Opened anew in each pass, so the date comes from the table as it stands after that pass.
    db::Workspace other;
    db::Table& t = openElsewhere(other, "adresys");
    ASSERT_TRUE(t.locate([&](const db::Row& r) { return r.number(t.field("dodavatel")) == Decimal(1); }));
    EXPECT_EQ(t.date("datponav"), save ? first : Date());
  }
  // From the detail card nothing can be changed.
  host.script(screen::kDetails, [&](formular& f) {
    auto& d = static_cast<crm1extd&>(f);
    EXPECT_TRUE(d.lastContact()->isReadOnly());
    EXPECT_TRUE(d.firstContact()->isReadOnly());
    EXPECT_FALSE(d.byMail()->isEnabled());
    d.ok()->click();
  });
  // The last argument says whether the details may be changed: false here makes the dates
  // read-only and disables the mail choice.
  open_crm1extd(s, host, false);
  // No script left waiting means the screen did open; otherwise the expectations inside the script
  // would go unchecked without a failure.
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(PartnerEditor, TheFurtherDetailsOfIpraWaitForTheUpgradedBook) {
  // The standard book lacks the columns of the customer ipra.
  s.values().set("qmain", 45);
  goTo(1);
  host.script(screen::kDetails, [](formular& f) {
    auto& d = static_cast<crm1extd&>(f);
    // For ipra the extra frame is shown, unlike in the standard edition, but the controls that
    // need the absent columns stay disabled or unbound. The mail choice, which does not depend on
    // them, works.
    EXPECT_FALSE(d.frame()->isHidden());
    EXPECT_FALSE(d.noDiscount()->isEnabled());
    EXPECT_EQ(d.noDiscount()->toolTip(), QStringLiteral("Pro používání je nutno setřídit adresář"));
    // Without a binding the entry neither reads nor writes a column that the table does not have.
    EXPECT_FALSE(d.exportName()->binding());
    EXPECT_TRUE(d.byMail()->isEnabled());
    d.ok()->click();
  });
  open_crm1extd(s, host, true);
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
