#pragma once
// The VAT test firm (March 2024, rates 12 and 21 %) with the grid's rows
// read back by row code for the 2016 processing.

#include <string>
#include <vector>

#include "vat/return_lines.h"
#include "vat/vat_firm.h"

namespace obr::test {

class Vat16Firm : public VatFirm {
 public:
  vat::ReturnGrid grid() { return vat::ReturnGrid::read(s.data().get("dphzdp")); }
  // The first grid row of the code (a default row when the grid lacks it).
  vat::GridRow at(const char* code) {
    vat::ReturnGrid g = grid();
    const vat::GridRow* r = g.code(code);
    EXPECT_NE(r, nullptr) << code;
    return r ? *r : vat::GridRow{};
  }
  // Sets a grid row's column before a run, as a previous run or the user left it.
  void preset(const char* code, const char* field, Decimal value) {
    db::Table& t = returnLines();
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("sloup")) == code) {
        t.set(field, value);
        break;
      }
  }
  // The same by the row's line number (lines 12 and 13 share their codes with 10 and 11).
  void presetLine(const char* line, const char* field, Decimal value) {
    db::Table& t = returnLines();
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("sloup1")) == line) {
        t.set(field, value);
        break;
      }
  }
  // Gives the rows of a line another row code, as a grid of other origin has it.
  void recode(const char* line, const char* code) {
    db::Table& t = returnLines();
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("sloup1")) == line) t.set("sloup", std::string(code));
  }
  db::Table& returnLines() {
    if (db::Table* t = s.data().find("dphzdp")) return *t;
    const data::TableSpec& layout = *data::Catalogue::instance().find("DPHZDP11");
    return s.data().open(data::tableFile(layout, s.firmFolder()), "dphzdp", db::OpenMode{.buffered = false});
  }
};

}  // namespace obr::test
