#pragma once
// The cash documents of the two invoice books (`zpupla` "H"): the list
// condition of their screen, its quick search, the numbers and rows of new
// documents, the start of an issued document in the issuing form and the
// work tables of their vouchers.
//
//   db::Predicate keep = composeCashList(values, dofa.structure());  // `qblstrfil` set
//   dofa.setFilter(keep);
//   NewCashDocument d = appendCashDocument(session, CashPage::Issued);  // pending, for "a17fav"
//   IssueStart i = startIssuedCashDocument(session);                   // stored under the book's lock
//
// The list condition is a predicate over the rows themselves with every
// value it compares bound when it is composed: a value emptied afterwards
// changes nothing until the next composition. `qblstrfil` only describes
// it (beginning "zpupla='H'", so that the invoice books list cash
// documents); nothing ever evaluates that text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::cash {

enum class CashPage { Received, Issued };
// "dofa" or "odfa".
const char* bookOf(CashPage page);

// ---- the list condition ----------------------------------------------------------------

// Whether a stored block is listed for the chosen one: a blank choice lists
// every block, one beginning with "1" every block but "2", any other the
// blocks that begin with it.
bool blockListed(std::string_view storedBlock, std::string_view chosen);
// The pattern of a centre entry holding a "*" in any of its first four
// positions ("1*3"), else a single blank.
std::string centrePattern(std::string_view entry);
// Whether a stored centre meets a pattern: every one of its first four
// positions that is not "*" must hold the same character.
bool meetsCentrePattern(std::string_view centre, std::string_view pattern);

// The three filter groups as a composition leaves them: box checked, list shown.
struct ListControls {
  bool block = false;
  bool centre = false;
  bool vat = false;
};
ListControls listControls(const SharedValues& v);

// The list condition from `qblok`, `qstre`, `qstrefil`, `qdphroz` and the
// quick search `qf3`, bound now; `qblstrfil` describes it, `qcheckdph`
// says whether the VAT-kind part is in force.
db::Predicate composeCashList(SharedValues& v, const db::Structure& book);
// The same condition reading the shared values anew whenever a row is
// tested (the earlier screen's list: a value emptied shows at the next
// draw); `qblstrfil` and `qcheckdph` describe it as it is now, until the next
// composition. `v` must outlive the predicate.
db::Predicate liveCashList(SharedValues& v, const db::Structure& book);
// `qblstrfil` and `qcheckdph` from the values as they are.
void describeCashList(SharedValues& v);

// "Číslo": from the current row forwards (the book in block-and-number
// order) while each row holds the previous number plus one in the same
// block; stops on the first row that breaks the run, or on the last row.
void goToNumberGap(db::Table& book);

// ---- the quick search --------------------------------------------------------------------

// Step 1 of "Hledat": the search values emptied.
void clearCashSearch(SharedValues& v);
// The search values a page's deactivation resets (`qf3` blank among them).
void resetCashSearch(SharedValues& v);
// The latest date of issue among the book's cash documents of the blocks
// `qblok` lists, as blockListed lists them (a blank block every block; every
// row, whatever the book shows); empty when none.
Date latestIssue(db::Table& book, std::string_view block);
// After the conditions dialog: `qretezv` and `qf3` set from the dialog's
// values (`datod`, `datdo`, `qretez`, `qcastka`, `qporci`).
void composeCashSearch(SharedValues& v);
// Whether the search gave a number, an amount, a text or a variable symbol
// (the list then goes to its first row, else back to the row it stood on).
bool cashSearchNarrows(const SharedValues& v);

// ---- adding ----------------------------------------------------------------------------------

// The next number of block `block` for "Přidat": the highest number among
// the book's cash documents whose block begins with it, whatever the list
// shows, plus one.
long long nextAddedNumber(db::Table& book, std::string_view block);

struct PostingDefaults {
  std::string clearing, debit, credit, vatDebit, vatCredit;
};
// The accounts of kind "HP" or "HV" in `doklady`, each replaced by the
// block's own where that is filled (unless not `blockAccounts`); `bloky`
// stays on the block's row.
PostingDefaults postingDefaults(Session& s, CashPage page, std::string_view block, bool blockAccounts = true);

struct NewCashDocument {
  long long number = 0;
  std::string linkKey;
};
// "Přidat" in block `qblok`: `qpridej`, `qdruhdokl`, `qucel1`, the posting
// defaults, `qcisdokl` and a pending row of the page's book (not stored:
// the entry form stores it, with its number checked under the book's lock,
// or drops it). `blockAccounts` false: the kind's accounts as `doklady` has
// them (the earlier entry puts the block's in itself).
NewCashDocument appendCashDocument(Session& s, CashPage page, bool blockAccounts = true);
// "Oprava": the values of a correction of the book's current document.
void prepareCashCorrection(Session& s, CashPage page);

// ---- issuing ------------------------------------------------------------------------------------

inline const std::string kCashBookBusy = "Kniha vydaných dokladů je právě používána, zkuste doklad vystavit znovu";
inline const std::string kCashNotStarted = "Doklad nebyl založen, kniha se nezměnila";

// The number a new issued document of block `block` starts from, before
// numbers already held are passed over: with `Qprcifak` 1 the last one
// entered in the block plus one, otherwise the highest of the block plus
// one (block "M" counts none).
long long issuedNumberBase(db::Table& odfa, std::string_view block, int numbering);
// The first number at or after `from` that no cash document of the block holds.
long long freeIssuedNumber(db::Table& odfa, std::string_view block, long long from);

struct IssueStart {
  bool ok = false;
  long long number = 0;
  std::string linkKey;
  std::string message;
};
// "Vystavení dokladu": the number drawn and the book row stored under the
// book's file lock; the empty work table `fsoub`, the recapitulation zero,
// a pending header of `faktury`, the Czech print defaults with "Kč", and
// the values the issuing form starts from (`Qsave` true, `qcisdokl`,
// `qbucty`, `qnavrat` false). `bloky` stands on the page's block.
IssueStart startIssuedCashDocument(Session& s);
// "Oprava dokladu" of the current issued document: `Qsave` false, its
// centre, block and VAT kind, `faktury` on its header, `fsoub` holding
// copies of its lines and the recapitulation of those lines.
void prepareCashReissue(Session& s);

// ---- vouchers ----------------------------------------------------------------------------------

// A voucher's total: the seven amounts, with the customs duty when `duty`.
Decimal voucherTotal(const db::Row& r, bool duty);
// Fills `target` (voucher columns, emptied first) with the book's cash
// documents of any block whose number lies in [from, to] and whose total
// is not zero, by number; every row, whatever the book shows. Returns the rows.
int fillVoucherRange(db::Table& book, db::Table& target, long long from, long long to, bool duty);
// The current document into `target` when its total (with duty) is not zero.
int fillCurrentVoucher(db::Table& book, db::Table& target);
// The journal rows of link key `key` into `target` (of the layout it has).
int fillJournalRows(db::Table& denik, db::Table& target, std::string_view key);
// The layouts of the voucher table, the voucher's journal part and the jacket.
std::vector<db::FieldDef> voucherLayout();
std::vector<db::FieldDef> voucherJournalLayout();
std::vector<db::FieldDef> jacketLayout();

}  // namespace obr::cash
