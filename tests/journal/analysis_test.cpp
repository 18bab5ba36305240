// The monthly analysis: the general mode over a table another dBase program
// wrote, the further rows, the profit-and-loss mode over a firm folder's
// journal and chart, the missing-account question, failures that store
// nothing, refused expressions, earlier paths, the search and the month
// detail.

#include "journal/analysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/export.h"
#include "runtime/text.h"
#include "support/firm_folder.h"
#include "support/shell_command.h"
#include "runtime/support_scripts/readers.h"

namespace obr::journal::analysis {
namespace {

namespace fs = std::filesystem;

// Runs the monthly analysis against real tables in a temporary firm folder and compares the stored
// result rows to the cent. A test seeds source, chart or journal rows, appends a control row,
// passes it through the run and reads the result table back. Results stay in that table between
// runs of one test, so a later expectation often builds on an earlier run. Questions and messages
// have to be queued with the firm's dialogs before the run that raises them.
Decimal d(const char* text) { return *Decimal::parse(text); }

// One result row as stored: its trimmed name, months and running totals.
struct Result {
  // The stored name is padded to its field width, so the trailing blanks are cut before comparing.
  // Index 0 is January: m holds the single months, c the totals from January on, so c[11] is the
  // whole year.
  std::string name;
  std::array<Decimal, 12> m{}, c{};
  std::int64_t rec1 = 0, rec2 = 0;
};

// Holds one firm folder per test, with helpers that seed its tables and read the results. The
// result and control tables are opened first, so a test can append to either before anything has
// run.
class AnalysisTest : public ::testing::Test {
 protected:
  AnalysisTest() {
    firm.table("analyza");
    firm.table("ridanal");
  }

  db::Table& analyza() { return firm.table("analyza"); }
  db::Table& ridanal() { return firm.table("ridanal"); }

  // The source table written by the independent writer, in the firm folder.
  fs::path writeSource(const std::string& name = "ZDROJ.DBF") {
    // The file is made by a separate Python writer, so reading it does not depend on this engine's
    // own way of writing tables. A failed script is reported with its error output, but the path
    // is still returned and the test goes on.
    const fs::path file = firm.dir.path() / name;
    const fs::path writer = fs::path(OBRATIN_SOURCE_DIR) / "tests/journal/interop/write_analysis_source.py";
    const test::ShellOutcome r =
        test::runShell("/usr/bin/python3 " + test::shellQuoted(writer.string()) + " " + test::shellQuoted(file.string()),
                       firm.dir.path());
    EXPECT_EQ(r.status, 0) << "write_analysis_source.py failed (python3-dbf, scripts/setup):\n" << r.err;
    return file;
  }

  // Appends a control row (stored at once) and returns it as a run reads it.
  ControlRow control(const data::SeedRow& fields) {
    // The row has to be the current record when controlRow reads it, so it is read straight after
    // the append and before anything can move the table. Its record number is what the results
    // later keep in rec1 or rec2.
    db::Table& t = ridanal();
    t.appendBlank();
    for (const auto& [f, v] : fields) t.set(f, v);
    if (t.buffered()) EXPECT_TRUE(t.commit().ok);
    return controlRow(t);
  }
  // Name, path and condition are overwritten from the arguments. The three source fields are only
  // filled in where the caller gave none, so a test can put an expression such as "castka * kurz"
  // in place of the plain amount.
  ControlRow general(const std::string& name, const std::string& condition, const fs::path& source,
                     data::SeedRow more = {}) {
    more["název"] = name;
    more["cesta"] = source.string();
    more["podminky"] = condition;
    more.try_emplace("soubor", std::string("zdroj"));
    more.try_emplace("datum", std::string("datum"));
    more.try_emplace("castka", std::string("castka"));
    return control(more);
  }
  // The destination text VYSL together with a folder instead of a table file makes this a
  // profit-and-loss row. The slash at the end marks the path as a folder.
  ControlRow profitLoss(const std::string& name, const std::string& sign, const fs::path& folder) {
    return control({{"název", name}, {"cesta", folder.string() + "/"}, {"kamjeste", std::string("VYSL")},
                    {"znamenko", sign}});
  }

  RunResult run(const std::vector<ControlRow>& rows) { return runControlRows(firm.s, analyza(), rows); }

