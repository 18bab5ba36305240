#pragma once
// Printing an issued document from the issuing form's first page: which
// template each of the three print buttons prints ("Tisk faktury", "Tisk
// přílohy", "Tisk zál.fakt."), the attachment count a print writes into the
// header, the numbered print texts of the print language (`MUTACE`), the PDF
// name the invoice print proposes, the language row of the print defaults,
// the cursor `FAVYB` of the advance print, and the customer made the current
// row of the address book so that a mailed print goes to the customer.
//
//   InvoicePrint p = prepareInvoicePrint(session, newDocument);   // steps 1-5
//   ... open tiskset over fsoub with Qnazreport = p.report ...
//   finishInvoicePrint(session, p);                              // step 7
//
// The choices are plain functions of what they depend on, so a table of
// cases shows them; the preparations work on the session's open tables
// `odfa`, `faktury`, `fsoub`, `faparam`, `bloky` and `adresys`.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices {

// Installations (`qmain`) whose invoices print with templates of their own.
inline constexpr int kHulmor = 16, kFesk = 98, kVornInstallation = 99, kKruv = 368, kAdvanceTitleInstallation = 233;

// The invoice templates.
inline const std::string kFaktura = "faktura#";      // VAT on the band totals, up to 15 lines
inline const std::string kFakturaS = "faktura#S";    // VAT on every line, up to 15 lines
inline const std::string kFakturaG = "fakturag";     // customer installation 16
inline const std::string kFakturaBG = "fakturabg";   // customer installation 98, advance block
inline const std::string kFakspr = "fakspr#";        // more than 15 lines, the lines on the attachment
inline const std::string kFakspr1b = "fakspr1b";     // the same in crowns; the advance of more than 17 lines
inline const std::string kFakpr = "fakpr#";          // the attachment, VAT on the band totals
inline const std::string kFakspr2a = "fakspr2a";     // the attachment, VAT on every line
inline const std::string kFafak1z = "fafak1z";       // the advance invoice up to 17 lines, over FAVYB

// The most lines an invoice prints on its own sheet; more go on the attachment.
inline constexpr int kLinesOnInvoice = 15;
// The most lines the advance invoice prints on its own sheet.
inline constexpr int kLinesOnAdvance = 17;

// A rate of 0 or 1: the document is in crowns.
bool isCrownRate(Decimal rate);

// What "Tisk faktury" decides by.
struct InvoicePrintCase {
  bool vatOnBands = false;  // `Qtfbezd`: the lines print without their own VAT
  int lines = 0;            // item lines that count
  bool crowns = true;       // isCrownRate(`Qkurzh`)
  int installation = 0;     // `qmain`
  bool advanceBlock = false;  // the block's `zaloha`
};

struct InvoiceTemplate {
  std::string report;
  bool oneAttachment = false;  // `prilohy` becomes 1 and the header is stored
  int titleKind = 0;           // 4: the advance title for this print; 0: `Qtityfa` as it is
};

// The first row of the choice table that matches.
InvoiceTemplate invoiceTemplate(const InvoicePrintCase& c);

// "Tisk přílohy": "fakpr#" or "fakspr2a" for more than 15 lines; nothing
// (no print, no message) for 15 or fewer.
std::optional<std::string> attachmentTemplate(bool vatOnBands, int lines);

struct AdvanceTemplate {
  std::string report;
  bool overFavyb = false;          // printed over the cursor FAVYB, else over the lines
  std::optional<int> attachments;  // the count to write and store (a new document of more than 17 lines)
};
AdvanceTemplate advanceTemplate(int lines, bool newDocument);
// INT(N / 56) + 1: 18 to 55 lines 1 sheet, 56 to 111 two, 112 to 167 three.
int advanceAttachments(int lines);

// The item lines that count: the visible rows of the work table (a line
// deleted while the form is open is hidden and does not count; text lines
// do). The table's row is put back.
int countLines(db::Table& fsoub);

// "FA" + the trimmed printed number + the trimmed block: "FA1240000421"
// for "124000042" in block "1".
std::string invoicePdfName(std::string_view cisfak, std::string_view blok);

// ---- the print texts -------------------------------------------------------------

// What loading the print texts found.
struct PrintTexts {
  bool table = false;   // `qyxt`: the installation has MUTACE
  std::size_t count = 1;  // `Qdelpole`
};

// The buttons' loading: `Qdelpole` the number of MUTACE rows in the
// interface language `qmutace`, `yxt` element I the trimmed text number I
// of `language` ("" without one); without MUTACE `qyxt` false and `yxt` a
// single element. The session's tables and selection stay as they are.
PrintTexts loadPrintTexts(Session& s, std::string_view language);
// The language dialogs' loading: `Qdelpole` the highest text number of the
// table in any language, `yxt` filled the same way.
PrintTexts loadPrintTextsUpToHighest(Session& s, std::string_view language);
// (The templates take the texts by number through report::printText.)

// ---- the print's preparations ------------------------------------------------------

// Positions `faparam` on the first row of `QJAZYK` ("C", "E", "D"), on its
// first row for any other value. False when that language has no row (the
// table then stands at its end, so the print shows empty defaults).
bool selectLanguageRow(Session& s);

// Makes the customer of the book row (`odfa.dodal`) the current row of the
// address book `adresys`, so the mail of the print proposes the customer's
// `mail1`; the table's order, filter and key range stay. A customer the
// address book lacks leaves it at its end (nothing is proposed). True when found.
bool makeCustomerCurrent(Session& s);

// Writes `prilohy` into the header and stores the header's pending changes
// (all or none, forced, with the retries). A failed store is shown with the
// engine's reason and the changes stay pending for the form's own save or
// revert. True when stored.
bool storeAttachmentCount(Session& s, int count);

struct InvoicePrint {
  std::string report;
  std::string rememberedPdfPath;  // `QPDFPATH` before the print
  bool headerStored = true;       // false when the attachment count could not be stored
};

// "Tisk faktury" up to opening the print dialog: the PDF name and folder
// (`QPDFNAME`, `QPDFPATHFK` and `QPDFPATH` from `Qcestavy`), the language
// row, the print texts, the recapitulation of the lines, `nznacka` "2", the
// template with its title kind and attachment count, the customer current
// in the address book, and `fsoub` selected at its first line.
InvoicePrint prepareInvoicePrint(Session& s);
// After the dialog: `QJAZYK` "C", `Qtityfa` 1, `QPDFPATH` as before, the lines selected.
void finishInvoicePrint(Session& s, const InvoicePrint& p);

// "Tisk přílohy" up to the dialog: `jazyk` = `QJAZYK`, the print texts, the
// scratch search values blank, the customer current; the template or nothing.
std::optional<std::string> prepareAttachmentPrint(Session& s);

struct AdvancePrint {
  std::string report;
  std::string table;  // "fsoub" or "FAVYB", selected
  bool headerStored = true;
};
// "Tisk zál.fakt." up to the dialog: the recapitulation, the attachment
// count of a new document, or the cursor FAVYB with the band sums.
AdvancePrint prepareAdvancePrint(Session& s, bool newDocument);

// The cursor FAVYB: every visible item line with the header's fields (the
// header of the lines' link key `vazkli`, looked up by `porcislo`); a
// field of both is the line's. Then `qzaklad0`, `qzaklad1`, `qzaklad2`,
// `qzakladN` the bases of the exempt, reduced, basic and second reduced
// lines, and `qdph1`, `qdph2`, `qdphN` their VAT by DPH at the band's rate.
db::Table& buildFavyb(Session& s);

}  // namespace obr::invoices
