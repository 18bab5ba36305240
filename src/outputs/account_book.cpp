#include "outputs/account_book.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "outputs/output_conditions.h"
#include "runtime/conversions.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/db/index.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/rates.h"
#include "runtime/text.h"

namespace obr::outputs {
namespace {

namespace fs = std::filesystem;

std::string trimmedRight(const std::string& s) { return std::string(text::trimRight(s)); }

// The key of a document number by its value, so that numbers sort by value.
std::string numberKey(const std::string& number) {
  const long long n = numericValue(number).toInt64().value_or(0) + 9000000;
  std::string s = std::to_string(n);
  return s.size() < 7 ? std::string(7 - s.size(), ' ') + s : s;
}

void addBookTags(db::Table& t, bool machine) {
  const db::Structure& s = t.structure();
  const int fKind = s.require("druhdok"), fNumber = s.require("cisdokl");
  t.addTag({"druhdok", [fKind, fNumber](const db::Row& r) {
              return db::key::field(r, fKind) + numberKey(r.text(fNumber));
            }});
  t.addTag({"cisdokl", [fNumber](const db::Row& r) { return db::key::number(numericValue(r.text(fNumber))); }});
  t.addTag(db::TagDef::onField(s, "datum", "datum"));
  if (machine) t.addTag(db::TagDef::onField(s, "cstroje", "cstroje"));
}

// A posting's own fields, datum to cstroje, stand side by side (BookRows
// copies them as one span).
std::vector<db::FieldDef> bookFields(int accountWidth) {
  return {{"cucet", db::FieldType::Character, accountWidth},
          {"druh", db::FieldType::Character, 1},
          {"datum", db::FieldType::Date},
          {"popis", db::FieldType::Character, 30},
          {"castka", db::FieldType::Numeric, 13, 2},
          {"druhdok", db::FieldType::Character, 4},
          {"cisdokl", db::FieldType::Character, 6},
          {"stredisko", db::FieldType::Character, 4},
          {"cstroje", db::FieldType::Character, 6},
          {"smd", db::FieldType::Numeric, 15, 2},
          {"sdal", db::FieldType::Numeric, 15, 2},
          {"cnazev", db::FieldType::Character, 40},
          {"ucet", db::FieldType::Character, accountWidth},
          {"kzusta", db::FieldType::Numeric, 15, 2},
          {"czustatek", db::FieldType::Numeric, 15, 2},
          {"kzustatek", db::FieldType::Numeric, 15, 2},
          {"cmd", db::FieldType::Numeric, 15, 2},
          {"cdal", db::FieldType::Numeric, 15, 2},
          {"mdeur", db::FieldType::Numeric, 12, 2},
          {"daleur", db::FieldType::Numeric, 12, 2},
          {"czusteur", db::FieldType::Numeric, 12, 2},
          {"kzusteur", db::FieldType::Numeric, 12, 2}};
}

struct JournalLine {
  Date date;
  std::string text, kind, number, centre, machine, debit, credit;
  Decimal amount;
};

// A book's work table written as whole record images: the book's own fields
// encoded once a book, each posting's own fields once a posting (the whole
// book shows every posting in two books at least), only the balances and the
// side once a row; the images are stored a batch at a time.
class BookRows {
 public:
  // The journal fields a posting's own fields come from, in that order.
  static constexpr const char* kPostingFields[] = {"datum",   "popis",     "castka", "druhdok",
                                                   "cisdokl", "stredisko", "cstroje"};

  explicit BookRows(db::Table& t) : t_(t), s_(t.structure()), cp_(t.storage().codePage()), blank_(db::blankRecord(s_)) {
    for (const char* f : kPostingFields) posting_.push_back(s_.require(f));
    spanBegin_ = spanEnd_ = field(posting_.front()).offset;
    for (int f : posting_) {
      if (field(f).offset != spanEnd_) throw std::logic_error("the book's posting fields are not side by side");
      spanEnd_ += field(f).width;
    }
    amountWidth_ = field(fSmd_).width;
    accountWidth_ = field(fUcet_).width;
    euroWidth_ = field(fMdeur_).width;
    for (int i = field(fMdeur_).decimals; i < Decimal::kScale; ++i) euroUnit_ *= 10;
    euroLikeAmount_ = field(fMdeur_).decimals == field(fSmd_).decimals && euroWidth_ <= amountWidth_ &&
                      field(fDaleur_).width == euroWidth_ && field(fDaleur_).decimals == field(fMdeur_).decimals;
    pieceSize_ = static_cast<std::size_t>(spanEnd_ - spanBegin_ + amountWidth_ + 2 * accountWidth_);
    std::string image = blank_;
    put(image.data(), fSmd_, Decimal());
    put(image.data(), fMdeur_, Decimal());
    zero_ = image.substr(static_cast<std::size_t>(field(fSmd_).offset), static_cast<std::size_t>(amountWidth_));
    euroZero_ = image.substr(static_cast<std::size_t>(field(fMdeur_).offset), static_cast<std::size_t>(euroWidth_));
    book_ = blank_;
  }