  // Reads the whole result table in name order, which leaves the table on that order and past its
  // last row. A filter still set on the table would hide rows here too, so a test that sets one
  // clears it first.
  std::vector<Result> results() {
    std::vector<Result> out;
    db::Table& t = analyza();
    t.setOrder("název");
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      Result r;
      r.name = std::string(text::trimRight(t.text("název")));
      for (int n = 0; n < 12; ++n) {
        r.m[static_cast<std::size_t>(n)] = t.number("m" + std::to_string(n + 1));
        r.c[static_cast<std::size_t>(n)] = t.number("c" + std::to_string(n + 1));
      }
      // The control row numbers are stored as decimals; one that does not fit a 64-bit integer
      // reads as 0, the same as none recorded.
      r.rec1 = t.number("rec1").toInt64().value_or(0);
      r.rec2 = t.number("rec2").toInt64().value_or(0);
      out.push_back(r);
    }
    return out;
  }
  // Takes the first match in name order, so a short start such as "501.00" also finds a row named
  // 501.002. Without a match the failure is recorded and an empty result returned, and the test
  // continues with zeros.
  Result result(const std::string& startOfName) {
    for (const Result& r : results())
      if (r.name.starts_with(startOfName)) return r;
    ADD_FAILURE() << "no result row " << startOfName;
    return {};
  }

  // Each entry is account, name and kind. The kind decides what the profit-and-loss mode does with
  // the account: N counts as a cost, V as revenue, and A is left out of the results.
  void chart(const std::vector<std::tuple<const char*, const char*, const char*>>& rows) {
    std::vector<data::SeedRow> seed;
    for (const auto& [account, name, kind] : rows)
      seed.push_back({{"ucet", std::string(account)}, {"nazev", std::string(name)}, {"druh", std::string(kind)}});
    firm.add("rozvrh", seed);
  }
  // Each entry is date, debit account, credit account and amount. All the rows carry the same
  // document, FP 000123, which the month detail shows again in its last column.
  void journal(const std::vector<std::tuple<Date, const char*, const char*, const char*>>& rows) {
    std::vector<data::SeedRow> seed;
    for (const auto& [date, md, dal, amount] : rows)
      seed.push_back({{"datum", date}, {"md", std::string(md)}, {"dal", std::string(dal)}, {"castka", d(amount)},
                      {"druhdok", std::string("FP")}, {"cisdokl", std::string("000123")}});
    firm.add("denik", seed);
  }

