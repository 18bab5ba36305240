/*
 * Compares the invoices left unpaid in the previous year's book with those carried into this
 * year's and lists the findings. runCarryOver finds the old folder, reads both books into copies,
 * undoes this year's payments with addBack and passes the copies to compareCarryOver, whose rows
 * go to the findings table. It leaves the copies in its result for runCarriedWithoutCounterpart,
 * which looks the other way, from carried to old. PreviousBookInPlace separately swaps the old
 * book in under the current alias, and depends on `QQcestas` having been set.
 */
#include "checks/carry_over.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "checks/check_rules.h"
#include "data/catalogue.h"
#include "data/emptying.h"
#include "data/open.h"
#include "data/saving.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::checks {

namespace {

namespace fs = std::filesystem;

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// What the twins differ in, beyond the book and the kind of document side.
struct Twin {
  const char* foundByKey;   // its difference text
  const char* foundByDate;  // the same, found by number and issue date
  const char* notFound;
};
// The texts depend on the side and on the way the invoice was found, so they also tell a reader
// which of the two lookups matched.
const Twin& twin(Settlement s) {
  static const Twin receivables{"<> v starém a novém roce ", "Rozdíl v částkách starém a novém roce",
                                "Nenašel v novém roce"};
  static const Twin payables{"Rozdíl v částkách starém a novém roce", "Rozdíl v částkách st.a nov.roce bez vazkli",
                             "Nenašel v novém roce bez vazkli"};
  return s == Settlement::Receivables ? receivables : payables;
}

// Fills only the identifying fields; the callers add the amounts, because an old amount belongs in
// dncastka and a new one in docastka.
Finding invoiceRow(const char* kind, const BookRow& d) {
  Finding f;
  f.dndruhdok = kind;
  f.dncisdokl = std::to_string(d.porci);
  f.dnpopis = d.predmet;
  f.dndatum = d.datvy;
  f.dnblok = trimmed(d.blok);
  f.dnvazkli = d.vazkli;
  return f;
}

// Number and issue date, the second way of finding an invoice in the other year.
using NumberAndDate = std::pair<long long, Date>;

// The first invoice of each link key (an empty key finds nothing) and of
// each number and issue date.
struct Lookup {
  // The maps hold pointers into `rows`, so that vector must outlive the lookup and must not be
  // resized meanwhile. try_emplace keeps the first invoice of a repeated key.
  explicit Lookup(const std::vector<BookRow>& rows) {
    for (const BookRow& d : rows) {
      const std::string key = trimmed(d.vazkli);
      if (!key.empty()) byKey.try_emplace(key, &d);
      byNumber.try_emplace(NumberAndDate{d.porci, d.datvy}, &d);
    }
  }
  // A blank key is never stored, so an invoice without one gets nullptr here and the callers go on
  // to number().
  const BookRow* key(const BookRow& d) const {
    const auto it = byKey.find(trimmed(d.vazkli));
    return it == byKey.end() ? nullptr : it->second;
  }
  const BookRow* number(const BookRow& d) const {
    const auto it = byNumber.find(NumberAndDate{d.porci, d.datvy});
    return it == byNumber.end() ? nullptr : it->second;
  }
  std::unordered_map<std::string, const BookRow*> byKey;
  std::map<NumberAndDate, const BookRow*> byNumber;
};

// Both books must be in the catalogue, since the found entry is dereferenced at once.
const data::TableSpec& bookLayout(Settlement s) { return *data::Catalogue::instance().find(sideOf(s).book); }

// This year's book under its alias, shared and buffered, with its tags.
void openCurrentBook(Session& s, Settlement side) {
  const data::TableSpec& layout = bookLayout(side);
  // Frees the alias first, as the previous year's book may be standing under it.
  s.data().close(layout.alias);
  db::Table& t = s.data().open(data::tableFile(layout, s.firmFolder()), layout.alias, db::OpenMode{.buffered = true});
  data::addCatalogueTags(t, layout, data::customerNumber(s));
  t.goTop();
}

// The previous year's book file of the side, or why there is none.
std::optional<fs::path> previousBook(const std::string& folder, Settlement side, std::string& error) {
  // The error_code overloads report a failed file query as false, so an unreachable folder ends in
  // the error text instead of an exception.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = "Složka minulého roku " + folder + " neexistuje";
    return std::nullopt;
  }
  const fs::path file = db::resolveNoCase(data::tableFile(bookLayout(side), folder));
  if (!fs::is_regular_file(file, ec)) {
    error = "Kniha minulého roku " + file.string() + " neexistuje";
    return std::nullopt;
  }
  return file;
}

}  // namespace

