/*
 * Carries one cash-book line from the leaving of its input fields to the books it is posted in.
 * The field handlers keep gross, base and VAT of a band in step and put dates and accounts into
 * the row; saveLine then totals and stores it, and postLine reads that same current row to write
 * the invoice-book and journal rows. The SavedLine returned by saveLine seeds prepareNextLine.
 * Shared session values link the steps too: saveLine leaves the q-values that numberLeft reads
 * when a document goes on. The poklad row must stay current from saving until posting ends.
 */
#include "cash/cash_entry.h"

#include "cash/cash_book.h"
#include "runtime/db/keep_place.h"
#include "data/open.h"
#include "journal/entry_rules.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "runtime/vat.h"

namespace obr::cash {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

constexpr Band kBands[] = {Band::Basic, Band::Reduced, Band::SecondReduced};

std::string numberWithoutBlanks(long long n) { return std::to_string(n); }

}  // namespace

// The field side is trimmed before comparing but `block` is not, so the caller must pass it
// trimmed, as postLine does. A block without documents gives 0, and postLine then starts its
// numbering at 1.
long long highestCashDocument(db::Table& book, const std::string& block) {
  db::KeepPlace keep(book);
  keep.whole();
  const int zpupla = book.field("zpupla"), blok = book.field("blok"), porci = book.field("porci");
  Decimal highest(0);
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    if (r.deleted() || text::trim(r.text(zpupla)) != "H" || text::trim(r.text(blok)) != block) continue;
    if (const Decimal n = r.number(porci); n > highest) highest = n;
  }
  return highest.round(0).toInt64().value_or(0);
}

// ---- the amount panel ---------------------------------------------------------------

Decimal bandRate(const SharedValues& v, Band b) {
  switch (b) {
    case Band::Basic: return v.number("Qsazba2");
    case Band::Reduced: return v.number("Qsazba1");
    case Band::SecondReduced: return v.number("QsazbaN");
  }
  return Decimal(0);
}

bool secondBandInUse(const SharedValues& v) { return v.number("QsazbaN") != Decimal(99); }

const char* baseField(Band b) {
  return b == Band::Basic ? "castka23" : (b == Band::Reduced ? "castka5" : "castkan");
}
const char* vatField(Band b) {
  return b == Band::Basic ? "dandph23" : (b == Band::Reduced ? "dandph5" : "dandphn");
}

void grossLeft(Session& s, db::Table& poklad, Gross& g, Band b) {
  const Decimal gross = g.of(b);
  // A negative gross, such as a returned amount of -121, is split in the basic band, while the
  // same amount in a reduced band sets base and VAT to 0.
  const bool split = b == Band::Basic ? !gross.isZero() : gross > Decimal(0);
  if (split) {
    const Decimal vat = DPH(s, gross, "S", bandRate(s.values(), b));
    poklad.set(vatField(b), vat);
    // The base is what remains after the VAT, not a second calculation, so the two parts add up to
    // the gross exactly: with 21 returned as the VAT of 121, the base is 100.
    poklad.set(baseField(b), gross - vat);
  } else {
    poklad.set(vatField(b), Decimal(0));
    poklad.set(baseField(b), Decimal(0));
  }
}

void baseLeft(Session& s, db::Table& poklad, Gross& g, Band b) {
  const Decimal base = poklad.number(baseField(b));
  // An unchanged sum means the base was left without an edit. Returning here keeps a VAT corrected
  // by hand: base 100, VAT 20.99 and gross 120.99 stay as they are instead of the VAT being
  // calculated anew.
  if (g.of(b) == base + poklad.number(vatField(b))) return;
  const Decimal vat = DPH(s, base, " ", bandRate(s.values(), b));
  poklad.set(vatField(b), vat);
  g.of(b) = base + vat;
}

void vatLeft(db::Table& poklad, Gross& g, Band b) {
  const Decimal sum = poklad.number(baseField(b)) + poklad.number(vatField(b));
  // The gross follows the typed VAT and the base stays. This also restores the equality that
  // baseLeft tests, so passing through the base field later does not overwrite the typed VAT.
  if (sum != g.of(b)) g.of(b) = sum;
}

Gross grossOf(const db::Table& poklad) {
  Gross g;
  // Rebuilding the gross from the stored parts makes baseLeft's test hold from the start, so
  // walking through the fields of an old line leaves its VAT alone.
  for (Band b : kBands) g.of(b) = poklad.number(baseField(b)) + poklad.number(vatField(b));
  return g;
}

