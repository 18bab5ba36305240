/*
 * Reads a bank statement file, stores it in the statement tables and pairs its payments with
 * invoices. `readStatement` works on bytes alone and yields header, items and lines, or a message.
 * `importStatement` replaces the stored statement with that result and, for layouts with matching,
 * gives each item a note and the record number of the invoice it would pay. `pairStatement` later
 * walks those stored items, checks each proposed invoice again under its lock, and writes payment,
 * journal row and note together in groups. Matching compares rests in whole hundredths, so both
 * index classes share `units` and `restOf`. The last two functions recompute an account balance
 * and the totals of unpaid invoices.
 */
#include "bank/gpc.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "data/open.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/image_writer.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::bank {

namespace {

namespace fs = std::filesystem;

// Columns counted from 1, cut from the bytes; a short line reads as blanks where it ends.
std::string column(std::string_view line, std::size_t from, std::size_t width) {
  // `from` must be at least 1. Starting from blanks keeps the result exactly `width` long, so
  // callers may index it freely: columns 4 to 19 of a line that holds just "075" come back as
  // sixteen blanks.
  std::string out(width, ' ');
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t at = from - 1 + i;
    if (at < line.size()) out[i] = line[at];
  }
  return out;
}

// Applied after a field is cut, not before: columns are byte positions, and a converted letter may
// take two bytes and shift what follows it.
std::string utf8(std::string_view bytes) { return text::toUtf8(bytes, text::CodePage::Windows1250); }

// ddmmyy as day.month.20yy; no date for anything else.
Date gpcDate(std::string_view six) {
  // Expects six characters, which `column` guarantees even past the end of a line; blanks fail the
  // digit test and give the empty date. "150324" becomes 15.3.2024, while "310224" has digits but
  // no such day and is empty too.
  for (char c : six)
    if (c < '0' || c > '9') return Date();
  const int d = (six[0] - '0') * 10 + (six[1] - '0');
  const int m = (six[2] - '0') * 10 + (six[3] - '0');
  const int y = (six[4] - '0') * 10 + (six[5] - '0');
  return Date::fromYmd(2000 + y, m, d).value_or(Date());
}

// yymmdd, as the tagged layout writes its dates.
Date taggedDate(std::string_view six) {
  // Swaps the year and day pairs so that `gpcDate` does the checking: "240315" becomes "150324",
  // that is 15.3.2024.
  if (six.size() < 6) return Date();
  const std::string swapped{six[4], six[5], six[2], six[3], six[0], six[1]};
  return gpcDate(swapped);
}

// The field holds an amount without a decimal point and without a sign: "000000012345" is 123.45.
// The sign stands in a column of its own, which the caller applies.
Decimal hundredths(std::string_view digits) { return Decimal::fromUnits(leadingNumber(digits), 2); }

// The lines of a file: LF or CR LF, the last one with or without a break;
// empty lines and the end-of-file mark left out.
std::vector<std::string> splitLines(std::string_view bytes) {
  // The bound includes `start == bytes.size()`, so empty input and a file ending in a break both
  // pass through once more with an empty line, which is dropped.
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\x1a')) line.remove_suffix(1);
    while (!line.empty() && line.front() == '\x1a') line.remove_prefix(1);
    // Trimming decides just whether the line is blank. The line itself is stored with its blanks,
    // since leading ones hold the column positions.
    if (!text::trim(line).empty()) out.emplace_back(line);
    if (end == bytes.size()) break;
    start = end + 1;
  }
  return out;
}

// Compares by beginning, not by equality: the wanted account "12345" accepts "123456789". A blank
// wanted account accepts every item.
bool accountMatches(std::string_view converted, std::string_view wanted) {
  const std::string_view a = text::trim(converted), w = text::trim(wanted);
  return a.substr(0, w.size()) == w;
}

// Cuts a "075" line into its fixed columns. Account numbers go through `VNED`, texts through
// `utf8`, and the amount is kept twice: as the raw digits and as a signed value.
StatementItem gpcItem(std::string_view line) {
  StatementItem i;
  i.type = column(line, 1, 3);
  i.account = VNED(column(line, 4, 16));
  const std::string counter = VNED(column(line, 20, 16));
  const std::string bank(text::trim(column(line, 74, 4)));
  // `VNED` gives "0" when the counter account has no digits other than zeros; then the bank code
  // stands alone. Otherwise the two are joined with no separator between them.
  i.counter = counter == "0" ? bank : counter + bank;
  i.id = utf8(column(line, 36, 13));
  i.amountText = column(line, 49, 12);
  i.code = column(line, 61, 1);
  const Decimal a = hundredths(i.amountText);
  // Codes "2" and "4" keep the amount positive, any other code makes it negative: "000000012345"
  // with code "1" is -123.45. The matching relies on this sign.
  i.amount = i.code == "2" || i.code == "4" ? a : -a;
  i.vs = utf8(column(line, 62, 10));
  i.ks = utf8(column(line, 78, 4));
  i.ss = utf8(column(line, 82, 10));
  i.valueDate = gpcDate(column(line, 92, 6));
  i.description = utf8(column(line, 98, 20));
  i.pdd = utf8(column(line, 118, 4));
  i.pkzp = utf8(column(line, 122, 1));
  i.dueDate = gpcDate(column(line, 123, 6));
  return i;
}

// An MT940 balance line (":60F:" or ":62F:"): C or D, yymmdd, the currency, the amount with a decimal comma.
void taggedBalance(std::string_view line, Date& date, Decimal& amount) {
  // Positions count the tag: in ":60F:C240315CZK1234,5" column 6 is the C, columns 7 to 12 the
  // date, 13 to 15 the currency, and the amount starts at column 16.
  date = taggedDate(column(line, 7, 6));
  const std::string rest(text::trim(line.size() > 15 ? line.substr(15) : std::string_view()));
  std::string digits;
  for (char c : rest) {
    if (c >= '0' && c <= '9')
      digits += c;
    else if (c == ',' || c == '.')
      digits += '.';
    else
      break;
  }
  Decimal a;
  if (!digits.empty()) {
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    // The decimals are cut to two places, not rounded, and filled up from the right, so "1234,5"
    // gives the whole part 1234 and the fraction "50", together 1234.50.
    std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1, 2);
    while (frac.size() < 2) frac += '0';
    // Fifteen digits times 100 still fit into 64 bits. A longer whole part leaves the amount at
    // its default value.
    if (whole.size() <= 15) a = Decimal::fromUnits(leadingNumber(whole) * 100 + leadingNumber(frac), 2);
  }
  amount = column(line, 6, 1) == "D" ? -a : a;
}

