/*
 * Carries each step of entering a posting into two places: the pending current row of `denik` and
 * the session's shared values. Leaving a field updates one or both; a save copies the form's
 * fields into the row, commits, and only then refreshes the date, kind and number from which
 * appendNextPosting builds the next row. Number draws and document totals scan the whole journal
 * behind a guard that restores its state. A draw commits the row early, so leaveEntry has to be
 * told about rows stored ahead.
 */
#include "journal/entry_rules.h"

#include <algorithm>
#include <array>

#include "data/open.h"
#include "journal/customers.h"
#include "journal/journal_rules.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/file_lock.h"
#include "runtime/text.h"

namespace obr::journal {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The journal as a whole while a number or a total is found: no filter, no
// key range; afterwards both are back and the journal stands where it stood.
class WholeJournal {
 public:
  // All four values are read in the initializer list, before the body clears anything; read later,
  // they would describe the cleared table.
  explicit WholeJournal(db::Table& t)
      : t_(t), filter_(t.filter()), range_(t.keyRange()), recno_(t.recno()), eof_(t.eof()) {
    t.clearFilter();
    t.clearKeyRange();
  }
  // Filter and range go back before the move, so the row is sought under the journal's own
  // conditions. When the journal stood past its end, or the row cannot be reached, goBottom and
  // one skip put it past the last row.
  ~WholeJournal() {
    t_.setFilter(filter_);
    t_.setKeyRange(range_);
    if (eof_ || !t_.go(recno_)) {
      t_.goBottom();
      t_.skip(1);
    }
  }
  WholeJournal(const WholeJournal&) = delete;
  WholeJournal& operator=(const WholeJournal&) = delete;

 private:
  db::Table& t_;
  db::Predicate filter_;
  db::KeyRange range_;
  std::int64_t recno_;
  bool eof_;
};

// The row of the kind in `doklady`, the table standing on it; none when
// the kind is not there.
db::Table* kindRow(Session& s, const std::string& code) {
  // The pointer returned is the table itself, not a copy of the row, so callers read `pmd` and
  // `pdal` before `doklady` moves again. `code` must come trimmed, because only the row's side is
  // trimmed here.
  db::Table& doklady = data::firmTable(s, "doklady");
  const int druh = doklady.field("druh");
  if (!doklady.locate([&](const db::Row& r) { return text::trim(r.text(druh)) == code; })) return nullptr;
  return &doklady;
}

// Prefix and LeadingPart mirror each other: Prefix with the kind "P" accepts a row "PD",
// LeadingPart with the kind "PD" accepts a row "P". An empty `kind` matches every row under
// Prefix, but only rows without a kind under the other two.
bool kindMatches(std::string_view rowKind, const std::string& kind, KindMatch match) {
  const std::string_view k = text::trim(rowKind);
  switch (match) {
    case KindMatch::Exact:
      return k == kind;
    case KindMatch::Prefix:
      return k.starts_with(kind);
    case KindMatch::LeadingPart:
      return std::string_view(kind).starts_with(k);
  }
  return false;
}

}  // namespace

// ---- caption and masks -------------------------------------------------------

std::string entryCaption(const SharedValues& v) {
  return "Záznam v účetním deníku" + std::string(10, ' ') + text::left(v.text("Qfirma"), 30);
}

// The larger of `length` and 4 is taken first, as a negative difference would become a huge count
// in the cast; a length of 3 gives "###.".
std::string accountMask(int length) { return "###." + std::string(static_cast<std::size_t>(std::max(length, 4) - 4), '#'); }

std::string accountOfField(std::string_view shown) {
  const std::string a = trimmed(shown);
  return a == "." ? std::string() : a;
}

// ---- document numbers --------------------------------------------------------

Decimal highestDocumentNumber(db::Table& denik, std::string_view kind, KindMatch match, std::int64_t skip) {
  const std::string wanted = trimmed(kind);
  const int druhdok = denik.field("druhdok"), cisdokl = denik.field("cisdokl");
  Decimal highest(0);
  WholeJournal whole(denik);
  // The search never stops: it only visits every row, its relations left alone.
  denik.locate([&](const db::Row& r) {
    // The row to skip is recognised by the table's own record number, which follows the search
    // from row to row. A pending new row has a negative one, so the test is against 0 and not for
    // a positive number.
    if (r.deleted() || (skip != 0 && denik.recno() == skip)) return false;
    if (!kindMatches(r.text(druhdok), wanted, match)) return false;
    const Decimal n = numericValue(r.raw(cisdokl));
    if (n > highest) highest = n;
    return false;
  });
  return highest;
}

