/*
 * Sums journal rows and invoices by date into the day table kosaldo, derives running balances and
 * differences from those columns, and compares single invoices with their journal rows. The
 * accounts and blocks to count come from the session values Qucet and Qretez, which have to be set
 * before a run. runDays empties the columns, fills them through fillDays and then lets
 * recomputeDays derive the rest. For one day, fillDrillDown builds two working copies and pairs
 * off matching rows and invoices; strikeOutAgreeing pairs two such tables by rules of its own.
 */
#include "checks/day_checks.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

#include "checks/customers.h"
#include "runtime/db/dbf_format.h"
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
    // Two day rows of one date both get the full sum. An empty map with clearFirst set zeroes the
    // whole column, which is how runDays and fillDays empty one; without clearFirst a day missing
    // from the sums keeps what it holds.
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
    // An amount field the book lacks is left out and so counts as zero in total(). Customs duty,
    // dclo, is not in the list.
    for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
      if (const int i = book.structure().indexOf(f); i >= 0) amounts.push_back(i);
  }
  Decimal total(const db::Row& r) const {
    Decimal t;
    for (int i : amounts) t += r.number(i);
    return t;
  }
};

// Whether a date field's stored bytes are `dayBytes` (a day's eight, as
// stored): a compare of a fixed length, which a pass over a million rows
// makes without a call a row.
bool storedDay(std::string_view stored, const std::string& dayBytes) {
  // The lengths are tested first because memcmp reads eight bytes from both sides whatever their
  // size.
  return stored.size() == 8 && dayBytes.size() == 8 && std::memcmp(stored.data(), dayBytes.data(), 8) == 0;
}

// Every invoice ("U", not zero, block occurring in `blocks`) of the book in
// record order, handed to fn(row, fields, recno), its row put back.
// With a date field, only the invoices of that day: through the field's
// order when it is at hand, otherwise in one pass over the book that reads
// the date before anything else of a row.
template <typename Fn>
void scanInvoices(db::Table& book, std::string_view blocks, Fn&& fn, const char* dateField = nullptr, Date day = {}) {
  db::KeepPlace keep(book);
  keep.whole();
  const InvoiceFields f(book);
  // The block test runs once for each distinct stored text and its answer is reused. The row's
  // block is the piece and `blocks` the text searched: with "1AL" the blocks "A" and "AL" are
  // taken, "1L" is not, and a blank block never is.
  std::unordered_map<std::string, bool> blockTaken;
  const auto offer = [&](const db::Row& r, std::int64_t recno) {
    if (text::trim(r.raw(f.zpupla)) != "U") return;
    const std::string_view b = r.raw(f.blok);
    auto it = blockTaken.find(std::string(b));
    if (it == blockTaken.end()) it = blockTaken.emplace(std::string(b), occursWithin(b, blocks)).first;
    // Amounts that cancel out, such as 100 and -100, make the invoice count as zero.
    if (!it->second || f.total(r).isZero()) return;
    fn(r, f, recno);
  };
  if (!dateField) {
    book.eachVisible(offer);
    return;
  }
  const int dated = book.field(dateField);
  if (!book.tagBuilt(dateField)) {
    // A date field is compared as stored, without reading each row's date.
    const bool stored = book.structure().field(dated).type == db::FieldType::Date;
    const std::string dayBytes = day.toField();
    book.eachVisible([&](const db::Row& r, std::int64_t recno) {
      if (stored ? storedDay(r.raw(dated), dayBytes) : r.date(dated) == day) offer(r, recno);
    });
    return;
  }
  book.setOrder(dateField);
  // In date order the day's invoices stand together, so the first other date ends the loop.
  for (bool ok = book.seek(db::Value(day), true); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    if (r.date(dated) != day) break;
    offer(r, book.recno());
  }
}

// The first rule that applies decides. Funk 9 looks neither at the chosen block nor at the
// installation's exclusions. A chosen block has to match exactly, case included. Block "M" is by
// default left out for 3 and 4 but kept for 7 and 8, where invoiceBalances adds the invoice's
// total to the journal side.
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

// The semicolons between accounts carry no meaning for the search in u2pordpj and fillDrillDown:
// the list is one text in which occursWithin looks for a row's account, so an account "311" would
// be found in "311.00;311.50" too.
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

