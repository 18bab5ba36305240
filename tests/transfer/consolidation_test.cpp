// The consolidation of member firms into their central firm: who is a
// member, the chart's balances account by account, the books appended, a
// member lacking a table.
#include "transfer/consolidation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "data/catalogue.h"
#include "data/installation.h"
#include "data/tables.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "transfer/year_tables.h"

using namespace obr;
using namespace obr::transfer;
namespace fs = std::filesystem;

namespace {

const FixedClock kClock{DateTime(Date::ymd(2026, 3, 2), 9, 0, 0)};
const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

// One row of the firm list. The mark " A " of P1 has spaces round it on purpose: it must still
// match the plain "A" of its members.
struct Firm {
  const char* folder;
  const char* group;
  bool centre;
};

// A small installation of six firms whose books start empty, with P1 as the current firm. The
// session holds pointers to the dialogs and works on files in the temporary folder, so both are
// declared before it and outlive it.
class Consolidation : public ::testing::Test {
 protected:
  Consolidation() {
    data::createInstallation(root, 'P', &kClock);
    // The centre P1 stands second: one member before it, one after, a firm
    // of another group, one without a mark and a second centre of "A".
    const Firm firms[] = {{"P2", "A", false}, {"P1", " A ", true}, {"P3", "A", false},
                          {"P4", "B", false}, {"P5", "", false},   {"P6", "A", true}};
    {
      // A workspace for the setup alone; its block ends before the session opens the same list of
      // firms.
      db::Workspace ws;
      db::Table& list = ws.open(table("U2USER", root), "u");
      for (const Firm& f : firms) {
        EXPECT_TRUE(data::createFirmFolder(root, f.folder));
        list.appendBlank();
        list.set("qdirfir", std::string(f.folder));
        list.set("qfirma", std::string("Firma ") + f.folder);
        list.set("qoznfir", std::string(f.group));
        list.set("qcentr", f.centre);
        EXPECT_TRUE(list.commit().ok);
        for (const char* book : {"rozvrh", "odfa", "dofa", "denik"}) {
          // Emptying a table with zap needs it opened exclusively. The alias is closed each time
          // so that the next book can use it.
          db::Table& t = ws.open(table(book, root / f.folder), "b", {.exclusive = true});
          t.zap();
          ws.close("b");
        }
      }
    }
    s.values().set("qroot", root.string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qmain", 99);
    // The tests get the list from the session's own data, the same table that u2ximc is called
    // with.
    firms_ = &s.data().open(table("U2USER", root), "u2user");
  }

  static fs::path table(const char* name, const fs::path& folder) {
    // The result of find is dereferenced at once, so the name must be one that the catalogue
    // knows.
    return data::tableFile(*data::Catalogue::instance().find(name), folder);
  }

  // Appends accounts of kind A to a firm's chart. The workspace is local, as in the two helpers
  // below, so the table is closed again before the consolidation needs it.
  void chart(const char* firm, const std::vector<std::tuple<const char*, const char*, int>>& rows) {
    db::Workspace ws;
    db::Table& t = ws.open(table("rozvrh", root / firm), "r");
    for (const auto& [ucet, nazev, balance] : rows) {
      t.appendBlank();
      t.set("ucet", std::string(ucet));
      t.set("nazev", std::string(nazev));
      t.set("druh", std::string("A"));
      t.set("zustatek", Decimal(balance));
    }
    ASSERT_TRUE(t.commit().ok);
  }
  void journal(const char* firm, const std::vector<std::pair<const char*, int>>& rows) {
    db::Workspace ws;
    db::Table& t = ws.open(table("denik", root / firm), "d");
    for (const auto& [link, amount] : rows) {
      t.appendBlank();
      t.set("vazkli", std::string(link));
      t.set("castka", Decimal(amount));
      // Every journal row gets a memo text, which lets a test see whether memos go across with the
      // rows.
      t.set("mmemo", std::string("poznámka"));
    }
    ASSERT_TRUE(t.commit().ok);
  }
  void book(const char* name, const char* firm, const std::vector<int>& numbers) {
    db::Workspace ws;
    db::Table& t = ws.open(table(name, root / firm), "f");
    for (int n : numbers) {
      t.appendBlank();
      t.set("porci", Decimal(n));
      t.set("predmet", std::string("od ") + firm);
    }
    ASSERT_TRUE(t.commit().ok);
  }

  // The central table's rows: field -> trimmed text, in record order.
  std::vector<std::string> central(const char* name, const std::vector<const char*>& fields) {
    db::Workspace ws;
    db::Table& t = ws.open(table(name, root / "P1"), "c", {.readOnly = true});
    // Without an index order the rows come in the order they were appended, so the expected lists
    // also check that order.
    t.setOrder("");
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      std::string line;
      for (const char* f : fields) {
        // A memo field is read through memo and any other through get; numbers are written out and
        // texts trimmed. A chart row then reads "211|Pokladna|A|100".
        const db::Value v = t.structure().field(t.field(f)).type == db::FieldType::Memo ? db::Value(t.memo(f)) : t.get(f);
        const std::string cell = v.isNumber() ? v.number().toString() : std::string(text::trim(v.text()));
        line += (f == fields.front() ? "" : "|") + cell;
      }
      out.push_back(line);
    }
    return out;
  }

