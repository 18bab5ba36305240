/*
 * Checks the lookup of exchange rates by currency and day, and the conversion of amounts to crowns
 * that builds on it. The fixture fills a small rate table named kurz, fixes today's date and
 * selects another table, so the functions have to find the rates by name. Besides their result
 * they leave the date of the rate used in the shared value qdatum and report wrong calls through
 * the status line, and both are checked. The last tests cover a missing rate table and the
 * restoring of the table's position, order, filter and relation.
 */
#include "runtime/rates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_dialogs.h"

using namespace obr;
using db::FieldType;

namespace {

Decimal d(const char* text) { return Decimal::parse(text).value(); }

struct RateRowDef {
  const char* mena;
  int jednotka;
  const char* kurz;
  Date datum;
  bool deleted = false;
};

// The rate list as the code-list screen keeps it: rows in the order entered.
const std::vector<RateRowDef> kRates = {
    {"EUR", 1, "25.000", Date::ymd(2026, 1, 1)},
    {"EUR", 1, "24.500", Date::ymd(2026, 1, 15)},
    {"USD", 1, "22.000", Date::ymd(2026, 1, 1)},
    {"HUF", 100, "6.500", Date::ymd(2026, 1, 1)},
    {"EUR", 1, "0", Date::ymd(2026, 2, 1)},
    {" JPY", 100, "15.000", Date::ymd(2026, 1, 1)},
    {"EUR", 1, "24.800", Date::ymd(2026, 1, 15)},  // a correction of the same day, entered later
    {"GBP", 1, "29.000", Date::ymd(2026, 1, 1), true},
    {"XYZ", 0, "10.000", Date::ymd(2026, 1, 1)},
    {"ISK", 1000, "16.473", Date::ymd(2026, 1, 1)},
};

// The clock and the dialogs are declared before the session that points to them. The constructor
// body runs once all members exist, so it can already fill the session's tables.
class Rates : public ::testing::Test {
 protected:
  Rates() {
    db::Table& k = s.data().cursor("kurz", {{"mena", FieldType::Character, 5},
                                            {"stat", FieldType::Character, 15},
                                            {"jednotka", FieldType::Numeric, 5},
                                            {"kurz", FieldType::Numeric, 10, 3},
                                            {"datum", FieldType::Date}});
    for (const RateRowDef& r : kRates) {
      k.appendBlank();
      k.set("mena", r.mena);
      k.set("jednotka", r.jednotka);
      k.set("kurz", d(r.kurz));
      k.set("datum", r.datum);
      // The row is marked deleted only after its fields are set, so GBP has a complete rate that a
      // lookup must still pass over.
      if (r.deleted) k.deleteRow();
    }
    s.data().cursor("denik", {{"castka", FieldType::Numeric, 12, 2}});
    s.data().select("denik");
  }
  db::Table& kurz() { return s.data().get("kurz"); }

