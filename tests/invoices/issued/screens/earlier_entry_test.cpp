// The earlier entry form "au2favvy" of issued documents, opened as its
// opener (the earlier cash-documents screen) opens it on a new issued cash
// document, and driven offscreen as a user goes through it.
#include <gtest/gtest.h>

#include <QLabel>

#include "invoices/issued/document_entry.h"
#include "invoices/issued/screens/recording_form.h"
#include "journal/posting_firm.h"
#include "journal/screens/allocation_line.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {
namespace {

using obr::ui::formular;

const std::string kInfo = "Informace, stiskněte OK ...";

// Most tests go through entryWith, which prepares a cash document as the opener does and then runs
// the test's steps inside the opened form. Results are read back with stored from the files on
// disk, so they show what was really written and not what the form still holds in memory.
class EarlierEntry : public ::testing::Test {
 protected:
  EarlierEntry() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qloginjm", std::string("NOVAK"));
    v.set("qfirma", std::string("Pekárna Novák"));
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("Qcifakbl", 2);
    v.set("Qblok", std::string("1"));
    v.set("Qstre", std::string("S1"));
    v.set("Qvars", std::string());
    for (const char* t : {"odfa", "dphroz2", "stredi"}) firm.table(t);
    // HV is the cash kind, whose accounts the form opens with: 211.00 against 602.00, and 343.20
    // for the VAT credit. FO is there for the test that changes the kind.
    firm.add("doklady", {{{"druh", "FO"}, {"pmd", "311.00"}, {"pdal", "602.00"}, {"pmddph", "311.00"}, {"pdaldph", "343.00"}},
                         {{"druh", "HV"}, {"pmd", "211.00"}, {"pdal", "602.00"}, {"pmddph", "211.00"},
                          {"pdaldph", "343.20"}}});
    firm.add("bloky", {{{"blok", "1"}, {"vblok", "1"}, {"vrok", "24"}}});
    firm.chart({"211.00", "311.00", "602.00", "604.00", "343.20", "343.10", "395.00"});
    firm.add("souvztah", {{{"smd", "211.00"}, {"sdal", ""}}, {{"smd", "311.00"}, {"sdal", ""}}, {{"smd", "602.00"}, {"sdal", ""}}});
    // An earlier cash document of the block: the next one is 42.
    firm.add("odfa", {{{"blok", "1"}, {"porci", Decimal(41)}, {"zpupla", "H"}, {"vazkli", "K41"}},
                      {{"blok", "1"}, {"porci", Decimal(90)}, {"zpupla", "U"}, {"vazkli", "K90"}}});
    // Stands in for the screen with the reverse-charge details. It only counts its openings and
    // returns 1.
    links.add(screen::kReverseCharge, [this](Session&, obr::ui::ScreenHost&) {
      ++detailsOpened;
      return 1;
    });
  }

  // Imitates typing and leaving a field. In Qt setText clears the modified flag, so the flag is
  // set after it, and editingFinished is emitted by hand because no key is pressed.
  static void enter(QLineEdit* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // The opener's "add": a new cash document, then the form.
  void entryWith(const std::function<void(a17fav&)>& drive) {
    // The current block row is the one the new document is numbered in, so the table is put on its
    // first row before the preparation.
    firm.table("bloky").goTop();
    number = prepareEarlierCashDocument(s, firm.table("odfa"), firm.table("doklady"));
    host.script("au2favvy", [&](formular& f) {
      auto& e = dynamic_cast<a17fav&>(f);
      drive(e);
      // After some saves the form stays open with the next document, after others it has already
      // closed. Only an open form is left with its button.
      if (!e.released()) e.buttonNamed("cmdKonec")->click();
    });
    open_au2favvy(s, host, links);
    EXPECT_TRUE(host.unscripted.empty());
    // No script may be left over, which proves that the form and the screens expected from it were
    // really opened.
    EXPECT_EQ(host.waiting(), 0u);
  }
  std::vector<std::string> stored(const std::string& alias, const std::vector<const char*>& fields) {
    // A workspace of its own opens the file afresh, so rows that are only prepared or changed in
    // the firm's table are not seen here.
    db::Workspace ws;
    std::vector<std::string> out;
    ws.open(firm.table(alias).fileName()).scan([&](db::Table& t) {
      std::string row;
      for (const char* f : fields) {
        // The separator is added only once the row has some text, so a blank first field leaves no
        // bar behind it. Blank later fields do, as in "42.00|1000.00|".
        if (!row.empty()) row += "|";
        const Value x = t.get(f);
        // Numbers are written with two decimals and texts are trimmed. A value of another type
        // gives an empty string.
        row += x.isNumber() ? x.number().toString(2) : std::string(text::trim(x.isText() ? x.text() : std::string()));
      }
      out.push_back(row);
    });
    return out;
  }
  void expectInfo(const std::string& text) { firm.dialogs.expect(text, Icon::Information, {kOk}, kOk, kInfo); }
  void expectAllocation(const std::string& answer) {
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, answer);
  }

