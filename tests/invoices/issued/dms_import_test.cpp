// The dealer-system sales import over a file written by Python's dbf module:
// the transfer rows, the documents summed from them, their book rows and
// journal rows, the partners, the questions and what stops the run.

#include "invoices/issued/dms_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "partners/partner_record.h"
#include "runtime/text.h"
#include "support/firm_folder.h"
#include "support/shell_command.h"

namespace obr::invoices {
namespace {

// The system interpreter is named by its full path because the writer needs the dbf module, which
// the Debian package python3-dbf installs for it; another python3 found earlier on the PATH may
// lack that module.
const char* const kPython = "/usr/bin/python3";
const std::filesystem::path kWriter =
    std::filesystem::path(OBRATIN_SOURCE_DIR) / "tests/invoices/issued/dms/write_dms.py";

// Amounts are given in hundredths, so m(99960) is 999.60 and m(40) is 0.40.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
std::string trim(std::string_view s) { return std::string(text::trim(s)); }
// Strips the right side alone: the journal number is right-aligned in its field, and the expected
// rows compare it with its leading blanks, as in "   100" or " 20300".
std::string rightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One item of a sales document as the dealer system exports it.
struct Item {
  // The defaults describe a plain invoice dated inside the fixture's date range, so a test names
  // just the values it is about. Designated initializers must keep the order of declaration, so a
  // new field has to go where the existing initializers still compile.
  std::string pfx = "FV";
  long long number = 100;
  std::string kind = "10";  // characters 1-2 of upkd
  std::string code = "000"; // characters 17-19
  std::string type = "F";
  std::string name = "Novák";
  long long customer = 0;
  std::string ico, dic;
  int payment = 0;
  // The time after the blank matters: dmsDate reads a date only up to a blank and gives an empty
  // date when there is none.
  std::string issued = "01.03.2024 00:00", supplied = "01.03.2024 00:00", due = "15.03.2024 00:00";
  std::string z0 = "0", z1 = "0", z2 = "0", d1 = "0", d2 = "0", pc = "0";
};

// Escapes the quote and the backslash and nothing else. Control characters would go through raw
// and make the JSON invalid, so item values must not contain them; UTF-8 letters such as those in
// "Novák" pass unchanged.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A JSON spec of the file for the writer.
std::string spec(const std::vector<Item>& items, int upkdWidth, const std::string& omit, int dateWidth) {
  std::string j = "{\"upkd_width\": " + std::to_string(upkdWidth) + ", \"date_width\": " + std::to_string(dateWidth) +
                  ", \"omit\": " + quoted(omit) + ", \"rows\": [";
  bool first = true;
  for (const Item& i : items) {
    if (!first) j += ", ";
    first = false;
    // Two characters of kind, fourteen of filler and three of code make 19, which puts the code at
    // characters 17-19. A kind of another length shifts the code and changes the total width.
    const std::string upkd = i.kind + "ABCDEFGHIJKLMN" + i.code;
    j += "{\"dokl_pfx\": " + quoted(i.pfx) + ", \"dokl_cis\": \"" + std::to_string(i.number) +
         "\", \"dokl_druh\": " + quoted(i.type) + ", \"upkd\": " + quoted(upkd) + ", \"zakzn_jmen\": " +
         quoted(i.name) + ", \"zakzn_id\": \"" + std::to_string(i.customer) + "\", \"zakzn_ico\": " + quoted(i.ico) +
         ", \"zakzn_dic\": " + quoted(i.dic) + ", \"zakzn_obec\": \"Brno\", \"zakzn_ulic\": \"Dlouhá 1\"" +
         ", \"zakzn_psc\": \"60200\", \"zpus_platb\": \"" + std::to_string(i.payment) + "\", \"dokl_dat\": " +
         quoted(i.issued) + ", \"duzp_dat\": " + quoted(i.supplied) + ", \"splat_dat\": " + quoted(i.due) +
         ", \"zaklad_0\": \"" + i.z0 + "\", \"zaklad_1\": \"" + i.z1 + "\", \"zaklad_2\": \"" + i.z2 +
         "\", \"dph_1\": \"" + i.d1 + "\", \"dph_2\": \"" + i.d2 + "\", \"pc\": \"" + i.pc + "\"}";
  }
  return j + "]}";
}

struct JournalRow {
  std::string kind, number, md, dal;
  Decimal amount;
  std::string text;
  // The amount is left out of the order, so two rows that differ in nothing else have no fixed
  // order after sorting. Expected rows should therefore differ in number, accounts, text or kind.
  friend bool operator<(const JournalRow& a, const JournalRow& b) {
    return std::tie(a.number, a.md, a.dal, a.text, a.kind) < std::tie(b.number, b.md, b.dal, b.text, b.kind);
  }
  friend bool operator==(const JournalRow&, const JournalRow&) = default;
};

// Lets GoogleTest print a mismatching row as readable text instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const JournalRow& r) {
  return o << r.kind << "|" << r.number << "|" << r.md << "|" << r.dal << "|" << r.amount.toString() << "|" << r.text;
}

class DmsImport : public ::testing::Test {
 protected:
  // Prepares a firm whose tables hold just what the import looks up: a block, the accounts by kind
  // and one earlier cash document. The tables must be created before they are opened, and opened
  // before rows are added. The login set here, NOVAK, is one that gets all three questions; tests
  // that want fewer replace it before calling run().
  DmsImport() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmain", 296);
    v.set("qloginjm", std::string("NOVAK"));
    // The default item date, 01.03.2024, is the first day of this range, so the tests also depend
    // on the start date being included.
    v.set("datod", Date::ymd(2024, 3, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    for (const char* t : {"odfa", "denik", "odfaprks", "u2druza"}) firm.table(t);
    openRoot("maxid");
    openRoot("adresys");
    firm.add("bloky", {{{"blok", "1"}, {"pokimp", "211.00"}}});
    // Leaves the register standing on its one row. An item whose kind has no accounts row takes
    // its block "1" from here, since row "99" below names none.
    firm.table("bloky").goTop();
    // The accounts by kind, matched to the first two characters of upkd. In the expected journal
    // pc700 is the debit account of the rounding, pc111 that of the instalment and hotove that of
    // the cash payment. Row "99" serves kinds without a row of their own.
    firm.add("u2druza", {{{"druh12", "10"}, {"md", "311.00"}, {"dal", "604.00"}, {"blok", "1"}, {"stredisko", "S1"},
                          {"pc700", "548.00"}, {"pc111", "311.10"}, {"hotove", "211.00"}},
                         {{"druh12", "90"}, {"md", "211.00"}, {"dal", "604.10"}, {"blok", "A"}, {"stredisko", "S1"}},
                         {{"druh12", "49"}, {"md", "311.00"}, {"dal", "602.00"}, {"blok", "1"}, {"stredisko", "S2"}},
                         {{"druh12", "99"}, {"md", "311.99"}, {"dal", "604.99"}}});
    // An earlier cash document of series A.
    firm.add("odfa", {{{"zpupla", "H"}, {"blok", "A"}, {"porci", 7}, {"predmet", "Hotově"}}});
  }

  // Opens a table in the session's own workspace, where partnersStored() later looks it up by
  // alias. The alias must be in the catalogue, as the layout is used without a null check.
  void openRoot(const std::string& alias) {
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = s.data().open(data::tableFile(*layout, firm.dir.path()), layout->alias);
    data::addCatalogueTags(t, *layout, 0);
  }

  std::filesystem::path write(const std::vector<Item>& items, int upkdWidth = 19, const std::string& omit = "",
                              const std::string& name = "faktury.dbf", int dateWidth = 20) {
    const std::filesystem::path json = files.path() / "rows.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the writer reads the JSON.
    std::ofstream(json) << spec(items, upkdWidth, omit, dateWidth);
    const std::filesystem::path file = files.path() / name;
    // Removing an earlier file keeps a failed writer from leaving an old table that the import
    // would then read as if it were new.
    std::filesystem::remove(file);
    const test::ShellOutcome r = test::runShell(std::string(kPython) + " " + test::shellQuoted(kWriter.string()) +
                                                    " " + test::shellQuoted(file.string()) + " " +
                                                    test::shellQuoted(json.string()),
                                                files.path());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a path.
    EXPECT_EQ(r.status, 0) << "write_dms.py failed (the Debian package python3-dbf, scripts/setup):\n" << r.err;
    return file;
  }

  // Replaces the two interactive steps with recorders: ranges counts the calls for the date range,
  // and viewed gets the number of visible rows at each showing of the transfer table. Both keep
  // adding up when a test runs the import twice.
  DmsImportResult run(const std::filesystem::path& file) {
    DmsImportSteps steps;
    steps.dateRange = [this] { ++ranges; };
    steps.showTransfer = [this](db::Table& t) { viewed.push_back(t.countVisible()); };
    return importDmsSales(s, file, steps);
  }

  // Expects these questions with Yes as the answer; the duplicate questions, answered No, are set
  // up in their own test.
  void expectQuestions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) firm.dialogs.expect(t, Icon::Question, {kYes, kNo, kCancel}, kYes);
  }
  void expectMessage(const std::string& text) { firm.dialogs.expect(text, Icon::Information, {kOk}, kOk); }

