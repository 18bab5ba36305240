#include "checks/day_checks.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

#include "checks/customers.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::checks {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

void store(db::Table& t) {
  if (!t.buffered()) return;
  const db::CommitResult r = t.commit();
  if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
}

// Writes the sums into the days of their dates; dates without a day are dropped.
void writeByDate(db::Table& kosaldo, std::string_view column, const std::map<Date, Decimal>& sums, bool clearFirst) {
  db::KeepPlace keep(kosaldo);
  keep.whole();
  const int datum = kosaldo.field("datum"), col = kosaldo.field(column);
  for (bool ok = kosaldo.goTop(); ok; ok = kosaldo.skip(1)) {
    const auto it = sums.find(kosaldo.row().date(datum));
    if (it != sums.end())
      kosaldo.set(col, db::Value(it->second));
    else if (clearFirst)
      kosaldo.set(col, db::Value(Decimal()));
  }
  store(kosaldo);
}

// The fields of a book an invoice's day is found by, read from the stored bytes.
struct InvoiceFields {
  int zpupla, blok, datum, datzapl;
  std::vector<int> amounts;
  explicit InvoiceFields(const db::Table& book)
      : zpupla(book.field("zpupla")), blok(book.field("blok")), datum(book.field("datum")),
        datzapl(book.field("datzapl")) {
    for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
      if (const int i = book.structure().indexOf(f); i >= 0) amounts.push_back(i);
  }
  Decimal total(const db::Row& r) const {
    Decimal t;
    for (int i : amounts) t += r.number(i);
    return t;
  }
};

// Every invoice ("U", not zero, block occurring in `blocks`) of the book in
// record order, its row put back.
// With a date tag, only the rows of that day in the tag's order.
template <typename Fn>
void scanInvoices(db::Table& book, std::string_view blocks, Fn&& fn, const char* dateTag = nullptr, Date day = {}) {
  db::KeepPlace keep(book);
  keep.whole();
  const InvoiceFields f(book);
  std::unordered_map<std::string, bool> blockTaken;
  if (dateTag) book.setOrder(dateTag);
  const int tagged = dateTag ? book.field(dateTag) : -1;
  for (bool ok = dateTag ? book.seek(db::Value(day), true) : book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    if (dateTag && r.date(tagged) != day) break;
    if (text::trim(r.raw(f.zpupla)) != "U") continue;
    const std::string_view b = r.raw(f.blok);
    auto it = blockTaken.find(std::string(b));
    if (it == blockTaken.end()) it = blockTaken.emplace(std::string(b), occursWithin(b, blocks)).first;
    if (!it->second || f.total(r).isZero()) continue;
    fn(r, f);
  }
}

bool blockOfComparison(int funk, const CheckInputs& in, const BookRow& d) {
  const std::string blok = trimmed(d.blok);
  if (funk == 9) return occursWithin(blok, "DG") && d.porcifa == 0 && !d.datzapl.isEmpty();
  if ((funk == 3 || funk == 4) && d.datum.isEmpty()) return false;
  if (!text::trim(in.block).empty()) return blok == trimmed(in.block);
  if (in.customer == kLomdar) return !occursWithin(blok, in.leftOut);
  return funk == 7 || funk == 8 || blok != "M";
}

bool startsWith89(std::string_view account) {
  const std::string_view a = text::trimLeft(account);
  return !a.empty() && (a.front() == '8' || a.front() == '9');
}

}  // namespace

DayDefaults dayDefaults(DayCheck c, int customer) {
  const bool r = c == DayCheck::Receivables;
  // Blanks after each default leave room for typing.
  const auto padded = [](std::string s) { return s + std::string(10, ' '); };
  if (customer == kLomdar)
    return {padded(r ? "1$PA2" : "1P"), padded(r ? "311.10;311.20;211.40" : "321.10;321.20;211.40")};
  if (customer == kTelvac || customer == kTelvap)
    return {padded(r ? "1ABCDEFGHIKSO" : "1L"),
            padded(r ? "311.11010;311.11011;311.11016;311.11017;378.11010;"
                     : "321.11010;321.11011;321.11016;321.11017;378.11010;")};
  return {padded(r ? "1AL" : "1L"), padded(r ? "311.00;311.50" : "321.00;321.50")};
}

