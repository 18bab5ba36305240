// The year transfer of a firm: its steps, its checks before any change, and
// what the complete transfer leaves in the new folder and root.
#include "transfer/year_transfer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "support/temp_dir.h"
#include "transfer_folders.h"

namespace obr::transfer {
namespace {

namespace fs = std::filesystem;
using test::Rows;
using test::TransferFolders;

// Reads the bytes as they are, so tables and pictures can be compared exactly. A file that cannot
// be opened reads as an empty string.
std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Maps the relative path of each regular file to its content. Two such maps taken before and after
// an action differ if a file was added, removed or changed; empty folders do not show.
std::map<std::string, std::string> files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = read(e.path());
  return out;
}

// Gives one field of the rows as trimmed text in table order, so a single comparison checks which
// rows are there, how many and in what order.
std::vector<std::string> column(const Rows& rows, const std::string& field) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.emplace_back(text::trim(r.at(field).text()));
  return out;
}

TEST(YearSteps, TheOptionsChooseTheirSteps) {
  using S = StepId;
  struct Case {
    YearOptions o;
    std::vector<StepId> first;  // the steps before document kinds
    bool rest;                   // document kinds ... users
  } cases[] = {
      {{true, false, false, false, true, true}, {S::Invoices, S::Assets, S::LogBook, S::AddressBook, S::Rates}, true},
      {{true, false, false, false, false, false}, {S::Invoices, S::Assets, S::LogBook}, true},
      {{false, true, false, false, false, false}, {S::Invoices}, false},
      {{false, false, true, false, false, false}, {S::Assets}, false},
      {{false, false, false, true, false, false}, {S::LogBook}, false},
      {{false, false, false, false, true, true}, {}, false},  // the boxes count only with the complete transfer
  };
  for (const Case& c : cases) {
    const std::vector<StepId> steps = chosenSteps(c.o);
    // The cut is limited to the steps there are, so a list that is too short fails the comparison
    // instead of being read past its end.
    const std::vector<StepId> first(steps.begin(), steps.begin() + std::min(steps.size(), c.first.size()));
    EXPECT_EQ(first, c.first);
    // For a partial transfer this demands that nothing follows the expected steps; for the
    // complete one, that something does.
    EXPECT_EQ(steps.size() > c.first.size(), c.rest);
    if (c.rest) {
      EXPECT_EQ(steps.back(), StepId::Users);
    }
  }
  // The digits come from the year in the root's name, with or without a closing slash, and keep a
  // leading zero: 2009 gives "09".
  EXPECT_EQ(newYearDigits("/d/U2_2026/"), "26");
  EXPECT_EQ(newYearDigits("/d/U2_2009"), "09");
}

TEST(YearFoldersCheck, TheNewYearItselfIsNoSource) {
  TransferFolders f;
  // Refused are the target itself, another firm's folder under the new root, a path written with a
  // "." in it, and the new root. A plain comparison with the target's text would catch only the
  // first.
  const std::vector<fs::path> refused = {f.next, f.nextRoot / "P2", f.nextRoot / "." / "P1", f.nextRoot};
  for (const fs::path& p : refused) {
    const FoldersResult r = yearFolders(f.s, p, f.next);
    EXPECT_FALSE(r.folders) << p;
    EXPECT_NE(r.error.find("převod nebyl proveden"), std::string::npos) << p;
  }
  // A closing slash on the source does no harm: the roots still come out as the folders above the
  // two firm folders.
  const FoldersResult ok = yearFolders(f.s, f.previous.string() + "/", f.next);
  ASSERT_TRUE(ok.folders) << ok.error;
  EXPECT_EQ(ok.folders->previousRoot, f.previousRoot);
  EXPECT_EQ(ok.folders->root, f.nextRoot);
}

