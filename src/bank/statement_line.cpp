/*
 * Carries one bank statement line from its proposal to stored journal rows. openLine appends a
 * pending row to `denik` and keeps its record number in OpenedLine; the reading, editing and
 * saving steps return to the row by that number, so a line must be opened first. While the line is
 * edited, its two accounts live in the shared values `qmd` and `qdal` and reach the row again only
 * at saving. saveLine adds the payment to the invoice, the cash book copies and the VAT row, then
 * stores all touched tables together or takes everything back and reopens the line. cancelLine
 * drops what is pending.
 */
#include "bank/statement_line.h"

#include <vector>

#include "cash/cash_book.h"
#include "data/open.h"
#include "journal/document_rows.h"
#include "journal/entry_rules.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::bank {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Rounds to a whole number and drops the padding, so 42 gives "42" and not a field ten characters
// wide.
std::string digits(Decimal n) { return trimmed(numberText(n.round(0), 10, 0)); }

bool taxRecords(const SharedValues& v) { return trimmed(v.text("qtypuce")) == "DE"; }

// Releases the locks a save took, however it ends.
struct SaveLocks {
  // Each pointer is set only once its lock is held, so null means there is nothing to release.
  db::Table* invoice = nullptr;
  db::Table* cashBook = nullptr;
  // Runs when saveLine returns, thus after the common store or the revert; the locks cover both.
  ~SaveLocks() {
    if (invoice) invoice->unlockRecord();
    if (cashBook) cashBook->unlockFile();
  }
};

// The kind's row of `doklady`, current when found.
bool findKind(db::Table& doklady, std::string_view kind) {
  // Both sides are compared trimmed, so "VU" finds "VU  ". The filter is cleared for the search
  // and stays cleared afterwards.
  const std::string k = trimmed(kind);
  doklady.clearFilter();
  return doklady.locate([k, f = doklady.field("druh")](const db::Row& r) { return text::trim(r.text(f)) == k; });
}

}  // namespace

// The rows of the key are reached through the journal's link-key order.
std::string linkedAccount(db::Table& denik, std::string_view key, const char* side, std::string_view prefix) {
  // An empty key names no invoice, and searching for it could pick up an account from unrelated
  // rows.
  if (text::trim(key).empty()) return {};
  db::KeepPlace keep(denik);
  keep.whole();
  denik.setOrder("vazkli");
  denik.setKeyRange(journal::linkKeyRange(denik, key));
  const int f = denik.field(side);
  std::int64_t first = 0;
  std::string account;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const std::string a = trimmed(denik.row().text(f));
    if (!beginsWith(a, prefix)) continue;
    // The rows come in key order, so the lowest record number has to be picked out: with matching
    // rows 57 and 12, the account of row 12 wins. Zero stands for no row found yet.
    if (first == 0 || denik.recno() < first) {
      first = denik.recno();
      account = a;
    }
  }
  return account;
}

std::string lineCaption(const SharedValues& v) {
  return "Zápis výpisu z banky " + std::string(10, ' ') + text::left(v.text("qfirma"), 30);
}

// Null is the sign for a line without an invoice, and the callers branch on it.
db::Table* invoiceBook(Session& s, Purpose purpose) {
  if (purpose == Purpose::Other) return nullptr;
  return &data::firmTable(s, purpose == Purpose::Received ? "dofa" : "odfa");
}

// The larger of the two numbers wins and is not raised by one: with 41 highest in the journal,
// "45" handed in gives "45" and "40" gives "41".
std::string openingNumber(db::Table& denik, std::string_view kind, std::string_view handedIn) {
  Decimal highest = journal::highestDocumentNumber(denik, kind, journal::KindMatch::Exact);
  if (const Decimal given = numericValue(text::trim(handedIn)); given > highest) highest = given;
  return digits(highest);
}

std::string kindNumber(db::Table& denik, std::string_view kind) {
  // Only the first two characters of the kind count, so "VU  " and "VU1 " share one series of
  // numbers.
  const std::string two = text::left(kind, 2);
  db::KeepPlace keep(denik);
  keep.whole();
  const int fKind = denik.field("druhdok"), fNumber = denik.field("cisdokl");
  Decimal highest;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const db::Row r = denik.row();
    if (r.deleted() || r.raw(fKind).substr(0, two.size()) != two) continue;
    // Left out of the maximum, or one such row would hold the result at 999999 or above.
    if (text::trim(r.raw(fNumber)) == "999999") continue;
    if (const Decimal n = numericValue(text::trim(r.raw(fNumber))); n > highest) highest = n;
  }
  return digits(highest);
}

