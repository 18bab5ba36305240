#pragma once
// The screens the cash screens open that are not their own: the entry
// forms of receipts and expenses (standard and cashier edition), the
// spreadsheet export, the cash texts, the bulk transfer and the
// foreign-currency book. They are known by name only; a button whose
// screen the program lacks is disabled with the tooltip "Připravuje se".
// The export opened from the CZK book is the export of that book (its
// argument "T").

#include <QString>

#include "runtime/screens/screen_links.h"

namespace obr::cash::ui {

namespace screen {
inline const QString kChoice = QStringLiteral("u2poklv");             // the register choice
inline const QString kPassword = QStringLiteral("u2vlhesl");          // the register password
inline const QString kBook = QStringLiteral("u2pokl");                // the CZK cash book
inline const QString kConditions = QStringLiteral("u2pdmpok");        // its conditions and prints
inline const QString kDefinition = QStringLiteral("u2cipokl");        // a register's definition
inline const QString kCurrencyBook = QStringLiteral("u2poklval");     // the foreign-currency cash book
inline const QString kCurrencyReceipt = QStringLiteral("u2pokprv");    // currency receipt entry
inline const QString kCurrencyExpense = QStringLiteral("u2pokpr2v");   // currency expense entry
inline const QString kCurrencyReceipt404 = QStringLiteral("u2pokprv1");  // the same, customer 404
inline const QString kCurrencyExpense404 = QStringLiteral("u2pokpr2v1");
inline const QString kReceipt = QStringLiteral("u2pokpr");            // receipt entry
inline const QString kExpense = QStringLiteral("u2pokpr2");           // expense entry
inline const QString kCashierReceipt = QStringLiteral("u2pokpb");     // receipt entry, cashier edition
inline const QString kCashierExpense = QStringLiteral("u2pokpb2");    // expense entry, cashier edition
inline const QString kExport = QStringLiteral("eipokexv");            // the spreadsheet export
inline const QString kTexts = QStringLiteral("u2poktex");             // the cash-entry texts
inline const QString kTransfer = QStringLiteral("u2pokprevod");       // the bulk transfer into accounting
}  // namespace screen

inline const QString kNotReady = QStringLiteral("Připravuje se");

using CashLinks = obr::ui::ScreenLinks;

// The screens of other parts of the program the cash screens can open now.
CashLinks programCashLinks();

}  // namespace obr::cash::ui
