// The jobs register with the job entry, the job detail and the job account
// entry, driven offscreen as a user would.
#include "journal/screens/job_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/editions.h"
#include "data/tables.h"
#include "journal/screens/dialog_fixture.h"
#include "journal/screens/small_dialogs.h"
#include "runtime/audit.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

Value T(const char* s) { return Value(std::string(s)); }

class JobScreens : public test::DialogTest {
 protected:
  JobScreens() {
    s.values().set("Qzakazky", true);
    s.values().set("qnenulo", 1);
  }
  void wait(const std::string& text) { firm.dialogs.expect(text, Icon::Information, {kOk}, kOk); }
  std::string audit() {
    std::ifstream in(auditFile(s), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return text::toUtf8(ss.str());
  }
  static bool shown(QWidget* w) { return w && !w->isHidden(); }
  int openRegister(JobRights rights = {}, obr::ui::ScreenLinks links = {}) {
    return open_u2sezak(s, host, std::move(links), rights);
  }
};

TEST_F(JobScreens, MaintenanceButtonsFollowTheLoginAndVornShowsMargins) {
  firm.add("zakazky", {{{"zcislo", T("A1")}}});
  struct Case {
    JobRights rights;
    int qmain;
    bool maintenance, transfer, margins;
  } cases[] = {{{false, false}, 0, false, false, false},
               {{true, false}, 0, true, false, false},
               {{false, true}, 0, true, true, false},
               {{false, false}, data::customer::maker, false, false, true}};
  for (const Case& c : cases) {
    s.values().set("qmain", c.qmain);
    host.script("u2sezak", [&](formular& f) {
      auto& r = static_cast<u2sezak&>(f);
      EXPECT_EQ(f.windowTitle(), " ZAKAZKY ");
      for (const char* b : {"Buttonappend6", "Buttonappend8", "Buttonappend11", "Buttonappend12"})
        EXPECT_EQ(shown(r.button(b)), c.maintenance) << b << " " << c.qmain;
      EXPECT_EQ(shown(r.button("Buttonappend7")), c.transfer);
      EXPECT_EQ(r.marginList(), c.margins);
      EXPECT_EQ(shown(f.findChild<QWidget*>("Obgrid2")), c.margins);
      EXPECT_EQ(shown(f.findChild<QWidget*>("Obgrid1")), !c.margins);
      EXPECT_FALSE(shown(r.centrePicker()));
      // Screens still to come wait disabled.
      EXPECT_FALSE(r.button("Buttonappend3")->isEnabled());
      EXPECT_EQ(r.button("Buttonappend3")->toolTip(), "Připravuje se");
      EXPECT_TRUE(r.button("Buttonappend6")->isEnabled());
      // The close date is typed in place by maintainers, never in the margin list.
      const auto flags = r.list()->model()->flags(r.list()->model()->index(0, 8));
      EXPECT_EQ(bool(flags & Qt::ItemIsEditable), c.maintenance && !c.margins) << c.qmain;
      r.button("Buttonkonec1")->click();
    });
    openRegister(c.rights);
  }
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(JobScreens, TheCentreFilterAndAll) {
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
    emit r.centrePicker()->chosen();
    EXPECT_EQ(rows(), 2);
    r.button("Buttonappend2")->click();  // "Všechno"
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(r.centreBox()->isChecked());
    emit r.centrePicker()->chosen();
    EXPECT_EQ(rows(), 2);
    r.centreBox()->setChecked(false);
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(shown(r.centrePicker()));
    r.button("Buttonkonec1")->click();
  });
  openRegister();
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(JobScreens, AddCorrectAndDeleteAJob) {
  firm.add("stredi", {{{"stredisko", T("08")}, {"nazev", T("Stavby")}}});
  s.values().set("qfirma", std::string("Pokusná firma s.r.o."));
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2sezakp", [&](formular& e) {
      auto& entry = static_cast<u2sezakp&>(e);
      EXPECT_EQ(e.windowTitle(), QString("Zápis zakázky") + QString(15, ' ') + "Pokusná firma s.r.o.");
      EXPECT_TRUE(entry.numberField()->isEnabled());
      EXPECT_FALSE(entry.customerButton()->isEnabled());  // the partner picker is not linked
      enter(entry.numberField(), "ZK1");
      enter(entry.nameField(), "Most");
      entry.centreList()->setValue("08");
      emit entry.centreList()->chosen();
      entry.savePair()->ulozit()->click();
    });
    r.button("Buttonappend1")->click();
    EXPECT_EQ(firm.column("zakazky", "zcislo"), (std::vector<std::string>{"ZK1"}));
    EXPECT_EQ(firm.column("zakazky", "zstred"), (std::vector<std::string>{"08"}));
    host.script("u2sezakp", [&](formular& e) {
      auto& entry = static_cast<u2sezakp&>(e);
      EXPECT_TRUE(e.windowTitle().startsWith("Oprava zakázky"));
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
    firm.dialogs.expect("Chceš opravdu zrušit zakázku ZK1        ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
    r.list()->setFocus();
    r.button("Buttonzrus1")->click();
    EXPECT_EQ(firm.table("zakazky").countVisible(), 0u);
    r.button("Buttonkonec1")->click();
  });
  s.values().set("qloginjm", std::string("NOVAK"));
  openRegister();
  EXPECT_NE(audit().find("NOVAK Zápis-přidání do ZAKAZKY.DBF ZK1             "), std::string::npos) << audit();
  EXPECT_NE(audit().find(" Zápis-oprava do ZAKAZKY.DBF "), std::string::npos);
  EXPECT_NE(audit().find("Rušení 1 zakázky v ZAKAKAZKY.DBF ZK1"), std::string::npos);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(JobScreens, TheCustomerComesFromThePartnerPicker) {
  firm.add("zakazky", {{{"zcislo", T("ZK1")}}});
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  firm.add("adresys", {{{"dodavatel", Value(Decimal(7))}, {"firma", T("Stavitel spol. s r.o. a partneři dlouhý")}}});
  obr::ui::ScreenLinks links;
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
      EXPECT_EQ(entry.customerField()->text(), "Stavitel spol. s r.o. a partne");
      entry.savePair()->ulozit()->click();
    });
    r.button("Buttonedit1")->click();
    r.button("Buttonkonec1")->click();
  });
  openRegister({}, links);
  EXPECT_EQ(firm.column("zakazky", "znzakaz"), (std::vector<std::string>{"Stavitel spol. s r.o. a partne"}));
}

