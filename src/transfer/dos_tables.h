#pragma once
// What the export for the MS-DOS edition and the import from it share: the
// check that every table of a run is there, the code-page marks, and
// replacing one table's rows with another's by the copy rule.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"
#include "runtime/text.h"

namespace obr::transfer::dos {

// The message naming the first file of the lists that is not there; empty
// when all are.
std::string firstMissing(const std::vector<std::filesystem::path>& files,
                         const std::vector<std::filesystem::path>& more = {},
                         const std::vector<std::filesystem::path>& last = {});

// The message naming the first file of the list that cannot be opened and
// read whole (every value of every row, memo texts aside, which the runs do
// not carry); empty when all can.
std::string firstUnreadable(const db::WorkspaceOptions& options, const std::vector<std::filesystem::path>& files);

// The refusal of an MS-DOS folder that is the firm's own folder: its tables
// of the same names would be emptied under the run. Empty when they differ.
std::string ownFolderRefusal(const std::filesystem::path& dosFolder, const std::filesystem::path& firmFolder);

// Marks every file of the list with the code page (895 or 1250).
void markAll(const std::vector<std::filesystem::path>& files, int codePage);

using RowCheck = std::function<bool(const db::Table&)>;
using RowChange = std::function<void(const db::Table& from, db::Table& to)>;

// Marks every row of a buffered table deleted, pending with what follows,
// so that the rows that replace them are stored in the same commit.
void deleteAll(db::Table& t);

// Stores a buffered table's pending changes in one commit (a failure takes
// them all back), then packs it.
void storeAndPack(db::Table& t);

// Replaces the rows of the buffered table `to` by every row of `from` that
// `keep` lets through (all without it) in record order, by the copy rule
// (fields of the same name but `recid`, memo texts only with `memos`), with
// `change` after each copy. The old rows go in the commit that stores the
// new ones, so a failure leaves the table as it was. Returns the number of
// rows written.
int replaceRows(db::Table& from, db::Table& to, bool memos = false, const RowCheck& keep = nullptr,
                const RowChange& change = nullptr);

// A row of a table being written aside, built as its record image: each
// field encoded as setting it in a row of that table encodes it (texts in
// the table's code page, cut to the field's width).
class NewRow {
 public:
  NewRow(const db::Structure& s, text::CodePage codePage, std::string file);
  const db::Structure& structure() const { return *structure_; }
  text::CodePage codePage() const { return codePage_; }
  // Throws db::DbError(BadValue) when the value does not fit; the field is then unchanged.
  void set(int field, const db::Value& v);
  void set(std::string_view field, const db::Value& v) { set(structure_->require(field, file_), v); }
  // The field's bytes as given, already in the table's code page and of its width.
  void setRaw(int field, std::string_view bytes);
  // Back to a blank row.
  void clear() { image_ = blank_; }
  const std::string& image() const { return image_; }

 private:
  const db::Structure* structure_;
  text::CodePage codePage_;
  std::string file_;
  std::string blank_, image_;
};

using AsideChange = std::function<void(const db::Table& from, NewRow& to)>;

// Replaces the MS-DOS table `file` by a table of its own header (its
// fields, version and code-page mark) holding the rows of `from` that
// `keep` lets through, copied as replaceRows copies them (no memo texts),
// with `change` after each copy: the new table is written aside and
// renamed into place, its memo file after it, so that a run killed midway
// leaves either the old table or the new one. The rows go into the table
// aside in batches, each stored whole, and the table is flushed once
// before it takes the MS-DOS table's place, so that a table of any length
// is written without holding its rows. Throws db::DbError when it cannot
// be written (the table is then as it was). Returns the number of rows
// written.
int replaceAside(const db::WorkspaceOptions& options, db::Table& from, const std::filesystem::path& file,
                 const RowCheck& keep = nullptr, const AsideChange& change = nullptr);

// Sets a field if the table has it; a text cut to the field's width.
void setIf(db::Table& t, std::string_view field, const db::Value& v);
void setIf(NewRow& r, std::string_view field, const db::Value& v);

// The text of a field of a table that may lack it ("" then).
std::string textOr(const db::Table& t, std::string_view field);

}  // namespace obr::transfer::dos
