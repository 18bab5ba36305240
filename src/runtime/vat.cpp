/*
 * Works out VAT and rounds document totals, keeping the bases and VAT in step with the rounded
 * total. The session form of DPH fetches the rounding setting and hands over to the plain
 * calculation. ZAOKDOKLAD puts the rounding difference into one band and gets that band's VAT back
 * through DPH, so the bases, VAT and rates must be in the shared values before the call.
 */
#include "runtime/vat.h"

namespace obr {

namespace {

bool includesVat(std::string_view kind) { return !kind.empty() && (kind.front() == 'S' || kind.front() == 's'); }

Decimal roundingSetting(const Session& s) {
  const Value& v = s.values().get("qzaokc");
  return v.isNumber() ? v.number() : Decimal(2);
}

}  // namespace

Decimal DPH(Decimal amount, std::string_view kind, Decimal rate, Decimal qzaokc) {
  // The VAT is amount × factor ÷ divisor, exact until its one rounding.
  Decimal factor = rate, divisor = Decimal(100);
  if (includesVat(kind)) {
    const Decimal base = Decimal(100) + rate;
    if (base.isZero()) return Decimal();
    // For 121 at 21 per cent the coefficient is 0.173553719 and the product 20.999999999, which
    // the final rounding makes 21.00.
    factor = (rate / base).round(9);
    divisor = Decimal(1);
  }
  if (qzaokc == Decimal(1)) {
    // A VAT of 2.01 becomes 2.05 and so 2.1, while 2.00 becomes 2.04 and stays 2.0.
    const Decimal nudge = Decimal::fromUnits(4, 2);
    return Decimal::mulDiv(amount, factor, divisor, 1, amount.sign() > 0 ? nudge : -nudge);
  }
  return Decimal::mulDiv(amount, factor, divisor, 2);
}

Decimal DPH(Session& s, Decimal amount, std::string_view kind, Decimal rate) {
  return DPH(amount, kind, rate, roundingSetting(s));
}

Decimal ZAOKDOKLAD(Session& s, Decimal total) {
  SharedValues& v = s.values();
  if (v.get("qzaokc").isNull()) v.set("qzaokc", Decimal(2));

  if (total == total.round(0) || v.number("qzaokdokl") != Decimal(2)) {
    v.set("qhalere", Decimal());
    return total;
  }

  const Decimal rounded = total.round(0);
  const Decimal difference = rounded - total.round(2);
  v.set("qhalere", difference);

  struct Band {
    const char* base;
    const char* vat;
    const char* rate;
  };
  static constexpr Band kVatBands[] = {
      {"qzaklad2", "qdph2", "qsazba2"},
      {"qzaklad1", "qdph1", "qsazba1"},
      {"qzakladn", "qdphn", "qsazban"},
  };
  for (const Band& b : kVatBands) {
    const Decimal base = v.number(b.base);
    if (base.isZero()) continue;
    const Decimal oldVat = v.number(b.vat);
    // A total of 121.40 made of 100.33 and 21.07 at 21 per cent has a difference of -0.40: the
    // band total is 121.00, the new VAT 21.00 and the new base 100.00.
    const Decimal bandTotal = base + oldVat + difference;
    const Decimal newVat = oldVat.isZero() ? Decimal() : DPH(s, bandTotal, "S", v.number(b.rate));
    v.set(b.vat, newVat);
    v.set(b.base, bandTotal - newVat);
    return rounded;
  }
  if (!v.number("qzaklad0").isZero()) v.set("qzaklad0", v.number("qzaklad0") + difference);
  return rounded;
}

}  // namespace obr
