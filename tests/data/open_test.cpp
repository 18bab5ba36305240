// Opening a firm: which tables are open under which alias, in which order,
// buffered or not, and the clean-ups and values the screens rely on.

#include "data/open.h"

#include <gtest/gtest.h>

#include "data/editions.h"
#include "data/installation.h"
#include "data/tables.h"
#include "data/upgrade.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;
namespace fs = std::filesystem;

namespace {

// Opens a firm with u2open and checks the session that results: open tables, their orders and
// rows, shared values and the questions asked. The fixture makes a root with the firm P1 in a
// temporary directory and sets the values that lead u2open to it. Tests prepare table files
// through short-lived workspaces, open the firm, then look at the result through the session's
// aliases or again on disk. Answers to dialogs must be queued before the call that asks for them.
const FixedClock kClock{DateTime(Date::ymd(2026, 3, 2), 9, 0, 0)};
const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

// The order of the members matters: root and firm are built from dir, and the session is given the
// address of dialogs, so each comes after what it uses. Destruction runs the other way and ends
// with the directory.
struct FirmOpening : ::testing::Test {
  test::TempDir dir;
  fs::path root = dir / "U2_2026";
  fs::path firm = root / "P1";
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &kClock, .dialogs = &dialogs}};

  // The firm is found from qroot, which ends in a slash, and qdirfir, the folder below it.
  // ASSERT_TRUE can't be used in a constructor because it returns a value from the function, hence
  // EXPECT_TRUE.
  FirmOpening() {
    createInstallation(root, 'P', &kClock);
    EXPECT_TRUE(createFirmFolder(root, "P1"));
    s.values().set("qroot", root.string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qico", std::string("12345678"));
    s.values().set("qmain", 0);
  }

  // Writes rows into a table of the folder (catalogue name), committing them.
  void fill(const fs::path& folder, const char* table, const std::vector<SeedRow>& rows) {
    // The workspace is local, so it is gone again before the test goes on to u2open.
    db::Workspace ws;
    db::Table& t = ws.open(tableFile(*Catalogue::instance().find(table), folder), "t");
    for (const SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    // A failed assertion leaves only this helper; the test itself runs on.
    ASSERT_TRUE(t.commit());
  }

  std::vector<std::string> column(const char* alias, const char* field) {
    std::vector<std::string> out;
    // Rows come in the current order of the alias and only as far as the session shows them, so a
    // result reflects both sorting and filtering.
    s.data().get(alias).scan([&](db::Table& t) { out.emplace_back(text::trim(t.text(field))); });
    return out;
  }

  // The gross account list of the firm's balance-sheet line "120".
  std::string lineText(const char* number, const char* field) {
    db::Workspace ws;
    db::Table& vroz = ws.open(firm / "VROZ.dbf", "v");
    // The number is compared untrimmed, so leading zeros count, as in "099". The field is looked
    // up once, when the lambda is made. Without a match the check fails, but the function still
    // goes on to read.
    EXPECT_TRUE(vroz.locate([&, f = vroz.field("cradku")](const db::Row& r) { return r.text(f) == number; }));
    return std::string(text::trim(vroz.text(field)));
  }
  void setLineText(const char* number, const char* field, const char* value) {
    db::Workspace ws;
    db::Table& vroz = ws.open(firm / "VROZ.dbf", "v");
    // Without a match the assertion returns here, before a wrong row could be changed.
    ASSERT_TRUE(vroz.locate([&, f = vroz.field("cradku")](const db::Row& r) { return r.text(f) == number; }));
    vroz.set(field, std::string(value));
    ASSERT_TRUE(vroz.commit());
  }

  std::size_t rowsOnDisk(const fs::path& folder, const char* table) {
    db::Workspace ws;
    db::Table& t = ws.open(tableFile(*Catalogue::instance().find(table), folder), "t");
    // With deleted rows visible the loop walks over them as well, and each adds 0, so the result
    // counts the live rows. An empty table fails goTop and gives 0.
    t.setHideDeleted(false);
    std::size_t live = 0;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) live += t.isDeleted() ? 0 : 1;
    return live;
  }
};