// Fills number, balances and date from the tagged lines. The header is found by its neighbours:
// the line with "DAILY" in columns 12 to 16, then ":25", then the statement number, then the
// opening balance.
void taggedHeader(const std::vector<std::string>& lines, StatementHeader& h) {
  std::size_t at = 0;
  while (at < lines.size() && column(lines[at], 12, 5) != "DAILY") ++at;
  // Also covers the case where no "DAILY" line was found, as `at` is then the number of lines.
  // Returning here leaves the header as `readStatement` prepared it, with a blank number and no
  // statement date.
  if (at + 3 >= lines.size() || column(lines[at + 1], 1, 3) != ":25") return;
  const long long number = leadingNumber(lines[at + 2].size() > 5 ? std::string_view(lines[at + 2]).substr(5) : "");
  // The number is kept as text of at least three digits: 7 becomes "007".
  std::string n = std::to_string(number);
  while (n.size() < 3) n.insert(n.begin(), '0');
  h.number = n;
  taggedBalance(lines[at + 3], h.oldBalanceDate, h.oldBalance);
  for (const std::string& l : lines) {
    if (column(l, 1, 3) != ":62") continue;
    // The first ":62" line gives the closing balance and the statement date. Without such a line
    // `h.date` stays unset, and the import then leaves the shared date alone.
    Date d;
    taggedBalance(l, d, h.newBalance);
    h.date = d;
    break;
  }
}

}  // namespace

// Turns the sixteen-character account field into its readable form. Characters 11 to 16 are the
// prefix, the first ten are put back in order: "1234567890000012" gives the base 5678940231 and
// the prefix 12, so "125678940231". With a zero prefix the base stands alone. Both parts pass
// through numbers, so their leading zeros vanish, and a field of zeros gives "0".
std::string VNED(std::string_view c) {
  const std::string s = column(c, 1, 16);
  auto at = [&s](int i) { return s[static_cast<std::size_t>(i - 1)]; };
  const long long prefix = leadingNumber(s.substr(10, 6));
  const std::string baseDigits{at(5), at(6), at(7), at(8), at(9), at(4), at(10), at(2), at(3), at(1)};
  const long long base = leadingNumber(baseDigits);
  return prefix == 0 ? std::to_string(base) : std::to_string(prefix) + std::to_string(base);
}

// Reads the number at the start of a text after any blanks and stops at the first other character:
// "0012345678" gives 12345678, and a text without leading digits gives 0. Amounts, symbols and
// account parts all go through here, so they compare as numbers whatever their padding.
long long leadingNumber(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  long long n = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    // Checked before each multiplication, so at most seventeen significant digits are taken and
    // the result cannot overflow; further digits are ignored.
    if (n > 99'999'999'999'999'999LL / 10) break;  // longer than any field read this way
    n = n * 10 + (t[i] - '0');
  }
  return n;
}

// Chooses how the file is read and whether its items are matched. `Tagged` and `TaggedNoMatching`
// are read alike; the second is imported without notes and so offers nothing to pair. A blank or
// unlisted code is unsupported.
Layout layoutOf(std::string_view code) {
  const std::string c(text::trim(code));
  if (c == "0100" || c == "0600" || c == "0800") return Layout::Gpc;
  if (c == "5500") return Layout::Tagged;
  if (c == "0300") return Layout::TaggedNoMatching;
  return Layout::Unsupported;
}

std::string unsupportedBankText(std::string_view code) {
  return "Pro tuto banku  " + std::string(code) + " neni možno zpracovat ! ";
}

std::string noTaggedItemsText(std::string_view code, std::string_view account) {
  std::string out = "Soubor není výpis banky " + std::string(code) +
                    " ve formátu se značkami: neobsahuje řádek :61 s položkami výpisu (075)";
  // The account is named just when there is one, as the settings may hold a blank.
  if (!text::trim(account).empty()) out += " účtu " + std::string(text::trim(account));
  return out + ". Nic nebylo načteno.";
}

