#pragma once
// The entry of one cash-book line of a CZK register, receipt or expense,
// apart from its widgets: the amount panel that splits amounts into VAT
// bands, the date and counter-account checks, the number field that
// continues the previous document, saving, the posting of a new line into
// the invoice book and the journal, the next line, and leaving.
//
// The form edits the current row of `POKLAD` (as the cash book prepared it).
// The gross amounts of the VAT bands are work values of the form, not
// stored: they live in `Gross`.
//
// A posting's rows (the cash document of `odfa` or `dofa` and its journal
// rows) are stored together through the multi-table commit, so a failure
// stores none of them; the cash-document number of the block is drawn under
// the file lock of the invoice book and the rows are stored before it is
// let go.

#include <optional>
#include <string>

#include "journal/validations.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::cash {

enum class EntryKind { Receipt, Expense };

inline constexpr int kCustomer200 = 200;
inline constexpr int kCustomerDravoten = 316;

inline const std::string kPostQuestion = "Chceš zapsat do účetnictví ?";
inline const std::string kNotPosted = "Řádek zůstal v pokladní knize, do účetnictví zapsán nebyl.";
inline const std::string kBookLockedForPosting =
    "Kniha hotovostních dokladů je zamčena jiným uživatelem, řádek nelze zapsat do účetnictví.";

// ---- the amount panel ---------------------------------------------------------------

enum class Band { Basic, Reduced, SecondReduced };

struct Gross {
  Decimal basic, reduced, second;
  Decimal& of(Band b) { return b == Band::Basic ? basic : (b == Band::Reduced ? reduced : second); }
};

// The rate of a band: `Qsazba2`, `Qsazba1`, `QsazbaN`.
Decimal bandRate(const SharedValues& v, Band b);
// Whether the second reduced band is in use (`QsazbaN` is not 99).
bool secondBandInUse(const SharedValues& v);
// The base and VAT fields of a band in `POKLAD`.
const char* baseField(Band b);
const char* vatField(Band b);

// Leaving a gross field: the gross split into VAT and base at the band's
// rate; the basic band splits any gross but 0, the reduced bands only a
// gross above 0 (else their base and VAT become 0).
void grossLeft(Session& s, db::Table& poklad, Gross& g, Band b);
// Leaving a base field: when gross differs from base + VAT, VAT from the base
// and gross = base + VAT.
void baseLeft(Session& s, db::Table& poklad, Gross& g, Band b);
// Leaving a VAT field: when base + VAT differs from gross, gross = base + VAT.
void vatLeft(db::Table& poklad, Gross& g, Band b);
// The gross fields of a line being corrected: base + VAT of each band.
Gross grossOf(const db::Table& poklad);

Decimal netAmount(const db::Table& poklad);  // the four bases
Decimal vatAmount(const db::Table& poklad);  // the three VATs
// `celkem` = net + VAT, turned negative for an expense; returned.
Decimal recomputeTotal(db::Table& poklad, EntryKind kind);

// ---- dates, accounts, the number -----------------------------------------------------

// Leaving the issue date: it is copied into the VAT date. When adding, a
// date before `qdatum` is refused with the message returned (the caller
// keeps the focus); nothing when it passes.
std::optional<std::string> issueDateLeft(const SharedValues& v, db::Table& poklad, EntryKind kind, bool adding);

// Leaving the counter-account ("Dal :" of a receipt, "MD :" of an
// expense): the trimmed text passes when a chart account begins with it;
// otherwise the account dialog until it passes. The account goes into the
// row's field and `qdal` or `qmd`.
std::string counterAccountLeft(Session& s, db::Table& poklad, EntryKind kind, std::string_view typed,
                               journal::ValidationDialogs& dialogs);

enum class Continued { No, Yes };
// Leaving the number field: when the trimmed number equals the trimmed
// `maxc` (customer 404: `qcislo`), the line continues that document: text,
// partner and dates (404 also the centre) from the remembered values; a
// receipt's line is then stored.
Continued numberLeft(Session& s, db::Table& poklad, EntryKind kind);

// ---- the cashier edition ------------------------------------------------------------

inline const std::string kCashierMissing = "POKLADNÍK musí být vyplněn ";
// A receipt whose counter-account begins with this is marked transferred at once.
inline const std::string kTransferredAccount = "999.99";

// Picking an entry text (the current row of `poktex`): the line's item takes
// the text, trimmed, and its counter-account the text's account, unchecked.
void textPicked(db::Table& poklad, EntryKind kind, const db::Table& poktex);
// "Uložit" of the cashier edition's receipt refuses an empty cashier; the
// expense edition refuses nothing. Nothing when the save may go on.
std::optional<std::string> cashierRefusal(const db::Table& poklad, EntryKind kind);
// Before a receipt is saved: `promit` "*" when the counter-account begins
// with "999.99".
void markTransferredAccount(db::Table& poklad, EntryKind kind);

// ---- saving and posting -----------------------------------------------------------------

// The remembered values of the line saved last, and what the next line takes.
struct SavedLine {
  std::string kind, number, item, partner, centre, debit, credit, cashier;
  Date issued, vatDate;
  Decimal net, vat;
};

// "Uložit": the line remembered (`qcislo`, `qpolozka`, `qstre`, `qdatvy`,
// `qdatum`, `qfirma`), its total computed and the line stored (TUPDATE of
// the row). Nothing when the store failed.
std::optional<SavedLine> saveLine(Session& s, db::Table& poklad, EntryKind kind);

// The highest number (`porci`) of the cash documents (`zpupla` "H") of the
// block in an invoice book, deleted ones not counted; 0 when none. The book
// stays where it was.
long long highestCashDocument(db::Table& book, const std::string& block);

struct Posting {
  bool ok = false;
  std::string block;
  long long number = 0;  // the cash document's porci
  std::string linkKey;
  std::string message;  // why not, in Czech
};
// Whether a saved new line is to be offered for posting: `Qpokucet`.
bool postingOffered(const SharedValues& v, bool adding);
// Posts the saved line (the current `POKLAD` row) of the register on the
// current `BPOKL` row: the cash document into `odfa` (receipt) or `dofa`
// (expense), its base row and, when it has VAT, its VAT row into `denik`,
// all stored as one unit. On failure nothing is stored and the save's
// message has been shown.
//
// The cashier edition posts with the register's block as it stands, also
// when it is empty, and always with the standard journal rows.
enum class PostingRules { Standard, Cashier };
Posting postLine(Session& s, db::Table& poklad, EntryKind kind, PostingRules rules = PostingRules::Standard);

// The next line of the document, stored: the saved line's kind and number
// (customer 404: the next number, no partner), `porci` the number's value,
// its dates, partner, accounts and cashier. The book's row is current.
bool prepareNextLine(Session& s, db::Table& poklad, const SavedLine& saved);

// Leaving while adding: the current line is removed when its total is 0
// (deleted and stored). True when it was removed.
bool removeZeroLine(Session& s, db::Table& poklad);

}  // namespace obr::cash
