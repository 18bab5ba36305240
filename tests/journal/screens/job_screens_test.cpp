// The jobs register with the job entry, the job detail and the job account
// entry, driven offscreen as a user would.
#include "journal/screens/job_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/editions.h"
#include "data/tables.h"
#include "journal/journal_reports.h"
#include "journal/screens/dialog_fixture.h"
#include "journal/screens/job_dialogs.h"
#include "journal/screens/small_dialogs.h"
#include "runtime/audit.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/report_layout.h"
#include "runtime/screens/tiskset.h"
#include "support/temp_dir.h"
#include "journal/job_maintenance.h"
#include <optional>

using namespace obr;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

Value T(const char* s) { return Value(std::string(s)); }

// Scripts are registered on the host by screen name before the action that opens that screen. A
// child form runs inside the click or signal that opened it, so the statement after the click
// already sees the closed child's results, and inner scripts may capture an outer script's locals
// by reference. A closing check that `host.waiting()` is 0 shows that no scripted screen was left
// unopened.
class JobScreens : public test::DialogTest {
 protected:
  // Session values each test starts from. A test that needs something else sets it over these
  // before opening a screen, as the conditions test does with `qnenulo`.
  JobScreens() {
    s.values().set("Qzakazky", true);
    s.values().set("qnenulo", 1);
  }
  // Announces an information message with a single OK button. It has to be called before the step
  // that raises the message, because the dialog is answered while that step is still running.
  void wait(const std::string& text) { firm.dialogs.expect(text, Icon::Information, {kOk}, kOk); }
  // Reads the audit file anew on each call, in binary so the bytes reach `toUtf8` untouched; the
  // Czech literals in this source are UTF-8 and would not match the raw text. If the file cannot
  // be opened the result is empty, which a search for an absent line accepts.
  std::string audit() {
    std::ifstream in(auditFile(s), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return text::toUtf8(ss.str());
  }
  // `isHidden` looks at the widget's own state, whereas `isVisible` would also depend on its
  // parents being on screen. A null pointer counts as not shown, so the result of a failed
  // `findChild` can be passed straight in.
  static bool shown(QWidget* w) { return w && !w->isHidden(); }
  // Returns after the register has closed, so the "u2sezak" script must be registered first and
  // must itself end the screen. Without arguments the user has no maintenance rights and no
  // further screens are linked. `links` is taken by value, so a test may pass the same set for
  // several openings.
  int openRegister(JobRights rights = {}, obr::ui::ScreenLinks links = {}) {
    return open_u2sezak(s, host, std::move(links), rights);
  }
};

TEST_F(JobScreens, MaintenanceButtonsFollowTheLoginAndVornShowsMargins) {
  firm.add("zakazky", {{{"zcislo", T("A1")}}});
  // One login and what the register should show for it. In the third row only the second right is
  // given and maintenance is still expected, so that right brings the first with it; the fourth
  // row has no rights, but its `qmain` switches to the margin list.
  struct Case {
    JobRights rights;
    int qmain;
    bool maintenance, transfer, margins;
  } cases[] = {{{false, false}, 0, false, false, false},
               {{true, false}, 0, true, false, false},
               {{false, true}, 0, true, true, false},
               {{false, false}, data::customer::maker, false, false, true}};
  // The register is opened afresh for each case, because rights and `qmain` have to be in place
  // before the screen is built.
  for (const Case& c : cases) {
    s.values().set("qmain", c.qmain);
    host.script("u2sezak", [&](formular& f) {
      auto& r = static_cast<u2sezak&>(f);
      EXPECT_EQ(f.windowTitle(), " ZAKAZKY ");
      for (const char* b : {"Buttonappend6", "Buttonappend8", "Buttonappend11", "Buttonappend12"})
        EXPECT_EQ(shown(r.button(b)), c.maintenance) << b << " " << c.qmain;
      EXPECT_EQ(shown(r.button("Buttonappend7")), c.transfer);
      EXPECT_EQ(r.marginList(), c.margins);
      // The two grids exclude one another: Obgrid2 is the margin list and Obgrid1 the ordinary
      // one, so exactly one of them is shown.
      EXPECT_EQ(shown(f.findChild<QWidget*>("Obgrid2")), c.margins);
      EXPECT_EQ(shown(f.findChild<QWidget*>("Obgrid1")), !c.margins);
      EXPECT_FALSE(shown(r.centrePicker()));
      // Screens still to come wait disabled.
      EXPECT_FALSE(r.button("Buttonappend3")->isEnabled());
      // `openRegister` gets no links here, which is what disables this button; the job search test
      // links its screen and finds the same button enabled.
      EXPECT_EQ(r.button("Buttonappend3")->toolTip(), "Připravuje se");
      // The refresh works without a link, so its button is enabled even in the cases where it is
      // hidden.
      EXPECT_TRUE(r.button("Buttonappend6")->isEnabled());
      // The close date is typed in place by maintainers, never in the margin list.
      const auto flags = r.list()->model()->flags(r.list()->model()->index(0, 8));
      // Column 8 is expected to be editable in the second and third case. The conversion to bool
      // reduces the masked flags to a plain yes or no for the comparison.
      EXPECT_EQ(bool(flags & Qt::ItemIsEditable), c.maintenance && !c.margins) << c.qmain;
      r.button("Buttonkonec1")->click();
    });
    openRegister(c.rights);
  }
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(JobScreens, TheCentreFilterAndAll) {
  // One job belongs to centre 01 and two to centre 08, so the row count alone tells which filter
  // is active: 3 without one, 2 for centre 08.
  firm.add("stredi", {{{"stredisko", T("01")}, {"nazev", T("Dílna")}}, {{"stredisko", T("08")}, {"nazev", T("Stavby")}}});
  firm.add("zakazky", {{{"zcislo", T("A1")}, {"zstred", T("01")}}, {{"zcislo", T("B8")}, {"zstred", T("08")}},
                       {{"zcislo", T("C8")}, {"zstred", T("08")}}});
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    const auto rows = [&] { return r.list()->model()->rowCount(); };
    EXPECT_EQ(rows(), 3);
    r.centreBox()->setChecked(true);
    EXPECT_TRUE(shown(r.centrePicker()));
    EXPECT_EQ(rows(), 3);  // ticking alone filters nothing yet
    r.centrePicker()->setValue("08");
    // Setting the value in code stands for the selection; the signal is emitted by hand as the
    // user's choice, and that is what applies the filter.
    emit r.centrePicker()->chosen();
    EXPECT_EQ(rows(), 2);
    r.button("Buttonappend2")->click();  // "Všechno"
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(r.centreBox()->isChecked());
    // "Všechno" lifted the filter but left the box ticked and 08 in the picker, so choosing again
    // without a new value brings back the two jobs of centre 08.
    emit r.centrePicker()->chosen();
    EXPECT_EQ(rows(), 2);
    // Unticking lifts the filter by itself and hides the picker, with no need for "Všechno".
    r.centreBox()->setChecked(false);
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(shown(r.centrePicker()));
    r.button("Buttonkonec1")->click();
  });
  openRegister();
  EXPECT_EQ(host.waiting(), 0u);
}

