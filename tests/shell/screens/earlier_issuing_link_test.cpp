// The outputs open an issued invoice in the earlier issuing form by the
// name the program links: the lines the outputs copied, in their stored
// order, with the recapitulation they computed.
#include <gtest/gtest.h>

#include "invoices/issuing/issuing_firm.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "outputs/details.h"
#include "outputs/screens/detail_screens.h"
#include "runtime/screens/screen_host.h"
#include "shell/screens/menu_links.h"

using namespace obr;
using obr::ui::formular;
using test::money;

namespace {

TEST(EarlierIssuingLink, AnInvoiceOfAProfitAndLossRowOpensWithItsStoredLinesAndTheirRecapitulation) {
  test::IssuingFirm firm(false);
  firm.table("faktury2");
  // Stored out of the order of their texts, between a line of another document.
  firm.add("faktury2", {{{"text", "Zámek"}, {"vazkli", "K00000001 17"}, {"cena", money(10000)},
                         {"celkem", money(12100)}, {"sazba", 21}, {"typ", "P"}},
                        {{"text", "Cizí"}, {"vazkli", "K00000009 9"}, {"cena", money(99900)}, {"sazba", 21}},
                        {{"text", "Brašna"}, {"vazkli", "K00000001 17"}, {"cena", money(5000)},
                         {"celkem", money(5600)}, {"sazba", 12}, {"typ", "P"}}});
  firm.s.values().set("Qsazba1", 12);
  if (firm.s.data().isOpen("fsoub")) firm.s.data().close("fsoub");
  db::Table& detail = firm.s.data().cursor(outputs::kDetailAlias, {{"vvazkli", db::FieldType::Character, 20}});
  detail.appendBlank();
  detail.set("vvazkli", std::string("K00000001 17"));
  ASSERT_TRUE(outputs::prepareIssuedInvoice(firm.s, detail));

  obr::ui::ScriptedScreenHost host;
  host.script("U2VYSTFA", [&](formular& f) {
    auto& form = static_cast<invoices::ui::u18vystfa&>(f);
    form.showPage(1);
    QAbstractItemModel* m = form.lineGrid()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 1).data().toString(), "Zámek");
    EXPECT_EQ(m->index(1, 1).data().toString(), "Brašna");
    EXPECT_EQ(form.recap()->box("qzabdph22")->text(), "100,00");
    EXPECT_EQ(form.recap()->box("qzabdph5")->text(), "50,00");
    EXPECT_EQ(form.recap()->box("qcelkemc")->text(), "177,00");
    form.cancelKey();
  });
  const obr::ui::ScreenLinks links = shell::ui::programMenuLinks();
  ASSERT_TRUE(links.has(outputs::ui::screen::kIssuingForm));
  links.open(outputs::ui::screen::kIssuingForm, firm.s, host);
  EXPECT_EQ(host.opened, std::vector<QString>{"U2VYSTFA"});
}

}  // namespace
