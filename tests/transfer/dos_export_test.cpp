// The export of a firm for the MS-DOS edition, the direct copy of its tables
// and the payments of carried invoices taken from the MS-DOS books.
#include "transfer/dos_export.h"

#include <gtest/gtest.h>

#include <set>

#include "data/demo_firm.h"
#include "runtime/db/error.h"
#include "dos_fixture.h"
#include "transfer/dos_folders.h"
#include "transfer/dos_import.h"
#include "transfer/year_transfer.h"

using namespace obr;
using namespace obr::transfer;
namespace fs = std::filesystem;

namespace {

// The export reaches this question only after its checks have passed, so a test whose run stops
// earlier scripts no answer for it.
const std::string kAddressBookQuestion = "Chceš nahrát adresář ?";

// Exports start from the demo firm in demoRoot, which stands beside the empty installation of the
// base fixture. The round trips use that empty one as their target. Derived fixtures inherit the
// rows added here, so these are part of every count taken from the demo firm's tables.
class DosExport : public test::DosFixture {
 protected:
  // The demo installation has to be made first, because the rows below are appended to tables that
  // it creates.
  DosExport() {
    demo = data::makeDemoInstallation(demoRoot, smallDemo());
    // The base fixture pointed qroot at the empty installation. Without this the session would
    // name one installation while the test passes the firm folder of another.
    s.values().set("qroot", demoRoot.string() + "/");
    // Rows whose export the checks follow.
    add(firmFile("denik", demoFirm), {{{"druhdok", "F"}, {"cisdokl", "12"}, {"popis", "Příliš žluťoučký kůň"}},
                                      {{"druhdok", "ID"}, {"cisdokl", "13"}, {"popis", "Poplatek 5 €"}}});
    add(firmFile("bloky", demoFirm), {{{"blok", " 1"}, {"nazblok", "Blok s mezerou"}}});
    // The text is longer than the 66 characters an MS-DOS line keeps before the unit. The unit
    // "kus" must take over from character 67, so "přesah" is lost.
    add(firmFile("faktury2", demoFirm), {{{"text", std::string(66, 'x') + "přesah"}, {"mj", "kus"}, {"typ", "P"}}});
  }

  // Scripts the answer for one export. A test that runs the export twice calls this before each
  // run.
  void answerAddressBook(bool yes) {
    dialogs.expect(kAddressBookQuestion, Icon::Question, {kYes, kNo, kCancel}, yes ? kYes : kNo);
  }

