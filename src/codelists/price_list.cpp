/*
 * Computes the VAT recapitulation of invoice lines, turns price-list items into such lines, and
 * filters the price list by search terms. Rates and rounding come from the shared values, and the
 * sums are published back into them for other code to read. Taking an item runs in a fixed order:
 * find it, price it, append the line, then sum all the lines, so the published totals include the
 * new one. Functions that walk a table put its current row back afterwards.
 */
#include "codelists/price_list.h"

#include <cctype>

#include "data/catalogue.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::codelists {

namespace {

// A shared value that is not a number leaves the fallback in force, so BandRates::of keeps the
// structure's own default for each rate not set.
Decimal numberOr(const SharedValues& v, std::string_view name, Decimal fallback) {
  const Value& x = v.get(name);
  return x.isNumber() ? x.number() : fallback;
}

std::size_t at(Band b) { return static_cast<std::size_t>(b); }

std::string upperTrimmed(std::string_view s) { return text::upper(text::trim(s)); }

}  // namespace

// ---- VAT bands ------------------------------------------------------------

BandRates BandRates::of(const SharedValues& v) {
  BandRates r;
  r.basic = numberOr(v, "Qsazba2", r.basic);
  r.reduced = numberOr(v, "Qsazba1", r.reduced);
  r.secondReduced = numberOr(v, "QsazbaN", r.secondReduced);
  r.exempt = numberOr(v, "Qsazba0", r.exempt);
  return r;
}

// The order of the tests decides when two bands share a rate: the first one wins. The second
// reduced band is tested only while in use, so that otherwise a line at the same rate can still
// reach the exempt test.
std::optional<Band> BandRates::bandOf(Decimal rate) const {
  if (rate == basic) return Band::Basic;
  if (rate == reduced) return Band::Reduced;
  if (secondReducedInUse() && rate == secondReduced) return Band::SecondReduced;
  if (rate == exempt) return Band::Exempt;
  return std::nullopt;
}

std::string invalidRateMessage(Decimal rate) {
  std::string n = rate.round(0).toString(0);
  // Pads to two places, so 5 appears as " 5" and 21 as it is.
  if (n.size() < 2) n.insert(0, 2 - n.size(), ' ');
  return "Sazba DPH " + n + " není platná ";
}

// ---- the recapitulation ---------------------------------------------------

RecapRules RecapRules::of(const SharedValues& v) {
  RecapRules r;
  r.rates = BandRates::of(v);
  r.tfbezd = v.logical("Qtfbezd");
  r.bezd = v.logical("QBEZD");
  r.qzaokc = numberOr(v, "qzaokc", Decimal(2));
  return r;
}

Recapitulation bandSums(const std::vector<LineAmounts>& lines, const RecapRules& rules) {
  Recapitulation r;
  std::array<Decimal, 4> lineTotals{};
  // Indexed by band number, so this order has to agree with the Band values; the loops below also
  // count on the exempt band being the fourth.
  const std::array<Decimal, 3> rates{rules.rates.basic, rules.rates.reduced, rules.rates.secondReduced};
  for (const LineAmounts& l : lines) {
    const std::optional<Band> band = rules.rates.bandOf(l.sazba);
    // A line whose rate belongs to no band enters none of the sums.
    if (!band) continue;
    r.base[at(*band)] += l.cena;
    lineTotals[at(*band)] += l.celkem;
  }
  for (std::size_t b = 0; b < 3; ++b) {
    // In this mode the tax is worked out once from the band's summed base, and the lines' own
    // totals are ignored. With bezd set it is zero and the total equals the base.
    if (rules.tfbezd) {
      r.vat[b] = rules.bezd ? Decimal() : DPH(r.base[b], "", rates[b], rules.qzaokc);
      r.total[b] = r.base[b] + r.vat[b];
    } else {
      // Here the lines' totals rule and the tax is the difference. Lines of 100 with 121 and 50
      // with 60.50 give a base of 150, a total of 181.50 and a tax of 31.50.
      r.total[b] = lineTotals[b];
      r.vat[b] = r.total[b] - r.base[b];
    }
  }
  // Exempt lines take their total from the lines in both modes and have no tax element, which is
  // why the tax sum runs over three bands only.
  r.total[at(Band::Exempt)] = lineTotals[at(Band::Exempt)];
  for (std::size_t b = 0; b < 4; ++b) {
    r.baseSum += r.base[b];
    r.totalSum += r.total[b];
  }
  for (std::size_t b = 0; b < 3; ++b) r.vatSum += r.vat[b];
  return r;
}

Recapitulation bandSums(db::Table& lines, const RecapRules& rules) {
  // The position is noted before the scan moves it. The amounts are copied out first, so the
  // summing itself never touches the table.
  const std::int64_t recno = lines.recno();
  const bool atEnd = lines.eof();
  std::vector<LineAmounts> amounts;
  const int cena = lines.field("cena"), celkem = lines.field("celkem"), sazba = lines.field("sazba");
  lines.scan([&](db::Table& t) {
    const db::Row row = t.row();
    amounts.push_back({row.number(cena), row.number(celkem), row.number(sazba)});
  });
  // A table found past its last row gets there again by stepping beyond the bottom one; a record
  // number would not lead there.
  if (atEnd)
    lines.goBottom(), lines.skip(1);
  else
    lines.go(recno);
  return bandSums(amounts, rules);
}

