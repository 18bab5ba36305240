// The earlier issuing form "u2vystfa" over a correction the outputs have
// prepared: what its opener takes from the document, its texts page that
// edits the language's defaults themselves, and "Konec" storing the lines.

#include <gtest/gtest.h>

#include <QApplication>

#include "invoices/issuing/closing.h"
#include "invoices/issuing/issuing_firm.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"

using namespace obr;
using namespace obr::invoices::ui;
using obr::ui::formular;
using test::money;

namespace {

const std::string kKey = "K00000001 17";

void focus(formular& f, QWidget* w) {
  f.activateWindow();
  w->setFocus();
  QApplication::processEvents();
}

void typeInto(formular& f, obr::ui::editace* box, const QString& text) {
  focus(f, box);
  box->selectAll();
  box->insertPlainText(text);
}

void typeInto(formular& f, QLineEdit* field, const QString& text) {
  focus(f, field);
  field->selectAll();
  field->insert(text);
}

// Invoice 17 of block "1" as the outputs leave it for the form: a
// correction, its key in `Qvazkli`, its lines in the work table; the invoice
// has head and foot texts of its own, the Czech defaults others.
class EarlierForm : public ::testing::Test {
 protected:
  EarlierForm() {
    v.set("Qvazkli", kKey);
    firm.header().set("zahl1", "Vlastní záhlaví faktury");
    firm.header().set("pat1", "Vlastní patička faktury");
    EXPECT_TRUE(firm.header().commit().ok);
    db::Table& faparam = firm.table("faparam");
    faparam.goTop();
    faparam.set("pmzahl1", "Fakturujeme Vám:");
    faparam.set("pmpat1", "Děkujeme.");
    EXPECT_TRUE(faparam.commit().ok);
    firm.addLine("Montáž", money(10000), money(12100), 21);
    firm.addLine("Šrouby", money(5000), money(6050), 21);
  }

  int run(const std::function<void(u18vystfa&)>& drive, const obr::ui::ScreenLinks& links = {}) {
    host.script("U2VYSTFA", [drive](formular& f) {
      auto& form = static_cast<u18vystfa&>(f);
      drive(form);
      if (!form.released()) form.cancelKey();
    });
    return open_u2vystfa(s, host, links);
  }
  // The stored Czech defaults, as a later opening reads them.
  std::string storedCzech(const char* field) {
    db::Workspace ws;
    db::Table& t = ws.open(firm.dir.path() / "faparam.dbf", "faparam");
    const int f = t.field("jazyk");
    EXPECT_TRUE(t.locate([f](const db::Row& r) { return text::trim(r.text(f)) == "C"; }));
    const db::Value x = t.get(field);
    return x.isText() ? std::string(text::trimRight(x.text())) : t.memo(field);
  }
  std::string storedHeader(const char* field) {
    db::Workspace ws;
    db::Table& t = ws.open(firm.dir.path() / "faktury.dbf", "faktury");
    EXPECT_TRUE(t.goTop());
    return std::string(text::trimRight(t.text(field)));
  }

  test::IssuingFirm firm{false};
  Session& s = firm.s;
  SharedValues& v = s.values();
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EarlierForm, TheOpenerTakesTheDocumentsBlockAndRefusesADocumentTheBookDoesNotHold) {
  // What an earlier screen left: the foreign block, no VAT.
  v.set("Qblok", std::string("2"));
  v.set("QBEZD", true);
  firm.table("bloky").goBottom();
  host.script("U2VYFA2PR", [](formular& f) {
    EXPECT_EQ(static_cast<u2vyfa2pr&>(f).rateField()->text(), "21");  // the basic rate, as block "1" starts
    static_cast<u2vyfa2pr&>(f).endButton()->click();
  });
  run([&](u18vystfa& f) {
    EXPECT_EQ(f.objectName(), "U2VYSTFA");
    EXPECT_FALSE(f.newDocument());
    EXPECT_EQ(f.buttonNamed("cmdXmlDrulo"), nullptr);
    EXPECT_EQ(v.text("Qblok"), "1");
    EXPECT_TRUE(f.vatBox()->isChecked());
    EXPECT_EQ(text::trim(firm.table("bloky").text("blok")), "1");
    f.showPage(1);
    // The lines in the order the opener copied them, with its recapitulation.
    EXPECT_EQ(f.lineGrid()->model()->index(0, 1).data().toString(), "Montáž");
    EXPECT_EQ(f.lineGrid()->model()->index(1, 1).data().toString(), "Šrouby");
    f.addLines();
    EXPECT_EQ(firm.column("text"), (std::vector<std::string>{"Montáž", "Šrouby"}));
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"U2VYSTFA", "U2VYFA2PR"}));

