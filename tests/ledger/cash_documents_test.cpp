// The cash-document list: its selection, order, position and sums, its work
// table, its sheet read back by openpyxl and the account balance beside it.

#include "ledger/cash_documents.h"

#include <gtest/gtest.h>

#include "../runtime/support_scripts/readers.h"
#include "../support/temp_dir.h"
#include "data/catalogue.h"
#include "runtime/db/table_file.h"

namespace obr::ledger {
namespace {

// Tests the list of cash documents from the choice of rows to the finished sheet, along with the
// account balance shown beside it. The fixture puts neutral search conditions into v, add()
// commits documents to a book, and run() computes the work table and returns its numbers and the
// position it was left on. Tests change one or a few conditions in v between runs, and these stay
// in force until set again. Sums come back through v as well, while the rows are read from the
// table under the alias "soubor".
Decimal money(const char* s) { return *Decimal::parse(s); }
// The period in most tests; documents dated on either end belong to it.
const Date kFrom = Date::ymd(2025, 3, 1), kTo = Date::ymd(2025, 3, 31);

// Filled by position in braces, so a new field belongs at the end with a default, or the existing
// rows would shift. Amounts are text for money() to parse exactly.
struct Doc {
  long long porci;
  const char* blok;
  const char* predmet;
  Date datvy;
  const char* castka23;  // base at the basic rate
  const char* dandph23 = "0";
  // H marks a cash document; a row with U is left out of the list.
  const char* zpupla = "H";
  // When left empty, add() uses the receipt date for the VAT date as well.
  Date datum = {};
  long long dodal = 0;
};

struct CashFixture {
  test::TempDir dir;
  db::Workspace ws;
  SharedValues v;

