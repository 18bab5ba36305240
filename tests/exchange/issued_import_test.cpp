// The import of transferred issued invoices: documents from header rows,
// their journal rows merged by link key, accounts and centre, the batch, the
// duplicates and block "O", jobs, the second reduced band, files that cannot
// be read, the customer rules and the direct import.

#include "exchange/issued_import.h"

#include <gtest/gtest.h>

#include <set>

#include "exchange_fixture.h"

namespace obr::exchange::tests {
namespace {

// Inside both the selection and the permitted VAT dates of the fixture, so documents dated so
// bring up no range message.
const Date kMarch15 = Date::ymd(2024, 3, 15);

// The number is taken modulo one million: 20240017 becomes 240017, and 1000000 becomes 0. Shorter
// numbers pass unchanged.
TEST(TransferNumbers, DocumentNumberIsTheLastSixDigits) {
  struct Case {
    long long transferred, booked;
  } cases[] = {{12345678, 345678}, {12, 12}, {999999, 999999}, {1000000, 0}, {20240017, 240017}};
  for (const Case& c : cases) EXPECT_EQ(documentNumber(Decimal(c.transferred)), c.booked) << c.transferred;
}

class Import : public TransferFixture {};

// Two is added to the highest batch, wherever it stands: 5 and 3 give 7, an empty journal gives 2.
// The result has to stay within two digits, so 97 still gives 99, while 98 would reach 100 and
// gives 0, as does a journal that already holds 120.
TEST_F(Import, BatchNumberIsTheHighestPlusTwoOrZero) {
  struct Case {
    std::vector<int> batches;
    long long expected;
  } cases[] = {{{}, 2}, {{5, 3}, 7}, {{97}, 99}, {{98}, 0}, {{4, 120}, 0}};
  for (const Case& c : cases) {
    db::Table& d = firm.table("denik");
    d.setOrder("");
    // Rows of the case before are deleted and committed, or their batches would count towards the
    // next maximum.
    for (bool ok = d.goTop(); ok; ok = d.skip(1)) d.deleteRow();
    ASSERT_TRUE(d.commit().ok);
    for (int b : c.batches) firm.add("denik", {{{"obdobi", b}}});
    EXPECT_EQ(batchNumber(d), c.expected) << c.batches.size();
  }
}

// Three revenue rows on one account and centre: one base row and one VAT
// row; a row of kind "X" books on its own centre but leaves the document's.
TEST_F(Import, RowsOfOneAccountAndCentreAreMergedAndXKeepsTheCentre) {
  // Its batch 5 makes the import's batch 7. It also takes position 0 of the journal, so the
  // imported rows start at 1.
  firm.add("denik", {{{"obdobi", 5}, {"md", "501.00"}, {"dal", "321.00"}, {"castka", m(100)}}});
  // Four items of 100.00 make the header's 400.00. The first two agree in account and centre and
  // merge; the third differs by centre S2, the fourth by account and centre. That makes three
  // pairs of base and VAT, six rows.
  write({header(12, "2024012", kMarch15, m(40000), m(8400), "KEY12"), item(12, "2024012", kMarch15, m(10000), m(2100)),
         item(12, "2024012", kMarch15, m(10000), m(2100)), item(12, "2024012", kMarch15, m(10000), m(2100), "602.00", "S2"),
         item(12, "2024012", kMarch15, m(10000), m(2100), "604.00", "S9", "X")});
  // The third row moves the document to its centre S2; the "X" row does not move it on.
  IssuedImportResult r = run();
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 1);
  EXPECT_EQ(r.batch, 7);
  std::vector<JournalLine> j = journal();
  // The size is asserted before the rows are indexed, so a short journal ends the test instead of
  // reading past its end.
  ASSERT_EQ(j.size(), 7u);
  // 1 earlier, then S1 base + VAT, S2 base + VAT, S9 base + VAT.
  EXPECT_EQ(j[1].kind, "FO");
  EXPECT_EQ(j[1].number, "12");
  EXPECT_EQ(j[1].md, "311.00");
  EXPECT_EQ(j[1].dal, "602.00");
  // Two items of 100.00 added together; their VAT, 2 x 21.00, arrives as 42.00 in the row below.
  EXPECT_EQ(j[1].amount, m(20000));
  EXPECT_EQ(j[1].key, "KEY12");
  EXPECT_EQ(j[1].batch, 7);
  EXPECT_FALSE(j[1].vat);
  // Put together from the block, the document kind and the booked number.
  EXPECT_EQ(j[2].text, "1 -FO12 - DPH na výstupu");
  EXPECT_EQ(j[2].dal, "343.21");
  EXPECT_EQ(j[2].amount, m(4200));
  EXPECT_TRUE(j[2].vat);
  EXPECT_EQ(j[2].tuzzah, "T");
  EXPECT_EQ(j[2].batch, 7);
  EXPECT_EQ(j[3].centre, "S2");
  EXPECT_EQ(j[5].centre, "S9");
  EXPECT_EQ(j[5].dal, "604.00");
  auto b = book({"porci", "stredisko", "castka23", "dandph23", "vazkli", "kstatu", "dic", "datkh"});
  ASSERT_EQ(b.size(), 1u);
  // The header came with S1. The S2 item replaced it, and the later item of kind "X" left S2
  // standing.
  EXPECT_EQ(b[0]["stredisko"], "S2");
  EXPECT_EQ(b[0]["vazkli"], "KEY12");
  // The transferred CZ12345678 is split: its letters go to the state field and the digits alone to
  // dic.
  EXPECT_EQ(b[0]["kstatu"], "CZ");
  EXPECT_EQ(b[0]["dic"], "12345678");
  EXPECT_EQ(b[0]["datkh"], "15.03.2024");
}

TEST_F(Import, EightDigitNumberIsBookedUnderItsLastSix) {
  // Eight digits fit because the fixture writes the porci column of the transfer file ten wide.
  write({header(12345678, "77", kMarch15, m(1000), m(210), "K8"), item(12345678, "77", kMarch15, m(1000), m(210))});
  ASSERT_TRUE(run().completed);
  EXPECT_EQ(book({"porci"})[0]["porci"], "345678");
  for (const JournalLine& l : journal()) EXPECT_EQ(l.number, "345678");
  // The text must carry the shortened number too, or it would name a document that the book does
  // not hold.
  EXPECT_EQ(journal()[1].text, "1 -FO345678 - DPH na výstupu");
}

TEST_F(Import, TheJournalsIndexFileTakesTheImportedRows) {
  // A journal that keeps an index file, as one brought from another program does.
  ASSERT_EQ(firm.table("denik").useIndexFile(), "");
  const std::filesystem::path cdx = firm.dir.path() / "DENIK.cdx";
  ASSERT_TRUE(std::filesystem::exists(cdx));
  // Taken once the index file exists and before the import, so a difference afterwards comes from
  // the imported rows.
  const std::string before = bytesOf(cdx);
  write({header(7, "7", kMarch15, m(1000), m(210), "K7"), item(7, "7", kMarch15, m(1000), m(210))});
  ASSERT_TRUE(run().completed);
  // Rules out a run that booked nothing, which would make the comparison of the index bytes
  // meaningless.
  ASSERT_FALSE(journal().empty());
  EXPECT_NE(bytesOf(cdx), before);
}

TEST_F(Import, SelectionByNumberDateAndBlock) {
  // The other rows each fail one condition: document 1 is too old, 2 lies in another block, 50 has
  // too high a number. Document 3 passes wherever block "1" is selected.
  Fields old = header(1, "1", Date::ymd(2020, 1, 1), m(100), m(0), "K1");
  Fields other = header(2, "2", kMarch15, m(100), m(0), "K2");
  other["blok"] = std::string("2");
  Fields high = header(50, "50", kMarch15, m(100), m(0), "K50");
  write({old, other, high, header(3, "3", kMarch15, m(100), m(0), "K3")});
  struct Case {
    Date from;
    long long toNumber;
    std::string block;
    // Rows expected in the preview. In block "1" without a start date, documents 1, 50 and 3
    // remain; a start in 2024 drops document 1, and an upper number of 10 drops document 50
    // instead.
    int rows;
  } cases[] = {{Date(), 999, "1", 3}, {Date::ymd(2024, 1, 1), 999, "1", 2}, {Date(), 10, "1", 2},
               {Date(), 999, "", 4}, {Date(), 999, "2", 1}};
  for (const Case& c : cases) {
    s.values().set("qdatod", c.from);
    s.values().set("Qporci2", Decimal(c.toNumber));
    s.values().set("Qblok", c.block);
    // Posting is declined, so nothing is booked and a later case meets no duplicates of an earlier
    // one.
    run(false);
    EXPECT_EQ(previewed, c.rows) << c.from.format() << " " << c.toNumber << " " << c.block;
  }
}

// The same file twice: the second run books only the document without a
// VAT date; a duplicate goes with all its posting rows, the next is booked.
TEST_F(Import, SecondImportBooksOnlyDocumentsWithoutVatDate) {
  // Document 2 has neither a VAT date nor VAT, so it makes a single journal row. With two rows
  // each for documents 1 and 3, the first run leaves five.
  write({header(1, "1001", kMarch15, m(1000), m(210), "KA"), item(1, "1001", kMarch15, m(1000), m(210)),
         header(2, "1002", Date(), m(500), m(0), "KB"), item(2, "1002", Date(), m(500), m(0)),
         header(3, "1003", kMarch15, m(300), m(63), "KC"), item(3, "1003", kMarch15, m(300), m(63))});
  IssuedImportResult first = run();
  EXPECT_EQ(first.documents, 3);
  EXPECT_EQ(journal().size(), 5u);
  IssuedImportResult second = run();
  EXPECT_EQ(second.documents, 1);
  // Counts documents, not rows: 1001 and 1003 are found in the book by the second run.
  EXPECT_EQ(second.duplicates, 2);
  // Three from the first run and one from the second; the added document stands last, at position
  // 3.
  EXPECT_EQ(book({"vars"}).size(), 4u);
  EXPECT_EQ(book({"vars"})[3]["vars"], "1002");
  // The book carries its key already: booked again under a key of its own,
  // its posting leaves the first run's row as it was.
  const auto b = book({"vazkli"});
  EXPECT_EQ(b[1].at("vazkli"), "KB");
  EXPECT_NE(b[3].at("vazkli"), "KB");
  // By position: 0 and 1 belong to KA, 2 to KB, 3 and 4 to KC, and 5 is the row of the second run.
  // Had the second run posted under KB, row 2 would have grown from 5.00 to 10.00.
  std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 6u);
  EXPECT_EQ(j[2].key, "KB");
  EXPECT_EQ(j[2].amount, m(500));
  EXPECT_EQ(j[5].key, b[3].at("vazkli"));
  EXPECT_EQ(j[5].amount, m(500));
}

