#pragma once
// The dBase file format: the table header with its field descriptors, and
// the encoding of field values in a record.
//
// Header bytes the engine maintains: 0 version, 1-3 date of last change,
// 4-7 record count, 8-9 header length, 10-11 record length, 16-23 the change
// generation (a counter of the engine's own in bytes other programs leave
// reserved; it tells other processes that the table changed), 28 table flags,
// 29 code page mark; while a commit of several tables may be writing the
// table, byte 14 (dBase's "incomplete transaction") is 1 and 24-27 hold the
// number of that commit's journal.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/structure.h"
#include "runtime/db/value.h"
#include "runtime/text.h"

namespace obr::db {

constexpr std::uint8_t kCodePageMark1250 = 0xC8;
constexpr std::uint8_t kCodePageMark895 = 0x68;
constexpr char kEndOfFile = 0x1A;

struct Header {
  std::uint8_t version = 0x03;
  Date lastUpdate;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
  std::uint64_t generation = 0;
  bool inCommit = false;       // a commit of several tables may be writing it
  std::uint32_t commitId = 0;  // which: the number of its journal
  std::uint8_t tableFlags = 0;
  std::uint8_t codePageMark = 0;
};

// The fixed first 32 bytes. Throws DbError(Corrupt) naming `file`.
Header parseHeaderStart(std::string_view bytes, const std::string& file);
void writeHeaderStart(const Header& h, char* out32);

// Field descriptors from the full header bytes. Throws DbError(Corrupt).
Structure parseFields(std::string_view headerBytes, const Header& h, const std::string& file);
// The whole header of a new, empty table.
std::string buildHeader(const Structure& s, Date today, std::uint8_t codePageMark);

text::CodePage codePageOfMark(std::uint8_t mark);

// A record of blanks (zeros in numeric and binary fields, F in logicals).
std::string blankRecord(const Structure& s);

// Field codec. `cp` is the table's code page. Memo fields decode to the block
// number (memo text is read by the storage); see memoBlock.
// Throws DbError(BadValue) naming `file` when the stored bytes do not parse.
Value decodeField(const Field& f, const char* record, text::CodePage cp, const std::string& file);
// Throws DbError(BadValue) when the value does not fit the field.
void encodeField(const Field& f, const Value& v, char* record, text::CodePage cp, const std::string& file,
                 NumberFit fit = NumberFit::Exact);

std::uint32_t memoBlock(const Field& f, const char* record, bool visual);
void setMemoBlock(const Field& f, char* record, bool visual, std::uint32_t block);

// Little- and big-endian helpers of the file formats.
std::uint32_t readLe32(const char* p);
std::uint16_t readLe16(const char* p);
std::uint32_t readBe32(const char* p);
void writeLe32(char* p, std::uint32_t v);
void writeLe16(char* p, std::uint16_t v);
void writeBe32(char* p, std::uint32_t v);

}  // namespace obr::db
