// The year transfer of open jobs from the previous year's folder, and the
// rebuild of the job tables' orders with their missing columns.
#include <gtest/gtest.h>

#include "journal/job_maintenance.h"
#include "posting_firm.h"
#include "runtime/db/error.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::journal;

namespace {

Value T(const char* s) { return Value(std::string(s)); }
Value D(const char* s) { return Value(Decimal::parse(s).value()); }

// This year 2025 of firm P2 with two jobs of its own (the session's tables
// are open already), its installation root ".../U2_2025/"; beside it
// ".../U2_2024/P2/" holds last year's jobs, accounts and journal of this
// firm, and ".../U2_2024/P1/" another firm's open job.
class JobTransfer : public ::testing::Test, public test::PostingFirm {
 protected:
  JobTransfer() : PostingFirm({"denik", "zakazky", "zakucty", "vzakucty"}) {
    s.values().set("QUCOBDOD", Date::ymd(2025, 1, 1));
    s.values().set("qroot", (drive.path() / "U2_2025").string() + "/");
    s.values().set("qdirfir", std::string("P2"));
    add("zakazky", {{{"zcislo", T("Z8")}, {"zdatzah", Value(Date::ymd(2024, 6, 1))}},    // listed afterwards
                    {{"zcislo", T("Z9")}, {"zdatzah", Value(Date::ymd(2025, 2, 1))}}});  // started this year
    last = drive.path() / "U2_2024" / "P2";
    otherFirm = drive.path() / "U2_2024" / "P1";
    for (const std::filesystem::path& folder : {last, otherFirm}) {
      std::filesystem::create_directories(folder);
      data::createMissingTables(data::Folder::Firm, folder, &clock);
    }
    write(otherFirm, "zakazky", {{{"zcislo", T("P1JOB")}, {"zdatzah", Value(Date::ymd(2024, 3, 1))}}});
    write(otherFirm, "zakucty", {{{"zcislo", T("P1JOB")}, {"zucet", T("501.05")}, {"nakvyn", T("N")}}});
    write("zakazky", {{{"zcislo", T("Z1")}, {"znazev", T("Stavba")}, {"zdatzah", Value(Date::ymd(2024, 3, 1))},
                       {"zpoznamka", T("jen loni")}},
                      {{"zcislo", T("Z2")}, {"zdatzah", Value(Date::ymd(2024, 3, 1))},
                       {"zdatucuk", Value(Date::ymd(2024, 12, 31))}},                         // closed
                      {{"zcislo", T("Z3")}, {"zdatzah", Value(Date::ymd(2025, 1, 5))}}});     // not before
    write("zakucty", {{{"zcislo", T("Z1")}, {"zucet", T("501.05")}, {"nakvyn", T("N")}, {"zplan", D("1000")},
                       {"zplanm", D("100")}, {"zskutm", D("90")}},
                      {{"zcislo", T("z1")}, {"zucet", T("602.00")}, {"nakvyn", T("V")}, {"zplan", D("5000")},
                       {"zplanm", D("400")}, {"zskutm", D("380")}},
                      {{"zcislo", T("Z1")}, {"zucet", T("611.13")}, {"nakvyn", T("N")}},
                      {{"zcislo", T("Z1")}, {"zucet", T("395.00")}, {"nakvyn", T("X")}, {"zplan", D("7")}},
                      {{"zcislo", T("Z2")}, {"zucet", T("501.05")}, {"nakvyn", T("N")}}});
    write("denik", {{{"ciszak", T("z1")}, {"md", T("501.05")}, {"dal", T("321.00")}, {"castka", D("300")}},
                    {{"ciszak", T("Z1")}, {"md", T("311.00")}, {"dal", T("602.00")}, {"castka", D("2000")}},
                    {{"ciszak", T("Z1")}, {"md", T("501.05")}, {"dal", T("602.00")}, {"castka", D("50")}},
                    {{"ciszak", T("Z1")}, {"md", T("521.00")}, {"dal", T("611.13")}, {"castka", D("80")}},
                    {{"ciszak", T("Z1")}, {"md", T("395.00")}, {"dal", T("395.00")}, {"castka", D("5")}},
                    {{"ciszak", T("Z2")}, {"md", T("501.05")}, {"dal", T("321.00")}, {"castka", D("999")}}});
  }