  void reservePostings(std::size_t n) { pieces_.reserve(n * pieceSize_); }

  // A posting's fields from its journal row (`from`: the fields of
  // kPostingFields and the debit and credit accounts, -1 for none) into the
  // pieces kept for its rows; returns where they are.
  std::size_t addPosting(const db::Row& r, const std::vector<int>& from, const db::Structure& denik,
                         text::CodePage denikCp, const Decimal& amount) {
    const std::size_t at = pieces_.size();
    pieces_.resize(at + pieceSize_, ' ');
    char* piece = pieces_.data() + at;
    // The span as in a blank row, then each field the journal has.
    std::memcpy(piece, blank_.data() + spanBegin_, static_cast<std::size_t>(spanEnd_ - spanBegin_));
    for (std::size_t i = 0; i < posting_.size(); ++i) {
      const db::Field& to = field(posting_[i]);
      if (from[i] < 0) continue;
      if (posting_[i] == fCastka_)
        putNumber(piece + (to.offset - spanBegin_), to, amount);
      else
        copyField(r, denik.field(from[i]), from[i], denikCp, to, piece + (to.offset - spanBegin_));
    }
    char* sum = piece + (spanEnd_ - spanBegin_);
    putNumber(sum, field(fSmd_), amount);
    char* accounts = sum + amountWidth_;
    for (std::size_t i = 0; i < 2; ++i) {
      const int f = from[posting_.size() + i];
      copyField(r, denik.field(f), f, denikCp, field(fUcet_), accounts + i * static_cast<std::size_t>(accountWidth_));
    }
    return at;
  }

  // The fields every row of one book shares.
  void startBook(const AccountBook& b) {
    book_ = blank_;
    put(book_.data(), fCucet_, db::Value(b.account));
    put(book_.data(), fDruh_, db::Value(b.kind));
    put(book_.data(), fCnazev_, db::Value(text::padRight(b.name, 40)));
    putNumber(book_.data() + field(fCzustatek_).offset, field(fCzustatek_), b.opening);
    putNumber(book_.data() + field(fKzustatek_).offset, field(fKzustatek_), b.closing);
    putNumber(book_.data() + field(fCmd_).offset, field(fCmd_), b.debit);
    putNumber(book_.data() + field(fCdal_).offset, field(fCdal_), b.credit);
    opening_ = b.opening;
    closing_ = b.closing;
    rate_.reset();
  }

  // A row of the book started last: the posting at `piece` on the book's
  // debit and/or credit side, the balance after it and the rate for one euro.
  void add(std::size_t piece, bool debit, bool credit, const Decimal& amount, const Decimal& balance,
           const Decimal& rate) {
    if (rate_ != rate) {
      rate_ = rate;
      putNumber(book_.data() + field(fCzusteur_).offset, field(fCzusteur_), inEuro(opening_, rate));
      putNumber(book_.data() + field(fKzusteur_).offset, field(fKzusteur_), inEuro(closing_, rate));
    }
    const std::size_t at = images_.size();
    images_ += book_;
    char* image = images_.data() + at;
    const char* p = pieces_.data() + piece;
    std::memcpy(image + spanBegin_, p, static_cast<std::size_t>(spanEnd_ - spanBegin_));
    const char* sum = p + (spanEnd_ - spanBegin_);
    const char* debitAccount = sum + amountWidth_;
    const char* creditAccount = debitAccount + accountWidth_;
    const auto amountBytes = static_cast<std::size_t>(amountWidth_);
    std::memcpy(image + field(fSmd_).offset, debit ? sum : zero_.data(), amountBytes);
    std::memcpy(image + field(fSdal_).offset, credit ? sum : zero_.data(), amountBytes);
    // The counter account: the credit account of a debit posting, the debit account otherwise.
    std::memcpy(image + field(fUcet_).offset, debit ? creditAccount : debitAccount,
                static_cast<std::size_t>(accountWidth_));
    putNumber(image + field(fKzusta_).offset, field(fKzusta_), balance);
    // At the rate 1 an amount in euro is the amount: its narrower field is
    // the amount's own text when that leaves out only blanks.
    const bool same = euroLikeAmount_ && rate == Decimal(1) && hasEuroPlaces(amount) &&
                      std::all_of(sum, sum + (amountWidth_ - euroWidth_), [](char c) { return c == ' '; });
    for (const auto& [on, f] : {std::pair{debit, fMdeur_}, std::pair{credit, fDaleur_}}) {
      char* to = image + field(f).offset;
      if (!on)
        std::memcpy(to, euroZero_.data(), static_cast<std::size_t>(euroWidth_));
      else if (same)
        std::memcpy(to, sum + (amountWidth_ - euroWidth_), static_cast<std::size_t>(euroWidth_));
      else
        putNumber(to, field(f), inEuro(amount, rate));
    }
    if (images_.size() >= kBatch * blank_.size()) flush();
  }

