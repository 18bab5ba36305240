/*
 * Checks tables before a transfer and replaces their rows in one of two ways. The checks return a
 * message, or an empty string when there is nothing to report. `replaceRows` works inside an open
 * table: it deletes, appends, stores and packs. `replaceAside` builds a new table file beside the
 * old one: `AsideCopy` turns each source row into the byte image held by a `NewRow`, the images
 * are appended in batches, and the finished file then takes the old one's place. The `setIf`
 * overloads give both ways the same rule for setting a field.
 */
#include "transfer/dos_tables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "runtime/aside_file.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/db/memo_file.h"
#include "runtime/db/table_file.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "transfer/year_tables.h"
#include "transfer/year_transfer.h"

namespace fs = std::filesystem;

namespace obr::transfer::dos {

// The lists are searched in argument order, so the message names the first missing file of the
// earliest list.
std::string firstMissing(const std::vector<fs::path>& files, const std::vector<fs::path>& more,
                         const std::vector<fs::path>& last) {
  for (const std::vector<fs::path>* list : {&files, &more, &last})
    for (const fs::path& f : *list) {
      // With an error code the test does not throw; a path that cannot be examined counts as
      // missing.
      std::error_code ec;
      if (!fs::is_regular_file(f, ec)) return missingTableText(f);
    }
  return std::string();
}

std::string firstUnreadable(const db::WorkspaceOptions& options, const std::vector<fs::path>& files) {
  for (const fs::path& f : files) {
    // Opening lies inside the `try` too, so a table that cannot be opened is reported like one
    // with a bad value.
    try {
      db::Workspace ws(options);
      db::Table& t = ws.open(f, "check", db::OpenMode{.readOnly = true});
      t.setOrder("");
      const db::Structure& layout = t.structure();
      for (bool ok = t.goTop(); ok; ok = t.skip(1))
        for (int i = 0; i < layout.fieldCount(); ++i) {
          // Values are fetched only to see whether they decode, and the results are dropped. Memo
          // and general fields are passed over, so damage in a memo file is not noticed here.
          const db::Field& field = layout.field(i);
          if (!field.system && field.type != db::FieldType::Memo && field.type != db::FieldType::General)
            (void)t.get(i);
        }
    } catch (const std::exception& e) {
      return "Soubor " + f.string() + " nelze přečíst (" + e.what() + "), převod nebyl proveden";
    }
  }
  return std::string();
}

// `equivalent` compares the folders themselves, not their spelling, so two different paths to one
// folder are refused. If the comparison fails, no refusal is given.
std::string ownFolderRefusal(const fs::path& dosFolder, const fs::path& firmFolder) {
  std::error_code ec;
  if (!fs::equivalent(dosFolder, firmFolder, ec)) return std::string();
  return "Složka " + dosFolder.string() + " je složka firmy samotné, převod nebyl proveden";
}

void markAll(const std::vector<fs::path>& files, int codePage) {
  for (const fs::path& f : files) Q_CPDBF(f, codePage);
}

void deleteAll(db::Table& t) {
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) t.deleteRow();
}

// The store comes first, so that the pack works on the deletions and new rows already written.
void storeAndPack(db::Table& t) {
  storeTable(t);
  t.pack();
}

// `keep` sees the source row before a target row is appended, so a refused row leaves no blank
// behind. `change` runs after the copy and has the last word. Returns the number of rows written.
int replaceRows(db::Table& source, db::Table& to, bool memos, const RowCheck& keep, const RowChange& change) {
  deleteAll(to);
  const FieldCopy copy(source.structure(), to.structure(), memos);
  int n = 0;
  for (bool ok = source.goTop(); ok; ok = source.skip(1)) {
    if (keep && !keep(source)) continue;
    to.appendBlank();
    copy(source, to);
    if (change) change(source, to);
    ++n;
  }
  storeAndPack(to);
  return n;
}

