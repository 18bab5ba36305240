#pragma once
// Spreadsheet workbooks (.xlsx) written cell by cell: the outputs' "Excel"
// buttons and the table export build their sheets here, then the screens
// open the written file in the spreadsheet program the user has.
//
//   Workbook wb(path);
//   Sheet& s = wb.sheet("List1");
//   s.columnWidth(1, 12);
//   s.text(1, 1, "Účetní deník");
//   s.number(6, 5, amount, "#0.00");
//   s.formula(8, 5, "=SUM(" + rangeRef(6, 5, 7, 5) + ")", "#0.00");
//   s.boldRow(1);
//   WriteResult r = wb.close();   // r.file is what to open; r.error says why not
//
// Rows and columns count from 1, as the cell references do: row 7 and
// column 3 is "C7".
//
// Nothing reaches the disk before close(): every call only records what the
// sheet is to hold, so a format given to a row or a column after its cells
// were written still applies to them, as it does in the spreadsheet program.
// A cell's format is made of, from the weakest: the sheet's font, its
// column's format, its row's format and its own format; a property set at a
// stronger level wins. Within one level a later setting of a property
// replaces the earlier one and leaves the other properties alone.
//
// Values:
// - text is always text, also when it begins with "=" (only formula()
//   writes formulas); a text longer than the spreadsheet's limit of 32,767
//   characters is cut there;
// - numbers are exact Decimals here; the file holds binary numbers, which
//   keep 15 significant digits exactly (the spreadsheet program keeps no
//   more either). A value that needs more than 15 significant digits is
//   written as text of its exact digits, right-aligned, rather than as a
//   number that would differ from the books; callers round amounts to their
//   places before writing, as the books do;
// - dates are date values shown in the cell's number format; an empty date
//   leaves the cell empty; a date before 1 January 1900, which the
//   spreadsheet cannot hold as a date, is written as its text dd.mm.yyyy;
// - formulas are written as given (English function names, "," between
//   arguments, A1 references); the spreadsheet program computes them when
//   it opens the file.
//
// Number formats are the spreadsheet's format codes ("#0.00", "d/m/yyyy",
// "@"); a format in the Czech notation, with a blank between the thousands
// and a decimal comma ("# ##0,00", "0,000"), is turned into the file's
// notation ("#,##0.00", "0.000") by xlsxNumberFormat.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/decimal.h"

namespace obr {

// The spreadsheet's size: rows 1..kMaxSheetRows, columns 1..kMaxSheetColumns ("XFD").
inline constexpr int kMaxSheetRows = 1'048'576;
inline constexpr int kMaxSheetColumns = 16'384;
// The longest text a cell holds, in characters.
inline constexpr std::size_t kMaxCellText = 32'767;
// Significant digits a number cell holds exactly.
inline constexpr int kSheetNumberDigits = 15;

// Column letters: 1 "A", 26 "Z", 27 "AA", 16384 "XFD". Empty outside 1..kMaxSheetColumns.
std::string columnName(int col);
// "C7" for row 7, column 3; with absolute, "$C$7".
std::string cellRef(int row, int col, bool absolute = false);
// "C2:C10".
std::string rangeRef(int row1, int col1, int row2, int col2);

struct CellPos {
  int row = 0;
  int col = 0;
  friend bool operator==(CellPos, CellPos) = default;
};
// "C7", "c7" or "$C$7" -> {7, 3}; nothing when the text is not one cell's
// reference inside the sheet's size.
std::optional<CellPos> parseCellRef(std::string_view ref);

// A formula in relative row-and-column notation ("=SUM(R[-8]C:R[-4]C)",
// "=RC[-1]*2", "=R1C1") as the formula of the cell at row, col in A1
// notation ("=SUM(C3:C7)" in C11). Text inside double quotes is left alone.
// Nothing when a reference falls outside the sheet.
std::optional<std::string> formulaFromR1C1(std::string_view formula, int row, int col);

// A number format in the file's notation (see the top of this file).
std::string xlsxNumberFormat(std::string_view format);

enum class Align : std::uint8_t { General, Left, Center, Right };

// Properties of a cell's look; an unset property is taken from the level below.
struct CellStyle {
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<std::string> fontName;
  std::optional<double> fontSize;          // points
  std::optional<std::string> numberFormat; // either notation
  std::optional<Align> align;

