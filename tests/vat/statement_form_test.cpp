// The control statement form's rules: the kind options, the period shown,
// the comparison with the return, and the save of "Návrat" under a kind.
#include "vat/statement_form.h"

#include <gtest/gtest.h>

#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "vat/filings/filing_firm.h"
#include "vat/records_screen.h"

using namespace obr;
using namespace obr::vat;

namespace {

// Trailing blanks are ignored, and a kind followed by more text still counts: "Opravné 2" marks 3.
// A name that is no statement kind, such as "Můj" or "Dodatečné", marks 0. saveStatement is
// stricter and looks for a record by its whole name.
TEST(StatementKinds, TheOptionFollowsTheStoredKind) {
  const std::pair<const char*, int> cases[] = {{"Řádné", 1},   {"Následné  ", 2}, {"Opravné", 3},
                                               {"Násl/Opr", 4}, {"Opravné 2", 3},  {"Můj", 0},
                                               {"", 0},        {"Dodatečné", 0}};
  for (const auto& [ucel, option] : cases) EXPECT_EQ(statementOption(ucel), option) << ucel;
  EXPECT_EQ(statementKindName(filings::StatementKind::SubsequentCorrective), "Násl/Opr");
}

// The quarter is counted from the end date: June gives 2 and December 4. It is padded with a
// blank, a month with a zero, so both are two characters wide.
TEST(StatementPeriodShown, AMonthOrTheQuarterOfTheEnd) {
  struct Case {
    Date from, to;
    const char* label;
    const char* number;
  } cases[] = {{Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), "měsíc", "03"},
               {Date::ymd(2024, 11, 1), Date::ymd(2024, 11, 30), "měsíc", "11"},
               {Date::ymd(2024, 4, 1), Date::ymd(2024, 6, 30), "čtvrtletí", " 2"},
               {Date::ymd(2024, 10, 1), Date::ymd(2024, 12, 31), "čtvrtletí", " 4"}};
  for (const Case& c : cases) {
    const StatementPeriod p = statementPeriod(c.from, c.to);
    EXPECT_EQ(p.label, c.label);
    EXPECT_EQ(p.number, c.number);
  }
}

// Drives saveStatement directly, without the form: the saving tests edit the buffered first
// record, prepare the answers and compare the result with what is on disk.
class StatementSaving : public ::testing::Test {
 protected:
  StatementSaving() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("datod", Date::ymd(2024, 3, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    openReturnsBuffered(s);
    dph().go(1);
  }
  db::Table& dph() { return s.data().get("dph"); }
  // The stored kinds of the period's records, in record order.
  std::vector<std::string> kinds() {
    std::vector<std::string> out;
    // Moves the record pointer and leaves it on the last record, so a check of recno has to come
    // before, and a later edit needs its own go.
    for (std::int64_t r = 1; r <= static_cast<std::int64_t>(dph().recordCount()); ++r) {
      dph().go(r);
      out.emplace_back(text::trim(dph().diskValue("ucel").text()));
    }
    return out;
  }
  // Goes back to record 1 afterwards, because saveStatement works from the current record and
  // appending moves to the new one.
  void append(const char* ucel, const char* sestavil) {
    dph().appendBlank();
    dph().set("obdobi", std::string("03"));
    dph().set("ucel", std::string(ucel));
    dph().set("sestavil", std::string(sestavil));
    ASSERT_TRUE(dph().commit().ok);
    dph().go(1);
  }
  // Reads past the buffer, and leaves the given record current.
  std::string stored(std::int64_t record, const char* field) {
    dph().go(record);
    return std::string(text::trim(dph().diskValue(field).text()));
  }

  test::FilingFirm firm;
  Session& s = firm.s;
};

TEST_F(StatementSaving, TheKindUnchangedCommitsWithoutAQuestion) {
  dph().set("sestavil", std::string("Eva Malá"));
  // Option 1 matches the stored "Řádné", so the edit is committed in place; no dialog is prepared
  // because none may appear.
  EXPECT_EQ(saveStatement(s, 1), StatementSave::Stored);
  EXPECT_EQ(stored(1, "sestavil"), "Eva Malá");
  EXPECT_FALSE(dph().hasChanges());
}

TEST_F(StatementSaving, AnotherKindIsANewRecordWithEveryValueAndTheOpenedOneUnchanged) {
  dph().set("sestavil", std::string("Eva Malá"));
  firm.dialogs.expect(statementSaveQuestion("Následné"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
  // The edited values go to the new record, so "Eva Malá" is in record 2 while record 1 still has
  // "Petr Malý".
  EXPECT_EQ(saveStatement(s, 2), StatementSave::SavedAs);
  EXPECT_EQ(dph().recno(), 1);  // back on the record the form was opened on
  EXPECT_EQ(kinds(), (std::vector<std::string>{"Řádné", "Následné"}));
  EXPECT_EQ(stored(1, "sestavil"), "Petr Malý");
  EXPECT_EQ(stored(2, "sestavil"), "Eva Malá");
  for (const char* f : {"finurad", "dic", "obchjmeno", "fax", "iddats", "obdobi", "rok"}) EXPECT_EQ(stored(2, f), stored(1, f)) << f;
  dph().go(2);
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal::fromUnits(123450, 2));
  EXPECT_FALSE(dph().hasChanges());
}

TEST_F(StatementSaving, AStoredRecordOfTheKindIsAskedAboutAndNoKeepsBoth) {
  append("Opravné", "Jan Starý");
  // "Ne" has to come first: it leaves record 2 as "Jan Starý", whereas "Ano" replaces it. Two
  // questions appear in turn, the save question and then, because a record of the kind exists, the
  // overwrite question.
  for (const char* answer : {"Ne", "Ano"}) {
    // The stored() calls at the end of the previous pass left record 2 current.
    dph().go(1);
    dph().set("sestavil", std::string("Eva Malá"));
    firm.dialogs.expect(statementSaveQuestion("Opravné"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
    firm.dialogs.expect(kStatementOverwrite, Icon::Critical, {"Ano", "Ne"}, answer, kStatementOverwriteTitle);
    EXPECT_EQ(saveStatement(s, 3), std::string(answer) == "Ne" ? StatementSave::NotOverwritten : StatementSave::Overwritten);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"Řádné", "Opravné"}));
    EXPECT_EQ(stored(1, "sestavil"), "Petr Malý");
    EXPECT_EQ(stored(2, "sestavil"), std::string(answer) == "Ne" ? "Jan Starý" : "Eva Malá");
    EXPECT_FALSE(dph().hasChanges());
  }
}

TEST_F(StatementSaving, AKindIsFoundByItsWholeName) {
  // A return of the user's own whose name begins with a kind is not that kind's record.
  append("Opravné X", "Jan Starý");
  // No overwrite question is prepared: "Opravné X" does not match, and a third record is added.
  firm.dialogs.expect(statementSaveQuestion("Opravné"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
  EXPECT_EQ(saveStatement(s, 3), StatementSave::SavedAs);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"Řádné", "Opravné X", "Opravné"}));
  EXPECT_EQ(stored(2, "sestavil"), "Jan Starý");
}