std::optional<OpenedLine> openLine(Session& s, Purpose purpose, const LineRules& rules) {
  SharedValues& v = s.values();
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& doklady = data::firmTable(s, "doklady");
  OpenedLine out;
  out.purpose = purpose;
  std::string kind = v.text("qdruhdokl");
  // Padded to four characters, the same width to which kindLeft pads a one-letter kind.
  if (trimmed(kind).empty()) kind = "VU  ";
  Line& p = out.proposal;
  std::string bank;
  if (findKind(doklady, kind)) {
    p.debit = trimmed(doklady.text("pmd"));
    p.credit = trimmed(doklady.text("pdal"));
    bank = trimmed(doklady.text("pbanka"));
  }
  const bool tax = rules.taxRecords && taxRecords(v);
  if (db::Table* book = invoiceBook(s, purpose)) {
    // Leaves before the journal gets its blank row, so a call without a current invoice has
    // nothing to take back.
    if (book->eof() || book->bof()) return std::nullopt;
    out.invoice = book->recno();
    const std::string handed = v.text("qpopis");
    // Decided once from the text handed over and kept with the line; at saving, markPayment uses
    // it to choose whether the sum paid in currency grows too.
    out.foreignBlock = beginsWith(handed, purpose == Purpose::Received ? "DZ" : "OZ");
    const std::string key = book->text("vazkli");
    if (purpose == Purpose::Received) {
      p.credit = bank;
      // The bank takes the credit side of a paid received invoice. The debit is settled in this
      // order: the invoice's own `derozlis` under tax records, 379.20 for a "JCD" mark, then the
      // 321 account the invoice was posted to on its credit side, so that the payment closes the
      // same account. 321.00 is the last resort.
      if (tax) {
        p.debit = trimmed(book->text("derozlis"));
      } else if (beginsWith(book->text("jcdozn"), "JCD")) {
        p.debit = "379.20";
      } else {
        p.debit = linkedAccount(denik, key, "dal", "321");
        if (p.debit.empty()) p.debit = "321.00";
      }
    } else {
      p.debit = bank;
      if (tax) {
        p.credit = trimmed(book->text("derozlis"));
      } else {
        // The mirror of a received invoice: the 311 account is sought on the debit side, where the
        // issued invoice was posted, and proposed for the credit.
        p.credit = linkedAccount(denik, key, "md", "311");
        if (p.credit.empty()) p.credit = "311.00";
      }
    }
    p.vars = book->text("vars");
    p.amount = v.number("qmauhr");
  } else {
    // No invoice gives the opposite account, so the kind's bank account is proposed on both sides,
    // with a zero amount.
    p.debit = bank;
    p.credit = bank;
    p.amount = Decimal();
  }
  p.date = v.date("qdatum");
  p.kind = kind;
  p.text = v.text("qpopis");
  p.centre = v.text("qstre");
  p.block = v.text("qblok");
  // Under this rule the invoice's block replaces the one from the shared values, and a line
  // without an invoice gets an empty block.
  if (rules.invoiceBlock) {
    db::Table* book = invoiceBook(s, purpose);
    p.block = book ? book->text("blok") : std::string();
  }

  denik.appendBlank();
  denik.set("datum", p.date);
  setText(denik, "stredisko", p.centre);
  setText(denik, "popis", p.text);
  denik.set("castka", p.amount);
  setText(denik, "md", p.debit);
  setText(denik, "dal", p.credit);
  setText(denik, "vazkli", purpose == Purpose::Other ? std::string() : v.text("qvazkli"));
  setText(denik, "druhdok", kind);
  setText(denik, "vars", p.vars);
  setText(denik, "blok", p.block);
  // Worked out while the new row's own number is still blank, so the row can't raise the maximum
  // it is numbered from.
  p.number = openingNumber(denik, kind, v.text("qcisdokl"));
  setText(denik, "cisdokl", p.number);
  out.row = denik.recno();
  // openLine reads the number and the kind from these same values, so the next line carries on
  // from this one unless they are changed in between.
  v.set("qcisdokl", p.number);
  v.set("qdruhdokl", kind);
  v.set("qmd", p.debit);
  v.set("qdal", p.credit);
  s.data().select("denik");
  return out;
}

