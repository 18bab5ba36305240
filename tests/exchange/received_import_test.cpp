// The import of transferred received invoices: numbering in the block under
// the book's lock, the duplicates, the EU block, the currency total and the
// second reduced band, the partner's payment data, the selection, files
// that cannot be read, and two users importing at once.

#include "exchange/received_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "exchange_fixture.h"
#include "support/child_process.h"

namespace obr::exchange::tests {
namespace {

// The default VAT date of the rows and also the last day of the import range set in the fixture,
// so a row dated one day later falls outside.
const Date kMarch15 = Date::ymd(2024, 3, 15);

// A received invoice's header row and a posting row.
Fields inHeader(const std::string& vars, Decimal base23, Decimal vat23, long long partner = 7,
                const std::string& block = "1", Date vat = kMarch15) {
  // The header row has kind "S" in druhvyd and carries the partner. Its number 900 is that of the
  // transfer file: the import gives the invoice a new one from the block, and 900 shows up again
  // just in the message about an unreadable row.
  return {{"porci", Decimal(900)}, {"blok", block},        {"zpupla", std::string("P")},
          {"druhvyd", std::string("S")}, {"vars", vars},   {"datum", vat},
          {"datvy", vat},          {"datspl", vat},        {"predmet", std::string("Dodavatel a.s.")},
          {"castka23", base23},    {"dandph23", vat23},    {"md", std::string("501.00")},
          {"stredisko", std::string("S1")}, {"dodal", Decimal(partner)}};
}
// A posting row has kind "Z", brings the credit account in dal and names no partner. Two invoices
// with the same block and variable symbol can therefore be told apart only by the order of rows,
// so items must be written right after their header.
Fields inItem(const std::string& vars, Decimal base23, Decimal vat23, const std::string& block = "1",
              Date vat = kMarch15, const std::string& md = "501.00") {
  return {{"porci", Decimal(900)}, {"blok", block},       {"zpupla", std::string("P")},
          {"druhvyd", std::string("Z")}, {"vars", vars},  {"datum", vat},
          {"predmet", std::string("Materiál")}, {"castka23", base23}, {"dandph23", vat23},
          {"md", md},              {"dal", std::string("321.00")}, {"stredisko", std::string("S1")}};
}

class ReceivedImport : public TransferFixture {
 protected:
  // Sets up what the tests share: the import range, an empty book, the document kind "FD" whose
  // account 343.11 comes back as the debit side of the VAT lines, and partner 7 with the bank
  // account and constant symbol expected in doduc and kons.
  ReceivedImport() {
    SharedValues& v = s.values();
    v.set("qdatumod", Date::ymd(2019, 1, 1));
    v.set("qdatumdo", kMarch15);
    v.set("Qvars", std::string());
    firm.table("dofa");
    firm.add("doklady", {{{"druh", "FD"}, {"pmddph", "343.11"}}});
    db::Table& a = s.data().get("adresys");
    a.appendBlank();
    a.set("dodavatel", Decimal(7));
    a.set("firma", std::string("Dodavatel a.s."));
    a.set("bucet", std::string("123456789/0100"));
    a.set("konst", std::string("1148"));
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(a.commit().ok);
  }
  // For runs that get as far as the questions: scripts the print question, answered no, and then
  // the posting question. With post false the rows are previewed but nothing is booked.
  IssuedImportResult runReceived(bool post = true) {
    firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, post ? kYes : kNo);
    return runReceivedSteps();
  }
  // Scripts no dialogs, for runs that stop before the questions and for tests that script their
  // own. The preview step stores the number of visible work rows in previewed, which keeps its old
  // value if the import ends before the preview.
  IssuedImportResult runReceivedSteps() {
    IssuedImportSteps steps;
    steps.preview = [this](db::Table& work) { previewed = static_cast<int>(work.countVisible()); };
    return importReceivedTransfer(s, steps);
  }
  std::vector<std::map<std::string, std::string>> received(const std::vector<std::string>& fields) {
    return rowsOf("dofa", fields);
  }
  // Puts an invoice straight into block "1" of the book, where it counts for numbering and as a
  // possible duplicate. The default kind "U" is also what imported invoices get in the book.
  void addBooked(long long number, const std::string& vars, long long partner, const std::string& kind = "U",
                 Date vat = kMarch15) {
    firm.add("dofa", {{{"porci", number}, {"blok", "1"}, {"zpupla", kind}, {"vars", vars}, {"dodal", partner},
                       {"datum", vat}}});
  }
};

TEST_F(ReceivedImport, ThreeInvoicesAreNumberedAfterTheBlocksHighestWithTheirOwnKeys) {
  // Of the three numbers 41, 90 and 95 only 41 counts, so the import has to go on with 42.
  addBooked(41, "A", 3);
  addBooked(90, "B", 3, "H");     // a cash document does not count
  addBooked(95, "C", 3, "U", Date());  // nor an invoice without a VAT date
  // The highest batch in the journal is 6, which makes the batch of this import 7.
  firm.add("denik", {{{"obdobi", 6}}});
  write({inHeader("101", m(10000), m(2100)), inItem("101", m(10000), m(2100)),
         inHeader("102", m(20000), m(4200)), inItem("102", m(20000), m(4200)),
         inHeader("103", m(30000), m(0)), inItem("103", m(30000), m(0)),
         // rows of other kinds and without a variable symbol are not copied
         {{"zpupla", std::string("U")}, {"vars", std::string("9")}, {"druhvyd", std::string("S")}, {"blok", std::string("1")}},
         {{"zpupla", std::string("P")}, {"druhvyd", std::string("S")}, {"blok", std::string("1")}, {"datum", kMarch15}}});
  IssuedImportResult r = runReceived();
  ASSERT_TRUE(r.completed) << r.message;
  // Three headers and three posting rows; the two rows of the last group are left out of the work
  // table.
  EXPECT_EQ(previewed, 6);
  EXPECT_EQ(r.documents, 3);
  EXPECT_EQ(r.batch, 7);
  auto b = received({"porci", "vars", "vazkli", "zpupla", "doduc", "kons", "stredisko", "dandph23", "mencastka"});
  // Three rows were there before, so the imported ones start at index 3.
  ASSERT_EQ(b.size(), 6u);
  std::set<std::string> keys;
  for (int i = 3; i < 6; ++i) {
    // Index 3 gives 42, index 4 gives 43 and index 5 gives 44.
    EXPECT_EQ(b[i]["porci"], std::to_string(42 + i - 3));
    EXPECT_EQ(b[i]["zpupla"], "U");
    EXPECT_EQ(b[i]["doduc"], "123456789/0100");
    EXPECT_EQ(b[i]["kons"], "1148");
    EXPECT_EQ(b[i]["mencastka"], "0");
    // The link key ends with the block and the number, "142" for number 42 in block "1". Journal
    // lines are tied to their invoice by this key, so it has to differ from invoice to invoice.
    EXPECT_TRUE(b[i]["vazkli"].ends_with("1" + b[i]["porci"])) << b[i]["vazkli"];
    keys.insert(b[i]["vazkli"]);
  }
  EXPECT_EQ(keys.size(), 3u);
  // m counts in hundredths: m(2100) is 21.00 and reads back as "21".
  EXPECT_EQ(b[3]["dandph23"], "21");
  std::vector<JournalLine> j = journal();
  // Index 0 is the line added above, 1 and 2 belong to invoice 42, 3 and 4 to 43, and 5 to 44.
  // Invoice 103 has no VAT and so gets no VAT line.
  ASSERT_EQ(j.size(), 6u);  // one earlier, two + two + one
  EXPECT_EQ(j[1].kind, "FD");
  EXPECT_EQ(j[1].number, "42");
  EXPECT_EQ(j[1].md + " " + j[1].dal, "501.00 321.00");
  EXPECT_EQ(j[1].amount, m(10000));
  EXPECT_EQ(j[1].key, b[3]["vazkli"]);
  EXPECT_EQ(j[1].batch, 7);
  // The journal's text column holds its first 30 characters.
  EXPECT_EQ(j[2].text, text::left("1 -FD42 - DPH na vstupu i výstupu", 30));
  // The debit side comes from the "FD" row of doklady, the credit side from dal of the posting
  // row.
  EXPECT_EQ(j[2].md + " " + j[2].dal, "343.11 321.00");
  EXPECT_EQ(j[2].amount, m(2100));
  EXPECT_TRUE(j[2].vat);
  EXPECT_EQ(j[2].tuzzah, "T");
  EXPECT_EQ(j[3].number, "43");
  EXPECT_EQ(j[3].key, b[4]["vazkli"]);
  EXPECT_EQ(j[5].number, "44");
  EXPECT_EQ(j[5].key, b[5]["vazkli"]);
}

TEST_F(ReceivedImport, AnInvoiceBookedAlreadyIsSkippedSilentlyWithItsRows) {
  // A duplicate needs the same variable symbol and the same partner: V2 of partner 7 is in the
  // book, V2 of partner 8 is not.
  addBooked(5, "V2", 7);
  write({inHeader("V2", m(10000), m(2100)), inItem("V2", m(10000), m(2100)), inItem("V2", m(500), m(105)),
         inHeader("V2", m(300), m(63), 8), inItem("V2", m(300), m(63))});
  IssuedImportResult r = runReceived();
  // Had the skipped header left its two posting rows behind, their amounts 100.00 and 5.00 would
  // turn up under the next invoice.
  EXPECT_EQ(r.documents, 1);
  EXPECT_EQ(r.duplicates, 1);
  auto b = received({"porci", "dodal", "vazkli", "kons", "doduc"});
  ASSERT_EQ(b.size(), 2u);
  // The skipped invoice uses up no number: the highest in the book is 5, so the next one gets 6.
  EXPECT_EQ(b[1]["porci"], "6");
  EXPECT_EQ(b[1]["dodal"], "8");
  // Partner 8 is not in the address book.
  EXPECT_EQ(b[1]["kons"], "0308");
  EXPECT_EQ(b[1]["doduc"], "");
  std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 2u);
  for (const JournalLine& l : j) EXPECT_EQ(l.key, b[1]["vazkli"]);
  // The base of the second invoice, 3.00; its VAT of 0.63 makes the other line.
  EXPECT_EQ(j[0].amount, m(300));
}