  // Today lies after the rates of 15 January and before the zero rate of 1 February, so a call
  // without a date must give 24.8.
  FixedClock clock{DateTime(Date::ymd(2026, 1, 20), 9, 0, 0)};
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

// A day that no rate row has. Put into qdatum before a call, it shows whether the call wrote
// there.
const Date kUnset = Date::ymd(1999, 9, 9);

struct RateCase {
  Value currency;
  Value date;
  const char* expected;
  Date qdatum;  // kUnset: left as it was
};

// The row taken is the latest one not after the asked day, and of two rows for the same day the
// one entered later. For EUR on 31 January that is 24.8, not 24.5 and not the zero rate of
// February.
TEST_F(Rates, KurzdatTableOfCases) {
  // The currency is matched without regard to case and outer blanks, in the call as well as in the
  // table, where JPY is stored with a leading blank. Of a date with time only the day counts.
  const std::vector<RateCase> cases = {
      {"EUR", Date::ymd(2026, 1, 1), "25", Date::ymd(2026, 1, 1)},
      {"eur  ", Date::ymd(2026, 1, 14), "25", Date::ymd(2026, 1, 1)},
      {"EUR", Date::ymd(2026, 1, 15), "24.8", Date::ymd(2026, 1, 15)},
      {" Eur", Date::ymd(2026, 1, 31), "24.8", Date::ymd(2026, 1, 15)},
      {"EUR", DateTime(Date::ymd(2026, 1, 15), 23, 59, 59), "24.8", Date::ymd(2026, 1, 15)},
      {"EUR", Date::ymd(2026, 2, 1), "1", Date::ymd(2026, 2, 1)},  // rate 0: 1, the row's date still taken
      {"EUR", Date::ymd(2025, 12, 31), "1", kUnset},               // no row that early
      {"HUF", Date::ymd(2026, 3, 1), "6.5", Date::ymd(2026, 1, 1)}, // for 100 units, not divided
      {"JPY", Date::ymd(2026, 1, 2), "15", Date::ymd(2026, 1, 1)},
      {"GBP", Date::ymd(2026, 1, 2), "1", kUnset},                  // only a deleted row
      {"CHF", Date::ymd(2026, 1, 2), "1", kUnset},
      {"EUR", Value(), "24.8", Date::ymd(2026, 1, 15)},             // no date: today, 20.1.2026
      {"EUR", Date(), "24.8", Date::ymd(2026, 1, 15)},              // an empty date: today too
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.currency.text() + " " + c.date.date().format());
    // qdatum lives on between the cases, so it is reset each time; otherwise a date left by the
    // previous case could hide a missing write.
    s.values().set("qdatum", kUnset);
    EXPECT_EQ(kurzdat(s, c.currency, c.date), d(c.expected));
    EXPECT_EQ(s.values().get("qdatum"), Value(c.qdatum));
  }
  // A currency without a row is an ordinary result, not an error: the rate is 1 and nothing is
  // reported.
  EXPECT_TRUE(dialogs.statuses.empty());
}

// Divides the listed rate by its unit, so 6.5 for 100 gives 0.065. A zero unit, a zero rate or a
// missing row still gives a usable factor.
TEST_F(Rates, RateForOneUnitDividesByTheUnit) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"HUF", "0.065"},  // 6.5 for 100
      {"JPY", "0.15"},
      {"EUR", "24.8"},
      {"XYZ", "10"},     // a unit of 0 counts as 1
      {"CHF", "1"},      // no row
  };
  for (const auto& [currency, expected] : cases) {
    SCOPED_TRACE(currency);
    EXPECT_EQ(rateForOneUnit(s, currency, Date::ymd(2026, 1, 20)), d(expected));
  }
  EXPECT_EQ(rateForOneUnit(s, "EUR", Date::ymd(2026, 2, 1)), d("1"));  // a listed 0
  EXPECT_TRUE(dialogs.statuses.empty());
  // A missing currency is a wrong call and gives one message, unlike CHF above, which is merely
  // not listed. The check for no messages therefore has to come before it.
  EXPECT_EQ(rateForOneUnit(s, Value(), Date::ymd(2026, 1, 20)), d("1"));
  EXPECT_EQ(dialogs.statuses.size(), 1u);
}