void journalDayTotals(db::Table& kosaldo, db::Table& denik, std::string_view accounts, bool credit, bool containing,
                      bool withCashKind) {
  std::map<Date, Decimal> sums;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    const int side = denik.field(credit ? "dal" : "md"), datum = denik.field("datum"), castka = denik.field("castka"),
              druhdok = denik.field("druhdok");
    // The accounts of a journal are few: each one's answer is kept.
    std::unordered_map<std::string, bool> taken;
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      const std::string_view account = r.raw(side);
      auto it = taken.find(std::string(account));
      if (it == taken.end())
        it = taken.emplace(std::string(account), containing ? occursWithin(accounts, account) : occursWithin(account, accounts))
                 .first;
      if (!it->second) continue;
      if (!withCashKind && text::trim(r.raw(druhdok)) == "HV") continue;
      sums[r.date(datum)] += r.number(castka);
    }
  }
  writeByDate(kosaldo, credit ? "dal" : "md", sums, true);
}

void u2pordpj(Session& s, int funk) {
  if (funk != 1 && funk != 2 && funk != 11 && funk != 12) return;
  journalDayTotals(s.data().get("kosaldo"), s.data().get("denik"), s.values().text("Qucet"), funk % 10 == 2, false,
                   false);
}

void invoiceDayTotals(db::Table& kosaldo, db::Table& book, std::string_view blocks, bool byPayment,
                      std::string_view column) {
  std::map<Date, Decimal> sums;
  scanInvoices(book, blocks, [&](const db::Row& r, const InvoiceFields& f) {
    const Date when = r.date(byPayment ? f.datzapl : f.datum);
    if (!when.isEmpty()) sums[when] += f.total(r);
  });
  writeByDate(kosaldo, column, sums, false);
}

std::vector<Finding> invoiceBalances(int funk, const CheckInputs& in, const std::vector<JournalRow>& journal,
                                     const std::vector<BookRow>& book) {
  std::vector<Finding> findings;
  if (funk != 3 && funk != 4 && funk != 7 && funk != 8 && funk != 9) return findings;
  const bool received = funk == 3 || funk == 7;
  const std::string account = trimmed(in.account);
  std::unordered_map<std::string, std::vector<const JournalRow*>> byKey;
  for (const JournalRow& r : journal) {
    if (!in.from.isEmpty() && r.datum < in.from) continue;
    if (r.datum > in.to) continue;
    const bool debit = trimmed(r.md) == account, credit = trimmed(r.dal) == account;
    bool taken = funk == 3 ? credit : funk == 4 ? debit : debit || credit;
    if (funk >= 8 && (startsWith89(r.md) || startsWith89(r.dal))) taken = false;
    if (taken) byKey[r.vazkli].push_back(&r);
  }
  std::vector<const BookRow*> invoices;
  for (const BookRow& d : book)
    if (inRange(d.datvy, in.from, in.to) && !d.amounts.total().isZero() && trimmed(d.zpupla) == "U" &&
        blockOfComparison(funk, in, d))
      invoices.push_back(&d);
  std::stable_sort(invoices.begin(), invoices.end(), [](const BookRow* a, const BookRow* b) { return a->datum < b->datum; });
  for (const BookRow* dp : invoices) {
    const BookRow& d = *dp;
    Decimal debit, credit;
    if (auto it = byKey.find(d.vazkli); it != byKey.end()) {
      for (const JournalRow* r : it->second) {
        if (trimmed(r->dal) == account) credit += r->castka;
        if (trimmed(r->md) == account) debit += r->castka;
      }
      byKey.erase(it);  // no later invoice counts these rows
    }
    const Decimal full = d.amounts.total();
    const Decimal duty = received ? d.amounts.dclo : Decimal();
    const bool paid = !d.datzapl.isEmpty();
    const bool carried = trimmed(d.blok) == "M" || d.datum.isEmpty();
    Decimal journalValue, expected, shown, documentShown;
    switch (funk) {
      case 3:
        journalValue = shown = credit;
        expected = full + duty;
        documentShown = full;
        break;
      case 4:
        journalValue = shown = debit;
        expected = documentShown = full;
        break;
      case 7:
        shown = credit - debit;
        journalValue = shown + (carried ? full + duty : Decimal());
        expected = paid ? Decimal() : full + duty - d.jizuhr;
        documentShown = paid ? Decimal() : full - d.jizuhr;
        break;
      default:  // 8, 9
        shown = debit - credit;
        journalValue = shown + (carried ? full : Decimal());
        expected = documentShown = paid ? Decimal() : full - d.jizuhr;
        break;
    }
    const bool agreeing = journalValue == expected && (funk > 4 || !journalValue.isZero());
    if (agreeing) continue;
    Finding f;
    f.popis1 = received ? "Nesouhlasí saldo v DOFA" : "Nesouhlasí saldo v odfa";
    f.dnvazkli = d.vazkli;
    f.dncastka = shown;
    f.docastka = documentShown;
    f.dnblok = d.blok;
    f.dndatum = d.datvy;
    f.dnpopis = d.predmet;
    std::string n = std::to_string(d.porci);
    f.dncisdokl = n.size() >= 8 ? n : std::string(8 - n.size(), ' ') + n;
    f.dndruhdok = received ? "FD" : "FO";
    findings.push_back(std::move(f));
  }
  return findings;
}