  // A book without postings: its account, name and two balances.
  void addEmpty(const AccountBook& b) {
    const std::size_t at = images_.size();
    images_ += blank_;
    char* image = images_.data() + at;
    put(image, fCucet_, db::Value(b.account));
    put(image, fCnazev_, db::Value(b.name));
    putNumber(image + field(fCzustatek_).offset, field(fCzustatek_), b.opening);
    putNumber(image + field(fKzustatek_).offset, field(fKzustatek_), b.closing);
  }

  // Stores the rows made so far.
  void flush() {
    t_.appendImages(images_);
    images_.clear();
  }

 private:
  static constexpr std::size_t kBatch = 16384;

  static Decimal inEuro(const Decimal& amount, const Decimal& rate) {
    if (rate.isZero()) return amount;
    if (rate == Decimal(1)) return amount.round(2);
    return (amount / rate).round(2);
  }

  const db::Field& field(int f) const { return s_.field(f); }

  // Whether the amount has no more places than the euro fields.
  bool hasEuroPlaces(const Decimal& amount) const {
    const __int128 raw = amount.raw();
    if (raw > -kInt64 && raw < kInt64) return static_cast<std::int64_t>(raw) % euroUnit_ == 0;
    return raw % euroUnit_ == 0;
  }
  static constexpr __int128 kInt64 = static_cast<__int128>(1) << 62;

  void put(char* image, int f, const db::Value& v) { db::encodeField(field(f), v, image, cp_, t_.fileName()); }

  // A number straight into its place `to` (of field f); one that does not
  // fit goes the value's way, which refuses it.
  void putNumber(char* to, const db::Field& f, const Decimal& v) {
    if (const auto text = v.toField(f.width, f.decimals)) {
      std::memcpy(to, text->data(), static_cast<std::size_t>(f.width));
      return;
    }
    std::string image = blank_;
    db::encodeField(f, db::Value(v), image.data(), cp_, t_.fileName());
  }

  // A journal field into its place `to` (of field f): a text of the same
  // code page byte for byte, cut or padded as its value would be, a date as
  // stored (it was read already), anything else through its value.
  void copyField(const db::Row& r, const db::Field& from, int fromIndex, text::CodePage fromCp, const db::Field& f,
                 char* to) {
    const std::string_view raw = r.raw(fromIndex);
    const auto width = static_cast<std::size_t>(f.width);
    if (from.type == db::FieldType::Date && f.type == db::FieldType::Date && raw.size() == width && raw[0] >= '0' &&
        raw[0] <= '9') {
      std::memcpy(to, raw.data(), width);
    } else if (from.type == db::FieldType::Character && f.type == db::FieldType::Character && fromCp == cp_) {
      const std::size_t n = std::min(raw.size(), width);
      for (std::size_t i = 0; i < n; ++i) to[i] = raw[i] == '\0' ? ' ' : raw[i];
      std::memset(to + n, ' ', width - n);
    } else {
      std::string image = blank_;
      db::encodeField(f, r.get(fromIndex), image.data(), cp_, t_.fileName());
      std::memcpy(to, image.data() + f.offset, width);
    }
  }

