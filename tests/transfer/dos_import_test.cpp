// The imports of a firm from the MS-DOS edition: `u2ximp` of the
// double-entry task and `ucimp` of the single-entry one.
#include "transfer/dos_import.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>

#include "dos_fixture.h"
#include "runtime/db/error.h"
#include "transfer/year_transfer.h"

using namespace obr;
using namespace obr::transfer;
namespace fs = std::filesystem;

namespace {

// The defaults import the journal and decline everything else, so a test names just the answers in
// which it differs.
struct Answers {
  bool address = false, book = false, unpaid = false, journal = true, chart = false;
};

// Rows are put into the empty MS-DOS tables, imported into the empty firm P1 and read back from
// its tables. Both sides begin without the demo data, so expected results can be given row by row.
class DosImport : public test::DosFixture {
 protected:
  // Register "01" matches the 01poklad.dbf of the prepared folder. A test that adds another
  // register must supply its cash book too, or expect the import to be refused.
  DosImport() { addDos("bpokl.dbf", {{{"upok", "01"}, {"unazev", "Hlavní pokladna"}}}); }

  void expect(const char* question, bool yes) {
    dialogs.expect(question, Icon::Question, {kYes, kNo, kCancel}, yes ? kYes : kNo);
  }
  // The questions before the check, and the rest when the import gets past it.
  DosRun import(const Answers& a, bool checked = true) {
    // Scripted in the order in which the import asks. With checked set to false the last three
    // stay out, because an import stopped by its check never gets to them.
    expect("Chceš nahrát adresu klienta ?", a.address);
    expect("Chceš nahrát adresář ?", a.book);
    if (checked) {
      expect("Chceš nahrát jen nezaplacené faktury ?", a.unpaid);
      expect("Chceš nahrát soubor DOKLADY,DENIK ?", a.journal);
      expect("Chceš nahrát soubor rozvrh ?", a.chart);
    }
    return importFromDos(s, firm, dosFolder());
  }
  // Replaces the rows of a table of the target side.
  void replace(const std::string& name, const std::vector<data::SeedRow>& rows) {
    {
      // Emptying a table needs exclusive use, and the scope has to end before addFirm opens the
      // same file in a workspace of its own.
      db::Workspace ws;
      db::Table& t = ws.open(firmFile(name), "t", db::OpenMode{.exclusive = true});
      t.zap();
    }
    addFirm(name, rows);
  }
  std::vector<std::string> firmColumn(const std::string& name, const std::string& field) {
    return column(firmFile(name), field);
  }
};

// A key is kept where it is first used. A blank or repeated one is replaced by the record number,
// so K1, blank, K1, K4 become K1, 2, 3, K4.
TEST_F(DosImport, InvoicesTakeTheirKeysOrRecordNumbersAndUnpaidOnesGoIntoBlockM) {
  const std::vector<data::SeedRow> invoices = {
      {{"porci", 1}, {"vazkli", "K1"}, {"blok", "1"}, {"datum", Date::ymd(2025, 5, 1)}, {"predmet", "Účetní práce"}},
      {{"porci", 2}, {"vazkli", ""}, {"blok", "1"}, {"datum", Date::ymd(2025, 5, 2)}},
      {{"porci", 3}, {"vazkli", "K1"}, {"blok", "1"}, {"datum", Date::ymd(2025, 5, 3)}},
      {{"porci", 4}, {"vazkli", "K4"}, {"blok", "1"}, {"datzapl", Date::ymd(2025, 6, 1)}}};
  addDos("odfa.dbf", invoices);
  // Issued and received invoices get the same rows, as both books are to follow the same rules.
  addDos("dofa.dbf", invoices);
  ASSERT_TRUE(import({}).done);
  const std::vector<std::string> keys = {"K1", "2", "3", "K4"};
  EXPECT_EQ(firmColumn("odfa", "vazkli"), keys);
  EXPECT_EQ(firmColumn("dofa", "vazkli"), keys);
  // The replacement number is right-aligned in 15 places and then filled with blanks to 20. The
  // journal places its numbers differently, at the end of all 20.
  EXPECT_EQ(rows(firmFile("odfa"))[1].at("vazkli").text(), std::string(14, ' ') + "2" + std::string(5, ' '));
  EXPECT_EQ(firmColumn("odfa", "predmet")[0], "Účetní práce");

  // Unpaid only: the paid one stays behind, the rest lie in "M" without a VAT date.
  ASSERT_TRUE(import({.unpaid = true}).done);
  for (const char* book : {"odfa", "dofa"}) {
    const test::DosRows r = rows(firmFile(book));
    // Three rows are the unpaid ones of this run alone. The four rows of the first import have
    // been replaced, not added to.
    ASSERT_EQ(r.size(), 3u) << book;
    for (const auto& row : r) {
      EXPECT_EQ(text::trim(row.at("blok").text()), "M");
      EXPECT_TRUE(row.at("datum").date().isEmpty());
    }
  }
  // ... and "M" is in the block list once, though the MS-DOS blocks lack it.
  const std::vector<std::string> blocks = firmColumn("bloky", "blok");
  // Both invoice books put rows into "M", yet the block may be added to the list a single time.
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), "M"), 1);
}