// Takes one job through its whole life in a single register session: added, corrected, a second
// one abandoned, the first deleted. Each step works on the row the previous one left current, so
// the order of the steps matters.
TEST_F(JobScreens, AddCorrectAndDeleteAJob) {
  firm.add("stredi", {{{"stredisko", T("08")}, {"nazev", T("Stavby")}}});
  s.values().set("qfirma", std::string("Pokusná firma s.r.o."));
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2sezakp", [&](formular& e) {
      auto& entry = static_cast<u2sezakp&>(e);
      EXPECT_EQ(e.windowTitle(), QString("Zápis zakázky") + QString(15, ' ') + "Pokusná firma s.r.o.");
      EXPECT_TRUE(entry.numberField()->isEnabled());
      // This opening passes no links, so the entry has no partner picker to call; the next test
      // supplies one.
      EXPECT_FALSE(entry.customerButton()->isEnabled());  // the partner picker is not linked
      enter(entry.numberField(), "ZK1");
      enter(entry.nameField(), "Most");
      entry.centreList()->setValue("08");
      emit entry.centreList()->chosen();
      entry.savePair()->ulozit()->click();
    });
    r.button("Buttonappend1")->click();
    // The child form has already closed when `click()` returns, so the table can be read at once.
    EXPECT_EQ(firm.column("zakazky", "zcislo"), (std::vector<std::string>{"ZK1"}));
    EXPECT_EQ(firm.column("zakazky", "zstred"), (std::vector<std::string>{"08"}));
    // A script serves one opening, so the same screen name is scripted again for the correction.
    host.script("u2sezakp", [&](formular& e) {
      auto& entry = static_cast<u2sezakp&>(e);
      EXPECT_TRUE(e.windowTitle().startsWith("Oprava zakázky"));
      // The number is fixed once the job exists; a correction can change the name but not the
      // number.
      EXPECT_FALSE(entry.numberField()->isEnabled());
      enter(entry.nameField(), "Most přes řeku");
      entry.savePair()->ulozit()->click();
    });
    r.button("Buttonedit1")->click();
    EXPECT_EQ(firm.column("zakazky", "znazev"), (std::vector<std::string>{"Most přes řeku"}));
    // "Storno" of a new job leaves nothing.
    host.script("u2sezakp", [&](formular& e) {
      enter(static_cast<u2sezakp&>(e).numberField(), "ZK2");
      static_cast<u2sezakp&>(e).savePair()->storno()->click();
    });
    r.button("Buttonappend1")->click();
    EXPECT_EQ(firm.table("zakazky").countVisible(), 1u);
    // The question quotes the number with its padding blanks, so the expected text has to agree to
    // the space.
    firm.dialogs.expect("Chceš opravdu zrušit zakázku ZK1        ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
    r.list()->setFocus();
    r.button("Buttonzrus1")->click();
    EXPECT_EQ(firm.table("zakazky").countVisible(), 0u);
    r.button("Buttonkonec1")->click();
  });
  // Set after the script is registered but still in time: the script body does not run until
  // `openRegister`, and the audit lines are written with this login name.
  s.values().set("qloginjm", std::string("NOVAK"));
  openRegister();
  // The three searches cover adding, correcting and deleting. The last argument prints the whole
  // audit text if the first line is not found.
  EXPECT_NE(audit().find("NOVAK Zápis-přidání do ZAKAZKY.DBF ZK1             "), std::string::npos) << audit();
  EXPECT_NE(audit().find(" Zápis-oprava do ZAKAZKY.DBF "), std::string::npos);
  EXPECT_NE(audit().find("Rušení 1 zakázky v ZAKAKAZKY.DBF ZK1"), std::string::npos);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(JobScreens, TheCustomerComesFromThePartnerPicker) {
  firm.add("zakazky", {{{"zcislo", T("ZK1")}}});
  // The partner table belongs to the root folder's tables, so these are created here, before `add`
  // can put a row into it.
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  firm.add("adresys", {{{"dodavatel", Value(Decimal(7))}, {"firma", T("Stavitel spol. s r.o. a partneři dlouhý")}}});
  obr::ui::ScreenLinks links;
  // Stands in for the partner picker. It follows the picker's contract: the chosen number goes
  // into the session value `Qodb` and the return code is Accepted; the entry then finds the
  // partner's name by that number.
  links.add(jobscreen::kPartnerPicker, [](Session& s, obr::ui::ScreenHost&) {
    s.values().set("Qodb", Value(Decimal(7)));
    return int(QDialog::Accepted);
  });
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2sezakp", [&](formular& e) {
      auto& entry = static_cast<u2sezakp&>(e);
      ASSERT_TRUE(entry.customerButton()->isEnabled());
      entry.customerButton()->click();
      EXPECT_EQ(entry.customerNumber()->text(), "7");
      // The customer field takes the first 30 characters of the 39-character firm name, which ends
      // it in the middle of "partneři".
      EXPECT_EQ(entry.customerField()->text(), "Stavitel spol. s r.o. a partne");
      entry.savePair()->ulozit()->click();
    });
    r.button("Buttonedit1")->click();
    r.button("Buttonkonec1")->click();
  });
  openRegister({}, links);
  // What was shown in the entry is also what is stored: the shortened name, not the full one from
  // the partner table.
  EXPECT_EQ(firm.column("zakazky", "znzakaz"), (std::vector<std::string>{"Stavitel spol. s r.o. a partne"}));
}

