/*
 * Works on the cash documents held in the books "dofa" and "odfa", where a row counts as cash when
 * its `zpupla` is "H". The list and search part turns the shared session values (centre, block,
 * VAT kind, and the search packed into `qf3`) into row predicates, so those values must be set
 * before a list is composed. The numbering part scans a book for the next or first free number of
 * a block, which adding and issuing put into a new row together with a link key. That key,
 * `vazkli`, later ties the book row to its invoice header and lines when a document is reopened.
 * The voucher part empties a work table and refills it with copied rows and computed totals.
 */
#include "cash/documents/cash_documents.h"

#include <algorithm>
#include <vector>

#include "codelists/price_list.h"
#include "data/open.h"
#include "invoices/issued/printable.h"
#include "invoices/issued/register_page.h"
#include "runtime/amount_words.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/row.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
// Rounds to a whole number; a value that does not fit 64 bits becomes 0, so it behaves like a
// missing number.
long long whole(const Decimal& d) { return d.round(0).toInt64().value_or(0); }
bool cashRow(const db::Row& r, int zpupla) { return text::trim(r.raw(zpupla)) == "H"; }

// A negative index stands for a column the book lacks. It reads as blank here and as zero in
// `numberOf`, so one condition can serve books with different columns.
std::string_view rawOf(const db::Row& r, int f) { return f < 0 ? std::string_view() : r.raw(f); }
Decimal numberOf(const db::Row& r, int f) { return f < 0 ? Decimal(0) : r.number(f); }

// The fields `voucherTotal` adds up. The duty field `dclo` is kept apart because it counts only on
// request.
constexpr const char* kAmounts[] = {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"};

// The quick search as `qf3` carries it: "HLEDAT", the dates, the amount,
// the number and the subject text, separated by tabs (the text last, so
// whatever it holds comes back whole).
constexpr std::string_view kSearchTag = "HLEDAT";

struct BoundSearch {
  Date from, to;
  Decimal amount;
  long long number = 0;
  std::string text;  // upper case
};

// Packs a date into eight digits, 5 March 2024 as 2024 * 10000 + 3 * 100 + 5 = 20240305; an empty
// date becomes "-" so that its place between the tabs is still filled.
std::string dateKey(Date d) { return d.isEmpty() ? std::string("-") : std::to_string(d.year() * 10000 + d.month() * 100 + d.day()); }
// The reverse of `dateKey`: 20240305 gives 20240305 / 10000 = 2024, then 202403 % 100 = 3, then
// 20240305 % 100 = 5. A key that is not eight characters long gives an empty date.
Date dateOfKey(const std::string& k) {
  if (k == "-" || k.size() != 8) return Date();
  const int n = std::atoi(k.c_str());
  return Date::ymd(n / 10000, n / 100 % 100, n % 100);
}

// Cuts at no more than `parts` - 1 tabs, so the last piece keeps any further tabs it contains.
// With too few tabs the result is shorter than `parts`, which `searchOf` takes as no search.
std::vector<std::string> splitTabs(std::string_view s, std::size_t parts) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (out.size() + 1 < parts) {
    const std::size_t tab = s.find('\t', at);
    if (tab == std::string_view::npos) break;
    out.emplace_back(s.substr(at, tab - at));
    at = tab + 1;
  }
  out.emplace_back(s.substr(at));
  return out;
}

// Unpacks what `composeCashSearch` wrote. A missing `qf3`, another tag or fewer than six pieces
// means no search is bound. An unreadable amount or number becomes 0, which `meets` treats as not
// asked for.
std::optional<BoundSearch> searchOf(const SharedValues& v) {
  if (!v.exists("qf3")) return std::nullopt;
  const std::string named = v.text("qf3");
  if (!startsWith(named, kSearchTag)) return std::nullopt;
  const std::vector<std::string> p = splitTabs(named, 6);
  if (p.size() != 6) return std::nullopt;
  BoundSearch b;
  b.from = dateOfKey(p[1]);
  b.to = dateOfKey(p[2]);
  b.amount = Decimal::parse(p[3]).value_or(Decimal(0));
  b.number = std::atoll(p[4].c_str());
  b.text = p[5];
  return b;
}

std::string textOf(const SharedValues& v, std::string_view name) { return v.exists(name) ? v.text(name) : std::string(); }

int intOf(const SharedValues& v, std::string_view name) {
  return v.exists(name) ? static_cast<int>(v.number(name).toInt64().value_or(0)) : 0;
}