// The first two characters of doklad are the kind and the rest is the number, so "FD000012" gives
// "FD" and "000012". The accounts of a kind come from the firm's chart, not from the MS-DOS row.
TEST_F(DosImport, TheJournalSplitsItsDocumentAndKindsGetTheChartsFirstAccounts) {
  // The accounts are out of order and one has leading blanks, so that the lowest of each group
  // must be found by its trimmed value: 504.10 before 504.50, and 321.00 before 321.20.
  replace("rozvrh", {{{"ucet", "504.50"}}, {{"ucet", "321.20"}}, {{"ucet", "  504.10"}}, {{"ucet", "321.00"}},
                     {{"ucet", "221.10"}}, {{"ucet", "221.00"}}});
  addDos("denik.dbf", {{{"doklad", "FD000012"}, {"popis", "Nákup zboží"}, {"vazkli", "J1"}}, {{"doklad", "ID 7"}}});
  addDos("doklady.dbf", {{{"druh", "FD"}, {"nazev", "Faktury došlé"}, {"pmd", "999"}}, {{"druh", "XX"}, {"pmd", "1"}}});
  ASSERT_TRUE(import({}).done);
  const test::DosRows journal = rows(firmFile("denik"));
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(text::trim(journal[0].at("druhdok").text()), "FD");
  EXPECT_EQ(text::trim(journal[0].at("cisdokl").text()), "000012");
  EXPECT_EQ(text::trim(journal[0].at("vazkli").text()), "J1");
  // The second row came without a key and gets its record number, right-aligned over the full 20
  // characters.
  EXPECT_EQ(journal[1].at("vazkli").text(), std::string(19, ' ') + "2");
  EXPECT_EQ(text::trim(journal[0].at("popis").text()), "Nákup zboží");
  const test::DosRows kinds = rows(firmFile("doklady"));
  ASSERT_EQ(kinds.size(), 2u);
  // The MS-DOS value 999 for pmd does not come across. The value 343.10 is expected although this
  // chart has no such account, and ppokladna stays empty.
  const std::map<std::string, std::string> fd = {{"pmd", "504.10"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                                                 {"pdaldph", "321.00"}, {"pbanka", "221.00"}, {"ppokladna", ""}};
  for (const auto& [field, account] : fd) {
    // Kind "FD" gets its accounts, while "XX" ends with all six fields empty, including the pmd
    // that its MS-DOS row had filled.
    EXPECT_EQ(text::trim(kinds[0].at(field).text()), account) << field;
    EXPECT_EQ(text::trim(kinds[1].at(field).text()), "") << field;
  }
  // Answered no: the kinds and the journal stay as they are.
  const auto before = bytes(firmFile("denik"));
  ASSERT_TRUE(import({.journal = false}).done);
  EXPECT_EQ(bytes(firmFile("denik")), before);
}

TEST_F(DosImport, ItemLinesCashAndAssetCards) {
  // A price of 100 for 3 pieces gives 100 / 3 = 33.33 as the unit price. The unit "ks" is stored
  // in the text from character 67 and has to be taken out of it.
  addDos("FAKTURY2.dbf", {{{"typ", "P"}, {"cena", Decimal(100)}, {"mnozstvi", Decimal(3)},
                           {"text", std::string(66, 'a') + "ks "}},
                          {{"typ", "T"}, {"cena", Decimal(5)}, {"mnozstvi", Decimal(1)}, {"celkem", Decimal(5)},
                           {"sazba", Decimal(21)}, {"text", "Text řádku"}}});
  // Cash rows become signed totals: the "V" row of 100 turns into -100, and the "P" row adds its
  // tax, 50 + 10 = 60.
  addDos("01poklad.dbf", {{{"druh", "V"}, {"castka", Decimal(100)}, {"polozka", "Poštovné"}},
                          {{"druh", "P"}, {"castka", Decimal(50)}, {"dandph23", Decimal(10)}}});
  // Group 2 appears once for each method, so the number proves which one was chosen: 66 for "R",
  // 77 for "Z".
  replace("zpodpis", {{{"druhodp", "R"}, {"skup", 2}, {"cisloodp", 66}, {"druh", "Rovnoměrný"}},
                      {{"druhodp", "Z"}, {"skup", 2}, {"cisloodp", 77}, {"druh", "Zrychlený"}}});
  // The first card has its method flag set and no acquisition date. The second has group 9, which
  // the table above lacks, and a date of its own.
  addDos("zakpro.dbf", {{{"evcis", 1}, {"zpusob", true}, {"skupina", 2}, {"nazev", "Stroj"}},
                        {{"evcis", 2}, {"zpusob", false}, {"skupina", 9}, {"datporiz", Date::ymd(2020, 1, 5)}}});
  ASSERT_TRUE(import({}).done);

  const test::DosRows lines = rows(firmFile("faktury2"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at("cenamj").number(), *Decimal::parse("33.33"));
  EXPECT_EQ(lines[0].at("cenaposl").number(), Decimal(100));
  EXPECT_EQ(text::trim(lines[0].at("mj").text()), "ks");
  EXPECT_EQ(text::trim(lines[0].at("text").text()), std::string(66, 'a'));
  EXPECT_EQ(text::trim(lines[1].at("text").text()), "Text řádku");
  // A line of type "T" carries text alone, so the amounts stored with it in the MS-DOS table, such
  // as the rate of 21, are cleared.
  for (const char* f : {"cenaposl", "cena", "cenamj", "mnozstvi", "celkem", "sazba"})
    EXPECT_EQ(lines[1].at(f).number(), Decimal(0)) << f;
  // Both lines and their document key: no issued invoice pairs them.
  EXPECT_EQ(lines[0].at("vazkli").text().substr(0, 10), "    800001");

  const test::DosRows cash = rows(firmFile("POKLAD"));
  ASSERT_EQ(cash.size(), 2u);
  EXPECT_EQ(cash[0].at("celkem").number(), Decimal(-100));
  // The single cash table of the firm takes the rows of all registers, so each row is marked with
  // the code from bpokl.
  EXPECT_EQ(cash[0].at("oznaceni").text(), "01");
  EXPECT_EQ(text::trim(cash[0].at("polozka").text()), "Poštovné");
  EXPECT_EQ(cash[1].at("celkem").number(), Decimal(60));

  const test::DosRows cards = rows(firmFile("ezakpro"));
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].at("cisloodp").number(), Decimal(77));
  EXPECT_EQ(cards[0].at("druhodp").text(), "Z");
  EXPECT_EQ(text::trim(cards[0].at("druh").text()), "Zrychlený");
  // A card without an acquisition date gets the current day of the fixture's clock, for both
  // dates.
  EXPECT_EQ(cards[0].at("datporiz").date(), Date::ymd(2026, 3, 10));
  EXPECT_EQ(cards[0].at("dataktiv").date(), Date::ymd(2026, 3, 10));
  // No row matches group 9, so the number stays zero. The card is still imported, and its
  // acquisition date also serves as dataktiv.
  EXPECT_EQ(cards[1].at("cisloodp").number(), Decimal(0));
  EXPECT_EQ(cards[1].at("dataktiv").date(), Date::ymd(2020, 1, 5));
  EXPECT_TRUE(rows(firmFile("zakpro")).empty());
}

