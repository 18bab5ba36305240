#pragma once
// The figures the check screens show beside the findings: the account's
// balance from the chart and the journal (journal::accountBalance, its
// closing balance in `qstav`), the total of the documents that should equal
// a turnover or the balance, and their difference.
//
// The VAT accounts check compares the VAT of every document of a book whose
// VAT date lies in the range with the account's debit (input VAT) or credit
// (output VAT) turnover. The control-account checks compare the invoices
// recorded, paid or still unpaid in the period with the receivables account
// 311 (issued book), the payables account 321 (received book, customs duty
// added) or, for `ivb`, the advances account 324 (issued advances of blocks
// D and G that no final invoice settled).

#include <vector>

#include "checks/reconciliation.h"
#include "journal/balance.h"
#include "runtime/session.h"

namespace obr::checks {

enum class Ledger { Receivables, Payables, Advances };
enum class Variant { Recorded, Paid, Unpaid };

// The account a run button presets: "311.00", "321.00", "324.00".
const char* presetAccount(Ledger l);
// The engine's mode of a run.
int modeOf(Variant v, Ledger l);

struct CheckFigures {
  journal::AccountBalance balance;
  Decimal documents;   // the documents' total
  Decimal difference;  // that total less the figure that should equal it
};

// The total of the invoices a control-account run takes (`Qblok`, `Qretez`
// and `qmain` as the inputs give them), over every row of the book, cash
// documents included.
Decimal invoiceTotal(Variant v, Ledger l, const CheckInputs& in, const std::vector<BookRow>& book);
// The VAT of the documents whose VAT date lies in the range.
Decimal vatTotal(const CheckInputs& in, const std::vector<BookRow>& book);

// The figures of a run over the session's tables and shared values; `qstav`
// becomes the closing balance.
CheckFigures accountFigures(Session& s, Variant v, Ledger l);
CheckFigures vatFigures(Session& s, bool input);

}  // namespace obr::checks
