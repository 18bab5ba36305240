// The bulk corrections as the journal screen opens them on its current row
// and under its filter: the renumbering, the account replacement with its
// account check, and the kind change, driven as a user drives them.
#include "journal/screens/bulk_dialogs.h"

#include <gtest/gtest.h>

#include <map>

#include "journal/bulk_corrections.h"
#include "journal/journal_filter.h"
#include "journal/journal_rules.h"
#include "journal/screens/dialog_fixture.h"
#include "journal/screens/journal_screen.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

using namespace obr;
using namespace obr::journal;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

// One journal row for post(). The defaults let a test name only the fields that matter to it:
// {"predtim", 1} is an ID 1 row of 501.00 against 321.00 in centre 10. Labels must differ within a
// test, because standOn() and stored() identify rows by them.
struct Posting {
  const char* label;
  int day;  // of March 2024
  const char* kind = "ID";
  const char* number = "1";
  const char* md = "501.00";
  const char* dal = "321.00";
  const char* centre = "10";
};

// Each test fills the journal with post(), registers the expected questions and screen scripts,
// opens the dialog and then compares the stored rows with the expected ones. Scripts and answers
// must be registered before the call that opens a screen, since they are played inside that call.
class BulkDialogs : public test::DialogTest {
 protected:
  BulkDialogs() {
    // 311.10 and 501.10 are here because the tests enter them as new accounts. 998.00 and 999.99
    // must stay out, since the account check relies on their absence.
    firm.chart({"311.00", "311.10", "321.00", "501.00", "501.10", "501.20"});
    setOpeningValues(s.values(), s.today());
  }

  // Replaces the whole journal, so that the cases of one loop start from the same rows. The filter
  // is cleared first so that the deletion also reaches rows the previous case left hidden.
  void post(const std::vector<Posting>& rows) {
    db::Table& d = denik();
    d.clearFilter();
    d.scan([](db::Table& t) { t.deleteRow(); });
    for (const Posting& p : rows) {
      d.appendBlank();
      d.set("popis", std::string(p.label));
      d.set("datum", Date::ymd(2024, 3, p.day));
      d.set("druhdok", std::string(p.kind));
      d.set("cisdokl", std::string(p.number));
      d.set("md", std::string(p.md));
      d.set("dal", std::string(p.dal));
      d.set("stredisko", std::string(p.centre));
      // A name other than the login NOVAK, so that a row stamped by a correction can be told from
      // one left alone.
      d.set("jmeno", std::string("JINY"));
    }
    // A failed ASSERT leaves only this helper. The calling test goes on.
    ASSERT_TRUE(d.commit().ok);
  }

  db::Table& denik() { return firm.table("denik"); }

  // The journal as the journal screen leaves it for the dialogs: the centre 10 shown, on the row.
  void showCentre10On(const std::string& label) {
    // The accounts and the order a replacement leaves stay conditions until a search resets them.
    setOpeningValues(s.values(), s.today());
    s.values().set("Qstre", std::string("10"));
    applyJournalFilter(denik(), s.values(), s.today());
    standOn(label);
    // The tests using this helper call the dialog's opener directly, so the journal is selected
    // here and not by the journal screen.
    s.data().select("denik");
  }
  void standOn(const std::string& label) {
    db::Table& d = denik();
    ASSERT_TRUE(d.locate([&](const db::Row& r) { return text::trim(r.get(d.field("popis")).text()) == label; }))
        << label;
  }

  // A field of every row as stored, trimmed, by the row's label.
  std::map<std::string, std::string> stored(const char* field) {
    // Reads past the filter, so rows of centre 20 appear in the result too, and keeps the caller's
    // row, which tests check after calling this. Two rows with one label would collapse into a
    // single entry.
    db::Table& d = denik();
    db::KeepPlace place(d);
    place.whole();
    std::map<std::string, std::string> out;
    d.scan([&](db::Table& t) { out[std::string(text::trim(t.text("popis")))] = text::trim(t.text(field)); });
    return out;
  }

  void expectQuestion(const std::string& text, const std::string& answer) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }
};

