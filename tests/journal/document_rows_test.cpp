// What the views of one document's journal rows do to the journal: the rows
// of a link key and their total, the journal given back as it was, the row
// "Přidat" stores and deletes again when it stays empty, the deletes of a
// deleted document, the document followed by kind and number, and the
// search of the data checks.
#include "journal/document_rows.h"

#include <gtest/gtest.h>

#include <functional>

#include "journal/customers.h"
#include "posting_firm.h"
#include "runtime/text.h"
#include "journal/linked_postings.h"

using namespace obr;
using namespace obr::journal;

namespace {

using Posting = test::LinkedPosting;

class DocumentRows : public ::testing::Test {
 protected:
  DocumentRows() {
    s.values().set("QLOGINJM", std::string("NOVAK"));
    // The link key starts out empty. openLinkedRows() puts the key of the opened document here.
    s.values().set("Qvazkli", std::string());
  }

  // Returns the record number of the new row and leaves the pointer on it, so a test can go on to
  // change or delete that row directly.
  std::int64_t post(const Posting& p) { return test::postLinked(denik, p); }

  // The texts of the rows the journal shows, in its order; the pointer stays.
  std::vector<std::string> shown() { return test::shownTexts(denik); }

  // firm has to be declared before the two references that are initialised from it.
  test::PostingFirm firm{{"denik"}};
  Session& s = firm.s;
  db::Table& denik = firm.table("denik");
};

TEST_F(DocumentRows, TheKeysRowsInTheOrderTheyWereWrittenAndTheirTotal) {
  // FA10 begins with FA1 but is another document, so the key has to match whole and not just as
  // far as it reaches.
  post({.key = "FA10", .text = "jiná faktura", .amount = Decimal(999)});
  post({.key = "FA1", .text = "zboží", .amount = Decimal(100)});
  post({.key = "", .text = "ruční zápis", .amount = Decimal(3)});
  post({.key = "FA1", .text = "DPH", .amount = Decimal::fromUnits(25050, 2)});
  post({.key = "FA1", .text = "zrušený", .amount = Decimal(7)});
  // Acts on the row just posted. A deleted row must drop out of both the list and the total.
  denik.deleteRow();
  ASSERT_TRUE(denik.commit().ok);
  post({.key = "FA1", .text = "dobropis", .amount = Decimal::fromUnits(-5025, 2)});

  openLinkedRows(s, denik, "FA1");
  EXPECT_EQ(shown(), (std::vector<std::string>{"zboží", "DPH", "dobropis"}));
  // 100.00 + 250.50 - 50.25 = 300.25. Neither the 999 of FA10 nor the deleted 7 is in it.
  EXPECT_EQ(s.values().number("qcastkazb"), Decimal::fromUnits(30025, 2));
  EXPECT_EQ(s.values().text("Qvazkli"), "FA1");
  EXPECT_EQ(text::trim(denik.text("popis")), "zboží");

  // A blank key is no document: the hand-made postings are not its rows.
  openLinkedRows(s, denik, "");
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(s.values().number("qcastkazb"), Decimal(0));
  // A key of blanks deletes nothing. Were it taken as a key, it would match the hand-made postings
  // and remove them.
  EXPECT_EQ(deleteLinkedRows(s, denik, "  "), 0u);
}

TEST_F(DocumentRows, ClosingGivesTheJournalBackInItsOrderOnItsRowWithoutFilterAndRange) {
  // By date the rows run b, c, a, d, which differs from the order they were written in. The
  // expected end rows of the cases below follow from this.
  const std::int64_t a = post({.key = "FA1", .text = "a", .date = Date::ymd(2024, 3, 3)});
  const std::int64_t b = post({.key = "FA2", .text = "b", .centre = "12", .date = Date::ymd(2024, 3, 1)});
  const std::int64_t c = post({.key = "FA1", .text = "c", .date = Date::ymd(2024, 3, 2)});
  const std::int64_t d = post({.key = "FA2", .text = "d", .date = Date::ymd(2024, 3, 4)});
  const int centre = denik.field("stredisko");
  // A case sets up the journal as a caller might leave it, lets the view do something to it, and
  // names the order and the row that closing must come back to.
  struct Case {
    const char* name;
    std::function<void()> caller;      // how the caller left the journal
    std::function<void()> inTheView;   // what the user did meanwhile
    std::string order;
    std::int64_t endsOn;
  };
  const Case cases[] = {
      {"date order under a filter",
       [&] {
         denik.setOrder("datum");
         // The filter keeps the field index by value, because it stays in the table after the
         // lambda that set it has returned.
         denik.setFilter([centre](const db::Row& r) { return text::trim(r.text(centre)).empty(); });
         denik.go(c);
       },
       {}, "datum", c},
      {"the caller's key range, on the document's first row",
       [&] {
         denik.setOrder("vazkli");
         // The range holds b and d, both of FA2. Within one key the rows keep the order they were
         // written in, so the first is b.
         denik.setKeyRange(linkKeyRange(denik, "FA2"));
         denik.goTop();
       },
       {}, "vazkli", b},
      {"past the end of what the caller showed: the last row",
       [&] {
         denik.setOrder("datum");
         // A filter that shows nothing leaves the pointer past the end. Closing then settles on
         // the last row by date, d of 4 March, instead of staying there.
         denik.setFilter([](const db::Row&) { return false; });
         denik.goTop();
       },
       {}, "datum", d},
      {"the row was deleted in the view: the one after it",
       [&] {
         denik.setOrder("datum");
         denik.go(c);
       },
       [&] {
         // With c of 2 March gone, the next row by date is a of 3 March. This case has to come
         // last, because the first one still needs c.
         denik.go(c);
         ASSERT_TRUE(deleteCurrentRow(s, denik));
       },
       "datum", a},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    denik.clearFilter();
    denik.clearKeyRange();
    k.caller();
    // Opening drops the caller's filter and switches to the key order, so the order and the row to
    // return to exist just in the returned place. It has to be passed to closeLinkedRows().
    const JournalPlace place = openLinkedRows(s, denik, "FA1");
    EXPECT_TRUE(text::equalNoCase(denik.order(), "vazkli")) << denik.order();
    EXPECT_FALSE(denik.filter());
    if (k.inTheView) k.inTheView();
    // Moves the pointer away, so that closing cannot pass by simply leaving it where it was.
    denik.goTop();
    closeLinkedRows(s, denik, place);
    EXPECT_TRUE(text::equalNoCase(denik.order(), k.order)) << denik.order();
    EXPECT_FALSE(denik.filter());
    EXPECT_FALSE(denik.keyRange().low || denik.keyRange().high);
    EXPECT_FALSE(denik.eof());
    EXPECT_EQ(denik.recno(), k.endsOn);
    EXPECT_EQ(s.data().selected(), &denik);
  }
}

// The new row takes over what describes the document, but not its amount, accounts or machine
// number. The key is not an argument of addLinkedRow(), so it has to come from what
// openLinkedRows() left behind, which also works for a document without rows.
TEST_F(DocumentRows, AddStoresACopyOfTheCurrentRowWithTheKeyTheLoginAndTheTime) {
  struct Case {
    const char* name;
    int customer;
    bool onARow;
    const char* job;  // the job of the new row
  };
  const Case cases[] = {
      {"an installation", 0, true, ""},
      {"ivb copies the job", kCustomerIvb, true, "Z12"},
      {"a document without rows", 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.values().set("qmain", c.customer);
    // The last letter keeps the documents apart: the first and the third case have the same
    // customer 0, giving FA0r and FA0e. Without it the third would find the rows of the first.
    const std::string key = std::string("FA") + std::to_string(c.customer) + (c.onARow ? "r" : "e");
    if (c.onARow) {
      post({.key = key, .text = "Nákup", .amount = Decimal(500), .number = "0012", .centre = "12",
            .date = Date::ymd(2024, 3, 4)});
      denik.set("blok", std::string("B1"));
      denik.set("vars", std::string("2024001"));
      // The job is copied for one customer only, so the first case expects it blank in the new row
      // although its source has Z12. cstroje is filled to show that it is not copied in either
      // case.
      denik.set("ciszak", std::string("Z12"));
      denik.set("cstroje", std::string("777"));
      ASSERT_TRUE(denik.commit().ok);
    }
    openLinkedRows(s, denik, key);
    const std::optional<AddedRow> added = addLinkedRow(s, denik);
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->stored);
    EXPECT_FALSE(denik.hasChanges());
    EXPECT_EQ(denik.recno(), added->recno);
    EXPECT_TRUE(s.values().logical("Qpridej"));
    EXPECT_EQ(text::trim(denik.text("vazkli")), key);
    EXPECT_EQ(text::trim(denik.text("jmeno")), "NOVAK");
    EXPECT_EQ(denik.get("kdy").dateTime(), s.now());
    // Amount and accounts start out empty even though the source has them. dropUnsavedRow() later
    // goes by this to tell an untouched row from a used one.
    EXPECT_TRUE(denik.number("castka").isZero());
    EXPECT_EQ(text::trim(denik.text("md")), "");
    EXPECT_EQ(text::trim(denik.text("dal")), "");
    EXPECT_EQ(text::trim(denik.text("ciszak")), c.job);
    EXPECT_EQ(text::trim(denik.text("cstroje")), "");
    const char* copied[][2] = {{"popis", "Nákup"}, {"cisdokl", "0012"}, {"druhdok", "FD"}, {"stredisko", "12"},
                               {"blok", "B1"},     {"vars", "2024001"}};
    for (const auto& [field, value] : copied)
      EXPECT_EQ(text::trim(denik.text(field)), c.onARow ? value : "") << field;
    EXPECT_EQ(denik.date("datum"), c.onARow ? Date::ymd(2024, 3, 4) : Date());
    // The entry form proposes the document's kind, accounts and centre.
    EXPECT_EQ(text::trim(s.values().text("Qdruhdok")), c.onARow ? "FD" : "");
    // The accounts left out of the row are offered through the shared values instead, so the form
    // can propose them without the row holding them already.
    EXPECT_EQ(text::trim(s.values().text("Qmd")), c.onARow ? "501.00" : "");
    EXPECT_EQ(text::trim(s.values().text("Qdal")), c.onARow ? "321.00" : "");
    EXPECT_EQ(text::trim(s.values().text("Qstre")), c.onARow ? "12" : "");
    EXPECT_EQ(text::trim(s.values().text("zucel")), c.onARow ? "Nákup" : "");
    EXPECT_EQ(shown().size(), c.onARow ? 2u : 1u);
  }
}

// addLinkedRow() stores the row before the form opens, so a cancel has to take it out again. What
// counts is what the stored row holds at that moment, not what was typed.
TEST_F(DocumentRows, ARowLeftUnsavedIsDeletedOnlyWhileItHasNoAmountAndNoAccounts) {
  struct Case {
    const char* name;
    const char* key;
    std::function<void()> form;  // what the entry form left in the stored row
    bool deleted;
  };
  const Case cases[] = {
      {"cancelled at once", "FA1", [] {}, true},
      {"typed into and cancelled", "FA2",
       [&] {
         denik.set("castka", Decimal(40));
         // The 40 was in the row buffer but not stored. After the revert the row is as empty as
         // when it was added, and so it is deleted.
         denik.revert(db::Scope::Row);
       },
       true},
      {"given an amount and accounts", "FA3", [&] {
         denik.set("castka", Decimal(40));
         denik.set("md", std::string("518.00"));
         ASSERT_TRUE(denik.commit().ok);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key = c.key;
    const std::int64_t source = post({.key = key, .text = "zboží"});
    post({.key = key, .text = "DPH"});
    openLinkedRows(s, denik, key);
    // The copy is taken from the current row, and its record number is kept as the source.
    // Standing on the first of the two rows shows that the view returns to that one and not to the
    // last.
    denik.go(source);
    const std::optional<AddedRow> added = addLinkedRow(s, denik);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->source, source);
    c.form();
    denik.goBottom();  // the entry form's cancel leaves the view on its last row
    // The row to judge is found through the AddedRow, since the pointer may stand elsewhere by
    // now. After a delete the pointer goes back to the source row.
    EXPECT_EQ(dropUnsavedRow(s, denik, *added), c.deleted);
    EXPECT_FALSE(denik.hasChanges());
    EXPECT_EQ(shown().size(), c.deleted ? 2u : 3u);
    if (c.deleted) {
      EXPECT_EQ(denik.recno(), source);
    }
  }
}

TEST_F(DocumentRows, TheDeletesOfADeletedDocumentReachOnlyItsRows) {
  post({.key = "FA1", .text = "a"});
  post({.key = "FA2", .text = "b"});
  post({.key = "FA1", .text = "c"});
  post({.key = "", .text = "d"});
  denik.setOrder("datum");

  // The document's rows were deleted before: nothing to show, nothing deleted.
  filterLinkedRows(s, denik, "FA9");
  EXPECT_TRUE(shown().empty());
  // With no row shown there is nothing to delete, and the call says so by returning false instead
  // of touching a row outside the filter.
  EXPECT_FALSE(deleteCurrentRow(s, denik));
  EXPECT_EQ(deleteLinkedRows(s, denik, "FA9"), 0u);
  // The filter of the empty document still holds after the deletes, so the rows of the others do
  // not come into view.
  EXPECT_EQ(denik.countVisible(), 0u);

  filterLinkedRows(s, denik, "FA1");
  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "c"}));
  // filterLinkedRows() leaves the pointer on the first row, so this deletes "a" and moves on to
  // "c", the next one shown.
  EXPECT_TRUE(deleteCurrentRow(s, denik));
  EXPECT_EQ(shown(), (std::vector<std::string>{"c"}));
  EXPECT_EQ(text::trim(denik.text("popis")), "c");
  post({.key = "FA1", .text = "e"});
  // "c" and the newly posted "e" make two; "a" was deleted before and is not counted again.
  EXPECT_EQ(deleteLinkedRows(s, denik, "FA1"), 2u);
  EXPECT_FALSE(denik.hasChanges());
  EXPECT_TRUE(shown().empty());
  denik.clearFilter();
  EXPECT_EQ(shown(), (std::vector<std::string>{"b", "d"}));
}