void u2pordpi(Session& s, int funk) {
  const SharedValues& v = s.values();
  switch (funk) {
    case 1:
    case 2:
      journalDayTotals(s.data().get("kosaldo"), s.data().get("denik"), v.text("Qucet"), funk == 2, true, true);
      return;
    case 5:
    case 6:
      invoiceDayTotals(s.data().get("kosaldo"), s.data().get("odfa"), v.text("Qretez"), funk == 6,
                       funk == 5 ? "vyszap" : "zappri");
      return;
    case 10:
    case 11:
      invoiceDayTotals(s.data().get("kosaldo"), s.data().get("dofa"), v.text("Qretez"), funk == 11,
                       funk == 10 ? "zappri" : "vyszap");
      return;
    case 3:
    case 4:
    case 7:
    case 8:
    case 9: {
      const std::vector<BookRow> book = readBook(s.data().get(funk == 3 || funk == 7 ? "dofa" : "odfa"));
      appendFindings(s, s.data().get("u2txtch"),
                     invoiceBalances(funk, readCheckInputs(v), readJournal(s.data().get("denik")), book));
      return;
    }
    default:
      return;
  }
}

DaySummary recomputeDays(db::Table& kosaldo, DayCheck c, bool fullRun) {
  db::KeepPlace keep(kosaldo);
  keep.whole();
  const db::Structure& st = kosaldo.structure();
  const int md = st.require("md"), dal = st.require("dal"), vyszap = st.require("vyszap"),
            zappri = st.require("zappri"), fsaldo = st.require("fsaldo"), usaldo = st.require("usaldo"),
            rozdsal = st.require("rozdsal"), mrozdsal = st.require("mrozdsal"), rozdm = st.require("rozdm"),
            rozdd = st.require("rozdd"), rozdmdc = st.require("rozdmdc"), rozddc = st.require("rozddc");
  DaySummary sum;
  Decimal previous, lastUsaldo, lastFsaldo;
  for (bool ok = kosaldo.goTop(); ok; ok = kosaldo.skip(1)) {
    if (kosaldo.isDeleted()) continue;
    const db::Row r = kosaldo.row();
    const Decimal dMd = r.number(md), dDal = r.number(dal), dVy = r.number(vyszap), dZa = r.number(zappri);
    const Decimal f = r.number(fsaldo);
    sum.md += dMd;
    sum.dal += dDal;
    sum.vyszap += dVy;
    sum.zappri += dZa;
    const Decimal u = sum.md - sum.dal;
    const Decimal rs = f - u;
    const Decimal dm = dMd - dVy, dd = dDal - dZa;
    sum.rozdm += dm;
    sum.rozdd += dd;
    kosaldo.set(usaldo, db::Value(u));
    kosaldo.set(rozdsal, db::Value(rs));
    kosaldo.set(mrozdsal, db::Value(rs - previous));
    kosaldo.set(rozdm, db::Value(dm));
    kosaldo.set(rozdd, db::Value(dd));
    kosaldo.set(rozdmdc, db::Value(sum.rozdm));
    kosaldo.set(rozddc, db::Value(sum.rozdd));
    previous = rs;
    lastUsaldo = u;
    lastFsaldo = f;
  }
  store(kosaldo);
  if (!fullRun) {
    sum.balance = lastUsaldo;
    sum.invoiceBalance = lastFsaldo;
    sum.balanceDifference = lastFsaldo - lastUsaldo;
  } else if (c == DayCheck::Receivables) {
    sum.balance = sum.md - sum.dal;
    sum.invoiceBalance = sum.vyszap - sum.zappri;
    sum.balanceDifference = sum.rozdm - sum.rozdd;
  } else {
    sum.balance = sum.dal - sum.md;
    sum.invoiceBalance = sum.zappri - sum.vyszap;
    sum.balanceDifference = sum.rozdm - sum.rozdd;
  }
  return sum;
}

