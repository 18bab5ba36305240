// The issuing form's texts page "3 - Parametry" and the snippet screens,
// driven as a user drives them: the print defaults of the language, the
// document's own head and foot texts, storing them for later documents, and
// the snippet list and editor over `zkmem`.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextCursor>

#include "invoices/issuing/issuing_firm.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "invoices/issuing/screens/snippet_screens.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"

using namespace obr;
using namespace obr::invoices::ui;
using obr::ui::formular;

namespace {

void focus(formular& f, QWidget* w) {
  f.activateWindow();
  w->setFocus();
  QApplication::processEvents();
}

// Types over what a field shows.
void typeInto(formular& f, QLineEdit* field, const QString& text) {
  focus(f, field);
  field->selectAll();
  field->insert(text);
}

// Types over what a box shows.
void typeInto(formular& f, obr::ui::editace* box, const QString& text) {
  focus(f, box);
  box->selectAll();
  box->insertPlainText(text);
}

class TextsPage : public ::testing::Test {
 protected:
  TextsPage() {
    db::Table& faparam = firm.table("faparam");
    faparam.goTop();  // the Czech row
    faparam.set("pmzahl1", "Fakturujeme Vám:");
    faparam.set("pmpat1", "Děkujeme za objednávku.");
    faparam.set("pmnadp", "Velkoobchod");
    EXPECT_TRUE(faparam.commit().ok);
    faparam.goTop();
  }