// Twelve invoices whose header rows carry no link key: each is a document
// of its own with its own base and VAT row, under a key made from its block
// and number.
TEST_F(Import, DocumentsWithoutALinkKeyGetOneEach) {
  std::vector<Fields> rows;
  for (long long n = 700001; n <= 700012; ++n) {
    const std::string vars = std::to_string(n);
    // Amounts grow with the number, 10.00 and 2.10 for the first document up to 120.00 and 25.20
    // for the twelfth, so rows merged across documents or swapped between them show up in the
    // sums.
    const Decimal base = m(1000 * (n - 700000)), vat = m(210 * (n - 700000));
    rows.push_back(header(n, vars, kMarch15, base, vat, ""));
    rows.push_back(item(n, vars, kMarch15, base, vat));
  }
  write(rows);
  IssuedImportResult r = run();
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 12);
  EXPECT_EQ(r.journalRows, 24);
  const auto b = book({"porci", "vazkli"});
  ASSERT_EQ(b.size(), 12u);
  // The ending of a key is checked one by one below, while the set shows that no two documents
  // share a key.
  std::set<std::string> keys;
  for (std::size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(b[i].at("porci"), std::to_string(700001 + i));
    EXPECT_TRUE(b[i].at("vazkli").ends_with("1" + b[i].at("porci"))) << b[i].at("vazkli");
    keys.insert(b[i].at("vazkli"));
  }
  EXPECT_EQ(keys.size(), 12u);
  const std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 24u);
  // Each document left its base row and then its VAT row, so document i stands at 2i and 2i + 1.
  for (std::size_t i = 0; i < 12; ++i) {
    const JournalLine& base = j[2 * i];
    const JournalLine& vat = j[2 * i + 1];
    const long long units = static_cast<long long>(i) + 1;
    EXPECT_EQ(base.number, b[i].at("porci"));
    EXPECT_EQ(base.key, b[i].at("vazkli"));
    EXPECT_EQ(base.amount, m(1000 * units));
    EXPECT_FALSE(base.vat);
    EXPECT_EQ(vat.key, b[i].at("vazkli"));
    EXPECT_EQ(vat.amount, m(210 * units));
    EXPECT_TRUE(vat.vat);
  }
}

