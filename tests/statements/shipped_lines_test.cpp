// The statutory lines the template folder ships: the shape every statement
// step relies on, checked on the files an installation is made with.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "data/demo_firm.h"
#include "data/open.h"
#include "data/statements.h"
#include "data/upgrade.h"
#include "runtime/dialogs.h"
#include "runtime/support_scripts/readers.h"
#include "statement_firm.h"
#include "statements/account_lists.h"
#include "statements/line_formula.h"

using namespace obr;
using namespace obr::statements;
namespace fs = std::filesystem;

namespace {

// One record of a line table, copied out so that it outlives the workspace it was read in. Balance
// sheet layouts fill accounts, correction and asset; a table without tbrutto takes accounts from
// tsledo and leaves correction empty and asset false. The field full is filled where the table has
// radekplne, that is, in the abbreviated layouts.
struct Line {
  std::string line, formula, accounts, correction, full;
  bool sum = false, asset = false;
  int sumOrder = 0, visitOrder = 0;
};

// Gives the lines in scan order, so index i stands for record i + 1 in the tests below. The
// structure decides which fields are read, which lets one reader serve the full and abbreviated
// layouts of both statements.
std::vector<Line> linesOf(const fs::path& file) {
  db::Workspace ws;
  db::Table& t = ws.open(file, "t", db::OpenMode{.readOnly = true});
  const db::Structure& st = t.structure();
  std::vector<Line> lines;
  t.scan([&](db::Table& r) {
    Line l;
    l.line = r.text("cradku");
    l.sum = r.logical("sumrad");
    // The formula is trimmed so that a line without one compares equal to an empty string. The
    // line number keeps its blanks, because its padding is part of what is checked.
    l.formula = text::trim(r.text("text4"));
    l.sumOrder = static_cast<int>(r.number("cvyps").toInt64().value_or(0));
    l.visitOrder = static_cast<int>(r.number("cvypu").toInt64().value_or(0));
    if (st.has("tbrutto")) {
      l.accounts = r.text("tbrutto");
      l.correction = r.text("tkorekce");
      l.asset = r.logical("aktiva");
    } else {
      l.accounts = r.text("tsledo");
    }
    if (st.has("radekplne")) l.full = r.text("radekplne");
    lines.push_back(l);
  });
  return lines;
}

// Line numbers are three characters wide: 7 becomes "007" in the balance sheet and two blanks and
// a 7 in the profit and loss.
std::string numbered(int n, bool balanceSheet) {
  char buf[8];
  std::snprintf(buf, sizeof buf, balanceSheet ? "%03d" : "%3d", n);
  return buf;
}

class ShippedLines : public ::testing::Test, public test::StatementFirm {};

TEST_F(ShippedLines, FullTablesHoldLineNAtRecordNWithFormulasInSumOrder) {
  struct Case {
    const char* table;
    int lines;
    bool balanceSheet;
  };
  for (const Case& c : {Case{"VROZ.dbf", 143, true}, Case{"VZZ.dbf", 56, false}}) {
    SCOPED_TRACE(c.table);
    const std::vector<Line> lines = linesOf(templateFolder / c.table);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lines));
    std::set<int> orders;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      const int n = static_cast<int>(i) + 1;
      SCOPED_TRACE(l.line);
      EXPECT_EQ(l.line, numbered(n, c.balanceSheet));
      EXPECT_EQ(l.visitOrder, n);
      if (c.balanceSheet) EXPECT_EQ(l.asset, n < 78);
      if (!l.sum) {
        EXPECT_EQ(l.formula, "");
        continue;
      }
      // A sum line gets its amount from its formula alone, so an account list on it would count
      // amounts twice or be ignored.
      EXPECT_TRUE(text::trim(l.accounts).empty() && text::trim(l.correction).empty());
      EXPECT_TRUE(orders.insert(l.sumOrder).second) << "two sum lines share the order " << l.sumOrder;
      const auto terms = parseFormula(l.formula);
      ASSERT_TRUE(terms) << l.formula;
      for (const FormulaTerm& t : *terms) {
        // Both bounds are fatal checks because the term is used as an index into lines just below.
        ASSERT_GE(t.line, 1);
        ASSERT_LE(t.line, c.lines);
        EXPECT_NE(t.line, n);
        const Line& named = lines[static_cast<std::size_t>(t.line) - 1];
        // A sum line must come later in the sum order than any sum line it names, so a single pass
        // in that order finds its inputs ready. The strict comparison also rules out circles of
        // formulas.
        if (named.sum) EXPECT_GT(l.sumOrder, named.sumOrder) << "comes before line " << named.line;
      }
    }
  }
}

TEST_F(ShippedLines, TheResultLinesAndTheUpgradesLinesAreInPlace) {
  const std::vector<Line> sheet = linesOf(templateFolder / "VROZ.dbf");
  const std::vector<Line> profit = linesOf(templateFolder / "VZZ.dbf");
  EXPECT_EQ(sheet[98].formula + " ", "e[1]-e[80]-e[84]-e[92]-e[95]-e[100]-e[101]-e[141] ");
  EXPECT_EQ(text::trim(sheet[119].accounts), "476;");
  EXPECT_FALSE(sheet[77].asset);
  EXPECT_TRUE(sheet[76].asset);
  EXPECT_EQ(profit[54].formula, "e[53]-e[54]");
  // The structure upgrade finds nothing to rewrite in them.
  for (const char* file : {"VROZ.dbf", "VYKAZ.ROZ"}) {
    db::Workspace ws;
    db::Table& t = ws.open(templateFolder / file, "t", db::OpenMode{.exclusive = true});
    EXPECT_EQ(data::upgradeBalanceSheetLines(t), 0) << file;
  }
  EXPECT_FALSE(data::statementsNeedUpgrade(templateFolder));
}

