#pragma once
// The structural compound index file of a table (the table's name with
// ".cdx"), in FoxPro's public compound layout, so that other dBase programs
// find the tags the engine keeps:
//  - 512-byte pages; the first two are the file's header, whose first four
//    bytes point to the root of the tag directory: a tree like every tag's,
//    whose keys are the tag names and whose record numbers are the offsets
//    of the tags' headers;
//  - a tag's header (two pages): its root, key length, options, direction
//    (byte 502) and, from byte 512, its key and FOR expressions;
//  - leaf pages hold their keys compressed (the bytes shared with the key
//    before and the trailing blanks left out) after bit-packed record
//    numbers and counts; interior pages hold each child's last key, its
//    record number and the child's offset; pages of a level are chained
//    left to right.
//
// A change writes a whole new version into pages the current version does
// not use, flushes them, and then points the file's header at the new
// directory with one write of four bytes: a reader, or a program killed at
// any moment, finds one complete version. The first tag's header carries,
// in bytes FoxPro leaves reserved, the state of the table the version was
// built from, the pages the version spans and the list of those it leaves
// free. Every tag's header carries the form of the engine's keys it was
// written with (kIndexKeyForm): a file of an earlier form is rewritten by
// the first writable opening.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/index.h"
#include "runtime/db/os_file.h"

namespace obr::db {

constexpr std::size_t kIndexPage = 512;
constexpr std::size_t kMaxIndexKey = 240;
// The form of the keys the engine writes: 1 since numbers computed from
// several fields are kept as other programs compute them, in doubles
// (index.h); 0 (the bytes left empty) before.
constexpr std::uint8_t kIndexKeyForm = 1;

// Keys of the kinds of IndexKeyKind (index.h): numbers and dates are
// FoxPro's eight-byte keys, a double or a date's Julian day with the sign
// bit turned so that bytes sort as values.
// The engine's key bytes (index.h) in the file's form.
std::string indexFileKey(IndexKeyKind kind, std::string_view engineKey);
std::string indexFileNumberKey(double d);

// The table as a version of the index was built from it.
struct IndexedState {
  std::uint64_t generation = 0;
  std::uint32_t records = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  friend bool operator==(const IndexedState&, const IndexedState&) = default;
};

struct IndexFileTag {
  std::string name;  // upper-cased, at most 10 characters
  std::string expression;
  std::string forExpression;
  bool descending = false;
  IndexKeyKind kind = IndexKeyKind::Text;
  std::size_t keyLength = 0;
  // Keys in the file's form, keyLength bytes each, sorted by key and record number.
  std::vector<IndexEntry> entries;
};

// What the file's directory says of a tag.
struct IndexFileTagInfo {
  std::string name;
  std::string expression;
  std::string forExpression;
  bool descending = false;
  std::size_t keyLength = 0;
  std::uint8_t options = 0;
  // The kind of its keys, where the engine wrote the tag (other programs'
  // tags do not say), and the form it wrote them in (kIndexKeyForm).
  std::optional<IndexKeyKind> kind;
  std::uint8_t keyForm = 0;
};

struct IndexFileInfo {
  std::vector<IndexFileTagInfo> tags;
  std::optional<IndexedState> state;  // of the version the engine wrote last
};

// The tag directory of an index file. Throws DbError(Corrupt) naming the
// file when it is not one in the compound layout.
IndexFileInfo readIndexFileInfo(const OsFile& file);

// A tag's entries in the order of its tree (keys in the file's form).
// Throws DbError(Corrupt) or DbError(NotFound).
std::vector<IndexEntry> readIndexFileTag(const OsFile& file, std::string_view tag);

// Writes a new version holding `tags` into an existing index file, as
// described above (one flush, then the header's pointer).
void writeIndexFile(OsFile& file, std::vector<IndexFileTag> tags, const IndexedState& state);
// Creates the file whole beside the table (under a temporary name, renamed
// into place once flushed), replacing what was there.
void createIndexFile(const std::filesystem::path& path, std::vector<IndexFileTag> tags, const IndexedState& state,
                     const IoHook& hook = {});

// The structural check of an index file: every page of the version reached
// once or listed free, each level's sibling chain in key order, interior
// keys equal to their child's last key, counts, masks and free space
// consistent, character keys' trailing blanks left out in leaves and kept in
// interior pages. Each fault as a sentence; none when the file is sound.
std::vector<std::string> validateIndexFile(const std::filesystem::path& path);

// The index file of a table: its name with ".cdx" (".CDX" beside a ".DBF"),
// found without regard to case.
std::filesystem::path indexFilePathFor(const std::filesystem::path& tableFile);

}  // namespace obr::db