// A transferred key that the journal, the book or an earlier document of
// the file carries is replaced; one used nowhere is kept.
TEST_F(Import, ALinkKeyInUseIsReplacedAndAFreeOneKept) {
  // One key is in use in the journal alone and the other in the book alone, so a search of just
  // one of the two tables would miss a case. Neither seeded row matches a variable symbol of the
  // transferred documents, so none is skipped as a duplicate.
  firm.add("denik", {{{"vazkli", "VDENIKU"}, {"md", "311.00"}, {"dal", "602.00"}, {"stredisko", "S1"},
                      {"castka", m(5000)}}});
  firm.add("odfa", {{{"blok", "1"}, {"vars", "JINY"}, {"zpupla", "U"}, {"porci", 90}, {"vazkli", "VKNIZE"}}});
  // Documents 3 and 4 bring the same key: the first to come keeps NOVY, which makes it taken for
  // the second.
  struct Case {
    long long number;
    std::string key;
    bool kept;
  } cases[] = {{1, "VDENIKU", false}, {2, "VKNIZE", false}, {3, "NOVY", true}, {4, "NOVY", false}};
  std::vector<Fields> rows;
  for (const Case& c : cases) {
    const std::string vars = "20" + std::to_string(c.number);
    rows.push_back(header(c.number, vars, kMarch15, m(10000), m(2100), c.key));
    rows.push_back(item(c.number, vars, kMarch15, m(10000), m(2100)));
  }
  write(rows);
  IssuedImportResult r = run();
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 4);
  const auto b = book({"porci", "vazkli"});
  // The seeded book row and four documents. The journal has its seeded row and four pairs, nine in
  // all.
  ASSERT_EQ(b.size(), 5u);
  const std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 9u);
  EXPECT_EQ(j[0].amount, m(5000));  // the earlier row under its key is not added to
  // Both tables start with a seeded row, so case i is book row i + 1 and journal rows 1 + 2i and 2
  // + 2i. The last case, i = 3, ends at journal row 8.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string key = b[i + 1].at("vazkli");
    if (c.kept)
      EXPECT_EQ(key, c.key) << c.number;
    else
      EXPECT_TRUE(key != c.key && key.ends_with("1" + std::to_string(c.number))) << c.number << " " << key;
    EXPECT_EQ(j[1 + 2 * i].key, key) << c.number;
    EXPECT_EQ(j[1 + 2 * i].amount, m(10000)) << c.number;
    EXPECT_EQ(j[2 + 2 * i].key, key) << c.number;
    EXPECT_EQ(j[2 + 2 * i].amount, m(2100)) << c.number;
  }
}

