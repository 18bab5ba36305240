// The bulk corrections over a real journal under the journal screen's own
// filter: which rows each reaches from the row it starts on, what it writes
// into them, and what a store that fails leaves.

#include "journal/bulk_corrections.h"

#include <gtest/gtest.h>

#include <map>

#include "journal/journal_filter.h"
#include "journal/journal_rules.h"
#include "journal/posting_firm.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

using namespace obr;
using namespace obr::journal;

namespace {

// The defaults make a row a document ID 1 of centre 10, which showCentre10() shows. The members
// are filled by position, so a test that wants a row in centre 20, which that filter hides, has to
// spell out kind, number and both accounts before it.
struct Posting {
  const char* label;  // the posting text, by which a test finds the row
  int day;            // of March 2024
  const char* kind = "ID";
  const char* number = "1";
  const char* md = "501.00";
  const char* dal = "321.00";
  const char* centre = "10";
};

class BulkCorrections : public ::testing::Test {
 protected:
  // Renumbering and the kind change write the login name into jmeno, so the tests look for NOVAK
  // on the rows that were changed.
  BulkCorrections() {
    s.values().set("qloginjm", std::string("NOVAK"));
    setOpeningValues(s.values(), s.today());
  }

  // Appends the rows as written, each stamped by another user.
  void post(const std::vector<Posting>& rows) {
    for (const Posting& p : rows) {
      denik.appendBlank();
      denik.set("popis", std::string(p.label));
      denik.set("datum", Date::ymd(2024, 3, p.day));
      denik.set("druhdok", std::string(p.kind));
      denik.set("cisdokl", std::string(p.number));
      denik.set("md", std::string(p.md));
      denik.set("dal", std::string(p.dal));
      denik.set("stredisko", std::string(p.centre));
      // JINY and kEarlier differ from the login name and from s.now(), so a row that a correction
      // has stamped can be told from one it left alone.
      denik.set("jmeno", std::string("JINY"));
      denik.set("kdy", kEarlier);
    }
    // A failed ASSERT ends this helper but not the test that called it, which would go on without
    // its rows.
    ASSERT_TRUE(denik.commit().ok);
  }

  // The journal screen's filter: the centre 10 only, in date order.
  void showCentre10() {
    s.values().set("Qstre", std::string("10"));
    applyJournalFilter(denik, s.values(), s.today());
  }

  void standOn(const std::string& label) {
    // The field comes back padded with blanks, so it is trimmed before it is compared. The labels
    // within one journal have to differ, or the search could stop on another row.
    ASSERT_TRUE(denik.locate([&](const db::Row& r) { return text::trim(r.get(denik.field("popis")).text()) == label; }))
        << label;
  }
  std::string current() const { return std::string(text::trim(denik.text("popis"))); }

  // A field of every row as stored, by the row's label.
  std::map<std::string, std::string> stored(const char* field) {
    db::Table& fresh = firm.table("denik");
    // KeepPlace puts the pointer back when this method returns, so a test may call it between a
    // correction and its check of current(). whole() lifts the filter for the scan, which is how a
    // row of the hidden centre gets into the map while showCentre10() is in force.
    db::KeepPlace place(fresh);
    place.whole();
    std::map<std::string, std::string> out;
    // The values keep their padding, so that a test can check how a number is aligned in its
    // field. Two rows with the same label would leave one entry, with the value of the later one.
    fresh.scan([&](db::Table& t) { out[std::string(text::trim(t.text("popis")))] = t.text(field); });
    return out;
  }
  std::map<std::string, std::string> changedBy() {
    std::map<std::string, std::string> out;
    for (auto& [label, who] : stored("jmeno")) out[label] = std::string(text::trim(who));
    return out;
  }

