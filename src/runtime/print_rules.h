#pragma once
// The rules of the print dialogs, kept apart from their widgets: what the
// dialog starts with (page range, copies, PDF name and folder), how a PDF
// name is checked and completed, the dated name a file gets when the user
// does not want to replace an existing one, whom a printed PDF is mailed
// to and under what subject, which templates the older dialog prints, the
// print's extra condition, and what the dialog leaves behind when it closes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::print {

inline const std::string kDefaultPdfName = "Tisk.pdf";
inline const std::string kPdfTitle = "Tisk do PDF";
inline const std::string kNoPrinter = "Není nastavena tiskárna";
inline const std::string kEmptyPdfName = "Jméno souboru nesmí být prázdné";
// The characters a file name may not hold on the desktops the firms use.
inline const std::string kForbiddenNameChars = "\\/:*?\"<>|";
inline const std::string kForbiddenPdfName = "Jméno souboru nesmí obsahovat znaky \\ / : * ? \" < > |";
inline const std::string kFileNotCreated = "Soubor nebyl vytvořen - nelze odeslat";
inline const std::string kNoReportNamed = "Není zadána žádná tisková sestava";
inline const std::string kNoFreeName = "Pro soubor nelze najít volné jméno: všechna čísla 001 až 999 jsou obsazena";

// The page range and the copies the dialog starts with, from qstrstart,
// qstrend and Qpocetkop (numbers, or texts holding a number). A missing,
// empty or non-positive start is 1, such an end 999, such a copy count 1.
struct PrintSettings {
  int firstPage = 1;
  int lastPage = 999;
  int copies = 1;
};
PrintSettings readPrintSettings(const SharedValues& v);

// The proposed PDF name: QPDFNAME trimmed, kDefaultPdfName when it is
// undefined or blank.
std::string proposedPdfName(const SharedValues& v);

// The folder PDF files go to: QPDFPATH trimmed when it names an existing
// folder, otherwise `fallback` (the firm folder the program works in).
std::filesystem::path pdfFolder(const SharedValues& v, const std::filesystem::path& fallback);

// Why the name cannot be a PDF file name (kEmptyPdfName, kForbiddenPdfName),
// or empty when it can. Surrounding blanks do not count.
std::string pdfNameProblem(std::string_view name);
// The trimmed name with ".pdf" added unless it already ends in it (in any case).
std::string pdfFileName(std::string_view name);

// "Soubor s názvem:" + name + " již existuje - přepsat?"
std::string overwriteQuestion(const std::string& name);
// "Soubor byl uložen pod názvem:" + name
std::string savedUnderMessage(const std::string& name);

// The name a new file gets beside an existing one: the stem, "_", the date
// as yy-mm-dd, "_" and the first three-digit counter from 001 whose file
// does not exist, then the extension ("Tisk.pdf" on 15.03.2024 becomes
// "Tisk_24-03-15_001.pdf", or "_002" when that one exists too). Nothing
// when all 999 are taken.
std::optional<std::filesystem::path> datedAlternative(const std::filesystem::path& file, Date day);

// The shared value that names whom the next printed PDF is mailed to; a
// caller sets it before it opens the print dialog. It is not `qmailadr`:
// shared values ignore case, and that one is the firm's own sender address,
// which the mail form offers and which no print may propose or blank.
inline constexpr const char* kMailRecipient = "QMAILKOMU";

// Whom a printed PDF is mailed to: kMailRecipient trimmed, or, when that is
// blank, the trimmed `mail1` of the current row of the address book
// `adresys` (nothing when it is not open, has no such field or is at its end).
std::string mailRecipient(Session& s);
// QMAILSUBJ trimmed + " - " + the file's name; the file's name alone when
// QMAILSUBJ is blank.
std::string mailSubject(const SharedValues& v, const std::string& fileName);

// The templates the older dialog prints: qnazreport when it is not blank,
// otherwise each non-blank entry 1 to 20 of the array qnazrep, in order.
std::vector<std::string> reportsToPrint(const SharedValues& v);

// The print's extra condition qparreport over the printed table's rows.
// A blank clause is no condition. A clause is a comparison of a field with
// a constant, several joined by AND (or .AND.), case of the words and field
// names ignored:
//   obdobi = '2024-03' AND ucel = "R" AND castka = 150.5 AND zaplaceno = .T.
// Texts in '', "" or []; "=" compares a text field as the program always
// has (the field begins with the text), "==" compares it exactly (trailing
// blanks aside); numbers and logicals compare by value. A clause of any
// other form, or naming a field the table lacks, is refused with the reason:
// printing more rows than the caller asked for would be worse than not
// printing.
struct Clause {
  db::Predicate where;  // null: every row
  std::string error;    // why the clause cannot be used, in Czech
  explicit operator bool() const { return error.empty(); }
};
Clause parseClause(std::string_view clause, const db::Structure& structure);

// What the print dialog leaves when it closes: qparreport one blank,
// qstrstart 1, qstrend 999, Qpocetkop 1, QPDFNAME "Tisk.pdf".
void resetAfterDialog(SharedValues& v);
// After every print (to a printer or a file): kMailRecipient blank; the
// senders stay.
void resetAfterPrint(SharedValues& v);

}  // namespace obr::print
