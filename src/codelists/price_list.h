#pragma once
// The price list `cenik` and the priced lines it writes into the issued
// invoice being composed, with the VAT recapitulation over those lines.
//
// The invoice's lines live in the work table `fsoub`, of the layout of the
// stored lines `faktury2`; makeLineTable() makes it, for the issuing form
// and the tests alike. bandSums() is the one rule for the VAT bands of an
// invoice: the price list runs it after it has written a line, and the
// issuing form's recapitulation runs it and then adds its rounding and
// currency steps:
//
//   db::Table& fsoub = codelists::makeLineTable(session);
//   ... lines appended ...
//   codelists::Recapitulation r = codelists::bandSums(fsoub, codelists::RecapRules::of(session.values()));
//   codelists::publishRecapitulation(session.values(), r);   // qzabdph22 ... qcelkemc

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::codelists {

// ---- VAT bands ------------------------------------------------------------

enum class Band { Basic = 0, Reduced = 1, SecondReduced = 2, Exempt = 3 };

// The firm's band rates: basic `Qsazba2`, reduced `Qsazba1`, second reduced
// `QsazbaN` (in use only while it is neither 99 nor 0) and exempt `Qsazba0`.
struct BandRates {
  Decimal basic = 21;
  Decimal reduced = 12;
  Decimal secondReduced = 99;
  Decimal exempt = 0;

  static BandRates of(const SharedValues& v);
  bool secondReducedInUse() const { return secondReduced != Decimal(99) && secondReduced != Decimal(0); }
  // The band a rate belongs to; none for a rate that is no band's (a line
  // at such a rate counts in no sum).
  std::optional<Band> bandOf(Decimal rate) const;
  bool valid(Decimal rate) const { return bandOf(rate).has_value(); }
};

// "Sazba DPH 13 není platná ": the rate as a whole number in two characters.
std::string invalidRateMessage(Decimal rate);

// ---- the recapitulation ---------------------------------------------------

// What a line brings into the recapitulation.
struct LineAmounts {
  Decimal cena;    // base
  Decimal celkem;  // total with VAT
  Decimal sazba;   // rate
};

struct RecapRules {
  BandRates rates;
  bool tfbezd = false;  // `Qtfbezd`: VAT from each band's base, not summed from the lines
  bool bezd = false;    // `QBEZD`: the document is issued without VAT (counts only with tfbezd)
  Decimal qzaokc = 2;   // VAT rounding: 1 tenths, otherwise hundredths

  static RecapRules of(const SharedValues& v);
};

// Indexed by Band; the exempt band has no VAT.
struct Recapitulation {
  std::array<Decimal, 4> base{};
  std::array<Decimal, 3> vat{};
  std::array<Decimal, 4> total{};
  Decimal baseSum, vatSum, totalSum;
};

// Per band the base is the sum of `cena` of its lines. With tfbezd each VAT
// band's VAT is DPH of its base (0 with bezd) and its total base + VAT;
// otherwise each band's total is the sum of `celkem` and its VAT total −
// base. The exempt total is always the sum of `celkem`. Lines at a rate of
// no band count nowhere.
Recapitulation bandSums(const std::vector<LineAmounts>& lines, const RecapRules& rules);
// The same over the visible lines of a table of the `faktury2` layout
// (deleted lines never count); its current row is left where it was.
Recapitulation bandSums(db::Table& lines, const RecapRules& rules);

// Into the shared values the invoice forms show and save: `qzabdph22`,
// `qzabdph5`, `qzabdphn`, `qzabdph0`, `qzabdphc`, `qdph22`, `qdph5`,
// `qdphn`, `qdphc`, `qcelkem22`, `qcelkem5`, `qcelkemn`, `qcelkem0`, `qcelkemc`.
void publishRecapitulation(SharedValues& v, const Recapitulation& r);

// ---- the line work table --------------------------------------------------

// The work table of the lines of an issued invoice being composed: the
// fields of `faktury2` in a new work table of the firm folder, open
// exclusively under `alias` (a table open under it before is closed first),
// erased when it is closed. Lines stay in the order they are appended.
db::Table& makeLineTable(Session& s, const std::string& alias = "fsoub");

// ---- priced lines ---------------------------------------------------------

// Whether a unit prices a thousand pieces: trimmed and upper-cased it begins with "KS1".
bool perThousand(std::string_view unit);

// The line base: quantity × unit price (a thousandth of it for a "KS1…"
// unit) to hundredths; with `tenths` (the item dialog with `qzaokc` 1) to
// tenths, except for a "KS1…" unit.
Decimal lineBase(std::string_view unit, Decimal quantity, Decimal unitPrice, bool tenths);

// The number an item number begins with, trimmed: "0012" 12, "A12" 0 (also
// 0 when it would not fit the line's ten digits).
Decimal leadingNumber(std::string_view itemNumber);

// A priced line of the invoice as the price list writes it.
struct PriceLine {
  Decimal porcislo;
  std::string text, mj, vazkli, cislo;
  Decimal sazba, mnozstvi, cenamj, cena, celkem;
};

// What of an item goes into a line.
struct ItemForLine {
  std::string name;
  std::string unit;
  Decimal unitPrice;
  Decimal rate;
  std::string lineNumber;  // the line's `cislo`, leading blanks removed here
  Decimal porcislo;
};

// The line of `quantity` of the item: its base by lineBase (`dialogRounding`:
// the item dialog's tenths with `qzaokc` 1), `cenaposl` equal to it and its
// total with the VAT of the base at the item's rate (DPH, rounded by `qzaokc`).
PriceLine priceLine(const ItemForLine& item, Decimal quantity, std::string_view vazkli, bool dialogRounding,
                    Decimal qzaokc);

// Appends the line to the line table, of type "P", and leaves it current.
// Throws db::DbError when a value does not fit (nothing is then appended).
void appendLine(db::Table& fsoub, const PriceLine& line);

// "Konec" of the price list: the current item's name, unit and price
// without VAT into the current line's `text`, `mj` and `cenamj`; nothing
// else of the line changes. False, writing nothing, without a current item
// or line.
bool takeItemIntoLine(const db::Table& cenik, db::Table& fsoub);

// ---- the search -----------------------------------------------------------

// The search terms, held in `qcisdokl` (number), `qretez` (project),
// `qnazev` (name) and `qtext` (material).
struct ItemSearch {
  std::string number, project, name, material;
  static ItemSearch of(const SharedValues& v);
  bool empty() const;
};

// An item matches when every non-empty term, trimmed and upper-cased, occurs
// anywhere in its field, trimmed and upper-cased. The terms are bound into
// the condition as plain text.
db::Predicate itemSearchPredicate(const db::Structure& cenik, const ItemSearch& terms);
// Sets the condition as the filter of `cenik` (removes the filter when every
// term is empty) and goes to the first row.
void applyItemSearch(db::Table& cenik, const ItemSearch& terms);

// ---- the routine u2fzpcen ---------------------------------------------------

inline const std::string kItemNotFoundStart = " Číslo položky ";
inline const std::string kItemNotFoundEnd = "  nebylo nalezeno   !!!";
std::string itemNotFoundMessage(std::string_view searched);

// Writes the first item of `cenik` (in its order and filter) whose number
// contains `qcisdokl` as a new line of `fsoub` with the quantity `qmnoz`,
// the link key of the current `odfa` row and the item's material as its
// number, and recomputes the recapitulation, the new line current. With no
// such item shows " Číslo položky 12  nebylo nalezeno   !!!" and changes
// nothing. True when a line was written.
bool u2fzpcen(Session& s);

// The recapitulation after the item dialog, over every line of `fsoub`:
// published with `qcelkemd` (the invoice's VAT total) set to `qdphc`;
// afterwards the line `returnTo` is current again, or without one the last
// line.
void recapitulateAfterItem(Session& s, db::Table& fsoub, std::optional<std::int64_t> returnTo);

}  // namespace obr::codelists