// Puts the journal back on the line's row first, since other steps may have moved it. The accounts
// come from `qmd` and `qdal`, because writeLine leaves those in the row untouched.
Line currentLine(Session& s, const OpenedLine& line) {
  db::Table& denik = data::firmTable(s, "denik");
  if (denik.recno() != line.row) denik.go(line.row);
  Line l;
  l.date = denik.date("datum");
  l.kind = denik.text("druhdok");
  l.number = trimmed(denik.text("cisdokl"));
  l.text = denik.text("popis");
  l.amount = denik.number("castka");
  l.debit = trimmed(s.values().text("qmd"));
  l.credit = trimmed(s.values().text("qdal"));
  l.centre = denik.text("stredisko");
  l.vars = denik.text("vars");
  l.block = denik.text("blok");
  return l;
}

// Writes neither the block nor the link key, and puts the accounts in the shared values only. A
// caller that has just appended a row must set the block and the key itself.
void writeLine(Session& s, const OpenedLine& line, const Line& l) {
  db::Table& denik = data::firmTable(s, "denik");
  if (denik.recno() != line.row) denik.go(line.row);
  denik.set("datum", l.date);
  setText(denik, "druhdok", l.kind);
  setText(denik, "cisdokl", l.number);
  setText(denik, "popis", l.text);
  denik.set("castka", l.amount);
  setText(denik, "stredisko", l.centre);
  setText(denik, "vars", l.vars);
  s.values().set("qmd", l.debit);
  s.values().set("qdal", l.credit);
}

Line kindLeft(Session& s, const OpenedLine& line, std::string_view chosen) {
  SharedValues& v = s.values();
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& doklady = data::firmTable(s, "doklady");
  Line l = currentLine(s, line);
  std::string code = trimmed(chosen);
  // A single letter is padded to four characters, "V" to "V   "; longer codes stay trimmed.
  if (code.size() == 1) code = text::padRight(code, 4);
  const bool found = findKind(doklady, code);
  const std::string bank = found ? trimmed(doklady.text("pbanka")) : std::string();
  // A kind other than "VU" brings its own pair of accounts, but the bank side is overwritten just
  // below. For an unknown kind `bank` is empty, which clears that side.
  if (found && !beginsWith(code, "VU")) {
    l.debit = trimmed(doklady.text("pmd"));
    l.credit = trimmed(doklady.text("pdal"));
  }
  if (line.purpose == Purpose::Received) {
    l.credit = bank;
    // Comes after the kind's accounts so that a "JCD" invoice keeps 379.20 whatever kind is
    // chosen. The book is moved to the line's invoice to read the mark.
    if (db::Table* book = invoiceBook(s, line.purpose); book && book->go(line.invoice) &&
                                                          beginsWith(book->text("jcdozn"), "JCD"))
      l.debit = "379.20";
  } else if (line.purpose == Purpose::Issued) {
    l.debit = bank;
  } else {
    l.debit = bank;
    l.credit = bank;
  }
  v.set("qdruhdokl", code);
  l.kind = code;
  // A change of kind normally takes the highest number of the new kind; for one customer a number
  // already entered stays, and only an empty one is filled.
  if (data::customerNumber(s) != kCustomerIvb || l.number.empty()) l.number = kindNumber(denik, code);
  v.set("qcisdokl", l.number);
  writeLine(s, line, l);
  return l;
}

std::string accountLeft(Session& s, std::string_view typed, journal::ValidationDialogs& dialogs) {
  return journal::checkAccount(s, trimmed(typed), dialogs).account;
}

// ---- the saving steps -------------------------------------------------------------------

