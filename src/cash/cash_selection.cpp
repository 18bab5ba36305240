/*
 * Turns the conditions entered for a cash print into a row test and fills the work tables and
 * shared totals that the cash reports read. conditionsFrom collects the conditions, selection
 * makes a predicate of them, and selectedRows runs it over the book to get record numbers. The
 * fill functions then revisit those records, either entry by entry or gathered into documents, and
 * write the rows in print order. setTotalsBefore uses the same conditions for the time before the
 * period, while setWorkTableTotals needs a work table that is already filled.
 */
#include "cash/cash_selection.h"

#include <algorithm>
#include <map>

#include "cash/registers.h"
#include "runtime/db/keep_place.h"
#include "runtime/amount_words.h"
#include "runtime/conversions.h"
#include "runtime/text.h"

namespace obr::cash {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// An account condition: empty when the value is blank or reads as 0 ("000.00").
std::string accountCondition(std::string_view v) {
  // The account is returned as text, not as a number, because selection compares it with `md` and
  // `dal` character by character after trimming; "221.1" does not find "221.10".
  const std::string t = trimmed(v);
  if (t.empty() || numericValue(t).isZero()) return {};
  return t;
}

// Case is ignored on both sides. An empty needle is found in every text, so selection tests for an
// empty condition before calling this.
bool contains(std::string_view haystack, const std::string& needle) {
  return text::upper(haystack).find(text::upper(needle)) != std::string::npos;
}

// Type, width and decimals are copied from the book, so a work table column can hold whatever the
// book's field holds; a name is passed when the column is to be called differently, as with
// `celkem1` and `madat`.
db::FieldDef like(const db::Structure& s, std::string_view field, std::string name = {}) {
  const db::Field& f = s.field(s.indexOf(field));
  return {name.empty() ? std::string(field) : std::move(name), f.type, f.width, f.decimals};
}

std::vector<db::FieldDef> fieldsLike(const db::Structure& s, std::initializer_list<const char*> names) {
  std::vector<db::FieldDef> out;
  for (const char* n : names) out.push_back(like(s, n));
  return out;
}

// The rows of the selection in record order, whatever the book shows.
std::vector<std::int64_t> selectedRows(db::Table& poklad, const CashConditions& c, Period period) {
  // This walk moves the book's current row and sees what the book shows, so each caller first
  // makes a KeepPlace and calls whole() on it. Record numbers are collected before anything else
  // is done, which leaves the callers free to jump about with go.
  std::vector<std::int64_t> rows;
  const db::Predicate keep = selection(poklad.structure(), c, period);
  for (bool ok = poklad.goTop(); ok; ok = poklad.skip(1))
    if (keep(poklad.row())) rows.push_back(poklad.recno());
  return rows;
}

// The receipt's credit or the expense's debit: the entry's counter-account.
std::string counterAccount(const db::Table& poklad) {
  // Only "V" takes the debit; a blank or unknown kind is treated like a receipt and takes the
  // credit.
  return std::string(text::trimRight(poklad.text(text::trim(poklad.text("druh")) == "V" ? "md" : "dal")));
}

struct Document {
  std::string kind, number;
  std::int64_t last = 0;  // the document's last entry
  std::map<std::string, Decimal> sums;
};

// The documents of the rows, by kind and number, with the sums of the named fields.
std::vector<Document> documents(db::Table& poklad, const std::vector<std::int64_t>& rows,
                                std::initializer_list<const char*> summed) {
  std::vector<Document> out;
  // The map holds positions in `out`, not pointers, because `out` moves its elements as it grows.
  // Documents keep the order of their first entries while `last` is overwritten by each later one:
  // if records 3 and 9 are P 12 and record 5 is V 12, the result is P 12 with last 9, then V 12
  // with last 5. Sums cover the selected rows only.
  std::map<std::pair<std::string, std::string>, std::size_t> at;
  for (std::int64_t r : rows) {
    poklad.go(r);
    const auto key = std::make_pair(poklad.text("druh"), poklad.text("cislo"));
    auto [it, added] = at.emplace(key, out.size());
    if (added) out.push_back({key.first, key.second, r, {}});
    Document& d = out[it->second];
    d.last = r;
    for (const char* f : summed) d.sums[f] += poklad.number(f);
  }
  return out;
}

}  // namespace