TEST_F(ShippedLines, AbbreviatedLinesNameFullLines) {
  struct Case {
    const char* abbreviated;
    const char* full;
    std::size_t lines;
  };
  for (const Case& c : {Case{"VROZZ.dbf", "VROZ.dbf", 28}, Case{"VZZZ.dbf", "VZZ.dbf", 26}}) {
    SCOPED_TRACE(c.abbreviated);
    std::map<std::string, Line> full;
    for (const Line& l : linesOf(templateFolder / c.full)) full[l.line] = l;
    const std::vector<Line> lines = linesOf(templateFolder / c.abbreviated);
    ASSERT_EQ(lines.size(), c.lines);
    std::string previous;
    for (const Line& l : lines) {
      SCOPED_TRACE(l.line);
      // This has to be fatal: the lookup with [] below would otherwise insert an empty Line for an
      // unknown number and compare against that.
      ASSERT_TRUE(full.count(l.full)) << l.full;
      EXPECT_EQ(l.asset, full[l.full].asset);
      // Comparing as text gives numeric order because the numbers have a fixed width, and a blank
      // sorts before a digit. Being strict, it also refuses a full line named twice.
      EXPECT_GT(l.full, previous);  // in the full layout's order
      previous = l.full;
    }
  }
}

TEST_F(ShippedLines, TheListsCoverEveryBalanceAndResultAccountOfTheDemoChart) {
  data::DemoOptions o;
  // A few journal rows are enough, since the test reads just the chart of accounts and the line
  // tables.
  o.journalRows = 10;
  o.clock = &clock;
  const fs::path demoRoot = dir / "U2_DEMO";
  data::makeDemoInstallation(demoRoot, o);
  struct Lists {
    const char* table;
    std::string classes;
  };
  std::size_t checked = 0;
  for (const Lists& l : {Lists{"VROZ.dbf", "01234"}, Lists{"VZZ.dbf", "56"}}) {
    const std::vector<Line> lines = linesOf(demoRoot / "P1" / l.table);
    for (const std::string& account : test::StatementFirm::column(db::findNoCase(demoRoot / "P1", "ROZVRH.DBF"), "ucet")) {
      // The first character of an account is its class: 0 to 4 belong to the balance sheet, 5 and
      // 6 to the profit and loss. Accounts of other classes are passed over.
      if (account.empty() || l.classes.find(account[0]) == std::string::npos) continue;
      ++checked;
      // One line that is not a sum line is enough, and being named in its correction list counts
      // as well as in its main list.
      bool covered = false;
      for (const Line& line : lines)
        if (!line.sum && (listCovers(line.accounts, account) || listCovers(line.correction, account))) covered = true;
      EXPECT_TRUE(covered) << account << " is on no line of " << l.table;
    }
  }
  // Keeps the test from passing on a chart that is empty or was not read.
  EXPECT_GT(checked, 50u);
}

TEST_F(ShippedLines, AFirmFromTheTemplateOpensWithoutTheUpgradeQuestion) {
  // The scripted dialogs expect no question at all.
  data::u2open(s);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(linesOf(firm / "VROZ.dbf").size(), 143u);
}

TEST_F(ShippedLines, DbfreadReadsTheLineTablesAndTheDefaultPairAlike) {
  test::requireDbfread(dir.path());
  struct Case {
    const char* table;
    const char* saved;
    std::size_t lines;
    const char* firstText;
  };
  for (const Case& c : {Case{"VROZ.dbf", "VYKAZ.ROZ", 143, "\"AKTIVA CELKEM"},
                        Case{"VZZ.dbf", "VYKAZ.ZIS", 56, "\"Tržby z prodeje výrobků a služeb"}}) {
    SCOPED_TRACE(c.saved);
    const std::string tableSeen = test::readDbf(templateFolder / c.table, dir.path());
    const std::string savedSeen = test::readDbf(templateFolder / c.saved, dir.path());
    EXPECT_EQ(savedSeen, tableSeen);  // fields, types, widths, every line and value
    EXPECT_TRUE(tableSeen.starts_with("table 0x30 cp1250 ") || tableSeen.starts_with("table 0x03 cp1250 "))
        << tableSeen.substr(0, 60);
    // Counts the live records in the dump. The newline in the search text ties the match to the
    // start of a row, so the same word inside a value is not counted.
    std::size_t live = 0;
    for (std::size_t at = tableSeen.find("\nlive\t"); at != std::string::npos; at = tableSeen.find("\nlive\t", at + 1))
      ++live;
    EXPECT_EQ(live, c.lines);
    EXPECT_NE(tableSeen.find(c.firstText), std::string::npos);
    for (const char* file : {c.table, c.saved}) {
      std::ifstream in(templateFolder / file, std::ios::binary);
      std::string head(32, '\0');
      in.read(head.data(), 32);
      // Byte 29 of a DBF header is the code page mark. The cast is needed because char may be
      // signed, and 0xC8 would then compare as a negative number.
      EXPECT_EQ(static_cast<unsigned char>(head[29]), 0xC8) << file;
    }
  }
}

}  // namespace