TEST_F(DocumentRows, UnlinkingLeavesTheRowForTheNextOneTheViewShows) {
  post({.key = "FA1", .text = "a"});
  post({.key = "FA1", .text = "b"});
  post({.key = "", .text = "volný"});
  filterLinkedRows(s, denik, "FA1");
  // Unlinking blanks the key of "a", which thereby falls out of the filter. The pointer has to
  // move to "b", or the view would stand on a row it does not show.
  ASSERT_TRUE(unlinkCurrentRow(s, denik));
  EXPECT_EQ(shown(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(text::trim(denik.text("popis")), "b");
  EXPECT_FALSE(denik.hasChanges());

  denik.clearFilter();
  denik.goTop();
  ASSERT_TRUE(linkCurrentRow(s, denik, "FA2"));
  EXPECT_EQ(text::trim(denik.text("vazkli")), "FA2");
  // diskValue() reads what is stored and not the row buffer, so this shows that the link was
  // written. The field is padded, hence the first three characters.
  EXPECT_EQ(denik.diskValue("vazkli").text().substr(0, 3), "FA2");
}

TEST_F(DocumentRows, TheDocumentViewFollowsASavedRowAndStaysAfterACancel) {
  post({.text = "a", .kind = "FD", .number = "0012"});
  post({.text = "b", .kind = "FD", .number = "12"});
  post({.text = "c", .kind = "FDZ", .number = "12"});
  post({.text = "d", .kind = "FO", .number = "12"});
  // Numbers are compared by value, so 0012 and 12 are one document. The kind has to match whole:
  // FDZ 12 and FO 12 are other documents.
  keyToDocument(denik, "FD", "12");
  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b"}));

  const DocumentId own{"FD  ", "0012"};
  SharedValues& v = s.values();
  // With the key range lifted, the last row of the journal is "d", the one under FO 12. Its record
  // number lets the cases stand on it.
  const std::int64_t fo = [&] {
    denik.clearKeyRange();
    denik.goBottom();
    return denik.recno();
  }();
  struct Case {
    const char* name;
    bool saved;
    bool onRow;
    std::vector<std::string> shows;
  };
  // After a save the current row decides, even against the form's values FDZ 12. If there is no
  // current row, those values decide. After a cancel neither counts, and the view stays with the
  // document it had.
  const Case cases[] = {
      {"saved under FO 12", true, true, {"d"}},
      {"saved, the form left no row: its kind and number", true, false, {"c"}},
      {"cancelled: its own document", false, true, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.set("Qdruhdok", std::string("FDZ "));
    v.set("Qcisdokl", std::string("12"));
    // The range of the previous case would hide the row under FO 12 and move the bottom of the
    // journal. Without it the pointer can be put on that row, or one step past the last.
    denik.clearKeyRange();
    if (c.onRow)
      denik.go(fo);
    else if (denik.goBottom())
      denik.skip(1);
    const DocumentId d = documentAfterEntry(v, denik, c.saved, own);
    // The document decided on is also written back to the shared values, so they agree with the
    // rows shown next, even after a cancel.
    EXPECT_EQ(v.text("Qdruhdok"), d.kind);
    EXPECT_EQ(v.text("Qcisdokl"), d.number);
    keyToDocument(denik, d.kind, d.number);
    EXPECT_EQ(shown(), c.shows);
  }
}

TEST_F(DocumentRows, TheSearchOfTheDataChecks) {
  post({.key = "FA1", .text = "sto", .amount = Decimal(100), .date = Date::ymd(2024, 3, 5)});
  post({.key = "FA2", .text = "sto čtyřicet", .amount = Decimal::fromUnits(10040, 2), .date = Date::ymd(2024, 3, 4)});
  post({.text = "Nájem kanceláře", .amount = Decimal(100), .kind = "FDZ", .number = "0012", .md = "518.00",
        .date = Date::ymd(2024, 2, 1)});
  post({.text = "sto jedna", .amount = Decimal(101), .kind = "FO", .number = "12", .md = "311.00", .dal = "602.00",
        .date = Date::ymd(2024, 3, 1)});
  post({.text = "zaokrouhleno", .amount = Decimal::fromUnits(10050, 2), .date = Date::ymd(2024, 3, 3)});
  const Date today = firm.clock.today();
  struct Case {
    const char* name;
    std::function<void(SharedValues&)> conditions;
    std::vector<std::string> shows;
  };
  // The amount asked for is rounded to whole units, the amounts in the rows are not: 100.40
  // becomes 100 and misses the row of 100.40, and 100.50 becomes 101. Kinds and accounts match as
  // far as they are typed, but typed trailing blanks count, so "FDZ " and "518.00    " fit the
  // whole field.
  const Case cases[] = {
      {"no condition: the whole journal", [](SharedValues&) {},
       {"Nájem kanceláře", "sto jedna", "zaokrouhleno", "sto čtyřicet", "sto"}},
      {"100.40 finds the rows of 100.00, in the order the journal has",
       [](SharedValues& v) { v.set("Qcastka", Decimal::fromUnits(10040, 2)); }, {"Nájem kanceláře", "sto"}},
      {"100.50 finds 101.00", [](SharedValues& v) { v.set("Qcastka", Decimal::fromUnits(10050, 2)); },
       {"sto jedna"}},
      {"a kind as far as it reaches", [](SharedValues& v) { v.set("Qndokl", std::string("FD")); },
       {"Nájem kanceláře", "zaokrouhleno", "sto čtyřicet", "sto"}},
      {"a kind with its blanks", [](SharedValues& v) { v.set("Qndokl", std::string("FDZ ")); },
       {"Nájem kanceláře"}},
      {"a number by its value", [](SharedValues& v) { v.set("Qcdokl", std::string(" 12     ")); },
       {"Nájem kanceláře", "sto jedna"}},
      {"a text in any case", [](SharedValues& v) { v.set("Qtext", std::string(" NÁJEM ")); },
       {"Nájem kanceláře"}},
      {"a debit account standing for those that begin with it", [](SharedValues& v) { v.set("Qmd", std::string("5")); },
       {"Nájem kanceláře", "zaokrouhleno", "sto čtyřicet", "sto"}},
      {"a debit account with its blanks", [](SharedValues& v) { v.set("Qmd", std::string("518.00    ")); },
       {"Nájem kanceláře"}},
      {"a credit account", [](SharedValues& v) { v.set("Qdal", std::string("602")); }, {"sto jedna"}},
      {"a period, both days in it",
       [](SharedValues& v) {
         v.set("datod", Date::ymd(2024, 3, 1));
         v.set("datdo", Date::ymd(2024, 3, 4));
       },
       {"sto jedna", "zaokrouhleno", "sto čtyřicet"}},
      {"kind and period together, in amount order",
       [](SharedValues& v) {
         // The February row falls out by its date. The other three run by amount, 100.00, 100.40,
         // 100.50, which is the reverse of their dates.
         v.set("Qndokl", std::string("FD"));
         v.set("datod", Date::ymd(2024, 3, 1));
         v.set("Qserad", 2);
       },
       {"sto", "sto čtyřicet", "zaokrouhleno"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedValues& v = s.values();
    // Blanks are no condition. Without this the text of an earlier case could narrow the ones
    // after it.
    v.set("Qtext", std::string("  "));
    resetDocumentSearch(v, today);
    // The conditions of the case have to follow the reset, which would otherwise wipe them.
    c.conditions(v);
    // The document's own rows, in date order, as the caller showed them.
    denik.setOrder("datum");
    // The search replaces this filter instead of narrowing it: the case without conditions shows
    // the whole journal, not just the single row of FA1. The date order set before it stays unless
    // the case asks for another.
    filterLinkedRows(s, denik, "FA1");
    applyDocumentSearch(denik, v, today);
    EXPECT_EQ(shown(), c.shows);
  }
}

TEST_F(DocumentRows, ThePanelValuesLastOnlyWhileTheFormRuns) {
  SharedValues& v = s.values();
  v.set("zucel", std::string("z dřívějška"));
  // One value exists beforehand and the other does not, because the scope has to restore both
  // states: the old text comes back, and zcastka is gone again instead of being left empty.
  v.remove("zcastka");
  post({.key = "FA1", .text = "zboží", .amount = Decimal(70)});
  {
    // The values are put back when this object goes out of scope, so it has to be created before
    // prepareViewCorrect() overwrites them and live as long as the form needs them.
    const PanelValuesScope panel(v);
    prepareViewCorrect(s, denik, {.number = true});
    EXPECT_EQ(text::trim(v.text("zucel")), "zboží");
    EXPECT_EQ(v.number("zcastka"), Decimal(70));
    // A correction works on the existing row, so the flag that addLinkedRow() sets for a new one
    // has to be off.
    EXPECT_FALSE(v.logical("Qpridej"));
    EXPECT_EQ(text::trim(v.text("Qcisdokl")), "1");
  }
  EXPECT_EQ(v.text("zucel"), "z dřívějška");
  EXPECT_FALSE(v.exists("zcastka"));
}

}  // namespace