TEST_F(JobScreens, DetailShowsTotalsAndItsAccountEntryAddsOrDiscards) {
  firm.chart({"518.02", "602.00"});
  firm.add("zakazky", {{{"zcislo", T("ZK1")}, {"znazev", T("Most")}}});
  // The job starts with one account, 602.00 of kind V, with a plan of 900. Account 518.02 is left
  // out on purpose, so that adding it later changes the totals.
  firm.add("zakucty", {{{"zcislo", T("ZK1")}, {"zucet", T("602.00")}, {"nakvyn", T("V")}, {"zplan", Value(Decimal(900))}}});
  // The job has 1000 on 602.00 and 400 on 518.02. The second row carries the number in lower case
  // and still has to count for ZK1, but not until 518.02 becomes one of the job's accounts.
  firm.add("denik", {{{"ciszak", T("ZK1")}, {"md", T("311.00")}, {"dal", T("602.00")}, {"castka", Value(Decimal(1000))}},
                     {{"ciszak", T("zk1")}, {"md", T("518.02")}, {"dal", T("321.00")}, {"castka", Value(Decimal(400))}}});
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2sezakr", [&](formular& d) {
      auto& detail = static_cast<u2sezakr&>(d);
      EXPECT_TRUE(d.windowTitle().startsWith("Detail zakázky"));
      EXPECT_EQ(detail.total(2, 2), "1000,00");
      // The third row compares the booked amount with the plan: 1000 less 900 gives 100.
      EXPECT_EQ(detail.total(3, 2), "100,00");
      EXPECT_EQ(detail.total(3, 3), "");
      // "Storno" of a new account leaves no row.
      host.script("u2zakucp", [&](formular& a) {
        EXPECT_TRUE(a.windowTitle().startsWith("Zápis účtu"));
        static_cast<u2zakucp&>(a).savePair()->storno()->click();
      });
      d.findChild<QPushButton*>("Buttonappend1")->click();
      EXPECT_EQ(detail.list()->model()->rowCount(), 1);
      host.script("u2zakucp", [&](formular& a) {
        auto& entry = static_cast<u2zakucp&>(a);
        // Queued before `leaveFor`, because leaving the account field is what raises the message.
        // It is a warning only: the account is in the chart but not in the table of accounts, and
        // the entry goes on and is saved.
        wait("Účet 518.02 není v tabulce účtů definován");
        type(a, entry.accountField(), "518.02");
        leaveFor(a, entry.planField());
        // Kind 1 puts the account on the cost side, which is why its 400 turns up in the first
        // column of the totals below.
        entry.kinds()->setValue(1);
        entry.savePair()->ulozit()->click();
      });
      d.findChild<QPushButton*>("Buttonappend1")->click();
      EXPECT_EQ(detail.list()->model()->rowCount(), 2);
      EXPECT_EQ(detail.total(2, 1), "400,00");
      // Revenue 1000 less cost 400 gives 600. The totals are worked out again when the account
      // entry closes, without reopening the detail.
      EXPECT_EQ(detail.total(2, 3), "600,00");
      d.findChild<QPushButton*>("Buttonnavrat1")->click();
    });
    // A click on a row of the register opens the job's detail, so the detail's script had to be
    // registered before this signal.
    emit r.list()->clicked(r.list()->model()->index(0, 0));
    r.button("Buttonkonec1")->click();
  });
  openRegister();
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(JobScreens, RefreshAsksThePeriodAndStoresTheMargins) {
  firm.add("zakazky", {{{"zcislo", T("ZK1")}}});
  firm.add("zakucty", {{{"zcislo", T("ZK1")}, {"zucet", T("602.00")}, {"nakvyn", T("V")}},
                       {{"zcislo", T("ZK1")}, {"zucet", T("501.00")}, {"nakvyn", T("N")}}});
  // Both rows are dated 1 February 2024, inside the period from 1 January (`datod`) to 15 March
  // (`datdo`) that the refresh uses.
  firm.add("denik", {{{"ciszak", T("ZK1")}, {"md", T("311.00")}, {"dal", T("602.00")}, {"castka", Value(Decimal(1000))},
                      {"datum", Value(Date::ymd(2024, 2, 1))}},
                     {{"ciszak", T("ZK1")}, {"md", T("501.00")}, {"dal", T("321.00")}, {"castka", Value(Decimal(905))},
                      {"datum", Value(Date::ymd(2024, 2, 1))}}});
  s.values().set("datod", Value(Date::ymd(2024, 1, 1)));
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2datko", [&](formular& d) {
      // The test sets `datod` but not `datdo`; by the time the dialog is open, `datdo` already
      // holds the fixture's current day.
      EXPECT_EQ(s.values().date("datdo"), Date::ymd(2024, 3, 15));
      static_cast<u2datko&>(d).backButton()->click();
    });
    r.button("Buttonappend6")->click();
    r.button("Buttonkonec1")->click();
  });
  // The maintenance right is needed here, since the refresh button is hidden without it.
  openRegister({true, false});
  db::Table& zakazky = firm.table("zakazky");
  zakazky.goTop();
  // The margin is taken from the revenue: (1000 - 905) / 1000 is 9.5 percent. Related to the cost
  // it would come to about 10.5, so the figure also pins down the base.
  EXPECT_EQ(zakazky.number("zmarze"), *Decimal::parse("9.5"));
  // The refresh must leave the table in order of job number; the name is upper-cased because its
  // spelling does not matter.
  EXPECT_EQ(text::upper(zakazky.order()), "ZCISLO");
  EXPECT_EQ(host.waiting(), 0u);
}

