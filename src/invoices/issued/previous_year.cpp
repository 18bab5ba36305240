/*
 * Lists the previous accounting year's issued invoices and copies a chosen one into the current
 * year as a new, unpaid invoice. Opening the list reads the matching book rows into the cursor
 * `akopfak` and closes the source tables again; the copy later takes the cursor's current row and
 * reopens those tables for the header and the lines. Values travel between tables as pairs of
 * field name and value, so the layouts of the two years need not match. The copy draws its number
 * and stores book row and header under one lock, and only then fills `fsoub` and the shared values
 * for the issuing form.
 */
#include "invoices/issued/previous_year.h"

#include <system_error>
#include <vector>

#include "codelists/price_list.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "invoices/issued/register_page.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/db/os_file.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::invoices {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// A value without a whole-number form counts as 0; for `Qsplpocd` that makes the invoice due
// today.
int intOf(const SharedValues& v, std::string_view name) {
  return static_cast<int>(v.number(name).toInt64().value_or(0));
}

// Empty at the end of the table or when its layout lacks the field, so a `bloky` standing at its
// end gives an empty prefix instead of a failed read.
std::string textOf(const db::Table& t, const char* field) {
  if (t.eof() || t.structure().indexOf(field) < 0) return std::string();
  return t.text(field);
}

// The previous year's tables the copy reads, by their aliases here.
struct Source {
  const char* table;
  const char* alias;
};
// The aliases differ from the table names because the current year's `odfa` and `faktury` are used
// under their plain names in the same workspace.
constexpr Source kSources[] = {{"odfa", "odfa_minuly"}, {"faktury", "faktury_minuly"}, {"faktury2", "faktury2_minuly"}};

fs::path sourceFile(const fs::path& folder, const char* table) {
  // The catalogue entry is dereferenced without a test, so a name added to `kSources` must exist
  // in the catalogue.
  return db::resolveNoCase(data::tableFile(*data::Catalogue::instance().find(table), folder));
}

// The previous year's folder with its three tables, or the message why not.
std::optional<fs::path> sourceFolder(Session& s, std::string& message) {
  const std::string root = s.values().text("qroot");
  const std::optional<fs::path> folder = previousYearFirmFolder(root, s.firmFolder());
  // With an error code the checks below do not throw: a path that cannot be examined counts as
  // missing and ends in a message.
  std::error_code ec;
  if (!folder) {
    message = "Ke složce " + trimmed(root) + " nelze určit složku minulého roku";
    return std::nullopt;
  }
  if (!fs::is_directory(*folder, ec)) {
    message = "Složka minulého roku " + folder->string() + " neexistuje";
    return std::nullopt;
  }
  for (const Source& t : kSources) {
    const fs::path file = sourceFile(*folder, t.table);
    if (!fs::is_regular_file(file, ec)) {
      message = "Tabulka minulého roku " + file.string() + " neexistuje";
      return std::nullopt;
    }
  }
  return folder;
}

// Opens the previous year's tables shared and read-only and closes them
// again whatever happens in between.
class PreviousTables {
 public:
  PreviousTables(Session& s, const fs::path& folder) : s_(s) {
    db::OpenMode mode;
    mode.readOnly = true;
    mode.buffered = false;
    for (const Source& t : kSources) {
      // A table still open under this alias could belong to another folder; closing it first makes
      // the alias stand for the file of `folder`.
      if (s.data().isOpen(t.alias)) s.data().close(t.alias);
      s.data().open(sourceFile(folder, t.table), t.alias, mode);
      opened_.push_back(t.alias);
    }
  }
  ~PreviousTables() {
    for (const std::string& alias : opened_)
      if (s_.data().isOpen(alias)) s_.data().close(alias);
  }
  PreviousTables(const PreviousTables&) = delete;
  PreviousTables& operator=(const PreviousTables&) = delete;
  db::Table& get(const char* alias) { return s_.data().get(alias); }

 private:
  Session& s_;
  std::vector<std::string> opened_;
};

// System fields and `recid` belong to the row they were read from, so a copied row does not take
// over its source's identity.
bool skipped(const db::Field& f) { return f.system || text::equalNoCase(f.name, "recid"); }

// A row's values by field name.
using Values = std::vector<std::pair<std::string, db::Value>>;

Values valuesOf(const db::Row& r) {
  Values out;
  const db::Structure& st = r.structure();
  for (int i = 0; i < st.fieldCount(); ++i)
    if (!skipped(st.field(i))) out.emplace_back(st.field(i).name, r.get(i));
  return out;
}