  db::Table& t_;
  const db::Structure& s_;
  text::CodePage cp_;
  std::string blank_, book_, zero_, euroZero_;
  const int fCastka_ = s_.require("castka"), fCucet_ = s_.require("cucet"), fDruh_ = s_.require("druh"), fSmd_ = s_.require("smd"),
            fSdal_ = s_.require("sdal"), fCnazev_ = s_.require("cnazev"), fUcet_ = s_.require("ucet"),
            fKzusta_ = s_.require("kzusta"), fCzustatek_ = s_.require("czustatek"),
            fKzustatek_ = s_.require("kzustatek"), fCmd_ = s_.require("cmd"), fCdal_ = s_.require("cdal"),
            fMdeur_ = s_.require("mdeur"), fDaleur_ = s_.require("daleur"), fCzusteur_ = s_.require("czusteur"),
            fKzusteur_ = s_.require("kzusteur");
  std::vector<int> posting_;
  int spanBegin_ = 0, spanEnd_ = 0, amountWidth_ = 0, accountWidth_ = 0, euroWidth_ = 0;
  std::size_t pieceSize_ = 0;
  bool euroLikeAmount_ = false;  // the euro fields are the amount's, narrower
  std::int64_t euroUnit_ = 1;    // the raw value of the euro fields' last place
  std::string pieces_;  // each posting's span, its amount and its debit and credit accounts
  std::string images_;  // rows made and not yet stored, one after another
  Decimal opening_, closing_;
  std::optional<Decimal> rate_;
};

// The accounts the admitted postings name, each once: a posting holds the
// number of its accounts, so that a book decides by a look into a table,
// not by comparing texts, and a posting stays small.
class PostingAccounts {
 public:
  // The number of the account stored in field f of a journal row.
  std::uint32_t of(const db::Row& r, int f) {
    const std::string_view raw = text::trimRight(r.raw(f));
    if (auto it = byStored_.find(raw); it != byStored_.end()) return it->second;
    // Account numbers are plain ASCII, their stored bytes their text.
    const bool ascii =
        std::all_of(raw.begin(), raw.end(), [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; });
    const auto id = static_cast<std::uint32_t>(names_.size());
    names_.push_back(ascii ? std::string(raw) : trimmedRight(r.text(f)));
    byStored_.emplace(std::string(raw), id);
    return id;
  }
  const std::vector<std::string>& names() const { return names_; }
  // For each account, whether it is not empty and begins with `prefix`.
  std::vector<char> beginningWith(const std::string& prefix) const {
    std::vector<char> out(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) out[i] = !names_[i].empty() && names_[i].starts_with(prefix);
    return out;
  }

 private:
  std::vector<std::string> names_;
  std::map<std::string, std::uint32_t, std::less<>> byStored_;
};

// An admitted posting of a book: what a book needs to decide and sum, and
// where its encoded fields are.
struct Posting {
  Decimal amount;
  Date date;
  std::uint32_t debit, credit;  // in PostingAccounts
  std::size_t piece;
};

// The postings the text and centre conditions admit that touch an account
// beginning with `prefix` (any account when empty), in natural order, their
// fields put into `rows`. The accounts are compared on the stored bytes
// before anything else is read.
std::vector<Posting> admittedPostings(db::Table& denik, const AccountBookConditions& c, const std::string& prefix,
                                      BookRows& rows, PostingAccounts& accounts) {
  std::vector<Posting> out;
  db::KeepPlace keep(denik);
  keep.whole();
  denik.setOrder("");
  JournalSelection centre;
  centre.noDateLimit = true;
  centre.text = c.text;
  if (c.centreMask) {
    centre.centreMode = JournalSelection::Centre::Mask;
    centre.centre = c.centre;
  } else if (!c.centre.empty()) {
    centre.centreMode = JournalSelection::Centre::Code;
    centre.centre = c.centre;
  }
  const bool conditions = !centre.text.empty() || centre.centreMode != JournalSelection::Centre::Any;
  const db::Predicate admitted = journalPredicate(centre, denik.structure());
  const db::Structure& s = denik.structure();
  const text::CodePage cp = denik.storage().codePage();
  const int fDate = s.require("datum"), fAmount = s.require("castka"), fDebit = s.require("md"),
            fCredit = s.require("dal");
  std::vector<int> from;
  for (const char* f : BookRows::kPostingFields) from.push_back(s.indexOf(f));
  from.push_back(fDebit);
  from.push_back(fCredit);
  if (prefix.empty()) {
    out.reserve(denik.recordCount());
    rows.reservePostings(denik.recordCount());
  }
  const std::string key = text::fromUtf8(prefix, cp);
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const db::Row r = denik.row();
    if (!key.empty() && !r.raw(fDebit).starts_with(key) && !r.raw(fCredit).starts_with(key)) continue;
    if (conditions && !admitted(r)) continue;
    const Decimal amount = r.number(fAmount);
    const Date date = r.date(fDate);
    const std::uint32_t debit = accounts.of(r, fDebit), credit = accounts.of(r, fCredit);
    out.push_back(Posting{amount, date, debit, credit, rows.addPosting(r, from, s, cp, amount)});
  }
  return out;
}

struct ChartAccount {
  std::string account, kind, name;
  Decimal opening;
};

std::vector<ChartAccount> chartAccounts(db::Table& rozvrh, bool english) {
  std::vector<ChartAccount> out;
  db::KeepPlace keep(rozvrh);
  keep.whole();
  rozvrh.setOrder("ucet");
  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1))
    out.push_back({trimmedRight(rozvrh.text("ucet")), std::string(text::trim(rozvrh.text("druh"))),
                   trimmedRight(rozvrh.text(english ? "nazeve" : "nazev")), rozvrh.number("zustatek")});
  return out;
}

