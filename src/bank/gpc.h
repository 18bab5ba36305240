#pragma once
// Electronic bank statements: the GPC layout (header record "074", item
// records "075", 128 columns each) and the tagged layout of the banks 5500
// and 0300 (MT940 header lines, GPC item records after the first ":61"
// line), read from the bytes of the file as the bank wrote them.
//
// The file is Windows-1250; every column is cut from the bytes before any
// conversion, so a Czech letter never shifts a column. Lines end in CR LF
// or LF (the last one may have no break); empty lines and the end-of-file
// mark (0x1A) are skipped. The whole file is read and checked before the
// statement tables are touched: a refused file changes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::bank {

inline constexpr int kCustomerKestap = 296;  // the review shows the account as the file has it

// The account rule `VNED`: 16 characters in the file's digit order to the
// account number: prefix (characters 11-16) and base number (5 6 7 8 9 4
// 10 2 3 1), each without leading zeros, the prefix left out when it is
// zero; "0" for an all-zero field.
std::string VNED(std::string_view sixteen);

// A run of digits read as a number: leading blanks skipped, stopped at the
// first other character (0 when there is none).
long long leadingNumber(std::string_view text);

struct StatementHeader {
  std::string account;        // qvpucet: the converted account the items must have
  std::string shownAccount;   // qmucet1
  Date oldBalanceDate;        // qmdsz
  Decimal oldBalance;         // qmsz1
  Decimal newBalance;         // qmnz1
  Decimal debitTurnover;      // qmod1
  Decimal creditTurnover;     // qmok1
  std::string number;         // qmpcv, three characters
  std::optional<Date> date;   // qmdu1; none keeps the previous statement date
};

struct StatementItem {
  std::string type;     // popvkc "075"
  std::string account;  // pcuk
  std::string counter;  // pcp
  std::string id;       // pcd
  std::string amountText;  // pc, hundredths as read
  std::string code;     // pku
  Decimal amount;       // castkav: + for codes "2" and "4", − otherwise
  std::string vs, ks, ss;
  Date valueDate, dueDate;
  std::string description;  // pdu, UTF-8
  std::string pdd, pkzp;
};

struct Statement {
  bool ok = false;
  std::string message;  // why the file is refused, in Czech
  std::vector<std::string> lines;  // the file's lines as UTF-8, for VUP0000
  StatementHeader header;
  std::vector<StatementItem> items;
};

enum class Layout { Gpc, Tagged, TaggedNoMatching, Unsupported };
// By the bank code: 0100, 0600, 0800 GPC; 5500 tagged; 0300 tagged without the matching.
Layout layoutOf(std::string_view bankCode);

inline const std::string kNoHeader =
    "Soubor není výpis ve formátu GPC: první řádek není hlavička výpisu (074). Nic nebylo načteno.";
// "Pro tuto banku  " + code + " neni možno zpracovat ! "
std::string unsupportedBankText(std::string_view bankCode);
// A file of the tagged layout's bank without one item of the account (a
// plain GPC file chosen for a 5500 account reads so): what was expected.
std::string noTaggedItemsText(std::string_view bankCode, std::string_view account);

// Reads the bytes of a statement file for the bank code. `settingsAccount`
// (`uvpucet`) is the account of the tagged layouts, whose header names none.
Statement readStatement(std::string_view bytes, std::string_view bankCode, std::string_view settingsAccount,
                        int customer);

// ---- the tables --------------------------------------------------------------------------

// The import of the file `path` (`einahrv1`): read and checked first; then
// `VUP0000` and `VU0000` emptied and filled, the header values set (qvpucet,
// qmucet1, qmdsz, qmsz1, qmnz1, qmod1, qmok1, qmpcv, qmdu1) and, but for the
// bank 0300, the items matched. A refused file (or an unreadable one, or an
// unsupported bank) shows the message that waits and changes nothing. The
// items are matched as matchItem would match them, in one pass over each
// book that keeps nothing of the books, and stored with their notes.
enum class ImportEnd { Imported, ImportedNoReview, Refused };
ImportEnd importStatement(Session& s, const std::string& path);

