// The issuing form and its line dialog, driven as a user drives them over a
// document the register has prepared.

#include "invoices/issuing/screens/issuing_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

#include "invoices/issuing/issuing_firm.h"
#include "invoices/issuing/closing.h"
#include "invoices/issuing/recapitulation.h"
#include "runtime/db/workspace.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/screens/table_actions.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::invoices::ui;
using obr::ui::formular;
using test::money;

namespace {

// Plays the user through scripts queued on `host` under a screen's name: when that screen opens,
// its script runs and acts on it. A script has to be queued before the step that opens its screen.
// Afterwards the tests compare the widgets, the shared values in `v` and the tables of `firm`,
// which must agree. money() takes hundredths, so money(12100) is 121,00.
class IssuingForm : public ::testing::Test {
 protected:
  // Qt gives keyboard focus only inside the active window, hence the activation first. A failed
  // ASSERT returns from this helper only; the calling test goes on.
  static void focus(formular& f, QWidget* w) {
    f.activateWindow();
    w->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w);
  }
  // Moves the focus on, where a step may send it elsewhere.
  static void leaveFor(formular& f, QWidget* w) {
    f.activateWindow();
    w->setFocus();
    QApplication::processEvents();
  }
  // Types a value into a field, replacing what it shows.
  static void type(formular& f, QLineEdit* field, const QString& text) {
    // Taking the focus also leaves the field typed in before, so its checks and recalculations run
    // here. The field typed in now is not left until the next change of focus.
    focus(f, field);
    field->selectAll();
    field->insert(text);  // as typed, Czech letters included
  }

  // Opens the form (the EDI edition with `edi`) with `drive` as the user, then closes it.
  void run(const std::function<void(u18vystfa&)>& drive, bool edi = false) {
    host.script(edi ? "U21VYSTFA" : "U18VYSTFA", [drive](formular& f) {
      auto& form = static_cast<u18vystfa&>(f);
      drive(form);
      if (!form.released()) form.cancelKey();
    });
    edi ? open_u21vystfa(s, host) : open_u18vystfa(s, host);
    // Checked from both ends: no screen opened without a script, and no script was left over
    // because its screen did not open.
    EXPECT_TRUE(host.unscripted.empty());
    EXPECT_EQ(host.waiting(), 0u);
  }
  // Closing with the header changed asks about it; the test leaves it unsaved.
  void expectSaveQuestion() {
    // To be called inside the driven part, because run() presses cancel as soon as that part
    // returns.
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
  }
  // Serves one opening of the line dialog. The adding loop opens it again after each written line,
  // so a test queues one script per line and one more that presses the end button.
  void dialog(std::function<void(u2vyfa2pr&)> drive) {
    host.script("U2VYFA2PR", [drive](formular& f) { drive(static_cast<u2vyfa2pr&>(f)); });
  }

  test::IssuingFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
  obr::ui::ScriptedScreenHost host;
};

