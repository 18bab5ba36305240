// The posting checks: accounts against the chart, posting pairs, dates
// against the control period and accounts of jobs, with the user's answers
// scripted.
#include "journal/validations.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "posting_firm.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::journal;

namespace {

// The buttons in the order the questions of these checks offer them; a question with other buttons
// does not match.
const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

// The dialogs of the checks with scripted answers; each account answer may
// do something first, as a user picking in the chart browser would.
class ScriptedValidationDialogs : public ValidationDialogs {
 public:
  struct AccountAnswer {
    // What the dialog hands back, untrimmed, so a test can see what the check itself makes of it.
    std::string field;
    // Runs before the answer is handed back, so a change it makes to the chart is there when the
    // check looks the account up again.
    std::function<void()> before;
  };
  std::string correctAccount(const std::string& proposal) override {
    proposals.push_back(proposal);
    if (accounts.empty()) {
      ADD_FAILURE() << "unexpected account dialog for " << proposal;
      // The check repeats until an account is accepted. Without the exception a test with too few
      // answers would never end.
      throw std::runtime_error("no account answer left");
    }
    // Copied before it is taken off the queue, since a reference to the front would be left
    // dangling by the removal.
    AccountAnswer a = accounts.front();
    accounts.pop_front();
    if (a.before) a.before();
    return a.field;
  }
  Date correctDate(Date given) override {
    dateAsks.push_back(given);
    if (dates.empty()) {
      ADD_FAILURE() << "unexpected date dialog";
      // The date check asks just once, so giving the date back is enough here to go on after the
      // failure.
      return given;
    }
    Date d = dates.front();
    dates.pop_front();
    return d;
  }

  // Answers are used up from the front, one for each dialog. The two lists of questions below only
  // grow, so a test can compare what was asked and in which order.
  std::deque<AccountAnswer> accounts;
  std::deque<Date> dates;
  std::vector<std::string> proposals;
  std::vector<Date> dateAsks;
};

class Validations : public ::testing::Test {
 protected:
  test::PostingFirm firm;
  // Declared after the firm because members are initialised in order of declaration and this one
  // refers into it.
  Session& s = firm.s;
  ScriptedValidationDialogs prompts;
};

// ---- accounts -------------------------------------------------------------

TEST_F(Validations, AnAccountIsAcceptedWhenAChartAccountBeginsWithIt) {
  firm.chart({"311.00", "311.10", "501.00"});
  struct Case {
    const char* entered;
    bool accepted;
    const char* chartAccount;
  };
  // The entry is trimmed and then has to be the beginning of a chart account. 311.000 is refused
  // because it is longer than 311.00, and blanks are refused although every text begins with an
  // empty one.
  const Case cases[] = {
      {"311.", true, "311.00"}, {"311", true, "311.00"}, {"311.1", true, "311.10"}, {" 311.10 ", true, "311.10"},
      {"5", true, "501.00"},    {"311.2", false, ""},    {"311.000", false, ""},    {"312", false, ""},
      {"", false, ""},          {"   ", false, ""},
  };
  db::Table& rozvrh = firm.table("rozvrh");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    EXPECT_EQ(accountInChart(rozvrh, c.entered), c.accepted);
    if (c.accepted) {
      // The search leaves the chart on the first account that fits, for "311." on 311.00 and not
      // on 311.10. Callers read the full account from that row.
      EXPECT_EQ(text::trim(rozvrh.text("ucet")), c.chartAccount);
    }
  }
}

TEST_F(Validations, AnAcceptedAccountIsUsedAsTypedWithoutADialog) {
  firm.chart({"311.00", "311.10"});
  // Set to true beforehand, so that the false found afterwards shows that the check cleared it.
  s.values().set("Qnavrat", true);
  AccountCheck a = checkAccount(s, "  311. ", prompts);
  // The blanks are dropped, but the short account is kept as typed and not completed to the 311.00
  // it was found by.
  EXPECT_EQ(a.account, "311.");
  EXPECT_EQ(a.chartAccount, "311.00");
  EXPECT_EQ(a.corrections, 0);
  EXPECT_EQ(s.values().text("Qucet"), "311.");
  EXPECT_FALSE(s.values().logical("Qnavrat"));
  EXPECT_TRUE(prompts.proposals.empty());
}