// The refresh opens the overview; there a double click on the close date
// stamps `Qmaxdat` (today while not set), a second one clears it, each
// committed; the current row moves on and stands past the end after the last.
TEST_F(JobScreens, TheOverviewClosesAndReopensJobsInAccounting) {
  firm.add("zakazky", {{{"zcislo", T("A1")}}, {{"zcislo", T("B2")}}});
  s.values().set("datod", Value(Date::ymd(2024, 1, 1)));
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kOverview, open_u2sezakt);
  db::Table& zakazky = firm.table("zakazky");
  // Collects the close dates of the jobs while the overview is open. `KeepPlace` puts the table
  // back where it stood when the helper returns; without it the scan would move the current row,
  // and the next double click would act on a different job.
  auto closeDates = [&] {
    std::vector<std::string> out;
    db::KeepPlace keep(zakazky);
    keep.whole();
    zakazky.scan([&](db::Table& t) { out.push_back(report::displayText(t.get("zdatucuk"))); });
    return out;
  };
  bool seen = false;
  host.script("u2sezak", [&](formular& f) {
    // Pressing the refresh button opens the period dialog first and the overview after it, so both
    // scripts must be waiting before that click.
    host.script("u2datko", [&](formular& d) { static_cast<u2datko&>(d).backButton()->click(); });
    host.script("u2sezakt", [&](formular& o) {
      seen = true;
      auto& ov = static_cast<u2sezakt&>(o);
      EXPECT_EQ(o.windowTitle(), " ZAKAZKY ");
      EXPECT_EQ(ov.list()->model()->headerData(u2sezakt::kCloseColumn, Qt::Horizontal).toString(), "Datum úč. ukončení");
      EXPECT_EQ(ov.list()->model()->rowCount(), 2);
      EXPECT_EQ(s.values().text("Qzakazka"), std::string(15, ' '));
      // The index names row 0 in each call, yet the second call stamps B2: the screen acts on the
      // table's current row, not on the row of the index. The test therefore steers it by moving
      // the table.
      const auto toggle = [&] { emit ov.list()->doubleClicked(ov.list()->model()->index(0, u2sezakt::kCloseColumn)); };
      toggle();  // A1: stamped with today, the row moves to B2
      EXPECT_EQ(closeDates(), (std::vector<std::string>{"15.03.2024", ""}));
      // No pending change may remain after the double click, which shows that the stamp was
      // committed at once and not left for closing the screen.
      EXPECT_FALSE(zakazky.hasChanges());
      EXPECT_EQ(text::trim(zakazky.text("zcislo")), "B2");
      // From here on a set `Qmaxdat` takes precedence over today's date, so B2 gets 31 March while
      // A1 keeps 15 March.
      s.values().set("Qmaxdat", Value(Date::ymd(2024, 3, 31)));
      toggle();  // B2, the last one: the list stands past its end
      EXPECT_EQ(closeDates(), (std::vector<std::string>{"15.03.2024", "31.03.2024"}));
      EXPECT_TRUE(zakazky.eof());
      toggle();  // past the end nothing changes
      // The list stands past its end after the last job, so the table is taken back to A1 before
      // the next double click can have an effect.
      zakazky.goTop();
      toggle();  // A1 again: cleared
      EXPECT_EQ(closeDates(), (std::vector<std::string>{"", "31.03.2024"}));
      EXPECT_FALSE(zakazky.hasChanges());
      o.findChild<QPushButton*>("Buttonkonec1")->click();
    });
    static_cast<u2sezak&>(f).button("Buttonappend6")->click();
    static_cast<u2sezak&>(f).button("Buttonkonec1")->click();
  });
  openRegister({true, false}, links);
  EXPECT_TRUE(seen);
  EXPECT_EQ(host.waiting(), 0u);
}

// A list of the open jobs only: a job that gets a close date leaves it and
// the next open job is current.
TEST_F(JobScreens, AJobClosedLeavesAListOfOpenJobs) {
  firm.add("zakazky", {{{"zcislo", T("A1")}}, {{"zcislo", T("B2")}}, {{"zcislo", T("C3")}}});
  db::Table& zakazky = firm.table("zakazky");
  // The column number is looked up once and captured by value, so the filter, which the table
  // keeps and calls for each row, does not refer back to a local variable.
  const int closed = zakazky.field("zdatucuk");
  zakazky.setFilter([closed](const db::Row& r) { return r.get(closed).date().isEmpty(); });
  host.script("u2sezakt", [&](formular& o) {
    auto& ov = static_cast<u2sezakt&>(o);
    // Closing A1 makes it fail the filter. Two rows remain and B2 is current; moving on from the
    // vanished row must not skip B2 and land on C3.
    emit ov.list()->doubleClicked(ov.list()->model()->index(0, u2sezakt::kCloseColumn));
    EXPECT_EQ(ov.list()->model()->rowCount(), 2);
    EXPECT_EQ(text::trim(zakazky.text("zcislo")), "B2");
    o.findChild<QPushButton*>("Buttonkonec1")->click();
  });
  open_u2sezakt(s, host);
  EXPECT_EQ(host.waiting(), 0u);
}

