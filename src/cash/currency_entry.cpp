/*
 * Handles one foreign-currency cash line from the offered rate through the save to its journal
 * row. Amounts are positive on the form, while an expense is stored negative, and `amountsOf` and
 * `setAmounts` convert between the two. Saving returns a copy of the line, which posting uses
 * instead of the cash book row. Posting also reads the text and VAT date from shared values that
 * the save sets, so it must follow its own save before another line is saved.
 */
#include "cash/currency_entry.h"

#include "cash/cash_book.h"
#include "data/open.h"
#include "journal/entry_rules.h"
#include "journal/validations.h"
#include "runtime/conversions.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/rates.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

std::string withoutLeadingBlanks(std::string_view s) {
  const std::size_t at = s.find_first_not_of(' ');
  return at == std::string_view::npos ? std::string() : std::string(s.substr(at));
}

// The trimmed text without its trailing blanks only.
std::string rightTrimmed(std::string_view s) {
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

// Selects the table only for the call, because `TUPDATE` is not told which one to store.
bool storeCurrent(Session& s, db::Table& t) {
  db::KeepSelection keep(s.data());
  s.data().select(t.alias());
  return TUPDATE(s, Value(1));
}

}  // namespace

Decimal offeredRate(Session& s, std::string_view currency, Date issued) {
  return rateForOneUnit(s, Value(std::string(currency)), Value(issued));
}

// Crowns are rounded to hellers: 10.50 at a rate of 24.335 is 255.5175, which gives 255.52.
Decimal crownsOf(Decimal rate, Decimal amount) { return (rate * amount).round(2); }

// The reverse of `setAmounts`: an expense stored as -100 and -2500 is shown as 100 and 2500.
// Reading the fields directly would lose that turn and flip the sign at the next save.
CurrencyAmounts amountsOf(const db::Table& poklad, EntryKind kind) {
  CurrencyAmounts a{poklad.number("vakurz"), poklad.number("celkemv"), poklad.number("celkem")};
  if (kind == EntryKind::Expense) {
    a.amount = Decimal(0) - a.amount;
    a.crowns = Decimal(0) - a.crowns;
  }
  return a;
}

// `castka` takes the crowns unturned for both kinds, and only the two totals carry the sign. An
// expense of 100 at rate 25 stores `castka` 2500, `celkem` -2500 and `celkemv` -100.
void setAmounts(db::Table& poklad, EntryKind kind, const CurrencyAmounts& a) {
  const bool expense = kind == EntryKind::Expense;
  poklad.set("vakurz", a.rate);
  poklad.set("castka", a.crowns);
  poklad.set("celkem", expense ? Decimal(0) - a.crowns : a.crowns);
  poklad.set("celkemv", expense ? Decimal(0) - a.amount : a.amount);
}

std::optional<SavedCurrencyLine> saveCurrencyLine(Session& s, db::Table& poklad, EntryKind kind,
                                                  const CurrencyAmounts& a) {
  if (poklad.eof()) return std::nullopt;
  SharedValues& v = s.values();
  SavedCurrencyLine out;
  out.line = SavedLine{poklad.text("druh"),      poklad.text("cislo"), poklad.text("polozka"), poklad.text("firma"),
                       poklad.text("stredisko"), poklad.text("md"),    poklad.text("dal"),     poklad.text("pokladnik"),
                       poklad.date("datvy"),     poklad.date("datum"), Decimal(0),             Decimal(0)};
  out.sequence = poklad.number("porci").round(0).toInt64().value_or(0);
  out.crowns = a.crowns;
  // Number and centre are remembered for receipts only, so after an expense `qcislo` and `qstre`
  // still hold what they held before.
  if (kind == EntryKind::Receipt) {
    v.set("qcislo", out.line.number);
    v.set("qstre", out.line.centre);
  }
  v.set("qpolozka", out.line.item);
  v.set("qfirma", out.line.partner);
  v.set("qdatvy", out.line.issued);
  v.set("qdatum", out.line.vatDate);
  setAmounts(poklad, kind, a);
  if (!storeCurrent(s, poklad)) return std::nullopt;
  return out;
}

// Takes the number from the text in `cislo` and writes it back to both fields, so that `porci` and
// the formatted voucher number agree. A value that does not fit a whole number is formatted as 0.
bool renumberSavedReceipt(Session& s, db::Table& poklad) {
  if (poklad.eof()) return false;
  const Decimal value = numericValue(poklad.text("cislo"));
  poklad.set("porci", value);
  setText(poklad, "cislo", voucherNumberText(value.round(0).toInt64().value_or(0)));
  return storeCurrent(s, poklad);
}

