// The screens of the MS-DOS edition: the path form, the direct copy, and the
// firm choice that VYBCESTA opens for an MS-DOS installation.
#include "transfer/screens/dos_screens.h"

#include <gtest/gtest.h>

#include "../dos_fixture.h"
#include "shell/firms.h"
#include "transfer/dos_folders.h"

using namespace obr;
using namespace obr::transfer;
using namespace obr::transfer::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// Each test builds on a small MS-DOS installation with one firm and one invoice, next to an open
// firm in the new program. A test registers its dialog answers and screen handlers first, because
// the handlers run inside host.open, then opens a form and checks session values and the tables on
// disk.
class DosScreens : public test::DosFixture {
 protected:
  DosScreens() {
    // The firm list stays open under the alias USER1 while the screens work; the tests read the
    // same file back through rows(firmFile("U2USER")).
    s.data().open(firmFile("U2USER"), "USER1");
    addDos("bpokl.dbf", {{{"upok", "01"}}});
    addDos("odfa.dbf", {{{"porci", 1}, {"predmet", "Převzatá faktura"}}});
    // This is the task's own firm list in MN/U2. Its dirfir is the plain path \MN\U2\P1, which
    // starts at the MS-DOS root rather than at a drive.
    add(dosRoot / "MN" / "U2" / "user.dbf",
        {{{"nazfir", "Dosová firma"}, {"obec", "Brno"}, {"ico", "22222222"}, {"dirfir", "\\MN\\U2\\P1"},
          {"ulice", "Dlouhá 1"}, {"psc", "60200"}, {"daico", "CZ22222222"}, {"ucet", "1/0100"}, {"banka", "Banka"},
          {"poboc", "Brno"}}},
        true);
    s.values().set("qfirma1", std::string("Cílová firma"));
  }

  // The import's questions, all answered no but the journal's.
  void importQuestions() {
    // The last argument is the scripted answer, so each of these five gets kNo. Call this before
    // chooseDosRoot, which is where the import runs.
    for (const char* q : {"Chceš nahrát adresu klienta ?", "Chceš nahrát adresář ?",
                          "Chceš nahrát jen nezaplacené faktury ?", "Chceš nahrát soubor DOKLADY,DENIK ?",
                          "Chceš nahrát soubor rozvrh ?"})
      dialogs.expect(q, Icon::Question, {kYes, kNo, kCancel}, kNo);
  }

  // VYBCESTA with the MS-DOS root typed and OK pressed.
  void chooseDosRoot() {
    // The handler runs during host.open below. A test that expects PREVUSD has to script it before
    // calling chooseDosRoot, since that screen opens within the same call.
    host.script("VYBCESTA", [&](formular& f) {
      auto& d = static_cast<VYBCESTA&>(f);
      d.sourceField()->setText(QString::fromStdString(dosRoot.string() + "/"));
      // In Qt, setText does not emit editingFinished, so the signal is sent by hand, as if the
      // user had left the field.
      emit d.sourceField()->editingFinished();
      d.okButton()->click();
      EXPECT_TRUE(d.released());
    });
    VYBCESTA form(s, host, newFirm);
    host.open(form);
  }

  obr::ui::ScriptedScreenHost host;
  // The default creates the firm through shell::mnuser and passes on its ok. A test may replace
  // it, but only before chooseDosRoot hands it to the form.
  AddFirm newFirm = [](Session& session, db::Table& list) { return shell::mnuser(session, list).ok; };
};