TEST_F(DosImport, PrintableDocumentsTieByPairingThenByTheOneInvoiceOfTheirNumberAndLinesFollowTheirDocument) {
  // Number 1 exists in two blocks, so it identifies an invoice only together with its block. The
  // row with porci 9 names number 3 in porcifa and thereby competes with the row whose porci is 3.
  addDos("odfa.dbf", {{{"porci", 1}, {"blok", "1"}, {"vazkli", "A1"}},
                      {{"porci", 1}, {"blok", "U"}, {"vazkli", "U1"}},
                      {{"porci", 2}, {"blok", "1"}, {"vazkli", "A2"}},
                      {{"porci", 9}, {"porcifa", 3}, {"blok", "1"}, {"vazkli", "Z9"}},
                      {{"porci", 3}, {"blok", "1"}, {"vazkli", "A3"}}});
  addDos("FAKTURY.dbf", {{{"porcislo", 1}, {"blok", "1"}, {"vazkli", "D1"}},  // the number in its block
                         {{"porcislo", 1}, {"vazkli", "D2"}},                 // two blocks have the number
                         {{"porcislo", 2}, {"vazkli", "D3"}},                 // the one invoice of the number
                         {{"porcislo", 3}, {"vazkli", "D4"}},                 // the pairing comes first
                         {{"porcislo", 7}, {"vazkli", "D5"}},                 // no invoice
                         {{"porcislo", 2}, {"blok", "U"}, {"vazkli", "D6"}}});  // not in that block
  // The lines carry numbers that disagree with their documents on purpose: the first says 5 but
  // has the key of D1. The third has no key, and the last has one that no document uses.
  addDos("FAKTURY2.dbf", {{{"porcislo", 5}, {"vazkli", "D1"}, {"typ", "T"}},
                          {{"porcislo", 1}, {"vazkli", "D4"}, {"typ", "T"}},
                          {{"porcislo", 2}, {"vazkli", ""}, {"typ", "T"}},
                          {{"porcislo", 8}, {"vazkli", "D9"}, {"typ", "T"}}});
  ASSERT_TRUE(import({}).done);
  // A document without a match gets 800000 plus its record number: the second, fifth and sixth
  // become 800002, 800005 and 800006. D4 takes Z9, the pairing through porcifa, before A3.
  EXPECT_EQ(firmColumn("faktury", "vazkli"), (std::vector<std::string>{"A1", "800002", "A2", "Z9", "800005", "800006"}));
  EXPECT_EQ(rows(firmFile("faktury"))[1].at("vazkli").text().substr(0, 10), "    800002");
  // Lines take over the new key of their document: D1 leads to A1 and D4 to Z9. The line without a
  // key is tied by its number 2, and the one with the unknown D9 gets 800000 plus its record
  // number 4.
  EXPECT_EQ(firmColumn("faktury2", "vazkli"), (std::vector<std::string>{"A1", "Z9", "A2", "800004"}));
}