TEST_F(Import, DuplicateIsSkippedWithItsRowsAndTheNextIsBooked) {
  // Neither amounts nor a link key are given here, and the transferred document 1001 still counts
  // as a duplicate of this row.
  firm.add("odfa", {{{"blok", "1"}, {"vars", "1001"}, {"zpupla", "U"}, {"datum", kMarch15}, {"porci", 1}}});
  // Document 1 has items on two accounts, so the skip has to pass over more than one posting row
  // before document 2 begins.
  write({header(1, "1001", kMarch15, m(1000), m(210), "KA"), item(1, "1001", kMarch15, m(1000), m(210)),
         item(1, "1001", kMarch15, m(500), m(105), "604.00"), header(2, "1002", kMarch15, m(300), m(63), "KB"),
         item(2, "1002", kMarch15, m(300), m(63))});
  IssuedImportResult r = run();
  EXPECT_EQ(r.documents, 1);
  EXPECT_EQ(r.duplicates, 1);
  std::vector<JournalLine> j = journal();
  // The base and VAT row of document 2. A row left over from the duplicate would raise the count.
  ASSERT_EQ(j.size(), 2u);
  for (const JournalLine& l : j) EXPECT_EQ(l.key, "KB");
}

TEST_F(Import, DuplicateWrittenIntoBlockOGetsItsOwnKey) {
  // With this switch on, a duplicate is put to the user instead of being skipped without a word.
  s.values().set("qdupl", true);
  write({header(1, "1001", kMarch15, m(100000), m(21000), "KA"), item(1, "1001", kMarch15, m(100000), m(21000))});
  // The first run books the original under KA; its dialogs are the standard two because no
  // duplicate exists yet.
  ASSERT_TRUE(run().completed);
  const std::vector<JournalLine> original = journal();
  ASSERT_EQ(original.size(), 2u);
  // The second run asks four things. The duplicate's message and question come after the standard
  // two, so they are queued in that order and run cannot be used.
  firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  // The amount shown is base plus VAT: 1000.00 + 210.00.
  expectMessage("Duplicita blok=1 var.symbol=1001 částka=1210.00 dat.DPH=15.03.2024");
  expectQuestion("Chceš tuto duplicitu zapsat do bloku \"O\" ?", kYes);
  IssuedImportResult r = runSteps();
  EXPECT_EQ(r.documents, 1);
  auto b = book({"blok", "vazkli", "dphrozli"});
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1]["blok"], "O");
  EXPECT_NE(b[1]["vazkli"], "KA");
  // The new key ends in the block and number the duplicate is booked under, "O" and 1.
  EXPECT_TRUE(b[1]["vazkli"].ends_with("O1"));
  std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 4u);
  // The original rows keep their amounts. Posting the duplicate under KA would have merged it into
  // them and doubled both.
  EXPECT_EQ(j[0].amount, original[0].amount);
  EXPECT_EQ(j[1].amount, original[1].amount);
  EXPECT_EQ(j[0].key, "KA");
  EXPECT_EQ(j[2].key, b[1]["vazkli"]);
  EXPECT_EQ(j[2].amount, m(100000));
  EXPECT_EQ(j[3].text, "O -FO1 - DPH na výstupu");
}

TEST_F(Import, DuplicateDeclinedForBlockOIsNotBooked) {
  s.values().set("qdupl", true);
  // The row has no document number, and the transferred document is still recognized as its
  // duplicate.
  firm.add("odfa", {{{"blok", "1"}, {"vars", "1001"}, {"zpupla", "U"}, {"datum", kMarch15}, {"castka23", m(1000)},
                     {"dandph23", m(210)}}});
  write({header(1, "1001", kMarch15, m(1000), m(210), "KA"), item(1, "1001", kMarch15, m(1000), m(210))});
  firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  expectMessage("Duplicita blok=1 var.symbol=1001 částka=12.10 dat.DPH=15.03.2024");
  expectQuestion("Chceš tuto duplicitu zapsat do bloku \"O\" ?", kNo);
  // Declining drops the document together with its posting rows, so the journal stays empty as
  // well.
  EXPECT_EQ(runSteps().documents, 0);
  EXPECT_TRUE(journal().empty());
}

