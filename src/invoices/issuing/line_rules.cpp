/*
 * Computes one invoice line's base, gross and unit price from one another as the dialog's fields
 * are left or entered. A Line is copied out of the work table, edited inside LineEdit and copied
 * back by storeLine, so the row stays untouched until then. LineEdit remembers the base and rate
 * its gross stands for, and write and finish recompute the gross when that pair has changed. A
 * counter shared by open, numberLeft, baseLeft and grossLeft decides whether the focus returns to
 * the base.
 */
#include "invoices/issuing/line_rules.h"

#include <utility>

#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::invoices {

namespace {

// A value that is not a number gives the fallback, so qmain then counts as 0 and qzaokc as 2.
Decimal numberOf(const SharedValues& v, std::string_view name, Decimal fallback) {
  const Value& x = v.get(name);
  return x.isNumber() ? x.number() : fallback;
}

}  // namespace

Line readLine(const db::Table& t) {
  Line l;
  if (t.eof()) return l;
  l.cislo = t.text("cislo");
  l.text = t.text("text");
  l.mj = t.text("mj");
  l.typ = t.text("typ");
  l.mnozstvi = t.number("mnozstvi");
  l.cenamj = t.number("cenamj");
  l.sleva = t.number("sleva");
  l.cenaposl = t.number("cenaposl");
  l.cena = t.number("cena");
  l.sazba = t.number("sazba");
  l.celkem = t.number("celkem");
  return l;
}

void storeLine(db::Table& t, const Line& l) {
  t.set("cislo", l.cislo);
  t.set("text", l.text);
  t.set("mj", l.mj);
  t.set("typ", l.typ);
  t.set("mnozstvi", l.mnozstvi);
  t.set("cenamj", l.cenamj);
  t.set("sleva", l.sleva);
  t.set("cenaposl", l.cenaposl);
  t.set("cena", l.cena);
  t.set("sazba", l.sazba);
  t.set("celkem", l.celkem);
}

LineSettings LineSettings::of(const SharedValues& v) {
  LineSettings s;
  s.rates = codelists::BandRates::of(v);
  s.discounts = v.logical("QRABATNAPO");
  s.withoutVat = v.logical("QBEZD");
  s.kruv = numberOf(v, "qmain", Decimal()) == Decimal(368);
  s.qzaokc = numberOf(v, "qzaokc", Decimal(2));
  return s;
}

std::string invalidRateText(Decimal rate) { return "Sazba DPH " + rate.toString(2) + " není platná "; }

LineEdit::LineEdit(Line line, LineSettings settings) : line_(std::move(line)), settings_(std::move(settings)) {
  grossFresh();
}

void LineEdit::open(bool addMode, bool foreignBlock) {
  napln_ = 0;
  if (addMode && !foreignBlock) line_.sazba = settings_.rates.basic;
  // What the line holds when the dialog opens is what the user sees: a
  // stored line's gross stands until its base or rate is changed.
  grossFresh();
}

void LineEdit::grossFresh() { grossFor_ = std::make_pair(line_.cena, line_.sazba); }

bool LineEdit::grossStale() const { return !grossFor_ || *grossFor_ != std::make_pair(line_.cena, line_.sazba); }

void LineEdit::quantityAtLeastOne() {
  if (line_.mnozstvi.isZero()) line_.mnozstvi = 1;
}

// Inverse of quantityLeft: a base of 500 for 2000 pieces priced per thousand gives 500 * 1000 /
// 2000 = 250.00. The quantity is raised from 0 to 1 first because it is the divisor.
void LineEdit::unitPriceFromBase() {
  quantityAtLeastOne();
  const Decimal base = codelists::perThousand(line_.mj) ? line_.cena * Decimal(1000) : line_.cena;
  line_.cenamj = (base / line_.mnozstvi).round(2);
}

void LineEdit::numberLeft() { napln_ = 0; }

void LineEdit::unitPriceLeft() {
  quantityAtLeastOne();
  if (!settings_.discounts) line_.cenaposl = line_.cenamj;
}

std::optional<std::string> LineEdit::discountLeft() {
  if (!settings_.rates.valid(line_.sazba)) return codelists::invalidRateMessage(line_.sazba);
  // The discount is a percentage: a price of 200 with a discount of 10 gives 180.00.
  line_.cenaposl = (line_.cenamj - line_.sleva * line_.cenamj / Decimal(100)).round(2);
  return std::nullopt;
}

void LineEdit::quantityLeft() {
  if (codelists::perThousand(line_.mj))
    line_.cena = (line_.mnozstvi * line_.cenaposl / Decimal(1000)).round(2);
  else
    line_.cena = (line_.mnozstvi * line_.cenaposl).round(2);
}

void LineEdit::baseLeft() { ++napln_; }

std::optional<std::string> LineEdit::rateLeft() {
  if (!settings_.rates.valid(line_.sazba)) return invalidRateText(line_.sazba);
  return std::nullopt;
}

void LineEdit::grossEntered() {
  line_.celkem = settings_.withoutVat ? line_.cena
                                      : line_.cena + DPH(line_.cena, "", line_.sazba, settings_.qzaokc);
  grossFresh();
}

bool LineEdit::grossLeft() {
  quantityAtLeastOne();
  if (line_.celkem != line_.cena) {
    // With "S" the VAT is taken out of the gross instead of being added to a base.
    const Decimal contained = DPH(line_.celkem, "S", line_.sazba, settings_.qzaokc);
    const Decimal net = line_.celkem - contained;
    if (!settings_.kruv)
      line_.cena = net.round(2);
    else if (!((line_.cena - net.round(2)).abs() < Decimal(1)))
      line_.cena = net.round(1);
  }
  unitPriceFromBase();
  // The gross as it stands now belongs to the base it gave.
  grossFresh();
  return napln_ == 0;
}

void LineEdit::priceTaken(Decimal rate) {
  line_.sazba = rate;
  quantityAtLeastOne();
  line_.cenaposl = settings_.discounts
                       ? (line_.cenamj - line_.sleva * line_.cenamj / Decimal(100)).round(2)
                       : line_.cenamj;
}

void LineEdit::write() {
  // Comes before the kind is chosen, since a priced line whose gross is still 0 would otherwise
  // become "T".
  if (grossStale()) grossEntered();
  line_.typ = line_.celkem.isZero() ? "T" : "P";
  unitPriceFromBase();
}

bool LineEdit::finish() {
  // Brought up to date before the test for emptiness, so a line without text that has a base is
  // not reported for deletion.
  if (grossStale()) grossEntered();
  if (text::trim(line_.text).empty() && line_.celkem.isZero()) return true;
  line_.typ = line_.celkem.isZero() ? "T" : "P";
  return false;
}

}  // namespace obr::invoices
