/*
 * Defines the two printed reports and fills the work table behind the yearly one. The yearly
 * report's columns name fields of the table yearSummary creates, so the two must change together.
 * yearSummary passes once over the trips, adds the matching ones into twelve month buckets and
 * then writes one row per bucket. The vehicle line comes from the current row of the vehicle
 * table, not from the plate given to yearSummary, so both must mean the same vehicle.
 */
#include "logbook/logbook_reports.h"

#include <algorithm>
#include <array>

#include "logbook/logbook_tables.h"
#include "logbook/table_rows.h"
#include "logbook/trips.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::logbook {

namespace {

using report::Column;
using report::Width;

// Indexed by month number minus 1. The longest names have eight characters, which is the width of
// `mesic` in the work table.
const std::array<const char*, 12> kMonths = {"Leden",    "Únor",  "Březen", "Duben",  "Květen",   "Červen",
                                             "Červenec", "Srpen", "Září",   "Říjen",  "Listopad", "Prosinec"};

// The vehicle the print is about: the current row of `auta`.
std::string vehicleLine(Session& s) {
  db::Table* vehicles = s.data().find(kVehicles);
  if (!vehicles || vehicles->eof()) return {};
  return std::string(text::trimRight(vehicles->text("spz"))) + "  " + std::string(text::trimRight(vehicles->text("typ_vozu")));
}

report::ReportDefinition detail() {
  report::ReportDefinition d;
  d.title = "Kniha jízd";
  d.orientation = report::Orientation::Landscape;
  d.fontPt = 8;
  d.header = {{"Vozidlo", vehicleLine}};
  d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("spz", "SPZ", Width::chars(9)),
               Column::ofField("misto", "Trasa", Width::chars(34)),
               Column::ofField("misto1", "Účel cesty", Width::chars(18)),
               Column::ofField("ridic", "Řidič", Width::chars(14)),
               Column::ofField("tach_pred", "Stav před", Width::chars(9)).places(0),
               Column::ofField("tach_po", "Stav po", Width::chars(9)).places(0),
               Column::ofField("ujeto", "Km", Width::chars(7)).places(0),
               Column::ofField("celkem", "Celkem", Width::chars(11)),
               Column::ofField("ostatni", "Ostatní", Width::chars(10))};
  // The odometer columns are not summed, because a total of readings means nothing.
  d.summary.sums = {"ujeto", "celkem", "ostatni"};
  return d;
}

report::ReportDefinition year() {
  report::ReportDefinition d;
  d.title = "Kniha jízd - souhrn za rok";
  d.orientation = report::Orientation::Landscape;
  // The year in the heading is looked up under the shared name "lcrok"; yearSummary does not set
  // it.
  d.header = {{"Vozidlo", vehicleLine}, {"Rok", report::sharedText("lcrok")}};
  d.columns = {Column::ofField("mesic", "Měsíc", Width::chars(10)),
               Column::ofField("sluz", "Služební km", Width::chars(11)).places(0),
               Column::ofField("soukr", "Soukromé km", Width::chars(11)).places(0),
               Column::ofField("prt", "Soukromé %", Width::chars(10)),
               Column::ofField("clkslz", "Náklady služební", Width::chars(15)),
               Column::ofField("clksouk", "Náklady soukromé", Width::chars(15)),
               Column::ofField("celk", "Náklady celkem", Width::chars(15)),
               Column::ofField("ost", "Ostatní", Width::chars(12))};
  // `prt` is left out because monthly shares do not add up: 10 % in one month and 30 % in another
  // are not 40 % of the year.
  d.summary.sums = {"sluz", "soukr", "clkslz", "clksouk", "celk", "ost"};
  return d;
}