// The close-date dialog: its caption, the date typed is kept by either
// button; the margin condition is shown only with a margin text.
TEST_F(JobScreens, TheCloseDateDialogAndTheMarginCondition) {
  firm.add("zakazky", {{{"zcislo", T("A1")}}});
  // The blanks around the name are deliberate: the dialog's caption must show it trimmed, followed
  // by the year text 24.
  s.values().set("Qfirma", std::string("  Pokusná firma  "));
  s.values().set("Qqrok", std::string("24"));
  s.values().set("Qzakfiltr", std::string("marže > 25.0"));
  // Each text is combined with each button, giving four openings of the overview.
  for (const char* pozn : {"", "25"}) {
    s.values().set("Qpozn", std::string(pozn));
    for (const char* button : {"Buttonok1", "Buttonnavrat1"}) {
      host.script("u2sezakt", [&](formular& o) {
        auto& ov = static_cast<u2sezakt&>(o);
        // The condition text is set in all four runs; whether it is shown depends on `Qpozn`
        // alone, so the label holds the text even while hidden.
        EXPECT_EQ(ov.marginCondition()->isHidden(), std::string(pozn).empty()) << pozn;
        EXPECT_EQ(ov.marginCondition()->text(), "marže > 25.0");
        host.script("u2pdmduk", [&](formular& d) {
          auto& dlg = static_cast<u2pdmduk&>(d);
          EXPECT_EQ(d.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma 24");
          dlg.dateField()->setText("30.06.2024");
          // `QLineEdit::setText` clears the modified flag. Setting it again makes the date look
          // typed by the user.
          dlg.dateField()->setModified(true);
          d.findChild<QPushButton*>(button)->click();
        });
        o.findChild<QPushButton*>("Buttontisk3")->click();
        EXPECT_EQ(s.values().date("Qmaxdat"), Date::ymd(2024, 6, 30)) << button;
        // Puts a different date in place, so the next run cannot pass on the 30 June left over
        // from this one.
        s.values().set("Qmaxdat", Value(Date::ymd(2024, 1, 1)));
        o.findChild<QPushButton*>("Buttonkonec1")->click();
      });
      open_u2sezakt(s, host);
    }
  }
  EXPECT_EQ(host.waiting(), 0u);
}

// "Tisk všech" prints the listed jobs, "Tisk jedné" the current job's
// figures over its own accounts.
TEST_F(JobScreens, TheOverviewPrintsAllListedJobsOrOne) {
  // The report registry is shared by the whole test program, and another test may have filled it
  // already, so the reports are added only if this one is not there.
  if (!report::programReports().contains(journal::kJobsOverviewReport))
    journal::addJournalReports(report::programReports());
  firm.add("zakazky", {{{"zcislo", T("A1")}, {"znazev", T("Most")}, {"zmarze", Value(*Decimal::parse("9.5"))}},
                       {{"zcislo", T("B2")}, {"znazev", T("Lávka")}}});
  // The third row writes the job as "a1", so A1 owns two accounts and B2 one.
  firm.add("zakucty", {{{"zcislo", T("A1")}, {"zucet", T("602.00")}, {"nakvyn", T("V")}},
                       {{"zcislo", T("B2")}, {"zucet", T("501.00")}, {"nakvyn", T("N")}},
                       {{"zcislo", T("a1")}, {"zucet", T("501.00")}, {"nakvyn", T("N")}}});
  db::Table& zakucty = firm.table("zakucty");
  host.script("u2sezakt", [&](formular& o) {
    host.script("frmTiskset", [&](formular& f) {
      EXPECT_EQ(s.values().text("Qnazreport"), "u2tzsum2");
      EXPECT_EQ(s.data().selected(), &firm.table("zakazky"));
      // The print screen is not asked to print. While it is open, the test lays out the report it
      // was given over the table it selected, which shows whether both were prepared properly.
      report::NamedLayout l = report::layoutNamedReport(report::programReports(), "u2tzsum2", &firm.table("zakazky"), s);
      // An assertion, because the layout is dereferenced next. Inside a script it ends that script
      // only, not the whole test.
      ASSERT_TRUE(l) << l.error;
      EXPECT_EQ(l.layout->rows, 2u);
      static_cast<obr::ui::tiskset&>(f).back();
    });
    o.findChild<QPushButton*>("Buttontisk1")->click();
    host.script("frmTiskset", [&](formular& f) {
      EXPECT_EQ(s.values().text("Qnazreport"), "u2tzsum3");
      EXPECT_EQ(s.data().selected(), &zakucty);
      // The job's own figures reach the second report through session values, since the table it
      // runs over holds the accounts and not the job.
      EXPECT_EQ(text::trim(s.values().text("qtz_znazev")), "Most");
      report::NamedLayout l = report::layoutNamedReport(report::programReports(), "u2tzsum3", &zakucty, s);
      ASSERT_TRUE(l) << l.error;
      EXPECT_EQ(l.layout->rows, 2u);  // A1's accounts, the number matched without regard to case
      std::vector<std::string> texts;
      // `at(0)` throws if the layout has no page, so an empty report fails here instead of reading
      // past the end.
      for (const report::TextItem& t : l.layout->pages.at(0).texts) texts.push_back(t.text);
      for (const char* want : {"Zakázka číslo: A1", "Název: Most", "Marže: 9,5", "602.00"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
      static_cast<obr::ui::tiskset&>(f).back();
    });
    o.findChild<QPushButton*>("Buttontisk2")->click();
    EXPECT_EQ(zakucty.countVisible(), 3u);  // the accounts' former selection is back
    o.findChild<QPushButton*>("Buttonkonec1")->click();
  });
  open_u2sezakt(s, host);
  EXPECT_EQ(host.waiting(), 0u);
}

// The note form from the register's note column: "Konec" with a changed
// note asks; yes stores it, no drops it.
TEST_F(JobScreens, TheNoteFormStoresOrDropsTheEditedNote) {
  firm.add("zakazky", {{{"zcislo", T("A1")}}});
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kNote, open_u2sezpozn);
  // The refusal comes first, while the stored note is still empty. The other way round, the note
  // saved by "yes" would still be there when "no" expects an empty one.
  for (const auto& [answer, stored] : {std::pair{kNo, ""}, std::pair{kYes, "Hotovo v breznu"}}) {
    // The answer is copied in under its own name because not all compilers accept capturing a
    // structured binding directly.
    host.script("u2sezak", [&, answer = answer](formular& f) {
      auto& r = static_cast<u2sezak&>(f);
      host.script("u2sezpozn", [&](formular& n) {
        auto& note = static_cast<u2sezpozn&>(n);
        EXPECT_EQ(n.findChild<QWidget*>("Say1")->property("text").toString(), "Poznámka:");
        focus(n, note.noteEdit());
        // Sent as key presses, so the edit registers the note as changed by the user; that change
        // is what makes "Konec" ask.
        QTest::keyClicks(note.noteEdit(), "Hotovo v breznu");
        firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {kYes, kNo}, answer);
        note.endButton()->click();
      });
      emit r.list()->doubleClicked(r.list()->model()->index(0, 10));
      r.button("Buttonkonec1")->click();
    });
    openRegister({}, links);
    db::Table& zakazky = firm.table("zakazky");
    // Holds for both answers: a dropped note must not linger as an uncommitted edit, and a stored
    // one must already be committed.
    EXPECT_FALSE(zakazky.hasChanges());
    zakazky.goTop();
    EXPECT_EQ(zakazky.memo("zpoznamka"), stored);
  }
  EXPECT_EQ(host.waiting(), 0u);
}

// "Přehled zakázek ": the conditions open reset but keep the dates and the
// margin text; "Storno" opens no overview; "větší než % marže " 25 lists
// the jobs above it; afterwards the list falls back to the centre filter.
TEST_F(JobScreens, TheOverviewConditionsFilterTheOverview) {
  firm.add("zakazky", {{{"zcislo", T("A1")}}, {{"zcislo", T("B2")}}, {{"zcislo", T("C3")}}});
  db::Table& zakazky = firm.table("zakazky");
  const char* margins[] = {"30", "25", "12"};
  zakazky.goTop();
  // Writes the margins by walking down from the top: A1 gets 30, B2 25 and C3 12. B2 lies exactly
  // on the limit used later.
  for (const char* m : margins) {
    zakazky.setFitted("zmarze", *Decimal::parse(m));
    zakazky.skip(1);
  }
  ASSERT_TRUE(zakazky.commit());
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kOverview, open_u2sezakt);
  links.add(jobscreen::kConditions, open_u2datkoz);
  SharedValues& v = s.values();
  v.set("datod", Value(Date()));
  v.set("datdo", Value(Date::ymd(2024, 3, 15)));
  v.set("qpozn", std::string("25"));
  // This and the next two values are set away from their defaults, so that the checks in the
  // dialog can tell a reset from values that were never touched.
  v.set("qpohl", 3);
  v.set("qnenulo", 2);
  v.set("qvistru", true);
  std::vector<std::string> listed;
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2datkoz", [&](formular& d) {
      auto& c = static_cast<u2datkoz&>(d);
      EXPECT_EQ(d.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.  24");
      EXPECT_EQ(c.comparison()->value(), 1);
      EXPECT_EQ(c.dateKind()->value(), 1);
      EXPECT_FALSE(c.openOnly()->isChecked());
      EXPECT_EQ(v.number("qcastka"), Decimal(0));
      EXPECT_EQ(c.marginField()->text(), "25");
      EXPECT_EQ(d.findChild<QLineEdit*>("Get9")->text(), "15.03.2024");
      c.cancelButton()->click();
    });
    r.button("Buttonappend9")->click();  // cancelled: no overview is scripted, none may open
    EXPECT_EQ(r.list()->model()->rowCount(), 3);
    host.script("u2datkoz", [&](formular& d) {
      auto& c = static_cast<u2datkoz&>(d);
      // Option 2 is "greater than". With a margin text of 25 it leaves only A1 with 30, since B2's
      // 25 is not above the limit.
      c.comparison()->option(2)->click();
      c.backButton()->click();
    });
    host.script("u2sezakt", [&](formular& o) {
      auto& ov = static_cast<u2sezakt&>(o);
      EXPECT_FALSE(ov.marginCondition()->isHidden());
      EXPECT_EQ(ov.marginCondition()->text(), "marže > 25.0");
      // The rows are read while the overview is open, because its filter is gone once it closes.
      // The numbers are trimmed of their padding.
      for (int i = 0; i < ov.list()->model()->rowCount(); ++i)
        listed.push_back(ov.list()->model()->index(i, 0).data().toString().trimmed().toStdString());
      o.findChild<QPushButton*>("Buttonkonec1")->click();
    });
    r.button("Buttonappend9")->click();
    EXPECT_EQ(v.number("qcastka"), Decimal(25));
    // The register is back to three jobs: its centre box is not ticked, so falling back to the
    // centre filter means no filter here.
    EXPECT_EQ(r.list()->model()->rowCount(), 3);
    r.button("Buttonkonec1")->click();
  });
  openRegister({}, links);
  EXPECT_EQ(listed, (std::vector<std::string>{"A1"}));
  EXPECT_EQ(host.waiting(), 0u);
}

