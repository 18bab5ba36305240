/*
 * Runs the commands that work on whole statements: proposing last year's folder, filling,
 * clearing, rebuilding the list of unassigned accounts, preparing the abbreviated layouts and
 * printing. Most tests put accounts and postings or plain amounts into a test firm, run one
 * command and read the result from the working tables, the session values and the unassigned list.
 * Questions are scripted beforehand, so the order of the expected dialogs is part of the check. In
 * the unassigned list an entry begins with S for the current period or M for the previous one,
 * followed by the account. The print tests pass both tables through arrays into one cursor, which
 * the report then lays out in pages.
 */
#include "statements/statement_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "fill_firm.h"
#include "runtime/dialogs.h"
#include "runtime/report_form.h"
#include "runtime/report_layout.h"
#include "statements/statement_cells.h"
#include "statements/statement_reports.h"

namespace obr::statements {
namespace {

namespace fs = std::filesystem;

// The year folder in the root is replaced by the year before the period's start, and the firm's
// folder is put behind it. A start of 1 July 2023 under a root of 2024 therefore gives 2022. The
// drive comes from the root, as the firm's folder may lack it. A root without a year, or an empty
// date, gives no proposal.
TEST(PreviousPeriodFolder, TheSameFirmInTheRootOfTheYearBeforeThePeriodsStart) {
  struct Case {
    const char* root;
    const char* folder;
    Date from;
    const char* expected;
  } cases[] = {
      {"/data/U2_2024/", "/data/U2_2024/P3/", Date::ymd(2024, 1, 1), "/data/U2_2023/P3/"},
      // The whole year is replaced, not its last two digits.
      {"/data/U2_2000/", "/data/U2_2000/P1/", Date::ymd(2000, 1, 1), "/data/U2_1999/P1/"},
      // A firm folder of any length stays whole.
      {"/data/U2_2024/", "/data/U2_2024/FIRMA12/", Date::ymd(2024, 1, 1), "/data/U2_2023/FIRMA12/"},
      // The period's start decides, not the root: a fiscal year begun in 2023.
      {"C:\\VORN\\2024\\", "\\VORN\\2024\\P1\\", Date::ymd(2023, 7, 1), "C:\\VORN\\2022\\P1\\"},
      {"/data/work/", "/data/work/P1/", Date::ymd(2024, 1, 1), ""},
      {"/data/U2_2024/", "/data/U2_2024/P1/", Date(), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(proposedPreviousFolder(c.root, c.folder, c.from), c.expected) << c.root << " " << c.folder;
}

// The answer is the earliest entry that has a twin further on, returned without its blanks, or an
// empty string if there is none.
TEST(RepeatedEntries, TheFirstEntryWrittenAgainFurtherOn) {
  const std::pair<const char*, const char*> cases[] = {
      {"501;502;503;", ""},
      {"501;502;501;502;", "501"},
      {"503;501;502;502;501;", "501"},  // the first that repeats, not the first repeat
      {"501;5011;", ""},                // a longer entry is another entry
      {" 501;501 ;", "501"},            // blanks around an entry do not count
      {"501;501", ""},                  // text after the last ";" is no entry
  };
  for (const auto& [joined, expected] : cases) EXPECT_EQ(firstRepeatedEntry(joined), expected) << joined;
}

// Adds ways to reach lines by number rather than by record. Both helpers move the table's current
// record, so a test that cares about the position has to set or read it outside them.
class Commands : public ::testing::Test, public FillFirm {
 protected:
  // The table on its line numbered `line`.
  db::Table& line(const char* alias, const char* number) {
    // The number is compared without blanks: "55" finds the profit and loss line stored as " 55",
    // while balance sheet numbers need their leading zeros. The table is returned standing on the
    // line, so a set can follow directly. A missing line is reported as a failure, but the caller
    // goes on.
    db::Table& t = s.data().get(alias);
    const int f = t.field("cradku");
    EXPECT_TRUE(t.locate([&](const db::Row& r) { return text::trim(r.text(f)) == number; })) << number;
    return t;
  }
  // Every line of both tables, as `check` sees it.
  void everyLine(const std::function<void(db::Table&)>& check) {
    for (const char* alias : {kBalanceSheetAlias, kProfitAndLossAlias}) {
      db::Table& t = s.data().get(alias);
      // A filter would hide lines from the walk, so it is removed first and is not put back.
      t.clearFilter();
      for (bool ok = t.goTop(); ok; ok = t.skip(1)) check(t);
    }
  }
};

TEST_F(Commands, AFillStampsTheDateKeepsTheFilledThousandsAsShadowsAndStartsTheListAfresh) {
  addAccounts(firm, {{"501", "N", 0}, {"602", "V", 0}, {"221", "A", 0}, {"411", "P", 0}, {"999", "A", 0}});
  addPostings(firm, {{Date::ymd(2024, 8, 1), "221", "411", 200000},
                     {Date::ymd(2024, 8, 2), "501", "221", 12400},
                     {Date::ymd(2024, 8, 3), "221", "602", 30600},
                     {Date::ymd(2024, 8, 4), "999", "221", 1000}});
  // This is the date the fill must write into kdatu on each line of both tables.
  s.values().set("datdo", Date::ymd(2024, 12, 31));
  // Set beforehand to show that the fill does not disturb it.
  s.values().set("qdrvyka", 4);
  // An account left from an earlier fill.
  db::Table& list = s.data().get(kUnassignedAlias);
  list.appendBlank();
  // The current period's entries are rebuilt by the fill, so this one must be gone and only 999,
  // with its 1 000 crowns, remain.
  list.set("uctyn", db::Value("S888"));

  FillOutcome r = fillStatements(s);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(s.values().number("qdrvyka"), Decimal(4));
  EXPECT_EQ(unassigned(), (std::vector<Unassigned>{{"S999", 1000}}));
  // 602 - 501 = 30 600 - 12 400 = 18 200 crowns: 18 thousand on line 55.
  // The bank 200 000 - 12 400 + 30 600 - 1 000 = 217 200 is all the assets
  // cover (999 is on no line), so line 99 is 217 200 - 200 000 = 17 200.
  EXPECT_EQ(profitLoss(" 55", "csledo"), Decimal(18200));
  EXPECT_EQ(profitLoss(" 55", "sledo"), Decimal(18));
  EXPECT_EQ(balance("073", "cnetto"), Decimal(217200));
  EXPECT_EQ(balance("099", "cnetto"), Decimal(17200));
  EXPECT_EQ(s.values().number("sledo1"), Decimal(18));
  EXPECT_EQ(s.values().number("netto1"), Decimal(17));
  int lines = 0;
  everyLine([&](db::Table& t) {
    ++lines;
    EXPECT_EQ(t.date("kdatu"), Date::ymd(2024, 12, 31)) << t.text("cradku");
    // Only the balance sheet has the field aktiva, so it tells the two tables apart. The shadow of
    // a field has the same name with a 2 added.
    if (t.structure().has("aktiva"))
      for (const char* f : {"brutto", "korekce", "netto", "mbrutto", "mkorekce", "mnetto"})
        EXPECT_EQ(t.number(std::string(f) + "2"), t.number(f)) << t.text("cradku") << " " << f;
  });
  // Proves that the walk reached both tables in full; a check inside it that never ran would
  // otherwise go unnoticed.
  EXPECT_EQ(lines, 143 + 56);
  EXPECT_EQ(balance("001", "brutto2"), Decimal(217));  // a sum line's shadow too

  // A fill that finds every account covered leaves the list empty.
  line(kBalanceSheetAlias, "073").set("tbrutto", db::Value("221;999;"));
  r = fillStatements(s);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_TRUE(unassigned().empty());
  EXPECT_FALSE(hasUnassigned(s));
  EXPECT_EQ(s.values().number("netto1"), Decimal(18));
}

TEST_F(Commands, AFillStoppedInItsQuestionKeepsTheLinesTheDatesAndTheList) {
  addAccounts(firm, {{"501", "N", 0}, {"602", "V", 0}});
  // The second posting uses account 999, which is missing from the chart and so raises the
  // question. The first one is in order, so its 1 000 crowns would show on the profit and loss
  // line if a stopped fill wrote anything.
  addPostings(firm, {{Date::ymd(2024, 8, 15), "501", "602", 1000}, {Date::ymd(2024, 8, 16), "999", "602", 5}});
  db::Table& list = s.data().get(kUnassignedAlias);
  list.appendBlank();
  list.set("uctyn", db::Value("S888"));
  list.set("pocetn", db::Value(Decimal(3)));
  dialogs.expect("Účet 999        není v účtovém rozvrhu, nebude započítán", Icon::Question, {kOk, kCancel}, kCancel);
  dialogs.expect(kFillStopped, Icon::Information, {kOk}, kOk, kInfoTitle);
  EXPECT_FALSE(fillStatements(s).done);
  // The old entry keeps its amount too, so the list is not emptied before the fill is certain to
  // finish.
  EXPECT_EQ(unassigned(), (std::vector<Unassigned>{{"S888", 3}}));
  EXPECT_EQ(profitLoss("  5", "csledo"), Decimal(0));
  EXPECT_TRUE(line(kBalanceSheetAlias, "001").date("kdatu").isEmpty());
}

TEST_F(Commands, ClearingZeroesTheCurrentValuesOnlyOnYes) {
  s.values().set("datdo", Date::ymd(2024, 12, 31));
  // Puts a 7 into the amount fields that each table has, so that both a cleared field and a kept
  // one can be recognised afterwards.
  everyLine([](db::Table& t) {
    for (const char* f : {"brutto", "cbrutto", "korekce", "ckorekce", "netto", "cnetto", "mnetto", "cmnetto", "mbrutto",
                          "cmbrutto", "mkorekce", "cmkorekce", "brutto2", "sledo", "csledo", "minul", "cminul"})
      if (t.structure().has(f)) t.set(f, db::Value(Decimal(7)));
    t.set("kdatu", db::Value(Date::ymd(2024, 12, 31)));
  });
  line(kBalanceSheetAlias, "099").set("netto", db::Value(Decimal(3)));  // the panel differs before
  readComparison(s);
  // Yes has to come last: it zeroes the amounts which the rounds for No and Cancel expect to find
  // untouched.
  for (const char* answer : {kNo.c_str(), kCancel.c_str(), kYes.c_str()}) {
    dialogs.expect(kClearQuestion, Icon::Question, {kYes, kNo, kCancel}, answer);
    const bool yes = answer == kYes;
    // Starts each round on record 5, because the walk of the round before has moved the table. A
    // refusal must leave it there, while clearing ends on the first line.
    s.data().get(kBalanceSheetAlias).go(5);
    EXPECT_EQ(clearStatements(s), yes);
    EXPECT_EQ(s.data().get(kBalanceSheetAlias).recno(), yes ? 1 : 5);
    everyLine([&](db::Table& t) {
      const bool sheet = t.structure().has("aktiva");
      // Besides the current amounts, the previous net and the previous profit and loss amounts are
      // cleared. The previous gross and correction, the shadows and the date stay.
      const std::vector<const char*> cleared =
          sheet ? std::vector<const char*>{"brutto", "cbrutto", "korekce", "ckorekce", "netto", "cnetto", "mnetto",
                                           "cmnetto"}
                : std::vector<const char*>{"sledo", "csledo", "minul", "cminul"};
      for (const char* f : cleared)
        if (!(sheet && f == std::string("netto") && text::trim(t.text("cradku")) == "099"))
          EXPECT_EQ(t.number(f), Decimal(yes ? 0 : 7)) << answer << " " << f;
      if (sheet)
        for (const char* f : {"mbrutto", "cmbrutto", "mkorekce", "cmkorekce", "brutto2"})
          EXPECT_EQ(t.number(f), Decimal(7)) << f;
      EXPECT_EQ(t.date("kdatu"), Date::ymd(2024, 12, 31));
    });
    // The session values are refreshed by a clearing too: both result amounts fall to 0 and the
    // difference in colours goes away.
    EXPECT_EQ(s.values().number("netto1"), Decimal(yes ? 0 : 3));
    EXPECT_EQ(s.values().number("sledo1"), Decimal(yes ? 0 : 7));
  }
  EXPECT_FALSE(comparisonColours(s.values()).currentDiffers);
}

TEST_F(Commands, TheUnassignedListIsRebuiltPerPeriodAgainstTheListsAsTheyNowStand) {
  // No list names an account of group 501 or 999.
  for (const char* alias : {kBalanceSheetAlias, kProfitAndLossAlias}) {
    db::Table& t = s.data().get(alias);
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      for (const char* f : {"tbrutto", "tkorekce", "tnetto", "tsledo"})
        if (t.structure().has(f)) {
          std::string l(text::trim(t.text(f)));
          // Each search text is four characters long, which is what the erase removes. The search
          // is repeated until nothing is found, as an account may stand in a list more than once.
          for (const char* gone : {"501;", "999;"})
            for (std::size_t at; (at = l.find(gone)) != std::string::npos;) l.erase(at, 4);
          t.set(f, db::Value(l));
        }
  }
  addAccounts(firm, {{"501.20", "N", 0}, {"221", "A", 0}});
  addPostings(firm, {{Date::ymd(2024, 8, 2), "501.20", "221", 1000}});
  previousYear();
  addAccounts(previous, {{"999", "A", 5}});
  db::Table& list = s.data().get(kUnassignedAlias);
  list.appendBlank();
  // An entry of the previous period, there to show that a run for the current period leaves the
  // other period's entries alone.
  list.set("uctyn", db::Value("M777"));
  list.set("pocetn", db::Value(Decimal(1)));

  // The last argument picks the period. Account 501.20 has a movement of 1 000 and no list names
  // it, so it joins the list under S beside the old M777.
  ASSERT_TRUE(eiuckontq(s, "N", "S").done);
  EXPECT_EQ(unassigned(), (std::vector<Unassigned>{{"M777", 1}, {"S501.20", 1000}}));
  // Once a line names the account, the next current run drops it. The previous run then replaces
  // M777 by what last year's folder holds: account 999 with its opening balance of 5.
  line(kProfitAndLossAlias, "5").set("tsledo", db::Value("501.20;"));
  ASSERT_TRUE(eiuckontq(s, "N", "S").done);
  ASSERT_TRUE(eiuckontq(s, "N", "M").done);
  EXPECT_EQ(unassigned(), (std::vector<Unassigned>{{"M999", 5}}));
  // Only the lists were read: no line was filled.
  EXPECT_EQ(profitLoss("  5", "csledo"), Decimal(0));
  // Any other period letter is refused before the list is touched.
  EXPECT_FALSE(eiuckontq(s, "N", "X").done);
  EXPECT_EQ(unassigned(), (std::vector<Unassigned>{{"M999", 5}}));
}

TEST_F(Commands, TheAbbreviatedLayoutsTakeTheFullLinesNamedByRadekplne) {
  db::Table& full = line(kProfitAndLossAlias, "1");
  full.set("sledo", db::Value(Decimal(12)));
  full.set("minul", db::Value(Decimal(-3)));
  db::Table& sheet = line(kBalanceSheetAlias, "123");
  // The crowns field cnetto is set as well, to show later that it is not carried over into the
  // abbreviated layout.
  for (const char* f : {"brutto", "korekce", "netto", "mnetto", "cnetto"}) sheet.set(f, db::Value(Decimal(5)));

  db::Table& pl = prepareAbbreviatedProfitLoss(s);
  EXPECT_EQ(pl.alias(), kAbbreviatedLayoutAlias);
  int named = 0;
  for (bool ok = pl.goTop(); ok; ok = pl.skip(1)) {
    const std::string to(text::trim(pl.text("radekplne")));
    const bool one = to == "1";
    named += one;
    EXPECT_EQ(pl.number("sledo"), Decimal(one ? 12 : 0)) << to;
    EXPECT_EQ(pl.number("minul"), Decimal(one ? -3 : 0)) << to;
  }
  EXPECT_EQ(named, 1);
  closeAbbreviatedLayout(s);

  // Stored where the next print finds them, a line that names nothing 0.
  db::Table& bs = prepareAbbreviatedBalanceSheet(s);
  const int f = bs.field("radekplne");
  ASSERT_TRUE(bs.locate([&](const db::Row& r) { return text::trim(r.text(f)) == "123"; }));
  const std::int64_t line123 = bs.recno();
  // The first line is made to name a line that does not exist and given 44 in cnetto. The commit
  // puts this into the file, so that the next preparation starts from it.
  bs.goTop();
  bs.set("radekplne", db::Value("999"));
  bs.set("cnetto", db::Value(Decimal(44)));
  ASSERT_TRUE(bs.commit().ok);
  closeAbbreviatedLayout(s);
  // This second preparation must overwrite what was stored: the first line's amounts become 0,
  // including the 44.
  prepareAbbreviatedBalanceSheet(s);
  closeAbbreviatedLayout(s);
  db::Workspace ws;
  // A separate workspace opens the firm's file itself, so the check sees what was written and not
  // what the session holds in memory.
  db::Table& stored = ws.open(data::tableFile(*data::Catalogue::instance().find("VROZZ"), firm), "t");
  ASSERT_TRUE(stored.go(line123));
  for (const char* v : {"brutto", "korekce", "netto", "mnetto"}) EXPECT_EQ(stored.number(v), Decimal(5)) << v;
  EXPECT_EQ(stored.number("cnetto"), Decimal(0));  // only thousands are taken
  ASSERT_TRUE(stored.go(1));
  for (const char* v : {"brutto", "netto", "cnetto"}) EXPECT_EQ(stored.number(v), Decimal(0)) << v;
}

TEST_F(Commands, TheEarlierResultLinesAreRecords60And84) {
  db::Table& pl = s.data().get(kProfitAndLossAlias);
  while (pl.recordCount() < 60) pl.appendBlank();
  // The table ships with 56 lines, so record 60 exists only because of the blank records appended
  // above. Different amounts in the old and new places show which record was read.
  for (const auto& [record, value] : {std::pair{55, 5}, std::pair{60, 6}}) {
    pl.go(record);
    pl.set("sledo", db::Value(Decimal(value)));
  }
  db::Table& sheet = s.data().get(kBalanceSheetAlias);
  for (const auto& [record, value] : {std::pair{99, 9}, std::pair{84, 8}}) {
    sheet.go(record);
    sheet.set("netto", db::Value(Decimal(value)));
  }
  // The two numbers are the records of the result lines, profit and loss first. Left out, they are
  // 55 and 99.
  readComparison(s, 60, 84);
  EXPECT_EQ(s.values().number("sledo1"), Decimal(6));
  EXPECT_EQ(s.values().number("netto1"), Decimal(8));
  readComparison(s);
  EXPECT_EQ(s.values().number("sledo1"), Decimal(5));
  EXPECT_EQ(s.values().number("netto1"), Decimal(9));
}

TEST_F(Commands, ThePrintCursorHoldsTheArraysInRecordOrder) {
  db::Table& sheet = s.data().get(kBalanceSheetAlias);
  sheet.setFilter([f = sheet.field("aktiva")](const db::Row& r) { return !r.logical(f); });
  ASSERT_TRUE(sheet.goTop());
  const std::int64_t here = sheet.recno();
  const PrintArray rc = printArray(sheet);
  const PrintArray zc = printArray(s.data().get(kProfitAndLossAlias));
  // Every line whatever the filter, the table's place kept.
  EXPECT_EQ(rc.size(), 143u);
  EXPECT_EQ(sheet.recno(), here);
  EXPECT_EQ(rc[0].cradku, "001");
  EXPECT_EQ(rc[0].part, 'A');
  EXPECT_EQ(rc[77].cradku, "078");
  EXPECT_EQ(rc[77].part, 'P');
  EXPECT_EQ(zc[0].part, 'Z');
  db::Table& c = printCursor(s, {&rc, &zc});
  EXPECT_EQ(c.recordCount(), 143u + 56u);
  // The arrays are appended in the order given, so record 144 is the first one after the 143
  // balance sheet lines.
  ASSERT_TRUE(c.go(144));
  EXPECT_EQ(text::trim(c.text("cradku")), "1");
  EXPECT_EQ(c.text("cast"), "Z");
}

}  // namespace
}  // namespace obr::statements

namespace obr::statements {
namespace {

// Both full statements printed once: the assets, the liabilities and the
// profit and loss each on pages of their own under the firm and the date.
TEST_F(Commands, ThePrintOfBothStatementsPutsEachPartOnItsOwnPages) {
  s.values().set("qfirma1", std::string("Alfa a syn, s.r.o."));
  s.values().set("qico", std::string("12345678"));
  s.values().set("qulice", std::string("Dlouhá 5"));
  s.values().set("qpsc", std::string("110 00"));
  s.values().set("qobec", std::string("Praha 1"));
  s.values().set("datdo", Date::ymd(2024, 12, 31));
  // These two amounts are set directly and no sums are run. They serve as marks to be found again
  // on the assets pages and the profit and loss pages, printed with thousands grouped and with a
  // minus sign.
  line(kBalanceSheetAlias, "001").set("brutto", db::Value(Decimal(1234567)));
  line(kProfitAndLossAlias, "55").set("sledo", db::Value(Decimal(-89)));
  const PrintArray rc = printArray(s.data().get(kBalanceSheetAlias));
  const PrintArray zc = printArray(s.data().get(kProfitAndLossAlias));
  db::Table& cursor = printCursor(s, {&rc, &zc});
  report::ReportRegistry registry;
  addStatementReports(registry);
  const report::NamedLayout printed = report::layoutNamedReport(registry, kBothFullReport, &cursor, s);
  // Fatal, because the layout is dereferenced below and there is none if the report failed.
  ASSERT_TRUE(printed) << printed.error;
  const std::string titles[] = {"ROZVAHA v plném rozsahu – AKTIVA", "ROZVAHA v plném rozsahu – PASIVA",
                                "VÝKAZ ZISKU A ZTRÁTY v plném rozsahu"};
  std::vector<int> partOfPage;
  bool total = false, result = false;
  for (const report::Page& p : printed.layout->pages) {
    // A page on which no title is found keeps -1. That cannot pass unnoticed: it would have to be
    // first to keep the pages sorted, and the first page must be 0.
    int part = -1;
    std::set<std::string> texts;
    for (const report::TextItem& t : p.texts) {
      texts.insert(t.text);
      for (int i = 0; i < 3; ++i)
        if (t.text == titles[i]) {
          EXPECT_EQ(part, -1) << "two titles on a page";
          part = i;
        }
    }
    EXPECT_TRUE(texts.contains("Alfa a syn, s.r.o.") && texts.contains("IČO: 12345678") &&
                texts.contains("Dlouhá 5, 110 00 Praha 1") && texts.contains("ke dni 31.12.2024") &&
                texts.contains("v celých tisících Kč"));
    // Each part's lines on its own pages: an asset line never under another title.
    if (part != 0) EXPECT_FALSE(texts.contains("Dlouhodobý nehmotný majetek"));
    // Each amount counts only when found under the right title, so a value printed in another part
    // does not satisfy the test.
    if (part == 0 && texts.contains("1 234 567")) total = true;
    if (part == 2 && texts.contains("-89")) result = true;
    partOfPage.push_back(part);
  }
  // Sorted part numbers mean that the pages of a part stand together, in the order assets,
  // liabilities, profit and loss. The first and last pages fix both ends, and the search for 1
  // makes sure the liabilities between them were printed.
  EXPECT_TRUE(std::is_sorted(partOfPage.begin(), partOfPage.end()));
  EXPECT_EQ(partOfPage.front(), 0);
  EXPECT_EQ(partOfPage.back(), 2);
  EXPECT_NE(std::find(partOfPage.begin(), partOfPage.end(), 1), partOfPage.end());
  EXPECT_TRUE(total);
  EXPECT_TRUE(result);
}

}  // namespace
}  // namespace obr::statements