// Into the current row every value the table has a field for.
void setValues(db::Table& t, const Values& values) {
  // Source fields the target lacks are dropped, and target fields the source lacks keep what they
  // hold. The total is left out because it is computed for the list and must not travel into a
  // stored table.
  for (const auto& [name, value] : values)
    if (t.structure().indexOf(name) >= 0 && !text::equalNoCase(name, kListTotal)) t.set(name, value);
}

// The rows of `table` whose trimmed link key is `key`, in stored order.
std::vector<Values> rowsOfKey(db::Table& table, const std::string& key) {
  std::vector<Values> out;
  // An empty key would match every row without a link key. Returning nothing gives the copy a
  // blank header and no lines instead.
  if (key.empty()) return out;
  const int f = table.field("vazkli");
  for (bool ok = table.goTop(); ok; ok = table.skip(1)) {
    const db::Row r = table.row();
    // Only the stored side is trimmed here, so the caller must pass `key` already trimmed.
    if (trimmed(r.raw(f)) == key) out.push_back(valuesOf(r));
  }
  return out;
}

bool advanceBlock(const db::Table& bloky) { return !bloky.eof() && bloky.logical("zaloha"); }

}  // namespace

std::optional<fs::path> previousYearFirmFolder(std::string_view root, const fs::path& firmFolder) {
  const std::optional<std::string> previous = paths::previousYearRoot(root);
  if (!previous) return std::nullopt;
  // A firm kept in the root itself has the previous root as its folder.
  if (paths::withSeparator(firmFolder.string()) == paths::withSeparator(root)) return fs::path(*previous);
  return fs::path(*previous) / paths::folderName(firmFolder.string());
}

bool listedForBlock(std::string_view stored, std::string_view selected) {
  const std::string_view a = text::trim(stored), b = text::trim(selected);
  // Stored "V" against selected "VS" compares one character and is listed; stored "S" differs in
  // that character and is not.
  const std::size_t n = std::min(a.size(), b.size());
  return a.substr(0, n) == b.substr(0, n);
}

PreviousYearList openPreviousYearList(Session& s) {
  PreviousYearList out;
  // An earlier list goes first, so a failure below leaves no outdated list for the copy to read
  // from.
  closePreviousYearList(s);
  const std::optional<fs::path> folder = sourceFolder(s, out.message);
  if (!folder) return out;
  out.folder = *folder;
  const std::string block = s.values().text("qblok");
  try {
    // Declared before the source tables and therefore destroyed after them: they are closed first,
    // then the selection is put back.
    db::KeepSelection keep(s.data());
    PreviousTables previous(s, *folder);
    db::Table& odfa = previous.get("odfa_minuly");
    std::vector<db::FieldDef> fields = odfa.structure().defs();
    fields.push_back({kListTotal, db::FieldType::Numeric, 14, 2});
    std::vector<Values> rows;
    const int fBlock = odfa.field("blok");
    for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) {
      const db::Row r = odfa.row();
      if (listedForBlock(r.raw(fBlock), block)) rows.push_back(valuesOf(r));
    }
    db::Table& list = s.data().cursor(kPreviousYearList, fields);
    for (const Values& row : rows) {
      list.appendBlank();
      setValues(list, row);
      // Only the amount fields this layout has are added: `castkan` 1000 and `dandphn` 210 with
      // the others zero give 1210.
      Decimal total;
      for (const char* f : {"castka", "castka5", "castka23", "castkan", "dandph5", "dandph23", "dandphn"})
        if (list.structure().indexOf(f) >= 0) total += list.number(f);
      list.set(kListTotal, total);
    }
    if (list.buffered()) list.commit();
    list.goTop();
    out.rows = static_cast<int>(rows.size());
  } catch (const db::DbError& e) {
    // A list filled only in part is removed, so the screen gets either all its rows or none.
    closePreviousYearList(s);
    out.message = "Tabulky minulého roku ve složce " + folder->string() + " nelze přečíst: " + e.what();
    return out;
  }
  // Selected after the block above has ended, because the end of `keep` would undo an earlier
  // choice.
  s.data().select(kPreviousYearList);
  out.ok = true;
  return out;
}

void closePreviousYearList(Session& s) {
  if (s.data().isOpen(kPreviousYearList)) s.data().close(kPreviousYearList);
}

std::string previousYearCopyKey(Session& s, std::string_view block, long long number) {
  // The block takes exactly two characters: year 2024, block "V" and number 15 give "2024V 15" as
  // the text handed to `VAZKLIC`.
  std::string two = text::left(std::string(block), 2);
  two.resize(2, ' ');
  return VAZKLIC(s, db::Value(trimmed(s.values().text("qqrok")) + two + std::to_string(number)));
}

