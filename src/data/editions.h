#pragma once
// Customer editions of the shared tables. An installation's customer number
// (the shared value `qmain`) switches on the columns and orders that only
// some customers' address books have; the firm opening adds those orders and
// the structure upgrade adds those columns. Everything else about a table is
// in the catalogue.

#include <vector>

#include "data/catalogue.h"

namespace obr::data {

// Customer numbers whose tables differ from the standard edition.
namespace customer {
inline constexpr int ivb = 14;
inline constexpr int ipra = 45;
inline constexpr int maker = 99;      // the maker's own installation ("vorn")
inline constexpr int areaOrders = 65;  // the address book ordered by area, town and street
inline constexpr int pirox = 102;
inline constexpr int zitar = 199;
inline constexpr int kestap = 296;
inline constexpr int telvir = 337;
inline constexpr int tarv = 620;
inline constexpr int selmar = 660;
}  // namespace customer

// The fields a table should have in the installation of `qmain`: the
// catalogue's, with the edition's further columns after them and the
// edition's wider widths.
std::vector<db::FieldDef> editionFields(const TableSpec& t, int qmain);

// The tags a table has in the installation of `qmain`: the catalogue's, with
// an edition's tag replacing the catalogue's tag of the same name, and the
// edition's further tags.
std::vector<TagSpec> editionTags(const TableSpec& t, int qmain);

}  // namespace obr::data