TEST_F(Import, JobsAreCreatedClosedOnesNamedAndTheirAccountsAdded) {
  // Turns on the handling of jobs, which the fixture leaves off.
  s.values().set("QZAKAZKY", true);
  // An ending date marks the job as closed. Z99 is left out on purpose, so that the import has to
  // create it.
  firm.add("zakazky", {{{"zcislo", "Z12"}, {"zdatucuk", Date::ymd(2023, 12, 31)}}});
  Fields h1 = header(1, "1", kMarch15, m(300), m(63), "KJ1");
  h1["ciszak"] = std::string("Z99");
  // Dated before the job was closed and outside the permitted VAT dates, so this one document
  // brings up both messages.
  Fields h2 = header(2, "2", Date::ymd(2023, 6, 30), m(100), m(21), "KJ2");
  h2["ciszak"] = std::string("Z12");
  std::vector<Fields> rows{h1};
  for (int i = 0; i < 3; ++i) {
    Fields it = item(1, "1", kMarch15, m(100), m(21));
    it["ciszak"] = std::string("Z99");
    rows.push_back(it);
  }
  rows.push_back(h2);
  rows.push_back(item(2, "2", Date::ymd(2023, 6, 30), m(100), m(21)));
  write(rows);
  firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  // The messages follow the documents: the unknown job of the first, then for the second its VAT
  // date and its closed job. The amount 1.21 is 1.00 + 0.21.
  expectMessage("Takové číslo zakazky Z99 neexistuje !");
  expectMessage("DAT.DPH MIMO POVOLENÝ ROZSAH 01.01.2024-31.12.2024 blok=1 var.symbol=2 částka=1.21 dat.DPH=30.06.2023");
  expectMessage("Tato zakázka Z12 je již uzavřena  31.12.2023 !");
  IssuedImportResult r = runSteps();
  // None of the three messages stops a document from being booked.
  EXPECT_EQ(r.documents, 2);
  auto b = book({"ciszak"});
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0]["ciszak"], "Z99");
  // A closed job's number is replaced in the book by this word.
  EXPECT_EQ(b[1]["ciszak"], "Uzavřena");
  db::Table& z = firm.table("zakazky");
  z.refresh();
  // Z12 and the new Z99. By record order the added row is the last, which is why goBottom finds
  // it.
  EXPECT_EQ(z.countVisible(), 2u);
  z.setOrder("");
  z.goBottom();
  EXPECT_EQ(trim(z.text("zcislo")), "Z99");
  // The new job takes its centre and starting date from the document that named it.
  EXPECT_EQ(trim(z.text("zstred")), "S1");
  EXPECT_EQ(z.date("zdatzah"), kMarch15);
  db::Table& u = firm.table("zakucty");
  u.refresh();
  u.setOrder("");
  std::vector<std::string> accounts;
  for (bool ok = u.goTop(); ok; ok = u.skip(1))
    accounts.push_back(trim(u.text("zcislo")) + " " + trim(u.text("zucet")) + " " + trim(u.text("nakvyn")));
  // The credit account 602.00 is listed once although three items carry it. 504.05 stands in no
  // transferred row; it is added along with the job.
  EXPECT_EQ(accounts, (std::vector<std::string>{"Z99 504.05 N", "Z99 602.00 V"}));
  EXPECT_EQ(journal()[0].job, "Z99");
}

// With the columns present, the second band is added into the same two journal rows: 100.00 +
// 100.00 is 200.00 and 21.00 + 10.00 is 31.00. Without them the document is booked from the first
// band alone, and the band's fields in the book are zero.
TEST_F(Import, SecondReducedBandReachesBookAndJournal) {
  struct Case {
    bool columns;
    Decimal base, vat;
  } cases[] = {{true, m(20000), m(3100)}, {false, m(10000), m(2100)}};
  for (const Case& c : cases) {
    Fields h = header(1, "1", kMarch15, m(10000), m(2100), "KN");
    Fields it = item(1, "1", kMarch15, m(10000), m(2100));
    if (c.columns) {
      h["castkan"] = it["castkan"] = m(10000);
      h["dandphn"] = it["dandphn"] = m(1000);
      write({h, it});
    } else {
      write({h, it}, {"castkan", "dandphn"});
    }
    // Both cases use the same variable symbol and date, so the second would be skipped as a
    // duplicate if the first one's rows stayed.
    for (const char* t : {"odfa", "denik"}) {
      db::Table& d = firm.table(t);
      d.setOrder("");
      for (bool ok = d.goTop(); ok; ok = d.skip(1)) d.deleteRow();
      ASSERT_TRUE(d.commit().ok);
    }
    IssuedImportResult r = run();
    ASSERT_TRUE(r.completed) << r.message;
    auto b = book({"castkan", "dandphn"});
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]["castkan"], c.columns ? "100" : "0");
    std::vector<JournalLine> j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].amount, c.base);
    EXPECT_EQ(j[1].amount, c.vat);
  }
}

