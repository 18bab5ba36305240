#pragma once
// The screens the VAT screens open by name: the account balance of the
// journal, the control statement form, the EC sales list (its computation
// ends by opening its form) and the reverse-charge details the invoice
// forms open. A button whose screen has no opener stays disabled and says
// "Připravuje se".

#include <QString>

#include "runtime/screens/screen_links.h"

namespace obr::vat::ui {

namespace screen {
inline const QString kRecords = QStringLiteral("dph17f");            // the VAT records screen
inline const QString kSummary = QStringLiteral("eisumdph");          // the VAT summary popup
inline const QString kChooser = QStringLiteral("eivyddph");          // the saved-return chooser
inline const QString kReturnForm = QStringLiteral("dph16pri");       // the VAT return form
inline const QString kBalance = QStringLiteral("u2ucdat");           // an account's balance at a date
inline const QString kControlStatement = QStringLiteral("dph16kh");  // the control statement form
inline const QString kSalesList = QStringLiteral("eish2dph");        // the EC sales list, computed first
inline const QString kReverseCharge = QStringLiteral("pdp");         // the reverse-charge details of an invoice
inline const QString kComputation2016 = QStringLiteral("dph16p");    // the 2016 generation's period processing
inline const QString kRecords2016 = QStringLiteral("dph16f");        // and its records screen
}  // namespace screen

inline const QString kNotReady = QStringLiteral("Připravuje se");

using VatLinks = obr::ui::ScreenLinks;

}  // namespace obr::vat::ui
