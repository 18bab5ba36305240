/*
 * Runs three corrections over the journal from its current row to the end: replacing an account,
 * renumbering documents and changing a kind. forEachFromCurrentRow does the walking and brings the
 * journal back to where it began. Renumbering and the kind change go through changeRowsOfKind,
 * which stamps the matching rows and leaves them pending until storeAll commits or reverts them
 * together. The account replacement saves row by row, so its outcome can hold changed rows next to
 * a failed store.
 */
#include "journal/bulk_corrections.h"

#include <vector>

#include "runtime/conversions.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::journal {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Stamps the row with the login and the time of the change.
void stamp(Session& s, db::Table& denik) {
  denik.set("jmeno", s.values().text("qloginjm"));
  denik.set("kdy", s.now());
}

// Stores every pending row of the journal in one commit; a failure is shown
// and every change of the pass is taken back, so the journal is as on disk.
bool storeAll(Session& s, db::Table& denik) {
  if (!denik.hasChanges()) return true;
  if (saveTogether(s, {denik.alias()})) return true;
  // The place is read before the revert, so it does not depend on where the revert leaves the
  // journal. When the row cannot be reached again, the last row plus one step puts the journal
  // past the end.
  const std::int64_t at = denik.recno();
  const bool atEnd = denik.eof();
  denik.revert(db::Scope::All);
  if (atEnd || !denik.go(at)) {
    denik.goBottom();
    if (!denik.eof()) denik.skip(1);
  }
  return false;
}

// The rows of the current row's kind, changed by `change` in the pass and
// stored together.
BulkOutcome changeRowsOfKind(Session& s, db::Table& denik, const std::function<void(db::Table&)>& change) {
  BulkOutcome out;
  // The kind is fixed before the pass because `change` may overwrite it on the row just compared:
  // when FD becomes FV, the later rows must still be matched against FD.
  const std::string kind = denik.eof() ? std::string() : trimmed(denik.text("druhdok"));
  forEachFromCurrentRow(denik, [&](db::Table& d) {
    if (trimmed(d.text("druhdok")) != kind) return true;
    change(d);
    stamp(s, d);
    ++out.changed;
    return true;
  });
  out.stored = storeAll(s, denik);
  if (!out.stored) out.changed = 0;
  return out;
}

}  // namespace

void forEachFromCurrentRow(db::Table& denik, const std::function<bool(db::Table&)>& fn) {
  denik.setOrder("datum");
  const bool atEnd = denik.eof();
  const std::int64_t start = denik.recno();
  if (!atEnd) {
    for (bool on = true; on; on = denik.skip(1))
      if (!fn(denik)) break;
  }
  if (atEnd || !denik.go(start)) {
    denik.goBottom();
    if (!denik.eof()) denik.skip(1);
  }
}

// ---- account replacement ----------------------------------------------------

AccountSides accountSidesOf(const Value& qserad) {
  // A text value "2" is not a number and so falls through to the debit side.
  if (qserad.isNumber()) {
    if (qserad.number() == Decimal(2)) return AccountSides::Credit;
    if (qserad.number() == Decimal(3)) return AccountSides::Both;
  }
  return AccountSides::Debit;
}

std::string proposedFormerAccount(const db::Table& denik, AccountSides sides) {
  if (denik.eof()) return {};
  return trimmed(denik.text(sides == AccountSides::Credit ? "dal" : "md"));
}

BulkOutcome replaceAccount(Session& s, db::Table& denik, std::string_view former, std::string_view replacement,
                           AccountSides sides) {
  BulkOutcome out;
  const std::string from = trimmed(former);
  const std::string to = trimmed(replacement);
  if (from.empty() || to.empty()) return out;

  // Each row is stored as it is changed, through the session's save of the
  // selected table.
  db::KeepSelection keep(s.data());
  s.data().select(denik.alias());
  auto pass = [&](const char* field) {
    forEachFromCurrentRow(denik, [&](db::Table& d) {
      // A match on the beginning replaces the whole field: with `from` 311 and `to` 321, a row
      // holding 311100 ends up with 321.
      if (!text::matchesLeading(d.text(field), from)) return true;
      d.set(field, to);
      if (!TUPDATE(s, Value(1))) {
        // Returning false ends this pass, and the cleared `stored` keeps the credit pass from
        // starting; `changed` then counts just the rows saved before.
        out.stored = false;
        return false;
      }
      ++out.changed;
      return true;
    });
  };
  if (sides != AccountSides::Credit) pass("md");
  if (out.stored && sides != AccountSides::Debit) pass("dal");
  return out;
}

// ---- renumbering ------------------------------------------------------------

std::string documentNumberText(Decimal value) { return numberText(value, 6); }

BulkOutcome renumberDocuments(Session& s, db::Table& denik, std::string_view first) {
  const std::string kind = denik.eof() ? std::string() : trimmed(denik.text("druhdok"));
  std::size_t rows = 0;
  forEachFromCurrentRow(denik, [&](db::Table& d) {
    if (trimmed(d.text("druhdok")) == kind) ++rows;
    return true;
  });
  const Decimal start = numericValue(first).round(0);
  // From 999990, ten rows end at 999999 and are accepted, while eleven would reach 1000000 and are
  // refused. Counting first lets the refusal come before any row is touched.
  if (rows > 0 && start + Decimal(static_cast<long long>(rows) - 1) > Decimal(kHighestDocumentNumber)) {
    zprava(s, kRenumberPastLast, true);
    BulkOutcome out;
    out.refused = true;
    return out;
  }
  Decimal next = start;
  return changeRowsOfKind(s, denik, [&](db::Table& d) {
    d.set("cisdokl", documentNumberText(next));
    next = next + Decimal(1);
  });
}

// ---- kind change ------------------------------------------------------------

BulkOutcome changeKind(Session& s, db::Table& denik, std::string_view newKind) {
  const std::string kind(newKind);
  return changeRowsOfKind(s, denik, [&](db::Table& d) { d.set("druhdok", kind); });
}

void clearDocumentValues(SharedValues& v) {
  v.set("Qdruhdokl", std::string(3, ' '));
  v.set("Qcisdokl", std::string(6, ' '));
}

}  // namespace obr::journal
