#pragma once
// A small journal cursor "denik" of eight rows for the report tests: one
// zero amount, one deleted row, and rows written out of account, date and
// document order, so that filtering, hiding and ordering each show.

#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::test {

// The cursor "denik" of the session with the journal's five fields, empty.
inline db::Table& journalCursor(Session& s) {
  return s.data().cursor("denik", {{"doklad", db::FieldType::Character, 8},
                                   {"datum", db::FieldType::Date},
                                   {"ucet", db::FieldType::Character, 6},
                                   {"text", db::FieldType::Character, 30},
                                   {"castka", db::FieldType::Numeric, 12, 2}});
}

// Appends the eight rows (not committed).
inline void appendJournalRows(db::Table& t) {
  struct R {
    const char* doklad;
    Date datum;
    const char* ucet;
    const char* text;
    const char* castka;
    bool deleted;
  };
  const R rows[] = {
      {"FP001", Date::ymd(2025, 1, 3), "321000", "Přijatá faktura Čedok", "999.99", false},
      {"FV002", Date::ymd(2025, 1, 10), "311000", "Faktura Šťastný", "100000", false},
      {"BV002", Date::ymd(2025, 1, 2), "221000", "Výpis z účtu", "0.20", false},
      {"FP002", Date::ymd(2025, 1, 20), "321000", "Zrušená", "0", false},
      {"FV001", Date::ymd(2025, 1, 5), "311000", "Faktura Žluťoučký kůň", "1234.5", false},
      {"FP003", Date::ymd(2025, 1, 21), "321000", "Smazaná", "50", true},
      {"BV001", Date::ymd(2025, 1, 2), "221000", "Výpis z účtu", "0.10", false},
      {"FV003", Date::ymd(2025, 1, 12), "311000", "Storno", "-250.25", false},
  };
  for (const R& r : rows) {
    t.appendBlank();
    t.set("doklad", r.doklad);
    t.set("datum", r.datum);
    t.set("ucet", r.ucet);
    t.set("text", r.text);
    t.set("castka", *Decimal::parse(r.castka));
    if (r.deleted) t.deleteRow();
  }
}

// Orders the journal by account, date and document (tag "ucet") and
// leaves out the zero amounts.
inline void orderJournalByAccount(db::Table& t) {
  const int ucet = t.field("ucet"), datum = t.field("datum"), doklad = t.field("doklad");
  t.addTag({"ucet", [=](const db::Row& r) {
              return db::key::field(r, ucet) + db::key::field(r, datum) + db::key::field(r, doklad);
            }});
  t.setOrder("ucet");
  const int castka = t.field("castka");
  t.setFilter([castka](const db::Row& r) { return !r.number(castka).isZero(); });
}

}  // namespace obr::test
