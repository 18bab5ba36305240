/*
 * Opens a payment line in foreign currency from an invoice, recalculates it as fields are left,
 * and saves it. Opening adds accounts, a text for the difference and, at one customer, group codes
 * to what the current edition's opening returns. The handlers for paid, rate and crowns each end
 * in deriveDifference, so what depends on the difference follows the latest input. The group codes
 * travel in the session's shared values from opening to saving, not in the line itself.
 */
#include "earlier/bank/currency_line.h"

#include "data/open.h"
#include "runtime/field_text.h"
#include "runtime/text.h"

namespace obr::earlier::bank {

namespace {

using obr::bank::Purpose;

// The product is kept to two places: rate 24.50 and amount 100.00 give 2450.00.
Decimal crowns(Decimal rate, Decimal amount) { return Decimal::mulDiv(rate, amount, Decimal(1), 2); }

// The difference by the rates, where the invoice has a currency amount.
void differenceByRates(CurrencyLine& l) {
  // Invoice rate 25.00, payment rate 24.50 and 100.00 paid give +50.00; a payment rate above the
  // invoice's gives a negative amount.
  if (l.hasForeignAmount() && l.rate != l.invoiceRate) l.difference = crowns(l.invoiceRate - l.rate, l.paid);
}

constexpr std::pair<const char*, const char*> kGroupCodes[] = {
    {"qare9", "are9"}, {"qco16", "co16"}, {"qpgc28", "pgc28"}, {"qdc8", "dc8"}, {"qdc8dal", "dc8dal"}};

}  // namespace

std::optional<CurrencyLine> openEarlierCurrencyLine(Session& s, Purpose purpose) {
  SharedValues& v = s.values();
  const int customer = data::customerNumber(s);
  const bool ivb = customer == obr::bank::kCustomerIvb;
  // Blanked before opening, so that codes of an earlier invoice do not stay when no journal row is
  // found below.
  if (ivb) {
    v.set("qdc8", std::string(2, ' '));
    v.set("qdc8a", std::string(2, ' '));
    v.set("qdc8dal", std::string(2, ' '));
    v.set("qare9", std::string(6, ' '));
    v.set("qco16", std::string(2, ' '));
    v.set("qpgc28", std::string(3, ' '));
  }
  std::optional<CurrencyLine> line = obr::bank::openCurrencyLine(s, purpose, false);
  if (!line) return line;
  CurrencyLine& l = *line;
  const bool own = customer == obr::bank::kCustomerFesk || customer == obr::bank::kCustomerLomdar;
  l.lossAccount = own ? obr::bank::kExchangeLoss : kLoss;
  l.gainAccount = own ? obr::bank::kExchangeGain : kGain;
  v.set("qmddph", l.lossAccount);
  v.set("qdaldph", l.gainAccount);
  db::Table* book = obr::bank::invoiceBook(s, purpose);
  const bool foreignBlock = std::string(text::trim(book->text("blok"))).starts_with('2');
  const std::string prefix = purpose == Purpose::Received ? (foreignBlock ? "DZ" : "FD") : (foreignBlock ? "OZ" : "FO");
  // With purpose Received, blok "21" and porci 57 the text begins "DZ57-"; a porci that does not
  // convert to an integer counts as 0.
  const long long number = book->number("porci").toInt64().value_or(0);
  l.differenceText = prefix + std::to_string(number) + "-" + "  kurzový rozdíl";
  if (ivb) {
    // The group codes and centre of the invoice's first journal row.
    db::Table& denik = data::firmTable(s, "denik");
    // The search moves the journal, so its position is kept here and restored below whether or not
    // a row was found.
    const std::int64_t row = denik.recno();
    const std::string key(text::trim(book->text("vazkli")));
    const int vazkli = denik.field("vazkli");
    if (!key.empty() &&
        denik.locate([&](const db::Row& r) { return !r.deleted() && text::trim(r.text(vazkli)) == key; })) {
      v.set("qstre", denik.text("stredisko"));
      for (const auto& [value, field] : kGroupCodes) v.set(value, denik.text(field));
      l.centre = v.text("qstre");
    }
    denik.go(row);
  }
  obr::bank::deriveDifference(l);
  return line;
}

void earlierPaidLeft(CurrencyLine& l) {
  // With equal rates this writes a zero difference, whereas differenceByRates leaves the old one
  // standing.
  if (l.hasForeignAmount() && l.czk != l.czkRest) {
    l.czk = crowns(l.rate, l.paid);
    l.difference = crowns(l.invoiceRate - l.rate, l.paid);
  }
  obr::bank::deriveDifference(l);
}

void earlierRateLeft(CurrencyLine& l) {
  if (l.hasForeignAmount()) l.czk = crowns(l.rate, l.paid);
  differenceByRates(l);
  obr::bank::deriveDifference(l);
}

void earlierCzkLeft(CurrencyLine& l, int customer) {
  // 2450.00 crowns for 100.00 paid give the rate 24.50000. The zero test keeps the division
  // defined, and the new rate must be set before differenceByRates compares it.
  if (customer == obr::bank::kCustomerFesk && !l.paid.isZero() && l.czk != l.czkTotal)
    l.rate = Decimal::mulDiv(l.czk, Decimal(1), l.paid, 5);
  differenceByRates(l);
  obr::bank::deriveDifference(l);
}

void earlierDateLeft(CurrencyLine& l) { l.differenceDate = l.date; }

obr::bank::SaveOutcome saveEarlierCurrencyLine(Session& s, CurrencyLine& l) {
  if (data::customerNumber(s) == obr::bank::kCustomerIvb) {
    db::Table& denik = data::firmTable(s, "denik");
    // setText writes to the row the journal stands on, so the journal must be on the line's own
    // row first.
    if (denik.recno() != l.row) denik.go(l.row);
    const SharedValues& v = s.values();
    setText(denik, "stredisko", v.text("qstre"));
    for (const auto& [value, field] : kGroupCodes) setText(denik, field, v.text(value));
  }
  return obr::bank::saveCurrencyLine(s, l);
}

}  // namespace obr::earlier::bank