Decimal markPayment(db::Table& book, Book which, Decimal amount, Date date, bool foreignBlock) {
  // Returns the sum paid before this payment, which taxSplit needs and which can't be read from
  // the row once `jizuhr` is raised.
  const BookFields f(book.structure(), which);
  // Reads the stored values and not the pending ones. saveLine locks the record first, so no other
  // user can change them between this reading and the store.
  auto stored = [&book](const char* name) { return book.diskValue(name).number(); };
  Decimal total;
  for (const char* n : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    total += stored(n);
  // Only the received book adds duty and rounding fields to the total to be paid.
  if (which == Book::Received) total += stored("dclo") + stored("zaokfa");
  const Decimal paidBefore = stored("jizuhr");
  // The payment date is set when the payment meets the total exactly: with 1210 due and 1000 paid,
  // 210 sets it and 200 does not.
  if (total == paidBefore + amount) book.set("datzapl", date);
  book.set("jizuhr", paidBefore + amount);
  if (which == Book::Received) book.set("castkapcu", Decimal());
  const Decimal rate = stored("kurz");
  // The positive rate guards the division. The currency sum is the amount divided by the rate to
  // two decimals: 2500 at 25 adds 100.00.
  if (foreignBlock && rate > Decimal())
    book.set("menjizuhr", stored("menjizuhr") + Decimal::mulDiv(amount, Decimal(1), rate, 2));
  return paidBefore;
}

bool findRegister(db::Table& bpokl, std::string_view account) {
  const std::string r = trimmed(account);
  bpokl.clearFilter();
  return bpokl.locate([r, f = bpokl.field("ucet")](const db::Row& row) {
    // The register's account is the prefix and the line's account the longer text, so a register
    // with 211 matches 211.01. The first match stays current for the caller.
    return beginsWith(r, text::trim(row.text(f)));
  });
}

void appendRegisterCopy(db::Table& poklad, const db::Table& bpokl, char kind, const Line& line,
                        std::string_view subject) {
  const std::string code = bpokl.text("upok");
  // Read before the blank row is appended, so the new row doesn't count itself. The caller must
  // hold the file lock, or two users could draw the same sequence and voucher number.
  const cash::Numbers n = cash::registerNumbers(poklad, code, kind);
  poklad.appendBlank();
  setText(poklad, "oznaceni", code);
  poklad.set("porci", Decimal(n.sequence + 1));
  setText(poklad, "druh", std::string(1, kind));
  setText(poklad, "cislo", cash::voucherNumberText(n.highest + 1));
  poklad.set("datum", line.date);
  poklad.set("datvy", line.date);
  setText(poklad, "pokladnik", "VD");
  setText(poklad, "firma", std::string(text::trimRight(subject)));
  setText(poklad, "polozka", trimmed(line.kind) + trimmed(line.number) + " " + std::string(text::trimRight(subject)));
  poklad.set("castka", line.amount);
  setText(poklad, "md", line.debit);
  setText(poklad, "dal", line.credit);
  // `castka` keeps the line's sign while `celkem` carries the direction: an expense of 500 is
  // stored as 500 and -500.
  poklad.set("celkem", kind == 'V' ? Decimal() - line.amount : line.amount);
}

void appendCurrencyCopy(db::Table& poklad, const db::Table& bpokl, const db::Table& invoice, const Line& line,
                        char kind) {
  const std::string code = bpokl.text("upok");
  const cash::Numbers n = cash::registerNumbers(poklad, code, kind);
  const std::string subject(text::trimRight(invoice.text("predmet")));
  // An expense changes the sign of both `celkem` and `celkemv`, so the total and the currency
  // total move the same way.
  const bool expense = kind == 'V';
  poklad.appendBlank();
  setText(poklad, "oznaceni", code);
  poklad.set("porci", Decimal(n.sequence + 1));
  setText(poklad, "druh", std::string(1, kind));
  setText(poklad, "cislo", cash::voucherNumberText(n.highest + 1));
  poklad.set("datum", line.date);
  poklad.set("datvy", line.date);
  setText(poklad, "pokladnik", expense ? "VD" : "PD");
  setText(poklad, "firma", subject);
  setText(poklad, "polozka", trimmed(line.kind) + trimmed(line.number) + " " + subject);
  poklad.set("castka", invoice.number("castka"));
  setText(poklad, "md", line.debit);
  setText(poklad, "dal", line.credit);
  poklad.set("celkem", expense ? Decimal() - invoice.number("castka") : invoice.number("castka"));
  poklad.set("vakurz", invoice.number("kurz"));
  poklad.set("celkemv", expense ? Decimal() - invoice.number("mencastka") : invoice.number("mencastka"));
}

// Payments cover the VAT first, and the rest goes to the statement row. With VAT 210 and nothing
// paid, 1210 splits into 210 and 1000; with 100 paid before, 500 splits into 110 and 390; a first
// payment of 150 is VAT entirely and leaves 0.
Split taxSplit(Decimal vat, Decimal paidBefore, Decimal amount) {
  Split out;
  Decimal within = vat - paidBefore;
  // Below zero the earlier payments have already covered the VAT; then, as for a zero or negative
  // amount, the whole sum stays in the statement row.
  if (within < Decimal() || amount <= Decimal()) within = Decimal();
  if (within > amount) within = amount;
  out.vat = within;
  out.statement = amount - within;
  // A first payment gets a VAT row even when its VAT is zero; later payments get one only while
  // some VAT is left to cover.
  out.vatRow = !within.isZero() || paidBefore.isZero();
  return out;
}

// Changes stay pending in the tables until saveTogether, so each failure before it can be undone
// by `refuse`. `line` is not const because a refusal gives it a new row number.
SaveOutcome saveLine(Session& s, OpenedLine& line, const LineRules& rules) {
  SaveOutcome out;
  SharedValues& v = s.values();
  db::Table& denik = data::firmTable(s, "denik");
  Line l = currentLine(s, line);
  db::Table* book = invoiceBook(s, line.purpose);
  // The block is settled again at saving: from the shared values without the rule, from the line's
  // invoice with it.
  if (!rules.invoiceBlock)
    l.block = v.text("qblok");
  else if (!book)
    l.block.clear();  // a line without invoice has no block of its own
  else if (book->go(line.invoice))
    l.block = book->text("blok");
  v.set("qdatum", l.date);
  v.set("qcisdokl", l.number);
  // The statement row: the accounts of the fields, the block of the invoice.
  setText(denik, "md", l.debit);
  setText(denik, "dal", l.credit);
  setText(denik, "blok", l.block);

  // Every table changed below must be entered here, or its rows would stay out of the common
  // store.
  std::vector<std::string> tables{denik.alias()};
  db::Table* poklad = nullptr;
  SaveLocks locks;
  bool statementKept = true;
  std::int64_t vatRow = 0;

  // What is taken back when the save does not go through: every row it
  // touched, and the line put back pending as it was entered.
  auto refuse = [&](const std::string& message) {
    // The revert drops the pending statement row as well, so a fresh one is appended and its
    // number put in `line.row`; the form can then go on with the same OpenedLine and the values as
    // entered.
    db::CommitGroup touched{denik};
    if (book) touched.add(*book);
    if (poklad) touched.add(*poklad);
    touched.revert();
    denik.appendBlank();
    line.row = denik.recno();
    writeLine(s, line, l);
    // Set separately because writeLine writes neither of these two fields.
    setText(denik, "blok", l.block);
    setText(denik, "vazkli", line.purpose == Purpose::Other ? std::string() : v.text("qvazkli"));
    out.end = SaveEnd::Refused;
    out.message = message;
    return out;
  };

  if (book) {
    const Book which = line.purpose == Purpose::Received ? Book::Received : Book::Issued;
    tables.push_back(book->alias());
    // The book is brought back to the line's own invoice, as its cursor may have moved while the
    // form was open.
    if (!book->go(line.invoice) || book->isDeleted()) {
      zprava(s, kNoInvoice, true);
      return refuse(kNoInvoice);
    }
    // Locked before markPayment reads the sum already paid; otherwise a payment made elsewhere in
    // between could be overwritten.
    if (!book->lockRecord()) {
      zprava(s, kInvoiceBusy, true);
      return refuse(kInvoiceBusy);
    }
    locks.invoice = book;
    const Decimal paidBefore = markPayment(*book, which, l.amount, l.date, line.foreignBlock);
    const std::string subject = book->text("predmet");

    const bool receipt = which == Book::Issued;
    // Money received stands on the debit and money paid out on the credit, so this is the account
    // that may belong to a cash register.
    const std::string cashSide = receipt ? l.debit : l.credit;
    // The registers are read only where a copy may be written.
    const bool registerCopy = v.logical("Qucetpok") && beginsWith(cashSide, "211");
    // Issued invoices qualify for the one customer without further conditions, received ones only
    // when the rule covers both books.
    const bool currencyCopy =
        (receipt || rules.currencyCopyBothBooks) && data::customerNumber(s) == kCustomerLomdar;
    db::Table* registers = registerCopy || currencyCopy ? &data::firmTable(s, "bpokl") : nullptr;
    // Locks the cash book on first need and enters it for the common store; a second copy in the
    // same save finds it ready and doesn't lock it twice.
    auto cashBook = [&]() -> bool {
      if (poklad) return true;
      poklad = &data::firmTable(s, "poklad");
      if (!poklad->lockFile()) return false;
      locks.cashBook = poklad;
      tables.push_back(poklad->alias());
      return true;
    };
    // The order matters: findRegister leaves `bpokl` on the register that the question names and
    // the copy is written for, and nothing is asked when none is found.
    if (registerCopy && findRegister(*registers, cashSide) &&
        anone(s, "Chceš zapsat zaplacení do pokladny " + registers->text("upok") + " ?") == "A") {
      v.set("qpozn", registers->text("upok"));
      v.set("qnazpok", registers->text("unazev"));
      if (!cashBook()) {
        // The cash book was not locked and holds no row of this save, so it is kept out of the
        // tables that `refuse` reverts.
        poklad = nullptr;
        zprava(s, kRegisterBusy, true);
        return refuse(kRegisterBusy);
      }
      appendRegisterCopy(*poklad, *registers, receipt ? 'P' : 'V', l, subject);
    }
    if (currencyCopy) {
      db::Table& bpokl = *registers;
      const std::string currency = trimmed(book->text("mena"));
      bpokl.clearFilter();
      // An empty currency is ruled out first, because an empty prefix would match the first
      // register whatever its currency.
      const bool found = !currency.empty() && bpokl.locate([currency, f = bpokl.field("mena")](const db::Row& r) {
        return beginsWith(r.text(f), currency);
      });
      if (found && anone(s, "Chceš zapsat zaplacení do banky ?") == "A") {
        if (!cashBook()) {
          poklad = nullptr;
          zprava(s, kRegisterBusy, true);
          return refuse(kRegisterBusy);
        }
        appendCurrencyCopy(*poklad, bpokl, *book, l, receipt ? 'P' : 'V');
      }
    }

    if (rules.taxRecords && taxRecords(v)) {
      // `paidBefore` has to be the sum from before markPayment, as the book row already includes
      // this payment.
      const Split split = taxSplit(invoiceVat(book->row(), BookFields(book->structure(), which)), paidBefore, l.amount);
      if (denik.recno() != line.row) denik.go(line.row);
      const std::string bank = trimmed(receipt ? l.debit : l.credit);
      if (split.vatRow) {
        denik.appendBlank();
        denik.set("datum", l.date);
        setText(denik, "druhdok", l.kind);
        setText(denik, "cisdokl", l.number);
        setText(denik, "popis", "DPH");
        denik.set("castka", split.vat);
        // The VAT row keeps the bank on the same side as the statement row and puts the VAT
        // account opposite, so the two rows together move the bank by the full amount.
        setText(denik, "md", receipt ? bank : kReceivedVatAccount);
        setText(denik, "dal", receipt ? kIssuedVatAccount : bank);
        setText(denik, "stredisko", l.centre);
        setText(denik, "vars", l.vars);
        setText(denik, "blok", l.block);
        setText(denik, "vazkli", v.text("qvazkli"));
        vatRow = denik.recno();
      }
      // Appending the VAT row made it current, so the journal returns to the statement row to
      // reduce or drop it.
      denik.go(line.row);
      // Nothing is left beside the VAT, as when 150 is paid towards a VAT of 210; the "DPH" row
      // then stands alone for the payment.
      if (split.statement.isZero()) {
        denik.revert(db::Scope::Row);  // the new row is dropped before it was ever stored
        statementKept = false;
      } else {
        denik.set("castka", split.statement);
      }
      // Ends on the VAT row, so that the record number read after the store is that of the last
      // row appended.
      if (vatRow) denik.go(vatRow);
    }
  }

  // Stores all the listed tables in one step; on failure the invoice, the cash book and the
  // journal are all taken back.
  if (!saveTogether(s, tables)) return refuse("Platbu nelze uložit.");
  // The rows went in in the order they were appended: the statement row, then the "DPH" row.
  if (statementKept || vatRow) {
    out.written = denik.recno();
    // With both rows stored the cursor is on the VAT row, and the statement row lies one before
    // it: 1204 gives 1203. A VAT row stored alone is reported itself.
    if (vatRow && statementKept) denik.go(--out.written);
  }
  v.set("qdruhdokl", l.kind);
  out.end = SaveEnd::Saved;
  return out;
}

// Until a save goes through, the line exists only as pending changes, so reverting the journal and
// the invoice book is enough to remove it.
void cancelLine(Session& s, const OpenedLine& line) {
  db::CommitGroup touched{data::firmTable(s, "denik")};
  if (db::Table* book = invoiceBook(s, line.purpose)) touched.add(*book);
  touched.revert();
}

}  // namespace obr::bank
