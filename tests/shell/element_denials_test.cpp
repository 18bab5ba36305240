// Element denials per user and firm folder, gathered into ZAKAZ and the
// session's denied elements.
#include "shell/element_denials.h"

#include "installation_fixture.h"
#include "shell/installation_settings.h"

using namespace obr;
using namespace obr::shell;

namespace {

// Checks how denials stored per user, task and firm folder are gathered by createzakaz into the
// table ZAKAZ and the session's denied elements. An element has to be catalogued for a task before
// it can be denied there, so the fixture catalogues three for U2. The changing functions need an
// administrator and return an empty text on success. They touch the stored rows, and the tests
// call createzakaz afterwards to see the effect.
class ElementDenialsTest : public test::InstallationTest {
 protected:
  void SetUp() override {
    // The administrator as the settings file knows them.
    settings.administrators = {"spravce"};
    // The administrators are written to the settings file before the first change, because the
    // calls below get just the session and not this settings object.
    ASSERT_EQ(saveSettings(root, settings), "");
    s().values().set("qloginjm", "spravce");
    for (const char* e : {"frmDenik.cmdZrus", "frmDenik.txtPopis", "frmFakt.Zalozky.Page2"})
      ASSERT_EQ(addSecuredElement(s(), {"U2", e, "prvek"}), "");
  }
  // Gives ZAKAZ as element and code. Both are trimmed, since character fields are padded with
  // blanks, and the map makes the comparison independent of the order of rows.
  std::map<std::string, std::string> zakazRows() {
    std::map<std::string, std::string> out;
    s().data().get("ZAKAZ").scan([&](db::Table& t) {
      out[std::string(text::trim(t.text("element")))] = std::string(text::trim(t.text("zpusob")));
    });
    return out;
  }
};

TEST_F(ElementDenialsTest, ADenialForOneFirmFolderHoldsThereAndNotInAnother) {
  ASSERT_EQ(denyElement(s(), "ucetni", "U2", "P1", "frmDenik.cmdZrus", Denial::Hide), "");
  ASSERT_EQ(denyElement(s(), "ucetni", "U2", "", "frmDenik.txtPopis", Denial::Disable), "");  // every folder
  EXPECT_NE(denyElement(s(), "ucetni", "UC", "P1", "frmFakt.Zalozky.Page2", Denial::Hide), "");  // not catalogued for UC
  ASSERT_EQ(addSecuredElement(s(), {"UC", "frmFakt.Zalozky.Page2", "prvek"}), "");
  // This row and the next one differ from the builds below in task or user alone. They would show
  // up in the counts if createzakaz did not compare both.
  ASSERT_EQ(denyElement(s(), "ucetni", "UC", "P1", "frmFakt.Zalozky.Page2", Denial::Hide), "");  // another task
  ASSERT_EQ(denyElement(s(), "jina", "U2", "P1", "frmFakt.Zalozky.Page2", Denial::Hide), "");    // another user

  struct Case {
    const char* folder;
    std::map<std::string, std::string> denied;
  };
  // A folder matches regardless of case and of a slash at its end, so "p1/" gives the same as
  // "P1". P2 gets just the denial stored with an empty folder.
  const std::vector<Case> cases = {
      {"P1", {{"frmDenik.cmdZrus", "S"}, {"frmDenik.txtPopis", "Z"}}},
      {"p1/", {{"frmDenik.cmdZrus", "S"}, {"frmDenik.txtPopis", "Z"}}},
      {"P2", {{"frmDenik.txtPopis", "Z"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // The returned number, the rows of ZAKAZ and the session's denied elements have to agree. The
    // user is given in capitals though stored in small letters.
    EXPECT_EQ(createzakaz(s(), "UCETNI", "U2", c.folder), c.denied.size());
    EXPECT_EQ(zakazRows(), c.denied);
    EXPECT_EQ(s().denied().elements().size(), c.denied.size());
    for (const auto& [element, how] : c.denied) {
      const Denial* d = s().denied().find(element);
      ASSERT_NE(d, nullptr) << element;
      // The code in ZAKAZ is S for Hide and Z for Disable.
      EXPECT_EQ(denialCode(*d), how);
    }
  }
  // Each build starts afresh: the denial for P1 would still be found if createzakaz added to the
  // previous result.
  EXPECT_EQ(s().denied().find("frmDenik.cmdZrus"), nullptr);  // the last build was for P2
}

TEST_F(ElementDenialsTest, AllowingAndUncataloguingTakeTheDenialAway) {
  ASSERT_EQ(denyElement(s(), "ucetni", "U2", "P1", "frmDenik.cmdZrus", Denial::Hide), "");
  ASSERT_EQ(denyElement(s(), "ucetni", "U2", "P1", "frmDenik.txtPopis", Denial::Hide), "");
  ASSERT_EQ(denyElement(s(), "ucetni", "U2", "P1", "frmDenik.txtPopis", Denial::Disable), "");  // replaces
  // Two and not three, since the second denial of txtPopis has the same user, task and folder and
  // takes the place of the first. The later Disable holds here even though it is the milder one.
  EXPECT_EQ(createzakaz(s(), "ucetni", "U2", "P1"), 2u);
  EXPECT_EQ(*s().denied().find("frmDenik.txtPopis"), Denial::Disable);

  ASSERT_EQ(allowElement(s(), "ucetni", "U2", "P1", "frmDenik.cmdZrus"), "");
  // Taking an element out of the catalogue removes its denials too, so the build below finds
  // nothing, and a new denial is refused.
  ASSERT_EQ(removeSecuredElement(s(), "U2", "frmDenik.txtPopis"), "");
  EXPECT_EQ(createzakaz(s(), "ucetni", "U2", "P1"), 0u);
  EXPECT_TRUE(zakazRows().empty());
  EXPECT_NE(denyElement(s(), "ucetni", "U2", "P1", "frmDenik.txtPopis", Denial::Hide), "");
  EXPECT_EQ(securedElements(s(), "U2").size(), 2u);
}

// Here two stored rows apply at once, one for all folders and one for P1. They become one denied
// element, and the stricter way wins.
TEST_F(ElementDenialsTest, HidingWinsOverDisablingOfOneElement) {
  ASSERT_EQ(denyElement(s(), "ucetni", "U2", "", "frmDenik.cmdZrus", Denial::Disable), "");
  ASSERT_EQ(denyElement(s(), "ucetni", "U2", "P1", "frmDenik.cmdZrus", Denial::Hide), "");
  createzakaz(s(), "ucetni", "U2", "P1");
  EXPECT_EQ(*s().denied().find("frmDenik.cmdZrus"), Denial::Hide);
}

TEST_F(ElementDenialsTest, OnlyAnAdministratorChangesTheSecurityTables) {
  s().values().set("qloginjm", "ucetni");
  EXPECT_NE(denyElement(s(), "jina", "U2", "P1", "frmDenik.cmdZrus", Denial::Hide), "");
  EXPECT_NE(addSecuredElement(s(), {"U2", "frmNovy.cmdX", ""}), "");
  EXPECT_NE(removeSecuredElement(s(), "U2", "frmDenik.cmdZrus"), "");
  EXPECT_EQ(securedElements(s(), "U2").size(), 3u);
  // The refused denial for jina left no row. Building the list itself needs no administrator.
  EXPECT_EQ(createzakaz(s(), "jina", "U2", "P1"), 0u);
}

TEST_F(ElementDenialsTest, ChangesWaitForAnotherProgramsFileLock) {
  auto other = makeSession();
  other->values().set("qloginjm", "spravce");
  ASSERT_EQ(denyElement(*other, "ucetni", "U2", "P1", "frmDenik.cmdZrus", Denial::Hide), "");
  db::Table& deny = other->data().get("deny");
  // The other session holds the lock on the file of denials, as a second program in the middle of
  // a change would.
  ASSERT_TRUE(deny.lockFile());
  // A short limit, so that the attempt expected to fail gives up after 50 ms. It ends in a
  // message, not an exception, and the same call succeeds once the lock is gone.
  s().data().setLockTimeout(std::chrono::milliseconds(50));
  EXPECT_NE(denyElement(s(), "ucetni", "U2", "P1", "frmDenik.txtPopis", Denial::Hide), "");
  deny.unlockFile();
  EXPECT_EQ(denyElement(s(), "ucetni", "U2", "P1", "frmDenik.txtPopis", Denial::Hide), "");
  // Each program sees the other's rows.
  EXPECT_EQ(createzakaz(*other, "ucetni", "U2", "P1"), 2u);
}

}  // namespace
