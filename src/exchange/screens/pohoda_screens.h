#pragma once
// The openers of the POHODA tools by name, each showing its work tables
// for review in the runtime's edit grid:
//   u2expohodfapr  the issued-invoice pack and its partner pack
//   u2expohodfaps  its test form
//   u2expohodaz    the address-book pack
//   u2expohodos    the chart into OSNOVA
//   u2expohodapr   the account pairs, printed as u2tpredk
//   u2expohodafp   the unpaid received invoices (dofa.XML)
//   u2expohodafv   the unpaid issued invoices (odfa.XML)
// Their settings (the importing firm's company number, the centre code)
// are the tool's own (exchange::PohodaSettings).

#include <QString>

#include "runtime/screens/screen_host.h"
#include "runtime/session.h"

namespace obr::exchange::ui {

namespace screen {
inline const QString kInvoicePack = QStringLiteral("u2expohodfapr");
inline const QString kInvoicePackTest = QStringLiteral("u2expohodfaps");
inline const QString kAddressPack = QStringLiteral("u2expohodaz");
inline const QString kChart = QStringLiteral("u2expohodos");
inline const QString kPairs = QStringLiteral("u2expohodapr");
inline const QString kReceivedPack = QStringLiteral("u2expohodafp");
inline const QString kIssuedPack = QStringLiteral("u2expohodafv");
}  // namespace screen

int open_u2expohodfapr(Session& s, obr::ui::ScreenHost& host);
int open_u2expohodfaps(Session& s, obr::ui::ScreenHost& host);
int open_u2expohodaz(Session& s, obr::ui::ScreenHost& host);
int open_u2expohodos(Session& s, obr::ui::ScreenHost& host);
int open_u2expohodapr(Session& s, obr::ui::ScreenHost& host);
int open_u2expohodafp(Session& s, obr::ui::ScreenHost& host);
int open_u2expohodafv(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::exchange::ui
