/*
 * Lists each book document followed by the journal rows of its link key, sums those rows and marks
 * the last row written with "XX" when the sum disagrees with the book. The issued side builds its
 * findings in memory and appends them together; the received side writes straight into the list
 * and goes back to mark. Each run ends by saving the list, narrowing it to the marked rows and
 * returning their count. The runs over a filtered book leave that filter set, while the revenue
 * check restores the book's place.
 */
#include "checks/findings_runs.h"

#include <unordered_map>
#include <unordered_set>

#include "checks/check_rules.h"
#include "checks/reconciliation.h"
#include "data/saving.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::checks {

namespace {

// The first three characters of an account followed by ";" occur within
// the groups: an empty account passes too.
bool inGroups(std::string_view account, std::string_view groups) {
  return occursWithin(std::string(account.substr(0, 3)) + ";", groups);
}

using Row = Finding;

// Remembers the record number of the latest row, so that a mark can be set once the sum is known.
// At least one row must be added before marking.
class FindingsWriter {
 public:
  explicit FindingsWriter(db::Table& t) : t_(t) {}
  void add(const Row& r) {
    t_.appendBlank();
    const auto put = [this](const char* f, const std::string& v) { t_.set(f, db::Value(v)); };
    put("dnpopis", r.dnpopis);
    put("dnvazkli", r.dnvazkli);
    put("dndruhdok", r.dndruhdok);
    put("dncisdokl", r.dncisdokl);
    put("dnblok", r.dnblok);
    put("dnmd", r.dnmd);
    put("dndal", r.dndal);
    t_.set("dndatum", db::Value(r.dndatum));
    // An amount that was not given leaves the field as the blank row has it.
    if (r.dncastka) t_.set("dncastka", db::Value(*r.dncastka));
    if (r.docastka) t_.set("docastka", db::Value(*r.docastka));
    last_ = t_.recno();
  }
  // Rewrites the last row written.
  void mark(const std::string& number, const Decimal& amount) {
    t_.go(last_);
    t_.set("dndruhdok", db::Value(std::string("XX")));
    t_.set("dncisdokl", db::Value(number));
    t_.set("dncastka", db::Value(amount));
  }

 private:
  db::Table& t_;
  std::int64_t last_ = 0;
};

// The map points into `journal`, which must outlive it unchanged. Rows without a date are left
// out, and rows with an empty link key are gathered under the empty key.
std::unordered_map<std::string, std::vector<const JournalRow*>> byKey(const std::vector<JournalRow>& journal,
                                                                    Date from, Date to) {
  std::unordered_map<std::string, std::vector<const JournalRow*>> keys;
  for (const JournalRow& r : journal)
    if (inRange(r.datum, from, to) && !r.datum.isEmpty()) keys[r.vazkli].push_back(&r);
  return keys;
}

Row documentRow(const BookRow& d, std::string kind, Decimal amount) {
  Row r;
  r.dnpopis = d.predmet;
  r.dnvazkli = d.vazkli;
  r.dndruhdok = std::move(kind);
  r.dndatum = d.datum;
  r.dncastka = amount;
  r.dncisdokl = std::to_string(d.porci);
  r.dnblok = std::string(text::trim(d.blok));
  return r;
}

// The amount goes into `docastka` and `dncastka` stays unset, leaving room for the document's
// amount if this row is marked later.
Row postingRow(const JournalRow& j) {
  Row r;
  r.dnpopis = j.popis;
  r.dnvazkli = j.vazkli;
  r.dnmd = j.md;
  r.dndal = j.dal;
  r.docastka = j.castka;
  r.dndatum = j.datum;
  return r;
}

// The filter outlives this call, so it captures the field numbers and dates by value.
void limitBook(db::Table& book, Date from, Date to, bool invoicesOnly) {
  const int datum = book.field("datum"), zpupla = book.field("zpupla");
  book.setFilter([=](const db::Row& r) {
    return inRange(r.date(datum), from, to) && (!invoicesOnly || text::trim(r.text(zpupla)) == "U");
  });
  book.goTop();
}

std::size_t finish(Session& s, db::Table& t) {
  data::saveAll(s, t);
  const int kind = t.field("dndruhdok");
  t.setFilter([kind](const db::Row& r) { return markedFinding(r.text(kind)); });
  const std::size_t marked = t.countVisible();
  t.goTop();
  return marked;
}

}  // namespace

bool markedFinding(std::string_view dndruhdok) { return text::trim(dndruhdok).substr(0, 2) == "XX"; }