// Seeds both years so that each rule of the transfer has a row it carries and, where it matters,
// one it must leave out or clear. The tests then run all or some of the steps and read the new
// folder and root back.
class CompleteTransfer : public ::testing::Test {
 protected:
  CompleteTransfer() {
    // The step for the bank accounts carries those whose ico equals this value.
    f.s.values().set("qico", std::string("12345678"));
    f.add(f.previous, "rozvrh", {{{"ucet", "211.00"}, {"nazev", "Pokladna"}, {"zustatek", Decimal(1500)}},
                                 {{"ucet", "311.00"}, {"nazev", "Odběratelé"}, {"zustatek", Decimal(-20)}}});
    // Only the first block moves on to year "24". Block "M" and the block with an empty vblok keep
    // "23".
    f.add(f.previous, "bloky", {{{"blok", "10"}, {"vblok", "F"}, {"vrok", "23"}},
                                {{"blok", "M"}, {"vblok", "F"}, {"vrok", "23"}},
                                {{"blok", "20"}, {"vblok", ""}, {"vrok", "23"}}});
    // These rows stand for entries already made in the new year, which the complete transfer must
    // clear away.
    f.add(f.next, "denik", {{{"popis", "nový rok"}}});
    f.add(f.next, "POKLAD", {{{"castka", Decimal(5)}}});
    // The row without a firma is not carried, and the row found only in the new year is replaced
    // by the previous year's list.
    f.add(f.previousRoot, "ADRETE", {{{"dodavatel", 1}, {"firma", "Alfa"}}, {{"dodavatel", 2}, {"firma", ""}}});
    f.add(f.nextRoot, "ADRETE", {{{"dodavatel", 9}, {"firma", "Jen v novém roce"}}});
    f.add(f.previousRoot, "ADREKON", {{{"STAV", "F"}}, {{"STAV", "N"}}});
    // Account 1 is carried, 2 belongs to another firm, and 3 is already in the new root. Account 3
    // is listed there under a different ico, so a second copy would appear if existing accounts
    // were told by their owner as well as their number.
    f.add(f.previousRoot, "BUCTY", {{{"ubucet", "1/0100"}, {"ico", "12345678"}},
                                    {{"ubucet", "2/0100"}, {"ico", "87654321"}},
                                    {{"ubucet", "3/0100"}, {"ico", "12345678"}}});
    f.add(f.nextRoot, "BUCTY", {{{"ubucet", "3/0100"}, {"ico", "99999999"}}});
    f.add(f.next, "DPH11", {{{"obdobi", "01"}, {"dic", "CZ1"}}});
    f.add(f.previous, "DPH11", {{{"obdobi", "12"}, {"dic", "CZ2"}}});
    // This row stays in the table, but its amount and date are cleared.
    f.add(f.next, "VROZ", {{{"brutto", Decimal(7)}, {"kdatu", Date::ymd(2023, 12, 31)}}});
  }
  // Follows the order the transfer needs: find the folders, check the tables, let them go, run the
  // steps. An ASSERT that fails here ends only this helper, and the calling test goes on to its
  // own expectations.
  void run(const std::vector<StepId>& steps) {
    const FoldersResult r = yearFolders(f.s, f.previous, f.next);
    ASSERT_TRUE(r.folders) << r.error;
    YearCheck check(f.s, *r.folders, steps);
    ASSERT_EQ(check.missing(), "");
    // The check takes tables for itself, as the test with a held table shows, so it must give them
    // up before the steps open the same ones.
    check.release();
    runYearSteps(f.s, *r.folders, steps);
  }
  TransferFolders f;
};

TEST_F(CompleteTransfer, LeavesTheBooksEmptyTheBalancesZeroAndCarriesWhatTheRulesSay) {
  std::ofstream(f.previousRoot / "MAXID.DBF", std::ios::binary | std::ios::app);  // exists already
  // The bytes are kept before the run, because the counters are expected in the new root as an
  // exact copy.
  const std::string counters = read(db::findNoCase(f.previousRoot, "MAXID.dbf"));
  run(chosenSteps(YearOptions{}));

  EXPECT_TRUE(f.rows(f.next, "denik").empty());
  EXPECT_TRUE(f.rows(f.next, "POKLAD").empty());
  const Rows chart = f.rows(f.next, "rozvrh");
  EXPECT_EQ(column(chart, "ucet"), (std::vector<std::string>{"211.00", "311.00"}));
  // A debit and a credit balance, 1500 and -20, both end at zero while the accounts themselves are
  // carried.
  for (const auto& r : chart) EXPECT_EQ(r.at("zustatek").number(), Decimal(0));
  EXPECT_EQ(column(f.rows(f.next, "bloky"), "vrok"), (std::vector<std::string>{"24", "23", "23"}));
  EXPECT_EQ(column(f.rows(f.nextRoot, "ADRETE"), "firma"), (std::vector<std::string>{"Alfa"}));
  EXPECT_EQ(column(f.rows(f.nextRoot, "ADREKON"), "stav"), (std::vector<std::string>{"N"}));
  // The account the new root already had comes first; the carried one is appended after it.
  EXPECT_EQ(column(f.rows(f.nextRoot, "BUCTY"), "ubucet"), (std::vector<std::string>{"3/0100", "1/0100"}));
  EXPECT_EQ(column(f.rows(f.next, "DPH11"), "dic"), (std::vector<std::string>{"CZ1"}));  // rows of its own stay
  const Rows vroz = f.rows(f.next, "VROZ");
  ASSERT_EQ(vroz.size(), 1u);
  EXPECT_EQ(vroz[0].at("brutto").number(), Decimal(0));
  EXPECT_TRUE(vroz[0].at("kdatu").date().isEmpty());
  EXPECT_EQ(read(db::findNoCase(f.nextRoot, "MAXID.dbf")), counters);
  ASSERT_FALSE(f.dialogs.statuses.empty());
  EXPECT_EQ(f.dialogs.statuses.back(), kTransferDone);
}