// Adds up one side of the journal by date and zeroes the days without rows. `containing` turns the
// account test round: with it, "311" takes the account "311.10"; without it, the list
// "311.10;311.20" takes "311.10", but "311" does not.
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
      // u2pordpj leaves rows of kind "HV" out, u2pordpi counts them.
      if (!withCashKind && text::trim(r.raw(druhdok)) == "HV") continue;
      sums[r.date(datum)] += r.number(castka);
    }
  }
  writeByDate(kosaldo, credit ? "dal" : "md", sums, true);
}

// The last digit picks the side: 1 and 11 sum debits, 2 and 12 credits. Another number leaves
// kosaldo untouched.
void u2pordpj(Session& s, int funk) {
  if (funk != 1 && funk != 2 && funk != 11 && funk != 12) return;
  journalDayTotals(s.data().get("kosaldo"), s.data().get("denik"), s.values().text("Qucet"), funk % 10 == 2, false,
                   false);
}

// An invoice without the date asked for is counted on no day. The column is not cleared, so days
// without invoices keep their amount and a caller that needs a fresh column empties it first.
void invoiceDayTotals(db::Table& kosaldo, db::Table& book, std::string_view blocks, bool byPayment,
                      std::string_view column) {
  std::map<Date, Decimal> sums;
  scanInvoices(book, blocks, [&](const db::Row& r, const InvoiceFields& f, std::int64_t) {
    const Date when = r.date(byPayment ? f.datzapl : f.datum);
    if (!when.isEmpty()) sums[when] += f.total(r);
  });
  writeByDate(kosaldo, column, sums, false);
}

// Compares each covered invoice with the journal rows sharing its vazkli and returns a finding
// where they disagree. 3 and 4 check one side of the account, 7 to 9 the balance of both sides.
// Journal rows that belong to no covered invoice produce no finding.
std::vector<Finding> invoiceBalances(int funk, const CheckInputs& in, const std::vector<JournalRow>& journal,
                                     const std::vector<BookRow>& book) {
  std::vector<Finding> findings;
  if (funk != 3 && funk != 4 && funk != 7 && funk != 8 && funk != 9) return findings;
  const bool received = funk == 3 || funk == 7;
  const std::string account = trimmed(in.account);
  // The lists point into `journal`, which must stay unchanged while they are in use.
  std::unordered_map<std::string, std::vector<const JournalRow*>> byKey;
  for (const JournalRow& r : journal) {
    // An empty start leaves the range open, so undated rows are taken too.
    if (!in.from.isEmpty() && r.datum < in.from) continue;
    if (r.datum > in.to) continue;
    const bool debit = trimmed(r.md) == account, credit = trimmed(r.dal) == account;
    // 3 needs the account on the credit side, 4 on the debit side; the balance checks take either.
    // For 8 and 9 a row with an account starting with 8 or 9 on either side is then dropped, while
    // 7 keeps it.
    bool taken = funk == 3 ? credit : funk == 4 ? debit : debit || credit;
    if (funk >= 8 && (startsWith89(r.md) || startsWith89(r.dal))) taken = false;
    if (taken) byKey[r.vazkli].push_back(&r);
  }
  std::vector<const BookRow*> invoices;
  for (const BookRow& d : book)
    if (inRange(d.datvy, in.from, in.to) && !d.amounts.total().isZero() && trimmed(d.zpupla) == "U" &&
        blockOfComparison(funk, in, d))
      invoices.push_back(&d);
  // The order decides who gets the journal rows when two invoices share a vazkli: the one with the
  // earlier datum takes them and the later one is compared with zero. On equal dates the stable
  // sort keeps the book's order.
  std::stable_sort(invoices.begin(), invoices.end(), [](const BookRow* a, const BookRow* b) { return a->datum < b->datum; });
  for (const BookRow* dp : invoices) {
    const BookRow& d = *dp;
    Decimal debit, credit;
    if (auto it = byKey.find(d.vazkli); it != byKey.end()) {
      for (const JournalRow* r : it->second) {
        // A row with the account on both sides adds to both sums and cancels out in the balance
        // checks.
        if (trimmed(r->dal) == account) credit += r->castka;
        if (trimmed(r->md) == account) debit += r->castka;
      }
      byKey.erase(it);  // no later invoice counts these rows
    }
    const Decimal full = d.amounts.total();
    const Decimal duty = received ? d.amounts.dclo : Decimal();
    const bool paid = !d.datzapl.isEmpty();
    // For these invoices the balance checks add the total to the journal side themselves. Take 7
    // with a total of 1000, no duty, no payment date, jizuhr 400 and a journal debit of 400: shown
    // is -400, journalValue 600 and expected 1000 - 400 = 600, so they agree.
    const bool carried = trimmed(d.blok) == "M" || d.datum.isEmpty();
    Decimal journalValue, expected, shown, documentShown;
    switch (funk) {
      case 3:
        journalValue = shown = credit;
        // Duty counts in the comparison but not in the amount shown: a total of 1000 with duty 50
        // needs a credit of 1050, while a finding prints 1000.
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
    // For 3 and 4 a journal value of zero never agrees, not even when a negative duty cancels the
    // total. For 7 to 9 zero can agree, as with a paid invoice.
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
    // Right-aligns the number to eight places: 123 gets five blanks in front, and a longer number
    // stays whole.
    f.dncisdokl = n.size() >= 8 ? n : std::string(8 - n.size(), ' ') + n;
    f.dndruhdok = received ? "FD" : "FO";
    findings.push_back(std::move(f));
  }
  return findings;
}

// The numbers differ in meaning from those of u2pordpj: 11 there sums journal debits, here
// received invoices by datzapl. Issued invoices go to vyszap by datum and to zappri by datzapl,
// received ones the other way round, because recomputeDays sets vyszap against md and zappri
// against dal.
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
      // This choice has to agree with what invoiceBalances takes as received, 3 and 7, or duty and
      // signs would be applied to the wrong book.
      const std::vector<BookRow> book = readBook(s.data().get(funk == 3 || funk == 7 ? "dofa" : "odfa"));
      appendFindings(s, s.data().get("u2txtch"),
                     invoiceBalances(funk, readCheckInputs(v), readJournal(s.data().get("denik")), book));
      return;
    }
    default:
      return;
  }
}

