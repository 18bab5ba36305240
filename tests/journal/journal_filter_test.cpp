// Which journal rows the journal screen shows and where its pointer stands:
// the conditions from the shared selection values, case by case, over a
// real journal table, and the values the screen prepares around them.

#include "journal/journal_filter.h"

#include <gtest/gtest.h>

#include <set>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "journal/journal_rules.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::journal;

namespace {

// The session clock stands on this day too, so dates written by the code can be compared exactly.
const Date kToday = Date::ymd(2024, 3, 20);

// A test names only the fields it cares about. Designated initializers must follow the order of
// declaration, so moving a field here can stop the posts below from compiling. The default date
// lies before kToday, and the default accounts are the ones the filters on "501" rely on.
struct Posting {
  std::string kind = "FD";
  std::string number = "1";
  std::string text = "Nákup";
  Decimal amount = Decimal(100);
  std::string centre;
  std::string job;
  std::string md = "501.00";
  std::string dal = "321.00";
  std::string block;
  Date date = Date::ymd(2024, 3, 1);
};

class JournalFilter : public ::testing::Test {
 protected:
  // openJournal() uses dir and s, which is possible only because both are declared before denik
  // and so are already built when the reference is set.
  JournalFilter() : denik(openJournal()) { setOpeningValues(s.values(), kToday); }

  db::Table& openJournal() {
    const data::TableSpec* tableDef = data::Catalogue::instance().find("denik");
    data::createTable(*tableDef, dir.path());
    db::Table& t = s.data().open(data::tableFile(*tableDef, dir.path()), "denik");
    // The filter and the document view switch the table's order by tag name, so the tags must
    // exist before the first posting is made.
    data::addCatalogueTags(t, *tableDef, 0);
    return t;
  }

  void post(const Posting& p) {
    denik.appendBlank();
    denik.set("datum", p.date);
    denik.set("druhdok", p.kind);
    denik.set("cisdokl", p.number);
    denik.set("popis", p.text);
    denik.set("castka", p.amount);
    denik.set("md", p.md);
    denik.set("dal", p.dal);
    denik.set("stredisko", p.centre);
    denik.set("ciszak", p.job);
    denik.set("blok", p.block);
    // Ends only this helper when the commit fails; the test itself would go on with fewer rows.
    ASSERT_TRUE(denik.commit().ok);
  }

  // The trimmed values of a field over the rows the filter shows, in order.
  std::vector<std::string> shown(const char* field) {
    std::vector<std::string> out;
    // Follows the table's current order and ends past the last row, so a test that checks the
    // pointer has to do so before calling this, or call goTop() afterwards.
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) out.emplace_back(text::trim(denik.text(field)));
    return out;
  }
  std::set<std::string> shownSet(const char* field) {
    auto v = shown(field);
    // Order and duplicates are lost in a set, so tests with repeated values check the count
    // instead.
    return {v.begin(), v.end()};
  }

  FilterOutcome filter(const std::optional<std::string>& typed = std::nullopt) {
    // Without a typed value the centre in Qstre is never taken as an asterisk pattern.
    return applyJournalFilter(denik, s.values(), kToday, typed);
  }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(kToday, 9, 0, 0)};
  // The session keeps the addresses of the clock and the dialogs, so both are declared before it
  // and outlive it.
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  db::Table& denik;
};

// ---- the centre -------------------------------------------------------------------