  test::FirmFolder firm;
};

// Years are not kept apart: a row counts in the month of its date whatever the year, unless the
// condition itself names one.
TEST_F(AnalysisTest, GeneralModeSumsMonthsOfAnyYearUnderItsCondition) {
  const fs::path source = writeSource();
  struct Case {
    const char* condition;
    const char* january;
    const char* march;
  };
  // The condition "castka > 100" takes 80.00 off January, from 230.00 to 150.00, and leaves March
  // alone. Adding year(datum) = 2024 empties January, so the 150.00 belongs to another year. The
  // last two cases show that "=" compares only up to the length of its right side.
  const Case cases[] = {
      {"", "230.00", "250.50"},                  // both Januaries; the deleted and the undated rows never
      {"castka > 100", "150.00", "250.50"},
      {"\"ABC\" $ popis", "150.00", "250.50"},
      {"castka > 100 and \"ABC\" $ popis and year(datum) = 2024", "0", "250.50"},
      {"jmeno = \"Nov\"", "230.00", "250.50"},   // "Novák" = "Nov" holds
      {"\"Nov\" = jmeno", "0", "0"},             // "Nov" = "Novák" does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    // Every case appends a new control row of the same name. The result row is found again and
    // filled anew, so no amounts of the previous condition remain in it.
    ASSERT_EQ(run({general("VYBER", c.condition, source)}).outcome, RunResult::Stored);
    const Result r = result("VYBER");
    EXPECT_EQ(r.m[0], d(c.january));
    EXPECT_EQ(r.m[1], Decimal());
    EXPECT_EQ(r.m[2], d(c.march));
    EXPECT_EQ(r.c[0], d(c.january));
    EXPECT_EQ(r.c[1], d(c.january));
    EXPECT_EQ(r.c[2], d(c.january) + d(c.march));
    EXPECT_EQ(r.c[11], d(c.january) + d(c.march));
    EXPECT_EQ(results().size(), 1u) << "the main row is found again by its first six characters";
  }
}

// The main row is computed first and then added to or subtracted from up to two further rows, each
// with its own sign. A further row that exists is changed, and one that does not is created.
TEST_F(AnalysisTest, FurtherRowsTakeTheMainRowsValuesWithTheirSigns) {
  const fs::path source = writeSource();
  analyza().appendBlank();
  analyza().set("název", db::Value("ZBYTEK"));
  analyza().set("m1", db::Value(d("1000")));
  // Only January's total is set and the later totals stay 0, which makes visible below how a
  // further row's totals are changed.
  analyza().set("c1", db::Value(d("1000")));
  const ControlRow row = general("PRODEJ", "", source,
                                 {{"kamjeste", std::string("ZBYTEK")}, {"znamenko", std::string("-")},
                                  {"kamjeste1", std::string("SOUCET")}, {"znamenko1", std::string("+")}});
  ASSERT_EQ(run({row}).outcome, RunResult::Stored);
  Result rest = result("ZBYTEK");
  EXPECT_EQ(rest.m[0], d("770.00"));
  EXPECT_EQ(rest.m[2], d("-250.50"));
  EXPECT_EQ(rest.c[0], d("770.00"));
  // Totals are taken over field by field and not summed again from the months: c3 was 0, so 0 -
  // 480.50 gives -480.50. Summing the months would have given 770.00 - 250.50 = 519.50.
  EXPECT_EQ(rest.c[2], d("-480.50"));
  EXPECT_EQ(rest.rec1, row.recno);
  EXPECT_EQ(result("SOUCET").m[0], d("230.00"));
  EXPECT_EQ(result("SOUCET").rec1, 0) << "the second further row does not record the control row";

  // The same control row again: the main row is replaced, while the further rows accumulate, so
  // SOUCET goes from 230.00 to 460.00 and its year from 480.50 to 961.00.
  ASSERT_EQ(run({row}).outcome, RunResult::Stored);
  const Result main = result("PRODEJ");
  EXPECT_EQ(main.m[0], d("230.00")) << "a second run fills the main row anew";
  EXPECT_EQ(main.c[11], d("480.50"));
  EXPECT_EQ(main.rec1, row.recno);
  EXPECT_EQ(main.rec2, 0);
  const Result second = result("SOUCET");
  EXPECT_EQ(second.m[0], d("460.00"));
  EXPECT_EQ(second.c[11], d("961.00"));
  EXPECT_EQ(results().size(), 3u);
}

// One control row yields a result row for each cost and revenue account of the chart, and its sign
// decides whether a later run adds to those rows or replaces them.
TEST_F(AnalysisTest, ProfitAndLossPerAccountWithItsSign) {
  chart({{"311.00", "Odběratelé", "A"}, {"501.00", "Spotřeba materiálu", "N"}, {"602.00", "Tržby z prodeje služeb", "V"}});
  // January gives 501.00 a debit of 1000.00 and a credit of 100.00, so 900.00 in costs. 602.00
  // gets 5000.00 in January and loses 200.00 in March of the year before, so its total from March
  // on is 4800.00.
  journal({{Date::ymd(2024, 1, 10), "501.00", "321.00", "1000.00"},
           {Date::ymd(2024, 1, 12), "321.00", "501.00", "100.00"},
           {Date::ymd(2024, 1, 20), "311.00", "602.00", "5000.00"},
           {Date::ymd(2023, 3, 5), "602.00", "311.00", "200.00"}});
  // Accounts missing from the chart are asked about (321.00 on both sides in January).
  for (int i = 0; i < 2; ++i)
    firm.dialogs.expect("Účet 321.00 není v účtovém rozvrhu, nebude započítán", Icon::Question, {"OK", "Storno"}, "OK",
                        std::string("Kontrola účtů"));
  const ControlRow plus = profitLoss("VYSLEDOVKA", "+", firm.dir.path());
  ASSERT_EQ(run({plus}).outcome, RunResult::Stored);
  // The result name is built in columns: the account padded to ten characters, the account's name
  // after it, and the control row's name from the 47th character.
  const std::string cost = text::padRight("501.00    Spotřeba materiálu", 46) + "VYSLEDOVKA";
  const std::string revenue = text::padRight("602.00    Tržby z prodeje služeb", 46) + "VYSLEDOVKA";
  std::vector<Result> rows = results();
  ASSERT_EQ(rows.size(), 2u) << "the asset account is not taken";
  EXPECT_EQ(rows[0].name, cost);
  EXPECT_EQ(rows[0].m[0], d("900.00")) << "costs: debit minus credit";
  EXPECT_EQ(rows[0].c[11], d("900.00"));
  EXPECT_EQ(rows[1].name, revenue);
  EXPECT_EQ(rows[1].m[0], d("5000.00")) << "revenues: credit minus debit";
  EXPECT_EQ(rows[1].m[2], d("-200.00")) << "the month of any year";
  EXPECT_EQ(rows[1].c[2], d("4800.00"));
  EXPECT_EQ(rows[0].rec1, plus.recno);

  // The chart keeps the last month's turnovers and the result account.
  db::Table& rozvrh = firm.table("rozvrh");
  // The seeded chart had no account 710.000000, so finding it shows that the run itself added the
  // result account to the firm's chart.
  rozvrh.setOrder("urzvhv");
  ASSERT_TRUE(rozvrh.seek("710.000000", true));
  EXPECT_EQ(text::trim(rozvrh.text("nazev")), "Vysledek hospodareni");

  // The questions come again with every run, so two answers are queued anew before each one.
  for (int i = 0; i < 2; ++i)
    firm.dialogs.expect("Účet 321.00 není v účtovém rozvrhu, nebude započítán", Icon::Question, {"OK", "Storno"}, "OK");
  ASSERT_EQ(run({plus}).outcome, RunResult::Stored);
  EXPECT_EQ(result("501.00").m[0], d("1800.00")) << "\"+\" twice doubles";
  EXPECT_EQ(result("602.00").c[11], d("9600.00"));

  // A second control row with the same name but no sign. Its accounts lead to the same result
  // rows, which now hold 1800.00 and 9600.00 from the two runs before.
  const ControlRow blank = profitLoss("VYSLEDOVKA", "", firm.dir.path());
  for (int i = 0; i < 2; ++i)
    firm.dialogs.expect("Účet 321.00 není v účtovém rozvrhu, nebude započítán", Icon::Question, {"OK", "Storno"}, "OK");
  ASSERT_EQ(run({blank}).outcome, RunResult::Stored);
  EXPECT_EQ(result("501.00").m[0], d("900.00")) << "a blank sign replaces";
  EXPECT_EQ(result("501.00").c[11], d("900.00"));
  // The first control row already stands in rec1, so a different one writing to the same result
  // row is recorded in rec2. The month detail later reads both.
  EXPECT_EQ(result("501.00").rec2, blank.recno);
  EXPECT_EQ(results().size(), 2u);
}

// Result rows are matched by the first six characters of their name, so 501.001 and 501.002 both
// lead to the row "501.00". At the end of a run, rows whose December total is zero are removed.
TEST_F(AnalysisTest, AccountsAgreeingInSixCharactersShareARowAndZeroRowsGo) {
  chart({{"501.001", "Materiál A", "N"}, {"501.002", "Materiál B", "N"}, {"518.00", "Služby", "N"},
         {"311.00", "Odběratelé", "A"}});
  journal({{Date::ymd(2024, 2, 1), "501.001", "311.00", "300.00"},
           {Date::ymd(2024, 2, 2), "501.002", "311.00", "50.00"},
           {Date::ymd(2024, 2, 3), "518.00", "311.00", "70.00"},
           {Date::ymd(2024, 4, 3), "311.00", "518.00", "70.00"}});
  // This row has 5.00 in March but a December total of 0. It does not belong to the control row
  // that runs, and it is still removed, because the December total alone decides.
  analyza().appendBlank();
  analyza().set("název", db::Value("NULOVY RADEK"));
  analyza().set("m3", db::Value(d("5")));
  analyza().set("c3", db::Value(d("5")));

  ASSERT_EQ(run({profitLoss("NAKLADY", "", firm.dir.path())}).outcome, RunResult::Stored);
  std::vector<Result> rows = results();
  ASSERT_EQ(rows.size(), 1u) << "518.00 nets to zero, and the other row's December total is zero";
  EXPECT_TRUE(rows[0].name.starts_with("501.002   Materiál B")) << rows[0].name;
  EXPECT_EQ(rows[0].m[1], d("50.00")) << "with a blank sign the later account replaces the earlier";

  ASSERT_EQ(run({profitLoss("NAKLADY", "+", firm.dir.path())}).outcome, RunResult::Stored);
  // The row starts at 50.00 from the run before and takes 300.00 and 50.00 from the two accounts,
  // 400.00 in all.
  EXPECT_EQ(result("501.00").m[1], d("50.00") + d("350.00")) << "with \"+\" both are added";
}

// An account missing from the chart is left out once the user agrees, and the account on the other
// side of the posting still counts.
TEST_F(AnalysisTest, MissingAccountIsAskedEveryMonthAndCancelStoresNothing) {
  chart({{"501.00", "Spotřeba materiálu", "N"}, {"321.00", "Dodavatelé", "P"}});
  journal({{Date::ymd(2024, 1, 5), "501.00", "999.99", "100.00"},
           {Date::ymd(2024, 2, 5), "501.00", "999.99", "40.00"}});
  const ControlRow row = profitLoss("VYSLEDOVKA", "", firm.dir.path());
  const std::string question = "Účet 999.99 není v účtovém rozvrhu, nebude započítán";
  firm.dialogs.expect(question, Icon::Question, {"OK", "Storno"}, "OK", std::string("Kontrola účtů"));
  firm.dialogs.expect(question, Icon::Question, {"OK", "Storno"}, "OK", std::string("Kontrola účtů"));
  ASSERT_EQ(run({row}).outcome, RunResult::Stored);
  Result cost = result("501.00");
  EXPECT_EQ(cost.m[0], d("100.00"));
  EXPECT_EQ(cost.m[1], d("40.00"));
  EXPECT_EQ(firm.dialogs.asked.size(), 2u) << "once in each month";

  // The copy is taken before the second run, so the comparison shows the stored rows untouched,
  // although January had already been agreed to and computed when February was cancelled.
  const std::vector<Result> before = results();
  firm.dialogs.expect(question, Icon::Question, {"OK", "Storno"}, "OK");
  firm.dialogs.expect(question, Icon::Question, {"OK", "Storno"}, "Storno");
  const ControlRow plus = profitLoss("VYSLEDOVKA", "+", firm.dir.path());
  EXPECT_EQ(run({plus}).outcome, RunResult::Cancelled);
  const std::vector<Result> after = results();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0].m, before[0].m) << "Cancel in the second month leaves the results as they were";
  EXPECT_EQ(after[0].rec2, 0);
}