// One click on the add button runs all three queued dialogs and returns after the third. Line one
// is 3 × 12,50 = 37,50 plus 21 % tax of 7,875, rounded to 7,88; line two is 100,00 plus 21,00.
// Together that gives 137,50, 28,88 and 166,38.
TEST_F(IssuingForm, ComposesATwoLineInvoiceThroughTheDialog) {
  dialog([](u2vyfa2pr& d) {
    type(d, d.textField(), "Šrouby");
    type(d, d.unitPriceField(), "12,50");
    type(d, d.quantityField(), "3");
    leaveFor(d, d.rateField());  // the quantity left: the base follows, and the focus goes to it
    EXPECT_EQ(QApplication::focusWidget(), d.baseField());
    EXPECT_EQ(d.baseField()->text(), "37,50");
    focus(d, d.grossField());
    EXPECT_EQ(d.grossField()->text(), "45,38");
    EXPECT_EQ(d.recap()->box("qcelkemc")->text(), "45,38");
    d.writeButton()->click();
  });
  dialog([](u2vyfa2pr& d) {
    EXPECT_EQ(d.rateField()->text(), "21");  // a domestic block starts at the basic rate
    type(d, d.textField(), "Montáž");
    type(d, d.baseField(), "100");
    focus(d, d.rateField());
    d.writeButton()->click();  // the gross never entered: brought up to date
  });
  dialog([](u2vyfa2pr& d) { d.endButton()->click(); });
  run([&](u18vystfa& f) {
    f.showPage(1);
    f.buttonNamed("cmdPridat")->click();
    EXPECT_EQ(firm.column("text"), (std::vector<std::string>{"Šrouby", "Montáž"}));
    EXPECT_EQ(firm.column("typ"), (std::vector<std::string>{"P", "P"}));
    EXPECT_EQ(f.recap()->box("qzabdphc")->text(), "137,50");
    EXPECT_EQ(f.recap()->box("qdphc")->text(), "28,88");
    EXPECT_EQ(f.recap()->box("qcelkemc")->text(), "166,38");
    EXPECT_FALSE(f.recap()->secondReducedShown());
  });
  firm.lines().goBottom();
  EXPECT_EQ(firm.lines().number("celkem"), money(12100));
  EXPECT_EQ(text::trim(firm.lines().text("vazkli")), "K00000001 17");
}

TEST_F(IssuingForm, NoHeadingOfTheLinesIsCut) {
  run([&](u18vystfa& f) {
    obr::ui::obgrid* grid = f.lineGrid();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      EXPECT_GE(grid->columnWidth(c), grid->headingWidth(c))
          << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
  });
}

TEST_F(IssuingForm, TheAddingLoopEndsWithKonecAndTheForeignBlockCarriesTheRate) {
  // "Přidat" then "Konec": nothing changes.
  dialog([](u2vyfa2pr& d) { d.endButton()->click(); });
  run([&](u18vystfa& f) {
    f.showPage(1);
    f.addLines();
    EXPECT_TRUE(firm.column("text").empty());
    // Three lines, then "Konec": three.
    for (const char* name : {"a", "b", "c"})
      dialog([name](u2vyfa2pr& d) {
        type(d, d.textField(), name);
        type(d, d.baseField(), "10");
        d.writeButton()->click();
      });
    dialog([](u2vyfa2pr& d) { d.endButton()->click(); });
    f.addLines();
    EXPECT_EQ(firm.column("text"), (std::vector<std::string>{"a", "b", "c"}));
  });
  // With block 2 a new line starts at rate 0, and a rate typed on one line is offered on the next,
  // hence 12 in the second dialog. The table is emptied so that the final comparison sees only the
  // new line.
  v.set("Qblok", std::string("2"));
  firm.lines().zap();
  dialog([](u2vyfa2pr& d) {
    EXPECT_EQ(d.rateField()->text(), "0");
    type(d, d.textField(), "export");
    type(d, d.rateField(), "12");
    d.writeButton()->click();
  });
  dialog([](u2vyfa2pr& d) {
    EXPECT_EQ(d.rateField()->text(), "12");
    d.endButton()->click();
  });
  run([&](u18vystfa& f) {
    f.showPage(1);
    f.addLines();
  });
  EXPECT_EQ(firm.column("text"), (std::vector<std::string>{"export"}));
}