// 41 gives "42" and 999998 gives "999999"; 999999 gives nothing, which drawDocumentNumber reports
// as TooLong.
std::optional<std::string> followingNumber(Decimal highest) {
  const Decimal next = (highest + Decimal(1)).round(0);
  if (next > Decimal(999999)) return std::nullopt;
  return trimmed(numberText(next, 10, 0));
}

NumberDraw drawDocumentNumber(db::Table& denik, std::string_view kind, KindMatch match) {
  NumberDraw out;
  // Blanked before the lock is tried, so that the early returns below leave no stale number in the
  // row.
  setText(denik, "cisdokl", "");
  // Held until the function returns: finding the highest number and storing the next must be one
  // step, or two users could both find 41 and both store 42.
  const FileLock lock(denik);
  if (!lock.locked()) {
    out.outcome = NumberDraw::Outcome::Locked;
    out.message = kJournalLocked;
    return out;
  }
  // Read before the commit, because the negative record number of a row not yet stored is what
  // `storedNewRow` is derived from.
  const std::int64_t own = denik.recno();
  const std::optional<std::string> next = followingNumber(highestDocumentNumber(denik, kind, match, own));
  if (!next) {
    out.outcome = NumberDraw::Outcome::TooLong;
    out.message = kNumberTooLong;
    return out;
  }
  setText(denik, "cisdokl", *next);
  // Stored while the lock is held: the next user to draw sees this number.
  if (const db::CommitResult r = denik.commit(db::Scope::Row); !r) {
    // The row is still pending after the failed commit; with the number left in, a later save
    // could store one that another user has drawn since.
    setText(denik, "cisdokl", "");
    out.outcome = NumberDraw::Outcome::NotStored;
    out.message = kNumberNotStored + r.message;
    return out;
  }
  out.number = *next;
  out.storedNewRow = own < 0;
  return out;
}

// ---- the job from the posting text ----------------------------------------

std::optional<std::string> jobNumberInText(std::string_view text, EntryForm form) {
  // For "z123 - montáž" the part before the blank and dash is "z123", four characters long, and
  // the result is "Z123" padded to 15.
  const std::size_t at = text.find(" -");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view before = text.substr(0, at);
  const std::size_t chars = text::length(before);
  const std::size_t longest = journalRules(form) ? 14 : 10;
  if (chars < 2 || chars > longest) return std::nullopt;
  static constexpr std::array<std::string_view, 5> kJobLetters{"Z", "V", "4", "L", "S"};
  const std::string first = text::upper(text::left(text, 1));
  if (std::find(kJobLetters.begin(), kJobLetters.end(), first) == kJobLetters.end()) return std::nullopt;
  return text::padRight(text::upper(before), kJobWidth);
}

std::string unknownJobMessage(std::string_view job) {
  return "Takové číslo zakazky " + std::string(job) + " neexistuje !";
}

std::string closedJobMessage(std::string_view job, Date closedOn, EntryForm form) {
  const char* verb = journalRules(form) ? " je již uzavřena  " : " jej již uzavřena  ";
  return "Tato zakázka " + std::string(job) + verb + closedOn.format() + " !";
}

JobFromText takeJobFromText(Session& s, db::Table& denik, std::string_view text, EntryForm form) {
  JobFromText out;
  SharedValues& v = s.values();
  if (!v.logical("Qzakazky")) return out;
  out.outcome = JobFromText::Outcome::NoJob;
  out.job = std::string(kJobWidth, ' ');
  v.set("Qzakazka", out.job);
  const std::optional<std::string> job = jobNumberInText(text, form);
  if (!job) return out;
  out.job = *job;
  v.set("Qzakazka", out.job);

  db::Table& zakazky = data::firmTable(s, "zakazky");
  const int zcislo = zakazky.field("zcislo");
  // The job is cut to the width of `zcislo` before the comparison: with a column 10 wide, only the
  // first 10 characters of a longer number count. Uncut, such a number could not equal any stored
  // one.
  const auto width = static_cast<std::size_t>(zakazky.structure().field(zcislo).width);
  const std::string wanted(text::trimRight(text::left(out.job, width)));
  if (!zakazky.locate([&](const db::Row& r) { return text::upper(text::trimRight(r.text(zcislo))) == wanted; })) {
    out.outcome = JobFromText::Outcome::Unknown;
    zprava(s, unknownJobMessage(out.job), true);
    return out;
  }
  // This comes before the closing date is looked at, so a closed job goes into the row too; its
  // message informs and does not refuse.
  if (!journalRules(form) && !denik.eof()) setText(denik, "ciszak", out.job);
  out.closedOn = zakazky.date("zdatucuk");
  if (out.closedOn.isEmpty()) {
    out.outcome = JobFromText::Outcome::Open;
  } else {
    out.outcome = JobFromText::Outcome::Closed;
    zprava(s, closedJobMessage(out.job, out.closedOn, form), true);
  }
  return out;
}