  // The base class is built before these members, so dir exists already, and demoFirm relies on
  // demoRoot being declared above it.
  fs::path demoRoot = dir / "U2_2025";
  fs::path demoFirm = demoRoot / "P1";
  data::DemoSummary demo;
};

// The live rows of the firm's table and of its MS-DOS copy.
std::size_t liveRows(const fs::path& file) { return test::DosFixture::rows(file).size(); }

// Expected counts are taken from the firm's own tables, not written as constants, so the demo data
// can change without breaking the check.
TEST_F(DosExport, TheDemoFirmFillsEveryMsDosTableInCodePage895AndASecondExportReplaces) {
  // The second name is spelled as the folder has it, since the search in the listing below is
  // case-sensitive.
  const std::pair<const char*, const char*> tables[] = {
      {"rozvrh", "rozvrh.dbf"},   {"odfa", "odfa.dbf"},         {"dofa", "dofa.dbf"},   {"stredi", "STREDI.dbf"},
      {"cenik", "CENIK.dbf"},     {"doklady", "doklady.dbf"},   {"denik", "denik.dbf"}, {"bloky", "bloky.dbf"},
      {"faktury", "FAKTURY.dbf"}, {"faktury2", "FAKTURY2.dbf"}, {"bpokl", "bpokl.dbf"}, {"hrtipu", "hrtipu.dbf"}};
  // The second pass begins with filled MS-DOS tables. An export that appended instead of replacing
  // would double the counts.
  for (int run = 0; run < 2; ++run) {
    answerAddressBook(false);
    const DosRun r = exportForDos(s, demoFirm, dosFolder());
    ASSERT_TRUE(r.done) << r.message;
    // dbfread reads every table whole; each exported one is marked 895 and
    // holds exactly the firm's rows, also after the second run.
    const std::string seen = readAll(dosFirm);
    for (const auto& [own, file] : tables) {
      const std::size_t expected = liveRows(firmFile(own, demoFirm));
      // The line end is part of the search so that a count cannot match the start of a longer one:
      // 20 would otherwise also be found in a line ending in 202.
      EXPECT_NE(seen.find(std::string(file) + " 0x68 " + std::to_string(expected) + "\n"), std::string::npos)
          << file << " (" << expected << " rows)\n"
          << seen;
    }
    // The cash book is no target of the export, so it keeps its missing mark and its zero rows.
    EXPECT_NE(seen.find("01poklad.dbf 0x00 0\n"), std::string::npos) << seen;
  }
  // Equal counts would also hold for two empty tables, so at least the issued invoices must have
  // rows.
  EXPECT_GT(liveRows(dosFirm / "odfa.dbf"), 0u);
  // "Příliš" in code page 895; a character it lacks becomes "?".
  EXPECT_NE(bytes(dosFirm / "denik.dbf").find("\x50\xA9\xA1\x6C\x69\xA8"), std::string::npos);
  EXPECT_NE(bytes(dosFirm / "denik.dbf").find("Poplatek 5 ?"), std::string::npos);
  // Kind and number at fixed places, the block without blanks, the unit from character 67.
  const std::vector<std::string> doklad = column(dosFirm / "denik.dbf", "doklad");
  // The kind fills two places before the number, so "F" and "12" become "F 12". The direct copy
  // joins the same row to "F12".
  EXPECT_NE(std::find(doklad.begin(), doklad.end(), "F 12"), doklad.end());
  const std::vector<std::string> blocks = column(dosFirm / "bloky.dbf", "blok");
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), "1"), blocks.end());
  const test::DosRows lines = rows(dosFirm / "FAKTURY2.dbf");
  // The fixture appended its long line last and the export keeps the record order, so it is the
  // last row here too.
  EXPECT_EQ(lines.back().at("text").text(), std::string(66, 'x') + "kus");
  // The journal text in the MS-DOS table, read back through its mark.
  const std::vector<std::string> texts = column(dosFirm / "denik.dbf", "popis");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Příliš žluťoučký kůň"), texts.end());
}

// All target tables are looked for before the first write. The comparison covers whole files, so
// not even a code-page mark may have been set when one table is missing.
TEST_F(DosExport, AMissingMsDosTableIsNamedAndNoMsDosTableChanges) {
  fs::remove(dosFirm / "hrtipu.dbf");
  // Taken after the removal, so that a difference can come only from the export.
  const auto before = files(dosRoot);
  const DosRun r = exportForDos(s, demoFirm, dosFolder());
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message, missingTableText(dosFirm / "hrtipu.dbf"));
  EXPECT_TRUE(files(dosRoot) == before);
  // An empty folder does nothing; the firm's own folder is refused.
  EXPECT_FALSE(exportForDos(s, demoFirm, "").done);
  // Here source and target are the same folder, so the refusal has to come before any byte of the
  // firm's tables changes.
  const auto firmBefore = files(demoFirm);
  const DosRun own = exportForDos(s, demoFirm, demoFirm.string() + "/");
  EXPECT_FALSE(own.done);
  EXPECT_NE(own.message.find("je složka firmy samotné"), std::string::npos);
  EXPECT_TRUE(files(demoFirm) == firmBefore);
}