TEST_F(IssuingForm, AnInvalidRateKeepsTheFocusAndAPricedLineIsCorrected) {
  firm.addLine("stará", money(5000), money(6050), 21);
  dialog([&](u2vyfa2pr& d) {
    // The message appears during leaveFor(), so it is expected beforehand. focus() would not do
    // for that step: it asserts that the focus arrived, while the refusal puts it back on the
    // rate.
    firm.dialogs.expect("Sazba DPH 15.00 není platná ", Icon::Information, {kOk}, kOk);
    type(d, d.rateField(), "15");
    leaveFor(d, d.grossField());
    EXPECT_EQ(QApplication::focusWidget(), d.rateField());
    type(d, d.rateField(), "21");
    focus(d, d.grossField());
    // A gross typed by hand works backwards: 121 at 21 % gives a base of 121 / 1,21 = 100,00.
    type(d, d.grossField(), "121");
    leaveFor(d, d.textField());
    EXPECT_EQ(d.baseField()->text(), "100,00");
    EXPECT_EQ(QApplication::focusWidget(), d.baseField());  // the base not left yet: back to it
    // Ending a correction this way still keeps the new amounts: the line set up with 50,00 has
    // 100,00 afterwards.
    d.endButton()->click();
  });
  run([&](u18vystfa& f) {
    f.showPage(1);
    f.correctLine();
    EXPECT_EQ(f.recap()->box("qcelkemc")->text(), "121,00");
  });
  firm.lines().goTop();
  EXPECT_EQ(firm.lines().number("cena"), money(10000));
  EXPECT_EQ(firm.lines().number("cenamj"), money(10000));
}