TEST_F(DosImport, TheFirmsAddressAndTheAddressBookBesideTheTasksFolders) {
  // The firm is recognised by its folder. Its row comes second and is written in lower case, so
  // neither taking the first row nor a case-sensitive comparison would find it.
  add(dosRoot / "MN" / "U2" / "user.dbf",
      {{{"nazfir", "Jiná firma"}, {"dirfir", "\\MN\\U2\\P2"}, {"ico", "33333333"}},
       {{"nazfir", "Dosová firma"}, {"dirfir", "\\mn\\u2\\p1"}, {"ico", "22222222"}, {"ulice", "Dlouhá 1"},
        {"ucet", "123-456/0100"}, {"banka", "Banka"}}});
  // The row without a firm name must not reach the address book. The last argument marks the table
  // with code page 895, so the Czech letters are stored as the MS-DOS edition has them.
  add(dosRoot / "MN" / "TS" / "adrete.dbf", {{{"firma", "Správná kniha"}, {"dodavatel", 5}}, {{"firma", ""}}}, true);
  // A second address book inside the task's own folder serves as a decoy. The right one lies in
  // TS, beside U2.
  fs::create_directories(dosRoot / "MN" / "U2" / "ts");
  fs::copy_file(dosRoot / "MN" / "TS" / "adrete.dbf", dosRoot / "MN" / "U2" / "ts" / "adrete.dbf");
  add(dosRoot / "MN" / "U2" / "ts" / "adrete.dbf", {{{"firma", "Špatná kniha"}}}, true);
  ASSERT_TRUE(import({.address = true, .book = true}).done);

  const test::DosRows list = rows(firmFile("U2USER"));
  // The firm's row in the list is overwritten in place, with no second one added.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(text::trim(list[0].at("qfirma1").text()), "Dosová firma");
  EXPECT_EQ(text::trim(list[0].at("qfirma2").text()), "");
  EXPECT_EQ(text::trim(list[0].at("qico").text()), "22222222");
  // The running session has to know the new name as well, not just the table.
  EXPECT_EQ(text::trim(s.values().text("qfirma")), "Dosová firma");
  EXPECT_EQ(firmColumn("ADRETE", "firma"), std::vector<std::string>{"Správná kniha"});
  // The firm's bank account, for its new company number.
  const test::DosRows accounts = rows(firmFile("BUCTY"));
  // The account was built from the ucet and banka fields of the MS-DOS firm list. It is filed
  // under the number just imported, not under the 11111111 the session began with.
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(text::trim(accounts[0].at("ubucet").text()), "123-456/0100");
  EXPECT_EQ(text::trim(accounts[0].at("ico").text()), "22222222");

  // A firm list without the firm: "nenašel", and the row stays.
  {
    db::Workspace ws;
    db::Table& t = ws.open(dosRoot / "MN" / "U2" / "user.dbf", "t", db::OpenMode{.exclusive = true});
    t.zap();
  }
  // The first import left its own notes here, which have to go before looking for the one this run
  // writes.
  dialogs.statuses.clear();
  // Not finding the firm is only noted in the status. The import itself goes on and succeeds.
  ASSERT_TRUE(import({.address = true}).done);
  EXPECT_NE(std::find(dialogs.statuses.begin(), dialogs.statuses.end(), kNotFoundInFirmList), dialogs.statuses.end());
  EXPECT_EQ(text::trim(rows(firmFile("U2USER"))[0].at("qfirma1").text()), "Dosová firma");
}