// ---- matching ----------------------------------------------------------------------------

inline const std::string kPairIssued = "OK.BUDE SPÁROVÁNO ODFA";
inline const std::string kPaidIssued = "JIZ ZAPLACENO V ODFA";
inline const std::string kWrongSymbol = "ŠPATNY VARSYMBOL";
inline const std::string kPairReceived = "OK.BUDE SPÁROVÁNO DOFA";
inline const std::string kPaidReceived = "JIZ ZAPLACENO V DOFA";
inline const std::string kWrongReceivedSymbol = "NESOUHLASÍ VAR.SYMBOL";
inline const std::string kWrongReceivedAmount = " NESOUHLASÍ ČÁSTKA ";
inline const std::string kTemplateAmount = "NASEL CASTKU V SAMOSTAT.PŘÍKAZECH";
inline const std::string kNotCreditNorDebit = "PKU neni kredit ani debet";
inline const std::string kNowhere = "NENASEL NIKDE";
inline const std::string kPairedIssued = "BYLO SPÁROVÁNO ODFA";
inline const std::string kPairedReceived = "BYLO SPÁROVÁNO DOFA";
// "NESOUHLASÍ ČÁSTKA " + the amount in 12 characters with 2 decimals.
std::string amountMismatch(Decimal amount);

// The invoices of one book looked up by their rest: read once (every row in
// entry order, whatever narrowing another screen left; deleted rows not
// seen) and kept in step with the payments made through it. The rest of a received invoice counts `dclo` and `zaokfa`, as the
// statement line's total does.
class BookIndex {
 public:
  BookIndex() = default;  // no invoices
  BookIndex(db::Table& book, bool received);
  struct Invoice {
    std::int64_t recno;
    long long number;  // porci
    long long vars;    // vars read as a number
    bool paid;         // datzapl not empty
  };
  // The invoices whose rest is `rest`, in entry order.
  const std::vector<Invoice>& withRest(Decimal rest) const;
  // The first invoice whose symbol reads as `vars`.
  const Invoice* withSymbol(long long vars) const;
  // The invoice `recno`, of the rest `rest`, is paid now and owes `restNow`.
  void paid(std::int64_t recno, Decimal rest, Decimal restNow);

 private:
  std::unordered_map<long long, std::vector<Invoice>> byRest_;
  std::unordered_map<long long, Invoice> bySymbol_;
};

struct Match {
  std::string note;
  std::int64_t recno = 0;  // the invoice marked for pairing
};
// The note of one item (pku, pvs, castkav) against the books and the payment templates' amounts.
Match matchItem(std::string_view code, std::string_view vs, Decimal amount, const BookIndex& issued,
                const BookIndex& received, const std::unordered_set<long long>& templates);

// ---- pairing and balances ---------------------------------------------------------------

struct PairingEnd {
  int paired = 0;
  bool stopped = false;  // a save failed: shown, and pairing stopped there
};
// "Spáruj ": every item marked for pairing checked again against its
// invoice as stored (under its row lock): still unpaid with that rest and
// symbol, the invoice is marked paid at the statement date, its journal row
// written (issued ones only when `issuedJournal`) and the note set, the
// invoice and the journal row stored as one unit; otherwise the item gets
// the note the matching gives now.
PairingEnd pairStatement(Session& s, bool issuedJournal);

// `eisumuc`: the balance `pzustatek` of the chart row the account begins,
// from its opening balance and the whole journal's turnovers; stored.
bool recomputeBalance(Session& s, std::string_view account);
// The open totals of "Učty  stav": qpohl (issued) and qzava (received), unpaid
// invoices of `zpupla` "U" whose block does not begin with "Z".
void openTotals(Session& s);

}  // namespace obr::bank