void fillDays(Session& s, DayCheck c, int button) {
  const bool r = c == DayCheck::Receivables;
  switch (button) {
    case 1:
      u2pordpj(s, r ? 1 : 11);
      return;
    case 2:
      u2pordpj(s, r ? 2 : 12);
      return;
    case 3:
      writeByDate(s.data().get("kosaldo"), r ? "vyszap" : "zappri", {}, true);
      u2pordpi(s, r ? 5 : 10);
      return;
    case 4:
      u2pordpi(s, r ? 6 : 11);
      return;
    default:
      return;
  }
}

DaySummary runDays(Session& s, DayCheck c) {
  db::Table& kosaldo = s.data().get("kosaldo");
  for (const char* column : {"vyszap", "md", "rozdm", "rozdmdc", "zappri", "dal", "rozdd", "rozddc"})
    writeByDate(kosaldo, column, {}, true);
  for (int button = 1; button <= 4; ++button) fillDays(s, c, button == 2 ? 3 : button == 3 ? 2 : button);
  return recomputeDays(kosaldo, c, true);
}

bool opensDrillDown(int column) { return (column >= 2 && column <= 4) || (column >= 6 && column <= 8); }

bool recordingSide(DayCheck c, int column) {
  const bool debitSide = column >= 2 && column <= 4;
  return c == DayCheck::Receivables ? debitSide : !debitSide;
}

Decimal invoiceTotal(const db::Table& book) {
  const db::Structure& st = book.structure();
  const db::Row r = book.row();
  Decimal total;
  for (const char* f : {"castka", "castka5", "castka23", "castkan", "dandph5", "dandph23", "dandphn"}) {
    const int i = st.indexOf(f);
    if (i >= 0) total += r.number(i);
  }
  return total;
}

namespace {

// A new empty table of the source's fields in place of the last one, open exclusively.
db::Table& freshTable(Session& s, const db::Table& source, const std::string& alias, const char* name) {
  s.data().close(alias);
  const fs::path file = s.firmFolder() / (std::string(name) + ".dbf");
  std::error_code ec;
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) fs::remove(fs::path(file).replace_extension(ext), ec);
  std::vector<db::FieldDef> defs;
  for (const db::FieldDef& d : source.structure().defs()) defs.push_back(d);
  return s.data().create(file, defs, alias, db::OpenMode{.exclusive = true, .buffered = true});
}