// The amount is multiplied by the rate, divided by the unit and rounded to two places: 1000 HUF at
// 6.5 for 100 gives 65.00. A zero rate or unit gives 0 here, where rateForOneUnit gives a factor.
TEST_F(Rates, CzkdatTableOfCases) {
  const std::vector<std::pair<RateCase, const char*>> cases = {
      {{"EUR", Date::ymd(2026, 1, 15), "2480.00", Date::ymd(2026, 1, 15)}, "100"},
      {{"huf", Date::ymd(2026, 1, 1), "65.00", Date::ymd(2026, 1, 1)}, "1000"},
      {{"HUF", Date::ymd(2026, 1, 1), "21.67", Date::ymd(2026, 1, 1)}, "333.33"},  // 21.666450
      {{"USD", Date::ymd(2026, 1, 1), "-0.28", Date::ymd(2026, 1, 1)}, "-0.0125"},  // -0.275, half away from zero
      {{"XYZ", Date::ymd(2026, 1, 1), "0", Date::ymd(2026, 1, 1)}, "50"},          // unit 0
      {{"EUR", Date::ymd(2026, 2, 1), "0", Date::ymd(2026, 2, 1)}, "50"},          // the row's rate 0
      {{"CHF", Date::ymd(2026, 1, 1), "123.45", kUnset}, "123.45"},                // no row: unchanged
      {{"EUR", Date::ymd(2025, 12, 31), "123.45", kUnset}, "123.45"},
      {{"   ", Date::ymd(2026, 1, 1), "77.7", kUnset}, "77.7"},                    // crowns already
      {{"EUR", Date(), "2480.00", Date::ymd(2026, 1, 15)}, "100"},                  // an empty date: today
      // 13.6749999999: rounded once; the product rounded to nine places first would give 13.68
      {{"ISK", Date::ymd(2026, 1, 1), "13.67", Date::ymd(2026, 1, 1)}, "830.1463"},
  };
  for (const auto& [c, amount] : cases) {
    SCOPED_TRACE(c.currency.text() + " " + amount);
    // Amounts that come back unchanged must leave qdatum alone, since no rate was used; a zero
    // rate still sets it, because its row was found.
    s.values().set("qdatum", kUnset);
    EXPECT_EQ(czkdat(s, c.currency, c.date, d(amount)), d(c.expected));
    EXPECT_EQ(s.values().get("qdatum"), Value(c.qdatum));
  }
  EXPECT_TRUE(dialogs.statuses.empty());
}

// A call with one argument wrong and the message it must give. The kurzdat cases leave amount
// empty, as that function takes none.
struct WrongCall {
  const char* name;
  Value currency, date, amount;
  const char* message;
};

// The neutral result differs: 1 for a rate, so that multiplying changes nothing, and 0 for a
// converted amount.
TEST_F(Rates, WrongCallsAreReportedAndGiveTheNeutralResult) {
  const Date day = Date::ymd(2026, 1, 15);
  // A blank currency is an error here, while czkdat takes it for crowns. A text is not read as a
  // date even when it looks like one.
  const std::vector<WrongCall> kurzdatCalls = {
      {"no currency", Value(), day, Value(), "Chybí prarametr (měna)"},
      {"blank currency", "   ", day, Value(), "Chybí prarametr (měna)"},
      {"number as currency", 978, day, Value(), "Špatný typ parametru"},
      {"text as date", "EUR", "15.01.2026", Value(), "Špatný typ parametru"},
      {"logical as date", "EUR", true, Value(), "Špatný typ parametru"},
  };
  for (const WrongCall& c : kurzdatCalls) {
    SCOPED_TRACE(c.name);
    dialogs.statuses.clear();
    s.values().set("qdatum", kUnset);
    EXPECT_EQ(kurzdat(s, c.currency, c.date), Decimal(1));
    // The whole list is compared, so a second message for the same call would fail too.
    EXPECT_EQ(dialogs.statuses, std::vector<std::string>{c.message});
    EXPECT_EQ(s.values().date("qdatum"), kUnset);
  }
  // A missing date counts as too few arguments here, although kurzdat takes it for today; an empty
  // date value is accepted by both. The text "10" is not converted to a number.
  const std::vector<WrongCall> czkdatCalls = {
      {"no currency", Value(), day, 10, "Příliš málo parametrů"},
      {"no date", "EUR", Value(), 10, "Příliš málo parametrů"},
      {"no amount", "EUR", day, Value(), "Příliš málo parametrů"},
      {"number as currency", 978, day, 10, "Špatný typ parametru"},
      {"text as date", "EUR", "15.01.2026", 10, "Špatný typ parametru"},
      {"text as amount", "EUR", day, "10", "Špatný typ parametru"},
  };
  for (const WrongCall& c : czkdatCalls) {
    SCOPED_TRACE(c.name);
    dialogs.statuses.clear();
    EXPECT_EQ(czkdat(s, c.currency, c.date, c.amount), Decimal());
    EXPECT_EQ(dialogs.statuses, std::vector<std::string>{c.message});
  }
}

