/*
 * Saves a foreign-currency line as the form shows it and sets up the row for the next one. The
 * saved line travels two ways: as a returned copy, from which the next row is built, and in shared
 * values, from which a line whose number is typed back is filled. A save therefore has to come
 * before either of these.
 */
#include "cash/currency_edition.h"

#include "cash/cash_book.h"
#include "runtime/conversions.h"
#include "runtime/db/workspace.h"
#include "runtime/field_text.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash {

namespace {

// `TUPDATE` works without a table argument, so the table is selected for the call.
bool storeCurrent(Session& s, db::Table& t) {
  db::KeepSelection keep(s.data());
  s.data().select(t.alias());
  return TUPDATE(s, Value(1));
}

void zeroAmounts(db::Table& poklad) {
  for (const char* f : {"celkem", "celkemv", "castka"}) poklad.set(f, Decimal(0));
}

}  // namespace

CurrencyAmounts editionAmounts(const db::Table& poklad, bool adding) {
  if (adding) return {poklad.number("vakurz"), Decimal(0), Decimal(0)};
  return {poklad.number("vakurz"), poklad.number("celkemv"), poklad.number("celkem")};
}

std::optional<SavedCurrencyLine> saveEditionLine(Session& s, db::Table& poklad, EntryKind kind, bool adding,
                                                 const CurrencyAmounts& shown) {
  if (poklad.eof()) return std::nullopt;
  SharedValues& v = s.values();
  SavedCurrencyLine out;
  // Copied before the amounts are set; the two amounts of the copy are left at 0, and the crowns
  // go separately in `out.crowns`.
  out.line = SavedLine{poklad.text("druh"),      poklad.text("cislo"), poklad.text("polozka"), poklad.text("firma"),
                       poklad.text("stredisko"), poklad.text("md"),    poklad.text("dal"),     poklad.text("pokladnik"),
                       poklad.date("datvy"),     poklad.date("datum"), Decimal(0),             Decimal(0)};
  out.sequence = poklad.number("porci").round(0).toInt64().value_or(0);
  out.crowns = shown.crowns;
  v.set("qcislo", out.line.number);
  v.set("qpolozka", out.line.item);
  v.set("qfirma", out.line.partner);
  v.set("qdatvy", out.line.issued);
  v.set("qdatum", out.line.vatDate);
  v.set("qstre", out.line.centre);
  const Decimal zero(0);
  poklad.set("vakurz", shown.rate);
  // A new expense is typed positive and turned here: 100 at rate 25 stores `celkemv` -100,
  // `celkem` -2500 and `castka` 2500. Opened for correction it shows -100 and -2500, and turning
  // those again would make the expense a receipt.
  if (kind == EntryKind::Receipt) {
    poklad.set("celkem", shown.crowns);
    poklad.set("celkemv", shown.amount);
    poklad.set("castka", shown.crowns);
  } else if (adding) {
    poklad.set("celkemv", zero - shown.amount);
    poklad.set("celkem", zero - shown.crowns);
    poklad.set("castka", shown.crowns);
  } else {
    // Shown with the stored sign, so stored as shown; the base stays positive.
    poklad.set("celkemv", shown.amount);
    poklad.set("celkem", shown.crowns);
    poklad.set("castka", zero - shown.crowns);
  }
  if (!storeCurrent(s, poklad)) return std::nullopt;
  return out;
}

// Counts on from the saved voucher text, not from the table: after number 12 both `porci` and
// `cislo` stand for 13. A number that does not convert counts as 0, so the next is 1. Centre,
// partner and text are not carried over here; they come back only through
// `continueEditionDocument`.
bool prepareEditionLine(Session& s, db::Table& poklad, const SavedLine& saved, Decimal rate) {
  const long long next = numericValue(saved.number).round(0).toInt64().value_or(0) + 1;
  poklad.appendBlank();
  setText(poklad, "oznaceni", s.values().text("qpozn"));
  poklad.set("porci", Decimal(next));
  poklad.set("datum", saved.vatDate);
  poklad.set("datvy", saved.issued);
  setText(poklad, "druh", saved.kind);
  setText(poklad, "cislo", voucherNumberText(next));
  setText(poklad, "md", saved.debit);
  setText(poklad, "dal", saved.credit);
  poklad.set("vakurz", rate);
  setText(poklad, "pokladnik", saved.cashier);
  zeroAmounts(poklad);
  return storeCurrent(s, poklad);
}

Continued continueEditionDocument(Session& s, db::Table& poklad) {
  const SharedValues& v = s.values();
  const std::string remembered(text::trim(v.text("qcislo")));
  // The empty check matters: without it a blank number would match a blank `qcislo` and the line
  // would be overwritten with blank values.
  if (remembered.empty() || text::trim(poklad.text("cislo")) != remembered) return Continued::No;
  setText(poklad, "stredisko", v.text("qstre"));
  setText(poklad, "firma", v.text("qfirma"));
  setText(poklad, "polozka", v.text("qpolozka"));
  poklad.set("datum", v.date("qdatum"));
  poklad.set("datvy", v.date("qdatvy"));
  zeroAmounts(poklad);
  storeCurrent(s, poklad);
  return Continued::Yes;
}

}  // namespace obr::cash
