/*
 * Runs the 2016 VAT processing, dph16p, over small sets of books and checks what it leaves behind.
 * A test seeds received documents (dofa), issued ones (odfa) and sometimes grid values, runs it,
 * and then reads the return grid, the record lists, the control statement tables and the session
 * values. Results pass from one stage to the next: documents are summed into grid rows, those into
 * totals, and the grid is finally transferred to the return. The last test sets the run against
 * dph17p on the same books.
 */
#include "earlier/vat/vat_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "earlier/vat/transfer.h"
#include "earlier_vat_firm.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "vat/records_lists.h"
#include "vat/transfer.h"
#include "vat/vat_run.h"

namespace obr::earlier::vat {
namespace {

using test::Vat16Firm;
using obr::vat::GridRow;
using Numbers = std::vector<Decimal>;

// By the tests below these are, in order: domestic input, domestic output, foreign input, exports,
// EU acquisitions and exempt foreign supplies.
const char* const kLists[] = {"soubor", "soubor1", "soubor2", "soubor3", "soubor4", "soubor5"};
const char* const kTables[] = {"kha1", "kha2", "kha4", "kha5", "khb1", "khb2", "khb3"};
const char* const kTotals[] = {"celk_zd_a2", "c_obrat23", "c_obrat5", "pln23", "pln5",
                               "pln_rez_pren", "rez_pren23", "rez_pren5"};

TEST(Vat16Run, APeriodWithoutDocumentsGivesNothingAnywhere) {
  Vat16Firm f;
  f.add("adresys", {{{"dodavatel", 5}, {"dico", "12345678"}}});
  // The document is dated one day before the period, so it must not count anywhere.
  f.received({{{"dodal", 5}, {"castka23", 500}, {"dandph23", 105}, {"datum", Date::ymd(2024, 2, 29)}}});
  // Values left in the grid by an earlier run must be cleared even when no document replaces them.
  f.preset("210", "zakl", Decimal(99));
  f.preset("210", "danc", Decimal(99));
  f.preset("754", "danvs", Decimal(7));
  dph16p(f.s);

  const obr::vat::ReturnGrid grid = f.grid();
  for (const GridRow& r : grid.rows()) {
    EXPECT_EQ(r.zakl, Decimal()) << r.code;
    EXPECT_EQ(r.danvs, Decimal()) << r.code;
    EXPECT_EQ(r.danvy, Decimal()) << r.code;
    EXPECT_EQ(r.danc, Decimal()) << r.code;
    EXPECT_EQ(r.danvskr, Decimal()) << r.code;
    EXPECT_EQ(r.castzapl, Decimal()) << r.code;
    EXPECT_EQ(r.odpocd, Decimal()) << r.code;
  }
  EXPECT_EQ(f.at("753").danvy, Decimal());
  EXPECT_EQ(f.at("754").danvs, Decimal());
  for (const char* list : kLists) EXPECT_EQ(f.rows(list), 0u) << list;
  for (const char* table : kTables) EXPECT_EQ(f.rows(table), 0u) << table;
  for (const char* total : kTotals) EXPECT_EQ(f.s.values().number(total), Decimal()) << total;
  // A partner's id without a country prefix is no VAT id.
  EXPECT_EQ(f.column("dofa", "dic"), (std::vector<std::string>{""}));
  EXPECT_EQ(f.column("dofa", "kstatu"), (std::vector<std::string>{""}));

  const SharedValues& v = f.s.values();
  EXPECT_TRUE(v.logical("qdphdet"));
  EXPECT_EQ(v.text("qblok"), "1");
  EXPECT_EQ(v.text("qnazblok"), "Všechny");
  EXPECT_EQ(v.text("qnazsest"), obr::vat::kSalesHeading + "Pokusná firma");
  EXPECT_TRUE(v.exists("qtypv"));
  // Compared as a value and not just read as a number, so a missing variable or one of another
  // type would fail.
  for (const char* name : {"qcastkazb", "qcastkasl", "qcastkanezm", "qcastkamez"})
    EXPECT_EQ(v.get(name), db::Value(Decimal())) << name;
  EXPECT_TRUE(f.s.data().isOpen("dphevd"));
  EXPECT_TRUE(f.s.data().isOpen("dphevd_e"));
  // The run leaves the grid selected, so code that works on the current table finds it there.
  EXPECT_EQ(f.s.data().selected()->alias(), "dphzdp");
}

TEST(Vat16Run, AnImportWithoutBasesTakesItsBaseFromTheTax) {
  struct Case {
    int customer;
    data::SeedRow doc;
    Decimal line43Base, line43Tax, line7Base, line7Tax;
  };
  const data::SeedRow plain{{"blok", "2"}, {"dphrozli", "340"}, {"cast23jcd", 2100}};
  data::SeedRow declared = plain;
  declared["castjcd23z"] = Decimal(5000);
  declared["dandph23"] = Decimal(100);
  const std::vector<Case> cases = {
      {0, plain, 10000, 2100, 0, 2100},
      // The customs declaration's base and the document's own tax count at dravoten only.
      {0, declared, 10000, 2100, 0, 2100},
      {316, declared, 5000, 2200, 5000, 2200},
  };
  for (const Case& c : cases) {
    Vat16Firm f;
    f.s.values().set("qmain", c.customer);
    f.received({c.doc});
    dph16p(f.s);
    EXPECT_EQ(f.at("320").zakl, c.line43Base) << c.customer;
    EXPECT_EQ(f.at("320").danvs, c.line43Tax) << c.customer;
    // The row's total is its base and deductible tax together: 10000 + 2100 = 12100 in the first
    // case.
    EXPECT_EQ(f.at("320").danc, c.line43Base + c.line43Tax) << c.customer;
    EXPECT_EQ(f.at("260").zakl, c.line7Base) << c.customer;
    EXPECT_EQ(f.at("260").danvy, c.line7Tax) << c.customer;
    EXPECT_EQ(f.at("340").zakl, Decimal()) << "line 42 is not computed";
    EXPECT_EQ(f.at("390").danvs, c.line43Tax);
    EXPECT_EQ(f.at("730").danvy, c.line7Tax);
  }
  // Without the detail of foreign documents lines 7 and 8 stay empty.
  Vat16Firm f;
  f.s.values().set("qdphdet1", false);
  f.received({plain});
  dph16p(f.s);
  EXPECT_EQ(f.at("320").zakl, Decimal(10000));
  EXPECT_EQ(f.at("260").danvy, Decimal());
}

TEST(Vat16Run, WarnsOfDomesticInputOverTheLimitWithoutAVatIdAndGoesOn) {
  // The limit itself is still allowed: 10000.00 passes quietly and one haléř more brings the
  // notice.
  for (const char* total : {"10000.00", "10000.01"}) {
    Vat16Firm f;
    f.received({{{"castka", *Decimal::parse(total)}}});
    const bool warns = std::string(total) == "10000.01";
    // The notice is expected just for the higher total; if it were missing there, done() would
    // find it unanswered.
    if (warns) f.dialogs.expect(obr::vat::kIncompleteInput, Icon::Information, {"OK"}, "OK", kInfoTitle);
    dph16p(f.s);
    EXPECT_TRUE(f.dialogs.done()) << total;
    EXPECT_EQ(f.numbers("soubor", "celkem"), (Numbers{*Decimal::parse(total)}));
    EXPECT_TRUE(f.s.data().isOpen("khb3")) << "the run went on";
  }
}

TEST(Vat16Run, AcquisitionsRoundEachKindAndMoveTheRestrictedTax) {
  {
    Vat16Firm f;
    // Rounded kind by kind the tax is 1 + 1 = 2, where the sum of 0.50 + 0.50 would give 1. The
    // base is 2.40, rounded to 2; unlike an import, kind 330 gets no base worked out from its tax.
    f.received({{{"blok", "U"}, {"dphrozli", "320"}, {"castka23", Decimal::fromUnits(240, 2)},
                 {"cast23jcd", Decimal::fromUnits(50, 2)}},
                {{"blok", "U"}, {"dphrozli", "330"}, {"cast23jcd", Decimal::fromUnits(50, 2)}}});
    dph16p(f.s);
    // 0.50 of each kind is a crown on its own.
    EXPECT_EQ(f.at("320").danvs, Decimal(2));
    EXPECT_EQ(f.at("320").zakl, Decimal(2));
    EXPECT_EQ(f.at("220").danvy, Decimal(1));
    EXPECT_EQ(f.at("230").danvy, Decimal(1));
    EXPECT_EQ(f.at("730").danvy, Decimal(2));
  }
  {
    Vat16Firm f;
    // A document marked kratit has its 210 moved from danvs to danvskr. The row total then counts
    // the base alone, 1000, while the output tax on row 220 stays whole.
    f.received({{{"blok", "U"}, {"dphrozli", "320"}, {"kratit", true}, {"castka23", 1000}, {"cast23jcd", 210}}});
    dph16p(f.s);
    EXPECT_EQ(f.at("320").danvs, Decimal());
    EXPECT_EQ(f.at("320").danvskr, Decimal(210));
    EXPECT_EQ(f.at("320").danc, Decimal(1000));
    EXPECT_EQ(f.at("390").danvskr, Decimal(210));
    EXPECT_EQ(f.at("220").danvy, Decimal(210));
  }
  {
    Vat16Firm f;
    // The coefficient is applied to the sum of the restricted tax: 1000 * 0.85 = 850. With no
    // output tax the whole 850 becomes the excess deduction on row 754.
    f.s.values().set("qdphkoef", *Decimal::parse("0.85"));
    f.received({{{"kratit", true}, {"castka23", 4762}, {"dandph23", 1000}}});
    dph16p(f.s);
    EXPECT_EQ(f.at("310").danvskr, Decimal(1000));
    EXPECT_EQ(f.at("310").danvs, Decimal());
    EXPECT_EQ(f.at("390").danvskr, Decimal(1000));
    EXPECT_EQ(f.at("550").koefic, *Decimal::parse("0.85"));
    EXPECT_EQ(f.at("550").odpocd, Decimal(850));
    // Line 63 is the deduction in total and the reduced one.
    EXPECT_EQ(f.at("750").danvs, Decimal(850));
    EXPECT_EQ(f.at("754").danvs, Decimal(850));
    EXPECT_EQ(f.at("753").danvy, Decimal());
  }
}

// Kind 999 keeps a document in its list but out of the grid and the statement. An EU document with
// no kind is the other way round: it is in no list, but it counts in the domestic lines and the
// statement.
TEST(Vat16Run, ExcludedAndEuBlankDocumentsStandWhereTheirSetsSay) {
  Vat16Firm f;
  f.received({{{"blok", "2"}, {"porci", 1}, {"dphrozli", "999"}, {"castka23", 1000}, {"cast23jcd", 210}},
              {{"blok", "U"}, {"porci", 2}, {"castka23", Decimal::fromUnits(100050, 2)}, {"dandph23", 210},
               {"castka5", 100}, {"dandph5", 12}}});
  f.issued({{{"blok", "2"}, {"porci", 3}, {"dphrozli", "999"}, {"castka", 500}}});
  dph16p(f.s);
  EXPECT_EQ(f.numbers("soubor2", "porci"), (Numbers{1}));
  EXPECT_EQ(f.numbers("soubor2", "celkem"), (Numbers{1210}));
  EXPECT_EQ(f.numbers("soubor3", "porci"), (Numbers{3}));
  for (const char* list : {"soubor", "soubor1", "soubor4", "soubor5"}) EXPECT_EQ(f.rows(list), 0u) << list;
  // Only the EU document of blank kind counts, in the domestic lines.
  const obr::vat::ReturnGrid grid = f.grid();
  for (const GridRow& r : grid.rows()) {
    // These rows hold the domestic deduction and its totals, which the EU document does fill; the
    // remaining rows must show nothing.
    if (r.code == "310" || r.code == "315" || r.code == "390" || r.code == "750" || r.code == "754") continue;
    EXPECT_EQ(r.zakl, Decimal()) << r.code;
    EXPECT_EQ(r.danvy, Decimal()) << r.code;
    EXPECT_EQ(r.danvs, Decimal()) << r.code;
    EXPECT_EQ(r.castzapl, Decimal()) << r.code;
  }
  // The base 1000.50 rounds up to 1001. The tax of 210 and 12 makes the 222 expected on row 754.
  EXPECT_EQ(f.at("310").zakl, Decimal(1001));
  EXPECT_EQ(f.at("310").danvs, Decimal(210));
  EXPECT_EQ(f.at("315").zakl, Decimal(100));
  EXPECT_EQ(f.at("315").danvs, Decimal(12));
  EXPECT_EQ(f.at("754").danvs, Decimal(222));
  // The EU document is in B.2/B.3 by the sections' own rule; the excluded ones in no table.
  EXPECT_EQ(f.rows("khb3"), 1u);
  for (const char* table : {"kha1", "kha2", "kha4", "kha5", "khb1", "khb2"}) EXPECT_EQ(f.rows(table), 0u) << table;
}

TEST(Vat16Run, OtherSuppliesForTheRecipientAreDeclaredOnLines12And13) {
  struct Case {
    bool reverseCharge;  // a kind-368 document beside them
    bool ownCodes;       // a grid whose lines 12 and 13 carry the codes 270 and 275
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "368 " << c.reverseCharge << ", own codes " << c.ownCodes);
    Vat16Firm f;
    if (c.ownCodes) {
      f.recode("12", "270");
      f.recode("13", "275");
    }
    std::vector<data::SeedRow> docs = {
        {{"porci", 1}, {"dphrozli", "350"}, {"castka23", 10000}, {"cast23jcd", 2100}},
        {{"porci", 2}, {"dphrozli", "350"}, {"castka5", 1000}, {"cast5jcd", 150}}};
    if (c.reverseCharge) docs.push_back({{"porci", 3}, {"dphrozli", "368"}, {"castka23", 5000}, {"cast23jcd", 1050}});
    for (data::SeedRow& d : docs) d["dic"] = std::string("11111111");
    f.received(docs);
    dph16p(f.s);
    obr::vat::ReturnGrid g = f.grid();
    // Looks a row up by its line number, since a code can stand for two rows here. It dereferences
    // the result, so the line has to exist in the grid.
    auto line = [&g](const char* n) { return *g.line(n); };
    const Decimal l10 = c.reverseCharge ? Decimal(5000) : Decimal(), t10 = c.reverseCharge ? Decimal(1050) : Decimal();
    EXPECT_EQ(line("10").zakl, l10);
    EXPECT_EQ(line("10").danvy, t10);
    EXPECT_EQ(line("11").zakl, Decimal());
    EXPECT_EQ(line("11").danvy, Decimal());
    EXPECT_EQ(line("12").zakl, Decimal(10000));
    EXPECT_EQ(line("12").danvy, Decimal(2100));
    EXPECT_EQ(line("12").danc, Decimal(12100));
    EXPECT_EQ(line("13").zakl, Decimal(1000));
    EXPECT_EQ(line("13").danvy, Decimal(150));
    EXPECT_EQ(line("43").danvs, Decimal(2100) + t10);
    EXPECT_EQ(line("44").danvs, Decimal(150));
    EXPECT_EQ(line("62").danvy, Decimal(2250) + t10);
    EXPECT_EQ(line("63").danvs, Decimal(2250) + t10);
    EXPECT_EQ(line("64").danvy, Decimal());
    EXPECT_EQ(line("65").danvs, Decimal());

    // The transfer the 2016 form runs, and this generation's own, take lines 12 and 13.
    db::Table& dph = f.s.data().get("dph");
    const std::vector<std::pair<const char*, Decimal>> expected = {
        {"i10a", l10},  {"i10b", t10}, {"i11a", 0},  {"i11b", 0}, {"i12a", 10000},
        {"i12b", 2100}, {"i13a", 1000}, {"i13b", 150}, {"i62", Decimal(2250) + t10}, {"i65", 0}};
    obr::vat::transferReturnLines(f.returnLines(), dph);
    for (const auto& [field, value] : expected) EXPECT_EQ(dph.number(field), value) << field;
    // Overwrites the fields with 7 between the two transfers, so that the second has to write each
    // of them, the zeros included, and cannot pass on the values of the first.
    for (const auto& [field, value] : expected) dph.set(field, Decimal(7));
    transferByRowCode(f.returnLines(), dph);
    for (const auto& [field, value] : expected) EXPECT_EQ(dph.number(field), value) << field << " by row code";
  }
}

TEST(Vat16Run, ARunGivenUpLeavesOpenOnlyWhatWasOpenBefore) {
  Vat16Firm f;
  f.issued({{{"dic", "11111111"}, {"castka23", 20000}}});
  // Reading the grid opens dphzdp, so that table counts as open before the run and has to survive
  // it.
  f.returnLines();
  std::vector<std::string> before = f.s.data().aliases();
  // Both lists are sorted, since only the set of open tables matters and not the order they are
  // named in.
  std::sort(before.begin(), before.end());
  for (const char* alias : {"dofa", "odfa", "dphzdp"})
    EXPECT_NE(std::find(before.begin(), before.end(), alias), before.end()) << alias;
  db::Workspace other;
  // The run fails when it reaches this held table, after it has opened others.
  other.open(f.dir.path() / "KHA2.dbf", "jinde");
  EXPECT_THROW(dph16p(f.s), db::DbError);
  std::vector<std::string> after = f.s.data().aliases();
  std::sort(after.begin(), after.end());
  // The return record and the statement's tables it opened are closed again; the books stay.
  EXPECT_EQ(after, before);
}

// One document for each rule of the lists, told apart by porci. The values are chosen so that a
// column added by mistake changes the sum.
TEST(Vat16Run, ListsTakeThisGenerationsColumns) {
  Vat16Firm f;
  f.received({{{"porci", 1}, {"dic", "11111111"}, {"castka23", 100}, {"dandph23", 21}, {"castnjcd", 5},
               {"zpupla", "H"}},
              {{"blok", "2"}, {"porci", 2}, {"castka23", 100}, {"castnjcd", 3}, {"dandphn", 1}},
              {{"blok", "U"}, {"porci", 3}, {"dphrozli", "330"}, {"castka23", 100}, {"cast23jcd", 21}}});
  f.issued({{{"blok", "2"}, {"porci", 4}, {"dphrozli", "430"}, {"castka", 4000}, {"evcastjcd", 4100},
             {"datjcd", Date::ymd(2024, 3, 20)}},
            {{"blok", "2"}, {"porci", 5}, {"dphrozli", "430"}, {"castka", 700}},
            {{"blok", "U"}, {"porci", 6}, {"dphrozli", "411"}, {"castka", 300}},
            {{"blok", "1"}, {"porci", 7}, {"dphrozli", "412"}, {"castka", 50}}});
  dph16p(f.s);
  // The domestic input's total leaves out the second reduced band's own tax.
  EXPECT_EQ(f.numbers("soubor", "celkem"), (Numbers{121}));
  EXPECT_EQ(f.numbers("soubor", "cenadph"), (Numbers{26}));
  EXPECT_EQ(f.column("soubor", "zpupla"), (std::vector<std::string>{"Hotovost"}));
  // Here the total takes dandphn, 100 + 1, but not the 3 in castnjcd.
  EXPECT_EQ(f.numbers("soubor2", "celkem"), (Numbers{101}));
  // An export shows the customs value in both its total and its base.
  EXPECT_EQ(f.numbers("soubor3", "celkem"), (Numbers{4100, 700}));
  EXPECT_EQ(f.numbers("soubor3", "castka"), (Numbers{4100, 700}));
  db::Table& exports = f.s.data().get("soubor3");
  exports.goTop();
  // The date shown comes from datjcd, the customs date of document 4.
  EXPECT_EQ(exports.date("datum"), Date::ymd(2024, 3, 20));
  EXPECT_EQ(text::lower(exports.structure().field(3).name), "celkem");
  EXPECT_EQ(f.numbers("soubor4", "porci"), (Numbers{3}));
  // Exempt-foreign supplies of any block.
  EXPECT_EQ(f.numbers("soubor5", "porci"), (Numbers{7, 6}));
  EXPECT_EQ(f.numbers("soubor1", "porci"), (Numbers{7}));
  EXPECT_EQ(f.at("430").castzapl, Decimal(4800));
  EXPECT_EQ(f.at("411").castzapl, Decimal(300));
}

TEST(Vat16Run, TheRegularReturnIsMadeOnceFromTheTemplate) {
  Vat16Firm f;
  // The record without period and purpose is the template. The one for 02 is a decoy: its office
  // 999 and its 777 must not turn up in the new return.
  f.add("dph", {{{"finurad", "451 Praha"}, {"obchjmeno", "Pokusná firma"}, {"i1a", 999}},
                {{"obdobi", "02"}, {"ucel", "Řádné"}, {"finurad", "999 Jinde"}, {"i62", 777}}});
  f.preset("560", "odpocd", Decimal(300));
  f.preset("340", "danvskr", Decimal(40));
  f.preset("210", "danvy", Decimal(55));
  dph16p(f.s);
  db::Table& dph = f.s.data().get("dph");
  EXPECT_EQ(dph.countVisible(), 3u);
  EXPECT_EQ(text::trim(dph.text("obdobi")), "03");
  EXPECT_EQ(text::trim(dph.text("ucel")), "Řádné");
  EXPECT_EQ(text::trim(dph.text("finurad")), "451 Praha");
  // The template's identity is copied but its amounts are not, so the 999 becomes 0.
  EXPECT_EQ(dph.number("i1a"), Decimal());
  EXPECT_EQ(dph.number("i62"), Decimal());
  EXPECT_EQ(f.s.values().text("qufo"), "451");
  EXPECT_EQ(f.s.values().text("qtypds"), "P");
  // What no step writes stays; the four cleared columns start from 0.
  EXPECT_EQ(f.at("560").odpocd, Decimal(300));
  EXPECT_EQ(f.at("210").danvy, Decimal());
  // The restricted 40 is summed into row 390 and reaches row 550 whole, as no lower coefficient is
  // set. With the 300 kept on row 560 that makes 340 on rows 750 and 754.
  EXPECT_EQ(f.at("390").danvskr, Decimal(40));
  EXPECT_EQ(f.at("550").odpocd, Decimal(40));
  EXPECT_EQ(f.at("750").danvs, Decimal(340));
  EXPECT_EQ(f.at("754").danvs, Decimal(340));

  // A second run must find the return it made before, so the count stays at 3. The totals are set
  // anew and not added up, so row 750 is 340 again and not 680.
  dph16p(f.s);
  EXPECT_EQ(f.s.data().get("dph").countVisible(), 3u);
  EXPECT_EQ(f.at("750").danvs, Decimal(340));
}

// The lines and sections a run of either generation gives over the books.
struct Outcome {
  std::map<std::string, Decimal> lines;
  std::map<std::string, std::vector<std::string>> tables;
};

// Takes a copy of the chosen lines and statement tables, so that two runs over the same firm can
// be compared. It has to be called before the next run rewrites them. The lines are looked up by
// number and must exist in the grid.
Outcome outcome(Vat16Firm& f) {
  Outcome o;
  obr::vat::ReturnGrid g = f.grid();
  for (const char* line : {"1", "2", "40", "41", "62", "63", "64", "65"}) {
    const GridRow* r = g.line(line);
    o.lines[std::string(line) + " zakl"] = r->zakl;
    o.lines[std::string(line) + " danvy"] = r->danvy;
    o.lines[std::string(line) + " danvs"] = r->danvs;
  }
  for (const char* table : {"kha4", "kha5", "khb2", "khb3"}) {
    db::Table& t = f.s.data().get(table);
    t.scan([&](db::Table& r) {
      std::string row;
      const db::Row raw = r.row();
      // Rows are joined from the raw field contents, so a difference in padding or format counts
      // as well as one in value.
      for (int i = 0; i < r.structure().fieldCount(); ++i) row += std::string(raw.raw(i)) + "|";
      o.tables[table].push_back(row);
    });
  }
  return o;
}

TEST(Vat16Run, PlainDomesticDocumentsGiveWhatTheCurrentRunGives) {
  Vat16Firm f;
  f.issued({{{"evidcislo", "V1"}, {"dic", "11111111"}, {"castka23", Decimal::fromUnits(100040, 2)},
             {"dandph23", Decimal::fromUnits(21008, 2)}},
            {{"evidcislo", "V2"}, {"castka5", 500}, {"dandph5", 60}},
            {{"evidcislo", "V3"}, {"dic", "22222222"}, {"castka23", 20000}, {"dandph23", 4200}}});
  f.received({{{"evidcislo", "P1"}, {"dic", "33333333"}, {"castka23", 3000}, {"dandph23", 630}},
              {{"evidcislo", "P2"}, {"dic", "44444444"}, {"castka23", 15000}, {"dandph23", 3150}},
              {{"evidcislo", "P3"}, {"castka5", Decimal::fromUnits(20050, 2)}, {"dandph5", Decimal::fromUnits(2406, 2)}}});
  obr::vat::dph17p(f.s);
  // Copied before dph16p runs, which fills the same grid and tables again.
  const Outcome current = outcome(f);
  dph16p(f.s);
  const Outcome earlier = outcome(f);
  EXPECT_EQ(earlier.lines, current.lines);
  EXPECT_EQ(earlier.tables, current.tables);

  // Worked by hand.
  const std::map<std::string, Decimal> expected = {
      {"1 zakl", 21000}, {"1 danvy", 4410}, {"1 danvs", 0},   {"2 zakl", 500},   {"2 danvy", 60},
      {"2 danvs", 0},    {"40 zakl", 18000}, {"40 danvy", 0}, {"40 danvs", 3780}, {"41 zakl", 201},
      {"41 danvy", 0},   {"41 danvs", 24},  {"62 zakl", 0},   {"62 danvy", 4470}, {"62 danvs", 0},
      {"63 zakl", 0},    {"63 danvy", 0},   {"63 danvs", 3804}, {"64 zakl", 0},  {"64 danvy", 666},
      {"64 danvs", 0},   {"65 zakl", 0},    {"65 danvy", 0},  {"65 danvs", 0},
  };
  EXPECT_EQ(earlier.lines, expected);
  // V3 and P2 have a VAT id and exceed 10000 with tax, so they are listed singly. The others are
  // below the limit, V2 and P3 also without an id, and go to the tables kha5 and khb3.
  EXPECT_EQ(f.column("kha4", "c_evid_dd"), (std::vector<std::string>{"V3"}));
  EXPECT_EQ(f.column("kha5", "c_evid_dd"), (std::vector<std::string>{"V1", "V2"}));
  EXPECT_EQ(f.column("khb2", "c_evid_dd"), (std::vector<std::string>{"P2"}));
  EXPECT_EQ(f.column("khb3", "c_evid_dd"), (std::vector<std::string>{"P1", "P3"}));
}

}  // namespace
}  // namespace obr::earlier::vat
