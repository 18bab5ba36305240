// The firm list: choosing a firm, the empty list, and adding a firm from the
// template folder.
#include "shell/firms.h"

#include <fstream>

#include "installation_fixture.h"
#include "shell/element_denials.h"
#include "shell/installation_settings.h"

using namespace obr;
using namespace obr::shell;

namespace {

// Writes firm rows into U2USER through a separate opening of the table, then checks what the
// session makes of them. A successful choice must fill the session's values, firm folder and
// denials together, while a refused one must leave earlier values alone. Folders, rows and denials
// therefore have to be in place before a firm is chosen. Adding a firm is checked both on disk and
// in the list, since the new folder and its row must agree.
class FirmsTest : public test::InstallationTest {
 protected:
  void addFirm(const std::string& folder, const std::string& name, const std::string& ico) {
    addRow("U2USER", {{"qdirfir", folder},
                      {"qfirma", name},
                      {"qfirma1", name + " s.r.o."},
                      {"qico", ico},
                      {"qdic", "CZ" + ico},
                      {"qulice", "Dlouhá 5"},
                      {"qobec", "Brno"},
                      {"qpsc", "602 00"},
                      {"qtypuce", "PU"},
                      {"qucet", "685.09864"},
                      {"qcentr", true}});
  }
};

TEST_F(FirmsTest, AnEmptyListEndsTheStart) {
  EXPECT_FALSE(hasFirms(s()));
  FirmResult r = chooseFirstFirm(s());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kNoFirms);
}

TEST_F(FirmsTest, ChoosingAFirmSetsItsIdentityFolderAndDenials) {
  makeFirmFolder("P1");
  makeFirmFolder("P2");
  addFirm("P1", "Alfa", "12345678");
  addFirm("P2", "Beta", "87654321");
  settings.administrators = {"spravce"};
  ASSERT_EQ(saveSettings(root, settings), "");
  s().values().set("qloginjm", "spravce");
  // The element is registered before it is denied. The denial names folder P2 only, so choosing P1
  // first must leave the session's denials empty and choosing P2 must bring this one in.
  ASSERT_EQ(addSecuredElement(s(), {"U2", "frmDenik.cmdZrus", ""}), "");
  ASSERT_EQ(denyElement(s(), "spravce", "U2", "P2", "frmDenik.cmdZrus", Denial::Hide), "");

  FirmResult first = chooseFirstFirm(s());
  ASSERT_TRUE(first.ok) << first.message;
  EXPECT_EQ(first.folder, "P1");
  // Values keep the padding of the stored field: 11 characters of name and 29 blanks make 40.
  EXPECT_EQ(s().values().text("qfirma1"), std::string("Alfa s.r.o.").append(29, ' '));
  EXPECT_TRUE(s().denied().empty());

  // The account under check of the journal is not the firm's bank account.
  s().values().set("Qucet", std::string("   ."));
  // The folder is asked for in lower case but found as P2, and the session then uses the spelling
  // of the list.
  FirmResult second = chooseFirm(s(), "p2");
  ASSERT_TRUE(second.ok) << second.message;
  EXPECT_EQ(s().values().text("Qucet"), "   .");
  const std::vector<std::pair<std::string, std::string>> identity = {
      {"qfirma", "Beta"},  {"qfirma1", "Beta s.r.o."}, {"qico", "87654321"}, {"qdic", "CZ87654321"},
      {"qulice", "Dlouhá 5"}, {"qobec", "Brno"},         {"qpsc", "602 00"},  {"qtypuce", "PU"},
      {"qdirfir", "P2"}};
  for (const auto& [name, want] : identity) EXPECT_EQ(text::trimRight(s().values().text(name)), want) << name;
  EXPECT_EQ(s().values().text("qfirma").size(), 20u);  // as the list stores it
  EXPECT_EQ(s().values().get("qcentr"), db::Value(true));
  EXPECT_EQ(s().values().text("qdata"), (root / "P2").string() + "/");
  EXPECT_EQ(s().firmFolder(), root / "P2");
  ASSERT_NE(s().denied().find("frmDenik.cmdZrus"), nullptr);
  EXPECT_EQ(s().data().get("ZAKAZ").countVisible(), 1u);
}

TEST_F(FirmsTest, AFirmWithoutItsFolderOrJournalIsNotChosen) {
  std::filesystem::create_directories(root / "P1");  // no journal table
  addFirm("P1", "Alfa", "12345678");
  addFirm("P9", "Bez složky", "11111111");
  // A marker value: had a refused choice already begun to copy the firm's identity, it would be
  // overwritten.
  s().values().set("qico", "puvodni");
  EXPECT_FALSE(chooseFirm(s(), "P1").ok);
  EXPECT_FALSE(chooseFirm(s(), "P9").ok);
  EXPECT_FALSE(chooseFirm(s(), "P5").ok);  // not in the list
  EXPECT_EQ(s().values().text("qico"), "puvodni");
}

TEST_F(FirmsTest, AddingAFirmCopiesTheTemplateIntoTheNextFreeFolder) {
  const std::filesystem::path tmpl = root / "P0";
  std::filesystem::create_directories(tmpl / "vnoreny");
  std::ofstream(tmpl / "DENIK.DBF") << "vzor deniku";
  std::ofstream(tmpl / "POZNAMKA.TXT") << "vzor";
  makeFirmFolder("P1");
  // P1 and P3 are taken, so the first new firm must fill the gap at P2 and the second must go on
  // to P4.
  makeFirmFolder("P3");
  addFirm("P1", "Alfa", "12345678");
  addFirm("P3", "Gama", "33333333");

  dialogs.expect(kMakingFirm, Icon::Information, {kOk}, kOk);
  db::Table& list = firmList(s());
  FirmResult r = mnuser(s(), list);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.folder, "P2");
  EXPECT_EQ(test::readFile(root / "P2" / "DENIK.DBF"), "vzor deniku");
  EXPECT_EQ(test::readFile(root / "P2" / "POZNAMKA.TXT"), "vzor");
  EXPECT_FALSE(std::filesystem::exists(root / "P2" / "vnoreny"));
  // After the call the passed table stands on the new row, so its folder can be read without a
  // search.
  EXPECT_EQ(text::trim(list.text("qdirfir")), "P2");
  EXPECT_EQ(list.countVisible(), 3u);

  dialogs.expect(kMakingFirm, Icon::Information, {kOk}, kOk);
  EXPECT_EQ(mnuser(s(), list).folder, "P4");
}

TEST_F(FirmsTest, AddingAFirmWithoutATemplateFolderMakesNothing) {
  addFirm("P1", "Alfa", "12345678");
  FirmResult r = mnuser(s(), firmList(s()));
  EXPECT_FALSE(r.ok);
  // A refusal must leave neither a folder nor a row behind, so the list still counts one firm.
  EXPECT_FALSE(std::filesystem::exists(root / "P2"));
  EXPECT_EQ(firmList(s()).countVisible(), 1u);
}

}  // namespace
