#pragma once
// One line of a bank statement in CZK ("Zápis výpisu z banky"): a journal
// row of the kind "VU" (or another the user picks) that pays the current
// received or issued invoice, or is another movement on the bank account.
//
// The line is a journal row appended when the form opens and held pending;
// the form edits it and the accounts in `qmd` and `qdal`. The saving steps
// are functions that every statement-line form calls: the statement row,
// the payment marking of the invoice, the copy into a cash register, the
// copy into the currency register and the tax-records split. A save stores
// all of its rows (journal, invoice, cash book) through the multi-table
// commit or none of them; the invoice's paid amounts are raised from the
// values stored on disk while the invoice's row is locked, so two users
// paying one invoice at once both count. A save that fails leaves the line
// pending as it was entered, so the form can stay open.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bank/statement_lists.h"
#include "journal/validations.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::bank {

inline constexpr int kCustomerIvb = 14;      // a number typed in keeps over a kind change
inline constexpr int kCustomerLomdar = 91;   // issued payments also into the currency register
inline constexpr const char* kReceivedVatAccount = "343.10";
inline constexpr const char* kIssuedVatAccount = "343.20";

inline const std::string kInvoiceBusy =
    "Fakturu právě ukládá jiný uživatel, platbu nelze zapsat. Zkuste to znovu.";
inline const std::string kRegisterBusy =
    "Pokladní kniha je zamčena jiným uživatelem, platbu nelze zapsat. Zkuste to znovu.";
inline const std::string kNoInvoice = "Není vybrána žádná položka.";

// "Zápis výpisu z banky " + ten blanks + the first 30 characters of `qfirma`.
std::string lineCaption(const SharedValues& v);

// The values of a line, as the form shows them in its rows "Návrh" and "Zápis".
struct Line {
  Date date;
  std::string kind, number, text;
  Decimal amount;
  std::string debit, credit, centre, vars, block;
};

struct OpenedLine {
  Purpose purpose = Purpose::Other;
  Line proposal;
  std::int64_t row = 0;      // the pending journal row
  std::int64_t invoice = 0;  // the paid invoice's row in its book; 0 for another payment
  bool foreignBlock = false; // "DZ" / "OZ": the invoice's currency amount is paid too
};

// How the line of another edition of the statement screen differs from the
// current CZK line.
struct LineRules {
  // The tax-records split and accounts of `qtypuce` "DE".
  bool taxRecords = true;
  // The row's block is the paid invoice's (blank for another payment),
  // rather than the one handed in (`qblok`).
  bool invoiceBlock = false;
  // At customer 91 received invoices also go into the currency register.
  bool currencyCopyBothBooks = false;
};

// The table of the invoice a purpose pays (dofa, odfa), or none.
db::Table* invoiceBook(Session& s, Purpose purpose);

// The number proposal of the opening: the highest numeric `cisdokl` of the
// kind's rows, the number handed in (`qcisdokl`) counted, as digits.
std::string openingNumber(db::Table& denik, std::string_view kind, std::string_view handedIn);
// The number proposal of a kind change: the highest numeric `cisdokl` of the
// rows whose kind begins with the same two characters, rows numbered
// "999999" left out.
std::string kindNumber(db::Table& denik, std::string_view kind);

// The account on `side` ("md", "dal") of the first journal row (in record
// order) of the link key whose account there begins with `prefix`, over the
// whole journal; empty when none.
std::string linkedAccount(db::Table& denik, std::string_view key, const char* side, std::string_view prefix);

// Opens a line from the hand-off values (qpopis, qmauhr, qvazkli, qdruhdokl,
// qcisdokl, qdatum, qstre, qblok): the proposal's accounts from the kind's
// row of `doklady` and, for an invoice, from the invoice and its journal
// rows; the journal row appended pending and current; `qcisdokl`, `qmd` and
// `qdal` set. The invoice book must stand on the invoice. Nothing when an
// invoice payment finds its book at its end ("Není vybrána žádná položka.").
std::optional<OpenedLine> openLine(Session& s, Purpose purpose, const LineRules& rules = {});