// Gives an empty text for an absent table, a table standing past its end or an unknown column, so
// callers can copy optional settings without checking first.
std::string tableText(const db::Table* t, const char* field) {
  if (!t || t->eof() || t->structure().indexOf(field) < 0) return std::string();
  return t->text(field);
}

}  // namespace

const char* bookOf(CashPage page) { return page == CashPage::Received ? "dofa" : "odfa"; }

// ---- the list condition -------------------------------------------------------------------

bool blockListed(std::string_view storedBlock, std::string_view chosen) {
  // A blank choice lists every block. A choice beginning with "1" takes whatever does not begin
  // with "2", so rows with a blank block or block "3" appear under it as well; other choices
  // compare by prefix, "2" accepting "21".
  const std::string_view wanted = text::trim(chosen);
  const std::string_view blok = text::trim(storedBlock);
  if (wanted.empty()) return true;
  if (startsWith(wanted, "1")) return !startsWith(blok, "2");
  return startsWith(blok, wanted);
}

std::string centrePattern(std::string_view entry) {
  const std::string_view e = text::trim(entry);
  // Only the first four characters are searched for an asterisk. The single space returned
  // otherwise is trimmed to nothing by `conditionOf`, and an empty pattern makes `meets` compare
  // the centre by prefix.
  if (e.substr(0, 4).find('*') == std::string_view::npos) return " ";
  return std::string(e.substr(0, 4));
}

bool meetsCentrePattern(std::string_view centre, std::string_view pattern) {
  // Compares position by position over at most four characters. For the pattern "1*3", "123" and
  // "1234" pass, since characters after the pattern are ignored, while "12" fails because its
  // third position is missing.
  for (std::size_t i = 0; i < pattern.size() && i < 4; ++i) {
    if (pattern[i] == '*') continue;
    if (i >= centre.size() || centre[i] != pattern[i]) return false;
  }
  return true;
}

ListControls listControls(const SharedValues& v) {
  ListControls c;
  c.block = !trimmed(textOf(v, "qblok")).empty();
  c.centre = !trimmed(textOf(v, "qstre")).empty();
  c.vat = !trimmed(textOf(v, "qdphroz")).empty();
  return c;
}

namespace {

// What a list condition compares, as the shared values hold it at one moment.
struct CashCondition {
  std::string centre, pattern, block, kind;
  std::optional<BoundSearch> search;
};
CashCondition conditionOf(const SharedValues& v) {
  return {trimmed(textOf(v, "qstre")), trimmed(textOf(v, "qstrefil")), trimmed(textOf(v, "qblok")),
          trimmed(textOf(v, "qdphroz")), searchOf(v)};
}

// The fields of a book the condition reads.
struct CashFields {
  int zpupla, stredisko, blok, dphrozli, datvy, predmet, porci;
  std::vector<int> searched;
  // Looks the columns up once per list instead of once per row. The positions belong to the
  // structure passed in, so the predicate may only be given rows of that same book.
  explicit CashFields(const db::Structure& book)
      : zpupla(book.indexOf("zpupla")), stredisko(book.indexOf("stredisko")), blok(book.indexOf("blok")),
        dphrozli(book.indexOf("dphrozli")), datvy(book.indexOf("datvy")), predmet(book.indexOf("predmet")),
        porci(book.indexOf("porci")) {
    for (const char* a : {"castka23", "castka5", "castka", "dandph23", "dandph5"}) searched.push_back(book.indexOf(a));
  }
};

// The one test behind both list predicates. Each part of the condition that is blank or zero is
// skipped, and the remaining ones must hold together.
bool meets(const CashCondition& c, const CashFields& f, const db::Row& r) {
  if (text::trim(rawOf(r, f.zpupla)) != "H") return false;
  if (!c.centre.empty()) {
    const std::string_view stored = rawOf(r, f.stredisko);
    // The pattern is matched against the untrimmed field because its positions count; the prefix
    // comparison trims first. A pattern has an effect only while a centre is chosen too.
    if (!c.pattern.empty() ? !meetsCentrePattern(stored, c.pattern) : !startsWith(text::trim(stored), c.centre))
      return false;
  }
  if (!blockListed(rawOf(r, f.blok), c.block)) return false;
  if (!c.kind.empty() && trimmed(rawOf(r, f.dphrozli)) != c.kind) return false;
  if (const std::optional<BoundSearch>& search = c.search) {
    const Date d = f.datvy < 0 ? Date() : r.date(f.datvy);
    // Both ends of the date range belong to it.
    if (d < search->from || d > search->to) return false;
    // The search text was put in upper case when it was composed, so the subject has to be raised
    // too for the case not to matter.
    if (!search->text.empty() && text::upper(r.text(f.predmet)).find(search->text) == std::string::npos) return false;
    // The amount sought is compared with the sum of the searched fields, not with each one: a row
    // with 100.00 in `castka23` and 21.00 in `dandph23` is found by 121.00.
    if (!search->amount.isZero()) {
      Decimal sum;
      for (int a : f.searched) sum += numberOf(r, a);
      if (sum != search->amount) return false;
    }
    if (search->number != 0 && whole(numberOf(r, f.porci)) != search->number) return false;
  }
  return true;
}

}  // namespace