// "Hledat zakázku": the dialog's "OK" filters the register's list.
TEST_F(JobScreens, TheJobSearchFiltersTheRegister) {
  firm.add("zakazky", {{{"zcislo", T("A1")}, {"znzakaz", T("Novák s.r.o.")}, {"zdatzah", Value(Date::ymd(2024, 1, 2))}},
                       {{"zcislo", T("B2")}, {"znzakaz", T("Stavby a.s.")}}});
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kSearch, open_u2zakpdm);
  s.values().set("datdo", Value(Date::ymd(2024, 3, 15)));
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    ASSERT_TRUE(r.button("Buttonappend3")->isEnabled());
    host.script("u2zakpdm", [&](formular& d) {
      auto& search = static_cast<u2zakpdm&>(d);
      // The lower-case fragment "nov" finds "Novák s.r.o.", so the search neither needs the full
      // name nor minds the case.
      enter(search.field("Get2"), "nov");
      search.okButton()->click();
    });
    r.button("Buttonappend3")->click();
    EXPECT_EQ(r.list()->model()->rowCount(), 1);
    EXPECT_EQ(text::trim(firm.table("zakazky").text("zcislo")), "A1");
    // "Všechno" lifts the filter set by the search just as it lifts the centre filter.
    r.button("Buttonappend2")->click();
    EXPECT_EQ(r.list()->model()->rowCount(), 2);
    r.button("Buttonkonec1")->click();
  });
  openRegister({}, links);
  EXPECT_EQ(host.waiting(), 0u);
}

// "Kontrola na účty" lists the journal rows on accounts their job lacks and
// prints them; the work table is gone when the list closes.
TEST_F(JobScreens, TheCheckOfAccountsListsAndPrintsTheUnmatchedRows) {
  if (!report::programReports().contains(journal::kUnmatchedRowsReport))
    journal::addJournalReports(report::programReports());
  firm.add("zakazky", {{{"zcislo", T("ZK1")}}});
  firm.add("zakucty", {{{"zcislo", T("ZK1")}, {"zucet", T("602.00")}, {"nakvyn", T("V")}}});
  // The first row fits, as 602.00 is an account of ZK1. The second does not, because 501.00 is
  // missing there, and neither does the third, because ZK9 has no accounts at all.
  firm.add("denik", {{{"ciszak", T("ZK1")}, {"md", T("311.00")}, {"dal", T("602.00")}, {"castka", Value(Decimal(1000))}},
                     {{"ciszak", T("ZK1")}, {"md", T("501.00")}, {"dal", T("321.00")}, {"castka", Value(Decimal(400))}},
                     {{"ciszak", T("ZK9")}, {"md", T("501.00")}, {"dal", T("321.00")}, {"castka", Value(Decimal(70))}}});
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kUnmatched, open_u2sezakdk);
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    ASSERT_TRUE(r.button("Buttonappend4")->isEnabled());
    host.script("u2sezakdk", [&](formular& d) {
      auto& check = static_cast<u2sezakdk&>(d);
      EXPECT_EQ(check.list()->model()->rowCount(), 2);
      host.script("frmTiskset", [&](formular& t) {
        EXPECT_EQ(s.values().text("qnazreport"), "u2zakontu");
        report::NamedLayout l = report::layoutNamedReport(report::programReports(), "u2zakontu", s.data().selected(), s);
        ASSERT_TRUE(l) << l.error;
        EXPECT_EQ(l.layout->rows, 2u);
        // The total covers the two listed rows, 400 and 70; the 1000 on the matching account must
        // not be in it.
        EXPECT_EQ(l.layout->totals.at("castka"), Decimal(470));
        static_cast<obr::ui::tiskset&>(t).back();
      });
      d.findChild<QPushButton*>("Buttontisk1")->click();
      d.findChild<QPushButton*>("Buttonnavrat1")->click();
    });
    r.button("Buttonappend4")->click();
    // The table is checked after the click returns, that is, after the list has closed and while
    // the register is still open.
    EXPECT_FALSE(s.data().isOpen("pdenik"));
    r.button("Buttonkonec1")->click();
  });
  openRegister({}, links);
  EXPECT_EQ(host.waiting(), 0u);
}