// The running sums follow the row order of the pass, so the days have to come in date order. Take
// md 1000 and fsaldo 1000 on the first day, dal 400 and fsaldo 700 on the second: usaldo becomes
// 1000 and 600, rozdsal 0 and 100, mrozdsal 0 and 100. fsaldo is only read.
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
  // A partial run reports the last day's balances, or zeros without days; a full run works from
  // the column totals. For payables the two balances are credit minus debit, while
  // balanceDifference stays debit minus credit: md 400, dal 1000, vyszap 400 and zappri 900 give
  // balances of 600 and 500 and a difference of 0 - 100 = -100.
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
      // invoiceDayTotals leaves days without invoices alone, so the column is emptied first.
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
  // The buttons run as 1, 3, 2, 4. Each fills a different column, so their order does not affect
  // the result, but recomputeDays has to come after them.
  for (int button = 1; button <= 4; ++button) fillDays(s, c, button == 2 ? 3 : button == 3 ? 2 : button);
  return recomputeDays(kosaldo, c, true);
}

bool opensDrillDown(int column) { return (column >= 2 && column <= 4) || (column >= 6 && column <= 8); }

// Invoices are recorded on the debit side for receivables and on the credit side for payables; the
// opposite side holds payments. Expects a column that opensDrillDown accepts, since any other
// counts as credit.
bool recordingSide(DayCheck c, int column) {
  const bool debitSide = column >= 2 && column <= 4;
  return c == DayCheck::Receivables ? debitSide : !debitSide;
}

// Reads the book's current row, so the caller positions it first. Duty is not counted.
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
  // The last copy is closed before its files are removed, so `source` must not be the table open
  // under `alias`.
  s.data().close(alias);
  const fs::path file = s.firmFolder() / (std::string(name) + ".dbf");
  std::error_code ec;
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) fs::remove(fs::path(file).replace_extension(ext), ec);
  std::vector<db::FieldDef> defs;
  for (const db::FieldDef& d : source.structure().defs()) defs.push_back(d);
  return s.data().create(file, defs, alias, db::OpenMode{.exclusive = true, .buffered = true});
}

// Whether a record image of `source` is one of `copy` as it stands: the
// same fields at the same places, one code page, one memo layout.
bool sameLayout(db::Table& source, db::Table& copy) {
  const db::Structure &a = source.structure(), &b = copy.structure();
  // Images are copied byte for byte, so a differing offset, width or code page would put bytes
  // into the wrong field or turn them into other characters.
  if (a.recordLength() != b.recordLength() || a.fieldCount() != b.fieldCount() || a.visual() != b.visual() ||
      source.storage().codePage() != copy.storage().codePage())
    return false;
  for (int i = 0; i < a.fieldCount(); ++i) {
    const db::Field &f = a.field(i), &g = b.field(i);
    if (f.name != g.name || f.type != g.type || f.width != g.width || f.decimals != g.decimals ||
        f.offset != g.offset || f.system != g.system)
      return false;
  }
  return true;
}