std::optional<PreviousYear> previousYearOf(std::string_view root, std::string_view firmFolder) {
  const std::optional<std::string> previous = paths::previousYearFolder(root, firmFolder);
  const std::optional<int> year = paths::rootYear(root);
  if (!previous || !year) return std::nullopt;
  // The turn is 1 January of the root's own year: a root ending in 2024 gives 1.1.2024, so an
  // invoice issued on 31.12.2023 lies before it.
  return PreviousYear{*previous, Date::ymd(*year, 1, 1)};
}

Decimal unpaidAtTurn(const BookRow& d) { return d.amounts.total() - d.jizuhr; }

bool oldTaken(Settlement s, std::string_view blocks, const BookRow& d) {
  // Both sides need the mark "U" and an empty payment date; the block filter below is skipped for
  // payables and for a blank `blocks`.
  if (trimmed(d.zpupla) != "U" || !d.datzapl.isEmpty()) return false;
  const std::string wanted = text::upper(text::trim(blocks));
  return s == Settlement::Payables || wanted.empty() || occursWithin(d.blok, wanted);
}

// An empty issue date is refused explicitly, so that the comparison with the turn is made only on
// a real date.
bool carriedTaken(Date turn, const BookRow& d) {
  return trimmed(d.zpupla) == "U" && d.datum.isEmpty() && !d.datvy.isEmpty() && d.datvy < turn;
}

void addBack(Settlement s, std::vector<BookRow>& carried, const std::vector<JournalRow>& journal) {
  // Payments are summed per trimmed link key first, so several part payments of one invoice are
  // undone together.
  std::unordered_map<std::string, Decimal> paid;
  for (const JournalRow& r : journal) {
    const bool payment = s == Settlement::Receivables ? beginsWith(r.dal, "311") : beginsWith(r.md, "321");
    if (payment && !trimmed(r.vazkli).empty()) paid[trimmed(r.vazkli)] += r.castka;
  }
  for (BookRow& d : carried) {
    const auto it = paid.find(trimmed(d.vazkli));
    // Payments that cancel out to zero leave the invoice as it is, its payment date included.
    if (it == paid.end() || it->second.isZero()) continue;
    d.datzapl = Date();
    // With a total of 1000, jizuhr 700 and payments of 300, jizuhr becomes 400 and 600 is unpaid;
    // payments of the full 1000 set it to zero.
    d.jizuhr = it->second == d.amounts.total() ? Decimal() : d.jizuhr - it->second;
  }
}