// Touches no table and no shared value. On refusal `ok` stays unset and `message` says why, so the
// caller can turn a file down before it drops the statement already stored.
Statement readStatement(std::string_view bytes, std::string_view bankCode, std::string_view settingsAccount,
                        int customer) {
  Statement st;
  const Layout layout = layoutOf(bankCode);
  if (layout == Layout::Unsupported) {
    st.message = unsupportedBankText(bankCode);
    return st;
  }
  const std::vector<std::string> lines = splitLines(bytes);
  StatementHeader& h = st.header;
  std::size_t first = 0;
  if (layout == Layout::Gpc) {
    // The "074" header has to be the first line that is not blank. An empty file ends here as
    // well.
    if (lines.empty() || column(lines[0], 1, 3) != "074") {
      st.message = kNoHeader;
      return st;
    }
    const std::string& l = lines[0];
    h.account = VNED(column(l, 4, 16));
    // One customer sees the account as it stands in the file. Item lines are still compared with
    // the converted `h.account`.
    h.shownAccount = customer == kCustomerKestap ? utf8(column(l, 4, 16)) : h.account;
    h.oldBalanceDate = gpcDate(column(l, 40, 6));
    h.oldBalance = hundredths(column(l, 46, 14));
    // Balances and turnovers mark their sign differently: a balance is positive with "+" in the
    // next column, a turnover with "0". Any other character, a blank included, makes the amount
    // negative.
    if (column(l, 60, 1) != "+") h.oldBalance = -h.oldBalance;
    h.newBalance = hundredths(column(l, 61, 14));
    if (column(l, 75, 1) != "+") h.newBalance = -h.newBalance;
    h.debitTurnover = hundredths(column(l, 76, 14));
    if (column(l, 90, 1) != "0") h.debitTurnover = -h.debitTurnover;
    h.creditTurnover = hundredths(column(l, 91, 14));
    if (column(l, 105, 1) != "0") h.creditTurnover = -h.creditTurnover;
    h.number = utf8(column(l, 106, 3));
    h.date = gpcDate(column(l, 109, 6));
  } else {
    // For tagged layouts the account comes from the settings, not from the file, and decides below
    // which "075" lines are taken.
    h.account = std::string(text::trim(settingsAccount));
    h.shownAccount = h.account;
    h.number = "   ";
    taggedHeader(lines, h);
    // Items are looked for from the first ":61" line on. Starting at the end means that a file
    // without that tag yields no items and is refused below.
    first = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (column(lines[i], 1, 3) == ":61") {
        first = i;
        break;
      }
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (column(l, 1, 3) != "075") continue;
    if (!accountMatches(VNED(column(l, 4, 16)), h.account)) continue;
    st.items.push_back(gpcItem(l));
  }
  // A tagged statement says nothing without its items: a file that holds
  // none of the account is of another layout or account, and is not taken
  // as an empty statement.
  if (layout != Layout::Gpc && st.items.empty()) {
    st.message = noTaggedItemsText(bankCode, h.account);
    st.items.clear();
    return st;
  }
  // Converted last: the columns above were cut from the original bytes.
  for (const std::string& l : lines) st.lines.push_back(utf8(l));
  st.ok = true;
  return st;
}

// ---- the tables --------------------------------------------------------------------------

