// Rewriting a whole table file (pack, zap, structure change): the new table
// and memo file written beside the old ones, put in place by renames whose
// intent is recorded first, and the swap a killed rewrite left finished (or
// thrown away) by the next opening. Also the writing of a complete new table,
// which creating one uses.

#include "runtime/db/table_file_storage.h"

#include <cerrno>

namespace obr::db::tablefile {

namespace {

std::uint8_t markOf(text::CodePage cp) {
  return cp == text::CodePage::Kamenicky895 ? kCodePageMark895 : kCodePageMark1250;
}

}  // namespace

void FileStorage::rebuild(const Structure& s, const std::vector<RowImage>& rows) {
  std::size_t at = 0;
  rebuildFrom(s, [&](RowImage& r) {
    if (at == rows.size()) return false;
    r = rows[at++];
    return true;
  });
}

void FileStorage::rebuildFrom(const Structure& s, const RowSource& next) {
  if (!opt_.exclusive) throw DbError(ErrorKind::InUse, name_, "Tabulka musí být otevřena výhradně");
  const SwapFiles swap = swapFiles();
  const std::filesystem::path& tmp = swap.table;
  const std::filesystem::path& tmpMemo = swap.memo;
  std::error_code ec;
  std::filesystem::remove(tmp, ec);
  std::filesystem::remove(tmpMemo, ec);
  try {
    FileOptions o = opt_;
    o.exclusive = true;
    if (!isWritable(s)) throw DbError(ErrorKind::Usage, name_, "Tabulku tohoto typu nelze zapsat");
    // The new file keeps the mark of the index file that goes with it.
    writeNewTable(tmp, tmpMemo, s, next, o, cp_, readHeader().tableFlags & kStructuralIndex);
  } catch (...) {
    std::filesystem::remove(tmp, ec);
    std::filesystem::remove(tmpMemo, ec);
    throw;
  }
  // Everything is written and flushed. The new table under its ready
  // name records that both files are whole: from then on the next
  // opening finishes the swap (finishSwap), before it the new files are
  // thrown away. The old table stays open and locked meanwhile, so no
  // other opening comes between the renames.
  std::filesystem::path oldMemo = memo_ ? std::filesystem::path(memo_->path()) : std::filesystem::path();
  memo_.reset();
  const bool newMemo = std::filesystem::exists(tmpMemo);
  try {
    renameFile(tmp, swap.ready, opt_.hook);
    syncFolder(path_.parent_path(), opt_.hook);
  } catch (...) {
    std::filesystem::remove(swap.ready, ec);
    std::filesystem::remove(tmp, ec);
    std::filesystem::remove(tmpMemo, ec);
    openFiles();
    throw;
  }
  if (newMemo) renameFile(tmpMemo, memoTargetFor(path_), opt_.hook);
  renameFile(swap.ready, path_, opt_.hook);
  syncFolder(path_.parent_path(), opt_.hook);
  if (!newMemo && !oldMemo.empty()) std::filesystem::remove(oldMemo, ec);
  file_ = OsFile();
  openFiles();
}

FileStorage::SwapFiles FileStorage::swapFiles() const {
  SwapFiles f;
  f.table = path_;
  f.table += ".new~";
  f.memo = f.table;
  f.memo.replace_extension(".fpt~");
  f.ready = path_;
  f.ready += ".ready~";
  return f;
}

// The memo file a table's swap puts in place: the one there, or the
// table's name with the extension in the table's letter case.
std::filesystem::path FileStorage::memoTargetFor(const std::filesystem::path& table) {
  std::filesystem::path found = memoPathFor(table, 0xF5);
  if (std::filesystem::exists(found)) return found;
  std::filesystem::path p = table;
  p.replace_extension(table.extension() == ".DBF" ? ".FPT" : ".fpt");
  return p;
}

// What a pack, zap or structure change killed midway left beside the
// table: a ready swap is finished, new files that never became ready go.
// Called under this opening's lock of the mode byte, which a swap at
// work holds exclusively: true when the table file was replaced (and is
// to be opened again).
bool FileStorage::finishSwap() {
  const SwapFiles f = swapFiles();
  std::error_code ec;
  const bool ready = std::filesystem::exists(f.ready, ec);
  if (!ready) {
    if (std::filesystem::exists(f.table, ec) || std::filesystem::exists(f.memo, ec)) {
      std::filesystem::remove(f.table, ec);
      std::filesystem::remove(f.memo, ec);
    }
    return false;
  }
  // Another opening may be finishing it at the same moment: a file it
  // moved already is no failure.
  auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
    try {
      renameFile(from, to, opt_.hook);
    } catch (const DbError& e) {
      if (e.sysErrno() != ENOENT) throw;
    }
  };
  if (std::filesystem::exists(f.memo, ec)) move(f.memo, memoTargetFor(path_));
  move(f.ready, path_);
  syncFolder(path_.parent_path(), opt_.hook);
  return true;
}

// Writes a complete table at `path` (and its memo at `memoPath` when
// needed), its rows a run at a time as `next` gives them, the header with
// their count last: nobody opens the file before it is flushed whole.
void FileStorage::writeNewTable(const std::filesystem::path& path, const std::filesystem::path& memoPath,
                                const Structure& s, const RowSource& next, const FileOptions& o,
                                text::CodePage cp, std::uint8_t flags) {
  Date today = o.clock ? o.clock->today() : SystemClock::instance().today();
  std::string header = buildHeader(s, today, markOf(cp));
  header[28] = static_cast<char>(header[28] | flags);
  OsFile f = OsFile::open(path, OsFile::Mode::CreateNew);
  if (o.hook) f.setHook(o.hook);
  std::optional<MemoFile> memo;
  if (s.hasMemo()) {
    MemoFile::createFpt(memoPath);
    memo = MemoFile::open(memoPath, MemoFile::Kind::Fpt, false);
    if (o.hook) memo->setHook(o.hook);
  }
  const auto length = static_cast<std::size_t>(s.recordLength());
  constexpr std::size_t kRunBytes = 1 << 20;
  std::string body;
  body.reserve(kRunBytes + length + 1);
  std::uint64_t at = header.size();
  std::uint32_t count = 0;
  RowImage r;
  while (next(r)) {
    const std::size_t start = body.size();
    body.append(r.record, 0, std::min(r.record.size(), length));
    body.resize(start + length, ' ');
    std::size_t m = 0;
    for (const auto& fld : s.fields()) {
      if (fld.type != FieldType::Memo && fld.type != FieldType::General) continue;
      std::uint32_t block = 0;
      if (m < r.memos.size() && !r.memos[m].empty()) block = memo->append(r.memos[m], o.lockTimeout);
      setMemoBlock(fld, body.data() + start, s.visual(), block);
      ++m;
    }
    ++count;
    if (body.size() >= kRunBytes) {
      f.writeAt(at, body.data(), body.size());
      at += body.size();
      body.clear();
    }
  }
  body.push_back(kEndOfFile);
  f.writeAt(at, body.data(), body.size());
  writeLe32(header.data() + 4, count);
  f.writeAt(0, header.data(), header.size());
  if (memo) memo->sync();
  f.sync();
}

}  // namespace obr::db::tablefile