  test::PostingFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
  int detailsOpened = 0;
  // The number that prepareEarlierCashDocument returned for the last document opened by entryWith.
  long long number = 0;
};

TEST_F(EarlierEntry, TheOpenerPreparesACashDocumentAndTheFormShowsItsOwnCaptions) {
  entryWith([&](a17fav& e) {
    EXPECT_EQ(e.objectName(), "au2favvy");
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Evidence vystavených hot.dokladů - Pekárna Novák"));
    db::Table& odfa = firm.table("odfa");
    // The number is one above the 41 of the earlier cash document. The row numbered 90 is in the
    // same block but has U in zpupla, so it does not count.
    EXPECT_EQ(number, 42);
    EXPECT_EQ(odfa.number("porci"), Decimal(42));
    EXPECT_EQ(text::trim(odfa.text("zpupla")), "H");
    EXPECT_EQ(text::trim(odfa.text("stredisko")), "S1");
    EXPECT_EQ(odfa.date("datzapl"), s.today());
    // The number is right-aligned to six characters, so 42 has four spaces before it.
    EXPECT_EQ(s.values().text("Qcisdokl"), "    42");
    EXPECT_EQ(s.values().text("Qmd"), "211.00");
    std::vector<QString> captions;
    for (QLabel* l : e.findChildren<QLabel*>()) captions.push_back(l->text());
    // The first list holds captions that this form must show, the second one captions that must
    // not appear on it.
    for (const char* c : {"Označení měny", "Již uhrazeno", "Již uhrazeno v měně", "Základ DPH", "Dph"})
      EXPECT_NE(std::find(captions.begin(), captions.end(), QString::fromUtf8(c)), captions.end()) << c;
    for (const char* c : {"Měna", "Sazba DPH", "v jiné měně"})
      EXPECT_EQ(std::find(captions.begin(), captions.end(), QString::fromUtf8(c)), captions.end()) << c;
    // isVisibleTo asks whether the field would show if the form were shown, so the answer does not
    // depend on the form being on the screen.
    EXPECT_FALSE(e.field("poznamka")->isVisibleTo(&e));
    EXPECT_FALSE(e.field("derozlis")->isVisibleTo(&e));
    EXPECT_EQ(e.reverseChargeList()->count(), 17);
  });
}

TEST_F(EarlierEntry, AReverseChargeDocumentIsSavedOnlyWithItsCodesAndClosesTheForm) {
  struct Case {
    const char* choice;
    bool saved;
    int detailsOpened;
  };
  // All four choices are tried with the same VAT kind 428. Codes 6 and 11 are refused with a
  // message, 4 is saved directly, and 13 is saved after the details screen has been opened once.
  const Case cases[] = {{"6-zboží jako záruka", false, 0}, {"11-emise", false, 0}, {"4 -stav/mont", true, 0},
                        {"13-kovy", true, 1}};
  // The saved documents stay in the book from case to case, so the expected count is carried along
  // and grows only with a successful save.
  std::size_t books = stored("odfa", {"porci"}).size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    detailsOpened = 0;
    bool closed = false;
    entryWith([&](a17fav& e) {
      // The VAT kind is looked up by its data and then passed to the handler, as a choice from the
      // list would be.
      const int at = e.vatKindList()->findData(QStringLiteral("428"));
      ASSERT_GE(at, 0);
      e.vatKindChosen(at);
      ASSERT_TRUE(e.reverseChargeList()->setValue(QString::fromUtf8(c.choice)));
      e.earlierCodeLeft();
      enter(e.field("castka23"), "1000");
      // Only a save that gets through reaches the question about the allocation. A refused one
      // ends with the message.
      if (c.saved)
        expectAllocation(kNo);
      else
        expectInfo(kEarlierCodeRefused);
      e.buttonNamed("cmdUlozit")->click();
      // The result is kept in a local variable because the form can be asked only while the script
      // runs.
      closed = e.released();
      if (!c.saved) EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("1000,00"));  // still there, unsaved
    });
    EXPECT_EQ(closed, c.saved);
    EXPECT_EQ(detailsOpened, c.detailsOpened);
    if (c.saved) ++books;
    EXPECT_EQ(stored("odfa", {"porci"}).size(), books);
    // Only the code at the start of the choice is stored. "4 -stav/mont" begins with "4 " and
    // gives 4, and the other saved case gives 13.
    if (c.saved) EXPECT_EQ(stored("odfa", {"dphroz3"}).back(), std::string(c.choice).substr(0, 2) == "4 " ? "4" : "13");
  }
}

