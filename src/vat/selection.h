#pragma once
// Which invoice-book documents a VAT period takes, and the documents as the
// VAT computation reads them.
//
// The four conditions are predicates over a book's rows with the period,
// block and cost centre bound into them:
//   filtr   VAT date set and within the period; the block and the cost
//           centre, when chosen, equal (trimmed) to the document's;
//   filtrt  filtr, a domestic block (neither "2" nor "U"), kind not 999;
//   filtru  filtr, block "U" (EU), kind not 999;
//   filtrz  filtr, block "2" (third country), kind not 999.

#include <functional>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"

namespace obr::vat {

struct Selection {
  Date from, to;
  std::string block;   // trimmed; empty: every block
  std::string centre;  // trimmed; empty: every cost centre

  // `datod`, `datdo`, `qblok` and `qstredi`, trimmed.
  static Selection fromValues(const SharedValues& v);

  db::Predicate filtr(const db::Structure& book) const;
  db::Predicate filtrt(const db::Structure& book) const;
  db::Predicate filtru(const db::Structure& book) const;
  db::Predicate filtrz(const db::Structure& book) const;
};

enum class Book { Received, Issued };  // dofa, odfa

// One document of a book with everything the computation uses; amounts a
// book does not have are 0.
struct VatDocument {
  std::string blok, evidcislo, dic, kstatu, predmet, stredisko, zpupla, kind, kamkh, dphroz3;
  Decimal porci, dodal;
  Date datum, datvy, datkh, datjcd;
  bool kratit = false;
  Decimal castka, castka5, castkan, castka23, dandph5, dandphn, dandph23;
  Decimal cast5jcd, castnjcd, cast23jcd, castjcd5z, castjcd23z, dclo;
  Decimal evcastjcd, danjcd23, danjcd5;

  bool inPeriod = false;  // VAT date within the period (the control statement's only condition)
  bool any = false;       // filtr
  bool domestic = false;  // filtrt
  bool eu = false;        // filtru
  bool third = false;     // filtrz

  bool blankKind() const { return kind.empty(); }
};

// A book's rows read as documents one at a time, with their conditions.
class DocumentReader {
 public:
  DocumentReader(const db::Structure& book, const Selection& sel);
  // The row into `d` (its texts' room reused); false for a row outside the
  // period, which takes part in nothing (`d` then holds only part of it).
  bool read(const db::Row& r, VatDocument& d) const;

 private:
  Selection sel_;
  std::function<void(const db::Row&, VatDocument&)> conditions_;  // filtr, filtrt, filtru, filtrz at once
  int blok_, evid_, dic_, kstatu_, predmet_, stredisko_, zpupla_, kind_, kamkh_, dphroz3_, porci_, dodal_, datum_,
      datvy_, datkh_, datjcd_, kratit_;
  int castka_, castka5_, castkan_, castka23_, dandph5_, dandphn_, dandph23_, cast5jcd_, castnjcd_, cast23jcd_,
      castjcd5z_, castjcd23z_, dclo_, evcastjcd_, danjcd23_, danjcd5_;
};

// The visible rows of a book (filter, key range and order as they are; the
// caller clears the filter), each with its conditions evaluated.
std::vector<VatDocument> readDocuments(db::Table& book, const Selection& sel);

}  // namespace obr::vat