  // Returns the table already open under this name, so repeated calls share one position and the
  // file is created once.
  db::Table& open(const char* name) {
    if (db::Table* t = ws.find(name)) return *t;
    const auto file = dir / (std::string(name) + ".dbf");
    db::createTableFile(file, db::Structure::fromDefs(data::Catalogue::instance().find(name)->fields), {},
                        text::CodePage::Windows1250);
    return ws.open(file, name);
  }
  // A zero amount, a zero number and blank texts set no condition. The period and the block option
  // do narrow the list: option 1 leaves out foreign blocks. Texts are padded with blanks, as the
  // conditions are expected to cope with that.
  CashFixture() {
    v.set("qdrblok", 1);
    v.set("qblok", std::string(" "));
    v.set("qdrdatum", 1);
    v.set("datod", kFrom);
    v.set("datdo", kTo);
    v.set("qstredi", std::string(4, ' '));
    v.set("qseradfp", 1);
    v.set("qdrcast", 1);
    v.set("qcastka", 0);
    v.set("qporci", 0);
    v.set("qretez", std::string(30, ' '));
  }
  void add(const char* book, const Doc& d) {
    db::Table& t = open(book);
    t.appendBlank();
    t.set("porci", Decimal(d.porci));
    t.set("blok", d.blok);
    t.set("predmet", d.predmet);
    t.set("datvy", d.datvy);
    // With equal dates a document falls in the same period whichever of the two is chosen.
    t.set("datum", d.datum.isEmpty() ? d.datvy : d.datum);
    t.set("zpupla", d.zpupla);
    t.set("castka23", money(d.castka23));
    t.set("dandph23", money(d.dandph23));
    t.set("dodal", Decimal(d.dodal));
    t.set("vazkli", "K" + std::to_string(d.porci));
    ASSERT_TRUE(t.commit());
  }
  // The numbers of the list in its order, and the number the list is on (0 past the end).
  std::pair<std::vector<long long>, long long> run(const char* parameter = "P") {
    // Both books are opened whatever the parameter, so a test may run without having added a row
    // to either.
    open("dofa");
    open("odfa");
    db::Table* w = computeCashDocuments(ws, dir.path(), v, parameter);
    EXPECT_NE(w, nullptr);
    // This method returns a value, so a fatal assertion can't be used here; an empty result is
    // returned in place of reading through null.
    if (!w) return {};
    // Taken before the loop, which moves the table from the row the compute step chose.
    const long long at = w->eof() ? 0 : w->number("porci").toInt64().value_or(-1);
    std::vector<long long> numbers;
    for (bool ok = w->goTop(); ok; ok = w->skip(1)) numbers.push_back(w->number("porci").toInt64().value_or(-1));
    return {numbers, at};
  }
};

using Numbers = std::vector<long long>;

TEST(CashDocuments, ThePeriodIncludesBothEndsAndOnlyCashDocuments) {
  CashFixture f;
  f.add("dofa", {1, "1", "Nákup", kFrom, "100"});
  f.add("dofa", {2, "1", "Nákup", kTo, "200"});
  // Dated inside the period, so zpupla U is the one reason for leaving it out.
  f.add("dofa", {3, "1", "Faktura", Date::ymd(2025, 3, 15), "300", "0", "U"});
  f.add("dofa", {4, "1", "Únor", Date::ymd(2025, 2, 28), "400"});
  f.add("dofa", {5, "1", "Duben", Date::ymd(2025, 4, 1), "500"});
  EXPECT_EQ(f.run().first, (Numbers{1, 2}));
  EXPECT_EQ(f.v.number("dluzi"), money("300"));
  // The VAT date picks its own rows; the receipt date of the same rows is then no matter.
  f.v.set("qdrdatum", 2);
  // Received on 20 February but with a VAT date of 2 March, so it's listed by the VAT date and
  // wouldn't be by the receipt date.
  f.add("dofa", {6, "1", "Březen DPH", Date::ymd(2025, 2, 20), "50", "0", "H", Date::ymd(2025, 3, 2)});
  EXPECT_EQ(f.run().first, (Numbers{1, 2, 6}));
  // An empty period lists nothing and sums to zero.
  f.v.set("datod", Date::ymd(2026, 1, 1));
  f.v.set("datdo", Date::ymd(2026, 1, 31));
  EXPECT_TRUE(f.run().first.empty());
  // The sum of the previous run must be reset, not left in v when nothing is listed.
  EXPECT_EQ(f.v.number("dluzi"), Decimal());
}

TEST(CashDocuments, TheBlockOptionsAndTheCaptionsTheyLeave) {
  CashFixture f;
  // Blocks are chosen to tell the options apart: single characters, letters, and two-digit ones
  // beginning with 0, 1 and 2.
  f.add("odfa", {1, "1", "a", kFrom, "1"});
  f.add("odfa", {2, "U", "b", kFrom, "1"});
  f.add("odfa", {3, "M", "c", kFrom, "1"});
  f.add("odfa", {4, "2", "d", kFrom, "1"});
  f.add("odfa", {5, "05", "e", kFrom, "1"});
  f.add("odfa", {6, "15", "f", kFrom, "1"});
  f.add("odfa", {7, "25", "g", kFrom, "1"});
  struct Case {
    int option;
    const char* chosen;
    Numbers listed;
    const char* qblok;
    const char* caption;
  } cases[] = {
      {1, "7", {1, 2, 3, 5, 6}, "1", "Tuzemské"},
      {2, "", {4, 7}, "2", "Zahraniční"},
      {3, "", {1, 2, 3, 4, 6, 7}, "3", "Tuzemské i zahraniční"},
      {4, "15", {6}, "15", "15  Tuzemské bez bloků"},
      {4, "25", {7}, "25", "25  Zahraniční bez bloků"},
  };
  // Options 1 to 3 replace the chosen block with their own number, so the 7 in the first case has
  // no effect. Option 4 keeps it and lists that block alone. Option 3 takes in 2 and 25 but leaves
  // out document 5 with block 05.
  for (const Case& c : cases) {
    f.v.set("qdrblok", c.option);
    f.v.set("qblok", std::string(c.chosen));
    EXPECT_EQ(f.run("V").first, c.listed) << c.option << " " << c.chosen;
    EXPECT_EQ(f.v.text("qblok"), c.qblok);
    EXPECT_EQ(f.v.text("qnazblok"), c.caption);
  }
  // A block of no series is named by the block list's current row.
  db::Table& bloky = f.open("bloky");
  // The append leaves the block list on this row, and the compute step meets it there because both
  // use the same workspace.
  bloky.appendBlank();
  bloky.set("blok", "M");
  bloky.set("nazblok", "Pokladna Morava");
  ASSERT_TRUE(bloky.commit());
  f.v.set("qdrblok", 4);
  f.v.set("qblok", std::string("M"));
  EXPECT_EQ(f.run("V").first, (Numbers{3}));
  EXPECT_EQ(f.v.text("qnazblok"), "Pokladna Morava");
}

TEST(CashDocuments, AnAmountOrdersTheEntryOrderAndOnlyMovesAnyOther) {
  CashFixture f;
  // Totals: 1 -> 700, 2 -> 121, 3 -> 605, 4 -> 484 (VAT 0, 21, 105, 84).
  f.add("dofa", {3, "1", "c", kFrom, "500", "105", "H", {}, 30});
  f.add("dofa", {1, "1", "a", Date::ymd(2025, 3, 20), "700", "0", "H", {}, 10});
  f.add("dofa", {4, "1", "b", Date::ymd(2025, 3, 5), "400", "84", "H", {}, 40});
  f.add("dofa", {2, "1", "d", Date::ymd(2025, 3, 10), "100", "21", "H", {}, 20});
  // With no amount the list keeps the order of entry, so the numbers are not sorted.
  EXPECT_EQ(f.run(), (std::pair{Numbers{3, 1, 4, 2}, 3LL})) << "the entry order, on the first row";
  // An amount sorts the entry order by total, 121, 484, 605, 700, and stops on the first that
  // reaches 500, document 3 with 605.
  f.v.set("qcastka", money("500.00"));
  EXPECT_EQ(f.run(), (std::pair{Numbers{2, 4, 3, 1}, 3LL}));
  f.v.set("qdrcast", 3);  // the VAT alone: 21, 84, 105, 0
  // By VAT the order is 0, 21, 84, 105, so 80 is reached by document 4. The same list gives a
  // different position for each choice of qdrcast.
  f.v.set("qcastka", money("80.00"));
  EXPECT_EQ(f.run(), (std::pair{Numbers{1, 2, 4, 3}, 4LL}));
  f.v.set("qdrcast", 2);  // without VAT: 100, 400, 500, 700
  // By base alone the order is 100, 400, 500, 700, and 450 is reached by document 3.
  f.v.set("qcastka", money("450.00"));
  EXPECT_EQ(f.run(), (std::pair{Numbers{2, 4, 3, 1}, 3LL}));
  f.v.set("qcastka", money("5000.00"));
  EXPECT_EQ(f.run().second, 0) << "after the last row when none reaches it";

  f.v.set("qdrcast", 1);
  f.v.set("qcastka", money("500.00"));
  // With an order chosen by the user the amount no longer sorts; it just picks the first row that
  // reaches it, here document 1 with 700.
  f.v.set("qseradfp", 2);
  EXPECT_EQ(f.run(), (std::pair{Numbers{1, 2, 3, 4}, 1LL})) << "by number, on the first reaching the amount";
  // Cleared so that the cases below test the order alone.
  f.v.set("qcastka", 0);
  struct Case {
    int order;
    Numbers listed;
  } cases[] = {{3, {1, 4, 3, 2}}, {4, {2, 4, 3, 1}}, {5, {3, 4, 2, 1}}, {6, {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    f.v.set("qseradfp", c.order);
    f.v.set("qdrdatum", 2);  // "Podle datumu" still orders by the receipt date
    EXPECT_EQ(f.run().first, c.listed) << c.order;
  }
  // 7, which the invoice book's conditions may leave, orders by the due date.
  db::Table& dofa = f.open("dofa");
  // Indexed by record, not by document number: record 1 is document 3, due on 9 April. Sorted by
  // due date the documents come out as 1, 2, 3, 4.
  const Date due[] = {Date::ymd(2025, 4, 9), Date::ymd(2025, 4, 1), Date::ymd(2025, 4, 30), Date::ymd(2025, 4, 5)};
  for (int recno = 1; recno <= 4; ++recno) {
    dofa.go(recno);
    dofa.set("datspl", due[recno - 1]);
  }
  ASSERT_TRUE(dofa.commit());
  f.v.set("qseradfp", 7);
  EXPECT_EQ(f.run().first, (Numbers{1, 2, 3, 4}));
}

TEST(CashDocuments, TextNumberAndCentreNarrowTheList) {
  CashFixture f;
  f.add("dofa", {1, "1", "Ubytování Hotel Praha", kFrom, "100"});
  f.add("dofa", {2, "1", "HOTELOVÝ pokoj", kFrom, "100"});
  f.add("dofa", {3, "1", "Benzín", kFrom, "100"});
  // The text is trimmed and matched anywhere in the subject without regard to case, so it finds
  // both "Hotel" and "HOTELOVÝ".
  f.v.set("qretez", std::string("  hotel   "));
  EXPECT_EQ(f.run().first, (Numbers{1, 2}));
  // The number works together with the text that is still set, and the two conditions leave
  // document 2.
  f.v.set("qporci", 2);
  EXPECT_EQ(f.run().first, (Numbers{2}));
  f.v.set("qretez", std::string(" "));
  f.v.set("qporci", 0);
  // open() gives back the same table each time, so the record chosen here is the one changed and
  // committed below.
  f.open("dofa").go(3);
  f.open("dofa").set("stredisko", "S1");
  ASSERT_TRUE(f.open("dofa").commit());
  // Padded to four characters, the centre must still match the stored S1.
  f.v.set("qstredi", std::string("S1  "));
  EXPECT_EQ(f.run().first, (Numbers{3}));
}

TEST(CashDocuments, TheWorkTableHoldsTheBookAndItsBandSums) {
  CashFixture f;
  // The same document goes into both books. It's filled here directly because add() sets one VAT
  // band, and this test needs all of them.
  for (const char* book : {"dofa", "odfa"}) {
    db::Table& t = f.open(book);
    t.appendBlank();
    t.set("porci", Decimal(9));
    t.set("blok", "1");
    t.set("zpupla", "H");
    t.set("datvy", kFrom);
    t.set("castka", money("10.00"));
    t.set("castkan", money("20.00"));
    t.set("dandphn", money("2.40"));
    t.set("castka5", money("100.00"));
    t.set("dandph5", money("12.00"));
    t.set("castka23", money("1000.00"));
    t.set("dandph23", money("210.00"));
    t.set("vazkli", "KLIC9");
    ASSERT_TRUE(t.commit());
  }
  for (const char* parameter : {"P", "V"}) {
    f.run(parameter);
    db::Table& w = f.ws.get("soubor");
    std::vector<std::string> names;
    for (const auto& d : w.structure().defs()) names.push_back(d.name);
    // The two books differ in the place of two fields: castka comes before vazkli in the received
    // one and after it in the issued one.
    const std::vector<std::string> head = std::string(parameter) == "P"
                                              ? std::vector<std::string>{"blok", "porci", "predmet", "celkem", "datvy",
                                                                         "datzapl", "cenabez", "cenadph", "castka", "vazkli"}
                                              : std::vector<std::string>{"blok", "porci", "predmet", "celkem", "datvy",
                                                                         "datzapl", "cenabez", "cenadph", "vazkli", "castka"};
    // Guards the range of ten names taken just below.
    ASSERT_GE(names.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 10), head);
    EXPECT_EQ(names.back(), "druhvyd");
    w.goTop();
    // Bases of 10, 20, 100 and 1000 make 1130; VAT of 2.40, 12 and 210 makes 224.40; together
    // 1354.40.
    EXPECT_EQ(w.number("celkem"), money("1354.40"));
    EXPECT_EQ(w.number("cenabez"), money("1130.00"));
    EXPECT_EQ(w.number("cenadph"), money("224.40"));
    // The sixth character is a blank, so the key is stored padded and not cut.
    EXPECT_EQ(w.text("vazkli").substr(0, 6), "KLIC9 ");
    EXPECT_EQ(f.v.number("dluzi"), money("1354.40"));
    // Each band has its own sum: castka goes to qzaklad1, castka5 to qzaklad2, castka23 to
    // qzaklad3 and castkan to qzakladn. As there's one document, each sum equals its field.
    EXPECT_EQ(f.v.number("qzaklad1"), money("10.00"));
    EXPECT_EQ(f.v.number("qzaklad2"), money("100.00"));
    EXPECT_EQ(f.v.number("qdph2"), money("12.00"));
    EXPECT_EQ(f.v.number("qzaklad3"), money("1000.00"));
    EXPECT_EQ(f.v.number("qdph3"), money("210.00"));
    EXPECT_EQ(f.v.number("qzakladn"), money("20.00"));
    EXPECT_EQ(f.v.number("qdphn"), money("2.40"));
    // The path is copied before closing, since w must not be used afterwards.
    const std::filesystem::path file = w.fileName();
    f.ws.close("soubor");
    EXPECT_FALSE(std::filesystem::exists(file)) << "the work table is erased when closed";
  }
  // A parameter for neither book gives null, so callers have to check the result before using it.
  EXPECT_EQ(computeCashDocuments(f.ws, f.dir.path(), f.v, "X"), nullptr);
}

TEST(CashDocuments, TheBalanceSumsEveryAccountBeginningWithTheText) {
  CashFixture f;
  db::Table& rozvrh = f.open("rozvrh");
  db::Table& denik = f.open("denik");
  // druh decides which side raises the balance: for A and 1 it's the debit side, for 2 the credit
  // side, as the expected amounts below show.
  auto account = [&](const char* ucet, const char* druh, const char* zustatek) {
    rozvrh.appendBlank();
    rozvrh.set("ucet", ucet);
    rozvrh.set("druh", druh);
    rozvrh.set("zustatek", money(zustatek));
    ASSERT_TRUE(rozvrh.commit());
  };
  // md is the account debited and dal the one credited; a posting counts up to and including the
  // balance date.
  auto post = [&](const char* md, const char* dal, const char* castka, Date datum) {
    denik.appendBlank();
    denik.set("md", md);
    denik.set("dal", dal);
    denik.set("castka", money(castka));
    denik.set("datum", datum);
    ASSERT_TRUE(denik.commit());
  };
  account("311100", "A", "1000.00");
  account("311200", "A", "500.00");
  account("211000", "1", "50.00");
  account("321000", "2", "400.00");
  post("311200", "604000", "300.00", Date::ymd(2025, 3, 15));
  post("604000", "311100", "100.00", Date::ymd(2025, 4, 2));
  post("211000", "321000", "20.00", Date::ymd(2025, 3, 1));
  post("321000", "211000", "5.00", Date::ymd(2025, 3, 2));
  const Date at = Date::ymd(2025, 3, 31);
  // The padded text is trimmed and taken as a beginning, so 311 covers 311100 and 311200: 1000 +
  // 500 + 300 = 1800.
  const CashAccountLine line = cashAccountLine(rozvrh, denik, "311   ", at);
  EXPECT_EQ(line.caption, "Stav účtu 311");
  EXPECT_EQ(line.amount, "1 800,00") << "both openings, the March debit, not the April credit";
  EXPECT_EQ(line.date, "k 31.03.2025");
  // Moving the date past 2 April brings in the credit of 100 on 311100.
  EXPECT_EQ(cashAccountLine(rozvrh, denik, "311", Date::ymd(2025, 4, 30)).amount, "1 700,00");
  EXPECT_EQ(cashAccountLine(rozvrh, denik, "211", at).amount, "65,00");   // 50 + 20 - 5
  EXPECT_EQ(cashAccountLine(rozvrh, denik, "321", at).amount, "415,00");  // 400 - 5 + 20
  // A text that fits no account gives a zero balance, not an error.
  EXPECT_EQ(cashAccountLine(rozvrh, denik, "999", at).amount, "0,00");
}

TEST(CashDocuments, TheSheetOfReceivedAndIssuedDocuments) {
  CashFixture f;
  test::requireOpenpyxl(f.dir.path());
  f.add("dofa", {1, "01", "Papír", kFrom, "100", "21"});
  f.add("dofa", {2, "1", "Toner", Date::ymd(2025, 3, 2), "200", "42"});
  f.add("odfa", {1, "1", "Tržba", kFrom, "100", "21"});
  f.add("odfa", {2, "1", "Tržba", kFrom, "100", "21"});
  // Each call computes the list anew and writes over the same file, so the returned text must be
  // kept before the next call.
  auto sheet = [&](const char* parameter, Book book) {
    f.run(parameter);
    const auto file = f.dir / "hotovost.xlsx";
    const WriteResult r = writeCashSheet(f.ws.get("soubor"), book, kTo, file);
    EXPECT_TRUE(r.ok) << r.error;
    return test::readXlsx(file, f.dir.path());
  };
  auto expectLines = [](const std::string& s, std::initializer_list<const char*> lines) {
    for (const char* line : lines) EXPECT_NE(s.find(line), std::string::npos) << line << "\n" << s;
  };
  // Two documents fill rows 6 and 7 and the total stands in row 9 after a blank one. The sum
  // starts at row 5, just above the first document. Block 01 and the dates are written as text,
  // the amounts as numbers.
  const std::string received = sheet("P", Book::Received);
  expectLines(received,
              {"A1 text \"K datumu:\"", "B1 text \"31.03.2025\"", "D1 text \"Hotovostní doklady přijaté\"",
               "A4 text \"       Číslo\"", "D4 text \"  Datum příjetí\"", "G4 text \"Středisko\"", "A6 number 1",
               "B6 text \"01\" | @", "D6 text \"  01.03.2025\"", "E7 text \"  02.03.2025\" | @",
               "F6 number 121 | #0.00", "F7 number 242 | #0.00", "C9 text \"Celkem přijato za :\"",
               "F9 formula \"=SUM(F5:F7)\"", "row 9 bold", "row 4 bold", "column C width 24.71 font Arial Narrow 8"});
  EXPECT_EQ(received.find("D9 "), std::string::npos) << received;
  // The issued sheet is expected to have its total in column D, though it sums the same F5:F7; the
  // received one has it in F. The two absence checks keep each total in its own column.
  const std::string issued = sheet("V", Book::Issued);
  expectLines(issued, {"D1 text \"Hotovostní doklady vystavené\"", "D4 text \"  Datum vystav.\"",
                       "C9 text \"Celkem vystaveno za :\"", "D9 formula \"=SUM(F5:F7)\""});
  EXPECT_EQ(issued.find("F9 "), std::string::npos) << issued;
}

}  // namespace
}  // namespace obr::ledger