  static inline const DateTime kEarlier{Date::ymd(2024, 3, 1), 8, 0, 0};
  // Members are initialised in the order of their declaration, so firm has to stand before s and
  // denik, which refer into it.
  test::PostingFirm firm;
  Session& s = firm.s;
  db::Table& denik = firm.table("denik");
};

// ---- the pass -----------------------------------------------------------------

TEST_F(BulkCorrections, ThePassGoesInDateOrderOverTheShownRowsAndComesBack) {
  // Written out of date order; "skryty" is of another centre.
  post({{"ctvrty", 6}, {"prvni", 1}, {"treti", 5}, {"skryty", 4, "ID", "1", "501.00", "321.00", "20"}, {"druhy", 2}});
  showCentre10();
  // The journal in another order, standing on the second row by date.
  denik.setOrder("castka");
  // "prvni" of 1 March lies before this row and must stay out of the pass. From here the shown
  // rows are "druhy" of the 2nd, "treti" of the 5th and "ctvrty" of the 6th.
  standOn("druhy");
  std::vector<std::string> visited;
  forEachFromCurrentRow(denik, [&](db::Table& d) {
    visited.emplace_back(text::trim(d.text("popis")));
    return true;
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"druhy", "treti", "ctvrty"}));
  EXPECT_EQ(current(), "druhy");
  // The pass gives back the row but not the order: castka was set before it, and the journal stays
  // in the date order in which it was walked.
  EXPECT_TRUE(text::equalNoCase(denik.order(), "datum"));

  // Stopped on the way, or started past the end.
  visited.clear();
  forEachFromCurrentRow(denik, [&](db::Table& d) {
    visited.emplace_back(text::trim(d.text("popis")));
    // False ends the pass. After the first row 1 < 2 lets it go on, after the second 2 < 2 stops
    // it, so "ctvrty" is not reached; the pointer returns to the starting row in this case too.
    return visited.size() < 2;
  });
  EXPECT_EQ(visited.size(), 2u);
  EXPECT_EQ(current(), "druhy");
  denik.goBottom();
  // One step beyond the last row there is no current row to start from, so the callback must not
  // run and the pointer has to stay at the end.
  denik.skip(1);
  forEachFromCurrentRow(denik, [&](db::Table&) {
    ADD_FAILURE() << "a row past the end";
    return true;
  });
  EXPECT_TRUE(denik.eof());
}

// ---- renumbering ----------------------------------------------------------------

TEST_F(BulkCorrections, RenumberingGivesEachShownRowOfTheKindTheNextNumber) {
  // Started on "zacatek", the numbers follow the dates: 100 on 2 March, 101 on the 3rd, and 102 on
  // the 6th for "treti", although it was written second. The FD row and the hidden row use up no
  // number. "stejny doklad" shares number 7 with "zacatek" and still gets its own, because rows
  // are counted and not documents.
  post({{"predtim", 1, "ID", "5"},
        {"treti", 6, "ID", "8"},  // written before the rows it follows by date
        {"zacatek", 2, "ID", "7"},
        {"stejny doklad", 3, "ID", "7"},
        {"jiny druh", 4, "FD", "9"},
        {"skryty", 5, "ID", "8", "501.00", "321.00", "20"}});
  showCentre10();
  standOn("zacatek");
  const BulkOutcome out = renumberDocuments(s, denik, "100");
  EXPECT_TRUE(out.stored);
  EXPECT_EQ(out.changed, 3u);
  // A new number is set flush right in six places and then padded to the ten of the field: three
  // blanks, 100, four blanks. The rows left alone keep their number flush left, as it was posted.
  EXPECT_EQ(stored("cisdokl"), (std::map<std::string, std::string>{{"predtim", "5         "},
                                                                   {"zacatek", "   100    "},
                                                                   {"stejny doklad", "   101    "},
                                                                   {"jiny druh", "9         "},
                                                                   {"skryty", "8         "},
                                                                   {"treti", "   102    "}}));
  EXPECT_EQ(changedBy(), (std::map<std::string, std::string>{{"predtim", "JINY"},
                                                             {"zacatek", "NOVAK"},
                                                             {"stejny doklad", "NOVAK"},
                                                             {"jiny druh", "JINY"},
                                                             {"skryty", "JINY"},
                                                             {"treti", "NOVAK"}}));
  // The pointer is back on "zacatek", so this reads the time stamp of a row that was changed.
  EXPECT_EQ(denik.get("kdy").dateTime(), s.now());
  EXPECT_EQ(current(), "zacatek");
  EXPECT_FALSE(denik.hasChanges());
}

