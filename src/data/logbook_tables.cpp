// Tables of the vehicle log book. They stand apart from the accounting data:
// nothing of the books refers to them and they refer to nothing of the books.
#include <string>

#include "data/catalogue.h"
#include "runtime/conversions.h"

namespace obr::data {

using db::FieldType;

namespace {

constexpr FieldType C = FieldType::Character, N = FieldType::Numeric, D = FieldType::Date,
                    I = FieldType::Integer;

// Trips by day, and within a day by the odometer after the trip (ten
// right-aligned characters), so that the trips of a day follow the road.
TagSpec dayAndOdometer() {
  // A trip of 5 March 2024 ending at 1200 gets the key "20240305" followed by "1200" padded to ten
  // characters. The padding makes 900 sort before 1200, which plain text would reverse. Columns
  // are looked up once per file structure, and the inner function keeps only their indexes.
  TagSpec t;
  t.name = "datkm";
  t.expression = "DTOS(datum)+STR(tach_po,10)";
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int date = s.require("datum"), odometer = s.require("tach_po");
    return [date, odometer](const db::Row& r) {
      return r.date(date).toField() + numberText(r.number(odometer), 10);
    };
  };
  return t;
}

// A vehicle's fuel documents by date.
TagSpec plateAndDate() {
  // The plate enters the key as raw(), without trimming, to agree with the expression, where spz
  // has its full nine characters. Trimmed plates of different lengths would shift the date within
  // the key and break the order.
  TagSpec t;
  t.name = "spzdatum";
  t.expression = "spz+DTOS(datum)";
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int plate = s.require("spz"), date = s.require("datum");
    return [plate, date](const db::Row& r) { return std::string(r.raw(plate)) + r.date(date).toField(); };
  };
  return t;
}

}  // namespace

// All five tables belong to the firm folder, yet u2open leaves them closed because openedByU2open
// lists them by name. A table added here but not there would be opened with the accounting tables.
void addLogbookTables(Catalogue& c) {
  c.add({
      .name = "AUTA",
      .alias = "auta",
      .folder = Folder::Firm,
      .fields = {{"firemni", N, 1},
                 {"majitel", C, 20},
                 {"ulice", C, 20},
                 {"misto", C, 20},
                 {"typ_vozu", C, 20},
                 {"typ_stop", N, 1},
                 {"spz", C, 9},
                 {"obsah", N, 6},
                 {"cislo_mot", C, 20},
                 {"spotreba", N, 5, 2},
                 {"nahrada", N, 5, 2},
                 {"benzin", C, 10},
                 {"kontkm", N, 7},
                 {"kontdat", D},
                 {"uniklic", I}},
      .tags = {tags::field("spz", "spz"), tags::field("uniklic", "uniklic")},
      .note = "vozidla knihy jízd; SPZ je jedinečná a po uložení se nemění",
      .indexFile = true,
  });
  // Here nahrada is text, the kind of vehicle, while the column of that name in AUTA is a number.
  // The only tag is the date, so rows of different kinds are mixed within it.
  c.add({
      .name = "CENY",
      .alias = "ceny",
      .folder = Folder::Firm,
      .fields = {{"nahrada", C, 10}, {"datum", D}, {"nova_cena", N, 10, 2}},
      .tags = {tags::field("datum", "datum")},
      .note = "základní náhrada za kilometr podle druhu vozidla a data změny",
      .indexFile = true,
  });
  c.add({
      .name = "BNZDOKL",
      .alias = "bnzdokl",
      .folder = Folder::Firm,
      .fields = {{"spz", C, 9},
                 {"litry", N, 8, 2},
                 {"cenalitr", N, 8, 2},
                 {"cenacelk", N, 8, 2},
                 {"mistonak", C, 20},
                 {"datum", D},
                 {"stavkm", N, 7},
                 {"uniklic", I},
                 {"palivo", C, 10},
                 {"zblitry", N, 8, 2}},
      .tags = {tags::field("spz", "spz"), tags::field("datum", "datum"), tags::field("uniklic", "uniklic"),
               plateAndDate()},
      .note = "doklady o nákupu pohonných hmot",
      .indexFile = true,
  });
  // The ten digits of tach_po match the width used by dayAndOdometer; widening the column means
  // changing the tag's expression and key as well. There is no tag on uniklic, where several trips
  // may hold 0.
  c.add({
      .name = "JIZDY",
      .alias = "jizdy",
      .folder = Folder::Firm,
      .fields = {{"spz", C, 9},
                 {"datum", D},
                 {"misto", C, 57},
                 {"sluzebne", N, 1},
                 {"tach_pred", N, 10},
                 {"tach_po", N, 10},
                 {"ujeto", N, 10},
                 {"spotreba", N, 5, 2},
                 {"spot_plus", N, 6, 2},
                 {"cena", N, 10, 2},
                 {"sazba", N, 10, 2},
                 {"zvyseni", N, 10, 2},
                 {"ostatni", N, 10, 2},
                 {"celkem", N, 10, 2},
                 {"misto1", C, 57},
                 {"uniklic", I},
                 {"ridic", C, 20}},
      .tags = {tags::field("datum", "datum"), tags::field("spz", "spz"), dayAndOdometer()},
      .note = "jízdy; uniklic 0 má jízda z nepřijaté rekonstrukce",
      .indexFile = true,
  });
  // Both columns have the widths of misto and ujeto in JIZDY, so a frequent trip fits into a trip
  // row uncut.
  c.add({
      .name = "CASJIZDY",
      .alias = "casjizdy",
      .folder = Folder::Firm,
      .fields = {{"misto", C, 57}, {"ujeto", N, 10}},
      .tags = {tags::field("misto", "misto")},
      .note = "časté jízdy nabízené při zápisu jízdy",
      .indexFile = true,
  });
}

}  // namespace obr::data
