/*
 * Runs the payables check over a small invoice book and journal and follows its two screens in
 * turn: first the journal rows on account 321 that no invoice claims, then the invoices whose
 * postings on 321 do not balance. Both work on copies of the tables, which are closed again at the
 * end.
 */
#include "checks/screens/payables_check.h"

#include <gtest/gtest.h>

#include "check_screen_fixture.h"
#include "checks/check_reports.h"
#include "checks/payables_claims.h"

namespace obr::checks::ui {
namespace {

class PayablesCheck : public test::CheckScreens {};

TEST_F(PayablesCheck, UnclaimedRowsThenTheInvoicesThatDoNotAddUp) {
  firm.add("dofa", {{{"blok", "1"}, {"porci", 2}, {"vazkli", "NEPLAC"}, {"zpupla", "U"}, {"predmet", "Materiál"}},
                    {{"blok", "1"}, {"porci", 1}, {"vazkli", "ZAPLAC"}, {"zpupla", "U"}},
                    {{"blok", "P"}, {"porci", 1}, {"vazkli", "HOT"}, {"zpupla", "H"}}});
  // NEPLAC is credited 1210.00 on 321 and never debited, so it stays open. ZAPLAC gets 600.00 on
  // both sides, which leaves 0 and keeps it off the list. HOT debits 321 for a cash document.
  firm.add("denik", {{{"vazkli", "NEPLAC"}, {"castka", dec("1210.00")}, {"md", "501"}, {"dal", "321.00"}},
                     {{"vazkli", "ZAPLAC"}, {"castka", dec("600.00")}, {"md", "501"}, {"dal", "321.00"}},
                     {{"vazkli", "ZAPLAC"}, {"castka", dec("600.00")}, {"md", "321.00"}, {"dal", "221"}},
                     {{"vazkli", "HOT"}, {"castka", dec("40.00")}, {"md", "321.00"}, {"dal", "211"}}});
  int prints = 0;
  host.script(QString::fromStdString(kJournalCopy), [&](obr::ui::formular& f) {
    auto& view = dynamic_cast<TableView&>(f);
    // The cash document's row on 321 belongs to no invoice.
    EXPECT_EQ(view.grid()->model()->rowCount(), 1);
    EXPECT_EQ(column(view.grid()->table(), "vazkli"), (std::vector<std::string>{"HOT"}));
    click(view.endButton());
  });
  host.script("u2porzp7", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<u2porzp7&>(f);
    EXPECT_EQ(screen.windowTitle().toStdString(),
              " Kontrola dat: " + std::string(10, ' ') + "Alfa stavební společnost s ruč");
    db::Table& book = firm.s.data().get(kBookCopy);
    EXPECT_EQ(screen.grid()->model()->rowCount(), 1);
    EXPECT_EQ(column(book, "vazkli"), (std::vector<std::string>{"NEPLAC"}));
    book.goTop();
    // NEPLAC has nothing on the debit side of 321 and 1210.00 on the credit side.
    EXPECT_EQ(book.number("cast23jcd"), Decimal(0));
    EXPECT_EQ(book.number("cast5jcd"), dec("1210.00"));
    // Printing twice shows that the first print leaves the screen, its copy and the selection fit
    // for another; the print dialog is scripted anew each time.
    for (int i = 0; i < 2; ++i) {
      host.script("frmTiskset", [&](obr::ui::formular& d) {
        EXPECT_EQ(firm.s.values().text("qnazreport"), kPayablesReport);
        EXPECT_EQ(firm.s.data().selected(), &book);
        EXPECT_EQ(book.countVisible(), 1u);
        ++prints;
        d.release();
      });
      click(screen.printButton());
    }
    // The list still holds its one invoice after printing.
    EXPECT_EQ(screen.grid()->model()->rowCount(), 1);
    click(screen.endButton());
  });
  EXPECT_TRUE(runPayablesCheck(firm.s, host));
  EXPECT_EQ(prints, 2);
  EXPECT_FALSE(firm.s.data().isOpen(kBookCopy));
  EXPECT_FALSE(firm.s.data().isOpen(kJournalCopy));
  // Closing the copies does not delete this work file from the firm's folder.
  EXPECT_TRUE(std::filesystem::exists(firm.dir.path() / "pomdofa.dbf"));
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
}  // namespace obr::checks::ui
