/*
 * Checks how kept statements are deleted, filtered by year and chosen, and how a month's two files
 * replace the working lines. The history tables for the profit and loss and the balance sheet are
 * filled with the same rows in the same order, because a deletion has to take matching rows from
 * both. The session value mrok decides which year the list shows, while the month loading takes
 * its file names from Qmnazev, Qmrok and qmesic and looks for the files in the firm's folder.
 */
#include "statements/kept_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "runtime/db/workspace.h"
#include "statement_firm.h"
#include "statements/working_tables.h"

namespace obr::statements {
namespace {

using test::StatementFirm;

// The helpers `on` and `left` clear the filter of the table they touch, so what a test says about
// the year filter has to be checked before `left` is called.
class Kept : public ::testing::Test, public StatementFirm {
 protected:
  struct Kept1 {
    const char* name;
    const char* year;
  };

  // The full history tables in memory, each with these rows in this order.
  void history(const std::vector<Kept1>& rows) {
    for (const char* alias : {"u2ziskctq", "u2rozvctq"}) {
      // The third letter of the alias picks the catalogue entry: u2ziskctq has a z there and gets
      // VZZHIST, u2rozvctq has an r and gets VROZHIST.
      const data::TableSpec& spec = *data::Catalogue::instance().find(alias[2] == 'z' ? "VZZHIST" : "VROZHIST");
      db::Table& t = s.data().cursor(alias, spec.fields);
      for (const Kept1& r : rows) {
        t.appendBlank();
        t.set("ucel", db::Value(r.name));
        t.set("rok", db::Value(r.year));
      }
      t.goTop();
    }
  }

  // The rows left, as "name/year", in record order without a filter.
  std::vector<std::string> left(const char* alias) {
    db::Table& t = s.data().get(alias);
    t.clearFilter();
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back(std::string(text::trim(t.text("ucel"))) + "/" + std::string(text::trim(t.text("rok"))));
    return out;
  }

