// The entry form of foreign issued invoices ("a17favz"), driven offscreen:
// adding an invoice in euros with its posting, then the next row of the
// run; correcting a recorded one.
#include "invoices/issued/screens/foreign_form.h"

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/tables.h"
#include "journal/posting_firm.h"
#include "runtime/db/workspace.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {
namespace {

using obr::ui::formular;

// Gives an amount from its hundredths, so m(2512500) is 25125.00.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// Tests put the book on the row to be entered or corrected and set QPRIDEJ, and drive then opens
// the form on that row. What was written is read back from the files with stored.
class ForeignForm : public ::testing::Test {
 protected:
  ForeignForm() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qloginjm", std::string("NOVAK"));
    v.set("qfirma", std::string("Pekárna Novák"));
    v.set("Qsplpocd", 30);
    v.set("Qprcifak", 2);
    v.set("Qblok", std::string("2"));
    v.set("Qdruhdokl", invoices::kForeignKind);
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    for (const char* t : {"odfa", "dphroz2", "stredi", "adresys"}) firm.table(t);
    // The rate is 25.125 crowns for one euro, given as 25125 with three decimals.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25125, 3)},
                       {"datum", Date::ymd(2024, 3, 1)}}});
    // The accounts of the foreign kind, from which the form fills its debit and credit for the
    // posting.
    firm.add("doklady", {{{"druh", "OZ"}, {"pmd", "311.50"}, {"pdal", "604.50"}}});
    firm.add("bloky", {{{"blok", "2"}, {"nazblok", "Zahraniční"}}});
  }

  void drive(const std::function<void(a17favz&)>& what) {
    host.script("A17FAVZ", [&](formular& f) {
      what(dynamic_cast<a17favz&>(f));
      // A form that the steps left open is closed here, so the opening below can return.
      if (!f.released()) dynamic_cast<a17favz&>(f).back();
    });
    open_a17favz(s, host, links);
    EXPECT_TRUE(host.unscripted.empty());
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The modified flag is set after the text because setText clears it, and the signal is emitted
  // by hand because nobody really leaves the field.
  static void type(QLineEdit* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  std::vector<std::string> stored(const std::string& alias, const std::vector<const char*>& fields) {
    // The file is opened afresh in a workspace of its own, so a row that is prepared but not saved
    // does not appear in the result.
    db::Workspace ws;
    std::vector<std::string> out;
    ws.open(firm.table(alias).fileName()).scan([&](db::Table& t) {
      std::string row;
      for (const char* f : fields) {
        const Value x = t.get(f);
        if (!row.empty()) row += " ";
        row += x.isNumber() ? x.number().toString(2) : std::string(text::trim(x.text()));
      }
      out.push_back(row);
    });
    return out;
  }

  test::PostingFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
};

TEST_F(ForeignForm, AddingRecordsTheInvoiceWithItsPostingAndPreparesTheNext) {
  db::Table& odfa = firm.table("odfa");
  odfa.appendBlank();  // as "Přidat" of the foreign page prepares it
  // The row is not committed here. It waits in the table with its number, block and key until the
  // form saves it.
  odfa.set("porci", 5);
  odfa.set("blok", "2");
  odfa.set("zpupla", "U");
  odfa.set("datvy", s.today());
  odfa.set("datum", s.today());
  odfa.set("dphrozli", "430");
  odfa.set("vazkli", "K2 5");
  s.values().set("QPRIDEJ", true);
  s.values().set("Qcisdokl", std::string("     5"));
  drive([&](a17favz& f) {
    EXPECT_EQ(f.windowTitle(), "Evidence vystavených faktur zahraničních - Pekárna Novák");
    EXPECT_EQ(f.heading()->caption(), "Zápis dokladu");
    EXPECT_TRUE(f.journalPart()->isVisibleTo(&f));
    EXPECT_FALSE(f.correctJournalButton()->isVisibleTo(&f));
    EXPECT_FALSE(f.field("jizuhr")->isVisibleTo(&f));
    EXPECT_EQ(f.field("Qmd")->text(), "311.50");
    // "Deník" waits for its screen.
    auto* journal = f.findChild<QPushButton*>("cmdDenik");
    ASSERT_NE(journal, nullptr);
    EXPECT_FALSE(journal->isEnabled());
    EXPECT_EQ(journal->toolTip(), kNotReady);
    // The handlers for leaving a field are called in the order in which a user goes through the
    // form. The currency has to come before the amount because it brings the rate for the
    // conversion.
    f.numberLeft();
    ASSERT_TRUE(f.currencyList()->setValue("EUR"));
    f.currencyLeft();
    EXPECT_EQ(f.field("kurz")->text(), "25,12500");
    type(f.field("mencastka"), "1000");
    f.amountLeft();
    // 1000 euros at 25.125 make 25125.00 crowns, and the total to be posted follows the amount.
    EXPECT_EQ(f.field("castka")->text(), "25125,00");
    EXPECT_EQ(f.field("Qcelkemz")->text(), "25125,00");
    type(f.field("predmet"), "Kunde GmbH");
    f.subjectLeft();
    firm.dialogs.expect(invoices::kSplitQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    f.saveCancel()->ulozit()->click();
    EXPECT_FALSE(f.released());  // the run goes on with the next row
    // After the save the form already shows number 6 with the total back at zero.
    EXPECT_EQ(f.field("porci")->text(), "6");
    EXPECT_EQ(f.field("Qcelkemz")->text(), "0,00");
  });
  // Row 6 was only prepared, so leaving the form adds nothing and the book holds the one saved
  // invoice. Its symbol was not typed and equals the number 5.
  EXPECT_EQ(stored("odfa", {"porci", "mena", "mencastka", "castka", "predmet", "vars"}),
            (std::vector<std::string>{"5.00 EUR 1000.00 25125.00 Kunde GmbH 5"}));
  // The journal row takes the crown amount, the accounts of the kind, the subject as its text and
  // the key of the book row, which ties the two together.
  EXPECT_EQ(stored("denik", {"druhdok", "cisdokl", "castka", "md", "dal", "popis", "vazkli"}),
            (std::vector<std::string>{"OZ 5 25125.00 311.50 604.50 Kunde GmbH K2 5"}));
}

TEST_F(ForeignForm, ACorrectionShowsWhatWasPaidAndStoresTheBookRowOnly) {
  firm.add("odfa", {{{"porci", 3}, {"blok", "2"}, {"zpupla", "U"}, {"mena", "EUR"}, {"kurz", Decimal::fromUnits(25125, 3)},
                     {"mencastka", m(100000)}, {"castka", m(2512500)}, {"jizuhr", m(100000)}, {"vazkli", "K2 3"}}});
  firm.add("denik", {{{"druhdok", "OZ"}, {"cisdokl", "3"}, {"castka", m(2512500)}, {"vazkli", "K2 3"}}});
  // The form works on the current row of the book, so the recorded invoice is made current first.
  firm.table("odfa").goTop();
  s.values().set("QPRIDEJ", false);
  drive([&](a17favz& f) {
    EXPECT_EQ(f.heading()->caption(), "Oprava dokladu");
    // With QPRIDEJ false the posting part gives way to the button for correcting the journal, and
    // the paid amount becomes visible.
    EXPECT_FALSE(f.journalPart()->isVisibleTo(&f));
    EXPECT_TRUE(f.correctJournalButton()->isVisibleTo(&f));
    EXPECT_TRUE(f.field("jizuhr")->isVisibleTo(&f));
    EXPECT_EQ(f.field("jizuhr")->text(), "1000,00");
    type(f.field("predmet"), "Opraveno");
    f.saveCancel()->ulozit()->click();
    // A correction closes the form after saving, whereas adding goes on with the next row.
    EXPECT_TRUE(f.released());
  });
  // The recorded row had no VAT kind, and the correction stored 999 in it.
  EXPECT_EQ(stored("odfa", {"porci", "predmet", "dphrozli", "castka"}),
            (std::vector<std::string>{"3.00 Opraveno 999 25125.00"}));
  // The journal still has its single row, so saving the correction posted nothing again.
  EXPECT_EQ(stored("denik", {"castka"}), (std::vector<std::string>{"25125.00"}));
}

}  // namespace
}  // namespace obr::invoices::issued::ui
