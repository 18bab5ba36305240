/*
 * Builds the layout of a table, either from a creator's definitions, which are checked and placed
 * one after another, or from fields already placed by a file header. Both ways end in buildLookup,
 * which fills the name map that indexOf and require search. Names pass through fieldKey when
 * stored there and when looked up, so case and surrounding blanks do not matter.
 */
#include "runtime/db/structure.h"

#include <set>

#include "runtime/db/error.h"

namespace obr::db {

bool isVisualVariant(std::uint8_t version) { return version == 0x30 || version == 0x31 || version == 0x32; }

bool variantHasMemoFile(std::uint8_t version) {
  return version == 0x83 || version == 0x8B || version == 0xF5 || isVisualVariant(version);
}

std::string fieldKey(std::string_view name) { return text::upper(text::trim(name)); }

// Gives 0 for types whose width the definition must supply.
static int fixedWidth(FieldType t, bool visual) {
  switch (t) {
    case FieldType::Date: return 8;
    case FieldType::Logical: return 1;
    case FieldType::Integer: return 4;
    case FieldType::Currency:
    case FieldType::DateTime:
    case FieldType::Double: return 8;
    case FieldType::Memo:
    case FieldType::General: return visual ? 4 : 10;
    default: return 0;
  }
}

static bool isBinaryType(FieldType t) {
  return t == FieldType::Integer || t == FieldType::Currency || t == FieldType::DateTime || t == FieldType::Double;
}

Structure Structure::fromDefs(const std::vector<FieldDef>& defs) {
  if (defs.empty()) throw DbError(ErrorKind::Usage, {}, "Tabulka musí mít aspoň jedno pole");
  bool binary = false, memo = false;
  for (const auto& d : defs) {
    binary = binary || isBinaryType(d.type);
    memo = memo || d.type == FieldType::Memo || d.type == FieldType::General;
  }
  Structure s;
  // The variant must be settled before any field is placed, because it decides the memo width: 4
  // bytes beside an Integer field, 10 in a table without binary types.
  s.version_ = binary ? 0x30 : (memo ? 0xF5 : 0x03);
  std::set<std::string> seen;
  // Byte 0 is the delete flag. A Character field of 10 and then a Date get offsets 1 and 11, and
  // the record length is 19.
  int offset = 1;
  for (const auto& d : defs) {
    std::string key = fieldKey(d.name);
    std::string stored = text::fromUtf8(key);
    // The limit applies to the converted bytes, not to the UTF-8 length.
    if (stored.empty() || stored.size() > 10)
      throw DbError(ErrorKind::Usage, {}, "Neplatný název pole '" + d.name + "'");
    if (!seen.insert(key).second) throw DbError(ErrorKind::Usage, {}, "Pole '" + d.name + "' je uvedeno dvakrát");
    int width = fixedWidth(d.type, s.visual());
    int decimals = 0;
    switch (d.type) {
      case FieldType::Character:
        width = d.width;
        if (width < 1 || width > 254) throw DbError(ErrorKind::Usage, {}, "Pole '" + d.name + "' má neplatnou šířku");
        break;
      case FieldType::Numeric:
      case FieldType::Float:
        width = d.width;
        decimals = d.decimals;
        // Decimals need room for the point and one digit before it: width 5 allows at most 3,
        // width 2 none.
        if (width < 1 || width > 20 || decimals < 0 || decimals > 15 || (decimals > 0 && decimals > width - 2))
          throw DbError(ErrorKind::Usage, {}, "Pole '" + d.name + "' má neplatnou šířku");
        break;
      case FieldType::Currency: decimals = 4; break;
      case FieldType::Double: decimals = d.decimals; break;
      case FieldType::NullFlags: throw DbError(ErrorKind::Usage, {}, "Pole '" + d.name + "' má neplatný typ");
      default: break;
    }
    s.fields_.push_back(Field{key, d.type, width, decimals, offset, false});
    offset += width;
  }
  s.recordLength_ = offset;
  s.buildLookup();
  return s;
}

Structure Structure::fromFields(std::vector<Field> fields, std::uint8_t version, int recordLength) {
  Structure s;
  s.version_ = version;
  s.fields_ = std::move(fields);
  int end = 1;
  // Takes the furthest field end, so a header length that is too small cannot cut a field off; a
  // larger one stays as filler.
  for (const auto& f : s.fields_) end = std::max(end, f.offset + f.width);
  s.recordLength_ = std::max(end, recordLength);
  s.buildLookup();
  return s;
}

void Structure::buildLookup() {
  lookup_.clear();
  // Positions count system fields too, since they index fields_; of two equal names the first
  // keeps its entry.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (!fields_[i].system) lookup_.emplace(fieldKey(fields_[i].name), static_cast<int>(i));
}

bool Structure::hasMemo() const {
  for (const auto& f : fields_)
    if (f.type == FieldType::Memo || f.type == FieldType::General) return true;
  return false;
}

// Two fields take 32 + 64 + 1 = 97 bytes, or 360 in a visual variant.
int Structure::headerLength() const { return 32 + 32 * fieldCount() + 1 + (visual() ? 263 : 0); }

int Structure::indexOf(std::string_view name) const {
  auto it = lookup_.find(fieldKey(name));
  return it == lookup_.end() ? -1 : it->second;
}

int Structure::require(std::string_view name, const std::string& file) const {
  int i = indexOf(name);
  if (i < 0) throw DbError(ErrorKind::NoSuchField, file, "Tabulka nemá pole '" + std::string(name) + "'");
  return i;
}

std::vector<FieldDef> Structure::defs() const {
  std::vector<FieldDef> out;
  for (const auto& f : fields_)
    if (!f.system) out.push_back(FieldDef{text::lower(f.name), f.type, f.width, f.decimals});
  return out;
}

}  // namespace obr::db