// Each call reports the closed table once and gives its neutral result. The fixture has not set
// qdatum, so its absence shows that a failed lookup does not even create it.
TEST_F(Rates, WithoutTheRateListOpen) {
  s.data().close("kurz");
  EXPECT_EQ(kurzdat(s, "EUR", Date::ymd(2026, 1, 15)), Decimal(1));
  EXPECT_EQ(czkdat(s, "EUR", Date::ymd(2026, 1, 15), 100), Decimal());
  EXPECT_EQ(dialogs.statuses, (std::vector<std::string>{"Neni otevřena tabulka KURZ", "Neni otevřena tabulka KURZ"}));
  EXPECT_FALSE(s.values().exists("qdatum"));
}

// Gives the rate table a descending order, a filter and a related child table, then checks that a
// lookup sees past them and puts everything back as it was.
TEST_F(Rates, TheRateListAndTheSelectedTableAreLeftAsTheyWere) {
  db::Table& k = kurz();
  db::Table& other = s.data().cursor("vazba", {{"mena", FieldType::Character, 5}});
  for (const char* m : {"USD", "EUR"}) {
    other.appendBlank();
    other.set("mena", m);
  }
  // The relation finds the child row by key, so the child needs an index on mena in force before
  // the two are joined.
  other.addTag(db::TagDef::onField(other.structure(), "mena", "mena"));
  other.setOrder("mena");
  k.addTag(db::TagDef::onField(k.structure(), "mena", "mena"));
  k.setOrder("mena", true);
  const int mena = k.field("mena");
  // The filter leaves just USD and HUF visible, so the EUR rows asked for below are hidden from
  // ordinary movement through the table.
  k.setFilter([mena](const db::Row& r) { return r.text(mena).starts_with("USD") || r.text(mena).starts_with("HUF"); });
  // The two visible rows lead to different child rows, HUF to EUR and the other to USD, so the
  // child's position shows whether the relation follows the parent.
  k.addRelation(other, [mena](const db::Row& r) { return r.raw(mena).substr(0, 3) == "HUF" ? "EUR" : "USD"; });
  s.data().select("denik");

  ASSERT_TRUE(k.goTop());  // descending: USD first
  ASSERT_EQ(k.text("mena"), "USD  ");
  ASSERT_EQ(other.text("mena"), "USD  ");
  // The record number is remembered because the lookups below have to move to EUR rows and come
  // back to this one.
  const std::int64_t usdRow = k.recno();

  EXPECT_EQ(kurzdat(s, "EUR", Date::ymd(2026, 1, 20)), d("24.8"));  // rows the filter hides count
  EXPECT_EQ(czkdat(s, "EUR", Date::ymd(2026, 1, 20), 2), d("49.60"));

  EXPECT_EQ(s.data().selected(), &s.data().get("denik"));
  EXPECT_EQ(k.order(), "MENA");
  EXPECT_TRUE(k.orderDescending());
  EXPECT_EQ(k.recno(), usdRow);
  // The child must stand where it stood as well, not on a row it was led to while the rates were
  // searched.
  EXPECT_EQ(other.text("mena"), "USD  ");
  EXPECT_EQ(k.relations().size(), 1u);
  EXPECT_EQ(k.countVisible(), 2u);  // the filter is in force again
  ASSERT_TRUE(k.skip(1));
  EXPECT_EQ(k.text("mena"), "HUF  ");
  EXPECT_EQ(other.text("mena"), "EUR  ");  // the relation moves the child again

  // Being past the last row is a position to restore too: after the lookup finds USD, the table
  // must be at its end again, not on the row found.
  ASSERT_FALSE(k.skip(1));  // past the end
  EXPECT_EQ(kurzdat(s, "USD", Date::ymd(2026, 1, 20)), d("22"));
  EXPECT_TRUE(k.eof());
}

}  // namespace
