#include "checks/document_checks.h"

#include <unordered_map>
#include <unordered_set>

#include "data/catalogue.h"
#include "data/emptying.h"
#include "data/saving.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/image_writer.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::checks {

namespace {

constexpr SettlementSide kSides[] = {
    {"odfa", "FO", "311", "311.;", "311;"},
    {"dofa", "FD", "321", "321.;", "321;"},
};

const std::string kSavedList = "U2TXTCH1";

// The piece, exactly as given (blanks counting), occurs within the text,
// letters compared without regard to case.
bool occursAsGiven(std::string_view piece, std::string_view text) {
  if (piece.empty()) return false;
  return text::upper(text).find(text::upper(piece)) != std::string::npos;
}

// The first n characters of an account, blanks filling a shorter one.
std::string firstCharacters(std::string_view account, std::size_t n) {
  std::string s(account.substr(0, n));
  s.resize(n, ' ');
  return s;
}

// The length of the first entry of an account list: the characters before
// its first ";", the whole text when it has none.
std::size_t firstEntryLength(std::string_view accounts) {
  const std::size_t semicolon = accounts.find(';');
  return semicolon == std::string_view::npos ? accounts.size() : semicolon;
}

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

bool hasPaymentDate(const BookRow& d) { return !d.datzapl.isEmpty(); }

Finding invoiceRow(const SettlementSide& side, const BookRow& d) {
  Finding f;
  f.dndruhdok = side.kind;
  f.dncisdokl = std::to_string(d.porci);
  f.dnpopis = d.predmet;
  f.dndatum = d.datum;
  f.dnblok = trimmed(d.blok);
  f.dnvazkli = d.vazkli;
  f.dncastka = d.amounts.total();
  return f;
}

Finding journalRow(const JournalRow& r) {
  Finding f;
  f.dnpopis = r.popis;
  f.dndatum = r.datum;
  f.dnvazkli = r.vazkli;
  f.dnmd = r.md;
  f.dndal = r.dal;
  f.docastka = r.castka;
  return f;
}

}  // namespace

const SettlementSide& sideOf(Settlement s) { return kSides[s == Settlement::Receivables ? 0 : 1]; }

DocumentCheckInputs readDocumentCheckInputs(const SharedValues& v) {
  DocumentCheckInputs in;
  in.from = v.date("datod");
  in.to = v.date("datdo");
  in.blocks = v.text("Qciucd");
  in.accounts = v.text("Qucty");
  return in;
}

bool yearEnd(const DocumentCheckInputs& in) { return !in.to.isEmpty() && in.to.month() == 12 && in.to.day() == 31; }

bool invoiceTaken(const DocumentCheckInputs& in, const BookRow& d) {
  if (trimmed(d.zpupla) != "U" || !inRange(d.datum, in.from, in.to) || beginsWith(d.blok, "M")) return false;
  const std::string blocks = text::upper(text::trim(in.blocks));
  return blocks.empty() || occursWithin(d.blok, blocks);
}

bool rowBelongs(Settlement s, const DocumentCheckInputs& in, const JournalRow& r) {
  const std::string accounts(text::trim(in.accounts));
  if (accounts.empty()) {
    const char* account = sideOf(s).account;
    return beginsWith(r.md, account) || beginsWith(r.dal, account);
  }
  const std::size_t n = firstEntryLength(accounts);
  const auto matches = [&](const std::string& side) { return occursAsGiven(firstCharacters(side, n), accounts); };
  // At the year's end only the side that settles the invoice counts.
  if (yearEnd(in)) return matches(s == Settlement::Receivables ? r.dal : r.md);
  return matches(r.md) || matches(r.dal);
}

Decimal unpaidPerBook(const BookRow& d) { return hasPaymentDate(d) ? Decimal() : d.amounts.total() - d.jizuhr; }

Comparison compareDocuments(Settlement s, const DocumentCheckInputs& in, const std::vector<JournalRow>& journal,
                            const std::vector<BookRow>& book) {
  const SettlementSide& side = sideOf(s);
  // The rows that may belong to an invoice, by link key, in journal order.
  // An empty link key ties nothing to anything.
  std::unordered_map<std::string_view, std::vector<const JournalRow*>> byKey;
  for (const JournalRow& r : journal)
    if (!r.vazkli.empty() && rowBelongs(s, in, r)) byKey[r.vazkli].push_back(&r);
  const bool addTotal = yearEnd(in) && !text::trim(in.accounts).empty();
  Comparison out;
  out.rows.reserve(journal.size() + book.size());
  for (const BookRow& d : book) {
    if (!invoiceTaken(in, d)) continue;
    out.rows.push_back(invoiceRow(side, d));
    Decimal balance;
    const auto rows = d.vazkli.empty() ? byKey.end() : byKey.find(d.vazkli);
    if (rows == byKey.end()) {
      out.unposted.push_back(d);
    } else {
      for (const JournalRow* r : rows->second) {
        out.rows.push_back(journalRow(*r));
        const bool plus =
            s == Settlement::Receivables ? beginsWith(r->md, side.account) : beginsWith(r->dal, side.account);
        balance += plus ? r->castka : -r->castka;
      }
    }
    const Decimal total = d.amounts.total();
    if (addTotal) balance += total;
    const Decimal unpaid = unpaidPerBook(d);
    const Decimal wholeBalance = balance.truncate(0);
    const bool difference = wholeBalance != unpaid.truncate(0) || (!hasPaymentDate(d) && wholeBalance.isZero());
    // Offset documents settle against each other: never a difference.
    if (difference && d.predmet.find("*-") == std::string::npos) {
      Finding f = invoiceRow(side, d);
      f.dndruhdok = "XX";
      f.dncastka = unpaid;
      f.docastka = balance;
      out.rows.push_back(std::move(f));
    }
    ++out.totals.count;
    out.totals.documents += total;
    out.totals.unpaid += unpaid;
    out.totals.balance += balance;
  }
  return out;
}