TEST(JournalCentre, PassesByValueFlagAndPattern) {
  struct Case {
    std::string row, centre;
    bool exact, pattern, passes;
  };
  // Without flags the row's centre must begin with the searched one, and an empty search passes
  // every row. With exact they must be equal, so an empty search passes only rows without a
  // centre. A pattern overrides exact and must cover four positions, where an asterisk also stands
  // for a blank: "1***" passes "1   ", but "1*" has only two positions and passes nothing.
  const Case cases[] = {
      {"12  ", "12", false, false, true},   {"120 ", "12", false, false, true},
      {"12A ", "12", false, false, true},   {"1   ", "12", false, false, false},
      {"    ", "12", false, false, false},  {"13  ", "12", false, false, false},
      {"12  ", "12", true, false, true},    {"120 ", "12", true, false, false},
      {"12A ", "12", true, false, false},   {"    ", "12", true, false, false},
      {"    ", "", true, false, true},      {"12  ", "", true, false, false},
      {"12  ", "", false, false, true},     {"    ", "", false, false, true},
      {" 12 ", "12", false, false, true},   // the row's centre is compared trimmed
      {"1   ", "1***", false, true, true},  {"12A ", "1***", false, true, true},
      {"21  ", "1***", false, true, false}, {"12  ", "1*", false, true, false},
      {"1   ", "1*", false, true, false},   {"12  ", "*2**", true, true, true},
      {"32  ", "*2**", false, true, true},  {"3   ", "*2**", false, true, false},
      {"12AB", "12A*", false, true, true},  {"12B ", "12A*", false, true, false},
      {"1   ", "1** ", false, true, false},  // trimmed, the pattern no longer covers four positions
  };
  for (const Case& c : cases)
    EXPECT_EQ(centrePasses(c.row, c.centre, c.exact, c.pattern), c.passes)
        << "row '" << c.row << "' centre '" << c.centre << "' exact " << c.exact << " pattern " << c.pattern;
}

TEST_F(JournalFilter, CentreAtOpeningBeginsWithItAndAfterTheSearchEqualsIt) {
  for (const char* c : {"12", "120", "12A", "1", "13", ""}) post({.centre = c});
  s.values().set("Qstre", std::string("12"));
  // Turns the exact flag off but keeps the centre, so 12 also lets 120 and 12A through, while 1,
  // 13 and the empty centre stay out.
  setOpeningValues(s.values(), kToday);
  FilterOutcome out = filter();
  EXPECT_EQ(shownSet("stredisko"), (std::set<std::string>{"12", "120", "12A"}));
  EXPECT_EQ(out.count, 3u);
  EXPECT_TRUE(out.centreShown);
  EXPECT_EQ(s.values().number("QPOCRAD"), Decimal(3));

  // The search dialog's OK with centre 12 turns the flag on.
  prepareSearch(s.values(), kToday);
  acceptSearchCentre(s.values(), "12  ");
  EXPECT_EQ(s.values().text("Qstre"), "12");
  out = filter();
  EXPECT_EQ(shown("stredisko"), (std::vector<std::string>{"12"}));
  EXPECT_EQ(out.count, 1u);
}

TEST_F(JournalFilter, TypedAsteriskPatternsHoldOnlyForTheTypedValue) {
  // Three of the five centres begin with 1, so the typed pattern "1***" gives three rows, while 21
  // has its 1 in the wrong position.
  for (const char* c : {"1", "12", "120", "21", "3"}) post({.centre = c});
  s.values().set("Qstre", std::string("1***"));
  EXPECT_EQ(filter(std::string("1***")).count, 3u);
  EXPECT_EQ(shownSet("stredisko"), (std::set<std::string>{"1", "12", "120"}));

  s.values().set("Qstre", std::string("1*"));
  EXPECT_EQ(filter(std::string("1*")).count, 0u);

  // The same text coming from elsewhere is a plain leading part: no centre begins with "1*".
  s.values().set("Qstre", std::string("1***"));
  // The typed text has to equal Qstre for the asterisks to count. Here it is "12" against "1***",
  // and in the next line nothing was typed, so both compare the asterisks as ordinary characters.
  EXPECT_EQ(filter(std::string("12")).count, 0u);
  EXPECT_EQ(filter().count, 0u);
}

