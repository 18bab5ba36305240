// The older statements' conditions dialogs, opened by their openers and
// driven as a user would.
#include "statements/screens/older_conditions.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "data/catalogue.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "statements/working_tables.h"
#include "statements/statement_firm.h"

using namespace obr;
using namespace obr::statements;
using namespace obr::statements::ui;
using obr::ui::formular;

namespace {

// Drives the conditions dialogs of the older statements without a person at the screen. The
// fixture fills cursors with kept statements, so no history files are needed on disk. Each test
// that expects a form queues a script under the form's name and then calls the opener, which runs
// the script against the live form. The script has to be queued first and has to end by closing
// the form. What the form did is then read from the shared values and tables.
class Conditions : public ::testing::Test, public test::StatementFirm {
 protected:
  Conditions() {
    SharedValues& v = s.values();
    v.set("QPRU2", 3);
    v.set("qdrvyka", 2);
    v.set("Qfirma", std::string("Beta"));
    v.set("Qqrok", std::string("24"));
    v.set("qnadtext", std::string("Rozvaha a výsledovka"));
    v.set("mrok", std::string("2024"));
    // Kept statements of the full kind under both sets of aliases.
    for (const char* alias : {"u2ziskctq", "u2rozvctq", "u2ziskct", "u2rozvct"}) {
      // The third letter tells the two kinds apart: z in u2ziskctq takes the profit and loss
      // history layout, r in u2rozvctq the balance sheet one.
      const data::TableSpec& spec = *data::Catalogue::instance().find(alias[2] == 'z' ? "VZZHIST" : "VROZHIST");
      db::Table& t = s.data().cursor(alias, spec.fields);
      // Two rows for each year, one of them a template, with the template's name once in capitals
      // and once in small letters so that both spellings are covered.
      for (const auto& [name, year] : std::initializer_list<std::pair<const char*, const char*>>{
               {"VZOR", "2024"}, {"ROK24", "2024"}, {"ROK25", "2025"}, {"vzor2", "2025"}}) {
        t.appendBlank();
        t.set("ucel", db::Value(name));
        t.set("rok", db::Value(year));
      }
    }
  }

  // Counts the rows of all years by lifting the year filter for the moment. The filter is put
  // back, because the open form's list still depends on it.
  std::size_t rows(const char* alias) {
    db::Table& t = s.data().get(alias);
    const db::Predicate f = t.filter();
    t.clearFilter();
    const std::size_t n = t.countVisible();
    t.setFilter(f);
    return n;
  }