TEST_F(ReceivedImport, TheEuBlockSelfAssessesItsVat) {
  // Selects the block to import. The rows below carry the same block, or the selection would leave
  // them out.
  s.values().set("Qblok", std::string("U"));
  Fields h = inHeader("E1", m(100000), m(21000), 7, "U");
  Fields it = inItem("E1", m(100000), m(21000), "U");
  // Header and posting row get the same second band, 50.00 with VAT of 10.00, so that the book and
  // the journal can both be checked.
  h["castkan"] = it["castkan"] = m(5000);
  h["dandphn"] = it["dandphn"] = m(1000);
  write({h, it});
  IssuedImportResult r = runReceived();
  ASSERT_TRUE(r.completed) << r.message;
  auto b = received({"porci", "blok", "dandph23", "dandphn", "cast23jcd", "castnjcd", "castkan", "dphrozli"});
  ASSERT_EQ(b.size(), 1u);
  // The book holds nothing in block "U", so its numbers start at 1.
  EXPECT_EQ(b[0]["porci"], "1");
  EXPECT_EQ(b[0]["blok"], "U");
  // The VAT columns end up zero and their amounts move to the jcd columns: 210.00 to cast23jcd and
  // 10.00 to castnjcd.
  EXPECT_EQ(b[0]["dandph23"], "0");
  EXPECT_EQ(b[0]["dandphn"], "0");
  EXPECT_EQ(b[0]["cast23jcd"], "210");
  EXPECT_EQ(b[0]["castnjcd"], "10");
  EXPECT_EQ(b[0]["castkan"], "50");
  EXPECT_EQ(b[0]["dphrozli"], "320");
  std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 2u);
  // 1000.00 + 50.00 = 1050.00; the other bases are empty.
  EXPECT_EQ(j[0].amount, m(105000));  // four bases
  EXPECT_EQ(j[1].text, text::left("U -FD1 - DPH na vstupu i výstupu", 30));
  // VAT goes from 343.11 to 343.21 and not against 321.00, so it adds nothing to the account of
  // the supplier.
  EXPECT_EQ(j[1].md + " " + j[1].dal, "343.11 343.21");
  // 210.00 + 10.00 = 220.00, in a single line for both bands.
  EXPECT_EQ(j[1].amount, m(22000));  // three VAT amounts
}

