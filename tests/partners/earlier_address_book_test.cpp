// The earlier address book: the picker's result, the load of new addresses,
// the contacts' search, marking and the repair of the visit dates.

#include "partners/earlier_address_book.h"

#include <gtest/gtest.h>

#include "data/tables.h"
#include "partners/partner_book.h"
#include "partners/partner_record.h"
#include "runtime/counters.h"

using namespace obr;
using namespace obr::partners;
using db::Value;

namespace {

// Runs the address book's functions on real tables in a temporary root and judges them by what the
// tables show or store afterwards. The base class supplies the session, a fixed clock and the
// partner table in name order; this fixture adds three partners and a current folder, FIRMA. Tests
// of the load place a table in that folder, commit and close it, then compare counts, names and
// the number counter. The others set session values, dates or marks first and read back the
// visible names or the stored dates.
class EarlierBook : public ::testing::Test, public test::PartnerBook {
 protected:
  EarlierBook() {
    add({{1, "Firma A", "Brno"}, {2, "Beta", "Olomouc"}, {3, "Gama", "Zlín"}});
    // The folder must exist before adrakt() creates a table in it. The path in firm is ready here,
    // because members are initialised before the constructor's body and dir belongs to a base
    // class.
    std::filesystem::create_directory(firm);
    s.values().set("qdirfir", std::string("FIRMA"));
  }

  // ADRAKT in the current folder, from the catalogue's layout.
  db::Table& adrakt() {
    data::createTable(*data::Catalogue::instance().find("adrakt"), firm, &clock);
    db::Table& t = s.data().open(firm / "ADRAKT.dbf", "nove");
    return t;
  }
  std::filesystem::path firm = dir.path() / "FIRMA";
  // Walks the record numbers from 1 until go() fails, skips deleted rows and returns to the
  // caller's row. If several live rows had the number, the last would win; with none the result is
  // empty.
  std::string name(long long number) {
    std::string out;
    db::Table& t = adresys();
    const std::int64_t at = t.recno();
    for (std::int64_t r = 1; t.go(r); ++r)
      if (!t.isDeleted() && t.number("dodavatel") == Decimal(number)) out = std::string(obr::text::trim(t.text("firma")));
    t.go(at);
    return out;
  }
  // A counter without a value gives -1, which keeps it apart from a stored 0.
  long long counter() { return getmaxid(s, kPartnerCounter, kCounterAlias).value_or(-1); }
};

TEST_F(EarlierBook, PickingLeavesTheBookUnfilteredInNumberOrderOnThePartner) {
  db::Table& t = adresys();
  filterContaining(t, "firma", "  et ");
  EXPECT_EQ(shown(), (std::vector<std::string>{"Beta"}));
  EXPECT_EQ(pickCurrent(t), 2);
  EXPECT_EQ(obr::text::lower(t.order()), "dodavatel");
  EXPECT_EQ(shown().size(), 3u);
  EXPECT_EQ(current(), "Beta");
  // A name typed in lower case finds the upper-case start; nothing found: the first.
  findNameStart(t, "ga");
  EXPECT_EQ(current(), "Gama");
  // Beta, not partner 1, is the fallback: the search goes by name order although pickCurrent left
  // the table in number order.
  findNameStart(t, "xyz");
  EXPECT_EQ(current(), "Beta");
  filterContaining(t, "obec", "BRN");
  EXPECT_EQ(shown(), (std::vector<std::string>{"Firma A"}));
  filterContaining(t, "obec", "   ");
  EXPECT_EQ(shown().size(), 3u);
  t.goBottom();
  // One step past the last row leaves no current partner, which pickCurrent reports as 0.
  t.skip(1);
  EXPECT_EQ(pickCurrent(t), 0);
}

TEST_F(EarlierBook, TheLoadReplacesAddsAndRaisesTheCounter) {
  db::Table& t = adresys();
  // Partner 3's only row is deleted: its number comes back as a new row.
  goTo(3);
  t.deleteRow();
  ASSERT_TRUE(t.commit().ok);
  goTo(1);
  // This note must survive the replacement of partner 1, and the note text from ADRAKT must not
  // reach the added partner 9 either.
  t.set("poznamka1", Value("stará poznámka"));
  ASSERT_TRUE(t.commit().ok);
  db::Table& in = adrakt();
  // Partner 1 is live and gets replaced; 3, 9 and the row with 0 are added, hence the counts 1 and
  // 3. Inside this loop firm is the name text and hides the fixture's folder path.
  for (auto [number, firm] : {std::tuple{1, "Firma A nová"}, std::tuple{3, "Gama znovu"}, std::tuple{9, "Devítka"},
                              std::tuple{0, "Bez čísla"}}) {
    in.appendBlank();
    in.set("dodavatel", Value(number));
    in.set("firma", Value(firm));
    in.set("poznamka1", Value("z ADRAKT"));
  }
  ASSERT_TRUE(in.commit().ok);
  s.data().close("nove");

  const LoadResult r = loadAddresses(s, t);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.replaced, 1);
  EXPECT_EQ(r.added, 3);
  EXPECT_EQ(name(1), "Firma A nová");
  EXPECT_EQ(name(3), "Gama znovu");
  EXPECT_EQ(name(9), "Devítka");
  // The row without a number comes after every number there is.
  EXPECT_EQ(name(10), "Bez čísla");
  EXPECT_EQ(counter(), 10);
  goTo(1);
  EXPECT_EQ(t.memo("poznamka1"), "stará poznámka");
  goTo(9);
  EXPECT_EQ(t.memo("poznamka1"), "");
  EXPECT_FALSE(s.data().isOpen("adrakt"));
  EXPECT_FALSE(t.hasChanges());
  // The next new partner goes past the loaded ones.
  EXPECT_EQ(drawPartnerNumber(s, t), 11);
}