// The handler's result steers the export: false gives up, true tries the table again.
TEST_F(DosExport, AHeldMsDosTableIsOfferedToTheErrorHandlerAndGivingUpChangesNothing) {
  // Held through a pointer so that the second handler can release the table in the middle of an
  // export.
  auto holder = std::make_unique<db::Workspace>();
  holder->open(dosFirm / "denik.dbf", "held", db::OpenMode{.exclusive = true});
  const auto before = files(dosFirm);
  int offered = 0;
  const DosRun givenUp = exportForDos(s, demoFirm, dosFolder(), [&](const db::DbError& e) {
    ++offered;
    EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
    return false;
  });
  EXPECT_FALSE(givenUp.done);
  // The handler has been given the error, and the run itself reports no text, unlike the run with
  // a missing table.
  EXPECT_TRUE(givenUp.message.empty());
  EXPECT_EQ(offered, 1);
  // Nothing but the marks of the MS-DOS tables.
  for (const auto& [name, content] : files(dosFirm)) {
    // The code-page mark lies at byte 29, inside the 32 bytes that are skipped, while field
    // descriptors and rows follow them and must be unchanged. A file left over by the export would
    // make before.at throw.
    ASSERT_EQ(content.size(), before.at(name).size()) << name;
    EXPECT_EQ(content.substr(32), before.at(name).substr(32)) << name;
  }
  // Tried again once the other user has let go.
  answerAddressBook(false);
  // Resetting the holder closes its workspace, so the table is free by the time true sends the
  // export back to it.
  const DosRun retried = exportForDos(s, demoFirm, dosFolder(), [&](const db::DbError&) {
    holder.reset();
    return true;
  });
  EXPECT_TRUE(retried.done);
  EXPECT_EQ(liveRows(dosFirm / "denik.dbf"), liveRows(firmFile("denik", demoFirm)));
}

TEST_F(DosExport, TheAddressBookGoesIntoTheMsDosInstallationsBook) {
  answerAddressBook(true);
  ASSERT_TRUE(exportForDos(s, demoFirm, dosFolder()).done);
  std::vector<std::string> own;
  // Rows without a firm name are not carried over, so they are left out of the expected list. The
  // comparison below also fixes the order of the names.
  for (const std::string& name : column(firmFile("ADRETE", demoRoot), "firma"))
    if (!name.empty()) own.push_back(name);
  EXPECT_FALSE(own.empty());
  EXPECT_EQ(column(dosRoot / "MN" / "TS" / "adrete.dbf", "firma"), own);
  EXPECT_NE(readAll(dosRoot / "MN" / "TS").find("adrete.dbf 0x68 " + std::to_string(own.size())), std::string::npos);
}

TEST_F(DosExport, ALongJournalGoesAsideInWholeBatchesAndEveryRowAcross) {
  // More rows than a few batches of the table written aside hold.
  std::size_t length = 0;
  {
    // The row count below depends on the record length of the target table, so it is read from the
    // table. The scope closes it again before the export needs it.
    db::Workspace ws;
    length = static_cast<std::size_t>(
        ws.open(dosFirm / "denik.dbf", "t", db::OpenMode{.readOnly = true}).structure().recordLength());
  }
  // Division rounds down, so the 7 extra rows ensure that the added rows alone exceed 3 MiB. With
  // a record of 200 bytes this gives 15728 + 7 = 15735 rows.
  const std::size_t count = 3 * (std::size_t{1} << 20) / length + 7;
  std::vector<data::SeedRow> added;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < count; ++i) {
    // Numbered texts make a lost, doubled or misplaced row visible in the comparison at the end.
    expected.push_back("Řádek " + std::to_string(i));
    added.push_back({{"druhdok", "ID"}, {"cisdokl", std::to_string(i)}, {"popis", expected.back()}});
  }
  add(firmFile("denik", demoFirm), added);

  // At each of its writes and flushes the journal aside holds every row its
  // header counts, whole; its count grows batch by batch.
  std::set<std::uint32_t> counts;
  bool whole = true;
  // The hook sees the writes and flushes of every table in the session. Only the temporary file of
  // the journal is of interest, and it is skipped until it holds a full 32-byte header.
  const db::IoHook look = [&](db::IoPoint, const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (!name.starts_with(".denik.dbf.") || !name.ends_with(".tmp")) return;
    const std::string b = bytes(path);
    if (b.size() < 32) return;
    // Reads n bytes as a little-endian number, highest byte first: 07 01 gives 1 << 8 | 7 = 263.
    // The cast keeps bytes from 0x80 up from being sign-extended.
    auto le = [&](std::size_t at, int n) {
      std::uint32_t v = 0;
      for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
      return v;
    };
    // A dbf header holds the row count in bytes 4 to 7 and its own length in bytes 8 and 9.
    const std::uint32_t rowsCounted = le(4, 4);
    // The header may never run ahead of the data: its length plus all counted rows must already be
    // in the file. A single violation at any write clears the flag for good.
    if (b.size() < le(8, 2) + static_cast<std::size_t>(rowsCounted) * length) whole = false;
    counts.insert(rowsCounted);
  };
  answerAddressBook(false);
  // The fixture's session has no hook, so the export runs in one of its own, which needs qroot set
  // again.
  Session run{{.clock = &clock, .dialogs = &dialogs, .data = {.hook = look}}};
  run.values().set("qroot", demoRoot.string() + "/");
  const DosRun r = exportForDos(run, demoFirm, dosFolder());
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_TRUE(whole);
  // Zero is the count before the first batch and says nothing about progress. Three other values
  // mean that the header was advanced at least three times.
  counts.erase(0);
  EXPECT_GE(counts.size(), 3u);

  // Every row across once, in record order.
  const std::vector<std::string> texts = column(dosFirm / "denik.dbf", "popis");
  EXPECT_EQ(texts.size(), liveRows(firmFile("denik", demoFirm)));
  // Must stop the test on failure, since the iterator arithmetic below would otherwise start
  // before the first element.
  ASSERT_GE(texts.size(), count);
  // The rows added by this test are the firm's last ones, so they are compared with the tail of
  // the exported journal.
  EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<std::ptrdiff_t>(count), texts.end()), expected);
  // The highest count seen aside equals the final number of rows, so the table was complete while
  // it still had its temporary name.
  EXPECT_EQ(*counts.rbegin(), texts.size());
}