// Pads with zeros on the right, so with a length of 6 "602" becomes "602000". The typed text is
// tested for blank, since the padded one never is. The result goes to the side opposite the
// register: `dal` for a receipt, `md` for an expense. The row is changed but not stored here.
std::string currencyAccountLeft(Session& s, db::Table& poklad, EntryKind kind, std::string_view typed,
                                journal::ValidationDialogs& dialogs) {
  const std::size_t length = static_cast<std::size_t>(journal::accountLength(s.values()));
  std::string account = trimmed(typed);
  if (account.size() < length) account.append(length - account.size(), '0');
  db::Table& rozvrh = data::firmTable(s, "rozvrh");
  if (trimmed(typed).empty() || !journal::accountInChart(rozvrh, account))
    account = journal::checkAccount(s, account, dialogs).account;
  setText(poklad, kind == EntryKind::Receipt ? "dal" : "md", account);
  return account;
}

bool itemLeft(Session& s, db::Table& poklad) {
  const int customer = data::customerNumber(s);
  if (customer != kCustomerLomdar && customer != kCustomer433) return false;
  // The text is cut to the width of `firma`, which may be narrower than `polozka`.
  setText(poklad, "firma", text::left(poklad.text("polozka"), poklad.structure().field(poklad.field("firma")).width));
  return true;
}

// Only the first three digits count, so 221100 is treated as 221. Any other account, or one
// shorter than three digits, gives no question.
std::optional<std::string> journalQuestion(EntryKind kind, std::string_view registerAccount) {
  const std::string_view head = registerAccount.substr(0, 3);
  if (head == "221") return kJournalQuestion;
  if (head == "211") return kind == EntryKind::Receipt ? kJournalQuestionReceipt211 : kJournalQuestion;
  return std::nullopt;
}

JournalPosting postCurrencyLine(Session& s, const SavedCurrencyLine& saved, EntryKind kind) {
  JournalPosting out;
  const SavedLine& l = saved.line;
  const bool receipt = kind == EntryKind::Receipt;
  const int customer = data::customerNumber(s);
  db::Table& bpokl = data::firmTable(s, "bpokl");
  db::Table& denik = data::firmTable(s, "denik");
  // The register stands on the debit side of a receipt and the credit side of an expense.
  const std::string registerAccount = trimmed(receipt ? l.debit : l.credit);
  const std::string head = registerAccount.substr(0, 3);
  std::string block = trimmed(bpokl.text("blok"));
  if (block.empty()) block = "1";
  const std::string cashier = withoutLeadingBlanks(rightTrimmed(l.cashier));
  std::string popis = trimmed(l.kind) + " " + trimmed(l.number) + " " + rightTrimmed(s.values().text("qpolozka"));
  // The order of the cases matters: a customer with its own kind comes before the account test,
  // and a 221 register before the special case of customer 200, whose receipts there get "DU" and
  // not "V".
  const bool ownKind = customer == kCustomerDravoten;
  if (ownKind) {
    out.kind = trimmed(bpokl.text("upok"));
  } else if (head == "221") {
    out.kind = "DU";
    out.number = cashier;
  } else if (receipt && customer == kCustomer200) {
    out.kind = "V";
    out.number = trimmed(l.number);
    // Here the text starts with the sequence, as in "P12 " for `porci` 12, because the voucher
    // number already serves as the document number.
    popis = "P" + std::to_string(saved.sequence) + " " + rightTrimmed(l.item);
  } else {
    out.kind = receipt ? "P" : "V";
    // The cashier field serves as the document number, so entries of one cashier share it.
    out.number = cashier;
  }

  denik.appendBlank();
  // Read from the shared value and not from the copied line, so it is the date of the line saved
  // last.
  denik.set("datum", s.values().date("qdatum"));
  setText(denik, "druhdok", out.kind);
  setText(denik, "popis", popis);
  denik.set("castka", saved.crowns);
  setText(denik, "stredisko", l.centre);
  setText(denik, "md", l.debit);
  setText(denik, "dal", l.credit);
  // Left empty, as this posting makes no invoice book document to link to.
  setText(denik, "vazkli", "");
  setText(denik, "blok", block);
  if (ownKind) {
    // The number is drawn with the new row already filled in, and `cisdokl` is not set here,
    // unlike in the other branch.
    const journal::NumberDraw draw = journal::drawDocumentNumber(denik, out.kind, journal::KindMatch::Exact);
    if (!draw) {
      // Takes back only the journal row; the cash line was stored before by its own save and stays
      // in the book, unposted.
      denik.revert(db::Scope::Row);
      out.message = draw.message;
      zprava(s, out.message + " " + kNotPosted, true);
      return out;
    }
    out.number = draw.number;
  } else {
    setText(denik, "cisdokl", out.number);
    if (!saveTogether(s, {denik.alias()})) {
      denik.revert(db::Scope::Row);
      out.message = kJournalNotWritten;
      zprava(s, out.message + " " + kNotPosted, true);
      return out;
    }
  }
  out.ok = true;
  return out;
}

}  // namespace obr::cash