TEST_F(Validations, ARefusedAccountIsAskedForAgainUntilTheChartHasIt) {
  firm.chart({"311.00", "311.10"});
  // Three answers for three dialogs. The first loses its blank and is refused, the second is
  // empty, and the third is in the chart, which makes three corrections.
  prompts.accounts = {{"311.3 "}, {"  "}, {"311.10"}};
  AccountCheck a = checkAccount(s, "311.2", prompts);
  // Each dialog proposes what the one before left; a blank proposes the point only.
  EXPECT_EQ(prompts.proposals, (std::vector<std::string>{"311.2", "311.3", "   ."}));
  EXPECT_EQ(a.account, "311.10");
  EXPECT_EQ(a.chartAccount, "311.10");
  EXPECT_EQ(a.corrections, 3);
  EXPECT_EQ(s.values().text("Qucet"), "311.10");
  EXPECT_FALSE(s.values().logical("Qnavrat"));
}

TEST_F(Validations, AnEmptyAccountIsNeverAccepted) {
  // The chart has 000.00 so that the test shows the empty entry being refused for being empty, not
  // for lack of an account that could fit.
  firm.chart({"000.00", "311.00"});
  prompts.accounts = {{"311.00"}};
  AccountCheck a = checkAccount(s, "", prompts);
  EXPECT_EQ(prompts.proposals, (std::vector<std::string>{"   ."}));
  EXPECT_EQ(a.account, "311.00");
}