bool isMemo(const db::Field& f) { return f.type == db::FieldType::Memo || f.type == db::FieldType::General; }

// The rows of a drill-down taken from a source table as they are read: each
// one's record image (deleted flag cleared) and its memo texts, so that the
// copy needs no second read of the source.
class TakenRows {
 public:
  explicit TakenRows(db::Table& source) : source_(source), length_(source.structure().recordLength()) {
    const db::Structure& st = source.structure();
    for (int i = 0; i < st.fieldCount(); ++i)
      if (isMemo(st.field(i))) memoFields_.push_back(i);
  }

  // The source's row `recno`; returns its place among the taken.
  std::size_t take(const db::Row& r, std::int64_t recno) {
    const std::size_t at = recnos_.size();
    recnos_.push_back(recno);
    // Images lie end to end, so the row at place n starts at n * length_. The first byte of each
    // is the deletion mark, a blank meaning not deleted.
    images_.append(r.image(), length_);
    images_[at * length_] = ' ';
    // The image holds just a reference into the source's memo file, so the texts are kept beside
    // it.
    for (int f : memoFields_)
      if (std::string text = r.memo(f); !text.empty()) memos_.push_back({at, f, std::move(text)});
    return at;
  }
  std::size_t size() const { return recnos_.size(); }
  std::int64_t recno(std::size_t at) const { return recnos_[at]; }

  // Appends to `copy` (a new table of the source's fields, no pending
  // changes) the taken rows `order` says, in its order, each marked deleted
  // when `deleted` says so.
  void copyInto(db::Table& copy, const std::vector<std::size_t>& order, const std::vector<bool>& deleted) const {
    if (!sameLayout(source_, copy)) {
      copyByField(copy, order, deleted);
      return;
    }
    const db::Structure& st = copy.structure();
    const std::string blank = db::blankRecord(st);
    std::string images;
    images.reserve(order.size() * length_);
    std::vector<std::vector<const Memo*>> memosOf(recnos_.size());
    for (const Memo& m : memos_) memosOf[m.at].push_back(&m);
    std::vector<std::pair<std::size_t, const Memo*>> memos;  // the copy's row (0-based), the text
    for (std::size_t n = 0; n < order.size(); ++n) {
      const std::size_t at = order[n];
      images.append(images_, at * length_, length_);
      char* image = images.data() + n * length_;
      if (deleted[at]) image[0] = '*';
      // A memo's block is the source's: the copy's own is written below.
      for (int f : memoFields_) {
        const db::Field& field = st.field(f);
        std::memcpy(image + field.offset, blank.data() + field.offset, static_cast<std::size_t>(field.width));
      }
      for (const Memo* m : memosOf[at]) memos.emplace_back(n, m);
    }
    // Record numbers start at 1, so the row at n becomes before + n + 1. Memos are set after the
    // append, once the rows exist, so that the copy stores the texts in its own memo file.
    const std::uint32_t before = copy.recordCount();
    copy.appendImages(images);
    for (const auto& [n, m] : memos) {
      copy.go(static_cast<std::int64_t>(before + n + 1));
      copy.set(m->field, db::Value(m->text));
    }
  }

 private:
  struct Memo {
    std::size_t at;
    int field;
    std::string text;
  };

  // The copy of another layout: field by field by name.
  void copyByField(db::Table& copy, const std::vector<std::size_t>& order, const std::vector<bool>& deleted) const {
    db::KeepPlace keep(source_);
    keep.whole();
    const db::Structure& st = copy.structure();
    for (const std::size_t at : order) {
      // The kept record numbers must still name the same rows as when take() saw them.
      source_.go(recnos_[at]);
      const db::Row r = source_.row();
      copy.appendBlank();
      for (int i = 0; i < st.fieldCount(); ++i)
        if (!st.field(i).system) copy.set(i, r.get(source_.field(st.field(i).name)));
      if (deleted[at]) copy.deleteRow();
    }
  }

  db::Table& source_;
  std::size_t length_;
  std::vector<int> memoFields_;
  std::vector<std::int64_t> recnos_;
  std::string images_;
  std::vector<Memo> memos_;
};