// ---- accounts --------------------------------------------------------------

std::optional<std::string> jobCheckSide(const SharedValues& v, std::string_view account, Side side, EntryForm form,
                                        int customer) {
  if (!jobCheckApplies(v)) return std::nullopt;
  if (form == EntryForm::View && customer != kCustomerIvb) return std::nullopt;
  const std::string_view a = text::trim(account);
  if (side == Side::Debit && a.starts_with('5')) return "N";
  if (side == Side::Credit && a.starts_with('6')) return "V";
  return std::nullopt;
}

std::string acceptEntryAccount(Session& s, std::string_view entered, Side side, EntryForm form,
                               ValidationDialogs& dialogs) {
  SharedValues& v = s.values();
  const std::string typed = accountOfField(entered);
  if (const auto check = jobCheckSide(v, typed, side, form, data::customerNumber(s))) {
    // The mode is copied before checkJobAccount can change it and put back before checkAccount,
    // which therefore already runs under the form's own mode.
    const bool hadMode = v.exists("Qpridej");
    const Value mode = v.get("Qpridej");
    v.set("Qucet", typed);
    checkJobAccount(s, *check);
    // A correction stays a correction though an account was added to the job.
    if (hadMode) v.set("Qpridej", mode);
  }
  const AccountCheck a = checkAccount(s, typed, dialogs);
  v.set(side == Side::Debit ? "Qmd" : "Qdal", a.account);
  return a.account;
}

void takeCentre(Session& s, db::Table& denik, std::string_view centre) {
  s.values().set("Qstre", trimmed(centre));
  if (!denik.eof()) setText(denik, "stredisko", trimmed(centre));
}

// ---- opening and the kind step ------------------------------------------------

void openJournalEntry(Session& s, const db::Table& denik, bool addMode) {
  SharedValues& v = s.values();
  if (!addMode && !denik.eof()) v.set("Qzakazka", denik.text("ciszak"));
  if (!v.get("textucel").isNumber() && !v.get("textucel").isLogical()) v.set("textucel", 0);
}

void openViewEntry(Session& s, db::Table& denik, bool addMode) {
  SharedValues& v = s.values();
  if (denik.eof()) return;
  if (addMode) {
    const std::string kind = trimmed(denik.text("druhdok"));
    v.set("Qdruhdokl", kind);
    // A new row starts without a job, unless the view copied one into it:
    // the save writes `Qzakazka` into the row, which would drop the copy.
    v.set("Qzakazka", text::padRight(denik.text("ciszak"), kJobWidth));
    // Called only to leave `doklady` standing on the kind; the returned pointer is not needed.
    if (!kind.empty()) kindRow(s, kind);
    // The installation dravoten keeps the date a view copied into the row.
    if (data::customerNumber(s) != kCustomerDravoten || denik.date("datum").isEmpty()) {
      denik.set("datum", s.today());
      setText(denik, "stredisko", v.text("Qstre"));
    }
  } else {
    v.set("Qzakazka", denik.text("ciszak"));
  }
  // Has to come last: the add branch may first write `Qstre` into the row, and where it does not,
  // the row's own centre takes over here.
  v.set("Qstre", trimmed(denik.text("stredisko")));
}