Unmatched journalWithoutInvoice(const std::string& groups, const std::vector<JournalRow>& journal,
                                const std::vector<BookRow>& book) {
  std::unordered_set<std::string_view> keys;
  for (const BookRow& d : book) keys.insert(d.vazkli);
  const auto inGroups = [&](const std::string& account) {
    return occursAsGiven(firstCharacters(account, 3) + ";", groups);
  };
  Unmatched out;
  for (const JournalRow& r : journal) {
    if (!inGroups(r.md) && !inGroups(r.dal)) continue;
    ++out.examined;
    if (!r.vazkli.empty() && keys.count(r.vazkli)) continue;
    Finding f = journalRow(r);
    f.dndruhdok = "XX" + trimmed(r.druhdok);
    f.dncisdokl = trimmed(r.cisdokl);
    f.dnblok = trimmed(r.blok);
    out.rows.push_back(std::move(f));
  }
  return out;
}

std::string fixedAmount(const Decimal& d, int width) {
  return d.toField(width, 2).value_or(std::string(static_cast<std::size_t>(width), '*'));
}

std::string unpostedText(const BookRow& d) {
  std::string number = std::to_string(d.porci);
  if (number.size() < 10) number.insert(0, 10 - number.size(), ' ');
  return number + " " + d.blok + std::string(text::trimRight(d.predmet)) + fixedAmount(d.amounts.total(), 13) +
         "  nenasel v deniku";
}

Comparison runComparison(Session& s, Settlement side) {
  const DocumentCheckInputs in = readDocumentCheckInputs(s.values());
  // Only the compared invoices, and the journal rows of their keys, are read.
  db::Table& invoices = s.data().get(sideOf(side).book);
  std::vector<BookRow> book;
  {
    db::KeepPlace keep(invoices);
    keep.whole();
    book = readBookWhere(invoices, [&](const BookRow& d) { return invoiceTaken(in, d); });
  }
  std::unordered_set<std::string> keys;
  for (const BookRow& d : book)
    if (!d.vazkli.empty()) keys.insert(d.vazkli);
  const std::vector<JournalRow> journal = readJournalOfKeys(s.data().get("denik"), keys);
  Comparison c = compareDocuments(side, in, journal, book);
  db::Table& list = s.data().get("u2txtch");
  data::saveAll(s, list);
  storeFindings(list, c.rows);
  return c;
}

Unmatched runJournalWithoutInvoice(Session& s, Settlement side) {
  SharedValues& v = s.values();
  v.set("Qucet", std::string(sideOf(side).qucet));
  v.set("Qretez", std::string(sideOf(side).qretez));
  db::Table& list = s.data().get("u2txtch");
  const db::Predicate shown = list.filter();
  data::emptyTable(s, list);
  const std::vector<JournalRow> journal = readJournal(s.data().get("denik"));
  const std::vector<BookRow> book = readBook(s.data().get(sideOf(side).book));
  Unmatched u = journalWithoutInvoice(v.text("Qretez"), journal, book);
  storeFindings(list, u.rows);
  list.setFilter(shown);
  list.goTop();
  return u;
}

namespace {

// Every row `from` shows, appended to `to` field by field by name.
void copyRows(db::Table& from, db::Table& to) {
  const db::Structure& target = to.structure();
  std::vector<std::pair<int, int>> fields;  // source, target
  for (int i = 0; i < target.fieldCount(); ++i)
    if (int f = from.structure().indexOf(target.field(i).name); f >= 0) fields.emplace_back(f, i);
  db::ImageWriter out(to);
  for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
    const db::Row r = from.row();
    out.add();
    for (const auto& [f, t] : fields) out.set(t, r.get(f));
  }
  out.finish();
}

const data::TableSpec& savedLayout() { return *data::Catalogue::instance().find(kSavedList); }

// The saved list, made when missing; for replacing it, taken for this
// program alone while nobody else has it open, so that it is emptied for good.
db::Table& openSaved(Session& s, bool replacing) {
  const data::TableSpec& layout = savedLayout();
  const auto file = data::tableFile(layout, s.firmFolder());
  data::createTable(layout, s.firmFolder(), &s.clock());  // nothing when it exists
  s.data().close(layout.alias);
  if (replacing) {
    try {
      return s.data().open(file, layout.alias, db::OpenMode{.exclusive = true});
    } catch (const db::DbError& e) {
      if (e.kind() != db::ErrorKind::InUse) throw;
    }
  }
  return s.data().open(file, layout.alias, db::OpenMode{.buffered = true});
}

}  // namespace

void saveFindingsList(Session& s) {
  db::Table& list = s.data().get("u2txtch");
  list.clearFilter();
  db::Table& saved = openSaved(s, true);
  try {
    data::emptyTable(s, saved);
    copyRows(list, saved);
  } catch (...) {
    s.data().close(savedLayout().alias);
    throw;
  }
  s.data().close(savedLayout().alias);
  s.data().select("u2txtch");
  list.goTop();
}

bool restoreFindingsList(Session& s) {
  db::Table& list = s.data().get("u2txtch");
  db::Table& saved = openSaved(s, false);
  bool any = false;
  try {
    any = saved.goTop();
    if (any) {
      data::emptyTable(s, list);
      copyRows(saved, list);
    }
  } catch (...) {
    s.data().close(savedLayout().alias);
    throw;
  }
  s.data().close(savedLayout().alias);
  s.data().select("u2txtch");
  list.goTop();
  return any;
}

}  // namespace obr::checks