  void consolidate(const std::string& answer) {
    // The answer has to be queued before the call, since the question is asked while u2ximc runs.
    dialogs.expect(kEmptyCentreQuestion, Icon::Question, kYesNoCancel, answer);
    EXPECT_TRUE(u2ximc(s, *firms_));
  }

  test::TempDir dir;
  fs::path root = dir / "U2_2026";
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &kClock, .dialogs = &dialogs}};
  db::Table* firms_ = nullptr;
};

TEST_F(Consolidation, OnlyTheFirmsOfTheCentresGroupThatAreNoCentresAreMembers) {
  ASSERT_TRUE(firms_->locate([&](const db::Row& r) { return text::trim(r.text(r.structure().require("qdirfir"))) == "P1"; }));
  const std::int64_t centre = firms_->recno();
  // The list is put on its first record, away from the centre in the second, so that the check of
  // recno below can notice a move.
  firms_->goTop();
  std::vector<std::string> folders;
  for (const fs::path& p : consolidationMembers(s, *firms_, centre)) folders.push_back(fs::path(p).parent_path().filename());
  // P1 is the centre itself, P4 has another mark and P5 none. P6 shares the mark but is a centre
  // too, so it is no member either.
  EXPECT_EQ(folders, (std::vector<std::string>{"P2", "P3"}));
  EXPECT_EQ(firms_->recno(), 1);  // the list stays where it was

  // A centre without a mark has no group.
  firms_->go(centre);
  firms_->set("qoznfir", std::string());
  ASSERT_TRUE(firms_->commit().ok);
  // P5 has an empty mark as well and would become a member if two empty marks counted as the same
  // group.
  EXPECT_TRUE(consolidationMembers(s, *firms_, centre).empty());
}

TEST_F(Consolidation, EmptiedTheCentralChartHoldsExactlyTheMembersAccountsWithSummedBalances) {
  chart("P1", {{"999", "Centrála", 5}});
  chart("P2", {{"211", "Pokladna", 100}, {"311", "Odběratelé", 40}});
  chart("P3", {{"311", "Odběratelé B", 2}, {"321", "Dodavatelé", -30}});
  chart("P4", {{"211", "Jiná skupina", 1000}});
  journal("P1", {{"C1", 1}});
  consolidate(kYes);
  // Account 311 is 40 + 2 = 42 and keeps the name from P2, the first member to bring it. The
  // centre's own 999 is gone, and the 1000 of P4, a firm of another group, is not added.
  EXPECT_EQ(central("rozvrh", {"ucet", "nazev", "druh", "zustatek"}),
            (std::vector<std::string>{"211|Pokladna|A|100", "311|Odběratelé|A|42", "321|Dodavatelé|A|-30"}));
  // The members' journals are empty, so only the emptying can account for the missing row C1.
  EXPECT_TRUE(central("denik", {"vazkli"}).empty());
  // The firm is open again, with its tables shared.
  EXPECT_FALSE(s.data().get("rozvrh").exclusive());
  EXPECT_EQ(s.data().get("rozvrh").recordCount(), 3u);
}