TEST_F(CompleteTransfer, CopiesReplaceALinkPlantedAtTheirNameAndNeverWriteThroughIt) {
  // Gives the previous counters a content of their own, so that the copy can be told from what the
  // new root held.
  f.add(f.previousRoot, "MAXID", {{{"promenna", "faktura"}, {"hodnota", 41}}});
  const std::string counters = read(db::findNoCase(f.previousRoot, "MAXID.dbf"));
  std::ofstream(f.previous / "logo.jpg", std::ios::binary) << "loňské logo";
  test::TempDir outside;
  // Each link points at a file of another place that holds what the name held.
  struct Planted {
    fs::path link, victim;
    std::string content;
  };
  std::vector<Planted> planted;
  // The two names are copied by the transfer as whole files: a table in the root and a picture in
  // the firm's folder. Their order counts, since planted[0] and planted[1] are used by position
  // below.
  for (const fs::path& at : {db::findNoCase(f.nextRoot, "MAXID.dbf"), f.next / "logo.jpg"}) {
    std::error_code ec;
    // The link's target gets the bytes the name held before, so the table still opens through the
    // link. A name that held nothing gets a text of its own.
    const std::string content = fs::exists(at, ec) ? read(at) : std::string("cizí soubor");
    fs::remove(at, ec);
    const fs::path victim = outside / (at.filename().string() + ".cizi");
    std::ofstream(victim, std::ios::binary) << content;
    fs::create_symlink(victim, at);
    planted.push_back({at, victim, content});
  }
  // Were the two contents equal, writing through the link would leave the target looking unchanged
  // and the test would prove nothing.
  ASSERT_FALSE(planted[0].content == counters);
  run(chosenSteps(YearOptions{}));
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.link.filename().string());
    EXPECT_TRUE(read(p.victim) == p.content);
    // symlink_status looks at the name itself and does not follow it, so this tells whether the
    // link was replaced by a real file.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(p.link)));
  }
  EXPECT_EQ(read(planted[0].link), counters);
  EXPECT_EQ(read(planted[1].link), "loňské logo");
}

TEST_F(CompleteTransfer, AnEmptyVatFilerTableGetsThePreviousFilerAsPeriod00) {
  // The table is opened exclusively below, which a table still open in the session could prevent.
  f.s.data().closeAll();
  {
    db::Workspace ws;
    db::Table& t = ws.open(db::findNoCase(f.next, "DPH11.dbf"), "t", db::OpenMode{.exclusive = true});
    t.zap();
  }
  // The fixture's own row "CZ1" is gone, so the previous filer "CZ2" is carried, and its period
  // "12" becomes "00".
  run({StepId::VatFiler, StepId::Statements});
  const Rows dph = f.rows(f.next, "DPH11");
  ASSERT_EQ(dph.size(), 1u);
  EXPECT_EQ(column(dph, "obdobi"), (std::vector<std::string>{"00"}));
  EXPECT_EQ(column(dph, "dic"), (std::vector<std::string>{"CZ2"}));
}