  void run(const std::function<void(u18vystfa&)>& drive) {
    host.script("U18VYSTFA", [drive](formular& f) {
      auto& form = static_cast<u18vystfa&>(f);
      drive(form);
      if (!form.released()) form.cancelKey();
    });
    open_u18vystfa(s, host);
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The stored Czech defaults, as a later opening reads them.
  std::string storedCzech(const char* field) {
    db::Table& faparam = firm.table("faparam");
    faparam.refresh();
    const int f = faparam.field("jazyk");
    EXPECT_TRUE(faparam.locate([f](const db::Row& r) { return text::trim(r.text(f)) == "C"; }));
    return faparam.memo(field);
  }
  std::size_t storedRows(const char* alias) {
    db::Table& t = firm.table(alias);
    t.refresh();
    return t.countVisible();
  }
  void expectSaveQuestion() {
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
  }

  test::IssuingFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
  obr::ui::ScriptedScreenHost host;
};

TEST_F(TextsPage, AnEditedHeadTextIsTheDocumentsUntilItIsStoredForLaterDocuments) {
  expectSaveQuestion();  // the header holds the edited texts; the test leaves them unsaved
  run([&](u18vystfa& f) {
    f.showPage(2);
    EXPECT_EQ(f.headText()->toPlainText(), "Fakturujeme Vám:");
    EXPECT_EQ(f.footText()->toPlainText(), "Děkujeme za objednávku.");
    EXPECT_EQ(f.presetField("pmzp_dopr1")->text(), "Kurýr");
    EXPECT_EQ(f.presetField("pmnadp")->text(), "Velkoobchod");
    EXPECT_EQ(f.textsLanguageChoice()->value(), 1);
    typeInto(f, f.headText(), "Za zboží Vám fakturujeme:");
    focus(f, f.footText());  // the head text left
    EXPECT_EQ(text::trimRight(firm.header().text("zahl1")), "Za zboží Vám fakturujeme:");
    // The title changed on the page, not stored.
    typeInto(f, f.presetField("pmnadp"), "Jiný nadpis");
    focus(f, f.presetField("pmzakazka"));
  });
  EXPECT_EQ(storedCzech("pmzahl1"), "Fakturujeme Vám:");
  EXPECT_EQ(text::trim(firm.table("faparam").text("pmnadp")), "Velkoobchod");

  // The same with "Zapsat pro opakované použití": the next new Czech document starts with it.
  expectSaveQuestion();
  run([&](u18vystfa& f) {
    f.showPage(2);
    typeInto(f, f.headText(), "Za zboží Vám fakturujeme:");
    typeInto(f, f.bottomText(), "Děkujeme.\nFirma je zapsána v OR.");
    typeInto(f, f.presetField("pmnadp"), "Jiný nadpis");
    focus(f, f.presetField("pmzakazka"));
    f.buttonNamed("cmdZapsat")->click();
  });
  EXPECT_EQ(storedCzech("pmzahl1"), "Za zboží Vám fakturujeme:");
  EXPECT_EQ(storedCzech("pmpat1"), "Děkujeme za objednávku.");
  EXPECT_EQ(storedCzech("pmzapat1"), "Děkujeme.\nFirma je zapsána v OR.");
  EXPECT_EQ(text::trim(firm.table("faparam").text("pmnadp")), "Jiný nadpis");
  firm.header().set("zahl1", "");
  ASSERT_TRUE(firm.header().commit().ok);
  expectSaveQuestion();
  run([&](u18vystfa&) { EXPECT_EQ(text::trimRight(firm.header().text("zahl1")), "Za zboží Vám fakturujeme:"); });
}

TEST_F(TextsPage, ACorrectionShowsItsOwnTextsAndTheDefaultsStay) {
  v.set("Qsave", false);
  firm.header().set("zahl1", "Opravujeme fakturu:");
  firm.header().set("pat1", "Vlastní patička");
  ASSERT_TRUE(firm.header().commit().ok);
  run([&](u18vystfa& f) {
    f.showPage(2);
    EXPECT_EQ(f.headText()->toPlainText(), "Opravujeme fakturu:");
    EXPECT_EQ(f.footText()->toPlainText(), "Vlastní patička");
    // Another language: a correction keeps showing its own texts.
    f.textsLanguageChoice()->option(2)->click();
    EXPECT_EQ(v.text("QJAZYK"), "E");
    EXPECT_EQ(f.presetField("pmzp_dopr1")->text(), "Courier");
    EXPECT_EQ(f.headText()->toPlainText(), "Opravujeme fakturu:");
  });
  EXPECT_EQ(storedCzech("pmzahl1"), "Fakturujeme Vám:");
}

TEST_F(TextsPage, ALanguageWithoutDefaultsGetsARowThatGoesUnlessStored) {
  ASSERT_EQ(storedRows("faparam"), 2u);
  // A new document takes the Czech head and foot texts into its header, which the test leaves unsaved.
  expectSaveQuestion();
  run([&](u18vystfa& f) {
    f.showPage(2);
    f.textsLanguageChoice()->option(3)->click();
    EXPECT_EQ(v.text("QJAZYK"), "D");
    db::Table& faparam = firm.table("faparam");
    EXPECT_EQ(text::trim(faparam.text("jazyk")), "D");
    EXPECT_EQ(f.presetField("pmzp_dopr1")->text(), "");
    EXPECT_EQ(f.headText()->toPlainText(), "");
    EXPECT_EQ(f.focusWidget(), f.presetField("pmzp_dopr1"));
    // Page 1 shows the language page 3 chose.
    f.showPage(0);
    EXPECT_EQ(f.languageChoice()->value(), 3);
  });
  EXPECT_EQ(storedRows("faparam"), 2u);

  // The register opens the next document on the Czech row again.
  firm.table("faparam").goTop();
  expectSaveQuestion();
  run([&](u18vystfa& f) {
    f.showPage(2);
    f.textsLanguageChoice()->option(3)->click();
    typeInto(f, f.presetField("pmzp_dopr1"), "Spedition");
    focus(f, f.presetField("pmzakazka"));
    f.buttonNamed("cmdZapsat")->click();
  });
  EXPECT_EQ(storedRows("faparam"), 3u);
}

class Snippets : public TextsPage {
 protected:
  db::Table& zkmem() { return firm.table("zkmem"); }
  // The stored names, in the table's order.
  std::vector<std::string> stored() {
    db::Workspace ws;
    std::vector<std::string> out;
    db::Table& t = ws.open(zkmem().fileName(), "z", db::OpenMode{.readOnly = true});
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text("nazev"))); });
    return out;
  }
  void list(const std::function<void(u2fmem&)>& drive) {
    host.script("U2FMEM", [drive](formular& f) {
      auto& l = static_cast<u2fmem&>(f);
      drive(l);
      if (!l.released()) l.backButton()->click();
    });
    open_u2fmem(s, host);
  }
};