// Control rows given together are stored together: a failure in a later row also discards what the
// earlier rows computed.
TEST_F(AnalysisTest, FailuresMidRunStoreNothingAndNameTheControlRow) {
  const fs::path source = writeSource();
  const ControlRow first = general("PRVNI", "", source);
  // No such table exists in the folder, so this row fails when its source is opened, after the
  // first row has been worked through.
  const ControlRow second = general("DRUHY RADEK", "", firm.dir.path() / "NENI.DBF");
  firm.dialogs.expectStarting("Řídicí řádek DRUHY RADEK: zdrojovou tabulku ", Icon::Information, {"OK"}, "OK");
  EXPECT_EQ(run({first, second}).outcome, RunResult::Failed);
  EXPECT_TRUE(results().empty()) << "the first row's results are not stored either";

  // The marked rows run in record order, all or nothing.
  ridanal().go(first.recno);
  ridanal().set("spustit", db::Value(true));
  ridanal().go(second.recno);
  ridanal().set("spustit", db::Value(true));
  firm.dialogs.expectStarting("Řídicí řádek DRUHY RADEK: zdrojovou tabulku ", Icon::Information, {"OK"}, "OK");
  EXPECT_EQ(runMarked(firm.s, analyza(), ridanal()).outcome, RunResult::Failed);
  EXPECT_TRUE(results().empty());
  // With the failing row no longer marked, the same call stores the first row's results, so it was
  // the second row alone that held them back.
  ridanal().go(second.recno);
  ridanal().set("spustit", db::Value(false));
  EXPECT_EQ(runMarked(firm.s, analyza(), ridanal()).outcome, RunResult::Stored);
  EXPECT_EQ(result("PRVNI").c[11], d("480.50"));
}

