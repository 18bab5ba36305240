/*
 * Keeps a table wholly in memory behind the Storage interface: each row is a string of record
 * bytes, and memo texts stand in a second list that the rows refer to by number. Records and memos
 * are both numbered from 1, and memo number 0 stands for an empty text. Locking, flushing and
 * refreshing have nothing to do here and simply report success or no change. rebuild replaces
 * structure, rows and memos together, so numbers and pointers obtained before it no longer hold.
 */
#include <cstring>

#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/db/storage.h"

namespace obr::db {

namespace {

// Rows of a cursor. Memo texts live in a list; a record's memo field holds
// the 1-based position in that list.
class MemoryStorage final : public Storage {
 public:
  MemoryStorage(Structure s, std::string name, text::CodePage cp) : s_(std::move(s)), name_(std::move(name)), cp_(cp) {}

  const Structure& structure() const override { return s_; }
  const std::string& name() const override { return name_; }
  text::CodePage codePage() const override { return cp_; }
  bool exclusive() const override { return true; }
  bool readOnly() const override { return false; }
  bool isFile() const override { return false; }
  std::uint32_t count() const override { return static_cast<std::uint32_t>(rows_.size()); }
  bool refresh() override { return false; }

  // Points into the row itself, so a later writeRecord shows through it, and appendRecords or
  // rebuild may leave it dangling. readFresh gives a copy instead.
  const char* record(std::uint32_t recno) override { return at(recno).data(); }
  std::string readFresh(std::uint32_t recno) override { return at(recno); }

  std::string readMemo(std::uint32_t block) override {
    // A number past the list reads as empty, where a memo file would throw.
    if (block == 0 || block > memos_.size()) return {};
    return memos_[block - 1];
  }
  std::uint32_t writeMemo(std::string_view bytes) override {
    if (bytes.empty()) return 0;
    // Each write adds an entry, even for a changed memo, so a number already held by a record
    // keeps its old text.
    memos_.emplace_back(bytes);
    return static_cast<std::uint32_t>(memos_.size());
  }
  void syncMemo() override {}

  void writeRecord(std::uint32_t recno, const char* image, std::string_view /*before*/) override {
    // The image must hold a full record length of bytes; the prior image is not compared.
    std::memcpy(at(recno).data(), image, static_cast<std::size_t>(s_.recordLength()));
  }
  std::uint32_t appendRecords(std::string_view images) override {
    // Taken before the rows are added. With 5 rows present, the new ones start at 6; if no whole
    // record is passed, 6 is still returned but no such row exists.
    std::uint32_t first = count() + 1;
    const auto length = static_cast<std::size_t>(s_.recordLength());
    // Only whole records are taken: 250 bytes at a record length of 100 give two rows, and the
    // last 50 are left out.
    for (std::size_t at = 0; at + length <= images.size(); at += length) rows_.emplace_back(images.substr(at, length));
    return first;
  }
  void finishWrites() override {}

  bool lockRecord(std::uint32_t, std::chrono::milliseconds) override { return true; }
  void unlockRecord(std::uint32_t) override {}
  bool lockFile(std::chrono::milliseconds) override { return true; }
  void unlockFile() override {}
  bool fileLocked() const override { return true; }

  void rebuild(const Structure& s, const std::vector<RowImage>& rows) override {
    // Set first, because the record length and the fields used below must be those of the new
    // structure.
    s_ = s;
    rows_.clear();
    memos_.clear();
    for (const auto& r : rows) {
      std::string rec = r.record;
      // A record of another length is cut or filled with blanks to fit.
      rec.resize(static_cast<std::size_t>(s_.recordLength()), ' ');
      // Counts memo and general fields alone, so memos[m] belongs to the m-th of them in field
      // order, not to the m-th field.
      std::size_t m = 0;
      for (const auto& f : s_.fields()) {
        if (f.type != FieldType::Memo && f.type != FieldType::General) continue;
        // The old list is gone, so each reference is written anew; a field with no text supplied
        // gets 0.
        std::uint32_t ref = m < r.memos.size() ? writeMemo(r.memos[m]) : 0;
        setMemoBlock(f, rec.data(), s_.visual(), ref);
        ++m;
      }
      rows_.push_back(std::move(rec));
    }
  }

 private:
  // The one place where a record number becomes an index. Number 0 is refused before recno - 1
  // could wrap.
  std::string& at(std::uint32_t recno) {
    if (recno < 1 || recno > rows_.size())
      throw DbError(ErrorKind::Usage, name_, "Věta " + std::to_string(recno) + " neexistuje");
    return rows_[recno - 1];
  }

  Structure s_;
  std::string name_;
  text::CodePage cp_;
  std::vector<std::string> rows_;
  std::vector<std::string> memos_;
};

}  // namespace

std::unique_ptr<Storage> makeMemoryStorage(Structure s, std::string name, text::CodePage cp) {
  return std::make_unique<MemoryStorage>(std::move(s), std::move(name), cp);
}

}  // namespace obr::db
