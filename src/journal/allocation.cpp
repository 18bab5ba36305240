#include "journal/allocation.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "data/open.h"
#include "journal/customers.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::journal {

namespace {

// The journal row being allocated, as it was before the allocation touched it.
struct Source {
  std::int64_t recno = 0;
  Date datum;
  std::string druhdok, cisdokl, popis, md, dal, stredisko, blok, vars, vazkli, ciszak, cstroje;
  Decimal castka;
};

Source readSource(const db::Table& d) {
  Source r;
  r.recno = d.recno();
  r.datum = d.date("datum");
  r.druhdok = d.text("druhdok");
  r.cisdokl = d.text("cisdokl");
  r.popis = d.text("popis");
  r.md = d.text("md");
  r.dal = d.text("dal");
  r.stredisko = d.text("stredisko");
  r.blok = d.text("blok");
  r.vars = d.text("vars");
  r.vazkli = d.text("vazkli");
  r.ciszak = d.text("ciszak");
  r.cstroje = d.text("cstroje");
  r.castka = d.number("castka");
  return r;
}

// Which side of the row the clearing account takes.
enum class Cleared { Debit, Credit, None };

bool beginsWith(std::string_view account, char digit) {
  const std::string_view a = text::trim(account);
  return !a.empty() && a.front() == digit;
}

Cleared sideOf(const Source& r) {
  if (beginsWith(r.md, '5')) return Cleared::Debit;
  if (beginsWith(r.dal, '6')) return Cleared::Credit;
  return Cleared::None;
}

// What the next line proposes.
struct Proposal {
  std::string md, dal, kind, number, centre, text, job, machine;
};

// A document number in the register's form: the text of its numeric value,
// no leading blanks; a value that needs more than six digits stays as
// written, since cutting it would give another document's number.
std::string registerNumber(std::string_view number) {
  const std::string n = numberText(numericValue(text::trim(number)), 6);
  if (n.find('*') != std::string::npos) return std::string(text::trim(number));
  return std::string(text::trim(n));
}

// Rows of the table already on disk (appended rows not yet stored have negative numbers).
std::int64_t storedRows(const db::Table& d) {
  std::int64_t pendingNew = 0;
  for (std::int64_t r : d.pendingRows())
    if (r < 0) ++pendingNew;
  return static_cast<std::int64_t>(d.recordCount()) - pendingNew;
}

class Allocation {
 public:
  Allocation(Session& s, db::Table& denik, AllocationStyle style, const AllocationLine& openLine,
             std::string clearingAccount, LineDefaults lines)
      : s_(s), v_(s.values()), d_(denik), style_(style), openLine_(openLine),
        account_(std::move(clearingAccount)), lines_(std::move(lines)) {}

  AllocationResult run();
  // The expense style over a source given by the document, not read from a row.
  AllocationResult run(const AllocationSource& source);

 private:
  // The issued style allocates as the clearing screens do, on the credit side.
  bool clearing() const { return style_ != AllocationStyle::Register; }
  bool issued() const { return style_ == AllocationStyle::Issued; }
  // The revenue style leaves the row alone and moves its credit onwards.
  bool revenue() const { return style_ == AllocationStyle::Revenue; }
  // The expense style leaves the base alone and moves its debit onwards.
  bool expense() const { return style_ == AllocationStyle::Expense; }
  Date lineDate() const { return revenue() && !lines_.date.isEmpty() ? lines_.date : src_.datum; }
  std::string lineBlock() const { return revenue() ? lines_.block : src_.blok; }
  bool jobsTracked() const { return v_.logical("Qzakazky"); }
  bool atDravoten() const { return data::customerNumber(s_) == kCustomerDravoten; }
  void select() { s_.data().select(d_.alias()); }

  void appendLine();
  void proposeToLine();
  // After the line form: whether the appended line is the current row and
  // either stored by the form or still pending for the loop to store.
  bool lineStillThere() const;
  // Writes what the line form returned into the line; false when the journal
  // refused a value (reported).
  bool writeReturned();
  void nextProposal();
  void endCancelled();
  void backOnSource() {
    if (src_.recno > 0) d_.go(src_.recno);
  }
  // The split loop itself, once the source stands.
  void split();

  Session& s_;
  SharedValues& v_;
  db::Table& d_;
  AllocationStyle style_;
  const AllocationLine& openLine_;
  std::string account_;
  LineDefaults lines_;

