/*
 * Selects invoices, gathers them into one row per group and adds up what was invoiced, paid and
 * left open. Shared values are read once into a conditions struct, and from there the work runs on
 * plain structs. An invoice added to the groups is first tested against the conditions, then its
 * group finds or opens a row, then its figures are added as at the ageing day. Taking the rows out
 * sorts them and empties the groups. Totals over the finished rows go back to the shared values
 * under fixed names.
 */
#include "ledger/partner_ledger.h"

#include <algorithm>

#include "ledger/name_order.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

constexpr std::size_t kCentreWidth = 4;

// A missing value and one that gives no 64-bit integer both yield `dflt`, so callers never see a
// failed read.
long long whole(const SharedValues& v, std::string_view name, long long dflt) {
  if (!v.exists(name)) return dflt;
  return v.number(name).toInt64().value_or(dflt);
}
std::string trimmed(const SharedValues& v, std::string_view name) {
  return v.exists(name) ? std::string(text::trim(v.text(name))) : std::string();
}
Date dateOf(const SharedValues& v, std::string_view name) { return v.exists(name) ? v.date(name) : Date(); }

std::int64_t daysBetween(Date later, Date earlier) { return later.julianDay() - earlier.julianDay(); }

}  // namespace

LedgerConditions readLedgerConditions(const SharedValues& v, Book book) {
  LedgerConditions c;
  c.book = book;
  c.from = dateOf(v, "datod");
  c.to = dateOf(v, "datdo");
  c.blocks = text::upper(trimmed(v, "qciucd"));
  c.centre = trimmed(v, "qstredi");
  const long long cumulation = whole(v, "qdrsuma", 1);
  // Any value but 2 and 3, a missing one included, groups by partner.
  c.cumulation = cumulation == 2   ? Cumulation::Subject
                 : cumulation == 3 ? Cumulation::RegistrationNumber
                                   : Cumulation::Partner;
  c.order = static_cast<int>(whole(v, "qsetrid", 1));
  c.paymentState = static_cast<int>(whole(v, "qvybvse", 0));
  return c;
}

LedgerConditions readAgedLedgerConditions(const SharedValues& v, Book book, Date today) {
  LedgerConditions c = readLedgerConditions(v, book);
  // Centre and payment state may still be set in the shared values, so they are dropped here after
  // the common read.
  c.centre.clear();
  c.paymentState = 0;
  c.byVatDate = whole(v, "qdrdatum", 1) != 1;
  // Received invoices keep `agedAt` empty, which makes `ageingDay()` fall back to `to`, and stay
  // judged as at that day.
  if (book == Book::Issued) {
    c.agedAt = today;
    c.openness = Openness::UntilPaid;
  }
  return c;
}

// `rounding` matters for received invoices only; for issued ones neither `dclo` nor `zaokfa`
// enters the sum.
Decimal ledgerAmount(Book book, const InvoiceAmounts& a, Rounding rounding) {
  Decimal sum = a.castka + a.castka23 + a.castka5 + a.castkan + a.dandph23 + a.dandph5 + a.dandphn;
  if (book == Book::Received) {
    sum += a.dclo;
    if (rounding == Rounding::Counted) sum += a.zaokfa;
  }
  return sum;
}

bool blockSelected(std::string_view blocks, std::string_view blockCode) {
  const std::string_view code = text::trim(blockCode);
  // The empty test is needed because a search for an empty string succeeds at position 0, which
  // would select every invoice without a block.
  return !code.empty() && blocks.find(code) != std::string_view::npos;
}

bool centreSelected(std::string_view centre, std::string_view invoiceCentre) {
  std::string stored(invoiceCentre);
  // Padding comes before the comparison: a stored "1" becomes "1   " and differs from a typed
  // "12", while unpadded it would agree over its single character. A typed "12" still selects
  // "1234", as only two characters are compared.
  if (stored.size() < kCentreWidth) stored.resize(kCentreWidth, ' ');
  const std::string a = text::upper(stored), b = text::upper(centre);
  const std::size_t n = std::min(a.size(), b.size());
  return a.compare(0, n, b, 0, n) == 0;
}

bool openAt(const LedgerInvoice& inv, Date day) { return inv.datzapl.isEmpty() || inv.datzapl > day; }

bool isOpen(const LedgerInvoice& inv, Date day, Openness openness) {
  return openness == Openness::UntilPaid ? inv.datzapl.isEmpty() : openAt(inv, day);
}

Date selectionDate(const LedgerInvoice& inv, bool byVatDate) { return byVatDate ? inv.datum : inv.datvy; }

bool invoiceSelected(const LedgerConditions& c, const LedgerInvoice& inv) {
  if (text::trim(inv.zpupla) != "U" || text::trim(inv.druhvyd) == "H") return false;
  const Date date = selectionDate(inv, c.byVatDate);
  // Both ends belong to the range. An empty `from` sets no lower limit, since an empty date is
  // earlier than every other.
  if (date < c.from || date > c.to) return false;
  if (!c.blocks.empty() && !blockSelected(c.blocks, inv.blok)) return false;
  if (!c.centre.empty() && !centreSelected(c.centre, inv.stredisko)) return false;
  // Due strictly before `to`: an invoice due on that very day is left out, one with an empty due
  // date is kept.
  if (c.paymentState == 2 && !(openAt(inv, c.to) && inv.datspl < c.to)) return false;
  return true;
}

