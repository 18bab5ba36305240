#include "earlier/vat/return_lines.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "earlier/vat/document_sets.h"

namespace obr::earlier::vat {

namespace {

using obr::vat::GridRow;

Decimal R(Decimal x) { return x.round(0); }

// What a step takes of its documents' sums.
enum class Amount {
  None,
  Base23,       // castka23
  BaseReduced,  // castka5 + castkan
  Tax23,        // dandph23
  TaxReduced,   // dandph5 + dandphn
  Own23,        // cast23jcd: the tax the firm assesses itself
  Own5,         // cast5jcd
  Bases,        // castka + castka5 + castkan + castka23
  Exported,     // evcastjcd where it is not 0, else castka
  FivePart,     // castka, the reduced base, castka23, dandph5 and dandph23, each rounded
  ImportBase23,
  ImportBase5,
  ImportTax23,
  ImportTax5,
};

enum class Op {
  Set,           // base and tax into their columns
  Add,           // added to them
  RestrictSet,   // the tax is the restricted part (danvskr) and leaves danvs
  RestrictAdd,   // the same, added to the restricted part
  ImportDeduct,  // base (or the base the tax stands for at the rate) and tax added
  ImportDetail,  // base and tax set, when the import's detail lines are kept
};

enum class Rate { None, Basic, Reduced };

using Column = Decimal GridRow::*;

struct Step {
  Book book;
  DocumentSet set;
  std::initializer_list<const char*> kinds;  // "" is the blank kind
  bool restrictedOnly;                       // only documents flagged kratit
  Amount base, tax;
  const char* code;
  Column baseColumn, taxColumn;
  Op op;
  Rate rate = Rate::None;
};

constexpr Book I = Book::Issued, Rc = Book::Received;
constexpr DocumentSet Dom = DocumentSet::Domestic, For = DocumentSet::Foreign, Eu = DocumentSet::Eu,
                      Exf = DocumentSet::ExemptForeign, All = DocumentSet::All;
constexpr Column zakl = &GridRow::zakl, danvs = &GridRow::danvs, danvy = &GridRow::danvy,
                 castzapl = &GridRow::castzapl;
constexpr Column none = nullptr;
constexpr Amount B23 = Amount::Base23, B5 = Amount::BaseReduced, T23 = Amount::Tax23, T5 = Amount::TaxReduced,
                 O23 = Amount::Own23, O5 = Amount::Own5, No = Amount::None;

// In the order the rows are filled: a kind's sums go to lines 43 and 44
// before its restricted documents' tax moves to their restricted part;
// kind 320 sets lines 43 and 44, the kinds after it add to them.
const Step kSteps[] = {
    // Domestic supplies and purchases.
    {I, Dom, {""}, false, B23, T23, "210", zakl, danvy, Op::Set},
    {I, Dom, {""}, false, B5, T5, "215", zakl, danvy, Op::Set},
    {Rc, Dom, {""}, false, B23, T23, "310", zakl, danvs, Op::Set},
    {Rc, Dom, {""}, false, B5, T5, "315", zakl, danvs, Op::Set},
    {Rc, Dom, {""}, true, No, T23, "310", none, none, Op::RestrictSet},
    {Rc, Dom, {""}, true, No, T5, "315", none, none, Op::RestrictSet},
    // Acquisitions of goods from another member state.
    {Rc, Eu, {"320"}, false, B23, O23, "320", zakl, danvs, Op::Set},
    {Rc, Eu, {"320"}, false, B5, O5, "325", zakl, danvs, Op::Set},
    {Rc, Eu, {"320"}, false, B23, O23, "220", zakl, danvy, Op::Set},
    {Rc, Eu, {"320"}, false, B5, O5, "225", zakl, danvy, Op::Set},
    {Rc, Eu, {"320"}, true, No, O23, "320", none, none, Op::RestrictSet},
    {Rc, Eu, {"320"}, true, No, O5, "325", none, none, Op::RestrictSet},
    // Services received from another member state.
    {Rc, Eu, {"330"}, false, B23, O23, "320", zakl, danvs, Op::Add},
    {Rc, Eu, {"330"}, false, B5, O5, "325", zakl, danvs, Op::Add},
    {Rc, Eu, {"330"}, false, B23, O23, "230", zakl, danvy, Op::Add},
    {Rc, Eu, {"330"}, false, B5, O5, "235", zakl, danvy, Op::Add},
    {Rc, Eu, {"330"}, true, No, O23, "320", none, none, Op::RestrictAdd},
    {Rc, Eu, {"330"}, true, No, O5, "325", none, none, Op::RestrictAdd},
    // A new means of transport: the basic rate only.
    {Rc, Eu, {"365"}, false, B23, O23, "320", zakl, danvs, Op::Add},
    {Rc, Eu, {"365"}, false, B23, O23, "255", zakl, danvy, Op::Set},
    {Rc, Eu, {"365"}, true, No, O23, "320", none, none, Op::RestrictAdd},
    // Reverse charge, customer side.
    {Rc, Dom, {"368"}, false, B23, O23, "320", zakl, danvs, Op::Add},
    {Rc, Dom, {"368"}, false, B5, O5, "325", zakl, danvs, Op::Add},
    {Rc, Dom, {"368"}, false, B23, O23, "240", zakl, danvy, Op::Set},
    {Rc, Dom, {"368"}, false, B5, O5, "245", zakl, danvy, Op::Set},
    {Rc, Dom, {"368"}, true, No, O23, "320", none, none, Op::RestrictAdd},
    {Rc, Dom, {"368"}, true, No, O5, "325", none, none, Op::RestrictAdd},
    // Other supplies on which the recipient declares the tax.
    {Rc, All, {"350"}, false, B23, O23, "320", zakl, danvs, Op::Add},
    {Rc, All, {"350"}, false, B5, O5, "325", zakl, danvs, Op::Add},
    {Rc, All, {"350"}, false, B23, O23, "270", zakl, danvy, Op::Add},
    {Rc, All, {"350"}, false, B5, O5, "275", zakl, danvy, Op::Add},
    {Rc, All, {"350"}, true, No, O23, "320", none, none, Op::RestrictAdd},
    {Rc, All, {"350"}, true, No, O5, "325", none, none, Op::RestrictAdd},
    // Imports; no restricted part.
    {Rc, For, {"340", ""}, false, Amount::ImportBase23, Amount::ImportTax23, "320", none, none, Op::ImportDeduct,
     Rate::Basic},
    {Rc, For, {"340", ""}, false, Amount::ImportBase5, Amount::ImportTax5, "325", none, none, Op::ImportDeduct,
     Rate::Reduced},
    {Rc, For, {"340", ""}, false, Amount::ImportBase23, Amount::ImportTax23, "260", zakl, danvy, Op::ImportDetail},
    {Rc, For, {"340", ""}, false, Amount::ImportBase5, Amount::ImportTax5, "265", zakl, danvy, Op::ImportDetail},
    // Exempt and foreign supplies, and those outside the coefficient.
    {I, Exf, {"410"}, false, Amount::Bases, No, "410", castzapl, none, Op::Set},
    {I, Exf, {"411"}, false, Amount::Bases, No, "411", castzapl, none, Op::Set},
    {I, For, {"430"}, false, Amount::Exported, No, "430", castzapl, none, Op::Set},
    {I, Exf, {"425"}, false, Amount::Bases, No, "425", castzapl, none, Op::Set},
    {I, Exf, {"426"}, false, Amount::Bases, No, "426", castzapl, none, Op::Set},
    {I, Dom, {"428"}, false, Amount::Bases, No, "428", castzapl, none, Op::Set},
    {I, For, {"440"}, false, Amount::Bases, No, "440", castzapl, none, Op::Set},
    {I, Dom, {"520"}, false, Amount::FivePart, No, "520", castzapl, none, Op::Set},
    {I, Dom, {"540"}, false, Amount::FivePart, No, "540", castzapl, none, Op::Set},
    {I, Dom, {"530"}, false, Amount::FivePart, No, "530", castzapl, none, Op::Set},
};
constexpr std::size_t kStepCount = std::size(kSteps);

// The sums of a step's documents.
struct Sums {
  Decimal castka, reduced, castka23, dandph5, dandph23, taxReduced, cast23jcd, cast5jcd, exported;
  Decimal importBase23, importBase5, importTax23, importTax5;