TEST_F(DosExport, ARoundTripKeepsTheCzechTextsOfPartnersSubjectsAndTheJournal) {
  // The MS-DOS edition keeps a cash book for every register.
  for (const std::string& code : column(firmFile("bpokl", demoFirm), "upok"))
    if (!fs::exists(dosFirm / (code + "poklad.dbf"))) fs::copy_file(dosFirm / "01poklad.dbf", dosFirm / (code + "poklad.dbf"));
  answerAddressBook(true);
  ASSERT_TRUE(exportForDos(s, demoFirm, dosFolder()).done);
  // Into the empty firm of the other installation.
  s.values().set("qroot", root.string() + "/");
  s.values().set("qdirfir", std::string("P1"));
  for (const char* q : {"Chceš nahrát adresu klienta ?", "Chceš nahrát adresář ?", "Chceš nahrát jen nezaplacené faktury ?",
                        "Chceš nahrát soubor DOKLADY,DENIK ?", "Chceš nahrát soubor rozvrh ?"})
    dialogs.expect(q, Icon::Question, {kYes, kNo, kCancel}, std::string(q).find("nezaplacené") != std::string::npos ? kNo : kYes);
  const DosRun r = importFromDos(s, firm, dosFolder());
  ASSERT_TRUE(r.done) << r.message;
  // Address rows without a name do not survive the export, so both sides are compared without
  // them.
  auto named = [](std::vector<std::string> v) {
    v.erase(std::remove(v.begin(), v.end(), std::string()), v.end());
    return v;
  };
  EXPECT_EQ(named(column(firmFile("ADRETE", root), "firma")), named(column(firmFile("ADRETE", demoRoot), "firma")));
  EXPECT_EQ(column(firmFile("odfa", firm), "predmet"), column(firmFile("odfa", demoFirm), "predmet"));
  EXPECT_EQ(column(firmFile("dofa", firm), "predmet"), column(firmFile("dofa", demoFirm), "predmet"));
  // Every Czech letter comes back; the euro sign, which code page 895 lacks, as "?".
  std::vector<std::string> journal = column(firmFile("denik", demoFirm), "popis");
  // Builds the text expected after the trip: "Poplatek 5 €" becomes "Poplatek 5 ?". The sign takes
  // several bytes in UTF-8, so its whole length is replaced.
  for (std::string& t : journal)
    if (const auto at = t.find("€"); at != std::string::npos) t.replace(at, std::string("€").size(), "?");
  EXPECT_EQ(column(firmFile("denik", firm), "popis"), journal);
  const std::vector<std::string> texts = column(firmFile("denik", firm), "popis");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Příliš žluťoučký kůň"), texts.end());
}

// ---- journal documents longer than the MS-DOS `doklad` ---------------------------------