TEST_F(Snippets, DeletingAsksAndStoresAnEditTypedOverAnother) {
  ASSERT_EQ(stored(), (std::vector<std::string>{"PDP", "TRI"}));
  firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kNo, obr::ui::kDeleteTitle);
  firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
  list([&](u2fmem& l) {
    EXPECT_EQ(l.windowTitle().toStdString(), "Faktury texty           Pokusná firma s.r.o.");
    db::Table& t = zkmem();
    t.goTop();
    t.set("nazev", "PDP sazba");  // typed over in the list
    t.skip(1);
    l.deleteButton()->click();  // No: nothing happens
    EXPECT_EQ(stored(), (std::vector<std::string>{"PDP", "TRI"}));
    l.deleteButton()->click();
  });
  EXPECT_EQ(stored(), (std::vector<std::string>{"PDP sazba"}));

  // With no snippet current the deletion says so.
  list([&](u2fmem& l) {
    zkmem().goBottom();
    zkmem().skip(1);
    l.deleteButton()->click();
  });
  EXPECT_NE(std::find(firm.dialogs.statuses.begin(), firm.dialogs.statuses.end(), obr::ui::kNothingChosen),
            firm.dialogs.statuses.end());
  EXPECT_EQ(stored(), (std::vector<std::string>{"PDP sazba"}));
}

TEST_F(Snippets, TheEditorAsksAboutItsChangesAndAnEmptyNewSnippetGoesQuietly) {
  // "Oprava": the text changed, "Návrat" asks; Yes stores it.
  host.script("U2FMEMP", [](formular& f) {
    auto& e = static_cast<u2fmemp&>(f);
    EXPECT_EQ(e.nameField()->text(), "TRI");
    typeInto(f, e.textBox(), "jediný řádek");
    e.backButton()->click();
  });
  firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kYes);
  list([&](u2fmem& l) {
    zkmem().goBottom();
    l.correctButton()->click();
  });
  {
    db::Table& t = zkmem();
    t.refresh();
    t.goBottom();
    EXPECT_EQ(t.memo("mmemo"), "jediný řádek");
  }
  // "Přidat", nothing typed: no question, no snippet.
  host.script("U2FMEMP", [](formular& f) { static_cast<u2fmemp&>(f).backButton()->click(); });
  list([&](u2fmem& l) { l.addButton()->click(); });
  EXPECT_EQ(stored(), (std::vector<std::string>{"PDP", "TRI"}));
  // "Přidat" with a name and a text, answered No: nothing stored either.
  host.script("U2FMEMP", [](formular& f) {
    auto& e = static_cast<u2fmemp&>(f);
    typeInto(f, e.nameField(), "DOPRAVA");
    typeInto(f, e.textBox(), "Doprava zdarma.");
    e.backButton()->click();
  });
  firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
  list([&](u2fmem& l) { l.addButton()->click(); });
  EXPECT_EQ(stored(), (std::vector<std::string>{"PDP", "TRI"}));
}

TEST_F(Snippets, ThePrintLanguageDialogs) {
  host.script("JAKTISK", [](formular& f) {
    auto& d = static_cast<jaktisk&>(f);
    EXPECT_EQ(d.windowTitle(), "Parametry pro tisk dokumentu");
    EXPECT_EQ(d.languageChoice()->value(), 1);
    EXPECT_TRUE(d.pricesBox()->isChecked());
    d.languageChoice()->option(3)->click();
    d.pricesBox()->setChecked(false);
    d.okButton()->click();
  });
  v.set("QTISKCENY", true);
  open_jaktisk(s, host);
  EXPECT_EQ(v.text("QJAZYK"), "D");
  EXPECT_FALSE(v.logical("QTISKCENY"));
  host.script("U2JAKTISK", [](formular& f) {
    auto& d = static_cast<jaktisk&>(f);
    EXPECT_EQ(d.windowTitle(), "Parametry for ");
    EXPECT_EQ(d.pricesBox(), nullptr);
    d.languageChoice()->option(2)->click();
    d.okButton()->click();
  });
  open_u2jaktisk(s, host);
  EXPECT_EQ(v.text("QJAZYK"), "E");
  EXPECT_FALSE(v.logical("QTISKCENY"));
}

}  // namespace
