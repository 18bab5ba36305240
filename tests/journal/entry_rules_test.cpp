// What the entry forms compute: document numbers drawn under the journal's
// lock (also by two processes at once), the job taken from the posting
// text, the accounts, the kind steps, the saves and the next posting of the
// add loop, a save that cannot be stored, and leaving without an empty
// posting behind.
#include "journal/entry_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "journal/customers.h"
#include "journal/journal_rules.h"
#include "posting_firm.h"
#include "runtime/dialogs.h"
#include "support/child_process.h"

using namespace obr;
using namespace obr::journal;

namespace {

const std::vector<std::string> kOkButton = {kOk};
const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

// The account dialog answers in order; any other dialog fails the test.
class Answers : public ValidationDialogs {
 public:
  // The proposal is recorded before an answer is looked for, so `asked` also holds the one that
  // found no answer. Throwing is what ends the call: the account is asked for again until it is
  // accepted, so a made-up return value could be rejected and asked for without end.
  std::string correctAccount(const std::string& proposal) override {
    asked.push_back(proposal);
    if (accounts.empty()) {
      ADD_FAILURE() << "unexpected account dialog for " << proposal;
      throw std::runtime_error("no account answer left");
    }
    std::string a = accounts.front();
    accounts.pop_front();
    return a;
  }
  // A failure here does not stop the test, so the date goes back unchanged and the code under test
  // carries on with it.
  Date correctDate(Date given) override {
    ADD_FAILURE() << "unexpected date dialog";
    return given;
  }
  // Answers are taken from the front, and one that is rejected is used up too; a test lists the
  // wrong accounts first and the accepted one last.
  std::deque<std::string> accounts;
  std::vector<std::string> asked;
};

// The defaults let a test name just the leading members: `{"FD", "7"}` is a live posting with
// amount 0 and no text.
struct Posting {
  std::string kind;
  std::string number;
  Decimal amount = Decimal(0);
  std::string text;
  bool deleted = false;
};

class EntryRules : public ::testing::Test {
 protected:
  EntryRules() {
    // The two kinds have different default accounts, 501.00/321.00 and 311.00/602.00, so a test
    // can tell from `Qmd` and `Qdal` whether a kind's defaults were taken.
    firm.add("doklady", {{{"druh", "FD"}, {"nazev", "Faktury došlé"}, {"pmd", "501.00"}, {"pdal", "321.00"}},
                         {{"druh", "FV"}, {"nazev", "Faktury vydané"}, {"pmd", "311.00"}, {"pdal", "602.00"}}});
    firm.table("stredi");
    SharedValues& v = s.values();
    // The login name must reach the stored row: the save test expects it in `jmeno`.
    v.set("qloginjm", std::string("NOVAK"));
    v.set("Qstre", std::string("12"));
  }

  db::Table& denik() { return firm.table("denik"); }

  // Stores the rows in one commit. A deleted one is marked before that commit, so it lies in the
  // file as a deleted row. The assertion leaves just this helper, and the calling test would run
  // on after a failed commit.
  void post(const std::vector<Posting>& rows) {
    db::Table& d = denik();
    for (const Posting& p : rows) {
      d.appendBlank();
      d.set("druhdok", p.kind);
      d.set("cisdokl", p.number);
      d.set("castka", p.amount);
      d.set("popis", p.text);
      d.set("datum", Date::ymd(2024, 3, 1));
      if (p.deleted) d.deleteRow();
    }
    ASSERT_TRUE(d.commit());
  }

  // A new pending row of the kind, as a caller appends it before the form opens.
  void newRow(const std::string& kind = {}) {
    // The row stays pending: until something commits it, `recno()` is negative and `onDisk()` does
    // not show it. Tests use both signs to tell a stored row from a typed one.
    denik().appendBlank();
    denik().set("druhdok", kind);
  }

  // The rows as stored, read by an opening of their own.
  struct Stored {
    // Texts are held trimmed, so expected rows can be written without padding. The defaulted
    // comparison covers the five members, and the order here is the order of the braces in the
    // expectations.
    std::string kind, number, text, md;
    Decimal amount;
    bool operator==(const Stored&) const = default;
  };
  // A second workspace does not see the pending changes of `denik()`, so what it reads was really
  // committed. Deleted rows do not appear, which the row counts in the leaving tests rely on.
  std::vector<Stored> onDisk() {
    db::Workspace other;
    db::Table& t = other.open(firm.dir / "denik.dbf", "d");
    std::vector<Stored> out;
    t.scan([&](db::Table& r) {
      out.push_back({std::string(text::trim(r.text("druhdok"))), std::string(text::trim(r.text("cisdokl"))),
                     std::string(text::trim(r.text("popis"))), std::string(text::trim(r.text("md"))),
                     r.number("castka")});
    });
    return out;
  }

  // `qmain` selects the installation whose special rules apply. Tests pass 0 for the ordinary
  // behaviour. The value stays set until the next call, also after a loop over customers has
  // ended.
  void atInstallation(int customer) { s.values().set("qmain", customer); }