KindStep journalKindStep(Session& s, db::Table& denik, std::string_view kind, bool addMode, bool drawNumber) {
  KindStep out;
  SharedValues& v = s.values();
  const std::string code = trimmed(kind);
  if (code.empty()) return out;
  v.set("Qdruhdokl", code);
  if (!addMode || denik.eof()) return out;
  // A code missing from `doklady` still goes into the row and still draws a number; only the
  // accounts stay as they were.
  if (const db::Table* d = kindRow(s, code)) {
    v.set("Qmd", d->text("pmd"));
    v.set("Qdal", d->text("pdal"));
    out.accountsChanged = true;
  }
  // The kind must be in the row before the draw, because the draw commits the row and the next
  // user's search finds the number only under its kind.
  setText(denik, "druhdok", code);
  if (!drawNumber) return out;
  out.numbered = true;
  out.draw = drawDocumentNumber(denik, code, KindMatch::Exact);
  v.set("Qcisdokl", out.draw.number);
  return out;
}

KindStep viewKindStep(Session& s, db::Table& denik, std::string_view kind, bool addMode) {
  KindStep out;
  SharedValues& v = s.values();
  const std::string code = trimmed(kind);
  if (code.empty() || denik.eof()) return out;
  // `Qdruhdokl` holds the kind openViewEntry found in the new row, and nothing here changes it, so
  // leaving the field again compares with the same starting kind. A row that came with "PD" counts
  // as `otherKind` under "FA", but not once it is back at "PD".
  const std::string cameWith = trimmed(v.text("Qdruhdokl"));
  const bool withoutKind = addMode && cameWith.empty();
  const bool otherKind = addMode && !cameWith.empty() && cameWith != code;
  setText(denik, "druhdok", code);
  if (withoutKind) {
    if (const db::Table* d = kindRow(s, code)) {
      v.set("Qmd", d->text("pmd"));
      v.set("Qdal", d->text("pdal"));
      out.accountsChanged = true;
    }
    setText(denik, "cisdokl", "");
  }
  v.set("Qcisdokl", trimmed(denik.text("cisdokl")));
  v.set("Qdruhdok", code);
  if (data::customerNumber(s) == kCustomerDravoten && (withoutKind || otherKind)) {
    out.numbered = true;
    // Rows of longer kinds count as well: with "P" at 5 and "PD" at 8, the kind "P" draws 9.
    out.draw = drawDocumentNumber(denik, code, KindMatch::Prefix);
    v.set("Qcisdokl", out.draw.number);
  }
  return out;
}

// ---- saving ----------------------------------------------------------------

namespace {

// The stamp of the change: the login and the present time.
void stamp(Session& s, db::Table& denik) {
  setText(denik, "jmeno", s.values().text("qloginjm"));
  denik.set("kdy", s.now());
}

StoreResult notStored(const std::string& prefix, const std::string& why) { return {false, prefix + why}; }

}  // namespace

StoreResult saveJournalPosting(Session& s, db::Table& denik, const PostingFields& f, bool addMode) {
  if (denik.eof()) return notStored(kPostingNotStored, "deník nestojí na žádném záznamu");
  SharedValues& v = s.values();
  const bool jobs = v.logical("Qzakazky");
  v.set("Qzakazka", f.job);
  if (jobs) setText(denik, "ciszak", f.job);
  setText(denik, "md", accountOfField(f.debit));
  setText(denik, "dal", accountOfField(f.credit));
  setText(denik, "druhdok", trimmed(f.kind));
  stamp(s, denik);
  // Only a correction is given its machine number; a new posting keeps the
  // one it came with rather than one left over from another row.
  if (!addMode) setText(denik, "cstroje", v.text("Qcstroje"));
  // A failure returns ahead of the lines that hand the posting on, so the next row is not built
  // from one that was never stored.
  if (const db::CommitResult r = denik.commit(db::Scope::All); !r) return notStored(kPostingNotStored, r.message);

  // The next posting of the add loop starts from the one stored.
  v.set("Qdatum", denik.date("datum"));
  v.set("Qdruhdokl", trimmed(denik.text("druhdok")));
  v.set("Qcisdokl", trimmed(denik.text("cisdokl")));
  // The panel of an add, and the journal entry form's variable symbol.
  copyLastPosting(v, denik, true);
  v.set("zvar", denik.get("vars"));
  if (jobs) v.set("Qzakazka", std::string(kJobWidth, ' '));
  return {};
}