// With bases of 1000 and 500 and postings of 1000 and 400, k is 1400 against 1500: the second
// posting row becomes "XX" with the document's number and 1500, and keeps 400 in `docastka`.
std::vector<Finding> revenueFindings(const std::vector<BookRow>& documents, const std::vector<JournalRow>& journal,
                                     Date from, Date to, RevenueRules rules) {
  const auto keys = byKey(journal, from, to);
  const auto revenue = [rules](const JournalRow& j) {
    // An empty debit account passes here through inGroups; the strict rule below refuses it.
    if (rules.lenient) return !agrees(j.dal, "343.20") && inGroups(j.md, kIssuedGroups);
    return !beginsWith(j.dal, "343.20") && !text::trim(j.md).empty() && inGroups(j.md, kIssuedGroups);
  };
  std::vector<Finding> out;
  for (const BookRow& d : documents) {
    const DocumentAmounts& a = d.amounts;
    const Decimal bases = a.castka23 + a.castka5 + a.castka + a.castkan;
    const bool cash = text::trim(d.zpupla) == "H";
    out.push_back(documentRow(d, cash ? "HV" : "FO", bases));
    // Under the strict rules a document with a blank link key is listed but gets no postings; the
    // lenient rules look up even an empty key.
    if (!rules.lenient && text::trim(d.vazkli).empty()) continue;
    Decimal k;
    std::size_t written = 0;
    if (auto it = keys.find(d.vazkli); it != keys.end()) {
      for (const JournalRow* j : it->second) {
        if (!revenue(*j)) continue;
        out.push_back(postingRow(*j));
        k += j->castka;
        ++written;
      }
    }
    // The count guards `out.back()`: it is a posting row only if one was written, and a document
    // without postings stays unmarked. With `markExempt` a nonzero `castka` marks the document
    // even when the sums agree.
    if (written > 0 && (k != bases || (rules.markExempt && !a.castka.isZero()))) {
      Finding& last = out.back();
      last.dndruhdok = "XX";
      last.dncisdokl = std::to_string(d.porci);
      last.dncastka = bases;
    }
  }
  return out;
}

std::size_t runIssuedFindings(Session& s, Date from, Date to) {
  db::Table& t = s.data().get("u2txtch");
  t.clearFilter();
  const std::vector<JournalRow> journal = readJournal(s.data().get("denik"));
  db::Table& odfa = s.data().get("odfa");
  limitBook(odfa, from, to, false);
  const std::vector<BookRow> book = readBookAsShown(odfa);
  s.values().set("Qretez", kIssuedGroups);
  appendFindings(s, t, revenueFindings(book, journal, from, to, {.lenient = true, .markExempt = true}));
  return finish(s, t);
}

std::size_t runRevenueCheck(Session& s, Date from, Date to, bool markExempt) {
  db::Table& t = s.data().get("u2txtch");
  t.clearFilter();
  db::Table& odfa = s.data().get("odfa");
  std::vector<BookRow> book;
  {
    db::KeepPlace keep(odfa);
    keep.whole();
    book = readBookWhere(odfa, [&](const BookRow& d) { return !d.datum.isEmpty() && inRange(d.datum, from, to); });
  }
  // The book is read first so that the journal can be limited to its keys. Blank keys are left out
  // because the strict rules never look them up.
  std::unordered_set<std::string> keys;
  for (const BookRow& d : book)
    if (!text::trim(d.vazkli).empty()) keys.insert(d.vazkli);
  const std::vector<JournalRow> journal = readJournalOfKeys(s.data().get("denik"), keys);
  s.values().set("Qretez", kIssuedGroups);
  appendFindings(s, t, revenueFindings(book, journal, from, to, {.lenient = false, .markExempt = markExempt}));
  return finish(s, t);
}

// The list is not emptied, so marked rows it already held are counted too.
std::size_t runReceivedFindings(Session& s, Date from, Date to) {
  db::Table& t = s.data().get("u2txtch");
  t.clearFilter();
  const std::vector<JournalRow> journal = readJournal(s.data().get("denik"));
  db::Table& dofa = s.data().get("dofa");
  limitBook(dofa, from, to, true);
  const std::vector<BookRow> book = readBookAsShown(dofa);
  const auto keys = byKey(journal, from, to);
  s.values().set("Qretez", kReceivedGroups);
  FindingsWriter out(t);
  for (const BookRow& d : book) {
    const Decimal full = d.amounts.total();
    const Decimal open = full - d.jizuhr;
    out.add(documentRow(d, "FD", full));
    Decimal k;
    if (auto it = keys.find(d.vazkli); it != keys.end()) {
      for (const JournalRow* j : it->second) {
        // The debit side is tested first, so a row with both accounts in the groups is subtracted.
        const bool debit = inGroups(j->md, kReceivedGroups);
        if (!debit && !inGroups(j->dal, kReceivedGroups)) continue;
        out.add(postingRow(*j));
        k += debit ? -j->castka : j->castka;
      }
    }
    // Without a payment date the postings must equal the open amount: 1000 less `jizuhr` 300 is
    // 700, matched by a credit of 1000 and a debit of 300. With a payment date they must cancel to
    // zero.
    const bool differs = d.datzapl.isEmpty() ? k != open : !k.isZero();
    // When no posting was written, the row marked is the document row itself, and its full amount
    // is replaced by the open one.
    if (differs) out.mark(std::to_string(d.porci), open);
  }
  return finish(s, t);
}

}  // namespace obr::checks