namespace {

// Does nothing for an unbuffered table, whose changes are written as they are made. In a buffered
// one it commits everything pending, not just the latest change, so the caller must know what else
// is waiting.
void store(db::Table& t) {
  if (t.buffered() && t.hasChanges() && !t.commit()) t.revert();
}

// The statement tables are kept unbuffered, each change written at once;
// a pass over all their rows is buffered and written in one commit.
class Batch {
 public:
  // Remembers how the table was buffered, so that `finish` or the destructor can set it back.
  explicit Batch(db::Table& t) : t_(t), was_(t.buffered()) { t_.setBuffered(true); }
  ~Batch() { finish(); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  // Writes the pass; a failed write drops it. False then.
  bool finish() {
    // A repeated call returns the first result without writing again, which lets the destructor
    // run after an explicit `finish`.
    if (done_) return ok_;
    done_ = true;
    if (t_.hasChanges()) {
      if (const db::CommitResult r = t_.commit(); !r) {
        t_.revert();
        ok_ = false;
      }
    }
    t_.setBuffered(was_);
    return ok_;
  }

 private:
  db::Table& t_;
  bool was_;
  bool done_ = false, ok_ = true;
};

void empty(db::Table& t) {
  // A filter or key range left on the table would hide rows from the walk below, and they would
  // survive as part of the next statement.
  t.clearFilter();
  t.clearKeyRange();
  // The whole table is emptied under one lock of it when no other user
  // holds a row of it (row by row otherwise).
  const std::chrono::milliseconds wait = t.lockTimeout();
  // No waiting for the table lock: it merely speeds the deletion up, and the walk works without
  // it. The former timeout is set back at once, before any row is touched.
  t.setLockTimeout(std::chrono::milliseconds(0));
  const bool whole = t.lockFile();
  t.setLockTimeout(wait);
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) t.deleteRow();
  // Written before the table lock is released, so the deletions reach the file while it is still
  // held.
  store(t);
  if (whole) t.unlockFile();
}

// Gives nothing for a missing path, a directory or a file that cannot be opened. An empty file
// gives an empty string, which `readStatement` then refuses with a message of its own.
std::optional<std::string> fileBytes(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  // Binary mode keeps line ends and the end-of-file mark as they are; `splitLines` deals with
  // them.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// ---- matching ----------------------------------------------------------------------------

namespace {

// The key by which amounts are compared in the lookups: 123.45 becomes 12345. An amount that has
// no 64-bit value gives 0.
long long units(Decimal d) { return (d.round(2) * Decimal(100)).round(0).toInt64().value_or(0); }

// What is still to be paid: the sum of the given amount fields less the field of what was paid.
// Parts of 1000.00 and 210.00 with 500.00 paid leave 710.00.
Decimal restOf(const db::Row& r, const std::vector<int>& amounts, int paid) {
  Decimal rest;
  for (int f : amounts) rest += r.number(f);
  return rest - r.number(paid);
}

// Lists the fields whose sum is the invoice total. Received invoices add `dclo` and `zaokfa`;
// `restOf` has to be given the list of the right book, or the rests will not meet the statement
// amounts.
std::vector<int> restFields(const db::Structure& s, bool received) {
  std::vector<int> f;
  for (const char* n : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    f.push_back(s.require(n));
  if (received) {
    f.push_back(s.require("dclo"));
    f.push_back(s.require("zaokfa"));
  }
  return f;
}

// The symbol may be the invoice number, may begin with it in its first eight characters, or may be
// the invoice's own symbol: "2024001501" fits invoice 20240015 by the second way. `BookPass::want`
// files its keys by the same three ways, so a change here belongs there too.
bool issuedSymbol(std::string_view vs, const BookIndex::Invoice& i) {
  const long long whole = leadingNumber(vs);
  return whole == i.number || leadingNumber(vs.substr(0, 8)) == i.number || whole == i.vars;
}

}  // namespace

std::string amountMismatch(Decimal amount) {
  return "NESOUHLASÍ ČÁSTKA " + numberText(amount, 12, 2);
}

// Reads the book once and keeps its undeleted invoices in memory, paid ones included, so that
// matching can tell a paid invoice from a missing one. Paid means here that `datzapl` is filled.
BookIndex::BookIndex(db::Table& book, bool received) {
  db::KeepPlace keep(book);
  keep.whole();
  const std::vector<int> amounts = restFields(book.structure(), received);
  const int paid = book.field("jizuhr"), paidOn = book.field("datzapl"), number = book.field("porci"),
            vars = book.field("vars");
  byRest_.reserve(book.storage().count());
  bySymbol_.reserve(book.storage().count());
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    if (r.deleted()) continue;
    const Invoice i{book.recno(), r.number(number).round(0).toInt64().value_or(0), leadingNumber(r.raw(vars)),
                    !r.date(paidOn).isEmpty()};
    byRest_[units(restOf(r, amounts, paid))].push_back(i);
    // The first invoice with a symbol stays; later ones with the same symbol are found through
    // their rest alone.
    bySymbol_.try_emplace(i.vars, i);
  }
}

// The shared empty list allows returning a reference when nothing has that rest. The reference
// should not be held across a call of `paid`, which changes the lists.
const std::vector<BookIndex::Invoice>& BookIndex::withRest(Decimal rest) const {
  static const std::vector<Invoice> none;
  const auto it = byRest_.find(units(rest));
  return it == byRest_.end() ? none : it->second;
}

// Moves an invoice from the list of its old rest to that of its new one and marks it paid, which
// keeps the index in step with a stored pair. An invoice not found under `rest` changes nothing.
void BookIndex::paid(std::int64_t recno, Decimal rest, Decimal restNow) {
  auto from = byRest_.find(units(rest));
  if (from == byRest_.end()) return;
  std::vector<Invoice>& was = from->second;
  const auto it = std::find_if(was.begin(), was.end(), [recno](const Invoice& i) { return i.recno == recno; });
  if (it == was.end()) return;
  Invoice i = *it;
  i.paid = true;
  was.erase(it);
  std::vector<Invoice>& now = byRest_[units(restNow)];
  // Inserted by record number, since the first fitting invoice of a list wins in `matchItem` and
  // the order of the lists must hold.
  now.insert(std::lower_bound(now.begin(), now.end(), recno,
                              [](const Invoice& a, std::int64_t r) { return a.recno < r; }),
             i);
  // `bySymbol_` holds its own copy of the invoice, so the mark is set there too, unless the entry
  // belongs to another invoice with the same symbol.
  if (auto s = bySymbol_.find(i.vars); s != bySymbol_.end() && s->second.recno == recno) s->second.paid = true;
}

const BookIndex::Invoice* BookIndex::withSymbol(long long vars) const {
  const auto it = bySymbol_.find(vars);
  return it == bySymbol_.end() ? nullptr : &it->second;
}

// Decides the note of one item from the indexes. The first invoice with both the right rest and a
// fitting symbol settles it; after that come the weaker findings in falling order. A record number
// is returned with the two pair notes alone. `match` takes the same decisions for a whole
// statement, so the two must be changed together.
Match matchItem(std::string_view code, std::string_view vs, Decimal amount, const BookIndex& issued,
                const BookIndex& received, const std::unordered_set<long long>& templates) {
  Match m;
  const std::string c(text::trim(code));
  if (c == "2") {
    const auto& fits = issued.withRest(amount);
    for (const BookIndex::Invoice& i : fits) {
      if (!issuedSymbol(vs, i)) continue;
      if (i.paid) {
        m.note = kPaidIssued;
      } else {
        m.note = kPairIssued;
        m.recno = i.recno;
      }
      return m;
    }
    for (const BookIndex::Invoice& i : fits)
      if (!i.paid) return {kWrongSymbol, 0};
    return {amountMismatch(amount), 0};
  }
  if (c == "1") {
    // Items with code "1" carry a negative amount while rests of received invoices are positive:
    // an item of -500.00 looks for a rest of 500.00.
    const Decimal owed = -amount;
    const long long symbol = leadingNumber(vs);
    const auto& fits = received.withRest(owed);
    for (const BookIndex::Invoice& i : fits) {
      if (i.vars != symbol) continue;
      if (i.paid) {
        m.note = kPaidReceived;
      } else {
        m.note = kPairReceived;
        m.recno = i.recno;
      }
      return m;
    }
    for (const BookIndex::Invoice& i : fits)
      if (!i.paid) return {kWrongReceivedSymbol, 0};
    // Asked after the rest: the symbol is known, but no unpaid invoice has this amount as its
    // rest.
    if (received.withSymbol(symbol)) return {kWrongReceivedAmount, 0};
    if (templates.count(units(amount.abs()))) return {kTemplateAmount, 0};
    return {kNowhere, 0};
  }
  return {kNotCreditNorDebit, 0};
}

namespace {

// Amounts are collected without sign and in hundredths, the form in which `matchItem` and `match`
// look them up.
std::unordered_set<long long> templateAmounts(Session& s) {
  std::unordered_set<long long> out;
  db::Table& t = data::firmTable(s, "hrtipu");
  db::KeepPlace keep(t);
  keep.whole();
  const int f = t.field("castka");
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (!t.row().deleted()) out.insert(units(t.row().number(f).abs()));
  return out;
}

}  // namespace

namespace {

// One item of the statement as the matching reads it, and what the pass
// over its book found for it.
struct Wanted {
  std::string code;
  std::string vs;
  Decimal amount;
  long long rest = 0;  // the rest of the invoice it would pay, in hundredths
  // `vs` read as a number; `match` fills it together with `rest` before the books are read.
  long long symbol = 0;
  std::int64_t recno = 0;  // the first invoice with that rest and a fitting symbol
  bool paid = false;       // ... already paid
};

// An invoice key: its rest and one of the numbers a symbol may give.
struct RestAndNumber {
  long long rest, number;
  bool operator==(const RestAndNumber&) const = default;
};
// Multiplying one part keeps a key and its mirror image from sharing a hash as a matter of course.
struct RestAndNumberHash {
  std::size_t operator()(const RestAndNumber& k) const {
    return std::hash<long long>()(k.rest) * 31 + std::hash<long long>()(k.number);
  }
};
using ItemsByKey = std::unordered_map<RestAndNumber, std::vector<std::size_t>, RestAndNumberHash>;

// The items of one book looked up by what an invoice of the book offers:
// the book read once in entry order, every item given the first invoice
// that fits it, and the rests and symbols seen noted; nothing of the book
// is kept.
class BookPass {
 public:
  explicit BookPass(bool received) : received_(received) {}

  // Registers an item before the book is read; `read` finds nothing for items added later. The
  // `false` entries say what to watch for, and `read` turns them true.
  void want(std::size_t item, const Wanted& w) {
    rests_.emplace(w.rest, false);
    if (received_) {
      byNumber_[{w.rest, w.symbol}].push_back(item);
      symbols_.emplace(w.symbol, false);
    } else {
      // A symbol fits an issued invoice by its number (whole, or its first
      // eight digits) or by the invoice's own symbol.
      const long long eight = leadingNumber(std::string_view(w.vs).substr(0, std::min<std::size_t>(8, w.vs.size())));
      byNumber_[{w.rest, w.symbol}].push_back(item);
      // Filed apart from `byNumber_` because the eight-digit beginning may fit an invoice number
      // but not an invoice's own symbol. With "20240015" both numbers are equal and the first
      // entry is enough.
      if (eight != w.symbol) byEight_[{w.rest, eight}].push_back(item);
    }
  }

  void read(db::Table& book, std::vector<Wanted>& items) {
    // A book that no item asks about is not read at all.
    if (rests_.empty() && symbols_.empty()) return;
    db::KeepPlace keep(book);
    keep.whole();
    const std::vector<int> amounts = restFields(book.structure(), received_);
    const int paid = book.field("jizuhr"), paidOn = book.field("datzapl"), number = book.field("porci"),
              vars = book.field("vars");
    for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
      const db::Row r = book.row();
      if (r.deleted()) continue;
      const long long symbol = leadingNumber(r.raw(vars));
      // Noted before the rest is looked at: the note about a wrong amount is meant for just those
      // invoices whose rest differs.
      if (received_)
        if (auto it = symbols_.find(symbol); it != symbols_.end()) it->second = true;
      const long long rest = units(restOf(r, amounts, paid));
      const auto seen = rests_.find(rest);
      // Most of the work ends here for an invoice whose rest no item has; its symbol was noted
      // above.
      if (seen == rests_.end()) continue;
      const bool isPaid = !r.date(paidOn).isEmpty();
      if (!isPaid) seen->second = true;
      const std::int64_t recno = book.recno();
      // Every item under a key fits this invoice, the first one that does:
      // the key is done with.
      auto take = [&](ItemsByKey& keys, long long n) {
        const auto it = keys.find({rest, n});
        if (it == keys.end()) return;
        for (std::size_t i : it->second) {
          Wanted& w = items[i];
          // An item may be filed under two keys and may have been taken by an earlier invoice
          // through the other one. The first invoice stays.
          if (w.recno != 0) continue;
          w.recno = recno;
          w.paid = isPaid;
        }
        keys.erase(it);
      };
      // The invoice offers its own symbol and, in the issued book, its number, the latter against
      // whole symbols and against their first eight digits.
      take(byNumber_, symbol);
      if (!received_) {
        const long long n = r.number(number).round(0).toInt64().value_or(0);
        take(byNumber_, n);
        take(byEight_, n);
      }
    }
  }

  bool unpaidWithRest(long long rest) const {
    const auto it = rests_.find(rest);
    return it != rests_.end() && it->second;
  }
  bool symbolSeen(long long symbol) const {
    const auto it = symbols_.find(symbol);
    return it != symbols_.end() && it->second;
  }

 private:
  bool received_;
  ItemsByKey byNumber_, byEight_;
  std::unordered_map<long long, bool> rests_;    // an unpaid invoice has it
  std::unordered_map<long long, bool> symbols_;  // an invoice has it
};

// Gives one result per item in the order of `wanted`, which the import relies on when it joins
// them by position. All wishes are registered first, so each book is read at most once however
// many items there are.
std::vector<Match> match(Session& s, std::vector<Wanted>& wanted) {
  BookPass issued(false), received(true);
  for (std::size_t n = 0; n < wanted.size(); ++n) {
    Wanted& w = wanted[n];
    w.symbol = leadingNumber(w.vs);
    if (w.code == "2") {
      w.rest = units(w.amount);
      issued.want(n, w);
    } else if (w.code == "1") {
      // Turned positive to compare with the rest of a received invoice, as in `matchItem`.
      w.rest = units(-w.amount);
      received.want(n, w);
    }
  }
  issued.read(data::firmTable(s, "odfa"), wanted);
  received.read(data::firmTable(s, "dofa"), wanted);
  std::optional<std::unordered_set<long long>> templates;
  std::vector<Match> out;
  out.reserve(wanted.size());
  for (const Wanted& w : wanted) {
    Match& m = out.emplace_back();
    if (w.code != "2" && w.code != "1") {
      m.note = kNotCreditNorDebit;
      continue;
    }
    const bool isIssued = w.code == "2";
    const BookPass& pass = isIssued ? issued : received;
    if (w.recno != 0) {
      m.note = w.paid ? (isIssued ? kPaidIssued : kPaidReceived) : (isIssued ? kPairIssued : kPairReceived);
      // A paid invoice is named by its note alone; without a record number the pairing passes the
      // item over.
      if (!w.paid) m.recno = w.recno;
    } else if (pass.unpaidWithRest(w.rest)) {
      m.note = isIssued ? kWrongSymbol : kWrongReceivedSymbol;
    } else if (isIssued) {
      m.note = amountMismatch(w.amount);
    } else if (received.symbolSeen(w.symbol)) {
      m.note = kWrongReceivedAmount;
    } else {
      // The templates are read at the first item that gets this far, and not at all when none
      // does.
      if (!templates) templates = templateAmounts(s);
      m.note = templates->count(units(w.amount.abs())) ? kTemplateAmount : kNowhere;
    }
  }
  return out;
}

}  // namespace

// ---- the import ------------------------------------------------------------------------

ImportEnd importStatement(Session& s, const std::string& path) {
  // Up to the check of `st.ok` nothing stored is changed, so an unsupported bank, an unreadable
  // file or a wrong layout leaves the previous statement in place.
  SharedValues& v = s.values();
  const std::string code(text::trim(v.text("qvpubank")));
  const Layout layout = layoutOf(code);
  if (layout == Layout::Unsupported) {
    zprava(s, unsupportedBankText(code), true);
    return ImportEnd::Refused;
  }
  const std::optional<std::string> bytes = fileBytes(path);
  if (!bytes) {
    zprava(s, "Soubor výpisu nelze přečíst: " + path, true);
    return ImportEnd::Refused;
  }
  const Statement st = readStatement(*bytes, code, v.text("qvpucet"), data::customerNumber(s));
  if (!st.ok) {
    zprava(s, st.message, true);
    return ImportEnd::Refused;
  }
  // The file is whole and checked: the previous statement goes now.
  v.set("qmdsz", Date());
  v.set("qmpcv", std::string("   "));
  for (const char* n : {"qmsz1", "qmnz1", "qmod1", "qmok1"}) v.set(n, Decimal());
  db::Table& lines = data::firmTable(s, "vup0000");
  db::Table& items = data::firmTable(s, "vu0000");
  const std::string failed = "Výpis z účtu nelze uložit do tabulek výpisu, zkuste to znovu.";
  {
    Batch linesAtOnce(lines), itemsAtOnce(items);
    empty(lines);
    empty(items);
    if (!linesAtOnce.finish() || !itemsAtOnce.finish()) {
      zprava(s, failed, true);
      return ImportEnd::Refused;
    }
  }
  const StatementHeader& h = st.header;
  // From here on the account of the header is the shared one: for the "074" layout the account in
  // the file replaces the setting, for tagged layouts it is the setting itself, trimmed.
  v.set("qvpucet", h.account);
  v.set("qmucet1", h.shownAccount);
  v.set("qmdsz", h.oldBalanceDate);
  v.set("qmsz1", h.oldBalance);
  v.set("qmnz1", h.newBalance);
  v.set("qmod1", h.debitTurnover);
  v.set("qmok1", h.creditTurnover);
  v.set("qmpcv", h.number);
  // A tagged file without a closing balance has no date, and `qmdu1` keeps its value. The pairing
  // uses it as the payment date and as the journal date.
  if (h.date) v.set("qmdu1", *h.date);
  const bool matching = layout != Layout::TaggedNoMatching;
  std::vector<Match> notes;
  if (matching) {
    std::vector<Wanted> wanted;
    wanted.reserve(st.items.size());
    // The code is trimmed because `match` compares it exactly with "1" and "2".
    for (const StatementItem& i : st.items) wanted.push_back(Wanted{std::string(text::trim(i.code)), i.vs, i.amount});
    notes = match(s, wanted);
  }
  try {
    // The rows are stored as whole images, a batch at a time.
    db::ImageWriter lineRows(lines);
    const int text = lines.field("text");
    for (const std::string& l : st.lines) {
      lineRows.add();
      lineRows.setText(text, l);
    }
    lineRows.finish();
    db::ImageWriter itemRows(items);
    auto f = [&items](const char* name) { return items.field(name); };
    const int popvkc = f("popvkc"), pcuk = f("pcuk"), pcp = f("pcp"), pcd = f("pcd"), pc = f("pc"), pku = f("pku"),
              castkav = f("castkav"), pvs = f("pvs"), pks = f("pks"), pss = f("pss"), pvd = f("pvd"), pdu = f("pdu"),
              pdd = f("pdd"), pkzp = f("pkzp"), pds = f("pds"), popis = f("popis"), recnovu = f("recnovu");
    for (std::size_t n = 0; n < st.items.size(); ++n) {
      const StatementItem& i = st.items[n];
      itemRows.add();
      itemRows.setText(popvkc, i.type);
      itemRows.setText(pcuk, i.account);
      itemRows.setText(pcp, i.counter);
      itemRows.setText(pcd, i.id);
      itemRows.setText(pc, i.amountText);
      itemRows.setText(pku, i.code);
      itemRows.set(castkav, i.amount);
      itemRows.setText(pvs, i.vs);
      itemRows.setText(pks, i.ks);
      itemRows.setText(pss, i.ss);
      itemRows.set(pvd, i.valueDate);
      itemRows.setText(pdu, i.description);
      itemRows.setText(pdd, i.pdd);
      itemRows.setText(pkzp, i.pkzp);
      itemRows.set(pds, i.dueDate);
      if (matching) {
        itemRows.setText(popis, notes[n].note);
        // The record number is 0 unless the note proposes a pair; `pairStatement` goes by the note
        // and this number together.
        itemRows.set(recnovu, Decimal(notes[n].recno));
      }
    }
    itemRows.finish();
  } catch (const db::DbError& e) {
    zprava(s, failed, true);
    return ImportEnd::Refused;
  }
  // Without matching, the items carry no note and the item table is not selected for the user.
  if (!matching) return ImportEnd::ImportedNoReview;
  items.goTop();
  s.data().select("vu0000");
  return ImportEnd::Imported;
}

// ---- pairing and balances ---------------------------------------------------------------

namespace {

// The pairs of a statement stored a group at a time: each pair's invoice,
// journal row and item note wait in their tables' buffers, the invoices
// locked, until the group is full or old enough, and the whole group goes
// in one commit of all the tables, all of it or none. A kill before the
// commit leaves the group's items marked for pairing and their invoices
// unpaid, so the next pairing of the statement pairs them again.
class PairGroup {
 public:
  // Both limits keep short the time for which the group's invoices stay locked to other users. The
  // age counts from the first pair and is tested after a pair is added, so a slow step can exceed
  // it.
  static constexpr std::size_t kMaxPairs = 64;
  static constexpr std::chrono::milliseconds kMaxAge{20};

