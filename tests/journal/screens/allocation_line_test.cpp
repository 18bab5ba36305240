// The allocation line form u2depr driven as a user drives it, offscreen,
// on a journal line prepared as the allocation prepares it: what it shows,
// what "Uložit" stores and returns, "Storno" and Esc, the account, pair and
// job checks, the focus moves at dravoten, "Přidat účet", a store that
// fails, and an opening without a prepared line.

#include "journal/screens/allocation_line.h"

#include <gtest/gtest.h>

#include <QTest>

#include "codelists/screens/codelist_screen.h"
#include "journal/customers.h"
#include "journal/screens/dialog_fixture.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/db/workspace.h"
#include "runtime/db_errors.h"
#include "runtime/text.h"

using namespace obr;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

const std::string kInfo = "Informace, stiskněte OK ...";
const Date kLineDate = Date::ymd(2024, 3, 1);

class AllocationLineTest : public test::DialogTest {
 protected:
  AllocationLineTest() {
    firm.chart({"501.00", "518.00", "395.00", "321.00"});
    firm.add("rozvrh", {{{"ucet", "311.00"}, {"dc8", "AB"}}});
    firm.add("souvztah", {{{"smd", "501.00"}, {"sdal", "395.00"}}, {{"smd", "518.00"}, {"sdal", "395.00"}}});
    firm.add("doklady", {{{"druh", "FD"}, {"nazev", "Faktury došlé"}}, {{"druh", "ID"}, {"nazev", "Interní doklad"}}});
    firm.add("stredi", {{{"stredisko", "10"}, {"nazev", "Dílna"}}, {{"stredisko", "20"}, {"nazev", "Sklad"}}});
    firm.add("zakazky", {{{"zcislo", "Z12"}}, {{"zcislo", "V7"}, {"zdatucuk", Date::ymd(2024, 1, 31)}}});
    s.values().set("qfirma", std::string("Pekárna Novák a synové, výroba pečiva s.r.o."));
  }

  db::Table& denik() { return firm.table("denik"); }
  test::ScriptedDialogs& dialogs = firm.dialogs;

  // A line as the allocation leaves it for the form: appended, prefilled,
  // pending, the proposal in the shared values.
  void prepareLine() {
    db::Table& d = denik();
    d.appendBlank();
    d.set("datum", kLineDate);
    d.set("druhdok", std::string("FD"));
    d.set("cisdokl", std::string("12"));
    d.set("popis", std::string("Nákup materiálu"));
    d.set("castka", Decimal(600));
    d.set("md", std::string("501.00"));
    d.set("dal", std::string("395.00"));
    d.set("stredisko", std::string("10"));
    d.set("blok", std::string("1"));
    SharedValues& v = s.values();
    v.set("Qcastka", Decimal(600));
    v.set("Qmd", std::string("501.00"));
    v.set("Qdal", std::string("395.00"));
    v.set("Qdruhdokl", std::string("FD  "));
    v.set("Qcisdokl", std::string("12"));
    v.set("Qblok", std::string("1"));
    v.set("Qstre", std::string("10"));
    v.set("Qzakazka", std::string(15, ' '));
    v.set("Qcstroje", std::string());
    v.set("Qstorno", false);
    s.data().select("denik");
  }

  // Chooses the line of a list as the user does.
  static void choose(obr::ui::obcombo* list, const char* code) {
    list->tableModel().countAll();
    const int row = list->findText(QString::fromUtf8(code));
    ASSERT_GE(row, 0) << code;
    list->setCurrentIndex(row);
    emit list->activated(row);
  }

  // Opens the form with `drive` as the user; the form's result.
  int run(const std::function<void(u2depr&)>& drive) {
    host.script("u2depr", [&](formular& f) { drive(static_cast<u2depr&>(f)); });
    const int result = open_u2depr(s, host);
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_TRUE(host.leftOpen.empty());
    EXPECT_EQ(host.waiting(), 0u);
    return result;
  }

  // The journal rows as stored, read by an opening of their own.
  std::size_t storedRows() {
    db::Workspace ws;
    return ws.open(denik().fileName()).countVisible();
  }
};