class EuroRates {
 public:
  explicit EuroRates(Session& s) : s_(s), open_(s.data().isOpen("kurz")) {}
  Decimal at(Date d) {
    if (!open_) return Decimal(1);
    if (last_ && last_->first == d) return last_->second;
    auto it = cache_.find(d);
    if (it == cache_.end()) it = cache_.emplace(d, rateForOneUnit(s_, db::Value("EUR"), db::Value(d))).first;
    last_ = *it;
    return it->second;
  }

 private:
  Session& s_;
  bool open_;
  std::map<Date, Decimal> cache_;
  std::optional<std::pair<Date, Decimal>> last_;
};

// One book's rows from the admitted postings.
AccountBook makeBook(const std::vector<ChartAccount>& chart, const std::vector<const Posting*>& postings,
                     const PostingAccounts& accounts, const AccountBookConditions& c, BookRows& rows,
                     EuroRates& rates) {
  AccountBook b;
  b.account = c.account;
  for (const ChartAccount& a : chart) {
    if (!a.account.starts_with(b.account)) continue;
    if (!b.found) {
      b.found = true;
      b.kind = a.kind;
      b.name = a.name;
    }
    b.chartOpening += a.opening;
  }
  if (!b.found) return b;
  const Growth side = growthOf(b.kind);
  const std::vector<char> belongs = accounts.beginningWith(b.account);

  struct Line {
    const Posting* p;
    bool debit, credit;
  };
  Decimal before;  // debit minus credit before the period
  std::vector<Line> period;
  period.reserve(postings.size());
  for (const Posting* p : postings) {
    const bool debit = belongs[p->debit] != 0, credit = belongs[p->credit] != 0;
    if (!debit && !credit) continue;
    if (!c.from.isEmpty() && p->date < c.from) {
      if (debit) before += p->amount;
      if (credit) before -= p->amount;
      continue;
    }
    if (p->date > c.to) continue;
    period.push_back({p, debit, credit});
  }
  // A journal kept in date order needs no sort.
  auto earlier = [](const Line& x, const Line& y) { return x.p->date < y.p->date; };
  if (!std::is_sorted(period.begin(), period.end(), earlier)) std::stable_sort(period.begin(), period.end(), earlier);
  b.opening = side == Growth::Credit ? b.chartOpening - before : b.chartOpening + before;

  for (const Line& l : period) {
    if (l.debit) b.debit += l.p->amount;
    if (l.credit) b.credit += l.p->amount;
  }
  b.closing = side == Growth::None ? Decimal() : runningBalance(side, b.opening, b.debit, b.credit);
  rows.startBook(b);
  Decimal balance = b.opening;
  for (const Line& l : period) {
    const Decimal smd = l.debit ? l.p->amount : Decimal();
    const Decimal sdal = l.credit ? l.p->amount : Decimal();
    balance = side == Growth::None ? Decimal() : runningBalance(side, balance, smd, sdal);
    rows.add(l.p->piece, l.debit, l.credit, l.p->amount, balance, rates.at(l.p->date));
  }
  b.rows = period.size();
  return b;
}