  void write(const char* name, const std::vector<data::SeedRow>& rows) { write(last, name, rows); }
  void write(const std::filesystem::path& folder, const char* name, const std::vector<data::SeedRow>& rows) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(name), folder), "w");
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    ASSERT_TRUE(t.commit().ok);
  }
  // Rows of a table on disk as "field field ...", in record order.
  static std::vector<std::string> rows(const std::filesystem::path& folder, const char* name,
                                       std::initializer_list<const char*> fields) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(name), folder), "r");
    std::vector<std::string> out;
    t.scan([&](db::Table& r) {
      std::string line;
      for (const char* f : fields) {
        if (!line.empty()) line += ' ';
        const Value v = r.get(f);
        line += v.isNumber() ? v.number().toString() : std::string(text::trim(v.text()));
      }
      out.push_back(line);
    });
    return out;
  }
  std::vector<std::string> accounts() {
    return rows(dir.path(), "zakucty", {"zcislo", "zucet", "zplan", "zskut", "zplanm", "zskutm"});
  }

  test::TempDir drive;
  std::filesystem::path last, otherFirm;
};

TEST_F(JobTransfer, AnOpenJobStartedBeforeThePeriodArrivesWithItsAccountsAndLastYearsActuals) {
  EXPECT_EQ(carryJobsOver(s), 1);
  // Actuals by the counted side: 501.05 debit 300 + 50, 602.00 credit 2000 + 50,
  // the wage account 611.13 credit 80, another kind nothing.
  const std::vector<std::string> carried = {"Z1 501.05 0 0 1000 350", "z1 602.00 0 0 5000 2050",
                                            "Z1 611.13 0 0 0 80", "Z1 395.00 0 0 7 0"};
  EXPECT_EQ(accounts(), carried);
  EXPECT_EQ(rows(last, "zakucty", {"zcislo", "zskut"}),
            (std::vector<std::string>{"Z1 350", "z1 2050", "Z1 80", "Z1 0", "Z2 0"}));
  // The job without its note; the list shows the open jobs started before the period.
  EXPECT_EQ(rows(dir.path(), "zakazky", {"zcislo", "znazev", "zpoznamka"}),
            (std::vector<std::string>{"Z8  ", "Z9  ", "Z1 Stavba "}));
  EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"Z8", "Z1"}));
  // The other firm's year is not read, nor written.
  EXPECT_EQ(rows(otherFirm, "zakucty", {"zcislo", "zskut"}), (std::vector<std::string>{"P1JOB 0"}));

  ASSERT_TRUE(finishJobTransfer(s));
  EXPECT_FALSE(s.data().isOpen(kPreviousJobs));
  EXPECT_FALSE(s.data().isOpen(kPreviousJobAccounts));
  EXPECT_FALSE(s.data().isOpen(kPreviousJournal));
  EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"Z8", "Z1"}));  // the filter stays
  // Last year's previous-period figures of kinds N and V.
  EXPECT_EQ(rows(dir.path(), "zakazky", {"zcislo", "zplanpmn", "zskutpmn", "zplanpmv", "zskutpmv"}),
            (std::vector<std::string>{"Z8 0 0 0 0", "Z9 0 0 0 0", "Z1 100 90 400 380"}));

  // A second run carries them again.
  EXPECT_EQ(carryJobsOver(s), 1);
  ASSERT_TRUE(finishJobTransfer(s));
  std::vector<std::string> twice = carried;
  twice.insert(twice.end(), carried.begin(), carried.end());
  EXPECT_EQ(accounts(), twice);
  EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"Z8", "Z1", "Z1"}));
}

TEST_F(JobTransfer, WithoutLastYearsFolderOrOneOfItsTablesNothingChanges) {
  const std::vector<std::string> jobsBefore = rows(dir.path(), "zakazky", {"zcislo"});
  const std::vector<std::string> lastBefore = rows(last, "zakucty", {"zcislo", "zskut"});
  // A root without a year has no previous year; nor has a year whose folder lacks this firm.
  s.values().set("qroot", drive.path().string() + "/");
  EXPECT_THROW(carryJobsOver(s), db::DbError);
  s.values().set("qroot", (drive.path() / "U2_2025").string() + "/");
  s.values().set("qdirfir", std::string("P3"));
  EXPECT_THROW(carryJobsOver(s), db::DbError);
  s.values().set("qdirfir", std::string("P2"));
  std::filesystem::remove(data::tableFile(*data::Catalogue::instance().find("zakazky"), last));
  EXPECT_THROW(carryJobsOver(s), db::DbError);
  for (std::string_view alias : {kPreviousJobs, kPreviousJobAccounts, kPreviousJournal})
    EXPECT_FALSE(s.data().isOpen(alias)) << alias;
  EXPECT_EQ(rows(dir.path(), "zakazky", {"zcislo"}), jobsBefore);
  EXPECT_TRUE(accounts().empty());
  EXPECT_EQ(rows(last, "zakucty", {"zcislo", "zskut"}), lastBefore);
  EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"Z8", "Z9"}));  // no filter
}

