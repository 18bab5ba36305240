// What the journal screen hands out: the cash vouchers with the amounts in
// words, the two printed reports, and the spreadsheet as another program
// reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "journal/journal_export.h"
#include "journal/journal_filter.h"
#include "journal/journal_reports.h"
#include "journal/journal_rules.h"
#include "journal/journal_vouchers.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/report_layout.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#ifndef OBRATIN_SOURCE_DIR
// The source tree, where the readers' scripts lie: this file is in its folder tests/journal.
namespace {
// Each parent_path() takes off one component: the file name, then journal, then tests. If the file
// moves to another depth, the number of steps has to change with it.
const std::string kSourceTree = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}
// Here the macro stands for a std::string object and not for a literal, so code using it has to
// build paths at run time; placing a string literal beside it does not compile. It is defined
// ahead of readers.h so that the header finds it.
#define OBRATIN_SOURCE_DIR kSourceTree
#endif
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::journal;

namespace {

// One fixed day serves the session's clock, the opening values and the filter, so the outcome does
// not hang on the day of the run.
const Date kToday = Date::ymd(2024, 3, 20);

// A journal row to be stored. The tests name its members in designated initializers, which C++
// accepts in declaration order alone, so moving a member breaks the calls below. What a test
// leaves out takes the defaults: 1 March 2024, 211.00 against 602.00, and no centre or variable
// symbol.
struct Posting {
  std::string kind;
  std::string number;
  Decimal amount;
  std::string text = "Pokladní příjem";
  Date date = Date::ymd(2024, 3, 1);
  std::string md = "211.00";
  std::string dal = "602.00";
  std::string centre;
  std::string vars;
};

// A session over a journal table in a temporary folder, new for each test. Tests add rows with
// post(), then run a filter, the voucher collection, a report or the export over denik.
class JournalOutput : public ::testing::Test {
 protected:
  // denik is a reference and must be bound in the initializer list, so the table is created and
  // opened there, before the opening values are set in the constructor's body.
  JournalOutput() : denik(openJournal()) { setOpeningValues(s.values(), kToday); }

  // The table is created on disk from its catalogue definition first, then opened under the alias
  // denik and given the catalogue's tags. It uses dir and s, so both must already be constructed
  // when the constructor calls it.
  db::Table& openJournal() {
    const data::TableSpec* tableDef = data::Catalogue::instance().find("denik");
    data::createTable(*tableDef, dir.path());
    db::Table& t = s.data().open(data::tableFile(*tableDef, dir.path()), "denik");
    data::addCatalogueTags(t, *tableDef, 0);
    return t;
  }

  // Stores one row and leaves the journal on it. ASSERT_TRUE returns from this helper alone: a
  // failed commit marks the test as failed, but the test's next statement still runs.
  void post(const Posting& p) {
    denik.appendBlank();
    denik.set("druhdok", p.kind);
    denik.set("cisdokl", p.number);
    denik.set("castka", p.amount);
    denik.set("popis", p.text);
    denik.set("datum", p.date);
    denik.set("md", p.md);
    denik.set("dal", p.dal);
    denik.set("stredisko", p.centre);
    denik.set("vars", p.vars);
    ASSERT_TRUE(denik.commit().ok);
  }

  // Uses one fixed work table name, so a test that needs a second set of vouchers beside this one
  // has to ask for a table under another name.
  db::Table& voucherTable() { return s.data().workTable(dir.path(), "pokldokl", voucherFields()); }

  // Every text of a layout, page by page.
  static std::vector<std::vector<std::string>> pageTexts(const report::Layout& l) {
    std::vector<std::vector<std::string>> out;
    for (const report::Page& p : l.pages) {
      // The page's entry is added before its texts are read, so a page without texts still counts
      // and the index in the result stays the page number from zero.
      out.emplace_back();
      for (const report::TextItem& t : p.texts) out.back().push_back(t.text);
    }
    return out;
  }
  // Compares whole texts, never parts: a page holding "dvatisicepětset/00" does not thereby hold
  // "dvatisice/00", and a shortened heading is not found.
  static bool holds(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }

