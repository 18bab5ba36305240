// "XML Drulo" of the issuing form's EDI edition and its dialog "xmldrulo",
// driven as a user drives them.

#include "invoices/issuing/screens/edi_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "invoices/issuing/edi_export.h"
#include "invoices/issuing/issuing_firm.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "runtime/dialog_service.h"
#include "runtime/dialogs.h"
#include "runtime/db/workspace.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::invoices::ui;
using obr::ui::formular;
using test::money;
namespace fs = std::filesystem;

namespace {

// Each test drives two nested screens: the form's button opens the dialog, whose script runs
// before the click returns. Both scripts work on the session, header and folder held here.
class EdiDialog : public ::testing::Test {
 protected:
  EdiDialog() {
    firm.header().set("cdodav", std::string("D-77"));
    firm.header().set("prilohy", 0);
    EXPECT_TRUE(firm.header().commit().ok);
    v.set("QEDIIDODB", std::string("8590000000001"));
    v.set("QJAZYK", std::string("E"));
    v.set("Qtityfa", 2);
    firm.addLine("Servis", money(10000), money(12100), 21);
    fs::create_directory(folder);
  }

  // The EDI edition with `drive` run in its dialog.
  // A written file leaves the header's delivery-note number "0" pending,
  // which the form asks about when it closes (the test does not store it).
  void exportWith(const std::function<void(xmldrulo&)>& drive, bool written = true) {
    // Both scripts have to be registered before open_u21vystfa runs, since opening the form plays
    // the first and its button click the second.
    host.script("U21VYSTFA", [this, written](formular& f) {
      auto& form = static_cast<u18vystfa&>(f);
      form.setEdiFolder(folder);
      form.buttonNamed("cmdXmlDrulo")->click();
      // The constructor set "E" and 2, so these checks show that the language and the type have
      // been switched by the time the dialog is closed.
      EXPECT_EQ(v.text("QJAZYK"), "C");
      EXPECT_EQ(v.number("Qtityfa"), Decimal(1));
      EXPECT_EQ(form.languageChoice()->value(), 1);
      // The answer must be queued before cancelKey, which brings up the question.
      if (written) firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
      if (!form.released()) form.cancelKey();
    });
    host.script("xmldrulo", [drive](formular& f) { drive(static_cast<xmldrulo&>(f)); });
    open_u21vystfa(s, host);
    // A script still waiting would mean that one of the two screens did not open, and its checks
    // did not run.
    EXPECT_EQ(host.waiting(), 0u);
  }

  test::IssuingFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
  obr::ui::ScriptedScreenHost host;
  test::TempDir root;
  // Built from root, so it must stay declared after it.
  fs::path folder = root.path() / "OBWIN";
};

TEST_F(EdiDialog, TheDialogWritesTheFileAgainAfterAChangeAndStaysOpen) {
  // The document number 17/24 appears in the file name with a hyphen.
  const fs::path file = folder / "DRULO17-24.XML";
  const std::string created = invoices::kEdiCreated + file.string();
  exportWith([&](xmldrulo& d) {
    EXPECT_EQ(d.windowTitle(), "Doplnění údajů pro export faktury do XML DRULO");
    // The defaults, from the header and the settings.
    EXPECT_EQ(d.field("XSEdiIDFrom")->text().trimmed(), "D-77");
    EXPECT_EQ(d.field("XSEdiIDTo")->text(), "8590000000001");
    EXPECT_EQ(d.field("XSUniqDocNo")->text().trimmed(), "17/24");
    EXPECT_EQ(d.field("XSPartCode")->text().trimmed(), "D-77");
    EXPECT_TRUE(d.field("XSInterchangeRef")->text().isEmpty());
    EXPECT_EQ(d.typeList()->value(), "380");
    EXPECT_EQ(d.indicationList()->value(), "S");
    // The button stored the attachment count before the dialog opened.
    {
      // A separate workspace reads the table from disk, so a value merely pending in the form's
      // own workspace would not pass. The constructor had stored 0.
      db::Workspace other;
      db::Table& h = other.open(data::tableFile(*data::Catalogue::instance().find("faktury"), firm.dir.path()));
      ASSERT_TRUE(h.goTop());
      EXPECT_EQ(h.number("prilohy"), Decimal(1));
    }
    d.field("XSInterchangeRef")->setText("  PRVNI ");
    firm.dialogs.expect(created, Icon::Information, {kOk}, kOk);
    d.createButton()->click();
    EXPECT_FALSE(d.released());
    // The entry is stored in the shared values without its outer blanks.
    EXPECT_EQ(v.text("XSInterchangeRef"), "PRVNI");
    d.field("XSInterchangeRef")->setText("DRUHA");
    // The second export changes both a field and the list, so the file can be told apart from the
    // first one.
    ASSERT_TRUE(d.typeList()->setValue("381"));
    firm.dialogs.expect(created, Icon::Information, {kOk}, kOk);
    d.createButton()->click();
    d.endButton()->click();
    EXPECT_TRUE(d.released());
  });
  // Two exports leave one entry in the folder: the second replaced the first file rather than
  // adding another.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("<InterchangeRef>DRUHA</InterchangeRef>"), std::string::npos);
  EXPECT_NE(bytes.find("TypeIdentifier=\"381\""), std::string::npos);
  // The total comes from the single line added by the constructor, 121.00 with VAT.
  EXPECT_NE(bytes.find("<InvoiceTotal>121.00</InvoiceTotal>"), std::string::npos);
  // The values stay after the dialog.
  EXPECT_EQ(v.text("XSTypeIdentifier"), "381");
}

TEST_F(EdiDialog, AMissingFolderIsSaidAndNothingIsWritten) {
  // This plain remove works because the folder is still empty.
  fs::remove(folder);
  // Passing false leaves out the save question: with no file written, no delivery-note number is
  // pending when the form closes.
  exportWith([&](xmldrulo& d) {
    firm.dialogs.expect("Složka " + folder.string() + " neexistuje, soubor XML nebyl vytvořen", Icon::Information,
                        {kOk}, kOk);
    d.createButton()->click();
    d.endButton()->click();
  }, false);
  // The export must not create the missing folder by itself.
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