void describeCashList(SharedValues& v) {
  // The text is built from the same condition the predicates use, but it only describes the list;
  // rows are chosen by `meets`. A bound search therefore appears just as the word "hledat",
  // without its values.
  const CashCondition c = conditionOf(v);
  std::string described = "zpupla='H'";
  if (!c.centre.empty())
    described += c.pattern.empty() ? " AND stredisko='" + c.centre + "*'" : " AND stredisko LIKE '" + c.pattern + "'";
  if (!c.block.empty()) described += startsWith(c.block, "1") ? " AND blok<>'2'" : " AND blok='" + c.block + "*'";
  if (!c.kind.empty()) described += " AND dphrozli='" + c.kind + "'";
  if (c.search) described += " AND hledat";
  v.set("qblstrfil", described);
  v.set("qcheckdph", c.kind.empty() ? 0 : 1);
}

// The predicate holds a copy of the condition, so later changes to the shared values do not touch
// the list until it is composed again.
db::Predicate composeCashList(SharedValues& v, const db::Structure& book) {
  describeCashList(v);
  return [c = conditionOf(v), f = CashFields(book)](const db::Row& r) { return meets(c, f, r); };
}

// Here the condition is read again for each row, so the list follows the shared values as they
// change. The predicate keeps a reference to `v`, which must outlive it. The description in
// `qblstrfil` is still written only once, at this call.
db::Predicate liveCashList(SharedValues& v, const db::Structure& book) {
  describeCashList(v);
  return [&v, f = CashFields(book)](const db::Row& r) { return meets(conditionOf(v), f, r); };
}

// Walks forward in the table's current order while the block stays the same and each number is one
// higher than the last. From 5 in the run 5, 6, 8 it stops on 8, the first row after the gap.
void goToNumberGap(db::Table& book) {
  if (book.eof()) return;
  const int blok = book.field("blok"), porci = book.field("porci");
  std::string block = trimmed(book.text("blok"));
  long long number = whole(book.number("porci"));
  std::int64_t last = book.recno();
  while (book.skip(1) && !book.eof()) {
    const db::Row r = book.row();
    const std::string b = trimmed(r.raw(blok));
    const long long n = whole(r.number(porci));
    // Returning here leaves the book on the row that broke the run, which is the place wanted.
    if (b != block || n != number + 1) return;
    block = b;
    number = n;
    last = book.recno();
  }
  // No gap was found and the last skip ran past the end, so the book goes back to the last row of
  // the run.
  book.go(last);
}

// ---- the quick search --------------------------------------------------------------------------

void resetCashSearch(SharedValues& v) {
  // Without its tag, `qf3` no longer binds a search. Blanking `qstre` below also lifts the centre
  // condition, so the list widens in both respects once it is composed again.
  v.set("qf3", std::string());
  v.set("qstre", std::string(5, ' '));
  for (const char* n : {"qvarsy", "qvarsyv"}) v.set(n, std::string(10, ' '));
  for (const char* n : {"qretez", "qretezv"}) v.set(n, std::string(30, ' '));
  v.set("qporci", Decimal(0));
  v.set("qcastka", Decimal(0));
}

void clearCashSearch(SharedValues& v) {
  resetCashSearch(v);
  // Beyond the reset, this clears the start date; the end date `datdo` keeps its value.
  v.set("qciucd", std::string(10, ' '));
  v.set("datod", Date());
}

Date latestIssue(db::Table& book, std::string_view block) {
  db::KeepPlace keep(book);
  keep.whole();
  const int zpupla = book.field("zpupla"), blok = book.field("blok"), datvy = book.field("datvy");
  Date latest;
  // The blocks the list shows for the choice: a blank one every block.
  book.scan([&](db::Table& t) {
    const db::Row r = t.row();
    // The result stays an empty date when no cash row of the chosen blocks has an issue date.
    if (cashRow(r, zpupla) && blockListed(r.raw(blok), block) && r.date(datvy) > latest) latest = r.date(datvy);
  });
  return latest;
}