// 2500.00 at a rate of 25 gives 100.00. A rate of 1 and an empty rate both give zero, so the empty
// one never becomes a divisor. 1000.00 / 24.57 = 40.70004 is rounded to 40.70.
TEST(ReceivedCurrencyTotal, FourBasesDividedByTheRate) {
  struct Case {
    Decimal bases, rate, total;
  } cases[] = {{m(250000), Decimal::fromUnits(25, 0), m(10000)},
               {m(275000), Decimal::fromUnits(25, 0), m(11000)},
               {m(250000), Decimal(1), m(0)},
               {m(250000), Decimal(), m(0)},
               {m(100000), Decimal::fromUnits(2457, 2), m(4070)}};
  for (const Case& c : cases) EXPECT_EQ(receivedCurrencyTotal(c.bases, c.rate), c.total) << c.rate.toString();
}

TEST_F(ReceivedImport, TheCurrencyTotalOfTheBookRowTakesTheSecondReducedBand) {
  Fields h = inHeader("K1", m(250000), m(0));
  h["kurz"] = Decimal(25);
  h["mena"] = std::string("EUR");
  // 2500.00 + 250.00 = 2750.00, and 2750.00 / 25 = 110.00. Without this band the total would be
  // 100.00.
  h["castkan"] = m(25000);
  write({h, inItem("K1", m(250000), m(0))});
  ASSERT_TRUE(runReceived().completed);
  auto b = received({"mencastka", "mena", "kurz"});
  EXPECT_EQ(b[0]["mencastka"], "110");
  EXPECT_EQ(b[0]["mena"], "EUR");
}