TEST_F(JournalFilter, EmptyCentreWithTheFlagOnShowsRowsWithoutCentre) {
  for (const char* c : {"12", "", "3", ""}) post({.centre = c});
  acceptSearchCentre(s.values(), "");
  EXPECT_FALSE(s.values().logical("Qstr"));
  EXPECT_EQ(filter().count, 4u);
  // The flag is set by hand, since accepting an empty centre in the search leaves it off. That is
  // the only difference between all four rows and the two without a centre.
  s.values().set("Qstr", true);
  EXPECT_EQ(filter().count, 2u);
  EXPECT_FALSE(filter().centreShown);
}

// ---- the job --------------------------------------------------------------------

TEST(JournalJob, TheSearchedNumberBeginsWithTheRowsJob) {
  struct Case {
    std::string row;
    bool passes;
  };
  // The comparison runs the opposite way from the centre's: the row's job must be a leading part
  // of the searched number. A12 passes for A1234, but the longer A12345 does not. An empty job is
  // refused separately, since an empty text would begin any number. Blanks around either number do
  // not matter.
  const Case cases[] = {{"A1234", true},  {"A123", true},  {"A12", true},  {"A1", true},   {"A", true},
                        {"A12345", false}, {"", false},     {"B1", false},  {"A124", false}, {"  A12  ", true}};
  for (const Case& c : cases) EXPECT_EQ(jobPasses(c.row, "A1234          "), c.passes) << c.row;
}

TEST_F(JournalFilter, JobConditionOnlyWhenTheFirmTracksJobs) {
  for (const char* j : {"A1234", "A123", "A12", "A1", "A", "A12345", "", "B1"}) post({.job = j});
  s.values().set("Qzakazka", std::string("A1234"));
  // Two names one letter apart: Qzakazka holds the searched number and Qzakazky the firm's switch.
  // With the switch off the number is ignored and all eight rows stay.
  s.values().set("Qzakazky", false);
  EXPECT_EQ(filter().count, 8u);
  s.values().set("Qzakazky", true);
  filter();
  EXPECT_EQ(shownSet("ciszak"), (std::set<std::string>{"A1234", "A123", "A12", "A1", "A"}));
}

// ---- the text, kind, number, accounts, block and dates ----------------------------

