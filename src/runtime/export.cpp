/*
 * Copies the rows a table shows into a spreadsheet, a dBase table or lines of text. exportTable
 * picks the writer by the file's extension and turns exceptions into an ExportResult, and
 * exportSelectedTable puts the dialogs around it. dbftotxt goes its own way: it joins fields with
 * a separator and lets exceptions reach its caller. The writers share one scan object, which puts
 * the table's row and deleted-rows setting back, and the two text forms share one buffered output,
 * whose file appears only once place() is called.
 */
#include "runtime/export.h"

#include <algorithm>

#include "runtime/aside_file.h"
#include "runtime/conversions.h"
#include "runtime/db/error.h"
#include "runtime/db/table_file.h"
#include "runtime/dialogs.h"
#include "runtime/spreadsheet.h"
#include "runtime/text.h"

namespace obr {

using db::FieldType;

ExportKind exportKindOf(const std::filesystem::path& file) {
  const std::string ext = text::upper(file.extension().string());
  if (ext == ".XLSX" || ext == ".XLS") return ExportKind::Spreadsheet;
  if (ext == ".DBF") return ExportKind::Table;
  return ExportKind::Text;
}

namespace {

// Places the binary types of the newer table layout keep in the older one
// and in text (a Decimal holds no more than nine).
int binaryDecimals(const db::Field& f) {
  // Used both for the column layout and for the printed text, so the two agree on the places: a
  // Double with 12 decimals gets 9 in either, an Integer gets 0.
  if (f.type == FieldType::Currency) return 4;
  if (f.type == FieldType::Double) return std::min(f.decimals, Decimal::kScale);
  return 0;
}

bool isMemoLike(const db::Field& f) { return f.type == FieldType::Memo || f.type == FieldType::General; }

// The fields an export copies: every user field but general ones, whose
// embedded objects mean nothing outside the program that made them.
std::vector<int> exportedFields(const db::Structure& s) {
  // The result holds indexes into the source structure. They may have gaps, so a writer's column j
  // and the source field fields[j] are different numbers: with field 1 skipped, column 1 is source
  // field 2.
  std::vector<int> out;
  for (int i = 0; i < s.fieldCount(); ++i) {
    const db::Field& f = s.field(i);
    if (!f.system && f.type != FieldType::General) out.push_back(i);
  }
  return out;
}

// Walks a table's visible rows and puts the table back as it was: the
// current row (at the end it stays at the end: there is no such row), and
// whether it shows deleted rows, which an export leaves out in any case.
class ExportScan {
 public:
  ExportScan(db::Table& t, bool withoutDeleted)
      : t_(t), recno_(t.recno()), hideDeleted_(t.hideDeleted()) {
    // With false the table's own setting stays in force, so deleted rows are visited if the table
    // shows them.
    if (withoutDeleted) t_.setHideDeleted(true);
  }
  ~ExportScan() {
    // The destructor may run while another exception is unwinding, and one escaping from here
    // would end the program. The setting goes back before the row, so the saved row is sought
    // under the visibility it was read with.
    try {
      t_.setHideDeleted(hideDeleted_);
      t_.go(recno_);
    } catch (const std::exception&) {
      // Going back is a courtesy; what went wrong is already on its way up.
    }
  }
  // A copy would move the table back a second time, possibly in the middle of the other's walk.
  ExportScan(const ExportScan&) = delete;
  ExportScan& operator=(const ExportScan&) = delete;

  template <typename Fn>
  void each(Fn&& fn) {
    // The walk has no early exit: a callback that has had enough must ignore the remaining rows
    // itself.
    for (bool ok = t_.goTop(); ok; ok = t_.skip(1)) fn(t_.row());
  }

