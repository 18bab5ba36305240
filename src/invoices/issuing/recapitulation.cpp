/*
 * Turns the lines of an issued document into VAT sums per band, in crowns and, at a foreign rate,
 * in the currency too. Index 0 to 3 is the basic, reduced, second reduced and exempt band
 * throughout. fazaokza() sums the lines, rounds if the settings ask for it, converts and
 * publishes, in that order; roundDocument() starts from the values published before, not from the
 * lines. Both round through one helper that passes the bands to ZAOKDOKLAD in the shared values
 * and reads them back from there.
 */
#include "invoices/issuing/recapitulation.h"

#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::invoices {

namespace {

// A value that holds no number gives the fallback, while a stored 0 comes back as 0.
Decimal numberOf(const SharedValues& v, std::string_view name, Decimal fallback) {
  const Value& x = v.get(name);
  return x.isNumber() ? x.number() : fallback;
}

void sums(codelists::Recapitulation& r) {
  r.baseSum = r.base[0] + r.base[1] + r.base[2] + r.base[3];
  r.vatSum = r.vat[0] + r.vat[1] + r.vat[2];
  r.totalSum = r.total[0] + r.total[1] + r.total[2] + r.total[3];
}

// Each VAT band's total its base plus its VAT, the exempt total its base.
void totalsFromBands(codelists::Recapitulation& r) {
  for (std::size_t b = 0; b < 3; ++b) r.total[b] = r.base[b] + r.vat[b];
  r.total[3] = r.base[3];
  sums(r);
}

// ZAOKDOKLAD over the bands, with `qzaokdokl` as given for the call.
Decimal roundBands(Session& s, codelists::Recapitulation& r, const Value& qzaokdokl) {
  SharedValues& v = s.values();
  v.set("qzaklad2", r.base[0]);
  v.set("qdph2", r.vat[0]);
  v.set("qzaklad1", r.base[1]);
  v.set("qdph1", r.vat[1]);
  v.set("qzakladn", r.base[2]);
  v.set("qdphn", r.vat[2]);
  v.set("qzaklad0", r.base[3]);
  // The rounding works on the band rates under its own names.
  const codelists::BandRates rates = codelists::BandRates::of(v);
  v.set("qsazba2", rates.basic);
  v.set("qsazba1", rates.reduced);
  v.set("qsazban", rates.secondReduced);
  // The setting is replaced for this one call and put back after it, so later calls find the
  // configured value again.
  const Value kept = v.get("qzaokdokl");
  v.set("qzaokdokl", qzaokdokl);
  // The amount to round is built from baseSum and vatSum, so both have to be current before this
  // helper is called.
  ZAOKDOKLAD(s, r.baseSum + r.vatSum);
  v.set("qzaokdokl", kept);
  r.base[0] = v.number("qzaklad2");
  r.vat[0] = v.number("qdph2");
  r.base[1] = v.number("qzaklad1");
  r.vat[1] = v.number("qdph1");
  r.base[2] = v.number("qzakladn");
  r.vat[2] = v.number("qdphn");
  r.base[3] = v.number("qzaklad0");
  totalsFromBands(r);
  return v.number("qhalere");
}

void publish(SharedValues& v, const FullRecap& f) {
  codelists::publishRecapitulation(v, f.czk);
  for (std::size_t b = 0; b < 4; ++b) {
    v.set(kCurrencyBaseNames[b], f.currencyBase[b]);
    v.set(kCurrencyTotalNames[b], f.currencyTotal[b]);
  }
  v.set("qzazdphc", f.currencyBaseSum);
  v.set("qcelkezc", f.currencyTotalSum);
  v.set("qhalere", f.halere);
}

codelists::Recapitulation fromValues(const SharedValues& v) {
  codelists::Recapitulation r;
  for (std::size_t b = 0; b < 4; ++b) {
    r.base[b] = v.number(kBaseNames[b]);
    r.total[b] = v.number(kTotalNames[b]);
  }
  for (std::size_t b = 0; b < 3; ++b) r.vat[b] = v.number(kVatNames[b]);
  sums(r);
  return r;
}

}  // namespace

RecapSettings RecapSettings::of(const SharedValues& v, std::string_view formOfPayment) {
  RecapSettings s;
  s.rules = codelists::RecapRules::of(v);
  s.rounding = text::upper(formOfPayment).find("HOTO") != std::string::npos || v.logical("Qzaokfakt");
  // Without a number the rate is 1, which foreign() takes for crowns just as it does 0; the
  // divisions by the rate are therefore never reached with 0.
  s.rate = numberOf(v, "Qkurzh", Decimal(1));
  s.fakvkc = numberOf(v, "QFAKVKC", Decimal(1)) == Decimal(2) ? 2 : 1;
  return s;
}