TEST_F(AllocationLineTest, OpensOnTheLineWithTheProposal) {
  struct Case {
    const char* name;
    bool jobs;
    int customer;
    int right;
    int accountLength;
    QString mask;
  };
  const Case cases[] = {
      {"plain", false, 0, 3, 6, "###.##"},
      {"jobs tracked", true, 0, 2, 6, "###.##"},
      {"dravoten, long accounts", false, journal::kCustomerDravoten, 3, 8, "###.####"},
      {"view only", false, 0, 1, 6, "###.##"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.values().set("Qzakazky", c.jobs);
    s.values().set("qmain", c.customer);
    s.values().set("QPRU2", c.right);
    s.values().set("Qdeluc", c.accountLength);
    prepareLine();
    run([&](u2depr& f) {
      EXPECT_EQ(f.objectName(), "u2depr");
      EXPECT_EQ(f.windowTitle(), "Rozúčtování v účetním deníku          Pekárna Novák a synové, výroba");
      EXPECT_TRUE(f.hasLine());
      EXPECT_EQ(f.dateField()->date(), kLineDate);
      EXPECT_EQ(f.kindField()->value(), "FD");
      EXPECT_EQ(f.numberField()->text(), "12");
      EXPECT_EQ(f.textField()->text(), "Nákup materiálu");
      EXPECT_EQ(f.amountField()->text(), "600,00");
      EXPECT_EQ(f.debitField()->inputMask().section(';', 0, 0), c.mask);
      EXPECT_EQ(f.creditField()->inputMask().section(';', 0, 0), c.mask);
      EXPECT_EQ(f.debitField()->text(), "501.00");
      EXPECT_EQ(f.creditField()->text(), "395.00");
      EXPECT_EQ(f.centreField()->value(), "10");
      EXPECT_EQ(f.blockField()->text(), "1");
      EXPECT_EQ(f.jobField()->isVisibleTo(&f), c.jobs);
      EXPECT_EQ(f.jobLabel()->isVisibleTo(&f), c.jobs);
      EXPECT_EQ(f.machineField()->isVisibleTo(&f), c.customer == journal::kCustomerDravoten);
      EXPECT_EQ(f.machineLabel()->isVisibleTo(&f), c.customer == journal::kCustomerDravoten);
      EXPECT_EQ(f.saveButton()->isEnabled(), c.right >= 2);
      EXPECT_TRUE(f.cancelButton()->isEnabled());
      f.cancelButton()->click();
    });
  }
}

TEST_F(AllocationLineTest, SaveStoresTheLineAndReturnsWhatWasTyped) {
  prepareLine();
  const int result = run([&](u2depr& f) {
    focus(f, f.kindField());
    f.dateField()->setDate(Date::ymd(2024, 3, 9));
    enter(f.textField(), "Materiál dílna");
    enter(f.amountField(), "250,5");
    enter(f.debitField(), "518.00");
    choose(f.kindField(), "ID");
    EXPECT_EQ(QApplication::focusWidget(), f.numberField());
    enter(f.numberField(), "13");
    choose(f.centreField(), "20");
    enter(f.blockField(), "7");
    f.saveButton()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  db::Table& d = denik();
  EXPECT_GT(d.recno(), 0);
  EXPECT_FALSE(d.hasChanges());
  EXPECT_EQ(storedRows(), 1u);
  // The form's own fields, and the stamp.
  EXPECT_EQ(d.date("datum"), Date::ymd(2024, 3, 9));
  EXPECT_EQ(text::trim(d.text("popis")), "Materiál dílna");
  EXPECT_EQ(text::trim(d.text("blok")), "7");
  EXPECT_EQ(text::trim(d.text("stredisko")), "20");
  EXPECT_EQ(text::trim(d.text("jmeno")), "NOVAK");
  EXPECT_EQ(d.get("kdy").dateTime(), firm.clock.now());
  // The rest is the caller's to write: the line keeps the proposal.
  EXPECT_EQ(d.number("castka"), Decimal(600));
  EXPECT_EQ(text::trim(d.text("md")), "501.00");

  SharedValues& v = s.values();
  EXPECT_FALSE(v.logical("Qstorno"));
  EXPECT_TRUE(v.logical("QSAVE"));
  EXPECT_EQ(v.number("Qcastka"), *Decimal::parse("250.50"));
  EXPECT_EQ(v.text("Qmd"), "518.00");
  EXPECT_EQ(v.text("Qdal"), "395.00");
  EXPECT_EQ(v.text("Qdruhdokl"), "ID  ");
  EXPECT_EQ(v.text("Qcisdokl"), "13");
  EXPECT_EQ(text::trim(v.text("Qucel")), "Materiál dílna");
  EXPECT_EQ(v.date("Qdatum"), Date::ymd(2024, 3, 9));
  EXPECT_EQ(text::trim(v.text("Qstre")), "20");
}

TEST_F(AllocationLineTest, CancelAndEscapeDiscardTheLine) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "Storno");
    prepareLine();
    const int result = run([&](u2depr& f) {
      enter(f.textField(), "Rozepsáno");
      if (escape)
        QTest::keyClick(&f, Qt::Key_Escape);
      else
        f.cancelButton()->click();
      EXPECT_TRUE(f.released());
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(s.values().logical("Qstorno"));
    EXPECT_FALSE(denik().hasChanges());
    EXPECT_EQ(storedRows(), 0u);
  }
}

TEST_F(AllocationLineTest, LeavingTheAccountsRunsTheChecks) {
  s.values().set("Qzakazky", true);
  prepareLine();
  s.values().set("Qzakazka", std::string("Z12"));
  run([&](u2depr& f) {
    focus(f, f.debitField());
    // An account the chart lacks is corrected in the account dialog.
    host.script("u2konuce", [&](formular& d) {
      type(d, static_cast<u2konuce&>(d).accountField(), "31100");
      static_cast<u2konuce&>(d).backButton()->click();
    });
    // Any account is tested against the job, the clearing account excepted.
    // The job check comes first, for the account as typed.
    dialogs.expect("Účet 999.00 není v zakázce definován, chceš účet vytvořit?", Icon::Question, {"Ano", "Ne", "Storno"},
                   "Ne");
    enter(f.debitField(), "999.00");
    EXPECT_EQ(f.debitField()->text(), "311.00");
    EXPECT_EQ(s.values().text("Qmd"), "311.00");
    // Neither a cost nor a revenue: its group code.
    EXPECT_EQ(s.values().text("qdc8"), "AB");

    // The clearing account is not asked about; the pair 311.00 - 395.00 is new and refused.
    dialogs.expect("Tento souvztah 311.00 - 395.00 ještě nebyl použit, mám ho zapsat ?", Icon::Question,
                   {"Ano", "Ne", "Storno"}, "Ne");
    focus(f, f.creditField());
    enter(f.creditField(), "395.00");
    EXPECT_EQ(s.values().text("Qdal"), "395.00");
    EXPECT_EQ(QApplication::focusWidget(), f.debitField());

    // A cost account outside the job is asked about; a cost leaves the group code.
    s.values().set("qdc8", std::string("XY"));
    dialogs.expect("Účet 518.00 není v zakázce definován, chceš účet vytvořit?", Icon::Question, {"Ano", "Ne", "Storno"},
                   "Ne");
    enter(f.debitField(), "518.00");
    EXPECT_EQ(s.values().text("qdc8"), "XY");
    EXPECT_EQ(s.data().selected(), &denik());
    f.cancelButton()->click();
  });
  EXPECT_TRUE(dialogs.done());
}

TEST_F(AllocationLineTest, TheJobIsTakenFromTheTextOnlyWhenJobsAreTracked) {
  struct Case {
    const char* name;
    bool jobs;
    const char* text;
    std::string job;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"an open job", true, "Z12 - oprava", "Z12", std::nullopt},
      {"a closed job", true, "V7 - údržba", "V7", "Tato zakázka " + text::padRight("V7", 15) + " je již uzavřena  31.01.2024 !"},
      {"no such job", true, "S99 - servis", "S99", "Takové číslo zakazky " + text::padRight("S99", 15) + " neexistuje !"},
      {"no jobs tracked", false, "Z12 - oprava", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.values().set("Qzakazky", c.jobs);
    prepareLine();
    if (c.message) dialogs.expect(*c.message, Icon::Information, {"OK"}, "OK", kInfo);
    run([&](u2depr& f) {
      focus(f, f.amountField());
      enter(f.textField(), c.text);
      EXPECT_EQ(text::trim(s.values().text("Qzakazka")), c.job);
      if (c.jobs) {
        EXPECT_EQ(f.jobField()->text().toStdString(), c.job);
      }
      // After a message the user goes on with the number.
      if (c.message) {
        EXPECT_EQ(QApplication::focusWidget(), f.numberField());
      }
      f.cancelButton()->click();
    });
    EXPECT_TRUE(dialogs.done());
  }
}

TEST_F(AllocationLineTest, AtDravotenTheBlockLeadsToTheMachineNumberAndOnToSave) {
  s.values().set("qmain", journal::kCustomerDravoten);
  prepareLine();
  run([&](u2depr& f) {
    focus(f, f.blockField());
    enter(f.blockField(), "2");
    EXPECT_EQ(QApplication::focusWidget(), f.machineField());
    enter(f.machineField(), "4711");
    EXPECT_EQ(QApplication::focusWidget(), f.saveButton());
    f.saveButton()->click();
  });
  EXPECT_EQ(s.values().text("Qcstroje"), "4711");
}

TEST_F(AllocationLineTest, AddAccountOpensTheCodeListsOverThePendingLine) {
  // The code lists work on the firm's tables as the firm opening leaves them
  // open, the installation's bank accounts among them.
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  for (const char* alias : {"druhu", "stredi", "bloky", "doklady", "bucty", "bpokl", "poklad"}) firm.table(alias);
  firm.rates();
  prepareLine();
  run([&](u2depr& f) {
    host.script("U17CISEL", [&](formular& lists) { static_cast<codelists::ui::u17cisel&>(lists).endButton()->click(); });
    f.addAccountButton()->click();
    EXPECT_EQ(host.opened.back(), "U17CISEL");
    EXPECT_EQ(s.data().selected(), &denik());
    EXPECT_LT(denik().recno(), 0) << "the line is still pending";
    f.cancelButton()->click();
  });
  EXPECT_EQ(storedRows(), 0u);
}

TEST_F(AllocationLineTest, AStoreThatFailsIsReportedAndEndsAsACancel) {
  // The save stores every pending row of the journal; one of them is held
  // by another user.
  firm.add("denik", {{{"md", "501.00"}, {"castka", Decimal(10)}}});
  db::Workspace other;
  db::Table& theirs = other.open(denik().fileName());
  ASSERT_TRUE(theirs.go(1));
  ASSERT_TRUE(theirs.lockRecord());
  denik().setLockTimeout(std::chrono::milliseconds(10));
  ASSERT_TRUE(denik().go(1));
  denik().set("popis", std::string("změněno"));
  prepareLine();
  const std::string failure = "Není možné uložit soubor DENIK, " +
                              std::to_string(errorNumber(db::ErrorKind::LockTimeout)) +
                              ", Věta 1 je zamčena jiným uživatelem";
  dialogs.expect(failure, Icon::Information, {"OK"}, "OK", kInfo);
  const int result = run([&](u2depr& f) {
    enter(f.amountField(), "250");
    f.saveButton()->click();
  });
  theirs.unlockRecord();
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(s.values().logical("Qstorno"));
  // The line is gone; only the posting stored before is there.
  EXPECT_EQ(storedRows(), 1u);
  EXPECT_TRUE(denik().pendingRows() == std::vector<std::int64_t>{1});
}

TEST_F(AllocationLineTest, WithoutAPreparedLineNothingIsChanged) {
  firm.add("denik", {{{"md", "501.00"}, {"castka", Decimal(10)}}});
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      // As a bank statement opens it: its own table selected.
      {"another table selected", [&] { s.data().select("rozvrh"); }},
      {"a stored posting current",
       [&] {
         denik().goTop();
         s.data().select("denik");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    db::Table* selected = s.data().selected();
    // A change of the caller's that the form must leave alone.
    selected->set(selected == &denik() ? "popis" : "nazev", std::string("rozepsáno"));
    s.values().set("Qstorno", false);
    dialogs.expect(kNoAllocationLine, Icon::Information, {"OK"}, "OK", kInfo);
    EXPECT_EQ(open_u2depr(s, host), QDialog::Rejected);
    EXPECT_TRUE(host.opened.empty());
    EXPECT_TRUE(s.values().logical("Qstorno"));

    // Made directly, the form offers nothing but the cancel.
    host.script("u2depr", [&](formular& f) {
      auto& line = static_cast<u2depr&>(f);
      EXPECT_FALSE(line.hasLine());
      EXPECT_FALSE(line.saveButton()->isEnabled());
      EXPECT_FALSE(line.debitField()->isEnabled());
      EXPECT_FALSE(line.textField()->isEnabled());
      line.cancelButton()->click();
    });
    u2depr form(s, host);
    host.open(form);
    host.opened.clear();
    EXPECT_EQ(s.data().selected(), selected);
    EXPECT_TRUE(selected->rowChanged());
    selected->revert();
    EXPECT_EQ(storedRows(), 1u);
  }
}

}  // namespace