TEST_F(JobScreens, DetailShowsTotalsAndItsAccountEntryAddsOrDiscards) {
  firm.chart({"518.02", "602.00"});
  firm.add("zakazky", {{{"zcislo", T("ZK1")}, {"znazev", T("Most")}}});
  firm.add("zakucty", {{{"zcislo", T("ZK1")}, {"zucet", T("602.00")}, {"nakvyn", T("V")}, {"zplan", Value(Decimal(900))}}});
  firm.add("denik", {{{"ciszak", T("ZK1")}, {"md", T("311.00")}, {"dal", T("602.00")}, {"castka", Value(Decimal(1000))}},
                     {{"ciszak", T("zk1")}, {"md", T("518.02")}, {"dal", T("321.00")}, {"castka", Value(Decimal(400))}}});
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2sezakr", [&](formular& d) {
      auto& detail = static_cast<u2sezakr&>(d);
      EXPECT_TRUE(d.windowTitle().startsWith("Detail zakázky"));
      EXPECT_EQ(detail.total(2, 2), "1000,00");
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
        wait("Účet 518.02 není v tabulce účtů definován");
        type(a, entry.accountField(), "518.02");
        leaveFor(a, entry.planField());
        entry.kinds()->setValue(1);
        entry.savePair()->ulozit()->click();
      });
      d.findChild<QPushButton*>("Buttonappend1")->click();
      EXPECT_EQ(detail.list()->model()->rowCount(), 2);
      EXPECT_EQ(detail.total(2, 1), "400,00");
      EXPECT_EQ(detail.total(2, 3), "600,00");
      d.findChild<QPushButton*>("Buttonnavrat1")->click();
    });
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
  firm.add("denik", {{{"ciszak", T("ZK1")}, {"md", T("311.00")}, {"dal", T("602.00")}, {"castka", Value(Decimal(1000))},
                      {"datum", Value(Date::ymd(2024, 2, 1))}},
                     {{"ciszak", T("ZK1")}, {"md", T("501.00")}, {"dal", T("321.00")}, {"castka", Value(Decimal(905))},
                      {"datum", Value(Date::ymd(2024, 2, 1))}}});
  s.values().set("datod", Value(Date::ymd(2024, 1, 1)));
  host.script("u2sezak", [&](formular& f) {
    auto& r = static_cast<u2sezak&>(f);
    host.script("u2datko", [&](formular& d) {
      EXPECT_EQ(s.values().date("datdo"), Date::ymd(2024, 3, 15));
      static_cast<u2datko&>(d).backButton()->click();
    });
    r.button("Buttonappend6")->click();
    r.button("Buttonkonec1")->click();
  });
  openRegister({true, false});
  db::Table& zakazky = firm.table("zakazky");
  zakazky.goTop();
  EXPECT_EQ(zakazky.number("zmarze"), *Decimal::parse("9.5"));
  EXPECT_EQ(text::upper(zakazky.order()), "ZCISLO");
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
