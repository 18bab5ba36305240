// The numbered texts of the interface language loaded into yxm and yxt.
#include "shell/interface_texts.h"

#include "installation_fixture.h"
#include "shell/installation_tables.h"

using namespace obr;
using namespace obr::shell;

namespace {

using InterfaceTextsTest = test::InstallationTest;

// Fills both text tables with rows of several languages, sets the language in the session and
// loads, so rows of other languages must be left out of the arrays and the counts. Array elements
// are reached by text number, counted from 1.
TEST_F(InterfaceTextsTest, TextsOfTheLanguageGoByNumberScreensIntoYxmPrintsIntoYxt) {
  for (auto [lang, no, text] : std::vector<std::tuple<const char*, int, const char*>>{
           {"E", 53, "  Add "}, {"E", 39, "End"}, {"E", 137, "Print"}, {"C", 53, "Přidat"}, {"D", 200, "Drucken"}})
    addRow("MUTACEU", {{"mutace", lang}, {"cistex", no}, {"text", text}});
  for (auto [lang, no, text] : std::vector<std::tuple<const char*, int, const char*>>{
           {"E", 1, "Invoice"}, {"E", 2, "Date"}, {"E", 5, "Total"}, {"C", 1, "Faktura"}})
    addRow("MUTACE", {{"mutace", lang}, {"cistex", no}, {"text", text}});
  // The language is given in lower case while the rows hold "E"; the two must still match.
  s().values().set("qmutace", "e");

  LoadedTexts n = loadInterfaceTexts(s());
  EXPECT_EQ(n.screenTexts, 3u);
  const ValueArray& yxm = *s().values().findArray("yxm");
  EXPECT_EQ(yxm.rows(), 137u);
  // Stored as "  Add ", so blanks on both sides are removed on loading.
  EXPECT_EQ(yxm.at(53), db::Value("Add"));
  EXPECT_EQ(yxm.at(39), db::Value("End"));
  EXPECT_EQ(yxm.at(137), db::Value("Print"));
  // A number without a row, here 54, gives an empty text rather than an unset element.
  EXPECT_EQ(yxm.at(54), db::Value(""));

  // Three English print texts: yxt has three elements, and text 5 lies beyond them.
  EXPECT_EQ(s().values().get("qyxt"), db::Value(true));
  EXPECT_EQ(s().values().get("qdelpole"), db::Value(3));
  const ValueArray& yxt = *s().values().findArray("yxt");
  EXPECT_EQ(yxt.rows(), 3u);
  EXPECT_EQ(yxt.at(1), db::Value("Invoice"));
  EXPECT_EQ(yxt.at(2), db::Value("Date"));
  EXPECT_EQ(yxt.at(3), db::Value(""));
  // Three rows match the language but only texts 1 and 2 fit into yxt, and the count covers those
  // stored.
  EXPECT_EQ(n.printTexts, 2u);
}

TEST_F(InterfaceTextsTest, WithoutThePrintTableYxtIsOneEmptyElement) {
  addRow("MUTACEU", {{"mutace", "C"}, {"cistex", 39}, {"text", "Konec"}});
  // The fixture has made the table, so its file is deleted to get the case of a missing one;
  // loading must still fill yxm.
  std::filesystem::remove(rootTableFile(s(), "MUTACE"));
  s().values().set("qmutace", "C");
  loadInterfaceTexts(s());
  EXPECT_EQ(s().values().get("qyxt"), db::Value(false));
  EXPECT_EQ(s().values().get("qdelpole"), db::Value(1));
  EXPECT_EQ(s().values().findArray("yxt")->rows(), 1u);
  EXPECT_EQ(s().values().findArray("yxm")->at(39), db::Value("Konec"));
}

}  // namespace
