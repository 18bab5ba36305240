// The export of the issued book into a transfer folder, and what the
// transfer screen hands the imports: the folder, the paths and the defaults
// of the selection.

#include "exchange/transfer_export.h"

#include <gtest/gtest.h>

#include "exchange/transfer_selection.h"
#include "exchange_fixture.h"
#include "runtime/db/workspace.h"
#include "runtime/support_scripts/readers.h"

namespace obr::exchange::tests {
namespace {

// Checks what exportIssuedBook writes into the transfer folder and what it leaves there when it
// cannot write, then the functions that prepare the paths and the selection. The export tests fill
// the book, put an earlier transfer file in place or remove it, run the export and read the result
// through dbfread, through the db layer or as raw bytes. Two failure tests hook firm.io, count the
// writes of one good run and then let each of them fail in turn. The selection tests check the
// shared values, which are filled from the book, the block table and the customer.
const Date kMarch15 = Date::ymd(2024, 3, 15);

// Holds the book that several export tests start from and the means to read the written file.
// bookRows leaves the table with a filter and an unsaved row in place, so the export meets a
// session in the middle of work.
class BookExport : public TransferFixture {
 protected:
  std::string folderText() const { return folder.string() + "/"; }
  // The export's file as dbfread reads it: its rows (live ones) and columns.
  std::string read() {
    test::requireDbfread(firm.dir.path());
    return test::readDbf(transferPath(TransferTable::Rows, folder), firm.dir.path());
  }
  std::vector<std::string> liveRows(const std::string& dump) {
    std::vector<std::string> rows;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("live")) rows.push_back(line);
    return rows;
  }
  // Stores rows 5, 3, 0 and 7, deletes 7, filters the table to block "1" and begins row 8 without
  // storing it. An export is expected to write 5 and 3: the filter hides 3 but does not count,
  // while number 0, the deleted row and the unsaved one stay out.
  void bookRows() {
    firm.add("odfa", {{{"porci", 5}, {"blok", "1"}, {"zpupla", "U"}, {"vars", "2024005"}, {"datum", kMarch15},
                       {"predmet", "Odběratel č. 1"}, {"castka23", Decimal::fromUnits(100000, 2)}},
                      {{"porci", 3}, {"blok", "2"}, {"zpupla", "H"}, {"vars", "P3"}, {"datum", kMarch15}},
                      {{"porci", 0}, {"blok", "1"}, {"zpupla", "U"}, {"vars", "NULA"}},
                      {{"porci", 7}, {"blok", "1"}, {"zpupla", "U"}, {"vars", "SMAZANA"}}});
    db::Table& odfa = firm.table("odfa");
    // With no order set the bottom is the row added last, number 7; an index could put another row
    // there.
    odfa.setOrder("");
    odfa.goBottom();
    odfa.deleteRow();
    ASSERT_TRUE(odfa.commit().ok);
    // The register's page of block "1", and a row being entered not yet stored.
    const int blok = odfa.field("blok");
    odfa.setFilter([blok](const db::Row& r) { return trim(r.text(blok)) == "1"; });
    // No commit may follow: storing row 8 would make it a third row for the export.
    odfa.appendBlank();
    odfa.set("porci", Decimal(8));
    odfa.set("vars", std::string("NEULOZENA"));
  }
};

TEST_F(BookExport, TheWholeStoredBookIsWrittenWhateverThePageShows) {
  bookRows();
  std::filesystem::remove(transferPath(TransferTable::Rows, folder));
  const TransferExport r = exportIssuedBook(s, folderText());
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(r.rows, 2);
  const std::string file = bytesOf(transferPath(TransferTable::Rows, folder));
  ASSERT_GT(file.size(), 32u);
  // Byte 29 of the 32-byte dbf header marks the code page. 0xC8 is Windows Eastern European, which
  // the dump below names as cp1250.
  EXPECT_EQ(static_cast<unsigned char>(file[29]), 0xC8);
  const std::string dump = read();
  EXPECT_TRUE(dump.starts_with("table 0x30 cp1250 2 ")) << dump;
  const std::vector<std::string> rows = liveRows(dump);
  ASSERT_EQ(rows.size(), 2u) << dump;
  EXPECT_NE(rows[0].find("VARS=\"2024005\""), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("PREDMET=\"Odběratel č. 1\""), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("CASTKA23=1000.00"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("BLOK=\"2\""), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("ZPUPLA=\"H\""), std::string::npos) << rows[1];
  for (const std::string& row : rows) {
    EXPECT_NE(row.find("MD=\"\""), std::string::npos) << row;
    EXPECT_NE(row.find("DAL=\"\""), std::string::npos) << row;
  }
  // The page is as the register left it.
  EXPECT_TRUE(firm.table("odfa").hasChanges());
}

TEST_F(BookExport, AFileWithRowsKeepsOnlyTheNewOnes) {
  bookRows();
  // Three old rows against two new ones, so an overwrite that did not shorten the file would leave
  // one behind.
  write({{{"porci", Decimal(99)}, {"vars", std::string("STARA1")}}, {{"porci", Decimal(98)}, {"vars", std::string("STARA2")}},
         {{"porci", Decimal(97)}, {"vars", std::string("STARA3")}}});
  const TransferExport r = exportIssuedBook(s, folderText());
  ASSERT_TRUE(r.done) << r.message;
  const std::string dump = read();
  EXPECT_EQ(liveRows(dump).size(), 2u) << dump;
  EXPECT_EQ(dump.find("STARA"), std::string::npos) << dump;
}

TEST_F(BookExport, AFileOfAnotherStructureKeepsItsColumns) {
  bookRows();
  const std::filesystem::path file = transferPath(TransferTable::Rows, folder);
  std::filesystem::remove(file);
  {
    db::Workspace ws;
    db::Table& t = ws.create(file,
                             {{"porci", db::FieldType::Numeric, 8}, {"vars", db::FieldType::Character, 10},
                              {"poznamka2", db::FieldType::Character, 8}},
                             "w", db::OpenMode{.exclusive = true, .buffered = true});
    t.appendBlank();
    t.set("poznamka2", std::string("STARA"));
    ASSERT_TRUE(t.commit().ok);
  }
  const TransferExport r = exportIssuedBook(s, folderText());
  ASSERT_TRUE(r.done) << r.message;
  const std::string dump = read();
  EXPECT_NE(dump.find("field PORCI N 8 0\nfield VARS C 10 0\nfield POZNAMKA2 C 8 0\nlive"), std::string::npos) << dump;
  const std::vector<std::string> rows = liveRows(dump);
  ASSERT_EQ(rows.size(), 2u) << dump;
  EXPECT_EQ(rows[0], "live\tPORCI=5\tVARS=\"2024005\"\tPOZNAMKA2=\"\"");
  EXPECT_EQ(rows[1], "live\tPORCI=3\tVARS=\"P3\"\tPOZNAMKA2=\"\"");
}

// A memo column of the file is written whether the book has it (its texts
// go across) or not (it stays empty), and its memo file is put in place
// with the table.
TEST_F(BookExport, AMemoColumnOfTheFileIsWrittenWithItsTexts) {
  // The order of the rounds matters: the first adds the rows 5 and 6, and the second reuses them
  // and gives the book the memo column.
  for (const bool bookHasIt : {false, true}) {
    SCOPED_TRACE(bookHasIt ? "the book has the column" : "only the file has it");
    const std::filesystem::path file = transferPath(TransferTable::Rows, folder);
    std::filesystem::remove(file);
    std::filesystem::remove(db::findNoCase(folder, "odfapr.fpt"));
    {
      db::Workspace ws;
      db::Table& t = ws.create(file, {{"porci", db::FieldType::Numeric, 8}, {"poznamka", db::FieldType::Memo}}, "w",
                               db::OpenMode{.exclusive = true, .buffered = true});
      t.appendBlank();
      t.set("poznamka", std::string("stará poznámka"));
      ASSERT_TRUE(t.commit().ok);
    }
    if (!bookHasIt) firm.add("odfa", {{{"porci", 5}, {"vars", "A"}}, {{"porci", 6}, {"vars", "B"}}});
    if (bookHasIt) {
      const std::string bookFile = firm.table("odfa").fileName();
      // The session lets go of the book first, because it is opened exclusively below to change
      // its structure.
      s.data().close("odfa");
      db::Workspace ws;
      db::Table& odfa = ws.open(bookFile, "odfa", db::OpenMode{.exclusive = true, .buffered = true});
      odfa.alter({{"poznamka", db::FieldType::Memo}});
      odfa.goTop();
      odfa.set("poznamka", std::string("Dodáno včas"));
      ASSERT_TRUE(odfa.commit().ok);
    }
    const TransferExport r = exportIssuedBook(s, folderText());
    ASSERT_TRUE(r.done) << r.message;
    EXPECT_EQ(r.rows, 2);
    db::Workspace other;
    db::Table& t = other.open(file, "t", {.readOnly = true});
    std::vector<std::string> notes;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) notes.push_back(t.number("porci").toString() + " " + std::string(text::trimRight(t.memo("poznamka"))));
    EXPECT_EQ(notes, (bookHasIt ? std::vector<std::string>{"5 Dodáno včas", "6 "} : std::vector<std::string>{"5 ", "6 "}));
  }
}

// Another user holds the file: the error handler is asked, and trying again writes it.
TEST_F(BookExport, AFileAnotherUserHoldsIsWrittenWhenTriedAgain) {
  bookRows();
  write({{{"porci", Decimal(99)}, {"vars", std::string("STARA")}}});
  // Held by pointer so that the handler can end the other user's workspace in the middle of the
  // export.
  auto other = std::make_unique<db::Workspace>();
  other->open(transferPath(TransferTable::Rows, folder), "held", db::OpenMode{.exclusive = true});
  // Without a handler the export gives up and says so in message.
  const TransferExport refused = exportIssuedBook(s, folderText());
  EXPECT_FALSE(refused.done);
  EXPECT_FALSE(refused.message.empty());
  int asked = 0;
  const TransferExport r = exportIssuedBook(s, folderText(), [&](const std::exception&) {
    ++asked;
    other.reset();  // the other user is done
    // Returning true asks for another try. The file is free by then, so the handler is called
    // once.
    return true;
  });
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.rows, 2);
}