// An expression with an unknown name or the wrong kind of result stops the run with a message
// naming the control row, the field and, where there is one, the position in the text.
TEST_F(AnalysisTest, RefusedExpressionsAndRowsThatMakeNothing) {
  const fs::path source = writeSource();
  struct Case {
    const char* condition;
    const char* amount;
    const char* message;
  };
  // Positions count from 1: in "castka * kurz" the unknown field starts at 10, and in
  // "val(filetostr(...))" the function starts at 5. Names are reported in capitals. The last case
  // has no position, because the whole condition is of the wrong type.
  const Case cases[] = {
      {"neznam > 1", "castka", "Řídicí řádek CHYBA: Podmínky výběru, pozice 1: Neznámé pole NEZNAM"},
      {"", "castka * kurz", "Řídicí řádek CHYBA: Názvy vybíraných polí, pozice 10: Neznámé pole KURZ"},
      {"getenv('PATH') $ popis", "castka", "Řídicí řádek CHYBA: Podmínky výběru, pozice 1: Neznámá funkce GETENV"},
      {"", "val(filetostr('/etc/passwd'))", "Řídicí řádek CHYBA: Názvy vybíraných polí, pozice 5: Neznámá funkce FILETOSTR"},
      {"castka", "castka", "Řídicí řádek CHYBA: Podmínky výběru: podmínka musí dávat logickou hodnotu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ControlRow row = general("CHYBA", c.condition, source, {{"castka", std::string(c.amount)}});
    firm.dialogs.expect(c.message, Icon::Information, {"OK"}, "OK");
    EXPECT_EQ(run({row}).outcome, RunResult::Failed);
    const std::string prefix = "Řídicí řádek CHYBA: ";
    // The editor's check returns the same text as a string, without the control row's name in
    // front, so both places have to word a fault alike.
    EXPECT_EQ(checkExpressions(firm.s, row), std::string(c.message).substr(prefix.size())) << "at the editor's OK";
    EXPECT_TRUE(results().empty());
  }
  EXPECT_EQ(checkExpressions(firm.s, general("DOBRY", "castka > 1", source)), "");
  // An amount that fails on a row (the second: 80 - 80) stops the run, naming where.
  firm.dialogs.expect("Řídicí řádek NULA: Názvy vybíraných polí, pozice 8: Dělení nulou (záznam 2)",
                      Icon::Information, {"OK"}, "OK");
  // The second record's amount is 80, so the divisor is 0 there. This shows only while rows are
  // being read, so the message adds the record number, and position 8 is that of the division
  // sign.
  EXPECT_EQ(run({general("NULA", "", source, {{"castka", std::string("castka / (castka - 80)")}})}).outcome,
            RunResult::Failed);
  EXPECT_TRUE(results().empty());
  // A path that cannot be opened leaves only the syntax to check at the editor.
  EXPECT_EQ(checkExpressions(firm.s, general("JINDE", "cokoli > 1", firm.dir.path() / "NENI.DBF")), "");

  // A control row without a source path has nothing to compute. It counts as stored, not as
  // failed, so it does not hold back the other rows of a run.
  const ControlRow nothing = control({{"název", std::string("ROZVRH")}, {"kamjeste", std::string("ROZV")}});
  EXPECT_EQ(modeOf(nothing), Mode::Nothing);
  EXPECT_EQ(run({nothing}).outcome, RunResult::Stored);
  EXPECT_TRUE(results().empty());
}

// Text longer than 65536 characters is refused at the function that would make it, and the results
// of the earlier run stay.
TEST_F(AnalysisTest, AnOverlongTextFailsAtOnceNamingTheControlRowAndKeepsTheResults) {
  const fs::path source = writeSource();
  const ControlRow first = general("PRVNI", "", source);
  ASSERT_EQ(run({first}).outcome, RunResult::Stored);
  const Result before = result("PRVNI");
  ASSERT_EQ(before.c[11], d("480.50"));

  // 219 paddings of 99,999 characters joined in a condition (as a control
  // row reaches the run, beyond the width its field stores) and one in the
  // stored amount: each fails at its first padding, before any text is built.
  std::string joined = "PADR(popis,99999)";
  for (int i = 1; i < 219; ++i) joined += "+PADR(popis,99999)";
  ControlRow longCondition = general("DLOUHY", "", source);
  // The condition is set on the row in memory only, since its text is far longer than the table's
  // field. Built in full, the joined text would have 219 times 99,999 characters, almost 22
  // million.
  longCondition.podminky = "len(" + joined + ") > 0";
  // The limit holds for the amount as well as for the condition: 70000 is over 65536, and padl
  // starts at position 14 of this expression.
  const ControlRow longAmount = general("DLOUHA CASTKA", "", source, {{"castka", std::string("castka + len(padl(jmeno, 70000))")}});
  struct Case {
    const ControlRow& row;
    const char* message;
  };
  for (const Case& c : {Case{longCondition, "Řídicí řádek DLOUHY: Podmínky výběru, pozice 5: Text je delší než "
                                            "dovolených 65536 znaků (záznam 1)"},
                        Case{longAmount, "Řídicí řádek DLOUHA CASTKA: Názvy vybíraných polí, pozice 14: Text je delší "
                                         "než dovolených 65536 znaků (záznam 1)"}}) {
    SCOPED_TRACE(c.message);
    firm.dialogs.expect(c.message, Icon::Information, {"OK"}, "OK");
    EXPECT_EQ(run({first, c.row}).outcome, RunResult::Failed);
    const std::vector<Result> after = results();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, before.name);
    EXPECT_EQ(after[0].m, before.m);
    EXPECT_EQ(after[0].c, before.c);
  }
}

