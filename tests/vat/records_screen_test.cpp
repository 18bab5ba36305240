// The records screen's logic: the return prepared at its start, the band
// totals and the summary, the export copy, the spreadsheet of a list and
// what becomes of a pending return.
#include "vat/records_screen.h"

#include <gtest/gtest.h>

#include "runtime/report.h"
#include "runtime/report_form.h"
#include "runtime/support_scripts/readers.h"
#include "vat/records_lists.h"
#include "vat/records_sheet.h"
#include "vat/sales_list.h"
#include "vat/vat_reports.h"
#include "vat_firm.h"

namespace obr::vat {
namespace {

using test::VatFirm;

// The firm with return records stored, DPH11 reopened as the screen opens it.
db::Table& returns(VatFirm& f, const std::vector<data::SeedRow>& rows) {
  // Rows go in before the table is reopened with buffering, so they count as stored and
  // diskValue() can tell them from a pending edit. An empty list leaves dph without records, as
  // the appending case needs.
  if (!rows.empty()) f.add("dph", rows);
  return openReturnsBuffered(f.s);
}

// A line of the line grid.
void setLine(db::Table& grid, const char* line, const char* column, Decimal v) {
  // locate() moves the grid to the matching row, and set() below writes to that row. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(grid.locate([&](const db::Row& r) { return text::trim(r.text(grid.field("sloup1"))) == line; }));
  grid.set(column, v);
}

// The period is named after the month it starts in, with two digits: April to June gives 04 and
// quarter 2. Whichever of mesic and ctvrtleti does not apply holds one blank, not an empty text.
TEST(VatReturnPeriod, MonthOrQuarterFromThePeriod) {
  struct Case {
    Date from, to;
    const char *obdobi, *mesic, *ctvrtleti;
  };
  const Case cases[] = {
      {Date::ymd(2024, 4, 1), Date::ymd(2024, 6, 30), "04", " ", "2"},
      {Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), "03", "3", " "},
      {Date::ymd(2024, 11, 1), Date::ymd(2024, 11, 30), "11", "11", " "},
      {Date::ymd(2024, 10, 1), Date::ymd(2024, 12, 31), "10", " ", "4"},
  };
  for (const Case& c : cases) {
    const ReturnPeriod p = returnPeriod(c.from, c.to);
    EXPECT_EQ(p.obdobi, c.obdobi);
    EXPECT_EQ(p.mesic, c.mesic) << c.obdobi;
    EXPECT_EQ(p.ctvrtleti, c.ctvrtleti) << c.obdobi;
    EXPECT_EQ(p.rok, "2024");
  }
}

TEST(VatReturnPeriod, AFreeRangeIsCountedInTheQuarterOfItsLastMonth) {
  // A range of two months ending in each month of the year: the return and
  // the EC sales list show the quarter holding its end.
  const char* const quarters[12] = {"1", "1", "1", "2", "2", "2", "3", "3", "3", "4", "4", "4"};
  for (int month = 1; month <= 12; ++month) {
    const Date to = Date::ymd(2024, month, Date::daysInMonth(2024, month));
    // Goes to the last day of the month before and then to its first. For January the range is 1
    // December 2023 to 31 January 2024, so the change of year is covered too.
    const Date from = to.firstOfMonth().addDays(-1).firstOfMonth();
    EXPECT_EQ(returnPeriod(from, to).ctvrtleti, quarters[month - 1]) << month;
    const SalesPeriod shown = showSalesPeriod(from, to, nullptr);
    EXPECT_EQ(shown.label, "čtvrtletí") << month;
    EXPECT_EQ(shown.number, quarters[month - 1]) << month;
  }
}

TEST(VatRegularReturn, IsFilledFromTheTemplateThePeriodAndTheLinesWithoutStoring) {
  VatFirm f;
  // Sets the day that the prepared return must carry as datum.
  f.clock.set(DateTime(Date::ymd(2024, 7, 20), 8, 0, 0));
  f.s.values().set("datod", Date::ymd(2024, 4, 1));
  f.s.values().set("datdo", Date::ymd(2024, 6, 30));
  db::Table& grid = f.table("dphzdp");
  setLine(grid, "1", "zakl", Decimal(1000));
  setLine(grid, "1", "danvy", Decimal(210));
  ASSERT_TRUE(grid.commit().ok);
  db::Table& dph = returns(f, {{{"obdobi", "00"}, {"ucel", "Řádné"}, {"finurad", "451"}, {"sestavil", "Eva"}},
                               {{"obdobi", "04"}, {"ucel", "Řádné"}, {"finurad", "jiný"}, {"i1a", 5}}});
  EXPECT_TRUE(dph.buffered());
  // Finding the return also makes it the current record, and the call below fills that record in
  // place when its second argument is false.
  ASSERT_TRUE(findRegularReturn(dph, "04"));
  EXPECT_EQ(dph.recno(), 2);
  prepareRegularReturn(f.s, false);
  EXPECT_EQ(dph.recno(), 2);
  EXPECT_EQ(text::trim(dph.text("finurad")), "451");
  EXPECT_EQ(text::trim(dph.text("sestavil")), "Eva");
  EXPECT_EQ(text::trim(dph.text("obdobi")), "04");
  // The range is a whole quarter, so the month is cleared and only ctvrtleti is filled.
  EXPECT_EQ(text::trim(dph.text("mesic")), "");
  EXPECT_EQ(text::trim(dph.text("ctvrtleti")), "2");
  EXPECT_EQ(text::trim(dph.text("rok")), "2024");
  EXPECT_EQ(text::trim(dph.text("ucel")), "Řádné");
  EXPECT_EQ(dph.date("datum"), Date::ymd(2024, 7, 20));
  EXPECT_EQ(dph.number("i1a"), Decimal(1000));
  EXPECT_EQ(dph.number("i1b"), Decimal(210));
  // Held in the buffer for the forms to store.
  EXPECT_EQ(text::trim(dph.diskValue("finurad").text()), "jiný");
  EXPECT_EQ(dph.recordCount(), 2u);

  // Appending instead, over an empty table: the header stays blank.
  VatFirm empty;
  // This firm keeps the fixture's own period and clock, which lead to the 03 and the 15 March 2024
  // expected below.
  db::Table& bare = returns(empty, {});
  ASSERT_FALSE(findRegularReturn(bare, "03"));
  prepareRegularReturn(empty.s, true);
  EXPECT_EQ(text::trim(bare.text("finurad")), "");
  EXPECT_EQ(text::trim(bare.text("obdobi")), "03");
  EXPECT_EQ(text::trim(bare.text("mesic")), "3");
  EXPECT_EQ(text::trim(bare.text("ctvrtleti")), "");
  EXPECT_EQ(bare.date("datum"), Date::ymd(2024, 3, 15));
}

TEST(VatRegularReturn, FindsOnlyTheWholeNameOfThePeriod) {
  VatFirm f;
  // The first row only begins with the wanted name and must be passed over. The third has blanks
  // before it, which are ignored, so record 3 is the match.
  db::Table& dph = returns(f, {{{"obdobi", "03"}, {"ucel", "Řádnéx"}},
                               {{"obdobi", "04"}, {"ucel", "Řádné"}},
                               {{"obdobi", "03"}, {"ucel", "  Řádné"}}});
  ASSERT_TRUE(findRegularReturn(dph, "03"));
  EXPECT_EQ(dph.recno(), 3);
  restrictToPeriod(dph, "03");
  // The restriction looks at the period alone, so the row with the longer name is counted here
  // although the search rejects it.
  EXPECT_EQ(dph.countVisible(), 2u);
  // The template is the first record whatever the filter.
  restrictToPeriod(dph, "04");
  // Record 1 belongs to period 03 and is hidden by this filter, yet it must still be reached.
  ASSERT_TRUE(goTemplate(dph));
  EXPECT_EQ(dph.recno(), 1);
}

TEST(VatPendingReturn, IsOfferedBeforeTheTableIsLeftAndDroppedWithoutTheRight) {
  struct Case {
    int right;
    const char* answer;  // nullptr: no question
    bool stored;
  };
  // With right 3 the user is asked, and the answer decides whether the edit is stored. With right
  // 1 no question comes and the edit is lost.
  const Case cases[] = {{3, "Ano", true}, {3, "Ne", false}, {1, nullptr, false}};
  for (const Case& c : cases) {
    VatFirm f;
    f.s.values().set("qpuloha", std::string("U2"));
    f.s.values().set("QPRU2", c.right);
    f.s.values().set("quloha", std::string("Účetnictví"));
    db::Table& dph = returns(f, {{{"obdobi", "03"}, {"ucel", "Řádné"}}});
    dph.goTop();
    dph.set("sestavil", std::string("Nový"));
    if (c.answer)
      f.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, c.answer, "Účetnictví");
    offerPendingReturn(f.s);
    // The buffer must be empty after each outcome; only the stored value below tells saving from
    // dropping.
    EXPECT_FALSE(dph.hasChanges()) << c.right;
    EXPECT_EQ(text::trim(dph.diskValue("sestavil").text()), c.stored ? "Nový" : "") << c.right;
    offerPendingReturn(f.s);  // nothing pending: nothing asked
  }
}