  // The book rows other than the earlier cash document, by number.
  std::map<long long, std::tuple<std::string, std::string, Decimal, Decimal, Decimal, long long>> book() {
    std::map<long long, std::tuple<std::string, std::string, Decimal, Decimal, Decimal, long long>> out;
    db::Table& t = firm.table("odfa");
    t.refresh();
    t.setOrder("");
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      // The constructor's cash document is recognised by its subject, not its number, so an
      // imported document may have any number without being hidden.
      if (trim(t.text("predmet")) == "Hotově") continue;
      // Keyed by document number, so a second row with the same number would replace the first and
      // not show in the size. The values are type, block, exempt base, base and tax of the first
      // rate, and partner number; a number that does not convert to an integer counts as 0.
      out[t.number("porci").toInt64().value_or(0)] = {trim(t.text("zpupla")), trim(t.text("blok")), t.number("castka"),
                                                      t.number("castka23"), t.number("dandph23"),
                                                      t.number("dodal").toInt64().value_or(0)};
    }
    return out;
  }
  std::vector<JournalRow> journal() {
    std::vector<JournalRow> out;
    db::Table& t = firm.table("denik");
    t.refresh();
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back({trim(t.text("druhdok")), rightTrimmed(t.text("cisdokl")), trim(t.text("md")), trim(t.text("dal")),
                     t.number("castka"), trim(t.text("popis"))});
    // Sorted so that tests compare the content of the journal and not the order in which rows were
    // written; expected lists of several rows must be sorted the same way.
    std::sort(out.begin(), out.end());
    return out;
  }
  long long partnersStored() {
    db::Table& t = s.data().get("adresys");
    t.refresh();
    return static_cast<long long>(t.countVisible());
  }

  // The invoice of two items (a rounding), an instalment, an advance, a cash
  // sale, a raised kind, and two items that are never imported.
  std::vector<Item> fixture() {
    std::vector<Item> items(8);
    // Items 0 and 1 share number 100 and become one document, with payment 1 leading to the
    // journal row for cash paid. The other documents have customer 0.
    items[0] = Item{.number = 100, .customer = 555, .ico = "12345678", .dic = "CZ12345678", .payment = 1,
                    .z1 = "1000.00", .d1 = "210.00"};
    items[1] = Item{.number = 100, .code = "700", .customer = 555, .ico = "12345678", .dic = "CZ12345678",
                    .payment = 1, .pc = "0.40"};
    items[2] = Item{.number = 101, .code = "111", .z0 = "999.00", .pc = "500.00"};
    items[3] = Item{.number = 102, .code = "105", .z0 = "300.00", .pc = "300.00"};
    items[4] = Item{.number = 200, .kind = "90", .type = "Z", .z1 = "100.00", .d1 = "21.00"};
    items[5] = Item{.number = 300, .kind = "49", .z2 = "50.00", .d2 = "6.00"};
    // Kind 75 has no accounts row either, yet it is skipped without a message, unlike kind 33 in
    // the unknown-kind test.
    items[6] = Item{.number = 400, .kind = "75", .z1 = "10.00"};
    items[7] = Item{.pfx = "INT", .number = 500, .z1 = "10.00"};
    return items;
  }

  test::FirmFolder firm;
  // Refers into firm, so firm must stay declared before it: members are initialised in the order
  // of declaration.
  Session& s = firm.s;
  test::TempDir files;
  int ranges = 0;
  std::vector<std::size_t> viewed;
};