TEST_F(StatementSaving, NoCancelOrViewOnlyDropEveryEdit) {
  // "Ne" and "Storno" have the same result here: the edit is dropped, not kept in the buffer.
  for (const char* answer : {"Ne", "Storno"}) {
    dph().set("sestavil", std::string("Eva Malá"));
    firm.dialogs.expect(statementSaveQuestion("Opravné"), Icon::Question, {"Ano", "Ne", "Storno"}, answer);
    EXPECT_EQ(saveStatement(s, 3), StatementSave::Discarded);
    EXPECT_FALSE(dph().hasChanges());
  }
  // With right 1 there is not even a question, though an edit is pending: it is dropped and
  // nothing is written.
  s.values().set("QPRU2", 1);
  dph().set("sestavil", std::string("Eva Malá"));
  EXPECT_EQ(saveStatement(s, 1), StatementSave::ViewOnly);
  EXPECT_FALSE(dph().hasChanges());
  EXPECT_EQ(kinds(), (std::vector<std::string>{"Řádné"}));
  EXPECT_EQ(stored(1, "sestavil"), "Petr Malý");
}

TEST_F(StatementSaving, WithoutAKindTheHeaderIsCommittedUnderItsOwnName) {
  dph().set("ucel", std::string("Můj"));
  ASSERT_TRUE(dph().commit().ok);
  dph().set("sestavil", std::string("Eva Malá"));
  // Option 0 stands for no kind, so there is no name to save under and the record is committed in
  // place, still called "Můj".
  EXPECT_EQ(saveStatement(s, 0), StatementSave::Stored);
  EXPECT_EQ(stored(1, "sestavil"), "Eva Malá");
  EXPECT_EQ(stored(1, "ucel"), "Můj");
}

TEST_F(StatementSaving, TheComparisonSetsEachTotalBesideItsLines) {
  SharedValues& v = s.values();
  const char* totals[] = {"pln_rez_pren", "celk_zd_a2", "c_obrat23", "c_obrat5", "rez_pren23", "rez_pren5", "pln23", "pln5"};
  // Totals 1 to 8 make a swapped row visible. On the return's side, row 1 is the sum of seven
  // lines of 10 each, 70, and row 2 is the record's own i1a, 1234.50.
  for (int i = 0; i < 8; ++i) v.set(totals[i], Decimal(i + 1));
  for (const char* f : {"i3a", "i4a", "i5a", "i6a", "i9a", "i12a", "i13a"}) dph().set(f, Decimal(10));
  dph().set("i25", Decimal(7));
  const auto rows = statementComparison(v, dph());
  ASSERT_EQ(rows.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[i].statement, Decimal(i + 1)) << rows[i].caption;
  EXPECT_EQ(rows[0].ret, Decimal(7));
  EXPECT_EQ(rows[1].ret, Decimal(70));
  EXPECT_EQ(rows[2].ret, Decimal::fromUnits(123450, 2));
  // Without a computation the totals are 0.
  for (const char* t : totals) v.remove(t);
  for (const ComparisonRow& r : statementComparison(v, dph())) EXPECT_EQ(r.statement, Decimal(0));
  dph().revert();
}

}  // namespace
