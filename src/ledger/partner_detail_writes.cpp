/*
 * Writes reminder dates and partner numbers into a book row by row, each with its own commit, so a
 * refusal affects one document and the loop goes on. `KeepPlace` opens the whole table for the
 * search and restores the caller's view when it goes out of scope. Outcomes gather in
 * `WriteOutcome`, whose message names the refused documents.
 */
#include "ledger/partner_detail_writes.h"

#include "ledger/partner_invoices.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

std::string numberOf(db::Table& t) {
  const int f = t.structure().indexOf("porci");
  return f < 0 ? std::string() : t.row().number(f).toString(0);
}

// Commits the current row; a refusal puts it back and names the document.
void commitRow(db::Table& t, WriteOutcome& out) {
  // Read before the commit, while the row is surely the one being written.
  const std::string number = numberOf(t);
  if (t.commit(db::Scope::Row).ok) {
    ++out.written;
    return;
  }
  t.revert(db::Scope::Row);
  out.refused.push_back(number);
}

}  // namespace

std::string WriteOutcome::message() const {
  if (refused.empty()) return {};
  std::string list;
  for (const std::string& n : refused) list += (list.empty() ? "" : ", ") + n;
  return (refused.size() == 1 ? "Doklad " + list + " změnil jiný uživatel, zůstal beze změny."
                              : "Doklady " + list + " změnil jiný uživatel, zůstaly beze změny.");
}

WriteOutcome recordReminderDates(db::Table& odfa, int k, Date day, const std::vector<std::string>& listed,
                                 const AskFn& overwrite) {
  WriteOutcome out;
  db::KeepPlace keep(odfa);
  keep.whole();
  const int fKey = odfa.field("vazkli");
  const std::string field = "datu" + std::to_string(k);
  const int fDate = odfa.field(field);
  const char* amounts[] = {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"};
  for (const std::string& key : listed) {
    const std::string wanted(text::trim(key));
    // A blank key would otherwise match the first row whose own `vazkli` is blank.
    if (wanted.empty()) continue;
    if (!odfa.locate([&](const db::Row& r) { return text::trim(r.text(fKey)) == wanted; })) continue;
    const Date recorded = odfa.row().date(fDate);
    if (!recorded.isEmpty()) {
      // The question shows what is left to pay: bases and taxes of all rates less `jizuhr`, say
      // 1000+210-300=910.
      Decimal remainder;
      for (const char* a : amounts) remainder += odfa.number(a);
      remainder -= odfa.number("jizuhr");
      const long long porci = odfa.number("porci").toInt64().value_or(0);
      if (!overwrite(overwriteReminderQuestion(k, recorded, porci, remainder))) continue;
    }
    odfa.set(fDate, db::Value(day));
    commitRow(odfa, out);
  }
  return out;
}

WriteOutcome reassignBySubject(db::Table& book, std::string_view firma, long long dodal,
                               const std::function<bool()>& overwrite) {
  WriteOutcome out;
  {
    db::KeepPlace keep(book);
    keep.whole();
    const int fSubject = book.field("predmet"), fPartner = book.field("dodal");
    for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
      if (!sameSubjectForReassignment(book.row().text(fSubject), firma)) continue;
      // Rows already carrying the number are skipped, so they are neither committed nor counted as
      // written.
      if (book.row().number(fPartner).toInt64().value_or(-1) == dodal) continue;
      book.set(fPartner, db::Value(dodal));
      if (overwrite) {
        if (book.commit(db::Scope::Row).ok) {
          ++out.written;
          continue;
        }
        const std::string number = numberOf(book);
        // The forced commit is tried only after a yes; a no, or a failure of that commit too,
        // reverts the row.
        if (overwrite() && book.commit(db::Scope::Row, true).ok) {
          ++out.written;
          continue;
        }
        book.revert(db::Scope::Row);
        out.refused.push_back(number);
        continue;
      }
      commitRow(book, out);
    }
  }
  // Has to follow the inner block: `keep` restores the narrowing and position at its end, and
  // would undo an earlier move.
  book.goTop();
  return out;
}

}  // namespace obr::ledger
