/*
 * Checks the two screens that compare issued documents with their revenue postings, u2porvyn and
 * u2cash, on the same seeded March. A run appends to the findings list u2txtch a row for each
 * document and one for its posting, and marks some posting rows XX. The tests then use the buttons
 * that filter, print and empty that list, and in u2porvyn the double clicks that lead from a row
 * to its document or journal rows. The two screens differ on the exempt invoice: u2porvyn marks
 * its posting, u2cash does not.
 */
#include "checks/screens/revenue_check.h"

#include <gtest/gtest.h>

#include "check_screen_fixture.h"
#include "checks/check_reports.h"
#include "checks/screens/check_links.h"
#include "checks/screens/findings_list.h"

namespace obr::checks::ui {
namespace {

// March: the invoice V1 posted 311/602 999.99 (a cent short), the cash
// document H1 posted in full, the exempt invoice E1 posted in full.
class RevenueScreens : public test::CheckScreens {
 protected:
  // Seeds the tables and scripts the period dialog for one run, so a test that runs the check
  // twice has to script the dialog again.
  RevenueScreens() {
    firm.add("odfa", {document("V1", 1, "U", "castka23"), document("H1", 2, "H", "castka23"),
                      document("E1", 3, "U", "castka")});
    // The second posting of V1 credits the VAT account 343.20, not 602, so it must not turn up
    // among the revenue rows.
    firm.add("denik", {posting("999.99", "V1"), posting("1000.00", "H1"), posting("1000.00", "E1"),
                       {{"vazkli", "V1"}, {"datum", day(6)}, {"castka", dec("210.00")}, {"md", "311.00"},
                        {"dal", "343.20"}}});
    // A finding left by an earlier check; a run must add after it and not replace it.
    firm.add("u2txtch", {{{"dndruhdok", "FD"}, {"popis1", "nález minulé kontroly"}}});
    host.script("u2ucdau1", [this](obr::ui::formular& d) {
      firm.s.values().set("datod", day(1));
      firm.s.values().set("datdo", day(31));
      d.release();
    });
  }
  // The base names the column that gets the 1000.00: castka23 for a taxed document, castka for an
  // exempt one. The other column is not set.
  static data::SeedRow document(const char* key, long long porci, const char* zpupla, const char* base) {
    return {{"vazkli", key},    {"porci", porci},       {"blok", "1"},          {"datum", day(5)},
            {"zpupla", zpupla}, {base, dec("1000.00")}, {"predmet", "Odběratel"}, {"dphrozli", "19"}};
  }
  // Posts 311/602 on the 6th, a day after the documents; both days lie within the period.
  static data::SeedRow posting(const char* amount, const char* key) {
    return {{"vazkli", key}, {"datum", day(6)}, {"castka", dec(amount)}, {"md", "311.00"},
            {"dal", "602.00"}, {"popis", "tržba"}};
  }
  // Every row of the list as kind|number|dncastka|docastka.
  std::vector<std::string> all() {
    // The filter is lifted for the walk and put back afterwards, so the screen shows the same rows
    // as before. The current row is not restored: callers go to the top again before a double
    // click.
    db::Table& t = firm.s.data().get("u2txtch");
    const db::Predicate shown = t.filter();
    t.clearFilter();
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back(std::string(text::trim(t.text("dndruhdok"))) + "|" + std::string(text::trim(t.text("dncisdokl"))) +
                    "|" + t.number("dncastka").toString(2) + "|" + t.number("docastka").toString(2));
    t.setFilter(shown);
    return out;
  }
  CheckLinks links;
};

TEST_F(RevenueScreens, ListsAndMarksTheRevenuePostings) {
  int corrected = 0;
  // Stands in for the correction form and checks what it is handed: the issued invoices narrowed
  // to V1, correction rather than a new entry, and the VAT breakdown 19 from the document.
  links.add(screen::kIssuedCorrection, [&](Session& s, obr::ui::ScreenHost&) {
    ++corrected;
    db::Table& odfa = s.data().get("odfa");
    EXPECT_EQ(odfa.countVisible(), 1u);
    EXPECT_EQ(text::trim(odfa.text("vazkli")), "V1");
    EXPECT_FALSE(s.values().logical("QPRIDEJ"));
    EXPECT_EQ(text::trim(s.values().text("Qdphroz")), "19");
    return int(QDialog::Accepted);
  });
  host.script("u2porvyn", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<RevenueCheck&>(f);
    EXPECT_EQ(screen.windowTitle().toStdString(), " Kontrola dat:           Alfa stavební společnost s ruč");
    EXPECT_EQ(screen.grid()->model()->headerData(4, Qt::Horizontal).toString().toStdString(), "Datum  DPH");
    click(screen.command("cmdVystup"));
    EXPECT_EQ(firm.s.values().text("Qucet"), "343.20");
    EXPECT_EQ(screen.field("txtDatdo")->text().toStdString(), "31.03.2024");
    // A document's row has its amount in the third part, and the posting's row below it has the
    // posted sum in the fourth. V1 shows 1000.00 against 999.99. E1 is marked though both its sums
    // are 1000.00.
    EXPECT_TRUE(screen.field("txtRozdil")->text().isEmpty());
    // After what the list held; the cash document not marked, the exempt one marked.
    EXPECT_EQ(all(), (std::vector<std::string>{"FD||0.00|0.00", "FO|1|1000.00|0.00", "XX|1|1000.00|999.99",
                                               "HV|2|1000.00|0.00", "||0.00|1000.00", "FO|3|1000.00|0.00",
                                               "XX|3|1000.00|1000.00"}));
    // The run leaves the grid on the marked rows, those of V1 and E1, out of seven in the list.
    EXPECT_EQ(screen.grid()->model()->rowCount(), 2);
    // "Částka FO" the correction form; "Částka Dn" the journal rows.
    firm.s.data().get("u2txtch").goTop();
    // The top visible row is the marked one of V1, since the grid still hides the unmarked rows.
    screen.doubleClicked(DocumentCheckScreen::kDocumentAmount);
    // The narrowing to one invoice is gone once the form returns.
    EXPECT_FALSE(firm.s.data().get("odfa").filter());
    host.script("u2vyde1", [&](obr::ui::formular& view) {
      // Both postings of V1 are shown, the revenue of 999.99 and the VAT of 210.00.
      EXPECT_EQ(firm.s.data().get("denik").countVisible(), 2u);
      view.release();
    });
    firm.s.data().get("u2txtch").goTop();
    screen.doubleClicked(DocumentCheckScreen::kJournalAmount);
    // A row of no document says so.
    click(screen.command("cmdVse"));
    // With all rows shown, the top one is the old finding, which has no document number.
    firm.s.data().get("u2txtch").goTop();
    firm.dialogs.expect(kIssuedNotFound, Icon::Information, {kOk}, kOk);
    screen.doubleClicked(DocumentCheckScreen::kDescription);
    click(screen.command("cmdPack"));
    EXPECT_TRUE(all().empty());
    click(screen.command("cmdKonec"));
  });
  open_u2porvyn(firm.s, host, links);
  EXPECT_EQ(corrected, 1);
  // The correction is missing here because its link was called directly and opened no screen
  // through the host.
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2porvyn", "u2ucdau1", "u2vyde1"}));
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(RevenueScreens, WithoutAListTheExemptBaseIsNotMarked) {
  // The list is closed, yet its old finding comes first in the result below: the run opens the
  // table and appends to it.
  firm.s.data().close("u2txtch");
  host.script("u2cash", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<u2cash&>(f);
    EXPECT_EQ(firm.s.data().selected(), &firm.s.data().get("u2cash"));
    EXPECT_EQ(firm.s.data().get("u2cash").recordCount(), 1u);
    click(screen.command("cmdVystup"));
    // The run writes to u2txtch but leaves u2cash selected; printing later selects the list.
    EXPECT_EQ(firm.s.data().selected(), &firm.s.data().get("u2cash"));
    EXPECT_EQ(all(), (std::vector<std::string>{"FD||0.00|0.00", "FO|1|1000.00|0.00", "XX|1|1000.00|999.99",
                                               "HV|2|1000.00|0.00", "||0.00|1000.00", "FO|3|1000.00|0.00",
                                               "||0.00|1000.00"}));
    // Just V1 is marked, so one row of seven remains.
    click(screen.command("cmdRozdil"));
    EXPECT_EQ(firm.s.data().get("u2txtch").countVisible(), 1u);
    click(screen.command("cmdVse"));
    EXPECT_EQ(firm.s.data().get("u2txtch").countVisible(), 7u);
    host.script("frmTiskset", [&](obr::ui::formular& d) {
      EXPECT_EQ(firm.s.values().text("Qnazreport"), kFindingsReport);
      EXPECT_EQ(firm.s.data().selected(), &firm.s.data().get("u2txtch"));
      d.release();
    });
    click(screen.command("cmdTisk"));
    // "Pack" empties the list for good and keeps it for this program alone.
    click(screen.command("cmdPack"));
    db::Table& list = firm.s.data().get("u2txtch");
    // recordCount() also counts hidden rows, so zero means that the rows are really gone.
    EXPECT_EQ(list.recordCount(), 0u);
    EXPECT_TRUE(list.exclusive());
    click(screen.command("cmdKonec"));
  });
  // U2CASH held rows of an earlier run: one blank row is left.
  firm.add("u2cash", {{{"druhp", "FO"}}, {{"druhp", "HV"}}});
  // Closed so that the screen opens the table itself and clears the two old rows.
  firm.s.data().close("u2cash");
  open_u2cash(firm.s, host);
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
}  // namespace obr::checks::ui