CashConditions conditionsFrom(const SharedValues& v, bool currency) {
  CashConditions c;
  c.code = trimmed(v.text("qpozn"));
  c.currency = currency;
  c.numberFrom = v.number("qporci1");
  c.numberTo = v.number("qporci2");
  c.from = v.date("datod");
  c.to = v.date("datdo");
  c.vatDate = v.number("qdrdatum") == Decimal(2);
  // 1 stands for receipts and 2 for expenses; any other value, zero included, means both.
  const Decimal kinds = v.number("qvybvse");
  c.kinds = kinds == Decimal(1) ? DocumentKinds::Receipts
                                : (kinds == Decimal(2) ? DocumentKinds::Expenses : DocumentKinds::Both);
  c.amount = v.number("qcastka");
  c.item = trimmed(v.text("qretez"));
  c.partner = trimmed(v.text("Qkomu"));
  c.cashier = trimmed(v.text("Qpokladnik"));
  c.centre = trimmed(v.text("qstredi"));
  c.debit = accountCondition(v.text("qmd"));
  c.credit = accountCondition(v.text("qdal"));
  return c;
}

// The predicate holds its own copies of the conditions and of the field positions, which are
// looked up once here rather than for each row. An empty or zero condition restricts nothing, and
// the rest must all hold. They are tested on single entries, so a document of 100 and 200 is not
// found by the amount 300, and the amount 100 brings in only its first entry.
db::Predicate selection(const db::Structure& s, const CashConditions& c, Period period) {
  struct Fields {
    int druh, cislo, datvy, datum, stredisko, md, dal, celkem, celkemv, polozka, firma, pokladnik;
  };
  const Fields f{s.indexOf("druh"),  s.indexOf("cislo"),     s.indexOf("datvy"),   s.indexOf("datum"),
                 s.indexOf("stredisko"), s.indexOf("md"),    s.indexOf("dal"),     s.indexOf("celkem"),
                 s.indexOf("celkemv"), s.indexOf("polozka"), s.indexOf("firma"),   s.indexOf("pokladnik")};
  const db::Predicate own = registerRows(s, c.code);
  return [f, c, period, own](const db::Row& r) {
    if (!own(r)) return false;
    const Date d = r.date(c.vatDate ? f.datum : f.datvy);
    // Within includes both end days, while Before stops short of the first, so no entry counts in
    // both. With an empty start date nothing lies before the period and each row is refused.
    if (period == Period::Within) {
      if (d < c.from || d > c.to) return false;
    } else if (c.from.isEmpty() || !(d < c.from)) {
      return false;
    }
    // Zero means the bound was not entered. Both bounds give an inclusive range, but a single one,
    // whichever it is, asks for exactly that number: 15 alone finds 15, not 15 and above. Numbers
    // are compared by value, so 9 comes before 10.
    const bool fromSet = !c.numberFrom.isZero(), toSet = !c.numberTo.isZero();
    if (fromSet || toSet) {
      const Decimal n = numericValue(r.raw(f.cislo));
      if (fromSet && toSet) {
        if (n < c.numberFrom || n > c.numberTo) return false;
      } else if (n != (toSet ? c.numberTo : c.numberFrom)) {
        return false;
      }
    }
    if (!c.centre.empty() && text::upper(text::trim(r.text(f.stredisko))) != text::upper(c.centre)) return false;
    if (!c.debit.empty() && trimmed(r.text(f.md)) != c.debit) return false;
    if (!c.credit.empty() && trimmed(r.text(f.dal)) != c.credit) return false;
    if (!c.amount.isZero() && r.number(c.currency ? f.celkemv : f.celkem) != c.amount) return false;
    if (!c.item.empty() && !contains(r.text(f.polozka), c.item)) return false;
    if (!c.partner.empty() && !contains(r.text(f.firma), c.partner)) return false;
    if (!c.cashier.empty() && !contains(r.text(f.pokladnik), c.cashier)) return false;
    // `kind` is a view into this string, so the text needs a variable that lives as long as the
    // view. Rows of a kind other than P and V pass only when both kinds are asked for.
    const std::string druh = r.text(f.druh);
    const std::string_view kind = text::trim(druh);
    if (c.kinds == DocumentKinds::Receipts && kind != "P") return false;
    if (c.kinds == DocumentKinds::Expenses && kind != "V") return false;
    return true;
  };
}

// ---- the work tables -----------------------------------------------------------------