// A file the import cannot read whole: named, and the books untouched to the byte.
TEST_F(Import, UnreadableFileIsNamedAndNothingIsBooked) {
  // Book and journal start with a row each, so a run that cleared or rewrote them would change
  // their bytes.
  firm.add("odfa", {{{"blok", "1"}, {"vars", "5"}, {"zpupla", "U"}, {"porci", 5}}});
  firm.add("denik", {{{"md", "311.00"}, {"castka", m(100)}}});
  const std::vector<std::string> tables{"odfa.dbf", "DENIK.dbf", "faktury.dbf"};
  struct Case {
    std::string what;
    bool dropMd;
    Date from;  // the selection's start: a header whose date cannot be read would fall out of it
  } cases[] = {
      {"no md", true, Date()},
      {"bad date", false, Date()},
      {"bad date, a start date", false, Date::ymd(2024, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.values().set("qdatod", c.from);
    std::map<std::string, std::string> before;
    for (const std::string& t : tables) before[t] = bytesOf(db::findNoCase(firm.dir.path(), t));
    // Written anew for each case, which also replaces the spoiled file of the case before.
    // Document 1 is readable throughout and must still stay out of the books.
    write({header(1, "1", kMarch15, m(100), m(21), "K1"), item(1, "1", kMarch15, m(100), m(21)),
           header(2, "77", kMarch15, m(100), m(21), "K2"), item(2, "77", kMarch15, m(100), m(21))},
          c.dropMd ? std::vector<std::string>{"md"} : std::vector<std::string>{});
    const std::string file = transferPath(TransferTable::Rows, folder).string();
    if (c.dropMd) {
      expectMessage("Převodní soubor " + file + " nemá sloupec md. Nic nebylo zaúčtováno.");
    } else {
      // The VAT date of the third row (document 2, variable symbol 77) spoiled on disk.
      std::string bytes = bytesOf(file);
      db::Structure st;
      {
        // The structure is copied out and the workspace ends before the file is overwritten below.
        db::Workspace ws;
        st = ws.open(file, "w", db::OpenMode{.readOnly = true}).structure();
      }
      // A DBF header keeps its own length in bytes 8 and 9 and the record length in bytes 10 and
      // 11, low byte first. Without the casts, a byte above 127 could turn negative where char is
      // signed.
      const int headerLength = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
      const int recordLength = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
      // Past the header and two whole records to the third row, then on to the datum column within
      // it.
      const int offset = headerLength + 2 * recordLength + st.field(st.indexOf("datum")).offset;
      // A date column is eight characters wide; replacing it with eight bytes leaves the positions
      // after it unchanged.
      bytes.replace(static_cast<std::size_t>(offset), 8, "2024AB15");
      // The stream is a temporary, closed at the end of the statement, so the file is complete
      // before the import opens it.
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      expectMessage("Převodní soubor " + file +
                    " nelze nahrát: doklad číslo 2 blok=1 var.symbol=77 má ve sloupci datum hodnotu, kterou nelze "
                    "přečíst. Nic nebylo zaúčtováno.");
    }
    // Just the message is queued, since the import stops before it asks about printing or posting.
    IssuedImportResult r = runSteps();
    EXPECT_FALSE(r.completed);
    for (const std::string& t : tables) EXPECT_EQ(bytesOf(db::findNoCase(firm.dir.path(), t)), before[t]) << t;
  }
}

TEST_F(Import, PreviewEditsAreBooked) {
  write({header(1, "1", kMarch15, m(100), m(21), "K1"), item(1, "1", kMarch15, m(100), m(21))});
  edit = [](db::Table& work) {
    // The last row is the item, not the header, so the changed credit account is one that gets
    // posted.
    work.goBottom();
    work.set("dal", db::Value(std::string("999.99")));
  };
  ASSERT_TRUE(run().completed);
  EXPECT_EQ(journal()[0].dal, "999.99");
}

// Declining counts as a completed run. Callers tell it from a posted one by the posted flag, not
// by completed.
TEST_F(Import, DecliningThePostingBooksNothing) {
  write({header(1, "1", kMarch15, m(100), m(21), "K1"), item(1, "1", kMarch15, m(100), m(21))});
  IssuedImportResult r = run(false);
  EXPECT_TRUE(r.completed);
  EXPECT_FALSE(r.posted);
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(book({"porci"}).empty());
}

// ---- customers ----------------------------------------------------------------------------

class Customers : public TransferFixture {
 protected:
  // The number in qmain picks the customer's rules, so it has to be set before the import starts.
  void customer(int number) { s.values().set("qmain", number); }
  // One header and two lines under the key, plus a line under a foreign key that must not be
  // copied. The recid values are not zero, so a test can tell whether they are carried over.
  void printable(const std::string& key) {
    write({{{"vazkli", key}, {"formau", std::string("převodem")}, {"porcislo", Decimal(1)}, {"recid", 17}}}, {},
          TransferTable::Headers);
    write({{{"vazkli", key}, {"text", std::string("Řádek 1")}, {"recid", 18}},
           {{"vazkli", key}, {"text", std::string("Řádek 2")}, {"recid", 19}},
           {{"vazkli", std::string("JINY")}, {"text", std::string("Cizí")}}},
          {}, TransferTable::Lines);
  }
};

TEST_F(Customers, LomdarMarksTheSubjectOfA211Debit) {
  customer(kCustomerLomdar);
  printable("KL");
  Fields h = header(1, "1", kMarch15, m(100), m(21), "KL");
  // The debit account of the header, not of the item, sets off the rule.
  h["md"] = std::string("211.05");
  write({h, item(1, "1", kMarch15, m(100), m(21))});
  ASSERT_TRUE(run().completed);
  auto b = book({"predmet", "formau"});
  // The third character, "b", becomes an asterisk; the accented letter after it stays whole.
  EXPECT_EQ(b[0]["predmet"], "Od*ěratel s.r.o.");
  EXPECT_EQ(b[0]["formau"], "převodem");
}

TEST_F(Customers, TelvacCreditsVatTo34312020) {
  customer(kCustomerTelvac);
  write({header(1, "1", kMarch15, m(100), m(21), "KT"), item(1, "1", kMarch15, m(100), m(21))});
  ASSERT_TRUE(run().completed);
  // Row 1 is the VAT row. The customer's account takes precedence over the 343.21 the fixture sets
  // up for issued invoices.
  EXPECT_EQ(journal()[1].dal, "343.12020");
}

TEST_F(Customers, DravotenGives410InBlock2AndBlankElsewhere) {
  customer(kCustomerDravoten);
  struct Case {
    std::string block, kind;
  } cases[] = {{"2", "410"}, {"1", ""}};
  // Number, variable symbol and key move on with each case, so the second document is no duplicate
  // of the first.
  long long n = 1;
  for (const Case& c : cases) {
    s.values().set("Qblok", c.block);
    Fields h = header(n, std::to_string(n), kMarch15, m(100), m(21), "KD" + std::to_string(n));
    h["blok"] = c.block;
    // Neither case lets this transferred value through: block "2" replaces it with 410, and block
    // "1" drops it.
    h["dphrozli"] = std::string("100");
    write({h});
    ASSERT_TRUE(run().completed);
    // The book keeps the document of the earlier case, so the newest one is read from the end.
    EXPECT_EQ(book({"dphrozli"}).back()["dphrozli"], c.kind) << c.block;
    ++n;
  }
}

TEST_F(Customers, VornCopiesThePrintableDocumentsUnderTheKey) {
  customer(kCustomerVorn);
  printable("KV");
  write({header(1, "1", kMarch15, m(100), m(21), "KV"), item(1, "1", kMarch15, m(100), m(21))});
  ASSERT_TRUE(run().completed);
  db::Table& f = firm.table("faktury");
  f.refresh();
  ASSERT_EQ(f.countVisible(), 1u);
  f.goTop();
  EXPECT_EQ(trim(f.text("vazkli")), "KV");
  EXPECT_EQ(trim(f.text("formau")), "převodem");
  db::Table& l = firm.table("faktury2");
  l.refresh();
  l.setOrder("");
  std::vector<std::string> texts;
  for (bool ok = l.goTop(); ok; ok = l.skip(1)) {
    texts.push_back(trim(l.text("text")));
    EXPECT_EQ(trim(l.text("vazkli")), "KV");
    // The transferred 18 and 19 are not taken over into the firm's table.
    EXPECT_EQ(l.number("recid"), Decimal(0));
  }
  // Both lines arrive in their transferred order, and the line under the foreign key is missing.
  EXPECT_EQ(texts, (std::vector<std::string>{"Řádek 1", "Řádek 2"}));
  EXPECT_EQ(book({"formau"})[0]["formau"], "převodem");
}

// The journal carries the transferred key already: the document and its
// printable copies take a key of their own.
TEST_F(Customers, PrintableCopiesTakeTheReplacedKey) {
  customer(kCustomerVorn);
  printable("KV");
  // Puts the key into the journal before the run, so the document cannot keep it.
  firm.add("denik", {{{"vazkli", "KV"}, {"md", "311.00"}, {"dal", "602.00"}, {"castka", m(700)}}});
  write({header(1, "1", kMarch15, m(100), m(21), "KV"), item(1, "1", kMarch15, m(100), m(21))});
  ASSERT_TRUE(run().completed);
  const std::string key = book({"vazkli"})[0]["vazkli"];
  EXPECT_NE(key, "KV");
  // Block "1" followed by number 1.
  EXPECT_TRUE(key.ends_with("11")) << key;
  const auto headers = rowsOf("faktury", {"vazkli", "formau"});
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].at("vazkli"), key);
  EXPECT_EQ(headers[0].at("formau"), "převodem");
  const auto lines = rowsOf("faktury2", {"vazkli", "text"});
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& l : lines) EXPECT_EQ(l.at("vazkli"), key) << l.at("text");
  // The payment form is still found although the document's key has changed: the printable header
  // is looked up by the key it was transferred with.
  EXPECT_EQ(book({"formau"})[0]["formau"], "převodem");
}

