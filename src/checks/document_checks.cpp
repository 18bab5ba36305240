#include "checks/document_checks.h"

#include <algorithm>
#include <cstdint>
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

namespace {

// The comparison itself: each finding handed to `emit` in the order it is
// written, the invoices without a row of their own to `unposted`.
// `rowsOf(key, fn)` hands `fn` the rows of a link key that belong to an
// invoice, in journal order, and tells whether there were any.
template <typename RowsOf, typename Emit>
DocumentTotals compareEach(Settlement s, const DocumentCheckInputs& in, const std::vector<BookRow>& book,
                           RowsOf&& rowsOf, Emit&& emit, std::vector<BookRow>& unposted) {
  const SettlementSide& side = sideOf(s);
  const bool addTotal = yearEnd(in) && !text::trim(in.accounts).empty();
  DocumentTotals totals;
  for (const BookRow& d : book) {
    if (!invoiceTaken(in, d)) continue;
    emit(invoiceRow(side, d));
    Decimal balance;
    const bool any = !d.vazkli.empty() && rowsOf(d.vazkli, [&](const JournalRow& r) {
      emit(journalRow(r));
      const bool plus =
          s == Settlement::Receivables ? beginsWith(r.md, side.account) : beginsWith(r.dal, side.account);
      balance += plus ? r.castka : -r.castka;
    });
    if (!any) unposted.push_back(d);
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
      emit(f);
    }
    ++totals.count;
    totals.documents += total;
    totals.unpaid += unpaid;
    totals.balance += balance;
  }
  return totals;
}

// A character field as Row::text gives it, into `out`: the stored bytes
// when they are plain ASCII (NULs read as blanks), decoded otherwise.
void textInto(const db::Row& r, int field, std::string& out) {
  const std::string_view raw = r.raw(field);
  if (!std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out = r.text(field);
    return;
  }
  out.assign(raw);
  std::replace(out.begin(), out.end(), '\0', ' ');
}

// The journal rows that belong to the compared invoices, read once and kept
// as little as their findings need (date, amount and the texts as stored),
// each key's rows chained in journal order.
class KeyedRows {
 public:
  KeyedRows(db::Table& denik, Settlement s, const DocumentCheckInputs& in, const std::vector<BookRow>& book) {
    for (const BookRow& d : book)
      if (!d.vazkli.empty()) slots_.try_emplace(d.vazkli, static_cast<std::uint32_t>(slots_.size()));
    first_.assign(slots_.size(), kNone);
    last_.assign(slots_.size(), kNone);
    db::KeepPlace keep(denik);
    keep.whole();
    const db::Structure& st = denik.structure();
    datum_ = st.require("datum");
    castka_ = st.require("castka");
    md_ = st.require("md");
    dal_ = st.require("dal");
    popis_ = st.require("popis");
    vazkli_ = st.require("vazkli");
    for (int f : {md_, dal_, popis_}) plain_ = plain_ && st.field(f).type == db::FieldType::Character;
    cp_ = denik.storage().codePage();
    widthMd_ = static_cast<std::size_t>(st.field(md_).width);
    widthDal_ = static_cast<std::size_t>(st.field(dal_).width);
    width_ = widthMd_ + widthDal_ + static_cast<std::size_t>(st.field(popis_).width);
    JournalRow r;
    std::string key;
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row row = denik.row();
      // A key of plain letters and digits is its stored bytes: the others
      // are decoded.
      std::string_view k = text::trimRight(row.raw(vazkli_));
      if (!std::all_of(k.begin(), k.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        key = text::trimRight(row.text(vazkli_));
        k = key;
      }
      if (k.empty()) continue;
      const auto slot = slots_.find(k);
      if (slot == slots_.end()) continue;
      textInto(row, md_, r.md);
      textInto(row, dal_, r.dal);
      if (!rowBelongs(s, in, r)) continue;
      const auto at = static_cast<std::uint32_t>(rows_.size());
      rows_.push_back({kNone, row.date(datum_), row.number(castka_), slot->second});
      if (plain_) {
        for (int f : {md_, dal_, popis_}) texts_.append(row.raw(f));
      } else {
        decoded_.push_back({r.md, r.dal, row.text(popis_)});
      }
      std::uint32_t& tail = last_[slot->second];
      (tail == kNone ? first_[slot->second] : rows_[tail].next) = at;
      tail = at;
    }
  }

