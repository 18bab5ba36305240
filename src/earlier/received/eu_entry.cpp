/*
 * Applies what follows when the user leaves the journal kind or the variable symbol of an EU
 * document. Leaving the kind runs the shared rule first, then replaces the VAT accounts in block
 * "U" and, for most kinds, the journal number. These results travel in the session's shared
 * values, while the symbol rule writes into the row.
 */
#include "earlier/received/eu_entry.h"

#include "data/open.h"
#include "earlier/received/earlier_entry.h"
#include "invoices/received/invoice_entry.h"
#include "runtime/conversions.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/row.h"
#include "runtime/text.h"

namespace obr::earlier::received {

namespace rec = invoices::received;

namespace {
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
}  // namespace

std::string euJournalNumber(db::Table& denik, std::string_view kind, std::string_view block) {
  db::KeepPlace keep(denik);
  keep.whole();
  const int druhdok = denik.field("druhdok"), cisdokl = denik.field("cisdokl"), blok = denik.field("blok");
  const std::string wanted = trimmed(kind), inBlock = trimmed(block);
  Decimal highest;
  denik.scan([&](db::Table& t) {
    const db::Row r = t.row();
    const std::string_view stored = text::trim(r.raw(druhdok));
    // A stored kind counts when it starts the wanted one: for "ABC", rows of "AB" match and rows
    // of "ABCD" don't. A highest number of 17 gives "18", no match gives "1".
    if (text::trim(r.raw(blok)) == inBlock && std::string_view(wanted).substr(0, stored.size()) == stored)
      highest = std::max(highest, numericValue(r.raw(cisdokl)));
  });
  return std::to_string(highest.toInt64().value_or(0) + 1);
}

void euJournalKindLeft(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky, db::Table& denik,
                       std::string_view kind) {
  // The domestic kind's accounts, the block's credit and clearing account; an EU document is never 368.
  journalKindLeft(s, dofa, doklady, bloky, denik, kind);
  SharedValues& v = s.values();
  const std::string block = trimmed(v.text("Qblok"));
  if (block == "U") {
    db::KeepPlace keep(bloky);
    keep.whole();
    if (bloky.locate([&](const db::Row& r) { return trimmed(r.text(bloky.field("blok"))) == block; })) {
      v.set("Qgmd", bloky.text("dpnimp"));
      v.set("Qgdal", bloky.text("dpvimp"));
    }
  }
  const std::string upper = text::upper(trimmed(kind));
  // The kind searched for is `Qdruhdokl` as it stands after the shared rule, so this step must
  // stay behind it.
  if (upper != "FD" && upper != "HP") v.set("Qcisdokl", euJournalNumber(denik, v.text("Qdruhdokl"), block));
}

std::optional<std::string> euSymbolLeft(Session& s, db::Table& dofa, db::Table& view, std::string_view symbol) {
  const int customer = data::customerNumber(s);
  std::optional<std::string> question = rec::duplicateQuestion(dofa, view, symbol, customer == 91 || customer == 433);
  // Copied last, so the evidence number takes the symbol as the duplicate check leaves it in the
  // row.
  dofa.set("evidcislo", Value(dofa.text("vars")));
  return question;
}

}  // namespace obr::earlier::received