// The transfer set named in capitals: the transfer file and the printable
// files are found and booked.
TEST_F(Customers, AFileNamedInCapitalsImports) {
  customer(kCustomerVorn);
  printable("KV");
  write({header(1, "1", kMarch15, m(100), m(21), "KV"), item(1, "1", kMarch15, m(100), m(21))});
  // Renamed after the writing, because write creates the files under their usual names.
  for (TransferTable t : {TransferTable::Rows, TransferTable::Headers, TransferTable::Lines}) capitalize(t);
  IssuedImportResult r = run();
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 1);
  EXPECT_EQ(journal().size(), 2u);
  EXPECT_EQ(rowsOf("faktury", {"vazkli"}).size(), 1u);
  EXPECT_EQ(rowsOf("faktury2", {"vazkli"}).size(), 2u);
}

TEST_F(Customers, MissingPrintableFileIsNamedAndNothingBooked) {
  customer(kCustomerVorn);
  write({header(1, "1", kMarch15, m(100), m(21), "KV"), item(1, "1", kMarch15, m(100), m(21))});
  // The printable headers were never written. The import ends with this message, before either of
  // the standard questions.
  expectMessage("Soubor faktpr.dbf " + transferPath(TransferTable::Headers, folder).string() +
                " nebyl nalezen, faktury nebyly zapsány");
  EXPECT_FALSE(runSteps().completed);
  EXPECT_TRUE(book({"porci"}).empty());
}

