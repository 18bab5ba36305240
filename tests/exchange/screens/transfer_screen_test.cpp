// The transfer screen "vybcest1" and its selection "u2vybint": the folder
// and its messages, the export, the selection's caption and defaults, the
// issued import of today's rows, the direct import and the received import
// with its preview.
#include "exchange/screens/transfer_screen.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "exchange/exchange_fixture.h"
#include "exchange/received_import.h"
#include "exchange/screens/import_preview.h"
#include "runtime/screens/screen_host.h"

namespace obr::exchange::tests {
namespace {

using obr::ui::formular;

// Takes the transfer screen through export and import as a user would, from the typed folder to
// the booked rows. The fixture's open() sets the direction and selects the book, and its script
// types the folder and confirms; on import the run goes on to the selection, the preview and the
// questions, unless the customer or an absent transfer file cuts it short. Since open() returns
// after all of that, scripts and expected answers are queued before it. The results are then read
// from the book, the journal and the written files.
const Date kMarch15 = Date::ymd(2024, 3, 15);

// Seeds two blocks, "1" and "U", in that order; the test of today's rows relies on "U" being the
// last one. The firm name and the year set here appear in the caption of the selection.
class TransferScreen : public TransferFixture {
 protected:
  TransferScreen() {
    SharedValues& v = s.values();
    v.set("qfirma", std::string("Alfa s.r.o."));
    v.set("qqrok", std::string("24"));
    v.set("Qkamimp", std::string());
    v.set("qdatumod", Date::ymd(2019, 1, 1));
    v.set("qdatumdo", kMarch15);
    firm.add("bloky", {{{"blok", "1"}, {"nazblok", "Tuzemsko"}}, {{"blok", "U"}, {"nazblok", "EU"}}});
    firm.table("dofa");
  }
  // Opens the transfer screen over the book `alias`, the folder typed in.
  void open(const std::string& alias, bool exporting, const std::string& typed) {
    // Qexport gives the direction and the selected table the book: "odfa" for issued documents,
    // "dofa" for received ones. Both must be set before the screen opens.
    s.values().set("Qexport", exporting);
    s.data().select(alias);
    host.script("vybcest1", [this, typed](formular& f) {
      auto& screen = dynamic_cast<ui::vybcest1&>(f);
      screen.folderField()->setText(QString::fromStdString(typed));
      screen.okButton()->click();
    });
    ui::open_vybcest1(s, host);
  }
  std::string folderText() const { return folder.string() + "/"; }
  obr::ui::ScriptedScreenHost host;
};

TEST_F(TransferScreen, CaptionFolderAndPicker) {
  s.values().set("Qexport", false);
  s.data().select("odfa");
  // The picker's answer has no separator at its end; the field shows it with one.
  firm.dialogs.fileAnswers.push_back(std::string("/data/prenos"));
  host.script("vybcest1", [&](formular& f) {
    auto& screen = dynamic_cast<ui::vybcest1&>(f);
    EXPECT_EQ(f.windowTitle().toStdString(), "Výběr adresáře pro import dat");
    EXPECT_EQ(screen.folderField()->text().toStdString(), firm.dir.path().string() + "/");
    EXPECT_EQ(screen.findButton()->toolTip().toStdString(), "Základní adresář roku, kde jsou pův.data");
    screen.findButton()->click();
    EXPECT_EQ(screen.folderField()->text().toStdString(), "/data/prenos/");
    // Here Esc leaves the screen without going on, whereas in the selection u2vybint Esc confirms.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.released());
  });
  ui::open_vybcest1(s, host);
  EXPECT_EQ(firm.dialogs.fileTitles, (std::vector<std::string>{"Výběr adresáře, kde jsou uložena všechna data"}));
  EXPECT_EQ(firm.dialogs.fileStartDirs, (std::vector<std::string>{"/"}));
  s.values().set("Qexport", true);
  // Once Qkamimp holds a folder, the field starts with it instead of the folder seen above.
  s.values().set("Qkamimp", std::string("/sit/prenos/"));
  host.script("vybcest1", [&](formular& f) {
    EXPECT_EQ(f.windowTitle().toStdString(), "Výběr adresáře pro export dat");
    EXPECT_EQ(dynamic_cast<ui::vybcest1&>(f).folderField()->text().toStdString(), "/sit/prenos/");
    dynamic_cast<ui::vybcest1&>(f).cancelButton()->click();
  });
  ui::open_vybcest1(s, host);
  // Cancelling must not export, even with a folder already in the field.
  EXPECT_FALSE(std::filesystem::exists("/sit/prenos/odfapr.dbf"));
}

TEST_F(TransferScreen, NoFolderAndNoTransferFileAreRefused) {
  // Blanks count as no folder, so both texts end in the same message.
  for (const std::string typed : {"", "   "}) {
    firm.dialogs.expect(ui::kChooseFolderAgain, Icon::Information, {kOk}, kOk, ui::kFolderChoiceTitle);
    open("odfa", true, typed);
  }
  EXPECT_TRUE(host.unscripted.empty());
  // A folder without odfapr.dbf: no selection, nothing imported.
  firm.dialogs.expect(ui::kNoTransferFile, Icon::Critical, {kOk}, kOk, ui::kNoTransferFileTitle);
  // The blanks around the folder are dropped, so the refusal is about the file and not about the
  // folder.
  open("dofa", false, "  " + folderText() + "  ");
  firm.dialogs.expect(ui::kNoTransferFile, Icon::Critical, {kOk}, kOk, ui::kNoTransferFileTitle);
  open("odfa", false, folderText());
  // Four openings of the transfer screen and no u2vybint: each refusal comes before the selection.
  EXPECT_EQ(host.opened, (std::vector<QString>{"vybcest1", "vybcest1", "vybcest1", "vybcest1"}));
}

TEST_F(TransferScreen, ExportWritesTheBookIntoTheTypedFolder) {
  firm.add("odfa", {{{"porci", 5}, {"blok", "1"}, {"zpupla", "U"}, {"vars", "5"}},
                    {{"porci", 6}, {"blok", "2"}, {"zpupla", "H"}, {"vars", "6"}}});
  // Typed with blanks and without a separator; the shared paths checked next come out trimmed and
  // with one.
  open("odfa", true, " " + folder.string() + " ");
  EXPECT_EQ(s.values().text("cdos"), folderText() + "odfapr.dbf");
  EXPECT_EQ(s.values().text("cdos3"), folderText() + "fakt2pr.dbf");
  // A separate workspace reads the file as stored, apart from the session that wrote it.
  db::Workspace ws;
  db::Table& t = ws.open(transferPath(TransferTable::Rows, folder), "t", db::OpenMode{.readOnly = true});
  EXPECT_EQ(t.recordCount(), 2);
  EXPECT_EQ(s.data().selected()->alias(), "odfa");
}

// An empty issued book: the block table's current block, numbers from 1;
// confirmed unchanged (by Esc), the import takes only the rows of today.
TEST_F(TransferScreen, TheSelectionConfirmedUnchangedTakesTodaysRows) {
  // "U" was seeded last, so going to the bottom makes it the current block.
  firm.table("bloky").goBottom();
  s.values().set("Qblok", std::string("U"));
  // All three rows are put in block "U" so that the date alone separates them: with both bounds on
  // 15 March the row of 14 March drops out, which leaves the header and its item.
  Fields today = header(1, "1", kMarch15, m(100), m(21), "K1");
  today["blok"] = std::string("U");
  Fields yesterday = header(2, "2", Date::ymd(2024, 3, 14), m(100), m(21), "K2");
  yesterday["blok"] = std::string("U");
  Fields todaysItem = item(1, "1", kMarch15, m(100), m(21));
  todaysItem["blok"] = std::string("U");
  write({today, todaysItem, yesterday});
  host.script("u2vybint", [&](formular& f) {
    auto& sel = dynamic_cast<ui::u2vybint&>(f);
    EXPECT_EQ(f.windowTitle().toStdString(), "PODMÍNKY VÝBĚRU  -  Alfa s.r.o. 24");
    EXPECT_EQ(sel.blockList()->value().toStdString(), "U");
    EXPECT_EQ(sel.fromNumber()->text().toStdString(), "1");
    EXPECT_EQ(sel.toNumber()->text().toStdString(), "999999");
    EXPECT_EQ(sel.fromDate()->text().toStdString(), "15.03.2024");
    EXPECT_EQ(sel.toDate()->text().toStdString(), "15.03.2024");
    EXPECT_TRUE(sel.duplicatesCheck()->isChecked());
    EXPECT_EQ(sel.fromNumber()->toolTip().toStdString(), "vyhledá věty jen s tímto číslem dokladu");
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.released());
  });
  int shown = -1;
  host.script("u2denahr", [&](formular& f) {
    shown = dynamic_cast<ui::u2denahr&>(f).grid()->model()->rowCount();
    f.release();
  });
  expectQuestion(kPrintQuestion, kNo);
  expectQuestion(kPostQuestion, kYes);
  open("odfa", false, folderText());
  // Two rows in the preview become one row of the book and two journal lines.
  EXPECT_EQ(shown, 2);
  auto b = book({"porci", "blok"});
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]["porci"], "1");
  EXPECT_EQ(journal().size(), 2u);
  EXPECT_FALSE(s.data().isOpen("odfapr1"));
  EXPECT_EQ(s.data().selected()->alias(), "odfa");
}

