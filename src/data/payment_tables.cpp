// The archive of the payment-order batches sent to the bank.
#include <vector>

#include "data/catalogue.h"

namespace obr::data {

using db::FieldDef;
using db::FieldType;

namespace {

constexpr FieldType C = FieldType::Character, N = FieldType::Numeric, D = FieldType::Date;

// The first columns of an order row, in this order; returning a batch from
// the archive into the order matches them by name.
std::vector<FieldDef> orderColumns() {
  return {{"nazev", C, 30},   {"castka", N, 15, 2}, {"dats", D},         {"doduc", C, 35},   {"vars", C, 10},
          {"kons", C, 6},     {"spec", C, 10},      {"ppredu", C, 6},    {"pciuc", C, 22},   {"pivlbank", C, 4},
          {"pdats", C, 6},    {"ptypu", C, 1},      {"ppredpu", C, 6},   {"puc", C, 22},     {"pindbank", C, 4},
          {"pcst", C, 12},    {"pvar", C, 10},      {"pcon", C, 6},      {"ppspec", C, 10},  {"cestapr", C, 20},
          {"recnopr", N, 10}, {"gorec", N, 10},     {"sgorec", N, 10},   {"pbanka", C, 10},  {"ppoboc", C, 14},
          {"pbucet", C, 35},  {"pcislo", N, 6},     {"id", C, 3}};
}

}  // namespace

// The order table VPRIKAZ itself lies in the installation root and is
// registered with the root tables; the archive belongs to the firm.
void addPaymentTables(Catalogue& c) {
  c.add({
      .name = "VPRIKARC",
      .alias = "vprikarc",
      .folder = Folder::Firm,
      .fields = orderColumns(),
      .note = "archiv odeslaných příkazů k úhradě; dávka je kód banky plátce a číslo pcislo",
  });
}

}  // namespace obr::data
