#pragma once
// The fields of a new table as the table designer takes them from the user
// (name, type letter, width, decimals) and the table made of them.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/db/structure.h"

namespace obr {

struct FieldDesign {
  std::string name;
  std::string type;  // "C", "N", "F", "D", "L", "M", "I"
  int width = 0;     // C, N and F only; the other types have their own
  int decimals = 0;  // N and F only
};

// The type letters the designer offers, with their Czech names.
struct DesignType {
  const char* letter;
  const char* name;
};
const std::vector<DesignType>& designTypes();

struct DesignedFields {
  std::vector<db::FieldDef> fields;
  std::string error;  // Czech, naming the field; empty when the design is sound
};
// Checks the design: a name of up to 10 letters, digits and underscores
// beginning with a letter, given once; a type of designTypes(); a width and
// decimals the type allows; at least one field.
DesignedFields designFields(const std::vector<FieldDesign>& rows);

// Makes the table file (which must not exist) of a sound design; the
// reason in Czech when the design is not sound or the file cannot be made.
std::string createDesignedTable(const std::filesystem::path& file, const std::vector<FieldDesign>& rows,
                                const Clock* clock = nullptr);

}  // namespace obr
