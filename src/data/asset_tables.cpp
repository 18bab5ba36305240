// Tables of the asset registers: the depreciation plans of long-term assets
// and the book of short-term assets.
#include <string>

#include "data/catalogue.h"
#include "runtime/conversions.h"

namespace obr::data {

using db::FieldType;

namespace {

constexpr FieldType C = FieldType::Character, N = FieldType::Numeric, D = FieldType::Date, L = FieldType::Logical;

// Register number as five right-aligned characters, then the plan kind, then
// the date as yyyymmdd: the rows of one asset and kind in date order, and a
// key range of number + kind selects one plan.
TagSpec planOrder() {
  TagSpec t;
  t.name = "datodpisu";
  t.expression = "STR(evcis,5)+druhud+DTOS(datodpisu)";
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int number = s.require("evcis"), kind = s.require("druhud"), date = s.require("datodpisu");
    return [number, kind, date](const db::Row& r) {
      return numberText(r.number(number), 5) + std::string(r.raw(kind)) + r.date(date).toField();
    };
  };
  return t;
}

}  // namespace

void addAssetTables(Catalogue& c) {
  c.add({
      .name = "ZAKPRO",
      .alias = "zakpro",
      .folder = Folder::Firm,
      .fields = {{"evcis", N, 5},
                 {"druhud", C, 1},
                 {"datodpisu", D},
                 {"rokodp", N, 4},
                 {"mesodp", N, 2},
                 {"rocodpis", N, 13, 2},
                 {"mesodpis", N, 13, 2},
                 {"zustcena", N, 13, 2},
                 {"zustcenau", N, 13, 2},
                 {"opravky", N, 13, 2},
                 {"zvyscel", N, 13, 2},
                 {"zvysc", N, 13, 2},
                 {"zvystz", N, 13, 2},
                 {"zvyscena", L},
                 {"porcena", N, 13, 2},
                 {"porcenau", N, 13, 2},
                 {"cisloodp", N, 4},
                 {"druhodp", C, 1},
                 {"druh", C, 20},
                 {"odpsazba", N, 6, 3},
                 {"oskupina", C, 3},
                 {"popisodp", C, 40},
                 {"invci", C, 15},
                 {"ucet", C, 10},
                 {"stredisko", C, 4},
                 {"recid", FieldType::Integer}},
      .tags = {planOrder()},
      .note = "odpisový plán: daňový (druhud D, po rocích) a účetní (U, po měsících) pro každý majetek",
  });
  c.add({
      .name = "UCINVKN",
      .alias = "ucinvkn",
      .folder = Folder::Firm,
      .fields = {{"porci", N, 6},
                 {"porizeno", D},
                 {"nazev", C, 40},
                 {"invci", C, 15},
                 {"cena", N, 12, 2},
                 {"pockusu", N, 5},
                 {"doklad", C, 15},
                 {"vyrazeni", D},
                 {"zpusob", C, 20},
                 {"stredisko", C, 4}},
      .note = "drobný (krátkodobý) majetek; bez odpisů a bez zápisů do deníku",
  });
}

}  // namespace obr::data
