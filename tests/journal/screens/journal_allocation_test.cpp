// The journal screen's "Rozúčtovat", driven offscreen with the line form
// u2depr played as the user: the right it needs, a row split over two
// lines, a first line cancelled and a row that is not split.

#include <gtest/gtest.h>

#include "journal/screens/allocation_line.h"
#include "journal/screens/dialog_fixture.h"
#include "journal/screens/journal_screen.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

using namespace obr;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

const std::string kInfo = "Informace, stiskněte OK ...";

// Fixture for the allocation tests. The members s, firm and host come from DialogTest; the
// constructor adds the tables, accounts and account pairing used when a row is split.
class JournalAllocation : public test::DialogTest {
 protected:
  JournalAllocation() {
    SharedValues& v = s.values();
    v.set("Qpracden", true);
    for (const char* t : {"stredi", "doklady", "bloky"}) firm.table(t);
    firm.chart({"501.00", "518.00", "395.00", "321.00", "211.00", "311.00"});
    // Pairs debit 518.00 with credit 395.00, the credit account line() expects to find filled in
    // on each allocation line.
    firm.add("souvztah", {{{"smd", "518.00"}, {"sdal", "395.00"}}});
  }

  db::Table& denik() { return firm.table("denik"); }

  // Only the accounts and the date vary. The amount is fixed at 1000, which is why the first
  // proposal in the tests is "1000,00".
  void post(const char* md, const char* dal, Date date) {
    firm.add("denik", {{{"datum", date},
                        {"druhdok", "FD"},
                        {"cisdokl", "12"},
                        {"popis", "Nákup materiálu"},
                        {"castka", Decimal(1000)},
                        {"md", md},
                        {"dal", dal}}});
  }

  // The journal screen with `drive` as the user.
  void run(const std::function<void(u2denik&)>& drive) {
    // The script must be registered before open(), which plays it. It may capture by reference
    // because open() returns while drive and screen are still alive.
    u2denik screen(s, host, {});
    host.script("u2denik", [&](formular& f) {
      drive(static_cast<u2denik&>(f));
      static_cast<u2denik&>(f).buttonNamed("cmdKonec")->click();
    });
    host.open(screen);
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_EQ(host.waiting(), 0u);
  }

  // One allocation line: checks the amount proposed, types the amount and
  // the debit account and saves; or cancels.
  void line(const char* proposed, const char* amount, const char* debit) {
    // Captured by value because the script runs later, at the button click, after line() has
    // returned. The pointers themselves must stay valid until then, as string literals do. A null
    // amount means cancel, and debit is then not used.
    host.script("u2depr", [=, this](formular& f) {
      auto& l = static_cast<u2depr&>(f);
      EXPECT_EQ(l.amountField()->text().toStdString(), proposed);
      EXPECT_EQ(l.creditField()->text().toStdString(), "395.00");
      if (!amount) {
        l.cancelButton()->click();
        return;
      }
      enter(l.amountField(), amount);
      enter(l.debitField(), debit);
      l.saveButton()->click();
    });
  }

  // The stored rows' accounts and amounts, "md/dal amount", in the order written.
  std::vector<std::string> stored() {
    // Reads the journal's file through a workspace of its own, so the screen's filter, order and
    // pointer do not influence the result.
    db::Workspace ws;
    std::vector<std::string> out;
    ws.open(denik().fileName()).scan([&](db::Table& t) {
      out.push_back(std::string(text::trim(t.text("md"))) + "/" + std::string(text::trim(t.text("dal"))) + " " +
                    t.number("castka").toString(2));
    });
    return out;
  }
};

TEST_F(JournalAllocation, TheButtonNeedsTheRightToChangeRows) {
  for (const bool full : {true, false}) {
    for (const int right : {3, 2, 1}) {
      SCOPED_TRACE(std::string(full ? "full" : "view") + " mode, right " + std::to_string(right));
      // Set before run(), which constructs the screen. The six combinations show that the mode has
      // no effect and that only right 3 enables the button.
      s.values().set("Qpracden", full);
      s.values().set("QPRU2", right);
      run([&](u2denik& j) {
        QPushButton* b = j.buttonNamed("cmdRozuctovat");
        EXPECT_TRUE(b->isVisibleTo(&j));
        EXPECT_EQ(b->isEnabled(), right >= 3);
        EXPECT_EQ(b->text(), "&Rozúčtovat");
      });
    }
  }
}

TEST_F(JournalAllocation, SplitsTheCurrentRowOverTheLinesTyped) {
  post("211.00", "311.00", Date::ymd(2024, 3, 1));
  post("501.00", "321.00", Date::ymd(2024, 3, 5));
  s.values().set("Qdruhdokl", std::string("BV  "));
  run([&](u2denik& j) {
    // Both scripts are queued before the click and used in turn. Of 1000, 600 is taken, so the
    // second line is offered 400; taking all of it leaves nothing to propose and ends the split.
    line("1000,00", "600", "518.00");
    line("400,00", "400", "518.00");
    j.buttonNamed("cmdRozuctovat")->click();
    EXPECT_EQ(s.data().selected(), &denik());
    // The lines are shown, the pointer is back on the row split.
    EXPECT_EQ(j.grid()->model()->rowCount(), 4);
    // The split row was debited to 501.00 and now carries 395.00 instead.
    EXPECT_EQ(text::trim(denik().text("md")), "395.00");
  });
  // Account 395.00 balances out: 1000 debited on the split row, 600 + 400 credited by the lines.
  EXPECT_EQ(stored(), (std::vector<std::string>{"211.00/311.00 1000.00", "395.00/321.00 1000.00",
                                                "518.00/395.00 600.00", "518.00/395.00 400.00"}));
  EXPECT_EQ(s.values().text("Qdruhdokl"), "BV  ");
}

TEST_F(JournalAllocation, ACancelledFirstLineLeavesTheJournalAsItWas) {
  post("501.00", "321.00", Date::ymd(2024, 3, 5));
  run([&](u2denik& j) {
    line("1000,00", nullptr, nullptr);
    j.buttonNamed("cmdRozuctovat")->click();
    EXPECT_EQ(j.grid()->model()->rowCount(), 1);
  });
  EXPECT_EQ(stored(), (std::vector<std::string>{"501.00/321.00 1000.00"}));
}

TEST_F(JournalAllocation, ARowThatIsNeitherACostNorARevenueIsNotSplit) {
  post("211.00", "311.00", Date::ymd(2024, 3, 5));
  run([&](u2denik& j) {
    firm.dialogs.expect("Rozúčtuje se jen když je 5 na MD pro FD nebo 6 na DAL pro FO ", Icon::Information, {"OK"},
                        "OK", kInfo);
    j.buttonNamed("cmdRozuctovat")->click();
    EXPECT_TRUE(firm.dialogs.done());
  });
  // Only the journal screen itself was opened, so the refusal came before any line form.
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2denik"}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"211.00/311.00 1000.00"}));
}

}  // namespace