TEST_F(EarlierEntry, InvoicingOnlyACashDocumentGetsABookRowAndNoJournalRows) {
  s.values().set("QJENFAK", true);
  entryWith([&](a17fav& e) {
    EXPECT_EQ(s.values().number("Qnenulo"), Decimal(2));
    EXPECT_FALSE(e.journalPart()->isVisibleTo(&e));
    enter(e.field("castka23"), "1000");
    e.buttonNamed("cmdUlozit")->click();
    // Since the form is still open, entryWith leaves it through cmdKonec after these steps.
    EXPECT_FALSE(e.released());  // the next document waits
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(43));
  });
  // The last stored row is 42, so the prepared 43 was not written when the form was left. The
  // empty end of the row is the blank kamkh.
  EXPECT_EQ(stored("odfa", {"porci", "castka23", "kamkh"}).back(), "42.00|1000.00|");
  EXPECT_TRUE(stored("denik", {"castka"}).empty());
}

TEST_F(EarlierEntry, TheVariableSymbolComesFromTheNumberAndTheLastJournalRowIsStamped) {
  struct Case {
    int qcifakbl;
    const char* qvars;
    const char* vars;
  };
  // Without a typed symbol it is built from the number 42, the block's vrok 24 and, with Qcifakbl
  // 1, its vblok 1: 42241. With Qcifakbl 2 the last part is left out: 4224. A typed symbol is kept
  // as it is.
  const Case cases[] = {{1, "", "42241"}, {2, "", "4224"}, {1, "ABC", "ABC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vars);
    s.values().set("Qcifakbl", c.qcifakbl);
    s.values().set("Qvars", std::string(c.qvars));
    entryWith([&](a17fav& e) {
      if (*c.qvars) enter(e.field("vars"), c.qvars);
      e.a4Box()->setChecked(true);
      enter(e.field("castka23"), "1000");
      expectAllocation(kNo);
      e.buttonNamed("cmdUlozit")->click();
      EXPECT_TRUE(e.a4Box()->isChecked());  // kept for the next document
    });
    std::vector<std::string> book = stored("odfa", {"vars", "kamkh", "jmeno"});
    EXPECT_EQ(book.back(), std::string(c.vars) + "|A4|NOVAK");
    std::vector<std::string> journal = stored("denik", {"md", "dal", "castka", "jmeno"});
    ASSERT_GE(journal.size(), 2u);
    // The journal keeps the rows of the earlier cases, so only its last two are compared. The
    // first has the base of 1000 and no name, the second has the 21 percent VAT of 210 and the
    // name of the user.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
              (std::vector<std::string>{"211.00|602.00|1000.00|", "211.00|343.20|210.00|NOVAK"}));
    // Back to one document for the next case.
    db::Table& odfa = firm.table("odfa");
    // With the document just saved gone, 41 is again the highest cash number, so every case works
    // with 42.
    odfa.goBottom();
    odfa.deleteRow();
    ASSERT_TRUE(odfa.commit().ok);
  }
}

TEST_F(EarlierEntry, ASaveThatCannotBeStoredStoresNeitherTheBookRowNorItsJournalRows) {
  const std::size_t books = stored("odfa", {"porci"}).size();
  entryWith([&](a17fav& e) {
    enter(e.field("castka23"), "1000");
    // Only writes to the journal file fail, while the book's file could still be written. A book
    // row left without its journal rows would therefore show in the counts below. The path is
    // compared in capitals because the file is called DENIK.dbf.
    firm.io = [](db::IoPoint p, const std::string& path) {
      if (p == db::IoPoint::Write && text::upper(path).ends_with("DENIK.DBF"))
        throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
    };
    firm.dialogs.expect("Není možné uložit soubor DENIK, 1002, Zápis selhal (" +
                            (firm.dir.path() / "DENIK.dbf").string() + ")",
                        Icon::Information, {kOk}, kOk);
    e.buttonNamed("cmdUlozit")->click();
    // The files are read while the form is still open, directly after the failed save, so nothing
    // done on leaving the form can hide a half-stored document.
    EXPECT_EQ(stored("odfa", {"porci"}).size(), books);
    EXPECT_TRUE(stored("denik", {"castka"}).empty());
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("42"));  // the document stays as typed
    // Once the journal can be written the same save stores the row with both journal rows.
    firm.io = nullptr;
    // The question about the allocation is expected only now, because the failed attempt did not
    // get as far.
    expectAllocation(kNo);
    e.buttonNamed("cmdUlozit")->click();
  });
  EXPECT_EQ(stored("odfa", {"porci"}).size(), books + 1);
  EXPECT_EQ(stored("denik", {"castka"}), (std::vector<std::string>{"1000.00", "210.00"}));
}

