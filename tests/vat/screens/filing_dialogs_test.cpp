// Writing the VAT filings from their forms: file dialog, checks, messages.
#include "vat/screens/filing_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"
#include "support/temp_dir.h"
#include "vat/filings/filing_firm.h"

using namespace obr;
using namespace obr::vat::ui;
namespace fs = std::filesystem;

namespace {

// Writes the VAT return, the control statement and the sales list to XML and checks the whole way
// from the file dialog to the bytes on disk. A test typically queues its file answers and expected
// messages on the firm's scripted dialogs, calls the write function, then reads the temporary
// folder and the stored record. The queue has to be filled before the call, because the dialogs
// are answered while the function runs. One test uses a second session with recording dialogs
// instead, so that it can make a disk write fail and look through the messages afterwards.
const std::string kPortal = "https://portal.example/podani";

class FilingDialogs : public ::testing::Test {
 protected:
  FilingDialogs() {
    s.values().set("QEPOADRESA", kPortal);
    s.values().set("QEPOSCHEMA", test::schemaFolder().string());
    s.values().set("Qkamimp", std::string("                    "));
    s.values().set("qdphvyk", 1);
    s.values().set("qdphplat", 1);
  }
  // The dialogs' messages tell whether the file was checked against the schemas.
  void SetUp() override {
    // A skip in SetUp leaves out the body of every test in the fixture, including those that
    // refuse the filing before a file exists.
    if (test::schemaFolder().empty()) GTEST_SKIP() << test::kNoPortalSchemas;
  }
  // Queues one message with its exact text, icon, buttons and title, and answers it with OK. A
  // refusal differs from a success only in the warning icon.
  void done(const std::string& text) { firm.dialogs.expect(text, Icon::Information, {"OK"}, "OK", kExportTitle); }
  void refused(const std::string& text) { firm.dialogs.expect(text, Icon::Warning, {"OK"}, "OK", kExportTitle); }

