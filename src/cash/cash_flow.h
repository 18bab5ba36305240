#pragma once
// The cash-flow forecast: the bank balance of the 221 accounts carried over
// the 60 days after today by the unpaid invoices falling due on each day and
// the standing payments of the firm, with a second running balance that
// also counts the money in transit (the collectible overdue receivables less
// the collectible overdue payables).
//
// The main menu prepares the day cursor `CASHFL` and the standing payments
// `cashsp` (menu_steps.h); the load reads the chart, the journal, both
// invoice books and the standing payments once each, whatever their size,
// and writes the 60 day rows.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::cash {

inline constexpr int kForecastDays = 60;
// How far before the accounting period an overdue invoice still counts.
inline constexpr int kOverdueReachDays = 365;
// The "Datum" cell turns from light green to white at this balance.
inline const Decimal kAmpleBalance = Decimal(50000);
// The folder of scanned bank statements at the root of the firm's drive.
inline const std::string kStatementFolder = "BANKA - výpisy";
inline const std::string kStatementPrompt = "Zobrazit fakturu v PDF nebo v JPG:";

// The layout of the day cursor `CASHFL`, one row a day.
const std::vector<db::FieldDef>& forecastDayFields();

// The bank balance: every chart account beginning with "221", its opening
// balance and the whole journal, by the kind of the first such account.
struct BankState {
  Decimal balance;
  Date date;  // of the latest bank posting; the period start when none
};
// Sets `datod` and `datdo` to the accounting period and `qstav` to the balance.
BankState forecastBankBalance(Session& s);

// What a load leaves besides the day rows.
struct ForecastTotals {
  BankState bank;
  Date today;
  Decimal receivables;  // collectible overdue issued invoices (R)
  Decimal payables;     // collectible overdue received invoices (P)
  Decimal inTransit() const { return receivables - payables; }
  Decimal bankLessPayables() const { return bank.balance - payables; }
};

// The remaining amount of an invoice row: bases and VAT less what was paid,
// to the haléř.
Decimal invoiceRest(const db::Table& book);

// Whether a standing payment of kind `druh` dated `datum` falls on `day`:
// "J" (upper case only) once on its date, anything else monthly on the day
// of the month of its date.
bool standingFallsOn(std::string_view druh, Date datum, Date day);

// "Načíst": the bank balance, `qdatum` = today, `cashfl` emptied and filled
// with the days today + 1 .. today + 60 (the unpaid invoices' rests due on
// each day, the standing payments of `cashsp` in table order with their
// subjects), the overdue totals and the running balances; the first row is
// current. Reads `odfa`, `dofa`, `rozvrh` and `denik` of the session whole,
// their narrowing and rows left as they were.
ForecastTotals loadForecast(Session& s, db::Table& cashfl, db::Table& cashsp);

// "Přepočet": the running balances from the bank balance (`castkazs`) and
// from the bank balance plus the money in transit (`castkaz`), and each
// day's difference (`castkar`), in row order; the current row stays.
void recomputeForecast(db::Table& cashfl, Decimal bank, Decimal inTransit);

// "Datumy": 60 empty days from today after the existing rows.
void appendForecastDays(db::Table& cashfl, Date today);

// The captions of the overdue buttons: the label, the blanks, tomorrow as
// dd.mm.yyyy, a blank and the amount right-aligned in 13 characters.
std::string receivablesCaption(Date tomorrow, Decimal amount);
std::string payablesCaption(Date tomorrow, Decimal amount);

// How the "Datum" cell of a day is shaded by its balance.
enum class DayShade {
  Short,   // 0 or below: light red
  Low,     // below 50 000: light green
  Ample,   // white
};
DayShade dayShade(Decimal balance);

// The root of the file system holding the folder (the "drive" of a path).
std::filesystem::path fileSystemRoot(const std::filesystem::path& folder);
// Where the choice of a scanned statement starts: the statement folder at
// the root, or the root itself when there is no such folder.
std::filesystem::path statementStartFolder(const std::filesystem::path& root);

}  // namespace obr::cash