Decimal netAmount(const db::Table& poklad) {
  // `castka` belongs to no band and has no VAT field beside it, so it counts here but has no
  // counterpart in vatAmount.
  return poklad.number("castka23") + poklad.number("castka5") + poklad.number("castkan") + poklad.number("castka");
}

Decimal vatAmount(const db::Table& poklad) {
  return poklad.number("dandph23") + poklad.number("dandph5") + poklad.number("dandphn");
}

Decimal recomputeTotal(db::Table& poklad, EntryKind kind) {
  const Decimal sum = netAmount(poklad) + vatAmount(poklad);
  // Base 100 with VAT 21 gives 121 for a receipt and -121 for an expense. The bases and VATs keep
  // their own sign; the kind shows only in `celkem`.
  const Decimal total = kind == EntryKind::Receipt ? sum : Decimal(0) - sum;
  poklad.set("celkem", total);
  return total;
}

// ---- dates, accounts, the number -----------------------------------------------------

std::optional<std::string> issueDateLeft(const SharedValues& v, db::Table& poklad, EntryKind kind, bool adding) {
  const Date issued = poklad.date("datvy");
  // The copy comes before the check, so `datum` already holds the new date when a refusal is
  // returned.
  poklad.set("datum", issued);
  const Date latest = v.date("qdatum");
  // A date equal to the latest one passes, and an empty `qdatum` sets no lower limit.
  if (!adding || latest.isEmpty() || !(issued < latest)) return std::nullopt;
  return std::string(kind == EntryKind::Receipt ? " Vkládaný datum příjmu nesmí být nižší než poslední datum příjmu: "
                                                : " Vkládaný datum výdaje nesmí být nižší než poslední datum výdaje: ") +
         latest.format();
}

std::string counterAccountLeft(Session& s, db::Table& poklad, EntryKind kind, std::string_view typed,
                               journal::ValidationDialogs& dialogs) {
  std::string account = trimmed(typed);
  db::Table& rozvrh = data::firmTable(s, "rozvrh");
  {
    // The chart lookup and the dialog may move `rozvrh`; the inner block ends the keeping of its
    // place before the account is written to the row.
    const db::KeepPlace keep(rozvrh);
    if (!journal::accountInChart(rozvrh, account)) account = journal::checkAccount(s, account, dialogs).account;
  }
  const char* field = kind == EntryKind::Receipt ? "dal" : "md";
  setText(poklad, field, account);
  s.values().set(kind == EntryKind::Receipt ? "qdal" : "qmd", account);
  return account;
}

Continued numberLeft(Session& s, db::Table& poklad, EntryKind kind) {
  SharedValues& v = s.values();
  const bool customer404 = data::customerNumber(s) == kCustomer404;
  // `maxc` is a number and is compared as text without decimals: 12 becomes "12", which a typed
  // "12 " matches and "012" does not.
  const std::string compared = customer404 ? trimmed(v.text("qcislo")) : trimmed(numberText(v.number("maxc"), 10, 0));
  if (trimmed(poklad.text("cislo")) != compared) return Continued::No;
  setText(poklad, "polozka", v.text("qpolozka"));
  setText(poklad, "firma", v.text("qfirma"));
  poklad.set("datum", v.date("qdatum"));
  poklad.set("datvy", v.date("qdatvy"));
  if (customer404) setText(poklad, "stredisko", v.text("qstre"));
  if (kind == EntryKind::Receipt) {
    // TUPDATE is not told which table to store, so the cash book is selected first; the keeper
    // gives the caller's selection back at the end of the block.
    db::KeepSelection keep(s.data());
    s.data().select(poklad.alias());
    TUPDATE(s, Value(1));
  }
  return Continued::Yes;
}

// ---- the cashier edition ------------------------------------------------------------

void textPicked(db::Table& poklad, EntryKind kind, const db::Table& poktex) {
  // With no current text row the line keeps its item and account instead of having them
  // overwritten.
  if (poktex.eof()) return;
  setText(poklad, "polozka", text::trim(poktex.text("nazev")));
  setText(poklad, kind == EntryKind::Receipt ? "dal" : "md", text::trim(poktex.text("ucet")));
}

std::optional<std::string> cashierRefusal(const db::Table& poklad, EntryKind kind) {
  if (kind == EntryKind::Receipt && text::trim(poklad.text("pokladnik")).empty()) return kCashierMissing;
  return std::nullopt;
}

void markTransferredAccount(db::Table& poklad, EntryKind kind) {
  // This is a prefix test, so an account such as "999.991" is marked as well. An expense is left
  // untouched.
  if (kind == EntryKind::Receipt && text::trim(poklad.text("dal")).starts_with(kTransferredAccount))
    setText(poklad, "promit", "*");
}

// ---- saving and posting -----------------------------------------------------------------