  test::PostingFirm firm;
  Session& s = firm.s;
  Answers answers;
};

// ---- caption and masks ----------------------------------------------------------

TEST(EntryCaption, TheFirmsNameFollowsTenBlanksCutTo30Characters) {
  SharedValues v;
  v.set("Qfirma", std::string("Stavební společnost Novák a synové s.r.o."));
  // Accented letters count as one character: "Stavební " is 9, "společnost " brings it to 20,
  // "Novák " to 26, "a " to 28, and "sy" fills the 30.
  EXPECT_EQ(entryCaption(v), "Záznam v účetním deníku          Stavební společnost Novák a sy");
}

// A mask has three places, the dot and then the account length less four: 6 gives two places after
// the dot, 8 gives four, and 4 leaves the dot last. Read back, a field loses its outer blanks but
// keeps a trailing dot, and a lone dot, which is an empty masked field, becomes no account at all.
TEST(EntryAccounts, TheMaskAndTheFieldFollowTheAccountLength) {
  EXPECT_EQ(accountMask(6), "###.##");
  EXPECT_EQ(accountMask(8), "###.####");
  EXPECT_EQ(accountMask(4), "###.");
  EXPECT_EQ(accountOfField("311."), "311.");
  EXPECT_EQ(accountOfField(" 311.00 "), "311.00");
  EXPECT_EQ(accountOfField("."), "");
}

// ---- document numbers ------------------------------------------------------------

TEST_F(EntryRules, TheNumberFollowsTheHighestOfTheKind) {
  // Numbers must be compared by value: as text "7" would come after "12/2024" and the next FD
  // would be 8, not 13.
  post({{"FD", "7"}, {"FD", "12/2024"}, {"FD", "A3"},        // counted 7, 12 and 0
        {"FDX", "90"},                                       // another kind
        {"FO", "5"}, {"FO", "80", Decimal(0), "", true},     // deleted
        {"PD", "40"}, {"PDZ", "55"}, {"P", "70"}});          // kinds beginning with PD
  struct Case {
    const char* name;
    const char* kind;
    KindMatch match;
    const char* next;
  };
  const Case cases[] = {
      {"the value each number begins with; FDX does not count for FD", "FD", KindMatch::Exact, "13"},
      {"FD does not count for FDX either", "FDX", KindMatch::Exact, "91"},
      {"deleted rows do not count", "FO", KindMatch::Exact, "6"},
      {"a kind without rows starts at 1", "ZZ", KindMatch::Exact, "1"},
      {"kinds beginning with the kind", "PD", KindMatch::Prefix, "56"},
      {"the kind trimmed", " FO ", KindMatch::Exact, "6"},
      {"kinds that begin the kind: P counts for PD, PDZ does not", "PD", KindMatch::LeadingPart, "71"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row carries its kind before the draw, as in the forms. It has no number yet, so it adds
    // nothing to the highest one.
    newRow(c.kind);
    const NumberDraw d = drawDocumentNumber(denik(), c.kind, c.match);
    ASSERT_TRUE(d) << d.message;
    EXPECT_EQ(d.number, c.next);
    EXPECT_TRUE(d.storedNewRow);
    EXPECT_EQ(text::trim(denik().text("cisdokl")), c.next);
    // The draw commits the whole row, not just the number, so no change may be left pending.
    EXPECT_FALSE(denik().hasChanges());
    // The row is stored with its number: it does not count for the next case of its kind.
    denik().deleteRow();
    // The deletion has to be committed as well. FO is drawn twice: with the first 6 still live,
    // the case with blanks around the kind would get 7.
    ASSERT_TRUE(denik().commit());
  }
}

TEST_F(EntryRules, TheDrawnRowIsStoredAndTheJournalKeepsItsFilterRangeAndRow) {
  post({{"FD", "7", Decimal(10), "a"}, {"FO", "3", Decimal(20), "b"}});
  db::Table& d = denik();
  d.setOrder("druhdok");
  // The key is the kind padded to four characters followed by the number. With equal bounds the
  // range admits just the document FO 3, so the FD row that the draw must count lies outside the
  // range as well as outside the filter.
  const std::string fo = documentKey(text::padRight("FO", 4), "3");
  d.setKeyRange({fo, fo});
  d.setFilter([popis = d.field("popis")](const db::Row& r) { return text::trim(r.text(popis)) == "b"; });
  newRow("FD");
  d.set("popis", std::string("nový"));

  // The answer 8 shows that the draw looked past the range and filter and found FD 7; under them
  // it would see no FD row and start at 1.
  const NumberDraw first = drawDocumentNumber(d, "FD", KindMatch::Exact);
  ASSERT_TRUE(first) << first.message;
  EXPECT_EQ(first.number, "8");
  // A positive record number means the pending row has been stored. It is remembered to check that
  // the journal still stands on it after the count below.
  const std::int64_t drawn = d.recno();
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(d.keyRange().low, fo);
  ASSERT_TRUE(d.filter());
  EXPECT_EQ(d.countVisible(), 1u);  // the filter and range in force again: only b
  EXPECT_EQ(d.recno(), drawn);
  // The text typed before the draw is stored together with the number.
  EXPECT_EQ(onDisk().back(), (Stored{"FD", "8", "nový", "", Decimal(0)}));

  // Leaving the kind field again: the row's own number does not count.
  d.set("cisdokl", std::string("99"));
  // With its own 99 left out, the highest FD is again 7 and the draw returns 8. The row was stored
  // by the first draw, so this time it does not report a new row stored.
  const NumberDraw again = drawDocumentNumber(d, "FD", KindMatch::Exact);
  EXPECT_EQ(again.number, "8");
  EXPECT_FALSE(again.storedNewRow);
  EXPECT_EQ(onDisk().back().number, "8");
}

TEST_F(EntryRules, NoNumberIsProposedWhenItCannotBeDrawn) {
  // One more than 999999 is 1000000, which has seven digits.
  post({{"FD", "999999"}});
  newRow("FD");
  // The number typed beforehand shows that a failed draw empties the field and does not leave an
  // old number standing as if it had been drawn.
  denik().set("cisdokl", std::string("5"));
  const NumberDraw tooLong = drawDocumentNumber(denik(), "FD", KindMatch::Exact);
  EXPECT_EQ(tooLong.outcome, NumberDraw::Outcome::TooLong);
  EXPECT_EQ(tooLong.message, "Další číslo dokladu by mělo víc než šest číslic, zapište ho sami.");
  EXPECT_EQ(text::trim(denik().text("cisdokl")), "");
  EXPECT_LT(denik().recno(), 0);  // nothing stored

  // Another user holds the journal's lock.
  db::Workspace other;
  // A second workspace on the same file stands for the other user. It holds the lock to the end of
  // the test.
  db::Table& theirs = other.open(firm.dir / "denik.dbf", "d");
  ASSERT_TRUE(theirs.lockFile());
  // The short timeout makes the draw give up after 30 ms; the row is still the pending one from
  // the failed draw above.
  denik().setLockTimeout(std::chrono::milliseconds(30));
  const NumberDraw locked = drawDocumentNumber(denik(), "FV", KindMatch::Exact);
  EXPECT_EQ(locked.outcome, NumberDraw::Outcome::Locked);
  EXPECT_EQ(locked.message, kJournalLocked);
  EXPECT_LT(denik().recno(), 0);
  EXPECT_EQ(onDisk().size(), 1u);
}

// Each process opens the journal itself, draws a number for its own new row
// and stores the row; both wait for one signal, so they really draw at once.
TEST_F(EntryRules, TwoProcessesAddingAtOnceGetDifferentNumbers) {
  post({{"FD", "7"}});
  const std::filesystem::path folder = firm.dir.path();
  // Longer than the 20 seconds a drawer waits for the lock, so a drawer that fails to get it can
  // end with its own exit code before the parent stops waiting.
  constexpr std::chrono::milliseconds kWait{120000};
  // `ready` and `numbers` run from the children to the parent, `go` from the parent to the
  // children.
  test::Pipe ready, go, numbers;
  // Runs in the child. The exit code names the step that failed: 2 reporting ready, 3 waiting for
  // the signal, 4 the draw, 5 sending the number; 0 is success. Assertions are left to the parent,
  // where the test's result is kept.
  auto drawer = [&](const char* text) {
    // Each side closes the pipe ends it does not use. An open write end would keep a reader
    // waiting even after the other process has gone.
    ready.closeRead();
    go.closeWrite();
    numbers.closeRead();
    db::WorkspaceOptions o;
    // One drawer has to wait while the other holds the lock, so the timeout must be long enough
    // for a whole draw, also on a slow machine.
    o.lockTimeout = std::chrono::milliseconds(20000);
    db::Workspace ws(o);
    const data::TableSpec* layout = data::Catalogue::instance().find("denik");
    db::Table& d = ws.open(data::tableFile(*layout, folder), "denik");
    data::addCatalogueTags(d, *layout, 0);
    d.appendBlank();
    d.set("druhdok", std::string("FD"));
    d.set("popis", std::string(text));
    // Sent after the journal is open and the row filled in, so that little more than the draw
    // itself is left to do after the signal.
    if (!ready.send(1)) return 2;
    if (go.receive(kWait).status != test::Pipe::Status::Value) return 3;
    const NumberDraw n = drawDocumentNumber(d, "FD", KindMatch::Exact);
    if (!n) return 4;
    return numbers.send(static_cast<std::uint32_t>(std::stoul(n.number))) ? 0 : 5;
  };
  test::ChildProcess first([&] { return drawer("první"); });
  // Both children must be started before the parent closes its pipe ends, because the second one
  // needs them open too.
  test::ChildProcess second([&] { return drawer("druhý"); });
  ready.closeWrite();
  go.closeRead();
  numbers.closeWrite();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ready.receive(kWait).status, test::Pipe::Status::Value);
  // Sent twice because each child takes one value. Both have reported ready by now, so neither is
  // still opening the journal when the first one starts.
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  const auto s1 = first.wait(kWait);
  // Both children are waited for before either result is checked, so a failure of the first does
  // not leave the second unwaited.
  const auto s2 = second.wait(kWait);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s1, 0)) << test::ChildProcess::describe(s1);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s2, 0)) << test::ChildProcess::describe(s2);
  std::set<std::uint32_t> drawn;
  for (int i = 0; i < 2; ++i) {
    const test::Pipe::Received r = numbers.receive(kWait);
    ASSERT_EQ(r.status, test::Pipe::Status::Value);
    drawn.insert(r.value);
  }
  // FD 7 is the highest to begin with, so the draws give 8 and 9. Which child gets which is open,
  // hence a set; two equal numbers would leave it with one element.
  EXPECT_EQ(drawn, (std::set<std::uint32_t>{8, 9}));
  std::map<std::string, std::string> stored;
  for (const Stored& r : onDisk())
    if (!r.text.empty()) stored[r.text] = r.number;
  // The posting with number 7 has no text and is skipped above, so the two entries are the
  // children's rows.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_NE(stored["první"], stored["druhý"]);
  // The number a child reported must also be the one in its stored row, not just a value it was
  // given.
  EXPECT_EQ(drawn.count(static_cast<std::uint32_t>(std::stoul(stored["první"]))), 1u);
  EXPECT_EQ(drawn.count(static_cast<std::uint32_t>(std::stoul(stored["druhý"]))), 1u);
}