void publishRecapitulation(SharedValues& v, const Recapitulation& r) {
  // The names stand in band order. Their suffixes are fixed: "qzabdph22" receives the basic band's
  // base whatever the basic rate is.
  const char* const bases[] = {"qzabdph22", "qzabdph5", "qzabdphn", "qzabdph0"};
  const char* const vats[] = {"qdph22", "qdph5", "qdphn"};
  const char* const totals[] = {"qcelkem22", "qcelkem5", "qcelkemn", "qcelkem0"};
  for (std::size_t b = 0; b < 4; ++b) {
    v.set(bases[b], r.base[b]);
    v.set(totals[b], r.total[b]);
  }
  for (std::size_t b = 0; b < 3; ++b) v.set(vats[b], r.vat[b]);
  v.set("qzabdphc", r.baseSum);
  v.set("qdphc", r.vatSum);
  v.set("qcelkemc", r.totalSum);
}

// ---- the line work table --------------------------------------------------

db::Table& makeLineTable(Session& s, const std::string& alias) {
  const data::TableSpec* layout = data::Catalogue::instance().find("faktury2");
  // A table already open under this alias is closed first, so references to it must not be used
  // after this call.
  if (s.data().isOpen(alias)) s.data().close(alias);
  db::Table& t = s.data().workTable(s.firmFolder(), alias, layout->fields);
  t.goTop();
  return t;
}

// ---- priced lines ---------------------------------------------------------

bool perThousand(std::string_view unit) { return upperTrimmed(unit).starts_with("KS1"); }

// The per-thousand unit comes first, so tenths has no effect on it: 500 pieces at 250 per thousand
// make 125.00. Otherwise 3 at 33.33 make 99.99, or 100.0 when rounding to tenths.
Decimal lineBase(std::string_view unit, Decimal quantity, Decimal unitPrice, bool tenths) {
  if (perThousand(unit)) return (quantity * unitPrice / Decimal(1000)).round(2);
  if (tenths) return (quantity * unitPrice).round(1);
  return (quantity * unitPrice).round(2);
}

// Reads only the digits at the start: "00123-A" gives 123. A text without leading digits, one of
// zeros alone, or more than ten significant digits gives 0.
Decimal leadingNumber(std::string_view itemNumber) {
  const std::string_view n = text::trim(itemNumber);
  std::size_t digits = 0;
  while (digits < n.size() && std::isdigit(static_cast<unsigned char>(n[digits]))) ++digits;
  // Leading zeros carry nothing; what is left must fit the line's N(10).
  std::size_t first = 0;
  while (first < digits && n[first] == '0') ++first;
  if (digits - first > 10) return Decimal();
  if (digits == first) return Decimal();
  // One to ten plain digits are left at this point, so the parse has a number to return.
  return *Decimal::parse(n.substr(first, digits - first));
}

PriceLine priceLine(const ItemForLine& item, Decimal quantity, std::string_view vazkli, bool dialogRounding,
                    Decimal qzaokc) {
  PriceLine l;
  l.porcislo = item.porcislo;
  l.text = item.name;
  l.mj = item.unit;
  l.vazkli = std::string(vazkli);
  l.cislo = std::string(text::trimLeft(item.lineNumber));
  l.sazba = item.rate;
  l.mnozstvi = quantity;
  l.cenamj = item.unitPrice;
  // Rounding to tenths needs both the caller's wish and a qzaokc of 1; u2fzpcen below passes false
  // and so keeps two places.
  l.cena = lineBase(item.unit, quantity, item.unitPrice, dialogRounding && qzaokc == Decimal(1));
  // The tax is taken from the already rounded base, so the line's total is exactly its base plus
  // that tax.
  l.celkem = l.cena + DPH(l.cena, "", item.rate, qzaokc);
  return l;
}

// Leaves the new line current. A refused field removes the line and passes the error on, so a
// caller does not go on to publish sums without it.
void appendLine(db::Table& fsoub, const PriceLine& line) {
  fsoub.appendBlank();
  try {
    fsoub.set("porcislo", line.porcislo);
    fsoub.set("text", line.text);
    fsoub.set("mj", line.mj);
    fsoub.set("typ", "P");
    fsoub.set("vazkli", line.vazkli);
    fsoub.set("sazba", line.sazba);
    fsoub.set("cislo", line.cislo);
    fsoub.set("mnozstvi", line.mnozstvi);
    fsoub.set("cenamj", line.cenamj);
    fsoub.set("cena", line.cena);
    fsoub.set("cenaposl", line.cena);
    fsoub.set("celkem", line.celkem);
  } catch (const db::DbError&) {
    // A half-written line would count in the invoice: it goes again.
    fsoub.deleteRow();
    if (!fsoub.buffered()) fsoub.goBottom();
    throw;
  }
}