// Each case writes a document into the tables and opens the form over it. An empty currency means
// crowns: the rate becomes 1 although the stored one is 0, and QFAKVKC is 1. With EUR the stored
// 24,500 is taken over, QFAKVKC is 2 and the rate date appears.
TEST_F(IssuingForm, OpeningByDocument) {
  struct Case {
    const char* what;
    const char* zpupla;
    const char* mena;
    Decimal kurz;
    bool advance;
    QString caption, label;
    bool due;
    Decimal rate, fakvkc;
  };
  const QString tail = QString(10, ' ') + "Pokusná firma s.r.o.";
  const std::vector<Case> cases = {
      {"an invoice in crowns", "U", "", 0, false, "Vystavení nebo oprava faktury " + tail, "Faktura číslo", true, 1, 1},
      {"a cash document", "H", "", 0, true, "Vystavení nebo oprava hot.dokladu " + tail, "Hotov.doklad číslo", false,
       1, 1},
      {"a correction in EUR", "U", "EUR", Decimal::fromUnits(24500, 3), false,
       "Vystavení nebo oprava faktury " + tail, "Faktura číslo", true, Decimal::fromUnits(24500, 3), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v.set("Qsave", std::string(c.mena).empty());
    firm.book().set("zpupla", c.zpupla);
    firm.book().set("mena", c.mena);
    firm.book().set("kurz", c.kurz);
    firm.table("bloky").goTop();
    firm.table("bloky").set("zaloha", c.advance);
    run([&](u18vystfa& f) {
      EXPECT_EQ(f.windowTitle(), c.caption);
      EXPECT_EQ(f.numberLabel()->caption(), c.label);
      EXPECT_EQ(f.dueDateField()->isVisibleTo(&f), c.due);
      EXPECT_EQ(f.buttonNamed("cmdTiskZal")->isVisibleTo(&f), c.advance);
      EXPECT_EQ(v.text("Qmena"), std::string(c.mena).empty() ? "CZK" : c.mena);
      EXPECT_EQ(v.number("Qkurzh"), c.rate);
      EXPECT_EQ(v.number("QFAKVKC"), c.fakvkc);
      EXPECT_EQ(f.rateDate()->isVisibleTo(&f), c.fakvkc == Decimal(2));
      EXPECT_FALSE(f.languageChoice()->isVisibleTo(&f));
      EXPECT_EQ(f.newDocument(), std::string(c.mena).empty());
      EXPECT_TRUE(f.buttonNamed("cmdKonec")->isEnabled());
      EXPECT_EQ(f.buttonNamed("cmdXmlDrulo"), nullptr);
      EXPECT_TRUE(f.buttonNamed("cmdTisk")->isEnabled());
      EXPECT_TRUE(f.pages()->isTabEnabled(2));
    });
  }
  // A correction shows its own texts in the print defaults only while it is open.
  firm.header().set("zahl1", "Text dokladu");
  ASSERT_TRUE(firm.header().commit().ok);
  // The tables still hold the last case, EUR opened as a correction, and the checks from here on
  // depend on it. A different case at the end of the list would change their results.
  run([&](u18vystfa&) { EXPECT_EQ(firm.table("faparam").memo("pmzahl1"), "Text dokladu"); });
  EXPECT_EQ(firm.table("faparam").memo("pmzahl1"), "");
  EXPECT_EQ(text::trim(firm.table("faparam").text("pmmena")), "EUR");  // the currency is kept
  // The edition with the EDI export has its button.
  run([&](u18vystfa& f) {
    ASSERT_NE(f.buttonNamed("cmdXmlDrulo"), nullptr);
    EXPECT_TRUE(f.buttonNamed("cmdXmlDrulo")->isEnabled());
  }, true);
}

TEST_F(IssuingForm, HeaderNumberCustomerLanguageAndCurrency) {
  v.set("qmain", 99);  // the language choice is shown here
  // Plays the address book: it leaves `adresys` on partner 7 and closes, and the form is expected
  // to take that partner as the customer.
  host.script("crm1", [&](formular& f) {
    db::Table& a = s.data().get("adresys");
    // The `f` in the capture is the looked-up column, known only inside this lambda; f.release()
    // below is called on the screen.
    a.locate([f = a.field("dodavatel")](const db::Row& r) { return r.number(f) == Decimal(7); });
    f.release();
  });
  run([&](u18vystfa& f) {
    EXPECT_TRUE(f.languageChoice()->isVisibleTo(&f));
    type(f, f.numberField(), "123/24");
    // Leaving the number field turns 123/24 into number 123 in the book and gives the document a
    // new key. Book and header must both carry it, since the key joins them.
    focus(f, f.field("kons"));
    EXPECT_EQ(firm.book().number("porci"), Decimal(123));
    const std::string key(text::trim(firm.book().text("vazkli")));
    EXPECT_NE(key, "K00000001 17");
    EXPECT_EQ(std::string(text::trim(firm.header().text("vazkli"))), key);

    f.buttonNamed("cmdOdberatel")->click();
    EXPECT_EQ(f.field("o_nazev")->text(), "Odběratel a.s.");
    EXPECT_EQ(f.field("prijemce1")->text(), "Sklad Odběratele");
    EXPECT_EQ(f.field("datspl")->text(), "29.03.2024");
    EXPECT_EQ(firm.book().number("dodal"), Decimal(7));

    f.languageChoice()->option(2)->click();
    EXPECT_EQ(v.text("QJAZYK"), "E");
    EXPECT_EQ(f.field("formau")->text(), "Transfer");

    ASSERT_TRUE(f.currencyList()->setValue("HUF"));
    f.currencyLeft();
    EXPECT_EQ(v.number("Qkurzh"), Decimal::fromUnits(635, 4));
    EXPECT_EQ(v.number("QFAKVKC"), Decimal(2));
    EXPECT_TRUE(f.rateDate()->isVisibleTo(&f));

    f.vatBox()->click();
    EXPECT_TRUE(v.logical("QBEZD"));
    f.titleChoice()->option(2)->click();
    EXPECT_EQ(v.number("Qtityfa"), Decimal(2));
    f.showPage(1);
    f.showPage(0);  // showing page 1 sets the title kind back
    EXPECT_EQ(v.number("Qtityfa"), Decimal(1));
    expectSaveQuestion();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"U18VYSTFA", "crm1"}));
}