// Each old invoice yields its own row, then either an "FN" row for its match, with an "XX" row if
// the amounts differ, or a single "XX" row when there is no match. `carried` must already have
// been through addBack.
CarryOver compareCarryOver(Settlement s, const std::vector<BookRow>& old, const std::vector<BookRow>& carried) {
  const bool receivables = s == Settlement::Receivables;
  const char* kind = sideOf(s).kind;
  const Twin& texts = twin(s);
  const Lookup lookup(carried);
  CarryOver out;
  for (const BookRow& d : carried) {
    out.totals.newUnpaid += unpaidAtTurn(d);
    // Payables count the carried invoices without a payment date here; receivables instead count
    // the old invoices that found a match, further down.
    if (!receivables && d.datzapl.isEmpty()) ++out.totals.carried;
  }
  // The difference row describes the new invoice but holds both amounts unrounded, old in dncastka
  // and new in docastka.
  const auto difference = [](const BookRow& n, std::string text, const Decimal& was, const Decimal& is) {
    Finding f = invoiceRow("XX", n);
    f.dnpopis = std::move(text);
    f.dncastka = was;
    f.docastka = is;
    return f;
  };
  for (const BookRow& o : old) {
    const Decimal was = unpaidAtTurn(o);
    ++out.totals.old;
    out.totals.oldUnpaid += was;
    Finding row = invoiceRow(kind, o);
    row.dncastka = receivables ? was.round(1) : was;
    out.rows.push_back(std::move(row));
    if (const BookRow* n = lookup.key(o)) {
      const Decimal is = unpaidAtTurn(*n);
      Finding found = invoiceRow("FN", *n);
      found.docastka = receivables ? is.round(1) : is;
      out.rows.push_back(std::move(found));
      // For receivables 100.04 and 100.00 both round to 100.0 and agree; for payables 100.90 and
      // 100.10 both cut to 100 and agree.
      const bool differs = receivables ? was.round(1) != is.round(1) : was.truncate(0) != is.truncate(0);
      std::string text = texts.foundByKey;
      // The marker "*-" in the new invoice's predmet only extends the text; it does not affect
      // whether a difference is reported.
      if (receivables && n->predmet.find("*-") != std::string::npos) text += "=ZÁPOČET";
      if (differs) out.rows.push_back(difference(*n, std::move(text), was, is));
      if (receivables) ++out.totals.carried;
    } else if (const BookRow* n = lookup.number(o)) {
      const Decimal is = unpaidAtTurn(*n);
      Finding found = invoiceRow("FN", *n);
      found.docastka = is;
      out.rows.push_back(std::move(found));
      const bool differs = receivables ? was.round(1).truncate(0) != is.truncate(0) : was != is;
      if (differs) out.rows.push_back(difference(*n, texts.foundByDate, was, is));
      if (receivables) ++out.totals.carried;
    } else {
      Finding missing = invoiceRow("XX", o);
      missing.dnpopis = texts.notFound;
      missing.dncastka = was;
      out.rows.push_back(std::move(missing));
    }
  }
  return out;
}

std::vector<Finding> carriedWithoutCounterpart(Settlement s, const std::vector<BookRow>& old,
                                               const std::vector<BookRow>& carried) {
  const Lookup lookup(old);
  std::vector<Finding> rows;
  for (const BookRow& n : carried) {
    Finding f = invoiceRow(sideOf(s).kind, n);
    f.docastka = unpaidAtTurn(n);
    rows.push_back(f);
    // The plain row is stored as a copy before this test, so `f` can be turned into the "XX" row
    // that follows it.
    if (lookup.key(n) || lookup.number(n)) continue;
    f.dndruhdok = "XX";
    f.dnpopis = kExtraCarried;
    rows.push_back(std::move(f));
  }
  return rows;
}