// The blank is required as an end mark, so a bare "15.03.2024" gives an empty date although it is
// complete. Single-digit days and months are read, and a day or month out of range gives an empty
// date rather than an error.
TEST(DmsDates, TheDateEndsAtTheFirstBlank) {
  EXPECT_EQ(dmsDate("15.03.2024 00:00"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(dmsDate("1.3.2024 x"), Date::ymd(2024, 3, 1));
  EXPECT_TRUE(dmsDate("15.03.2024").isEmpty());
  EXPECT_TRUE(dmsDate("").isEmpty());
  EXPECT_TRUE(dmsDate("32.13.2024 00:00").isEmpty());
}

TEST_F(DmsImport, BookAndJournalRowsFollowTheItems) {
  // A cashier login sees none of the three questions nor the table view.
  s.values().set("qloginjm", std::string("KORB2"));
  const DmsImportResult r = run(write(fixture()));
  ASSERT_TRUE(r.completed) << r.message;
  // Eight items make five documents: two are merged under number 100, and the last two are not
  // imported.
  EXPECT_EQ(r.documents, 5);
  EXPECT_TRUE(viewed.empty());
  // The date range step still runs for a cashier, who is spared the questions and the view.
  EXPECT_EQ(ranges, 1);
  EXPECT_TRUE(firm.dialogs.asked.empty());

  const auto b = book();
  ASSERT_EQ(b.size(), 5u);
  // The invoice: its bands, the partner created for it.
  EXPECT_EQ(b.at(100), std::make_tuple(std::string("U"), std::string("1"), m(0), m(100000), m(21000), 1LL));
  // The instalment moves pc into the exempt base; the advance leaves the book's base.
  EXPECT_EQ(std::get<2>(b.at(101)), m(50000));
  EXPECT_EQ(std::get<2>(b.at(102)), m(0));
  // The cash sale takes the next number of series A; kind 49 its number + 20000.
  EXPECT_EQ(std::get<0>(b.at(8)), "H");
  EXPECT_EQ(std::get<1>(b.at(8)), "A");
  EXPECT_EQ(b.count(20300), 1u);
  // Kind 75 and the "IN" prefix are not imported.
  EXPECT_EQ(b.count(400) + b.count(500), 0u);

  // Invoice 100 posts 1000.00 less the 0.40 rounding, so 999.60, while the cash paid is the full
  // 1000.00 + 210.00 = 1210.00. Instalment 101 posts 0 to revenue and its pc of 500.00 to 311.10.
  // Advance 102 keeps 300.00 in revenue and posts the same amount again between 311.20 and 324.10.
  // The text ends with the customer number, but for the cash sale with the document number.
  std::vector<JournalRow> want{
      {"FO", "   100", "311.00", "604.00", m(99960), "Novák 555"},
      {"FO", "   100", "311.00", "343.20", m(21000), "DPH na výstupu"},
      {"FO", "   100", "548.00", "311.00", m(40), "Zaokrouhlení"},
      {"UO", "   100", "211.00", "311.00", m(121000), "Zaplaceno hotově"},
      {"FO", "   101", "311.00", "604.00", m(0), "Novák 0"},
      {"FO", "   101", "311.10", "311.00", m(50000), "Splátka"},
      {"FO", "   102", "311.00", "604.00", m(30000), "Novák 0"},
      {"FO", "   102", "311.20", "324.10", m(30000), "Záloha"},
      // The cash document keeps the dealer system's number in the journal.
      {"HV", "   200", "211.00", "604.10", m(10000), "Novák 200"},
      {"HV", "   200", "211.00", "343.20", m(2100), "DPH na výstupu"},
      {"FO", " 20300", "311.00", "602.00", m(5000), "Novák 0"},
      {"FO", " 20300", "311.00", "343.20", m(600), "DPH na výstupu"},
  };
  std::sort(want.begin(), want.end());
  EXPECT_EQ(journal(), want);

  // The partner keeps the customer number, so the next import finds it.
  db::Table& a = s.data().get("adresys");
  a.refresh();
  ASSERT_TRUE(a.goTop());
  EXPECT_EQ(a.number("intcislo"), Decimal(555));
  EXPECT_EQ(trim(a.text("dico")), "CZ12345678");
}

TEST_F(DmsImport, ASecondImportAfterClearingAsksAboutEveryDuplicate) {
  std::vector<Item> items = fixture();
  // Drops the two items that are never imported, leaving the six rows expected in the table view.
  items.resize(6);
  const std::filesystem::path file = write(items);
  const std::vector<std::string> three{kDmsClear, kDmsLoad, kDmsAccounts};
  expectQuestions(three);
  expectMessage(kDmsLoaded);
  ASSERT_TRUE(run(file).completed);
  ASSERT_EQ(viewed.size(), 1u);
  EXPECT_EQ(viewed[0], 6u);  // the items in the table view
  // Taken between the runs, so the comparison at the end shows that refusing the duplicates leaves
  // both tables as the first import made them.
  const auto firstBook = book();
  const auto firstJournal = journal();
  EXPECT_EQ(partnersStored(), 1);

  expectQuestions(three);
  expectMessage(kDmsLoaded);
  // Every document of the first import, the cash sale without its number.
  firm.dialogs.expect("Duplicita, porci      100 Novák 555 částka      1210.00 datvy 01.03.2024 datum 01.03.2024 blok 1 "
                      "stred S1,zapsat?",
                      Icon::Question, {kYes, kNo, kCancel}, kNo);
  // The stored numbers are the ones asked about: 8 for the cash sale exported as 200, and 20300
  // for the invoice exported as 300.
  for (const char* start : {"Duplicita, porci      101 ", "Duplicita, porci      102 ", "Duplicita, porci        8 ",
                            "Duplicita, porci    20300 "})
    firm.dialogs.expectStarting(start, Icon::Question, {kYes, kNo, kCancel}, kNo);
  const DmsImportResult again = run(file);
  EXPECT_TRUE(again.completed);
  EXPECT_EQ(again.skipped, 5);
  EXPECT_EQ(again.documents, 0);
  EXPECT_EQ(book(), firstBook);
  EXPECT_EQ(journal(), firstJournal);
  EXPECT_EQ(partnersStored(), 1);
}

TEST_F(DmsImport, AMasterLoginIsNotAskedAboutTheAccounts) {
  // The logins used here differ in what they are asked: NOVAK gets three questions, MISTR two, and
  // KORB and KORB2 none.
  s.values().set("qloginjm", std::string("MISTR"));
  expectQuestions({kDmsClear, kDmsLoad});
  expectMessage(kDmsLoaded);
  ASSERT_TRUE(run(write({Item{.z1 = "10.00"}})).completed);
  EXPECT_EQ(book().size(), 1u);
}

TEST_F(DmsImport, AnUnknownKindIsReportedTwiceAndPostedByRow99) {
  s.values().set("qloginjm", std::string("KORB"));
  firm.dialogs.expect(kDmsNoKey + "33ABCDEFGHIJKLMN000", Icon::Information, {kOk}, kOk)
      .expect(kDmsNoKey + "33ABCDEFGHIJKLMN000", Icon::Information, {kOk}, kOk);
  ASSERT_TRUE(run(write({Item{.kind = "33", .z1 = "10.00"}})).completed);
  // The register's block, and the accounts of row "99".
  EXPECT_EQ(std::get<1>(book().at(100)), "1");
  // The item carries no tax, and no tax row is written for it, so a single row is expected.
  const std::vector<JournalRow> want{{"FO", "   100", "311.99", "604.99", m(1000), "Novák 0"}};
  EXPECT_EQ(journal(), want);
}

TEST_F(DmsImport, ALockedCounterStopsWithTheDocumentsBeforeItWhole) {
  s.values().set("qloginjm", std::string("KORB"));
  // A second workspace stands in for another user who holds the counter's file lock throughout the
  // run.
  db::Workspace other;
  const data::TableSpec* layout = data::Catalogue::instance().find("maxid");
  db::Table& counter = other.open(data::tableFile(*layout, firm.dir.path()), "maxid");
  ASSERT_TRUE(counter.lockFile());
  // Short timeouts keep the test from waiting long for a lock that is not released until the run
  // is over.
  s.data().setLockTimeout(std::chrono::milliseconds(50));
  s.data().get("maxid").setLockTimeout(std::chrono::milliseconds(50));
  expectMessage(kDmsTryLater);
  // Document 101 alone has a customer, and so needs a new partner numbered from the locked
  // counter. The run stops there: 100 is already written whole, 101 leaves neither a book row nor
  // a partner, and 102 is not reached.
  const DmsImportResult r = run(write({Item{.number = 100, .z1 = "10.00"},
                                       Item{.number = 101, .customer = 9, .ico = "11111111", .z1 = "20.00"},
                                       Item{.number = 102, .z1 = "30.00"}}));
  counter.unlockFile();
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.message, kDmsTryLater);
  const auto b = book();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b.count(100), 1u);
  const auto j = journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].number, "   100");
  EXPECT_EQ(partnersStored(), 0);
}