// The line's present values (the pending row with `qmd`/`qdal`).
Line currentLine(Session& s, const OpenedLine& line);
// Writes what the form holds into the pending row (accounts into qmd/qdal).
void writeLine(Session& s, const OpenedLine& line, const Line& values);

// Leaving the kind list: the accounts of the kind, `qdruhdokl` (padded to
// four), the number proposal (customer 14 keeps a number already there);
// the row takes kind and number. Returns the line as it now stands.
Line kindLeft(Session& s, const OpenedLine& line, std::string_view kind);

// Leaving the debit or credit field: the account the chart accepts, the
// account dialog opened until it does.
std::string accountLeft(Session& s, std::string_view typed, journal::ValidationDialogs& dialogs);

// ---- the saving steps -------------------------------------------------------------------

// The payment marking of the invoice row `book` stands on, by the amount
// `amount` on the date `date`, from the values stored on disk (the caller
// holds the row's lock): `datzapl` when the stored paid amount plus the
// line equals the total exactly, `jizuhr` raised, on `dofa` `castkapcu`
// 0, and for an invoice of the foreign block with a rate `menjizuhr` raised
// by ROUND(amount ÷ kurz, 2) (the rate is for one unit). Nothing stored.
// Returns what was paid before the line.
Decimal markPayment(db::Table& book, Book which, Decimal amount, Date date, bool foreignBlock);

// The cash register whose account (trimmed) begins the account `account`
// (a register without an account takes any); `bpokl` stands on it.
bool findRegister(db::Table& bpokl, std::string_view account);
// The register copy: a row of kind 'V' (expense, negative total) or 'P'
// (receipt) appended pending into `poklad` for the register `bpokl` stands
// on, numbered after the register's rows (the caller holds the cash book's
// file lock until the rows are stored).
void appendRegisterCopy(db::Table& poklad, const db::Table& bpokl, char kind, const Line& line,
                        std::string_view subject);
// The currency-register copy of an invoice (customer 91): a receipt 'P' of
// an issued or an expense 'V' of a received invoice, of the invoice's exempt
// CZK amount and its currency total at the invoice's rate.
void appendCurrencyCopy(db::Table& poklad, const db::Table& bpokl, const db::Table& invoice, const Line& line,
                        char kind = 'P');

// The tax-records split of a line of `amount` paying an invoice with the
// VAT `vat` of which `paidBefore` was paid before the line: the part of
// the line within the VAT not yet paid goes into a "DPH" row, the rest stays
// on the statement row. Every payment's rows add up to the payment.
struct Split {
  Decimal statement;  // left on the statement row; the row is dropped when 0
  Decimal vat;        // the "DPH" row
  bool vatRow = false;  // a "DPH" row is written (also one of 0 at the first payment)
};
Split taxSplit(Decimal vat, Decimal paidBefore, Decimal amount);

enum class SaveEnd {
  Saved,
  Refused,  // nothing stored, the message shown; the line stays pending as entered
};
struct SaveOutcome {
  SaveEnd end = SaveEnd::Refused;
  std::string message;
  std::int64_t written = 0;  // the journal row the journal stands on: the statement row, else the "DPH" row
};

// "Uložit": `qdatum` and `qcisdokl` from the line, the statement row with
// the accounts and the block `qblok`; for an invoice the payment marking,
// the register copy (asked "Chceš zapsat zaplacení do pokladny X ?") when
// `Qucetpok` is on and the cash side of the row begins with "211", the
// currency-register copy (customer 91, issued), the tax-records split
// (`qtypuce` "DE"); all stored as one unit. `qdruhdokl` := the line's kind.
// Refused, the line is pending again (its row number in `line.row`).
SaveOutcome saveLine(Session& s, OpenedLine& line, const LineRules& rules = {});

// "Storno": the pending line and every pending change of the journal and
// of the case's invoice book dropped.
void cancelLine(Session& s, const OpenedLine& line);

}  // namespace obr::bank