  // A reverse-charge document starts without VAT.
  firm.book().set("dphrozli", "428");
  ASSERT_TRUE(firm.book().commit().ok);
  v.set("QBEZD", false);
  run([&](u18vystfa& f) { EXPECT_FALSE(f.vatBox()->isChecked()); });
  EXPECT_TRUE(v.logical("QBEZD"));

  // No book row carries the key: nothing opens and nothing is set.
  host.opened.clear();
  v.set("Qvazkli", std::string("K00000009 9"));
  v.set("Qblok", std::string("2"));
  EXPECT_EQ(open_u2vystfa(s, host), QDialog::Rejected);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_EQ(v.text("Qblok"), "2");
}

TEST_F(EarlierForm, PageThreeEditsTheLanguageDefaultsAndOnlyZapsatStoresThem) {
  // Shown and changed, not stored: gone after closing.
  run([&](u18vystfa& f) {
    f.showPage(2);
    EXPECT_EQ(f.headText()->toPlainText(), "Fakturujeme Vám:");
    EXPECT_EQ(f.footText()->toPlainText(), "Děkujeme.");
    QPushButton* store = f.buttonNamed("cmdZapsat");
    EXPECT_EQ(store->text(), "Zapsat");
    EXPECT_TRUE(store->toolTip().isEmpty());
    typeInto(f, f.headText(), "Neuložené záhlaví");
    typeInto(f, f.presetField("pmnadp"), "Neuložený nadpis");
    focus(f, f.presetField("pmzakazka"));
    EXPECT_EQ(text::trimRight(firm.header().text("zahl1")), "Vlastní záhlaví faktury");
  });
  db::Table& faparam = firm.table("faparam");
  EXPECT_FALSE(faparam.hasChanges());
  // The next store of that row (the current form stores the currency when it opens) carries nothing of it.
  v.set("Qsave", true);
  firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);  // its header took the texts
  host.script("U18VYSTFA", [](formular& f) { static_cast<u18vystfa&>(f).cancelKey(); });
  open_u18vystfa(s, host);
  EXPECT_EQ(storedCzech("pmzahl1"), "Fakturujeme Vám:");
  EXPECT_EQ(storedCzech("pmnadp"), "");
  v.set("Qsave", false);

  // "Zapsat": the defaults of the language for later documents, the invoice's own texts as they were.
  run([&](u18vystfa& f) {
    f.showPage(2);
    typeInto(f, f.headText(), "Za zboží Vám fakturujeme:");
    typeInto(f, f.footText(), "Splatné převodem.");
    f.buttonNamed("cmdZapsat")->click();
  });
  EXPECT_EQ(storedCzech("pmzahl1"), "Za zboží Vám fakturujeme:");
  EXPECT_EQ(storedCzech("pmpat1"), "Splatné převodem.");
  EXPECT_EQ(storedHeader("zahl1"), "Vlastní záhlaví faktury");
  EXPECT_EQ(storedHeader("pat1"), "Vlastní patička faktury");

  // Another language on the page: its row, appended when it has none, the focus on the transport line.
  run([&](u18vystfa& f) {
    f.showPage(2);
    focus(f, f.presetField("pmnadp"));
    f.textsLanguageChoice()->option(3)->click();
    EXPECT_EQ(text::trim(faparam.text("jazyk")), "D");
    EXPECT_TRUE(f.headText()->toPlainText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f.presetField("pmzp_dopr1"));
    f.textsLanguageChoice()->option(2)->click();
    EXPECT_EQ(f.presetField("pmzp_dopr1")->text(), "Courier");
  });
  EXPECT_FALSE(faparam.hasChanges());
}