TEST(JournalText, ContainsOrBeginsWithInAnyCase) {
  struct Case {
    std::string row, searched;
    bool plain, atStart, passes;
  };
  // The plain flag removes diacritics from the row only, so "nakup" finds "Nákup" but "Nák", with
  // its accent kept, does not. At the start, the row's leading blanks count, so "  Nákup" does not
  // begin with "Nákup". Quotes and operators in the searched text are compared as characters and
  // not evaluated as a condition.
  const Case cases[] = {
      {"Nákup materiálu", "materi", false, false, true},
      {"Nákup materiálu", "MATERIÁ", false, false, true},
      {"Nákup materiálu", "nakup", false, false, false},
      {"Nákup materiálu", "nakup", true, false, true},
      {"Nákup materiálu", "Nák", true, false, false},  // the searched text is used as typed
      {"Nákup materiálu", "nák", false, true, true},
      {"Nákup materiálu", "kup", false, true, false},
      {"  Nákup", "Nákup", false, true, false},
      {"Nákup materiálu", "", false, true, true},
      {"Cena \") OR .T. OR (\"", "\") OR .T. OR (\"", false, false, true},
      {"Nákup materiálu", "\") OR .T. OR (\"", false, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textPasses(c.row, c.searched, c.plain, c.atStart), c.passes)
        << c.row << " / " << c.searched << " plain " << c.plain << " start " << c.atStart;
}

TEST_F(JournalFilter, EachConditionSelectsItsRows) {
  // The four rows differ so that each condition can split them: kinds P and PD, numbers 12, 012,
  // 120 and "  12", accounts 311.10 and 311.00, blocks A and AB. The last row is dated after
  // kToday, to show when the end date applies.
  post({.kind = "P", .number = "12", .text = "Tržba hotově", .md = "211.00", .dal = "602.00", .block = "A"});
  post({.kind = "PD", .number = "012", .text = "Záloha", .md = "211.00", .dal = "324.00", .block = "1"});
  post({.kind = "FD", .number = "120", .text = "Nákup materiálu", .md = "311.10", .dal = "321.00", .block = "AB"});
  post({.kind = "FD", .number = "  12", .text = "Oprava", .md = "311.00", .dal = "321.00", .block = "B",
        .date = Date::ymd(2024, 3, 25)});

  struct Case {
    const char* value;
    Value set;
    std::set<std::string> texts;
  };
  const std::set<std::string> all{"Tržba hotově", "Záloha", "Nákup materiálu", "Oprava"};
  // Trailing blanks matter: "P" also takes PD, while "P   " fills the field and takes P alone; "A"
  // and "A " differ in the same way for the block. Numbers match regardless of leading blanks and
  // zeros, so 12 finds 012 but not 120. A block starting with a digit sets no condition, even
  // though one row has block 1. With a start of 2 March the end date of today applies too, so
  // neither the rows of 1 March nor that of 25 March remain.
  const Case cases[] = {
      {"Qndokl", std::string("P   "), {"Tržba hotově"}},  // picked from the list: that kind only
      {"Qndokl", std::string("P"), {"Tržba hotově", "Záloha"}},
      {"Qndokl", std::string("    "), all},
      {"Qcdokl", std::string("12      "), {"Tržba hotově", "Záloha", "Oprava"}},
      {"Qcdokl", std::string("120"), {"Nákup materiálu"}},
      {"Qtext", std::string("  hotov  "), {"Tržba hotově"}},
      {"Qmd", std::string("311"), {"Nákup materiálu", "Oprava"}},
      {"Qmd", std::string("311.00    "), {"Oprava"}},
      {"Qmd", std::string("   .1    "), all},  // the first three characters are blank: no condition
      {"Qdal", std::string("32"), {"Záloha", "Nákup materiálu", "Oprava"}},
      {"Qblok", std::string("A"), {"Tržba hotově", "Nákup materiálu"}},
      {"Qblok", std::string("A "), {"Tržba hotově"}},
      {"Qblok", std::string("1"), all},
      {"Qblok", std::string("2X"), all},
      {"Qblok", std::string(" "), all},
      {"datdo", Date::ymd(2024, 3, 15), {"Tržba hotově", "Záloha", "Nákup materiálu"}},
      {"datdo", kToday, all},  // an empty start and today: no date condition, later rows too
      {"datod", Date::ymd(2024, 3, 2), {}},
  };
  for (const Case& c : cases) {
    // Clears what the previous case set; otherwise the conditions would add up from case to case.
    setOpeningValues(s.values(), kToday);
    s.values().set(c.value, c.set);
    filter();
    EXPECT_EQ(shownSet("popis"), c.texts) << c.value << " = '" << c.set.text() << "'";
  }
  // Qtext is left trimmed.
  setOpeningValues(s.values(), kToday);
  s.values().set("Qtext", std::string("  hotov  "));
  filter();
  EXPECT_EQ(s.values().text("Qtext"), "hotov");
}

TEST_F(JournalFilter, ConditionsJoinWithAnd) {
  // Only this row meets all three conditions. Each of the others fails exactly one: the account
  // 502.00, the kind FO, the centre 2.
  post({.kind = "FD", .centre = "12", .md = "501.00"});
  post({.kind = "FD", .centre = "12", .md = "502.00"});
  post({.kind = "FO", .centre = "12", .md = "501.00"});
  post({.kind = "FD", .centre = "2", .md = "501.00"});
  s.values().set("Qndokl", std::string("FD"));
  s.values().set("Qmd", std::string("501"));
  s.values().set("Qstre", std::string("12"));
  EXPECT_EQ(filter().count, 1u);
}

// ---- order and the searched amount -----------------------------------------------

TEST(JournalOrders, SeradGivesTheTag) {
  struct Case {
    Value serad;
    std::string_view tag;
  };
  // Anything but the numbers 1, 2 and 3 falls back to the date order, including an empty value and
  // the text "2", which is not converted to a number.
  const Case cases[] = {{1, "datum"}, {2, "castka"},  {3, "cisdokl"},          {0, "datum"},
                        {4, "datum"}, {Value(), "datum"}, {std::string("2"), "datum"}};
  for (const Case& c : cases) EXPECT_EQ(orderTag(orderOf(c.serad)), c.tag);
}

TEST_F(JournalFilter, ANonZeroAmountSwitchesToAmountOrderOnTheFirstAmountNotBelowIt) {
  post({.text = "a", .amount = Decimal(2000), .date = Date::ymd(2024, 1, 5)});
  post({.text = "b", .amount = Decimal(100), .date = Date::ymd(2024, 1, 6)});
  post({.text = "c", .amount = Decimal::fromUnits(160000, 2), .date = Date::ymd(2024, 1, 7)});
  post({.text = "d", .amount = Decimal(1000), .date = Date::ymd(2024, 1, 8)});
  post({.text = "e", .amount = Decimal(1500), .centre = "9", .date = Date::ymd(2024, 1, 9)});
  // Asks for the date order, which a searched amount other than zero must override.
  s.values().set("Qserad", 1);

  struct Case {
    Decimal amount;
    std::string standsOn;  // empty: past the end
    std::string order;
  };
  // By amount the rows are b 100, d 1000, e 1500, c 1600, a 2000. 1500.01 has no equal, so the
  // pointer goes on to c; -5 stops at the smallest, b; 2001 is above them all and ends past the
  // last row. Zero is no search: the date order stays and the pointer is on a, the earliest row.
  const Case cases[] = {{Decimal(0), "a", "datum"},     {Decimal(1500), "e", "castka"},
                        {Decimal(1000), "d", "castka"}, {Decimal::fromUnits(150001, 2), "c", "castka"},
                        {Decimal(-5), "b", "castka"},   {Decimal(2001), "", "castka"}};
  for (const Case& c : cases) {
    s.values().set("Qcastka", c.amount);
    const FilterOutcome out = filter();
    EXPECT_STRCASEEQ(denik.order().c_str(), c.order.c_str()) << c.amount.toString();
    // positioned tells of a successful search for an amount, so it is false both for zero,
    // although the pointer is on a row, and for 2001.
    EXPECT_EQ(out.positioned, !c.standsOn.empty() && !c.amount.isZero()) << c.amount.toString();
    EXPECT_EQ(denik.eof(), c.standsOn.empty()) << c.amount.toString();
    if (!c.standsOn.empty()) {
      EXPECT_EQ(text::trim(denik.text("popis")), c.standsOn) << c.amount.toString();
    }
  }

  // A row the filter hides is not stood on: 1500 is in centre 9 only.
  s.values().set("Qstre", std::string("1"));
  s.values().set("Qcastka", Decimal(1500));
  EXPECT_TRUE(filter().count == 0u);
  // By amount f, with 1200, is the first row not below 1100, but its account 999.00 is hidden by
  // the condition on 501. The pointer must pass over it to e, with 1500.
  post({.text = "f", .amount = Decimal(1200), .md = "999.00"});
  s.values().set("Qstre", std::string());
  s.values().set("Qcastka", Decimal(1100));
  s.values().set("Qmd", std::string("501"));
  filter();
  EXPECT_EQ(text::trim(denik.text("popis")), "e");
}

TEST_F(JournalFilter, EmptyJournalCountsZero) {
  // A leftover count, so the zero below proves that the filter writes QPOCRAD for an empty table
  // too.
  s.values().set("QPOCRAD", 7);
  const FilterOutcome out = filter();
  EXPECT_EQ(out.count, 0u);
  EXPECT_EQ(s.values().number("QPOCRAD"), Decimal(0));
  EXPECT_TRUE(denik.eof());
}

// ---- the values around the filter -----------------------------------------------

TEST(JournalValues, OpeningKeepsTheCentreAndTheAmountAndSearchKeepsTheText) {
  SharedValues v;
  v.set("Qstre", std::string("12"));
  v.set("Qcastka", Decimal(1500));
  v.set("Qtext", std::string("nájem"));
  v.set("Qblok", std::string("A"));
  v.set("Qzakazka", std::string("Z1"));
  v.set("Qstr", true);
  // Keeps the centre and the amount but empties the other conditions and turns the exact flag off.
  // The end date becomes today with no start date, which the filter treats as no date condition.
  setOpeningValues(v, kToday);
  EXPECT_EQ(v.text("Qstre"), "12");
  EXPECT_EQ(v.number("Qcastka"), Decimal(1500));
  EXPECT_FALSE(v.logical("Qstr"));
  EXPECT_EQ(v.number("Qserad"), Decimal(0));
  EXPECT_TRUE(v.date("datod").isEmpty());
  EXPECT_EQ(v.date("datdo"), kToday);
  for (const char* name : {"Qtext", "Qblok", "Qzakazka", "Qndokl", "Qcdokl", "Qmd", "Qdal"})
    EXPECT_EQ(v.text(name), "") << name;

  // Set once more because the opening has just cleared the text, the block and the job, and the
  // search must be seen to keep them.
  v.set("Qtext", std::string("nájem"));
  v.set("Qbezdiakr", true);
  v.set("Qblok", std::string("A"));
  v.set("Qzakazka", std::string("Z1"));
  v.set("Qcastka", Decimal(1500));
  v.set("datod", Date::ymd(2024, 1, 1));
  // Does the reverse of the opening for some values: centre and amount are cleared, while the text
  // with its diacritics flag, the block and the job stay. Kind, number and accounts become blanks
  // of the width their fields have in the dialog, not empty texts.
  prepareSearch(v, kToday);
  EXPECT_EQ(v.text("Qndokl"), "    ");
  EXPECT_EQ(v.text("Qcdokl"), std::string(8, ' '));
  EXPECT_EQ(v.text("Qmd"), std::string(9, ' '));
  EXPECT_EQ(v.text("Qdal"), std::string(9, ' '));
  EXPECT_EQ(v.number("Qcastka"), Decimal(0));
  EXPECT_TRUE(v.date("datod").isEmpty());
  EXPECT_EQ(v.number("Qserad"), Decimal(1));
  EXPECT_FALSE(v.logical("Qstr"));
  EXPECT_EQ(v.text("Qstre"), "");
  EXPECT_EQ(v.text("Qtext"), "nájem");
  EXPECT_TRUE(v.logical("Qbezdiakr"));
  EXPECT_EQ(v.text("Qblok"), "A");
  EXPECT_EQ(v.text("Qzakazka"), "Z1");
}

TEST(JournalValues, SearchOkSetsTheCentreTrimmedWithTheFlag) {
  struct Case {
    std::string shown, centre;
    bool flag;
  };
  const Case cases[] = {{"12  ", "12", true}, {"", "", false}, {"   ", "", false}, {" 3A", "3A", true}};
  for (const Case& c : cases) {
    SharedValues v;
    v.set("Qstre", std::string("99"));
    // Starts from the opposite flag and a foreign centre, so both values must be written in every
    // case, also when the accepted centre is empty.
    v.set("Qstr", !c.flag);
    acceptSearchCentre(v, c.shown);
    EXPECT_EQ(v.text("Qstre"), c.centre);
    EXPECT_EQ(v.logical("Qstr"), c.flag);
  }
}

TEST(JournalValues, ColumnsThatSortAndCellsThatSetTheAccount) {
  struct Case {
    const char* field;
    std::optional<std::string> tag;
  };
  // A column without a tag gives no value, so a caller must check for one before it changes the
  // order. The job and the block are among these, although both can be filtered on.
  const Case cases[] = {{"datum", "datum"},   {"druhdok", "druhdok"}, {"cisdokl", "cisdokl"},
                        {"popis", "popis"},   {"castka", "castka"},   {"md", "md"},
                        {"dal", "dal"},       {"stredisko", "stredisko"}, {"cstroje", "cstroje"},
                        {"blok", std::nullopt}, {"vars", std::nullopt}, {"ciszak", std::nullopt},
                        {"jmeno", std::nullopt}, {"kdy", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(sortTagOfColumn(c.field), c.tag) << c.field;
}

TEST(JournalValues, Captions) {
  SharedValues v;
  v.set("Qfirma", std::string("Pekárna Novák s.r.o. a spol. Brno-venkov"));
  v.set("Qqrok", std::string("24"));
  // The firm name is cut to 30 characters, counted as characters and not bytes, since "á" takes
  // two bytes in UTF-8.
  EXPECT_EQ(journalCaption(v), "Účetní deník " + std::string(10, ' ') + "Pekárna Novák s.r.o. a spol. B");
  v.set("Qfirma", std::string("Pekárna Novák       "));
  // Here the name keeps its trailing blanks and the value of Qqrok follows directly, so the gap
  // before 24 comes from the stored name.
  EXPECT_EQ(searchCaption(v), "PODMÍNKY VÝBĚRU  -  Pekárna Novák       24");
  // These are the sizes used while the two window values do not exist; once set, they are taken as
  // they are.
  EXPECT_EQ(journalWindowSize(v), (std::pair<int, int>{780, 540}));
  v.set("QSirkaOknaD", 1200);
  v.set("QVyskaOknaD", 900);
  EXPECT_EQ(journalWindowSize(v), (std::pair<int, int>{1200, 900}));
}

// ---- add, correct and the document view ------------------------------------------

TEST_F(JournalFilter, AddPreparesTheLastPostingAndAppendsABlankPendingRow) {
  post({.kind = "FD", .number = "7", .text = "Nájem", .amount = Decimal(500), .centre = "12", .md = "518.00",
        .dal = "321.00", .block = "B", .date = Date::ymd(2024, 3, 4)});
  s.values().set("qloginjm", std::string("NOVAK"));
  // prepareAdd copies the current row into the z values, so the pointer must be on a posting
  // first.
  denik.goTop();
  prepareAdd(s, denik);
  SharedValues& v = s.values();
  EXPECT_TRUE(v.logical("Qpridej"));
  EXPECT_EQ(v.date("zdatum"), Date::ymd(2024, 3, 4));
  EXPECT_EQ(text::trim(v.text("zdruhdok")), "FD");
  EXPECT_EQ(text::trim(v.text("zcisdokl")), "7");
  EXPECT_EQ(text::trim(v.text("zucel")), "Nájem");
  EXPECT_EQ(v.number("zcastka"), Decimal(500));
  EXPECT_EQ(text::trim(v.text("zmd")), "518.00");
  EXPECT_EQ(text::trim(v.text("zdal")), "321.00");
  EXPECT_EQ(text::trim(v.text("zstredisko")), "12");
  EXPECT_EQ(text::trim(v.text("zblok")), "B");
  // The search values for kind and account are blanked, while the centre is carried over from the
  // copied posting.
  EXPECT_EQ(v.text("Qdruhdokl"), "    ");
  EXPECT_EQ(v.text("Qmd"), std::string(9, ' '));
  EXPECT_EQ(text::trim(v.text("Qstre")), "12");

  // An appended row has a negative record number until it is committed, which tells it from the
  // stored one.
  EXPECT_LT(denik.recno(), 0);  // appended, not yet committed
  EXPECT_TRUE(denik.hasChanges());
  // The new row takes today's date, not the 4 March of the copied posting, and its kind and number
  // stay blank. The user comes from qloginjm and the time from the session clock.
  EXPECT_EQ(denik.date("datum"), kToday);
  EXPECT_TRUE(text::trim(denik.text("druhdok")).empty());
  EXPECT_TRUE(text::trim(denik.text("cisdokl")).empty());
  EXPECT_EQ(text::trim(denik.text("jmeno")), "NOVAK");
  EXPECT_EQ(denik.get("kdy").dateTime(), DateTime(kToday, 9, 0, 0));
  // Drops the pending row, so an abandoned entry leaves the journal with its one record.
  denik.revert();
  EXPECT_EQ(denik.recordCount(), 1u);
}

TEST_F(JournalFilter, CorrectTakesTheRowsKindMachineAccountsAndCentre) {
  post({.kind = "ID", .centre = "3", .md = "518.00", .dal = "325.00"});
  denik.goTop();
  // The machine is written separately because Posting has no field for it.
  denik.set("cstroje", std::string("M7"));
  ASSERT_TRUE(denik.commit().ok);
  prepareCorrect(s, denik);
  SharedValues& v = s.values();
  EXPECT_FALSE(v.logical("Qpridej"));
  EXPECT_EQ(text::trim(v.text("Qdruhdokl")), "ID");
  EXPECT_EQ(text::trim(v.text("Qcstroje")), "M7");
  EXPECT_EQ(text::trim(v.text("Qmd")), "518.00");
  EXPECT_EQ(text::trim(v.text("Qdal")), "325.00");
  EXPECT_EQ(text::trim(v.text("Qstre")), "3");
  // Correcting does not fill zblok, which adding does, and leaves the row itself unchanged until
  // the user edits it.
  EXPECT_FALSE(v.exists("zblok"));
  EXPECT_FALSE(denik.hasChanges());
}

TEST_F(JournalFilter, DocumentViewLimitsToTheDocumentAndComesBackUnfiltered) {
  post({.kind = "FD", .number = "5", .text = "a", .date = Date::ymd(2024, 3, 3)});
  post({.kind = "FD", .number = "12", .text = "b", .date = Date::ymd(2024, 3, 1)});
  post({.kind = "FO", .number = "12", .text = "c", .date = Date::ymd(2024, 3, 2)});
  // "012" is the same document number as "12", so this row belongs to the document, while 120 and
  // the FO row with number 12 do not.
  post({.kind = "FD", .number = "012", .text = "d", .date = Date::ymd(2024, 3, 4)});
  post({.kind = "FD", .number = "120", .text = "e", .date = Date::ymd(2024, 3, 5)});
  s.values().set("Qtext", std::string("b"));
  filter();
  ASSERT_EQ(shown("popis"), (std::vector<std::string>{"b"}));
  // shown() has run past the last row; without this step the record number to return to would not
  // be that of b.
  denik.goTop();
  const std::int64_t at = denik.recno();

  // Replaces the text condition, so d appears although its text is not "b". The returned record
  // number is the only way back, and the caller must hand it to closeDocument.
  const std::int64_t back = openDocument(s.values(), denik);
  EXPECT_EQ(back, at);
  EXPECT_EQ(text::trim(s.values().text("Qcisdokl")), "12");
  EXPECT_EQ(text::trim(s.values().text("Qdruhdok")), "FD");
  EXPECT_EQ(text::trim(s.values().text("Qdruhdokl")), "FD");
  EXPECT_STRCASEEQ(denik.order().c_str(), "druhdok");
  EXPECT_EQ(shownSet("popis"), (std::set<std::string>{"b", "d"}));
  // Needed again after shownSet(), as there is no current key past the end.
  denik.goTop();
  EXPECT_EQ(denik.currentKey(), documentKey("FD  ", "12"));

  closeDocument(denik, back);
  EXPECT_STRCASEEQ(denik.order().c_str(), "datum");
  // Checked before shown(), which moves the pointer away.
  EXPECT_EQ(denik.recno(), at);
  // The condition on the text is not put back: all five rows are visible, in date order from 1 to
  // 5 March. A caller that wants the earlier selection has to apply the filter again.
  EXPECT_FALSE(denik.filter());
  EXPECT_EQ(shown("popis"), (std::vector<std::string>{"b", "c", "a", "d", "e"}));
}

}  // namespace
