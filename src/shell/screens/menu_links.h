#pragma once
// The screens and procedures of the other subsystems that the main
// menu opens, known to the menu by name only. Each name has an opener that
// makes the screen (or runs the procedure) through the screen host; a menu
// command whose screen or procedure has no opener is shown disabled with the
// tooltip "Připravuje se".

#include <QString>
#include <functional>
#include <map>

#include "runtime/screens/screen_links.h"
#include "runtime/session.h"

namespace obr::shell::ui {

inline const QString kNotReady = QStringLiteral("Připravuje se");

// The names the main menu opens.
namespace link {
inline const QString kJournal = QStringLiteral("u2denik");         // the journal
inline const QString kInvoices = QStringLiteral("a17fakt");        // the invoice register
inline const QString kCashDocuments = QStringLiteral("a17hoto");   // cash documents
inline const QString kCashRegisters = QStringLiteral("u2poklv");   // the cash register choice
inline const QString kStatements = QStringLiteral("u17vypuc");     // bank statements
inline const QString kEarlierStatements = QStringLiteral("u2vypuc");  // the earlier statement screen, by name only
inline const QString kStatementFiles = QStringLiteral("eixfbb");   // statement files, paired automatically
inline const QString kPaymentOrders = QStringLiteral("eivyfpu4");  // payables for payment orders
inline const QString kCashFlow = QStringLiteral("u2cash2");        // the cash-flow forecast
inline const QString kAssets = QStringLiteral("u2him");            // long-term assets
inline const QString kSmallAssets = QStringLiteral("u2dhim");      // short-term assets
inline const QString kCodeLists = QStringLiteral("u17cisel");      // the code lists
inline const QString kOutputs = QStringLiteral("e17menu");         // the outputs menu
inline const QString kEarlierOutputs = QStringLiteral("eimenuu");  // the earlier outputs menu, by name only
inline const QString kAddressBook = QStringLiteral("crm1");        // the address book
inline const QString kOldInvoices = QStringLiteral("u18rufakt");   // cancelling of old invoices
inline const QString kLogBook = QStringLiteral("kniha");  // the vehicle log book (its tables, service check, hub)
inline const QString kLogBookReindex = QStringLiteral("kjrein");  // reindex of the log book's tables
inline const QString kBackup = QStringLiteral("mn18zabe");        // backup of the firm's data
inline const QString kRestore = QStringLiteral("mn18obno");       // restore of the firm's data
inline const QString kDosPath = QStringLiteral("u2vzcest");       // the folder of the MS-DOS edition
inline const QString kDosExport = QStringLiteral("u2exp");        // export into it
inline const QString kConsolidation = QStringLiteral("u2ximc");   // consolidation of member firms
inline const QString kPohodaInvoices = QStringLiteral("u2expohodfapr");  // the POHODA invoice pack
inline const QString kPohodaAddresses = QStringLiteral("u2expohodaz");   // the POHODA address pack
inline const QString kPohodaChart = QStringLiteral("u2expohodos");       // the chart into POHODA's OSNOVA
inline const QString kYearTransfer = QStringLiteral("vybcesta");  // the source of the year transfer
inline const QString kDataChecks = QStringLiteral("u2vyodm2");    // the first data-check menu
inline const QString kDataChecks2 = QStringLiteral("u2vyodm1");   // the data-check launcher
inline const QString kVatPeriod = QStringLiteral("eipddph17");     // the VAT period dialog
inline const QString kVatComputation = QStringLiteral("dph17p");   // the VAT period computation
inline const QString kVatComputation2016 = QStringLiteral("dph16p");  // the same of the 2016 generation
inline const QString kProfitLoss = QStringLiteral("eixv");          // the profit and loss loop
inline const QString kBalanceSheet = QStringLiteral("eixr");        // the balance sheet loop
inline const QString kAccountBook = QStringLiteral("eiuen");        // the account book loop
inline const QString kTurnovers = QStringLiteral("eiueb");          // the account turnovers loop
inline const QString kMachineBook = QStringLiteral("eiknihas");     // the machine-costs book
inline const QString kBankingSettings = QStringLiteral("kbparie");  // banking settings of a bank account
inline const QString kStatementAccount = QStringLiteral("eizappu4");  // the account of a statement file
inline const QString kIssuingForm = QStringLiteral("u18vystfa");     // the issuing form of a printable document
inline const QString kIssuingFormEdi = QStringLiteral("u21vystfa");  // its edition with the EDI export
inline const QString kPrintLanguage = QStringLiteral("jaktisk");      // the print language of a document
inline const QString kPrintLanguageEn = QStringLiteral("u2jaktisk");  // the same in English
inline const QString kInvoiceTexts = QStringLiteral("u2fmem");        // the invoice text snippets
// Journal entry with the parent group's reporting codes: no menu command,
// opened by name over a journal row prepared as the journal screen does.
inline const QString kGroupEntryTyped = QStringLiteral("u2dezap3");  // the codes typed
inline const QString kGroupEntryChart = QStringLiteral("u2dezap5");  // the codes from the chart
// The update downloader, no menu command either: the update download over
// the configured list, and the single-file download of "cti.txt".
inline const QString kUpdateDownload = QStringLiteral("DownUpd");
// The earlier profit and loss loop, and its journal-lines screen over a
// selection `denika` its caller gives.
inline const QString kEarlierProfitLoss = QStringLiteral("u2vysle1");
inline const QString kEarlierJournalLines = QStringLiteral("u2vysle3");
inline const QString kSingleDownload = QStringLiteral("stahni");
}  // namespace link

using MenuLinks = obr::ui::ScreenLinks;

// What the program can open from its main menu now.
MenuLinks programMenuLinks();

// Whether the release `verze` reads below 17: the menu's "Hotovost" then
// opens the earlier cash-documents screen.
bool earlierRelease(const Session& s);

}  // namespace obr::shell::ui