// The folder holds "ODFAPR.DBF": the screen finds it and the import books it.
TEST_F(TransferScreen, ATransferFileNamedInCapitalsImports) {
  write({header(1, "1", kMarch15, m(100), m(21), "K1"), item(1, "1", kMarch15, m(100), m(21))});
  // On a file system that tells case apart, a search for the exact name odfapr.dbf would find
  // nothing here.
  capitalize(TransferTable::Rows);
  host.script("u2vybint", [&](formular& f) { dynamic_cast<ui::u2vybint&>(f).okButton()->click(); });
  host.script("u2denahr", [&](formular& f) { f.release(); });
  expectQuestion(kPrintQuestion, kNo);
  expectQuestion(kPostQuestion, kYes);
  open("odfa", false, folderText());
  EXPECT_EQ(book({"porci"}).size(), 1u);
  EXPECT_EQ(journal().size(), 2u);
}

TEST_F(TransferScreen, TheSelectionOfIpraAndIvbStartsWithoutADateAndDuplicatesOff) {
  write({header(1, "1", Date::ymd(2024, 1, 2), m(100), m(21), "K1")});
  for (int customer : {kCustomerIpra, kCustomerIvb}) {
    s.values().set("qmain", customer);
    host.script("u2vybint", [&](formular& f) {
      auto& sel = dynamic_cast<ui::u2vybint&>(f);
      EXPECT_EQ(sel.fromDate()->text().toStdString(), "");
      EXPECT_FALSE(sel.duplicatesCheck()->isChecked());
      sel.okButton()->click();
    });
    // The two customers part after the selection: ipra stops at the message about faktpr.dbf, ivb
    // goes on to the preview and both questions.
    if (customer == kCustomerIpra) {
      // ipra reads the printable files of the folder too.
      expectMessage("Soubor faktpr.dbf " + folderText() + "faktpr.dbf nebyl nalezen, faktury nebyly zapsány");
    } else {
      host.script("u2denahr", [&](formular& f) { f.release(); });
      expectQuestion(kPrintQuestion, kNo);
      expectQuestion(kPostQuestion, kNo);
    }
    open("odfa", false, folderText());
  }
}

