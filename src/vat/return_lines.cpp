#include "vat/return_lines.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "runtime/text.h"

namespace obr::vat {

// ---- the grid ---------------------------------------------------------------

ReturnGrid ReturnGrid::read(db::Table& t) {
  ReturnGrid g;
  const int sloup = t.field("sloup"), sloup1 = t.field("sloup1"), zakl = t.field("zakl"), danvs = t.field("danvs"),
            danvy = t.field("danvy"), danc = t.field("danc"), danvskr = t.field("danvskr"),
            castzapl = t.field("castzapl"), koefic = t.field("koefic"), odpocd = t.field("odpocd");
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    const db::Row r = t.row();
    GridRow row;
    row.recno = t.recno();
    row.code = std::string(text::trim(r.text(sloup)));
    row.line = std::string(text::trim(r.text(sloup1)));
    row.zakl = r.number(zakl);
    row.danvs = r.number(danvs);
    row.danvy = r.number(danvy);
    row.danc = r.number(danc);
    row.danvskr = r.number(danvskr);
    row.castzapl = r.number(castzapl);
    row.koefic = r.number(koefic);
    row.odpocd = r.number(odpocd);
    g.rows_.push_back(std::move(row));
  }
  t.goTop();
  return g;
}

void ReturnGrid::write(db::Table& t) const {
  const char* const names[] = {"zakl", "danvs", "danvy", "danc", "danvskr", "castzapl", "koefic", "odpocd"};
  for (const GridRow& row : rows_) {
    if (!t.go(row.recno)) continue;
    const Decimal values[] = {row.zakl, row.danvs, row.danvy, row.danc, row.danvskr, row.castzapl, row.koefic,
                              row.odpocd};
    for (std::size_t i = 0; i < std::size(names); ++i)
      if (t.number(names[i]) != values[i]) t.set(names[i], values[i]);
  }
  if (t.buffered() && t.hasChanges()) {
    db::CommitResult r = t.commit();
    if (!r) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  }
  t.goTop();
}

GridRow* ReturnGrid::line(std::string_view number) {
  for (GridRow& r : rows_)
    if (r.line == number) return &r;
  return nullptr;
}

GridRow* ReturnGrid::code(std::string_view code) {
  for (GridRow& r : rows_)
    if (r.code == code) return &r;
  return nullptr;
}

// ---- the document steps -----------------------------------------------------