TEST_F(CompleteTransfer, AMissingSourceOrAHeldTargetChangesNothing) {
  // Both folders are recorded before the first attempt and compared after the second, so the two
  // failures must each leave every file as it was.
  const auto next = files(f.next);
  const auto root = files(f.nextRoot);
  const FoldersResult r = yearFolders(f.s, f.previous, f.next);
  ASSERT_TRUE(r.folders);
  const fs::path chart = db::findNoCase(f.previous, "rozvrh.dbf");
  fs::rename(chart, f.previous / "stary.tmp");
  {
    YearCheck check(f.s, *r.folders, chosenSteps(YearOptions{}));
    // The missing table is reported under the path it should have in the previous year, not thrown
    // as an error.
    EXPECT_EQ(check.missing(), missingTableText(chart));
  }
  // The source is put back so that the held table is the only thing left to stop the second check.
  fs::rename(f.previous / "stary.tmp", chart);

  db::WorkspaceOptions quick;
  // A short wait for both workspaces, so that the refusal comes after about a tenth of a second.
  quick.lockTimeout = std::chrono::milliseconds(100);
  f.s.data().setLockTimeout(quick.lockTimeout);
  db::Workspace other(quick);
  // An ordinary open in another workspace is enough to make the check fail, and it fails in its
  // constructor, before a step could run.
  other.open(db::findNoCase(f.nextRoot, "kurz.dbf"), "kurz");
  try {
    YearCheck check(f.s, *r.folders, chosenSteps(YearOptions{}));
    ADD_FAILURE() << "a held table was taken";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
  }
  EXPECT_TRUE(files(f.next) == next);
  EXPECT_TRUE(files(f.nextRoot) == root);
}

TEST_F(CompleteTransfer, MissingBankAccountsAreNamedAndTheRestGoesOn) {
  const fs::path bucty = db::findNoCase(f.previousRoot, "BUCTY.dbf");
  fs::remove(bucty);
  // Missing bank accounts are not among the tables the check demands, since run() expects
  // missing() to be empty. The user is told of them instead, and the chart is still carried.
  f.dialogs.expect(" BUCTY ještě nejsou v " + bucty.string(), Icon::Information, {kOk}, kOk,
                   "Informace, stiskněte OK ...");
  run({StepId::BankAccounts, StepId::Chart});
  EXPECT_EQ(column(f.rows(f.nextRoot, "BUCTY"), "ubucet"), (std::vector<std::string>{"3/0100"}));
  EXPECT_EQ(f.rows(f.next, "rozvrh").size(), 2u);
}

TEST_F(CompleteTransfer, TheQuestionDrivenTransferDoesWhatIsAnsweredYes) {
  f.add(f.previous, "AUTA", {{{"majitel", "Loňské auto"}}});
  f.add(f.next, "AUTA", {{{"majitel", "Nové auto"}}});
  f.add(f.previous, "POKTEX", {{{"nazev", "Loňský text"}}});
  f.add(f.next, "POKTEX", {{{"nazev", "Nový text"}}});
  f.s.values().set("qmain", Decimal(296));  // kestap: its cash texts always come
  // Only the log book is answered Yes. The expectations below show that a No leaves the new year's
  // rows in place and brings none from the previous year.
  const std::vector<std::pair<std::string, std::string>> answers = {
      {"Mám převést jen nezaplacené faktury ?", kNo},
      {"Mám vynulovat nové vystavené faktury?", kNo},
      {"Mám převádět vystavené faktury?", kNo},
      {"Mám vynulovat nové přijaté faktury?", kNo},
      {"Mám převádět přijaté faktury?", kNo},
      {"Mám převádět knihu jízd?", kYes},
      {"Mám převádět hmotný majetek (případné nové zápisy smažu)?", kNo},
      {"Převést BLOKY a POKLADNY ?", kNo},
      {"Mám vynulovat pokladnu?", kNo},
      {"Mám převést účtovou osnovu, bankovní účty a příkazy k úhradě?", kNo},
      {"Mám převést adresář firem?", kNo},
      {"Převést kurzový lístek ?", kNo},
      {"Převést uživatelské nastavení pro tuto firmu?", kNo},
      {"Mám převést seznam uživatelů včetně jejich práv a osobních dat?", kNo},
  };
  for (const auto& [q, a] : answers) f.dialogs.expect(q, Icon::Question, {kYes, kNo, kCancel}, a);
  const FoldersResult r = yearFolders(f.s, f.previous, f.next);
  ASSERT_TRUE(r.folders);
  runAskedTransfer(f.s, *r.folders);

  // The log book is added after the new year's own rows and does not replace them.
  EXPECT_EQ(column(f.rows(f.next, "AUTA"), "majitel"), (std::vector<std::string>{"Nové auto", "Loňské auto"}));
  // The cash texts are replaced although no question about them is answered, because of qmain
  // above.
  EXPECT_EQ(column(f.rows(f.next, "POKTEX"), "nazev"), (std::vector<std::string>{"Loňský text"}));
  EXPECT_EQ(column(f.rows(f.next, "denik"), "popis"), (std::vector<std::string>{"nový rok"}));  // kept
  EXPECT_EQ(f.rows(f.next, "POKLAD").size(), 1u);
  EXPECT_EQ(f.rows(f.next, "rozvrh").size(), 0u);
  const auto& st = f.dialogs.statuses;
  // The statuses are searched, not compared by position, as others may come between. The one for
  // denik appears even though its row is kept.
  EXPECT_NE(std::find(st.begin(), st.end(), "Čekej prosím, načítám soubor AUTA  ...."), st.end());
  EXPECT_NE(std::find(st.begin(), st.end(), "Čekej prosím, načítám soubor denik  ...."), st.end());
  EXPECT_EQ(st.back(), kTransferDone);
}