  void add(const VatDocument& d, bool dravoten) {
    castka += d.castka;
    reduced += d.castka5 + d.castkan;
    castka23 += d.castka23;
    dandph5 += d.dandph5;
    dandph23 += d.dandph23;
    taxReduced += d.dandph5 + d.dandphn;
    cast23jcd += d.cast23jcd;
    cast5jcd += d.cast5jcd;
    exported += d.evcastjcd.isZero() ? d.castka : d.evcastjcd;
    if (dravoten) {
      importBase23 += d.castka23 + d.castjcd23z;
      importBase5 += d.castka5 + d.castjcd5z;
      importTax23 += d.cast23jcd + d.dandph23;
      importTax5 += d.cast5jcd + d.dandph5;
    } else {
      importBase23 += d.castka23;
      importBase5 += d.castka5 + d.castkan;
      importTax23 += d.cast23jcd;
      importTax5 += d.cast5jcd;
    }
  }

  // The sum unrounded (a five-part sum is its rounded parts).
  Decimal raw(Amount a) const {
    switch (a) {
      case Amount::None: return Decimal();
      case Amount::Base23: return castka23;
      case Amount::BaseReduced: return reduced;
      case Amount::Tax23: return dandph23;
      case Amount::TaxReduced: return taxReduced;
      case Amount::Own23: return cast23jcd;
      case Amount::Own5: return cast5jcd;
      case Amount::Bases: return castka + reduced + castka23;
      case Amount::Exported: return exported;
      case Amount::FivePart: return R(castka) + R(reduced) + R(castka23) + R(dandph5) + R(dandph23);
      case Amount::ImportBase23: return importBase23;
      case Amount::ImportBase5: return importBase5;
      case Amount::ImportTax23: return importTax23;
      case Amount::ImportTax5: return importTax5;
    }
    return Decimal();
  }
  Decimal rounded(Amount a) const { return R(raw(a)); }
};

bool sameDocuments(const Step& a, const Step& b) {
  return a.book == b.book && a.set == b.set && a.restrictedOnly == b.restrictedOnly &&
         std::equal(a.kinds.begin(), a.kinds.end(), b.kinds.begin(), b.kinds.end(),
                    [](const char* x, const char* y) { return std::strcmp(x, y) == 0; });
}

bool takes(const Step& s, const VatDocument& d, const DocumentSets& sets) {
  if (!sets.in(s.set) || (s.restrictedOnly && !d.kratit)) return false;
  return std::any_of(s.kinds.begin(), s.kinds.end(), [&d](const char* k) { return d.kind == k; });
}

template <std::size_t N>
bool oneOf(const std::string& code, const std::string_view (&codes)[N]) {
  return std::any_of(std::begin(codes), std::end(codes), [&code](std::string_view c) { return code == c; });
}

// Rows whose total is the base with the output tax, and those with the deduction.
constexpr std::string_view kOutputRows[] = {"210", "215", "220", "225", "230", "235", "240", "245",
                                                                 "255", "260", "265", "270", "275", "730", "753"};
constexpr std::string_view kDeductionRows[] = {"310", "315", "320", "325", "390", "750", "754"};

// The lines that the row codes 270 and 275 stand for.
constexpr std::pair<std::string_view, std::string_view> kLineOfCode[] = {{"270", "12"}, {"275", "13"}};

}  // namespace

GridRow* rowOf(ReturnGrid& grid, std::string_view code) {
  for (const auto& [c, line] : kLineOfCode)
    if (code == c) return grid.line(line);
  return grid.code(code);
}

struct LineSums::State {
  LineSettings settings;
  // Steps over the same documents share their sums.
  std::vector<std::size_t> group;  // of each step
  std::vector<std::size_t> first;  // the first step of each group
  std::vector<Sums> sums;          // of each group
};

LineSums::LineSums(const LineSettings& settings) : state_(std::make_unique<State>()) {
  state_->settings = settings;
  for (std::size_t i = 0; i < kStepCount; ++i) {
    std::size_t g = 0;
    while (g < state_->first.size() && !sameDocuments(kSteps[state_->first[g]], kSteps[i])) ++g;
    if (g == state_->first.size()) state_->first.push_back(i);
    state_->group.push_back(g);
  }
  state_->sums.resize(state_->first.size());
}

LineSums::~LineSums() = default;

void LineSums::add(Book book, const VatDocument& d) {
  const DocumentSets sets = setsOf(d);
  if (!sets.all) return;
  for (std::size_t g = 0; g < state_->first.size(); ++g) {
    const Step& s = kSteps[state_->first[g]];
    if (s.book == book && takes(s, d, sets)) state_->sums[g].add(d, state_->settings.dravoten);
  }
}

void LineSums::fill(ReturnGrid& g) const {
  const LineSettings& settings = state_->settings;
  for (GridRow& r : g.rows()) r.zakl = r.danvs = r.danvy = r.danc = Decimal();

  for (std::size_t i = 0; i < kStepCount; ++i) {
    const Step& s = kSteps[i];
    GridRow* r = rowOf(g, s.code);
    if (!r) continue;
    const Sums& x = state_->sums[state_->group[i]];
    const Decimal base = x.rounded(s.base), tax = x.rounded(s.tax);
    switch (s.op) {
      case Op::Set:
        if (s.baseColumn) r->*s.baseColumn = base;
        if (s.taxColumn) r->*s.taxColumn = tax;
        break;
      case Op::Add:
        if (s.baseColumn) r->*s.baseColumn += base;
        if (s.taxColumn) r->*s.taxColumn += tax;
        break;
      case Op::RestrictSet:
        r->danvskr = tax;
        r->danvs -= tax;
        break;
      case Op::RestrictAdd:
        r->danvskr += tax;
        r->danvs -= tax;
        break;
      case Op::ImportDeduct: {
        // Without a base the tax stands for the base at the band's rate.
        const Decimal rate = s.rate == Rate::Basic ? settings.basicRate : settings.reducedRate;
        Decimal b = base;
        if (x.raw(s.base).isZero()) b = rate.isZero() ? Decimal() : R(x.raw(s.tax) / rate * Decimal(100));
        r->zakl += b;
        r->danvs += tax;
        break;
      }
      case Op::ImportDetail:
        if (settings.importDetail) {
          r->zakl = base;
          r->danvy = tax;
        }
        break;
    }
  }

  // Line 50 holds the supplies outside the coefficient without deduction too.
  if (GridRow* l50 = g.code("530"))
    if (const GridRow* l51 = g.code("540")) l50->castzapl += l51->castzapl;

  // Line 46: the deductions in total; line 52: the reduced deduction.
  auto first = [&g](const char* code) -> const GridRow* { return rowOf(g, code); };
  if (GridRow* total = g.code("390")) {
    Decimal zakl, danvs, danvskr;
    for (const char* code : {"310", "315", "340", "320", "325", "370"})
      if (const GridRow* r = first(code)) {
        zakl += r->zakl;
        danvs += r->danvs;
        danvskr += r->danvskr;
      }
    total->zakl = zakl;
    total->danvs = danvs;
    total->danvskr = danvskr;
  }
  if (GridRow* r = g.code("550")) {
    const GridRow* l46 = first("390");
    r->koefic = settings.coefficient;
    r->odpocd = R((l46 ? l46->danvskr : Decimal()) * settings.coefficient);
  }

  // Lines 62 to 65: output tax, deduction and the result.
  auto value = [&first](const char* code, Column c) {
    const GridRow* r = first(code);
    return r ? r->*c : Decimal();
  };
  // Each of lines 1 to 13 once, however the grid shares its codes.
  Decimal output;
  std::vector<const GridRow*> counted;
  for (const char* code :
       {"210", "215", "220", "225", "230", "235", "240", "245", "255", "260", "265", "270", "275"}) {
    const GridRow* r = first(code);
    if (!r || std::find(counted.begin(), counted.end(), r) != counted.end()) continue;
    counted.push_back(r);
    output += r->danvy;
  }
  if (GridRow* r = g.code("730")) r->danvy = output;
  if (GridRow* r = g.code("750"))
    r->danvs = value("390", &GridRow::danvs) + value("550", &GridRow::odpocd) + value("560", &GridRow::odpocd) +
               value("570", &GridRow::odpocd);
  const Decimal l62 = value("730", &GridRow::danvy), l63 = value("750", &GridRow::danvs);
  GridRow* l64 = g.code("753");
  GridRow* l65 = g.code("754");
  if (l62 > l63) {
    if (l64) l64->danvy = l62 - l63;
    if (l65) l65->danvs = Decimal();
  } else {
    if (l64) l64->danvy = Decimal();
    if (l65) l65->danvs = l63 - l62;
  }

  // The totals of the rows written, from their other columns.
  for (GridRow& r : g.rows()) {
    if (r.code.empty()) continue;
    if (oneOf(r.code, kOutputRows) || r.line == "12" || r.line == "13") r.danc = r.zakl + r.danvy;
    if (oneOf(r.code, kDeductionRows)) r.danc = r.zakl + r.danvs;
  }
}

}  // namespace obr::earlier::vat