// Packs the entered values into the six tab-separated pieces `searchOf` expects, in the same
// order; both functions must change together. The text goes last because it is the only piece that
// may itself contain a tab. Call this before `composeCashList`, which copies the search as it
// stands.
void composeCashSearch(SharedValues& v) {
  const std::string text = text::upper(trimmed(textOf(v, "qretez")));
  v.set("qretezv", text);
  v.set("qf3", std::string(kSearchTag) + "\t" + dateKey(v.date("datod")) + "\t" + dateKey(v.date("datdo")) + "\t" +
                   v.number("qcastka").format(2, false) + "\t" + std::to_string(whole(v.number("qporci"))) + "\t" +
                   text);
}

bool cashSearchNarrows(const SharedValues& v) {
  // Dates do not count as narrowing, since a search by the date range alone leaves these values
  // zero or blank.
  return !v.number("qporci").isZero() || !v.number("qcastka").isZero() || !trimmed(textOf(v, "qretez")).empty() ||
         !trimmed(textOf(v, "qvarsy")).empty();
}

// ---- adding --------------------------------------------------------------------------------------

long long nextAddedNumber(db::Table& book, std::string_view block) {
  db::KeepPlace keep(book);
  keep.whole();
  const int zpupla = book.field("zpupla"), blok = book.field("blok"), porci = book.field("porci");
  const std::string chosen = trimmed(block);
  long long highest = 0;
  book.scan([&](db::Table& t) {
    const db::Row r = t.row();
    // The block is compared by prefix here: choosing "1" also counts numbers in "12", and a blank
    // choice spans the cash rows of every block. With no matching row the first number is 1.
    if (cashRow(r, zpupla) && startsWith(text::trim(r.raw(blok)), chosen))
      highest = std::max(highest, whole(r.number(porci)));
  });
  return highest + 1;
}

// Builds the accounts in two layers: first the row of the document kind in `doklady`, then, when
// `blockAccounts` is set, the accounts of the block in `bloky` over them. If either table or row
// is absent, its layer is simply left out.
PostingDefaults postingDefaults(Session& s, CashPage page, std::string_view block, bool blockAccounts) {
  PostingDefaults d;
  const bool received = page == CashPage::Received;
  const std::string kind = received ? "HP" : "HV";
  if (db::Table* doklady = s.data().find("doklady")) {
    db::KeepPlace keep(*doklady);
    keep.whole();
    const int f = doklady->field("druh");
    if (doklady->locate([&](const db::Row& r) { return text::upper(trimmed(r.raw(f))) == kind; })) {
      d.clearing = trimmed(doklady->text("pucprac"));
      d.debit = doklady->text("pmd");
      d.credit = doklady->text("pdal");
      d.vatDebit = doklady->text("pmddph");
      d.vatCredit = doklady->text("pdaldph");
    }
  }
  // The clearing account must not stay blank, so this one stands in when the document kind gives
  // none.
  if (d.clearing.empty()) d.clearing = "395.00";
  if (!blockAccounts) return d;
  if (db::Table* bloky = s.data().find("bloky")) {
    const int f = bloky->field("blok");
    const std::string wanted = trimmed(block);
    bloky->clearFilter();
    // The stored block has to begin with the chosen one, so a blank choice takes the first row.
    // `bloky` is left standing on the row found, with its filter cleared.
    if (bloky->locate([&](const db::Row& r) { return startsWith(text::trim(r.raw(f)), wanted); })) {
      // A blank block account leaves the value from `doklady` in place. The trimmed text serves
      // only for this test; the field is copied with its padding.
      auto take = [&](std::string& into, const char* field) {
        if (const std::string a = trimmed(bloky->text(field)); !a.empty()) into = bloky->text(field);
      };
      // Some block accounts serve two sides: `zavimp` gives both the credit and the VAT credit of
      // a received document, `pohimp` both the debit and the VAT debit of an issued one.
      take(d.debit, received ? "nakimp" : "pohimp");
      take(d.credit, received ? "zavimp" : "vynimp");
      take(d.vatDebit, received ? "dpnimp" : "pohimp");
      take(d.vatCredit, received ? "zavimp" : "dpvimp");
    }
  }
  return d;
}

