// The template of job accounts: the jobs on one template account and the
// checks of its row entry.
#include "journal/job_template.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "journal/jobs.h"
#include "posting_firm.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::journal;

namespace {

Value T(const char* s) { return Value(std::string(s)); }
Value D(int n) { return Value(Decimal(n)); }

class JobTemplate : public ::testing::Test, public test::PostingFirm {
 protected:
  JobTemplate() {
    // The 999 is a marker: ZK3 has a posting of 50 on 501.05, so any recalculation beyond the
    // selection would overwrite it.
    add("zakazky", {{{"zcislo", T("ZK1")}}, {{"zcislo", T("ZK2")}}, {{"zcislo", T("ZK3")}, {"znaklz", D(999)}}});
    // `zk1` tests the match without regard to case. The posting of 3 has both accounts on the
    // opposite sides and must stay out of the sums below.
    add("denik", {{{"ciszak", T("zk1")}, {"md", T("501.05")}, {"dal", T("321.00")}, {"castka", D(100)}},
                  {{"ciszak", T("ZK1")}, {"md", T("311.00")}, {"dal", T("611.22")}, {"castka", D(40)}},
                  {{"ciszak", T("ZK2")}, {"md", T("")}, {"dal", T("611.22")}, {"castka", D(7)}},
                  {{"ciszak", T("ZK2")}, {"md", T("611.22")}, {"dal", T("501.05")}, {"castka", D(3)}},
                  {{"ciszak", T("ZK3")}, {"md", T("501.05")}, {"dal", T("321.00")}, {"castka", D(50)}}});
    // ZK3 lies outside the register's selection.
    const int zcislo = table("zakazky").field("zcislo");
    // Field texts come padded, so the number is trimmed before the comparison.
    table("zakazky").setFilter([zcislo](const db::Row& r) { return text::trim(r.get(zcislo).text()) != "ZK3"; });
  }
  // Lifts the filter to read ZK3 as well and puts it back, because the next case must again work
  // on the selection.
  std::vector<std::string> totals() {
    std::vector<std::string> out;
    db::Table& z = table("zakazky");
    const db::Predicate f = z.filter();
    z.clearFilter();
    z.scan([&](db::Table& t) { out.push_back(t.number("znaklz").toString(0)); });
    z.setFilter(f);
    return out;
  }
};

TEST_F(JobTemplate, JobsOnAnAccountSumTheKindsSideOverTheSelection) {
  using V = std::vector<std::string>;
  // For 611.22 the credit side gives ZK1 40 and ZK2 7; the 3 has 611.22 on the debit side and is
  // left out. For 501.05 the debit side gives ZK1 100, and the 3 is left out again, being a credit
  // there.
  struct Case {
    const char* account;
    const char* kind;
    V totals;  // ZK1, ZK2, ZK3 (outside the selection, untouched)
  } cases[] = {{"501.05", "U", {"100", "7", "999"}},  // debits; ZK2's empty debit agrees with every account
               {"611.22", "N", {"40", "7", "999"}},   // N credits for 611.22
               {"611.22", "V", {"40", "7", "999"}},   // V always credits
               {"501", "N", {"100", "7", "999"}}};   // a shorter template account agrees with its longer ones
  for (const Case& c : cases) {
    db::Table& vz = table("vzakucty");
    // The appended row becomes the current one, and jobsOnTemplateAccount takes its account and
    // kind from there.
    vz.appendBlank();
    vz.set("ucet", T(c.account));
    vz.set("nakvyn", T(c.kind));
    ASSERT_TRUE(vz.commit());
    EXPECT_TRUE(jobsOnTemplateAccount(s, false));
    EXPECT_EQ(totals(), c.totals) << c.account << " " << c.kind;
    EXPECT_FALSE(std::filesystem::exists(s.firmFolder() / "xdenik.dbf"));
  }
  // Run with true on the last template row, it leaves `xdenik.dbf` in the firm's folder until
  // eraseTemplateRows removes it; with false no such file remained.
  EXPECT_TRUE(jobsOnTemplateAccount(s, true));
  EXPECT_TRUE(std::filesystem::exists(s.firmFolder() / "xdenik.dbf"));
  eraseTemplateRows(s);
  EXPECT_FALSE(std::filesystem::exists(s.firmFolder() / "xdenik.dbf"));
}

TEST_F(JobTemplate, DeleteAsksAndAnEmptySavedRowIsDropped) {
  add("vzakucty", {{{"ucet", T("518.02")}, {"nakvyn", T("N")}}});
  db::Table& vz = table("vzakucty");
  const std::size_t before = vz.countVisible();
  const int ucet = vz.field("ucet");
  // The row must be current, since both the question and the deletion go by the position in the
  // table.
  ASSERT_TRUE(vz.locate([ucet](const db::Row& r) { return text::trim(r.get(ucet).text()) == "518.02"; }));
  dialogs.expect("Chceš opravdu účet 518.02 ?", Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_FALSE(deleteTemplateRow(s));
  EXPECT_EQ(vz.countVisible(), before);
  dialogs.expect("Chceš opravdu účet 518.02 ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  EXPECT_TRUE(deleteTemplateRow(s));
  EXPECT_EQ(vz.countVisible(), before - 1);
  // A row saved with a blank account is accepted at first; dropEmptyTemplateRow then removes it.
  // The count is back at one less than at the start and nothing is left pending.
  s.values().set("qmd", std::string(9, ' '));
  s.values().set("qnenulo", 1);
  vz.appendBlank();
  EXPECT_TRUE(saveTemplateRow(s, "nic"));
  EXPECT_TRUE(dropEmptyTemplateRow(s));
  EXPECT_EQ(vz.countVisible(), before - 1);
  EXPECT_FALSE(vz.hasChanges());
}

}  // namespace
