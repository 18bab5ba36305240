/*
 * Numbers and stores new cash-book rows, removes those left empty, sums the balance, decides what
 * one customer's cashiers may change and gathers the rows of a voucher. prepareRow draws its
 * numbers from registerNumbers and commits under one file lock; the recno it returns lets
 * dropUntouched delete the row later if nothing was entered. registerNumbers and collectVoucher
 * scan the whole table and restore its place, while balance sums only the rows the book currently
 * shows.
 */
#include "cash/cash_book.h"

#include "cash/registers.h"
#include "runtime/db/keep_place.h"
#include "data/open.h"
#include "runtime/amount_words.h"
#include "runtime/conversions.h"
#include "runtime/field_text.h"
#include "runtime/file_lock.h"
#include "runtime/text.h"

namespace obr::cash {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Gives 0 when the rounded value has no 64-bit form.
long long whole(Decimal d) { return d.round(0).toInt64().value_or(0); }

}  // namespace

std::string voucherNumberText(long long number) { return numberText(Decimal(number), 6, 0); }

RegisterAccounts registerAccounts(const db::Table& bpokl) {
  return {bpokl.text("upok"), bpokl.text("ucet"), bpokl.text("md"), bpokl.text("dal")};
}

Numbers registerNumbers(db::Table& poklad, std::string_view code, char kind) {
  Numbers out;
  db::KeepPlace keep(poklad);
  // The filter is lifted for the scan, since a number hidden by the current view would otherwise
  // be given out again.
  keep.whole();
  const db::Predicate own = registerRows(poklad.structure(), code);
  const int druh = poklad.field("druh"), cislo = poklad.field("cislo"), porci = poklad.field("porci"),
            datvy = poklad.field("datvy");
  Decimal highest(0), sequence(0);
  for (bool ok = poklad.goTop(); ok; ok = poklad.skip(1)) {
    const db::Row r = poklad.row();
    if (r.deleted() || !own(r)) continue;
    // Taken before the kind test, so both kinds raise the sequence. With receipts 1 and 2 at porci
    // 1 and 3 and expense 1 at porci 2, kind 'P' gives highest 2 and sequence 3.
    if (const Decimal p = r.number(porci); p > sequence) sequence = p;
    if (text::trim(r.text(druh)) != std::string_view(&kind, 1)) continue;
    // Compared as numbers, not as text, so "9" ranks below "10".
    if (const Decimal n = numericValue(r.raw(cislo)); n > highest) highest = n;
    if (const Date d = r.date(datvy); d > out.latest) out.latest = d;
  }
  out.highest = whole(highest);
  out.sequence = whole(sequence);
  return out;
}

PreparedRow prepareRow(db::Table& poklad, const RegisterAccounts& reg, char kind, Date today) {
  PreparedRow out;
  // The lock lives until the function returns, so it spans both the counting and the commit.
  // Releasing it in between would let another workstation count the same highest number.
  const FileLock lock(poklad);
  if (!lock.locked()) {
    out.message = kBookLocked;
    return out;
  }
  const Numbers n = registerNumbers(poklad, reg.code, kind);
  out.number = voucherNumberText(n.highest + 1);
  out.sequence = n.sequence + 1;
  out.highestBefore = n.highest;
  out.latest = n.latest;
  poklad.appendBlank();
  setText(poklad, "oznaceni", reg.code);
  poklad.set("porci", Decimal(out.sequence));
  poklad.set("datum", today);
  poklad.set("datvy", today);
  setText(poklad, "druh", std::string(1, kind));
  // Any kind other than 'P' takes the expense accounts.
  setText(poklad, "md", kind == 'P' ? reg.account : reg.debit);
  setText(poklad, "dal", kind == 'P' ? reg.credit : reg.account);
  setText(poklad, "cislo", out.number);
  // Stored while the lock is held: the next workstation to draw sees it.
  if (const db::CommitResult r = poklad.commit(db::Scope::Row); !r) {
    // Drops the appended row again. The number and sequence are already filled in at this point,
    // so callers must go by ok.
    poklad.revert(db::Scope::Row);
    out.message = kRowNotStored + r.message;
    return out;
  }
  out.recno = poklad.recno();
  out.ok = true;
  return out;
}

bool untouched(const db::Table& poklad) {
  // No current row counts as touched, so there is nothing to delete.
  if (poklad.eof()) return false;
  for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn", "celkem", "celkemv"})
    if (!poklad.number(f).isZero()) return false;
  return text::trim(poklad.text("firma")).empty() && text::trim(poklad.text("polozka")).empty();
}

bool dropUntouched(db::Table& poklad, std::int64_t recno) {
  // The order matters: 0 stands for no row, and the later tests read the row that go has just
  // reached. When that row turns out to be filled in, the book stays on it.
  if (recno == 0 || !poklad.go(recno) || poklad.isDeleted() || !untouched(poklad)) return false;
  poklad.deleteRow();
  if (!poklad.commit(db::Scope::Row)) {
    // Takes back the pending deletion so that a later commit cannot carry it out.
    poklad.revert(db::Scope::Row);
    return false;
  }
  poklad.goTop();
  return true;
}

