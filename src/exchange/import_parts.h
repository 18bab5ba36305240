// What the two imports of transferred invoices share: the work copy, a
// transfer row as the import reads it, the tables opened for one run and the
// small text helpers. Internal to src/exchange; the screens include
// issued_import.h only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::exchange::detail {

std::string trimmed(std::string_view s);

// A block as two characters, blank-padded.
std::string padded2(std::string_view block);

// A text into a character field, cut to its width; a field the table lacks is left alone.
void setText(db::Table& t, std::string_view field, std::string_view value);

// The values of one transfer row the import works with.
struct TransferRow {
  Decimal porci;
  std::string blok, zpupla, druhvyd, vars, predmet, mena, stredisko, vazkli, dphrozli, dphroz3, md, dal, dic, ciszak;
  Date datum, datvy, datspl, datzapl;
  Decimal castka, castka5, castka23, castkan, dandph5, dandph23, dandphn, kurz, mencastka, dodal, plneni;

  Decimal bases() const { return castka + castka5 + castka23 + castkan; }
  Decimal vat() const { return dandph5 + dandph23 + dandphn; }
  Decimal total() const { return bases() + vat(); }
};

TransferRow readRow(const db::Table& t);

// Closes the tables opened under the given aliases, however the import ends.
struct OpenedHere {
  Session& s;
  std::vector<std::string> aliases;
  ~OpenedHere() {
    for (const std::string& a : aliases)
      if (s.data().isOpen(a)) s.data().close(a);
  }
};

// Shows the message and returns it, as a run that stops reports it.
std::string showAndReturn(Session& s, const std::string& message);

// The firm folder's work copy under its own name, emptied, opened exclusively.
db::Table& openWorkCopy(Session& s);

}  // namespace obr::exchange::detail
