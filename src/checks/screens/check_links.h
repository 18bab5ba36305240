#pragma once
// The screens the data checks open by name: their own (registered in the
// program's screen links, so the first data-check menu reaches the VAT
// accounts check too) and those of the day checks, the revenue and cost
// checks and the cash flow. A launcher button whose screen has no opener is
// disabled and says "Připravuje se".

#include <QString>

#include "runtime/screens/screen_links.h"

namespace obr::checks::ui {

namespace screen {
inline const QString kLauncher = QStringLiteral("u2vyodm1");         // the data-check launcher
inline const QString kVatCheck = QStringLiteral("u2pordph");         // VAT accounts against the books
inline const QString kRecorded = QStringLiteral("u2porzp");          // 311/321 against recorded invoices
inline const QString kPaid = QStringLiteral("u2porzp1");             // 311/321 against paid invoices
inline const QString kUnpaid = QStringLiteral("u2porzp2");           // 311/321 against unpaid invoices
inline const QString kReceivableDays = QStringLiteral("u2porzp3");   // 311 day by day
inline const QString kPayableDays = QStringLiteral("u2porzp5");      // 321 day by day
inline const QString kPayables321 = QStringLiteral("u2porzp7");      // 321 by received invoice
inline const QString kRevenues = QStringLiteral("u2porvyn1");        // issued invoices against their postings
inline const QString kCosts = QStringLiteral("u2porvyn2");           // received invoices against their postings
inline const QString kDataChecks = QStringLiteral("u2vyodm2");       // the data-check menu
inline const QString kCarriedReceivables = QStringLiteral("u2porvyn3");  // receivables carried from the last year
inline const QString kCarriedPayables = QStringLiteral("u2porvyn4");     // payables carried from the last year
inline const QString kRevenuePostings = QStringLiteral("u2porvyn");  // issued documents against their revenue postings
inline const QString kCashCheck = QStringLiteral("u2cash");          // the same check without a list
inline const QString kIssuedCorrection = QStringLiteral("au2favo");   // correcting an issued document
inline const QString kReceivedCorrection = QStringLiteral("au2fapo"); // correcting a received document
inline const QString kDosCopy = QStringLiteral("vybcest4");          // the direct copy of tables for the MS-DOS edition
}  // namespace screen

inline const QString kNotReady = QStringLiteral("Připravuje se");

using CheckLinks = obr::ui::ScreenLinks;

}  // namespace obr::checks::ui