// The places of the taken rows in their source's record order.
std::vector<std::size_t> inRecordOrder(const TakenRows& rows) {
  // Rows found through the date order may arrive in another order than a plain pass gives. Sorting
  // by record number makes both ways yield the same copies and the same pairing, since equal
  // amounts are paired first come, first served.
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&rows](std::size_t a, std::size_t b) { return rows.recno(a) < rows.recno(b); });
  return order;
}

struct Candidate {
  std::int64_t recno;
  Decimal amount;
};

}  // namespace

// Columns 4 and 8 show what does not match, so rows and invoices are paired by amount there: a
// paired journal row is copied marked as deleted, a paired invoice is not copied. The other
// columns copy the day without pairing. A column that opens nothing returns false before the
// earlier copies are touched.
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

  // The day's rows and invoices are kept whole as they are read: the copies
  // are made from what is kept, in record order.
  TakenRows journalRows(denik);
  std::vector<Decimal> amountOf;  // by place among the taken
  {
    db::KeepPlace keep(denik);
    keep.whole();
    const int datum = denik.field("datum"), side = denik.field(credit ? "dal" : "md"), castka = denik.field("castka");
    // A date field is compared as stored, without reading each row's date.
    const bool stored = denik.structure().field(datum).type == db::FieldType::Date;
    const std::string dayBytes = day.toField();
    const auto take = [&](const db::Row& r, std::int64_t recno) {
      if (!occursWithin(r.raw(side), accounts)) return;
      journalRows.take(r, recno);
      amountOf.push_back(r.number(castka));
    };
    // The day's rows through the date order when it is at hand; otherwise
    // one pass over the rows, a fraction of what building the order costs
    // (its keys of every row sorted). The rows are taken in record order
    // below either way.
    if (denik.tagBuilt("datum")) {
      denik.setOrder("datum");
      for (bool ok = denik.seek(db::Value(day), true); ok; ok = denik.skip(1)) {
        const db::Row r = denik.row();
        if (stored ? !storedDay(r.raw(datum), dayBytes) : r.date(datum) != day) break;
        take(r, denik.recno());
      }
    } else {
      denik.eachVisible([&](const db::Row& r, std::int64_t recno) {
        if (stored ? storedDay(r.raw(datum), dayBytes) : r.date(datum) == day) take(r, recno);
      });
    }
  }
  const std::vector<std::size_t> rowOrder = inRecordOrder(journalRows);
  std::vector<Candidate> rows;
  rows.reserve(rowOrder.size());
  for (std::size_t at : rowOrder) rows.push_back({journalRows.recno(at), amountOf[at]});

  TakenRows bookRows(book);
  std::vector<DocumentAmounts> amountsOf;
  {
    const db::Structure& st = book.structure();
    const auto fieldOf = [&st](const char* f) { return st.indexOf(f); };
    const int fCastka = fieldOf("castka"), fCastka23 = fieldOf("castka23"), fCastka5 = fieldOf("castka5"),
              fCastkan = fieldOf("castkan"), fDandph23 = fieldOf("dandph23"), fDandph5 = fieldOf("dandph5"),
              fDandphn = fieldOf("dandphn");
    const auto number = [](const db::Row& r, int i) { return i < 0 ? Decimal() : r.number(i); };
    const auto add = [&](const db::Row& r, const InvoiceFields& f, std::int64_t recno) {
      const Date when = r.date(recording ? f.datum : f.datzapl);
      if (when.isEmpty() || when != day) return;
      bookRows.take(r, recno);
      // The values follow the declaration order of DocumentAmounts; the last one, duty, stays
      // zero.
      amountsOf.push_back({number(r, fCastka), number(r, fCastka23), number(r, fCastka5), number(r, fCastkan),
                           number(r, fDandph23), number(r, fDandph5), number(r, fDandphn), Decimal()});
    };
    scanInvoices(book, blocks, add, recording ? "datum" : "datzapl", day);
  }
  const std::vector<std::size_t> invoiceOrder = inRecordOrder(bookRows);
  struct Invoice {
    std::int64_t recno;
    DocumentAmounts amounts;
  };
  std::vector<Invoice> invoices;
  invoices.reserve(invoiceOrder.size());
  for (std::size_t at : invoiceOrder) invoices.push_back({bookRows.recno(at), amountsOf[at]});

  std::vector<bool> rowPaired(rows.size(), false), invoiceShown(invoices.size(), true);
  // The remaining rows of each amount, first first: a search takes the front.
  std::map<Decimal, std::deque<std::size_t>> rowsOf;
  for (std::size_t i = 0; i < rows.size(); ++i) rowsOf[rows[i].amount].push_back(i);
  // A paired row leaves the search, so two invoices of 500 need two rows of 500. False means no
  // row of that amount is left.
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
      // On the recording side base and VAT are sought as separate rows: castka23 1000 with
      // dandph23 210 needs a row of 1000 and one of 210. If just the first is found, the invoice
      // stays shown while the row of 1000 remains paired.
      bool matched = !(a.castka + a.castka23 + a.castka5 + a.castkan + a.dandphn).isZero() &&
                     firstRow(a.castka + a.castka23 + a.castka5);
      if (!(a.dandph23 + a.dandph5).isZero()) {
        // dandphn joins the VAT row for payables only. There it may cancel the other two, and then
        // no row is sought and the invoice stays shown.
        const Decimal vat = a.dandph23 + a.dandph5 + (receivables ? Decimal() : a.dandphn);
        if (vat.isZero() || !firstRow(vat)) matched = false;
      }
      invoiceShown[k] = !matched;
    }
  } else if (difference && receivables) {
    // A payment is sought as one row of the whole total: 1000 with VAT 210 needs a row of 1210.
    for (std::size_t k = 0; k < invoices.size(); ++k) invoiceShown[k] = !firstRow(invoices[k].amounts.total());
  } else if (difference) {
    std::map<Decimal, std::deque<std::size_t>> invoicesOf;
    for (std::size_t k = 0; k < invoices.size(); ++k) invoicesOf[invoices[k].amounts.total()].push_back(k);
    // The earliest row takes the earliest invoice of its amount: two rows and three invoices of
    // 500 leave the third invoice shown.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto it = invoicesOf.find(rows[i].amount);
      if (it == invoicesOf.end() || it->second.empty()) continue;
      invoiceShown[it->second.front()] = false;
      it->second.pop_front();
      rowPaired[i] = true;
    }
  }
  // Both copies in record order: every journal row of the day, the paired
  // ones marked deleted, and the invoices left unpaired.
  std::vector<bool> struck(journalRows.size(), false);
  // rowPaired counts in record order, while copyInto looks its marks up by place among the taken
  // rows, so the index is translated through rowOrder.
  for (std::size_t i = 0; i < rowOrder.size(); ++i) struck[rowOrder[i]] = rowPaired[i];
  journalRows.copyInto(journalCopy, rowOrder, struck);
  std::vector<std::size_t> shown;
  for (std::size_t k = 0; k < invoiceOrder.size(); ++k)
    if (invoiceShown[k]) shown.push_back(invoiceOrder[k]);
  bookRows.copyInto(bookCopy, shown, std::vector<bool>(bookRows.size(), false));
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
  // Reading stops at the first other character: "123/24" gives 123, while "A12" and an empty text
  // give 0.
  const std::string_view t = text::trimLeft(text);
  long long n = 0;
  for (char ch : t) {
    if (ch < '0' || ch > '9') break;
    n = n * 10 + (ch - '0');
  }
  return n;
}

}  // namespace