  test::FilingFirm firm;
  // Bound to the firm's session, so firm has to be declared first: members are initialised in the
  // order of their declaration.
  Session& s = firm.s;
  test::TempDir out;
};

TEST_F(FilingDialogs, TheReturnIsWrittenUnderTheChosenNameWithXmlAdded) {
  // The answers are used in order: the first call gets the cancelled dialog, the second a name
  // without an extension, which ends up on disk as DPH-2024-03.xml.
  firm.dialogs.fileAnswers = {std::nullopt, (out / "DPH-2024-03").string()};
  EXPECT_FALSE(writeReturnFiling(s, false));  // cancelled: nothing shown, nothing written
  EXPECT_TRUE(fs::is_empty(out.path()));
  done(kReturnDone);
  EXPECT_TRUE(writeReturnFiling(s, true));
  EXPECT_EQ(firm.dialogs.fileTitles.back(), kFileTitle);
  const std::string bytes = test::readFile(out / "DPH-2024-03.xml");
  EXPECT_NE(bytes.find("trans=\"N\""), std::string::npos);
  OBR_EXPECT_VALID_FILING(bytes, "dphdp3_epo2.xsd");
  // Nothing is stored by writing the filing.
  EXPECT_FALSE(firm.dph().hasChanges());
}

TEST_F(FilingDialogs, WithoutTheSchemaFolderTheMessageSaysTheFileWasNotCheckedAgainstIt) {
  s.values().set("QEPOSCHEMA", std::string());
  firm.dialogs.fileAnswers = {(out / "DPH.xml").string()};
  // The message is the usual success text with the notice appended, so the file is still written
  // and the function still returns true.
  done(kReturnDone + kNotAgainstSchema);
  EXPECT_TRUE(writeReturnFiling(s, false));
  EXPECT_TRUE(fs::exists(out / "DPH.xml"));
}

TEST_F(FilingDialogs, AnInvalidReturnWritesNothingAndNamesTheField) {
  { std::ofstream(out / "DPH.xml") << "puvodni"; }
  // With the office number blank the return is refused. The old content of the target must
  // survive, which shows that the file is not opened for writing before the checks have passed.
  firm.set("finurad", std::string());
  firm.dialogs.fileAnswers = {(out / "DPH.xml").string()};
  refused("Soubor nebyl vytvořen. Věta VetaP, údaj c_ufo (\"Číslo Fin.úřadu\") není vyplněn.");
  EXPECT_FALSE(writeReturnFiling(s, false));
  EXPECT_EQ(test::readFile(out / "DPH.xml"), "puvodni");
}

TEST_F(FilingDialogs, TheControlStatementStoresTheHeaderAndOpensInTheExportFolder) {
  // The trailing blanks imitate a padded stored value; the dialog must start in the trimmed path.
  s.values().set("Qkamimp", out.path().string() + "   ");
  firm.dialogs.fileAnswers = {std::nullopt};
  EXPECT_FALSE(writeControlStatementFiling(s, vat::filings::StatementKind::Regular));
  EXPECT_EQ(firm.dialogs.fileStartDirs.back(), out.path().string());
  EXPECT_EQ(firm.dialogs.fileTitles.back(), kStatementFileTitle);

  // Set only in the buffer at this point. Reading diskValue after the call therefore proves that
  // writing the statement stored the header.
  firm.dph().set("sestavil", std::string("Eva Malá"));
  firm.dialogs.fileAnswers = {(out / "KH.xml").string()};
  done(kStatementDone + kPortal);
  EXPECT_TRUE(writeControlStatementFiling(s, vat::filings::StatementKind::Corrective));
  EXPECT_EQ(text::trim(firm.dph().diskValue("sestavil").text()), "Eva Malá");
  EXPECT_EQ(text::trim(firm.dph().diskValue("ucel").text()), "Řádné");  // the return keeps its name
  const std::string bytes = test::readFile(out / "KH.xml");
  // The corrective kind shows in the file as form O, while the record's own ucel stays as it was.
  EXPECT_NE(bytes.find("khdph_forma=\"O\""), std::string::npos);
  OBR_EXPECT_VALID_FILING(bytes, "dphkh1_epo2.xsd");
}

// Answers the file dialog and records every message.
class RecordingDialogs final : public DialogService {
 public:
  // Gives the same answer to any question without checking it, so an unexpected message does not
  // fail here but stays in asked for the test to inspect.
  int ask(const Question& q) override {
    asked.push_back(q.text);
    return 0;
  }
  void status(const std::string&) override {}
  void busy(const std::string&) override {}
  std::optional<Date> calendar(Date, int, int) override { return std::nullopt; }
  std::optional<std::string> openFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override {
    return file;
  }
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::string file;
  std::vector<std::string> asked;
};

TEST_F(FilingDialogs, AStatementWhoseHeaderCannotBeStoredIsNotWritten) {
  RecordingDialogs dialogs;
  dialogs.file = (out / "KH.xml").string();
  // The session is given plain pointers to the clock and the dialogs. Both are created before it
  // and so are destroyed after it.
  SessionOptions o{.clock = &firm.clock, .dialogs = &dialogs};
  o.data.hook = [](db::IoPoint p, const std::string& path) {
    // Only writes to a path containing DPH11 fail, and the path is upper-cased first so that its
    // letter case does not matter. Reads and other files work as usual, which confines the failure
    // to storing the header.
    if (p == db::IoPoint::Write && text::upper(path).find("DPH11") != std::string::npos)
      throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal", EIO);
  };
  Session failing(o);
  failing.values().set("qroot", firm.dir.path().string());
  failing.values().set("qdirfir", std::string());
  failing.values().set("QEPOADRESA", kPortal);
  db::Table& dph =
      failing.data().open(data::tableFile(*data::Catalogue::instance().find("dph"), firm.dir.path()), "dph");
  dph.goTop();
  // Leaves an edit pending, so that the statement has a header to store and runs into the failing
  // write.
  dph.set("sestavil", std::string("Eva Malá"));

  EXPECT_FALSE(writeControlStatementFiling(failing, vat::filings::StatementKind::Regular));
  EXPECT_FALSE(fs::exists(out / "KH.xml"));
  ASSERT_FALSE(dialogs.asked.empty());
  // Searching backwards from position 0 is a prefix test: the message must begin with the record
  // and table, and what follows is left open.
  EXPECT_EQ(dialogs.asked.front().rfind("Není možné uložit větu 1, DPH", 0), 0u) << dialogs.asked.front();
  for (const std::string& t : dialogs.asked) EXPECT_EQ(t.find("Soubor byl vytvořen"), std::string::npos);
}

TEST_F(FilingDialogs, AReverseChargeRowWithoutItsDateWritesNoStatement) {
  // The row has its document number and supplier but no duzp; the refusal must name both the
  // document and the empty field.
  firm.add("khb1", {{{"c_evid_dd", "PF-368"}, {"dic_dod", "33333333"}}});
  firm.dialogs.fileAnswers = {(out / "KH.xml").string()};
  refused("Soubor nebyl vytvořen. Věta VetaB1, doklad PF-368, údaj duzp není vyplněn.");
  EXPECT_FALSE(writeControlStatementFiling(s, vat::filings::StatementKind::Regular));
  EXPECT_FALSE(fs::exists(out / "KH.xml"));
}

TEST_F(FilingDialogs, TheSalesListNeedsRows) {
  // Only the header row exists here, so the hint is followed by the message about no rows. The
  // second half adds one row of 5000, which must come back as the sum in the file.
  firm.add("u2sh2dph", {{{"obdobi", "03"}, {"datum", Date::ymd(2024, 4, 15)}}});
  firm.dialogs.expect(kSalesListHint, Icon::Information, {"OK"}, "OK", kInfoTitle);
  firm.dialogs.expect(kNoSalesRows, Icon::Information, {"OK"}, "OK", kSalesListTitle);
  firm.dialogs.fileAnswers = {(out / "SHV.xml").string()};
  EXPECT_FALSE(writeSalesListFiling(s));
  EXPECT_FALSE(fs::exists(out / "SHV.xml"));

  firm.add("u2sh3dph", {{{"cisrad", 1}, {"kodzeme", "DE"}, {"dic", "DE123456789"}, {"kodpln", "0"}, {"pocpln", 2},
                         {"celkhod", 5000}}});
  firm.dialogs.expect(kSalesListHint, Icon::Information, {"OK"}, "OK", kInfoTitle);
  done(kSalesListDone + kPortal);
  firm.dialogs.fileAnswers = {(out / "SHV").string()};
  EXPECT_TRUE(writeSalesListFiling(s));
  const std::string bytes = test::readFile(out / "SHV.xml");
  EXPECT_NE(bytes.find("suma_pln=\"5000\""), std::string::npos);
  OBR_EXPECT_VALID_FILING(bytes, "dphshv_epo2.xsd");
}

}  // namespace
