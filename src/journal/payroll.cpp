/*
 * Takes the payroll task's postings into the journal as one unit and, in a separate call, empties
 * the staging table. transferPayroll() appends a journal row for each staging row it walks, notes
 * its record number, fills it by column name and saves only after the loop. If filling or saving
 * fails, the noted rows are reverted, so the journal is as it was. Because clearing is its own
 * call, the staging rows outlive a failed transfer.
 */
#include "journal/payroll.h"

#include <array>
#include <vector>

#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::journal {

namespace {

constexpr std::array<StagingColumn, 8> kStagingColumns{{
    {"datum", "Datum", "Datum", 10},
    {"druhdok", "Doklad", "Druh", 4},
    {"cisdokl", "Číslo", "Číslo dok.", 6},
    {"popis", "Popis", "Popis", 30},
    {"castka", "Částka", "Částka", 13},
    {"md", "Md", "Md", 10},
    {"dal", "Dal", "Dal", 10},
    {"stredisko", "Středisko", "Středisko", 4},
}};

bool isMemo(db::FieldType t) { return t == db::FieldType::Memo || t == db::FieldType::General; }

// The journal fields the transfer fills itself, or never from another row.
bool filledByTransfer(const std::string& name) {
  const std::string key = text::upper(name);
  // A copied RECID would give the journal row the staging row's identity.
  return key == "JMENO" || key == "KDY" || key == "RECID";
}

// Puts the staging row's columns into the journal's new row by name. Throws
// DbError(BadValue), naming the field, for a value the journal cannot take.
void copyByName(const db::Table& from, db::Table& to) {
  const db::Structure& src = from.structure();
  const db::Structure& dst = to.structure();
  for (int i = 0; i < src.fieldCount(); ++i) {
    const db::Field& f = src.field(i);
    if (f.system || filledByTransfer(f.name)) continue;
    const int j = dst.indexOf(f.name);
    // A column the journal lacks, or keeps as a system field, is passed over without an error.
    if (j < 0 || dst.field(j).system) continue;
    db::Value v = isMemo(f.type) ? db::Value(from.memo(f.name)) : from.get(i);
    // With a target width of 4, "ABCDE" becomes "ABCD" and "AB  " becomes "AB".
    const db::Field& target = dst.field(j);
    // A text wider than the journal's field keeps what fits; any other value must fit whole.
    if (v.isText() && target.type == db::FieldType::Character)
      v = db::Value(std::string(text::trimRight(text::left(v.text(), static_cast<std::size_t>(target.width)))));
    to.set(j, v);
  }
}

}  // namespace

std::span<const StagingColumn> stagingColumns() { return kStagingColumns; }

db::Table& openStaging(Session& s) {
  db::OpenMode mode;
  mode.buffered = false;
  return s.data().open(s.firmFolder() / "denpr", "denpr", mode);
}

PayrollTransfer transferPayroll(Session& s, db::Table& denpr, db::Table& denik) {
  PayrollTransfer out;
  const std::int64_t journalAt = denik.recno();
  const bool journalAtEnd = denik.eof();
  std::vector<std::int64_t> appended;
  auto backOnJournalRow = [&] {
    // Stepping once past the last row restores the end position; an empty journal is there
    // already.
    if (journalAtEnd || !denik.go(journalAt)) {
      denik.goBottom();
      if (!denik.eof()) denik.skip(1);
    }
  };
  auto takeBack = [&] {
    for (auto it = appended.rbegin(); it != appended.rend(); ++it)
      if (denik.go(*it)) denik.revert(db::Scope::Row);
    backOnJournalRow();
  };

  {
    db::KeepPlace place(denpr);
    place.whole();
    try {
      for (bool on = denpr.goTop(); on; on = denpr.skip(1)) {
        denik.appendBlank();
        // Noted before the copy, so that a row whose copy throws is reverted too.
        appended.push_back(denik.recno());
        copyByName(denpr, denik);
        denik.set("jmeno", s.values().text("qloginjm"));
        denik.set("kdy", s.now());
      }
    } catch (const db::DbError& e) {
      // The guard still holds here, so the staging table stands on the row that failed.
      const std::int64_t row = denpr.recno();
      takeBack();
      zprava(s, "Řádek " + std::to_string(row) + " dat pro převod nelze zapsat do deníku: " + e.what(), true);
      out.stored = false;
      return out;
    }
  }
  // With no staging rows nothing is saved, and the result is stored with a count of 0.
  if (appended.empty()) return out;
  if (!saveTogether(s, {denik.alias()})) {
    takeBack();
    out.stored = false;
    return out;
  }
  out.appended = appended.size();
  backOnJournalRow();
  return out;
}

std::size_t clearStaging(db::Table& denpr) {
  std::size_t n = 0;
  {
    db::KeepPlace place(denpr);
    place.whole();
    for (bool on = denpr.goTop(); on; on = denpr.skip(1)) {
      denpr.deleteRow();
      ++n;
    }
  }
  // Must follow the guard's scope, whose end puts the table back on its old row.
  denpr.goTop();
  return n;
}

}  // namespace obr::journal