FullRecap fazaokza(Session& s, db::Table& fsoub) {
  std::string formau;
  if (db::Table* faktury = s.data().find("faktury"); faktury && !faktury->eof()) formau = faktury->text("formau");
  return fazaokza(s, fsoub, RecapSettings::of(s.values(), formau));
}

FullRecap fazaokza(Session& s, db::Table& fsoub, const RecapSettings& settings) {
  SharedValues& v = s.values();
  FullRecap f;
  f.czk = codelists::bandSums(fsoub, settings.rules);
  if (settings.rounding) {
    // Amounts in a currency are never rounded to whole crowns.
    const bool currencyLines = settings.foreign() && settings.fakvkc == 2;
    f.halere = roundBands(s, f.czk, currencyLines ? Value(Decimal(0)) : v.get("qzaokdokl"));
  }
  if (settings.foreign()) {
    codelists::Recapitulation& r = f.czk;
    const Decimal rate = settings.rate;
    if (settings.fakvkc == 1) {
      // Lines in crowns: base 1000 with VAT 210 at rate 25 gives 40.00 and a total of 1210 / 25 =
      // 48.40. The total is converted by itself, not added up from rounded parts.
      totalsFromBands(r);
      for (std::size_t b = 0; b < 4; ++b) {
        f.currencyBase[b] = (r.base[b] / rate).round(2);
        f.currencyTotal[b] = (r.total[b] / rate).round(2);
      }
    } else {
      // Lines in the currency: their amounts must be copied out before the bands are overwritten
      // with crowns. Base 100.10 at rate 25.125 becomes 2515.01, VAT 21.02 becomes 528.13, and the
      // crown total is their sum, 3043.14.
      for (std::size_t b = 0; b < 4; ++b) {
        f.currencyBase[b] = r.base[b];
        f.currencyTotal[b] = r.base[b] + (b < 3 ? r.vat[b] : Decimal());
      }
      for (std::size_t b = 0; b < 4; ++b) r.base[b] = (r.base[b] * rate).round(2);
      for (std::size_t b = 0; b < 3; ++b) r.vat[b] = (r.vat[b] * rate).round(2);
      totalsFromBands(r);
    }
    for (std::size_t b = 0; b < 4; ++b) {
      f.currencyBaseSum += f.currencyBase[b];
      f.currencyTotalSum += f.currencyTotal[b];
    }
  }
  // For a document in crowns the currency sums are still 0 here, so publishing also wipes those of
  // an earlier foreign document.
  publish(v, f);
  for (const char* scratch : {"qTEXT", "qNAZEV", "qRETEZ"}) v.set(scratch, std::string(30, ' '));
  v.set("qCISDOKL", std::string(6, ' '));
  fsoub.goTop();
  return f;
}

Decimal roundDocument(Session& s, db::Table& fsoub, const std::string& vazkli) {
  SharedValues& v = s.values();
  FullRecap f;
  f.czk = fromValues(v);
  f.halere = roundBands(s, f.czk, v.get("qzaokdokl"));
  // The currency values stay as the last recapitulation left them.
  for (std::size_t b = 0; b < 4; ++b) {
    f.currencyBase[b] = v.number(kCurrencyBaseNames[b]);
    f.currencyTotal[b] = v.number(kCurrencyTotalNames[b]);
  }
  f.currencyBaseSum = v.number("qzazdphc");
  f.currencyTotalSum = v.number("qcelkezc");
  publish(v, f);
  fsoub.appendBlank();
  fsoub.set("text", std::string("zaokrouhlení"));
  fsoub.set("mj", std::string(3, ' '));
  fsoub.set("typ", std::string("P"));
  fsoub.set("cislo", std::string(8, ' '));
  fsoub.set("vazkli", vazkli);
  fsoub.set("sazba", Decimal(0));
  fsoub.set("mnozstvi", Decimal(1));
  // The quantity is 1, so unit price, discounted price, base and total are all the same amount.
  for (const char* amount : {"cenamj", "cenaposl", "cena", "celkem"}) fsoub.set(amount, f.halere);
  return f.halere;
}

Decimal roundBands(Session& s, codelists::Recapitulation& r) {
  // The bands may come in without sums, and the helper rounds what the sums say.
  totalsFromBands(r);
  return roundBands(s, r, s.values().get("qzaokdokl"));
}

}  // namespace obr::invoices