TEST_F(Consolidation, WithoutEmptyingBalancesGoToLeadingAccountsAndASecondRunAddsAgain) {
  chart("P1", {{"311", "Odběratelé", 10}, {"311.10", "Analytika", 0}});
  chart("P2", {{"311.10", "Odběratelé tuzemsko", 5}});
  chart("P3", {{"311.20", "Odběratelé EU", 7}, {"604", "Tržby", 1}});
  journal("P1", {{"C-1", 1}});
  journal("P2", {{"P2-1", 11}, {"P2-2", 12}});
  journal("P3", {{"P3-1", 13}});
  book("odfa", "P2", {1, 2});
  book("dofa", "P3", {7});

  consolidate(kNo);
  // The 5 from 311.10 and the 7 from 311.20 both go to the leading account 311: 10 + 5 + 7 = 22.
  // 311.10 stays at 0 although the centre has that very account. 604 has no leading account there
  // and is appended.
  EXPECT_EQ(central("rozvrh", {"ucet", "zustatek"}),
            (std::vector<std::string>{"311|22", "311.10|0", "604|1"}));
  // The appended rows come after the centre's own, member by member, and without their memo texts.
  EXPECT_EQ(central("denik", {"vazkli", "castka", "mmemo"}),
            (std::vector<std::string>{"C-1|1|poznámka", "P2-1|11|", "P2-2|12|", "P3-1|13|"}));
  EXPECT_EQ(central("odfa", {"porci", "predmet"}), (std::vector<std::string>{"1|od P2", "2|od P2"}));
  EXPECT_EQ(central("dofa", {"porci"}), (std::vector<std::string>{"7"}));
  // Every appended journal row has an identity of its own.
  const std::vector<std::string> ids = central("denik", {"recid"});
  // The first row is the centre's own and is skipped; a set of three means that no identity
  // repeats among the appended ones.
  EXPECT_EQ(std::set<std::string>(ids.begin() + 1, ids.end()).size(), 3u);

  // A second run does not know the rows of the first. The balances grow again, 22 + 5 + 7 = 34 for
  // 311 and 1 + 1 = 2 for 604, and the same journal rows and invoices are appended once more.
  consolidate(kNo);
  EXPECT_EQ(central("rozvrh", {"ucet", "zustatek"}),
            (std::vector<std::string>{"311|34", "311.10|0", "604|2"}));
  EXPECT_EQ(central("denik", {"vazkli"}),
            (std::vector<std::string>{"C-1", "P2-1", "P2-2", "P3-1", "P2-1", "P2-2", "P3-1"}));
  EXPECT_EQ(central("odfa", {"porci"}).size(), 4u);
}

TEST_F(Consolidation, AMemberLackingItsJournalIsNamedAndTheCentralFirmStaysAsItWas) {
  chart("P1", {{"311", "Odběratelé", 10}});
  chart("P2", {{"311", "Odběratelé", 5}});
  journal("P1", {{"C-1", 1}});
  book("odfa", "P1", {1});
  book("dofa", "P1", {2});
  // The table is missing in the last member, P3, so a run that checked each member only on its
  // turn would have changed the centre by then.
  fs::remove(table("denik", root / "P3"));
  // The raw bytes of the four central tables, read from the disk, so that a change in a header or
  // in a deleted row would be seen as well.
  auto bytes = [&] {
    std::map<std::string, std::string> out;
    for (const char* name : {"rozvrh", "odfa", "dofa", "denik"}) {
      std::ifstream f(table(name, root / "P1"), std::ios::binary);
      out[name] = {std::istreambuf_iterator<char>(f), {}};
    }
    return out;
  };
  const auto before = bytes();
  // The answer is to empty the centre, and still nothing may be emptied: the members are checked
  // before the first change.
  dialogs.expect(kEmptyCentreQuestion, Icon::Question, kYesNoCancel, kYes);
  dialogs.expect(missingMemberTable(db::findNoCase(root / "P3", "DENIK.dbf")), Icon::Information, {kOk}, kOk);
  EXPECT_FALSE(u2ximc(s, *firms_));
  EXPECT_EQ(bytes(), before);
  // After the refusal the central firm's books are open in the session again.
  EXPECT_TRUE(s.data().isOpen("denik"));
}

}  // namespace