TEST_F(Validations, TheDialogProposesTheAccountOrThePointOnly) {
  struct Case {
    const char* qucet;
    const char* proposal;
  };
  // An account is proposed as it is when three digits are followed by the point. 311 has no point
  // and "   .10" has no digits before it, so both give way to three blanks and the point.
  const Case cases[] = {{"", "   ."},       {"31", "   ."},   {"311", "   ."},
                        {"   .10", "   ."}, {"311.", "311."}, {"311.10", "311.10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qucet);
    EXPECT_EQ(accountProposal(c.qucet), c.proposal);
  }
}

TEST_F(Validations, TheDialogFieldTrimsCutsAndFillsWhatWasTyped) {
  struct Case {
    const char* typed;
    int length;
    const char* account;
  };
  // What was typed is trimmed and cut to the length, so 311.123456 gives 311.12 for six characters
  // and 311.1234 for eight. Entries without three digits and the point, such as 31, become "000.".
  const Case cases[] = {{"", 6, "000."},         {"   .", 6, "000."},         {"31", 6, "000."},
                        {" 311.1 ", 6, "311.1"}, {"311.123456", 6, "311.12"}, {"311.123456", 8, "311.1234"},
                        {"311.", 6, "311."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(accountFromField(c.typed, c.length), c.account);
  }
  SharedValues v;
  // With no length among the shared values, six characters apply.
  EXPECT_EQ(accountLength(v), 6);
  v.set("Qdeluc", 8);
  EXPECT_EQ(accountLength(v), 8);
}

// Accepting an account stores nothing of the posting being entered: the
// row the entry form appended can still be cancelled.
TEST_F(Validations, AcceptingAnAccountLeavesTheHalfEnteredRowPending) {
  firm.chart({"311.00", "501.00"});
  db::Table& denik = firm.table("denik");
  db::Table& rozvrh = firm.table("rozvrh");
  // Stands for the entry form's new row. It stays unsaved throughout the checks, so the revert at
  // the end can still take it away.
  denik.appendBlank();
  denik.set("popis", "rozepsaný řádek");
  s.data().select("denik");

  checkAccount(s, "311.00", prompts);  // accepted at once
  // Corrected in the dialog, where the user added the account in the chart browser.
  prompts.accounts = {{"345.00", [&] {
                         // The new chart row is left unsaved here, so the check has to store it
                         // itself once the account is accepted.
                         rozvrh.appendBlank();
                         rozvrh.set("ucet", "345.00");
                       }}};
  // Nothing in the chart begins with "345." yet, so the dialog opens; by the time it is answered
  // the row exists and one correction is enough.
  AccountCheck a = checkAccount(s, "345.", prompts);
  EXPECT_EQ(a.account, "345.00");
  EXPECT_EQ(a.corrections, 1);

  EXPECT_EQ(s.data().selected(), &denik);  // the entry form's save and cancel act on its table
  EXPECT_TRUE(denik.hasChanges());
  EXPECT_FALSE(rozvrh.hasChanges());  // the account added in the browser is kept
  denik.revert();
  // The revert removes the appended row altogether, which it could not do if a check had saved the
  // journal along with the chart.
  EXPECT_EQ(denik.countVisible(), 0u);

  // Read from the file by a second workspace, to show that the chart account was stored and not
  // only kept in memory.
  db::Workspace other;
  db::Table& onDisk = other.open(firm.dir / "rozvrh.dbf", "r");
  std::vector<std::string> accounts;
  onDisk.scan([&](db::Table& t) { accounts.emplace_back(text::trim(t.text("ucet"))); });
  EXPECT_EQ(accounts, (std::vector<std::string>{"311.00", "501.00", "345.00"}));
}

// ---- posting pairs --------------------------------------------------------

TEST_F(Validations, ARegisteredPairPassesWithoutAQuestion) {
  // The second pair has no credit account and so stands for any credit of 518.00.
  firm.add("souvztah", {{{"smd", "501.00"}, {"sdal", "321.00"}}, {{"smd", "518.00"}, {"sdal", ""}}});
  struct Case {
    const char* debit;
    const char* credit;
    bool registered;
  };
  // Debit and credit are trimmed, joined and compared as one text: "501.0" with "0321.00" gives
  // 501.00321.00, the same as the registered pair. Swapped sides do not match, and neither does
  // 501.00 alone, which is shorter than the pair.
  const Case cases[] = {
      {"501.00", "321.00", true},  {" 501.00", "321.00 ", true}, {"518.00", "211.00", true},  // any credit of 518.00
      {"518.00", "", true},        {"501.00", "321.10", false},  {"501.00", "", false},
      {"321.00", "501.00", false}, {"501.0", "0321.00", true},  // the pairs are compared joined
  };
  db::Table& souvztah = firm.table("souvztah");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.debit) + " - " + c.credit);
    EXPECT_EQ(pairRegistered(souvztah, c.debit, c.credit), c.registered);
  }
  // A pair that passes has to clear the flag a refusal before it may have left.
  s.values().set("Qnavrat", true);
  EXPECT_TRUE(checkPair(s, "501.00", "321.00"));
  EXPECT_FALSE(s.values().logical("Qnavrat"));
}

TEST_F(Validations, ANewPairIsRegisteredOnYesAndRefusedOtherwise) {
  firm.add("souvztah", {{{"smd", "311.00"}, {"sdal", "602.00"}}});
  const std::string question = "Tento souvztah 501.00 - 321.00 ještě nebyl použit, mám ho zapsat ?";
  EXPECT_EQ(newPairQuestion("501.00", "321.00"), question);

  // Cancel counts as No here: the pair is refused, the flag is raised and the table stays as it
  // was. The question therefore comes again for the same pair.
  for (const std::string& answer : {kNo, kCancel}) {
    SCOPED_TRACE(answer);
    firm.dialogs.expect(question, Icon::Question, kYesNoCancel, answer);
    EXPECT_FALSE(checkPair(s, "501.00", "321.00"));
    EXPECT_TRUE(s.values().logical("Qnavrat"));
    EXPECT_EQ(firm.column("souvztah", "smd"), (std::vector<std::string>{"311.00"}));
  }

  // The journal is selected to show that writing the pair into another table gives the selection
  // back.
  s.data().select("denik");
  firm.dialogs.expect(question, Icon::Question, kYesNoCancel, kYes);
  EXPECT_TRUE(checkPair(s, "501.00", "321.00"));
  EXPECT_FALSE(s.values().logical("Qnavrat"));
  EXPECT_EQ(s.data().selected(), &firm.table("denik"));
  EXPECT_FALSE(firm.table("souvztah").hasChanges());  // stored at once
  // Registered now: no second question.
  EXPECT_TRUE(checkPair(s, "501.00", "321.00"));

  // The file must hold the new pair after the old one, and once only, although the check ran twice
  // after the pair was agreed to.
  db::Workspace other;
  db::Table& onDisk = other.open(firm.dir / "souvztah.dbf", "p");
  std::vector<std::pair<std::string, std::string>> pairs;
  onDisk.scan([&](db::Table& t) { pairs.emplace_back(text::trim(t.text("smd")), text::trim(t.text("sdal"))); });
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"311.00", "602.00"}, {"501.00", "321.00"}}));
}