// This firm's folder in the previous year's root, its names found on disk
// whatever their letter case.
TEST(JobTransferFolder, LastYearIsThisFirmsFolderBesideTheRoot) {
  test::TempDir drive;
  test::ScriptedDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  s.values().set("qroot", (drive.path() / "U2_2025").string() + "/");
  s.values().set("qdirfir", std::string("P2"));
  EXPECT_EQ(previousYearFolder(s), drive.path() / "U2_2024" / "P2");
  std::filesystem::create_directories(drive.path() / "u2_2024" / "p2");
  EXPECT_EQ(previousYearFolder(s), drive.path() / "u2_2024" / "p2");
  // A firm kept in the root itself, and a root without a year.
  s.values().set("qdirfir", std::string());
  EXPECT_EQ(previousYearFolder(s), drive.path() / "u2_2024");
  s.values().set("qroot", drive.path().string() + "/");
  EXPECT_EQ(previousYearFolder(s), std::nullopt);
}

// ---- rebuild ---------------------------------------------------------------------

class JobRebuild : public ::testing::Test, public test::PostingFirm {
 protected:
  JobRebuild() : PostingFirm(std::vector<std::string>{}) {
    // A jobs table of an earlier release: no `znaklz`.
    const data::TableSpec& layout = *data::Catalogue::instance().find("zakazky");
    const std::filesystem::path file = data::tableFile(layout, dir.path());
    std::filesystem::remove(file);
    std::filesystem::remove(std::filesystem::path(file).replace_extension(".fpt"));
    std::vector<db::FieldDef> fields;
    for (const db::FieldDef& f : layout.fields)
      if (f.name != "znaklz") fields.push_back(f);
    {
      db::Workspace ws;
      db::Table& t = ws.create(file, fields, "old");
      for (const char* margin : {"3", "1", "2"}) {
        t.appendBlank();
        t.set("zcislo", T(margin));
        t.set("zmarze", D(margin));
      }
      EXPECT_TRUE(t.commit().ok);
    }
    for (const char* alias : {"zakazky", "zakucty", "vzakucty"}) table(alias);
  }
  std::vector<std::string> byMargin() {
    db::Table& t = s.data().get("zakazky");
    t.setOrder("zmarze");
    return column("zakazky", "zcislo");
  }
};

TEST_F(JobRebuild, AddsTheMissingColumnsAndTheMarginSortsAscendingUntilTheNextOpening) {
  EXPECT_EQ(byMargin(), (std::vector<std::string>{"3", "2", "1"}));
  rebuildJobOrders(s);
  db::Table& z = s.data().get("zakazky");
  EXPECT_TRUE(z.structure().has("znaklz"));
  EXPECT_TRUE(z.buffered());
  EXPECT_FALSE(z.exclusive());
  EXPECT_EQ(byMargin(), (std::vector<std::string>{"1", "2", "3"}));
  for (const char* tag : {"zcislo", "znazev", "zobjednav", "znzakaz", "zdatzah", "zrozdi", "zvyno", "zmarze"})
    EXPECT_TRUE(z.hasTag(tag)) << tag;
  EXPECT_TRUE(s.data().get("zakucty").hasTag("cisuc"));
  EXPECT_TRUE(s.data().get("vzakucty").hasTag("vucet"));
  // The firm opening builds the margin descending again.
  s.data().close("zakazky");
  table("zakazky");
  EXPECT_EQ(byMargin(), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(JobRebuild, ATableHeldByAnotherUserStopsItBeforeAnyChange) {
  // An opening of its own file, as another program's: only the last of the three is held.
  db::Workspace other;
  other.open(data::tableFile(*data::Catalogue::instance().find("vzakucty"), dir.path()), "held");
  EXPECT_THROW(rebuildJobOrders(s), db::DbError);
  // The jobs, taken first, were not changed, and all three are open shared again.
  EXPECT_FALSE(s.data().get("zakazky").structure().has("znaklz"));
  for (const char* alias : {"zakazky", "zakucty", "vzakucty"}) {
    ASSERT_TRUE(s.data().isOpen(alias)) << alias;
    EXPECT_FALSE(s.data().get(alias).exclusive()) << alias;
  }
  EXPECT_EQ(byMargin(), (std::vector<std::string>{"3", "2", "1"}));
}

}  // namespace