// A path from an earlier installation is carried over by its year and firm parts: the year selects
// the folder beside the current root, here U2_2024 beside U2_2025, and the rest is looked for
// inside it.
TEST(AnalysisPaths, EarlierPathsFindTheirYearAndFirmInThisInstallation) {
  test::TempDir dir;
  const fs::path root2025 = dir.path() / "OBRATIN" / "U2_2025";
  const fs::path firm2024 = dir.path() / "OBRATIN" / "U2_2024" / "P1";
  fs::create_directories(root2025);
  fs::create_directories(firm2024);
  const std::string root = root2025.string() + "/";
  EXPECT_EQ(sourcePath(root, "C:\\OBRATIN\\OBWIN\\2024\\P1\\"), fs::path(dir.path() / "OBRATIN" / "U2_2024/" / "P1"));
  // The firm folder is found without regard to case, p1 as P1, while the file name is kept as
  // written, even though no such file exists here.
  EXPECT_EQ(sourcePath(root, "c:\\data\\2024\\p1\\zdroj.dbf"),
            fs::path(dir.path() / "OBRATIN" / "U2_2024/" / "P1" / "zdroj.dbf"));
  EXPECT_EQ(sourcePath(root, "C:\\OBRATIN\\P1\\"), std::nullopt) << "no year folder";
  // A path that climbs with ".." gives no result, so it cannot lead out of the year folder it
  // names.
  EXPECT_EQ(sourcePath(root, "C:\\OBRATIN\\2024\\..\\P1\\"), std::nullopt);
  EXPECT_EQ(sourcePath(root, " /data/jinde/zdroj.dbf "), fs::path("/data/jinde/zdroj.dbf")) << "a chosen file as it is";
}