TEST_F(Validations, ANewPairIsWrittenExactlyAsGiven) {
  // One of the two blanks before 501.1 belongs to the sentence, the other to the account, which is
  // shown without trimming.
  const std::string question = "Tento souvztah  501.1 - 321. ještě nebyl použit, mám ho zapsat ?";
  firm.dialogs.expect(question, Icon::Question, kYesNoCancel, kYes);
  EXPECT_TRUE(checkPair(s, " 501.1", "321."));
  db::Table& souvztah = firm.table("souvztah");
  ASSERT_TRUE(souvztah.goTop());
  // Only the padding on the right is cut off, because the blank in front is part of what must have
  // been stored.
  EXPECT_EQ(text::trimRight(souvztah.text("smd")), " 501.1");
  EXPECT_EQ(text::trimRight(souvztah.text("sdal")), "321.");
  EXPECT_EQ(souvztah.countVisible(), 1u);
}

// ---- posting dates --------------------------------------------------------

TEST_F(Validations, TheDateDialogOpensOnlyWhenTheCheckIsOnAndTheDateIsOutside) {
  SharedValues& v = s.values();
  v.set("Qdphkonod", Date::ymd(2024, 1, 1));
  v.set("Qdphkondo", Date::ymd(2024, 12, 31));
  struct Case {
    bool on;
    Date date;
    bool needed;
  };
  // Both ends belong to the period: 1 January and 31 December 2024 pass, the days next to them do
  // not. An empty date counts as outside, but with the check switched off even 31 December 2023
  // passes.
  const Case cases[] = {
      {false, Date::ymd(2023, 12, 31), false}, {true, Date::ymd(2023, 12, 31), true},
      {true, Date::ymd(2024, 1, 1), false},    {true, Date::ymd(2024, 12, 31), false},
      {true, Date::ymd(2025, 1, 1), true},     {true, Date(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.format() + (c.on ? " on" : " off"));
    v.set("Qdphkpgm", c.on);
    EXPECT_EQ(dateCheckNeeded(v, c.date), c.needed);
  }
  // An empty start bounds nothing; so does an empty end.
  v.set("Qdphkpgm", true);
  v.set("Qdphkonod", Date());
  v.set("Qdphkondo", Date());
  // With both ends empty there is no period to be outside of, so a date far in the past passes
  // although the check is on.
  EXPECT_FALSE(dateCheckNeeded(v, Date::ymd(1990, 5, 5)));
}

TEST_F(Validations, TheDateTypedIntoTheDialogIsTakenWhateverItIs) {
  SharedValues& v = s.values();
  v.set("Qdphkpgm", true);
  v.set("Qdphkonod", Date::ymd(2024, 1, 1));
  v.set("Qdphkondo", Date::ymd(2024, 12, 31));
  v.set("Qnavrat", true);
  // One day before a date that was itself outside. The check returns it without a second look, and
  // the single answer queued is enough.
  prompts.dates = {Date::ymd(2023, 12, 30)};
  EXPECT_EQ(checkPostingDate(s, Date::ymd(2023, 12, 31), prompts), Date::ymd(2023, 12, 30));
  EXPECT_EQ(prompts.dateAsks, (std::vector<Date>{Date::ymd(2023, 12, 31)}));
  EXPECT_TRUE(v.logical("Qnavrat"));  // not the date check's
  // Inside the period: no dialog.
  EXPECT_EQ(checkPostingDate(s, Date::ymd(2024, 6, 1), prompts), Date::ymd(2024, 6, 1));
  // Still one question, so the date inside the period was returned without a dialog.
  EXPECT_EQ(prompts.dateAsks.size(), 1u);
}

// ---- job accounts ---------------------------------------------------------

class JobAccounts : public Validations {
 protected:
  // Job A1 has one account on side N and one on side V, job B7 has none. The flags start with the
  // opposite of what most outcomes leave, so a test sees whether the check has set them.
  JobAccounts() {
    firm.add("zakazky", {{{"zcislo", "A1"}, {"znazev", "Stavba"}}, {{"zcislo", "B7"}, {"znazev", "Oprava"}}});
    firm.add("zakucty", {{{"zcislo", "A1"}, {"zucet", "501.00"}, {"nakvyn", "N"}},
                         {{"zcislo", "A1"}, {"zucet", "602.00"}, {"nakvyn", "V"}}});
    s.values().set("Qzakazky", true);
    s.values().set("Qzakazka", std::string("A1             "));
    s.values().set("Qpridej", false);
    s.values().set("Qnavrat", true);
    firm.table("zakazky").goTop();  // on job A1, as the entry form leaves it
  }

  // The check takes the account from the shared values and only the side as an argument, so the
  // account has to be put there first.
  JobAccountOutcome check(const char* account, const char* side) {
    s.values().set("Qucet", std::string(account));
    return checkJobAccount(s, side);
  }

  // Gives each row as job, account and side in the order of the table, so an added row shows up at
  // the end.
  std::vector<std::string> jobAccounts() {
    std::vector<std::string> out;
    db::Table& t = firm.table("zakucty");
    t.scan([&](db::Table& r) {
      out.push_back(std::string(text::trim(r.text("zcislo"))) + " " + std::string(text::trim(r.text("zucet"))) + " " +
                    std::string(text::trim(r.text("nakvyn"))));
    });
    return out;
  }
  const std::vector<std::string> kBefore = {"A1 501.00 N", "A1 602.00 V"};
};

TEST_F(JobAccounts, TheCheckRunsOnlyWhenJobsAreTrackedAndAJobIsGiven) {
  // A session with nothing set: each value alone is not enough, and a job number of nothing but
  // blanks counts as none.
  SharedValues v;
  EXPECT_FALSE(jobCheckApplies(v));
  v.set("Qzakazka", std::string("A1             "));
  EXPECT_FALSE(jobCheckApplies(v));
  v.set("Qzakazky", true);
  EXPECT_TRUE(jobCheckApplies(v));
  v.set("Qzakazka", std::string(15, ' '));
  EXPECT_FALSE(jobCheckApplies(v));
}

TEST_F(JobAccounts, KnownAndClearingAccountsAreNotAskedAbout) {
  struct Case {
    const char* account;
    const char* side;
    const char* job;
    JobAccountOutcome outcome;
  };
  // A known account has to fit in job, side and beginning. The last two accounts are in no row of
  // the job accounts and still pass without a question.
  const Case cases[] = {
      {"501.00", "N", "A1", JobAccountOutcome::Known},
      {"501.", "N", "a1", JobAccountOutcome::Known},  // the job account begins with it; the job number ignores case
      {"602.00", "V", "A1", JobAccountOutcome::Known},
      {"395.10", "N", "A1", JobAccountOutcome::ClearingAccount},
      {"399.00", "V", "B7", JobAccountOutcome::ClearingAccount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    // The job number is padded to 15 characters, as the fixture sets it for the other tests.
    s.values().set("Qzakazka", text::padRight(c.job, 15));
    s.values().set("Qnavrat", true);
    EXPECT_EQ(check(c.account, c.side), c.outcome);
    EXPECT_FALSE(s.values().logical("Qnavrat"));
  }
  EXPECT_EQ(jobAccounts(), kBefore);
  EXPECT_FALSE(s.values().logical("Qpridej"));
}

// 501.00 exists for A1 on side N, so asking for side V finds nothing and the question comes. The
// new row still gets N, because the side is taken from the template and not from the call.
TEST_F(JobAccounts, AnAccountOnTheOtherSideIsAddedWithTheTemplatesSide) {
  s.data().select("denik");
  firm.dialogs.expect("Účet 501.00 není v zakázce definován, chceš účet vytvořit?", Icon::Question, kYesNoCancel, kYes);
  EXPECT_EQ(check("501.00", "V"), JobAccountOutcome::Created);
  // Records that the user agreed to the account being added; the returned outcome tells whether a
  // row was written.
  EXPECT_TRUE(s.values().logical("Qpridej"));
  EXPECT_FALSE(s.values().logical("Qnavrat"));
  EXPECT_EQ(s.data().selected(), &firm.table("denik"));
  EXPECT_FALSE(firm.table("zakucty").hasChanges());  // stored at once
  EXPECT_EQ(jobAccounts(), (std::vector<std::string>{"A1 501.00 N", "A1 602.00 V", "A1 501.00 N"}));
}

TEST_F(JobAccounts, TheJobNumberComesFromTheJobsTable) {
  // Moves from A1 to B7, the second job. The new row gets its number from the row this table
  // stands on, so table and shared value are moved together.
  firm.table("zakazky").skip(1);  // on B7
  s.values().set("Qzakazka", text::padRight("B7", 15));
  firm.dialogs.expect("Účet 518.00 není v zakázce definován, chceš účet vytvořit?", Icon::Question, kYesNoCancel, kYes);
  EXPECT_EQ(check("518.00", "N"), JobAccountOutcome::Created);
  EXPECT_EQ(jobAccounts().back(), "B7 518.00 N");
}

TEST_F(JobAccounts, DecliningOrATemplateWithoutTheAccountWritesNothing) {
  firm.dialogs.expect("Účet 521.00 není v zakázce definován, chceš účet vytvořit?", Icon::Question, kYesNoCancel, kNo);
  EXPECT_EQ(check("521.00", "N"), JobAccountOutcome::Declined);
  // No leaves the flag as it was, unlike the Yes below, where it is raised although the template
  // lacks the account and nothing is written.
  EXPECT_FALSE(s.values().logical("Qpridej"));

  firm.dialogs.expect("Účet 777.00 není v zakázce definován, chceš účet vytvořit?", Icon::Question, kYesNoCancel, kYes);
  EXPECT_EQ(check("777.00", "N"), JobAccountOutcome::NotInTemplate);
  // The missing template account is reported as a status text, so no second dialog has to be
  // queued.
  EXPECT_EQ(firm.dialogs.statuses, (std::vector<std::string>{"Účet 777.00 není v tabulce účtů definován"}));
  EXPECT_TRUE(s.values().logical("Qpridej"));
  EXPECT_FALSE(s.values().logical("Qnavrat"));
  EXPECT_EQ(jobAccounts(), kBefore);
}

TEST(JobAccountTable, IsOpenedWhenTheCallerHasNotGotItOpen) {
  // A firm of its own with just these two tables, because the fixture above has already opened the
  // job accounts.
  test::PostingFirm firm({"rozvrh", "zakazky"});
  Session& s = firm.s;
  s.values().set("Qzakazka", text::padRight("A1", 15));
  s.values().set("Qucet", std::string("504.00"));
  ASSERT_FALSE(s.data().isOpen("zakucty"));
  firm.dialogs.expect("Účet 504.00 není v zakázce definován, chceš účet vytvořit?", Icon::Question, kYesNoCancel, kYes);
  EXPECT_EQ(checkJobAccount(s, "N"), JobAccountOutcome::Created);
  // The check opens the table itself and leaves it open, so the caller can go on using it.
  ASSERT_TRUE(s.data().isOpen("zakucty"));
  // No job row to stand on: the posting's job number.
  EXPECT_EQ(firm.column("zakucty", "zcislo"), (std::vector<std::string>{"A1"}));
  // The side comes with the account 504.00 from the template here as well, and it agrees with the
  // side asked for.
  EXPECT_EQ(firm.column("zakucty", "nakvyn"), (std::vector<std::string>{"N"}));
}

}  // namespace