// ---- the job from the text ----------------------------------------------------------

TEST(JobFromText, TheJobNumberBeforeTheFirstBlankAndHyphen) {
  // The limit depends on the form: the journal form takes job numbers of up to 14 characters, the
  // view and document forms up to 10. One character too many gives no job; the text is not cut to
  // fit.
  struct Case {
    const char* text;
    EntryForm form;
    const char* job;  // nullptr: none
  };
  const Case cases[] = {
      {"Z12 - materiál", EntryForm::Journal, "Z12"},
      {"z12 - materiál", EntryForm::Journal, "Z12"},
      {"X12 - materiál", EntryForm::Journal, nullptr},     // not a job letter
      {"Z12- materiál", EntryForm::Journal, nullptr},      // no blank before the hyphen
      {"Z - materiál", EntryForm::Journal, nullptr},       // one character only
      {" Z12 - materiál", EntryForm::Journal, nullptr},    // does not begin with it
      {"V7 - a - b", EntryForm::Journal, "V7"},            // the first " -"
      {"4A -", EntryForm::View, "4A"},
      {"L2024/05 - x", EntryForm::Document, "L2024/05"},
      {"S1234567890123 - x", EntryForm::Journal, "S1234567890123"},  // 14 characters
      {"S12345678901234 - x", EntryForm::Journal, nullptr},          // 15
      {"Z123456789 - x", EntryForm::View, "Z123456789"},             // 10 on the view forms
      {"Z1234567890 - x", EntryForm::View, nullptr},                 // 11
      {"Z1234567890 - x", EntryForm::Document, nullptr},
      {"Z1234567890 - x", EntryForm::Journal, "Z1234567890"},
      {"zakázka č. 5 - x", EntryForm::Journal, "ZAKÁZKA Č. 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> job = jobNumberInText(c.text, c.form);
    if (!c.job) {
      EXPECT_FALSE(job);
      continue;
    }
    ASSERT_TRUE(job);
    // The job comes back in upper case, accented letters included, and padded to the 15 characters
    // that `Qzakazka` holds.
    EXPECT_EQ(*job, text::padRight(c.job, 15));
  }
}

TEST_F(EntryRules, TheJobIsTakenFromTheTextAndChecked) {
  firm.add("zakazky", {{{"zcislo", "Z12"}, {"znazev", "Stavba"}},
                       {{"zcislo", "z13"}, {"znazev", "Servis"}, {"zdatucuk", Date::ymd(2024, 2, 1)}}});
  SharedValues& v = s.values();
  // With this value false the text is not examined at all, as the end of the test shows.
  v.set("Qzakazky", true);
  using O = JobFromText::Outcome;
  // The last member differs by form. The journal form leaves the row's `ciszak` alone, while the
  // view and document forms write the job there, a closed one too; an unknown job is not written.
  // Job z13 is stored in lower case and must still be found as Z13.
  struct Case {
    const char* text;
    EntryForm form;
    O outcome;
    const char* job;
    std::string message;  // waits for OK; empty: none
    const char* ciszak;   // the row's job afterwards
  };
  // The job is shown as the shared value holds it, padded to 15 characters.
  const std::string z13 = text::padRight("Z13", 15), z99 = text::padRight("Z99", 15);
  // The closed message is worded differently on the journal and the view form, so both texts are
  // spelled out. The date in it is the job's `zdatucuk`.
  const Case cases[] = {
      {"Z12 - beton", EntryForm::Journal, O::Open, "Z12", "", ""},
      {"Z13 - servis", EntryForm::Journal, O::Closed, "Z13", "Tato zakázka " + z13 + " je již uzavřena  01.02.2024 !",
       ""},
      {"Z13 - servis", EntryForm::View, O::Closed, "Z13", "Tato zakázka " + z13 + " jej již uzavřena  01.02.2024 !",
       "Z13"},
      {"Z12 - beton", EntryForm::Document, O::Open, "Z12", "", "Z12"},
      {"Z99 - nic", EntryForm::View, O::Unknown, "Z99", "Takové číslo zakazky " + z99 + " neexistuje !", ""},
      {"X12 - beton", EntryForm::Journal, O::NoJob, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    newRow();
    // An old job is put in first, so that a text without a job can be seen to replace it with 15
    // blanks.
    v.set("Qzakazka", std::string("STARÁ"));
    if (!c.message.empty()) firm.dialogs.expect(c.message, Icon::Information, kOkButton, kOk);
    const JobFromText j = takeJobFromText(s, denik(), c.text, c.form);
    EXPECT_EQ(j.outcome, c.outcome);
    EXPECT_EQ(j.job, text::padRight(c.job, 15));
    EXPECT_EQ(v.text("Qzakazka"), text::padRight(c.job, 15));
    EXPECT_EQ(text::trim(denik().text("ciszak")), c.ciszak);
    // Fails if an expected message was not shown, so a case cannot pass on its outcome alone.
    EXPECT_TRUE(firm.dialogs.done());
    denik().revert();
  }
  // Without jobs tracked the text is not looked at.
  v.set("Qzakazky", false);
  v.set("Qzakazka", std::string("Z12"));
  EXPECT_EQ(takeJobFromText(s, denik(), "X1 - a", EntryForm::Journal).outcome, O::NotTracked);
  // When jobs are not tracked the shared job is kept, unlike the case of a text without a job,
  // which blanks it.
  EXPECT_EQ(v.text("Qzakazka"), "Z12");
}

// ---- accounts ------------------------------------------------------------------------

TEST(EntryAccounts, TheJobAccountCheckRunsOnCostsAndRevenuesOfAJob) {
  // The check needs jobs tracked and a job chosen. The answer is "N" for an account beginning with
  // 5 on the debit side and "V" for one beginning with 6 on the credit side; the same accounts on
  // the opposite side give none. A leading blank, as in " 518.", does not matter.
  SharedValues v;
  v.set("Qzakazky", true);
  v.set("Qzakazka", std::string("Z12"));
  struct Case {
    const char* account;
    Side side;
    EntryForm form;
    int customer;
    const char* check;  // nullptr: none
  };
  const Case cases[] = {
      {"501.00", Side::Debit, EntryForm::Journal, 0, "N"},
      {" 518.", Side::Debit, EntryForm::Document, 0, "N"},
      {"602.00", Side::Credit, EntryForm::Journal, 0, "V"},
      {"602.00", Side::Debit, EntryForm::Journal, 0, nullptr},
      {"501.00", Side::Credit, EntryForm::Journal, 0, nullptr},
      {"311.00", Side::Debit, EntryForm::Journal, 0, nullptr},
      {"501.00", Side::Debit, EntryForm::View, 0, nullptr},  // u2dezapf: only at ivb
      {"501.00", Side::Debit, EntryForm::View, kCustomerIvb, "N"},
      {"602.00", Side::Credit, EntryForm::View, kCustomerIvb, "V"},
      {"602.00", Side::Credit, EntryForm::Document, kCustomerDravoten, "V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.account) + " form " + std::to_string(static_cast<int>(c.form)));
    const auto side = jobCheckSide(v, c.account, c.side, c.form, c.customer);
    if (c.check)
      EXPECT_EQ(side, std::optional<std::string>(c.check));
    else
      EXPECT_FALSE(side);
  }
  // A job of 15 blanks is what `takeJobFromText` leaves when the text names none, and it must
  // count as no job.
  v.set("Qzakazka", std::string(15, ' '));
  EXPECT_FALSE(jobCheckSide(v, "501.00", Side::Debit, EntryForm::Journal, 0));
}

TEST_F(EntryRules, AnAccountAddedToTheJobKeepsACorrectionACorrection) {
  // The chart has 501.00 but the test enters "501.". No account answers are queued yet, so the
  // form must accept it without asking; a dialog would throw.
  firm.chart({"311.00", "501.00"});
  firm.add("zakazky", {{{"zcislo", "Z12"}}});
  SharedValues& v = s.values();
  v.set("Qzakazky", true);
  v.set("Qzakazka", text::padRight("Z12", 15));
  // False stands for a correction. Adding the account to the job must leave it false, or the form
  // would go on as if a posting were being added.
  v.set("Qpridej", false);
  // Job Z12 has no accounts of its own, so 501. is asked about; answering Yes writes it to
  // `zakucty`.
  firm.dialogs.expect(jobAccountQuestion("501."), Icon::Question, kYesNoCancel, kYes);
  EXPECT_EQ(acceptEntryAccount(s, "501.", Side::Debit, EntryForm::Journal, answers), "501.");
  EXPECT_EQ(firm.column("zakucty", "zucet"), (std::vector<std::string>{"501."}));
  EXPECT_FALSE(v.logical("Qpridej"));
  EXPECT_EQ(v.text("Qmd"), "501.");

  // An account the chart lacks is asked for until it has it.
  answers.accounts = {"312.99", "311.00"};
  EXPECT_EQ(acceptEntryAccount(s, ".", Side::Credit, EntryForm::Journal, answers), "311.00");
  // The empty field is proposed as three blanks and the dot, the form the mask gives it. The
  // rejected 312.99 then becomes the next proposal.
  EXPECT_EQ(answers.asked, (std::vector<std::string>{"   .", "312.99"}));
  EXPECT_EQ(v.text("Qdal"), "311.00");
}

// ---- opening and the kind steps --------------------------------------------------------

TEST_F(EntryRules, TheJournalKindStepProposesAccountsAndANumberOnlyInAddMode) {
  post({{"FD", "7"}});
  SharedValues& v = s.values();
  newRow();
  // The row's own 50 must not count: the highest other FD is 7, so the step proposes 8.
  denik().set("cisdokl", std::string("50"));
  KindStep k = journalKindStep(s, denik(), "FD", true);
  EXPECT_TRUE(k.accountsChanged);
  EXPECT_EQ(text::trim(v.text("Qmd")), "501.00");
  EXPECT_EQ(text::trim(v.text("Qdal")), "321.00");
  EXPECT_EQ(v.text("Qdruhdokl"), "FD");
  EXPECT_EQ(v.text("Qcisdokl"), "8");
  EXPECT_EQ(text::trim(denik().text("druhdok")), "FD");

  // A correction: only the kind value changes; the row gets its kind on save.
  post({{"FV", "3"}});
  // Moves to the FV row just posted, so that choosing FD differs from the kind stored there.
  denik().goBottom();
  // FD's default debit account is 501.00, so 311.00 still standing after the step proves that no
  // defaults were taken.
  v.set("Qmd", std::string("311.00"));
  k = journalKindStep(s, denik(), "FD", false);
  EXPECT_FALSE(k.numbered);
  EXPECT_EQ(v.text("Qmd"), "311.00");
  EXPECT_EQ(v.text("Qdruhdokl"), "FD");
  EXPECT_EQ(text::trim(denik().text("druhdok")), "FV");
  EXPECT_EQ(text::trim(denik().text("cisdokl")), "3");

  // No kind chosen: nothing happens.
  EXPECT_FALSE(journalKindStep(s, denik(), "  ", true).numbered);
  // A blank kind stops the step even in add mode, and the kind chosen before stays in the shared
  // value.
  EXPECT_EQ(v.text("Qdruhdokl"), "FD");
}

TEST_F(EntryRules, TheViewKindStepTakesDefaultsOnlyForARowWithoutAKind) {
  // FDZ 55 tells the ways of counting apart: at dravoten the kinds beginning with FD give 56,
  // while FD alone would give 41.
  post({{"FD", "40"}, {"FDZ", "55"}, {"FV", "9"}});
  SharedValues& v = s.values();
  struct Case {
    const char* name;
    int customer;
    const char* cameWith;    // the kind the new row came with
    const char* number;      // and its number
    const char* chosen;
    bool defaults;           // the kind's accounts were taken
    const char* rowNumber;   // the row's number afterwards
  };
  const Case cases[] = {
      {"without a kind: defaults, no number", 0, "", "7", "FD", true, ""},
      {"with a kind: accounts and number kept", 0, "FD", "40", "FD", false, "40"},
      {"dravoten, without a kind: the kinds beginning with it", kCustomerDravoten, "", "", "FD", true, "56"},
      {"dravoten, the kind it came with: number kept", kCustomerDravoten, "FD", "40", "FD", false, "40"},
      {"dravoten, another kind than it came with: a new number", kCustomerDravoten, "FD", "40", "FV", false, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    atInstallation(c.customer);
    newRow(c.cameWith);
    denik().set("cisdokl", std::string(c.number));
    denik().set("datum", Date::ymd(2024, 3, 2));
    // Must run before the kind step. It puts the kind the row came with into `Qdruhdokl`, where
    // the next line finds it.
    openViewEntry(s, denik(), true);
    EXPECT_EQ(v.text("Qdruhdokl"), c.cameWith);
    // Set after the opening, to accounts that neither kind has as defaults, so that any default
    // taken shows. Accounts and number are decided separately: in the last case FV gets a new
    // number but 548.00 stays.
    v.set("Qmd", std::string("548.00"));
    v.set("Qdal", std::string("379.00"));
    const KindStep k = viewKindStep(s, denik(), c.chosen, true);
    EXPECT_EQ(k.accountsChanged, c.defaults);
    EXPECT_EQ(text::trim(v.text("Qmd")), c.defaults ? "501.00" : "548.00");
    EXPECT_EQ(text::trim(denik().text("druhdok")), c.chosen);
    // `Qdruhdok` receives the kind chosen here; it is a different value from `Qdruhdokl`, checked
    // above for the kind the row came with.
    EXPECT_EQ(v.text("Qdruhdok"), c.chosen);
    EXPECT_EQ(text::trim(denik().text("cisdokl")), c.rowNumber);
    EXPECT_EQ(v.text("Qcisdokl"), c.rowNumber);
    // A drawn number means the row is already stored, so it has to be deleted and committed;
    // without a draw the row is still pending and a revert is enough.
    if (k.numbered) {
      ASSERT_TRUE(k.draw) << k.draw.message;
      denik().deleteRow();  // out of the way of the next case
      ASSERT_TRUE(denik().commit());
    } else {
      denik().revert();
    }
  }
}

TEST_F(EntryRules, TheViewFormsDateTheNewRowTodayUnlessDravotenHasADate) {
  SharedValues& v = s.values();
  // The shared centre is 7 and the row's is 3, so the result shows which one the opening used.
  v.set("Qstre", std::string("7"));
  for (int customer : {0, kCustomerDravoten}) {
    SCOPED_TRACE(customer);
    atInstallation(customer);
    newRow("FD");
    denik().set("datum", Date::ymd(2024, 1, 31));
    denik().set("stredisko", std::string("3"));
    openViewEntry(s, denik(), true);
    const bool kept = customer == kCustomerDravoten;
    EXPECT_EQ(denik().date("datum"), kept ? Date::ymd(2024, 1, 31) : s.today());
    EXPECT_EQ(v.text("Qstre"), kept ? "3" : "7");
    EXPECT_EQ(v.text("Qzakazka"), std::string(15, ' '));
    // Opening also moves the kinds table to the row's kind.
    EXPECT_EQ(text::trim(firm.table("doklady").text("druh")), "FD");
    denik().revert();
    // The dravoten turn leaves the row's centre 3 in the shared value, so it is set back.
    v.set("Qstre", std::string("7"));
  }
  // A new row keeps the job the view copied into it (the save writes `Qzakazka` back).
  newRow("FD");
  // From here on `qmain` is still dravoten, left by the last turn of the loop.
  denik().set("ciszak", std::string("Z12"));
  openViewEntry(s, denik(), true);
  EXPECT_EQ(v.text("Qzakazka"), "Z12" + std::string(12, ' '));
  denik().revert();
  // A correction takes the row's job and centre.
  post({{"FV", "1"}});
  denik().goBottom();
  denik().set("ciszak", std::string("Z12"));
  denik().set("stredisko", std::string("9"));
  openViewEntry(s, denik(), false);
  EXPECT_EQ(text::trim(v.text("Qzakazka")), "Z12");
  EXPECT_EQ(v.text("Qstre"), "9");
}

// ---- saving ---------------------------------------------------------------------------

TEST_F(EntryRules, TheSaveStoresThePostingAndTheNextStartsFromIt) {
  SharedValues& v = s.values();
  v.set("Qcstroje", std::string("000777"));  // left over from a correction
  // Appends the row that the lines below fill in. The `cstroje` value left over above must not
  // reach this new posting.
  prepareAdd(s, denik());
  v.set("Qstre", std::string("12"));  // as the centre field leaves it
  db::Table& d = denik();
  d.set("datum", Date::ymd(2024, 3, 4));
  d.set("cisdokl", std::string("20"));
  d.set("popis", std::string("Nájem"));
  d.set("castka", Decimal(500));
  d.set("stredisko", std::string("12"));
  d.set("vars", std::string("2024001"));
  d.set("blok", std::string("B1"));
  // The braces hold the kind, the debit account, the credit account and the job, here none.
  ASSERT_TRUE(saveJournalPosting(s, d, {"FD", "518.", "321.00", ""}, true));
  EXPECT_EQ(onDisk(), (std::vector<Stored>{{"FD", "20", "Nájem", "518.", Decimal(500)}}));
  EXPECT_EQ(text::trim(d.text("jmeno")), "NOVAK");
  EXPECT_EQ(d.get("kdy").dateTime(), s.now());
  EXPECT_EQ(text::trim(d.text("cstroje")), "");
  // The values from here on are what the add loop starts the next posting from, so they are set by
  // a save that succeeded; the locked save further down must leave them alone.
  EXPECT_EQ(v.date("Qdatum"), Date::ymd(2024, 3, 4));
  EXPECT_EQ(v.text("Qcisdokl"), "20");
  EXPECT_EQ(v.text("Qdruhdokl"), "FD");
  EXPECT_EQ(text::trim(v.text("zucel")), "Nájem");
  EXPECT_EQ(v.number("zcastka"), Decimal(500));
  EXPECT_EQ(text::trim(v.text("zmd")), "518.");
  EXPECT_EQ(text::trim(v.text("zvar")), "2024001");
  EXPECT_EQ(text::trim(v.text("zblok")), "B1");

  // The next posting: stored at once with the date, centre, kind and
  // number; the kept text only pending.
  ASSERT_TRUE(appendNextPosting(s, d, std::string("Nájem")));
  EXPECT_GT(d.recno(), 0);
  EXPECT_EQ(d.date("datum"), Date::ymd(2024, 3, 4));
  EXPECT_EQ(text::trim(d.text("stredisko")), "12");
  EXPECT_EQ(text::trim(d.text("popis")), "Nájem");
  // The text is set after the commit, so the row counts as changed while the file still has it
  // without text. Leaving now would remove this row again.
  EXPECT_TRUE(d.rowChanged());
  EXPECT_EQ(onDisk().back(), (Stored{"FD", "20", "", "", Decimal(0)}));
}

TEST_F(EntryRules, AtDravotenTheTotalIsTheSumOfTheDocumentsRows) {
  atInstallation(kCustomerDravoten);
  // None of these may count towards FD 13: another number, another kind with the same number, a
  // row without a number and a deleted row.
  post({{"FD", "1", Decimal(1000)}, {"FDX", "13", Decimal(70)}, {"FD", "", Decimal(5)}, {"FD", "13", Decimal(1), "", true}});
  SharedValues& v = s.values();
  // The filter hides all rows, so a total taken through it would be 0.
  denik().setFilter([](const db::Row&) { return false; });
  for (int amount : {100, 50}) {
    prepareAdd(s, denik());
    denik().set("cisdokl", std::string("13"));
    denik().set("castka", Decimal(amount));
    ASSERT_TRUE(saveJournalPosting(s, denik(), {"FD", "501.00", "321.00", ""}, true));
    // The row stored in advance adds nothing to the sum, so two saves of 100 and 50 give 150.
    ASSERT_TRUE(appendNextPosting(s, denik(), std::nullopt));
    denik().revert();
  }
  EXPECT_EQ(v.number("Qcastkazb"), Decimal(150));
  EXPECT_EQ(documentTotal(denik(), "FD", "13"), Decimal(150));
  EXPECT_EQ(documentTotal(denik(), "FD", "1"), Decimal(1000));
  EXPECT_EQ(denik().countVisible(), 0u);  // the filter is in force again
}

TEST_F(EntryRules, ASaveThatCannotBeStoredKeepsWhatWasTyped) {
  post({{"FD", "8"}});
  db::Table& d = denik();
  d.goBottom();
  d.set("castka", Decimal(250));
  d.set("popis", std::string("Oprava"));
  // Holds the text of an earlier posting; a failed save must not replace it with "Oprava".
  s.values().set("zucel", std::string("předchozí"));
  db::Workspace other;
  db::Table& theirs = other.open(firm.dir / "denik.dbf", "d");
  ASSERT_TRUE(theirs.lockFile());
  d.setLockTimeout(std::chrono::milliseconds(30));
  const StoreResult r = saveJournalPosting(s, d, {"FD", "501.00", "321.00", ""}, false);
  EXPECT_FALSE(r);
  // The message opens with the general sentence and then gives the reason, here that the journal
  // is locked.
  EXPECT_TRUE(r.message.starts_with(kPostingNotStored)) << r.message;
  EXPECT_NE(r.message.find("zamčena"), std::string::npos) << r.message;
  EXPECT_EQ(d.number("castka"), Decimal(250));
  // The row keeps its typed values as pending changes, which is why the second save below works
  // without typing them again.
  EXPECT_TRUE(d.rowChanged());
  EXPECT_EQ(s.values().text("zucel"), "předchozí");
  EXPECT_EQ(onDisk().back().amount, Decimal(0));

  theirs.unlockFile();
  ASSERT_TRUE(saveJournalPosting(s, d, {"FD", "501.00", "321.00", ""}, false));
  EXPECT_EQ(onDisk().back(), (Stored{"FD", "8", "Oprava", "501.00", Decimal(250)}));
}

TEST_F(EntryRules, TheViewSaveStoresTheCentreJobAndSymbolAndInACorrectionTheKind) {
  SharedValues& v = s.values();
  v.set("Qstre", std::string("5"));
  v.set("Qcstroje", std::string("123456"));
  // The row is a new FD one in both turns, and just the flag differs. When adding, the kind in the
  // row stays FD although FV is passed; in a correction the passed kind is written.
  for (bool add : {true, false}) {
    SCOPED_TRACE(add);
    newRow("FD");
    denik().set("cisdokl", std::string("4"));
    denik().set("vars", std::string("   77"));
    ASSERT_TRUE(saveViewPosting(s, denik(), {"FV", "311.00", "602.00", "Z12"}, EntryForm::View, add));
    EXPECT_EQ(text::trim(denik().text("druhdok")), add ? "FD" : "FV");
    // The leading blanks of the symbol are dropped and the field is filled up to 10 characters on
    // the right.
    EXPECT_EQ(denik().text("vars"), text::padRight("77", 10));
    EXPECT_EQ(text::trim(denik().text("ciszak")), "Z12");
    EXPECT_EQ(text::trim(denik().text("stredisko")), "5");
    EXPECT_EQ(text::trim(denik().text("cstroje")), "");  // only at dravoten
    EXPECT_EQ(v.text("Qdruhdok"), add ? "FD" : "FV");
    EXPECT_EQ(v.text("Qcisdokl"), "4");
    EXPECT_FALSE(denik().hasChanges());
  }
  atInstallation(kCustomerDravoten);
  newRow("FD");
  ASSERT_TRUE(saveViewPosting(s, denik(), {"FD", "311.00", "602.00", ""}, EntryForm::View, true));
  EXPECT_EQ(text::trim(denik().text("cstroje")), "123456");
  newRow("FD");
  // The document form leaves `cstroje` empty even at dravoten, where the view form has just stored
  // it.
  ASSERT_TRUE(saveViewPosting(s, denik(), {"FD", "311.00", "602.00", ""}, EntryForm::Document, true));
  EXPECT_EQ(text::trim(denik().text("cstroje")), "");
}

// ---- leaving ----------------------------------------------------------------------------

TEST_F(EntryRules, LeavingWithoutSavingLeavesNoEmptyPostingBehind) {
  // How the row came to be in the file, which decides whether leaving may remove it. The last one
  // stands for a stored row that the form did not add in advance.
  enum class Row { Pending, StoredByTheForm, StoredBySomeoneElse };
  struct Case {
    const char* name;
    bool add;
    Row row;
    bool typed;  // an amount typed and not saved
    Leave how;
    bool remains;
  };
  const Case cases[] = {
      {"Konec on a new pending row", true, Row::Pending, false, Leave::End, false},
      {"Storno on a new pending row", true, Row::Pending, true, Leave::Cancel, false},
      {"Konec on the next row stored in advance", true, Row::StoredByTheForm, false, Leave::End, false},
      {"Konec on the next row, typed into", true, Row::StoredByTheForm, true, Leave::End, false},
      {"Storno on the next row, typed into", true, Row::StoredByTheForm, true, Leave::Cancel, false},
      {"Konec on an untouched row someone else stored", true, Row::StoredBySomeoneElse, false, Leave::End, false},
      {"Storno on a row someone else stored", true, Row::StoredBySomeoneElse, true, Leave::Cancel, true},
      {"Storno of a correction", false, Row::StoredBySomeoneElse, true, Leave::Cancel, true},
  };
  // This posting must survive each case, so one remaining row means that the entry's row has gone.
  post({{"FD", "1", Decimal(10), "první"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newRow("FD");
    if (c.row != Row::Pending) {
      ASSERT_TRUE(denik().commit());
    }
    if (c.typed) denik().set("castka", Decimal(99));
    // The third argument says that the form itself stored the row in advance. Such a row goes even
    // when typed into, because the typing was not saved. A row stored by someone else goes on
    // Konec when it is empty, and stays on Storno.
    ASSERT_TRUE(leaveEntry(denik(), c.add, c.row == Row::StoredByTheForm, c.how));
    EXPECT_FALSE(denik().hasChanges());
    const std::vector<Stored> rows = onDisk();
    ASSERT_EQ(rows.size(), c.remains ? 2u : 1u);
    EXPECT_EQ(rows.front().text, "první");
    if (c.remains) {
      // The row stays but the typed 99 does not: leaving drops it, and the file keeps the amount
      // 0.
      EXPECT_EQ(rows.back().amount, Decimal(0));
      denik().goBottom();
      denik().deleteRow();
      ASSERT_TRUE(denik().commit());
    }
  }
}

TEST_F(EntryRules, ARemovalThatCannotBeStoredIsReportedAndTheRowStays) {
  newRow("FD");
  // The row must be in the file for its removal to need the journal's lock; a pending one could be
  // dropped without it.
  ASSERT_TRUE(denik().commit());
  db::Workspace other;
  db::Table& theirs = other.open(firm.dir / "denik.dbf", "d");
  ASSERT_TRUE(theirs.lockFile());
  denik().setLockTimeout(std::chrono::milliseconds(30));
  const StoreResult r = leaveEntry(denik(), true, true, Leave::End);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.message.starts_with(kEmptyRowNotRemoved)) << r.message;
  // The deletion that could not be stored is taken back too, so a later commit cannot carry it out
  // unnoticed.
  EXPECT_FALSE(denik().hasChanges());
  EXPECT_EQ(onDisk().size(), 1u);
}

}  // namespace
