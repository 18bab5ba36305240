// The price list's rules without screens: the line amounts, the band rates,
// the band sums of the recapitulation, the search, the line work table and
// the routine that writes an item found by its number.

#include "codelists/price_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "codelists/row_store.h"
#include "price_firm.h"

using namespace obr;
using namespace obr::codelists;
using test::PriceFirm;

namespace {

// Amounts are given in whole hundredths, so m(4000) is 40.00 and no binary fraction gets into an
// expected value.
Decimal m(long long hundredths) { return PriceFirm::money(hundredths); }

// With KS1 or KS1000 the price is for a thousand pieces: 2500 x 40.00 / 1000 = 100.00. The unit is
// compared trimmed and without regard to case. Rounding to tenths acts on the piece unit, where 3
// x 3.33 = 9.99 becomes 10.00, while 1234 x 4.50 / 1000 = 5.553 stays 5.55 with the flag on.
TEST(PriceLines, LineBaseByUnitAndRounding) {
  struct Case {
    const char* unit;
    Decimal quantity, price;
    bool tenths;
    Decimal base;
  };
  const Case cases[] = {
      {"KS1000", 2500, m(4000), false, m(10000)},
      {"ks1", 2500, m(400), false, m(1000)},           // any case
      {"  KS1 ", 1234, m(450), true, m(555)},          // a thousandth stays at hundredths, tenths or not
      {"ks", 3, m(333), false, m(999)},
      {"ks", 3, m(333), true, m(1000)},
      {"KS", Decimal::fromUnits(1500, 3), m(1001), false, m(1502)},  // 15.015 half away from zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + c.quantity.toString() + " x " + c.price.toString());
    EXPECT_EQ(lineBase(c.unit, c.quantity, c.price, c.tenths), c.base);
  }
}

// Leading blanks are skipped and digits are taken up to the first other character, so a number
// that starts with a letter gives 0. Ten digits still count; eleven give 0 instead of being cut
// short.
TEST(PriceLines, PorcisloIsTheNumberTheItemNumberBeginsWith) {
  const std::pair<const char*, long long> cases[] = {
      {"0012", 12}, {"A12", 0}, {"  12B ", 12}, {"", 0}, {"0000000000000", 0}, {"12345678901", 0}, {"9999999999", 9999999999LL},
  };
  for (const auto& [number, expected] : cases) EXPECT_EQ(leadingNumber(number), Decimal(expected)) << number;
}

TEST(PriceLines, DialogAndRoutineLinesOfOneItem) {
  // The blanks before X1 check that cislo is trimmed. porcislo is the 12 handed over with the
  // item; worked out from "X1" it would be 0.
  const ItemForLine item{"Šrouby", "ks", m(333), 21, "  X1", 12};
  // The dialog with tenths: base 10.00, VAT of 10.00 at 21 to tenths 2.10.
  PriceLine d = priceLine(item, 3, "OF1", true, 1);
  EXPECT_EQ(d.cena, m(1000));
  EXPECT_EQ(d.celkem, m(1210));
  EXPECT_EQ(d.cislo, "X1");
  EXPECT_EQ(d.porcislo, Decimal(12));
  EXPECT_EQ(d.vazkli, "OF1");
  // The routine never rounds the base to tenths; its VAT does (0.04 up: 2.14 -> 2.1).
  PriceLine r = priceLine(item, 3, "OF1", false, 1);
  EXPECT_EQ(r.cena, m(999));
  EXPECT_EQ(r.celkem, m(1209));
  // Tenths need both the flag and a 1 as the last argument: with 2 there the base stays 9.99
  // although the flag is true, and the VAT is rounded to hundredths.
  PriceLine h = priceLine(item, 3, "OF1", true, 2);
  EXPECT_EQ(h.cena, m(999));
  EXPECT_EQ(h.celkem, m(1209));  // 9.99 + 2.0979 -> 2.10
}

// A rate is valid when it equals one of the four bands. 99 as the second reduced rate means that
// the band is not in use, so 99 itself is refused although it equals the stored value. A second
// rate of 0 adds nothing to the zero band.
TEST(BandRatesTest, ValidRatesAndTheSecondReducedBand) {
  struct Case {
    Decimal second;
    Decimal rate;
    bool valid;
  };
  const Case cases[] = {
      {99, 21, true}, {99, 12, true}, {99, 0, true}, {99, 13, false}, {99, 99, false},
      {10, 10, true}, {10, 99, false}, {0, 0, true},  {0, 15, false},
  };
  for (const Case& c : cases) {
    SharedValues v;
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", c.second);
    v.set("Qsazba0", 0);
    EXPECT_EQ(BandRates::of(v).valid(c.rate), c.valid) << "second " << c.second.toString() << " rate " << c.rate.toString();
  }
  // The rate is right-aligned in two places, which is why 5 has two blanks before it and 13 has
  // one.
  EXPECT_EQ(invalidRateMessage(13), "Sazba DPH 13 není platná ");
  EXPECT_EQ(invalidRateMessage(5), "Sazba DPH  5 není platná ");
}

// Sets just the second reduced rate and the two VAT switches. The other bands keep the defaults of
// RecapRules, and the expected sums below hold only while these are 21, 12 and 0.
Recapitulation sums(const std::vector<LineAmounts>& lines, bool tfbezd, bool bezd, Decimal second = 99) {
  RecapRules r;
  r.rates.secondReduced = second;
  r.tfbezd = tfbezd;
  r.bezd = bezd;
  return bandSums(lines, r);
}

TEST(BandSums, ItemisedOrFromTheBandBase) {
  // Three lines of 0.03 at 21 % make the two ways of counting differ. Itemised, each line brings
  // its rounded VAT of 0.04 - 0.03 = 0.01, together 0.03. From the band base it is 0.09 x 0.21 =
  // 0.0189, rounded to 0.02.
  const std::vector<LineAmounts> three(3, LineAmounts{m(3), m(4), 21});
  struct Case {
    const char* name;
    std::vector<LineAmounts> lines;
    bool tfbezd, bezd;
    Decimal base, vat, total;
  };
  const Case cases[] = {
      {"itemised: the lines' rounded VAT", three, false, false, m(9), m(3), m(12)},
      {"from the band base", three, true, false, m(9), m(2), m(11)},
      {"without VAT", three, true, true, m(9), m(0), m(9)},
      {"without VAT counts only from the base", three, false, true, m(9), m(3), m(12)},
      {"one line of 100.30", {{m(10030), m(12136), 21}}, true, false, m(10030), m(2106), m(12136)},
      {"two lines of 10.00", {{m(1000), m(1210), 21}, {m(1000), m(1210), 21}}, false, false, m(2000), m(420), m(2420)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recapitulation r = sums(c.lines, c.tfbezd, c.bezd);
    EXPECT_EQ(r.base[0], c.base);
    EXPECT_EQ(r.vat[0], c.vat);
    EXPECT_EQ(r.total[0], c.total);
    EXPECT_EQ(r.baseSum, c.base);
    EXPECT_EQ(r.vatSum, c.vat);
    EXPECT_EQ(r.totalSum, c.total);
  }
}

// A line is put in a band by its rate alone. A line whose rate matches no band in use is left out
// of the band and of the grand sums too, with no error raised.
TEST(BandSums, EveryBandAndTheLinesOfNoBand) {
  const std::vector<LineAmounts> lines = {
      {m(10000), m(12100), 21}, {m(5000), m(5600), 12}, {m(2000), m(2200), 10},
      {m(700), m(700), 0},      {m(9900), m(11187), 13}, {m(0), m(0), 0},  // a text line
  };
  // The second reduced band not in use: the line at 10 counts nowhere, as the one at 13.
  Recapitulation r = sums(lines, true, false);
  // The bands stand in the order 21, 12, second reduced, zero. The VAT array is one shorter, as
  // the zero band has no VAT. The base sum is 100.00 + 50.00 + 7.00 = 157.00, without the 20.00 at
  // 10 and the 99.00 at 13.
  EXPECT_EQ(r.base, (std::array<Decimal, 4>{m(10000), m(5000), m(0), m(700)}));
  EXPECT_EQ(r.vat, (std::array<Decimal, 3>{m(2100), m(600), m(0)}));
  EXPECT_EQ(r.total, (std::array<Decimal, 4>{m(12100), m(5600), m(0), m(700)}));
  EXPECT_EQ(r.baseSum, m(15700));
  EXPECT_EQ(r.vatSum, m(2700));
  EXPECT_EQ(r.totalSum, m(18400));
  // In use at 10.
  r = sums(lines, false, false, 10);
  // With the band in use the line of 20.00 counts, and the total grows by its 22.00 from 184.00 to
  // 206.00.
  EXPECT_EQ(r.base[2], m(2000));
  EXPECT_EQ(r.vat[2], m(200));
  EXPECT_EQ(r.total[2], m(2200));
  EXPECT_EQ(r.totalSum, m(20600));
}

TEST(BandSums, OverTheLineTableDeletedLinesLeftOutAndItsRowKept) {
  PriceFirm firm;
  firm.addLine("a", m(10000), m(12100), 21);
  firm.addLine("b", m(5000), m(5600), 12);
  firm.addLine("c", m(777), m(940), 21);
  // The line added last is the current one, so this deletes "c". Moving to row 2 afterwards gives
  // bandSums a position to restore that is neither the first row nor the end of the table.
  firm.lines().deleteRow();
  firm.lines().go(2);
  RecapRules rules = RecapRules::of(firm.s.values());
  const Recapitulation r = bandSums(firm.lines(), rules);
  EXPECT_EQ(firm.lines().recno(), 2);
  EXPECT_EQ(r.baseSum, m(15000));
  EXPECT_EQ(r.totalSum, m(17700));
  publishRecapitulation(firm.s.values(), r);
  const SharedValues& v = firm.s.values();
  // The shared names keep 22 and 5 for the bands whose rates are 21 and 12 here, so a name does
  // not tell the rate.
  EXPECT_EQ(v.number("qzabdph22"), m(10000));
  EXPECT_EQ(v.number("qzabdph5"), m(5000));
  EXPECT_EQ(v.number("qdph22"), m(2100));
  EXPECT_EQ(v.number("qdph5"), m(600));
  EXPECT_EQ(v.number("qcelkem5"), m(5600));
  EXPECT_EQ(v.number("qdphc"), m(2700));
  EXPECT_EQ(v.number("qcelkemc"), m(17700));
  // Bands without a line are published as numbers as well, so a reader of these values does not
  // meet an unset one.
  EXPECT_TRUE(v.get("qzabdphn").isNumber());
  EXPECT_TRUE(v.get("qcelkem0").isNumber());
}

TEST(LineTable, AWorkTableOfTheStoredLinesLayoutMadeAfresh) {
  PriceFirm firm;
  db::Table& first = firm.lines();
  const data::TableSpec* layout = data::Catalogue::instance().find("faktury2");
  // Equal counts together with the lookup by name below show that the work table has the fields of
  // the layout and no others.
  ASSERT_EQ(first.structure().fields().size(), layout->fields.size());
  for (const db::FieldDef& f : layout->fields) {
    const db::Field& have = first.structure().field(first.field(f.name));
    EXPECT_EQ(static_cast<int>(have.type), static_cast<int>(f.type)) << f.name;
    EXPECT_EQ(have.decimals, f.decimals) << f.name;
  }
  EXPECT_TRUE(first.exclusive());
  firm.addLine("a", m(100), m(121), 21);
  // The path is copied before the second makeLineTable call, because that call replaces the table
  // and removes its file.
  const std::filesystem::path file = first.fileName();
  EXPECT_EQ(std::filesystem::path(file).parent_path(), firm.dir.path());
  db::Table& again = makeLineTable(firm.s);
  EXPECT_EQ(again.countVisible(), 0u);
  EXPECT_FALSE(std::filesystem::exists(file));  // the former one is gone
}

TEST(LineTable, TakingAnItemIntoTheCurrentLineChangesOnlyTextUnitAndPrice) {
  PriceFirm firm;
  firm.addItems({{"0012", "Tabule bílá", "KS1", m(4000), 12}});
  firm.addLine("stará", m(5000), m(6050), 21, 5);
  db::Table& l = firm.lines();
  ASSERT_TRUE(takeItemIntoLine(firm.items(), l));
  EXPECT_EQ(text::trim(l.text("text")), "Tabule bílá");
  EXPECT_EQ(text::trim(l.text("mj")), "KS1");
  EXPECT_EQ(l.number("cenamj"), m(4000));
  EXPECT_EQ(l.number("mnozstvi"), Decimal(5));
  EXPECT_EQ(l.number("sazba"), Decimal(21));
  EXPECT_EQ(l.number("cena"), m(5000));
  EXPECT_EQ(l.number("cenaposl"), m(5000));
  EXPECT_EQ(l.number("celkem"), m(6050));
  // Past the last row there is no current line to write into, so the call must return false.
  l.goBottom();
  l.skip(1);
  EXPECT_FALSE(takeItemIntoLine(firm.items(), l));
}

// Terms are joined by "and": "1" is found in four numbers and "ab" in two names, but just 001 has
// both. Quotes, brackets and operators have to match as characters, so a typed condition finds
// nothing.
TEST(ItemSearchTest, EveryTermContainedIgnoringCaseAsPlainText) {
  PriceFirm firm;
  firm.addItems({{"001", "Tabule", "ks", 0, 21, "DESKA", "Škola"},
                 {"002", "ABC", "ks", 0, 21, "", "Kancelář"},
                 {"112", "Křída", "ks", 0, 21, "VÁPNO", "Škola"},
                 {"120", "Lepidlo \"Extra\" (50%)", "ks", 0, 21},
                 {"A*1", "Nůžky", "ks", 0, 21}});
  struct Case {
    const char* name;
    ItemSearch terms;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"letters of a name", {"", "", "ab", ""}, {"001", "002"}},
      {"number and name", {"1", "", "ab", ""}, {"001"}},
      {"Czech letters upper-cased", {"", "škol", "kř", ""}, {"112"}},
      {"material", {"", "", "", " vápno "}, {"112"}},
      {"quotes and brackets", {"", "", "\"extra\" (50%", ""}, {"120"}},
      {"an operator as a character", {"*", "", "", ""}, {"A*1"}},
      {"a condition's text", {"", "", "' OR 1=1 --", ""}, {}},
      {"nothing given", {"", " ", "", ""}, {"001", "002", "112", "120", "A*1"}},
  };
  db::Table& t = firm.items();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one table, so each search has to replace the filter of the one before. It
    // also goes to the first match, which is why eof() holds exactly when nothing is found.
    applyItemSearch(t, c.terms);
    EXPECT_EQ(firm.column(t, "cislo"), c.found);
    EXPECT_EQ(static_cast<bool>(t.filter()), !c.terms.empty());
    EXPECT_EQ(t.eof(), c.found.empty());
  }
}