CarryOverRun runCarryOver(Session& s, Settlement side) {
  CarryOverRun run;
  SharedValues& v = s.values();
  const std::string root = v.text("qroot");
  const std::optional<PreviousYear> previous = previousYearOf(root, s.firmFolder().string());
  if (!previous) {
    run.error = "Ke složce " + root + " nelze určit složku minulého roku";
    return run;
  }
  // Set before the book is looked for, so the path stays in the shared value even when the book is
  // missing; PreviousBookInPlace reads it from there.
  v.set("QQcestas", previous->folder);
  const std::optional<fs::path> file = previousBook(previous->folder, side, run.error);
  if (!file) return run;

  const std::string blocks = v.text("Qciucd");
  const std::string alias = std::string(sideOf(side).book) + "_minuly";
  // The old book gets an alias of its own, such as "odfa_minuly", so this year's book stays open;
  // closing first clears one left from before.
  s.data().close(alias);
  try {
    db::KeepSelection keep(s.data());
    db::Table& book = s.data().open(*file, alias, db::OpenMode{.readOnly = true});
    run.sets.old = readBookWhere(book, [&](const BookRow&) { return true; });
    s.data().close(alias);
  } catch (const db::DbError& e) {
    s.data().close(alias);
    run.error = "Knihu minulého roku " + file->string() + " nelze přečíst: " + e.what();
    return run;
  }
  // The whole old book was read into memory, so the selection runs after the file is closed.
  std::erase_if(run.sets.old, [&](const BookRow& d) { return !oldTaken(side, blocks, d); });

  db::Table& current = s.data().get(sideOf(side).book);
  {
    db::KeepPlace keep(current);
    keep.whole();
    // This first pass keeps rows with the mark and no VAT date; carriedTaken then adds the issue
    // date test against the turn.
    run.sets.carried = readBookWhere(current, [&](const BookRow& d) {
      return trimmed(d.zpupla) == "U" && d.datum.isEmpty();
    });
  }
  std::erase_if(run.sets.carried, [&](const BookRow& d) { return !carriedTaken(previous->turn, d); });
  // Only journal rows with these keys can alter a carried invoice, so the keys limit what is read
  // from `denik`.
  std::unordered_set<std::string> keys;
  for (const BookRow& d : run.sets.carried)
    if (!trimmed(d.vazkli).empty()) keys.insert(trimmed(d.vazkli));
  // Must come before the comparison, and it changes run.sets.carried itself, so the second
  // function also sees the amounts with payments undone.
  addBack(side, run.sets.carried, readJournalOfKeys(s.data().get("denik"), keys));

  run.result = compareCarryOver(side, run.sets.old, run.sets.carried);
  db::Table& list = s.data().get("u2txtch");
  data::saveAll(s, list);
  storeFindings(list, run.result.rows);
  return run;
}

void runCarriedWithoutCounterpart(Session& s, Settlement side, const CarryOverSets& sets) {
  s.values().set("Qucet", std::string(sideOf(side).qucet));
  db::Table& list = s.data().get("u2txtch");
  // Unlike runCarryOver, which appends, this starts from an empty list.
  data::emptyTable(s, list);
  storeFindings(list, carriedWithoutCounterpart(side, sets.old, sets.carried));
}

// Closes this year's book even when no old one was found, and then falls through to restore(), so
// the alias is open again after a failure while error_ keeps the reason.
PreviousBookInPlace::PreviousBookInPlace(Session& s, Settlement side) : s_(s), alias_(sideOf(side).book) {
  const std::optional<fs::path> file = previousBook(std::string(text::trim(s.values().text("QQcestas"))), side, error_);
  db::KeepSelection keep(s.data());
  s.data().close(alias_);
  if (file) {
    // Adding the tags is inside the try as well, so a failure there also brings this year's book
    // back.
    try {
      const data::TableSpec& layout = bookLayout(side);
      db::Table& t = s.data().open(*file, layout.alias, db::OpenMode{.buffered = true});
      data::addCatalogueTags(t, layout, data::customerNumber(s));
      t.goTop();
      return;
    } catch (const std::exception& e) {
      error_ = "Knihu minulého roku " + file->string() + " nelze otevřít: " + e.what();
    }
  }
  restore();
}

void PreviousBookInPlace::restore() {
  if (restored_) return;
  // Set before opening, so if the opening throws, the destructor does not try a second time.
  restored_ = true;
  db::KeepSelection keep(s_.data());
  openCurrentBook(s_, std::string_view(alias_) == "odfa" ? Settlement::Receivables : Settlement::Payables);
}

// Does nothing more when the caller has already called restore().
PreviousBookInPlace::~PreviousBookInPlace() {
  try {
    restore();
  } catch (...) {
    // An unwinding error is already on its way; this year's book is
    // opened again by the next firm opening.
  }
}

}  // namespace obr::checks