  PairGroup(Session& s, db::Table& items, db::Table& denik) : s_(s), items_(items), denik_(denik) {}

  bool empty() const { return pairs_.empty(); }
  // Tells whether an invoice already has a payment waiting in the buffer, which a fresh read of
  // the stored row would not show.
  bool holds(const db::Table& book, std::int64_t recno) const {
    return std::any_of(pairs_.begin(), pairs_.end(),
                       [&](const Pair& p) { return p.book == &book && p.recno == recno; });
  }
  // Just records the pair; the caller has already changed the rows in their buffers and holds the
  // invoice's lock.
  void add(db::Table& book, bool issued, std::int64_t recno, Decimal amount, bool journal) {
    if (pairs_.empty()) since_ = std::chrono::steady_clock::now();
    pairs_.push_back({&book, issued, recno, amount});
    // Each book is listed once, however many of its invoices are in the group, as the list drives
    // the commit, the unlocking and the revert.
    if (std::find(books_.begin(), books_.end(), &book) == books_.end()) books_.push_back(&book);
    journal_ = journal_ || journal;
  }
  bool full() const {
    return pairs_.size() >= kMaxPairs || std::chrono::steady_clock::now() - since_ >= kMaxAge;
  }
  // Stores the group; the pairs stored are counted into `paired` and the
  // books' indexes told. False (every pending row of the group dropped, the
  // message shown) when the commit failed.
  bool store(int& paired, BookIndex* issuedBook, BookIndex* receivedBook) {
    if (pairs_.empty()) return true;
    std::vector<std::string> aliases;
    for (db::Table* b : books_) aliases.push_back(b->alias());
    // The journal takes part only when a pair of the group added a row to it.
    if (journal_) aliases.push_back(denik_.alias());
    aliases.push_back(items_.alias());
    const bool saved = saveTogether(s_, aliases);
    // The locks go after the commit has ended, whether it succeeded or not; released earlier,
    // another user could change an invoice between its check and its saving.
    for (db::Table* b : books_) b->unlockRecord();
    if (!saved) {
      db::CommitGroup group{denik_, items_};
      for (db::Table* b : books_) group.add(*b);
      group.revert();
    } else {
      for (const Pair& p : pairs_)
        if (BookIndex* index = p.issued ? issuedBook : receivedBook) index->paid(p.recno, p.amount, Decimal());
      paired += static_cast<int>(pairs_.size());
    }
    // The group is cleared after a failure too, since its rows were dropped and must not be stored
    // with later ones.
    pairs_.clear();
    books_.clear();
    journal_ = false;
    return saved;
  }

