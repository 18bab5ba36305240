// Opening a register: its password (none, a digest, a clear password of
// earlier data that becomes a digest), the change of the password, the
// narrowing of the cash book and the cash texts, and the rules of the
// register definition.
#include "cash/registers.h"

#include <gtest/gtest.h>

#include "cash/cash_firm.h"
#include "runtime/db/workspace.h"
#include "support/child_process.h"
#include "support/files_holding.h"
#include "runtime/password_hash.h"

using namespace obr;
using namespace obr::cash;

namespace {

class Registers : public ::testing::Test {
 protected:
  test::CashFirm firm;
  Session& s = firm.s;
  db::Table& bpokl = firm.table("bpokl");
};

TEST_F(Registers, ARegisterWithoutPasswordIsAcceptedWithAnyEntry) {
  firm.addRegister("P1", "Hlavní pokladna");
  EXPECT_FALSE(hasPassword(bpokl));
  EXPECT_TRUE(checkPassword(s, bpokl, ""));
  EXPECT_TRUE(s.values().logical("qnavrat"));
  EXPECT_TRUE(firm.dialogs.statuses.empty());
}

TEST_F(Registers, AChangedPasswordIsStoredAsADigestAndChecked) {
  firm.addRegister("P1", "Hlavní pokladna");
  ASSERT_TRUE(changePassword(bpokl, "  tajne "));
  ASSERT_TRUE(bpokl.commit().ok);
  EXPECT_TRUE(text::trim(bpokl.text("kody")).starts_with("$argon2id$"));
  EXPECT_EQ(firm.fileBytes("bpokl").find("tajne"), std::string::npos);
  EXPECT_TRUE(hasPassword(bpokl));

  struct Case {
    const char* entry;
    bool accepted;
  };
  for (const Case& c : {Case{"tajne", true}, Case{" tajne ", true}, Case{"Tajne", false}, Case{"", false},
                        Case{"tajn", false}}) {
    SCOPED_TRACE(c.entry);
    firm.dialogs.statuses.clear();
    EXPECT_EQ(checkPassword(s, bpokl, c.entry), c.accepted);
    EXPECT_EQ(s.values().logical("qnavrat"), c.accepted);
    EXPECT_EQ(firm.dialogs.statuses, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{kWrongPassword});
  }

  // An empty entry removes the password.
  ASSERT_TRUE(changePassword(bpokl, "   "));
  ASSERT_TRUE(bpokl.commit().ok);
  EXPECT_FALSE(hasPassword(bpokl));
}

TEST_F(Registers, AClearPasswordOfEarlierDataOpensOnceAndIsADigestAfterwards) {
  firm.addRegister("P1", "Stará pokladna", Decimal(0), "abc");
  EXPECT_FALSE(checkPassword(s, bpokl, "abd"));
  EXPECT_EQ(text::trim(bpokl.text("kody")), "abc");  // a refusal changes nothing

  EXPECT_TRUE(checkPassword(s, bpokl, "abc"));
  EXPECT_FALSE(bpokl.hasChanges());  // stored at once
  const std::string stored(text::trim(bpokl.diskValue("kody").text()));
  EXPECT_TRUE(isPasswordHash(stored));
  EXPECT_TRUE(verifyPassword(stored, "abc"));
  // The next check compares digests; the clear text no longer stands in the field.
  EXPECT_TRUE(checkPassword(s, bpokl, "abc"));
  EXPECT_FALSE(checkPassword(s, bpokl, stored));
}

TEST_F(Registers, AClearPasswordOfEarlierDataStaysInNoFileOnceItIsADigest) {
  // Opened with it (made a digest), and changed to another.
  const std::string clear[] = {"Heslo-Pokladny-4711", "Jine-Heslo-0815"};
  for (int changed = 0; changed < 2; ++changed) {
    const std::string& password = clear[changed];
    SCOPED_TRACE(password);
    firm.addRegister(changed ? "P2" : "P1", "Stará pokladna", Decimal(0), password);
    // Rows changed in place since, as the other openings learn of them.
    bpokl.set("unazev", std::string("Hlavní pokladna"));
    ASSERT_TRUE(bpokl.commit().ok);
    bpokl.set("md", std::string("502.00"));
    ASSERT_TRUE(bpokl.commit().ok);
    ASSERT_EQ(test::filesHolding(firm.dir.path(), password), (std::vector<std::string>{".BPOKL.dbf.chg", "BPOKL.dbf"}));

    if (changed) {
      ASSERT_TRUE(changePassword(bpokl, "nove-heslo"));
      ASSERT_TRUE(bpokl.commit().ok);
    } else {
      ASSERT_TRUE(checkPassword(s, bpokl, password));
    }
    EXPECT_TRUE(isPasswordHash(std::string(text::trim(bpokl.diskValue("kody").text()))));
    EXPECT_EQ(test::filesHolding(firm.dir.path(), password), std::vector<std::string>{});
    // The other openings still see every change.
    db::Workspace other;
    db::Table& again = other.open(firm.dir.path() / "BPOKL.dbf", "bpokl");
    ASSERT_TRUE(again.goBottom());
    EXPECT_EQ(text::trim(again.text("unazev")), "Hlavní pokladna");
    EXPECT_TRUE(isPasswordHash(std::string(text::trim(again.text("kody")))));
  }
}

// A register whose row lies across a 4 KiB page boundary is rewritten
// under the rollback journal, one inside a page without it. Either way the
// former password (clear in earlier data) is in no file once the step that
// replaces it is stored: the program going on, or killed right after it.
TEST(RegisterPasswords, TheFormerPasswordStaysInNoFileWhereverTheRowLiesAndHoweverTheProgramEnds) {
  for (const bool across : {false, true})
    for (const bool opened : {true, false})  // made a digest as the register opens; changed to another
      for (const bool killed : {false, true}) {
        SCOPED_TRACE(std::string(across ? "across pages" : "inside a page") + (opened ? ", opened" : ", changed") +
                     (killed ? ", killed after the commit" : ""));
        test::CashFirm firm;
        db::Table& bpokl = firm.table("bpokl");
        const std::filesystem::path file = data::tableFile(*data::Catalogue::instance().find("bpokl"), firm.dir.path());
        auto password = [](int i) { return "Heslo-Pokladny-" + std::to_string(4700 + i); };
        for (int i = 1; i <= 40; ++i)
          firm.addRegister(std::string{static_cast<char>('A' + i / 10), static_cast<char>('0' + i % 10)}, "Pokladna",
                           Decimal(0), password(i));
        int r = 20;
        while (test::recordAcrossPages(file, r) != across) ++r;
        ASSERT_LE(r, 40);
        const std::string former = password(r);
        // The row changed in place since, as the other openings learn of it.
        ASSERT_TRUE(bpokl.go(r));
        bpokl.set("unazev", std::string("Hlavní pokladna"));
        ASSERT_TRUE(bpokl.commit().ok);
        ASSERT_FALSE(test::filesHolding(firm.dir.path(), former).empty());

        auto step = [&] {
          if (!bpokl.go(r)) return false;
          if (opened) return checkPassword(firm.s, bpokl, former);
          return changePassword(bpokl, "nove-heslo") && bpokl.commit().ok;
        };
        if (killed) {
          test::ChildProcess child([&] { return step() ? 0 : 1; });
          const std::optional<int> status = child.wait(std::chrono::seconds(60));
          ASSERT_TRUE(test::ChildProcess::exitedWith(status, 0)) << test::ChildProcess::describe(status);
        } else {
          ASSERT_TRUE(step());
        }
        EXPECT_EQ(test::filesHolding(firm.dir.path(), former), std::vector<std::string>{});
        db::Workspace other;
        db::Table& again = other.open(file, "bpokl");
        ASSERT_TRUE(again.go(r));
        EXPECT_TRUE(isPasswordHash(std::string(text::trim(again.text("kody")))));
        EXPECT_EQ(text::trim(again.text("unazev")), "Hlavní pokladna");
      }
}

TEST_F(Registers, OpeningNarrowsTheBookAndTheTextsToTheRegister) {
  firm.addRegister("P2", "Druhá");
  firm.addRegister("P1", "Hlavní");
  firm.add("poktex", {{{"nazev", std::string("Pro všechny")}, {"nazpok", std::string("")}, {"ucel", Decimal(1)}},
                      {{"nazev", std::string("Jen P2")}, {"nazpok", std::string("P2")}, {"ucel", Decimal(1)}},
                      {{"nazev", std::string("Jen P1")}, {"nazpok", std::string("P1")}, {"ucel", Decimal(1)}},
                      {{"nazev", std::string("Jiný účel")}, {"nazpok", std::string("")}, {"ucel", Decimal(2)}}});
  firm.addLines({{.reg = "P1", .number = "1"}, {.reg = "p2", .number = "1"}, {.reg = "P1", .number = "2"}});
  bpokl.goBottom();  // P1
  EXPECT_FALSE(openRegister(s, bpokl, firm.table("poklad"), firm.table("poktex")));
  EXPECT_EQ(s.values().text("qpozn"), "P1");
  EXPECT_EQ(text::trim(s.values().text("qnazpok")), "Hlavní");
  EXPECT_EQ(firm.shown("poktex", "nazev"), (std::vector<std::string>{"Pro všechny", "Jen P1"}));
  EXPECT_EQ(firm.shown("poklad", "oznaceni"), (std::vector<std::string>{"P1", "P1"}));

  bpokl.goTop();  // P2, whose rows were stored in small letters
  bpokl.set("valuty", true);
  EXPECT_TRUE(openRegister(s, bpokl, firm.table("poklad"), firm.table("poktex")));
  EXPECT_EQ(firm.shown("poktex", "nazev"), (std::vector<std::string>{"Pro všechny", "Jen P2"}));
  EXPECT_EQ(firm.shown("poklad", "oznaceni"), (std::vector<std::string>{"p2"}));
}

TEST_F(Registers, TheDefinitionRules) {
  struct Code {
    const char* typed;
    bool two;
    const char* stored;
  };
  for (const Code& c : {Code{"A", false, "A"}, Code{"a1", true, "A1"}, Code{" b2 ", true, "B2"},
                        Code{"ABC", false, "ABC"}, Code{"", false, ""}, Code{"čř", true, "ČŘ"}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(codeHasTwoCharacters(c.typed), c.two);
    EXPECT_EQ(registerCode(c.typed), c.stored);
  }

  firm.addRegister("A1", "První");
  const std::int64_t first = bpokl.recno();
  firm.addRegister("B2", "Druhá");
  const std::int64_t second = bpokl.recno();
  EXPECT_TRUE(codeTaken(bpokl, "a1", second));
  EXPECT_FALSE(codeTaken(bpokl, "A1", first));  // its own code
  EXPECT_FALSE(codeTaken(bpokl, "C3", 0));
  EXPECT_EQ(bpokl.recno(), second);
  bpokl.go(first);
  bpokl.deleteRow();
  ASSERT_TRUE(bpokl.commit().ok);
  EXPECT_FALSE(codeTaken(bpokl, "A1", second));  // a deleted register frees its code

  EXPECT_EQ(unknownAccountQuestion("999.99", 10),
            "Tento účet:999.99     neexistuje, přidat nebo vybrat účet z úč.rozvrhu?");
  EXPECT_EQ(unknownAccountQuestion("", 9), "Tento účet:          neexistuje, přidat nebo vybrat účet z úč.rozvrhu?");
}

}  // namespace