// The rows cannot be written, at whichever write the device fails or when a
// book value does not fit the file's column: the earlier file stays as it
// was, byte for byte, and nothing is left beside it.
TEST_F(BookExport, AnExportThatCannotWriteItsRowsLeavesTheEarlierFile) {
  bookRows();
  const std::filesystem::path file = transferPath(TransferTable::Rows, folder);
  // Writes three old rows with a porci column of the given width. Their number is 1, so they fit a
  // width of 1 as well as 8.
  auto earlierFile = [&](int porciWidth) {
    std::filesystem::remove(file);
    db::Workspace ws;
    db::Table& t = ws.create(file, {{"porci", db::FieldType::Numeric, porciWidth}, {"vars", db::FieldType::Character, 10}},
                             "w", db::OpenMode{.exclusive = true, .buffered = true});
    for (const char* v : {"STARA1", "STARA2", "STARA3"}) {
      t.appendBlank();
      t.set("porci", Decimal(1));
      t.set("vars", std::string(v));
    }
    ASSERT_TRUE(t.commit().ok);
  };
  // The writes into the folder of an export that succeeds.
  int writes = 0, failing = 0;
  // The hook holds both counters by reference. writes counts from 1, so failing at 0 matches no
  // write and the first export runs through; with failing at 3 the third write throws. Writes
  // outside the transfer folder are passed over.
  firm.io = [&](db::IoPoint p, const std::string& path) {
    if (p != db::IoPoint::Write || path.find(folder.string()) != 0) return;
    if (++writes == failing) throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  earlierFile(8);
  ASSERT_TRUE(exportIssuedBook(s, folderText()).done);
  const int total = writes;
  ASSERT_GT(total, 0);
  // Each of them failing, then a book number too wide for the file's column.
  for (failing = 1; failing <= total + 1; ++failing) {
    const bool tooWide = failing == total + 1;
    SCOPED_TRACE(tooWide ? std::string("too wide") : "write " + std::to_string(failing) + " of " + std::to_string(total));
    earlierFile(tooWide ? 1 : 8);
    // 55 needs two digits and the column has one. The row is added in the last round because it
    // stays in the book.
    if (tooWide) firm.add("odfa", {{{"porci", 55}, {"blok", "1"}, {"zpupla", "U"}, {"vars", "SIROKA"}}});
    const std::string before = bytesOf(file);
    // Counting restarts here so that the chosen write is one of this export.
    writes = 0;
    const TransferExport r = exportIssuedBook(s, folderText());
    EXPECT_FALSE(r.done);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(bytesOf(file), before);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"odfapr.dbf"});
  }
  // The hook refers to this test's local variables and must be taken out before they end.
  firm.io = nullptr;
}