TEST_F(FirmOpening, TablesAreOpenUnderTheirAliasesWithTheirBuffering) {
  u2open(s);
  struct Case {
    const char* alias;
    bool open;
    bool buffered;
  };
  // For a table that stays closed the last value is not looked at.
  const Case cases[] = {
      {"denik", true, true},      {"rozvrh", true, true},     {"dofa", true, true},      {"dofa1", true, true},
      {"odfa", true, true},       {"dphroz2", true, true},    {"userpar1", true, true},  {"userpar", true, true},
      {"kurz", true, true},       {"kurz1", true, true},      {"bucty", true, true},     {"vprikaz", true, true},
      {"vprikarc", true, true},   {"adresys", true, true},    {"adreprov", true, true},  {"adrekos", true, true},
      {"maxid", true, true},      {"u2user", true, true},     {"druhu", true, false},    {"analyza", true, false},
      {"ridanal", true, false},   {"vup0000", true, false},   {"vu0000", true, false},   {"u2txtch", false, false},
      {"kosaldo", false, false},  {"auta", false, false},     {"jizdy", false, false},   {"u2rozvcwq", false, false},
      {"u2ziskcwq", false, false}, {"vrozz", false, false},   {"adrekon", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    ASSERT_EQ(s.data().isOpen(c.alias), c.open);
    if (!c.open) continue;
    db::Table& t = s.data().get(c.alias);
    EXPECT_EQ(t.buffered(), c.buffered);
    EXPECT_FALSE(t.exclusive());
  }
  // The payment orders are the root's file; the firm folder keeps an empty one.
  EXPECT_EQ(fs::path(s.data().get("vprikaz").fileName()).parent_path(), root);
  EXPECT_TRUE(fs::exists(tableFile(*Catalogue::instance().find("VPRIKAZ"), firm)));
  EXPECT_EQ(fs::path(s.data().get("kurz1").fileName()).parent_path(), root);
}

TEST_F(FirmOpening, OrdersAndCleanUps) {
  // Two accounts are blank, one empty and one of spaces, and must go; the other three are given
  // out of order to show the sorting.
  fill(firm, "rozvrh", {{{"ucet", "602.00"}}, {{"ucet", ""}, {"nazev", "bez účtu"}}, {{"ucet", "211.00"}},
                        {{"ucet", "   "}}, {{"ucet", "311.00"}}});
  fill(firm, "stredi", {{{"stredisko", "20"}}, {{"stredisko", "10"}}});
  fill(firm, "doklady", {{{"druh", "OZ"}}, {{"druh", "FD"}}});
  fill(firm, "bloky", {{{"blok", "2"}}, {{"blok", "1"}}});
  fill(root, "ADRETE", {{{"dodavatel", 2}, {"firma", "Zeta s.r.o."}}, {{"dodavatel", 1}, {"firma", "alfa a.s."}}});
  // Of these four rows only the one without an ico is deleted, so 3 stay on disk. The one of
  // 87654321 is kept there but not shown, because qico is 12345678, so the alias bucty has 2 rows.
  fill(root, "BUCTY", {{{"ubucet", "1/0100"}, {"ico", "12345678"}}, {{"ubucet", "2/0300"}, {"ico", ""}},
                       {{"ubucet", "3/0800"}, {"ico", "87654321"}}, {{"ubucet", "4/2010"}, {"ico", "12345678"}}});
  fill(firm, "U2TXTCH", {{{"popis1", "nález"}}, {{"popis1", "další"}}});

  u2open(s);

  struct Case {
    const char* alias;
    const char* order;
    const char* field;
    std::vector<std::string> rows;
  };
  // The address book order ignores case: by plain character codes "Zeta" would come before "alfa".
  // bucty has no order and keeps its rows as they were added.
  const Case cases[] = {
      {"rozvrh", "URZVHV", "ucet", {"211.00", "311.00", "602.00"}},
      {"stredi", "STREDISKO", "stredisko", {"10", "20"}},
      {"doklady", "DRUH", "druh", {"FD", "OZ"}},
      {"bloky", "BLOK", "blok", {"1", "2"}},
      {"adresys", "FIRMA", "firma", {"alfa a.s.", "Zeta s.r.o."}},
      {"bucty", "", "ubucet", {"1/0100", "4/2010"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    EXPECT_EQ(text::upper(s.data().get(c.alias).order()), c.order);
    EXPECT_EQ(column(c.alias, c.field), c.rows);
  }
  // Deleted for good on disk, not only hidden: rows without an account or an owner.
  EXPECT_EQ(rowsOnDisk(firm, "rozvrh"), 3u);
  EXPECT_EQ(rowsOnDisk(root, "BUCTY"), 3u);
  EXPECT_EQ(rowsOnDisk(firm, "U2TXTCH"), 0u);
  // One entry per chart row in the outputs' work lists.
  EXPECT_EQ(s.values().findArray("nakl")->rows(), 3u);
  EXPECT_EQ(s.values().findArray("nazv")->rows(), 3u);
}

TEST_F(FirmOpening, FixedRowsArePutBack) {
  {
    // The block ends the workspace before u2open runs, which matters because DPHPDPK is opened
    // exclusively here.
    db::Workspace ws;
    db::Table& zkmem = ws.open(tableFile(*Catalogue::instance().find("zkmem"), firm), "z");
    zkmem.scan([](db::Table& t) { t.deleteRow(); });
    zkmem.appendBlank();
    zkmem.set("nazev", "Dodací podmínky");
    ASSERT_TRUE(zkmem.commit());
    db::Table& codes = ws.open(tableFile(*Catalogue::instance().find("DPHPDPK"), firm), "d", {.exclusive = true});
    codes.zap();
  }
  u2open(s);
  // The firm's own row stays, and the fixed "PDP" that was deleted with the others is added behind
  // it.
  EXPECT_EQ(column("zkmem", "nazev"), (std::vector<std::string>{"Dodací podmínky", "PDP"}));
  // The table was emptied by zap, so these 20 rows were put back by u2open.
  EXPECT_EQ(s.data().get("dphpdpk").countVisible(), 20u);
  EXPECT_EQ(s.data().get("vzakucty").countVisible(), 17u);
}

TEST_F(FirmOpening, ParametersAndTheValuesDerivedFromThem) {
  fill(firm, "USERPAR1", {{{"qnaz", "Qsazba2"}, {"typ", "N"}, {"valnum", 20}},
                          {{"qnaz", "qdphkoef"}, {"typ", "N"}, {"valnum", 0}},
                          {{"qnaz", "QZAOKC"}, {"typ", "N"}, {"valnum", 1}}});
  // The start value 2 differs from the 1 in the row above, so the check below can tell which of
  // them won.
  s.values().set("qzaokc", 2);
  s.values().set("qmain", customer::zitar);
  u2open(s);
  const SharedValues& v = s.values();
  EXPECT_EQ(v.number("Qsazba2"), Decimal(20));  // the firm's own value, not the default
  EXPECT_EQ(v.number("Qsazba1"), Decimal(15));
  EXPECT_EQ(v.number("deluc"), Decimal(6));
  // The stored 0 does not survive: the coefficient comes out as 1.
  EXPECT_EQ(v.number("qdphkoef"), Decimal(1));
  // The numbers cross over: qprocdph1 shows the 20 of Qsazba2 and qprocdph2 the 15 of Qsazba1.
  EXPECT_EQ(v.text("qprocdph1"), "20%");
  EXPECT_EQ(v.text("qprocdph2"), "15%");
  EXPECT_EQ(v.number("qzaokc"), Decimal(2));  // its row is gone, the start value stays
  EXPECT_TRUE(v.logical("QXMLDRULO"));
  // The test writes no row for this one; it comes out as a day of 2005 although the clock and the
  // root's name say 2026.
  EXPECT_EQ(v.date("QUCOBDDO"), Date::ymd(2005, 12, 31));
  EXPECT_TRUE(v.logical("Qprevod18"));  // a system parameter
}

TEST_F(FirmOpening, StatementsThatNeedTheUpgradeAreOfferedIt) {
  // The template's lines need no upgrade: no question.
  u2open(s);
  EXPECT_EQ(lineText("120", "tbrutto"), "476;");

  // A stale gross list of line 120, and the result formula of line 099 that
  // added the advance on the profit share.
  struct Stale {
    const char* line;
    const char* field;
    const char* stale;
    const char* upgraded;
  };
  for (const Stale& st : {Stale{"120", "tbrutto", "475;", "476;"},
                          Stale{"099", "text4", "e[1]-e[80]-e[84]-e[92]-e[95]+e[100]-e[101]-e[141] ",
                                "e[1]-e[80]-e[84]-e[92]-e[95]-e[100]-e[101]-e[141]"}}) {
    SCOPED_TRACE(st.line);
    setLineText(st.line, st.field, st.stale);
    struct Case {
      const char* answer;
      const char* value;
    };
    // The refusal comes first because it leaves the stale text in the file, so the second round
    // meets the same line and is asked again.
    for (const Case& c : {Case{"Ne", st.stale}, Case{"Ano", st.upgraded}}) {
      SCOPED_TRACE(c.answer);
      dialogs.expect(kUpgradeQuestion, Icon::Question, kYesNoCancel, c.answer);
      // The question about sorting the address book follows only an accepted upgrade; here it is
      // declined.
      if (std::string(c.answer) == "Ano") dialogs.expect(kSortAddressBook, Icon::Question, kYesNoCancel, "Ne");
      u2open(s);
      EXPECT_TRUE(dialogs.done());
      EXPECT_TRUE(s.data().isOpen("denik"));
      EXPECT_FALSE(s.data().isOpen("u2rozvcwq"));
      EXPECT_EQ(lineText(st.line, st.field), text::trim(c.value));
    }
    u2open(s);  // upgraded: no question any more
  }
}

TEST_F(FirmOpening, AMissingStatementTableComesFromTheTemplateWithItsLines) {
  // Only the firm's copy is removed; the one in P0 remains as the source.
  fs::remove(firm / "VZZ.dbf");
  u2open(s);
  db::Workspace ws;
  db::Table& vzz = ws.open(firm / "VZZ.dbf", "v");
  EXPECT_EQ(vzz.countVisible(), 56u);
  ASSERT_TRUE(vzz.goTop());
  // text() keeps the padding, so the first line number has two blanks before it.
  EXPECT_EQ(vzz.text("cradku"), "  1");
  EXPECT_EQ(text::trim(vzz.text("text")), "Tržby z prodeje výrobků a služeb");
}

TEST_F(FirmOpening, AFirmFolderThatDoesNotExistIsAnError) {
  // The fixture creates the firm folder P1 only, so P7 has nothing behind it.
  s.values().set("qdirfir", std::string("P7"));
  EXPECT_THROW(u2open(s), db::DbError);
}

}  // namespace