bool takeItemIntoLine(const db::Table& cenik, db::Table& fsoub) {
  // Both tables need a current row. Only name, unit and unit price are taken over; the line's
  // quantity and amounts stay as they were.
  if (cenik.eof() || fsoub.eof()) return false;
  fsoub.set("text", cenik.text("nazev"));
  fsoub.set("mj", cenik.text("mj"));
  fsoub.set("cenamj", cenik.number("cenamjc"));
  return true;
}

// ---- the search -----------------------------------------------------------

ItemSearch ItemSearch::of(const SharedValues& v) {
  return {v.text("qcisdokl"), v.text("qretez"), v.text("qnazev"), v.text("qtext")};
}

bool ItemSearch::empty() const {
  return text::trim(number).empty() && text::trim(project).empty() && text::trim(name).empty() &&
         text::trim(material).empty();
}

db::Predicate itemSearchPredicate(const db::Structure& cenik, const ItemSearch& terms) {
  struct Term {
    int field;
    std::string text;
  };
  std::vector<Term> wanted;
  // Blank terms are dropped here, so they restrict nothing. Field positions are looked up once,
  // before any row is tested.
  auto add = [&](const char* field, const std::string& term) {
    std::string t = upperTrimmed(term);
    if (!t.empty()) wanted.push_back({cenik.require(field), std::move(t)});
  };
  add("cislo", terms.number);
  add("projekt", terms.project);
  add("nazev", terms.name);
  add("material", terms.material);
  // The terms are copied into the condition, which therefore outlives the ItemSearch. A row has to
  // contain each term somewhere in its field, regardless of case: number "12" with name "bolt"
  // accepts item "0123" named "Steel bolt".
  return [wanted](const db::Row& r) {
    for (const Term& t : wanted)
      if (upperTrimmed(r.text(t.field)).find(t.text) == std::string::npos) return false;
    return true;
  };
}

void applyItemSearch(db::Table& cenik, const ItemSearch& terms) {
  if (terms.empty())
    cenik.clearFilter();
  else
    cenik.setFilter(itemSearchPredicate(cenik.structure(), terms));
  // The row that was current may not satisfy the new filter, so the list starts from its top.
  cenik.goTop();
}

// ---- the routine u2fzpcen ---------------------------------------------------

std::string itemNotFoundMessage(std::string_view searched) {
  return kItemNotFoundStart + std::string(searched) + kItemNotFoundEnd;
}

bool u2fzpcen(Session& s) {
  SharedValues& v = s.values();
  db::Table& cenik = s.data().get("cenik");
  db::Table& fsoub = s.data().get("fsoub");
  const std::string searched = v.text("qcisdokl");
  const std::string wanted = upperTrimmed(searched);
  const int cislo = cenik.field("cislo");

  const std::int64_t before = cenik.recno();
  const bool beforeAtEnd = cenik.eof();
  if (!cenik.locate([&](const db::Row& r) { return upperTrimmed(r.text(cislo)).find(wanted) != std::string::npos; })) {
    // The failed search has moved the price list, so its row is restored before the message is
    // shown.
    if (!beforeAtEnd) cenik.go(before);
    zprava(s, itemNotFoundMessage(searched));
    return false;
  }

  const db::Table* odfa = s.data().find("odfa");
  // The invoice header is optional: when it is not open or has no current row, the line gets an
  // empty link.
  const std::string vazkli = odfa && !odfa->eof() ? odfa->text("vazkli") : std::string();
  const RecapRules rules = RecapRules::of(v);
  // The initialisers follow the member order of ItemForLine. The item's material goes in as the
  // line's number text, and porcislo is zero.
  const ItemForLine item{cenik.text("nazev"), cenik.text("mj"),       cenik.number("cenamjc"),
                         cenik.number("sazba"), cenik.text("material"), Decimal()};
  appendLine(fsoub, priceLine(item, v.number("qmnoz"), vazkli, false, rules.qzaokc));
  const std::int64_t added = fsoub.recno();
  s.data().select("fsoub");
  publishRecapitulation(v, bandSums(fsoub, rules));
  // The added line is the current one on return, for the caller to go on with.
  fsoub.go(added);
  return true;
}

void recapitulateAfterItem(Session& s, db::Table& fsoub, std::optional<std::int64_t> returnTo) {
  SharedValues& v = s.values();
  const Recapitulation r = bandSums(fsoub, RecapRules::of(v));
  publishRecapitulation(v, r);
  // The tax sum goes into qcelkemd as well as qdphc, which u2fzpcen does not do. Without a row to
  // return to, the last line becomes current.
  v.set("qcelkemd", r.vatSum);
  if (returnTo)
    fsoub.go(*returnTo);
  else
    fsoub.goBottom();
}

}  // namespace obr::codelists
