// The single customers' import screens: the dealer file "vybcest7", the
// outside invoicing tables "vybcest8" and the POHODA invoice text "vybcestf".
#include "exchange/screens/customer_imports.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QTest>

#include "exchange/exchange_fixture.h"
#include "exchange/screens/import_preview.h"
#include "exchange/screens/transfer_screen.h"
#include "runtime/screens/screen_host.h"

namespace obr::exchange::tests {
namespace {

using obr::ui::formular;

class CustomerScreens : public TransferFixture {
 protected:
  // The root is where the file picker starts when the set folder is not on this machine, and where
  // INVOICES.TXT is offered from.
  CustomerScreens() { s.values().set("qroot", firm.dir.path().string() + "/"); }
  // Runs the scripted handler in place of a user when a screen opens, so each script has to be set
  // before the open call.
  obr::ui::ScriptedScreenHost host;
};

TEST_F(CustomerScreens, TheDealerFileChoice) {
  s.values().set("Qexport", false);
  // "OK" without the picker hands the setting's folder.
  s.values().set("QDMSCESTA", std::string("c:\\_dms\\out\\"));
  host.script("vybcest7", [&](formular& f) {
    // A cast to a reference throws when another screen was opened, so a mix-up fails here at once.
    auto& c = dynamic_cast<ui::vybcest7&>(f);
    EXPECT_EQ(f.windowTitle().toStdString(), "Výběr adresáře pro import dat");
    EXPECT_EQ(c.fileField()->text().toStdString(), "c:\\_dms\\out\\");
    c.okButton()->click();
  });
  ui::open_vybcest7(s, host);
  EXPECT_EQ(s.values().text("cdos"), "c:\\_dms\\out\\");
  EXPECT_EQ(s.values().text("Qfapath"), "c:\\_dms\\out\\");
  // "Storno" keeps cdos.
  s.values().set("cdos", std::string("/drive/stary.dbf"));
  host.script("vybcest7", [&](formular& f) { QTest::keyClick(&f, Qt::Key_Escape); });
  ui::open_vybcest7(s, host);
  EXPECT_EQ(s.values().text("cdos"), "/drive/stary.dbf");
  // A picked file; then a cancelled picker, which is told and leaves cdos empty.
  s.values().set("QDMSCESTA", firm.dir.path().string() + "/");
  // The answers are used up in order: the first picker returns a file, the second is cancelled.
  firm.dialogs.fileAnswers = {std::string("/dms/prodej.dbf"), std::nullopt};
  host.script("vybcest7", [&](formular& f) {
    auto& c = dynamic_cast<ui::vybcest7&>(f);
    c.findButton()->click();
    EXPECT_EQ(c.fileField()->text().toStdString(), "/dms/prodej.dbf");
    c.okButton()->click();
  });
  ui::open_vybcest7(s, host);
  EXPECT_EQ(s.values().text("cdos"), "/dms/prodej.dbf");
  firm.dialogs.expect(ui::kChooseFolderAgain, Icon::Information, {kOk}, kOk, ui::kFolderChoiceTitle);
  host.script("vybcest7", [&](formular& f) {
    auto& c = dynamic_cast<ui::vybcest7&>(f);
    c.findButton()->click();
    c.okButton()->click();
  });
  ui::open_vybcest7(s, host);
  // The cancelled choice also wipes the path picked before, so a later import cannot run on the
  // old file.
  EXPECT_EQ(s.values().text("cdos"), "");
  // The picker starts in the setting's folder where this machine has it, else in the installation root.
  EXPECT_EQ(firm.dialogs.fileStartDirs, (std::vector<std::string>{firm.dir.path().string() + "/", firm.dir.path().string() + "/"}));
  // The Windows path does not exist on the test machine, so the root takes its place.
  EXPECT_EQ(ui::pickerStart(s, "c:\\_dms\\out\\"), firm.dir.path().string() + "/");
}

TEST_F(CustomerScreens, TheOutsideTablesOpenAfterTheCodePageChoice) {
  const std::filesystem::path folder = firm.dir.path() / "ipra";
  std::filesystem::create_directories(folder);
  s.values().set("QIPRACESTA", folder.string());
  // Used twice, once before the tables exist and once after, so the same confirmation shows both
  // outcomes.
  auto confirm = [&] {
    host.script("vybcest8", [&](formular& f) {
      auto& c = dynamic_cast<ui::vybcest8&>(f);
      EXPECT_EQ(c.folderField()->text().toStdString(), folder.string());
      c.okButton()->click();
    });
    ui::open_vybcest8(s, host);
  };
  // Without FA1A010.DBF nothing is opened or shown.
  confirm();
  // The paths are stored even though the files are not there.
  EXPECT_EQ(s.values().text("cdos"), folder.string() + "/FA1A010.DBF");
  EXPECT_EQ(s.values().text("cdos1"), folder.string() + "/FA1A030.DBF");
  for (const char* t : {"FA1A030", "FA1A010", "PO1A010"}) EXPECT_FALSE(s.data().isOpen(t)) << t;
  for (const char* name : {"FA1A010.DBF", "FA1A030.DBF", "PO1A010.DBF"}) {
    db::Workspace ws;
    // One column is enough, because the screen just opens the tables. The workspace ends with each
    // pass and gives up its exclusive hold before the screen needs the file.
    ws.create(folder / name, {{"cislo", db::FieldType::Character, 10}}, "w", db::OpenMode{.exclusive = true});
  }
  // Two questions are scripted for three tables: none is expected for FA1A030.
  for (const char* t : {"FA1A010", "PO1A010"})
    firm.dialogs.expect("Kódová stránka tabulky " + std::string(t), Icon::Question, {"852", "895", "1250", "437"}, "852",
                        ui::kCodePageTitle);
  confirm();
  for (const char* t : {"FA1A030", "FA1A010", "PO1A010"}) EXPECT_TRUE(s.data().isOpen(t)) << t;
  ASSERT_GE(firm.dialogs.asked.size(), 2u);
  // The default is given by position, and 0 is the first button, "852".
  EXPECT_EQ(firm.dialogs.asked.back().defaultButton, 0);
  // An empty folder is refused.
  firm.dialogs.expect(ui::kChooseFolderAgain, Icon::Information, {kOk}, kOk, ui::kFolderChoiceTitle);
  host.script("vybcest8", [&](formular& f) {
    auto& c = dynamic_cast<ui::vybcest8&>(f);
    // A path of blanks counts as empty.
    c.folderField()->setText(QStringLiteral("  "));
    c.okButton()->click();
  });
  ui::open_vybcest8(s, host);
}

TEST_F(CustomerScreens, TheInvoiceTextChoiceRefusesAnEmptyPath) {
  // Cancelling the picker empties the field, so the path offered at first is gone when OK is
  // clicked.
  firm.dialogs.fileAnswers = {std::nullopt};
  // The two clicks below bring the same text twice under different titles.
  firm.dialogs.expect(ui::kChooseImportAgain, Icon::Information, {kOk}, kOk, ui::kImportChoiceTitle);
  firm.dialogs.expect(ui::kChooseImportAgain, Icon::Information, {kOk}, kOk, ui::kImportFilesTitle);
  host.script("vybcestf", [&](formular& f) {
    auto& c = dynamic_cast<ui::vybcestf&>(f);
    EXPECT_EQ(f.windowTitle().toStdString(), "Výběr adresáře pro import dat");
    EXPECT_EQ(c.fileField()->text().toStdString(), firm.dir.path().string() + "/INVOICES.TXT");
    c.findButton()->click();
    EXPECT_EQ(c.fileField()->text().toStdString(), "");
    c.okButton()->click();
    // The screen closes even though the path was refused; the user has to open it again.
    EXPECT_TRUE(f.released());
  });
  ui::open_vybcestf(s, host);
  // Nothing but the choice was opened, so the refused path led to no preview.
  EXPECT_EQ(host.opened, (std::vector<QString>{"vybcestf"}));
  host.script("vybcestf", [&](formular& f) { dynamic_cast<ui::vybcestf&>(f).cancelButton()->click(); });
  ui::open_vybcestf(s, host);
  EXPECT_TRUE(s.values().logical("QQNAVRATU2"));
}

TEST_F(CustomerScreens, TheInvoiceTextIsRecordedThroughThePreview) {
  firm.add("bloky", {{{"blok", "A"}, {"pohimp", "311.05"}, {"vynimp", "604.05"}}});
  // The number before the one imported below, so the expected 41 continues the block.
  firm.add("odfa", {{{"porci", 40}, {"blok", "A"}, {"vars", "X"}, {"zpupla", "U"}}});
  std::string content = "2024000041\t\t41\t\t\t\t29.03.2024\t15.03.2024\tP";
  // The text above fills columns 1 to 9. Each pass starts the next column with a tab, so i is the
  // column number counted from 1, and columns 16, 51 and 56 get the customer, 21 and 100.
  for (int i = 10; i <= 56; ++i) {
    content += '\t';
    if (i == 16) content += "Odběratel";
    if (i == 51) content += "21";
    if (i == 56) content += "100";
  }
  // Binary mode keeps the line end exactly as given, and the temporary stream closes the file
  // before the screen reads it.
  std::ofstream(firm.dir.path() / "INVOICES.TXT", std::ios::binary) << text::fromUtf8(content + "\r\n");
  host.script("vybcestf", [&](formular& f) { dynamic_cast<ui::vybcestf&>(f).okButton()->click(); });
  // The preview opens once the choice is confirmed. Releasing it lets the import go on to its two
  // questions.
  host.script("u2denahr", [&](formular& f) {
    EXPECT_EQ(dynamic_cast<ui::u2denahr&>(f).grid()->model()->rowCount(), 1);
    f.release();
  });
  expectQuestion(kPrintQuestion, kNo);
  expectQuestion(kPostQuestion, kYes);
  ui::open_vybcestf(s, host);
  // The range of numbers starts at the new invoice and has no real upper end.
  EXPECT_EQ(s.values().number("qporci1"), Decimal(41));
  EXPECT_EQ(s.values().number("qporci2"), Decimal(999999));
  EXPECT_TRUE(s.values().logical("qnavrat"));
  auto b = book({"porci", "predmet"});
  // The row added above and the imported one, which therefore stands at index 1.
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1]["porci"], "41");
  EXPECT_EQ(b[1]["predmet"], "Odběratel,");
  EXPECT_EQ(journal().size(), 2u);
}

}  // namespace
}  // namespace obr::exchange::tests