db::Table& newWorkTable(Session& s, const fs::path& folder, const std::string& alias,
                        const std::vector<db::FieldDef>& fields) {
  db::Workspace& ws = s.data();
  if (ws.isOpen(alias)) ws.close(alias);
  db::Table& t = ws.workTable(folder, alias, fields);
  // A work table of its own needs no row stored as soon as it is set: the
  // rows are kept in the buffer and written together when it is complete.
  t.setBuffered(true);
  s.values().set(alias, t.storage().name());
  return t;
}

// Writes the buffered rows of a book's work table.
void storeRows(db::Table& t) {
  const db::CommitResult r = t.commit();
  if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
}

int accountWidth(db::Table& rozvrh) { return rozvrh.structure().field(rozvrh.field("ucet")).width; }

}  // namespace

Decimal runningBalance(Growth side, const Decimal& before, const Decimal& debit, const Decimal& credit) {
  return side == Growth::Credit ? before - debit + credit : before + debit - credit;
}

AccountBookConditions readAccountBookConditions(const SharedValues& v) {
  AccountBookConditions c;
  c.account = std::string(text::trim(v.text("cucet")));
  c.from = v.date("datod");
  c.to = v.date("datdo");
  c.text = std::string(text::trim(v.text("qretez")));
  c.centre = v.text("qstre");
  c.centreMask = !text::trim(v.text("qstrefil")).empty();
  c.euro = v.logical("qeur");
  return c;
}

std::string chosenBookAccount(std::string_view typed, std::string_view chosenChartAccount) {
  const std::string_view t = text::trim(typed), chosen = text::trim(chosenChartAccount);
  if (!t.empty() && t.size() < chosen.size()) return std::string(t);
  return std::string(chosen.empty() ? t : chosen);
}

AccountBook buildAccountBook(Session& s, db::Table& rozvrh, db::Table& denik, const AccountBookConditions& c,
                             const fs::path& folder, const std::string& alias) {
  const bool english = text::trim(s.values().text("qmutace")) != "C" && !text::trim(s.values().text("qmutace")).empty();
  const std::vector<ChartAccount> chart = chartAccounts(rozvrh, english);
  db::Table& t = newWorkTable(s, folder, alias, bookFields(accountWidth(rozvrh)));
  BookRows rows(t);
  PostingAccounts accounts;
  const std::vector<Posting> postings = admittedPostings(denik, c, c.account, rows, accounts);
  std::vector<const Posting*> all;
  all.reserve(postings.size());
  for (const Posting& p : postings) all.push_back(&p);
  // The date order is built before the rows come, in that order, so each
  // batch of them is put after its entries.
  addBookTags(t, false);
  t.setOrder("datum");
  t.goTop();
  EuroRates rates(s);
  AccountBook b = makeBook(chart, all, accounts, c, rows, rates);
  if (!b.found) {
    s.data().close(alias);
    return b;
  }
  if (b.rows == 0) rows.addEmpty(b);
  rows.flush();
  t.goTop();
  s.data().select(alias);
  return b;
}

db::Table* buildWholeBook(Session& s, db::Table& rozvrh, db::Table& denik, const AccountBookConditions& c,
                          const fs::path& folder) {
  const bool english = text::trim(s.values().text("qmutace")) != "C" && !text::trim(s.values().text("qmutace")).empty();
  const std::vector<ChartAccount> chart = chartAccounts(rozvrh, english);
  db::Table& kniha = newWorkTable(s, folder, "kniha", bookFields(accountWidth(rozvrh)));
  BookRows bookRows(kniha);
  PostingAccounts accounts;
  const std::vector<Posting> postings = admittedPostings(denik, c, std::string(), bookRows, accounts);
  // The postings grouped by each of their accounts, so that each chart
  // account's book takes only the postings of the accounts beginning with it.
  std::vector<std::vector<std::size_t>> byId(accounts.names().size());
  for (std::size_t i = 0; i < postings.size(); ++i) {
    byId[postings[i].debit].push_back(i);
    if (postings[i].credit != postings[i].debit) byId[postings[i].credit].push_back(i);
  }
  std::map<std::string, std::uint32_t> byAccount;  // the accounts in order
  for (std::uint32_t id = 0; id < accounts.names().size(); ++id) byAccount.emplace(accounts.names()[id], id);
  // The account order is built before the rows come in that order.
  kniha.addTag(db::TagDef::onField(kniha.structure(), "cucet", "cucet"));
  kniha.setOrder("cucet");
  kniha.goTop();
  EuroRates rates(s);
  std::size_t rows = 0;
  std::vector<std::size_t> indexes;
  std::vector<const Posting*> own;
  for (const ChartAccount& a : chart) {
    if (a.account.empty()) continue;
    indexes.clear();
    std::size_t groups = 0;
    for (auto it = byAccount.lower_bound(a.account); it != byAccount.end() && it->first.starts_with(a.account); ++it) {
      const std::vector<std::size_t>& group = byId[it->second];
      if (group.empty()) continue;
      indexes.insert(indexes.end(), group.begin(), group.end());
      ++groups;
    }
    if (indexes.empty()) continue;
    // One journal account's postings are in natural order already.
    if (groups > 1) {
      std::sort(indexes.begin(), indexes.end());
      indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    }
    own.clear();
    for (std::size_t i : indexes) own.push_back(&postings[i]);
    AccountBookConditions one = c;
    one.account = a.account;
    rows += makeBook(chart, own, accounts, one, bookRows, rates).rows;
  }
  if (rows == 0) {
    s.data().close("kniha");
    return nullptr;
  }
  bookRows.flush();
  kniha.goTop();
  s.data().select("kniha");
  return &kniha;
}

