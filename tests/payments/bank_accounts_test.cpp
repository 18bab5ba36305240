// The firm's bank accounts: the payer account, the day's order-file number,
// the banking settings' preparation, the private key part and the upgrade
// of an older firm's own account table.
#include "payments/bank_accounts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "payments/payment_firm.h"
#include "runtime/db/workspace.h"
#include "support/child_process.h"
#include "support/files_holding.h"
#include "support/temp_dir.h"

#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::payments;
namespace fs = std::filesystem;

namespace {

// Checks what is computed and stored for the firm's bank accounts in the table bucty: the payer
// account, the number of the day's order file, the banking settings, the hidden private key part,
// and the move of a firm's own older table into the shared one. The functions work on the current
// row, so the tests place the table on a row before each call. Stored results are compared with
// the values on disk, with a second opening or with the raw bytes of the files, not just with the
// row in memory.
TEST(PayerAccount, FromTheBankingAccountOrThePrintedOne) {
  struct Case {
    const char* uvpucet;
    const char* uvpbank;
    const char* ubucet;
    bool ok;
    const char* text;
    const char* prefix;
    const char* number;
    const char* bank;
  };
  const Case cases[] = {
      {"192000145399", "0800", "", true, "192000145399/0800", "000019", "2000145399", "0800"},
      {"", "", "19-2000145399/0800", true, "19-2000145399/0800", "000019", "2000145399", "0800"},
      {"", "", "2000145399/0800", true, "2000145399/0800", "      ", "2000145399", "0800"},
      {"", "", "CZ65080000001920001453", true, "CZ65080000001920001453", "      ", "", "CZ65"},
      {"", "", "19-2000145399/080", false, "", "", "", ""},
      {"", "", "0012345", false, "", "", "", ""},
      {"", "", "", false, "", "", "", ""},
  };
  test::PaymentFirm firm;
  db::Table& t = firm.table("bucty");
  t.appendBlank();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uvpucet) + c.ubucet);
    t.set("uvpucet", c.uvpucet);
    t.set("uvpbank", c.uvpbank);
    t.set("ubucet", c.ubucet);
    const std::optional<PayerAccount> a = payerAccount(t);
    ASSERT_EQ(a.has_value(), c.ok);
    if (!a) continue;
    EXPECT_EQ(a->text, c.text);
    EXPECT_EQ(a->prefix, c.prefix);
    EXPECT_EQ(a->number, c.number);
    EXPECT_EQ(a->bank, c.bank);
  }
  EXPECT_TRUE(isCrownAccount("    "));
  EXPECT_TRUE(isCrownAccount("CZK "));
  EXPECT_FALSE(isCrownAccount("EUR "));
}

// Runs the numbering on two accounts, one with a range in oddo and one without, with the clock set
// by hand. It then calls nextFileNumber() directly for a number that was typed in.
TEST(FileNumber, StartsEachDayAtTheRangeAndCountsOn) {
  test::PaymentFirm firm;
  firm.add("bucty", {{{"ubucet", "19-123456789/0100"}, {"ico", test::kFirmIco}, {"oddo", "816850"}},
                     {{"ubucet", "2000145399/0800"}, {"ico", test::kFirmIco}}});
  db::Table& t = firm.table("bucty");
  struct Step {
    int day;
    const char* number;
  };
  // The first value is the number of rows to skip from the top, so 0 is the account with the range
  // 816850 and 1 the account without one. The range starts each day at its first three digits,
  // 816, and counts on. Without a range the first number is blank, followed by 1 and 2,
  // right-aligned in three characters.
  for (const auto& [skip, steps] : {std::pair{0, std::vector<Step>{{5, "816"}, {5, "817"}, {5, "818"}, {6, "816"}}},
                                    std::pair{1, std::vector<Step>{{5, "   "}, {5, "  1"}, {5, "  2"}}}}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.number);
      firm.clock.set(DateTime(Date::ymd(2024, 3, step.day), 9, 0, 0));
      t.goTop();
      t.skip(skip);
      EXPECT_EQ(advanceFileNumber(firm.s, t), std::optional<std::string>(step.number));
      EXPECT_FALSE(t.hasChanges());  // stored at once
      EXPECT_EQ(t.diskValue("kodpor").text(), step.number);
      // The day is kept as six digits, day, month and year: 5 March 2024 is 050324. It is what
      // tells the next call whether to count on or to start again.
      EXPECT_EQ(t.diskValue("kdatpor").text(), step.day == 5 ? "050324" : "060324");
    }
  }
  // A number typed by hand for today goes on from there.
  EXPECT_EQ(nextFileNumber("816850", " 41", "050324", Date::ymd(2024, 3, 5)).kodpor, " 42");
  // The same number with the date of the day before is not continued; the range starts again at
  // 816.
  EXPECT_EQ(nextFileNumber("816850", " 41", "040324", Date::ymd(2024, 3, 5)).kodpor, "816");
}