void copyRow(db::Table& source, std::int64_t recno, db::Table& copy, bool deleted) {
  source.go(recno);
  const db::Row r = source.row();
  copy.appendBlank();
  const db::Structure& st = copy.structure();
  for (int i = 0; i < st.fieldCount(); ++i)
    if (!st.field(i).system) copy.set(i, r.get(source.field(st.field(i).name)));
  if (deleted) copy.deleteRow();
}

struct Candidate {
  std::int64_t recno;
  Decimal amount;
};

}  // namespace

bool fillDrillDown(Session& s, DayCheck c, Date day, int column) {
  if (!opensDrillDown(column)) return false;
  const bool receivables = c == DayCheck::Receivables;
  const bool recording = recordingSide(c, column);
  const bool credit = column >= 6;
  const bool difference = column == 4 || column == 8;
  const std::string accounts = s.values().text("Qucet"), blocks = s.values().text("Qretez");
  db::Table& denik = s.data().get("denik");
  db::Table& book = s.data().get(receivables ? "odfa" : "dofa");
  db::Table& journalCopy = freshTable(s, denik, kDayJournal, "K1DENIK");
  db::Table& bookCopy = freshTable(s, book, kDayInvoices, "K1ODFA");

  std::vector<Candidate> rows;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    const int datum = denik.field("datum"), side = denik.field(credit ? "dal" : "md"), castka = denik.field("castka");
    // A date field is compared as stored, without reading each row's date.
    const bool stored = denik.structure().field(datum).type == db::FieldType::Date;
    const std::string dayBytes = day.toField();
    const auto take = [&](const db::Row& r) {
      if (occursWithin(r.raw(side), accounts)) rows.push_back({denik.recno(), r.number(castka)});
    };
    if (denik.hasTag("datum")) {
      // The day's rows through the date order, then in record order.
      denik.setOrder("datum");
      for (bool ok = denik.seek(db::Value(day), true); ok && denik.date("datum") == day; ok = denik.skip(1))
        take(denik.row());
      std::sort(rows.begin(), rows.end(), [](const Candidate& a, const Candidate& b) { return a.recno < b.recno; });
    } else {
      for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
        const db::Row r = denik.row();
        if (stored ? r.raw(datum) != dayBytes : r.date(datum) != day) continue;
        take(r);
      }
    }
  }
  struct Invoice {
    std::int64_t recno;
    DocumentAmounts amounts;
  };
  std::vector<Invoice> invoices;
  {
    const db::Structure& st = book.structure();
    const auto number = [&st](const db::Row& r, const char* f) {
      const int i = st.indexOf(f);
      return i < 0 ? Decimal() : r.number(i);
    };
    const auto add = [&](const db::Row& r, const InvoiceFields& f) {
      const Date when = r.date(recording ? f.datum : f.datzapl);
      if (when.isEmpty() || when != day) return;
      invoices.push_back({book.recno(),
                          {number(r, "castka"), number(r, "castka23"), number(r, "castka5"), number(r, "castkan"),
                           number(r, "dandph23"), number(r, "dandph5"), number(r, "dandphn"), Decimal()}});
    };
    const char* dateTag = recording ? "datum" : "datzapl";
    if (book.hasTag(dateTag)) {
      // The day's invoices through the date order, then in the book's record order.
      scanInvoices(book, blocks, add, dateTag, day);
      std::sort(invoices.begin(), invoices.end(), [](const Invoice& a, const Invoice& b) { return a.recno < b.recno; });
    } else {
      scanInvoices(book, blocks, add);
    }
  }

  std::vector<bool> rowPaired(rows.size(), false), invoiceShown(invoices.size(), true);
  // The remaining rows of each amount, first first: a search takes the front.
  std::map<Decimal, std::deque<std::size_t>> rowsOf;
  for (std::size_t i = 0; i < rows.size(); ++i) rowsOf[rows[i].amount].push_back(i);
  const auto firstRow = [&](Decimal amount) -> bool {
    auto it = rowsOf.find(amount);
    if (it == rowsOf.end() || it->second.empty()) return false;
    rowPaired[it->second.front()] = true;
    it->second.pop_front();
    return true;
  };
  if (difference && recording) {
    for (std::size_t k = 0; k < invoices.size(); ++k) {
      const DocumentAmounts& a = invoices[k].amounts;
      bool matched = !(a.castka + a.castka23 + a.castka5 + a.castkan + a.dandphn).isZero() &&
                     firstRow(a.castka + a.castka23 + a.castka5);
      if (!(a.dandph23 + a.dandph5).isZero()) {
        const Decimal vat = a.dandph23 + a.dandph5 + (receivables ? Decimal() : a.dandphn);
        if (vat.isZero() || !firstRow(vat)) matched = false;
      }
      invoiceShown[k] = !matched;
    }
  } else if (difference && receivables) {
    for (std::size_t k = 0; k < invoices.size(); ++k) invoiceShown[k] = !firstRow(invoices[k].amounts.total());
  } else if (difference) {
    std::map<Decimal, std::deque<std::size_t>> invoicesOf;
    for (std::size_t k = 0; k < invoices.size(); ++k) invoicesOf[invoices[k].amounts.total()].push_back(k);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto it = invoicesOf.find(rows[i].amount);
      if (it == invoicesOf.end() || it->second.empty()) continue;
      invoiceShown[it->second.front()] = false;
      it->second.pop_front();
      rowPaired[i] = true;
    }
  }
  {
    db::KeepPlace keep(denik);
    keep.whole();
    for (std::size_t i = 0; i < rows.size(); ++i) copyRow(denik, rows[i].recno, journalCopy, rowPaired[i]);
  }
  {
    db::KeepPlace keep(book);
    keep.whole();
    for (std::size_t k = 0; k < invoices.size(); ++k)
      if (invoiceShown[k]) copyRow(book, invoices[k].recno, bookCopy, false);
  }
  store(journalCopy);
  store(bookCopy);
  journalCopy.goTop();
  bookCopy.goTop();
  s.values().set("Qvyhko", db::Value(recording));
  return true;
}

