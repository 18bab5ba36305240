// The fill of jobs and job accounts from the journal.
#include "journal/job_maintenance.h"

#include <gtest/gtest.h>

#include "data/editions.h"
#include "posting_firm.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::journal;

namespace {

Value T(const char* s) { return Value(std::string(s)); }

// Sets up invoices, jobs and a journal whose job numbers differ in case, zeros and suffix, so that
// each test shows which of them the fill treats as the same job.
class JobFill : public ::testing::Test, public test::PostingFirm {
 protected:
  JobFill() : PostingFirm({"rozvrh", "denik", "zakazky", "zakucty", "vzakucty", "faktury"}) {
    // `0042/A` has the numeric value 42, which job 42 and the journal's 42B share. The invoice
    // without a job has the value 0, and its customer must not turn up at either.
    add("faktury", {{{"zakazka", T("")}, {"o_nazev", T("Nikdo")}},
                    {{"zakazka", T("0042/A")}, {"o_nazev", T("Novák s.r.o.")}, {"objedn", T("OBJ-1")},
                     {"o_ciszak", Value(Decimal(12))}}});
    add("zakazky", {{{"zcislo", T("42")}}, {{"zcislo", T("ZK1")}, {"zstred", T("01")}}});
    // `zk1` belongs to the existing ZK1 and adds no job. The two rows of 42B make one job, and the
    // row without a number makes none.
    add("denik", {{{"ciszak", T("zk1")}, {"md", T("518.02")}, {"dal", T("321.00")}, {"stredisko", T("01")}},
                  {{"ciszak", T("42B")}, {"md", T("311.00")}, {"dal", T("602.10")}, {"stredisko", T("08")},
                   {"datum", Value(Date::ymd(2024, 2, 5))}},
                  {{"ciszak", T("42B")}, {"md", T("699.01")}, {"dal", T("311.00")}, {"stredisko", T("08")}},
                  {{"ciszak", T("")}, {"md", T("501.00")}, {"dal", T("321.00")}}});
  }
  std::vector<std::string> jobAccounts() {
    std::vector<std::string> out;
    table("zakucty").scan([&](db::Table& t) {
      out.push_back(std::string(text::trim(t.text("zcislo"))) + " " + std::string(text::trim(t.text("zucet"))) + " " +
                    t.text("nakvyn"));
    });
    return out;
  }
};

// Leading blanks are skipped and reading stops at the first character that is no digit, so
// `0042/A` gives 42. Without a leading digit the value is 0, as for an empty number.
TEST(JobNumberValue, LeadingDigitsOnly) {
  for (const auto& [job, value] : {std::pair{"0042/A", 42LL}, std::pair{"  17x", 17LL}, std::pair{"ZK1", 0LL},
                                    std::pair{"", 0LL}})
    EXPECT_EQ(jobNumberValue(job), value) << job;
}

TEST_F(JobFill, NoCallsItOff) {
  // With No the question is the only effect: neither the missing 42B nor any account is added.
  dialogs.expect(kFillQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_FALSE(fillJobsFromJournal(s));
  EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"42", "ZK1"}));
  EXPECT_TRUE(jobAccounts().empty());
}