namespace {

Decimal R(Decimal x) { return x.round(0); }

enum class Region { Any, Domestic, Eu, Third };

enum class Effect {
  Output,              // domestic supplies: base and output tax of two lines
  SelfAssessed,        // tax the firm assesses itself: output lines, and the deduction on lines 43/44
  Import,              // the same, the base worked out from the tax when it is missing
  Restricted,          // moves the restricted documents' self-assessed tax on 43/44 to danvskr
  Input,               // domestic purchases: base and deduction of lines 40/41
  RestrictedInput,     // moves the restricted documents' tax on 40/41 to danvskr
  CustomsImport,       // import whose tax the customs office assessed: both rows of line 42
  SupplyValue,         // supplies without tax: the bases together
  ExportValue,         // exports: the customs amount, or the exempt base without one
  OutsideCoefficient,  // supplies left out of the coefficient: bases and the two main taxes
};

// A line of the grid, by its number or, where the line has two rows, by the row code.
struct Target {
  const char* line = nullptr;
  const char* code = nullptr;
  explicit operator bool() const { return line != nullptr; }
};

struct Step {
  Book book;
  Region region;
  std::initializer_list<const char*> kinds;  // "" is the blank kind
  bool restrictedOnly;                       // only documents flagged kratit
  Effect effect;
  Target basic;
  Target reduced;
};

// In the order the lines are filled.
const Step kSteps[] = {
    {Book::Issued, Region::Domestic, {""}, false, Effect::Output, {"1"}, {"2"}},
    {Book::Received, Region::Eu, {"320"}, false, Effect::SelfAssessed, {"3"}, {"4"}},
    {Book::Received, Region::Eu, {"320"}, true, Effect::Restricted, {"43"}, {"44"}},
    {Book::Received, Region::Eu, {"330"}, false, Effect::SelfAssessed, {"5"}, {"6"}},
    {Book::Received, Region::Eu, {"330"}, true, Effect::Restricted, {"43"}, {"44"}},
    {Book::Received, Region::Third, {"340", ""}, false, Effect::Import, {"7"}, {"8"}},
    // An import of blank kind that is restricted gives up its tax on 43/44
    // like the acquisitions do; kinds 340 and 341 have no restricted part.
    {Book::Received, Region::Third, {""}, true, Effect::Restricted, {"43"}, {"44"}},
    {Book::Received, Region::Eu, {"365"}, false, Effect::SelfAssessed, {"9"}, {}},
    {Book::Received, Region::Eu, {"365"}, true, Effect::Restricted, {"43"}, {}},
    {Book::Received, Region::Domestic, {"368"}, false, Effect::SelfAssessed, {"10"}, {"11"}},
    {Book::Received, Region::Domestic, {"368"}, true, Effect::Restricted, {"43"}, {"44"}},
    {Book::Received, Region::Any, {"350"}, false, Effect::SelfAssessed, {"12"}, {"13"}},
    {Book::Received, Region::Any, {"350"}, true, Effect::Restricted, {"43"}, {"44"}},
    {Book::Issued, Region::Eu, {"410"}, false, Effect::SupplyValue, {"20"}, {}},
    {Book::Issued, Region::Eu, {"411"}, false, Effect::SupplyValue, {"21"}, {}},
    {Book::Issued, Region::Third, {"430"}, false, Effect::ExportValue, {"22"}, {}},
    {Book::Issued, Region::Eu, {"425"}, false, Effect::SupplyValue, {"23"}, {}},
    {Book::Issued, Region::Eu, {"426"}, false, Effect::SupplyValue, {"24"}, {}},
    {Book::Issued, Region::Domestic, {"428"}, false, Effect::SupplyValue, {"25"}, {}},
    {Book::Issued, Region::Any, {"440"}, false, Effect::SupplyValue, {"26"}, {}},
    {Book::Received, Region::Any, {"347"}, false, Effect::SupplyValue, {"30"}, {}},
    {Book::Issued, Region::Any, {"427"}, false, Effect::SupplyValue, {"31"}, {}},
    {Book::Received, Region::Domestic, {""}, false, Effect::Input, {"40"}, {"41"}},
    // Over the documents of the line before, so that no tax leaves 40/41 that was never on them.
    {Book::Received, Region::Domestic, {""}, true, Effect::RestrictedInput, {"40"}, {"41"}},
    {Book::Received, Region::Third, {"341"}, false, Effect::CustomsImport, {"42", "340"}, {"42", "345"}},
    {Book::Issued, Region::Any, {"530"}, false, Effect::SupplyValue, {"50"}, {}},
    {Book::Issued, Region::Any, {"520"}, false, Effect::OutsideCoefficient, {"51", "520"}, {}},
    {Book::Issued, Region::Any, {"540"}, false, Effect::OutsideCoefficient, {"51", "540"}, {}},
};
constexpr std::size_t kStepCount = std::size(kSteps);

// The sums a step may need over its documents.
struct Sums {
  Decimal base23, base5;          // castka23; castka5 + castkan
  Decimal tax23, tax5;            // dandph23; dandph5 + dandphn
  Decimal own23, own5, ownSecond; // cast23jcd; cast5jcd; castnjcd
  Decimal exempt;                 // castka
  Decimal bases;                  // castka + castka5 + castkan + castka23
  Decimal exported;               // evcastjcd, or castka without it
  Decimal reducedTax, basicTax;   // dandph5; dandph23