// The same data is imported twice, first without and then with the cash book of register "02", so
// the refusal and the success differ in that one file.
TEST_F(DosImport, AMissingCashBookChangesNothingAndOtherFirmsOrdersStay) {
  addDos("bpokl.dbf", {{{"upok", "02"}}});
  // The session's company number is 11111111. The three orders belong to another firm, to this one
  // and to no firm.
  addFirm("VPRIKAZ", {{{"nazev", "Cizí"}, {"icofirmy", "99999999"}},
                      {{"nazev", "Vlastní"}, {"icofirmy", "11111111"}},
                      {{"nazev", "Bez razítka"}, {"icofirmy", ""}}});
  addFirm("odfa", {{{"porci", 5}, {"predmet", "Zůstane"}}});
  const auto rootBefore = files(root);
  // The missing cash book is found by the check, after the first two questions and before the
  // other three.
  const DosRun refused = import({}, false);
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.message, missingTableText(dosFirm / "02poklad.dbf"));
  EXPECT_TRUE(files(root) == rootBefore);

  fs::copy_file(dosFirm / "01poklad.dbf", dosFirm / "02poklad.dbf");
  addDos("bloky.dbf", {{{"blok", "1"}, {"nazblok", "Tuzemské"}}, {{"blok", "5"}, {"nazblok", "Pátý"}}});
  ASSERT_TRUE(import({}).done);
  // Only the order of the other firm survives. The firm's own and the one without a company number
  // are removed.
  EXPECT_EQ(firmColumn("VPRIKAZ", "nazev"), std::vector<std::string>{"Cizí"});
  // The MS-DOS blocks come first in their order, followed by "1" and "2". Codes are not merged, so
  // "1" is expected twice.
  EXPECT_EQ(firmColumn("bloky", "blok"), (std::vector<std::string>{"1", "5", "1", "2"}));
  EXPECT_EQ(firmColumn("bloky", "nazblok"), (std::vector<std::string>{"Tuzemské", "Pátý", "Tuzemské", "Zahraniční"}));
  // The MS-DOS book is empty, and replacing still means that the firm's earlier invoice goes.
  EXPECT_TRUE(firmColumn("odfa", "predmet").empty());
}

// The code becomes part of a file name. Appending "/xpoklad.dbf" to a std::filesystem path would
// yield an absolute path outside the firm's folder, so the code must be refused before a file is
// opened.
TEST_F(DosImport, ARegisterCodeThatWouldLeaveTheFolderIsRefused) {
  addDos("bpokl.dbf", {{{"upok", "/x"}}});
  const auto rootBefore = files(root);
  const DosRun refused = import({}, false);
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.message, "Pokladna /x nemá platné označení, převod nebyl proveden");
  EXPECT_TRUE(files(root) == rootBefore);
}

// Whether an account is held already is judged within one company number, and an empty number
// counts as a group of its own that all firms without one share.
TEST_F(DosImport, AFirmWithoutACompanyNumberSharesTheBankAccountsWithoutOneAndAddsNoneTwice) {
  using Account = std::vector<std::string>;  // company number, bank, account, branch
  auto accounts = [this] {
    std::vector<Account> out;
    for (const auto& row : rows(firmFile("BUCTY")))
      out.push_back({std::string(text::trim(row.at("ico").text())), std::string(text::trim(row.at("ubanka").text())),
                     std::string(text::trim(row.at("ubucet").text())), std::string(text::trim(row.at("upoboc").text()))});
    return out;
  };
  addFirm("BUCTY", {{{"ico", ""}, {"ubanka", "KB"}, {"ubucet", "1-2/0100"}, {"upoboc", "Praha"}},
                    {{"ico", "22222222"}, {"ubanka", "KB"}, {"ubucet", "1-2/0100"}, {"upoboc", "Praha"}}});
  // Read back after seeding, so that the expected lists start from exactly what the table holds.
  const std::vector<Account> shared = accounts();
  s.values().set("qico", std::string());
  // The firm's own account, when the MS-DOS folder has no accounts of its own.
  s.values().set("qbucty", std::string("5-6/0600"));
  s.values().set("qbanka", std::string("GE"));
  s.values().set("qpoboc", std::string("Kolín"));
  // The second run must find the account added by the first and leave the list as it is.
  for (int run = 0; run < 2; ++run) ASSERT_TRUE(import({}).done);
  std::vector<Account> expected = shared;
  expected.push_back({"", "GE", "5-6/0600", "Kolín"});
  EXPECT_EQ(accounts(), expected);

  // The MS-DOS accounts: the one held already is not added again.
  {
    // Once this table exists, the accounts come from it and not from the session values. "KB" is
    // in the shared group already, so only "ČSOB" is new.
    db::Workspace ws;
    db::Table& t = ws.create(dosFirm / "bucty.dbf", {{"ubanka", db::FieldType::Character, 16},
                                                     {"upoboc", db::FieldType::Character, 14},
                                                     {"ubucet", db::FieldType::Character, 22}});
    for (const auto& [bank, number, branch] : {std::tuple{"KB", "1-2/0100", "Praha"}, std::tuple{"ČSOB", "3-4/0300", "Brno"}}) {
      t.appendBlank();
      t.set("ubanka", std::string(bank));
      t.set("ubucet", std::string(number));
      t.set("upoboc", std::string(branch));
    }
    ASSERT_TRUE(t.commit().ok);
  }
  for (int run = 0; run < 2; ++run) ASSERT_TRUE(import({}).done);
  expected.push_back({"", "ČSOB", "3-4/0300", "Brno"});
  EXPECT_EQ(accounts(), expected);

  // A firm with a number replaces its own rows and keeps the shared ones.
  s.values().set("qico", std::string("22222222"));
  ASSERT_TRUE(import({}).done);
  // Removes the old row of firm 22222222, which its import replaces. Both MS-DOS accounts then
  // follow under that number, although the shared group holds the same ones.
  expected.erase(expected.begin() + 1);
  expected.push_back({"22222222", "KB", "1-2/0100", "Praha"});
  expected.push_back({"22222222", "ČSOB", "3-4/0300", "Brno"});
  EXPECT_EQ(accounts(), expected);
}

