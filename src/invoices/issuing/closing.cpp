/*
 * Turns a finished invoice into stored rows, or drops it again. The document's rows are joined by
 * the trimmed link key `vazkli`, read from the row on which `odfa` stands, so the caller must
 * position `odfa` first and leave the recapitulation in the shared values. Storing swaps the work
 * lines of `fsoub` into `faktury2`, fills the book row, adds journal and cash-book rows where due
 * and saves them as one unit. The result names the screen to open next. When it reports a cash
 * entry still due, that entry is made by a second call after recording.
 */
#include "invoices/issuing/closing.h"

#include <array>
#include <optional>
#include <vector>

#include "cash/cash_book.h"
#include "cash/registers.h"
#include "data/open.h"
#include "invoices/issued/foreign_recording.h"
#include "invoices/issued/recording.h"
#include "invoices/issuing/recapitulation.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/file_lock.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::invoices {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
std::string numberAsText(Decimal n) { return trimmed(numberText(n, 10)); }

// Used both to test a book row for emptiness and to copy it, so `odfa` and `poklad` must both have
// fields with these names.
constexpr std::array<const char*, 7> kBookAmounts{"castka23", "dandph23", "castka5", "dandph5",
                                                  "castkan",  "dandphn",  "castka"};

// Each field is tested by itself, not the sum: a row with 100 and -100 still counts as having
// amounts.
bool withoutAmounts(const db::Table& odfa) {
  for (const char* f : kBookAmounts)
    if (!odfa.number(f).isZero()) return false;
  return true;
}

// The row of a table whose trimmed link key is `key`; the table stays on it.
bool goToKey(db::Table& t, const std::string& key) {
  // The current row is tried first, which spares a search of the whole table when the caller
  // already stands on the document.
  if (!t.eof() && trimmed(t.text("vazkli")) == key) return true;
  // Kept outside the block because `keep` puts the table back on its former row when the block
  // ends; the move to the found row must come after that.
  std::optional<std::int64_t> found;
  {
    db::KeepPlace keep(t);
    keep.whole();
    const int f = t.field("vazkli");
    if (t.locate([&](const db::Row& r) { return trimmed(r.text(f)) == key; })) found = t.recno();
  }
  return found && t.go(*found);
}

// The stored lines of the key give way to the work table's lines, in its
// order, without their record identifier.
void replaceLines(db::Table& faktury2, db::Table& fsoub, const std::string& key) {
  // Record numbers are gathered first and the rows deleted afterwards, so the scan never runs over
  // a table that is changing under it.
  std::vector<std::int64_t> former;
  {
    db::KeepPlace keep(faktury2);
    keep.whole();
    const int f = faktury2.field("vazkli");
    faktury2.scan([&](db::Table& t) {
      if (trimmed(t.row().text(f)) == key) former.push_back(t.recno());
    });
    for (std::int64_t r : former)
      if (faktury2.go(r)) faktury2.deleteRow();
  }
  // Lines deleted in the work table are left out here, which is how a line removed while editing
  // disappears from the stored document.
  std::vector<db::Row> lines;
  {
    db::KeepPlace keep(fsoub);
    keep.whole();
    fsoub.scan([&](db::Table& t) {
      if (!t.isDeleted()) lines.push_back(t.row());
    });
  }
  const db::Structure& from = fsoub.structure();
  for (const db::Row& line : lines) {
    faktury2.appendBlank();
    for (int i = 0; i < static_cast<int>(from.fields().size()); ++i) {
      const std::string& name = from.fields()[i].name;
      // The link key is skipped here and set from `key` below, so a line gets the document's key
      // whatever the work table held. Fields that `faktury2` lacks are passed over as well.
      if (text::upper(name) == "RECID" || text::upper(name) == "VAZKLI") continue;
      if (faktury2.structure().indexOf(name) < 0) continue;
      faktury2.set(name, line.get(i));
    }
    faktury2.set("vazkli", key);
  }
}