void closeDrillDown(Session& s) {
  s.data().close(kDayJournal);
  s.data().close(kDayInvoices);
}

namespace {

// A document number read as a number: its leading digits after blanks.
long long numberOf(std::string_view text) {
  const std::string_view t = text::trimLeft(text);
  long long n = 0;
  for (char ch : t) {
    if (ch < '0' || ch > '9') break;
    n = n * 10 + (ch - '0');
  }
  return n;
}

}  // namespace

void strikeOutAgreeing(db::Table& journal, db::Table& invoices, bool recording) {
  db::KeepPlace keepJournal(journal);
  keepJournal.whole();
  const int castka = journal.field("castka"), cisdokl = journal.field("cisdokl");
  std::vector<std::int64_t> invoiceRows;
  for (bool ok = invoices.goTop(); ok; ok = invoices.skip(1))
    if (!invoices.isDeleted()) invoiceRows.push_back(invoices.recno());
  for (std::int64_t recno : invoiceRows) {
    invoices.go(recno);
    const Decimal total = invoiceTotal(invoices);
    std::vector<std::int64_t> hits;
    Decimal sum;
    for (bool ok = journal.goTop(); ok; ok = journal.skip(1)) {
      if (journal.isDeleted()) continue;
      const db::Row r = journal.row();
      if (recording) {
        if (numberOf(r.text(cisdokl)) != invoices.number("porci").toInt64().value_or(-1)) continue;
        sum += r.number(castka);
        hits.push_back(journal.recno());
      } else if (r.number(castka) == total) {
        hits.push_back(journal.recno());
        sum = total;
        break;
      }
    }
    if (sum != total || (!recording && hits.empty())) continue;
    for (std::int64_t h : hits) {
      journal.go(h);
      journal.deleteRow();
    }
    invoices.go(recno);
    invoices.deleteRow();
  }
  store(journal);
  store(invoices);
}

}  // namespace obr::checks
