// The journal entry forms with the group's reporting codes have no menu
// command: the program knows them by name, for a caller that prepares the
// journal row as the journal screen does.
#include <gtest/gtest.h>

#include "earlier/journal/screens/group_entry_forms.h"
#include "journal/journal_rules.h"
#include "journal/posting_firm.h"
#include "runtime/screens/screen_host.h"
#include "shell/screens/menu_links.h"

using namespace obr;

namespace {

TEST(GroupEntryLink, BothFormsOpenByNameOverTheRowTheCallerPrepared) {
  test::PostingFirm firm({"rozvrh", "denik", "souvztah", "zakazky", "zakucty", "vzakucty", "doklady", "stredi"});
  const shell::ui::MenuLinks links = shell::ui::programMenuLinks();
  for (const QString& name : {shell::ui::link::kGroupEntryTyped, shell::ui::link::kGroupEntryChart}) {
    SCOPED_TRACE(name.toStdString());
    journal::prepareAdd(firm.s, firm.table("denik"));
    obr::ui::ScriptedScreenHost host;
    host.script(name, [&](obr::ui::formular& f) {
      auto& form = static_cast<earlier::journal::ui::GroupEntryForm&>(f);
      EXPECT_TRUE(form.addMode());
      EXPECT_NE(form.codeField("qpc6"), nullptr);
      form.endButton()->click();
    });
    ASSERT_TRUE(links.has(name));
    links.open(name, firm.s, host);
    EXPECT_EQ(host.opened, std::vector<QString>{name});
  }
  EXPECT_FALSE(firm.table("denik").hasChanges());  // Konec dropped the untouched rows
}

}  // namespace