TEST_F(DmsImport, ADateWithoutABlankIsEmptyAndTakesPartOnlyWithoutAStartDate) {
  s.values().set("qloginjm", std::string("KORB"));
  // Date fields just as wide as the date: no blank after it.
  const std::filesystem::path file =
      write({Item{.issued = "15.03.2024", .supplied = "15.03.2024", .due = "29.03.2024", .z1 = "10.00"}}, 19, "",
            "faktury.dbf", 10);
  // With a start date set, the undated item is passed over, but the run still counts as completed.
  // Clearing datod below lets the same file through.
  ASSERT_TRUE(run(file).completed);
  EXPECT_TRUE(book().empty());
  s.values().set("datod", Date());
  ASSERT_TRUE(run(file).completed);
  ASSERT_EQ(book().size(), 1u);
  db::Table& odfa = firm.table("odfa");
  ASSERT_TRUE(odfa.locate([](const db::Row& r) { return r.number(r.structure().require("porci")) == Decimal(100); }));
  EXPECT_TRUE(odfa.date("datvy").isEmpty());
  EXPECT_TRUE(odfa.date("datspl").isEmpty());
}

TEST_F(DmsImport, ASecondImportFindsThePartnerTheFirstCreated) {
  s.values().set("qloginjm", std::string("KORB"));
  const Item item{.customer = 77, .ico = "22222222", .dic = "SK2222222222", .z1 = "10.00"};
  ASSERT_TRUE(run(write({item})).completed);
  // Same customer, new document number: a repeated number would raise the duplicate question
  // instead of testing the partner lookup.
  Item next = item;
  next.number = 101;
  ASSERT_TRUE(run(write({next}, 19, "", "druha.dbf")).completed);
  EXPECT_EQ(partnersStored(), 1);
  const auto b = book();
  EXPECT_EQ(std::get<5>(b.at(100)), std::get<5>(b.at(101)));
  db::Table& odfa = firm.table("odfa");
  ASSERT_TRUE(odfa.locate([](const db::Row& r) { return r.number(r.structure().require("porci")) == Decimal(101); }));
  // The tax number "SK2222222222" is stored split, the country prefix in kstatu and the digits in
  // dic.
  EXPECT_EQ(trim(odfa.text("kstatu")), "SK");
  EXPECT_EQ(trim(odfa.text("dic")), "2222222222");
  EXPECT_EQ(trim(odfa.text("vars")), "101");
}