TEST(BankingSettings, ArePreparedForBankingAccountsOnly) {
  test::PaymentFirm firm;
  firm.add("bucty", {{{"ubucet", "1/0100"}, {"uvpucet", "19123"}, {"uvpbank", "0100"}, {"uvpzprac", "I"},
                      {"ico", test::kFirmIco}},
                     {{"ubucet", "2/0800"}, {"uvpucet", "2000145399"}, {"uvpbank", "0800"}, {"uvpzprac", "B"},
                      {"ico", test::kFirmIco}},
                     {{"ubucet", "3/0300"}, {"uvpucet", "777"}, {"uvpbank", "0300"}, {"ico", test::kFirmIco}}});
  db::Table& t = firm.table("bucty");
  struct Case {
    const char* result;
    const char* oddo;
    const char* kodpob;
  };
  const Case cases[] = {{"", "816850", "180"}, {"", "      ", "   "}, {"777 nemá kód I nebo B", "", ""}};
  t.goTop();
  for (const Case& c : cases) {
    SCOPED_TRACE(t.text("ubucet"));
    EXPECT_EQ(prepareBankingSettings(firm.s, t), c.result);
    // Holds for the refused account as well: nothing is left pending in its row.
    EXPECT_FALSE(t.hasChanges());
    if (c.result[0] == '\0') {
      EXPECT_EQ(t.diskValue("ucet").text(), t.text("uvpucet"));
      EXPECT_EQ(t.diskValue("kodbanky").text(), t.text("uvpbank"));
      EXPECT_EQ(t.diskValue("oddo").text(), c.oddo);
      EXPECT_EQ(t.diskValue("kodpob").text(), c.kodpob);
    } else {
      // The refused account did not get its number copied to ucet.
      EXPECT_EQ(text::trim(t.text("ucet")), "");
    }
    // Keeps the table in step with the cases; the loop relies on goTop() before it.
    t.skip(1);
  }
}

TEST(BankKey, IsKeptUnreadableInItsWidth) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  const std::string stored = hideBankKey("A1B2C3", key);
  // The hidden form has to fit the field klics, which is six characters wide.
  EXPECT_EQ(text::length(stored), 6u);
  EXPECT_NE(stored, "A1B2C3");
  EXPECT_EQ(revealBankKey(stored, key), "A1B2C3");
  // A blank key part stays blank, so an account without one can still be told from an account that
  // has one.
  EXPECT_EQ(hideBankKey("      ", key), "      ");
  EXPECT_EQ(revealBankKey("", key), "");
}