// Renumbering gives each row its own consecutive number, starting with the typed one. With 100,
// "zacatek" and "stejny doklad" become 100 and 101 although both were 7, and "dalsi" becomes 102.
// "jiny druh" is of kind FD and "skryty" is hidden by the filter, so neither changes nor uses up a
// number.
TEST_F(BulkDialogs, RenumberingFromTheJournalScreenReachesTheShownRowsOfTheKind) {
  struct Case {
    const char* typed;
    const std::string& answer;
    std::map<std::string, std::string> numbers;
  };
  const std::map<std::string, std::string> untouched{
      {"zacatek", "7"}, {"stejny doklad", "7"}, {"jiny druh", "9"}, {"skryty", "8"}, {"dalsi", "8"}};
  // An empty number counts from 0. From 999999 the second row would need 1000000, which no longer
  // fits six digits, so the whole run is refused and even the first row keeps its number.
  const Case cases[] = {
      {"100",
       kYes,
       {{"zacatek", "100"}, {"stejny doklad", "101"}, {"jiny druh", "9"}, {"skryty", "8"}, {"dalsi", "102"}}},
      {"100", kNo, untouched},
      {"", kYes, {{"zacatek", "0"}, {"stejny doklad", "1"}, {"jiny druh", "9"}, {"skryty", "8"}, {"dalsi", "2"}}},
      {"999999", kYes, untouched},
  };
  for (const char* t : {"stredi", "doklady", "bloky"}) firm.table(t);
  s.values().set("Qpracden", true);
  // Only the condition is set here. Filtering the rows by it is left to the journal screen.
  s.values().set("Qstre", std::string("10"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.answer);
    post({{"zacatek", 2, "ID", "7"},
          {"stejny doklad", 3, "ID", "7"},
          {"jiny druh", 4, "FD", "9"},
          {"skryty", 5, "ID", "8", "501.00", "321.00", "20"},
          {"dalsi", 6, "ID", "8"}});
    // Differs from the row's own number 7, so the check in the dialog shows which of the two the
    // new number field starts from.
    s.values().set("Qcisdokl", std::string("  42"));
    expectQuestion(kRenumberQuestion, c.answer);
    // The refusal comes after the question has been answered with Yes, so this case expects two
    // dialogs in this order.
    if (c.answer == kYes && std::string(c.typed) == "999999")
      firm.dialogs.expect(kRenumberPastLast, Icon::Information, {kOk}, kOk);
    u2denik journalScreen(s, host);
    host.script("u2denik", [&](formular& f) {
      auto& j = static_cast<u2denik&>(f);
      standOn("zacatek");
      // Registered inside the outer script, before the click on cmdPrecislovani that opens the
      // dialog.
      host.script("u2pdmprec", [&](formular& d) {
        auto& r = static_cast<u2pdmprec&>(d);
        EXPECT_EQ(d.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.  24");
        EXPECT_EQ(d.findChild<obr::ui::textbold*>("lblNadpis")->text(), " Přečíslování dokladů v deníku");
        EXPECT_EQ(d.findChild<obr::ui::textnavod*>("lblNavod")->text(),
                  "Budou přečíslovány všechny doklady od zvoleného záznamu do konce");
        EXPECT_EQ(r.kindField()->text(), "ID");
        EXPECT_EQ(r.numberField()->text(), "7");
        EXPECT_FALSE(r.kindField()->isEnabled());
        EXPECT_EQ(r.newNumberField()->text(), "  42");  // what Qcisdokl held
        enter(r.newNumberField(), c.typed);
        r.saveButton()->click();
        // The dialog closes in all four cases, also after No and after the refusal.
        EXPECT_TRUE(d.released());
      });
      j.buttonNamed("cmdPrecislovani")->click();
      EXPECT_EQ(text::trim(denik().text("popis")), "zacatek");  // back on the starting row
      j.buttonNamed("cmdKonec")->click();
    });
    host.open(journalScreen);
    EXPECT_EQ(stored("cisdokl"), c.numbers);
    // Starting from 0 counts as renumbered too. Only the answer No and the refused run leave the
    // numbers, and with them the stamps, untouched.
    const bool renumbered = c.numbers != untouched;
    EXPECT_EQ(stored("jmeno").at("zacatek"), renumbered ? "NOVAK" : "JINY");
    EXPECT_EQ(stored("jmeno").at("skryty"), "JINY");
    if (renumbered) {
      standOn("dalsi");
      // Compared for exact equality, so the test counts on the session's clock giving the same
      // time at the save and here.
      EXPECT_EQ(denik().get("kdy").dateTime(), s.now());
    }
    // Both values end as blanks of fixed width, not as empty strings, whatever the answer was. The
    // "  42" from before the dialog does not come back.
    EXPECT_EQ(s.values().text("Qdruhdokl"), "   ");
    EXPECT_EQ(s.values().text("Qcisdokl"), "      ");
    // No script may be left over. Otherwise a dialog that never opened would pass unnoticed, along
    // with the checks inside its script.
    EXPECT_EQ(host.waiting(), 0u);
  }
}

// A replacement runs from the current row to the end of the shown rows and touches only the chosen
// side: 1 is the debit, 2 the credit, 3 both. The former account may be just a beginning: "501."
// matches 501.20, which becomes 501.10 as a whole.
TEST_F(BulkDialogs, AccountReplacementBySideWithTheDialogsValuesKeptAfterwards) {
  struct Case {
    const char* name;
    int option;               // the side chosen last
    const char* former;       // typed over the proposal; null: the proposal kept
    const char* replacement;  // null: the field left empty
    const char* start;
    std::map<std::string, std::string> md, dal;
    // The former account and the side expected in the session values after the dialog has closed.
    const char* qmd;
    int qserad;
  };
  using Accounts = std::map<std::string, std::string>;
  // The accounts as posted, expected again wherever a case must not change a side.
  const Accounts md{{"predtim", "501.00"}, {"oboje", "311.00"}, {"dalsi", "501.20"}, {"skryty", "501.00"}};
  const Accounts dal{{"predtim", "321.00"}, {"oboje", "311.00"}, {"dalsi", "321.00"}, {"skryty", "321.00"}};
  const Case cases[] = {
      {"both sides of 311.00",
       3,
       nullptr,
       "311.10",
       "oboje",
       {{"predtim", "501.00"}, {"oboje", "311.10"}, {"dalsi", "501.20"}, {"skryty", "501.00"}},
       {{"predtim", "321.00"}, {"oboje", "311.10"}, {"dalsi", "321.00"}, {"skryty", "321.00"}},
       "311.00",
       3},
      {"the debits of 501. from the row on",
       1,
       "501.",
       "501.10",
       "oboje",
       {{"predtim", "501.00"}, {"oboje", "311.00"}, {"dalsi", "501.10"}, {"skryty", "501.00"}},
       dal,
       "501.",
       1},
      {"no new account", 1, "501.", nullptr, "predtim", md, dal, "501.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    post({{"predtim", 1},
          {"oboje", 2, "ID", "1", "311.00", "311.00"},
          {"dalsi", 3, "ID", "1", "501.20"},
          {"skryty", 4, "ID", "1", "501.00", "321.00", "20"}});
    showCentre10On(c.start);
    expectQuestion(kReplaceAccountQuestion, kYes);
    host.script("u2pdmzmuc", [&](formular& f) {
      auto& d = static_cast<u2pdmzmuc&>(f);
      EXPECT_EQ(f.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.  24");
      EXPECT_EQ(f.findChild<obr::ui::textbold*>("lblNadpis")->text(), " Oprava účtů v deníku");
      EXPECT_EQ(f.findChild<obr::ui::textnavod*>("lblNavod")->text(),
                "Budou přepsány všechny nalezené zápisy od zvoleného záznamu dál");
      EXPECT_EQ(d.sides()->value(), 1);
      // A Qt input mask may carry a semicolon and a blank character after the pattern, so only the
      // pattern is compared.
      EXPECT_EQ(d.formerField()->inputMask().left(6), "###.##");
      // The former account proposed is the row's debit, its credit for the credit option.
      EXPECT_EQ(text::trim(d.formerField()->text().toStdString()), text::trim(denik().text("md")));
      d.sides()->option(2)->click();
      EXPECT_EQ(text::trim(d.formerField()->text().toStdString()), text::trim(denik().text("dal")));
      // In the first case both accounts of the row are 311.00, so the proposal that is kept is the
      // same whichever side supplied it.
      d.sides()->option(c.option)->click();
      // Typed after the side is chosen, because choosing a side writes a proposal into this field.
      if (c.former) enter(d.formerField(), c.former);
      if (c.replacement) enter(d.newField(), c.replacement);
      d.saveButton()->click();
    });
    // Accepted also without a new account, although nothing is replaced then.
    EXPECT_EQ(open_u2pdmzmuc(s, host), QDialog::Accepted);
    EXPECT_EQ(stored("md"), c.md);
    EXPECT_EQ(stored("dal"), c.dal);
    // Unlike the renumbering and the kind change, a replacement does not put the login into the
    // rows.
    for (auto& [label, who] : stored("jmeno")) EXPECT_EQ(who, "JINY") << label;
    EXPECT_EQ(text::trim(denik().text("popis")), c.start);
    EXPECT_EQ(s.values().text("Qmd"), c.qmd);
    EXPECT_EQ(s.values().text("Qdal"), c.replacement ? c.replacement : "      ");
    EXPECT_EQ(s.values().number("Qserad"), Decimal(c.qserad));
    EXPECT_EQ(host.waiting(), 0u);
  }
}

// The check repeats until it gets an account of the chart: 999.99 opens the question, 998.00 opens
// it again, and 501.10 is taken over into the field and into Qdal.
TEST_F(BulkDialogs, ANewAccountMissingFromTheChartIsAskedForUntilTheChartHasIt) {
  post({{"radek", 1}});
  showCentre10On("radek");
  int asked = 0;
  auto answer = [&](const char* typed) {
    // The typed text is captured by value, since the parameter is gone by the time the script
    // runs. The counter is captured by reference and belongs to the test.
    return [&, typed](formular& f) {
      ++asked;
      EXPECT_EQ(f.findChild<obr::ui::textcerveny*>("lblChyba")->text(), kAccountNotInChart);
      auto& k = static_cast<u2konuce&>(f);
      enter(k.accountField(), typed);
      k.backButton()->click();
    };
  };
  host.script("u2konuce", answer("998.00"));
  host.script("u2konuce", answer("501.10"));
  host.script("u2pdmzmuc", [&](formular& f) {
    auto& d = static_cast<u2pdmzmuc&>(f);
    // Leaving the field runs both questions before enter() returns, so the results can be checked
    // on the next line.
    enter(d.newField(), "999.99");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(d.newField()->text(), "501.10");
    EXPECT_EQ(s.values().text("Qdal"), "501.10");
    EXPECT_EQ(s.data().selected(), &denik());
    d.cancelButton()->click();
  });
  EXPECT_EQ(open_u2pdmzmuc(s, host), QDialog::Rejected);
  EXPECT_EQ(stored("md"), (std::map<std::string, std::string>{{"radek", "501.00"}}));
  EXPECT_EQ(host.waiting(), 0u);
}

// The change takes the rows of exactly the former kind, from the current row on. "PD" stays
// although it begins with "P", "predtim" lies before the starting row, and "skryty" is outside the
// filter.
TEST_F(BulkDialogs, KindChangeFromTheStartingRowWithTheRightToSave) {
  for (int right : {1, 2, 3}) {
    SCOPED_TRACE(right);
    s.values().set("QPRU2", right);
    post({{"predtim", 1, "P"},
          {"zacatek", 2, "P"},
          {"jiny", 3, "PD"},
          {"dalsi", 4, "P"},
          {"skryty", 5, "P", "1", "501.00", "321.00", "20"}});
    showCentre10On("zacatek");
    // With right 1 the save button is disabled and the script cancels, so no question may be
    // expected.
    if (right >= 2) expectQuestion(kChangeKindQuestion, kYes);
    host.script("u2pdmpredo", [&](formular& f) {
      auto& d = static_cast<u2pdmpredo&>(f);
      EXPECT_EQ(f.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.  24");
      EXPECT_EQ(f.findChild<obr::ui::textbold*>("lblNadpis")->text(), "Změna druhu dokladů v deníku");
      EXPECT_EQ(f.findChild<obr::ui::textnavod*>("lblNavod")->text(),
                "Budou přepsány všechny doklady původního druhu od zvoleného záznamu do konce");
      EXPECT_EQ(d.kindField()->text(), "P");
      EXPECT_EQ(d.newKindField()->text(), "P");
      EXPECT_EQ(d.newKindField()->maxLength(), 4);
      EXPECT_EQ(d.saveButton()->isEnabled(), right >= 2);
      enter(d.newKindField(), "PX");
      // The typed kind reaches the session value on leaving the field, before anything is saved.
      EXPECT_EQ(s.values().text("Qdruhdokl"), "PX");
      if (right >= 2)
        d.saveButton()->click();
      else
        d.cancelButton()->click();
    });
    open_u2pdmpredo(s, host);
    const std::string changed = right >= 2 ? "PX" : "P";
    EXPECT_EQ(stored("druhdok"),
              (std::map<std::string, std::string>{
                  {"predtim", "P"}, {"zacatek", changed}, {"jiny", "PD"}, {"dalsi", changed}, {"skryty", "P"}}));
    EXPECT_EQ(stored("jmeno").at("dalsi"), right >= 2 ? "NOVAK" : "JINY");
    // After a save the kind and number are blanked again, so "PX" does not linger as a condition.
    if (right >= 2) {
      EXPECT_EQ(s.values().text("Qdruhdokl"), "   ");
      EXPECT_EQ(s.values().text("Qcisdokl"), "      ");
    }
    EXPECT_EQ(host.waiting(), 0u);
  }
}

}  // namespace