std::vector<db::FieldDef> voucherPrintFields(const db::Structure& s, DocumentKinds kinds) {
  std::vector<db::FieldDef> out = {{"slovy2", db::FieldType::Character, 50}};
  for (db::FieldDef& f : fieldsLike(s, {"druh", "cislo", "firma", "polozka", "celkem"})) out.push_back(f);
  out.push_back(like(s, "celkem", "celkem1"));
  out.push_back(like(s, "datvy"));
  out.push_back(like(s, "md"));
  // The column exists for both kinds only, and fillVoucherPrint writes `dal` under the same test.
  // Changing one without the other would write to a column that is not there.
  if (kinds == DocumentKinds::Both) out.push_back(like(s, "dal"));
  for (db::FieldDef& f : fieldsLike(s, {"stredisko", "vakurz", "celkemv", "pokladnik"})) out.push_back(f);
  return out;
}

namespace {

// The account column is shaped like `md` whatever it is called: the print by account calls it
// `madat`, the print by date `md`.
std::vector<db::FieldDef> entryPrintFields(const db::Structure& s, const char* accountColumn) {
  std::vector<db::FieldDef> out =
      fieldsLike(s, {"druh", "cislo", "firma", "polozka", "celkem", "castka23", "dandph23", "castkan", "dandphn",
                     "castka5", "dandph5", "castka", "datvy", "stredisko", "vakurz", "celkemv"});
  out.push_back(like(s, "md", accountColumn));
  return out;
}

}  // namespace

std::vector<db::FieldDef> accountPrintFields(const db::Structure& s) { return entryPrintFields(s, "madat"); }
std::vector<db::FieldDef> itemPrintFields(const db::Structure& s) { return entryPrintFields(s, "md"); }

// The bands listed here are the ones fillCumulatedPrint sums, since it writes each sum to the
// column of the same name.
std::vector<db::FieldDef> cumulatedPrintFields(const db::Structure& s) {
  return fieldsLike(s, {"druh", "cislo", "firma", "polozka", "celkem", "castka23", "dandph23", "castka5", "dandph5",
                        "castka", "datvy", "stredisko", "vakurz", "celkemv", "md"});
}

std::size_t fillVoucherPrint(db::Table& poklad, const CashConditions& c, db::Table& work) {
  db::KeepPlace keep(poklad);
  keep.whole();
  std::vector<Document> docs = documents(poklad, selectedRows(poklad, c, Period::Within), {"celkem"});
  // Kind comes first, then number, both compared as text. The documents arrive in record order,
  // which need not follow the numbers.
  std::stable_sort(docs.begin(), docs.end(), [](const Document& a, const Document& b) {
    return std::tie(a.kind, a.number) < std::tie(b.kind, b.number);
  });
  const bool receiptsOnly = c.kinds == DocumentKinds::Receipts;
  for (const Document& d : docs) {
    poklad.go(d.last);
    work.appendBlank();
    for (const char* f : {"druh", "cislo", "firma", "polozka", "celkem", "datvy", "stredisko", "vakurz", "celkemv",
                          "pokladnik"})
      work.set(f, poklad.get(f));
    // Receipts alone print their credit account in the one account column.
    work.set("md", poklad.get(receiptsOnly ? "dal" : "md"));
    if (c.kinds == DocumentKinds::Both) work.set("dal", poklad.get("dal"));
    // The total in figures and the one in words come from the same sum, so they agree even when
    // the document has several entries; `celkem`, copied above, is the last entry's amount.
    const Decimal total = d.sums.at("celkem");
    work.set("celkem1", total);
    work.set("slovy2", u2cslov(total));
  }
  work.commit();
  work.goTop();
  return docs.size();
}

namespace {

// The work table must have been created with the field list for the same `byAccount`, as the list
// is rebuilt below to decide what to copy.
std::size_t fillEntries(db::Table& poklad, const CashConditions& c, db::Table& work, bool byAccount) {
  db::KeepPlace keep(poklad);
  keep.whole();
  std::vector<std::int64_t> rows = selectedRows(poklad, c, Period::Within);
  struct Entry {
    std::int64_t recno;
    std::string account;
    Date date;
  };
  std::vector<Entry> entries;
  for (std::int64_t r : rows) {
    poklad.go(r);
    std::string account;
    if (c.kinds == DocumentKinds::Receipts)
      account = text::trimRight(poklad.text("dal"));
    else if (c.kinds == DocumentKinds::Expenses)
      account = text::trimRight(poklad.text("md"));
    else
      account = counterAccount(poklad);
    entries.push_back({r, byAccount ? account : std::string(text::trimRight(poklad.text("dal"))), poklad.date("datvy")});
  }
  // Both sorts are stable, so entries of one account, or of one day, stay in record order.
  if (byAccount)
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.account < b.account; });
  else
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.date < b.date; });
  const std::vector<db::FieldDef> fields = byAccount ? accountPrintFields(poklad.structure()) : itemPrintFields(poklad.structure());
  for (const Entry& e : entries) {
    poklad.go(e.recno);
    work.appendBlank();
    // The account column is skipped because its value was worked out above; `madat` moreover is a
    // name given only to the work table's column.
    for (const db::FieldDef& f : fields)
      if (f.name != "madat" && f.name != "md") work.set(f.name, poklad.get(f.name));
    work.set(byAccount ? "madat" : "md", e.account);
  }
  work.commit();
  work.goTop();
  return entries.size();
}

}  // namespace