  obr::ui::ScriptedScreenHost host;
};

TEST_F(Conditions, TheEndDateSetsTheYearsChoosingAndDeletingWorkOnTheList) {
  host.script("eipdmvykq", [&](formular& f) {
    auto& c = static_cast<eipdmvyk&>(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Beta24"));
    EXPECT_EQ(s.values().date("datod"), Date::ymd(2024, 7, 1));
    EXPECT_EQ(s.values().date("datdo"), Date::ymd(2025, 6, 30));
    ASSERT_NE(c.keptList(), nullptr);
    EXPECT_EQ(c.keptList()->count(), 2);  // the rows of 2024
    EXPECT_EQ(c.deleteButton()->text(), QStringLiteral("&Zruš výkaz"));

    c.toField()->setText(QStringLiteral("15.03.2025"));
    // In Qt, setText clears the modified flag and does not emit editingFinished, so both are
    // supplied by hand to look like typing and leaving the field.
    c.toField()->setModified(true);
    emit c.toField()->editingFinished();
    EXPECT_EQ(s.values().date("datdo"), Date::ymd(2025, 3, 15));
    EXPECT_EQ(s.values().text("mrok"), "2025");
    EXPECT_EQ(s.values().text("mirok"), "2024");
    c.keptList()->refreshFromSource();
    EXPECT_EQ(c.keptList()->count(), 2);  // ROK25 and vzor2
    ASSERT_TRUE(c.keptList()->setValue(QStringLiteral("vzor2")));
    // Choosing a value from code does not emit activated as a user's choice does, so the signal is
    // sent here to make the form take the name over.
    emit c.keptList()->activated(c.keptList()->currentIndex());
    EXPECT_EQ(text::trim(s.values().text("mucel")), "vzor2");
    EXPECT_EQ(text::trim(s.values().text("nazform")), "vzor2");

    // A template stays.
    c.deleteButton()->click();
    EXPECT_EQ(rows("u2ziskctq"), 4u);
    EXPECT_EQ(rows("u2rozvctq"), 4u);
    // The year filter is still on: of the four rows only the two of 2025 are counted.
    EXPECT_EQ(s.data().get("u2ziskctq").countVisible(), 2u);

    // ROK25 of 2025 goes from both tables, with no question.
    ASSERT_TRUE(c.keptList()->setValue(QStringLiteral("ROK25")));
    emit c.keptList()->activated(c.keptList()->currentIndex());
    c.deleteButton()->click();
    EXPECT_EQ(rows("u2ziskctq"), 3u);
    EXPECT_EQ(rows("u2rozvctq"), 3u);
    c.backButton()->click();
  });
  // Cleared before the opener runs the script, so the true value found afterwards must come from
  // the dialog.
  s.values().set("vybernav", false);
  EXPECT_EQ(open_eipdmvykq(s, host), QDialog::Rejected);
  // Nothing left waiting proves that the script ran; otherwise its expectations would have been
  // skipped silently.
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(s.values().logical("vybernav"));
  EXPECT_EQ(s.values().date("datdo"), Date::ymd(2025, 3, 15));
  EXPECT_EQ(text::trim(s.values().text("mucel")), "ROK25");
}

TEST_F(Conditions, TheOldestFormKeepsTheOpenersPeriodAndOkSetsOpakVyber) {
  // A period unlike the one the other opener derives from the year 2024, so that any recalculation
  // would show.
  s.values().set("datod", Date::ymd(2020, 1, 1));
  s.values().set("datdo", Date::ymd(2020, 12, 31));
  s.values().set("OpakVyber", false);
  host.script("eipdmvyk", [&](formular& f) {
    auto& c = static_cast<eipdmvyk&>(f);
    EXPECT_EQ(c.fromField()->text(), QStringLiteral("01.01.2020"));
    EXPECT_EQ(s.data().selected(), &s.data().get("u2ziskct"));
    c.okButton()->click();
  });
  open_eipdmvyk(s, host);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(s.values().logical("OpakVyber"));
  EXPECT_EQ(s.values().date("datod"), Date::ymd(2020, 1, 1));
  EXPECT_FALSE(s.data().get("u2ziskct").filter());  // OK takes the list's filter off
}

TEST_F(Conditions, AMissingHistoryTableIsNamedAndNoFormOpens) {
  s.values().set("qdrvyka", 1);  // the abbreviated tables are in no file of the firm
  dialogs.expectStarting("Tabulka uložených výkazů u2ziskztq.dbf ve složce firmy není", Icon::Information, {kOk}, kOk,
                         kInfoTitle);
  // The opener gives up at the first missing table: no form is shown and the balance sheet history
  // is not left open.
  EXPECT_EQ(open_eipdmvykq(s, host), QDialog::Rejected);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_FALSE(s.data().isOpen("u2rozvztq"));
}

TEST_F(Conditions, TheMonthFormLoadsBothFilesOnOkAndRefusesAPath) {
  // The file name is built from R or Z, the typed name, the typed year and the month in qmesic: R,
  // FIRMA, 2019, LEDEN.
  for (const char* file : {"RFIRMA2019LEDEN.DBF", "ZFIRMA2019LEDEN.DBF"}) {
    db::Workspace ws;
    db::Table& t = ws.create(firm / file, {{"CRADKU", db::FieldType::Character, 3, 0}});
    for (const char* n : {"1", "2"}) {
      t.appendBlank();
      t.set("cradku", db::Value(n));
    }
    ASSERT_TRUE(t.commit());
  }
  for (const char* alias : {kBalanceSheetAlias, kProfitAndLossAlias}) {
    db::Table& t = s.data().cursor(alias, data::Catalogue::instance().find(alias[2] == 'z' ? "VZZ" : "VROZ")->fields);
    t.appendBlank();
    // One old row in each working table tells replacing from appending: after loading there must
    // be two rows, not three.
    t.set("cradku", db::Value("old"));
  }
  s.values().set("qmesic", std::string("LEDEN"));
  s.values().set("OpakVyber", false);
  dialogs.expectStarting("Název, rok ani měsíc nesmí obsahovat", Icon::Information, {kOk}, kOk, kInfoTitle);
  host.script("eipdmvykq1", [&](formular& f) {
    auto& c = static_cast<eipdmvyk&>(f);
    EXPECT_EQ(c.keptList(), nullptr);
    c.nameField()->setText(QStringLiteral("..\\X"));
    c.nameField()->setModified(true);
    c.yearField()->setText(QStringLiteral("2019"));
    c.yearField()->setModified(true);
    c.okButton()->click();  // refused: the form stays
    // The old row is still alone, so the refusal came before anything was loaded.
    EXPECT_EQ(s.data().get(kProfitAndLossAlias).recordCount(), 1u);
    c.nameField()->setText(QStringLiteral("FIRMA"));
    c.nameField()->setModified(true);
    c.okButton()->click();
  });
  open_eipdmvykq1(s, host);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(s.values().logical("OpakVyber"));
  for (const char* alias : {kBalanceSheetAlias, kProfitAndLossAlias}) {
    db::Table& t = s.data().get(alias);
    ASSERT_EQ(t.recordCount(), 2u) << alias;
    ASSERT_TRUE(t.go(1));
    EXPECT_EQ(text::trim(t.text("cradku")), "1") << alias;
  }
}

}  // namespace