TEST_F(ReceivedImport, SelectionByBlockAndImportRangeOrByVariableSymbolForDravoten) {
  // In block "1", invoices 2 and 45 lie within the range, 45 on its first day; 1 is a day too
  // early and 3 a day too late. Invoice 4 is in range but in block "2".
  write({inHeader("1", m(100), m(0), 7, "1", Date::ymd(2018, 12, 31)), inHeader("2", m(100), m(0), 7, "1", kMarch15),
         inHeader("3", m(100), m(0), 7, "1", Date::ymd(2024, 3, 16)), inHeader("4", m(100), m(0), 7, "2", kMarch15),
         inHeader("45", m(100), m(0), 7, "1", Date::ymd(2019, 1, 1))});
  // An empty block selects every block. For the special customer the dates do not matter, so block
  // "1" gives four rows, and a part of the variable symbol is enough: "4" finds 45, as invoice 4
  // itself is in the other block.
  struct Case {
    int customer;
    std::string block, vars;
    int rows;
  } cases[] = {{0, "1", "", 2}, {0, "", "", 3}, {0, "2", "", 1},
               {kCustomerDravoten, "1", "", 4}, {kCustomerDravoten, "1", "4", 1}};
  for (const Case& c : cases) {
    s.values().set("qmain", c.customer);
    s.values().set("Qblok", c.block);
    s.values().set("Qvars", c.vars);
    // Posting is declined, so the book stays empty and each case starts from the same state.
    runReceived(false);
    EXPECT_EQ(previewed, c.rows) << c.customer << " " << c.block << " " << c.vars;
  }
  EXPECT_TRUE(received({"porci"}).empty());
}