// The cash-book row of the book row's document, pending, with its numbers
// drawn while `lock` holds the cash book. Nothing when the block has no register.
enum class CashDraw { Prepared, NoRegister, Locked };
// On Prepared the appended row is still pending, and the caller must store or revert it. The lock
// belongs to the caller so that it outlives this function and covers the save; on the other two
// results nothing is appended and no lock is held.
CashDraw prepareCashEntry(Session& s, db::Table& odfa, db::Table& poklad, std::optional<FileLock>& lock) {
  db::Table& bpokl = s.data().get("bpokl");
  const std::string block = trimmed(odfa.text("blok"));
  cash::RegisterAccounts reg;
  {
    db::KeepPlace keep(bpokl);
    keep.whole();
    const int f = bpokl.field("blok");
    if (!bpokl.locate([&](const db::Row& r) { return trimmed(r.text(f)) == block; })) {
      zprava(s, kNoCashRegister, true);
      return CashDraw::NoRegister;
    }
    reg = cash::registerAccounts(bpokl);
  }
  // The lock comes before the numbers are read; otherwise two stations could read the same highest
  // number and both use the next one.
  lock.emplace(poklad);
  if (!lock->locked()) {
    lock.reset();
    zprava(s, cash::kBookLocked, true);
    return CashDraw::Locked;
  }
  // Two separate counters: `porci` continues the sequence, while the voucher number `cislo`
  // continues the highest one found.
  const cash::Numbers n = cash::registerNumbers(poklad, reg.code, 'P');
  const long long sequence = n.sequence + 1;
  // Bases and VAT together: 1000 in `castka23`, 210 in `dandph23` and 50 in `castka` give `celkem`
  // 1260.
  Decimal total;
  for (const char* f : kBookAmounts) total += odfa.number(f);
  poklad.appendBlank();
  poklad.set("oznaceni", reg.code);
  poklad.set("porci", Decimal(sequence));
  poklad.set("cislo", cash::voucherNumberText(n.highest + 1));
  poklad.set("druh", std::string("P"));
  poklad.set("datum", odfa.date("datum"));
  poklad.set("datvy", odfa.date("datvy"));
  for (const char* f : kBookAmounts) poklad.set(f, odfa.number(f));
  poklad.set("celkem", total);
  // Sequence 7, block "A1" and subject "Papír" give "HV 7/A1Papír", cut to 30 characters. The
  // block goes in untrimmed, so any padding it has stays before the subject.
  poklad.set("polozka", text::left("HV " + std::to_string(sequence) + "/" + odfa.text("blok") +
                                       trimmed(odfa.text("predmet")),
                                   30));
  poklad.set("stredisko", odfa.text("stredisko"));
  poklad.set("md", reg.account);
  poklad.set("dal", reg.credit);
  return CashDraw::Prepared;
}

// The fourth base has no VAT partner; it goes to the book field `castka`.
struct Recap {
  std::array<Decimal, 4> base{};
  std::array<Decimal, 3> vat{};
  Decimal bases() const { return base[0] + base[1] + base[2] + base[3]; }
  Decimal vats() const { return vat[0] + vat[1] + vat[2]; }
};

Recap recapOf(const SharedValues& v) {
  Recap r;
  for (std::size_t i = 0; i < 4; ++i) r.base[i] = v.number(kBaseNames[i]);
  for (std::size_t i = 0; i < 3; ++i) r.vat[i] = v.number(kVatNames[i]);
  return r;
}

// The book row's fields of a domestic or EU document from the header and the recapitulation.
void bookFromHeader(db::Table& odfa, const db::Table& faktury, const Recap& r) {
  odfa.set("datvy", faktury.date("datvy"));
  odfa.set("datum", faktury.date("datum"));
  odfa.set("datspl", faktury.date("datspl"));
  odfa.set("castka23", r.base[0]);
  odfa.set("castka5", r.base[1]);
  odfa.set("castkan", r.base[2]);
  odfa.set("castka", r.base[3]);
  odfa.set("dandph23", r.vat[0]);
  odfa.set("dandph5", r.vat[1]);
  odfa.set("dandphn", r.vat[2]);
  odfa.set("dodlist", faktury.text("cdodav"));
  const std::string number = trimmed(faktury.text("cisfak"));
  odfa.set("vars", number);
  odfa.set("evidcislo", number);
  const std::string dic = trimmed(faktury.text("o_dico"));
  // The first two characters become the country and up to 12 following ones the number:
  // "CZ12345678" gives "CZ" and "12345678". With two characters or fewer, everything lands in
  // `kstatu` and `dic` is emptied.
  odfa.set("kstatu", dic.substr(0, std::min<std::size_t>(2, dic.size())));
  odfa.set("dic", dic.size() > 2 ? dic.substr(2, 12) : std::string());
  odfa.set("predmet", faktury.text("o_nazev"));
}

}  // namespace