  // Puts the profit and loss on the first row of this name and year.
  void on(const char* name, const char* year) {
    // The filter goes first, since the wanted row may be of a year other than mrok, which the
    // filter would hide. Names are compared with their case, so "VZOR" does not find "vzor2".
    db::Table& t = s.data().get("u2ziskctq");
    t.clearFilter();
    ASSERT_TRUE(t.locate([&](const db::Row&) {
      return text::trim(t.text("ucel")) == name && text::trim(t.text("rok")) == year;
    }));
  }
};

// Both VZOR and vzor2 count as templates, so neither the case of the letters nor a longer name
// makes one deletable. The refusal is silent: the returned message is empty, as after a deletion.
TEST_F(Kept, ATemplateIsNeverDeletedAndTheListIsFilteredToTheYearAgain) {
  for (const char* name : {"VZOR", "vzor2"}) {
    SCOPED_TRACE(name);
    history({{"VZOR", "2024"}, {"vzor2", "2024"}, {"VZOR", "2023"}, {"ROK24", "2025"}});
    s.values().set("mrok", std::string("2025"));
    on(name, "2024");
    EXPECT_EQ(deleteKeptStatement(s, historyTables(2, false)), "");
    const std::vector<std::string> all{"VZOR/2024", "vzor2/2024", "VZOR/2023", "ROK24/2025"};
    db::Table& t = s.data().get("u2ziskctq");
    EXPECT_EQ(s.data().selected(), &t);
    // The current row was of 2024 and mrok is 2025, so after the call the filter hides three of
    // the four rows and the table has moved to the one that passes.
    EXPECT_EQ(t.countVisible(), 1u);  // only 2025 passes
    EXPECT_EQ(text::trim(t.text("ucel")), "ROK24");
    EXPECT_EQ(left("u2ziskctq"), all);
    EXPECT_EQ(left("u2rozvctq"), all);
    // Both tables are closed so that the next round can build them afresh.
    s.data().close("u2ziskctq");
    s.data().close("u2rozvctq");
  }
}

// Of the six rows two go from each table: one ROK24 of 2024 and one of 2023. The second row of
// each of these years stays, as do 2022 and the other name.
TEST_F(Kept, DeletingTakesTheFirstRowOfTheYearAndOfTheYearBeforeFromBothTables) {
  history({{"JINY", "2024"}, {"ROK24", "2024"}, {"ROK24", "2023"}, {"ROK24", "2024"}, {"ROK24", "2023"},
           {"ROK24", "2022"}});
  s.values().set("mrok", std::string("2024"));
  on("ROK24", "2024");
  EXPECT_EQ(deleteKeptStatement(s, historyTables(2, false)), "");
  const std::vector<std::string> rest{"JINY/2024", "ROK24/2024", "ROK24/2023", "ROK24/2022"};
  EXPECT_EQ(left("u2ziskctq"), rest);
  EXPECT_EQ(left("u2rozvctq"), rest);
  s.data().close("u2ziskctq");
  s.data().close("u2rozvctq");

  // Without a row of the year before only the year's rows go.
  history({{"ROK24", "2024"}, {"ROK24", "2022"}});
  // mrok is still 2024 here. The year before is reckoned as 2023 and not as the nearest older row,
  // so the row of 2022 stays.
  on("ROK24", "2024");
  EXPECT_EQ(deleteKeptStatement(s, historyTables(2, false)), "");
  EXPECT_EQ(left("u2ziskctq"), std::vector<std::string>{"ROK24/2022"});
  EXPECT_EQ(left("u2rozvctq"), std::vector<std::string>{"ROK24/2022"});
}

TEST_F(Kept, TheYearFilterFollowsMrokAndChoosingSetsTheNameAndYears) {
  history({{"A", "2024"}, {"B", "2025"}, {"C", "2025"}});
  db::Table& t = s.data().get("u2ziskctq");
  setYearsFromEnd(s.values(), Date::ymd(2024, 12, 31));
  // Set once only: the filter reads mrok whenever a row is tested, so the later change of the year
  // shows two rows instead of one without setting it again.
  t.setFilter(keptYearFilter(s, t));
  EXPECT_EQ(t.countVisible(), 1u);
  setYearsFromEnd(s.values(), Date::ymd(2025, 3, 15));
  EXPECT_EQ(s.values().text("mrok"), "2025");
  EXPECT_EQ(s.values().text("mirok"), "2024");
  EXPECT_EQ(t.countVisible(), 2u);

  // A of 2024 is hidden, so the top is B and one step further is C.
  ASSERT_TRUE(t.goTop());
  ASSERT_TRUE(t.skip(1));  // C
  chooseKeptStatement(s, t);
  for (const char* n : {"nazformnov", "nazform", "mucel"}) EXPECT_EQ(text::trim(s.values().text(n)), "C") << n;
  EXPECT_EQ(s.values().text("mrok"), "2025");
  EXPECT_EQ(s.values().text("mirok"), "2024");
  EXPECT_EQ(text::trim(t.text("ucel")), "C");
  // Years are text, and the step back has to carry through all the digits.
  EXPECT_EQ(yearBefore("2000"), "1999");
}

class MonthFiles : public Kept {
 protected:
  // A month file in the firm folder: line numbers, the value both as the
  // balance sheet's `netto` and as the profit and loss' `sledo`, and a
  // column neither table has.
  void monthFile(const std::string& file, const std::vector<std::pair<const char*, int>>& lines) {
    // The file is written in a workspace of its own, which is gone by the time the loading opens
    // the file from the session. The rows must be committed before that.
    db::Workspace ws;
    db::Table& t = ws.create(firm / file, {{"CRADKU", db::FieldType::Character, 3, 0},
                                           {"SLEDO", db::FieldType::Numeric, 15, 0},
                                           {"NETTO", db::FieldType::Numeric, 15, 0},
                                           {"CIZI", db::FieldType::Character, 5, 0}});
    for (const auto& [number, value] : lines) {
      t.appendBlank();
      t.set("cradku", db::Value(number));
      t.set("sledo", db::Value(Decimal(value)));
      t.set("netto", db::Value(Decimal(value)));
    }
    ASSERT_TRUE(t.commit());
  }

