// The demo firm's invoices: the received ones of its regular costs and of
// the goods it buys (as they sell), its issued invoices with their printable
// headers and lines, the invoices of its partners in other member states in
// block "U", and the payments that settle them; their rows in both invoice
// books.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/demo_books.h"
#include "data/demo_codelists.h"

namespace obr::data::demo {

Partner* Books::supplier(Role r) {
  std::vector<Partner*> fit;
  for (Partner* p : suppliers_)
    if (p->role == r) fit.push_back(p);
  if (fit.empty()) return suppliers_.empty() ? customers_.front() : suppliers_.front();
  return rng_.pick(fit);
}

// Payments of an invoice from the bank, from none to two: most are paid
// about when due, some in two parts, some only partly, and those due late
// in the period stay open.
void Books::settle(Invoice& inv, Group& g, int payPercent, int earliest, int latest) {
  if (!rng_.chance(payPercent)) return;
  const Decimal total = inv.bands.total();
  Date d1 = inv.due.addDays(rng_.between(earliest, latest));
  if (d1 <= inv.received) d1 = inv.received.addDays(1);
  d1 = workingDayOnOrAfter(d1);
  std::vector<std::pair<Date, Decimal>> parts;
  const long long how = rng_.between(0, 99);
  if (how < 12 && total >= Decimal(100)) {
    const Decimal first = (total * Decimal(rng_.between(30, 70)) / Decimal(100)).round(0);
    parts.push_back({d1, first});
    if (how < 8) parts.push_back({workingDayOnOrAfter(d1.addDays(rng_.between(7, 30))), total - first});
  } else {
    parts.push_back({d1, total});
  }
  Decimal planned;
  for (const auto& [date, amount] : parts) {
    if (date > periodEnd_) break;
    // A supplier waits (the invoice goes overdue) rather than the bank account going short.
    if (!inv.issued && lowestBankFrom(date) - planned - amount < Decimal(kBankFloor)) break;
    planned += amount;
    Doc pay;
    pay.date = date;
    pay.order = 2;
    pay.kind = DocKind::Payment;
    pay.amount = amount;
    g.docs.push_back(std::move(pay));
    inv.paid += amount;
    if (inv.paid == total) inv.paidOn = date;
  }
}

Group Books::invoiceGroup(std::shared_ptr<Invoice> inv, int payPercent, int earliest, int latest) {
  Group g;
  Doc doc;
  doc.date = inv->issued ? inv->received : inv->vatDate;
  doc.kind = inv->issued ? DocKind::Issued : DocKind::Received;
  doc.invoice = inv;
  g.docs.push_back(doc);
  settle(*inv, g, payPercent, earliest, latest);
  for (Doc& d : g.docs)
    if (d.kind == DocKind::Payment) d.invoice = inv;
  return g;
}

std::shared_ptr<Invoice> Books::receivedInvoice(Date day, Partner* p) {
  auto inv = std::make_shared<Invoice>();
  inv->partner = p;
  inv->received = day;
  // The supplier's VAT date a few days before the invoice came, within the month.
  const Date vat = day.addDays(-rng_.between(0, 3));
  inv->vatDate = std::min(day, std::max(vat, workingDayOnOrAfter(day.firstOfMonth())));
  inv->due = day.addDays(p->dueDays);
  return inv;
}

Group Books::regular(Date day, Role role, const char* account, std::string subject, Decimal base) {
  auto inv = receivedInvoice(day, supplier(role));
  inv->subject = std::move(subject);
  inv->account = account;
  inv->centre = kCentreOffice;
  inv->bands = Bands::fromBases(base, {});
  return invoiceGroup(inv, 92, -5, 2);
}

Group Books::randomReceived(Date day) {
  long long k = rng_.between(0, 99);
  // Goods are bought as they sell; when the stock covers the sales, the
  // invoice is for something else.
  const Decimal toBuy = goodsToBuy();
  if (k < 55 && toBuy < Decimal(5000)) k = 55 + k % 45;
  std::shared_ptr<Invoice> inv;
  if (k < 32) {
    inv = receivedInvoice(day, supplier(Role::Roaster));
    inv->subject = "Nákup kávy";
    inv->account = kGoodsSold;
    inv->centre = kCentreTrade;
    const Decimal accessories = rng_.chance(30) ? amountBetween(rng_, 500, 8000) : Decimal();
    if (!accessories.isZero()) inv->subject = "Nákup kávy a příslušenství";
    inv->bands = Bands::fromBases(accessories, std::min(amountBetween(rng_, 8000, 90000), toBuy));
    goodsBought_ += inv->bands.bases();
  } else if (k < 55) {
    inv = receivedInvoice(day, supplier(Role::Wholesaler));
    inv->subject = rng_.chance(50) ? "Nákup kávovarů" : "Nákup příslušenství ke kávovarům";
    inv->account = kGoodsSold;
    inv->centre = kCentreTrade;
    inv->bands = Bands::fromBases(std::min(amountBetween(rng_, 15000, 180000), toBuy), {});
    goodsBought_ += inv->bands.bases();
  } else if (k < 70) {
    inv = receivedInvoice(day, supplier(Role::Transport));
    inv->subject = "Přeprava zboží";
    inv->account = "518.00";
    inv->centre = kCentreTrade;
    inv->bands = Bands::fromBases(amountBetween(rng_, 900, 6500), {});
  } else if (k < 80) {
    inv = receivedInvoice(day, supplier(Role::Repairs));
    inv->subject = rng_.chance(50) ? "Oprava servisního vozidla" : "Údržba elektroinstalace";
    inv->account = "511.00";
    inv->centre = kCentreService;
    inv->bands = Bands::fromBases(amountBetween(rng_, 1200, 15000), {});
  } else if (k < 95) {
    inv = receivedInvoice(day, supplier(Role::Office));
    inv->subject = "Kancelářské potřeby";
    inv->account = "501.10";
    inv->centre = kCentreOffice;
    inv->bands = Bands::fromBases(amountBetween(rng_, 400, 6000), {});
  } else {
    inv = receivedInvoice(day, supplier(Role::Office));
    inv->subject = "Občerstvení pro obchodní jednání";
    inv->account = "513.00";
    inv->centre = kCentreOffice;
    inv->bands = Bands::fromBases({}, amountBetween(rng_, 300, 4000));
  }
  return invoiceGroup(inv, 88, -8, 3);
}

Group Books::randomIssued(Date day) {
  auto inv = std::make_shared<Invoice>();
  inv->issued = true;
  inv->partner = customers_.empty() ? suppliers_.front() : rng_.pick(customers_);
  inv->received = day;
  inv->vatDate = day;
  inv->due = day.addDays(inv->partner->dueDays);
  auto items = [](ItemGroup g) {
    std::vector<const PriceItem*> v;
    for (const PriceItem& p : kPriceList)
      if (p.group == g) v.push_back(&p);
    return v;
  };
  auto add = [&](const PriceItem* item, long long qtyFrom, long long qtyTo) {
    for (const Line& l : inv->lines)
      if (l.item == item) return;
    const Decimal qty(rng_.between(qtyFrom, qtyTo));
    inv->lines.push_back({item, qty, (qty * hellers(item->price)).round(2)});
  };
  if (rng_.chance(65)) {
    const bool coffee = rng_.chance(45), machine = rng_.chance(12);
    if (coffee) {
      const auto v = items(ItemGroup::Coffee);
      for (long long n = rng_.between(1, 3); n > 0; --n) add(rng_.pick(v), 2, 30);
    }
    if (machine) add(rng_.pick(items(ItemGroup::Machine)), 1, 2);
    if (!coffee || rng_.chance(50)) {
      const auto v = items(ItemGroup::Accessory);
      for (long long n = rng_.between(1, 2); n > 0; --n) add(rng_.pick(v), 1, 20);
    }
    inv->subject = machine  ? "Dodávka kávovaru"
                   : coffee ? "Dodávka kávy a příslušenství"
                            : "Dodávka příslušenství";
    inv->header = "Fakturujeme Vám dodané zboží:";
    inv->account = kGoodsRevenue;
    inv->centre = kCentreTrade;
  } else if (rng_.chance(30)) {
    add(rng_.pick(items(ItemGroup::Rental)), 1, 3);
    inv->subject = "Pronájem kávovaru";
    inv->header = "Fakturujeme Vám pronájem:";
    inv->account = kRentalRevenue;
    inv->centre = kCentreService;
  } else {
    const auto v = items(ItemGroup::Service);
    add(v[0], 1, 12);
    if (rng_.chance(70)) add(v[1], 20, 180);
    if (rng_.chance(20)) add(v[2], 2, 6);
    inv->subject = inv->lines.size() > 2 ? "Servis a školení obsluhy" : "Servis kávovarů";
    inv->header = "Fakturujeme Vám provedené služby:";
    inv->account = kServicesRevenue;
    inv->centre = kCentreService;
  }
  Decimal b21, b12;
  for (const Line& l : inv->lines) (l.item->rate == kBasicRate ? b21 : b12) += l.amount;
  inv->bands = Bands::fromBases(b21, b12);
  if (inv->account == kGoodsRevenue) goodsSold_ += inv->bands.bases();
  return invoiceGroup(inv, 85, -6, 20);
}

// Goods delivered to a customer in another member state, invoiced in
// euros without VAT (a supply of goods into the EU).
Group Books::euSupply(Date day) {
  if (euCustomers_.empty()) return {};
  auto inv = std::make_shared<Invoice>();
  inv->issued = true;
  inv->eu = true;
  inv->partner = euRng_.pick(euCustomers_);
  inv->received = inv->vatDate = day;
  inv->due = day.addDays(inv->partner->dueDays);
  inv->subject = euRng_.chance(40) ? "Dodávka kávovaru" : "Dodávka kávy";
  inv->account = kGoodsRevenue;
  inv->centre = kCentreTrade;
  inv->rate = euroRateOn(day);
  inv->euros = amountBetween(euRng_, 600, 5500);
  inv->bands.exempt = (inv->euros * inv->rate).round(2);
  goodsSold_ += inv->bands.exempt;
  return invoiceGroup(inv, 80, -4, 15);
}

// Coffee machines bought from the maker in Italy: an acquisition of goods
// from the EU, whose VAT the firm assesses itself at the basic rate. At
// most the goods still to be bought; none while the stock covers the sales.
Group Books::euPurchase(Date day) {
  const Decimal toBuy = goodsToBuy();
  if (!euMaker_ || toBuy < Decimal(20000)) return {};
  auto inv = receivedInvoice(day, euMaker_);
  // At the rate of the VAT date, the day the VAT is assessed for.
  const Decimal rate = euroRateOn(inv->vatDate);
  const Decimal euros = std::min(amountBetween(euRng_, 900, 4800), (toBuy / rate).truncate(2));
  const Decimal base = (euros * rate).round(2);
  inv->eu = true;
  inv->subject = "Nákup kávovarů z Itálie";
  inv->account = kGoodsSold;
  inv->centre = kCentreTrade;
  inv->rate = rate;
  inv->euros = euros;
  inv->bands.base21 = base;
  inv->selfAssessed = vatOfBase(base, kBasicRate);
  goodsBought_ += base;
  return invoiceGroup(inv, 90, -5, 3);
}

// An issued invoice's number as the firm's numbering setting prints it
// (`Qcifakbl` 1, the number with its block): the block row's `vblok` and
// `vrok` (here the block's code and the year's two digits, as the block
// rows are written) and the number in six digits. A new invoice of the
// block is numbered so too, and continues the series.
std::string Books::printedNumber(const char* block, long long number) const {
  return std::string(block) + digits(o_.year % 100, 2) + digits(number % 1000000, 6);
}

// The fields both invoice books have.
void Books::bookRow(BatchTable& t, const Invoice& inv, const char* kindOfBook, const char* block, std::int64_t moment,
                    const std::string& vatKind) {
  t.append();
  t.set("zpupla", kindOfBook);
  t.set("blok", block);
  t.set("porci", inv.number);
  t.set("stredisko", inv.centre);
  t.set("predmet", inv.subject);
  t.set("vars", inv.symbol);
  t.set("datvy", inv.received);
  t.set("datum", inv.vatDate);
  t.set("datspl", inv.due);
  t.set("datzapl", inv.paidOn);
  t.set("castka", inv.bands.exempt);
  t.set("castka23", inv.bands.base21);
  t.set("castka5", inv.bands.base12);
  t.set("dandph23", inv.bands.vat21);
  t.set("dandph5", inv.bands.vat12);
  t.set("jizuhr", inv.paid);
  if (inv.eu) {
    t.set("mena", "EUR");
    t.set("kurz", inv.rate);
    t.set("mencastka", inv.euros);
    t.set("cast23jcd", inv.selfAssessed);
  } else {
    t.set("mena", "CZK");
    t.set("kurz", Decimal(1));
  }
  t.set("dphrozli", vatKind);
  t.set("vazkli", inv.key);
  t.set("jmeno", kUser);
  t.set("kdy", Moments::when(moment));
  if (const Partner* p = inv.partner) {
    t.set("dodal", p->number);
    t.set("ico", p->ico);
    t.set("dic", p->vatNumber());
    t.set("kstatu", p->country());
    t.set("kons", kConstantSymbol);
    // A supply into the EU is not in the control statement.
    if (!(inv.eu && inv.issued)) t.set("datkh", inv.vatDate);
  }
}

// A received invoice; one from another member state in the EU block,
// its self-assessed VAT posted from input to output VAT.
void Books::writeReceived(Invoice& inv) {
  const char* block = inv.eu ? kEuBlock : kReceivedBlock;
  inv.number = inv.eu ? ++euReceived_ : ++received_;
  Partner& p = *inv.partner;
  inv.symbol = std::to_string(o_.year % 100) + std::to_string(p.prefix) + digits(++p.invoices, 4);
  const std::int64_t moment = moments_.take(inv.vatDate);
  inv.key = key(moment, block, inv.number);
  bookRow(dofa_, inv, "U", block, moment, inv.eu ? kEuAcquisition : "");
  dofa_.set("evidcislo", inv.symbol);
  dofa_.set("doduc", p.account);
  dofa_.set("bic", p.bic);
  const std::string number = std::to_string(inv.number);
  journal({inv.vatDate, "FD", number, inv.subject, inv.bands.bases(), inv.account, kPayables, inv.centre, block,
           inv.symbol, inv.key, moment});
  if (!inv.bands.vat().isZero())
    journal({inv.vatDate, "FD", number, "DPH na vstupu", inv.bands.vat(), kInputVat, kPayables, "", block,
             inv.symbol, inv.key, moment});
  if (!inv.selfAssessed.isZero())
    journal({inv.vatDate, "FD", number, "DPH na vstupu", inv.selfAssessed, kInputVat, kOutputVat, "", block,
             inv.symbol, inv.key, moment});
  ++summary_.receivedInvoices;
}

// An issued invoice with its printable header and lines; one to another
// member state only recorded in the book, in the EU block, as "Přidat EU"
// of the issued page records it.
void Books::writeIssued(Invoice& inv) {
  if (inv.eu) {
    writeEuIssued(inv);
    return;
  }
  inv.number = ++issued_;
  inv.symbol = printedNumber(kIssuedBlock, inv.number);
  const std::int64_t moment = moments_.take(inv.received);
  inv.key = key(moment, kIssuedBlock, inv.number);
  bookRow(odfa_, inv, "U", kIssuedBlock, moment, "");
  odfa_.set("evidcislo", inv.symbol);
  header(inv);
  int n = 0;
  for (const Line& l : inv.lines) {
    lines_.append();
    lines_.set("cislo", l.item->code);
    lines_.set("text", l.item->name);
    lines_.set("mj", l.item->unit);
    lines_.set("mnozstvi", l.quantity);
    lines_.set("cenamj", hellers(l.item->price));
    lines_.set("cenaposl", l.amount);
    lines_.set("cena", l.amount);
    lines_.set("celkem", l.amount + vatOfBase(l.amount, l.item->rate));
    lines_.set("sazba", l.item->rate);
    lines_.set("typ", "P");
    lines_.set("porcislo", ++n);
    lines_.set("vazkli", inv.key);
    lines_.set("recid", static_cast<long long>(lines_.appended()));
  }
  const std::string number = std::to_string(inv.number);
  journal({inv.received, "FO", number, inv.subject, inv.bands.bases(), kReceivables, inv.account, inv.centre,
           kIssuedBlock, inv.symbol, inv.key, moment});
  if (!inv.bands.vat().isZero())
    journal({inv.received, "FO", number, "DPH na výstupu", inv.bands.vat(), kReceivables, kOutputVat, "",
             kIssuedBlock, inv.symbol, inv.key, moment});
  ++summary_.issuedInvoices;
}

void Books::writeEuIssued(Invoice& inv) {
  inv.number = ++euIssued_;
  inv.symbol = printedNumber(kEuBlock, inv.number);
  const std::int64_t moment = moments_.take(inv.received);
  inv.key = key(moment, kEuBlock, inv.number);
  bookRow(odfa_, inv, "U", kEuBlock, moment, kEuSupply);
  odfa_.set("evidcislo", inv.symbol);
  journal({inv.received, "FO", std::to_string(inv.number), inv.subject, inv.bands.bases(), kReceivables, inv.account,
           inv.centre, kEuBlock, inv.symbol, inv.key, moment});
  ++summary_.issuedInvoices;
}

// The printable header of an issued invoice.
void Books::header(const Invoice& inv) {
  const Partner& p = *inv.partner;
  BatchTable& t = faktury_;
  t.append();
  t.set("cisfak", inv.symbol);
  t.set("porcislo", inv.number);
  t.set("vazkli", inv.key);
  t.set("kons", kConstantSymbol);
  t.set("o_nazev", p.firma);
  t.set("o_jmeno", p.contact);
  t.set("o_ulice", p.street);
  t.set("o_mesto", p.town);
  t.set("o_psc", p.psc);
  t.set("o_ico", p.ico);
  t.set("o_dico", p.vatId);
  t.set("o_ciszak", p.number);
  t.set("s_ulice", p.street);
  t.set("s_mesto", p.town);
  t.set("s_psc", p.psc);
  t.set("podminky", "splatnost " + std::to_string(p.dueDays) + " dní");
  t.set("formau", "převodem");
  t.set("datvy", inv.received);
  t.set("datum", inv.vatDate);
  t.set("datspl", inv.due);
  t.set("b_ucet", firm_.account());
  t.set("b_ustav", firm_.bankName);
  t.set("u_firma1", firm_.name);
  t.set("u_firma2", firm_.register_);
  t.set("u_ulice", firm_.street);
  t.set("u_obec", firm_.town);
  t.set("u_psc", firm_.psc);
  t.set("u_ico", firm_.ico);
  t.set("u_dico", "CZ" + firm_.ico);
  t.set("u_bucty", firm_.account());
  t.set("u_banka", firm_.bankName);
  t.set("u_poboc", firm_.branch);
  t.set("zahl1", inv.header);
  t.set("pat1", "Děkujeme za spolupráci.");
}

}  // namespace obr::data::demo
