#pragma once
// Memo files beside a table: FPT (FoxPro: blocks with a type and length) and,
// for reading tables of older programs, DBT (dBase III text ended by 0x1A;
// dBase IV blocks with a length). Memo texts are stored in the table's code
// page; this layer moves bytes only.
//
// A changed memo is always written into new blocks and the record points to
// them; old blocks are left unused until the table is packed. So a crash
// mid-write never damages a memo that a committed record points to.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/db/os_file.h"

namespace obr::db {

class MemoFile {
 public:
  enum class Kind { Fpt, Dbt };
  static constexpr std::uint32_t kDefaultBlockSize = 64;

  // Throws DbError(NotFound) when the file is missing, DbError(Corrupt) for a bad header.
  static MemoFile open(const std::filesystem::path& path, Kind kind, bool readOnly);
  // A new, empty FPT file; fails when it exists.
  static void createFpt(const std::filesystem::path& path, std::uint32_t blockSize = kDefaultBlockSize);

  Kind kind() const { return kind_; }
  const std::string& path() const { return file_.path(); }
  void setHook(IoHook hook) { file_.setHook(std::move(hook)); }

  // The bytes stored at a block; block 0 is the empty memo.
  // Throws DbError(Corrupt) when the block lies outside the file.
  std::string read(std::uint32_t block) const;
  // Stores bytes in new blocks and returns the first block (0 for empty data).
  // Takes the memo file's allocation lock for as long as the header is updated.
  std::uint32_t append(std::string_view bytes, std::chrono::milliseconds lockTimeout);
  void sync() { file_.sync(); }

  // Holds the allocation lock across several appends (a commit of several
  // tables, which may have to take them all back); false when not had in time.
  bool holdAllocation(std::chrono::milliseconds timeout);
  void releaseAllocation();
  std::uint64_t size() const { return file_.size(); }
  // The first 8 bytes (where the free space begins), and putting them and the length back.
  std::string head() const;
  void restore(const std::string& head, std::uint64_t length);

 private:
  OsFile file_;
  Kind kind_ = Kind::Fpt;
  std::uint32_t blockSize_ = kDefaultBlockSize;
  bool held_ = false;
};

}  // namespace obr::db