TEST_F(TransferScreen, KestapRunsTheDirectImportWithoutSelection) {
  s.values().set("qmain", kCustomerKestap);
  for (const char* n : {"qpohimp", "qvynimp", "qpokimp", "qdpvimp"}) s.values().set(n, std::string("311.00"));
  write({{{"porci", Decimal(1)}, {"blok", std::string("1")}, {"zpupla", std::string("U")}, {"castka", m(100)},
          {"datum", kMarch15}}});
  expectQuestion(kDirectQuestion, kYes);
  open("odfa", false, folderText());
  EXPECT_EQ(book({"porci"}).size(), 1u);
  // The list of opened screens shows that neither the selection nor the preview came up.
  EXPECT_EQ(host.opened, (std::vector<QString>{"vybcest1"}));
}

TEST_F(TransferScreen, TheReceivedImportBooksThroughItsPreview) {
  firm.add("doklady", {{{"druh", "FD"}, {"pmddph", "343.11"}}});
  // The book's last number is 41, so the imported document 900 is expected as 42, in the book and
  // in the journal.
  firm.add("dofa", {{{"porci", 41}, {"blok", "1"}, {"zpupla", "U"}, {"datum", kMarch15}, {"vars", "X"}}});
  Fields h = header(900, "R1", kMarch15, m(1000), m(210), "");
  h["zpupla"] = std::string("P");
  Fields it = item(900, "R1", kMarch15, m(1000), m(210), "321.00");
  it["zpupla"] = std::string("P");
  it["md"] = std::string("501.00");
  write({h, it});
  host.script("u2vybint", [&](formular& f) {
    EXPECT_EQ(dynamic_cast<ui::u2vybint&>(f).blockList()->value().toStdString(), "1");
    dynamic_cast<ui::u2vybint&>(f).okButton()->click();
  });
  host.script("u2denahr", [&](formular& f) {
    EXPECT_EQ(dynamic_cast<ui::u2denahr&>(f).grid()->model()->rowCount(), 2);
    f.release();
  });
  int printed = -1;
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), kCheckListReport);
    EXPECT_EQ(s.values().text("hdh"), kImportHeading + "1");
    // Counted while the dialog is open, since the work copy odfapr1 is closed once the import
    // ends.
    printed = static_cast<int>(s.data().selected()->countVisible());
    f.release();
  });
  // Yes to the print question is what brings up frmTiskset; the tests that answer No queue no
  // script for it.
  expectQuestion(kPrintQuestion, kYes);
  expectQuestion(kPostQuestion, kYes);
  open("dofa", false, folderText());
  EXPECT_EQ(printed, 2);
  db::Table& dofa = firm.table("dofa");
  dofa.refresh();
  // Without an order the bottom is the row stored last, which is the imported one.
  dofa.setOrder("");
  ASSERT_TRUE(dofa.goBottom());
  EXPECT_EQ(dofa.number("porci"), Decimal(42));
  std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0].kind, "FD");
  EXPECT_EQ(j[0].number, "42");
  EXPECT_FALSE(s.data().isOpen("odfapr1"));
  EXPECT_EQ(s.data().selected()->alias(), "dofa");
}

}  // namespace
}  // namespace obr::exchange::tests