  // The key's rows in journal order to `fn`; false when it has none.
  template <typename Fn>
  bool forEach(std::string_view key, Fn&& fn) const {
    const auto slot = slots_.find(key);
    if (slot == slots_.end() || first_[slot->second] == kNone) return false;
    JournalRow r;
    r.vazkli = std::string(key);
    for (std::uint32_t at = first_[slot->second]; at != kNone; at = rows_[at].next) {
      const Kept& k = rows_[at];
      r.datum = k.datum;
      r.castka = k.castka;
      if (plain_) {
        const std::string_view t(texts_.data() + at * width_, width_);
        assignText(r.md, t.substr(0, widthMd_));
        assignText(r.dal, t.substr(widthMd_, widthDal_));
        assignText(r.popis, t.substr(widthMd_ + widthDal_));
      } else {
        r.md = decoded_[at].md;
        r.dal = decoded_[at].dal;
        r.popis = decoded_[at].popis;
      }
      fn(r);
    }
    return true;
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct Kept {
    std::uint32_t next;
    Date datum;
    Decimal castka;
    std::uint32_t slot;
  };
  struct Decoded {
    std::string md, dal, popis;
  };

  // Stored bytes, read as Row::text reads them: plain ASCII as it stands
  // (NULs as blanks), anything else decoded.
  void assignText(std::string& out, std::string_view stored) const {
    if (std::all_of(stored.begin(), stored.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      out.assign(stored);
    else
      out = text::toUtf8(stored, cp_);
    std::replace(out.begin(), out.end(), '\0', ' ');
  }

  std::unordered_map<std::string_view, std::uint32_t> slots_;  // by link key, into the invoices' own keys
  std::vector<std::uint32_t> first_, last_;
  std::vector<Kept> rows_;
  std::string texts_;             // md, dal, popis of each kept row as stored, one after another
  std::vector<Decoded> decoded_;  // the same decoded, for texts that are not character fields
  bool plain_ = true;  // the texts kept are character fields, as stored
  text::CodePage cp_ = text::CodePage::Windows1250;
  std::size_t width_ = 0, widthMd_ = 0, widthDal_ = 0;
  int datum_ = -1, castka_ = -1, md_ = -1, dal_ = -1, popis_ = -1, vazkli_ = -1;
};

}  // namespace

Comparison compareDocuments(Settlement s, const DocumentCheckInputs& in, const std::vector<JournalRow>& journal,
                            const std::vector<BookRow>& book) {
  // The rows that may belong to an invoice, by link key, in journal order.
  // An empty link key ties nothing to anything.
  std::unordered_map<std::string_view, std::vector<const JournalRow*>> byKey;
  for (const JournalRow& r : journal)
    if (!r.vazkli.empty() && rowBelongs(s, in, r)) byKey[r.vazkli].push_back(&r);
  Comparison out;
  out.rows.reserve(journal.size() + book.size());
  const auto rowsOf = [&](std::string_view key, const auto& fn) {
    const auto rows = byKey.find(key);
    if (rows == byKey.end()) return false;
    for (const JournalRow* r : rows->second) fn(*r);
    return true;
  };
  out.totals = compareEach(s, in, book, rowsOf, [&](const Finding& f) { out.rows.push_back(f); }, out.unposted);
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

ComparisonRun runComparison(Session& s, Settlement side) {
  const DocumentCheckInputs in = readDocumentCheckInputs(s.values());
  // Only the compared invoices, and the journal rows of their keys, are
  // read; the findings go into the list as they are made.
  db::Table& invoices = s.data().get(sideOf(side).book);
  std::vector<BookRow> book;
  {
    db::KeepPlace keep(invoices);
    keep.whole();
    book = readBookWhere(invoices, [&](const BookRow& d) { return invoiceTaken(in, d); });
  }
  const KeyedRows rows(s.data().get("denik"), side, in, book);
  db::Table& list = s.data().get("u2txtch");
  data::saveAll(s, list);
  ComparisonRun run;
  FindingWriter out(list);
  run.totals = compareEach(
      side, in, book, [&](std::string_view key, const auto& fn) { return rows.forEach(key, fn); },
      [&](const Finding& f) { out.add(f); }, run.unposted);
  out.finish();
  run.listed = out.rows();
  return run;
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