// Publishes the posting defaults for the form, then appends and fills the new row. No commit is
// made here, so storing the row remains a later step.
NewCashDocument appendCashDocument(Session& s, CashPage page, bool blockAccounts) {
  SharedValues& v = s.values();
  const bool received = page == CashPage::Received;
  const std::string block = trimmed(textOf(v, "qblok"));
  v.set("qpridej", true);
  v.set("qdruhdokl", std::string(received ? "HP" : "HV"));
  v.set("qucel1", std::string(received ? "DPH na vstupu" : "DPH na výstupu"));
  const PostingDefaults d = postingDefaults(s, page, block, blockAccounts);
  v.set("qpracuc", d.clearing);
  v.set("qmd", d.debit);
  v.set("qdal", d.credit);
  v.set("Qgmd", d.vatDebit);
  v.set("Qgdal", d.vatCredit);

  db::Table& book = s.data().get(bookOf(page));
  NewCashDocument out;
  out.number = nextAddedNumber(book, block);
  const Date today = s.today();
  book.appendBlank();
  book.set("porci", Decimal(out.number));
  book.set("stredisko", trimmed(textOf(v, "qstre")));
  book.set("blok", block);
  for (const char* f : {"datum", "datzapl", "datvy", "datspl"}) book.set(f, today);
  book.set("zpupla", std::string("H"));
  // The key is made from the block as the row returns it plus the number, so `blok` must be set
  // before this line.
  out.linkKey = VAZKLIC(s, db::Value(book.text("blok") + std::to_string(out.number)));
  book.set("vazkli", out.linkKey);
  v.set("qcisdokl", numberText(Decimal(out.number), 6));
  return out;
}

void prepareCashCorrection(Session& s, CashPage page) {
  SharedValues& v = s.values();
  db::Table& book = s.data().get(bookOf(page));
  v.set("qpridej", false);
  v.set("qdruhdokl", std::string(page == CashPage::Received ? "HP" : "HV"));
  // On an empty book or past its end there is no row to take from, and the block and VAT kind
  // chosen earlier stay as they are.
  if (book.eof()) return;
  v.set("qblok", book.text("blok"));
  v.set("qdphroz", book.text("dphrozli"));
}

// ---- issuing --------------------------------------------------------------------------------------

long long issuedNumberBase(db::Table& odfa, std::string_view block, int numbering) {
  db::KeepPlace keep(odfa);
  keep.whole();
  const int zpupla = odfa.field("zpupla"), blok = odfa.field("blok"), porci = odfa.field("porci");
  const std::string chosen = trimmed(block);
  // Numbering 1 continues from the document entered last, even when an older one has a higher
  // number: after 12 and then 7 it proposes 8. Other settings continue from the highest, here 13.
  if (numbering == 1) {
    // The block's last document in entry order.
    for (bool ok = odfa.goBottom(); ok; ok = odfa.skip(-1)) {
      const db::Row r = odfa.row();
      if (cashRow(r, zpupla) && trimmed(r.raw(blok)) == chosen) return whole(r.number(porci)) + 1;
    }
    return 1;
  }
  long long highest = 0;
  // Block "M" skips the scan and so starts from 1, which lets `freeIssuedNumber` fill the first
  // gap: with 1, 2 and 4 held it gets 3.
  if (chosen != "M")
    odfa.scan([&](db::Table& t) {
      const db::Row r = t.row();
      if (cashRow(r, zpupla) && trimmed(r.raw(blok)) == chosen) highest = std::max(highest, whole(r.number(porci)));
    });
  return highest + 1;
}

// Returns the first number from `from` upward that no cash row of exactly this block holds; a
// start below 1 is raised to 1.
long long freeIssuedNumber(db::Table& odfa, std::string_view block, long long from) {
  db::KeepPlace keep(odfa);
  keep.whole();
  const int zpupla = odfa.field("zpupla"), blok = odfa.field("blok"), porci = odfa.field("porci");
  const std::string chosen = trimmed(block);
  std::vector<long long> held;
  odfa.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (cashRow(r, zpupla) && trimmed(r.raw(blok)) == chosen) held.push_back(whole(r.number(porci)));
  });
  // Sorting lets one pass suffice. Starting at 3 with 1, 3, 3, 4, 6 held, n goes to 4 at the first
  // 3, ignores the second, goes to 5 at 4, and 6 no longer matches, so 5 is returned.
  std::sort(held.begin(), held.end());
  long long n = std::max(from, 1LL);
  for (long long h : held)
    if (h == n) ++n;
  return n;
}