// The same mapping used by a whole run: the control row holds an old path, and the journal and
// chart are read from the folder of that year.
TEST_F(AnalysisTest, AnEarlierFirmFolderRunsOverThatYearsJournal) {
  const fs::path root2025 = firm.dir.path() / "U2_2025";
  const fs::path p1 = firm.dir.path() / "U2_2024" / "P1";
  fs::create_directories(root2025);
  fs::create_directories(p1);
  data::createMissingTables(data::Folder::Firm, p1, &firm.clock);
  {
    // The tables are filled in a workspace of their own, which closes at the end of the block. A
    // chart still open there would stop the run as in use.
    db::Workspace ws;
    db::Table& r = ws.open(db::findNoCase(p1, "ROZVRH.DBF"), "r", db::OpenMode{.buffered = true});
    r.appendBlank();
    r.set("ucet", db::Value("602.00"));
    r.set("nazev", db::Value("Tržby"));
    r.set("druh", db::Value("V"));
    r.appendBlank();
    r.set("ucet", db::Value("311.00"));
    r.set("druh", db::Value("A"));
    ASSERT_TRUE(r.commit().ok);
    db::Table& j = ws.open(db::findNoCase(p1, "DENIK.DBF"), "j", db::OpenMode{.buffered = true});
    j.appendBlank();
    j.set("datum", db::Value(Date::ymd(2024, 6, 30)));
    j.set("md", db::Value("311.00"));
    j.set("dal", db::Value("602.00"));
    j.set("castka", db::Value(d("1500")));
    ASSERT_TRUE(j.commit().ok);
  }
  // The old path is resolved against this root, so it has to be set before the run.
  firm.s.values().set("qroot", root2025.string() + "/");
  const ControlRow row = control({{"název", std::string("LONI")}, {"cesta", std::string("C:\\OBRATIN\\OBWIN\\2024\\P1\\")},
                                  {"kamjeste", std::string("VYSL")}, {"znamenko", std::string("+")}});
  ASSERT_EQ(run({row}).outcome, RunResult::Stored);
  EXPECT_EQ(result("602.00").m[5], d("1500.00"));
  // The earlier year's chart got its result account and June's result.
  db::Workspace ws;
  db::Table& r = ws.open(db::findNoCase(p1, "ROZVRH.DBF"), "r");
  // Stays false when the account is missing, so the test fails in that case too. The credit is 0
  // and not June's 1500.00, because the months are computed in turn and December comes last.
  bool result = false;
  for (bool ok = r.goTop(); ok; ok = r.skip(1))
    if (text::trim(r.text("ucet")) == "710.000000") result = r.number("dal") == Decimal();
  EXPECT_TRUE(result) << "December, the last month computed, has no result";
}

// The search is a filter on the result table. It changes what is shown, but must not change which
// rows a run can find.
TEST_F(AnalysisTest, SearchShowsNamesContainingTheTextAndRunsSeeEveryRow) {
  for (const char* name : {"ABC vybrané", "xabcx", "Jiné"}) {
    analyza().appendBlank();
    analyza().set("název", db::Value(name));
    // A December total other than zero keeps these rows: the run further down removes rows where
    // it is zero, and three are expected afterwards.
    analyza().set("c12", db::Value(d("1")));
  }
  auto shown = [&](const std::string& typed) {
    analyza().setFilter(nameSearch(typed, analyza().structure()));
    std::vector<std::string> out;
    for (bool ok = analyza().goTop(); ok; ok = analyza().skip(1)) out.emplace_back(text::trimRight(analyza().text("název")));
    return out;
  };
  EXPECT_EQ(shown(" abc "), (std::vector<std::string>{"ABC vybrané", "xabcx"}));
  EXPECT_TRUE(shown("   ").empty());
  // A run finds its row among those the search hides.
  const fs::path source = writeSource();
  // The last search was blank and hides every row. If the run looked through that filter, it would
  // miss "Jiné" and add a second row, making four instead of three.
  ASSERT_EQ(run({general("Jiné", "", source)}).outcome, RunResult::Stored);
  analyza().clearFilter();
  EXPECT_EQ(results().size(), 3u);
  EXPECT_EQ(result("Jiné").c[11], d("480.50"));

  // The export, read back by openpyxl.
  test::requireOpenpyxl(firm.dir.path());
  const fs::path book = firm.dir.path() / "analyza.xlsx";
  ASSERT_TRUE(exportTable(analyza(), book, &firm.clock).ok);
  const std::string read = test::readXlsx(book, firm.dir.path());
  EXPECT_NE(read.find("ABC vybrané"), std::string::npos) << read;
  // The amount has to arrive as a number cell and not as text, so that a spreadsheet can calculate
  // with it.
  EXPECT_NE(read.find("number 480.5"), std::string::npos) << read;
}