// Replaces a key part and then searches every file of the folder for the bytes of the former one.
TEST(BankKey, AReplacedKeyStaysInNoFileOfTheFolder) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  test::TempDir dir;
  {
    // Made in a workspace of its own, which is gone at the end of the block, so the opening below
    // starts from the finished file.
    db::Workspace made;
    made.create(dir / "BUCTY.DBF", {{"ubucet", db::FieldType::Character, 30}, {"klics", db::FieldType::Character, 6}});
  }
  // Made a while ago, as a table the program opens is.
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "BUCTY.DBF").c_str(), times, 0), 0);
  db::Workspace ws;
  db::Table& t = ws.open(dir / "BUCTY.DBF");  // shared, as the program opens it
  t.appendBlank();
  t.set("ubucet", "19-123456789/0100");
  setBankKey(t, "Q7W8E9", key);
  ASSERT_TRUE(t.commit());
  // The row changed in place since, as other openings learn of it.
  t.set("ubucet", "19-123456789/0300");
  ASSERT_TRUE(t.commit());
  // The table gives UTF-8 text, while the search compares raw bytes, so the text is first put into
  // the file's own encoding.
  const std::string former = text::fromUtf8(text::trimRight(t.text("klics")));  // as the file holds it
  // Confirms that the search finds the former key in both files beforehand. Without this the empty
  // result at the end would prove nothing.
  ASSERT_EQ(test::filesHolding(dir.path(), former), (std::vector<std::string>{".BUCTY.DBF.chg", "BUCTY.DBF"}));
  setBankKey(t, "Z1X2C3", key);
  ASSERT_TRUE(t.commit());
  EXPECT_EQ(revealBankKey(text::trimRight(t.diskValue("klics").text()), key), "Z1X2C3");
  // Covers both places, the table itself and the change file beside it.
  EXPECT_EQ(test::filesHolding(dir.path(), former), std::vector<std::string>{});
}

// A key replaced in a row across a 4 KiB page boundary (rewritten under the
// rollback journal) or inside a page: the former cipher text is in no file,
// the program going on or killed right after the commit.
TEST(BankKey, TheFormerKeyStaysInNoFileWhereverTheRowLiesAndHoweverTheProgramEnds) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  // Four runs: the row inside a page or across two, and the program going on or ending right after
  // the commit.
  for (const bool across : {false, true})
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(across ? "across pages" : "inside a page") + (killed ? ", killed after the commit" : ""));
      test::TempDir dir;
      const fs::path file = dir / "BUCTY.DBF";
      {
        db::Workspace made;
        db::Table& t = made.create(file, {{"ubucet", db::FieldType::Character, 30}, {"klics", db::FieldType::Character, 6}});
        for (int i = 1; i <= 240; ++i) {
          t.appendBlank();
          t.set("ubucet", "19-" + std::to_string(100000 + i) + "/0100");
          // Every row gets a key part of its own, K10001 to K10240, so a match in the later search
          // points to the chosen row and not to a neighbour with the same key.
          setBankKey(t, "K" + std::to_string(10000 + i), key);
        }
        ASSERT_TRUE(t.commit());
      }
      const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
      db::Workspace ws;
      db::Table& t = ws.open(file);
      // A record takes 1 + 30 + 6 = 37 bytes, so the 121 rows from 120 to 240 span 4477 bytes,
      // more than one page of 4096. A page boundary therefore lies among them.
      int r = 120;
      while (test::recordAcrossPages(file, r) != across) ++r;
      // The search for a row has no end of its own, so this makes sure that it stopped at a row
      // the table has.
      ASSERT_LE(r, 240);
      // The row changed in place since, as other openings learn of it.
      ASSERT_TRUE(t.go(r));
      t.set("ubucet", "19-123456789/0300");
      ASSERT_TRUE(t.commit());
      const std::string former = text::fromUtf8(text::trimRight(t.text("klics")));  // as the file holds it
      ASSERT_FALSE(test::filesHolding(dir.path(), former).empty());
      // Kept as one function so that the same replacement runs either in this process or in the
      // child.
      auto step = [&] {
        if (!t.go(r)) return false;
        setBankKey(t, "Z1X2C3", key);
        return bool(t.commit());
      };
      if (killed) {
        // The child ends straight after the commit and reports it by its exit code, 0 for stored
        // and 1 for failed, as a failed expectation in there would not reach this process.
        test::ChildProcess child([&] { return step() ? 0 : 1; });
        const std::optional<int> status = child.wait(std::chrono::seconds(60));
        ASSERT_TRUE(test::ChildProcess::exitedWith(status, 0)) << test::ChildProcess::describe(status);
      } else {
        ASSERT_TRUE(step());
      }
      EXPECT_EQ(test::filesHolding(dir.path(), former), std::vector<std::string>{});
      db::Workspace other;
      db::Table& again = other.open(file);
      // Both commits must have survived: the new key part and the account number changed just
      // before it.
      ASSERT_TRUE(again.go(r));
      EXPECT_EQ(revealBankKey(text::trimRight(again.text("klics")), key), "Z1X2C3");
      EXPECT_EQ(text::trimRight(again.text("ubucet")), "19-123456789/0300");
    }
}