TEST_F(EarlierEntry, TheOpeningKeepsTheVatDebitAndTheSecondReducedBandAloneShowsNoVatRow) {
  SharedValues& v = s.values();
  v.set("QsazbaN", 10);
  firm.table("bloky").goTop();
  // The preparation is called directly and not through entryWith, because the row and Qgmd have to
  // be changed between it and the opening of the form.
  prepareEarlierCashDocument(s, firm.table("odfa"), firm.table("doklady"));
  db::Table& odfa = firm.table("odfa");
  // The row has an amount in the second reduced band alone, 100 with 10 of VAT. The part with the
  // VAT row stays hidden for it and appears only when 50 is entered in castka.
  odfa.set("castkan", Decimal(100));
  odfa.set("dandphn", Decimal(10));
  v.set("Qgmd", std::string("311.00"));  // as an earlier screen left it
  host.script("au2favvy", [&](formular& f) {
    auto& e = dynamic_cast<a17fav&>(f);
    EXPECT_EQ(v.text("Qmd"), "211.00");
    EXPECT_EQ(v.text("Qgmd"), "311.00");
    EXPECT_TRUE(e.journalPart()->isVisibleTo(&e));
    EXPECT_FALSE(e.vatRowPart()->isVisibleTo(&e));
    enter(e.field("castka"), "50");
    EXPECT_TRUE(e.vatRowPart()->isVisibleTo(&e));
    // Another kind: its four accounts, the block's receivable as both debits, nothing else.
    db::Table& bloky = firm.table("bloky");
    // The block's own receivable account takes the place of both debits of the kind FO, which has
    // 311.00 in doklady. The credits still come from the kind: 602.00 and 343.00.
    bloky.set("pohimp", "311.50");
    v.set("Qucel1", std::string("Daň"));
    ASSERT_TRUE(e.kindList()->setValue(QStringLiteral("FO")));
    e.documentKindLeft();
    // The kind is padded with spaces to four characters.
    EXPECT_EQ(v.text("Qdruhdokl"), "FO  ");
    EXPECT_EQ(v.text("Qmd"), "311.50");
    EXPECT_EQ(v.text("Qgmd"), "311.50");
    EXPECT_EQ(v.text("Qdal"), "602.00");
    EXPECT_EQ(v.text("Qgdal"), "343.00");
    EXPECT_EQ(v.text("Qucel1"), "Daň");
    // The account was set in the block's row only for this test, so the change is dropped before
    // the form is left.
    bloky.revert();
    e.buttonNamed("cmdStorno")->click();
  });
  open_au2favvy(s, host, links);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(EarlierEntry, AllocationLinesDebitTheCreditTheFormHadWhenTheAllocationBegan) {
  host.script("u2depr", [&](formular& f) {
    auto& l = static_cast<journal::ui::u2depr&>(f);
    // The allocation line proposes as its debit the credit of the document, 602.00.
    EXPECT_EQ(l.debitField()->text().toStdString(), "602.00");
    // The user types another debit: the line keeps the form's credit anyway.
    for (auto [field, value] : {std::pair{l.debitField(), "311.00"}, std::pair{l.creditField(), "604.00"}}) {
      // Sets the flag after the text, as enter does, because setText clears it.
      field->setText(QString::fromUtf8(value));
      field->setModified(true);
      emit field->editingFinished();
    }
    l.saveButton()->click();
  });
  entryWith([&](a17fav& e) {
    enter(e.field("castka"), "300");
    expectAllocation(kYes);
    e.buttonNamed("cmdUlozit")->click();
  });
  // The document itself posts 300 from 211.00 to 602.00. The allocation line then has 602.00 as
  // its debit although 311.00 was typed, while the typed credit 604.00 is taken over.
  EXPECT_EQ(stored("denik", {"md", "dal", "castka"}),
            (std::vector<std::string>{"211.00|602.00|300.00", "602.00|604.00|300.00"}));
}

}  // namespace
}  // namespace obr::invoices::issued::ui