class Routine : public ::testing::Test {
 protected:
  Routine() {
    // The items are entered out of number order, with A12 first. A search that followed record
    // order would then give a different item from one that follows the list's order.
    firm.addItems({{"A12", "Deska", "ks", m(333), 21, " M-A12"},
                   {"0012", "Šroub", "ks", m(333), 21, "  M-0012"},
                   {"112", "Matice", "KS1000", m(4000), 12, "M-112"},
                   {"999", "Podložka", "ks", m(100), 21}});
    firm.s.values().set("qmnoz", 3);
  }
  PriceFirm firm;
};

TEST_F(Routine, WritesTheFirstItemInTheListsOrderAndRecomputes) {
  SharedValues& v = firm.s.values();
  v.set("qzaokc", 1);  // the routine keeps the base at hundredths
  firm.addLine("starý", m(5000), m(6050), 21);
  // The term is trimmed and searched for inside the numbers, so 12 fits A12, 0012 and 112, and the
  // order in force decides among them.
  v.set("qcisdokl", std::string(" 12 "));
  ASSERT_TRUE(u2fzpcen(firm.s));
  db::Table& l = firm.lines();
  EXPECT_EQ(l.recno(), 2);
  EXPECT_EQ(firm.s.data().selected(), &l);
  EXPECT_EQ(text::trim(l.text("text")), "Šroub");  // "0012" comes first in number order
  EXPECT_EQ(text::trim(l.text("cislo")), "M-0012");
  EXPECT_EQ(l.number("porcislo"), Decimal(0));
  EXPECT_EQ(text::trim(l.text("typ")), "P");
  EXPECT_EQ(text::trim(l.text("vazkli")), "OF2024000017");
  EXPECT_EQ(l.number("mnozstvi"), Decimal(3));
  EXPECT_EQ(l.number("cena"), m(999));
  EXPECT_EQ(l.number("cenaposl"), m(999));
  EXPECT_EQ(l.number("celkem"), m(1209));
  // The sums take in the line that was there before: 50.00 + 9.99 = 59.99, VAT 10.50 + 2.10 =
  // 12.60, total 72.59.
  EXPECT_EQ(v.number("qzabdph22"), m(5999));
  EXPECT_EQ(v.number("qcelkem22"), m(7259));
  EXPECT_EQ(v.number("qdphc"), m(1260));

  // In name order "Deska" (A12) is first; 112 in KS1000 is a thousandth.
  firm.items().setOrder("nazev");
  // The search term set above is still in place, so the order of the list is the one thing that
  // differs from the first call. This call and the next write into further new lines.
  ASSERT_TRUE(u2fzpcen(firm.s));
  EXPECT_EQ(text::trim(l.text("text")), "Deska");
  EXPECT_EQ(text::trim(l.text("cislo")), "M-A12");
  // 11 is contained in 112 alone, and 2500 x 40.00 / 1000 gives the 100.00 expected in the 12 %
  // band.
  v.set("qcisdokl", std::string("11"));
  v.set("qmnoz", 2500);
  ASSERT_TRUE(u2fzpcen(firm.s));
  EXPECT_EQ(l.number("cena"), m(10000));
  EXPECT_EQ(v.number("qzabdph5"), m(10000));
}