TEST_F(DosScreens, ThePathFormProposesChoosesAndPutsTheFolderBackOnStorno) {
  // The last two folders stay, with mn and u2 put between them, and the folder above them is
  // dropped: VORN, 2026, P1 becomes 2026, mn, u2, P1. A drive letter is lost, the separator
  // follows the input, and a path with a single folder gives an empty proposal.
  EXPECT_EQ(dos::proposedFolder("\\VORN\\2026\\P1\\"), "\\2026\\mn\\u2\\P1\\");
  EXPECT_EQ(dos::proposedFolder("C:\\VORN\\2026\\P1\\"), "\\2026\\mn\\u2\\P1\\");
  EXPECT_EQ(dos::proposedFolder("/data/OBRATIN/U2_2026/P1/"), "/data/U2_2026/mn/u2/P1/");
  EXPECT_EQ(dos::proposedFolder("/P1/"), "");
  const std::string current = firm.string() + "/";
  const std::string proposal = dos::proposedFolder(current);
  // One answer for each opening of the form: the first picks a folder, and std::nullopt is a file
  // dialog closed without a choice.
  dialogs.fileAnswers = {dosFolder(), std::nullopt};
  dialogs.expect("Nebyla vložena cesta, nebude naplněn minulý rok", Icon::None, {kOk}, kOk, "");
  host.script("u2vzcest", [&](formular& f) {
    auto& p = static_cast<u2vzcest&>(f);
    EXPECT_EQ(f.windowTitle(), "Výběr cesty pro data v DOS Obratinu");
    EXPECT_EQ(p.currentField()->text().toStdString(), current);
    EXPECT_EQ(p.dosField()->text().toStdString(), proposal);
    // These values are set as the form opens, before any button is pressed.
    EXPECT_EQ(s.values().text("qqcestas"), current);
    EXPECT_EQ(s.values().text("cestapam"), current);
    EXPECT_FALSE(s.values().logical("pstorno"));
    p.chooseButton()->click();
    EXPECT_EQ(p.dosField()->text().toStdString(), dosFolder());
    p.okButton()->click();
  });
  u2vzcest chosen(s, host);
  host.open(chosen);
  EXPECT_EQ(s.values().text("qqcestam"), dosFolder());
  EXPECT_EQ(dialogs.fileStartDirs.front(), proposal);

  // Nothing chosen: the proposal empties; Storno puts back the folder before the change.
  host.script("u2vzcest", [&](formular& f) {
    auto& p = static_cast<u2vzcest&>(f);
    p.chooseButton()->click();
    EXPECT_TRUE(p.dosField()->text().isEmpty());
    p.cancelButton()->click();
  });
  u2vzcest cancelled(s, host);
  host.open(cancelled);
  EXPECT_TRUE(s.values().logical("pstorno"));
  // The first form left dosFolder() in qqcestam. The second one starts from the proposal again, so
  // Storno restores that and not the earlier choice.
  EXPECT_EQ(s.values().text("qqcestam"), proposal);
  // The export after a Storno writes nothing.
  const auto before = files(dosRoot);
  // pstorno is still true from the cancelled form, and that is the state u2exp meets here.
  u2exp(s, host);
  EXPECT_TRUE(files(dosRoot) == before);
}

TEST_F(DosScreens, TheRootOfAnMsDosInstallationOpensItsFirmChoiceWithTheFirmListOfTheTask) {
  // Now both lists exist. The one in MN/U2 must win, which shows in the firm name read through
  // OLDUSER and in DOSMULT being true.
  add(dosRoot / "MN" / "USER.DBF", {{{"nazfir", "Společný seznam"}}}, true);
  host.script("PREVUSD", [&](formular& f) {
    EXPECT_EQ(f.windowTitle(), "Převody");
    EXPECT_EQ(text::trim(s.data().get("OLDUSER").text("nazfir")), "Dosová firma");
    static_cast<PREVUSD&>(f).backButton()->click();
  });
  chooseDosRoot();
  EXPECT_TRUE(s.values().logical("DOSVER"));
  EXPECT_TRUE(s.values().logical("DOSMULT"));
  EXPECT_EQ(s.values().text("ODKUD"), dosRoot.string() + "/");

  // Without the task's own list the common one is the firm list.
  fs::remove(dosRoot / "MN" / "U2" / "user.dbf");
  host.script("PREVUSD", [&](formular& f) {
    EXPECT_EQ(text::trim(s.data().get("OLDUSER").text("nazfir")), "Společný seznam");
    static_cast<PREVUSD&>(f).backButton()->click();
  });
  chooseDosRoot();
  // The session is the same as in the first run, so DOSMULT has to be reset from true, not merely
  // left unset.
  EXPECT_FALSE(s.values().logical("DOSMULT"));
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("PREVUSD")), 2);
}