namespace {

// The low byte comes first: bytes 0x41 0x01 give 0x0141, which is 321. The casts through `unsigned
// char` keep a byte above 0x7F from being sign-extended.
std::uint32_t readLe16(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// The first `n` bytes of a file; fewer when it is shorter.
std::string headOf(const fs::path& file, std::size_t n) {
  std::ifstream in(file, std::ios::binary);
  std::string out(n, '\0');
  in.read(out.data(), static_cast<std::streamsize>(n));
  // `gcount` is what was really read; a file that cannot be opened gives an empty string.
  out.resize(static_cast<std::size_t>(in.gcount()));
  return out;
}

// The table's header (up to its terminator and whatever space follows it)
// as that of an empty table.
std::string emptyHeader(const fs::path& file) {
  std::string start = headOf(file, 32);
  if (start.size() < 32) throw db::DbError(db::ErrorKind::Corrupt, file.string(), "Hlavička tabulky je poškozená");
  // Bytes 8 and 9 of a DBF header hold its whole length, field descriptions included, so the file
  // is read a second time to that length.
  const std::size_t length = readLe16(start, 8);
  std::string header = headOf(file, length);
  // 33 is the fixed part of 32 bytes plus the terminator; a file shorter than its stated header is
  // refused as well.
  if (length < 33 || header.size() < length)
    throw db::DbError(db::ErrorKind::Corrupt, file.string(), "Hlavička tabulky je poškozená");
  for (std::size_t i = 4; i < 8; ++i) header[i] = '\0';  // no rows
  return header;
}

}  // namespace

// Only a pointer to the structure is kept, so the structure must outlive the row.
NewRow::NewRow(const db::Structure& s, text::CodePage codePage, std::string file)
    : structure_(&s), codePage_(codePage), file_(std::move(file)), blank_(db::blankRecord(s)), image_(blank_) {}

// Encodes the value into the row image in the target's code page. A value that does not fit may
// throw `BadValue`, which `AsideCopy` handles.
void NewRow::set(int field, const db::Value& v) {
  const db::Field& f = structure_->field(field);
  if (f.type == db::FieldType::Memo || f.type == db::FieldType::General)
    throw db::DbError(db::ErrorKind::Usage, file_, "Tabulka zapisovaná stranou nenese texty poznámek");
  db::encodeField(f, v, image_.data(), codePage_, file_);
}

// Puts bytes in without conversion or a type check, so they must already be in the target's form.
// Three bytes in a field of five are followed by two spaces; surplus bytes are cut.
void NewRow::setRaw(int field, std::string_view bytes) {
  const db::Field& f = structure_->field(field);
  const std::size_t width = static_cast<std::size_t>(f.width), n = std::min(bytes.size(), width);
  std::memcpy(image_.data() + f.offset, bytes.data(), n);
  std::memset(image_.data() + f.offset + n, ' ', width - n);
}

namespace {

// The copy rule of replaceRows without memo texts, worked out once for a
// table written aside. A text goes between two single-byte code pages
// through a table of its bytes, which gives what reading it as a text and
// setting it gives (a NUL read as a space), without the text between.
class AsideCopy {
 public:
  // Pairs fields by name, going through the target's. A target field without a partner, and RECID
  // even with one, is not copied and stays as the cleared row has it.
  AsideCopy(db::Table& from, const NewRow& to) {
    const db::Structure& src = from.structure();
    const db::Structure& dst = to.structure();
    for (int i = 0; i < dst.fieldCount(); ++i) {
      const db::Field& f = dst.field(i);
      if (f.system || db::fieldKey(f.name) == "RECID") continue;
      const int j = src.indexOf(f.name);
      if (j < 0 || src.field(j).system) continue;
      const db::FieldType type = src.field(j).type;
      if (type == db::FieldType::Memo || type == db::FieldType::General) continue;
      const bool text = type == db::FieldType::Character && f.type == db::FieldType::Character &&
                        src.field(j).width <= kTextBytes && f.width <= kTextBytes;
      pairs_.push_back({j, i, text, false, {}, {}});
    }
    // Tries all 256 byte values. One that does not come out as exactly one byte switches the byte
    // table off, and every text field then goes through `get` and `set`.
    for (int b = 0; b < 256 && bytewise_; ++b) {
      std::string utf8 = text::toUtf8(std::string(1, static_cast<char>(b)), from.storage().codePage());
      for (char& c : utf8)
        if (c == '\0') c = ' ';
      const std::string out = text::fromUtf8(utf8, to.codePage());
      if (out.size() != 1) bytewise_ = false;
      else bytes_[static_cast<std::size_t>(b)] = out[0];
    }
  }

