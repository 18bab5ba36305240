#pragma once
// The screens the address book's screens open by name: the partner editor
// and its further details, and those of later parts of the program (the
// detail card, the address prints, the export, the mail, the customer
// sub-screens). A button whose screen has no opener waits disabled with the
// tooltip "Připravuje se".

#include <QString>

#include "runtime/screens/screen_links.h"

namespace obr::partners::ui {

namespace screen {
inline const QString kList = QStringLiteral("crm1");           // the partner list and picker
inline const QString kEditor = QStringLiteral("crmadr");       // one partner's record
inline const QString kDetails = QStringLiteral("crm1extd");    // further details, editable
inline const QString kCard = QStringLiteral("crm1d");          // the detail card
inline const QString kCardIvb = QStringLiteral("crm1d1");      // the detail card of the customer ivb
inline const QString kPrint = QStringLiteral("crmtskad");      // address prints and labels
inline const QString kExport = QStringLiteral("expadr");       // the spreadsheet of the listed partners
inline const QString kMail = QStringLiteral("crmtpeml");       // e-mail to partners
inline const QString kBranches = QStringLiteral("tarvstr1");   // the partner's branches (tarv)
inline const QString kRates = QStringLiteral("tarvaz");        // customer rates (tarv)
inline const QString kBalance = QStringLiteral("dluh");        // the partner's balance (ipra)
inline const QString kCustomerNumber = QStringLiteral("hlintc");  // search by customer number (ipra)
}  // namespace screen

inline const QString kNotReady = QStringLiteral("Připravuje se");

using PartnerLinks = obr::ui::ScreenLinks;

// The screens of the program that the address book can open now.
PartnerLinks programPartnerLinks();

}  // namespace obr::partners::ui