class LongDocuments : public DosExport {
 protected:
  // Eleven "FO" rows of nine characters fit neither way of writing the document. "F" with 1234567
  // has eight when joined directly but nine with the kind padded to two, so only the export finds
  // it too long.
  LongDocuments() {
    std::vector<data::SeedRow> rows;
    for (int i = 1; i <= 11; ++i) rows.push_back({{"druhdok", "FO"}, {"cisdokl", std::to_string(2025000 + i)}});
    rows.push_back({{"druhdok", "F"}, {"cisdokl", "1234567"}});
    add(firmFile("denik", demoFirm), rows);
    // Twelve rows were appended, so the first has record number size - 12 + 1. With 214 rows it is
    // 203. This holds as long as the journal has no deleted rows.
    first = static_cast<int>(test::DosFixture::rows(firmFile("denik", demoFirm)).size()) - 11;
  }
  // The question naming the rows that do not fit: the first ten and their count.
  void expectQuestion(bool fixed, const std::string& answer) {
    std::string text = "Doklad těchto řádků deníku se nevejde do pole doklad deníku MS-DOS (8 znaků):\n";
    for (int i = 1; i <= 10; ++i) {
      const std::string number = std::to_string(2025000 + i);
      // Cutting to eight characters leaves six digits: 2025001 to 2025009 all become FO202500, and
      // 2025010 becomes FO202501.
      text += "řádek " + std::to_string(first + i - 1) + ": FO" + number + " → FO" + number.substr(0, 6) + "\n";
    }
    // The count covers all rows that do not fit, including those beyond the ten listed: twelve for
    // the export, eleven for the direct copy.
    text += "…\nCelkem řádků: " + std::string(fixed ? "12" : "11") +
            "\n\nPřerušit převod, nebo pokračovat se zkrácenými doklady?";
    dialogs.expect(text, Icon::Warning, {"Přerušit", "Pokračovat"}, answer, "Doklad deníku");
  }
  int first = 0;  // the record of the first long row
};

TEST_F(LongDocuments, TheExportAndTheDirectCopyNameThemAndStopUnlessTheUserGoesOn) {
  const fs::path copy = dir / "kopie";
  // The direct copy gets a folder of its own with empty tables, so that the export of the first
  // case cannot affect the second.
  fs::create_directories(copy);
  for (const char* f : {"dofa.dbf", "odfa.dbf", "rozvrh.dbf", "denik.dbf", "bloky.dbf", "doklady.dbf"})
    fs::copy_file(db::findNoCase(dosFirm, f), copy / f);
  struct Case {
    bool fixed;  // the export; otherwise the direct copy
    fs::path folder;
    const char* cut;  // what the too long "F" row becomes when the user goes on
  };
  // The export pads the kind and loses the last digit. The direct copy has room for all eight
  // characters, so its "F" row arrives uncut.
  for (const Case& c : {Case{true, dosFirm, "F 123456"}, Case{false, copy, "F1234567"}}) {
    auto run = [&] { return c.fixed ? exportForDos(s, demoFirm, dosFolder()) : copyForDos(s, demoFirm, copy.string() + "/"); };
    const auto before = files(c.folder);
    expectQuestion(c.fixed, "Přerušit");
    const DosRun stopped = run();
    EXPECT_FALSE(stopped.done);
    EXPECT_TRUE(stopped.message.empty()) << stopped.message;
    // Nothing but the code-page marks.
    for (const auto& [name, content] : files(c.folder)) {
      ASSERT_EQ(content.size(), before.at(name).size()) << name;
      EXPECT_EQ(content.substr(32), before.at(name).substr(32)) << name;
    }
    expectQuestion(c.fixed, "Pokračovat");
    // Scripted after the warning because it is asked after it. The direct copy does not ask about
    // the address book.
    if (c.fixed) answerAddressBook(false);
    const DosRun went = run();
    ASSERT_TRUE(went.done) << went.message;
    const std::vector<std::string> doklad = column(c.folder / "denik.dbf", "doklad");
    EXPECT_NE(std::find(doklad.begin(), doklad.end(), "FO202500"), doklad.end());
    EXPECT_NE(std::find(doklad.begin(), doklad.end(), c.cut), doklad.end()) << c.cut;
  }
}

// ---- the direct copy and the payments -------------------------------------------------