// A book of more rows than one batch takes: a write failing in any batch
// leaves the earlier file as it was, and nothing beside it.
TEST_F(BookExport, AnExportFailingInALaterBatchLeavesTheEarlierFile) {
  std::vector<data::SeedRow> many;
  // Five rows more than a batch holds, so the export needs a second one.
  for (int i = 1; i <= kExportBatch + 5; ++i) many.push_back({{"porci", i}, {"blok", "1"}, {"vars", std::to_string(i)}});
  firm.add("odfa", many);
  const std::filesystem::path file = transferPath(TransferTable::Rows, folder);
  std::filesystem::remove(file);
  {
    db::Workspace ws;
    db::Table& t = ws.create(file, {{"porci", db::FieldType::Numeric, 8}, {"vars", db::FieldType::Character, 10}}, "w",
                             db::OpenMode{.exclusive = true, .buffered = true});
    t.appendBlank();
    t.set("vars", std::string("STARA"));
    ASSERT_TRUE(t.commit().ok);
  }
  const std::string before = bytesOf(file);
  int writes = 0, failing = 0;
  firm.io = [&](db::IoPoint p, const std::string& path) {
    if (p != db::IoPoint::Write || path.find(folder.string()) != 0) return;
    if (++writes == failing) throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  // The writes of an export that succeeds, counted on a copy of the earlier file.
  const std::filesystem::path earlier = firm.dir.path() / "earlier.dbf";
  // The copy lies outside the transfer folder, so it does not appear in the directory listing
  // below.
  std::filesystem::copy_file(file, earlier);
  ASSERT_TRUE(exportIssuedBook(s, folderText()).done);
  const int total = writes;
  ASSERT_GT(total, 2);
  for (failing = 1; failing <= total; ++failing) {
    SCOPED_TRACE("write " + std::to_string(failing) + " of " + std::to_string(total));
    // The good run replaced the file, so each round starts by putting the earlier bytes back; the
    // content in before then holds for all of them.
    std::filesystem::copy_file(earlier, file, std::filesystem::copy_options::overwrite_existing);
    writes = 0;
    EXPECT_FALSE(exportIssuedBook(s, folderText()).done);
    EXPECT_EQ(bytesOf(file), before);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"odfapr.dbf"});
  }
  firm.io = nullptr;
}

