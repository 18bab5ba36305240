#pragma once
// The conditions of an invoice book and the book they select: which received
// or issued documents are listed, in which order, their payment state and
// ageing at the reference date, and the sums the book screens show.
//
// The conditions are read once from the shared values into a plain struct
// and compared with each row in code, so nothing the user typed ever becomes
// part of a condition's text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/value.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"

namespace obr::ledger {

enum class Book { Received, Issued };  // `dofa`, `odfa`

// The edition of the computation. The partner-codes edition (the
// installation ivb's) joins every document with its partner's row of the
// address book, selects by the partner's ARE code, country and category and
// carries the three into the result; its domestic blocks leave out "Y"
// rather than "U", it has no document-number range, it judges the paid and
// overdue states by `QFANDODA` and it takes what was paid so far off the
// unpaid sum also for documents paid after the end date.
enum class BookVariant { Standard, PartnerCodes };

// A partner's codes from the address book `adresys`, as stored there.
struct PartnerCodes {
  std::string are9, co16, kategorie;
};

// "P" or "1" the received book, "V" or "2" the issued one.
std::optional<Book> bookFromParameter(std::string_view parameter);

// The list screen's record filter (`Qblstrfil`) tells cash documents by its
// ninth character; it is read, never evaluated.
bool listsCashDocuments(std::string_view listFilter);

// The one-character centre rule (`Qstrefil`): "*5" asks for "5" as the
// centre's second character, "5*" for "5" as its first. Anything else is no
// rule and gives an empty text.
std::string centreRuleOf(std::string_view centreText);

struct BookConditions {
  Book book = Book::Received;
  bool cashDocuments = false;
  int qmain = 0;

  int blockChoice = 1;  // `qdrblok`
  std::string block;    // `Qblok`, trimmed
  std::string blockName;  // `nazblok` of the chosen block row
  std::string keepBlocks, leaveBlocks;  // `Qviceblok`, `Qmimoblok`, trimmed

  int dateKind = 1;  // `Qdrdatum`: 1 datvy, 2 datum, 3 datzapl, 4 datspl
  Date from, to;     // `datod`, `datdo`
  int order = 1;     // `Qseradfp`
  int paymentState = 1;  // `Qvybvse`
  int amountKind = 1;    // `Qdrcast`
  Decimal amount;        // `Qcastka`, 0 none
  long long number = 0;  // `Qporci`
  long long numberFrom = 1, numberTo = 999999;
  std::string text;  // `Qretez`, trimmed
  bool withoutDiacritics = false, textAtStart = false;
  std::string variableSymbol;  // `Qvarsy`, trimmed
  bool symbolAtStart = false;
  std::string supplierAccount;  // `Qciucd`, trimmed
  long long partner = 0;        // `Qodb`
  std::string centre, centreRule;  // `Qstre`, `Qstrefil`
  std::string currency;            // `Qmena`, trimmed
  std::string vatKind;             // `qdphroz`, trimmed
  std::string job;                 // `Qzakazkas`, trimmed

  // The partner-codes edition.
  BookVariant variant = BookVariant::Standard;
  bool asAtDate = false;  // `QFANDODA`: paid and overdue are judged as at `datdo`
  Date today;             // what overdue means without `QFANDODA`
  std::string are9, co16, kategorie;  // `qare9`, `qco16`, `qkategorie`, trimmed
  bool partnerCodes() const { return variant == BookVariant::PartnerCodes; }
};

BookConditions readBookConditions(const SharedValues& v, Book book, int qmain, std::string_view listFilter,
                                  std::string_view chosenBlockName);
// The conditions of the partner-codes edition: the same values and the
// three partner codes, `QFANDODA` and the day of the run; every document
// number.
BookConditions readPartnerCodesConditions(const SharedValues& v, Book book, int qmain, std::string_view listFilter,
                                          std::string_view chosenBlockName, Date today);

// One row of a book, the fields the book uses.
struct BookRow {
  std::size_t recno = 0;
  std::string blok, predmet, vars, doduc, mena, ciszak, stredisko, zpupla, dphrozli;
  long long porci = 0, porcifa = 0, dodal = 0;
  bool pu = false;
  Date datvy, datspl, datzapl, datum;
  Decimal jizuhr, kurz, mencastka, menjizuhr;
  Decimal castka, castkan, dandphn, castka5, dandph5, castka23, dandph23, dclo, zaokfa;
  // The partner's row of the address book, joined by `dodal` (the
  // partner-codes edition only); none when the partner has no row there.
  std::optional<PartnerCodes> partner;
};

// The block condition and the captions it gives the book.
struct BlockRule {
  enum class Base { Domestic, BeginsTwo, NotZero, Any, NotTwo, EqualsBlock };
  Base base = Base::Any;
  char otherForeign = 'U';  // Domestic: neither "2" nor this block
  bool useKeep = false, useLeave = false;
  std::string block;  // `Qblok` afterwards
  std::string caption;  // `qnazblok`
  std::string chosen;   // the block compared by EqualsBlock
  std::string keep, leave;
  bool passes(std::string_view blockCode) const;
};
BlockRule blockRule(const BookConditions& c);

// Computed columns of one selected row.
struct BookLine {
  std::size_t row = 0;  // index into the rows given to selectBook
  std::string sw = "  ";
  Decimal celkem, uhra, mauhr, cenabez, cenadph, menmauhr, menc;
  std::string pospl = std::string(10, ' ');
  std::string priku;  // received book only
};

bool unpaidAt(const BookRow& r, Date datdo);
BookLine computeLine(const BookConditions& c, const BookRow& r, std::size_t index);
// The partner-codes edition's ARE code, country and category.
bool partnerCodesPass(const BookConditions& c, const std::optional<PartnerCodes>& partner);
bool rowPasses(const BookConditions& c, const BlockRule& blocks, const BookRow& r);

struct BookSums {
  Decimal cdluzi, cnzapl, cnjizuhr, cnezapl;
  Decimal buckets[6];  // ckednesku, cke31, cke60, cke90, cke361, cpres361
  Decimal celkfamen, cdluzim, cnezaplm, cnjizuhrm;
  Decimal bucketsm[6];
  Decimal qzaklad1, qzaklad2, qdph2, qzaklad3, qdph3, qzakladn, qdphn;
};

// The ageing bucket of an unpaid row: 0 ckednesku .. 5 cpres361.
int ageingBucket(Date datspl, Date datdo);

struct BookResult {
  std::vector<BookLine> lines;  // in the book's order
  BlockRule blocks;
  BookSums sums;
  std::size_t position = 0;  // lines.size() is past the end
};

// The whole book, whatever filter or order a list has on it.
BookResult computeBook(const BookConditions& c, const std::vector<BookRow>& rows);

// Whether the partner condition (`Qodb`) alone empties the book: no line
// under `c`, but some under the same conditions for any partner.
bool emptiedByPartner(const BookConditions& c, const BookResult& r, const std::vector<BookRow>& rows);
// What the user is told then, naming the partner number and the control
// that holds it.
std::string emptiedByPartnerMessage(long long partner);

// The sums and captions into the shared values; the currency sums only when a
// currency is chosen.
void storeResult(SharedValues& v, const BookConditions& c, const BookResult& r);

}  // namespace obr::ledger
