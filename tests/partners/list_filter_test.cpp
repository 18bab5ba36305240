// The partner list's filter and seek, the value lists, the marks and the
// search by customer number, over an address book on disk.

#include "partners/list_filter.h"

#include <gtest/gtest.h>

#include "partners/partner_book.h"

using namespace obr;
using namespace obr::partners;

namespace {

// Checks how the partner list is narrowed, searched and marked, with five partners chosen so that
// the conditions tell them apart: 3 is inactive with a blank category, 4 has a blank region, 5 has
// a lower-case category, and 4 and 5 are marked. The tests call a list function on the session's
// table, then read back the names shown, the current row or the order. Where storing matters, a
// second workspace opens the same table, since the session's own buffers its changes.
class ListFilter : public ::testing::Test, public test::PartnerBook {
 protected:
  ListFilter() {
    add({{1, "Novák s.r.o.", "Brno", "A", "JIH"},
         {2, "Kovo Praha", "Praha 4", "B", "STŘED"},
         {3, "Nováková Jana", "Brno-Líšeň", "", "JIH", true},
         {4, "Dřevo Brník", "Kolín", "A", "", false, true, "12345678", "Petr Brňák"},
         {5, "Bratři Novotní", "Ostrava", "a", "SEVER", false, true}});
  }
};

TEST_F(ListFilter, ConditionsAndSearchTexts) {
  struct Case {
    const char* what;
    ListConditions c;
    std::vector<std::string> listed;  // in name order
    std::string current;              // after the composition
  };
  ListConditions begins;
  // This mode moves the row without narrowing the list. The blanks around nov are ignored, and
  // Novák s.r.o. is the first name with that start.
  begins.mode = SearchMode::FirmBegins;
  begins.text = " nov ";
  ListConditions town;
  town.mode = SearchMode::Town;
  town.text = "brno";
  ListConditions townActive = town;
  // The rest is copied from town, so this flag alone removes partner 3; by default inactive
  // partners are listed.
  townActive.showInactive = false;
  ListConditions category;
  category.category = "a";
  ListConditions blankCategory;
  // An empty string asks for partners with a blank category, whereas a category left unset does
  // not limit the list.
  blankCategory.category = "";
  ListConditions markedSouth;
  markedSouth.onlyMarked = true;
  // The region asked for is blank in spite of the variable's name: of the marked partners 4 and 5,
  // only 4 has none.
  markedSouth.region = "";
  ListConditions name;
  name.mode = SearchMode::Name;
  // Only partner 4's contact name holds these letters; its firm name has Brník with a plain n, so
  // matching the firm instead would fail this case.
  name.text = "brň";
  ListConditions ico;
  ico.mode = SearchMode::Ico;
  ico.text = "1234";
  const std::vector<std::string> all = {"Bratři Novotní", "Dřevo Brník", "Kovo Praha", "Novák s.r.o.",
                                        "Nováková Jana"};
  const Case cases[] = {
      {"nothing chosen: the partner stays", {}, all, "Kovo Praha"},
      {"Firma začíná seeks, all listed", begins, all, "Novák s.r.o."},
      {"Obec contains", town, {"Novák s.r.o.", "Nováková Jana"}, "Novák s.r.o."},
      {"inactive left out", townActive, {"Novák s.r.o."}, "Novák s.r.o."},
      {"category, case ignored", category, {"Bratři Novotní", "Dřevo Brník", "Novák s.r.o."}, "Bratři Novotní"},
      {"a blank value is a value", blankCategory, {"Nováková Jana"}, "Nováková Jana"},
      {"marked among a blank region", markedSouth, {"Dřevo Brník"}, "Dřevo Brník"},
      {"contact name, Czech upper case", name, {"Dřevo Brník"}, "Dřevo Brník"},
      {"IČO seeks", ico, all, "Dřevo Brník"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A filter left by the previous case could hide partner 2 from goTo. Starting each case on 2
    // shows whether the row stays or moves to the first name listed.
    adresys().clearFilter();
    goTo(2);
    EXPECT_TRUE(composeFilter(s, adresys(), k.c));
    EXPECT_EQ(current(), k.current);
    std::vector<std::string> listed = shown();
    // Both sides are sorted alike, so the comparison covers which partners are listed, not their
    // order.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = k.listed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
  }
  EXPECT_TRUE(dialogs.statuses.empty());
}

TEST_F(ListFilter, AFruitlessSeekSaysSoAndTakesTheFirstByName) {
  ListConditions c;
  c.mode = SearchMode::FirmBegins;
  c.text = "xyz";
  goTo(4);
  EXPECT_FALSE(composeFilter(s, adresys(), c));
  EXPECT_EQ(dialogs.statuses, std::vector<std::string>{kNotFound});
  EXPECT_TRUE(text::equalNoCase(adresys().order(), "firma"));
  // The partner that was current before the seek, 4, is not kept after a failure.
  EXPECT_EQ(current(), "Bratři Novotní");

  // The partner number (the customer ipra's mode) is read as a number.
  c.mode = SearchMode::Number;
  c.text = "3";
  EXPECT_TRUE(composeFilter(s, adresys(), c));
  EXPECT_TRUE(text::equalNoCase(adresys().order(), "dodavatel"));
  EXPECT_EQ(current(), "Nováková Jana");
}

TEST_F(ListFilter, WithoutConditionsTheCurrentPartnerStays) {
  goTo(3);
  // This filter passes every row, so only the check of filter() can show that composeFilter
  // removed it.
  adresys().setFilter([](const db::Row&) { return true; });
  EXPECT_TRUE(composeFilter(s, adresys(), {}));
  EXPECT_FALSE(adresys().filter());
  EXPECT_EQ(current(), "Nováková Jana");
}

TEST_F(ListFilter, ValueListsHoldEveryStoredValueOnceInCzechOrder) {
  addRows("adresys", {{{"dodavatel", 6}, {"firma", "Smazaná"}, {"region", "ZÁPAD"}},
                      {{"dodavatel", 7}, {"firma", "Čistírna"}, {"region", "ČESKO"}}});
  db::Table& t = adresys();
  ASSERT_TRUE(t.locate([&](const db::Row& r) { return r.number(t.field("dodavatel")) == Decimal(6); }));
  t.deleteRow();
  ASSERT_TRUE(t.commit().ok);
  goTo(2);
  // The value lists must look past this filter and leave it and the current row as they were.
  // ZÁPAD is missing from them because its only row is deleted.
  t.setFilter([&](const db::Row& r) { return r.number(t.field("dodavatel")) == Decimal(2); });
  EXPECT_EQ(distinctValues(t, "region"), (std::vector<std::string>{"", "ČESKO", "JIH", "SEVER", "STŘED"}));
  // Here a and A remain two entries, although the category condition treats them as equal.
  EXPECT_EQ(distinctValues(t, "kategorie"), (std::vector<std::string>{"", "a", "A", "B"}));
  EXPECT_EQ(current(), "Kovo Praha");
  EXPECT_EQ(shown(), std::vector<std::string>{"Kovo Praha"});
}

// C before Č, CH a letter of its own after H.
TEST_F(ListFilter, ValueListsPutAccentedLettersAndChInTheirCzechPlaces) {
  addRows("adresys", {{{"dodavatel", 8}, {"firma", "F8"}, {"zamerfir", "Čáp"}},
                      {{"dodavatel", 9}, {"firma", "F9"}, {"zamerfir", "Cihla"}},
                      {{"dodavatel", 10}, {"firma", "F10"}, {"zamerfir", "Chata"}},
                      {{"dodavatel", 11}, {"firma", "F11"}, {"zamerfir", "Dub"}}});
  // Compared letter by letter, Chata would come before Cihla; as CH it follows even Dub. The empty
  // entry comes from the fixture's partners, which have no value here.
  EXPECT_EQ(distinctValues(adresys(), "zamerfir"), (std::vector<std::string>{"", "Cihla", "Čáp", "Dub", "Chata"}));
}

TEST_F(ListFilter, ClearingMarksOfTheMarkedListEmptiesItAndSparesOthers) {
  // Partner 1 is marked but outside the category condition.
  db::Table& t = adresys();
  goTo(1);
  t.set("kategorie", "C");
  t.set("vybrat", true);
  ASSERT_TRUE(t.commit().ok);
  ListConditions c;
  c.onlyMarked = true;
  c.category = "A";
  composeFilter(s, t, c);
  ASSERT_EQ(shown(), (std::vector<std::string>{"Bratři Novotní", "Dřevo Brník"}));
  // A cleared row no longer meets the onlyMarked condition, so the list shrinks during the work;
  // both rows must still be reached.
  EXPECT_TRUE(clearMarks(s, t));
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(t.eof());
  EXPECT_FALSE(t.hasChanges());

  // What is stored: only partner 1 keeps its mark.
  db::Workspace other;
  db::Table& disk = openElsewhere(other, "adresys");
  std::vector<long long> marked;
  for (bool ok = disk.goTop(); ok; ok = disk.skip(1))
    if (disk.logical("vybrat")) marked.push_back(*disk.number("dodavatel").toInt64());
  EXPECT_EQ(marked, std::vector<long long>{1});
}

TEST_F(ListFilter, MarksOfLeftRowsAreStoredAndTheCurrentOneWaits) {
  db::Table& t = adresys();
  goTo(2);
  toggleMark(t);
  goTo(3);
  toggleMark(t);
  // With false, partner 2's mark is written while partner 3, the current row, stays pending; true
  // writes that one too.
  storeMarks(s, t, false);
  EXPECT_EQ(t.pendingRows(), std::vector<std::int64_t>{t.recno()});
  EXPECT_EQ(current(), "Nováková Jana");
  storeMarks(s, t, true);
  EXPECT_FALSE(t.hasChanges());
  db::Workspace other;
  db::Table& disk = openElsewhere(other, "adresys");
  int marked = 0;
  for (bool ok = disk.goTop(); ok; ok = disk.skip(1)) marked += disk.logical("vybrat") ? 1 : 0;
  // Partners 4 and 5 from the fixture, plus 2 and 3 toggled here.
  EXPECT_EQ(marked, 4);
}

TEST_F(ListFilter, CustomerNumberFromTheInternalNumberOrTheCard) {
  db::Table& t = adresys();
  goTo(2);
  t.set("intcislo", 77);
  ASSERT_TRUE(t.commit().ok);
  addRows("adrekos", {{{"kosoba", 1}, {"zakaznik", 4}, {"prijmeni", "Brňák"}, {"zakkarta", "5500012345"}}});
  db::Table& kos = table("adrekos");
  kos.setOrder("prijmeni");

  // Leading zeros do not count: 00077 finds the internal number 77.
  EXPECT_TRUE(findByCustomerNumber(t, &kos, "00077"));
  EXPECT_EQ(current(), "Kovo Praha");
  // No internal number fits, so the card decides: its first five digits are enough, and the
  // contact's zakaznik 4 leads to the partner.
  EXPECT_TRUE(findByCustomerNumber(t, &kos, "55000"));
  EXPECT_EQ(current(), "Dřevo Brník");
  EXPECT_TRUE(text::equalNoCase(t.order(), "firma"));
  // The search uses the contacts table too, but must leave it in the order its caller chose.
  EXPECT_TRUE(text::equalNoCase(kos.order(), "prijmeni"));
  EXPECT_FALSE(findByCustomerNumber(t, &kos, "99"));
  EXPECT_TRUE(t.eof());
}

}  // namespace