 private:
  db::Table& t_;
  std::int64_t recno_;
  bool hideDeleted_;
};

std::string decimalsFormat(int decimals) {
  // 2 gives "0.00"; 0 gives "0", without a point left hanging.
  return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
}

// ---- spreadsheet ----------------------------------------------------------------

// A memo's lines as a cell's lines: the spreadsheet breaks a cell's text at
// a line feed alone and shows a carriage return as a character of its own.
std::string cellLines(const std::string& memo) {
  std::string out;
  out.reserve(memo.size());
  for (std::size_t i = 0; i < memo.size(); ++i) {
    // Only a CR directly before an LF is dropped, so "a\r\nb" becomes "a\nb" while a lone CR
    // stays. The length test keeps the look ahead inside the string.
    if (memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') continue;
    out += memo[i];
  }
  return out;
}

ExportResult toSpreadsheet(db::Table& t, std::filesystem::path file, const std::vector<std::string>& headings) {
  // The name changes before the workbook is made and before it goes into the result, so the caller
  // learns the name really used.
  if (text::upper(file.extension().string()) == ".XLS") file.replace_extension(".xlsx");
  ExportResult res;
  res.file = file;
  const db::Structure& st = t.structure();
  const std::vector<int> fields = exportedFields(st);
  Workbook wb(file);
  Sheet& sh = wb.sheet("List1");
  // Sheet rows and columns count from 1. A headings list shorter than the fields is allowed: the
  // columns past its end fall back to the field names.
  for (std::size_t j = 0; j < fields.size(); ++j)
    sh.text(1, static_cast<int>(j) + 1, j < headings.size() ? headings[j] : st.field(fields[j]).name);
  // The number of the last row filled, which starts at the names in row 1; the count of exported
  // rows is therefore row - 1.
  int row = 1;
  bool tooMany = false;
  {
    ExportScan scan(t, true);
    scan.each([&](const db::Row& r) {
      if (tooMany) return;
      // Tested before the increment, so the sheet's last row can still be filled and only a
      // further table row sets the flag.
      if (row == kMaxSheetRows) {
        tooMany = true;
        return;
      }
      ++row;
      for (std::size_t j = 0; j < fields.size(); ++j) {
        const db::Field& f = st.field(fields[j]);
        const int col = static_cast<int>(j) + 1;
        const db::Value v = r.get(fields[j]);
        // A null leaves its cell unwritten, so it stays distinct from a zero or a false.
        if (v.isNull()) continue;
        switch (f.type) {
          case FieldType::Character:
            sh.text(row, col, text::trimRight(v.text()));
            break;
          case FieldType::Memo:
            sh.text(row, col, cellLines(v.text()));
            break;
          case FieldType::Numeric:
          case FieldType::Float:
            sh.number(row, col, v.number(), decimalsFormat(f.decimals));
            break;
          case FieldType::Integer:
          case FieldType::Currency:
          case FieldType::Double:
            sh.number(row, col, v.number(), decimalsFormat(binaryDecimals(f)));
            break;
          case FieldType::Date:
            sh.date(row, col, v.date());
            break;
          case FieldType::DateTime:
            sh.dateTime(row, col, v.dateTime());
            break;
          case FieldType::Logical:
            sh.logical(row, col, v.logical());
            break;
          default:
            break;
        }
      }
    });
  }
  if (tooMany) {
    res.error = "Tabulka má více řádků, než pojme list sešitu (" + std::to_string(kMaxSheetRows - 1) + ")";
    return res;
  }
  WriteResult w = wb.close();
  if (!w) {
    res.error = w.error;
    return res;
  }
  res.ok = true;
  res.rows = static_cast<std::size_t>(row - 1);
  return res;
}

// ---- dBase table ----------------------------------------------------------------

db::FieldDef olderLayout(const db::Field& f) {
  switch (f.type) {
    // Eleven characters hold the longest 32-bit integer, -2147483648, sign included.
    case FieldType::Integer: return {f.name, FieldType::Numeric, 11, 0};
    case FieldType::Currency: return {f.name, FieldType::Numeric, 20, 4};
    case FieldType::Double: return {f.name, FieldType::Numeric, 20, binaryDecimals(f)};
    // The length of "dd.mm.yyyy hh:mm:ss": 10 for the date, 1 blank and 8 for the time. The writer
    // must convert the value to that text itself.
    case FieldType::DateTime: return {f.name, FieldType::Character, 19, 0};
    case FieldType::Memo: return {f.name, FieldType::Memo, 0, 0};
    default: return {f.name, f.type, f.width, f.decimals};
  }
}

void removeIfThere(const std::filesystem::path& p) {
  std::error_code ec;
  if (std::filesystem::exists(p, ec)) std::filesystem::remove(p, ec);
}

ExportResult toTable(db::Table& t, std::filesystem::path file, const Clock* clock) {
  ExportResult res;
  res.file = file;
  const db::Structure& st = t.structure();
  const std::vector<int> fields = exportedFields(st);
  std::vector<db::FieldDef> defs;
  for (int i : fields) defs.push_back(olderLayout(st.field(i)));

  std::error_code ec;
  // This has to come before the removals below, which would otherwise delete the source.
  // equivalent() compares the files themselves and not the spelling of the paths, so another path
  // to the same file is caught too.
  if (!t.isCursor() && std::filesystem::exists(file, ec) &&
      std::filesystem::equivalent(file, std::filesystem::path(t.fileName()), ec)) {
    res.error = "Tabulku nelze exportovat do jejího vlastního souboru " + file.string();
    return res;
  }
  db::Structure target = db::Structure::fromDefs(defs);
  // The file of that name is replaced, and the memo file of the table it was with it.
  removeIfThere(file);
  std::filesystem::path memo = file;
  // replace_extension changes memo in place, so the second call swaps .fpt for .FPT. Both
  // spellings are tried because they are different files where file names are case-sensitive.
  removeIfThere(memo.replace_extension(".fpt"));
  removeIfThere(memo.replace_extension(".FPT"));

  db::FileOptions o;
  o.clock = clock;
  o.exclusive = true;
  db::createTableFile(file, target, o);
  db::Table out(db::openTableFile(file, o), "export", db::TableOptions{true, o.lockTimeout, true});
  {
    ExportScan scan(t, true);
    scan.each([&](const db::Row& r) {
      out.appendBlank();
      for (std::size_t j = 0; j < fields.size(); ++j) {
        const db::Field& f = st.field(fields[j]);
        db::Value v = r.get(fields[j]);
        // The field keeps what appendBlank gave it.
        if (v.isNull()) continue;
        // The target column is of Character type, so the value goes in as text. An empty date-time
        // becomes an empty string and not the blank date pattern with its points.
        if (f.type == FieldType::DateTime) v = v.dateTime().isEmpty() ? std::string() : v.dateTime().format();
        // The target was defined from the same list in the same order, so j is its field index,
        // while the source is read at fields[j].
        out.set(static_cast<int>(j), v);
      }
      ++res.rows;
    });
  }
  db::CommitResult c = out.commit();
  // exportTable catches this and reports it; the rows counted so far are dropped with the local
  // result.
  if (!c.ok) throw db::DbError(c.error, file.string(), c.message, c.sysErrno);
  res.ok = true;
  return res;
}

// ---- fixed-width text -----------------------------------------------------------

// One field of a row at its fixed width, in UTF-8 (every character the
// code page lacks becomes one '?', so the width holds in the file too).
std::string fixedField(const db::Field& f, const db::Value& v) {
  // The lines have no separators, so each kind must come out at a constant width for the columns
  // to line up. A logical takes 3 characters here, whatever the field's own width.
  switch (f.type) {
    case FieldType::Character: return text::padRight(v.text(), static_cast<std::size_t>(f.width));
    case FieldType::Numeric:
    case FieldType::Float: return numberText(v.number(), f.width, f.decimals);
    case FieldType::Integer: return numberText(v.number(), 11, 0);
    case FieldType::Currency:
    case FieldType::Double: return numberText(v.number(), 20, binaryDecimals(f));
    case FieldType::Date: return v.date().format();
    case FieldType::DateTime: return v.dateTime().format();
    case FieldType::Logical: return v.logical() ? ".T." : ".F.";
    default: return {};
  }
}

// A text file written aside and put in place when whole (runtime/aside_file.h),
// its lines gathered into blocks on the way.
class TextOut {
 public:
  explicit TextOut(const std::filesystem::path& file) : file_(file), out_(file) {
    if (!out_.ok()) throw db::DbError(db::ErrorKind::Io, file_.string(), "Nelze vytvořit soubor", out_.errorNumber());
  }
  void write(std::string_view bytes) {
    pending_ += bytes;
    // Blocks are not cut to size: a line that takes the buffer from 65,500 to 65,600 bytes sends
    // all 65,600 at once.
    if (pending_.size() >= kBlock) flush();
  }
  // The file in its place; an error throws, and an older file of that name stays.
  void place() {
    // The last lines rarely fill a block, and without this flush they would be missing from the
    // file.
    flush();
    if (!out_.place()) throw db::DbError(db::ErrorKind::Io, file_.string(), "Nelze zapsat soubor", out_.errorNumber());
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  void flush() {
    if (!out_.write(pending_)) throw db::DbError(db::ErrorKind::Io, file_.string(), "Nelze zapsat soubor", out_.errorNumber());
    pending_.clear();
  }

  std::filesystem::path file_;
  AsideFile out_;
  std::string pending_;
};

ExportResult toText(db::Table& t, const std::filesystem::path& file) {
  ExportResult res;
  res.file = file;
  const db::Structure& st = t.structure();
  std::vector<int> fields;
  for (int i : exportedFields(st))
    if (!isMemoLike(st.field(i))) fields.push_back(i);
  TextOut out(file);
  {
    ExportScan scan(t, true);
    scan.each([&](const db::Row& r) {
      std::string line;
      for (int i : fields) line += fixedField(st.field(i), r.get(i));
      line = text::fromUtf8(line);
      line += "\r\n";
      out.write(line);
      ++res.rows;
    });
  }
  out.place();
  res.ok = true;
  return res;
}

}  // namespace

ExportResult exportTable(db::Table& table, const std::filesystem::path& file, const Clock* clock,
                         const std::vector<std::string>& headings) {
  try {
    switch (exportKindOf(file)) {
      case ExportKind::Spreadsheet: return toSpreadsheet(table, file, headings);
      case ExportKind::Table: return toTable(table, file, clock);
      case ExportKind::Text: return toText(table, file);
    }
  } catch (const db::DbError& e) {
    // A DbError carries a message fit to show the user. Other exceptions are replaced by a Czech
    // sentence naming the file, since their own text may be technical or in another language.
    ExportResult r;
    r.file = file;
    r.error = e.what();
    return r;
  } catch (const std::exception&) {
    ExportResult r;
    r.file = file;
    r.error = "Nelze zapsat soubor " + file.string();
    return r;
  }
  return {};
}

std::optional<std::filesystem::path> exportSelectedTable(Session& s, const std::vector<std::string>& headings) {
  db::Table* t = s.data().selected();
  if (!t) throw db::DbError(db::ErrorKind::Usage, {}, "Není vybrána žádná tabulka");
  std::string start(text::trim(s.values().text("QDIREXPORT")));
  if (!s.values().exists("QDIREXPORT") || start.empty()) start = s.root().string();
  std::optional<std::string> file = s.dialogs().saveFile(kExportTitle, kExportFilters, start);
  // A blank name counts as no choice, just like a cancelled dialog.
  if (!file || text::trim(*file).empty()) {
    s.dialogs().ask(Question{kExportNoFile, kExportBoxTitle, Icon::Information, {kOk}, 0, 0});
    return std::nullopt;
  }
  s.dialogs().status(*file);
  ExportResult r = exportTable(*t, *file, &s.clock(), headings);
  if (!r) {
    s.dialogs().ask(Question{r.error, kExportBoxTitle, Icon::Critical, {kOk}, 0, 0});
    return std::nullopt;
  }
  // Not the name from the dialog: a chosen .xls has become .xlsx by now.
  return r.file;
}

bool dbftotxt(Session& s, const std::filesystem::path& file, const std::optional<std::string>& separator) {
  db::Table* t = s.data().selected();
  if (!t) throw db::DbError(db::ErrorKind::Usage, {}, "Není vybrána žádná tabulka");
  // Only a missing separator means a blank; an empty string is taken as given and joins the fields
  // with nothing between them.
  const std::string sep = separator ? *separator : std::string(" ");
  const db::Structure& st = t->structure();
  // General fields are kept in this list, unlike in exportedFields, so that the check below can
  // find them and refuse the table.
  std::vector<int> fields;
  for (int i = 0; i < st.fieldCount(); ++i)
    if (!st.field(i).system) fields.push_back(i);

  TextOut out(file);
  for (int i : fields) {
    if (st.field(i).type == FieldType::General) {
      out.place();  // the file is there, empty
      zprava(s, kDbftotxtBadField, true);
      return false;
    }
  }
  ExportScan scan(*t, false);
  scan.each([&](const db::Row& r) {
    std::string line;
    for (std::size_t j = 0; j < fields.size(); ++j) {
      const db::Field& f = st.field(fields[j]);
      const db::Value v = r.get(fields[j]);
      // The separator is written even beside an empty field, which keeps the positions: "A", ""
      // and "B" joined by ";" give "A;;B".
      if (j > 0) line += sep;
      switch (f.type) {
        case FieldType::Character: line += text::trim(v.text()); break;
        case FieldType::Memo: line += v.text(); break;
        case FieldType::Date: line += v.date().format(); break;
        case FieldType::DateTime: line += v.dateTime().format(); break;
        case FieldType::Logical: line += v.logical() ? ".T." : ".F."; break;
        // fixedField pads to the column width and the trim takes that off again: 12.5 in a field
        // of width 10 with 2 decimals ends as "12.50".
        default: line += text::trim(fixedField(f, v)); break;  // the kinds of number
      }
    }
    out.write(text::fromUtf8(line) + "\r\n");
  });
  // The scan is still alive here, so the table returns to its row when the function ends, also if
  // placing the file throws.
  out.place();
  return true;
}

}  // namespace obr