void findNumberingGap(db::Table& book) {
  book.setOrder("druhdok");
  if (book.eof()) return;
  auto value = [&book] { return numericValue(book.text("cisdokl")); };
  for (;;) {
    const Decimal n = value();
    if (!book.skip(1)) return;
    if (value() == n && !book.skip(1)) return;
    if (value() != n + Decimal(1)) return;
  }
}

db::Table& buildMachineBook(Session& s, db::Table& denik, Date from, Date to, const std::string& machine,
                            const fs::path& folder) {
  const int width = denik.structure().field(denik.field("md")).width;
  db::Table& t = newWorkTable(s, folder, "soubor",
                              {{"datum", db::FieldType::Date},
                               {"popis", db::FieldType::Character, 30},
                               {"castka", db::FieldType::Numeric, 13, 2},
                               {"druhdok", db::FieldType::Character, 4},
                               {"cisdokl", db::FieldType::Character, 6},
                               {"stredisko", db::FieldType::Character, 4},
                               {"cstroje", db::FieldType::Character, 6},
                               {"smd", db::FieldType::Numeric, 15, 2},
                               {"sdal", db::FieldType::Numeric, 15, 2},
                               {"ucet", db::FieldType::Character, width},
                               {"kzusta", db::FieldType::Numeric, 15, 2}});
  const std::string wanted(text::trim(machine));
  std::vector<JournalLine> rows;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    denik.setOrder("");
    const db::Structure& st = denik.structure();
    const int fDate = st.require("datum"), fMachine = st.require("cstroje");
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      const Date d = r.date(fDate);
      if ((!from.isEmpty() && d < from) || d > to) continue;
      const std::string m(text::trim(r.text(fMachine)));
      if (m.empty() || !m.starts_with(wanted)) continue;
      rows.push_back({d, r.text(st.require("popis")), r.text(st.require("druhdok")), r.text(st.require("cisdokl")),
                      r.text(st.require("stredisko")), r.text(fMachine), trimmedRight(r.text(st.require("md"))),
                      trimmedRight(r.text(st.require("dal"))), r.number(st.require("castka"))});
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const JournalLine& a, const JournalLine& b) { return a.date < b.date; });
  for (const JournalLine& p : rows) {
    t.appendBlank();
    t.set("datum", db::Value(p.date));
    t.set("popis", db::Value(text::padRight(p.text, 30)));
    t.set("castka", db::Value(p.amount));
    t.set("druhdok", db::Value(p.kind));
    t.set("cisdokl", db::Value(p.number));
    t.set("stredisko", db::Value(p.centre));
    t.set("cstroje", db::Value(p.machine));
    t.set("smd", db::Value(p.debit.starts_with("5") ? p.amount : Decimal()));
    t.set("sdal", db::Value(p.credit.starts_with("5") ? p.amount : Decimal()));
    t.set("ucet", db::Value(p.debit));
  }
  storeRows(t);
  addBookTags(t, true);
  t.setOrder("cstroje");
  t.goTop();
  s.data().select("soubor");
  return t;
}

}  // namespace obr::outputs