namespace {

// The rows appended by name, in batches of kAppendBatch stored whole: every
// live row of the source in its order, each with a new identity past the
// highest of the target, a field of the same layout as stored, a text too
// wide cut, a value of another kind left blank, a field the source lacks
// blank; with rows of its own pending in the target the same, field by field.
TEST(AppendRowsByName, EveryLiveRowGoesAcrossInBatchesWithANewIdentity) {
  using db::FieldType;
  for (const bool ownPending : {false, true}) {
    test::TempDir dir;
    db::Workspace ws;
    db::Table& from = ws.create(dir / "z.dbf",
                                {{"kod", FieldType::Character, 10}, {"nazev", FieldType::Character, 20},
                                 {"castka", FieldType::Numeric, 10, 2}, {"datum", FieldType::Date},
                                 {"recid", FieldType::Integer}},
                                "z", {.exclusive = true, .buffered = true});
    // Three rows more than a batch, so that one batch is filled and a part of another follows. The
    // loop makes one row beyond that, to make up for the deleted one.
    const int rows = kAppendBatch + 3;
    for (int i = 0; i < rows + 1; ++i) {
      from.appendBlank();
      from.set("kod", std::string("Ř") + std::to_string(i));
      from.set("nazev", std::string("Položka číslo ") + std::to_string(i));
      from.set("castka", Decimal::fromUnits(i * 7, 2));
      // Months run from 1 to 12 and days from 1 to 28, so every combination is a valid date.
      from.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
      from.set("recid", 1000 + i);
      // The sixth row is stored but marked as deleted, so it must not go across.
      if (i == 5) from.deleteRow();
    }
    ASSERT_TRUE(from.commit().ok);
    db::Table& to = ws.create(dir / "c.dbf",
                              {{"kod", FieldType::Character, 10}, {"nazev", FieldType::Character, 8},
                               {"castka", FieldType::Character, 10}, {"datum", FieldType::Date},
                               {"navic", FieldType::Character, 5}, {"recid", FieldType::Integer}},
                              "c", {.exclusive = true, .buffered = true});
    to.appendBlank();
    // The highest identity in the target before the run; the appended rows must count on from 42.
    to.set("recid", 41);
    ASSERT_TRUE(to.commit().ok);
    if (ownPending) {
      to.appendBlank();
      // This row is left uncommitted on purpose, so that the rows are appended to a table with
      // changes of its own.
      to.set("kod", std::string("vlastní"));
    }
    appendRowsByName(from, to, false);
    // Nothing may stay pending afterwards, and that includes the target's own row.
    EXPECT_FALSE(to.hasChanges());
    ASSERT_EQ(to.recordCount(), static_cast<std::uint32_t>(rows + 1 + (ownPending ? 1 : 0)));
    std::vector<std::string> got;
    // The appended rows start after the row with identity 41 and, in the second round, after the
    // target's own row too. The loop ends when go finds no further record.
    for (std::int64_t r = ownPending ? 3 : 2; to.go(r); ++r)
      got.push_back(std::string(text::trim(to.text("kod"))) + "|" + std::string(text::trim(to.text("nazev"))) + "|" +
                    std::string(text::trim(to.text("castka"))) + "|" + to.date("datum").format() + "|" +
                    std::string(text::trim(to.text("navic"))) + "|" + to.number("recid").toString());
    std::vector<std::string> want;
    long long identity = 41;
    for (int i = 0; i < rows + 1; ++i) {
      // The deleted row uses up no identity: row 4 gets 46 and row 6 gets 47.
      if (i == 5) continue;
      // "Položka číslo 0" cut to eight characters is "Položka " and reads as "Položka" once
      // trimmed. The amount stays blank because a number meets a text field, and navic because the
      // source has no such field.
      want.push_back("Ř" + std::to_string(i) + "|Položka||" +
                     Date::ymd(2024, 1 + i % 12, 1 + i % 28).format() + "||" + std::to_string(++identity));
    }
    EXPECT_EQ(got, want) << (ownPending ? "with rows of its own pending" : "into a table without changes");
  }
}

}  // namespace
