// The job entry, the business case of a new job at `ivb`, and the job
// account entry with its checks.
#include "journal/job_entry.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "data/editions.h"
#include "journal/jobs.h"
#include "posting_firm.h"
#include "runtime/audit.h"
#include "runtime/dialogs.h"
#include "support/shell_command.h"

using namespace obr;
using namespace obr::journal;

namespace {

Value T(const char* s) { return Value(std::string(s)); }

// Stands in for the user who is asked for a chart account: answers leave the queue front to back,
// so the order in `accounts` is the order of the questions. Dates come back as given.
class ChartAnswers : public ValidationDialogs {
 public:
  std::deque<std::string> accounts;
  std::string correctAccount(const std::string&) override {
    // An empty queue throws, so a check that asks more often than the test planned ends at once
    // instead of looping on.
    if (accounts.empty()) throw std::runtime_error("no account answer left");
    std::string a = accounts.front();
    accounts.pop_front();
    return a;
  }
  Date correctDate(Date given) override { return given; }
};

// Puts the user `novak` into the session, whose name the audit lines and the business case must
// show. The tests drive the entry through session values and the current row of `zakazky`, then
// read the table, the audit file or the dialogs.
class JobEntry : public ::testing::Test, public test::PostingFirm {
 protected:
  JobEntry() {
    s.values().set("qloginjm", std::string("novak"));
    s.values().set("Qzakazky", true);
  }
  // Queues the message before the call that raises it; the text must match in full, with its
  // padding.
  void wait(const std::string& text) { dialogs.expect(text, Icon::Information, {kOk}, kOk); }
  // Reads the audit file as raw bytes and converts it to UTF-8, so that the Czech literals of the
  // tests can be searched in it. A file that does not exist yet reads as an empty text.
  std::string audit() {
    std::ifstream in(auditFile(s), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return text::toUtf8(ss.str());
  }
  // A new job typed in and saved.
  bool addJob(const char* number, const char* centre) {
    // The entry is opened first, so that the values and fields set below belong to the row it has
    // started. saveJob then takes the number from `qzakazka`, not from the row.
    startJobEntry(s, true);
    s.values().set("qzakazka", std::string(number));
    s.values().set("qstre", std::string(centre));
    s.values().set("qsr", businessCaseFolder(centre));
    // These four fields come back in the business case: `znazev` as OZNAKCE, `zobjednav` as EXTOB,
    // `znzakaz` as FIRMA and `zczakaz` as ZAKAZNIK.
    table("zakazky").set("znazev", T("Stavba"));
    table("zakazky").set("zobjednav", T("OBJ-7"));
    table("zakazky").set("znzakaz", T("Odběratel a.s."));
    table("zakazky").set("zczakaz", Value(Decimal(42)));
    return saveJob(s, true);
  }
  // A sales-task folder with its business cases, one case already there.
  std::filesystem::path casesIn(const char* folder) {
    // The local `dir` hides the fixture's member already in its own initializer, hence `this->`.
    const std::filesystem::path dir = this->dir.path() / folder;
    std::filesystem::create_directories(dir);
    db::Table& t = s.data().create(dir / "PRIPADY.DBF",
                                   {{"intob", db::FieldType::Character, 15},
                                    {"extob", db::FieldType::Character, 20},
                                    {"zakaznik", db::FieldType::Numeric, 6},
                                    {"firma", db::FieldType::Character, 40},
                                    {"typobjed", db::FieldType::Character, 2},
                                    {"datumob", db::FieldType::Date},
                                    {"datumpo", db::FieldType::Date},
                                    {"prijal", db::FieldType::Character, 10},
                                    {"oznakce", db::FieldType::Character, 40},
                                    {"mena", db::FieldType::Character, 3}},
                                   "cases");
    t.appendBlank();
    t.set("intob", T("OLD1"));
    t.commit();
    // Closed after the commit, so that the code under test has to find and open the table on disk
    // by itself.
    s.data().close("cases");
    return dir / "PRIPADY.DBF";
  }
};

TEST_F(JobEntry, ALongNumberIsCutAndItsPostingsCount) {
  // The posting carries all 15 characters while the job keeps ten, `ABCDEFGHIJ`. The 12 must still
  // reach the job's account, so the match cannot ask for equal full numbers.
  add("denik", {{{"ciszak", T("ABCDEFGHIJKLMNO")}, {"md", T("501.00")}, {"castka", Value(Decimal(12))}}});
  ASSERT_TRUE(addJob("ABCDEFGHIJKLMNO", "11"));
  db::Table& zakazky = table("zakazky");
  EXPECT_EQ(zakazky.text("zcislo"), "ABCDEFGHIJ");
  // addJob sets no date, so this one is filled in by the entry.
  EXPECT_EQ(zakazky.date("zdatzah"), Date::ymd(2024, 3, 15));
  EXPECT_FALSE(zakazky.hasChanges());
  // The audit line quotes the number as typed, all 15 characters, although the table holds the cut
  // one.
  EXPECT_NE(audit().find("novak Zápis-přidání do ZAKAZKY.DBF ABCDEFGHIJKLMNO 15.03.2024 střed.=11"), std::string::npos)
      << audit();
  add("zakucty", {{{"zcislo", T("ABCDEFGHIJ")}, {"zucet", T("501.00")}, {"nakvyn", T("N")}}});
  ASSERT_TRUE(computeJobActuals(s));
  table("zakucty").goTop();
  EXPECT_EQ(table("zakucty").number("zskut"), Decimal(12));

  // Correcting keeps the number and audits the correction.
  startJobEntry(s, false);
  EXPECT_EQ(s.values().text("qzakazka"), "ABCDEFGHIJ");
  ASSERT_TRUE(saveJob(s, false));
  // A corrected job is audited with its stored ten characters, padded to the width of 15 before
  // the date.
  EXPECT_NE(audit().find("novak Zápis-oprava do ZAKAZKY.DBF ABCDEFGHIJ      15.03.2024 střed.=11"), std::string::npos)
      << audit();
}

TEST_F(JobEntry, DuplicatesWarnWhateverCaseAndAnEmptyNumberToo) {
  add("zakazky", {{{"zcislo", T("ZK77")}, {"zstred", T("99")}}});
  db::Table& zakazky = table("zakazky");
  // The filter hides every row, ZK77 included, so a warning below proves that the search looks
  // past the selection of the list.
  zakazky.setFilter([](const db::Row&) { return false; });
  startJobEntry(s, true);
  // Remembered because the search must come back to the row being entered; fields set afterwards
  // would otherwise land in another job.
  const std::int64_t row = zakazky.recno();
  // A number not yet typed is 15 blanks, and the message quotes them all.
  wait(kDuplicateJob + std::string(15, ' '));
  EXPECT_TRUE(duplicateJobNumber(s, false));
  // Lower case here against `ZK77` in the table: the comparison ignores case, but the message
  // keeps the number as typed.
  s.values().set("qzakazka", std::string("zk77"));
  wait("Duplicitní číslo zakázkyzk77");
  EXPECT_TRUE(duplicateJobNumber(s, true));
  s.values().set("qzakazka", std::string("ZK78"));
  EXPECT_FALSE(duplicateJobNumber(s, false));
  EXPECT_EQ(zakazky.recno(), row);
  // Drops the row of the unfinished entry, leaving ZK77 alone once the filter is lifted.
  cancelRow(zakazky);
  zakazky.clearFilter();
  EXPECT_EQ(zakazky.countVisible(), 1u);
}

TEST_F(JobEntry, BusinessCaseOfANewJobAtIvb) {
  s.values().set("qmain", data::customer::ivb);
  const std::filesystem::path cases = casesIn("S6");
  ASSERT_TRUE(addJob("ZA100", "08"));
  // Centre 11 gets no case even at `ivb`: no message is expected here, and ZA101 must be absent
  // from the table below.
  ASSERT_TRUE(addJob("ZA101", "11"));
  // OLD1 is the case that casesIn has put there; the message gives the full path and the padded
  // number.
  wait("ZAKÁZKA " + cases.string() + "  OLD1            JE JIŽ VYTVOŘENA V PŘÍPADECH ");
  ASSERT_TRUE(addJob("OLD1", "08"));
  EXPECT_EQ(table("zakazky").countVisible(), 3u);  // the job is saved all the same

  // The cases are read by a separate Python script, so the check does not lean on the table code
  // that wrote them. Both paths are quoted to stay single arguments.
  const test::ShellOutcome r = test::runShell(
      "/usr/bin/python3 " +
          test::shellQuoted((std::filesystem::path(OBRATIN_SOURCE_DIR) / "tests/runtime/db/interop/read_dbf.py").string()) +
          " " + test::shellQuoted(cases.string()),
      dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("live\tINTOB=\"ZA100\"\tEXTOB=\"OBJ-7\"\tZAKAZNIK=42\tFIRMA=\"Odběratel a.s.\"\tTYPOBJED=\"ZA\"\t"
                       "DATUMOB=2024-03-15\tDATUMPO=2024-03-15\tPRIJAL=\"novak\"\tOZNAKCE=\"Stavba\"\tMENA=\"CZK\""),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("ZA101"), std::string::npos);
  EXPECT_NE(audit().find("novak Zápis-přidání do PRIPADY.DBF ZA100"), std::string::npos);
  EXPECT_EQ(businessCaseFolder("02"), "S2");
}

TEST_F(JobEntry, MissingCasesAreReportedAndTheJobStaysSaved) {
  s.values().set("qmain", data::customer::ivb);
  // No folder S2 has been created, so the table cannot be opened. saveJob reports this and still
  // returns true, since the job itself is stored.
  wait("Obchodní případy " + (dir.path() / "S2" / "pripady.dbf").string() +
       " nejsou k dispozici, případ zakázky nebyl vytvořen");
  ASSERT_TRUE(addJob("ZA200", "02"));
  EXPECT_EQ(table("zakazky").countVisible(), 1u);
}

TEST_F(JobEntry, AccountEntryWarnsLoopsOverTheChartAndStoresTheKind) {
  chart({"501.00", "518.02", "611.13"});
  add("zakazky", {{{"zcislo", T("J1")}}});
  add("zakucty", {{{"zcislo", T("J1")}, {"zucet", T("501.00")}, {"nakvyn", T("N")}}});
  ASSERT_TRUE(computeJobActuals(s));
  db::Table& zakucty = table("zakucty");
  ChartAnswers chartAnswers;

  zakucty.appendBlank();
  zakucty.set("zcislo", T("J1"));
  startJobAccountEntry(s, true);
  EXPECT_EQ(s.values().text("qmd"), std::string(9, ' '));
  // 518.02 is in the chart, so the warning is all that happens: the answer queue is empty and a
  // question would throw. The blanks around the account are trimmed from the result.
  wait(notInTemplateText("518.02"));
  EXPECT_EQ(checkJobAccountEntry(s, " 518.02 ", chartAnswers), "518.02");
  // An account the chart lacks holds the check until a chart account is given.
  wait(notInTemplateText("999.99"));
  // 888.88 is not in the chart either, so the check asks again and takes 611.13. The warning is
  // expected once, for the account first given.
  chartAnswers.accounts = {"888.88", "611.13"};
  EXPECT_EQ(checkJobAccountEntry(s, "999.99", chartAnswers), "611.13");
  EXPECT_TRUE(chartAnswers.accounts.empty());
  // 7 lies outside the options 1 to 4, and the kind is stored as a blank.
  s.values().set("qnenulo", 7);
  ASSERT_TRUE(saveJobAccount(s));
  // The test passes the checked account on to nothing; checkJobAccountEntry itself leaves it where
  // saveJobAccount finds it.
  EXPECT_EQ(zakucty.text("zucet"), "611.13");
  EXPECT_EQ(zakucty.text("nakvyn"), " ");

  // "Storno" of a new account leaves no row.
  zakucty.appendBlank();
  zakucty.set("zcislo", T("J1"));
  cancelRow(zakucty);
  // The rows left are 501.00 from the start and 611.13 saved above.
  EXPECT_EQ(zakucty.countVisible(), 2u);

  // Correcting an account warns of itself and goes through.
  zakucty.goTop();
  startJobAccountEntry(s, false);
  EXPECT_EQ(s.values().number("qnenulo"), Decimal(1));
  wait(alreadyInJobText("501.00"));
  EXPECT_EQ(checkJobAccountEntry(s, "501.00", chartAnswers), "501.00");
  ASSERT_TRUE(saveJobAccount(s));
  EXPECT_EQ(zakucty.text("nakvyn"), "N");
}

TEST(JobKinds, OptionsAndKinds) {
  EXPECT_EQ(kindOption("N"), 1);
  EXPECT_EQ(kindOption("V"), 2);
  EXPECT_EQ(kindOption("R"), 3);
  EXPECT_EQ(kindOption("U"), 4);
  EXPECT_EQ(kindOption(" "), 4);
  // Each option survives the way to its kind and back. A blank kind does not have an option of its
  // own: it shares 4 with `U`.
  for (int o = 1; o <= 4; ++o) EXPECT_EQ(kindOption(optionKind(o)), o);
  EXPECT_EQ(optionKind(0), " ");
  EXPECT_EQ(optionKind(5), " ");
}

}  // namespace

namespace {

// A job that cannot be stored says so in Czech and stays pending, so the
// next save stores it; nothing is audited before it is stored.
TEST_F(JobEntry, AFailedStoreIsReportedAndKeptPending) {
  // Fails writes to the jobs table alone and lets all other file access through. The path is
  // compared in upper case because the file name on disk may be in lower case.
  io = [](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && text::upper(path).ends_with("ZAKAZKY.DBF"))
      throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
  };
  wait("Změny v tabulce ZAKAZKY nelze uložit: Zápis selhal (" + data::tableFile(*data::Catalogue::instance().find("zakazky"), dir.path()).string() + ")");
  EXPECT_FALSE(addJob("ZK1", "11"));
  EXPECT_TRUE(table("zakazky").hasChanges());
  EXPECT_EQ(audit().find("ZK1"), std::string::npos);
  io = nullptr;
  // Saved again without a new startJobEntry: the row is still pending from the failed attempt.
  // Starting over would add a second row, and the column below must hold a single ZK1.
  ASSERT_TRUE(saveJob(s, true));
  EXPECT_FALSE(table("zakazky").hasChanges());
  EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"ZK1"}));
}

}  // namespace
