#pragma once
// The screens the journal screen opens that are not its own: the entry
// form, the document view, the bulk corrections, the balance dialog, the
// payroll transfer and the small dialogs. The journal screen knows them by
// their screen names only; each name has an opener that makes the screen
// and opens it through the screen host. A button whose screen has no opener
// stays disabled and says "Připravuje se".

#include <QString>
#include <functional>
#include <map>

#include "runtime/screens/screen_links.h"
#include "runtime/session.h"

namespace obr::journal::ui {

// The screen names the journal screen opens.
namespace screen {
inline const QString kEntry = QStringLiteral("u2dezap2");        // add or correct a posting
inline const QString kDocument = QStringLiteral("u2vyde4");      // the rows of one document
inline const QString kBalance = QStringLiteral("u2ucdat");       // an account's balance at a date
inline const QString kNumberRange = QStringLiteral("u2pdmoddo"); // the voucher numbers to print
inline const QString kNote = QStringLiteral("u2dmemp");          // the row's note
inline const QString kPayroll = QStringLiteral("denpr");         // the payroll transfer
inline const QString kAccounts = QStringLiteral("u2pdmzmuc");    // bulk: accounts
inline const QString kRenumber = QStringLiteral("u2pdmprec");    // bulk: document numbers
inline const QString kKinds = QStringLiteral("u2pdmpredo");      // bulk: document kinds
inline const QString kAllocation = QStringLiteral("u2depr");     // one line of an allocation
inline const QString kViewEntry = QStringLiteral("u2dezapf");    // one row of a document's view
inline const QString kDocumentEntry = QStringLiteral("u2dezape"); // one row of u2vyde4
inline const QString kCodeLists = QStringLiteral("u17cisel");    // the code lists ("Přidat účet")
}  // namespace screen

inline const QString kNotReady = QStringLiteral("Připravuje se");

using JournalLinks = obr::ui::ScreenLinks;

// The screens of the program that the journal screen can open now, each
// handed the same links in turn. `codeLists` opens the code lists of
// "Přidat účet": only the program has the screens those open by name (the
// bank accounts' banking settings, the cash registers' form), so it hands
// the opener in; without one the code lists open without links.
JournalLinks programJournalLinks(obr::ui::ScreenLinks::Opener codeLists = {});
// The same, the code lists opened as the caller's own links open them.
JournalLinks journalLinksOf(const obr::ui::ScreenLinks& caller);

}  // namespace obr::journal::ui
