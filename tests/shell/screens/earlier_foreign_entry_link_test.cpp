// The earlier foreign entry of received invoices has no menu command: the
// program knows it by name, and the register it opens has it for the
// hidden pair of its foreign tab.
#include <gtest/gtest.h>

#include "earlier/received/screens/foreign_entry_form.h"
#include "invoices/received/received_firm.h"
#include "invoices/received/screens/foreign_page.h"
#include "invoices/received/screens/invoice_register.h"
#include "runtime/screens/screen_host.h"
#include "shell/screens/menu_links.h"

using namespace obr;
using obr::ui::formular;

namespace {

namespace rui = invoices::received::ui;

TEST(EarlierForeignEntryLink, TheRegisterOfTheMenuOpensItFromItsForeignTab) {
  test::ReceivedFirm firm;
  firm.entrySettings();
  firm.s.values().set("Qfakt2", true);
  for (const char* t : {"odfa", "dphroz2", "kurz"}) firm.table(t);
  firm.add("bloky", {{{"blok", "1"}}, {{"blok", "2"}}});
  const shell::ui::MenuLinks links = shell::ui::programMenuLinks();
  ASSERT_TRUE(links.has(rui::screen::kEarlierForeignEntry));
  obr::ui::ScriptedScreenHost host;
  host.script(rui::screen::kEarlierForeignEntry, [&](formular& f) {
    auto& e = dynamic_cast<earlier::received::ui::au2fapvyz&>(f);
    EXPECT_EQ(text::trim(firm.table("dofa").text("blok")), "2");
    e.buttonNamed("cmdStorno")->click();
  });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<rui::a17fakt&>(f);
    EXPECT_TRUE(frame.links().has(rui::screen::kEarlierForeignEntry));
    frame.showTab(3);
    auto* page = dynamic_cast<rui::ForeignPage*>(frame.page(3));
    ASSERT_NE(page, nullptr);
    page->addEarlierForeign();
    frame.finish();
  });
  links.open(shell::ui::link::kInvoices, firm.s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"a17fakt", rui::screen::kEarlierForeignEntry}));
  EXPECT_FALSE(firm.table("dofa").hasChanges());
}

}  // namespace