// ---- unreadable tables and failed writes ---------------------------------------------

// The header of a table file claiming more rows than it holds.
void claimRows(const fs::path& file, std::uint32_t n) {
  // Opening for both reading and writing keeps the contents. Output alone would truncate the file.
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(4);
  // The row count is stored at byte 4, lowest byte first: 300 is 0x012C and becomes 2C 01 00 00.
  // The two upper bytes are fixed at zero, so n has to stay below 65536.
  const char count[4] = {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF), 0, 0};
  f.write(count, 4);
}
// Bytes written over a table file at an offset from its end.
void overwriteFromEnd(const fs::path& file, std::size_t back, const std::string& bytes) {
  // The offset is subtracted from the size, so back must not exceed the file's length. The length
  // of the file stays the same as long as the bytes fit into that tail.
  const auto size = fs::file_size(file);
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(size - back));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The import reads all MS-DOS tables it may need before it writes, even those whose question comes
// later. One bad table therefore cannot leave the firm half replaced.
TEST_F(DosImport, AnUnreadableMsDosTableIsNamedBeforeAnythingChangesEvenBehindAQuestion) {
  addDos("odfa.dbf", {{{"porci", 1}, {"predmet", "Nová"}}});
  addDos("denik.dbf", {{{"doklad", "ID000001"}, {"castka", Decimal(5)}, {"vazkli", "J"}}});
  addDos("rozvrh.dbf", {{{"ucet", "211.00"}}});
  addDos("FAKTURY2.dbf", {{{"typ", "P"}, {"cena", Decimal(7)}, {"vazkli", "F"}}});
  addFirm("odfa", {{{"porci", 5}, {"predmet", "Zůstane"}}});
  addFirm("denik", {{{"popis", "Zůstane"}}});
  // Each case spoils one table of a fresh copy, so the damage of one case does not carry over to
  // the next.
  const fs::path kept = dir / "dos-kept";
  fs::copy(dosRoot, kept, fs::copy_options::recursive);
  struct Case {
    const char* table;
    std::function<void(const fs::path&)> spoil;
  };
  // Different kinds of damage are covered: a file shorter than the 32-byte header, a cut inside
  // the field descriptors, a number field with letters, and headers that promise more rows than
  // the file holds.
  const Case cases[] = {
      {"rozvrh.dbf", [](const fs::path& f) { fs::resize_file(f, 20); }},  // the chart, asked for last
      {"denik.dbf", [](const fs::path& f) { overwriteFromEnd(f, 60, "x?"); }},  // a journal amount, behind a question
      {"FAKTURY2.dbf", [](const fs::path& f) { claimRows(f, 300); }},
      {"01poklad.dbf", [](const fs::path& f) { claimRows(f, 2); }},
      {"bpokl.dbf", [](const fs::path& f) { fs::resize_file(f, 40); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    fs::remove_all(dosRoot);
    fs::copy(kept, dosRoot, fs::copy_options::recursive);
    const fs::path file = db::findNoCase(dosFirm, c.table);
    c.spoil(file);
    const auto before = files(root);
    const DosRun r = import({}, false);
    EXPECT_FALSE(r.done);
    // The reason in the brackets differs from case to case, so just the start with the file name
    // and the end of the message are compared.
    EXPECT_TRUE(r.message.starts_with("Soubor " + file.string() + " nelze přečíst (")) << r.message;
    EXPECT_TRUE(r.message.ends_with("), převod nebyl proveden")) << r.message;
    EXPECT_TRUE(files(root) == before);
  }
  // The MS-DOS firm list, read for the first question.
  fs::remove_all(dosRoot);
  fs::copy(kept, dosRoot, fs::copy_options::recursive);
  claimRows(dosRoot / "MN" / "U2" / "user.dbf", 9);
  const auto before = files(root);
  // The firm list is read as soon as this is answered yes. The import stops right there, so no
  // further question is scripted.
  expect("Chceš nahrát adresu klienta ?", true);
  const DosRun r = importFromDos(s, firm, dosFolder());
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(r.message.starts_with("Soubor " + (dosRoot / "MN" / "U2" / "user.dbf").string())) << r.message;
  EXPECT_TRUE(files(root) == before);
}

// A first import counts the journal's writes. After that the import is repeated once for each of
// them, with that write failing.
TEST_F(DosImport, AFailedWriteLeavesTheTableItFailsInWhole) {
  addDos("odfa.dbf", {{{"porci", 1}, {"predmet", "Nová"}}});
  addDos("denik.dbf", {{{"doklad", "ID000001"}, {"popis", "Nový"}}, {{"doklad", "ID000002"}, {"popis", "Nový"}}});
  const fs::path journal = firmFile("denik");
  const std::vector<data::SeedRow> old = {{{"popis", "Starý"}}};
  replace("denik", old);
  const test::DosRows before = rows(journal);
  // The journal's n-th write once its step has begun fails, as a full disk would refuse it.
  int failAt = 0, writes = 0;
  // The hook captures the counters by reference, so the loop below can move the failure without a
  // new session.
  Session run{{.clock = &clock, .dialogs = &dialogs, .data = {.hook = [&](db::IoPoint p, const std::string& path) {
                 // The last status note tells which step is running, so writes to the journal
                 // before its own step are not counted.
                 const bool step = !dialogs.statuses.empty() && dialogs.statuses.back() == readingNote("denik");
                 // The counter comes after the other conditions and so advances only for writes to
                 // the journal. It starts at 1, so failAt 0 never matches and lets the first run
                 // through.
                 if (step && p == db::IoPoint::Write && fs::path(path) == journal && ++writes == failAt)
                   throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
               }}}};
  // The new session knows nothing of the fixture's values, and the import needs the same firm as
  // the other tests.
  for (const char* v : {"qroot", "qdirfir", "qpuloha", "qico"}) run.values().set(v, s.values().text(v));
  auto questions = [this] {
    // A failed run ends with the journal's note as the last status. If it stayed, the next run
    // would count writes before its journal step.
    dialogs.statuses.clear();
    expect("Chceš nahrát adresu klienta ?", false);
    expect("Chceš nahrát adresář ?", false);
    expect("Chceš nahrát jen nezaplacené faktury ?", false);
    expect("Chceš nahrát soubor DOKLADY,DENIK ?", true);
  };
  questions();
  // Scripted for the complete run only. The failing runs break off in the journal step, before the
  // chart is asked for.
  expect("Chceš nahrát soubor rozvrh ?", false);
  ASSERT_TRUE(importFromDos(run, firm, dosFolder()).done);
  const test::DosRows after = rows(journal);
  ASSERT_EQ(after.size(), 2u);
  const int total = writes;
  ASSERT_GT(total, 1);
  for (failAt = 1; failAt <= total; ++failAt) {
    SCOPED_TRACE("failed at write " + std::to_string(failAt) + " of " + std::to_string(total));
    // Brings back the old row through a workspace without the hook, so these writes are neither
    // counted nor made to fail.
    replace("denik", old);
    writes = 0;
    questions();
    EXPECT_THROW(importFromDos(run, firm, dosFolder()), db::DbError);
    const test::DosRows now = rows(journal);
    // The journal holds either the one old row or both new ones. A mixture or a part of them would
    // mean that the replacement is not done in one step.
    EXPECT_TRUE(now == before || now == after) << now.size() << " rows";
    // The books before it are replaced whole.
    EXPECT_EQ(firmColumn("odfa", "predmet"), std::vector<std::string>{"Nová"});
  }
}

// ---- the single-entry firm ----------------------------------------------------------

TEST_F(DosImport, ASingleEntryFirmGetsTheCashChartAndTheRateBandsOfItsPriceList) {
  const fs::path folder = dosRoot / "MN" / "UC" / "P1";
  // The single-entry task's price list keeps the rate band.
  {
    // The installation's price list has no qsazba, so the field is added to its structure.
    // Changing the structure needs exclusive use of the table.
    db::Workspace ws;
    db::Table& t = ws.open(firmFile("CENIK"), "t", db::OpenMode{.exclusive = true});
    std::vector<db::FieldDef> fields = t.structure().defs();
    fields.push_back({"qsazba", db::FieldType::Numeric, 1});
    t.alter(fields);
  }
  // One price row for each VAT rate: 0, 12 and 21 are to end in bands 3, 2 and 1. The first two
  // also carry a price without and with tax.
  add(db::findNoCase(folder, "CENIK.dbf"),
      {{{"nazev", "Nulová"}, {"dph", Decimal(0)}, {"cenabez", Decimal(10)}},
       {{"nazev", "Snížená"}, {"dph", Decimal(12)}, {"cenasdph", Decimal(112)}},
       {{"nazev", "Základní"}, {"dph", Decimal(21)}}},
      true);
  add(db::findNoCase(folder, "dofa.dbf"), {{{"porci", 1}, {"vazkli", "K"}, {"cast23jcd", Decimal(7)}}}, true);
  addFirm("denik", {{{"popis", "Zůstane"}}});
  addFirm("VPRIKAZ", {{{"nazev", "Zůstane"}}});
  // These tables are outside the single-entry import. Their bytes are kept now and compared
  // afterwards.
  const auto kept = std::map<std::string, std::string>{{"denik", bytes(firmFile("denik"))},
                                                       {"doklady", bytes(firmFile("doklady"))},
                                                       {"VPRIKAZ", bytes(firmFile("VPRIKAZ"))}};
  // The session value has to be the same after the import as it was before.
  s.values().set("odkud", std::string("/kořen/"));
  // This import asks a single question, unlike the double-entry one with its five.
  dialogs.expect("Chceš nahrát adresář ?", Icon::Question, {kYes, kNo, kCancel}, kNo);
  const DosRun r = importSingleEntryFirm(s, firm, folder.string() + "/");
  ASSERT_TRUE(r.done) << r.message;
  const test::DosRows chart = rows(firmFile("rozvrh"));
  // The single-entry firm gets a chart of one account, the cash account.
  ASSERT_EQ(chart.size(), 1u);
  EXPECT_EQ(text::trim(chart[0].at("ucet").text()), "211.00");
  EXPECT_EQ(text::trim(chart[0].at("nazev").text()), "Pokladna");
  const test::DosRows prices = rows(firmFile("CENIK"));
  ASSERT_EQ(prices.size(), 3u);
  EXPECT_EQ(prices[0].at("qsazba").number(), Decimal(3));
  EXPECT_EQ(prices[1].at("qsazba").number(), Decimal(2));
  EXPECT_EQ(prices[2].at("qsazba").number(), Decimal(1));
  // The price without tax goes to cenamjc and the one with tax to cenamjp.
  EXPECT_EQ(prices[0].at("cenamjc").number(), Decimal(10));
  EXPECT_EQ(prices[1].at("cenamjp").number(), Decimal(112));
  EXPECT_EQ(prices[1].at("sazba").number(), Decimal(12));
  const test::DosRows received = rows(firmFile("dofa"));
  ASSERT_EQ(received.size(), 1u);
  // The key "K" is not kept here although it is unique. The record number takes its place,
  // right-aligned in 20 characters.
  EXPECT_EQ(received[0].at("vazkli").text(), std::string(19, ' ') + "1");
  EXPECT_EQ(received[0].at("cast23jcd").number(), Decimal(7));
  for (const auto& [name, before] : kept) EXPECT_EQ(bytes(firmFile(name)), before) << name;
  EXPECT_EQ(s.values().text("odkud"), "/kořen/");

  // Without "UC" above it the folder has no address book to find.
  const fs::path other = dir / "jinde" / "P1";
  fs::create_directories(other);
  // The tables themselves are complete, so only the position of the folder differs from the first
  // import.
  for (const auto& e : fs::directory_iterator(folder)) fs::copy_file(e.path(), other / e.path().filename());
  // The answer is yes, so the missing address book has to be reported. The import still goes
  // through and leaves the existing book untouched.
  dialogs.expect("Chceš nahrát adresář ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  dialogs.expect("Adresář firem edice MS-DOS ke složce " + other.string() + " nebyl nalezen, adresář nebyl převeden",
                 Icon::Information, {kOk}, kOk);
  const auto book = bytes(firmFile("ADRETE"));
  ASSERT_TRUE(importSingleEntryFirm(s, firm, other.string() + "/").done);
  EXPECT_EQ(bytes(firmFile("ADRETE")), book);
}

}  // namespace