TEST_F(JobFill, CreatesTheJobsTheJournalNamesWithTheirAccounts) {
  struct Case {
    int qmain;
    std::vector<std::string> accounts;
    // At the maker the accounts are those posted: 518.02 on the debit side as `N`, 602.10 on the
    // credit side as `V`, while 699.01 on the debit side gives none. Elsewhere each job gets the
    // same pair, 504.05 and 604.05. Only the maker's new job 42B also takes the customer of the
    // invoice with the value 42.
    std::string newCustomer;
  } cases[] = {{0, {"ZK1 504.05 N", "ZK1 604.05 V", "42B 504.05 N", "42B 604.05 V"}, ""},
               {data::customer::maker, {"ZK1 518.02 N", "42B 602.10 V"}, "Novák s.r.o."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qmain);
    for (const char* alias : {"zakucty", "zakazky"}) {
      db::Table& t = table(alias);
      // The filter goes first, or the scan would miss hidden rows and the next case would start
      // with leftovers.
      t.clearFilter();
      t.scan([](db::Table& row) { row.deleteRow(); });
      ASSERT_TRUE(t.commit());
    }
    // The same two jobs as in the constructor, so that both cases start alike.
    add("zakazky", {{{"zcislo", T("42")}}, {{"zcislo", T("ZK1")}, {"zstred", T("01")}}});
    s.values().set("qmain", c.qmain);
    dialogs.expect(kFillQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
    ASSERT_TRUE(fillJobsFromJournal(s));
    db::Table& z = table("zakazky");
    EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"42", "42B", "ZK1"}));  // by number
    // The job without a customer takes the invoice's of the same numeric value.
    z.goTop();
    // Job 42 had no customer; `0042/A` has the same value, so its name, order and customer number
    // are taken in both cases.
    EXPECT_EQ(text::trim(z.text("znzakaz")), "Novák s.r.o.");
    EXPECT_EQ(text::trim(z.text("zobjednav")), "OBJ-1");
    EXPECT_EQ(z.number("zczakaz"), Decimal(12));
    // The new job: the row's centre and date.
    z.skip(1);
    EXPECT_EQ(text::trim(z.text("zstred")), "08");
    // The first journal row of 42B is the one with this date; the second sets none.
    EXPECT_EQ(z.date("zdatzah"), Date::ymd(2024, 2, 5));
    EXPECT_EQ(std::string(text::trim(z.text("znzakaz"))), c.newCustomer);
    EXPECT_EQ(jobAccounts(), c.accounts);
    EXPECT_FALSE(z.hasChanges());
    EXPECT_FALSE(table("zakucty").hasChanges());
  }
}

// A row takes the job of its header when it is of kind `FO`, has a class 6 account on the credit
// side and its `vazkli` leads to an invoice with a job. Of the four rows below the first meets all
// of this and gets 0077; the others each miss one condition.
TEST_F(JobFill, AtTheMakerAnIssuedInvoiceRowWithoutAJobTakesItsHeadersJob) {
  add("faktury", {{{"vazkli", T("K1")}, {"zakazka", T("0077")}}, {{"vazkli", T("K2")}, {"zakazka", T("")}}});
  add("denik", {{{"druhdok", T("FO")}, {"vazkli", T("K1")}, {"md", T("311.00")}, {"dal", T("602.30")}},
                {{"druhdok", T("FO")}, {"vazkli", T("K1")}, {"md", T("602.30")}, {"dal", T("311.00")}},  // credit class 3
                {{"druhdok", T("FP")}, {"vazkli", T("K1")}, {"md", T("501.00")}, {"dal", T("602.30")}},  // no issued invoice
                {{"druhdok", T("FO")}, {"vazkli", T("K2")}, {"md", T("311.00")}, {"dal", T("602.30")}}}); // header without a job
  // Looks at the four rows added last, since the journal already holds the fixture's rows.
  auto lastJobs = [&] {
    std::vector<std::string> all = column("denik", "ciszak");
    return std::vector<std::string>(all.end() - 4, all.end());
  };
  // Elsewhere the rows keep no job.
  s.values().set("qmain", 0);
  // The first fill runs to its end, so the empty numbers below come from the edition and not from
  // a refusal.
  dialogs.expect(kFillQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_TRUE(fillJobsFromJournal(s));
  EXPECT_EQ(lastJobs(), (std::vector<std::string>(4, "")));
  s.values().set("qmain", data::customer::maker);
  dialogs.expect(kFillQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_TRUE(fillJobsFromJournal(s));
  EXPECT_EQ(lastJobs(), (std::vector<std::string>{"0077", "", "", ""}));
  EXPECT_FALSE(table("denik").hasChanges());
  // Then it is filled like the others: the job and its revenue account.
  EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"0077", "42", "42B", "ZK1"}));
  const std::vector<std::string> accounts = jobAccounts();
  // The earlier fill has left accounts of other jobs, so the whole list is not compared. The count
  // shows that 0077 has this account and no second one.
  EXPECT_NE(std::find(accounts.begin(), accounts.end(), "0077 602.30 V"), accounts.end());
  EXPECT_EQ(std::count_if(accounts.begin(), accounts.end(), [](const std::string& a) { return a.starts_with("0077"); }), 1);
}

}  // namespace