// A file lacking a column, or holding a date that cannot be read, is named
// and the books stay as they were to the byte; an account the chart lacks
// is booked as it stands.
TEST_F(ReceivedImport, AFileWithoutDalOrWithABadDateIsNamedAndAnUnknownAccountIsBooked) {
  // Both tables get a row first, so that the byte comparison covers data and not just empty
  // tables.
  addBooked(1, "X", 3);
  firm.add("denik", {{{"md", "501.00"}, {"castka", m(100)}}});
  const std::vector<std::string> tables{"dofa.dbf", "DENIK.dbf"};
  std::map<std::string, std::string> before;
  for (const std::string& t : tables) before[t] = bytesOf(db::findNoCase(firm.dir.path(), t));
  // The second argument leaves the column dal out of the written file.
  write({inHeader("1", m(100), m(21)), inItem("1", m(100), m(21))}, {"dal"});
  const std::string file = transferPath(TransferTable::Rows, folder).string();
  expectMessage("Převodní soubor " + file + " nemá sloupec dal. Nic nebylo zaúčtováno.");
  // No questions are scripted: a missing column has to stop the import before it asks anything.
  EXPECT_FALSE(runReceivedSteps().completed);
  for (const std::string& t : tables) EXPECT_EQ(bytesOf(db::findNoCase(firm.dir.path(), t)), before[t]) << t;

  // A VAT date spoiled on disk in the second invoice's header.
  write({inHeader("1", m(100), m(21)), inItem("1", m(100), m(21)), inHeader("77", m(100), m(21)),
         inItem("77", m(100), m(21))});
  {
    std::string bytes = bytesOf(file);
    db::Structure st;
    {
      // The workspace lives just for this block, so the file is closed again before it is
      // overwritten below.
      db::Workspace ws;
      st = ws.open(file, "w", db::OpenMode{.readOnly = true}).structure();
    }
    // A DBF header keeps its own length in bytes 8 and 9 and the record length in bytes 10 and 11,
    // low byte first. The casts are needed because char may be signed and a byte from 0x80 up
    // would turn negative.
    const int headerLength = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    const int recordLength = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
    // Two records are passed over, the header and item of invoice 1, which leads to the header of
    // invoice 77. The new text has the 8 characters of a DBF date, so nothing behind it moves.
    bytes.replace(static_cast<std::size_t>(headerLength + 2 * recordLength + st.field(st.indexOf("datum")).offset), 8,
                  "2024AB15");
    // The temporary stream is flushed and closed at the end of this statement, before the import
    // reads the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  expectMessage("Převodní soubor " + file +
                " nelze nahrát: doklad číslo 900 blok=1 var.symbol=77 má ve sloupci datum hodnotu, kterou nelze "
                "přečíst. Nic nebylo zaúčtováno.");
  EXPECT_FALSE(runReceivedSteps().completed);
  for (const std::string& t : tables) EXPECT_EQ(bytesOf(db::findNoCase(firm.dir.path(), t)), before[t]) << t;

  write({inHeader("1", m(100), m(21)), inItem("1", m(100), m(21), "1", kMarch15, "999.99")});
  ASSERT_TRUE(runReceived().completed);
  std::vector<JournalLine> j = journal();
  // The line added at the start, then the base and the VAT of the imported invoice.
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[1].md, "999.99");
}