// "Tabulka účtů": an existing account of the chosen kind is warned about
// and the chart is not asked; the jobs on an account are printed over the
// jobs with a total and the register's selection comes back.
TEST_F(JobScreens, TheTemplateWarnsOfADefinedAccountAndListsJobsOnAnAccount) {
  if (!report::programReports().contains(journal::kJobsOnAccountReport))
    journal::addJournalReports(report::programReports());
  firm.chart({"518.02"});
  firm.add("vzakucty", {{{"ucet", T("518.02")}, {"nakvyn", T("N")}, {"nazev", T("Služby")}}});
  firm.add("zakazky", {{{"zcislo", T("ZK1")}}, {{"zcislo", T("ZK2")}}});
  firm.add("denik", {{{"ciszak", T("ZK1")}, {"md", T("518.02")}, {"dal", T("321.00")}, {"castka", Value(Decimal(80))}}});
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kTemplate, open_u2sezakta);
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2sezakta", [&](formular& t) {
      auto& tab = static_cast<u2sezakta&>(t);
      db::Table& vz = firm.table("vzakucty");
      // The count is taken from the table and not written as a number, so the later checks hold
      // whatever rows the template contains besides the one added here.
      const std::size_t before = vz.countVisible();
      host.script("u2zakucpt", [&](formular& e) {
        auto& entry = static_cast<u2zakucpt&>(e);
        EXPECT_EQ(e.windowTitle(), QString("Zápis účtu do tabulky") + QString(10, ' ') + "Pokusná firma s.r.o.  ");
        // The kind is chosen before the account is typed, because an account counts as already
        // defined within its kind and the check runs on leaving the account field.
        entry.kinds()->option(1)->click();
        wait("Účet 518.02 je již definován");
        type(e, entry.accountField(), "518.02");
        leaveFor(e, entry.descriptionField());
        // Lets pending events run, so that a focus change still in the queue takes effect before
        // the next check. The focus must end up in the description: the warning does not hold the
        // user in the account field.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), entry.descriptionField());
        entry.savePair()->storno()->click();
      });
      t.findChild<QPushButton*>("Buttonappend5")->click();
      EXPECT_EQ(vz.countVisible(), before);
      const int ucet = vz.field("ucet");
      // Makes 518.02 the current row, since the print below lists the jobs on the account that is
      // current.
      ASSERT_TRUE(vz.locate([ucet](const db::Row& row) { return text::trim(row.get(ucet).text()) == "518.02"; }));
      host.script("frmTiskset", [&](formular& p) {
        EXPECT_EQ(s.values().text("qnazreport"), "u2zaksum3");
        report::NamedLayout l = report::layoutNamedReport(report::programReports(), "u2zaksum3", s.data().selected(), s);
        ASSERT_TRUE(l) << l.error;
        EXPECT_EQ(l.layout->rows, 1u);  // ZK2 with nothing on the account is left out
        EXPECT_EQ(l.layout->totals.at("znaklz"), Decimal(80));
        static_cast<obr::ui::tiskset&>(p).back();
      });
      t.findChild<QPushButton*>("Buttontisk2")->click();
      // Both jobs are visible again, including ZK2, which the report had left out; the selection
      // made for printing must not outlive it.
      EXPECT_EQ(firm.table("zakazky").countVisible(), 2u);
      EXPECT_EQ(tab.list()->model()->rowCount(), static_cast<int>(before));
      t.findChild<QPushButton*>("Buttonnavrat1")->click();
    });
    r.button("Buttonappend5")->click();
    EXPECT_EQ(r.list()->model()->rowCount(), 2);
    r.button("Buttonkonec1")->click();
  });
  openRegister({}, links);
  EXPECT_EQ(host.waiting(), 0u);
}

// "Rušení duplicit": jobs 7, 7 and 7 and a doubled job account are
// recorded; yes deletes all but the first of each with audit lines, no
// deletes nothing.
TEST_F(JobScreens, DuplicatesAreRecordedAndDeletedOnlyWhenAsked) {
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kDuplicates, open_jobDuplicates);
  // "No" runs first, so the audit file holds no mass deletion yet when its absence is checked;
  // after "yes" that check could not hold.
  for (const std::string answer : {kNo, kYes}) {
    for (const char* alias : {"zakazky", "zakucty"}) {
      db::Table& t = firm.table(alias);
      // The filter goes first, so that rows it hides are deleted too. Both runs then start from
      // the same four jobs and three job accounts.
      t.clearFilter();
      t.scan([](db::Table& row) { row.deleteRow(); });
      ASSERT_TRUE(t.commit());
    }
    // Only the first job 7 has a name, which lets the test see that it is the one that survives.
    firm.add("zakazky", {{{"zcislo", T("7")}, {"znazev", T("první")}}, {{"zcislo", T("8")}},
                         {{"zcislo", T("7")}}, {{"zcislo", T("7")}}});
    firm.add("zakucty", {{{"zcislo", T("7")}, {"zucet", T("501.00")}}, {{"zcislo", T("7")}, {"zucet", T("501.00")}},
                         {{"zcislo", T("7")}, {"zucet", T("602.00")}}});
    host.script("u2sezak", [&](formular& f) {
      auto& r = static_cast<u2sezak&>(f);
      ASSERT_TRUE(r.button("Buttonappend12")->isEnabled());
      firm.dialogs.expect("Rušit duplicity automaticky ?", Icon::Question, {kYes, kNo, kCancel}, answer);
      host.script("u2sezakv", [&](formular& v) {
        auto& view = static_cast<JobTableView&>(v);
        // Three surplus rows are recorded: the second and third job 7 and the second 501.00. The
        // first of each group is not listed.
        EXPECT_EQ(view.list()->model()->rowCount(), 3);
        EXPECT_EQ(firm.column("zakchyb", "zakcislo"), (std::vector<std::string>{"7", "7", "7"}));
        // The account column is blank for a doubled job and filled for a doubled job account,
        // which tells the two kinds of record apart.
        EXPECT_EQ(firm.column("zakchyb", "zakucet"), (std::vector<std::string>{"", "", "501.00"}));
        v.findChild<QPushButton*>("Buttonkonec1")->click();
      });
      r.button("Buttonappend12")->click();
      // Of four jobs, "yes" removes the two surplus ones and leaves 2, while "no" leaves all 4,
      // although the records are shown in both cases.
      EXPECT_EQ(r.list()->model()->rowCount(), answer == kYes ? 2 : 4);
      r.button("Buttonkonec1")->click();
    });
    openRegister({true, false}, links);
    EXPECT_FALSE(s.data().isOpen("zakchyb"));
    if (answer == kYes) {
      EXPECT_EQ(firm.column("zakazky", "znazev"), (std::vector<std::string>{"první", ""}));
      EXPECT_EQ(firm.column("zakucty", "zucet"), (std::vector<std::string>{"501.00", "602.00"}));
      EXPECT_NE(audit().find("NOVAK  Hromadné rušení duplicit v ZAKAZKY.DBF 7         "), std::string::npos) << audit();
      EXPECT_NE(audit().find("NOVAK  Hromadné rušení duplicit v ZAKUCTY.DBF 7         501.00"), std::string::npos);
    } else {
      EXPECT_EQ(firm.table("zakazky").countVisible(), 4u);
      EXPECT_EQ(audit().find("Hromadné rušení"), std::string::npos);
    }
  }
  EXPECT_EQ(host.waiting(), 0u);
}