  // The older line tables in memory with `count` lines already there.
  void lines(int count) {
    for (const char* alias : {kBalanceSheetAlias, kProfitAndLossAlias}) {
      const data::TableSpec& spec = *data::Catalogue::instance().find(alias[2] == 'z' ? "VZZ" : "VROZ");
      db::Table& t = s.data().cursor(alias, spec.fields);
      for (int n = 1; n <= count; ++n) {
        // The marks "old" and "x" tell a line that survived, or a column that was not cleared,
        // from a loaded one.
        t.appendBlank();
        t.set("cradku", db::Value("old"));
        t.set("text4", db::Value("x"));
      }
      t.goTop();
    }
  }

  std::vector<std::string> numbers(const char* alias) {
    db::Table& t = s.data().get(alias);
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back(std::string(text::trim(t.text("cradku"))) + ":" + t.number(alias[2] == 'z' ? "sledo" : "netto").toString());
    return out;
  }

  void month(const char* name, const char* year, const char* m) {
    s.values().set("Qmnazev", std::string(name));
    s.values().set("Qmrok", std::string(year));
    s.values().set("qmesic", std::string(m));
  }
};

// The names are R or Z, then the name, year and month; the blank after "FIRMA" must be trimmed for
// them to match. The balance sheet file has two lines against three in the table, so the third old
// line has to vanish.
TEST_F(MonthFiles, TheTwoFilesReplaceTheLinesFromRecordOne) {
  monthFile("RFIRMA2019LEDEN.DBF", {{"1", 10}, {"2", 20}});
  monthFile("ZFIRMA2019LEDEN.DBF", {{"1", 5}, {"2", 6}, {"3", 7}});
  lines(3);
  month("FIRMA ", "2019", "LEDEN");
  EXPECT_EQ(loadMonthFiles(s), "");
  EXPECT_EQ(numbers(kBalanceSheetAlias), (std::vector<std::string>{"1:10", "2:20"}));
  EXPECT_EQ(numbers(kProfitAndLossAlias), (std::vector<std::string>{"1:5", "2:6", "3:7"}));
  db::Table& bs = s.data().get(kBalanceSheetAlias);
  // Record 2 holds the file's second line, so the old records are really gone and the numbering
  // starts at one again.
  ASSERT_TRUE(bs.go(2));
  EXPECT_EQ(text::trim(bs.text("cradku")), "2");
  EXPECT_EQ(text::trim(bs.text("text4")), "");  // a column the file lacks is blank, as on a new line
}

// The first three cases have a separator in the name or the year and are refused with that value
// in the message. In the fourth the balance sheet's file exists and only its twin is missing, yet
// neither table may change, so both files have to be found before the first table is emptied.
TEST_F(MonthFiles, ABadNameOrAMissingFileChangesNothing) {
  monthFile("RFIRMA2019LEDEN.DBF", {{"1", 10}});
  lines(2);
  const std::vector<std::string> before{"old:0", "old:0"};
  struct Case {
    const char *name, *year, *month, *named;
  } cases[] = {{"..\\X", "2019", "LEDEN", "..\\X"},
               {"../X", "2019", "LEDEN", "../X"},
               {"FIRMA", "20/9", "LEDEN", "20/9"},
               {"FIRMA", "2019", "LEDEN", "ZFIRMA2019LEDEN.DBF"},
               {"FIRMA", "2019", "UNOR", "RFIRMA2019UNOR.DBF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(c.year) + c.month);
    month(c.name, c.year, c.month);
    const std::string message = loadMonthFiles(s);
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_NE(message.find("nebyl načten"), std::string::npos) << message;
    EXPECT_EQ(numbers(kBalanceSheetAlias), before);
    EXPECT_EQ(numbers(kProfitAndLossAlias), before);
  }
}

}  // namespace
}  // namespace obr::statements
