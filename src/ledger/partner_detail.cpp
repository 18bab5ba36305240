/*
 * Selects one partner's invoices, works out what was open on the end date and sorts the result.
 * `readDetailConditions` trims the row's name and number once, so the comparisons rely on
 * conditions made there. `computeDetail` passes each invoice through `detailSelected` and then
 * `detailRowOf`, with the end of the range as the day of ageing.
 */
#include "ledger/partner_detail.h"

#include <algorithm>

#include "runtime/text.h"

namespace obr::ledger {
namespace {

long long whole(const SharedValues& v, std::string_view name, long long dflt) {
  return v.exists(name) ? v.number(name).toInt64().value_or(dflt) : dflt;
}

}  // namespace

DetailConditions readDetailConditions(const SharedValues& v, std::string_view firma, std::string_view ico) {
  DetailConditions c;
  c.ledger = readLedgerConditions(v, Book::Issued);
  // Only the value 1 turns the VAT date off, and a missing or unreadable `qdrdatum` counts as 1.
  c.ledger.byVatDate = whole(v, "qdrdatum", 1) != 1;
  c.partner = whole(v, "Qodb", 0);
  c.firma = std::string(text::trimRight(firma));
  c.ico = std::string(text::trim(ico));
  c.order = static_cast<int>(whole(v, "qserad", 1));
  return c;
}

bool detailPartnerOf(const DetailConditions& c, const LedgerInvoice& inv) {
  switch (c.ledger.cumulation) {
    case Cumulation::Subject: return text::trimRight(inv.predmet) == c.firma;
    case Cumulation::RegistrationNumber: return text::trim(inv.ico) == c.ico;
    case Cumulation::Partner: break;
  }
  return inv.dodal == c.partner;
}

bool detailSelected(const DetailConditions& c, const LedgerInvoice& inv) {
  const LedgerConditions& l = c.ledger;
  if (!detailPartnerOf(c, inv)) return false;
  const Date date = selectionDate(inv, l.byVatDate);
  if (date < l.from || date > l.to) return false;
  if (!l.blocks.empty() && !blockSelected(l.blocks, inv.blok)) return false;
  // With an end date of 30 June, an invoice paid on 5 July stays if it was due on 10 June, but not
  // if it was due on 30 June itself.
  if (l.paymentState == 2 && !(inv.datzapl.isEmpty() || (inv.datzapl > l.to && inv.datspl < l.to))) return false;
  return true;
}

DetailBand detailBand(Date datspl, Date day) {
  if (datspl.isEmpty()) return DetailBand::From365;
  const std::int64_t d = day.julianDay() - datspl.julianDay();
  // The limits are not alike: day 30 still belongs to the first band, but day 90 already to
  // `Upto364` and day 365 to `From365`.
  if (d <= 0) return DetailBand::NotDue;
  if (d <= 30) return DetailBand::Upto30;
  if (d < 90) return DetailBand::Upto89;
  if (d < 365) return DetailBand::Upto364;
  return DetailBand::From365;
}

DetailRow detailRowOf(const LedgerInvoice& inv, Date day) {
  DetailRow r;
  r.inv = inv;
  r.celkem = inv.amount;
  // A document not open on `day` keeps its total, with zero open amount and empty bands.
  if (!openAt(inv, day)) return r;
  r.nezapl = inv.datzapl.isEmpty() ? inv.amount - inv.jizuhr : inv.amount;
  r.mennezapl = inv.mencastka - inv.menjizuhr;
  switch (detailBand(inv.datspl, day)) {
    case DetailBand::NotDue: r.kednesku = r.nezapl; break;
    case DetailBand::Upto30: r.ke31 = r.nezapl; break;
    case DetailBand::Upto89: r.ke90 = r.nezapl; break;
    case DetailBand::Upto364: r.ke361 = r.nezapl; break;
    case DetailBand::From365: r.pres361 = r.nezapl; break;
  }
  return r;
}

std::vector<DetailRow> computeDetail(const DetailConditions& c, const std::vector<LedgerInvoice>& invoices) {
  std::vector<DetailRow> rows;
  for (const LedgerInvoice& inv : invoices)
    if (detailSelected(c, inv)) rows.push_back(detailRowOf(inv, c.ledger.to));
  const bool byDue = c.order == 4;
  const bool byVat = c.ledger.byVatDate;
  // Stability is what keeps invoices of one date in the book's order.
  std::stable_sort(rows.begin(), rows.end(), [byDue, byVat](const DetailRow& a, const DetailRow& b) {
    return byDue ? a.inv.datspl < b.inv.datspl : selectionDate(a.inv, byVat) < selectionDate(b.inv, byVat);
  });
  return rows;
}

}  // namespace obr::ledger