StoreResult appendNextPosting(Session& s, db::Table& denik, const std::optional<std::string>& keptText) {
  SharedValues& v = s.values();
  StoreResult out;
  denik.appendBlank();
  denik.set("datum", v.date("Qdatum"));
  setText(denik, "stredisko", v.text("Qstre"));
  setText(denik, "druhdok", v.text("Qdruhdokl"));
  setText(denik, "cisdokl", v.text("Qcisdokl"));
  stamp(s, denik);
  if (v.logical("Qzakazky")) v.set("Qzakazka", std::string(kJobWidth, ' '));
  // Committed before the kept text goes in, so `popis` stays pending. A failure does not end the
  // function: the text and the total are still set, and the caller gets the reason at the end.
  if (const db::CommitResult r = denik.commit(db::Scope::Row); !r) out = notStored(kNextRowNotStored, r.message);
  if (keptText) setText(denik, "popis", *keptText);
  if (data::customerNumber(s) == kCustomerDravoten)
    v.set("Qcastkazb", documentTotal(denik, v.text("Qdruhdokl"), v.text("Qcisdokl")));
  return out;
}

// The row being entered must not be in `Qcastkazb` already, or its amount would count twice. With
// 350 stored for the document and 50 typed, the result is 400.
Decimal runningTotal(const SharedValues& v, const db::Table& denik) {
  return denik.number("castka") + v.number("Qcastkazb");
}

Decimal documentTotal(db::Table& denik, std::string_view kind, std::string_view number) {
  const std::string k = trimmed(kind), n = trimmed(number);
  const int druhdok = denik.field("druhdok"), cisdokl = denik.field("cisdokl"), castka = denik.field("castka");
  Decimal total(0);
  WholeJournal whole(denik);
  denik.locate([&](const db::Row& r) {
    // The number is compared as text, so "12/2024" is not part of document "12", although
    // highestDocumentNumber counts both as 12.
    if (!r.deleted() && text::trim(r.text(druhdok)) == k && text::trim(r.text(cisdokl)) == n)
      total += r.number(castka);
    return false;
  });
  return total;
}

StoreResult saveViewPosting(Session& s, db::Table& denik, const PostingFields& f, EntryForm form, bool addMode) {
  if (denik.eof()) return notStored(kPostingNotStored, "deník nestojí na žádném záznamu");
  SharedValues& v = s.values();
  setText(denik, "md", accountOfField(f.debit));
  setText(denik, "dal", accountOfField(f.credit));
  setText(denik, "stredisko", v.text("Qstre"));
  setText(denik, "vars", text::trimLeft(denik.text("vars")));
  setText(denik, "ciszak", f.job);
  stamp(s, denik);
  // In add mode the kind is already in the row, from the view or from viewKindStep.
  if (!addMode) setText(denik, "druhdok", trimmed(f.kind));
  if (form == EntryForm::View && data::customerNumber(s) == kCustomerDravoten)
    setText(denik, "cstroje", v.text("Qcstroje"));
  if (const db::CommitResult r = denik.commit(db::Scope::All); !r) return notStored(kPostingNotStored, r.message);
  v.set("Qdruhdok", trimmed(denik.text("druhdok")));
  v.set("Qcisdokl", trimmed(denik.text("cisdokl")));
  return {};
}

// ---- leaving -----------------------------------------------------------------

bool untouchedPosting(const db::Table& denik) {
  // Date, centre, kind and number are left out because appendNextPosting fills them in itself; a
  // row holding nothing else is still untouched.
  return denik.number("castka").isZero() && text::trim(denik.text("popis")).empty() &&
         text::trim(denik.text("md")).empty() && text::trim(denik.text("dal")).empty();
}

StoreResult leaveEntry(db::Table& denik, bool addMode, bool storedAhead, Leave how) {
  if (denik.eof()) return {};
  // Decided before the revert, since untouchedPosting has to see what was typed: on "Konec" a
  // pending amount of 100 keeps a row that the form did not store ahead.
  const bool remove = addMode && (storedAhead || (how == Leave::End && untouchedPosting(denik)));
  // Remembered because the revert can drop a new row and leave the table on another, which the
  // delete below would then hit.
  const std::int64_t row = denik.recno();
  denik.revert(db::Scope::Row);
  // A new row never stored went with its pending changes.
  if (!remove || row < 0 || denik.eof() || denik.recno() != row) return {};
  denik.deleteRow();
  if (const db::CommitResult r = denik.commit(db::Scope::Row); !r) {
    // Takes back the pending deletion, which a later commit of the journal could otherwise store.
    denik.revert(db::Scope::Row);
    return notStored(kEmptyRowNotRemoved, r.message);
  }
  return {};
}

}  // namespace obr::journal