// Stores the book row first, under the file lock, and only then prepares the line table and the
// invoice header. When the lock or the store fails it returns with a message before any header is
// appended; `ok` becomes true only at the very end.
IssueStart startIssuedCashDocument(Session& s) {
  SharedValues& v = s.values();
  IssueStart out;
  v.set("Qsave", true);
  const std::string block = textOf(v, "qblok");
  db::Table& odfa = s.data().get("odfa");
  db::Table& bloky = s.data().get("bloky");
  const Date today = s.today();
  {
    // The lock lives until the closing brace of this block, past the commit, and is no longer held
    // while the header is filled.
    const FileLock lock(odfa);
    if (!lock.locked()) {
      out.message = kCashBookBusy;
      return out;
    }
    // Drawn and stored in one lock: nobody takes the number in between.
    const long long n = freeIssuedNumber(odfa, block, issuedNumberBase(odfa, block, intOf(v, "Qprcifak")));
    odfa.appendBlank();
    odfa.set("porci", Decimal(n));
    odfa.set("stredisko", trimmed(textOf(v, "qstre")));
    odfa.set("blok", trimmed(block));
    odfa.set("datum", today);
    odfa.set("datvy", today);
    odfa.set("zpupla", std::string("H"));
    out.linkKey = VAZKLIC(s, db::Value(odfa.text("blok") + std::to_string(n)));
    odfa.set("vazkli", out.linkKey);
    db::CommitGroup group{odfa};
    const db::CommitResult r = invoices::commitTogether(group);
    if (!r.ok) {
      out.message = kCashNotStarted + (r.message.empty() ? std::string() : ": " + r.message);
      return out;
    }
    out.number = n;
  }
  v.set("qcisdokl", std::to_string(out.number));
  codelists::makeLineTable(s);
  codelists::publishRecapitulation(v, codelists::Recapitulation{});

  db::Table* faparam = s.data().find("faparam");
  if (faparam) {
    const int f = faparam->field("jazyk");
    faparam->clearFilter();
    // Prefers the parameter row for language "C" and otherwise takes the first row; the presets
    // copied below come from whichever row the table then stands on.
    if (!faparam->locate([&](const db::Row& r) { return trimmed(r.raw(f)) == "C"; })) faparam->goTop();
  }
  db::Table& faktury = s.data().get("faktury");
  faktury.appendBlank();
  faktury.set("porcislo", Decimal(out.number));
  faktury.set("datum", today);
  faktury.set("datvy", today);
  // The header gets the same key as the book row; `prepareCashReissue` finds the header by it.
  faktury.set("vazkli", out.linkKey);
  faktury.set("datspl", today);
  // `vblok` and `vrok` are read from the row `bloky` currently stands on. Nothing here moves that
  // table, so it must already be on the chosen block's row.
  faktury.set("cisfak", invoices::printedInvoiceNumber(intOf(v, "Qcifakbl"), tableText(&bloky, "vblok"),
                                                       tableText(&bloky, "vrok"), out.number, today, textOf(v, "qblok")));
  faktury.set("formau", std::string("Hotově   "));
  struct Copy {
    const char* header;
    const char* source;
  };
  static constexpr Copy kPresets[] = {{"kons", "pmksmbl"},       {"objedn", "pmobjedn1"},   {"podminky", "pmpodminky"},
                                      {"zp_dopr", "pmzp_dopr1"}, {"zp_dopr1", "pmzp_dopr2"}, {"zakazka", "pmzakazka"}};
  for (const Copy& c : kPresets) faktury.set(c.header, tableText(faparam, c.source));
  static constexpr Copy kFirm[] = {{"u_ico", "qico"},     {"u_dico", "qdico"}, {"u_firma1", "qfirma"},
                                   {"u_firma2", "qjmeno"}, {"u_ulice", "qulice"}, {"u_obec", "qobec"},
                                   {"u_psc", "qpsc"}};
  // Each of the firm's details is cut to 40 characters before it goes into the header.
  for (const Copy& c : kFirm) faktury.set(c.header, text::left(textOf(v, c.source), 40));
  db::Table* bucty = s.data().find("bucty");
  faktury.set("b_ucet", tableText(bucty, "ubucet"));
  faktury.set("b_ustav", tableText(bucty, "ubanka"));
  v.set("qbucty", tableText(bucty, "ubucet"));
  v.set("qnavrat", false);

  if (faparam && !faparam->eof()) {
    faparam->set("pmmena", std::string("Kč"));
    faparam->set("pmmj", std::string("Kč"));
    db::Table* was = s.data().selected();
    // `TUPDATE` is not told which table to work on, so `faparam` is selected around the call and
    // the previous selection put back afterwards.
    s.data().select("faparam");
    TUPDATE(s, 1);
    if (was) s.data().select(was->alias());
  }
  s.data().select("odfa");
  out.ok = true;
  return out;
}