// An older firm folder with its own account table and banking settings.
class Upgrade : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "00112233445566778899aabbccddeeff";

  // Makes the firm's own table with five columns, without ico and without the banking settings. It
  // is closed again because run() opens the file exclusively.
  void olderTable(const std::vector<data::SeedRow>& rows) {
    db::Table& t = s.data().create(firm.firm() / "BUCTY.DBF",
                                   {{"ubanka", db::FieldType::Character, 16},
                                    {"ubucet", db::FieldType::Character, 22},
                                    {"upozn", db::FieldType::Character, 10},
                                    {"uvpucet", db::FieldType::Character, 22},
                                    {"klics", db::FieldType::Character, 6}},
                                   "older");
    for (const data::SeedRow& r : rows) {
      t.appendBlank();
      for (const auto& [f, v] : r) t.set(f, v);
    }
    ASSERT_TRUE(t.commit());
    s.data().close("older");
  }
  // Makes the older settings table with a single row. Its client number and file number are
  // expected in the accounts copied later, while its klicp shows up in none of them.
  void settingsTable(const fs::path& folder) {
    db::Table& t = s.data().create(folder / "KBPARIE.DBF",
                                   {{"ucet", db::FieldType::Character, 22},
                                    {"cklienta", db::FieldType::Character, 10},
                                    {"nazev", db::FieldType::Character, 20},
                                    {"oddo", db::FieldType::Character, 6},
                                    {"klicp", db::FieldType::Character, 6},
                                    {"kodbanky", db::FieldType::Character, 4},
                                    {"kodpob", db::FieldType::Character, 3},
                                    {"kodpor", db::FieldType::Character, 3},
                                    {"kdatpor", db::FieldType::Character, 6}},
                                   "kb");
    t.appendBlank();
    for (const auto& [f, v] : data::SeedRow{{"ucet", "19123"}, {"cklienta", "K77"}, {"nazev", "Provozní"},
                                            {"oddo", "816850"}, {"klicp", "PEVNA"}, {"kodbanky", "0100"},
                                            {"kodpob", "180"}, {"kodpor", " 12"}, {"kdatpor", "040324"}})
      t.set(f, v);
    ASSERT_TRUE(t.commit());
    s.data().close("kb");
  }
  // The table is handed to oprbanka() opened exclusively under the name bucty. Both older tables
  // must be closed afterwards, as their files are to be removed.
  void run() {
    db::OpenMode exclusive;
    exclusive.exclusive = true;
    s.data().open(firm.firm() / "BUCTY.DBF", "bucty", exclusive);
    oprbanka(s, kKey);
    EXPECT_FALSE(s.data().isOpen("bucty"));
    EXPECT_FALSE(s.data().isOpen("kbparie"));
  }
  // The root table as dbfread sees it.
  std::string rootAsRead() {
    test::requireDbfread(firm.root());
    return test::readDbf(firm.root() / "BUCTY.DBF", firm.root());
  }
  // Gives each row as ico|ubucet|upozn|cklienta|kodpor|key part, with blanks trimmed, so " 12"
  // reads as 12. The key part is revealed with kKey.
  std::vector<std::string> rootRows() {
    db::Table& t = s.data().open(firm.root() / "BUCTY.DBF", "check");
    std::vector<std::string> rows;
    t.scan([&](db::Table& r) {
      rows.push_back(std::string(text::trim(r.text("ico"))) + "|" + std::string(text::trim(r.text("ubucet"))) +
                     "|" + std::string(text::trim(r.text("upozn"))) + "|" + std::string(text::trim(r.text("cklienta"))) +
                     "|" + std::string(text::trim(r.text("kodpor"))) + "|" +
                     revealBankKey(text::trimRight(r.text("klics")), kKey));
    });
    s.data().close("check");
    return rows;
  }

  test::PaymentFirm firm;
  // Refers into `firm`, which is declared first and so exists by the time the reference is bound.
  Session& s = firm.s;
};