  void add(const VatDocument& d) {
    base23 += d.castka23;
    base5 += d.castka5 + d.castkan;
    tax23 += d.dandph23;
    tax5 += d.dandph5 + d.dandphn;
    own23 += d.cast23jcd;
    own5 += d.cast5jcd;
    ownSecond += d.castnjcd;
    exempt += d.castka;
    bases += d.castka + d.castka5 + d.castkan + d.castka23;
    exported += d.evcastjcd.isZero() ? d.castka : d.evcastjcd;
    reducedTax += d.dandph5;
    basicTax += d.dandph23;
  }
  // The self-assessed tax of both reduced bands, as B5 holds both bases.
  Decimal ownReduced() const { return own5 + ownSecond; }
};

bool inRegion(const VatDocument& d, Region r) {
  switch (r) {
    case Region::Any: return d.any;
    case Region::Domestic: return d.domestic;
    case Region::Eu: return d.eu;
    case Region::Third: return d.third;
  }
  return false;
}

bool takes(const Step& s, const VatDocument& d) {
  if (!inRegion(d, s.region)) return false;
  if (s.restrictedOnly && !d.kratit) return false;
  return std::any_of(s.kinds.begin(), s.kinds.end(), [&d](const char* k) { return d.kind == k; });
}

// The base a tax stands for at a rate; 0 without a rate to divide by.
Decimal baseOfTax(Decimal tax, Decimal rate) {
  if (rate.isZero()) return Decimal();
  return tax * Decimal(100) / rate;
}

class Filler {
 public:
  Filler(ReturnGrid& g, const ReturnSettings& settings) : g_(g), settings_(settings) {}

  void apply(const Step& s, const Sums& x) {
    switch (s.effect) {
      case Effect::Output:
        set(s.basic, R(x.base23), &GridRow::danvy, R(x.tax23));
        set(s.reduced, R(x.base5), &GridRow::danvy, R(x.tax5));
        break;
      case Effect::SelfAssessed:
      case Effect::Import: {
        Decimal base23 = R(x.base23), base5 = R(x.base5);
        if (s.effect == Effect::Import) {
          if (x.base23.isZero()) base23 = R(baseOfTax(x.own23, settings_.basicRate));
          if (x.base5.isZero()) {
            Decimal second = settings_.secondRate == Decimal(99) ? Decimal() : settings_.secondRate;
            base5 = R(baseOfTax(x.own5, settings_.reducedRate) + baseOfTax(x.ownSecond, second));
          }
        }
        deduct("43", base23, R(x.own23));
        set(s.basic, base23, &GridRow::danvy, R(x.own23));
        if (s.reduced) {
          deduct("44", base5, R(x.ownReduced()));
          set(s.reduced, base5, &GridRow::danvy, R(x.ownReduced()));
        }
        break;
      }
      case Effect::Restricted:
        restrict(s.basic, R(x.own23));
        if (s.reduced) restrict(s.reduced, R(x.ownReduced()));
        break;
      case Effect::Input:
      case Effect::CustomsImport:
        set(s.basic, R(x.base23), &GridRow::danvs, R(x.tax23));
        set(s.reduced, R(x.base5), &GridRow::danvs, R(x.tax5));
        break;
      case Effect::RestrictedInput:
        restrict(s.basic, R(x.tax23));
        restrict(s.reduced, R(x.tax5));
        break;
      case Effect::SupplyValue:
        if (GridRow* r = row(s.basic)) r->castzapl = R(x.bases);
        break;
      case Effect::ExportValue:
        if (GridRow* r = row(s.basic)) r->castzapl = R(x.exported);
        break;
      case Effect::OutsideCoefficient:
        if (GridRow* r = row(s.basic))
          r->castzapl = R(x.exempt) + R(x.base5) + R(x.base23) + R(x.reducedTax) + R(x.basicTax);
        break;
    }
  }

  GridRow* row(Target t) {
    if (!t) return nullptr;
    return t.code ? g_.code(t.code) : g_.line(t.line);
  }

 private:
  void set(Target t, Decimal base, Decimal GridRow::*tax, Decimal value) {
    if (GridRow* r = row(t)) {
      r->zakl = base;
      r->*tax = value;
    }
  }
  void deduct(const char* line, Decimal base, Decimal tax) {
    if (GridRow* r = g_.line(line)) {
      r->zakl += base;
      r->danvs += tax;
    }
  }
  void restrict(Target t, Decimal tax) {
    if (GridRow* r = row(t)) {
      r->danvskr += tax;
      r->danvs -= tax;
    }
  }

