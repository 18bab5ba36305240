// The demo firm's cash: the receipts and expenses of the register in crowns
// and the travel expenses of the register in euros, with the cash drawn
// from the bank or taken to it so that neither register goes below
// nothing; their lines in the cash book, their cash documents in the
// invoice books, and the cash-flow forecast's standing payments.
#include <iterator>
#include <string>

#include "data/catalogue.h"
#include "data/demo_books.h"
#include "data/demo_codelists.h"
#include "data/demo_parts.h"
#include "data/tables.h"
#include "runtime/db/error.h"

namespace obr::data::demo {

void writeStandingPayments(db::Workspace& ws, const std::filesystem::path& folder, int year) {
  const TableSpec* def = Catalogue::instance().find("CASHSP");
  db::Table& t = ws.open(tableFile(*def, folder), "cashsp", db::OpenMode{.exclusive = true, .buffered = true});
  t.setOrder("");
  if (t.goTop()) {
    ws.close(t.alias());
    return;
  }
  struct Payment {
    Date date;
    const char* kind;  // "J" once, blank monthly
    long long amount;  // payments out are negative
    const char* subject;
  };
  const Payment payments[] = {
      {Date::ymd(year, 1, 10), " ", -18000, "Nájem provozovny"},
      {Date::ymd(year, 1, 25), " ", -6350, "Leasing dodávky"},
      {Date::ymd(year, 1, 15), " ", 4500, "Podnájem skladu"},
      {Date::ymd(year, 6, 15), "J", -42000, "Záloha na daň z příjmů"},
  };
  for (const Payment& p : payments) {
    t.appendBlank();
    t.set("datum", p.date);
    t.set("druh", std::string(p.kind));
    t.set("castka1", Decimal(p.amount));
    t.set("predmet", std::string(p.subject));
  }
  const db::CommitResult r = t.commit();
  const std::string file = t.fileName();
  ws.close("cashsp");
  if (!r.ok) throw db::DbError(r.error, file, r.message, r.sysErrno);
}

Group Books::cashReceipt(Date day) {
  Group g;
  Doc doc;
  doc.date = day;
  doc.order = 1;
  doc.kind = DocKind::Cash;
  CashEntry& c = doc.cash;
  c.receipt = true;
  c.party = "MALOOBCHODNÍ PRODEJ";
  if (rng_.chance(70)) {
    const bool accessories = rng_.chance(40);
    c.item = accessories ? "PRODEJ KÁVY A PŘÍSLUŠENSTVÍ" : "PRODEJ KÁVY";
    c.account = kGoodsRevenue;
    c.centre = kCentreTrade;
    const Decimal g21 = accessories ? amountBetween(rng_, 100, 2500) : Decimal();
    c.bands = Bands::fromGross(g21, amountBetween(rng_, 90, 3500));
    goodsSold_ += c.bands.bases();
  } else {
    c.item = "DROBNÝ SERVIS ZA HOTOVÉ";
    c.account = kServicesRevenue;
    c.centre = kCentreService;
    c.bands = Bands::fromGross(amountBetween(rng_, 300, 4000), {});
  }
  g.cashChange = c.bands.total();
  g.docs.push_back(std::move(doc));
  // Takings pile up: most of them go to the bank the same day.
  if (cashBalance_ + g.cashChange > Decimal(60000)) {
    const Decimal deposit = ((cashBalance_ + g.cashChange - Decimal(10000)) / Decimal(1000)).truncate(0) *
                            Decimal(1000);
    g.docs.push_back(transfer(day, false, deposit));
    g.docs.push_back(bankDoc(day, {{kBank, kInTransit, deposit, "Vklad tržby z pokladny", ""}}));
    g.cashChange -= deposit;
  }
  return g;
}

// A trip's expense in euros; when the register runs short, euros are
// bought from the bank first (through the money-in-transit account), so
// the register never goes below nothing.
Group Books::currencyExpense(Date day) {
  struct Trip {
    const char* party;
    const char* item;
    long long from, to;  // euros
  };
  static constexpr Trip kTrips[] = {
      {"ASFINAG", "DÁLNIČNÍ ZNÁMKA RAKOUSKO", 10, 12}, {"ENI", "POHONNÉ HMOTY ITÁLIE", 40, 90},
      {"PARKHAUS", "PARKOVNÉ MNICHOV", 8, 30},          {"HOTEL ABBAZIA", "UBYTOVÁNÍ TERST", 70, 160},
      {"MESSE", "VSTUP NA VELETRH", 25, 60},           {"RASTHOF", "STRAVNÉ NA CESTĚ", 15, 45},
  };
  const Trip& t = kTrips[currencyRng_.index(std::size(kTrips))];
  const Decimal euros = amountBetween(currencyRng_, t.from, t.to);
  Group g;
  if (currencyBalance_ - euros < Decimal(100)) {
    const Decimal bought = Decimal(currencyRng_.between(6, 10) * 50);
    Doc in = currencyDoc(day, true, bought, kInTransit, "BANKA", "NÁKUP VALUT");
    g.docs.push_back(bankDoc(day, {{kInTransit, kBank, in.currency.crowns, "Nákup valut EUR do pokladny", ""}}));
    g.docs.push_back(std::move(in));
    g.currencyChange += bought;
  }
  g.docs.push_back(currencyDoc(day, false, euros, "512.00", t.party, t.item));
  g.currencyChange -= euros;
  return g;
}

Doc Books::currencyDoc(Date day, bool receipt, Decimal euros, const char* account, const char* party,
                       const char* item) {
  Doc d;
  d.date = day;
  d.order = 1;
  d.kind = DocKind::CurrencyCash;
  CurrencyEntry& c = d.currency;
  c.receipt = receipt;
  c.euros = euros;
  c.rate = euroRateOn(day);
  c.crowns = (euros * c.rate).round(2);
  c.account = account;
  c.party = party;
  c.item = item;
  return d;
}

// The rate of the latest day listed on or before `day`, as the entry offers it.
Decimal Books::euroRateOn(Date day) const {
  const auto it = euroRates_.upper_bound(day);
  return it == euroRates_.begin() ? Decimal(1) : std::prev(it)->second;
}

// Cash taken from the bank or taken to it, through the money-in-transit account.
Doc Books::transfer(Date day, bool receipt, Decimal amount) {
  Doc d;
  d.date = day;
  d.order = 1;
  d.kind = DocKind::Cash;
  d.cash.receipt = receipt;
  d.cash.party = "BANKA";
  d.cash.item = receipt ? "VÝBĚR Z BANKOVNÍHO ÚČTU" : "ODVOD TRŽBY NA ÚČET";
  d.cash.account = kInTransit;
  d.cash.centre = kCentreOffice;
  d.cash.vatKind = "999";  // not in the VAT return
  d.cash.bands = Bands::fromBases({}, {}, amount);
  return d;
}

Group Books::cashExpense(Date day) {
  struct Expense {
    const char* party;
    const char* item;
    const char* account;
    int rate;  // 0: without VAT
    long long from, to;
  };
  static constexpr Expense kExpenses[] = {
      {"PAPÍRNICTVÍ", "KANCELÁŘSKÉ POTŘEBY", "501.10", kBasicRate, 60, 1500},
      {"ČERPACÍ STANICE", "POHONNÉ HMOTY", "501.00", kBasicRate, 500, 2800},
      {"POŠTA", "POŠTOVNÉ", "518.00", 0, 30, 400},
      {"MARKET", "OBČERSTVENÍ PRO KLIENTY", "513.00", kReducedRate, 80, 900},
      {"DOPRAVNÍ PODNIK", "JÍZDNÉ", "512.00", 0, 30, 200},
      {"STAVEBNINY", "DROBNÝ MATERIÁL", "501.00", kBasicRate, 100, 1800},
      {"PARKOVIŠTĚ", "PARKOVNÉ", "518.00", kBasicRate, 40, 300},
  };
  const Expense& e = kExpenses[rng_.index(std::size(kExpenses))];
  Doc doc;
  doc.date = day;
  doc.order = 1;
  doc.kind = DocKind::Cash;
  CashEntry& c = doc.cash;
  c.receipt = false;
  c.party = e.party;
  c.item = e.item;
  c.account = e.account;
  c.centre = kCentreOffice;
  const Decimal gross = amountBetween(rng_, e.from, e.to);
  c.bands = e.rate == kBasicRate     ? Bands::fromGross(gross, {})
            : e.rate == kReducedRate ? Bands::fromGross({}, gross)
                                     : Bands::fromGross({}, {}, gross);
  Group g;
  // Cash runs short: draw some from the bank first, so the register never goes below nothing.
  if (cashBalance_ - gross < Decimal(2000)) {
    const Decimal draw = crowns(rng_.between(2, 4) * 10000);
    g.docs.push_back(transfer(day, true, draw));
    g.docs.push_back(bankDoc(day, {{kInTransit, kBank, draw, "Výběr hotovosti do pokladny", ""}}));
    g.cashChange += draw;
  }
  g.cashChange -= gross;
  g.docs.push_back(std::move(doc));
  return g;
}

// A cash-book line, posted as the cash entry posts it: a cash document in
// the book (issued for a receipt, received for an expense) and its rows.
void Books::writeCash(const Doc& d) {
  const CashEntry& c = d.cash;
  const long long voucher = c.receipt ? ++cashReceipts_ : ++cashExpenses_;
  const std::string kindLetter = c.receipt ? "P" : "V";
  const std::string voucherText = rightAligned(voucher, 6);
  const std::string lineText = kindLetter + voucherText + " " + c.item;
  const Decimal total = c.bands.total();
  poklad_.append();
  poklad_.set("oznaceni", kRegister);
  poklad_.set("porci", ++cashLines_);
  poklad_.set("druh", kindLetter);
  poklad_.set("cislo", voucherText);
  poklad_.set("datum", d.date);
  poklad_.set("datvy", d.date);
  poklad_.set("firma", c.party);
  poklad_.set("polozka", c.item);
  poklad_.set("pokladnik", kUser);
  poklad_.set("stredisko", c.centre);
  poklad_.set("castka", c.bands.exempt);
  poklad_.set("castka23", c.bands.base21);
  poklad_.set("castka5", c.bands.base12);
  poklad_.set("dandph23", c.bands.vat21);
  poklad_.set("dandph5", c.bands.vat12);
  poklad_.set("celkem", c.receipt ? total : -total);
  poklad_.set("celkemv", c.receipt ? total : -total);
  poklad_.set("vakurz", Decimal(1));
  poklad_.set("md", c.receipt ? kCash : c.account);
  poklad_.set("dal", c.receipt ? c.account : kCash);
  poklad_.set("promit", "*");

  Invoice doc;
  doc.number = static_cast<int>(c.receipt ? ++cashInBook_ : ++cashOutBook_);
  doc.subject = lineText;
  doc.centre = c.centre;
  doc.bands = c.bands;
  doc.received = doc.vatDate = doc.paidOn = d.date;
  const std::int64_t moment = moments_.take(d.date);
  doc.key = key(moment, kCashBlock, doc.number);
  bookRow(c.receipt ? odfa_ : dofa_, doc, "H", kCashBlock, moment, c.vatKind);
  const std::string number = std::to_string(doc.number);
  if (c.receipt) {
    journal({d.date, "HV", number, lineText, c.bands.bases(), kCash, c.account, c.centre, kCashBlock, "", doc.key,
             moment});
    if (!c.bands.vat().isZero())
      journal({d.date, "HV", number, kindLetter + voucherText + " DPH na výstupu", c.bands.vat(), kCash,
               kOutputVat, c.centre, kCashBlock, "", doc.key, moment});
  } else {
    journal({d.date, "HP", number, lineText, c.bands.bases(), c.account, kCash, c.centre, kCashBlock, "", doc.key,
             moment});
    if (!c.bands.vat().isZero())
      journal({d.date, "HP", number, kindLetter + voucherText + " DPH na vstupu", c.bands.vat(), kInputVat, kCash,
               c.centre, kCashBlock, "", doc.key, moment});
  }
  ++summary_.cashDocuments;
}

// A line of the euro register, posted as the currency entry posts it on a
// cash account: one journal row of kind "P" or "V" whose number is the
// cashier field (here the document's number), tied to no document.
void Books::writeCurrencyCash(const Doc& d) {
  const CurrencyEntry& c = d.currency;
  const long long number = c.receipt ? ++currencyReceipts_ : ++currencyExpenses_;
  const char* kind = c.receipt ? "P" : "V";
  const std::string debit = c.receipt ? kCurrencyCash : c.account, credit = c.receipt ? c.account : kCurrencyCash;
  poklad_.append();
  poklad_.set("oznaceni", kCurrencyRegister);
  poklad_.set("porci", ++currencyLines_);
  poklad_.set("druh", kind);
  poklad_.set("cislo", rightAligned(number, 6));
  poklad_.set("datum", d.date);
  poklad_.set("datvy", d.date);
  poklad_.set("firma", c.party);
  poklad_.set("polozka", c.item);
  poklad_.set("pokladnik", std::to_string(number));
  poklad_.set("stredisko", kCentreOffice);
  poklad_.set("castka", c.crowns);
  poklad_.set("celkem", c.receipt ? c.crowns : -c.crowns);
  poklad_.set("celkemv", c.receipt ? c.euros : -c.euros);
  poklad_.set("vakurz", c.rate);
  poklad_.set("md", debit);
  poklad_.set("dal", credit);
  journal({d.date, kind, std::to_string(number), std::string(kind) + " " + std::to_string(number) + " " + c.item,
           c.crowns, debit, credit, kCentreOffice, kCashBlock, "", "", moments_.take(d.date)});
  ++summary_.currencyCashLines;
}

}  // namespace obr::data::demo