TEST_F(EarlierBook, TwoInstallationsKeepTheirPartnersOnALoad) {
  for (int qmain : {2, 235}) {
    // With either value a partner already in the book keeps its data; under the base class's 0 the
    // same load replaces it.
    s.values().set("qmain", qmain);
    db::Table& in = adrakt();
    in.appendBlank();
    in.set("dodavatel", Value(1));
    in.set("firma", Value("Přepsaná"));
    ASSERT_TRUE(in.commit().ok);
    s.data().close("nove");
    const LoadResult r = loadAddresses(s, adresys());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.replaced, 0);
    EXPECT_EQ(name(1), "Firma A") << qmain;
    // The table and its memo file both go, so the next pass creates ADRAKT anew.
    std::filesystem::remove(firm / "ADRAKT.dbf");
    std::filesystem::remove(firm / "ADRAKT.fpt");
  }
}

TEST_F(EarlierBook, ALoadWithoutItsTableOrItsNumbersChangesNothing) {
  LoadResult r = loadAddresses(s, adresys());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kNoLoadTable);
  // This table exists but lacks the dodavatel field, so the load is refused with another message
  // than for a missing table.
  s.data().create(firm / "ADRAKT.dbf", {{"firma", db::FieldType::Character, 40}}, "nove");
  db::Table& in = s.data().get("nove");
  in.appendBlank();
  in.set("firma", Value("Někdo"));
  ASSERT_TRUE(in.commit().ok);
  s.data().close("nove");
  r = loadAddresses(s, adresys());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kLoadTableWithoutNumber);
  EXPECT_EQ(adresys().recordCount(), 3u);
  EXPECT_EQ(counter(), 0);
}

TEST_F(EarlierBook, TheContactsSearchByVisitDateAndTexts) {
  db::Table& t = adresys();
  addContactOrders(t);
  const Date today = s.today();
  // Only fills the row buffers; the commit after the three calls stores them together.
  auto visits = [&](long long n, Date first, Date last, const char* business) {
    goTo(n);
    t.set("datprnav", Value(first));
    t.set("datponav", Value(last));
    t.set("zamerfir", Value(business));
  };
  visits(1, today.addDays(-100), today.addDays(-3), "Stavby");
  visits(2, Date(), Date(), "");
  visits(3, today.addDays(-10), today.addDays(5), "stavebnictví");
  ASSERT_TRUE(t.commit().ok);
  t.setOrder("oblast");
  auto found = [&] {
    t.setFilter(contactFilter(t, contactConditions(s.values())));
    return shown();
  };
  resetContactConditions(s.values(), today);
  // Value 2 tests the last visit, 1 the first. Partner 3's last visit is five days after today and
  // fails, its first is ten days before and passes. Partner 2 has no dates and passes both while
  // no start date is set.
  s.values().set("qdrdatum", 2);
  EXPECT_EQ(found(), (std::vector<std::string>{"Firma A", "Beta"}));  // the last visit after today stays out
  s.values().set("qdrdatum", 1);
  EXPECT_EQ(found(), (std::vector<std::string>{"Firma A", "Beta", "Gama"}));
  // Padding and case do not count: STAV fits both Stavby and stavebnictví, while partner 2's empty
  // text fails.
  s.values().set("qvarsy", std::string("STAV      "));
  EXPECT_EQ(found(), (std::vector<std::string>{"Firma A", "Gama"}));
  // A start date keeps out the partners without a date.
  s.values().set("qvarsy", std::string(10, ' '));
  // The first visit is still the one compared: partner 1's, 100 days back, lies before the start,
  // partner 3's, 10 days back, after it.
  s.values().set("datod", today.addDays(-50));
  EXPECT_EQ(found(), (std::vector<std::string>{"Gama"}));

  // "Návrat" of the dialog: up to the newest received invoice, the street typed before stays.
  data::createTable(*data::Catalogue::instance().find("dofa"), dir.path(), &clock);
  db::Table& dofa = table("dofa");
  // The newest date stands in the middle, so taking simply the first or the last row would give a
  // wrong end date.
  for (Date d : {today.addDays(-20), today.addDays(-2), today.addDays(-30)}) {
    dofa.appendBlank();
    dofa.set("datvy", Value(d));
  }
  ASSERT_TRUE(dofa.commit().ok);
  s.values().set("qtext", std::string("x"));
  backContactConditions(s);
  const ContactConditions c = contactConditions(s.values());
  EXPECT_EQ(c.to, today.addDays(-2));
  EXPECT_TRUE(c.from.isEmpty());
  EXPECT_EQ(c.street, "X");
}