// Invoices carried into block "M" find the block in the new year's list,
// whichever list the transfer leaves there, and it is listed once.
TEST(CarriedBlock, TheNewYearsBlockListHoldsTheBlockOfTheCarriedInvoices) {
  struct Case {
    const char* name;
    bool unpaid;           // the previous year leaves an unpaid invoice
    bool previousHasM;     // the previous block list has "M"
    bool complete;         // the whole transfer (the block list replaced), else the invoices only
    int runs;
    std::vector<std::string> blocks;  // the new year's list afterwards
  } cases[] = {
      {"invoices only, no block M yet", true, false, false, 1, {"1", "M"}},
      {"carried again", true, false, false, 2, {"1", "M"}},
      {"nothing unpaid", false, false, false, 1, {"1"}},
      {"the whole transfer, no M in the previous list", true, false, true, 1, {"3", "M"}},
      {"the whole transfer, M in the previous list", true, true, true, 1, {"3", "M"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TransferFolders f;
    // Block "1" exists only in the new year. It shows whether the list was kept, as with the
    // invoices alone, or replaced by the previous one, as with the whole transfer.
    f.add(f.next, "bloky", {{{"blok", "1"}, {"nazblok", "Vydané 2024"}}});
    std::vector<data::SeedRow> previousBlocks = {{{"blok", "3"}, {"nazblok", "Vydané faktury"}}};
    if (c.previousHasM) previousBlocks.push_back({{"blok", "M"}, {"nazblok", "Minulé období"}});
    f.add(f.previous, "bloky", previousBlocks);
    // An empty datzapl marks the invoice as unpaid. It sits in block "3" of the previous year and
    // is expected in block "M" of the new one.
    f.add(f.previous, "odfa", {{{"blok", "3"}, {"porci", 7}, {"zpupla", "U"}, {"vazkli", "K7"},
                                {"castka23", Decimal(1000)}, {"datzapl", c.unpaid ? Date() : Date::ymd(2023, 12, 1)}}});
    const FoldersResult r = yearFolders(f.s, f.previous, f.next);
    ASSERT_TRUE(r.folders) << r.error;
    // The complete transfer is the default of the options, so it must be switched off to choose
    // the invoices alone.
    const std::vector<StepId> steps =
        c.complete ? chosenSteps(YearOptions{}) : chosenSteps(YearOptions{.complete = false, .invoices = true});
    for (int i = 0; i < c.runs; ++i) {
      {
        // The inner block ends the check's life, and with it its hold on the tables, before the
        // steps run.
        YearCheck check(f.s, *r.folders, steps);
        ASSERT_EQ(check.missing(), "");
      }
      runYearSteps(f.s, *r.folders, steps);
    }
    // With the whole transfer "1" gives way to "3", and "M" is added only if the previous list did
    // not bring it. A second run adds no second "M".
    EXPECT_EQ(column(f.rows(f.next, "bloky"), "blok"), c.blocks);
    // After two runs there is still a single carried invoice, and a paid one is not carried at
    // all.
    EXPECT_EQ(column(f.rows(f.next, "odfa"), "blok"),
              c.unpaid ? std::vector<std::string>{"M"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace obr::transfer