// A list like the domestic output one, with the rows given.
db::Table& list(VatFirm& f, std::vector<data::SeedRow> rows) {
  f.issued(std::move(rows));
  // Builds the lists from the firm's documents, so the rows must be in before it runs and soubor1
  // is fetched after it. The table returned belongs to the firm's session and must not be used
  // beyond it.
  dph17p(f.s);
  return f.s.data().get("soubor1");
}

TEST(VatBandTotals, SumTheShownRowsAndGiveTheSummary) {
  VatFirm f;
  db::Table& l = list(f, {{{"porci", 1}, {"castka5", 100}, {"dandph5", 12}, {"dphrozli", "428"}},
                          {{"porci", 2}, {"castka23", 200}, {"dandph23", 42}, {"castka", 1000}},
                          {{"porci", 3}, {"castkan", 50}, {"dandphn", 5}}});
  // Without a filter all three rows count: the exempt 1000 comes from the second and the second
  // reduced base of 50 from the third.
  BandTotals all = sumShownRows(l);
  EXPECT_EQ(all.exempt, Decimal(1000));
  EXPECT_EQ(all.secondBase, Decimal(50));
  const int kind = l.field("dphrozli");
  // Leaves only the first row in view, so the reduced base is 100 and the basic base falls to 0.
  l.setFilter([kind](const db::Row& r) { return text::trim(r.text(kind)) == "428"; });
  const BandTotals shown = sumShownRows(l);
  EXPECT_EQ(shown.reducedBase, Decimal(100));
  EXPECT_EQ(shown.basicBase, Decimal(0));
  shown.publish(f.s.values());
  EXPECT_EQ(f.s.values().number("qzaklad2"), Decimal(100));
  EXPECT_EQ(f.s.values().number("qdph2"), Decimal(12));
  // Reads back what publish() has just written, so both sides must use the same names of shared
  // values.
  EXPECT_EQ(BandTotals::fromValues(f.s.values()).reducedTax, Decimal(12));

  struct Case {
    BandTotals t;
    Decimal secondRate;
    Decimal base, tax, total;
    bool secondShown;
  };
  // The braces fill BandTotals by position, starting with the exempt amount and then a base and a
  // tax for each band. The exempt amount stays out of the totals, so 1000 alone gives 0. In the
  // last case the bases 100, 200 and 50 make 350, the taxes 12, 42 and 5 make 59, and together
  // they are 409. A second rate of 99 hides its band, while 10 shows it even with zero amounts.
  const Case cases[] = {
      {{0, 100, 12, 200, 42, 0, 0}, 10, 300, 54, 354, true},
      {{1000, 0, 0, 0, 0, 0, 0}, 10, 0, 0, 0, true},
      // The hidden band still counts.
      {{0, 100, 12, 200, 42, 50, 5}, 99, 350, 59, 409, false},
  };
  for (const Case& c : cases) {
    const Summary s = summaryOf(c.t, c.secondRate);
    EXPECT_EQ(s.totals.base, c.base);
    EXPECT_EQ(s.totals.tax, c.tax);
    EXPECT_EQ(s.totals.total, c.total);
    EXPECT_EQ(s.secondShown, c.secondShown);
    EXPECT_EQ(s.exempt, c.t.exempt);
    EXPECT_EQ(s.basic.total, c.t.basicBase + c.t.basicTax);
  }
}