  ReturnGrid& g_;
  const ReturnSettings& settings_;
};

bool oneOf(const std::string& code, std::initializer_list<const char*> codes) {
  return std::any_of(codes.begin(), codes.end(), [&code](const char* c) { return code == c; });
}

}  // namespace

struct ReturnLineSums::State {
  std::array<Sums, kStepCount> sums{};
};

ReturnLineSums::ReturnLineSums() : state_(std::make_unique<State>()) {}
ReturnLineSums::~ReturnLineSums() = default;

void ReturnLineSums::add(Book book, const VatDocument& d) {
  for (std::size_t i = 0; i < kStepCount; ++i)
    if (kSteps[i].book == book && takes(kSteps[i], d)) state_->sums[i].add(d);
}

void computeReturnLines(ReturnGrid& g, const std::vector<VatDocument>& received, const std::vector<VatDocument>& issued,
                        const ReturnSettings& settings) {
  ReturnLineSums sums;
  for (const VatDocument& d : received) sums.add(Book::Received, d);
  for (const VatDocument& d : issued) sums.add(Book::Issued, d);
  sums.fill(g, settings);
}

void ReturnLineSums::fill(ReturnGrid& g, const ReturnSettings& settings) const {
  for (GridRow& r : g.rows()) r.zakl = r.danvs = r.danvy = r.danc = Decimal();
  // The restricted parts start from nothing on every run.
  for (const char* line : {"40", "41", "43", "44"})
    if (GridRow* r = g.line(line)) r->danvskr = Decimal();

  const std::array<Sums, kStepCount>& sums = state_->sums;
  Filler fill(g, settings);
  for (std::size_t i = 0; i < kStepCount; ++i) fill.apply(kSteps[i], sums[i]);

  // Base plus tax: output tax on lines 1 to 13, the whole input tax (before
  // the restricted part was moved) on 40, 41, 43 and 44.
  for (GridRow& r : g.rows()) {
    if (r.line.empty()) continue;
    const int n = std::atoi(r.line.c_str());
    if (n >= 1 && n <= 13) r.danc = r.zakl + r.danvy;
    if (oneOf(r.line, {"40", "41", "43", "44"})) r.danc = r.zakl + r.danvs + r.danvskr;
  }

  // Line 46: the deductions of lines 40 to 45.
  if (GridRow* total = g.line("46")) {
    Decimal zakl, danvs, danvskr;
    for (const GridRow& r : g.rows())
      if (oneOf(r.code, {"310", "315", "340", "345", "320", "325", "370"})) {
        zakl += r.zakl;
        danvs += r.danvs;
        danvskr += r.danvskr;
      }
    total->zakl = zakl;
    total->danvs = danvs;
    total->danvskr = danvskr;
  }
  GridRow* l46 = g.line("46");
  if (GridRow* r = g.line("52")) {
    r->koefic = settings.coefficient;
    r->odpocd = R((l46 ? l46->danvskr : Decimal()) * settings.coefficient);
  }
  auto value = [&g](const char* line, Decimal GridRow::*column) {
    GridRow* r = g.line(line);
    return r ? r->*column : Decimal();
  };
  GridRow* l62 = g.line("62");
  if (l62) {
    Decimal output;
    for (const GridRow& r : g.rows())
      if (oneOf(r.code, {"210", "215", "220", "225", "230", "235", "240", "245", "255", "260", "265"}))
        output += r.danvy;
    l62->danvy = output - value("61", &GridRow::danvy);
  }
  GridRow* l63 = g.line("63");
  if (l63)
    l63->danvs = value("46", &GridRow::danvs) + value("52", &GridRow::odpocd) + value("53", &GridRow::odpocd) +
                 value("60", &GridRow::odpocd);
  const Decimal difference = value("62", &GridRow::danvy) - value("63", &GridRow::danvs);
  GridRow* l64 = g.line("64");
  GridRow* l65 = g.line("65");
  if (difference > Decimal()) {
    if (l64) l64->danvy = difference;
    if (l65) l65->danvs = Decimal();
  } else {
    if (l64) l64->danvy = Decimal();
    if (l65) l65->danvs = -difference;
  }
}

}  // namespace obr::vat