TEST_F(ReceivedImport, ATransferFileAnotherUserHoldsIsReadWhenTriedAgain) {
  write({inHeader("1", m(100), m(21)), inItem("1", m(100), m(21))});
  // Held by pointer so that the callback can let go of the file by destroying the whole workspace.
  auto other = std::make_unique<db::Workspace>();
  other->open(transferPath(TransferTable::Rows, folder), "held", db::OpenMode{.exclusive = true});
  expectQuestion(kPrintQuestion, kNo);
  expectQuestion(kPostQuestion, kYes);
  int asked = 0;
  IssuedImportSteps steps;
  // Called when the file cannot be opened. The other user has to be gone before true asks for
  // another try, or the retry would meet the same lock.
  steps.heldAgain = [&](const std::exception&) {
    ++asked;
    other.reset();
    return true;
  };
  EXPECT_EQ(importReceivedTransfer(s, steps).documents, 1);
  // One refusal, then success: the second try must not ask again.
  EXPECT_EQ(asked, 1);
}

// This program's own export (issued invoices and cash documents, kinds "U"
// and "H"): a note says so, then the empty preview and its questions.
TEST_F(ReceivedImport, AFileWithoutReceivedInvoicesIsNotedBeforeTheEmptyPreview) {
  Fields invoice = inHeader("1", m(100), m(21));
  invoice["zpupla"] = std::string("U");
  Fields cash = inHeader("2", m(100), m(21));
  cash["zpupla"] = std::string("H");
  // Of the right kind "P" but without a variable symbol, so it does not count as a received
  // invoice either.
  Fields noVars = inHeader("", m(100), m(21));
  write({invoice, cash, noVars});
  expectMessage(noReceivedRowsNote(transferPath(TransferTable::Rows, folder).string()));
  IssuedImportResult r = runReceived();
  // An empty selection is a finished import with zero documents, not a failure.
  EXPECT_TRUE(r.completed) << r.message;
  EXPECT_EQ(previewed, 0);
  EXPECT_EQ(r.documents, 0);
  EXPECT_TRUE(received({"porci"}).empty());
  EXPECT_TRUE(journal().empty());
}

TEST_F(ReceivedImport, AFileNamedInCapitalsImports) {
  write({inHeader("1", m(100), m(21)), inItem("1", m(100), m(21))});
  // The import still looks for the usual name, so it has to find the file without regard to case.
  capitalize(TransferTable::Rows);
  IssuedImportResult r = runReceived();
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 1);
  EXPECT_EQ(journal().size(), 2u);
}

TEST_F(ReceivedImport, DeclinedPostingBooksNothingAndAFileBeforeTheAllowedPeriodWarns) {
  write({inHeader("1", m(100), m(21)), inItem("1", m(100), m(21))});
  EXPECT_TRUE(runReceived(false).completed);
  EXPECT_TRUE(received({"porci"}).empty());
  // Moves the start of the allowed VAT period behind March 15, so the same file now lies outside
  // it.
  s.values().set("QdphKONOD", Date::ymd(2024, 4, 1));
  firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  // The amount in the warning includes VAT: 1.00 + 0.21 = 1.21. The warning informs but does not
  // stop the booking, as the count below shows.
  expectMessage("DAT.DPH MIMO POVOLENÝ ROZSAH 01.04.2024-31.12.2024 blok=1 var.symbol=1 částka=1.21 dat.DPH=15.03.2024");
  EXPECT_EQ(runReceivedSteps().documents, 1);
}