TEST(VatExportCopy, HasTheEighteenColumnsOfEveryListFromAllItsRows) {
  VatFirm f;
  f.received({{{"porci", 5}, {"dic", "11111111"}, {"evidcislo", "FP-5"}, {"castka23", 100}, {"dandph23", 21},
               {"kratit", true}, {"dphrozli", "368"}}});
  f.issued({{{"porci", 1}, {"castka", 70}}, {{"porci", 2}, {"castka", 30}}});
  dph17p(f.s);
  db::Table& out = f.s.data().get("soubor1");
  const int porci = out.field("porci");
  // Narrows the list to one row and goTop() stands on it, so the checks after the export can tell
  // whether the copy disturbed the filter or the position.
  out.setFilter([porci](const db::Row& r) { return r.number(porci) == Decimal(2); });
  out.goTop();

  db::Table& c0 = exportCopy(f.s, out);
  // The order is part of the check. Endings are cut so that no name is longer than ten characters,
  // and columns have to be looked up in this cut form.
  const char* names[] = {"BLOK",       "ČÍSLO",      "EVID_ČÍSLO", "DATUM",      "DIČ",        "PŘEDMĚT",
                         "CELKEM_ZÁK", "CELKEM_DPH", "BEZ_ODPOČT", "ZÁKLAD_ZÁK", "DPH_ZÁKLAD", "ZÁKLAD_SNÍ",
                         "DPH_SNÍŽEN", "ZÁKLAD_2_S", "DPH_2_SNÍŽ", "DOKLAD",     "ROZLIŠENÍ",  "KRÁTIT"};
  // Has to hold before the loop, which reads a field of the copy for each expected name.
  ASSERT_EQ(c0.structure().fieldCount(), kExportColumns);
  for (int i = 0; i < kExportColumns; ++i) EXPECT_EQ(c0.structure().field(i).name, names[i]);
  // Every row although the list shows one; the output list has no id or kratit.
  EXPECT_EQ(c0.countVisible(), 2u);
  c0.goTop();
  EXPECT_EQ(c0.number("ČÍSLO"), Decimal(1));
  // The amount without a rate, castka, lands in this column.
  EXPECT_EQ(c0.number("BEZ_ODPOČT"), Decimal(70));
  EXPECT_EQ(text::trim(c0.text("DIČ")), "");
  EXPECT_EQ(text::trim(c0.text("KRÁTIT")), "");
  EXPECT_EQ(text::trim(c0.text("DOKLAD")), "Faktura");
  // The list keeps its restriction and row.
  EXPECT_EQ(out.countVisible(), 1u);
  EXPECT_EQ(out.number("porci"), Decimal(2));

  // The input list goes through the same call and fills the columns that stay blank for output; a
  // true kratit becomes ANO.
  db::Table& in = exportCopy(f.s, f.s.data().get("soubor"));
  in.goTop();
  EXPECT_EQ(text::trim(in.text("DIČ")), "11111111");
  EXPECT_EQ(text::trim(in.text("EVID_ČÍSLO")), "FP-5");
  EXPECT_EQ(text::trim(in.text("KRÁTIT")), "ANO");
  EXPECT_EQ(text::trim(in.text("ROZLIŠENÍ")), "368");
  EXPECT_EQ(in.number("DPH_ZÁKLAD"), Decimal(21));
}