// ---- the folder, the paths and the selection defaults -------------------------------------

TEST(TransferFolder, TheFieldsTextTrimmedWithASeparator) {
  EXPECT_EQ(transferFolder("  /data/prenos  "), "/data/prenos/");
  EXPECT_EQ(transferFolder("/data/prenos/"), "/data/prenos/");
  // The separator follows the text's own style: a backslash for this path, a slash for the ones
  // above.
  EXPECT_EQ(transferFolder("C:\\PRENOS"), "C:\\PRENOS\\");
  // Blank text stays empty; a separator alone would name the root folder.
  EXPECT_EQ(transferFolder("   "), "");
}

class TransferSelection : public TransferFixture {};

TEST_F(TransferSelection, PathsAndDefaultsOfTheIssuedAndTheReceivedBook) {
  SharedValues& v = s.values();
  setTransferPaths(v, "/p/", TransferBook::Received);
  EXPECT_EQ(v.text("cdos"), "/p/odfapr.dbf");
  EXPECT_EQ(v.text("cdos1"), "/p/odfapr1.dbf");
  setTransferPaths(v, "/p/", TransferBook::Issued);
  EXPECT_EQ(v.text("cdos2"), "/p/faktpr.dbf");
  EXPECT_EQ(v.text("cdos3"), "/p/fakt2pr.dbf");

  // An empty book: the current block of the block table, numbers from 1.
  firm.add("bloky", {{{"blok", "1"}}, {{"blok", "7"}}});
  firm.table("bloky").goBottom();
  setSelectionDefaults(s, firm.table("odfa"), TransferBook::Issued);
  EXPECT_EQ(v.text("Qblok"), "7");
  EXPECT_EQ(v.number("Qporci1"), Decimal(1));
  EXPECT_EQ(v.number("Qporci2"), Decimal(999999));

  // The last row of the book as the page shows it.
  firm.add("dofa", {{{"porci", 12}, {"blok", "3"}}, {{"porci", 4}, {"blok", "2"}}});
  db::Table& dofa = firm.table("dofa");
  const int blok = dofa.field("blok");
  // The filter leaves row 12 of block "3" as the last visible one, so the block is "3" and the
  // first number 12 + 1 = 13.
  dofa.setFilter([blok](const db::Row& r) { return trim(r.text(blok)) == "3"; });
  v.set("Qvars", std::string("X"));
  setSelectionDefaults(s, dofa, TransferBook::Received);
  EXPECT_EQ(v.text("Qblok"), "3");
  EXPECT_EQ(v.number("Qporci1"), Decimal(13));
  EXPECT_EQ(v.text("Qvars"), "");
  // For this customer the numbers start at 1 although the last visible number is 12.
  v.set("qmain", kCustomerDravoten);
  setSelectionDefaults(s, dofa, TransferBook::Received);
  EXPECT_EQ(v.number("Qporci1"), Decimal(1));
}

TEST_F(TransferSelection, TheScreensOpeningValuesByCustomer) {
  struct Case {
    int customer;
    bool fromToday, duplicates;
  } cases[] = {{0, true, true},
               {kCustomerDravoten, false, true},
               {kCustomerIpra, false, false},
               {kCustomerIvb, false, false},
               {kCustomerLomdar, true, true}};
  SharedValues& v = s.values();
  // The shared values carry over from case to case, so each call has to overwrite what the one
  // before left: kCustomerLomdar must bring back the date and the flag that kCustomerIvb had
  // cleared.
  for (const Case& c : cases) {
    v.set("qmain", c.customer);
    openSelectionDefaults(s);
    EXPECT_EQ(v.date("qdatdo"), kMarch15) << c.customer;
    EXPECT_EQ(v.date("qdatod"), c.fromToday ? kMarch15 : Date()) << c.customer;
    EXPECT_EQ(v.logical("qdupl"), c.duplicates) << c.customer;
  }
}

}  // namespace
}  // namespace obr::exchange::tests