Decimal balance(db::Table& poklad, Decimal opening, const char* field) {
  Decimal sum = opening;
  const std::int64_t at = poklad.recno();
  const bool atEnd = poklad.eof();
  const int amount = poklad.field(field);
  // Expenses are stored as negative totals, so plain addition is enough: an opening 100 with rows
  // 500 and -120 gives 480.
  for (bool ok = poklad.goTop(); ok; ok = poklad.skip(1)) sum = sum + poklad.row().number(amount);
  // The end position cannot be reached by record number, so it is restored by stepping past the
  // last row. The same happens if the old row can no longer be reached. An empty view is already
  // at its end and is not skipped.
  if (atEnd || !poklad.go(at)) {
    poklad.goBottom();
    if (!poklad.eof()) poklad.skip(1);
  }
  return sum;
}

bool privilegedCashier(const SharedValues& v) {
  const std::string korb = trimmed(v.text("QKORB"));
  return !korb.empty() && trimmed(v.text("qloginjm")) == korb;
}

std::optional<std::string> deleteRefusal(const Session& s) {
  if (data::customerNumber(s) == kCustomerKestap && !privilegedCashier(s.values())) return kCannotDelete;
  return std::nullopt;
}

std::optional<std::string> correctionRefusal(const Session& s, const db::Table& poklad) {
  // The end test comes before promit is read, so without a current row nothing is refused.
  if (data::customerNumber(s) != kCustomerKestap || privilegedCashier(s.values()) || poklad.eof())
    return std::nullopt;
  if (text::trim(poklad.text("promit")).empty()) return std::nullopt;
  return kCannotCorrect;
}

void resetConditions(SharedValues& v, Date today) {
  v.set("qvybvse", 3);
  v.set("qdrdatum", 1);
  v.set("datod", Date());
  v.set("datdo", today);
  v.set("qporci1", 0);
  v.set("qporci2", 0);
  v.set("qstredi", std::string(4, ' '));
  v.set("qcastka", 0);
  v.set("qretez", std::string(30, ' '));
  v.set("Qkomu", std::string(12, ' '));
  v.set("Qpokladnik", std::string(10, ' '));
  // Copied from qfirma1 instead of being blanked, so qfirma1 must be set before the call.
  v.set("qfirma", v.text("qfirma1"));
}

std::vector<db::FieldDef> voucherFields(const db::Structure& poklad, bool currency) {
  std::vector<db::FieldDef> out;
  std::vector<const char*> names = {"druh",  "cislo",    "firma",   "polozka", "celkem",    "castkas",
                                    "datvy", "dal",      "md",      "pokladnik", "castka",  "castka23",
                                    "castka5", "castkan", "dandph23", "dandph5", "dandphn"};
  if (currency) names.insert(names.end(), {"celkemv", "vakurz"});
  for (const char* name : names) {
    // castkas is no field of the cash book; it borrows the type and width of celkem, whose value
    // collectVoucher puts into it.
    const db::Field& f = poklad.field(poklad.indexOf(std::string_view(name) == "castkas" ? "celkem" : name));
    out.push_back({name, f.type, f.width, f.decimals});
  }
  return out;
}

Voucher collectVoucher(db::Table& poklad, std::string_view code, db::Table& work) {
  Voucher out;
  if (poklad.eof()) return out;
  // Kind and number are read before the scan, because the scan moves the current row they come
  // from.
  const std::string kind = poklad.text("druh");
  const std::string number = poklad.text("cislo");
  db::KeepPlace keep(poklad);
  keep.whole();
  const db::Predicate own = registerRows(poklad.structure(), code);
  // The layout of work decides whether currency is summed, so it must have been built by
  // voucherFields with the matching flag.
  const bool currency = work.structure().has("celkemv");
  const std::vector<db::FieldDef> fields = voucherFields(poklad.structure(), currency);
  Decimal sum(0), sumCurrency(0);
  for (bool ok = poklad.goTop(); ok; ok = poklad.skip(1)) {
    const db::Row r = poklad.row();
    // Numbers are compared trimmed, so "5" and "     5" belong to one voucher.
    if (r.deleted() || !own(r) || r.text(poklad.field("druh")) != kind ||
        text::trim(r.text(poklad.field("cislo"))) != text::trim(number))
      continue;
    work.appendBlank();
    for (const db::FieldDef& f : fields)
      work.set(f.name, r.get(f.name == "castkas" ? std::string_view("celkem") : std::string_view(f.name)));
    sum = sum + r.number(poklad.field("celkem"));
    if (currency) sumCurrency = sumCurrency + r.number(poklad.field("celkemv"));
    ++out.rows;
  }
  work.commit();
  work.goTop();
  const bool expense = text::trim(kind) == "V";
  // Expense rows of -300 and -200 sum to -500 and give 500, so the words are made from the
  // positive amount.
  out.amount = expense ? Decimal(0) - sum : sum;
  out.currency = expense ? Decimal(0) - sumCurrency : sumCurrency;
  out.words = u2cslov(out.amount);
  return out;
}

}  // namespace obr::cash