TEST(VatRecordsSheet, RowsFromNineAndTheTotalsBelowAnEmptyRow) {
  VatFirm f;
  f.received({{{"porci", 1}, {"dic", "111"}, {"predmet", "Nákup"}, {"castka23", 100}, {"dandph23", 21}},
              {{"porci", 2}, {"castka5", 50}, {"dandph5", 6}, {"castkan", 10}},
              {{"porci", 3}, {"castka", 7}}});
  dph17p(f.s);
  SharedValues& v = f.s.values();
  // The rates must be set before fromValues() reads them for the headings in row 7.
  v.set("qprocdph1", std::string("21%"));
  v.set("qprocdph2", std::string("12%"));
  test::requireOpenpyxl(f.dir.path());

  const std::filesystem::path three = f.dir.path() / "tri.xlsx";
  ASSERT_TRUE(writeRecordsSheet(f.s.data().get("soubor"), SheetHeading::fromValues(v, kDomesticInputTitle), three));
  const std::string read = test::readXlsx(three, f.dir.path());
  // Documents start in row 9, so three of them end in row 11, row 12 stays empty and the totals
  // stand in row 13. Cell I10 adds the two bases of the second document, 50 and 10. The sums start
  // at row 7, where the headings are text, which SUM ignores in a range.
  const char* expected[] = {
      "A1 text \"Záznamní povinnost DPH - VSTUP tuzemsko\"",
      "G1 text \"Firma : Pokusná firma\"",
      "A3 text \"Blok : Všechny\"",
      "A4 text \"Období od 01.03.2024 do 31.03.2024\"",
      "C6 text \"DIČ a Předmět\"",
      "E7 text \"  sazba 12%\"",
      "G7 text \"  sazba 21%\"",
      "A9 number 1 | #0",
      "B9 text \" 15.03.2024\" | @",
      "C9 text \"111 Nákup\" | @",
      "G9 number 100 | #0.00",
      "I10 number 60 | #0.00",
      "A11 number 3 | #0",
      "C13 text \"Celkem : \"",
      "D13 formula \"=SUM(D7:D11)\" | #0.00",
      "J13 formula \"=SUM(J7:J11)\" | #0.00",
  };
  for (const char* line : expected) EXPECT_NE(read.find(line), std::string::npos) << line << "\n" << read;
  // The leading line break ties the search to the start of a line in the dump, so the cell name
  // cannot match further inside one.
  EXPECT_EQ(read.find("\nA2 "), std::string::npos) << read;  // no cost centre
  EXPECT_EQ(read.find("\nA12 "), std::string::npos) << read;

  // An empty list: the totals in row 10 over rows 7 and 8.
  v.set("qstredi", std::string("S1"));
  const std::filesystem::path none = f.dir.path() / "prazdny.xlsx";
  ASSERT_TRUE(writeRecordsSheet(f.s.data().get("soubor2"), SheetHeading::fromValues(v, "Jiný"), none));
  const std::string empty = test::readXlsx(none, f.dir.path());
  EXPECT_NE(empty.find("A2 text \"Středisko : S1\""), std::string::npos) << empty;
  EXPECT_NE(empty.find("C6 text \"Předmět\""), std::string::npos) << empty;
  // The same layout with no documents: the totals row is 10 plus the number of rows and the range
  // ends at 8 plus that number. Three rows gave 13 and 11; none gives 10 and 8.
  EXPECT_NE(empty.find("D10 formula \"=SUM(D7:D8)\""), std::string::npos) << empty;
  EXPECT_EQ(empty.find("\nA9 "), std::string::npos) << empty;
}