TEST_F(EarlierForm, KonecConfirmedStoresTheChangedLinesAndHandsOverToTheCorrection) {
  for (const char* alias : {"faktury2", "poklad", "bpokl"}) firm.table(alias);
  firm.add("faktury2", {{{"text", "Montáž"}, {"vazkli", kKey}}, {{"text", "Šrouby"}, {"vazkli", kKey}}});
  obr::ui::ScreenLinks links;
  std::vector<QString> handedOver;
  links.add(screen::kCorrectionForm, [&](Session&, obr::ui::ScreenHost&) {
    handedOver.push_back(screen::kCorrectionForm);
    return int(QDialog::Accepted);
  });
  firm.dialogs.expect(" Chceš zapsat opravenou fakturu? ", Icon::Question, {kYes, kNo, kCancel}, kYes);
  run(
      [&](u18vystfa& f) {
        f.showPage(1);
        firm.lines().goTop();
        f.deleteLine();
        f.buttonNamed("cmdKonec")->click();
        EXPECT_TRUE(f.released());
      },
      links);
  EXPECT_EQ(handedOver, std::vector<QString>{screen::kCorrectionForm});
  db::Workspace ws;
  db::Table& stored = ws.open(firm.dir.path() / "faktury2.dbf", "faktury2");
  std::vector<std::string> texts;
  stored.scan([&](db::Table& t) { texts.emplace_back(text::trim(t.text("text"))); });
  EXPECT_EQ(texts, std::vector<std::string>{"Šrouby"});
  db::Table& book = ws.open(firm.dir.path() / "odfa.dbf", "odfa");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(book.number("castka23"), money(5000));
}

// A document of the book without a header (a cash document added rather
// than issued) opens on no header row; "Konec" with Yes says so, stores
// nothing and leaves the form open to be left.
TEST_F(EarlierForm, ADocumentWithoutHeaderOpensOnNoHeaderRowAndStoresNothing) {
  firm.table("faktury2");
  firm.header().set("vazkli", "K00000009 9");
  ASSERT_TRUE(firm.header().commit().ok);
  const auto stored = [&](const char* file) {
    db::Workspace ws;
    db::Table& t = ws.open(firm.dir.path() / file, "t");
    std::vector<std::string> rows;
    t.scan([&](db::Table& r) { rows.emplace_back(text::trim(r.text("vazkli"))); });
    return rows;
  };
  const std::vector<std::string> lines = stored("faktury2.dbf");
  firm.dialogs.expect(" Chceš zapsat opravenou fakturu? ", Icon::Question, {kYes, kNo, kCancel}, kYes);
  firm.dialogs.expect(invoices::kNoHeader, Icon::Information, {kOk}, kOk);
  EXPECT_EQ(run([&](u18vystfa& f) {
              EXPECT_TRUE(firm.header().eof());
              EXPECT_EQ(text::trim(v.text("Qvazkli")), kKey);
              f.buttonNamed("cmdKonec")->click();
              EXPECT_FALSE(f.released());
            }),
            QDialog::Rejected);
  EXPECT_TRUE(firm.dialogs.done());
  EXPECT_EQ(stored("faktury2.dbf"), lines);
  EXPECT_EQ(stored("faktury.dbf"), std::vector<std::string>{"K00000009 9"});
  EXPECT_EQ(firm.book().diskValue("castka23").number(), Decimal());
}

}  // namespace