TEST_F(Upgrade, CopiesTheFirmsNewAccountsWithTheOlderSettings) {
  // The shared table already has one account of this firm and one of another firm. The other
  // firm's account has the number 555/0300, which the older table uses too.
  firm.add("bucty", {{{"ubucet", "19-123/0100"}, {"ico", test::kFirmIco}},
                     {{"ubucet", "555/0300"}, {"ico", "99999999"}, {"upozn", "cizí"}}});
  // Frees the name bucty, under which run() opens the firm's own table.
  s.data().close("bucty");
  olderTable({{{"ubucet", "19-123/0100"}, {"upozn", "starý"}},
              {{"ubucet", "555/0300"}, {"upozn", "první"}, {"klics", "TAJNY"}},
              {{"ubucet", "555/0300"}, {"upozn", "druhý"}},
              {{"ubucet", "777/0800"}, {"uvpucet", "777"}}});
  settingsTable(firm.firm());
  run();
  // 19-123/0100 was there for this firm and stays as it was, without the older note. 555/0300
  // belonged to another firm only, so it is added, and of its two older rows the first one counts.
  // 777/0800 is new. Only the added rows receive the client number and the file number from the
  // settings.
  EXPECT_EQ(rootRows(), (std::vector<std::string>{"12345678|19-123/0100||||", "99999999|555/0300|cizí|||",
                                                  "12345678|555/0300|první|K77|12|TAJNY",
                                                  "12345678|777/0800||K77|12|"}));
  EXPECT_FALSE(fs::exists(firm.firm() / "BUCTY.DBF"));
  EXPECT_FALSE(fs::exists(firm.firm() / "KBPARIE.DBF"));
  const std::string read = rootAsRead();
  EXPECT_NE(read.find("UPOZN=\"první\""), std::string::npos) << read;
  EXPECT_NE(read.find("CKLIENTA=\"K77\""), std::string::npos) << read;
  // rootRows() reveals TAJNY with the key, yet another reader of the same file must not find it
  // there.
  EXPECT_EQ(read.find("TAJNY"), std::string::npos) << "the private key part lies in the clear";
}

TEST_F(Upgrade, MakesAMissingRootTableFromTheOlderStructure) {
  // With no shared table, one has to be made from the columns of the firm's own.
  fs::remove(firm.root() / "BUCTY.DBF");
  const fs::path exchange = firm.root() / "banka";
  fs::create_directories(exchange);
  s.values().set("qprpath", exchange.string() + "/");
  settingsTable(firm.firm());  // not looked at while the exchange folder is set
  settingsTable(exchange);
  olderTable({{{"ubucet", "777/0800"}}});
  run();
  EXPECT_EQ(rootRows(), (std::vector<std::string>{"12345678|777/0800||K77|12|"}));
  EXPECT_FALSE(fs::exists(exchange / "KBPARIE.DBF"));
  // The settings in the firm's folder are removed as well, although those in the exchange folder
  // were the ones used.
  EXPECT_FALSE(fs::exists(firm.firm() / "KBPARIE.DBF"));
  const std::string read = rootAsRead();
  // KDATPOR is a column that the older table did not have, while UBUCET keeps the 22 characters it
  // had there.
  EXPECT_NE(read.find("field KDATPOR C 6 0"), std::string::npos) << read;
  EXPECT_NE(read.find("field UBUCET C 22 0"), std::string::npos) << read;
}

}  // namespace