TEST_F(IssuingForm, TheVatDateIsCheckedOnceAndMovesTheRate) {
  // The permitted period is March. The first date, 1 April, brings up the dialog. The date entered
  // there, 20 February, lies outside too but is taken without a second check, which would open a
  // dialog that has no script and fail run().
  v.set("Qdphkpgm", true);
  v.set("Qdphkonod", Date::ymd(2024, 3, 1));
  v.set("Qdphkondo", Date::ymd(2024, 3, 31));
  firm.book().set("mena", "EUR");
  host.script("u2konda1", [](formular& f) {
    auto& d = static_cast<journal::ui::u2konda1&>(f);
    d.dateField()->setText("20.02.2024");
    // setText() clears the modified flag and does not emit editingFinished, so both are supplied
    // by hand to make this look like typed input.
    d.dateField()->setModified(true);
    emit d.dateField()->editingFinished();
    d.backButton()->click();
  });
  run([&](u18vystfa& f) {
    type(f, f.vatDateField(), "01.04.2024");
    leaveFor(f, f.field("prilohy"));
    EXPECT_EQ(firm.header().date("datum"), Date::ymd(2024, 2, 20));
    EXPECT_EQ(v.number("Qkurzh"), Decimal(1));  // no EUR rate before March
    expectSaveQuestion();
  });
}

TEST_F(IssuingForm, TextRoundingDeletionAndTheJournal) {
  firm.addLine("a", money(10030), money(12136), 21);
  invoices::fazaokza(s, firm.lines());  // as the register opens a correction
  host.script("u2vyde1", [](formular& f) {
    EXPECT_TRUE(f.windowTitle().startsWith("Zápisy v deníku související s fakturou 17")) << f.windowTitle().toStdString();
    f.release();
  });
  run([&](u18vystfa& f) {
    f.buttonNamed("cmdDenik")->click();
    f.showPage(1);
    ASSERT_TRUE(f.snippetList()->setValue("TRI"));
    f.buttonNamed("cmdVlozText")->click();
    EXPECT_EQ(firm.column("typ"), (std::vector<std::string>{"P", "T", "T", "T"}));
    // The total of 121,36 is rounded to 121,00 by an added last line of -0,36. Once the only
    // priced line is deleted, that -0,36 is all the recapitulation has left, and five lines have
    // become four.
    f.buttonNamed("cmdZaokrouhlit")->click();
    EXPECT_EQ(f.recap()->box("qcelkemc")->text(), "121,00");
    EXPECT_EQ(firm.column("text").back(), "zaokrouhlení");
    firm.lines().goTop();
    f.deleteLine();
    EXPECT_EQ(firm.column("text").size(), 4u);
    EXPECT_EQ(f.recap()->box("qcelkemc")->text(), "-0,36");
  });
  EXPECT_EQ(host.opened.at(1), "u2vyde1");
}

// "Konec": the question, the store, the hand-over to the recording form by
// name (stand-ins here), "No" and cancel.
class Closing : public IssuingForm {
 protected:
  Closing() {
    v.set("qloginjm", std::string("ucetni"));
    for (const char* alias : {"faktury2", "poklad", "bpokl"}) firm.table(alias);
    firm.add("doklady", {{{"druh", "FO"}, {"pmd", "311"}, {"pdal", "602"}, {"pmddph", "311"}, {"pdaldph", "343"}},
                         {{"druh", "OZ"}, {"pmd", "311.50"}, {"pdal", "604.50"}}});
    firm.book().goTop();
    firm.header().goTop();
    firm.addLine("Zboží", money(100000), money(121000), 21);
    for (const QString& name : {invoices::ui::screen::kRecordingForm, invoices::ui::screen::kForeignForm,
                                invoices::ui::screen::kCorrectionForm})
      links.add(name, [this, name](Session& session, obr::ui::ScreenHost&) {
        handedOver.push_back(name);
        kinds.push_back(session.values().text("Qdruhdokl"));
        return int(QDialog::Accepted);
      });
  }
  // Opens the form, presses "Konec" and answers the question.
  // `told`: the message that follows the answer.
  bool close(const std::string& answer, const std::string& told = {}) {
    // Tells whether the form closed by itself on the answer. It is read inside the script, before
    // cancelKey() shuts a form that stayed open and so lets the opening call return.
    bool released = false;
    firm.dialogs.expect(" Chceš zapsat novou fakturu? ", Icon::Question, {kYes, kNo, kCancel}, answer);
    if (!told.empty()) firm.dialogs.expect(told, Icon::Information, {kOk}, kOk);
    host.script("U18VYSTFA", [&](formular& f) {
      auto& form = static_cast<u18vystfa&>(f);
      form.buttonNamed("cmdKonec")->click();
      released = form.released();
      if (!form.released()) form.cancelKey();
    });
    open_u18vystfa(s, host, links);
    return released;
  }
  std::size_t storedLines() {
    // A separate workspace reads the file on disk, so the count shows what was stored and not what
    // the session holds in its open tables.
    db::Workspace ws;
    return ws.open(firm.dir.path() / "faktury2.dbf", "r").countVisible();
  }
  obr::ui::ScreenLinks links;
  std::vector<QString> handedOver;
  std::vector<std::string> kinds;
};