// Reopens the document `odfa` stands on: finds its header by the link key and copies its stored
// lines into a fresh line table, so that editing starts from copies and not from the rows in
// `faktury2`.
void prepareCashReissue(Session& s) {
  SharedValues& v = s.values();
  db::Table& odfa = s.data().get("odfa");
  v.set("Qsave", false);
  // The centre and block are remembered as they were before editing, apart from `qstre` and
  // `qblok`, which are not changed here.
  v.set("qstreo", odfa.text("stredisko"));
  v.set("qbloko", odfa.text("blok"));
  v.set("qdphroz", odfa.text("dphrozli"));
  const std::string key = trimmed(odfa.text("vazkli"));
  db::Table& fsoub = codelists::makeLineTable(s);
  db::Table& faktury = s.data().get("faktury");
  faktury.clearFilter();
  faktury.setOrder("vazkli");
  const int fKey = faktury.field("vazkli");
  // A blank key is ruled out first, because it would match any header whose own key is blank.
  if (key.empty() || !faktury.locate([&](const db::Row& r) { return trimmed(r.raw(fKey)) == key; })) {
    // Stepping past the last row leaves no current header, so another document's header is not
    // taken for this one.
    faktury.goBottom();
    if (!faktury.eof()) faktury.skip(1);
  }
  v.set("qbucty", tableText(s.data().find("bucty"), "ubucet"));

  db::Table& lines = s.data().get("faktury2");
  lines.clearFilter();
  lines.setOrder("");
  const db::Structure& layout = lines.structure();
  std::vector<std::vector<db::Value>> copies;
  const int lKey = lines.field("vazkli");
  lines.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (key.empty() || trimmed(r.raw(lKey)) != key) return;
    std::vector<db::Value> row;
    // System fields leave an empty value in their place, so that position i in the copy still
    // matches field i of the layout in the loop below.
    for (int i = 0; i < layout.fieldCount(); ++i) row.push_back(layout.field(i).system ? db::Value() : r.get(i));
    copies.push_back(std::move(row));
  });
  if (lines.hasTag("vazkli")) lines.setOrder("vazkli");
  for (const auto& row : copies) {
    fsoub.appendBlank();
    for (int i = 0; i < layout.fieldCount(); ++i) {
      const db::Field& f = layout.field(i);
      // `recid` is not carried over, as it belongs to the stored line and not to the copy; fields
      // the line table does not have are passed over.
      if (!f.system && !text::equalNoCase(f.name, "recid") && fsoub.structure().indexOf(f.name) >= 0)
        fsoub.set(f.name, row[i]);
    }
  }
  if (fsoub.buffered()) fsoub.commit();
  fsoub.goTop();
  // The recapitulation is computed from the copied lines, so it has to follow the loop that fills
  // them in.
  codelists::publishRecapitulation(v, codelists::bandSums(fsoub, codelists::RecapRules::of(v)));
  s.data().select("odfa");
}

// ---- vouchers ----------------------------------------------------------------------------------------

Decimal voucherTotal(const db::Row& r, bool duty) {
  Decimal sum;
  // Columns the book lacks count as zero, so the same sum works for both books.
  for (const char* a : kAmounts) sum += numberOf(r, r.structure().indexOf(a));
  if (duty) sum += numberOf(r, r.structure().indexOf("dclo"));
  return sum;
}

std::vector<db::FieldDef> voucherLayout() {
  using db::FieldType;
  // `castkas` and `slov` have no source column: `writeVoucher` computes the total and its wording.
  // The widths of the copied fields and of `slov` limit what can be printed.
  std::vector<db::FieldDef> f{{"datvy", FieldType::Date},           {"porci", FieldType::Numeric, 6},
                              {"predmet", FieldType::Character, 30}, {"stredisko", FieldType::Character, 4},
                              {"vazkli", FieldType::Character, 20},  {"komuodkoho", FieldType::Character, 30},
                              {"castkas", FieldType::Numeric, 12, 2}, {"zpupla", FieldType::Character, 1},
                              {"slov", FieldType::Character, 60}};
  for (const char* a : {"castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn"})
    f.push_back({a, FieldType::Numeric, 12, 2});
  return f;
}

std::vector<db::FieldDef> voucherJournalLayout() {
  using db::FieldType;
  return {{"datum", FieldType::Date},          {"md", FieldType::Character, 10},        {"dal", FieldType::Character, 10},
          {"popis", FieldType::Character, 30}, {"castka", FieldType::Numeric, 12, 2},  {"stredisko", FieldType::Character, 4},
          {"vazkli", FieldType::Character, 20}};
}

std::vector<db::FieldDef> jacketLayout() {
  using db::FieldType;
  return {{"datum", FieldType::Date},           {"castka", FieldType::Numeric, 12, 2}, {"md", FieldType::Character, 10},
          {"dal", FieldType::Character, 10},    {"stredisko", FieldType::Character, 4}, {"blok", FieldType::Character, 2},
          {"popis", FieldType::Character, 30},  {"vazkli", FieldType::Character, 20},   {"druhdok", FieldType::Character, 4},
          {"cisdokl", FieldType::Character, 10}};
}