std::size_t fillAccountPrint(db::Table& poklad, const CashConditions& c, db::Table& work) {
  return fillEntries(poklad, c, work, true);
}

std::size_t fillItemPrint(db::Table& poklad, const CashConditions& c, db::Table& work) {
  return fillEntries(poklad, c, work, false);
}

std::size_t fillCumulatedPrint(db::Table& poklad, const CashConditions& c, db::Table& work) {
  db::KeepPlace keep(poklad);
  keep.whole();
  std::vector<Document> docs = documents(poklad, selectedRows(poklad, c, Period::Within),
                                         {"celkem", "castka23", "dandph23", "castka5", "dandph5", "castka", "celkemv"});
  // Each document is dated by its last entry. The pair keeps its position in `docs`, and only the
  // date is compared, so documents of one day stay in order of first entry: days 5, 3, 5 come out
  // as positions 1, 0, 2.
  std::vector<std::pair<Date, std::size_t>> order;
  for (std::size_t i = 0; i < docs.size(); ++i) {
    poklad.go(docs[i].last);
    order.emplace_back(poklad.date("datvy"), i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [date, i] : order) {
    const Document& d = docs[i];
    poklad.go(d.last);
    work.appendBlank();
    for (const char* f : {"druh", "cislo", "firma", "polozka", "datvy", "stredisko", "vakurz"}) work.set(f, poklad.get(f));
    // The summed fields are written from the document; the texts and the rate above come from its
    // last entry.
    for (const auto& [f, sum] : d.sums) work.set(f, sum);
    work.set("md", poklad.get("dal"));
  }
  work.commit();
  work.goTop();
  return docs.size();
}

// The other conditions apply before the period too, so with a partner chosen the totals are that
// partner's alone. Amounts are added as stored, whatever the kind. Without a start date no row
// qualifies and the totals are zero.
void setTotalsBefore(db::Table& poklad, const CashConditions& c, bool cumulated, SharedValues& v) {
  std::map<std::string, Decimal> sums;
  const char* fields[] = {"celkem", "castka", "celkemv", "castka23", "castka5", "castkan",
                          "dandph23", "dandph5", "dandphn"};
  for (const char* f : fields) sums[f] = Decimal(0);
  {
    db::KeepPlace keep(poklad);
    keep.whole();
    for (std::int64_t r : selectedRows(poklad, c, Period::Before)) {
      poklad.go(r);
      for (const char* f : fields) sums[f] += poklad.number(f);
    }
  }
  v.set("qcelkemc", sums["celkem"]);
  // For a currency register `qcelkem0` takes the sum in currency, and the band totals keep
  // whatever values they had before.
  if (c.currency) {
    v.set("qcelkem0", sums["celkemv"]);
    return;
  }
  v.set("qcelkem0", sums["castka"]);
  v.set("qcelkem23", sums["castka23"]);
  v.set("qcelkem5", sums["castka5"]);
  v.set("qdph23", sums["dandph23"]);
  v.set("qdph5", sums["dandph5"]);
  // The cumulated print has no second reduced band, so its two shared values are left untouched.
  if (!cumulated) {
    v.set("qcelkemn", sums["castkan"]);
    v.set("qdphn", sums["dandphn"]);
  }
}

// The conditional picks which of the two variables is added to; kinds other than "V" count as
// receipts. An empty table gives two zeros, and the table is left on its first row for the print.
void setWorkTableTotals(db::Table& work, SharedValues& v) {
  Decimal receipts(0), expenses(0);
  for (bool ok = work.goTop(); ok; ok = work.skip(1))
    (text::trim(work.text("druh")) == "V" ? expenses : receipts) += work.number("celkem");
  work.goTop();
  v.set("qcelkemp", receipts);
  v.set("qcelkemv", expenses);
}

}  // namespace obr::cash