 private:
  struct Pair {
    db::Table* book;
    bool issued;
    std::int64_t recno;
    Decimal amount;
  };
  Session& s_;
  db::Table& items_;
  db::Table& denik_;
  std::vector<Pair> pairs_;
  std::vector<db::Table*> books_;
  bool journal_ = false;
  std::chrono::steady_clock::time_point since_;
};

}  // namespace

// Walks the items whose note proposes a pair. An invoice that still fits is paid and added to the
// group; one that has changed since the import gets a new note instead. `stopped` is set when a
// lock or a commit fails; groups stored before that remain.
PairingEnd pairStatement(Session& s, bool issuedJournal) {
  PairingEnd out;
  SharedValues& v = s.values();
  db::Table& items = data::firmTable(s, "vu0000");
  db::Table& denik = data::firmTable(s, "denik");
  const Date date = v.date("qmdu1");
  std::optional<std::unordered_set<long long>> templates;
  std::optional<BookIndex> issuedBook, receivedBook;
  items.clearFilter();
  // The items' notes wait in the buffer for their group's commit.
  const bool itemsBuffered = items.buffered();
  items.setBuffered(true);
  PairGroup group(s, items, denik);
  // Passes the indexes as they are at the time of the call, since they are built during the walk.
  auto storeGroup = [&] {
    return group.store(out.paired, issuedBook ? &*issuedBook : nullptr, receivedBook ? &*receivedBook : nullptr);
  };
  for (bool ok = items.goTop(); ok; ok = items.skip(1)) {
    const std::string code(text::trim(items.text("pku")));
    const std::int64_t recno = items.number("recnovu").round(0).toInt64().value_or(0);
    if ((code != "1" && code != "2") || items.text("popis").rfind("OK.", 0) != 0 || recno <= 0) continue;
    const bool issued = code == "2";
    db::Table& book = data::firmTable(s, issued ? "odfa" : "dofa");
    // Positive for both books, so it can be compared with the rest and added to what was paid.
    const Decimal amount = issued ? items.number("castkav") : -items.number("castkav");
    const std::string vs = items.text("pvs");
    // An invoice the group pays already is checked as the group leaves it.
    if (group.holds(book, recno) && !storeGroup()) {
      out.stopped = true;
      break;
    }

    // The invoice as stored now, under its lock: still unpaid, with that rest and symbol.
    bool fits = false;
    Decimal paidBefore;
    if (book.go(recno) && !book.isDeleted()) {
      if (!book.lockRecord()) {
        // The pairs made so far are sound by themselves, so they are stored before the walk stops.
        storeGroup();
        zprava(s, "Fakturu právě ukládá jiný uživatel, párování bylo zastaveno. Zkuste to znovu.", true);
        out.stopped = true;
        break;
      }
      // The row as stored now, read once.
      const std::string stored = book.storage().readFresh(static_cast<std::uint32_t>(recno));
      const db::Row disk(book.structure(), stored.data(), book.storage());
      const Decimal rest = restOf(disk, restFields(book.structure(), !issued), book.field("jizuhr"));
      paidBefore = disk.number(book.field("jizuhr"));
      const BookIndex::Invoice now{recno, disk.number(book.field("porci")).round(0).toInt64().value_or(0),
                                   leadingNumber(disk.text(book.field("vars"))), false};
      // The same test as at the import, now with the current values: no payment date, the rest
      // exactly the amount, the symbol fitting.
      fits = disk.date(book.field("datzapl")).isEmpty() && rest == amount &&
             (issued ? issuedSymbol(vs, now) : now.vars == leadingNumber(vs));
    }
    if (!fits) {
      // Matched again against the books as the pairs so far left them: stored first.
      if (!storeGroup()) {
        out.stopped = true;
        break;
      }
      // The group releases the locks of its own books; this invoice was never added to it, so its
      // lock is released here.
      book.unlockRecord();
      // Each book read once, at the first item of it that no longer fits,
      // and kept in step with the pairs made after it.
      if (!templates) templates = templateAmounts(s);
      std::optional<BookIndex>& index = issued ? issuedBook : receivedBook;
      if (!index) index.emplace(book, !issued);
      // Stands in for the book that has no index yet. `matchItem` looks just at the book of the
      // item's code, and that index exists by now.
      const BookIndex none;
      const Match m = matchItem(code, vs, items.number("castkav"), issuedBook ? *issuedBook : none,
                                receivedBook ? *receivedBook : none, *templates);
      // A new pair found here is noted but not paid in this run, because the walk goes on to the
      // next item.
      setText(items, "popis", m.note);
      items.set("recnovu", Decimal(m.recno));
      store(items);
      continue;
    }
    book.set("datzapl", date);
    // Added to the stored value read under the lock: with 1210.00 in total and 500.00 paid before,
    // an amount of 710.00 brings it to 1210.00.
    book.set("jizuhr", paidBefore + amount);
    // Payments of received invoices are always written to the journal, those of issued ones when
    // the caller asks for it.
    const bool journal = !issued || issuedJournal;
    if (journal) {
      denik.appendBlank();
      setText(denik, "druhdok", "VU  ");
      setText(denik, "cisdokl", v.text("qmpcv"));
      setText(denik, "popis",
              std::string(issued ? "FO" : "FD") + std::to_string(book.number("porci").round(0).toInt64().value_or(0)) +
                  " " + std::string(text::trimRight(book.text("predmet"))));
      denik.set("datum", date);
      denik.set("castka", amount);
      setText(denik, "vazkli", book.text("vazkli"));
      setText(denik, "stredisko", book.text("stredisko"));
      // The bank account stands on the debit side for money coming in and on the credit side for
      // money going out; the other side comes from the settings.
      setText(denik, "md", issued ? v.text("qvpbanka") : v.text("qvpmadat"));
      setText(denik, "dal", issued ? v.text("qvpdal") : v.text("qvpbanka"));
    }
    setText(items, "popis", issued ? kPairedIssued : kPairedReceived);
    group.add(book, issued, recno, amount, journal);
    if (group.full() && !storeGroup()) {
      out.stopped = true;
      break;
    }
  }
  // The last group is rarely full, so it is stored after the walk. After a stop nothing waits, as
  // each way out has already stored or dropped the group.
  if (!out.stopped && !storeGroup()) out.stopped = true;
  if (items.hasChanges()) items.revert();
  items.setBuffered(itemsBuffered);
  items.goTop();
  return out;
}

bool recomputeBalance(Session& s, std::string_view account) {
  const std::string a(text::trim(account));
  // A blank account would be the beginning of every account and would sum the whole journal.
  if (a.empty()) return false;
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& rozvrh = data::firmTable(s, "rozvrh");
  Decimal debit, credit;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    const int md = denik.field("md"), dal = denik.field("dal"), castka = denik.field("castka");
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      if (r.deleted()) continue;
      // Accounts are taken by their beginning, so "221" also sums "221.01" and "221.02". A row may
      // count on both sides.
      if (r.raw(md).substr(0, a.size()) == a) debit += r.number(castka);
      if (r.raw(dal).substr(0, a.size()) == a) credit += r.number(castka);
    }
  }
  rozvrh.clearFilter();
  const int f = rozvrh.field("ucet");
  if (!rozvrh.locate([&a, f](const db::Row& r) { return text::trim(r.text(f)).substr(0, a.size()) == a; })) return false;
  const std::string kind(text::trim(rozvrh.text("druh")));
  Decimal balance = rozvrh.number("zustatek");
  // Starts from `zustatek` and lets the account's kind give the signs. With 1000 at the start, 300
  // debit and 100 credit, kind "A" gives 1200 and kind "P" gives 800.
  balance += (kind == "1" || kind == "N" || kind == "A") ? debit : -debit;
  balance += (kind == "2" || kind == "V" || kind == "P") ? credit : -credit;
  // The result goes into a field of its own and the starting balance stays, so a repeated call
  // does not add the journal twice.
  rozvrh.set("pzustatek", balance);
  if (rozvrh.buffered() && !rozvrh.commit()) {
    rozvrh.revert();
    return false;
  }
  return true;
}

void openTotals(Session& s) {
  auto total = [&s](const char* alias, bool received) {
    db::Table& book = data::firmTable(s, alias);
    db::KeepPlace keep(book);
    keep.whole();
    // Asks for the shorter field list for both books and adds `dclo` for the received one, so
    // unlike in the matching, `zaokfa` does not enter this total.
    std::vector<int> amounts = restFields(book.structure(), false);
    if (received) amounts.push_back(book.field("dclo"));
    const int paid = book.field("jizuhr"), paidOn = book.field("datzapl"), kind = book.field("zpupla"),
              block = book.field("blok");
    Decimal sum;
    for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
      const db::Row r = book.row();
      // Counts invoices without a payment date whose `zpupla` is "U"; the next test leaves out
      // those whose `blok` begins with "Z". A part payment lowers the sum through `restOf`.
      if (r.deleted() || !r.date(paidOn).isEmpty() || r.raw(kind) != "U") continue;
      if (text::trim(r.raw(block)).substr(0, 1) == "Z") continue;
      sum += restOf(r, amounts, paid);
    }
    return sum;
  };
  s.values().set("qpohl", total("odfa", false));
  s.values().set("qzava", total("dofa", true));
}

}  // namespace obr::bank