// Marks an invoice and its journal rows deleted when their amounts agree. In recording, rows
// belong to it by document number and their sum has to equal the total: rows of 1000 and 210
// numbered 123 settle the invoice with porci 123 and total 1210. Otherwise the first row holding
// the whole total is enough.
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
      // Rows struck for an earlier invoice are passed over, so no row settles two invoices.
      if (journal.isDeleted()) continue;
      const db::Row r = journal.row();
      if (recording) {
        // A porci without a whole-number value becomes -1, which matches no document number, as
        // numberOf reads no minus sign.
        if (numberOf(r.text(cisdokl)) != invoices.number("porci").toInt64().value_or(-1)) continue;
        sum += r.number(castka);
        hits.push_back(journal.recno());
      } else if (r.number(castka) == total) {
        hits.push_back(journal.recno());
        sum = total;
        break;
      }
    }
    // Without hits the sum is still zero and would equal a zero total, so outside recording a hit
    // is required as well.
    if (sum != total || (!recording && hits.empty())) continue;
    for (std::int64_t h : hits) {
      journal.go(h);
      journal.deleteRow();
    }
    invoices.go(recno);
    invoices.deleteRow();
  }
  // The journal is committed first; if that throws, the marks on the invoices are not committed
  // here.
  store(journal);
  store(invoices);
}

}  // namespace obr::checks