std::optional<SavedLine> saveLine(Session& s, db::Table& poklad, EntryKind kind) {
  if (poklad.eof()) return std::nullopt;
  SharedValues& v = s.values();
  // These values fill SavedLine by position, so their order must follow the order of its members;
  // two swapped strings would still compile. Net and VAT come from the bands, not from `celkem`,
  // and so do not depend on the total computed below.
  SavedLine line{poklad.text("druh"),      poklad.text("cislo"), poklad.text("polozka"), poklad.text("firma"),
                 poklad.text("stredisko"), poklad.text("md"),    poklad.text("dal"),     poklad.text("pokladnik"),
                 poklad.date("datvy"),     poklad.date("datum"), netAmount(poklad),      vatAmount(poklad)};
  // The values are remembered before the store is tried, so they stay set even when TUPDATE fails
  // and nothing is returned.
  v.set("qcislo", line.number);
  v.set("qpolozka", line.item);
  v.set("qstre", line.centre);
  v.set("qdatvy", line.issued);
  v.set("qdatum", line.vatDate);
  v.set("qfirma", line.partner);
  recomputeTotal(poklad, kind);
  db::KeepSelection keep(s.data());
  s.data().select(poklad.alias());
  if (!TUPDATE(s, Value(1))) return std::nullopt;
  return line;
}

bool postingOffered(const SharedValues& v, bool adding) { return adding && v.logical("Qpokucet"); }

Posting postLine(Session& s, db::Table& poklad, EntryKind kind, PostingRules rules) {
  Posting out;
  SharedValues& v = s.values();
  const bool cashier = rules == PostingRules::Cashier;
  // Customer 0 matches neither special case below, which is how the cashier edition always ends up
  // with the standard journal rows.
  const int customer = cashier ? 0 : data::customerNumber(s);
  const bool receipt = kind == EntryKind::Receipt;
  db::Table& bpokl = data::firmTable(s, "bpokl");
  db::Table& book = data::firmTable(s, receipt ? "odfa" : "dofa");
  db::Table& denik = data::firmTable(s, "denik");
  out.block = trimmed(bpokl.text("blok"));
  if (out.block.empty() && !cashier) out.block = "1";
  const std::string registerAccount = bpokl.text("ucet");
  const std::string kindCode = receipt ? "HV  " : "HP  ";
  const std::string vatText = receipt ? "DPH na výstupu" : "DPH na vstupu";
  // Money coming in debits the register's account and credits the counter-account; an expense
  // swaps the sides. The VAT row follows the same pattern, with the register's VAT account in
  // place of the counter-account.
  const std::string debit = receipt ? registerAccount : poklad.text("md");
  const std::string credit = receipt ? poklad.text("dal") : registerAccount;
  const std::string vatDebit = receipt ? registerAccount : bpokl.text("dphzv");
  const std::string vatCredit = receipt ? bpokl.text("dphzp") : registerAccount;
  v.set("qblok", out.block);
  v.set("qmd", debit);
  v.set("qdal", credit);
  v.set("qdruhdokl", kindCode);
  v.set("qucel1", vatText);

  // The lock lives until the function returns. It has to cover both the search for the highest
  // number and the store, otherwise two users could draw the same number.
  const FileLock lock(book);
  if (!lock.locked()) {
    out.message = kBookLockedForPosting;
    zprava(s, out.message + " " + kNotPosted, true);
    return out;
  }
  out.number = highestCashDocument(book, out.block) + 1;
  const std::string number = numberWithoutBlanks(out.number);
  v.set("qcisdokl", number);
  // The block is padded to two characters before the number is added: block "1" and number 57 give
  // "1 57".
  out.linkKey = VAZKLIC(s, Value(text::padRight(out.block, 2) + number));
  const std::string lineText = poklad.text("druh") + poklad.text("cislo") + " ";
  const Decimal net = netAmount(poklad), vat = vatAmount(poklad);

  book.appendBlank();
  book.set("porci", Decimal(out.number));
  setText(book, "stredisko", poklad.text("stredisko"));
  setText(book, "blok", out.block);
  setText(book, "zpupla", "H");
  book.set("datum", poklad.date("datum"));
  book.set("datvy", poklad.date("datvy"));
  book.set("datzapl", poklad.date("datvy"));
  setText(book, "predmet", lineText + poklad.text("polozka"));
  setText(book, "vazkli", out.linkKey);
  for (const char* f : {"castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn"})
    book.set(f, poklad.number(f));

  // The journal's kind and number of the rows, as the installations keep them.
  std::string journalKind = kindCode, journalNumber = number;
  std::string baseText = lineText + poklad.text("polozka"), rowVatText = lineText + vatText;
  // Declared outside the branch so that a journal lock taken there is held until the rows are
  // stored, not just while the number is drawn.
  std::optional<FileLock> journalLock;
  // For this customer the journal carries the cash book's own number, and the invoice-book number
  // moves into the text: expense 57 gives a text starting "HP  57 ".
  if (customer == kCustomer200) {
    journalKind = receipt ? "P" : "V";
    journalNumber = poklad.text("cislo");
    baseText = kindCode + number + " " + poklad.text("polozka");
    rowVatText = kindCode + number + " " + vatText;
  } else if (customer == kCustomerDravoten && !receipt) {
    // Numbered in the journal by the register's own kind, under the journal's lock.
    journalLock.emplace(denik);
    if (!journalLock->locked()) {
      // The cash document has already been appended, so it must be taken back before leaving, or a
      // later commit of the book could store it without journal rows.
      book.revert();
      out.message = journal::kJournalLocked;
      zprava(s, out.message + " " + kNotPosted, true);
      return out;
    }
    journalKind = bpokl.text("upok");
    journalNumber = trimmed(numberText(
        journal::highestDocumentNumber(denik, journalKind, journal::KindMatch::Exact) + Decimal(1), 10, 0));
  }
  // Kind, number and link key are captured by reference, so the branches above must have settled
  // them before the first call. The shared link key and block tie the journal rows to the cash
  // document.
  auto journalRow = [&](const std::string& md, const std::string& dal, Decimal amount, const std::string& text) {
    denik.appendBlank();
    denik.set("datum", poklad.date("datum"));
    setText(denik, "druhdok", journalKind);
    setText(denik, "cisdokl", journalNumber);
    setText(denik, "popis", text);
    denik.set("castka", amount);
    setText(denik, "stredisko", poklad.text("stredisko"));
    setText(denik, "md", md);
    setText(denik, "dal", dal);
    setText(denik, "vazkli", out.linkKey);
    setText(denik, "blok", out.block);
  };
  // A receipt of 100 with VAT 21 gives two rows: register account against `dal` for 100, and
  // register account against `dphzp` for 21. The base row is written even when the net is 0.
  journalRow(debit, credit, net, baseText);
  if (!vat.isZero()) journalRow(vatDebit, vatCredit, vat, rowVatText);

  if (!saveTogether(s, {book.alias(), denik.alias()})) {
    // After a failed store both tables still hold the appended rows, so they are reverted
    // together.
    db::CommitGroup{book, denik}.revert();
    out.message = kNotPosted;
    zprava(s, kNotPosted, true);
    return out;
  }
  out.ok = true;
  return out;
}