TEST_F(DosScreens, AnAddedFirmTakesTheMsDosRowAndItsData) {
  // This message belongs to creating a firm. The tests that replace newFirm or import into the
  // open firm do not expect it.
  dialogs.expect("Vytvářím databázi ...", Icon::Information, {kOk}, kOk);
  importQuestions();
  host.script("PREVUSD", [&](formular& f) {
    static_cast<PREVUSD&>(f).addButton()->click();
    // The box shows the open firm again.
    EXPECT_EQ(f.findChild<obr::ui::get*>("txtqfirma1")->text().toStdString(), "Cílová firma");
    static_cast<PREVUSD&>(f).backButton()->click();
  });
  chooseDosRoot();
  const test::DosRows list = rows(firmFile("U2USER"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(text::trim(list[0].at("qfirma1").text()), "Cílová firma");
  // The open firm keeps the first row, and the added one is appended with the folder P2.
  EXPECT_EQ(text::trim(list[1].at("qdirfir").text()), "P2");
  EXPECT_EQ(text::trim(list[1].at("qfirma1").text()), "Dosová firma");
  // The MS-DOS row has nothing for qfirma2, so the field is compared untrimmed: all 40 characters
  // must be blanks.
  EXPECT_EQ(list[1].at("qfirma2").text(), std::string(40, ' '));
  EXPECT_EQ(text::trim(list[1].at("qico").text()), "22222222");
  EXPECT_EQ(text::trim(list[1].at("qdic").text()), "CZ22222222");
  EXPECT_EQ(text::trim(list[1].at("qucet").text()), "1/0100");
  // The invoice must land in P2 only; the open firm's own book stays empty.
  EXPECT_EQ(column(firmFile("odfa", root / "P2"), "predmet"), std::vector<std::string>{"Převzatá faktura"});
  EXPECT_TRUE(column(firmFile("odfa"), "predmet").empty());
}

TEST_F(DosScreens, NoFirmAddedImportsNothing) {
  newFirm = [](Session&, db::Table&) { return false; };  // its folder existed
  // Comparing the whole tree under root would also show a half-made P2, not just a changed table.
  const auto before = files(root);
  host.script("PREVUSD", [&](formular& f) {
    static_cast<PREVUSD&>(f).addButton()->click();
    static_cast<PREVUSD&>(f).backButton()->click();
  });
  chooseDosRoot();
  EXPECT_TRUE(files(root) == before);
}

TEST_F(DosScreens, OnlyTheDataIntoTheOpenFirmKeepsItsRowWhenTheNameIsNotTaken) {
  // Answering no protects only the name in the firm list; the import goes on, so its questions
  // follow.
  dialogs.expect("Přepsat název firmy firmou ze staré verze ?", Icon::Question, {kYes, kNo}, kNo, "Převod dat");
  importQuestions();
  host.script("PREVUSD", [&](formular& f) {
    static_cast<PREVUSD&>(f).onlyButton()->click();
    static_cast<PREVUSD&>(f).backButton()->click();
  });
  chooseDosRoot();
  const test::DosRows list = rows(firmFile("U2USER"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(text::trim(list[0].at("qfirma1").text()), "Cílová firma");
  EXPECT_EQ(column(firmFile("odfa"), "predmet"), std::vector<std::string>{"Převzatá faktura"});
}

TEST_F(DosScreens, AFirmFolderLeadingOutOfTheMsDosRootImportsNothing) {
  {
    // The workspace lives only in this block, so the changed row is written and the file closed
    // before the screen opens it.
    db::Workspace ws;
    db::Table& t = ws.open(dosRoot / "MN" / "U2" / "user.dbf", "t");
    ASSERT_TRUE(t.goTop());
    t.set("dirfir", std::string("..\\X"));
    ASSERT_TRUE(t.commit().ok);
  }
  // X exists both in dir and inside the MS-DOS root, so the refusal cannot come from a folder that
  // simply is not there.
  fs::create_directories(dosRoot / "X");
  fs::create_directories(dir / "X");
  const auto before = files(root);
  const std::string missing = "Složka firmy ..\\X v " + dosRoot.string() + "/ nenalezena";
  // One message for each of the two import buttons. No other question is scripted, so the folder
  // must be refused before the name or the import is asked about.
  dialogs.expect(missing, Icon::Critical, {kOk}, kOk, "Převod dat");
  dialogs.expect(missing, Icon::Critical, {kOk}, kOk, "Převod dat");
  host.script("PREVUSD", [&](formular& f) {
    static_cast<PREVUSD&>(f).addButton()->click();
    static_cast<PREVUSD&>(f).onlyButton()->click();
    static_cast<PREVUSD&>(f).backButton()->click();
  });
  chooseDosRoot();
  EXPECT_TRUE(files(root) == before);
}

TEST_F(DosScreens, TheDirectCopyAsksForAFolderFirst) {
  const fs::path target = dir / "kopie";
  fs::create_directories(target);
  // The target starts with the MS-DOS firm's tables, found whatever the case of their names. Its
  // odfa must end with only the open firm's row, so the copy replaces rows instead of adding them.
  for (const char* f : {"dofa.dbf", "odfa.dbf", "rozvrh.dbf", "denik.dbf", "bloky.dbf", "doklady.dbf"})
    fs::copy_file(db::findNoCase(dosFirm, f), target / f);
  addFirm("odfa", {{{"porci", 3}, {"predmet", "Kopie"}}});
  dialogs.expect("Vyberte prosím znovu adresář", Icon::Information, {kOk}, kOk, "Výběr adresáře");
  dialogs.fileAnswers = {target.string()};
  host.script("vybcest4", [&](formular& f) {
    auto& c = static_cast<vybcest4&>(f);
    EXPECT_EQ(f.windowTitle(), "Výběr adresáře pro export dat");
    // With no folder yet, OK gives the message and the screen stays open; it closes only after the
    // find button has filled the field.
    c.okButton()->click();
    EXPECT_FALSE(f.released());
    c.findButton()->click();
    EXPECT_EQ(c.folderField()->text().toStdString(), target.string() + "/");
    c.okButton()->click();
    EXPECT_TRUE(f.released());
  });
  vybcest4 form(s, host);
  host.open(form);
  EXPECT_EQ(dialogs.fileTitles.back(), "Výběr adresáře, kam se uloží všechna data do DOS");
  EXPECT_EQ(column(target / "odfa.dbf", "predmet"), std::vector<std::string>{"Kopie"});
}

}  // namespace