// The filer's data print whole on the return's first page: the name, the
// address and the e-mail at the longest the return record holds them.
TEST(VatReports, TheReturnsFirstPagePrintsTheFilersDataWhole) {
  VatFirm f;
  // Kept apart from the record's obdobi and ucel, because the loop below expects each of these
  // values on the page and makes no such demand on the other two.
  const data::SeedRow filer = {{"obchjmeno", "Pražská velkoobchodní společnost a.s."},
                               {"obec", "Frýdek-Místek, Staré Město"},
                               {"ulice", "Bratří Čapků náměstí"},
                               {"fax", "1297/31"},
                               {"psc", "73801"},
                               {"jstat", "ČESKÁ REPUBLIKA"},
                               {"email", "ucetni.oddeleni@prazska-velkoobchodni.cz"},
                               {"sestavil", "Ing. Kateřina Nováková-Dvořáková"},
                               {"postaveni", "jednatelka společnosti"}};
  data::SeedRow row = filer;
  row["obdobi"] = std::string("03");
  row["ucel"] = std::string("Řádné");
  f.add("dph", {row});
  report::ReportRegistry r;
  addVatReports(r);
  const report::FormDefinition* page = r.findForm(kReturnPage1);
  ASSERT_NE(page, nullptr);
  const report::Layout l = report::layoutForm(*page, f.table("dph"), f.s);
  // Guards the access to the first page below and also requires that the longest data do not spill
  // onto a second one.
  ASSERT_EQ(l.pages.size(), 1u);
  std::vector<std::string> texts;
  for (const report::TextItem& t : l.pages[0].texts) texts.push_back(t.text);
  for (const auto& [field, value] : filer) {
    const std::string whole = value.text();
    // The value must equal one text item entirely, so a shortened value or one split over two
    // items fails.
    EXPECT_NE(std::find(texts.begin(), texts.end(), whole), texts.end()) << field << ": " << whole;
  }
  // Goes over every text on the page, so a cut in a label or another field is caught as well.
  for (const std::string& t : texts) EXPECT_EQ(t.find(report::kCutMark), std::string::npos) << t;
}

TEST(VatReports, AreRegisteredWithoutProblems) {
  report::ReportRegistry r;
  addVatReports(r);
  // Reports and form pages are looked up by separate calls, so a page is asked for through
  // findForm() and not here.
  for (const std::string& name : {kLinesReport, kListReport, kSummaryReport}) EXPECT_NE(r.find(name), nullptr) << name;
  for (const std::string& name : {kReturnPage1, kReturnPage2}) EXPECT_NE(r.findForm(name), nullptr) << name;
}

}  // namespace
}  // namespace obr::vat