// The two rows are posted once and renumbered by one case after another, so a refused case finds
// the numbers its predecessor left.
TEST_F(BulkCorrections, RenumberingFromTheNumberGivenOrRefusedPastTheLast) {
  struct Case {
    const char* first;
    std::vector<std::string> numbers;  // of the two rows; empty: refused
  };
  // The last number is 999999. From 999998 two rows just fit; from 999999 the second row would
  // need 1000000, so the whole run is refused, and 12345678 is too large from the start. An empty
  // first number counts from 0, and leading blanks are ignored.
  const Case cases[] = {
      {"", {"     0    ", "     1    "}},
      {"  42", {"    42    ", "    43    "}},
      {"999998", {"999998    ", "999999    "}},
      {"999999", {}},
      {"12345678", {}},
  };
  post({{"a", 1, "ID", "5"}, {"b", 2, "ID", "6"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // The pass begins on the current row. Started on "b", the case 999999 would have one row to
    // number and would fit.
    denik.goTop();
    if (c.numbers.empty()) firm.dialogs.expect(kRenumberPastLast, Icon::Information, {kOk}, kOk);
    const std::map<std::string, std::string> before = stored("cisdokl");
    const BulkOutcome out = renumberDocuments(s, denik, c.first);
    if (c.numbers.empty()) {
      EXPECT_TRUE(out.refused);
      EXPECT_EQ(out.changed, 0u);
      // Row "a" could have taken 999999, yet it keeps its number too: a refusal leaves no part of
      // the run behind.
      EXPECT_EQ(stored("cisdokl"), before);
      EXPECT_FALSE(denik.hasChanges());
    } else {
      EXPECT_EQ(stored("cisdokl"), (std::map<std::string, std::string>{{"a", c.numbers[0]}, {"b", c.numbers[1]}}));
    }
  }
}

// ---- kind change ------------------------------------------------------------------

TEST_F(BulkCorrections, KindChangeReachesOnlyTheRowsOfTheKindFromTheStartingRow) {
  struct Case {
    const char* to;
    const char* stored;
  };
  // The kind field is four characters wide, so PX is stored with two blanks. An empty new kind is
  // allowed and blanks the field, unlike an empty new account in replaceAccount().
  for (const Case& c : {Case{"PX", "PX  "}, Case{"", "    "}}) {
    SCOPED_TRACE(c.to);
    // Kinds are compared whole, apart from trailing blanks: PD begins with P but is another kind,
    // while "P  " is the same one. That leaves "zacatek" and "dalsi" as the two changed rows.
    post({{"predtim", 1, "P"},
          {"zacatek", 2, "P"},
          {"jiny", 3, "PD"},
          {"skryty", 4, "P", "1", "501.00", "321.00", "20"},
          {"dalsi", 5, "P  "}});
    showCentre10();
    standOn("zacatek");
    const BulkOutcome out = changeKind(s, denik, c.to);
    EXPECT_EQ(out.changed, 2u);
    EXPECT_EQ(
        stored("druhdok"),
        (std::map<std::string, std::string>{
            {"predtim", "P   "}, {"zacatek", c.stored}, {"jiny", "PD  "}, {"skryty", "P   "}, {"dalsi", c.stored}}));
    EXPECT_EQ(changedBy().at("dalsi"), "NOVAK");
    EXPECT_EQ(changedBy().at("skryty"), "JINY");
    // The next case starts from an empty journal.
    denik.clearFilter();
    // The filter has to be off for this scan, or "skryty" would survive into the next case.
    denik.scan([](db::Table& t) { t.deleteRow(); });
    ASSERT_TRUE(denik.commit().ok);
  }
}

TEST_F(BulkCorrections, ARenumberingOrKindChangeThatCannotBeStoredChangesNoRow) {
  post({{"zacatek", 2, "P", "7"}, {"dalsi", 5, "P", "8"}});
  const std::string file = (firm.dir.path() / "DENIK.dbf").string();
  // The hook fails just the writes to the journal's own file, so the journal can still be read
  // after the failure.
  firm.io = [](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && text::upper(path).ends_with("DENIK.DBF"))
      throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
  };
  // Both corrections have to behave alike: the first run renumbers, the second changes the kind,
  // and each reports the failure in the same message.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    firm.dialogs.expect("Není možné uložit soubor DENIK, 1002, Zápis selhal (" + file + ")", Icon::Information, {kOk},
                        kOk);
    standOn("zacatek");
    const BulkOutcome out = run == 0 ? renumberDocuments(s, denik, "100") : changeKind(s, denik, "PX");
    EXPECT_FALSE(out.stored);
    // These two corrections store their rows together, so a failure counts none of them.
    // replaceAccount() goes row by row and can report some as changed.
    EXPECT_EQ(out.changed, 0u);
    EXPECT_FALSE(denik.hasChanges());
    EXPECT_EQ(text::trim(denik.text("cisdokl")), "7");  // what the user sees is what is stored
    EXPECT_EQ(current(), "zacatek");
  }
  firm.io = nullptr;
  EXPECT_EQ(stored("cisdokl"),
            (std::map<std::string, std::string>{{"zacatek", "7         "}, {"dalsi", "8         "}}));
  EXPECT_EQ(stored("druhdok"), (std::map<std::string, std::string>{{"zacatek", "P   "}, {"dalsi", "P   "}}));
}

