#include "vat/transfer.h"

#include <string>

#include "vat/return_lines.h"

namespace obr::vat {

namespace {

struct Copy {
  std::string field;
  std::string line;
  const char* code;  // the row of a line with two rows; null otherwise
  // A pointer to member lets the one loop in transferReturnLines read whichever column a rule
  // names.
  Decimal GridRow::*column;
  bool percent = false;  // the coefficient as a percentage
};

std::vector<Copy> copies() {
  std::vector<Copy> c;
  for (int n = 1; n <= 13; ++n) {
    const std::string line = std::to_string(n);
    c.push_back({"i" + line + "a", line, nullptr, &GridRow::zakl});
    c.push_back({"i" + line + "b", line, nullptr, &GridRow::danvy});
  }
  const Copy fixed[] = {
      {"i20", "20", nullptr, &GridRow::castzapl},   {"i21", "21", nullptr, &GridRow::castzapl},
      {"i22", "22", nullptr, &GridRow::castzapl},   {"i23", "23", nullptr, &GridRow::castzapl},
      {"i24", "24", nullptr, &GridRow::castzapl},   {"i25", "25", nullptr, &GridRow::castzapl},
      {"i26", "26", nullptr, &GridRow::castzapl},   {"i30", "30", nullptr, &GridRow::castzapl},
      {"i31", "31", nullptr, &GridRow::castzapl},   {"i32", "32", nullptr, &GridRow::castzapl},
      {"i33", "33", nullptr, &GridRow::danvy},      {"i34", "34", nullptr, &GridRow::danvy},
      {"i40a", "40", nullptr, &GridRow::zakl},      {"i40b", "40", nullptr, &GridRow::danvs},
      {"i40c", "40", nullptr, &GridRow::danvskr},   {"i41a", "41", nullptr, &GridRow::zakl},
      {"i41b", "41", nullptr, &GridRow::danvs},     {"i41c", "41", nullptr, &GridRow::danvskr},
      {"i43a", "43", nullptr, &GridRow::zakl},      {"i43b", "43", nullptr, &GridRow::danvs},
      {"i43c", "43", nullptr, &GridRow::danvskr},   {"i44a", "44", nullptr, &GridRow::zakl},
      {"i44b", "44", nullptr, &GridRow::danvs},     {"i44c", "44", nullptr, &GridRow::danvskr},
      {"i45b", "45", nullptr, &GridRow::danvs},     {"i45c", "45", nullptr, &GridRow::danvskr},
      {"i46b", "46", nullptr, &GridRow::danvs},     {"i46c", "46", nullptr, &GridRow::danvskr},
      {"i47b", "47", nullptr, &GridRow::danvs},     {"i47c", "47", nullptr, &GridRow::danvskr},
      {"i50", "50", nullptr, &GridRow::castzapl},   {"i51a", "51", "520", &GridRow::castzapl},
      {"i51b", "51", "540", &GridRow::castzapl},    {"i52a", "52", nullptr, &GridRow::koefic, true},
      {"i52b", "52", nullptr, &GridRow::odpocd},    {"i53a", "53", nullptr, &GridRow::koefic, true},
      {"i53b", "53", nullptr, &GridRow::odpocd},    {"i60", "60", nullptr, &GridRow::odpocd},
      {"i61", "61", nullptr, &GridRow::odpocd},     {"i62", "62", nullptr, &GridRow::danvy},
      {"i63", "63", nullptr, &GridRow::danvs},      {"i64", "64", nullptr, &GridRow::danvy},
      {"i65", "65", nullptr, &GridRow::danvs},      {"i66", "66", nullptr, &GridRow::danvy},
  };
  c.insert(c.end(), std::begin(fixed), std::end(fixed));
  return c;
}

}  // namespace

void transferReturnLines(db::Table& lines, db::Table& dph) {
  ReturnGrid g = ReturnGrid::read(lines);
  for (const Copy& c : copies()) {
    const GridRow* r = c.code ? g.code(c.code) : g.line(c.line);
    Decimal v = r ? r->*c.column : Decimal();
    // Scaling comes before rounding: 0.956 becomes 95.60, while rounding first would give 0.96 and
    // then 96.00.
    if (c.percent) v = v * Decimal(100);
    dph.set(c.field, v.round(2));
  }
  // Line 42 has a basic-rate and a reduced-rate row; the record has one line.
  const Decimal GridRow::*columns[] = {&GridRow::zakl, &GridRow::danvs, &GridRow::danvskr};
  const char* fields[] = {"i42a", "i42b", "i42c"};
  for (int i = 0; i < 3; ++i) {
    // The sum starts at zero for each column, so an absent row adds nothing. It is rounded once at
    // the end: 10.004 + 10.004 gives 20.01, not 20.00.
    Decimal sum;
    for (const char* code : {"340", "345"})
      if (const GridRow* r = g.code(code)) sum += r->*columns[i];
    dph.set(fields[i], sum.round(2));
  }
}

// No record is searched for here, so `dph` must already stand on the return to be filled and
// `dphzdp` must hold the computed lines.
void VYKAZDPH15(Session& s) {
  db::Table& dph = s.data().get("dph");
  transferReturnLines(s.data().get("dphzdp"), dph);
  s.data().select("dph");
}

}  // namespace obr::vat
