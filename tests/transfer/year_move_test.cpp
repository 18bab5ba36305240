// Moving the firm's parameters and bank folders on to the new year.

#include "transfer/year_move.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transfer_folders.h"

namespace obr::transfer {
namespace {

using test::TransferFolders;

// A parameter row of type "T" keeps its value in valchar. The builders fill just the field of
// their own type, and the tests read the rows back by position, so the order of seeding matters.
data::SeedRow textParameter(const std::string& key, const std::string& value) {
  return {{"qnaz", key}, {"typ", "T"}, {"valchar", value}};
}
// Type "D" keeps its value in valdate, the field the year shift moves.
data::SeedRow dateParameter(const std::string& key, Date value) {
  return {{"qnaz", key}, {"typ", "D"}, {"valdate", value}};
}
// Type "N" keeps its value in valnum, where the tests of the rates look for it.
data::SeedRow numberParameter(const std::string& key, int value) {
  return {{"qnaz", key}, {"typ", "N"}, {"valnum", value}};
}

// The folders are passed as text with a closing slash, the same form as the paths given to
// transferYears below.
std::string folderText(const TransferFolders& f, const std::filesystem::path& folder) {
  return folder.string() + "/";
}

// The previous year is read from the root above the firm's folder, the next year from the new root
// itself, with either kind of slash. If one of the two roots names no year, there is no result at
// all, not half of one.
TEST(TransferYears, FromTheRootsOfBothFolders) {
  EXPECT_EQ(transferYears("/data/U2_2023/P1/", "/data/U2_2024/")->previous, 2023);
  EXPECT_EQ(transferYears("C:\\OBRATIN\\U2_2023\\P1\\", "/data/U2_2024/")->next, 2024);
  EXPECT_FALSE(transferYears("/data/firma/P1/", "/data/U2_2024/"));
  EXPECT_FALSE(transferYears("/data/U2_2023/P1/", "/data/nove/"));
}

TEST(YearShift, TextsAndDatesOfTheParametersMoveOnAndTheirSharedValuesFollow) {
  TransferFolders f;
  // The shift moves the previous year and the one before it on by one; 2020 is older and stays.
  // "od 2022 do 2023" holds both years and depends on the order of replacement: were 2022 replaced
  // first, its new 2023 would be moved again and the text would end as "od 2024 do 2024".
  f.add(f.next, "USERPAR1",
        {textParameter("qvypisy", "D:\\VYPISY\\2023\\"), textParameter("qstary", "archiv 2022"),
         textParameter("qoba", "od 2022 do 2023"), dateParameter("qdkonec", Date::ymd(2023, 12, 31)),
         dateParameter("qdzac", Date::ymd(2022, 3, 15)), dateParameter("qdstare", Date::ymd(2020, 5, 10))});
  shiftParameterYears(f.s, f.next, {2023, 2024});

  const test::Rows rows = f.rows(f.next, "USERPAR1");
  ASSERT_EQ(rows.size(), 6u);
  // The stored field is compared at its full width of 100, so the padding is checked here too; the
  // later rows are compared trimmed.
  EXPECT_EQ(rows[0].at("valchar").text(), text::padRight("D:\\VYPISY\\2024\\", 100));
  EXPECT_EQ(text::trimRight(rows[1].at("valchar").text()), "archiv 2023");
  EXPECT_EQ(text::trimRight(rows[2].at("valchar").text()), "od 2023 do 2024");
  EXPECT_EQ(rows[3].at("valdate").date(), Date::ymd(2024, 12, 31));
  EXPECT_EQ(rows[4].at("valdate").date(), Date::ymd(2023, 3, 15));
  EXPECT_EQ(rows[5].at("valdate").date(), Date::ymd(2020, 5, 10));
  // The shared values get the moved text without the padding of the field.
  EXPECT_EQ(f.s.values().text("qvypisy"), "D:\\VYPISY\\2024\\");
  EXPECT_EQ(f.s.values().text("qoba"), "od 2023 do 2024");
  EXPECT_EQ(f.s.values().date("qdkonec"), Date::ymd(2024, 12, 31));
  // A parameter that did not move is not put among the shared values.
  EXPECT_FALSE(f.s.values().exists("qdstare"));
}

TEST(YearShift, TheLeapDayBecomesTheLastDayOfFebruary) {
  TransferFolders f;
  // 2025 has no 29 February, so adding one to the year alone would give no valid date.
  f.add(f.next, "USERPAR1", {dateParameter("qdprest", Date::ymd(2024, 2, 29))});
  shiftParameterYears(f.s, f.next, {2024, 2025});
  EXPECT_EQ(f.rows(f.next, "USERPAR1")[0].at("valdate").date(), Date::ymd(2025, 2, 28));
}

TEST(NewYearRates, ByTransferAndYear) {
  struct Case {
    bool simplified;
    int year;
    bool withSecondBand;
    // The rows start at 15, 21 and 10. The simplified transfer to 2025 leaves them so, 2024 gives
    // 12, 21 and 99, and 2010 gives 10, 20 and 10.
    int reduced, basic, second;
  } cases[] = {
      {true, 2024, true, 12, 21, 99},  {true, 2024, false, 12, 21, 0}, {true, 2025, true, 15, 21, 10},
      {false, 2013, true, 15, 21, 10}, {false, 2024, true, 12, 21, 99}, {false, 2010, true, 10, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + (c.simplified ? " simplified" : " asked"));
    TransferFolders f;
    std::vector<data::SeedRow> rows{numberParameter("Qsazba1", 15), numberParameter("Qsazba2", 21)};
    // Without this row the expected second rate is not compared; the row count below shows that
    // the missing parameter is not added.
    if (c.withSecondBand) rows.push_back(numberParameter("QsazbaN", 10));
    f.add(f.next, "USERPAR1", rows);
    setNewYearRates(f.s, f.next, {c.year - 1, c.year}, c.simplified);
    const test::Rows stored = f.rows(f.next, "USERPAR1");
    ASSERT_EQ(stored.size(), rows.size());
    EXPECT_EQ(stored[0].at("valnum").number(), Decimal(c.reduced));
    EXPECT_EQ(stored[1].at("valnum").number(), Decimal(c.basic));
    if (c.withSecondBand) {
      EXPECT_EQ(stored[2].at("valnum").number(), Decimal(c.second));
    }
    // Unlike the shifted texts and dates, the new rates are written to the table only.
    EXPECT_FALSE(f.s.values().exists("Qsazba1"));
  }
}

TEST(BankFolders, OnlyTheFirmsAccountsMoveToTheNewYear) {
  TransferFolders f;
  // The accounts are picked by comparing their ico with this shared value; the second row belongs
  // to another firm and must keep 2023.
  f.s.values().set("qico", "12345678");
  f.add(f.nextRoot, "BUCTY",
        {{{"ico", "12345678"}, {"ubucet", "123/0100"}, {"uvpcesta", "D:\\VYPISY\\2023\\"},
          {"upucesta", "D:\\PRIKAZY\\2023\\2023\\"}},
         {{"ico", "87654321"}, {"ubucet", "999/0300"}, {"uvpcesta", "D:\\VYPISY\\2023\\"}}});
  moveBankFolders(f.s, f.nextRoot, {2023, 2024});
  const test::Rows rows = f.rows(f.nextRoot, "BUCTY");
  EXPECT_EQ(text::trimRight(rows[0].at("uvpcesta").text()), "D:\\VYPISY\\2024\\");
  // Only the first year in a path is replaced, so the second 2023 stays.
  EXPECT_EQ(text::trimRight(rows[0].at("upucesta").text()), "D:\\PRIKAZY\\2024\\2023\\");
  EXPECT_EQ(text::trimRight(rows[1].at("uvpcesta").text()), "D:\\VYPISY\\2023\\");
}

TEST(MoveParameters, QuestionDrivenAsksTwiceAndSetsTheRatesWhateverTheFirstAnswer) {
  TransferFolders f;
  f.s.values().set("qico", "12345678");
  f.add(f.next, "USERPAR1", {textParameter("qvypisy", "D:\\VYPISY\\2023\\"), numberParameter("Qsazba1", 15)});
  f.add(f.nextRoot, "BUCTY", {{{"ico", "12345678"}, {"uvpcesta", "D:\\VYPISY\\2023\\"}}});
  // Both questions offer these three buttons; the last argument of each expectation is the answer
  // given.
  const std::vector<std::string> ync{kYes, kNo, kCancel};
  f.dialogs.expect("Opravit uživatelské parametry podle minulého roku 2023 na 2024 ?", Icon::Question, ync, kNo)
      .expect("Opravit cesty v BUCTY starý rok 2023 na 2024 ?", Icon::Question, ync, kYes);
  moveParametersAsked(f.s, folderText(f, f.previous), f.next, folderText(f, f.nextRoot));

  const test::Rows params = f.rows(f.next, "USERPAR1");
  EXPECT_EQ(text::trimRight(params[0].at("valchar").text()), "D:\\VYPISY\\2023\\");
  // The No to the first question keeps the path at 2023, yet the rate still goes from 15 to 12.
  EXPECT_EQ(params[1].at("valnum").number(), Decimal(12));
  EXPECT_EQ(text::trimRight(f.rows(f.nextRoot, "BUCTY")[0].at("uvpcesta").text()), "D:\\VYPISY\\2024\\");
}

TEST(MoveParameters, SimplifiedDoesAllWithoutAskingAndNothingOutsideAYearRoot) {
  TransferFolders f;
  f.s.values().set("qico", "12345678");
  f.add(f.next, "USERPAR1", {textParameter("qvypisy", "D:\\VYPISY\\2023\\"), numberParameter("Qsazba1", 15)});
  f.add(f.nextRoot, "BUCTY", {{{"ico", "12345678"}, {"uvpcesta", "D:\\VYPISY\\2023\\"}}});

  // A previous folder outside a root named with its year tells no year: no
  // question, no change.
  moveParametersAsked(f.s, (f.dir / "stara" / "P1").string() + "/", f.next, folderText(f, f.nextRoot));
  // The simplified way must stop at the missing year as well, so the rate is still 15 after both
  // calls.
  moveParametersSimplified(f.s, (f.dir / "stara" / "P1").string() + "/", f.next, folderText(f, f.nextRoot));
  EXPECT_EQ(f.rows(f.next, "USERPAR1")[1].at("valnum").number(), Decimal(15));

  moveParametersSimplified(f.s, folderText(f, f.previous), f.next, folderText(f, f.nextRoot));
  const test::Rows params = f.rows(f.next, "USERPAR1");
  EXPECT_EQ(text::trimRight(params[0].at("valchar").text()), "D:\\VYPISY\\2024\\");
  EXPECT_EQ(params[1].at("valnum").number(), Decimal(12));
  EXPECT_EQ(text::trimRight(f.rows(f.nextRoot, "BUCTY")[0].at("uvpcesta").text()), "D:\\VYPISY\\2024\\");
  // This covers all three calls, the question-driven one without a year included.
  EXPECT_TRUE(f.dialogs.asked.empty());
}

}  // namespace
}  // namespace obr::transfer