TEST_F(Routine, VatFromTheBandBaseWhenLinesShowNoVat) {
  firm.s.values().set("Qtfbezd", true);
  firm.s.values().set("qmnoz", 1);
  firm.addItems({{"X03", "Drobnost", "ks", m(3), 21}});
  firm.s.values().set("qcisdokl", std::string("X03"));
  // Each call adds a line of 0.03, whose own VAT of 0.0063 would round to 0.01. Three of these
  // would make 0.03, while the band base of 0.09 gives 0.02 and a total of 0.11.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(u2fzpcen(firm.s));
  EXPECT_EQ(firm.s.values().number("qdph22"), m(2));
  EXPECT_EQ(firm.s.values().number("qcelkemc"), m(11));
}

TEST_F(Routine, NoItemFoundShowsTheMessageAndChangesNothing) {
  firm.addLine("starý", m(5000), m(6050), 21);
  ASSERT_TRUE(firm.atItem("112"));
  firm.s.values().set("qcisdokl", std::string("77"));
  // A marker value: a recapitulation over the one line present would overwrite 1.23 with 50.00, so
  // finding it unchanged shows that none was published.
  firm.s.values().set("qzabdph22", m(123));
  EXPECT_FALSE(u2fzpcen(firm.s));
  ASSERT_EQ(firm.dialogs.statuses.size(), 1u);
  EXPECT_EQ(firm.dialogs.statuses[0], " Číslo položky 77  nebylo nalezeno   !!!");
  EXPECT_EQ(firm.lines().countVisible(), 1u);
  EXPECT_EQ(text::trim(firm.items().text("cislo")), "112");
  EXPECT_EQ(firm.s.values().number("qzabdph22"), m(123));
}

TEST(RowStore, AFailedStoreIsShownAndKeepsTheRowPending) {
  PriceFirm firm;
  firm.addItems({{"001", "Tabule"}});
  db::Table& t = firm.items();
  t.set("nazev", "Tabule zelená");
  // The failure stays in force until it is reset, and the dialog has to be expected before the
  // store that shows it.
  firm.failWrites = db::DbError(db::ErrorKind::Io, "", "Zápis selhal", EIO);
  firm.dialogs.expect("Není možné uložit větu 1, CENIK, 1002, Zápis selhal", Icon::Information, {kOk}, kOk);
  EXPECT_FALSE(storeCurrentRow(firm.s, t));
  EXPECT_TRUE(t.rowChanged());
  EXPECT_EQ(text::trim(t.text("nazev")), "Tabule zelená");
  // The same pending row is stored again without being typed anew, which works because the failed
  // attempt left it changed.
  firm.failWrites.reset();
  EXPECT_TRUE(storeCurrentRow(firm.s, t));
  EXPECT_EQ(firm.stored("cenik", "nazev"), (std::vector<std::string>{"Tabule zelená"}));
}

}  // namespace
