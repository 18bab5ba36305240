// The demo firm's bank: its two accounts in the installation's list, and
// its documents' rows in the bank statements, a statement a day, with what
// they do to the account while the month is planned (the bank is never
// let go short).
#include <optional>
#include <string>

#include "data/demo_batch_table.h"
#include "data/demo_books.h"
#include "data/demo_codelists.h"
#include "data/demo_parts.h"

namespace obr::data::demo {

// The firm's two accounts: the main one its statements come to, and the one
// its payment orders go from. An account the installation lists already stays.
void writeBankAccounts(db::Workspace& ws, const std::filesystem::path& root, const Firm& f) {
  struct Account {
    std::string prefix, number, bankCode, bankName, bic;
    const char* note;
    const char* ledger;  // the chart account its statements are paired on
    std::string printed() const { return (prefix.empty() ? "" : prefix + "-") + number + "/" + bankCode; }
  };
  const Account accounts[] = {
      {f.accountPrefix, f.accountNumber, f.bankCode, f.bankName, f.bic, "Hlavní", kBank},
      {"", f.orders.number, f.orders.bankCode, f.orders.bankName, f.orders.bic, "Příkazy", kOrderBank}};
  BatchTable t(ws, root, "BUCTY");
  for (const Account& a : accounts) {
    if (t.table().locate([&](const db::Row& r) {
          const db::Structure& s = r.structure();
          return text::trim(r.text(s.require("ico"))) == f.ico &&
                 text::trim(r.text(s.require("ubucet"))) == a.printed();
        }))
      continue;
    t.append();
    t.set("ubanka", a.bankName);
    t.set("upoboc", f.branch);
    t.set("ubucet", a.printed());
    t.set("upozn", a.note);
    t.set("uvpbanka", a.ledger);
    t.set("uvpmadat", kPayables);
    t.set("uvpdal", kReceivables);
    t.set("uvpbank", a.bankCode);
    t.set("uvpzprac", "I");
    t.set("uvpucet", a.prefix + a.number);
    t.set("umena", "CZK");
    t.set("uswift", a.bic);
    t.set("uiban", iban(a.bankCode, a.prefix, a.number));
    t.set("ico", f.ico);
    t.set("ucet", a.prefix + a.number);
    t.set("nazev", f.caption);
    t.set("kodbanky", a.bankCode);
  }
  t.commit();
  ws.close(t.table().alias());
}

Doc bankDoc(Date d, std::vector<Posting> postings) {
  Doc doc;
  doc.date = d;
  doc.order = 2;
  doc.kind = DocKind::Bank;
  doc.postings = std::move(postings);
  return doc;
}

// What a document does to the bank account: receipts and payments of
// invoices, and the bank's own rows.
Decimal Books::bankChange(const Doc& d) {
  if (d.kind == DocKind::Payment) return d.invoice && d.invoice->issued ? d.amount : -d.amount;
  Decimal change;
  if (d.kind == DocKind::Bank)
    for (const Posting& p : d.postings) {
      if (p.debit == kBank) change += p.amount;
      if (p.credit == kBank) change -= p.amount;
    }
  return change;
}

// The lowest balance of the bank account the plan gives on `from` or after.
Decimal Books::lowestBankFrom(Date from) const {
  Decimal balance = firm_.bankOpening;
  std::optional<Decimal> low;
  for (const auto& [day, change] : bankPlan_) {
    if (day >= from && !low) low = balance;
    balance += change;
    if (day >= from) low = std::min(*low, balance);
  }
  return low ? *low : balance;
}

// A statement a day: the bank rows of one day belong to one statement.
void Books::statementFor(Date d) {
  if (d == statementDate_) return;
  statementDate_ = d;
  ++statement_;
  statementKey_.clear();
}

void Books::writePayment(const Doc& d) {
  statementFor(d.date);
  const Invoice& inv = *d.invoice;
  const std::string text =
      std::string(inv.issued ? "FO" : "FD") + std::to_string(inv.number) + " " + inv.subject;
  journal({d.date, "VU", std::to_string(statement_), text, d.amount, inv.issued ? kBank : kPayables,
           inv.issued ? kReceivables : kBank, inv.centre, kBankBlock, inv.symbol, inv.key,
           moments_.take(d.date)});
  ++summary_.invoicePayments;
}

void Books::writeBank(const Doc& d) {
  statementFor(d.date);
  const std::int64_t moment = moments_.take(d.date);
  if (statementKey_.empty()) statementKey_ = key(moment, kBankBlock, statement_);
  for (const Posting& p : d.postings)
    journal({d.date, "VU", std::to_string(statement_), p.text, p.amount, p.debit, p.credit, p.centre, kBankBlock,
             "", statementKey_, moment});
}

}  // namespace obr::data::demo