std::string closingQuestion(bool cash, bool newDocument) {
  if (cash) return newDocument ? " Chceš zapsat novou hot.fakturu? " : " Chceš zapsat opravenou hot.fakturu? ";
  return newDocument ? " Chceš zapsat novou fakturu? " : " Chceš zapsat opravenou fakturu? ";
}

// Needs the setting QJENSFA, and one customer number is excepted from it: there a correction goes
// through the book row even with the setting on.
bool correctionStoresFileOnly(const Session& s) {
  return s.values().logical("QJENSFA") && data::customerNumber(s) != kCustomerKruv;
}

// Each path ends in at most one `store`, and a hand-over is set only after it succeeded, so the
// next screen never opens on an unsaved document.
ClosingResult storeClosing(Session& s, bool newDocument) {
  ClosingResult out;
  SharedValues& v = s.values();
  db::Table& odfa = s.data().get("odfa");
  db::Table& faktury = s.data().get("faktury");
  db::Table& faktury2 = s.data().get("faktury2");
  db::Table& fsoub = s.data().get("fsoub");
  db::Table& denik = s.data().get("denik");
  const std::string key = trimmed(odfa.text("vazkli"));
  v.set("Qsave", newDocument);
  // Kept for `cashEntryAfterRecording`, which finds the document by it.
  v.set("Qvazkli", odfa.text("vazkli"));
  fazaokza(s, fsoub);
  v.set("Qnavrat", false);
  v.set("Qpridej", true);

  // An empty key is refused before searching, since it would match any row whose key is blank.
  if (key.empty() || !goToKey(faktury, key)) {
    out.outcome = ClosingResult::Outcome::NoHeader;
    out.message = kNoHeader;
    zprava(s, kNoHeader, true);
    return out;
  }
  v.set("Qzakazka", faktury.text("zakazka"));
  replaceLines(faktury2, fsoub, key);

  // Everything below is stored in one unit; a failure takes back the lines
  // and the rows this closing appended.
  std::vector<db::Table*> together{&faktury, &faktury2};
  std::vector<db::Table*> takenBack{&faktury2};
  // Holds both lists by reference, so the journal and cash book added further down take part in
  // the save and in the taking back.
  auto store = [&](NumberCheck check) {
    const StoreResult r = storeDocument(s, odfa, together, takenBack, check);
    out.outcome = r.ok() ? ClosingResult::Outcome::Stored : ClosingResult::Outcome::Failed;
    out.message = r.message;
    return r.ok();
  };
  const NumberCheck check = newDocument ? NumberCheck::Yes : NumberCheck::No;

  if (!newDocument && correctionStoresFileOnly(s)) {
    // The book row and the journal stay as they were recorded.
    odfa.revert(db::Scope::All);
    // The revert may leave the table elsewhere, so the row is sought again by the key read at the
    // start.
    goToKey(odfa, key);
    out.fileOnly = true;
    store(NumberCheck::No);
    return out;
  }

  // The posting defaults.
  const std::string block = odfa.text("blok");
  // The foreign block is decided first, so a foreign document is "OZ" even when paid in cash. Any
  // `zpupla` other than "U", blank included, means cash.
  const bool foreign = foreignBlock(block);
  const bool cash = trimmed(odfa.text("zpupla")) != "U";
  const std::string kind = foreign ? "OZ" : cash ? "HV" : "FO";
  v.set("Qdruhdokl", text::padRight(kind, 4));
  db::Table* bloky = s.data().find("bloky");
  if (bloky) {
    const std::string wanted = trimmed(block);
    const int f = bloky->field("blok");
    if (bloky->eof() || trimmed(bloky->text("blok")) != wanted)
      bloky->locate([&](const db::Row& r) { return trimmed(r.text(f)) == wanted; });
  }
  // Without an open `bloky`, or with no row for the block, the defaults come from the document
  // kind alone and the block does not count as one for advances.
  Accounts accounts = defaultAccounts(s.data().get("doklady"), kind, bloky && !bloky->eof() ? bloky : nullptr);
  accounts.gmd = vatDebit(accounts, odfa.text("dphrozli"));
  v.set("Qmd", accounts.md);
  v.set("Qdal", accounts.dal);
  v.set("Qgmd", accounts.gmd);
  v.set("Qgdal", accounts.gdal);
  v.set("Qucel1", std::string("DPH na výstupu"));
  const bool advanceBlock = bloky && !bloky->eof() && bloky->logical("zaloha");

  // The book row, stamped with its last editor.
  const int customer = data::customerNumber(s);
  odfa.set("jmeno", text::left(v.text("qloginjm"), 15));
  odfa.set("kdy", s.now());
  if (newDocument) {
    // A new document takes its number from the header; a correction keeps the one in the book row.
    odfa.set("porci", faktury.number("porcislo"));
    odfa.set("datspl", faktury.date("datspl"));
    v.set("Qcisdokl", numberAsText(faktury.number("porcislo")));
    odfa.set("predmet", faktury.text("o_nazev"));
  }
  if (customer == kCustomerWithJobInBook && !trimmed(faktury.text("zakazka")).empty())
    odfa.set("ciszak", faktury.text("zakazka"));
  if (foreign) odfa.set("mencastka", v.number("QCELKEZC"));

  Recap recap = recapOf(v);
  // With `qcelkemc` at 1210, from base 1000 and VAT 210, the row gets `castka` 1210 and zeros
  // elsewhere, and the VAT totals set below are 0 too.
  if (newDocument && !foreign && customer == kCustomerVorn && advanceBlock) {
    // The maker's own advance invoices are recorded without VAT.
    const Decimal total = v.number("qcelkemc");
    recap = Recap{};
    recap.base[3] = total;
  }
  const Decimal grand = recap.bases() + recap.vats();

  if (!newDocument) {
    v.set("Qpridej", false);
    // For a foreign correction the header's dates and amounts are not copied to the book row here;
    // the correction screen follows with the row as it was.
    if (foreign) {
      if (store(check)) out.handOver = HandOver::Correction;
      return out;
    }
    v.set("Qdph", recap.vats());
    v.set("Qcelkemz", recap.bases());
    if (!grand.isZero()) {
      v.set("Qcisdokl", numberAsText(odfa.number("porci")));
      v.set("QsumdphN", v.number("qcelkemn"));
      bookFromHeader(odfa, faktury, recap);
      if (store(check)) out.handOver = HandOver::Correction;
      return out;
    }
    // A correction now totalling 0 keeps the amounts it was recorded with.
    store(check);
    return out;
  }

  v.set("Qdph", recap.vats());
  v.set("Qcelkemd", recap.vats());
  v.set("Qcelkemz", recap.bases());
  v.set("Qcelkemc", grand);
  // Only the dates are carried over; the domestic amount fields stay untouched and the document is
  // handed on to foreign recording.
  if (foreign) {
    odfa.set("datvy", faktury.date("datvy"));
    odfa.set("datum", faktury.date("datum"));
    odfa.set("datspl", faktury.date("datspl"));
    v.set("Qdruhdokl", kForeignKind);
    if (store(check)) out.handOver = HandOver::Foreign;
    return out;
  }
  // VAT is tested separately because a total of 0 can hide it: base -210 with VAT 210 is still
  // recorded.
  if (grand.isZero() && recap.vats().isZero()) {
    // Nothing to record: header and lines are kept, the book row keeps no amounts.
    store(check);
    return out;
  }
  v.set("QsumdphN", v.number("qcelkemn"));
  bookFromHeader(odfa, faktury, recap);
  odfa.set("datkh", faktury.date("datum"));
  if (RecapSettings::of(v, faktury.text("formau")).foreign()) {
    odfa.set("mena", v.text("Qmena"));
    odfa.set("kurz", v.number("Qkurzh"));
    odfa.set("mencastka", v.number("QCELKEZC"));
  } else {
    // A document at rate 1 is in crowns, and its row says so, as the
    // recording form's rows do.
    odfa.set("mena", std::string("CZK"));
    odfa.set("kurz", Decimal(1));
  }
  v.set("zdatum", odfa.date("datum"));
  const bool cashEntryDue = cash && v.logical("Qucetpok");

  // Without quick posting the recording form posts the document, so the cash entry is only
  // announced here and made after that form.
  if (!v.logical("Qrzapfak")) {
    if (store(check)) {
      out.handOver = HandOver::Recording;
      out.cashEntryAfter = cashEntryDue;
    }
    return out;
  }

  // Quick posting: the base row and the VAT row with the document.
  Posting p;
  p.cash = cash;
  p.kind = v.text("Qdruhdokl");
  p.number = numberAsText(odfa.number("porci"));
  p.date = odfa.date("datum");
  p.text = odfa.text("predmet");
  p.accounts = accounts;
  p.bases = recap.bases();
  p.vat = recap.vats();
  p.centre = odfa.text("stredisko");
  p.block = odfa.text("blok");
  p.vars = trimmed(odfa.text("vars"));
  p.vazkli = odfa.text("vazkli");
  p.job = v.text("Qzakazka");
  p.jobs = v.logical("Qzakazky");
  p.option = v.logical("QJENFAK") ? 2 : 1;
  p.advanceBlock = advanceBlock;
  p.postAdvances = v.logical("QFAZDODE");
  p.qmain = customer;
  std::vector<JournalRow> rows = journalRows(p);
  for (JournalRow& r : rows) r.stredisko = p.centre;  // the VAT row keeps the document's centre
  // The journal joins the unit only when there are rows to post.
  if (!rows.empty()) {
    appendJournalRows(s, denik, rows);
    together.push_back(&denik);
    takenBack.push_back(&denik);
  }

  // Declared at this level so that the cash book stays locked through the `store` below, until the
  // drawn numbers are saved.
  std::optional<FileLock> cashLock;
  db::Table* poklad = cashEntryDue ? &s.data().get("poklad") : nullptr;
  if (poklad) {
    const CashDraw draw = prepareCashEntry(s, odfa, *poklad, cashLock);
    // A locked cash book stops the closing before anything is stored, so the pending journal rows
    // and lines are dropped. A block with no register does not stop it: the document is stored
    // without a cash entry.
    if (draw == CashDraw::Locked) {
      denik.revert(db::Scope::All);
      faktury2.revert(db::Scope::All);
      out.outcome = ClosingResult::Outcome::Failed;
      out.message = cash::kBookLocked;
      return out;
    }
    if (draw == CashDraw::Prepared) {
      together.push_back(poklad);
      takenBack.push_back(poklad);
      out.cashEntry = true;
    }
  }
  if (!store(check)) {
    out.cashEntry = false;
    return out;
  }
  out.posted = !rows.empty();
  if (out.posted) {
    v.set("qblok", odfa.text("blok"));
    v.set("qstre", odfa.text("stredisko"));
  }
  return out;
}

