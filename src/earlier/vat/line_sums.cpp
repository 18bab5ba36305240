/*
 * Recomputes the derived lines of VAT-return records held as maps from field name to amount. Each
 * procedure writes its results back into the map, and later formulas read them, so the statements
 * must keep their order. The result of each is a pair of lines, tax to pay and excess deduction,
 * of which at least one is 0. applyToRecord links the procedures to a table: it loads the line
 * fields, runs one procedure and sets the changed values in the current record.
 */
#include "earlier/vat/line_sums.h"

#include <cctype>
#include <initializer_list>

namespace obr::earlier::vat {

namespace {

// Rounds to whole units.
Decimal R(Decimal x) { return x.round(0); }

Decimal at(const LineValues& r, const std::string& name) {
  const auto it = r.find(name);
  return it == r.end() ? Decimal() : it->second;
}

// The sum of the fields, each rounded first when `rounded`.
Decimal sum(const LineValues& r, std::initializer_list<std::string> names, bool rounded = false) {
  // Rounding first can change the total: 10.50 and 10.50 give 22 when rounded one by one, but 21
  // when added as they are.
  Decimal s;
  for (const std::string& n : names) s += rounded ? R(at(r, n)) : at(r, n);
  return s;
}

// The fields "i" + row + column for the rows first, first + step ... last.
Decimal rows(const LineValues& r, int first, int last, int step, const char* column) {
  Decimal s;
  for (int row = first; row <= last; row += step) s += at(r, "i" + std::to_string(row) + column);
  return s;
}

// The result split into the tax to pay and the excess deduction: the
// difference goes to the first when `owed`, else to the second; the other is 0.
void split(LineValues& r, const char* due, const char* excess, bool owed, Decimal difference) {
  // The caller passes the absolute difference, so neither line goes negative. A zero difference
  // leaves both at 0.
  r[due] = owed ? difference : Decimal();
  r[excess] = owed ? Decimal() : difference;
}

}  // namespace

namespace eisumdph {

void sum20(LineValues& r) {
  r["i20"] = R(sum(r, {"i11", "i16", "i17", "i18", "i19"}));
  // Uses the i20 just written. With i51 at 500 and i52 at 700, i53 becomes 200 and i54 0; equal
  // amounts make both 0.
  r["i51"] = R(at(r, "i20") + at(r, "i2"));
  r["i52"] = R(at(r, "i37") + at(r, "i38"));
  const Decimal output = at(r, "i51"), deduction = at(r, "i52");
  if (output > deduction) {
    r["i54"] = R(output - deduction);
    r["i53"] = Decimal();
  } else {
    r["i54"] = Decimal();
    r["i53"] = R(deduction - output);
  }
}

}  // namespace eisumdph

namespace eisu1dph {

void sum21(LineValues& r) {
  r["i210b"] = sum(r, {"i201b", "i204b"}, true);
  r["i310b"] = sum(r, {"i301b", "i302b", "i303b", "i304b", "i305b"}, true);
  r["i340b"] = sum(r, {"i331b", "i332b", "i333b", "i334b", "i335b"}, true);
  const Decimal withRight = sum(r, {"i410a", "i420a", "i430a", "i444a", "i445a"}, true);
  const Decimal all = R(at(r, "i400a")) + withRight;
  // Guards the division below, which would otherwise divide by zero.
  if (all.isZero()) {
    // No supplies to divide by: no coefficient and no deduction after it.
    r["i360a"] = Decimal();
    r["i360b"] = Decimal();
  } else {
    // Rounded to four places before the limits are tested, and both limits are inclusive: 0.05004
    // becomes 0.0500 and gives no deduction, while 0.95 gives all of i340b. In between it is a
    // share: i400a 1000 and 3000 with the right give 0.75, so an i340b of 200 yields 150.
    const Decimal coefficient = (withRight / all).round(4);
    r["i360a"] = coefficient;
    if (coefficient <= *Decimal::parse("0.05"))
      r["i360b"] = Decimal();
    else if (coefficient >= *Decimal::parse("0.95"))
      r["i360b"] = R(at(r, "i340b"));
    else
      r["i360b"] = R(coefficient * at(r, "i340b"));
  }
  r["i651b"] = sum(r, {"i210b", "i310b", "i360b", "i450b"}, true);
  // The last two lines reduce the deduction, each rounded before it is subtracted.
  r["i652c"] = sum(r, {"i444c", "i445c", "i451c"}, true) - R(at(r, "i534c")) - R(at(r, "i535c"));
  const Decimal output = at(r, "i651b"), deduction = at(r, "i652c");
  if (output <= deduction) {
    r["i753c"] = R(deduction - output);
    r["i754b"] = Decimal();
  } else {
    r["i753c"] = Decimal();
    r["i754b"] = R(output - deduction);
  }
}

}  // namespace eisu1dph

namespace eisu2dph {

void sum21(LineValues& r) {
  // Row 370 enters the first sum with its column b, the second with its column a.
  r["i380a"] = rows(r, 310, 365, 5, "c") + at(r, "i370b");
  r["i390a"] = rows(r, 310, 365, 5, "b") + at(r, "i370a");
  // Needs i380a from above, and is the only line here that is rounded.
  r["i550b"] = R(at(r, "i550a") * at(r, "i380a"));
  r["i750a"] = sum(r, {"i390a", "i550b", "i560b", "i570a", "i580a"});
  r["i730a"] = rows(r, 210, 275, 5, "b") - at(r, "i600a") + at(r, "i710a");
  r["i510a"] = sum(r, {"i210a", "i215a", "i410a", "i420a", "i425a", "i430a", "i440a", "i520a"});
  const Decimal difference = at(r, "i730a") - at(r, "i750a");
  // With i730a at 1000 and i750a at 1300 the difference is -300, so i754a gets 300 and i753a 0.
  split(r, "i753a", "i754a", difference > Decimal(), difference.abs());
}

}  // namespace eisu2dph

namespace eisu9dph {

void sum21(LineValues& r) {
  r["i44b"] = sum(r, {"i3b", "i5b", "i7b", "i11b"}) - at(r, "i42b");
  r["i44a"] = sum(r, {"i3a", "i5a", "i7a", "i11a"}) - at(r, "i42a");
  r["i45a"] = sum(r, {"i4a", "i6a", "i8a", "i12a"}) - at(r, "i43a");
  r["i45b"] = sum(r, {"i4b", "i6b", "i8b", "i12b"}) - at(r, "i43b");
  // Must follow i44 and i45, which lie within the summed rows. For column c those two are read as
  // the record has them, since only a and b are computed above.
  for (const char* column : {"a", "b", "c"}) r[std::string("i47") + column] = rows(r, 40, 46, 1, column);
  r["i52b"] = at(r, "i47c") * at(r, "i52a");
  r["i64"] = sum(r, {"i47b", "i52b", "i53b", "i60", "i61"});
  r["i63"] = rows(r, 1, 12, 1, "b") - at(r, "i62");
  const Decimal difference = at(r, "i63") - at(r, "i64");
  split(r, "i65", "i66", difference > Decimal(), difference.abs());
}

}  // namespace eisu9dph

void applyToRecord(db::Table& t, void (*procedure)(LineValues&)) {
  const db::Structure& st = t.structure();
  LineValues values;
  for (int f = 0; f < st.fieldCount(); ++f) {
    const db::Field& field = st.field(f);
    if (field.type != db::FieldType::Numeric || field.name.size() < 2) continue;
    // Takes names made of "i" and a digit, in either case; the size test above makes reading the
    // second character valid.
    if ((field.name[0] != 'i' && field.name[0] != 'I') || !std::isdigit(static_cast<unsigned char>(field.name[1])))
      continue;
    std::string name = field.name;
    // The procedures look fields up in lower case, so a field "I20" has to become "i20" to be
    // found.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    values[name] = t.get(f).number();
  }
  const LineValues before = values;
  procedure(values);
  for (const auto& [name, value] : values) {
    const auto was = before.find(name);
    // Skips lines the procedure added that the table lacks, and those whose value did not change.
    if (was == before.end() || was->second == value) continue;
    t.set(name, value);
  }
}

}  // namespace obr::earlier::vat