// The upper limits are exclusive: due on 1 March and judged on 31 March gives d = 30, which is no
// longer below 30 and so falls in `Upto59`. An empty due date is settled first, before any day is
// counted.
AgeBand ageBand(Date datspl, Date day) {
  if (datspl.isEmpty()) return AgeBand::From365;
  const std::int64_t d = daysBetween(day, datspl);
  if (d <= 0) return AgeBand::NotDue;
  if (d < 30) return AgeBand::Upto29;
  if (d < 60) return AgeBand::Upto59;
  if (d < 90) return AgeBand::Upto89;
  if (d < 365) return AgeBand::Upto364;
  return AgeBand::From365;
}

// Checks neither end of its range, so it has meaning only after `ageBand` gave `Upto364`; 400 days
// would also come out as `Upto364`.
LateBand lateBand(Date datspl, Date day) {
  const std::int64_t d = daysBetween(day, datspl);
  if (d < 120) return LateBand::Upto119;
  if (d < 150) return LateBand::Upto149;
  if (d < 180) return LateBand::Upto179;
  return LateBand::Upto364;
}

// Splits one invoice so that `nezapl` = `kednesku` + `kpospl`, `kpospl` is the sum of its five age
// bands and `ke361` of its four parts. Example: a total of 1000 with 300 paid, no payment date and
// 45 days overdue adds 1000 to `celkem`, 300 to `njizuhr`, and 700 each to `nezapl`, `kpospl` and
// `ke60`.
void LedgerFigures::add(const LedgerInvoice& inv, Date day, Openness openness) {
  const Decimal& a = inv.amount;
  celkem += a;
  if (inv.datzapl.isEmpty()) njizuhr += inv.jizuhr;
  if (!isOpen(inv, day, openness)) {
    nzapl += a;
    // Paid on the due date is not late. Totals of 100 paid 10 days late and 300 paid 2 days late
    // give `odchp` 12 over `pocodch` 2, a plain mean of 6 days, and `odchf` 1600 over `pocodchf`
    // 400, a weighted mean of 4.
    if (inv.datspl < inv.datzapl) {
      const long long late = inv.datspl.isEmpty() ? 0 : daysBetween(inv.datzapl, inv.datspl);
      odchp += late;
      ++pocodch;
      odchf += Decimal(late) * a;
      pocodchf += a;
    }
    return;
  }
  // An invoice open here despite a payment date was paid after `day`, so its whole total was
  // outstanding; `jizuhr` is subtracted only while there is no payment date.
  const Decimal open = inv.datzapl.isEmpty() ? a - inv.jizuhr : a;
  nezapl += open;
  const AgeBand band = ageBand(inv.datspl, day);
  if (band == AgeBand::NotDue) {
    kednesku += open;
    return;
  }
  kpospl += open;
  switch (band) {
    case AgeBand::Upto29: ke31 += open; break;
    case AgeBand::Upto59: ke60 += open; break;
    case AgeBand::Upto89: ke90 += open; break;
    case AgeBand::Upto364:
      ke361 += open;
      switch (lateBand(inv.datspl, day)) {
        case LateBand::Upto119: ke120 += open; break;
        case LateBand::Upto149: ke150 += open; break;
        case LateBand::Upto179: ke180 += open; break;
        case LateBand::Upto364: ke365 += open; break;
      }
      break;
    // Only `From365` arrives here, as `NotDue` has already returned.
    default: pres361 += open; break;
  }
}

// By subject an invoice is included even if its partner is unknown, so `partner` may then be null;
// in the other cumulations an included key has a partner. The pointer leads into `partners` and
// lasts only as long as that entry.
GroupKey groupKeyOf(Cumulation c, const LedgerInvoice& inv, const PartnerDirectory& partners) {
  GroupKey g;
  if (c == Cumulation::Subject) {
    g.included = true;
    g.key = inv.predmet;
    if (const auto it = partners.find(inv.dodal); it != partners.end()) g.partner = &it->second;
    return g;
  }
  const auto it = partners.find(inv.dodal);
  if (it == partners.end()) return g;
  g.included = true;
  g.partner = &it->second;
  g.key = c == Cumulation::Partner ? std::to_string(inv.dodal) : it->second.ico;
  return g;
}

// The ageing day is fixed here, while the other conditions are read through the reference at each
// `add`.
LedgerGroups::LedgerGroups(const LedgerConditions& c, const PartnerDirectory& partners)
    : c_(c), partners_(partners), day_(c.ageingDay()) {}

