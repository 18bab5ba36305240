/*
 * Filters, creates and checks fuel documents, and works out prices, litres and average consumption
 * from them. The functions keep no state between calls: they work on the table handed in, and
 * those that read the current row rely on the caller having placed it. Refusals come back as
 * message texts for the caller to show. The walks over the whole table restore the current row
 * when they end.
 */
#include "logbook/fuel_documents.h"

#include <algorithm>

#include "logbook/keyed_rows.h"
#include "logbook/reconstruction.h"
#include "logbook/table_rows.h"
#include "logbook/vehicles.h"
#include "runtime/text.h"

namespace obr::logbook {

namespace {

const Decimal kMostMoney = Decimal::fromUnits(9999999, 2);  // 99999.99

bool lessNoCase(const std::string& a, const std::string& b) { return text::lower(a) < text::lower(b); }

}  // namespace

db::Predicate fuelFilter(const db::Table& fuel, const std::string& plate, Date from, Date to) {
  const int spz = fuel.field("spz"), datum = fuel.field("datum");
  const std::string wanted = text::upper(text::trimRight(plate));
  // Captured by value, because the predicate is used after this call has returned and its
  // arguments may be gone.
  return [=](const db::Row& r) {
    if (!wanted.empty() && text::upper(text::trimRight(r.text(spz))) != wanted) return false;
    const Date d = r.date(datum);
    return !(d < from) && !(to < d);
  };
}

void appendFuelDocument(db::Table& fuel, Date today) {
  // The key is taken before the blank row is appended, so the new row plays no part in finding it.
  const long long key = nextKey(fuel);
  fuel.appendBlank();
  fuel.set("uniklic", db::Value(key));
  fuel.set("datum", db::Value(today));
}

std::vector<std::string> fuelChoices(db::Table& fuel) {
  KeepRow keep(fuel);
  std::vector<std::string> out;
  auto listed = [&](std::string_view f) {
    return std::any_of(out.begin(), out.end(), [&](const std::string& o) { return text::equalNoCase(o, f); });
  };
  for (std::int64_t r : storedRows(fuel, [](db::Table& t) { return !text::trim(t.text("palivo")).empty(); })) {
    fuel.go(r);
    std::string name(text::trim(fuel.text("palivo")));
    // Stored names are compared exactly, so "Nafta" and "NAFTA" would both be offered; only the
    // standard fuels are matched without regard to case. The stable sort below then leaves such a
    // pair in the order found.
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  }
  for (const std::string& f : kStandardFuels)
    if (!listed(f)) out.push_back(f);
  std::stable_sort(out.begin(), out.end(), lessNoCase);
  return out;
}

std::optional<std::string> fuelOfVehicle(const std::vector<std::string>& choices, std::string_view benzin) {
  const std::string vehicle = text::upper(benzin);
  for (const std::string& c : choices) {
    const std::string name = text::upper(text::trim(c));
    // An empty name is found in every string, so a blank choice would match any vehicle. The order
    // of the list decides between several matches: with "Natural" before "Natural 95", a vehicle
    // on "NATURAL 95" gets "Natural".
    if (!name.empty() && vehicle.find(name) != std::string::npos) return c;
  }
  return std::nullopt;
}

Decimal fuelTotal(Decimal litres, Decimal pricePerLitre) {
  const Decimal total = (litres * pricePerLitre).round(2);
  // The limit is tested after rounding and is itself allowed: 99999.994 becomes 99999.99 and
  // stays, while 1000 litres at 100.00 give 100000.00 and so return 0.
  return kMostMoney < total ? Decimal() : total;
}

Decimal litresOfTotal(Decimal total, Decimal pricePerLitre) {
  if (pricePerLitre.isZero()) return Decimal();
  const Decimal litres = (total / pricePerLitre).round(2);
  return kMostMoney < litres ? Decimal() : litres;
}

std::string fuelFieldRefusal(const std::string& field, Decimal value) {
  if (!value.isNegative()) return {};
  if (field == "litry") return "Čerpané litry nemohou být záporné";
  if (field == "cenalitr") return "Cena za litr nemůže být menší než 0";
  if (field == "cenacelk") return "Celková cena nemůže být menší než 0";
  if (field == "stavkm") return "Stav tachometru nemůže být záporný";
  if (field == "zblitry") return "Stav paliva v nádrži nemůže být menší než 0";
  return {};
}

FuelCheck checkFuelDocument(const db::Table& fuel) {
  // Negative values in all five fields are refused before missing ones, so a document with 0
  // litres and an odometer of -5 is sent to `stavkm` first. A zero `stavkm` or `zblitry` passes
  // here, though averageConsumption refuses a zero odometer on the documents it measures between.
  for (const char* field : {"litry", "cenalitr", "cenacelk", "stavkm", "zblitry"}) {
    const std::string refusal = fuelFieldRefusal(field, fuel.number(field));
    if (!refusal.empty()) return {refusal, field};
  }
  if (fuel.number("litry").isZero()) return {kNoLitres, "litry"};
  if (fuel.number("cenalitr").isZero()) return {kNoPricePerLitre, "cenalitr"};
  if (fuel.number("cenacelk").isZero()) return {kNoTotalPrice, "cenacelk"};
  if (fuel.date("datum").isEmpty()) return {kNoDocumentDate, "datum"};
  return {};
}

Consumption averageConsumption(db::Table& fuel, std::string_view plate, Date from, Date to) {
  Consumption out;
  if (from.isEmpty() || to.isEmpty()) {
    out.refusal = kNoPeriodToCount;
    return out;
  }
  if (to < from) {
    out.refusal = "Konec období je menší než začátek";
    return out;
  }
  KeepRow keep(fuel);
  // The vehicle's documents of the period in date order, those of one date in the order of entry.
  std::vector<std::pair<Date, std::int64_t>> docs;
  for (std::int64_t r : storedRows(fuel, [&](db::Table& t) {
         const Date d = t.date("datum");
         return samePlate(t.text("spz"), plate) && !(d < from) && !(to < d);
       })) {
    fuel.go(r);
    docs.emplace_back(fuel.date("datum"), r);
  }
  std::stable_sort(docs.begin(), docs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (docs.size() < 2) {
    out.refusal = "Není dostatečný počet dokladů v tomto období";
    return out;
  }
  const Date lastDay = docs.back().first;
  Decimal litres;
  // Fuel bought on the last day is left out, since it is burnt after the distance measured here.
  // Example: 40 l at 10000 km with `zblitry` 10, then 30 l, then a last document at 11000 km with
  // `zblitry` 5. The litres are 40 + 30 - 5 + 10 = 75 over 1000 km, which makes 7.5 l/100 km.
  for (const auto& [d, r] : docs)
    if (d < lastDay) {
      fuel.go(r);
      litres += fuel.number("litry");
    }
  // Of several documents on the last day the first one entered supplies the odometer and
  // `zblitry`; the stable sort above keeps that order.
  const auto lastDoc = std::find_if(docs.begin(), docs.end(), [&](const auto& d) { return d.first == lastDay; });
  fuel.go(lastDoc->second);
  if (fuel.number("stavkm").isZero()) {
    out.refusal = "       Bohužel na dokladu s nejvyšším datem\nv tomto období nemáte stav km - nelze spočítat";
    return out;
  }
  Decimal distance = fuel.number("stavkm");
  litres -= fuel.number("zblitry");
  fuel.go(docs.front().second);
  if (fuel.number("stavkm").isZero()) {
    out.refusal = "      Bohužel na dokladu s nejnižším datem\nv tomto období nemáte stav km - nelze spočítat";
    return out;
  }
  distance -= fuel.number("stavkm");
  litres += fuel.number("zblitry");
  // Also catches a period whose documents all share one date: first and last are then the same row
  // and the distance is 0. The division below needs a distance above zero.
  if (!(Decimal() < distance)) {
    out.refusal = "Nemáte v pořádku stavy km na dokladech";
    return out;
  }
  if (!(Decimal() < litres)) {
    out.refusal = kBadLitres;
    return out;
  }
  out.litresPer100 = litres * Decimal(100) / distance;
  return out;
}

std::string consumptionMessage(Decimal litresPer100) {
  return "Průměrná spotřeba je: " + litresPer100.format(2, false) + " l/100 km";
}

}  // namespace obr::logbook
