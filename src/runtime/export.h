#pragma once
// Copying a table out of the program: the "Export" button of the lists
// writes the current table into a file the user names, as a spreadsheet, a
// dBase table or fixed-width text; dbftotxt writes a table as delimited
// text lines (the bank files are written so).
//
// What an export copies: every field of the table, the rows its filter and
// key range show in its current order, deleted rows left out (also when the
// table shows deleted rows), pending buffered changes as the table shows
// them. The table's current row, order and filter are as before afterwards.
//
// The three forms:
// - spreadsheet (.xlsx): a sheet "List1" with the field names in row 1 and
//   one row per table row below; texts without their trailing blanks,
//   numbers as numbers in the format of the field's decimals ("0.00"),
//   dates and date-times as dates ("dd.mm.yyyy", "dd.mm.yyyy hh:mm:ss"; an
//   empty date leaves its cell empty), logicals as the spreadsheet's
//   TRUE/FALSE, memos as texts (their CR LF line ends as the cell's line
//   feeds; cut at the spreadsheet's 32,767 characters). A table with more
//   rows than a sheet holds (1,048,575 below the names) is not exported.
//   A name ending in .xls gets the ending .xlsx: the file is in the newer
//   format, which the spreadsheet programs refuse to open under the old
//   ending without a warning.
// - dBase table (.dbf): the older layout other dBase programs read (version
//   0x03, or 0xF5 with an FPT memo file when the table has memos), marked
//   Windows-1250. The binary types of the newer layout are written as what
//   the older one has: integers as N(11), currency as N(20,4), doubles as
//   N(20) with their decimals, date-times as C(19) "dd.mm.yyyy hh:mm:ss".
// - fixed-width text (.txt and any other ending): one line per row ended by
//   CR LF, in Windows-1250, the fields one after another without
//   separators, each at its width: texts cut or padded with blanks, numbers
//   right-aligned with the field's decimals (asterisks when they do not
//   fit), dates dd.mm.yyyy (an empty date "  .  .    "), logicals .T./.F.,
//   integers in 11 characters, currency in 20 with 4 decimals, doubles in 20
//   with their decimals, date-times as 19 characters "dd.mm.yyyy hh:mm:ss".
//   Memo fields are left out: their texts have no width and their line
//   breaks would break the lines apart.
// General fields are left out of every form: their embedded objects mean
// nothing outside the program that made them.
// A file of the chosen name is replaced (for a table its memo file too);
// the table's own file is never overwritten by its export. A spreadsheet
// or a text is written aside and renamed over the file once whole
// (runtime/aside_file.h), so a failed export leaves an older file as it
// was; a table is made anew where the old one was, by the engine, which
// never writes through a link.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/db/table.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"

namespace obr {

// The export's save dialog.
inline const std::string kExportTitle = "Umístění a typ exportovaného souboru";
// The file types it offers, in the program's "label:extension;..." form and as the dialog service's filters.
inline const std::string kExportFileTypes = "Formát Excel:XLSX;Formát DBF:DBF;Textový soubor:TXT";
inline const std::vector<FileFilter> kExportFilters{
    {"Formát Excel", "XLSX"}, {"Formát DBF", "DBF"}, {"Textový soubor", "TXT"}};
// The message when no file was chosen, and the title of the export's boxes.
inline const std::string kExportNoFile = "Nebyl vybrán žádný soubor, nelze provést export";
inline const std::string kExportBoxTitle = " Export dat ";
// dbftotxt's message for a field it cannot write.
inline const std::string kDbftotxtBadField = "Tabulka obsahuje položky, jež se nedají zapisovat";

enum class ExportKind { Spreadsheet, Table, Text };

// By the file's extension, without regard to case: XLSX and XLS a
// spreadsheet, DBF a table, anything else (TXT, none) text.
ExportKind exportKindOf(const std::filesystem::path& file);

struct ExportResult {
  bool ok = false;
  std::filesystem::path file;  // the file written (see .xls above)
  std::size_t rows = 0;        // rows written
  std::string error;           // why not, in Czech, when !ok
  explicit operator bool() const { return ok; }
};

// Exports the table into the file, in the form its extension says. The
// clock dates a written table's header (the system clock when null).
// `headings`, when given, stand in the spreadsheet's first row instead of
// the field names (names longer than a table's field names allow).
ExportResult exportTable(db::Table& table, const std::filesystem::path& file, const Clock* clock = nullptr,
                         const std::vector<std::string>& headings = {});

// The Export button: asks for the file in the save dialog (kExportTitle,
// kExportFilters), starting in the folder of the shared value QDIREXPORT
// when it exists and is not blank, else in the installation root; shows the
// chosen name as a transient message and exports the session's selected
// table into it. No file chosen: kExportNoFile in an information box titled
// kExportBoxTitle, nothing written. A failed export shows its reason in a
// box of that title with the critical icon. Returns the file written, for
// the caller to open; nothing when no file was written. The process's
// current folder is not changed at all (the dialog is given its starting
// folder), so there is nothing to restore. Throws
// db::DbError(Usage) when no table is selected.
std::optional<std::filesystem::path> exportSelectedTable(Session& s, const std::vector<std::string>& headings = {});

// Writes every visible row of the selected table (under its filter, in its
// order) into `file` (replaced when it exists, written aside and renamed
// over it once whole), its fields in order joined by `separator` (one blank when
// none is given), each row ended by CR LF, in Windows-1250: character
// fields without leading and trailing blanks, numbers as their trimmed
// text, dates dd.mm.yyyy, date-times dd.mm.yyyy hh:mm:ss, logicals ".T." or
// ".F.", memo texts unchanged. A table with a field of another kind
// (general) gets kDbftotxtBadField in an information box and false, and the
// file is left empty. A file that cannot be written throws db::DbError(Io)
// for the error handler; no selected table throws db::DbError(Usage). The
// table's current row is as before afterwards.
bool dbftotxt(Session& s, const std::filesystem::path& file, const std::optional<std::string>& separator = std::nullopt);

}  // namespace obr
