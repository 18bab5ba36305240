#pragma once
// The layout of a table: its fields with type, width and decimals, their
// places in the record, and the file variant (version byte) it is written as.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/text.h"

namespace obr::db {

enum class FieldType : char {
  Character = 'C',
  Numeric = 'N',
  Float = 'F',
  Date = 'D',
  Logical = 'L',
  Memo = 'M',
  General = 'G',   // binary memo; read as memo text, never interpreted
  Integer = 'I',   // 4-byte signed binary
  Currency = 'Y',  // 8-byte signed binary, four decimals
  DateTime = 'T',  // 8 bytes: julian day and milliseconds
  Double = 'B',    // 8-byte binary floating point of other programs' tables
  NullFlags = '0', // hidden system field of some tables; never shown as a field
};

// A field as a table's creator describes it.
struct FieldDef {
  std::string name;  // up to 10 characters; compared without regard to case
  FieldType type = FieldType::Character;
  int width = 0;     // 0: the type's fixed width (D 8, L 1, I 4, Y/T/B 8, M 4 or 10)
  int decimals = 0;
};

// How a number goes into a numeric field too narrow for it with all the
// field's places: refused, or (as dBase writes such a field) written with
// as many places as the width leaves, rounded half away from zero.
enum class NumberFit { Exact, DropPlaces };

// A field placed in a record.
struct Field {
  std::string name;  // as stored, upper-case
  FieldType type;
  int width;
  int decimals;
  int offset;        // from the start of the record (byte 0 is the delete flag)
  bool system = false;  // hidden system field (null flags)
};

// File variants by their version byte.
enum class Variant : std::uint8_t {
  DBase3 = 0x03,        // plain types, no memo
  DBase3Memo = 0x83,    // dBase III with a DBT memo file
  FoxPro2Memo = 0xF5,   // FoxPro 2 with an FPT memo file
  Visual = 0x30,        // binary types (I, Y, T, B); FPT memo
  VisualAutoinc = 0x31,
  VisualVarchar = 0x32,
  DBase4Memo = 0x8B,    // dBase IV with a DBT memo file
};

bool isVisualVariant(std::uint8_t version);
bool variantHasMemoFile(std::uint8_t version);

class Structure {
 public:
  Structure() = default;
  // Lays out fields for a new table and picks the variant its types need:
  // 0x30 for binary types, 0xF5 for a memo without them, 0x03 otherwise.
  // Throws DbError(Usage) for a bad definition (empty or duplicate name,
  // width out of range).
  static Structure fromDefs(const std::vector<FieldDef>& defs);
  // Lays out fields read from a file header. `recordLength` is the header's
  // record length when it is larger than the fields need: other dBase
  // programs leave filler at the end of each record, and every record
  // written keeps that length (the filler blank, or as it was read).
  static Structure fromFields(std::vector<Field> fields, std::uint8_t version, int recordLength = 0);

  std::uint8_t version() const { return version_; }
  bool visual() const { return isVisualVariant(version_); }
  bool hasMemo() const;
  int recordLength() const { return recordLength_; }
  // Field descriptors area: 32 bytes each + terminator (+ 263 bytes for visual variants).
  int headerLength() const;

  const std::vector<Field>& fields() const { return fields_; }
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const Field& field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
  // -1 when the table has no such field. Case-insensitive.
  int indexOf(std::string_view name) const;
  bool has(std::string_view name) const { return indexOf(name) >= 0; }
  // Throws DbError(NoSuchField) naming `file` when missing.
  int require(std::string_view name, const std::string& file = {}) const;

  // The user-visible field definitions (system fields left out).
  std::vector<FieldDef> defs() const;

 private:
  void buildLookup();

  std::vector<Field> fields_;
  std::unordered_map<std::string, int> lookup_;
  int recordLength_ = 1;
  std::uint8_t version_ = 0x03;
};

// Upper-cased name for lookups.
std::string fieldKey(std::string_view name);

}  // namespace obr::db