// A stored plate against a wanted one as sameNoCase compares them; a plate
// of plain letters and digits (as nearly every one is) compared on its
// stored bytes, which are then its text, without decoding it.
class PlateMatch {
 public:
  // A plain plate is put in small letters once here, so that each row costs only a byte
  // comparison. One with other characters keeps its case and is left to sameNoCase.
  explicit PlateMatch(std::string_view plate) : plate_(text::trimRight(plate)), ascii_(isAscii(plate_)) {
    for (char& c : plate_)
      if (ascii_ && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  bool operator()(const db::Row& row, int field) const {
    const std::string_view stored = text::trimRight(row.raw(field));
    // What a byte of 0x80 or more means depends on the table's code page, so such a plate has to
    // be decoded before it is compared.
    if (!isAscii(stored)) return sameNoCase(row.text(field), plate_);
    // The stored plate is plain from here on, so it cannot equal a wanted plate that is not. Equal
    // sizes also keep the index into plate_ within bounds.
    if (!ascii_ || stored.size() != plate_.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const char c = stored[i] >= 'A' && stored[i] <= 'Z' ? static_cast<char>(stored[i] - 'A' + 'a') : stored[i];
      if (c != plate_[i]) return false;
    }
    return true;
  }

 private:
  static bool isAscii(std::string_view s) {
    // Without the cast, a byte such as 0x8A would be negative where char is signed and would pass
    // as plain.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }
  // Must stay declared before ascii_, whose initialiser reads it: members are initialised in the
  // order of their declaration.
  std::string plate_;  // trimmed, in small letters when plain
  bool ascii_;
};

}  // namespace

void addLogbookReports(report::ReportRegistry& registry) {
  registry.add(kDetailReport, detail());
  registry.add(kYearReport, year());
}

std::vector<std::string> tripYears(db::Table& trips) {
  KeepRow keep(trips);
  std::vector<int> years;
  for (std::int64_t r : storedRows(trips, [](db::Table& t) { return !t.date("datum").isEmpty(); })) {
    trips.go(r);
    const int y = trips.date("datum").year();
    if (std::find(years.begin(), years.end(), y) == years.end()) years.push_back(y);
  }
  // Sorted as numbers before they become text. Trips without a date were left out above, as they
  // have no year to offer.
  std::sort(years.begin(), years.end());
  std::vector<std::string> out;
  for (int y : years) out.push_back(std::to_string(y));
  return out;
}

db::Table& yearSummary(Session& s, std::string_view plate, int year) {
  using db::FieldType;
  // A reference returned by an earlier call belongs to the table closed here and must not be used
  // afterwards.
  if (s.data().isOpen(kYearSummaryAlias)) s.data().close(kYearSummaryAlias);
  db::Table& out = s.data().cursor(kYearSummaryAlias, {{"mesic", FieldType::Character, 8},
                                                       {"sluz", FieldType::Numeric, 10},
                                                       {"soukr", FieldType::Numeric, 10},
                                                       {"prt", FieldType::Numeric, 6, 2},
                                                       {"clkslz", FieldType::Numeric, 15, 2},
                                                       {"clksouk", FieldType::Numeric, 15, 2},
                                                       {"celk", FieldType::Numeric, 15, 2},
                                                       {"ost", FieldType::Numeric, 12, 2}});
  struct Month {
    Decimal business, own, businessCost, ownCost, cost, other;
  };
  std::array<Month, 12> months{};
  db::Table& trips = s.data().get(kTrips);
  // One pass over the stored rows, the file looked at once: a summary of a
  // large book does not move the table row by row.
  const int spz = trips.field("spz"), datum = trips.field("datum"), kindField = trips.field("sluzebne"),
            kmField = trips.field("ujeto"), costField = trips.field("celkem"), otherField = trips.field("ostatni");
  const Date first = Date::ymd(year, 1, 1), last = Date::ymd(year, 12, 31);
  const PlateMatch plateIs(plate);
  trips.eachStored([&](const db::Row& row, std::int64_t) {
    // Deleted rows are passed to this function too, so they have to be skipped here.
    if (row.deleted() || !plateIs(row, spz)) return;
    const Date day = row.date(datum);
    if (day.isEmpty() || day < first || last < day) return;
    // The checks above leave only real days of the year, so the month is 1 to 12 and the index 0
    // to 11.
    Month& m = months[static_cast<std::size_t>(day.month() - 1)];
    const long long kind = row.number(kindField).toInt64().value_or(0);
    const Decimal km = row.number(kmField), cost = row.number(costField);
    if (kind == kBusinessTrip) {
      m.business += km;
      m.businessCost += cost;
    } else if (kind == kPrivateTrip) {
      m.own += km;
      m.ownCost += cost;
    }
    // Added whatever the kind of trip, so the total can exceed the two kinds together: business
    // 300, private 100 and a trip of another kind at 50 give `celk` 450.
    m.cost += cost;
    m.other += row.number(otherField);
  });
  for (std::size_t i = 0; i < 12; ++i) {
    const Month& m = months[i];
    out.appendBlank();
    out.set("mesic", db::Value(std::string(kMonths[i])));
    out.set("sluz", m.business);
    out.set("soukr", m.own);
    const Decimal all = m.business + m.own;
    // With 300 business and 100 private km the share is 100 * 100 / 400 = 25.00. The zero tests
    // come first, so a month without trips gives 0 instead of a division by zero.
    out.set("prt", m.own.isZero() || all.isZero() ? Decimal() : (m.own * Decimal(100) / all).round(2));
    out.set("clkslz", m.businessCost);
    out.set("clksouk", m.ownCost);
    out.set("celk", m.cost);
    out.set("ost", m.other);
  }
  out.goTop();
  return out;
}

}  // namespace obr::logbook