TEST_F(Customers, IvbMarksAWrongCurrencyTotalAndBooksTheDocument) {
  customer(kCustomerIvb);
  Fields h = header(1, "1", kMarch15, m(10000), m(2100), "KI");
  // Base and VAT make 121.00, so the currency total of 120.00 does not agree.
  h["mencastka"] = m(12000);
  h["datzapl"] = kMarch15;
  write({h, item(1, "1", kMarch15, m(10000), m(2100))});
  firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  expectMessage("Pozor chyba v odfapr, porc=     1 částka=      120.00");
  IssuedImportResult r = runSteps();
  EXPECT_EQ(r.documents, 1);
  // The transferred payment date is not kept for the marked document; the field reads back as an
  // empty date.
  EXPECT_EQ(book({"datzapl"})[0]["datzapl"], "  .  .    ");
  db::Table& e = firm.table("odfaprerr");
  e.refresh();
  e.setOrder("");
  // Both the header and its item are copied into the error table. The mark is put before the
  // header's subject, and the item's text stays as it was.
  ASSERT_EQ(e.countVisible(), 2u);
  e.goTop();
  EXPECT_EQ(trim(e.text("predmet")), "CHYBA ČÁSTKY Odběratel s.r.o.");
  e.skip(1);
  EXPECT_EQ(trim(e.text("predmet")), "Tržba");
}

// ---- the direct import --------------------------------------------------------------------

TEST_F(Customers, KestapDirectImportTakesRowsAboveTheHighestNumber) {
  customer(kCustomerKestap);
  // The direct import takes its accounts and centre from the shared values, as the rows built
  // below carry none.
  s.values().set("qpohimp", std::string("311.00"));
  s.values().set("qvynimp", std::string("602.00"));
  s.values().set("qpokimp", std::string("211.00"));
  s.values().set("qdpvimp", std::string("343.20"));
  s.values().set("qstre", std::string("C1"));
  // Makes 10 the highest number of the block, so the import starts above it.
  firm.add("odfa", {{{"blok", "1"}, {"zpupla", "U"}, {"porci", 10}}});
  auto row = [](long long n, const std::string& kind, const std::string& block) {
    return Fields{{"porci", Decimal(n)}, {"blok", block}, {"zpupla", kind}, {"vars", std::to_string(n)},
                  {"datum", kMarch15}, {"predmet", std::string("Prodej")}, {"castka23", m(1000)},
                  {"dandph23", m(210)}};
  };
  // Row 9 is not above 10, row 13 lies in another block and row 14 is of kind "P". Rows 11 and 12
  // remain, which makes two documents.
  write({row(9, "U", "1"), row(11, "U", "1"), row(12, "H", "1"), row(13, "U", "2"), row(14, "P", "1")});
  expectQuestion(kDirectQuestion, kYes);
  DirectImportResult r = importDirectTransfer(s);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 2);
  auto b = book({"porci", "zpupla", "vazkli"});
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[1]["porci"], "11");
  // Transferred as kind "H", this document is booked as "U". Its origin shows in the debit account
  // 211.00 of its journal row.
  EXPECT_EQ(b[2]["zpupla"], "U");
  // Block "1" followed by number 11.
  EXPECT_TRUE(b[1]["vazkli"].ends_with("111"));
  std::vector<JournalLine> j = journal();
  // A base and a VAT row for each of the two documents.
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(j[0].md + " " + j[0].dal, "311.00 602.00");
  EXPECT_EQ(j[0].text, "1 -Prodej");
  EXPECT_EQ(j[0].centre, "C1");
  EXPECT_EQ(j[1].md + " " + j[1].dal, "311.00 343.20");
  EXPECT_EQ(j[1].text, "1 -FO11 - DPH na výstupu");
  EXPECT_EQ(j[2].md + " " + j[2].dal, "211.00 602.00");
  EXPECT_EQ(j[0].key, b[1]["vazkli"]);
}

TEST_F(Customers, KestapDirectImportFindsAFileNamedInCapitals) {
  customer(kCustomerKestap);
  // One account serves for all four, because the test is about finding the file and not about the
  // posting.
  for (const char* n : {"qpohimp", "qvynimp", "qpokimp", "qdpvimp"}) s.values().set(n, std::string("311.00"));
  write({{{"porci", Decimal(1)}, {"blok", std::string("1")}, {"zpupla", std::string("U")}, {"castka", m(100)},
          {"datum", kMarch15}}});
  capitalize(TransferTable::Rows);
  expectQuestion(kDirectQuestion, kYes);
  DirectImportResult r = importDirectTransfer(s);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 1);
  EXPECT_EQ(book({"porci"}).size(), 1u);
}

TEST_F(Customers, KestapDeclinedBooksNothing) {
  customer(kCustomerKestap);
  write({{{"porci", Decimal(1)}, {"blok", std::string("1")}, {"zpupla", std::string("U")}, {"castka", m(100)}}});
  expectQuestion(kDirectQuestion, kNo);
  // As with the other import, declining counts as completed; the empty journal shows that nothing
  // was posted.
  EXPECT_TRUE(importDirectTransfer(s).completed);
  EXPECT_TRUE(journal().empty());
}

}  // namespace
}  // namespace obr::exchange::tests