// Searches by `Qvazkli` instead of trusting the current row, because the recording form moves on
// to the next document after saving. Returns true only when the cash row was stored; false also
// covers a document not paid in cash.
bool cashEntryAfterRecording(Session& s) {
  db::Table& odfa = s.data().get("odfa");
  const std::string key = trimmed(s.values().text("Qvazkli"));
  if (key.empty() || !goToKey(odfa, key)) return false;
  if (trimmed(odfa.text("zpupla")) == "U") return false;
  db::Table& poklad = s.data().get("poklad");
  std::optional<FileLock> lock;
  if (prepareCashEntry(s, odfa, poklad, lock) != CashDraw::Prepared) return false;
  // The group commit is tried first, then `saveTogether`; if both fail the pending row is
  // reverted, so no drawn number stays behind. The lock holds until return.
  db::CommitGroup group{poklad};
  if (group.commit(false).ok) return true;
  if (saveTogether(s, {poklad.alias()})) return true;
  poklad.revert(db::Scope::All);
  return false;
}

void discardClosing(Session& s, bool newDocument) {
  SharedValues& v = s.values();
  v.set("Qnavrat", false);
  db::Table& odfa = s.data().get("odfa");
  // Read before the reverts, which may move the table off the row or drop an unsaved one.
  const std::string key = trimmed(odfa.text("vazkli"));
  // Tables that are not open are passed over.
  for (const char* alias : {"faktury2", "faktury", "denik"})
    if (db::Table* t = s.data().find(alias)) t->revert(db::Scope::All);
  odfa.revert(db::Scope::All);
  // An empty key ends here, since searching for it could lead to another document's row and its
  // deletion.
  if (!newDocument || key.empty() || !goToKey(odfa, key)) return;
  // A new document leaves no book row; a recorded one keeps its row, its number and its journal rows.
  if (!withoutAmounts(odfa)) return;
  odfa.deleteRow();
  db::CommitGroup group{odfa};
  // If the deletion cannot be saved either way it is taken back, and the row stays in the book.
  if (!group.commit(false).ok && !saveTogether(s, {odfa.alias()})) odfa.revert(db::Scope::All);
}

}  // namespace obr::invoices
