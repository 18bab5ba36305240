/*
 * Turns the rows typed into a table designer into the engine's field definitions and, on request,
 * into a table file. Names and type letters are checked here row by row, then the whole list goes
 * through the engine's structure check. The first failure ends the work and comes back as text, an
 * empty text meaning success.
 */
#include "runtime/table_design.h"

#include <cctype>

#include "runtime/db/error.h"
#include "runtime/db/table_file.h"
#include "runtime/text.h"

namespace obr {

namespace {

// Blanks and case don't matter, so " n " gives Numeric; an empty or longer text gives no type.
std::optional<db::FieldType> typeOf(std::string_view letter) {
  const std::string l = text::upper(text::trim(letter));
  if (l == "C") return db::FieldType::Character;
  if (l == "N") return db::FieldType::Numeric;
  if (l == "F") return db::FieldType::Float;
  if (l == "D") return db::FieldType::Date;
  if (l == "L") return db::FieldType::Logical;
  if (l == "M") return db::FieldType::Memo;
  if (l == "I") return db::FieldType::Integer;
  return std::nullopt;
}

bool plainName(std::string_view name) {
  if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

const std::vector<DesignType>& designTypes() {
  static const std::vector<DesignType> types = {{"C", "Znaky"}, {"N", "Číslo"},   {"F", "Číslo F"},
                                                {"D", "Datum"}, {"L", "Logická"}, {"M", "Poznámka"},
                                                {"I", "Celé číslo"}};
  return types;
}

DesignedFields designFields(const std::vector<FieldDesign>& rows) {
  DesignedFields out;
  for (const FieldDesign& r : rows) {
    const std::string name(text::trim(r.name));
    if (!plainName(name)) {
      // Rows accepted before this one stay in `fields`, so a caller must test `error` first.
      out.error = "Neplatný název pole '" + name + "'";
      return out;
    }
    const std::optional<db::FieldType> type = typeOf(r.type);
    if (!type) {
      out.error = "Pole '" + name + "' má neplatný typ";
      return out;
    }
    const bool sized = *type == db::FieldType::Character || *type == db::FieldType::Numeric ||
                       *type == db::FieldType::Float;
    const bool places = *type == db::FieldType::Numeric || *type == db::FieldType::Float;
    // Sizes the type doesn't use are dropped, not refused: C with 20 and 2 becomes 20 and 0, D
    // with the same becomes 0 and 0.
    out.fields.push_back({text::lower(name), *type, sized ? r.width : 0, places ? r.decimals : 0});
  }
  // Widths, decimals, names given twice and an empty design as the engine
  // checks every table it makes.
  try {
    // Called only for the exception it may throw; the structure is discarded, and
    // createDesignedTable builds its own.
    db::Structure::fromDefs(out.fields);
  } catch (const db::DbError& e) {
    out.fields.clear();
    out.error = e.what();
  }
  return out;
}

std::string createDesignedTable(const std::filesystem::path& file, const std::vector<FieldDesign>& rows,
                                const Clock* clock) {
  const DesignedFields d = designFields(rows);
  // A refused design returns before the file is touched.
  if (!d.error.empty()) return d.error;
  try {
    db::createTableFile(file, db::Structure::fromDefs(d.fields), db::FileOptions{.clock = clock});
  } catch (const db::DbError& e) {
    return e.what();
  }
  return {};
}

}  // namespace obr