// The detail lists the postings behind one month of a result row, from the folders of the control
// rows that the row records.
TEST_F(AnalysisTest, MonthDetailListsTheFirstFolderThenTheSecondInDateOrder) {
  const fs::path other = firm.dir.path() / "P2";
  fs::create_directories(other);
  data::createMissingTables(data::Folder::Firm, other, &firm.clock);
  // Of these four postings two belong to the detail: August is another month and 518.00 another
  // account. 501.001 counts for the row 501.00 because six characters agree, and September 2023
  // counts because the year plays no part.
  journal({{Date::ymd(2024, 9, 20), "501.00", "321.00", "20.00"},
           {Date::ymd(2023, 9, 5), "321.00", "501.001", "5.00"},
           {Date::ymd(2024, 8, 5), "501.00", "321.00", "99.00"},
           {Date::ymd(2024, 9, 1), "518.00", "321.00", "77.00"}});
  {
    db::Workspace ws;
    db::Table& j = ws.open(db::findNoCase(other, "DENIK.DBF"), "j", db::OpenMode{.buffered = true});
    j.appendBlank();
    j.set("datum", db::Value(Date::ymd(2024, 9, 2)));
    j.set("md", db::Value("501.00"));
    j.set("dal", db::Value("211.00"));
    j.set("castka", db::Value(d("3")));
    ASSERT_TRUE(j.commit().ok);
  }
  const ControlRow own = profitLoss("A", "+", firm.dir.path());
  const ControlRow second = profitLoss("A", "+", other);
  analyza().appendBlank();
  analyza().set("název", db::Value("501.00    Spotřeba"));
  // The two record numbers lead to the folders and set their order. The posting of 2 September
  // 2024 therefore comes last: dates are sorted within a folder, not across both.
  analyza().set("rec1", db::Value(static_cast<long long>(own.recno)));
  analyza().set("rec2", db::Value(static_cast<long long>(second.recno)));

  const MonthDetail detail = monthDetail(firm.s, analyza(), ridanal(), 9);
  EXPECT_TRUE(detail.missing.empty());
  db::Table& t = firm.s.data().get(detail.alias);
  std::vector<std::string> lines;
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    lines.emplace_back(text::trimRight(t.date("datum").format() + " " + std::string(text::trim(t.text("md"))) + " " +
                                       std::string(text::trim(t.text("dal"))) + " " + t.number("castka").toString(2) +
                                       " " + std::string(text::trim(t.text("doklad")))));
  EXPECT_EQ(lines, (std::vector<std::string>{"05.09.2023 321.00 501.001 5.00 FP 000123",
                                             "20.09.2024 501.00 321.00 20.00 FP 000123", "02.09.2024 501.00 211.00 3.00"}));
  // The file name is taken while the table is still open, since closing it ends the table object
  // and erases the file. A relative name is completed with the firm folder.
  fs::path file = t.fileName();
  if (file.is_relative()) file = firm.dir.path() / file;
  ASSERT_TRUE(fs::exists(file));
  firm.s.data().close(detail.alias);
  EXPECT_FALSE(fs::exists(file)) << "the scratch table is erased when it closes";
}

// A chart in use elsewhere is reported as an exception and not as a failed outcome, so the
// caller's general handling of busy tables can offer another try.
TEST_F(AnalysisTest, AnotherFirmsChartInUseMeetsTheBusyHandling) {
  const fs::path other = firm.dir.path() / "P2";
  fs::create_directories(other);
  data::createMissingTables(data::Folder::Firm, other, &firm.clock);
  // A second workspace stands for another user and keeps the chart open until it is closed below.
  db::Workspace user;
  user.open(db::findNoCase(other, "ROZVRH.DBF"), "rozvrh");
  try {
    run({profitLoss("CIZI", "", other)});
    FAIL() << "the chart was taken while another user had it";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
  }
  EXPECT_TRUE(results().empty());
  user.close("rozvrh");
  EXPECT_EQ(run({profitLoss("CIZI", "", other)}).outcome, RunResult::Stored) << "tried again once it is free";
}

// Emptying needs the result table to itself for a moment, and afterwards it must be back in its
// usual state: shared, unbuffered and in name order.
TEST_F(AnalysisTest, EmptyingTakesTheResultsExclusively) {
  analyza().appendBlank();
  analyza().set("název", db::Value("STARY"));
  emptyResults(firm.s);
  // The table is looked up again after the emptying, which opens it anew, so a reference taken
  // before the call must not be used.
  db::Table& t = analyza();
  EXPECT_EQ(t.recordCount(), 0u) << "removed for good";
  EXPECT_TRUE(text::equalNoCase(t.order(), "název")) << t.order();
  EXPECT_FALSE(t.exclusive());
  EXPECT_FALSE(t.buffered());

  db::Workspace other;
  other.open(db::findNoCase(firm.dir.path(), "ANALYZA.DBF"), "analyza");
  try {
    emptyResults(firm.s);
    FAIL() << "the results were taken while another user had them";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
  }
  // The refusal must not leave the firm without its result table, as the screens and later runs go
  // on using it.
  EXPECT_TRUE(firm.s.data().isOpen("analyza")) << "open again for the firm";
}

}  // namespace
}  // namespace obr::journal::analysis