  void operator()(const db::Row& row, NewRow& to) {
    for (Pair& p : pairs_) {
      const std::string_view raw = row.raw(p.from);
      if (p.text && bytewise_) {
        // The buffer is large enough because `text` is set only for fields of at most
        // `kTextBytes`.
        char buffer[kTextBytes];
        const std::size_t n = raw.size();
        for (std::size_t k = 0; k < n; ++k) buffer[k] = bytes_[static_cast<unsigned char>(raw[k])];
        to.setRaw(p.to, std::string_view(buffer, n));
        continue;
      }
      // A field's stored bytes give the same bytes again: the last ones are
      // kept (numbers and dates repeat down a table).
      if (p.known && raw == p.lastRaw) {
        to.setRaw(p.to, p.lastOut);
        continue;
      }
      const db::Value v = row.get(p.from);
      try {
        to.set(p.to, v);
      } catch (const db::DbError& e) {
        // Other errors go up to the caller. A text that was refused is tried again, padded or cut
        // to the field's width; a refused value of another type is not set again.
        if (e.kind() != db::ErrorKind::BadValue) throw;
        if (v.isText())
          to.set(p.to, db::Value(text::padRight(v.text(), static_cast<std::size_t>(to.structure().field(p.to).width))));
        // The result of this path is not remembered, so the next row is decoded anew.
        p.known = false;
        continue;
      }
      const db::Field& f = to.structure().field(p.to);
      p.lastRaw.assign(raw);
      // Taken from the image after encoding, so that `setRaw` can repeat exactly these bytes.
      p.lastOut.assign(to.image(), static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
      p.known = true;
    }
  }

 private:
  static constexpr int kTextBytes = 256;
  struct Pair {
    int from, to;
    bool text;  // a text field into a text field, neither wider than kTextBytes
    bool known = false;
    std::string lastRaw, lastOut;
  };
  std::vector<Pair> pairs_;
  std::array<char, 256> bytes_{};
  bool bytewise_ = true;
};

// About this much of the new table is built before it is stored.
constexpr std::size_t kBatchBytes = 1 << 20;

}  // namespace

// The existing `file` supplies the header, and with it the fields and code page; its rows are not
// read. Until `place` the work goes into the temporary file. Returns the number of rows written.
int replaceAside(const db::WorkspaceOptions& options, db::Table& from, const fs::path& file, const RowCheck& keep,
                 const AsideChange& change) {
  AsideFile out(file);
  // Kept open until the table is in place: its flush before the rename
  // covers every write the table aside took.
  if (!out.write(emptyHeader(file) + '\x1A'))
    throw db::DbError(db::ErrorKind::Io, file.string(), "Tabulku nelze zapsat: " + out.error(), out.errorNumber());
  // A memo file beside the table goes with it: an empty one of the same
  // block size, which the new table's rows (without memo texts) never point into.
  const std::string version = headOf(file, 1);
  const fs::path memo = db::memoPathFor(file, static_cast<std::uint8_t>(version.at(0)));
  fs::path asideMemo;
  std::error_code ec;
  // Holds a reference to `asideMemo`, so whatever path it names on leaving the function is
  // deleted, after an exception too. An empty path means nothing to delete.
  struct Remove {
    fs::path& path;
    ~Remove() {
      std::error_code e;
      if (!path.empty()) fs::remove(path, e);
    }
  } removeMemo{asideMemo};
  if (fs::is_regular_file(memo, ec)) {
    // The block size in a memo header has its high byte first, unlike the numbers in the table
    // header: 0x00 0x40 is 64.
    const std::string head = headOf(memo, 8);
    std::uint32_t block = head.size() == 8 ? (static_cast<std::uint32_t>(static_cast<unsigned char>(head[6])) << 8 |
                                              static_cast<unsigned char>(head[7]))
                                           : 0;
    if (block == 0) block = db::MemoFile::kDefaultBlockSize;
    // The memo takes the temporary table's stem, so that the two lie side by side as a pair.
    const fs::path wanted = out.temporary().parent_path() / (out.temporary().stem().string() + memo.extension().string());
    db::MemoFile::createFpt(wanted, block);
    asideMemo = wanted;
  }
  int n = 0;
  {
    // The inner block closes the temporary table before `place` puts it where the old one was.
    db::FileOptions o;
    o.exclusive = true;
    o.lockTimeout = options.lockTimeout;
    o.clock = options.clock;
    o.hook = options.hook;
    o.timeTick = options.timeTick;
    db::TableOptions t;
    t.buffered = false;
    t.lockTimeout = options.lockTimeout;
    t.journalled = false;
    db::Table to(db::openTableFile(out.temporary(), o), "aside", t);
    NewRow row(to.structure(), to.storage().codePage(), out.temporary().string());
    AsideCopy copy(from, row);
    const std::size_t length = row.image().size();
    // Rounded down to whole rows: with rows of 300 bytes a batch is 3495 rows, or 1048500 bytes. A
    // row longer than `kBatchBytes` makes a batch by itself.
    const std::size_t batchBytes = std::max<std::size_t>(1, kBatchBytes / length) * length;
    std::string batch;
    batch.reserve(batchBytes);
    for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
      if (keep && !keep(from)) continue;
      // The same `row` serves every record; without clearing, fields that are not copied would
      // keep values set for the record before.
      row.clear();
      copy(from.row(), row);
      if (change) change(from, row);
      batch += row.image();
      ++n;
      if (batch.size() >= batchBytes) {
        to.appendImages(batch);
        batch.clear();
      }
    }
    // Stores the rest that did not fill a batch.
    to.appendImages(batch);
  }
  if (!out.place())
    throw db::DbError(db::ErrorKind::Io, file.string(), "Tabulku nelze zapsat: " + out.error(), out.errorNumber());
  // The memo follows the table. The new rows point into no memo, so they do not depend on which of
  // the two memo files lies beside them meanwhile.
  if (!asideMemo.empty()) {
    fs::rename(asideMemo, memo, ec);
    if (ec) throw db::DbError(db::ErrorKind::Io, memo.string(), "Soubor memo nelze zapsat: " + ec.message(), ec.value());
    // After the rename the path is emptied, so that `removeMemo` has nothing left to delete.
    asideMemo.clear();
  }
  return n;
}

// A table without the field is left alone, so one step can serve tables of different layouts. Text
// is brought to the exact field width first, which cuts a longer one.
void setIf(db::Table& t, std::string_view field, const db::Value& v) {
  const int i = t.structure().indexOf(field);
  if (i < 0) return;
  if (v.isText())
    t.set(i, db::Value(text::padRight(v.text(), static_cast<std::size_t>(t.structure().field(i).width))));
  else
    t.set(i, v);
}

// The same rule for a row built aside, where `set` throws on memo and general fields.
void setIf(NewRow& r, std::string_view field, const db::Value& v) {
  const int i = r.structure().indexOf(field);
  if (i < 0) return;
  if (v.isText())
    r.set(i, db::Value(text::padRight(v.text(), static_cast<std::size_t>(r.structure().field(i).width))));
  else
    r.set(i, v);
}

// A missing field reads like an empty one; `importInvoices` thus falls back to the record number
// when a book has no `vazkli`.
std::string textOr(const db::Table& t, std::string_view field) {
  return t.structure().indexOf(field) >= 0 ? t.text(field) : std::string();
}

}  // namespace obr::transfer::dos