TEST_F(DosExport, TheDirectCopyLeavesUnnumberedInvoicesOutAndJoinsKindAndNumber) {
  // Number 0 stands for an invoice without a number, which the direct copy has to skip.
  add(firmFile("odfa", demoFirm), {{{"porci", 0}, {"predmet", "Bez čísla"}}});
  const fs::path target = dir / "kopie";
  fs::create_directories(target);
  for (const char* f : {"dofa.dbf", "odfa.dbf", "rozvrh.dbf", "denik.dbf", "bloky.dbf", "doklady.dbf"})
    fs::copy_file(db::findNoCase(dosFirm, f), target / f);
  const DosRun r = copyForDos(s, demoFirm, target.string() + "/");
  ASSERT_TRUE(r.done) << r.message;
  std::size_t numbered = 0;
  for (const auto& row : rows(firmFile("odfa", demoFirm)))
    if (row.at("porci").number() > Decimal(0)) ++numbered;
  EXPECT_EQ(liveRows(target / "odfa.dbf"), numbered);
  const std::vector<std::string> subjects = column(target / "odfa.dbf", "predmet");
  EXPECT_EQ(std::find(subjects.begin(), subjects.end(), "Bez čísla"), subjects.end());
  const std::vector<std::string> doklad = column(target / "denik.dbf", "doklad");
  EXPECT_NE(std::find(doklad.begin(), doklad.end(), "F12"), doklad.end());
  // No conversion: "Příliš" as this installation stores it.
  EXPECT_NE(bytes(target / "denik.dbf").find("\x50\xF8\xED\x6C\x69\x9A"), std::string::npos);
}

TEST_F(DosExport, ACarriedInvoicePaidInTheMsDosBookTakesItsPaymentWhenNumberAndTotalAgree) {
  const fs::path odfa = firmFile("odfa", demoFirm);
  // Invoice 901 totals 1000 + 210 = 1210 on both sides, although the MS-DOS book has the base in
  // castka23. Invoice 902 has 500 here and 400 there, so its number agrees but its total does not.
  add(odfa, {{{"blok", "M"}, {"porci", 901}, {"castka", Decimal(1000)}, {"dandph23", Decimal(210)}},
             {{"blok", "M"}, {"porci", 902}, {"castka", Decimal(500)}}});
  addDos("odfa.dbf", {{{"porci", 901}, {"castka23", Decimal(1000)}, {"dandph23", Decimal(210)},
                       {"datzapl", Date::ymd(2025, 2, 3)}, {"jizuhr", Decimal(1210)}},
                      {{"porci", 902}, {"castka", Decimal(400)}, {"datzapl", Date::ymd(2025, 2, 4)},
                       {"jizuhr", Decimal(400)}}});
  const PaymentsTaken taken = takePaymentsFromDos(s, demoFirm, dosFolder());
  ASSERT_TRUE(taken.run.done) << taken.run.message;
  EXPECT_EQ(taken.paid, 1);
  // Keyed by number alone, so the loop keeps to block "M", where both added invoices lie.
  std::map<Decimal, std::pair<Date, Decimal>> paid;
  for (const auto& row : rows(odfa))
    if (text::trim(row.at("blok").text()) == "M")
      paid[row.at("porci").number()] = {row.at("datzapl").date(), row.at("jizuhr").number()};
  EXPECT_EQ(paid[Decimal(901)], std::pair(Date::ymd(2025, 2, 3), Decimal(1210)));
  EXPECT_TRUE(paid[Decimal(902)].first.isEmpty());
}

}  // namespace