TEST_F(EarlierBook, MarkingAllFoundKeepsEarlierMarksAndUnmarkingClearsTheWholeBook) {
  db::Table& t = adresys();
  goTo(3);
  t.set("vybrat", Value(true));
  ASSERT_TRUE(t.commit().ok);
  filterContaining(t, "firma", "a");  // Firma A, Beta, Gama
  filterContaining(t, "obec", "olo");  // Olomouc
  goTo(2);
  ASSERT_TRUE(markAllShown(t).ok);
  EXPECT_EQ(current(), "Beta");
  EXPECT_FALSE(t.hasChanges());
  t.clearFilter();
  const int mark = t.field("vybrat");
  t.setFilter([mark](const db::Row& r) { return r.logical(mark); });
  EXPECT_EQ(shown(), (std::vector<std::string>{"Beta", "Gama"}));
  // The marked partners 2 and 3 are hidden by this filter. unmarkAll must reach them and still
  // leave the filter in place.
  filterContaining(t, "obec", "Brno");
  ASSERT_TRUE(unmarkAll(t).ok);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Firma A"}));
  t.clearFilter();
  t.setFilter([mark](const db::Row& r) { return r.logical(mark); });
  EXPECT_TRUE(shown().empty());
}

TEST_F(EarlierBook, TheRepairSwapsTheVisitDatesAndMovesOldYearsIntoThe2000s) {
  struct Case {
    Date first, last, wantFirst, wantLast;
  };
  const Date none;
  for (const Case& c : {
           // An ordered pair stays. Next, 1905 becomes 2005, now later than 2001, so the dates
           // change places. A lone first visit of 1 June 2002 stays, but one of 31 May becomes the
           // last visit. A lone last visit of 1991 becomes 2091 and moves to the first.
           Case{Date::ymd(2001, 1, 1), Date::ymd(2002, 7, 15), Date::ymd(2001, 1, 1), Date::ymd(2002, 7, 15)},
           Case{Date::ymd(1905, 4, 3), Date::ymd(2001, 1, 10), Date::ymd(2001, 1, 10), Date::ymd(2005, 4, 3)},
           Case{Date::ymd(2002, 6, 1), none, Date::ymd(2002, 6, 1), none},
           Case{Date::ymd(2002, 5, 31), none, none, Date::ymd(2002, 5, 31)},
           Case{none, Date::ymd(1991, 12, 31), Date::ymd(2091, 12, 31), none},
       }) {
    const VisitDates d = repairedVisitDates({c.first, c.last});
    EXPECT_EQ(d.first, c.wantFirst);
    EXPECT_EQ(d.last, c.wantLast);
  }
  db::Table& t = adresys();
  goTo(1);
  t.set("datprnav", Value(Date::ymd(1905, 4, 3)));
  t.set("datponav", Value(Date::ymd(2001, 1, 10)));
  goTo(2);
  t.set("datponav", Value(Date::ymd(2002, 7, 15)));
  ASSERT_TRUE(t.commit().ok);
  filterContaining(t, "firma", "");
  ASSERT_TRUE(repairVisitDates(t).ok);
  goTo(1);
  EXPECT_EQ(t.diskValue("datprnav").date(), Date::ymd(2001, 1, 10));
  EXPECT_EQ(t.diskValue("datponav").date(), Date::ymd(2005, 4, 3));
  goTo(2);
  // Unlike the lone last visit of 1991 above, this one of 2002 stays where it is.
  EXPECT_EQ(t.diskValue("datponav").date(), Date::ymd(2002, 7, 15));
  EXPECT_TRUE(t.diskValue("datprnav").date().isEmpty());
}

}  // namespace