  // The order of these members matters. The session keeps pointers to the clock and the dialogs,
  // and denik is opened through the session in the folder, so each stands after what it needs.
  // Destruction runs the other way, and the session goes before the folder.
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(kToday, 9, 0, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  db::Table& denik;
};

TEST(JournalVoucherKind, ReceiptsAndExpenses) {
  struct Case {
    const char* kind;
    const char* voucher;
  };
  // The first letter does not decide alone: PD gives a receipt, yet PV gives no voucher. Blanks
  // after the kind make no difference, as "VD" shows, while a blank before it makes it unknown.
  const Case cases[] = {{"P   ", "P"}, {"PD  ", "P"}, {"V   ", "V"}, {"VD", "V"},
                        {"FD  ", ""},  {"PV  ", ""},  {"    ", ""},  {" P  ", ""}};
  for (const Case& c : cases) EXPECT_EQ(voucherKindOf(c.kind), c.voucher) << c.kind;
}

// The print of kind PD for the numbers 12 to 99999: every row of that kind
// in the range, also those the screen's filter hides, with the amounts in words.
TEST_F(JournalOutput, VouchersOfKindPdFrom12To99999WithTheAmountsInWords) {
  // The numbers are picked to tell a numeric range from a textual one: as text, "5" would sort
  // after "12" and "100000" before it. The rows are also stored out of number order, with 40
  // first, so the sorted result below must come from the collection.
  post({.kind = "PD", .number = "40", .amount = Decimal(2000), .text = "Tržba"});
  post({.kind = "PD", .number = "5", .amount = Decimal(10)});
  post({.kind = "PD", .number = "12", .amount = Decimal(1001), .text = "Vklad"});
  post({.kind = "P", .number = "12", .amount = Decimal(7)});
  post({.kind = "PD", .number = "99999", .amount = Decimal(1000000), .text = "Velký vklad"});
  post({.kind = "PD", .number = "100000", .amount = Decimal(3)});
  post({.kind = "PD", .number = "40", .amount = Decimal::fromUnits(99999999, 2), .text = "Tržba II"});
  post({.kind = "FD", .number = "20", .amount = Decimal(4)});
  post({.kind = "PD", .number = "50", .amount = Decimal(5)});
  // The last posted row, number 50, is of the right kind and in the range; deleting it shows that
  // deleted rows give no voucher.
  denik.goBottom();
  denik.deleteRow();
  ASSERT_TRUE(denik.commit().ok);

  // The screen shows only the rows of "Vklad", in amount order, on its first row.
  s.values().set("Qtext", std::string("Vklad"));
  applyJournalFilter(denik, s.values(), kToday);
  denik.setOrder("castka");
  denik.goTop();
  // The record number names the row itself, whatever the order or filter, so it can be compared
  // after the collection has moved through the journal.
  const std::int64_t at = denik.recno();
  const db::Predicate filter = denik.filter();

  db::Table& work = voucherTable();
  // Of the nine rows, 5 and 100000 lie outside the range, P 12 and FD 20 are of other kinds, and
  // 50 is deleted. That leaves 12, 40 twice and 99999, although the filter shows just two of them.
  EXPECT_EQ(collectVouchers(denik, "PD  ", Decimal(12), Decimal(99999), work), 4u);

  struct Line {
    long long number;
    const char* text;
    Decimal amount;
    const char* words;
  };
  // The whole part is written as one word without blanks, then a slash and the two decimals as
  // digits: 1001 gives "jedentisicjedna/00". The third row, 999 999.99, is the highest amount here
  // that has words.
  const Line expected[] = {
      {12, "Vklad", Decimal(1001), "jedentisicjedna/00"},
      {40, "Tržba", Decimal(2000), "dvatisice/00"},
      {40, "Tržba II", Decimal::fromUnits(99999999, 2), "devětsetdevadesátdevěttisicdevětsetdevadesátdevět/99"},
      {99999, "Velký vklad", Decimal(1000000), ""},  // above 999 999.99: two blanks, an empty line
  };
  std::size_t i = 0;
  // goTop() and skip() return false when there is no row to stand on, which ends the loop. The
  // check inside stops a surplus row from reading past the expected lines, and the count after the
  // loop catches a missing one.
  for (bool ok = work.goTop(); ok; ok = work.skip(1), ++i) {
    ASSERT_LT(i, std::size(expected));
    const Line& e = expected[i];
    EXPECT_EQ(work.number("porci"), Decimal(e.number));
    EXPECT_EQ(text::trim(work.text("predmet")), e.text);
    EXPECT_EQ(work.number("castkas"), e.amount);
    EXPECT_EQ(text::trim(work.text("slov")), e.words) << e.number;
    EXPECT_EQ(work.date("datvy"), Date::ymd(2024, 3, 1));
    EXPECT_EQ(text::trim(work.text("md")), "211.00");
    EXPECT_EQ(text::trim(work.text("dal")), "602.00");
  }
  EXPECT_EQ(i, std::size(expected));

  // The journal is as the screen had it.
  EXPECT_STRCASEEQ(denik.order().c_str(), "castka");
  // Collecting had to read rows in number order and past the filter, so the order, the row and the
  // filter must all have been put back.
  EXPECT_EQ(denik.recno(), at);
  // Two rows and not one: the search for "Vklad" also finds "Velký vklad", inside the text and
  // without regard to case.
  EXPECT_EQ(denik.countVisible(), 2u);

  // A "Do" below "Od" selects nothing.
  db::Table& none = s.data().workTable(dir.path(), "pokldok2", voucherFields());
  EXPECT_EQ(collectVouchers(denik, "PD  ", Decimal(40), Decimal(12), none), 0u);
}

// The kind is one kind with or without the blanks that pad it to its
// width, and never a prefix of another.
TEST_F(JournalOutput, VoucherKindMatchesTheStoredKindWithOrWithoutItsPadding) {
  post({.kind = "HP", .number = "3", .amount = Decimal(30)});
  post({.kind = "HP", .number = "3", .amount = Decimal(6)});
  post({.kind = "HPX", .number = "4", .amount = Decimal(1)});
  post({.kind = "H", .number = "5", .amount = Decimal(2)});
  post({.kind = "P", .number = "6", .amount = Decimal(7)});
  struct Case {
    const char* kind;
    std::size_t rows;
  };
  // Blanks after the kind are ignored and one before it is not, so " HP" finds nothing. H finds
  // its own row and neither HP nor HPX, and an empty kind selects no row instead of all of them.
  const Case cases[] = {{"HP", 2},  {"HP  ", 2}, {"HP ", 2}, {"H", 1},   {"P", 1},
                        {"P   ", 1}, {"HPX", 1},  {"PD", 0},  {" HP", 0}, {"", 0}};
  for (const Case& c : cases) {
    // The range 0 to 99999 takes in every posted number, so the kind alone decides. The work table
    // is closed at the end of each turn, which lets the next one open the same name and count its
    // own rows.
    db::Table& work = s.data().workTable(dir.path(), "pokldok9", voucherFields());
    EXPECT_EQ(collectVouchers(denik, c.kind, Decimal(0), Decimal(99999), work), c.rows) << '"' << c.kind << '"';
    EXPECT_EQ(work.recordCount(), c.rows) << '"' << c.kind << '"';
    s.data().close("pokldok9");
  }
}

TEST_F(JournalOutput, VoucherReportPrintsOneDocumentAPageWithItsWords) {
  // Number 12 has one row and number 40 has two, so three rows must come out as two documents.
  post({.kind = "PD", .number = "12", .amount = Decimal(1001), .text = "Vklad"});
  post({.kind = "PD", .number = "40", .amount = Decimal(2000), .text = "Tržba"});
  post({.kind = "PD", .number = "40", .amount = Decimal(500), .text = "Tržba II"});
  db::Table& work = voucherTable();
  collectVouchers(denik, "PD  ", Decimal(12), Decimal(99999), work);

  report::ReportRegistry registry;
  addJournalReports(registry);
  EXPECT_TRUE(registry.contains("eidenikt"));
  EXPECT_TRUE(registry.contains("pokldok6D"));

  // The voucher's title follows this session value and not the kind of the rows: they are all PD,
  // and the same work table is laid out under other titles further down. It must be set before the
  // layout is made.
  s.values().set("Qdruhdokl", std::string("P"));
  report::NamedLayout named = report::layoutNamedReport(registry, kVoucherReport, &work, s);
  ASSERT_TRUE(named) << named.error;
  const report::Layout& l = *named.layout;
  EXPECT_EQ(l.rows, 3u);
  // One document a number, each with its own page.
  ASSERT_EQ(l.pages.size(), 2u);
  const auto texts = pageTexts(l);
  EXPECT_TRUE(holds(texts[0], "Příjmový pokladní doklad"));
  EXPECT_TRUE(holds(texts[0], "jedentisicjedna/00"));
  EXPECT_FALSE(holds(texts[0], "dvatisice/00"));
  EXPECT_TRUE(holds(texts[1], "dvatisice/00"));
  EXPECT_TRUE(holds(texts[1], "pětset/00"));
  // The document's total and it in words close its page.
  EXPECT_TRUE(holds(texts[1], "2 500,00"));
  // 2000 and 500 make 2500 for document 40. The 1001 of document 12 must not turn up here, since
  // the total starts afresh with each document.
  EXPECT_TRUE(holds(texts[1], "dvatisicepětset/00"));
  EXPECT_FALSE(holds(texts[1], "1 001,00"));

  struct Title {
    const char* kind;
    const char* title;
  };
  // V gives the expense title, and FD, which is neither receipt nor expense, the neutral one.
  for (const Title& t : {Title{"V", "Výdajový pokladní doklad"}, Title{"FD", "Pokladní doklad"}}) {
    s.values().set("Qdruhdokl", std::string(t.kind));
    EXPECT_TRUE(holds(pageTexts(*report::layoutNamedReport(registry, kVoucherReport, &work, s).layout)[0], t.title));
  }
}

TEST_F(JournalOutput, JournalReportPrintsTheFilteredRowsWithTheirTotal) {
  post({.kind = "FD", .number = "1", .amount = Decimal(100), .centre = "12"});
  post({.kind = "FD", .number = "2", .amount = Decimal::fromUnits(25050, 2), .centre = "120"});
  post({.kind = "FD", .number = "3", .amount = Decimal(999), .centre = "3"});
  // Centre 12 lets through both 12 and 120 and hides 3, so two rows are printed and the total is
  // 100 + 250.50 = 350.50, without the 999.
  s.values().set("Qstre", std::string("12"));
  applyJournalFilter(denik, s.values(), kToday);

  report::ReportRegistry registry;
  addJournalReports(registry);
  report::NamedLayout named = report::layoutNamedReport(registry, kJournalReport, &denik, s);
  ASSERT_TRUE(named) << named.error;
  EXPECT_EQ(named.layout->title, "Účetní deník");
  EXPECT_EQ(named.layout->rows, 2u);
  EXPECT_EQ(named.layout->totals.at("castka"), Decimal::fromUnits(35050, 2));
}

// The journal's list prints every heading whole, and no two texts of a page
// overlap where they are drawn (each text at its measured width, placed in
// its box as aligned), with long values in every column.
TEST_F(JournalOutput, TheVouchersOverATableWithoutTheirNumberAreRefusedNamingIt) {
  post({.kind = "PD", .number = "000001", .amount = Decimal(100), .text = "Tržba", .md = "211.00", .dal = "602.00"});
  report::ReportRegistry registry;
  addJournalReports(registry);
  // Caught by hand rather than with EXPECT_THROW, because both the kind of the error and the field
  // named in its message are checked. Getting past the call without an exception is itself a
  // failure.
  try {
    report::layoutNamedReport(registry, kVoucherReport, &denik, s);
    ADD_FAILURE() << "the journal has no voucher number, yet the vouchers were laid out";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::NoSuchField);
    EXPECT_NE(std::string(e.what()).find("'porci'"), std::string::npos) << e.what();
  }
}

TEST_F(JournalOutput, JournalListsPrintWholeHeadingsAndNoTextsOverlap) {
  for (int i = 0; i < 3; ++i)
    post({.kind = "FD", .number = "2024/00" + std::to_string(i), .amount = Decimal::fromUnits(999999999, 2),
          .text = "Nákup kávy a příslušenství pro kavárnu na náměstí", .md = "311.00", .dal = "604.00",
          .centre = "120", .vars = "2024000123"});
  report::ReportRegistry registry;
  addJournalReports(registry);
  // Goes through the registry's names, so a journal report registered later is checked without a
  // change here.
  for (const std::string& name : registry.names()) {
    SCOPED_TRACE(name);
    report::NamedLayout named;
    try {
      named = report::layoutNamedReport(registry, name, &denik, s);
    } catch (const db::DbError&) {
      continue;  // a print of another table (the vouchers' work table)
    }
    if (!named) continue;
    const report::Layout& l = *named.layout;
    for (const report::Page& p : l.pages) {
      // Starting b after a compares each pair of texts once and no text with itself.
      for (std::size_t a = 0; a < p.texts.size(); ++a)
        for (std::size_t b = a + 1; b < p.texts.size(); ++b) {
          const report::TextItem &x = p.texts[a], &y = p.texts[b];
          // Texts that do not share any height cannot collide. The 0.01 lets neighbouring lines
          // touch, so that rounding is not taken for an overlap.
          if (x.text.empty() || y.text.empty() || x.y + x.height <= y.y + 0.01 || y.y + y.height <= x.y + 0.01) continue;
          // The span the letters take, not the box. With a box at 10 of width 30 and a text 12
          // wide, the text runs from 28 to 40 when aligned right, 19 to 31 when centred and 10 to
          // 22 when aligned left.
          auto ink = [](const report::TextItem& t) {
            const double w = report::estimatedWidth(t.text, t.pt, t.bold);
            const double from = t.align == report::Align::Right    ? t.x + t.width - w
                                : t.align == report::Align::Center ? t.x + (t.width - w) / 2
                                                                   : t.x;
            return std::pair{from, from + w};
          };
          const auto [x1, x2] = ink(x);
          const auto [y1, y2] = ink(y);
          EXPECT_TRUE(x2 <= y1 + 0.01 || y2 <= x1 + 0.01) << "\"" << x.text << "\" and \"" << y.text << "\"";
        }
    }
  }
  // The loop passes over reports that cannot be laid out, so the journal's own list is laid out
  // once more and must succeed; otherwise the test could pass without having looked at it.
  report::NamedLayout list = report::layoutNamedReport(registry, kJournalReport, &denik, s);
  ASSERT_TRUE(list) << list.error;
  const std::vector<std::string> texts = pageTexts(*list.layout).front();
  for (const char* heading : {"Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL", "Středisko", "Var.symbol", "Č.zakázky"})
    EXPECT_TRUE(holds(texts, heading)) << heading;
}

TEST_F(JournalOutput, SpreadsheetAsAnotherProgramReadsIt) {
  test::requireOpenpyxl(dir.path());
  // The number is stored with blanks before it and comes out as plain "12" in cell C8.
  post({.kind = "FD", .number = "   12", .amount = Decimal::fromUnits(123450, 2), .text = "Nákup materiálu",
        .date = Date::ymd(2024, 3, 5), .md = "501.00", .dal = "321.00", .centre = "12", .vars = "2024001"});
  // An empty date: cell A6 stays without a value but keeps its centred alignment. The missing
  // centre and variable symbol leave no cells H6 and I6 at all.
  post({.kind = "ID", .number = "7", .amount = Decimal(-50), .text = "Oprava", .date = Date(), .md = "518.00",
        .dal = "395.00"});
  post({.kind = "FO", .number = "8", .amount = Decimal(999), .centre = "3"});
  s.values().set("Qstre", std::string("3"));
  s.values().set("Qstr", true);
  s.values().set("Qserad", 2);
  applyJournalFilter(denik, s.values(), kToday);
  ASSERT_EQ(denik.countVisible(), 1u);
  s.values().set("Qstre", std::string());
  s.values().set("Qstr", false);
  // The first filter left one row. After its settings are taken back, the filter has to be applied
  // again before the export, which writes the rows the journal shows.
  applyJournalFilter(denik, s.values(), kToday);
  ASSERT_EQ(denik.countVisible(), 3u);

  const auto file = dir / "denik.xlsx";
  // The date given here is the one printed in D2, and it differs from the clock's day on purpose
  // of the check: 31 March against 20 March.
  const JournalSheet sheet = writeJournalWorkbook(denik, Date::ymd(2024, 3, 31), file);
  ASSERT_TRUE(sheet.written) << sheet.written.error;
  EXPECT_EQ(sheet.rows, 3u);
  // -50 + 999 + 1234.50 = 2183.50, the same figure that E10 holds below the rows.
  EXPECT_EQ(sheet.total, Decimal::fromUnits(218350, 2));
  EXPECT_FALSE(denik.eof());
  EXPECT_EQ(text::trim(denik.text("popis")), "Oprava");  // on the first row of the amount order

  // Amount order: -50, 999, 1234.50; the file keeps the widths as the spreadsheet counts them (+0.71).
  EXPECT_EQ(test::readXlsx(file, dir.path()),
            "sheet List1 selected A1\n"
            "column A width 12.71\n"
            "column B width 4.71\n"
            "column C width 8.71\n"
            "column D width 35.71\n"
            "column E width 15.71\n"
            "column F width 9.71\n"
            "column G width 9.71\n"
            "column H width 9.71\n"
            "column I width 10.71\n"
            "row 1 bold\n"
            "row 4 bold\n"
            "A1 text \"Účetní deník\" | General bold\n"
            "D2 text \"K datumu:   31.03.2024\" | General\n"
            "A4 text \"Datum\" | General bold\n"
            "B4 text \"Dok.\" | General bold\n"
            "C4 text \"Číslo\" | General bold\n"
            "D4 text \"Účel\" | General bold\n"
            "E4 text \"Částka\" | General bold\n"
            "F4 text \"Md\" | General bold\n"
            "G4 text \"Dal\" | General bold\n"
            "H4 text \"Středisko\" | General bold\n"
            "I4 text \"Var.symbol\" | General bold\n"
            "A6 empty - | General align center\n"
            "B6 text \"ID\" | General\n"
            "C6 text \"7\" | General\n"
            "D6 text \"Oprava\" | General\n"
            "E6 number -50 | #0.00\n"
            "F6 text \"518.00\" | @ align center\n"
            "G6 text \"395.00\" | @ align center\n"
            "A7 date 2024-03-01 | d/m/yyyy align center\n"
            "B7 text \"FO\" | General\n"
            "C7 text \"8\" | General\n"
            "D7 text \"Pokladní příjem\" | General\n"
            "E7 number 999 | #0.00\n"
            "F7 text \"211.00\" | @ align center\n"
            "G7 text \"602.00\" | @ align center\n"
            "H7 text \"3\" | General\n"
            "A8 date 2024-03-05 | d/m/yyyy align center\n"
            "B8 text \"FD\" | General\n"
            "C8 text \"12\" | General\n"
            "D8 text \"Nákup materiálu\" | General\n"
            "E8 number 1234.5 | #0.00\n"
            "F8 text \"501.00\" | @ align center\n"
            "G8 text \"321.00\" | @ align center\n"
            "H8 text \"12\" | General\n"
            "I8 text \"2024001\" | General\n"
            "D10 text \"Částka celkem\" | General\n"
            "E10 number 2183.5 | #0.00\n");
}

}  // namespace