  // The properties `over` sets replace these.
  CellStyle& merge(const CellStyle& over);
  bool empty() const { return !bold && !italic && !fontName && !fontSize && !numberFormat && !align; }
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

struct WriteResult {
  bool ok = false;
  std::filesystem::path file;  // the file written
  std::string error;           // why not, in Czech, when !ok
  explicit operator bool() const { return ok; }
};

class Workbook;

class Sheet {
 public:
  const std::string& name() const { return name_; }

  // ---- values -------------------------------------------------------------
  void text(int row, int col, std::string_view utf8);
  // With a format, the cell's number format becomes it.
  void number(int row, int col, const Decimal& value, std::string_view format = {});
  void date(int row, int col, Date value, std::string_view format = "dd.mm.yyyy");
  void dateTime(int row, int col, const DateTime& value, std::string_view format = "dd.mm.yyyy hh:mm:ss");
  void logical(int row, int col, bool value);
  // The formula's text as written ("=SUM(C2:C10)"; the leading "=" may be left out).
  void formula(int row, int col, std::string_view formula, std::string_view format = {});
  // Takes the value away; the cell's format stays.
  void clear(int row, int col);

  // ---- formats ------------------------------------------------------------
  void style(int row, int col, const CellStyle& style);
  void bold(int row, int col, bool on = true) { style(row, col, CellStyle{.bold = on}); }
  void numberFormat(int row, int col, std::string_view format) {
    style(row, col, CellStyle{.numberFormat = std::string(format)});
  }
  void align(int row, int col, Align a) { style(row, col, CellStyle{.align = a}); }
  void rowStyle(int row, const CellStyle& style);
  void boldRow(int row, bool on = true) { rowStyle(row, CellStyle{.bold = on}); }
  void columnStyle(int col, const CellStyle& style);
  void columnWidth(int col, double width) { columnWidth(col, col, width); }
  // Width in characters of the standard font, as the spreadsheet program counts it.
  void columnWidth(int firstCol, int lastCol, double width);
  // The font of every cell the sheet writes and of its formatted rows and columns.
  void font(std::string name, double size);
  // The cell the sheet opens on.
  void select(int row, int col);

 private:
  friend class Workbook;
  explicit Sheet(std::string name);

  enum class Kind : std::uint8_t { Text, Number, Logical, Formula, Clear, StyleOnly };
  // One recorded step for one cell; the steps of a cell are folded in order.
  struct Step {
    std::uint64_t key;        // (row - 1) << 16 | (col - 1)
    double number;            // Number and Logical
    std::uint32_t text;       // index into texts_ (Text, Formula)
    std::uint32_t style;      // index into styles_ (0: no change)
    Kind kind;
  };
  struct Column {
    std::optional<double> width;
    CellStyle style;
  };

  bool place(int row, int col);
  std::uint32_t internStyle(const CellStyle& s);
  std::uint32_t internText(std::string_view t);
  void add(int row, int col, Kind kind, const CellStyle& style, double number = 0, std::uint32_t text = 0);

  std::string name_;
  std::vector<Step> steps_;
  std::vector<std::string> texts_;
  std::vector<CellStyle> styles_{CellStyle{}};
  std::map<std::string, std::uint32_t> styleIds_;
  std::map<int, CellStyle> rows_;     // by row from 1
  std::map<int, Column> columns_;     // by column from 1
  CellStyle base_;
  std::optional<CellPos> selected_;
  std::string error_;                 // the first call outside the sheet
};

class Workbook {
 public:
  explicit Workbook(std::filesystem::path file);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  const std::filesystem::path& file() const { return file_; }
  // The sheet of that name, made on first use; sheets follow in the order
  // they were made, the first opens first. Throws std::invalid_argument for
  // a name the spreadsheet does not allow (empty, over 31 characters, or
  // holding one of []:*?/\).
  Sheet& sheet(std::string_view name);

  // Writes the file, replacing one that exists. Only the first call writes.
  WriteResult close();

 private:
  std::filesystem::path file_;
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::optional<WriteResult> closed_;
};

}  // namespace obr
