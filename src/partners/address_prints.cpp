/*
 * Builds the work cursor that the address forms and the customer card print from. buildPrintCursor
 * first collects plain text rows from the source tables, looking persons up in maps of partner and
 * establishment addresses, then drops duplicates, adds blank rows, orders by a collation key and
 * writes the cursor at the end. Cells travel by position, so the order of each row's values must
 * match the column lists. Both builders close an older cursor of the same name and leave the new
 * one selected.
 */
#include "partners/address_prints.h"

#include <algorithm>
#include <map>
#include <set>

#include "partners/row_keeper.h"
#include "runtime/collation.h"
#include "runtime/text.h"

namespace obr::partners {

namespace {

using db::FieldType;

// buildPrintCursor fills these by position, so a column added or moved here needs the same change
// in the partner row it collects. The first column is also the sort name.
const std::vector<db::FieldDef>& partnerColumns() {
  static const std::vector<db::FieldDef> c = {
      {"firma", FieldType::Character, 40},  {"firjmeno", FieldType::Character, 40},
      {"telcislo", FieldType::Character, 31}, {"fax", FieldType::Character, 12},
      {"mail1", FieldType::Character, 50},  {"ulice", FieldType::Character, 30},
      {"obec", FieldType::Character, 30},   {"psc", FieldType::Character, 8},
      {"zeme", FieldType::Character, 25},   {"www", FieldType::Character, 50},
      {"ico", FieldType::Character, 10},    {"dico", FieldType::Character, 14}};
  return c;
}

// Surname and first name must stay first and second, since sortKey reads them by index. firma
// takes the name of the person's place, firorig that of the partner.
const std::vector<db::FieldDef>& personColumns() {
  static const std::vector<db::FieldDef> c = {
      {"prijmeni", FieldType::Character, 20}, {"jmeno", FieldType::Character, 20},
      {"firma", FieldType::Character, 40},    {"firorig", FieldType::Character, 40},
      {"mail1", FieldType::Character, 50},    {"tel", FieldType::Character, 15},
      {"mobtel", FieldType::Character, 15},   {"fax", FieldType::Character, 15},
      {"ulice", FieldType::Character, 30},    {"obec", FieldType::Character, 30},
      {"psc", FieldType::Character, 8},       {"zeme", FieldType::Character, 25}};
  return c;
}

// A column the table lacks reads as empty, so placeOf can serve tables of different structure.
std::string trimmed(const db::Table& t, std::string_view f) {
  if (!t.structure().has(f)) return {};
  return std::string(text::trim(t.text(f)));
}

// A place's address: street, town, postcode and country (blank without the column).
struct Place {
  std::string firma, ulice, obec, psc, zeme;
};

Place placeOf(const db::Table& t) {
  return {trimmed(t, "firma"), trimmed(t, "ulice"), trimmed(t, "obec"), trimmed(t, "psc"), trimmed(t, "zeme")};
}

long long whole(const db::Table& t, std::string_view f) { return t.number(f).toInt64().value_or(0); }

// The stored rows not marked deleted, by their key.
std::map<long long, Place> placesBy(db::Table& t, std::string_view key) {
  std::map<long long, Place> out;
  eachStoredRow(t, [&](db::Table& row) {
    // emplace keeps the first row found for a key; a later row with the same key is ignored.
    if (!row.isDeleted()) out.emplace(whole(row, key), placeOf(row));
  });
  return out;
}

// Calls fn on each row of the range; the table's row stays.
template <typename Fn>
void eachInRange(db::Table& t, PrintRange range, Fn&& fn) {
  if (range == PrintRange::Current) {
    // The current row is taken whether marked or not; past the end or on a deleted row nothing is
    // passed on.
    if (!t.eof() && !t.isDeleted()) fn(t);
    return;
  }
  eachListedRow(t, [&](db::Table& row) {
    if (range == PrintRange::All || row.logical("vybrat")) fn(row);
  });
}

std::string sortKey(const std::vector<std::string>& row, bool persons) {
  // Names first, then the rest of the row so that equal names keep one order.
  std::string key = csx(row[0], 1);
  key += '\x01';
  if (persons) key += csx(row[1], 1);
  return key;
}

}  // namespace

std::string printReport(PrintType type, bool persons) {
  switch (type) {
    case PrintType::List:
      return persons ? "crmadrkos" : "crmadrsys";
    case PrintType::WindowA4:
      return "crmadra4";
    case PrintType::EnvelopeC5:
      return "crmobc5";
    case PrintType::EnvelopeC6:
      return "crmobc6";
    case PrintType::EnvelopeDl:
      return "crmobdl";
    case PrintType::Labels:
      return kLabelReport;
  }
  return {};
}

std::size_t countMarked(db::Table& t) {
  std::size_t n = 0;
  eachInRange(t, PrintRange::Marked, [&](db::Table&) { ++n; });
  return n;
}

db::Table& buildPrintCursor(Session& s, bool persons, PrintRange range, int blankRows) {
  std::vector<std::vector<std::string>> rows;
  if (persons) {
    db::Table& kos = s.data().get("adrekos");
    const std::map<long long, Place> partners = placesBy(s.data().get("adresys"), "dodavatel");
    const std::map<long long, Place> places = placesBy(s.data().get("adreprov"), "uniklic");
    eachInRange(kos, range, [&](db::Table& k) {
      const auto partner = partners.find(whole(k, "zakaznik"));
      if (partner == partners.end()) return;
      const Place* place = &partner->second;
      // An idprovoz of 0 keeps the partner's own address; any other value replaces it with the
      // establishment's.
      if (const long long est = whole(k, "idprovoz"); est != 0) {
        const auto found = places.find(est);
        if (found == places.end()) return;
        place = &found->second;
      }
      rows.push_back({trimmed(k, "prijmeni"), trimmed(k, "jmeno"), place->firma, partner->second.firma,
                      trimmed(k, "mail1"), trimmed(k, "tel"), trimmed(k, "mobtel"), trimmed(k, "fax"), place->ulice,
                      place->obec, place->psc, place->zeme});
    });
  } else {
    eachInRange(s.data().get("adresys"), range, [&](db::Table& p) {
      rows.push_back({trimmed(p, "firma"), trimmed(p, "jmeno"), trimmed(p, "telcislo"), trimmed(p, "fax"),
                      trimmed(p, "mail1"), trimmed(p, "ulice"), trimmed(p, "obec"), trimmed(p, "psc"),
                      trimmed(p, "zeme"), trimmed(p, "www"), trimmed(p, "ico"), trimmed(p, "dico")});
    });
  }
  // A set union: a row equal to another in every column prints once.
  std::sort(rows.begin(), rows.end());
  // unique compares neighbours only, hence the full sort before it. Texts are compared uncut, so
  // two rows that differ only past a column's width both stay.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  const std::vector<db::FieldDef>& columns = persons ? personColumns() : partnerColumns();
  // Added after the duplicates are dropped, as unique would merge the equal blank rows into one: 4
  // used labels need 4 rows, so that the first address lands on label 5.
  for (int i = 0; i < blankRows; ++i) rows.emplace_back(columns.size());
  std::vector<std::pair<std::string, std::size_t>> order;
  for (std::size_t i = 0; i < rows.size(); ++i) order.emplace_back(sortKey(rows[i], persons), i);
  // rows is already sorted by every column, and a stable sort keeps that order among equal keys,
  // so partners of one name come out in a fixed order.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  if (s.data().isOpen(kPrintCursor)) s.data().close(kPrintCursor);
  db::Table& c = s.data().cursor(kPrintCursor, columns);
  for (const auto& [key, i] : order) {
    c.appendBlank();
    for (std::size_t f = 0; f < columns.size(); ++f)
      c.set(static_cast<int>(f), db::Value(text::left(rows[i][f], static_cast<std::size_t>(columns[f].width))));
  }
  c.commit();
  c.goTop();
  s.data().select(kPrintCursor);
  return c;
}

db::Table& buildCardCursor(Session& s) {
  db::Table& kos = s.data().get("adrekos");
  std::vector<std::string> row;
  if (!kos.eof()) {
    // placesBy passes over deleted partners, so a person whose partner is marked deleted gets an
    // empty cursor as well.
    const std::map<long long, Place> partners = placesBy(s.data().get("adresys"), "dodavatel");
    // The card number is read with diskValue, the stored one, so an edit still in the buffer does
    // not reach the card.
    if (const auto p = partners.find(whole(kos, "zakaznik")); p != partners.end())
      row = {trimmed(kos, "prijmeni"), trimmed(kos, "jmeno"), p->second.firma, std::string(kos.diskValue("zakkarta").text())};
  }
  if (s.data().isOpen(kPrintCursor)) s.data().close(kPrintCursor);
  db::Table& c = s.data().cursor(kPrintCursor, {{"prijmeni", FieldType::Character, 20},
                                                {"jmeno", FieldType::Character, 20},
                                                {"firma", FieldType::Character, 40},
                                                {"zakkarta", FieldType::Character, 10}});
  if (!row.empty()) {
    c.appendBlank();
    for (int f = 0; f < 4; ++f) c.set(f, db::Value(row[static_cast<std::size_t>(f)]));
    c.commit();
  }
  c.goTop();
  s.data().select(kPrintCursor);
  return c;
}

}  // namespace obr::partners
