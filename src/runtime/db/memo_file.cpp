/*
 * Reads and appends memo texts by block number, with a block's byte offset being its number times
 * the block size found by open. Reading handles three layouts: FPT blocks, DBT blocks with a
 * length and DBT text up to an end marker; writing is for FPT. An append takes the first free
 * block from the header, writes the text there and then moves the header on, all under one
 * allocation lock. To be able to take several appends back, a caller holds that lock, notes head()
 * and size(), and passes both to restore().
 */
#include "runtime/db/memo_file.h"

#include <cstring>

#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"

namespace obr::db {

namespace {
// The range is only locked, not read or written, so the file need not reach that far.
constexpr std::uint64_t kAllocLock = 0x7F000000;  // a byte past any real memo data
constexpr std::size_t kFptHeader = 512;
}  // namespace

MemoFile MemoFile::open(const std::filesystem::path& path, Kind kind, bool readOnly) {
  MemoFile m;
  m.kind_ = kind;
  try {
    m.file_ = OsFile::open(path, readOnly ? OsFile::Mode::ReadOnly : OsFile::Mode::ReadWrite);
  } catch (const DbError& e) {
    // A missing file is reported as the table's missing memo file; other errors pass on unchanged.
    if (e.kind() == ErrorKind::NotFound)
      throw DbError(ErrorKind::NotFound, path.string(), "Chybí soubor poznámek (memo) tabulky");
    throw;
  }
  char h[32] = {};
  std::size_t n = m.file_.readAt(0, h, sizeof h);
  if (n < 8) throw DbError(ErrorKind::Corrupt, path.string(), "Soubor poznámek (memo) je poškozený");
  if (kind == Kind::Fpt) {
    // The size is big-endian: bytes 00 40 give 64.
    m.blockSize_ = static_cast<std::uint32_t>((static_cast<unsigned char>(h[6]) << 8) | static_cast<unsigned char>(h[7]));
    // Block size 0 has no reading: taking it as 1 would read every memo as
    // empty and let the next memo written overwrite one that is there.
    if (m.blockSize_ == 0)
      throw DbError(ErrorKind::Corrupt, path.string(), "Soubor poznámek (memo) má v hlavičce nulovou velikost bloku");
  } else {
    m.blockSize_ = 512;
    std::uint16_t b4 = readLe16(h + 20);  // dBase IV keeps its block size here
    // Bytes 20 and 21 count only if they were really read (n >= 22) and hold a multiple of 64;
    // otherwise 512 stays.
    if (b4 >= 64 && b4 % 64 == 0 && n >= 22) m.blockSize_ = b4;
  }
  return m;
}

void MemoFile::createFpt(const std::filesystem::path& path, std::uint32_t blockSize) {
  OsFile f = OsFile::open(path, OsFile::Mode::CreateNew);
  std::string h(kFptHeader, '\0');
  // Rounds up so that the first free block lies past the header: with 64-byte blocks (512 + 63) /
  // 64 = 8.
  std::uint32_t firstFree = static_cast<std::uint32_t>((kFptHeader + blockSize - 1) / blockSize);
  writeBe32(h.data(), firstFree);
  h[6] = static_cast<char>((blockSize >> 8) & 0xFF);
  h[7] = static_cast<char>(blockSize & 0xFF);
  f.writeAt(0, h.data(), h.size());
  f.sync();
}

std::string MemoFile::read(std::uint32_t block) const {
  if (block == 0) return {};
  const std::uint64_t size = file_.size();
  // Widened before multiplying, as a 32-bit product would wrap for offsets past 4 GB.
  const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
  auto corrupt = [&] {
    return DbError(ErrorKind::Corrupt, file_.path(), "Poznámka v bloku " + std::to_string(block) + " je poškozená");
  };
  if (at + 8 > size && kind_ == Kind::Fpt) throw corrupt();
  if (kind_ == Kind::Fpt) {
    char h[8];
    file_.readAt(at, h, 8);
    std::uint32_t len = readBe32(h + 4);
    // Checked before the string is made, so a damaged length can neither ask for a huge buffer nor
    // return a text padded with zeros.
    if (at + 8 + len > size) throw corrupt();
    std::string out(len, '\0');
    file_.readAt(at + 8, out.data(), len);
    return out;
  }
  if (at >= size) throw corrupt();
  char h[8] = {};
  file_.readAt(at, h, 8);
  if (static_cast<unsigned char>(h[0]) == 0xFF && static_cast<unsigned char>(h[1]) == 0xFF && h[2] == 0x08 && h[3] == 0) {
    std::uint32_t len = readLe32(h + 4);
    // This length includes the 8 bytes before the text. One below 8 would wrap in len - 8.
    if (len < 8 || at + len > size) throw corrupt();
    std::string out(len - 8, '\0');
    file_.readAt(at + 8, out.data(), len - 8);
    return out;
  }
  // dBase III: the text runs to the end marker.
  std::string out;
  // Searched in pieces of 512 bytes, as the length is not stored. If no marker comes, the text
  // runs to the end of the file.
  std::uint64_t pos = at;
  char buf[512];
  while (pos < size) {
    std::size_t n = file_.readAt(pos, buf, sizeof buf);
    if (n == 0) break;
    const char* end = static_cast<const char*>(std::memchr(buf, kEndOfFile, n));
    if (end) {
      out.append(buf, static_cast<std::size_t>(end - buf));
      return out;
    }
    out.append(buf, n);
    pos += n;
  }
  return out;
}

std::uint32_t MemoFile::append(std::string_view bytes, std::chrono::milliseconds lockTimeout) {
  // Comes before the kind check and the lock, so an empty memo costs no file access and is
  // accepted for a DBT as well.
  if (bytes.empty()) return 0;
  if (kind_ != Kind::Fpt)
    throw DbError(ErrorKind::Usage, file_.path(), "Do souboru poznámek tohoto typu nelze zapisovat");
  if (!held_ && !file_.lock(kAllocLock, 1, true, lockTimeout))
    throw DbError(ErrorKind::LockTimeout, file_.path(), "Soubor poznámek je zamčen jiným uživatelem");
  // Lets the lock go on each way out, errors included, but leaves it alone when holdAllocation
  // took it.
  struct Unlock {
    OsFile& f;
    bool held;
    ~Unlock() {
      if (!held) f.unlock(kAllocLock, 1);
    }
  } unlock{file_, held_};
  char h[8];
  // Read anew under the lock, since another user may have moved the free block on since the last
  // append.
  if (file_.readAt(0, h, 8) < 8) throw DbError(ErrorKind::Corrupt, file_.path(), "Soubor poznámek (memo) je poškozený");
  std::uint32_t next = readBe32(h);
  std::uint32_t minFirst = static_cast<std::uint32_t>((kFptHeader + blockSize_ - 1) / blockSize_);
  // A header pointing into its own first 512 bytes would make the memo overwrite it.
  if (next < minFirst) next = minFirst;
  std::string block(8 + bytes.size(), '\0');
  writeBe32(block.data(), 1);  // text
  writeBe32(block.data() + 4, static_cast<std::uint32_t>(bytes.size()));
  std::memcpy(block.data() + 8, bytes.data(), bytes.size());
  // 100 bytes of text and 8 of block header make 108, so two 64-byte blocks are taken and filled
  // up to 128 with zeros.
  std::uint64_t blocks = (block.size() + blockSize_ - 1) / blockSize_;
  block.resize(blocks * blockSize_, '\0');
  // The text goes first and the header after it: if the second write fails, the free block has not
  // moved and the next append uses the same place. Nothing is flushed here; that is left to
  // sync().
  file_.writeAt(static_cast<std::uint64_t>(next) * blockSize_, block.data(), block.size());
  char nh[4];
  writeBe32(nh, next + static_cast<std::uint32_t>(blocks));
  file_.writeAt(0, nh, 4);
  return next;
}

// Holds are not counted: a second call returns true at once, and a single releaseAllocation ends
// them both.
bool MemoFile::holdAllocation(std::chrono::milliseconds timeout) {
  if (held_) return true;
  held_ = file_.lock(kAllocLock, 1, true, timeout);
  return held_;
}

void MemoFile::releaseAllocation() {
  if (!held_) return;
  file_.unlock(kAllocLock, 1);
  held_ = false;
}

std::string MemoFile::head() const {
  std::string h(8, '\0');
  h.resize(file_.readAt(0, h.data(), h.size()));
  return h;
}

// The lock must be held from head() until here, or memos that other users appended meanwhile would
// be cut off. The file is only ever shortened, never grown to the length.
void MemoFile::restore(const std::string& head, std::uint64_t length) {
  if (file_.size() > length) file_.truncate(length);
  file_.writeAt(0, head.data(), head.size());
  file_.sync();
}

}  // namespace obr::db