// Two workstations import into block "1" at once: each opens the firm
// itself; both stop at the warning of their first invoice, when each has
// read the book, and go on together on one signal. The numbers they book differ.
TEST_F(ReceivedImport, TwoUsersImportingIntoOneBlockBookDifferentNumbers) {
  addBooked(41, "A", 3);
  // Makes every invoice of both desks raise the warning, which serves as the meeting point of the
  // two processes.
  s.values().set("QdphKONOD", Date::ymd(2024, 4, 1));
  constexpr std::chrono::milliseconds kWait{120000};
  const std::filesystem::path firmDir = firm.dir.path();
  // Each desk has a transfer folder of its own with two invoices.
  for (int desk = 1; desk <= 2; ++desk) {
    // write puts its file into folder, so the fixture's member is pointed at the desk's own folder
    // first.
    folder = firmDir / ("prenos" + std::to_string(desk));
    std::filesystem::create_directories(folder);
    const std::string v = "D" + std::to_string(desk);
    write({inHeader(v + "a", m(100), m(21)), inItem(v + "a", m(100), m(21)), inHeader(v + "b", m(100), m(21)),
           inItem(v + "b", m(100), m(21))});
  }
  // ready carries a signal from the desks to the test, go carries one back to them.
  test::Pipe ready, go;
  // Builds the body of one child process. What it returns becomes the exit code, and 3, 4 and 5
  // tell apart a failed signal, a missing go and a wrong import result.
  auto desk = [&](int number) {
    return [&, number] {
      ready.closeRead();
      go.closeWrite();
      test::ScriptedDialogs dialogs;
      FixedClock clock{DateTime(kMarch15, 10, 30, 0)};
      Session child{{.clock = &clock, .dialogs = &dialogs}};
      // The child takes over the settings of the test's session; cdos has to be replaced after
      // this loop, or both desks would read the same transfer file.
      for (const std::string& name : s.values().names()) child.values().set(name, s.values().get(name));
      child.values().set("cdos", (firmDir / ("prenos" + std::to_string(number)) / "odfapr.dbf").string());
      // Each child opens the tables itself, so the two desks compete for the book through locks of
      // their own instead of sharing open tables.
      for (const char* alias : {"dofa", "denik", "doklady", "adresys"}) {
        const data::TableSpec* layout = data::Catalogue::instance().find(alias);
        db::OpenMode mode;
        mode.buffered = true;
        db::Table& t = child.data().open(data::tableFile(*layout, firmDir), layout->alias, mode);
        data::addCatalogueTags(t, *layout, 0);
      }
      const std::string v = "D" + std::to_string(number);
      const std::string warning = "DAT.DPH MIMO POVOLENÝ ROZSAH 01.04.2024-31.12.2024 blok=1 var.symbol=";
      dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
      dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
      dialogs.expect(warning + v + "a částka=1.21 dat.DPH=15.03.2024", Icon::Information, {kOk}, kOk)
          .whileShown([&] {
            // _Exit ends the child at once without running destructors or exit handlers, which
            // here belong to the test process.
            if (!ready.send(1)) std::_Exit(3);
            if (go.receive(kWait).status != test::Pipe::Status::Value) std::_Exit(4);
          });
      // The second invoice warns as well, but nothing waits here: the desks are to run against
      // each other from the first warning on.
      dialogs.expect(warning + v + "b částka=1.21 dat.DPH=15.03.2024", Icon::Information, {kOk}, kOk);
      const IssuedImportResult r = importReceivedTransfer(child, IssuedImportSteps{});
      return r.completed && r.documents == 2 && dialogs.done() ? 0 : 5;
    };
  };
  // The work copy of the firm folder is one user's at a time: the second
  // desk starts when the first has read its rows and waits at the warning.
  test::ChildProcess first(desk(1));
  ASSERT_EQ(ready.receive(kWait).status, test::Pipe::Status::Value);
  test::ChildProcess second(desk(2));
  // The test closes its unused pipe ends only after the second start, because both children need
  // them open.
  ready.closeWrite();
  go.closeRead();
  ASSERT_EQ(ready.receive(kWait).status, test::Pipe::Status::Value);
  // One value for each desk, since a value read by one is gone for the other.
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  // Both are waited for before either is judged, so a failed first desk does not end the test
  // while the second still runs.
  const auto s1 = first.wait(kWait);
  const auto s2 = second.wait(kWait);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s1, 0)) << test::ChildProcess::describe(s1);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s2, 0)) << test::ChildProcess::describe(s2);
  // A multiset keeps a number booked twice as two entries, where a set would hide it. Which desk
  // gets which numbers is left open.
  std::multiset<std::string> numbers;
  for (const auto& row : received({"porci"})) numbers.insert(row.at("porci"));
  EXPECT_EQ(numbers, (std::multiset<std::string>{"41", "42", "43", "44", "45"}));
}

}  // namespace
}  // namespace obr::exchange::tests