LedgerRow& LedgerGroups::rowOf(const GroupKey& g, const LedgerInvoice& inv) {
  // By partner the number is the key itself: no text is made for it.
  std::size_t at = 0;
  bool added = false;
  if (c_.cumulation == Cumulation::Partner) {
    // The index offered is that of the row about to be appended, so a new key must be followed by
    // `emplace_back` below or the map would point past the end. Indexes are kept because growth of
    // the vector moves the rows; for the same reason the returned reference holds only until the
    // next row is added.
    const auto r = byPartner_.try_emplace(inv.dodal, rows_.size());
    at = r.first->second;
    added = r.second;
  } else {
    const auto r = byKey_.try_emplace(g.key, rows_.size());
    at = r.first->second;
    added = r.second;
  }
  if (added) rows_.emplace_back();
  return rows_[at];
}

void LedgerGroups::add(const LedgerInvoice& inv) {
  if (!invoiceSelected(c_, inv)) return;
  GroupKey g;
  // Repeats the partner case of `groupKeyOf` without its text key, so a change to the inclusion
  // rule there belongs here too.
  if (c_.cumulation == Cumulation::Partner) {
    const auto it = partners_.find(inv.dodal);
    if (it == partners_.end()) return;
    g.included = true;
    g.partner = &it->second;
  } else {
    g = groupKeyOf(c_.cumulation, inv, partners_);
    if (!g.included) return;
  }
  LedgerRow& row = rowOf(g, inv);
  row.figures.add(inv, day_, c_.openness);
  if (isOpen(inv, day_, c_.openness)) {
    // An empty date is the earliest, so the first real reminder replaces it and a later invoice
    // without one leaves it alone.
    row.datu1 = std::max(row.datu1, inv.datu1);
    row.datu2 = std::max(row.datu2, inv.datu2);
    row.datu3 = std::max(row.datu3, inv.datu3);
  }
  row.dodal = inv.dodal;
  row.datvy = inv.datvy;
  row.datum = inv.datum;
  row.blok = inv.blok;
  row.stredisko = inv.stredisko;
  row.datzapl = inv.datzapl;
  row.vars = inv.vars;
  row.porci = inv.porci;
  row.jizuhr = inv.jizuhr;
  if (c_.cumulation == Cumulation::Subject) {
    row.firma = inv.predmet;
    row.ico = std::string(text::trim(inv.ico));
  } else {
    row.firma = g.partner->firma;
    row.ico = g.partner->ico;
  }
}

std::vector<LedgerRow> LedgerGroups::take() {
  std::vector<LedgerRow> rows = std::move(rows_);
  // The maps go with the rows: an index left behind would send a later `add` to a row that is
  // gone.
  rows_.clear();
  byPartner_.clear();
  byKey_.clear();
  orderLedger(rows, c_.order);
  return rows;
}

std::vector<LedgerRow> computeLedger(const LedgerConditions& c, const std::vector<LedgerInvoice>& invoices,
                                     const PartnerDirectory& partners) {
  LedgerGroups groups(c, partners);
  for (const LedgerInvoice& inv : invoices) groups.add(inv);
  return groups.take();
}

// The sorts by amount are stable, so rows with equal amounts stay in the order their groups first
// appeared.
void orderLedger(std::vector<LedgerRow>& rows, int order) {
  if (order == 2) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LedgerRow& a, const LedgerRow& b) { return a.figures.celkem > b.figures.celkem; });
  } else if (order == 3) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LedgerRow& a, const LedgerRow& b) { return a.figures.kpospl > b.figures.kpospl; });
  } else {
    // As the name tag of the work table orders the stored names.
    sortByName(rows, [](const LedgerRow& r) -> const std::string& { return r.firma; });
  }
}

// `cdluzi` sums `celkem`, the totals of all invoices, not just the open part. Overdue has no total
// of its own: it is `cnezapl` less `ckednesku`.
LedgerTotals totalsOf(const std::vector<LedgerRow>& rows) {
  LedgerTotals t;
  for (const LedgerRow& r : rows) {
    const LedgerFigures& f = r.figures;
    t.cnzapl += f.nzapl;
    t.cdluzi += f.celkem;
    t.ckednesku += f.kednesku;
    t.cnjizuhr += f.njizuhr;
    t.cke31 += f.ke31;
    t.cke60 += f.ke60;
    t.cke90 += f.ke90;
    t.cke361 += f.ke361;
    t.cpres361 += f.pres361;
    t.cnezapl += f.nezapl;
    t.cke120 += f.ke120;
    t.cke150 += f.ke150;
    t.cke180 += f.ke180;
    t.cke365 += f.ke365;
  }
  return t;
}

void storeTotals(SharedValues& v, const LedgerTotals& t) {
  const std::pair<const char*, const Decimal*> all[] = {
      {"cnzapl", &t.cnzapl},   {"cdluzi", &t.cdluzi}, {"ckednesku", &t.ckednesku}, {"cnjizuhr", &t.cnjizuhr},
      {"cke31", &t.cke31},     {"cke60", &t.cke60},   {"cke90", &t.cke90},         {"cke361", &t.cke361},
      {"cpres361", &t.cpres361}, {"cnezapl", &t.cnezapl}, {"cke120", &t.cke120},   {"cke150", &t.cke150},
      {"cke180", &t.cke180},   {"cke365", &t.cke365}};
  for (const auto& [name, value] : all) v.set(name, *value);
}

}  // namespace obr::ledger