// Quick posting suppresses the hand-over in block 1 but not in block 2. The count of stored lines
// stays at 1 over the three passes, so storing again must replace the earlier line.
TEST_F(Closing, YesStoresAndHandsOverToTheRecordingFormOfTheBlock) {
  struct Case {
    const char* block;
    bool quickPosting;
    QString form;  // empty: none
    std::string kind;
  };
  const std::vector<Case> cases = {
      {"1", false, invoices::ui::screen::kRecordingForm, "FO  "},
      {"1", true, QString(), ""},
      {"2", true, invoices::ui::screen::kForeignForm, "OZ  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    handedOver.clear();
    kinds.clear();
    v.set("Qrzapfak", c.quickPosting);
    firm.book().set("blok", c.block);
    ASSERT_TRUE(firm.book().commit().ok);
    // The first pass uses the line added in the constructor. Closing with Yes closes the work
    // table, so the later passes have to build it again with a line of their own.
    if (!firm.s.data().isOpen("fsoub")) {
      codelists::makeLineTable(s);
      firm.addLine("Zboží", money(100000), money(121000), 21);
    }
    EXPECT_TRUE(close(kYes));
    EXPECT_FALSE(s.data().isOpen("fsoub"));  // the work table is closed
    EXPECT_EQ(handedOver, c.form.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.form});
    EXPECT_EQ(kinds, c.kind.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.kind});
    EXPECT_EQ(storedLines(), 1u);
    EXPECT_EQ(v.number("Qkurzh"), Decimal(0));
  }
}

// Cancel comes first because it leaves the document and the work table in place, so No can then be
// answered on the same document. Both answers close the form; Qnavrat is what tells them apart.
TEST_F(Closing, NoDiscardsANewDocumentAndCancelLeavesItAll) {
  EXPECT_TRUE(close(kCancel));
  EXPECT_TRUE(v.logical("Qnavrat"));
  EXPECT_TRUE(s.data().isOpen("fsoub"));  // for the caller to dispose of
  EXPECT_EQ(firm.book().countVisible(), 1u);
  EXPECT_TRUE(close(kNo));
  EXPECT_FALSE(v.logical("Qnavrat"));
  EXPECT_FALSE(s.data().isOpen("fsoub"));
  db::Workspace ws;
  EXPECT_EQ(ws.open(firm.dir.path() / "odfa.dbf", "r").countVisible(), 0u);
  EXPECT_EQ(storedLines(), 0u);
  EXPECT_TRUE(handedOver.empty());
}

TEST_F(Closing, AHeaderThatIsMissingKeepsTheFormOpen) {
  // The header gets a key that the book entry does not have, so the document is left without a
  // header. Yes then ends in a message, and nothing may be stored.
  firm.header().set("vazkli", "K00000009 9");
  ASSERT_TRUE(firm.header().commit().ok);
  EXPECT_FALSE(close(kYes, invoices::kNoHeader));
  EXPECT_TRUE(s.data().isOpen("fsoub"));
  EXPECT_EQ(storedLines(), 0u);
}

}  // namespace