  Source src_;
  Cleared side_ = Cleared::None;
  Proposal p_;
  Decimal remainder_;
  std::int64_t line_ = 0;         // the appended line while it is pending
  std::int64_t storedBefore_ = 0; // rows on disk before the line was appended
  AllocationResult result_;
  Value kindBefore_, jobBefore_;
  std::string lastDebit_;
};

AllocationResult Allocation::run() {
  if (d_.eof()) {
    // Nothing to split; the clearing screens say what they split.
    if (clearing()) zprava(s_, allocationRefusedText(), true);
    return result_;
  }
  select();
  src_ = readSource(d_);
  side_ = issued() || revenue() ? Cleared::Credit : expense() ? Cleared::Debit : sideOf(src_);
  if (side_ == Cleared::None && clearing()) {
    zprava(s_, allocationRefusedText(), true);
    return result_;
  }
  if (src_.castka.round(2).isZero()) {
    // Moving a zero amount onto the clearing account would split nothing.
    zprava(s_, zeroAmountText());
    return result_;
  }

  kindBefore_ = v_.get("Qdruhdokl");
  jobBefore_ = v_.get("Qzakazka");

  if (expense()) {
    account_ = src_.md;
  } else if (revenue()) {
    // The lines take the revenue from the row's credit; what they leave stays there.
    account_ = src_.dal;
  } else if (side_ != Cleared::None) {
    // The row moves onto the clearing account at once; its change stamp
    // stays, since its amount and meaning do not change.
    d_.set(side_ == Cleared::Debit ? "md" : "dal", account_);
    if (!TUPDATE(s_, 1)) return result_;  // reported and taken back: nothing changed
    src_.recno = d_.recno();
  }

  split();
  return result_;
}

AllocationResult Allocation::run(const AllocationSource& source) {
  select();
  src_.datum = source.date;
  src_.druhdok = source.kind;
  src_.cisdokl = source.number;
  src_.popis = source.text;
  src_.md = src_.dal = account_ = source.debit;
  src_.stredisko = source.centre;
  src_.blok = source.block;
  src_.vars = source.vars;
  src_.vazkli = source.linkKey;
  src_.ciszak = source.job;
  src_.castka = source.amount;
  // Nothing to split: no question was wrong to ask, so no message either.
  if (src_.castka.round(2).isZero()) return result_;
  kindBefore_ = v_.get("Qdruhdokl");
  jobBefore_ = v_.get("Qzakazka");
  split();
  return result_;
}

void Allocation::split() {
  p_.md = side_ == Cleared::Credit ? account_ : src_.md;
  p_.dal = side_ == Cleared::Debit || expense() ? account_ : revenue() ? std::string() : src_.dal;
  p_.kind = src_.druhdok;
  p_.number = clearing() ? src_.cisdokl : registerNumber(src_.cisdokl);
  p_.centre = src_.stredisko;
  p_.text = src_.popis;
  p_.job = src_.ciszak;
  p_.machine = src_.cstroje;
  // The amounts of the books have two places: the remainder is exact in hundredths.
  remainder_ = src_.castka.round(2);

  result_.end = AllocationResult::End::Completed;
  while (!remainder_.isZero()) {
    storedBefore_ = storedRows(d_);
    appendLine();
    proposeToLine();
    openLine_();
    select();

    if (v_.logical("Qstorno") || !lineStillThere()) {
      // A line the form discarded, or could not store, ends the allocation.
      if (!d_.eof() && d_.recno() == line_) d_.revert(db::Scope::Row);
      endCancelled();
      break;
    }
    const bool written = writeReturned();
    const bool stored = written && TUPDATE(s_, 1);
    if (!stored) {
      // The line stays as the form stored it (the reason was reported); what
      // it holds is what counts against the remainder.
      if (!written) d_.revert(db::Scope::Row);
      if (!d_.eof() && d_.recno() > storedBefore_) {
        ++result_.lines;
        remainder_ -= d_.number("castka");
      }
      endCancelled();
      break;
    }
    ++result_.lines;
    remainder_ -= d_.number("castka");
    lastDebit_ = d_.text("md");
    v_.set("Qcastka", remainder_);
    nextProposal();
  }
  if (result_.end == AllocationResult::End::Completed) backOnSource();
  result_.remainder = remainder_;

  // The job value is the journal screen's job condition as well: the lines
  // must not leave theirs in it.
  v_.set("Qzakazka", jobBefore_);
  // The clearing screens give the document kind back; the register leaves
  // the last line's kind for its next entry.
  if (clearing()) v_.set("Qdruhdokl", kindBefore_);
  // The caller asks about an asset card by the debit last split to.
  if (expense()) v_.set("Qmd", result_.lines > 0 ? lastDebit_ : src_.md);
}

void Allocation::appendLine() {
  d_.appendBlank();
  line_ = d_.recno();
  d_.set("datum", lineDate());
  d_.set("druhdok", p_.kind);
  d_.set("cisdokl", p_.number);
  d_.set("popis", clearing() ? src_.popis : p_.text);
  d_.set("castka", remainder_);
  d_.set("stredisko", p_.centre);
  d_.set("md", p_.md);
  d_.set("dal", p_.dal);
  d_.set("vazkli", src_.vazkli);
  d_.set("vars", clearing() ? src_.vars : std::string());
  d_.set("blok", lineBlock());
  if (jobsTracked()) d_.set("ciszak", p_.job);
  if (atDravoten()) d_.set("cstroje", p_.machine);
}

void Allocation::proposeToLine() {
  v_.set("Qcastka", remainder_);
  v_.set("Qmd", p_.md);
  v_.set("Qdal", p_.dal);
  v_.set("Qdruhdokl", p_.kind);
  v_.set("Qcisdokl", p_.number);
  v_.set("Qblok", lineBlock());
  v_.set("Qstre", p_.centre);
  v_.set("Qzakazka", p_.job);
  v_.set("Qcstroje", p_.machine);
  if (!clearing()) v_.set("Qucel", p_.text);
  v_.set("Qstorno", false);
}

bool Allocation::lineStillThere() const {
  if (d_.eof()) return false;
  const std::int64_t at = d_.recno();
  return at == line_ || at > storedBefore_;
}

bool Allocation::writeReturned() {
  try {
    if (expense()) {
      // The line keeps the document's date, symbol and block; it always credits the base debit.
      d_.set("datum", src_.datum);
      d_.set("cisdokl", v_.text("Qcisdokl"));
      d_.set("vars", src_.vars);
      d_.set("blok", src_.blok);
      d_.set("jmeno", v_.text("qloginjm"));
      d_.set("kdy", s_.now());
    } else if (revenue()) {
      // The line keeps the document's date and block; it always debits the row's credit.
      d_.set("datum", lineDate());
      d_.set("cisdokl", v_.text("Qcisdokl"));
      d_.set("blok", lineBlock());
      d_.set("jmeno", v_.text("qloginjm"));
      d_.set("kdy", s_.now());
    } else if (clearing()) {
      const Date typed = v_.date("Qdatum");
      if (!typed.isEmpty()) d_.set("datum", typed);
      d_.set("cisdokl", v_.text("Qcisdokl"));
      d_.set("vars", src_.vars);
      d_.set("blok", src_.blok);
    } else {
      // The register keeps the document's date; the number is the document's
      // number as a number, the block is the one the form shows.
      d_.set("datum", src_.datum);
      d_.set("cisdokl", registerNumber(v_.text("Qcisdokl")));
      d_.set("vars", std::string());
      d_.set("jmeno", v_.text("qloginjm"));
      d_.set("kdy", s_.now());
    }
    d_.set("druhdok", v_.text("Qdruhdokl"));
    d_.set("popis", v_.text("Qucel"));
    d_.set("castka", v_.number("Qcastka"));
    d_.set("stredisko", v_.text("Qstre"));
    d_.set("md", revenue() ? account_ : v_.text("Qmd"));
    d_.set("dal", expense() ? account_ : v_.text("Qdal"));
    d_.set("vazkli", src_.vazkli);
    if (jobsTracked()) d_.set("ciszak", v_.text("Qzakazka"));
    if (atDravoten()) d_.set("cstroje", v_.text("Qcstroje"));
    return true;
  } catch (const db::DbError& e) {
    zprava(s_, "Řádek rozúčtování nelze zapsat: " + std::string(e.what()), true);
    return false;
  }
}

void Allocation::nextProposal() {
  p_.md = revenue() ? account_ : v_.text("Qmd");
  p_.dal = expense() ? account_ : v_.text("Qdal");
  if (!clearing()) {
    // The register proposes the clearing account again on its side.
    if (side_ == Cleared::Debit) p_.dal = account_;
    if (side_ == Cleared::Credit) p_.md = account_;
  }
  p_.kind = v_.text("Qdruhdokl");
  p_.number = d_.text("cisdokl");
  p_.centre = v_.text("Qstre");
  p_.text = v_.text("Qucel");
  p_.job = v_.text("Qzakazka");
  p_.machine = v_.text("Qcstroje");
}

void Allocation::endCancelled() {
  result_.end = AllocationResult::End::Cancelled;
  backOnSource();
  if (expense() || d_.eof() || side_ == Cleared::None) return;
  if (result_.lines == 0 && !issued() && !revenue()) {
    // Nothing was split: the row gets its own accounts back.
    d_.set("md", src_.md);
    d_.set("dal", src_.dal);
    TUPDATE(s_, 1);
    return;
  }
  if (revenue() && result_.lines == 0) return;  // nothing split: the row is as it was
  // The lines saved stay; what they did not take stays on the clearing
  // account with the row, to be allocated later.
  if (!remainder_.isZero()) zprava(s_, remainderLeftText(remainder_, account_));
}

}  // namespace

std::string allocationRefusedText() { return "Rozúčtuje se jen když je 5 na MD pro FD nebo 6 na DAL pro FO "; }

std::string zeroAmountText() { return "Nulová částka se nerozúčtovává"; }

std::string remainderLeftText(Decimal remainder, std::string_view account) {
  return "Nerozúčtovaný zbytek " + remainder.format(2, false) + " zůstal na účtu " + std::string(account);
}

AllocationResult allocateCurrentRow(Session& s, db::Table& denik, AllocationStyle style,
                                    const AllocationLine& openLine, const std::string& clearingAccount,
                                    const LineDefaults& lines) {
  return Allocation(s, denik, style, openLine, clearingAccount, lines).run();
}

AllocationResult allocateAmount(Session& s, db::Table& denik, const AllocationSource& source,
                                const AllocationLine& openLine) {
  return Allocation(s, denik, AllocationStyle::Expense, openLine, source.debit, {}).run(source);
}

}  // namespace obr::journal
