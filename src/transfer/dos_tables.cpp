#include "transfer/dos_tables.h"

#include <fstream>

#include "runtime/aside_file.h"
#include "runtime/db/error.h"
#include "runtime/db/memo_file.h"
#include "runtime/db/table_file.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "transfer/year_tables.h"
#include "transfer/year_transfer.h"

namespace fs = std::filesystem;

namespace obr::transfer::dos {

std::string firstMissing(const std::vector<fs::path>& files, const std::vector<fs::path>& more,
                         const std::vector<fs::path>& last) {
  for (const std::vector<fs::path>* list : {&files, &more, &last})
    for (const fs::path& f : *list) {
      std::error_code ec;
      if (!fs::is_regular_file(f, ec)) return missingTableText(f);
    }
  return std::string();
}

std::string firstUnreadable(const db::WorkspaceOptions& options, const std::vector<fs::path>& files) {
  for (const fs::path& f : files) {
    try {
      db::Workspace ws(options);
      db::Table& t = ws.open(f, "check", db::OpenMode{.readOnly = true});
      t.setOrder("");
      const db::Structure& layout = t.structure();
      for (bool ok = t.goTop(); ok; ok = t.skip(1))
        for (int i = 0; i < layout.fieldCount(); ++i) {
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

void storeAndPack(db::Table& t) {
  storeTable(t);
  t.pack();
}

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

std::uint32_t readLe16(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// The first `n` bytes of a file; fewer when it is shorter.
std::string headOf(const fs::path& file, std::size_t n) {
  std::ifstream in(file, std::ios::binary);
  std::string out(n, '\0');
  in.read(out.data(), static_cast<std::streamsize>(n));
  out.resize(static_cast<std::size_t>(in.gcount()));
  return out;
}

// The table's header (up to its terminator and whatever space follows it)
// as that of an empty table.
std::string emptyHeader(const fs::path& file) {
  std::string start = headOf(file, 32);
  if (start.size() < 32) throw db::DbError(db::ErrorKind::Corrupt, file.string(), "Hlavička tabulky je poškozená");
  const std::size_t length = readLe16(start, 8);
  std::string header = headOf(file, length);
  if (length < 33 || header.size() < length)
    throw db::DbError(db::ErrorKind::Corrupt, file.string(), "Hlavička tabulky je poškozená");
  for (std::size_t i = 4; i < 8; ++i) header[i] = '\0';  // no rows
  return header;
}

}  // namespace

int replaceAside(const db::WorkspaceOptions& options, db::Table& from, const fs::path& file, const RowCheck& keep,
                 const RowChange& change) {
  AsideFile out(file);
  if (!out.write(emptyHeader(file) + '\x1A') || !out.finish())
    throw db::DbError(db::ErrorKind::Io, file.string(), "Tabulku nelze zapsat: " + out.error(), out.errorNumber());
  // A memo file beside the table goes with it: an empty one of the same
  // block size, which the new table's rows (without memo texts) never point into.
  const std::string version = headOf(file, 1);
  const fs::path memo = db::memoPathFor(file, static_cast<std::uint8_t>(version.at(0)));
  fs::path asideMemo;
  std::error_code ec;
  struct Remove {
    fs::path& path;
    ~Remove() {
      std::error_code e;
      if (!path.empty()) fs::remove(path, e);
    }
  } removeMemo{asideMemo};
  if (fs::is_regular_file(memo, ec)) {
    const std::string head = headOf(memo, 8);
    std::uint32_t block = head.size() == 8 ? (static_cast<std::uint32_t>(static_cast<unsigned char>(head[6])) << 8 |
                                              static_cast<unsigned char>(head[7]))
                                           : 0;
    if (block == 0) block = db::MemoFile::kDefaultBlockSize;
    const fs::path wanted = out.temporary().parent_path() / (out.temporary().stem().string() + memo.extension().string());
    db::MemoFile::createFpt(wanted, block);
    asideMemo = wanted;
  }
  int n = 0;
  {
    db::Workspace ws(options);
    db::Table& to = ws.open(out.temporary(), "aside", db::OpenMode{.exclusive = true, .buffered = true});
    to.setOrder("");
    const FieldCopy copy(from.structure(), to.structure(), false);
    for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
      if (keep && !keep(from)) continue;
      to.appendBlank();
      copy(from, to);
      if (change) change(from, to);
      ++n;
    }
    storeTable(to);
  }
  if (!out.place())
    throw db::DbError(db::ErrorKind::Io, file.string(), "Tabulku nelze zapsat: " + out.error(), out.errorNumber());
  if (!asideMemo.empty()) {
    fs::rename(asideMemo, memo, ec);
    if (ec) throw db::DbError(db::ErrorKind::Io, memo.string(), "Soubor memo nelze zapsat: " + ec.message(), ec.value());
    asideMemo.clear();
  }
  return n;
}

void setIf(db::Table& t, std::string_view field, const db::Value& v) {
  const int i = t.structure().indexOf(field);
  if (i < 0) return;
  if (v.isText())
    t.set(i, db::Value(text::padRight(v.text(), static_cast<std::size_t>(t.structure().field(i).width))));
  else
    t.set(i, v);
}

std::string textOr(const db::Table& t, std::string_view field) {
  return t.structure().indexOf(field) >= 0 ? t.text(field) : std::string();
}

}  // namespace obr::transfer::dos