// "Setřídění zak.": the job tables taken and opened anew, the register
// closed, the margin then ascending; a table another user holds goes to
// the error handler and nothing is rebuilt.
TEST_F(JobScreens, TheRebuildClosesTheRegisterOrStopsAtAHeldTable) {
  firm.add("zakazky", {{{"zcislo", T("A")}, {"zmarze", Value(Decimal(3))}},
                       {{"zcislo", T("B")}, {"zmarze", Value(Decimal(1))}}});
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kRebuildOrders, open_jobRebuild);
  std::vector<std::string> reported;
  // Notes the table and the message, and returns false so that the opening is given up and not
  // tried again.
  host.errorAction = [&](const std::exception& e, const std::string& alias, bool opening) {
    EXPECT_TRUE(opening);
    reported.push_back(alias + ": " + e.what());
    return false;
  };
  auto byMargin = [&] {
    s.data().get("zakazky").setOrder("zmarze");
    return firm.column("zakazky", "zcislo");
  };
  // The held run comes first because it must leave the old order untouched; after a successful
  // rebuild the old order could no longer be seen.
  for (bool held : {true, false}) {
    SCOPED_TRACE(held);
    // Lives for one pass of the loop, so the second workspace lets go of its table before the free
    // run starts.
    std::optional<db::Workspace> other;
    if (held) {
      other.emplace();
      // Opening the table from a separate workspace plays the other user, which keeps the rebuild
      // from taking it for itself.
      other->open(data::tableFile(*data::Catalogue::instance().find("zakucty"), firm.dir.path()), "held");
    }
    host.script("u2sezak", [&](formular& f) {
      auto& r = static_cast<u2sezak&>(f);
      ASSERT_TRUE(r.button("Buttonappend11")->isEnabled());
      r.button("Buttonappend11")->click();
      // The register closes in both runs, even when the rebuild stops, so this script presses no
      // "Konec".
      EXPECT_TRUE(f.released());
    });
    openRegister({true, false}, links);
    EXPECT_EQ(reported.size(), held ? 1u : 0u);
    if (held) EXPECT_TRUE(reported.back().starts_with("zakucty: ")) << reported.back();
    // Whatever the outcome, the three tables must be open for shared use again; one left exclusive
    // would lock out other users.
    for (const char* alias : {"zakazky", "zakucty", "vzakucty"}) EXPECT_FALSE(s.data().get(alias).exclusive()) << alias;
    // A has margin 3 and B has 1. Untouched, the order still gives A before B, that is,
    // descending; after the rebuild it gives B before A.
    EXPECT_EQ(byMargin(), (held ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"B", "A"}));
    reported.clear();
  }
  EXPECT_EQ(host.waiting(), 0u);
}

// "přeVod zakázek": last year's open job shown in the plain view, then the
// register lists the carried jobs; without last year's folder the error
// handler's message comes and no table changes.
TEST_F(JobScreens, TheYearTransferShowsTheCarriedJobsOrReportsAMissingYear) {
  // Makes 2025 the current accounting year, so the transfer looks for the previous one in the
  // folder of 2024.
  s.values().set("QUCOBDOD", Date::ymd(2025, 1, 1));
  firm.add("zakazky", {{{"zcislo", T("NOVA")}, {"zdatzah", Value(Date::ymd(2025, 3, 1))}}});
  // The firm is P1 under the root of 2025 (its folder reached there by a link).
  test::TempDir drive;
  std::filesystem::create_directories(drive.path() / "U2_2025");
  // The link gives the fixture's folder the path the year lookup expects, while the tables already
  // open stay where they are.
  std::filesystem::create_directory_symlink(firm.dir.path(), drive.path() / "U2_2025" / "P1");
  s.values().set("qroot", (drive.path() / "U2_2025").string() + "/");
  s.values().set("qdirfir", std::string("P1"));
  // Only the path is formed here; the folder is not created until the run without it is over.
  const std::filesystem::path last = drive.path() / "U2_2024" / "P1";
  std::vector<std::string> reported;
  host.errorAction = [&](const std::exception& e, const std::string&, bool) {
    reported.push_back(e.what());
    return false;
  };
  obr::ui::ScreenLinks links;
  links.add(jobscreen::kYearTransfer, open_jobTransfer);
  // Opens the register and presses the transfer once. The argument says whether the view of
  // carried jobs is expected, because a script registered for a view that does not open would be
  // left waiting.
  auto press = [&](bool viewShown) {
    host.script("u2sezak", [&, viewShown](formular& f) {
      auto& r = static_cast<u2sezak&>(f);
      ASSERT_TRUE(r.button("Buttonappend7")->isEnabled());
      if (viewShown)
        host.script("u2sezakv", [&](formular& v) {
          EXPECT_EQ(static_cast<JobTableView&>(v).list()->model()->rowCount(), 1);
          v.findChild<QPushButton*>("Buttonkonec1")->click();
        });
      r.button("Buttonappend7")->click();
      EXPECT_EQ(r.list()->model()->rowCount(), 1);  // NOVA unfiltered, or the carried STARA
      r.button("Buttonkonec1")->click();
    });
    openRegister({false, true}, links);
  };
  press(false);
  ASSERT_EQ(reported.size(), 1u);
  // After the failed run the table still holds the one job it started with, so nothing was changed
  // before the missing year was noticed.
  EXPECT_EQ(firm.column("zakazky", "zcislo"), (std::vector<std::string>{"NOVA"}));

  std::filesystem::create_directories(last);
  data::createMissingTables(data::Folder::Firm, last, &firm.clock);
  {
    // The block closes this workspace before the transfer runs, so that last year's table is not
    // still held by the test.
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("zakazky"), last), "w");
    t.appendBlank();
    t.set("zcislo", T("STARA"));
    // Begun in 2024 and given no close date, the job counts as open and is therefore carried over.
    t.set("zdatzah", Value(Date::ymd(2024, 5, 1)));
    ASSERT_TRUE(t.commit().ok);
  }
  press(true);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(firm.column("zakazky", "zcislo"), (std::vector<std::string>{"STARA"}));  // the carried, filtered
  // NOVA is still in the table beside STARA; it is the filter on the carried jobs that hides it in
  // the line above.
  EXPECT_EQ(firm.table("zakazky").recordCount(), 2);
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
