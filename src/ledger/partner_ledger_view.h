#pragma once
// What the partner ledger screens show of the work table `soubor` and what
// their buttons decide: the grid's computed columns with the two average
// delays, which lines a print and a sheet take, the partner detail's five
// views, the captions of the customers' and the suppliers' screen, and the
// questions of the reassignment of documents to an address-book partner.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/row.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"

namespace obr::ledger {

// The customers' screen over the issued book, the suppliers' over the received one.
enum class LedgerSide { Customers, Suppliers };
// `qprivy` of a side: "V" customers, "P" suppliers.
std::string sideLetter(LedgerSide side);

// One line of the work table as the screens read it.
struct LedgerLine {
  long long dodal = 0;
  std::string blok, firma;
  Decimal celkem, nezapl, kednesku, kpospl, ke31, ke60, ke90, ke361, pres361;
  Decimal odchp, pocodch, odchf, pocodchf;

  // The overdue amount as its bands add up.
  Decimal overdue() const { return ke31 + ke60 + ke90 + ke361 + pres361; }
};
LedgerLine ledgerLineOf(const db::Row& r);

// Days late per invoice paid late (`odchp` / `pocodch`), and weighted by the
// invoices' totals (`odchf` / `pocodchf`), rounded to `places`; 0 when no
// invoice was paid late. An invoice paid in time counts in neither.
Decimal simpleDelay(const LedgerLine& l, int places = 3);
Decimal weightedDelay(const LedgerLine& l, int places);

// The grid's 20 columns in order.
enum class ColumnKind { Text, Amount, Delay };
struct LedgerColumn {
  const char* heading;
  const char* english;  // nullptr: the Czech heading stays
  const char* tag;      // the order a heading click sets on the customers' screen, nullptr: none
  const char* tooltip;  // nullptr: none
  ColumnKind kind;
  const char* field;    // the work table's field shown, nullptr: computed
  // Another screen's computed column: its value and places (the standard
  // columns leave it empty and go by ledgerColumnAmount).
  Decimal (*amount)(const LedgerLine&) = nullptr;
  int places = 2;
};
const std::vector<LedgerColumn>& ledgerColumns();
// The value of column `column` (0-based) of a line: the text of "Blok" and
// "firma", else the amount, the running sums of the bands and the delays
// as the screen shows them (simple to 3, weighted to 2 places).
Decimal ledgerColumnAmount(int column, const LedgerLine& l);
std::string ledgerColumnText(int column, const LedgerLine& l);

// The print: `qsetrid` 3 prints only the lines with an overdue amount; at
// telvac the template "eisalstv" with only the lines with an unpaid amount
// (whatever the order), elsewhere "eisals".
enum class PrintedLines { All, Overdue, Unpaid };
struct LedgerPrint {
  std::string report;
  PrintedLines lines = PrintedLines::All;
};
LedgerPrint ledgerPrint(int qsetrid, int qmain);
bool linePrinted(PrintedLines lines, const LedgerLine& l);

// The sheet: telvac's own variant, the customers' sheet of the maker's
// installation with only the overdue partners, else every line.
enum class LedgerSheet { TelvacVariant, OverdueOnly, AllLines };
LedgerSheet ledgerSheet(LedgerSide side, int qmain);

// The partner detail's views of the ledger line's documents.
enum class DetailView { All, Paid, Unpaid, Overdue, NotDue };
// `Qserad` of a view: 1 all, 2 paid and unpaid, 4 by due date.
int detailOrder(DetailView view);
// A document of the view: paid (payment date filled), unpaid, unpaid and due
// before `datdo`, unpaid and due on it or later.
bool inDetailView(DetailView view, Date datzapl, Date datspl, Date datdo);

// "Faktury vystavené saldo - " / "Faktury přijaté saldo - " with firm and
// year, or the English caption.
std::string ledgerCaption(LedgerSide side, bool english, std::string_view firm, std::string_view year);

// The installations whose ledger screens differ (`qmain`).
inline constexpr int kLedgerMaker = 99;    // vorn
inline constexpr int kLedgerTelvac = 235;  // telvac

// A login of the reassignment list `QPREPISFIR` (`qloginjm`).
bool reassignmentLogin(const SharedValues& v);
// "Adresář": only on a ledger cumulated by the name in the document, for a
// login of the list or at telvac; enabled with task right 3.
bool ledgerAddressBookShown(const SharedValues& v, int qdrsuma, int qmain);
// The reassignment from a "Blok" cell: a login of the list with task right 3.
bool blockReassignmentAllowed(const SharedValues& v, int right);

// "Nastavena firma na <name> <number> změnit?" (the suppliers' screen says
// "Nastavena firmu na "), and "Přepsat firmu na <name> <number> ?".
std::string changePartnerQuestion(LedgerSide side, std::string_view name, long long partner);
std::string reassignPartnerQuestion(std::string_view name, long long partner);

}  // namespace obr::ledger