Preparation copyFromPreviousYear(Session& s) {
  SharedValues& v = s.values();
  Preparation out;
  db::Table* list = s.data().find(kPreviousYearList);
  if (!list || list->eof()) {
    out.message = "Není vybrána žádná položka.";
    return out;
  }
  const Values chosen = valuesOf(list->row());
  const std::string oldKey = trimmed(list->text("vazkli"));
  const std::string storedBlock = list->text("blok");

  const std::optional<fs::path> folder = sourceFolder(s, out.message);
  if (!folder) return out;
  // The source is read in full before the lock is taken. Nobody waits for the book meanwhile, and
  // a read error comes before anything has been appended.
  std::vector<Values> header, lines;
  try {
    db::KeepSelection keep(s.data());
    PreviousTables previous(s, *folder);
    header = rowsOfKey(previous.get("faktury_minuly"), oldKey);
    lines = rowsOfKey(previous.get("faktury2_minuly"), oldKey);
  } catch (const db::DbError& e) {
    out.message = "Tabulky minulého roku ve složce " + folder->string() + " nelze přečíst: " + e.what();
    return out;
  }

  const std::string block = trimmed(v.text("qblok"));
  db::Table& bloky = s.data().get("bloky");
  // Must come before the header is written: the advance flag, `vblok` and `vrok` are read from the
  // current row of `bloky`.
  positionBlockRow(bloky, block);
  db::Table& odfa = s.data().get("odfa");
  db::Table& faktury = s.data().get("faktury");
  const Date today = s.today();
  const Date due = today.addDays(intOf(v, "Qsplpocd"));
  {
    // Held from drawing the number until the commit, so another holder of the lock cannot draw the
    // same number in between.
    const FileLock lock(odfa);
    if (!lock.locked()) {
      out.message = kBookBusy;
      return out;
    }
    long long n = nextInBlock(odfa, block, NumberVariant::B, intOf(v, "Qprcifak"));
    n = freeNumberFrom(odfa, block, n);
    odfa.appendBlank();
    // The old values go in first and the new number, dates, key and payment fields overwrite them;
    // in the reverse order the copy would end up with last year's.
    setValues(odfa, chosen);
    odfa.set("porci", Decimal(n));
    odfa.set("datum", today);
    odfa.set("datvy", today);
    out.vazkli = previousYearCopyKey(s, storedBlock, n);
    odfa.set("vazkli", out.vazkli);
    odfa.set("datspl", due);
    odfa.set("datzapl", Date());
    odfa.set("datkh", Date());
    odfa.set("jizuhr", Decimal(0));
    // Paid in the currency too: the copy owes its whole amount.
    if (odfa.structure().indexOf("menjizuhr") >= 0) odfa.set("menjizuhr", Decimal(0));

    faktury.appendBlank();
    if (!header.empty()) setValues(faktury, header.front());
    faktury.set("porcislo", Decimal(n));
    faktury.set("datvy", today);
    faktury.set("vazkli", out.vazkli);
    // A block with `zaloha` set leaves the header's `datum` empty, while `datvy` is today in
    // either case.
    faktury.set("datum", advanceBlock(bloky) ? Date() : today);
    faktury.set("cisfak", printedInvoiceNumber(intOf(v, "Qcifakbl"), textOf(bloky, "vblok"), textOf(bloky, "vrok"), n,
                                               today, v.text("qblok")));
    faktury.set("datspl", due);
    db::CommitGroup group{odfa, faktury};
    const db::CommitResult r = commitTogether(group);
    if (!r.ok) {
      out.message = kNotStarted + (r.message.empty() ? std::string() : ": " + r.message);
      return out;
    }
    out.number = n;
  }
  // Reached only when book row and header are stored; the lock is already released, since the work
  // table needs no protection from others.
  db::Table& fsoub = codelists::makeLineTable(s);
  for (const Values& line : lines) {
    fsoub.appendBlank();
    setValues(fsoub, line);
  }
  if (fsoub.buffered()) fsoub.commit();
  fsoub.goTop();
  // The shared values change only after the commit, so a refused copy leaves the form's settings
  // as they were.
  codelists::publishRecapitulation(v, codelists::Recapitulation{});
  v.set("Qsave", true);
  v.set("QFAKVKC", 1);
  v.set("Qtityfa", 1);
  v.set("QBEZD", false);
  db::Table* bucty = s.data().find("bucty");
  v.set("Qbucty", bucty ? textOf(*bucty, "ubucet") : std::string());
  v.set("Qnavrat", true);
  s.data().select("faktury");
  out.form = "u18vystfa";
  out.ok = true;
  return out;
}

}  // namespace obr::invoices