namespace {

// Compares a firm with itself after both conversions. The address book stays out of these trips,
// and of the import's questions only the one for the journal is answered yes.
class DosRoundTrip : public DosExport {
 protected:
  // The demo firm exported, then imported into the empty firm of the other installation.
  void roundTrip() {
    // The import refuses a firm with a register whose cash book is missing, so each code gets an
    // empty copy.
    for (const std::string& code : column(firmFile("bpokl", demoFirm), "upok"))
      if (!fs::exists(dosFirm / (code + "poklad.dbf")))
        fs::copy_file(dosFirm / "01poklad.dbf", dosFirm / (code + "poklad.dbf"));
    answerAddressBook(false);
    const DosRun out = exportForDos(s, demoFirm, dosFolder());
    ASSERT_TRUE(out.done) << out.message;
    // From here on the session belongs to the target installation. The switch must wait until the
    // export is done.
    s.values().set("qroot", root.string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    for (const char* q : {"Chceš nahrát adresu klienta ?", "Chceš nahrát adresář ?",
                          "Chceš nahrát jen nezaplacené faktury ?", "Chceš nahrát soubor DOKLADY,DENIK ?",
                          "Chceš nahrát soubor rozvrh ?"})
      dialogs.expect(q, Icon::Question, {kYes, kNo, kCancel}, std::string(q).find("DENIK") != std::string::npos ? kYes : kNo);
    const DosRun in = importFromDos(s, firm, dosFolder());
    ASSERT_TRUE(in.done) << in.message;
  }
};

// Each printable header by its number: its dates, payment form and the
// book row its key names ("" when none).
std::map<Decimal, std::tuple<Date, Date, std::string, std::string>> headers(const fs::path& folder) {
  // Ties are compared by the block and number of the book row, not by the key itself, because the
  // import may give a row a new key.
  std::map<std::string, std::string> books;
  for (const auto& row : test::DosFixture::rows(data::tableFile(catalogued("odfa"), folder)))
    books[std::string(text::trim(row.at("vazkli").text()))] =
        std::string(text::trim(row.at("blok").text())) + "/" + row.at("porci").number().toString();
  std::map<Decimal, std::tuple<Date, Date, std::string, std::string>> out;
  for (const auto& row : test::DosFixture::rows(data::tableFile(catalogued("faktury"), folder))) {
    const auto book = books.find(std::string(text::trim(row.at("vazkli").text())));
    out[row.at("porcislo").number()] = {row.at("datvy").date(), row.at("datum").date(),
                                        std::string(text::trim(row.at("formau").text())),
                                        book == books.end() ? std::string() : book->second};
  }
  return out;
}

TEST_F(DosRoundTrip, KeepsThePrintableInvoicesDatesPaymentFormsAndTies) {
  {
    // An invoice issued before its VAT date, so that the two dates cannot stand for each other.
    db::Workspace ws;
    db::Table& t = ws.open(firmFile("faktury", demoFirm), "t");
    t.goTop();
    t.set("datvy", t.date("datum").addDays(-3));
    ASSERT_TRUE(t.commit().ok);
  }
  const auto before = headers(demoFirm);
  ASSERT_GT(before.size(), 10u);
  // Every header must be tied beforehand. Otherwise two untied ones would compare equal and hide a
  // lost tie.
  for (const auto& [number, header] : before) ASSERT_FALSE(std::get<3>(header).empty()) << number.toString();
  roundTrip();
  EXPECT_EQ(headers(firm), before);
}

TEST_F(DosRoundTrip, KeepsTheItemTextsAndTheirUnits) {
  // The MS-DOS line holds 66 characters of text before the unit.
  auto lines = [this](const fs::path& folder, std::size_t width) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : rows(firmFile("faktury2", folder)))
      out.emplace_back(text::trim(text::left(row.at("text").text(), width)), text::trim(row.at("mj").text()));
    return out;
  };
  const auto before = lines(demoFirm, 66);
  ASSERT_GT(before.size(), 20u);
  roundTrip();
  // The source was cut to 66 characters, but the result is read up to 90. A unit left behind in
  // the imported text would therefore show as a difference.
  EXPECT_EQ(lines(firm, 90), before);
}

TEST_F(DosRoundTrip, KeepsEveryJournalDocument) {
  auto documents = [this](const fs::path& folder) {
    std::vector<std::string> out;
    // The slash keeps kind and number apart, so a document split at the wrong place, such as
    // "F/D1" for "FD/1", is noticed.
    for (const auto& row : rows(firmFile("denik", folder)))
      out.push_back(std::string(text::trim(row.at("druhdok").text())) + "/" +
                    std::string(text::trim(row.at("cisdokl").text())));
    return out;
  };
  const auto before = documents(demoFirm);
  ASSERT_GT(before.size(), 100u);
  roundTrip();
  EXPECT_EQ(documents(firm), before);
}

}  // namespace