TEST_F(BulkCorrections, TheDocumentValuesAreBlankAfterwards) {
  s.values().set("Qdruhdokl", std::string("ID"));
  s.values().set("Qcisdokl", std::string("101"));
  clearDocumentValues(s.values());
  // Cleared values are blanks of a fixed width, three for the kind and six for the number, not
  // empty strings.
  EXPECT_EQ(s.values().text("Qdruhdokl"), "   ");
  EXPECT_EQ(s.values().text("Qcisdokl"), "      ");
}

// ---- account replacement ----------------------------------------------------------

TEST_F(BulkCorrections, AccountReplacementBySide) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    AccountSides sides;
    const char* start;
    std::map<std::string, std::string> md, dal;  // of the shown rows afterwards
  };
  using Accounts = std::map<std::string, std::string>;
  // The accounts of the shown rows as posted. The expectation of a case is this map with its
  // changes laid over it by with(), so a row that a case does not name is expected to stay as it
  // was.
  const Accounts md{
      {"predtim", "501.00"}, {"oboje", "311.00"}, {"md", "501.20"}, {"dal", "501.00"}, {"posledni", "311.00"}};
  const Accounts dal{
      {"predtim", "311.00"}, {"oboje", "311.00"}, {"md", "321.00"}, {"dal", "311.00"}, {"posledni", "311.00"}};
  auto with = [](Accounts a, const Accounts& changes) {
    for (const auto& [label, account] : changes) a[label] = account;
    return a;
  };
  // A former account stands for those that begin with it: from "oboje" on, the debits under 501.
  // are 501.20 of "md" and 501.00 of "dal", and both become 501.10, while "predtim" lies before
  // the start. If either account is empty nothing is changed, and the outcome still counts as
  // stored.
  const Case cases[] = {
      {"both sides of 311.00", "311.00", "311.10", AccountSides::Both, "oboje",
       with(md, {{"oboje", "311.10"}, {"posledni", "311.10"}}),
       with(dal, {{"oboje", "311.10"}, {"dal", "311.10"}, {"posledni", "311.10"}})},
      {"the debits of 501. as one account", "501.", "501.10", AccountSides::Debit, "oboje",
       with(md, {{"md", "501.10"}, {"dal", "501.10"}}), dal},
      {"only the credits", "311.", "311.10", AccountSides::Credit, "predtim", md,
       with(dal, {{"predtim", "311.10"}, {"oboje", "311.10"}, {"dal", "311.10"}, {"posledni", "311.10"}})},
      {"starting on the last shown row", "311.00", "311.10", AccountSides::Both, "posledni",
       with(md, {{"posledni", "311.10"}}), with(dal, {{"posledni", "311.10"}})},
      {"no new account", "311.00", "", AccountSides::Both, "predtim", md, dal},
      {"no former account", "", "311.10", AccountSides::Both, "predtim", md, dal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    post({{"predtim", 1, "ID", "1", "501.00", "311.00"},
          {"oboje", 2, "ID", "1", "311.00", "311.00"},
          {"md", 3, "ID", "1", "501.20", "321.00"},
          {"dal", 4, "ID", "1", "501.00", "311.00"},
          {"skryty", 5, "ID", "1", "311.00", "311.00", "20"},
          {"posledni", 6, "ID", "1", "311.00", "311.00"}});
    showCentre10();
    standOn(c.start);
    const BulkOutcome out = replaceAccount(s, denik, c.from, c.to, c.sides);
    EXPECT_TRUE(out.stored);
    auto shownAccounts = [&](const char* field) {
      Accounts a;
      for (auto& [label, value] : stored(field))
        if (label != "skryty") a[label] = std::string(text::trim(value));
      return a;
    };
    EXPECT_EQ(shownAccounts("md"), c.md);
    EXPECT_EQ(shownAccounts("dal"), c.dal);
    // The hidden row, the stamps and the place are as before.
    EXPECT_EQ(text::trim(stored("md").at("skryty")), "311.00");
    EXPECT_EQ(text::trim(stored("dal").at("skryty")), "311.00");
    // Replacing an account leaves the name and the time of the last change as they were, unlike
    // renumbering and the kind change, which stamp the rows they reach.
    for (auto& [label, who] : changedBy()) EXPECT_EQ(who, "JINY") << label;
    denik.clearFilter();
    denik.scan([](db::Table& t) { EXPECT_EQ(t.get("kdy").dateTime(), kEarlier) << t.text("popis"); });
    standOn(c.start);
    EXPECT_EQ(current(), c.start);
    EXPECT_FALSE(denik.hasChanges());
    denik.clearFilter();
    denik.scan([](db::Table& t) { t.deleteRow(); });
    ASSERT_TRUE(denik.commit().ok);
  }
}