bool prepareNextLine(Session& s, db::Table& poklad, const SavedLine& saved) {
  const bool customer404 = data::customerNumber(s) == kCustomer404;
  // For customer 404 a saved "12" leads to the voucher text of 13; a number that does not convert
  // counts as 0 and leads to 1. Other customers keep the number, so further lines belong to the
  // same document.
  const std::string number =
      customer404 ? voucherNumberText(numericValue(saved.number).round(0).toInt64().value_or(0) + 1) : saved.number;
  poklad.appendBlank();
  setText(poklad, "oznaceni", s.values().text("qpozn"));
  setText(poklad, "druh", saved.kind);
  setText(poklad, "cislo", number);
  poklad.set("porci", numericValue(number));
  poklad.set("datum", saved.vatDate);
  poklad.set("datvy", saved.issued);
  // Item, centre and amounts are not carried over for any customer. When the document goes on,
  // numberLeft fills in the item from the shared values.
  if (!customer404) setText(poklad, "firma", saved.partner);
  setText(poklad, "dal", saved.credit);
  setText(poklad, "md", saved.debit);
  setText(poklad, "pokladnik", saved.cashier);
  if (!poklad.commit(db::Scope::Row)) {
    // The revert covers just the appended row, so a failed commit leaves no half-prepared line
    // behind.
    poklad.revert(db::Scope::Row);
    return false;
  }
  return true;
}

bool removeZeroLine(Session& s, db::Table& poklad) {
  // The test reads the stored `celkem`, not the bands, so it depends on recomputeTotal having run
  // after the last change of an amount.
  if (poklad.eof() || !poklad.number("celkem").isZero()) return false;
  poklad.deleteRow();
  db::KeepSelection keep(s.data());
  s.data().select(poklad.alias());
  if (!TUPDATE(s, Value(1))) return false;
  // The position still rests on the deleted row, so the book is moved to its first row.
  poklad.goTop();
  return true;
}

}  // namespace obr::cash