namespace {

// Appends one voucher row; the callers empty the target beforehand and commit it afterwards.
void writeVoucher(const db::Row& r, db::Table& target, bool duty) {
  const db::Structure& st = r.structure();
  target.appendBlank();
  for (const char* f : {"datvy", "porci", "predmet", "stredisko", "vazkli", "komuodkoho", "zpupla", "castka23",
                        "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn"})
    if (const int i = st.indexOf(f); i >= 0) target.set(f, r.get(i));
  const Decimal total = voucherTotal(r, duty);
  // The duty is folded into `castka` so that the printed amounts still add up to `castkas`: with
  // 100.00 in `castka` and 20.00 duty, the voucher shows 120.00 there and the total includes the
  // same 20.00.
  if (duty) target.set("castka", numberOf(r, st.indexOf("castka")) + numberOf(r, st.indexOf("dclo")));
  target.set("castkas", total);
  // Padding with 60 blanks before cutting gives exactly 60 characters, whether the wording is
  // shorter or longer.
  target.set("slov", text::left(u2cslov(total) + std::string(60, ' '), 60));
}

}  // namespace

// Works in two passes: the scan only notes number and record of each match, then the rows are
// visited in number order and written. Both ends of the range are included, and a range with
// `from` above `to` gives no vouchers.
int fillVoucherRange(db::Table& book, db::Table& target, long long from, long long to, bool duty) {
  target.zap();
  struct Found {
    long long number;
    std::int64_t recno;
  };
  std::vector<Found> found;
  {
    db::KeepPlace keep(book);
    keep.whole();
    const int zpupla = book.field("zpupla"), porci = book.field("porci");
    book.scan([&](db::Table& t) {
      const db::Row r = t.row();
      const long long n = whole(r.number(porci));
      // Documents whose total is zero get no voucher and are not counted in the result.
      if (cashRow(r, zpupla) && n >= from && n <= to && !voucherTotal(r, duty).isZero())
        found.push_back({n, t.recno()});
    });
  }
  // The stable sort keeps documents with the same number in the order the scan met them.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.number < b.number; });
  db::KeepPlace keep(book);
  keep.whole();
  for (const Found& f : found) {
    book.go(f.recno);
    writeVoucher(book.row(), target, duty);
  }
  if (target.buffered()) target.commit();
  target.goTop();
  return static_cast<int>(found.size());
}

// Prints just the row the book stands on, with duty always included. `zpupla` is not tested here,
// unlike in the range. At the end of the book or with a zero total the target stays empty and 0 is
// returned.
int fillCurrentVoucher(db::Table& book, db::Table& target) {
  target.zap();
  int n = 0;
  if (!book.eof() && !voucherTotal(book.row(), true).isZero()) {
    writeVoucher(book.row(), target, true);
    n = 1;
  }
  if (target.buffered()) target.commit();
  target.goTop();
  return n;
}

int fillJournalRows(db::Table& denik, db::Table& target, std::string_view key) {
  target.zap();
  const std::string wanted = trimmed(key);
  int n = 0;
  // A blank key yields no rows; otherwise it would gather the journal rows that have no link key.
  if (!wanted.empty()) {
    db::KeepPlace keep(denik);
    keep.whole();
    const int f = denik.field("vazkli");
    const db::Structure& from = denik.structure();
    std::vector<std::vector<std::pair<std::string, db::Value>>> rows;
    denik.scan([&](db::Table& t) {
      const db::Row r = t.row();
      if (trimmed(r.raw(f)) != wanted) return;
      std::vector<std::pair<std::string, db::Value>> row;
      // The target's layout decides what is copied: each of its columns is looked up in the
      // journal by name, and those the journal lacks stay blank. This lets tables with different
      // layouts be filled by the same code.
      for (int i = 0; i < target.structure().fieldCount(); ++i) {
        const db::Field& tf = target.structure().field(i);
        if (tf.system) continue;
        if (const int j = from.indexOf(tf.name); j >= 0) row.emplace_back(tf.name, r.get(j));
      }
      rows.push_back(std::move(row));
    });
    for (const auto& row : rows) {
      target.appendBlank();
      for (const auto& [name, value] : row) target.set(name, value);
      ++n;
    }
  }
  if (target.buffered()) target.commit();
  target.goTop();
  return n;
}

}  // namespace obr::cash