TEST_F(BulkCorrections, AccountReplacementKeepsTheRowsStoredBeforeOneThatCannotBe) {
  post({{"prvni", 1, "ID", "1", "311.00"}, {"druhy", 2, "ID", "1", "311.00"}, {"treti", 3, "ID", "1", "311.00"}});
  // Another user holds the second row.
  db::Workspace other;
  // A second workspace stands for the other user. The rows went into an empty journal in order, so
  // record 2 is "druhy".
  db::Table& theirs = other.open(firm.dir.path() / "denik.dbf", "d");
  theirs.go(2);
  ASSERT_TRUE(theirs.lockRecord());
  // The short timeout lets the wait for the held row end after 20 ms instead of holding up the
  // test.
  denik.setLockTimeout(std::chrono::milliseconds(20));
  firm.dialogs.expect("Není možné uložit větu 2, DENIK, 109, Věta 2 je zamčena jiným uživatelem", Icon::Information,
                      {kOk}, kOk);
  denik.goTop();
  const BulkOutcome out = replaceAccount(s, denik, "311.00", "311.10", AccountSides::Debit);
  EXPECT_FALSE(out.stored);
  // "prvni" was stored before the pass met the lock and stays changed. The pass ends at "druhy",
  // so "treti", which nobody holds, keeps 311.00 as well.
  EXPECT_EQ(out.changed, 1u);
  theirs.unlockRecord();
  std::map<std::string, std::string> md;
  for (auto& [label, value] : stored("md")) md[label] = std::string(text::trim(value));
  EXPECT_EQ(md, (std::map<std::string, std::string>{{"prvni", "311.10"}, {"druhy", "311.00"}, {"treti", "311.00"}}));
  EXPECT_FALSE(denik.hasChanges());
}

TEST_F(BulkCorrections, TheFormerAccountProposedByTheSide) {
  post({{"radek", 1, "ID", "1", "501.00", "321.00"}});
  denik.goTop();
  // With both sides chosen the debit account is proposed; the credit account comes up just for the
  // credit side.
  EXPECT_EQ(proposedFormerAccount(denik, AccountSides::Debit), "501.00");
  EXPECT_EQ(proposedFormerAccount(denik, AccountSides::Both), "501.00");
  EXPECT_EQ(proposedFormerAccount(denik, AccountSides::Credit), "321.00");
  // 2 and 3 select credit and both sides. The other values tried here fall back to debit, and so
  // does the text "3", since the choice has to be a number.
  EXPECT_EQ(accountSidesOf(Value(2)), AccountSides::Credit);
  EXPECT_EQ(accountSidesOf(Value(3)), AccountSides::Both);
  EXPECT_EQ(accountSidesOf(Value(0)), AccountSides::Debit);
  EXPECT_EQ(accountSidesOf(Value(std::string("3"))), AccountSides::Debit);
  // Past the only row there is no account to propose, so the result is empty.
  denik.skip(1);
  EXPECT_EQ(proposedFormerAccount(denik, AccountSides::Debit), "");
}

}  // namespace
