/*
 * Moves the return lines into the record by a table of copies instead of line-by-line code. Each
 * entry names a target field, a source row code and, by member pointer, the column to read.
 * transferByRowCode reads the grid once and walks that table.
 */
#include "earlier/vat/transfer.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "earlier/vat/return_lines.h"
#include "vat/return_lines.h"

namespace obr::earlier::vat {

namespace {

using obr::vat::GridRow;
using Column = Decimal GridRow::*;

struct Copy {
  std::string field;
  const char* code;
  Column column;
  bool percent = false;  // the coefficient as a percentage
};

// Fields named by a line's number and its column letter, row by row.
void rows(std::vector<Copy>& out, std::initializer_list<const char*> codes, int firstLine, const char* letter,
          Column column) {
  // The position in `codes` decides the line number. Starting at 40 with letter "b", code 310
  // fills i40b, 315 fills i41b and 325, the fifth, fills i44b. Inserting a code shifts all those
  // after it.
  int line = firstLine;
  for (const char* code : codes) out.push_back({"i" + std::to_string(line++) + letter, code, column});
}

std::vector<Copy> copies() {
  std::vector<Copy> c;
  const auto lines1to6 = {"210", "215", "220", "225", "230", "235"};
  const auto lines7to13 = {"260", "265", "255", "240", "245", "270", "275"};
  const auto lines40to44 = {"310", "315", "340", "320", "325"};
  const auto lines45to47 = {"370", "390", "391"};
  rows(c, lines1to6, 1, "a", &GridRow::zakl);
  rows(c, lines1to6, 1, "b", &GridRow::danvy);
  rows(c, lines7to13, 7, "a", &GridRow::zakl);
  rows(c, lines7to13, 7, "b", &GridRow::danvy);
  rows(c, lines40to44, 40, "a", &GridRow::zakl);
  rows(c, lines40to44, 40, "b", &GridRow::danvs);
  rows(c, lines40to44, 40, "c", &GridRow::danvskr);
  rows(c, lines45to47, 45, "b", &GridRow::danvs);
  rows(c, lines45to47, 45, "c", &GridRow::danvskr);
  // With an empty letter the field is the bare number, here i20 to i26.
  rows(c, {"410", "411", "430", "425", "426", "428", "440"}, 20, "", &GridRow::castzapl);
  rows(c, {"810", "820", "830", "842", "844"}, 30, "", &GridRow::danvy);
  const Copy fixed[] = {
      {"i50", "530", &GridRow::castzapl},     {"i51a", "520", &GridRow::castzapl},
      {"i51b", "540", &GridRow::castzapl},    {"i52a", "550", &GridRow::koefic, true},
      {"i52b", "550", &GridRow::odpocd},      {"i53a", "560", &GridRow::koefic, true},
      {"i53b", "560", &GridRow::odpocd},      {"i60", "570", &GridRow::odpocd},
      {"i61", "600", &GridRow::odpocd},       {"i62", "730", &GridRow::danvy},
      {"i63", "750", &GridRow::danvs},        {"i64", "753", &GridRow::danvy},
      {"i65", "754", &GridRow::danvs},        {"i66", "780", &GridRow::danvy},
  };
  c.insert(c.end(), std::begin(fixed), std::end(fixed));
  return c;
}

}  // namespace

void transferByRowCode(db::Table& lines, db::Table& dph) {
  obr::vat::ReturnGrid g = obr::vat::ReturnGrid::read(lines);
  for (const Copy& c : copies()) {
    const GridRow* r = rowOf(g, c.code);
    // A missing row still writes zero, so no amount from an earlier transfer stays in the record.
    Decimal v = r ? r->*c.column : Decimal();
    // Scaled before rounding to keep the decimals: 0.853 becomes 85.30, whereas rounding first
    // would give 85.00.
    if (c.percent) v = v * Decimal(100);
    dph.set(c.field, v.round(2));
  }
}

void VYKAZDPH15(Session& s) { transferByRowCode(s.data().get("dphzdp"), s.data().get("dph")); }

}  // namespace obr::earlier::vat
