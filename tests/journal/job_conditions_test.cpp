// The jobs register's search and overview conditions over a small jobs table.
#include "journal/job_conditions.h"

#include <gtest/gtest.h>

#include "posting_firm.h"

using namespace obr;
using namespace obr::journal;

namespace {

Value T(const char* s) { return Value(std::string(s)); }

// The firm is a base class here, so `s`, `table`, `column` and `add` are used directly.
class JobConditions : public ::testing::Test, public test::PostingFirm {
 protected:
  JobConditions() {
    // ZK1 is open with a margin of 9.5. ZK2 is closed and the only one in centre 08. ZK3 has no
    // start date but is the only one with an end date, `zdatuko`.
    add("zakazky",
        {{{"zcislo", T("ZK1")}, {"znazev", T("Most")}, {"zobjednav", T("OBJ-7")}, {"znzakaz", T("Novák s.r.o.")},
          {"zdatzah", Value(Date::ymd(2024, 2, 1))}, {"zmarze", Value(*Decimal::parse("9.5"))}, {"zstred", T("01")}},
         {{"zcislo", T("ZK2")}, {"znazev", T("Most přes řeku")}, {"zobjednav", T("OBJ")}, {"znzakaz", T("Stavby a.s.")},
          {"zdatzah", Value(Date::ymd(2024, 3, 16))}, {"zmarze", Value(*Decimal::parse("2.5"))}, {"zstred", T("08")},
          {"zdatucuk", Value(Date::ymd(2024, 3, 31))}},
         {{"zcislo", T("ZK3")}, {"znazev", T("Lávka")}, {"znzakaz", T("O'Neil \"Bau\"")},
          {"zmarze", Value(Decimal(1))}, {"zdatuko", Value(Date::ymd(2024, 3, 1))}}});
  }
  // An empty `datod` sets no lower bound. ZK2 starts on 16 March, one day after `datdo`, so it
  // stays out until a test moves that date.
  void clearSearch() {
    SharedValues& v = s.values();
    for (const char* name : {"qzakazka", "qnazevz", "qobjed", "qnazevzak"}) v.set(name, std::string());
    v.set("datod", Value(Date()));
    v.set("datdo", Value(Date::ymd(2024, 3, 15)));
  }
  // The filter stays on the table until the next call replaces it.
  std::vector<std::string> passing(const db::Predicate& p) {
    db::Table& z = table("zakazky");
    z.setFilter(p);
    return column("zakazky", "zcislo");
  }
};

TEST_F(JobConditions, SearchMatchesInFullOrAnywhereAndKeepsQuotesPlain) {
  using V = std::vector<std::string>;
  // Job number, name and order must match in full, whatever the case: "Mos" finds nothing. The
  // customer's name matches anywhere, after trimming, so " nov " finds Novák. An empty text sets
  // no condition.
  struct Case {
    const char* value;
    const char* text;
    V found;
  } cases[] = {{"qzakazka", "zk1", {"ZK1"}},          {"qnazevz", "most", {"ZK1"}},       // ZK2 starts tomorrow
               {"qnazevz", "Mos", {}},                 {"qobjed", "obj-7", {"ZK1"}},       {"qobjed", "OBJ", {}},
               {"qnazevzak", " nov ", {"ZK1"}},        {"qnazevzak", "\"Bau\"", {"ZK3"}},  {"qnazevzak", "' or 1=1", {}},
               {"qzakazka", "", {"ZK1", "ZK3"}}};
  for (const Case& c : cases) {
    clearSearch();
    s.values().set(c.value, std::string(c.text));
    EXPECT_EQ(passing(jobSearchCondition(s.values(), table("zakazky"))), c.found) << c.value << "=" << c.text;
  }
  // A job without a start date passes only while `datod` is empty; a later `datdo` admits ZK2.
  clearSearch();
  s.values().set("datod", Value(Date::ymd(2024, 1, 1)));
  s.values().set("datdo", Value(Date::ymd(2024, 12, 31)));
  EXPECT_EQ(passing(jobSearchCondition(s.values(), table("zakazky"))), (V{"ZK1", "ZK2"}));
}

TEST_F(JobConditions, OverviewByDateKindOpenJobsCentreAndMargin) {
  using V = std::vector<std::string>;
  // `comparison` is 1 for less, 2 for greater and 3 for equal. Against 2.5 the margins 9.5, 2.5
  // and 1 give ZK1 for 2, ZK2 for 3 and ZK3 for 1.
  struct Case {
    int kind;
    bool openOnly;
    const char* centre;
    const char* margin;
    int comparison;
    V found;
  } cases[] = {{1, false, "", "", 1, {"ZK1", "ZK2", "ZK3"}}, {1, false, "", "2.5", 2, {"ZK1"}},
               {1, false, "", "2,5", 3, {"ZK2"}},            {1, false, "", "2.5", 1, {"ZK3"}},
               {1, true, "", "", 1, {"ZK1", "ZK3"}},         {1, false, "08", "", 1, {"ZK2"}},
               {2, false, "", "", 1, {"ZK1", "ZK2", "ZK3"}}};
  for (const Case& c : cases) {
    SharedValues& v = s.values();
    v.set("datod", Value(Date()));
    v.set("datdo", Value(Date::ymd(2024, 12, 31)));
    v.set("qnenulo", c.kind);
    v.set("qvistru", c.openOnly);
    // An empty text here switches the margin condition off. The value alone could not:
    // `marginValue` gives 0 for it, and "less than 0" would leave no job.
    v.set("qpozn", std::string(c.margin));
    v.set("qcastka", marginValue(c.margin));
    v.set("qpohl", c.comparison);
    EXPECT_EQ(passing(overviewCondition(v, table("zakazky"), c.centre)), c.found) << c.kind << c.margin << c.comparison;
  }
  // The end date from March on: only ZK3 has one.
  s.values().set("qnenulo", 2);
  s.values().set("qpozn", std::string());
  // With a lower bound, jobs lacking an end date drop out; with `datod` empty, kind 2 passed all
  // three.
  s.values().set("datod", Value(Date::ymd(2024, 3, 1)));
  EXPECT_EQ(passing(overviewCondition(s.values(), table("zakazky"), "")), (V{"ZK3"}));
}

TEST(JobMarginCondition, TextAndValue) {
  EXPECT_EQ(marginConditionText(2, Decimal(25)), "marže > 25.0");
  // The number takes four places with one decimal, so 9.5 gets an extra blank before it and 25.0
  // does not.
  EXPECT_EQ(marginConditionText(1, *Decimal::parse("9.5")), "marže <  9.5");
  EXPECT_EQ(marginConditionText(3, Decimal(0)), "marže =  0.0");
  EXPECT_EQ(marginValue(" 25"), Decimal(25));
  EXPECT_EQ(marginValue("abc"), Decimal(0));
  EXPECT_EQ(marginValue(""), Decimal(0));
}

}  // namespace
