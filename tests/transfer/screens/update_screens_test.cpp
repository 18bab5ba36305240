// The update download as the program opens it by name: the confirmation
// lists the updates with their marks, "Storno" fetches nothing, OK fetches
// what stays marked.

#include "transfer/screens/update_screens.h"

#include <gtest/gtest.h>

#include "runtime/screens/screen_host.h"
#include "transfer/update_fixture.h"

using namespace obr;
using namespace obr::test;

namespace {

class UpdateScreens : public UpdateFixture {};

TEST_F(UpdateScreens, TheConfirmationDecidesWhatIsFetched) {
  writeFile(www / "a.cab", "A");
  writeFile(www / "b.cab", "B");
  publishList("list.dbf", {{"a", Date::ymd(2026, 6, 1), "http://" + address("/files/a.cab"), ""},
                           {"b", Date::ymd(2026, 6, 2), "http://" + address("/files/b.cab"), ""}});
  obr::ui::ScriptedScreenHost host;
  host.script("updateinfo", [&](obr::ui::formular& f) {
    auto& form = static_cast<transfer::ui::updateinfo&>(f);
    EXPECT_EQ(form.grid()->model()->rowCount(), 2);
    EXPECT_EQ(form.windowTitle(), "Aktualizace");
    form.cancelButton()->click();
  });
  EXPECT_FALSE(transfer::ui::runUpdateDownload(firm.s, host, "http://" + address("/files/list.dbf"), settings()));
  EXPECT_EQ(requests(), std::vector<std::string>{"/files/list.dbf"});

  host.script("updateinfo", [&](obr::ui::formular& f) {
    auto& form = static_cast<transfer::ui::updateinfo&>(f);
    db::Table& list = form.grid()->table();
    list.goTop();
    list.skip(1);
    list.set("download", false);  // b is not wanted this time
    form.okButton()->click();
  });
  EXPECT_TRUE(transfer::ui::runUpdateDownload(firm.s, host, "http://" + address("/files/list.dbf"), settings()));
  EXPECT_EQ(readFile(updates() / "a.cab"), "A");
  EXPECT_FALSE(fs::exists(updates() / "b.cab"));
  EXPECT_EQ(updinfo().size(), 1u);
}

}  // namespace