TEST_F(DmsImport, AFileItCannotReadWholeWritesNothing) {
  s.values().set("qloginjm", std::string("KORB"));
  // A row left from an earlier import; it must survive the failed runs, which shows that the file
  // is checked before the transfer table is cleared.
  firm.add("odfaprks", {{{"porci", 55}, {"predmet", "Z minula"}}});
  struct Case {
    const char* what;
    int width;
    std::string omit;
    std::string message;
  };
  const Case cases[] = {
      {"a short upkd", 18, "", "Pole upkd souboru z DMS faktury.dbf je kratší než 19 znaků, import nebyl proveden"},
      {"a missing field", 19, "zakzn_ico", "Soubor z DMS faktury.dbf nemá pole zakzn_ico, import nebyl proveden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Item> items{Item{.z1 = "10.00"}};
    // One character of kind, fourteen of filler and three of code make exactly 18.
    if (c.width < 19) items[0].kind = "1";  // the key fits the narrower field
    const std::filesystem::path file = write(items, c.width, c.omit);
    expectMessage(c.message);
    const DmsImportResult r = run(file);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.message, c.message);
  }
  expectMessage(kDmsNoFile);
  // The braces make an empty path, the case of no file chosen.
  EXPECT_FALSE(run({}).completed);
  EXPECT_TRUE(book().empty());
  EXPECT_TRUE(journal().empty());
  // The transfer table was not cleared either.
  db::Table& t = firm.table("odfaprks");
  t.refresh();
  EXPECT_EQ(t.countVisible(), 1u);
}

}  // namespace
}  // namespace obr::invoices
