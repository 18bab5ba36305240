#include "invoices/received/document_save.h"

#include "assets/register.h"

#include <vector>

#include "data/open.h"
#include "runtime/db/keep_place.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/register_filter.h"
#include "journal/allocation.h"
#include "journal/entry_rules.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/row.h"
#include "runtime/dialogs.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::invoices::received {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

long long whole(const Decimal& d) { return d.toInt64().value_or(0); }

// Whether a row of the block (of the document's nature) holds the number.
bool numberTaken(db::Table& dofa, std::string_view block, bool cash, long long number, std::int64_t own) {
  db::KeepPlace keep(dofa);
  keep.whole();
  const int blok = dofa.field("blok"), zpupla = dofa.field("zpupla"), porci = dofa.field("porci");
  return dofa.locate([&](const db::Row& r) {
    if (dofa.recno() == own) return false;
    const bool rowCash = text::trim(r.raw(zpupla)) == "H";
    return rowCash == cash && text::trim(r.raw(blok)) == text::trim(block) && r.number(porci) == Decimal(number);
  });
}

struct Tables {
  db::Table& dofa;
  db::Table& denik;
  db::Table* ezakpro = nullptr;
  db::Table* poklad = nullptr;
  std::int64_t document = 0;
  // Takes back the rows the save added to the other tables; the document stays pending.
  void takeBack() {
    denik.revert();
    if (ezakpro) ezakpro->revert();
    if (poklad) poklad->revert();
    if (!dofa.go(document)) dofa.goBottom();
  }
};

// Puts the proposed number right under the lock: the message when it gave way.
std::string settleNumber(Session& s, db::Table& dofa, const SaveInput& in, bool cash, std::int64_t own) {
  const std::string block = dofa.text("blok");
  long long number = whole(dofa.number("porci"));
  if (in.proposedNumber == 0 || number != in.proposedNumber || !numberTaken(dofa, block, cash, number, own)) return {};
  const long long was = number;
  while (numberTaken(dofa, block, cash, number, own)) ++number;
  if (!dofa.go(own)) return {};
  dofa.set("porci", Decimal(number));
  dofa.set("vazkli", Value(VAZKLIC(s, Value(text::padRight(trimmed(block), 2) + std::to_string(number)))));
  return "Číslo " + std::to_string(was) + " mezitím uložil jiný uživatel, doklad dostal číslo " +
         std::to_string(number) + ".";
}

// What a save reads of the document's block: whether it takes advances, its own credit account `zavimp`.
struct BlockSettings {
  bool advance = false;
  std::string credit;
};
BlockSettings blockSettings(Session& s, const std::string& block) {
  BlockSettings out;
  db::Table& bloky = data::firmTable(s, "bloky");
  db::KeepPlace keep(bloky);
  keep.whole();
  if (bloky.locate([&](const db::Row& r) { return trimmed(r.text(bloky.field("blok"))) == block; })) {
    out.advance = bloky.logical("zaloha");
    out.credit = trimmed(bloky.text("zavimp"));
  }
  return out;
}

// One journal row of the document: its link key, symbol and block `Qblok`, the login and time.
struct PostedRow {
  Date date;
  std::string md, dal, text, centre, kind, number, job;
  Decimal amount;
};
void appendPostedRow(Session& s, db::Table& denik, const db::Table& dofa, const PostedRow& r, const DateTime& now) {
  const SharedValues& v = s.values();
  denik.appendBlank();
  denik.set("datum", r.date);
  denik.set("druhdok", Value(r.kind));
  denik.set("cisdokl", Value(trimmed(r.number)));
  denik.set("popis", Value(r.text));
  denik.set("castka", r.amount);
  denik.set("md", Value(r.md));
  denik.set("dal", Value(r.dal));
  denik.set("stredisko", Value(r.centre));
  denik.set("vazkli", Value(trimmed(dofa.text("vazkli"))));
  denik.set("vars", Value(dofa.text("vars")));
  denik.set("blok", Value(v.text("Qblok")));
  if (v.logical("Qzakazky")) denik.set("ciszak", Value(r.job));
  denik.set("jmeno", Value(v.text("qloginjm")));
  denik.set("kdy", Value(now));
}

// The number of the document's journal rows: the document's own for FD and
// HP; any other kind draws the next of its kind in the block under the
// journal's lock, which `lock` then holds. Nothing when the lock is refused (said).
std::optional<std::string> settleJournalNumber(Session& s, db::Table& denik, const std::string& kind, long long number,
                                               bool posts, std::optional<FileLock>& lock) {
  const std::string upperKind = text::upper(trimmed(kind));
  if (upperKind == "FD" || upperKind == "HP") return std::to_string(number);
  if (!posts) return trimmed(s.values().text("Qcisdokl"));
  lock.emplace(denik);
  if (!lock->locked()) {
    zprava(s, journal::kJournalLocked, true);
    return std::nullopt;
  }
  return nextJournalNumber(denik, kind, s.values().text("Qblok"));
}

// The locks of a document's store: the book's, the number settled under it,
// and the journal number (drawn under the journal's lock where its kind
// needs one). `ok()` false: a lock was refused and said so.
class SaveLocks {
 public:
  SaveLocks(Session& s, db::Table& dofa, db::Table& denik, const SaveInput& in, bool cash, std::int64_t own,
            const std::string& kind, bool posts)
      : book_(dofa) {
    if (!book_.locked()) {
      zprava(s, kBookLockedForSave, true);
      return;
    }
    renumbered = settleNumber(s, dofa, in, cash, own);
    number = whole(dofa.number("porci"));
    journalNumber = settleJournalNumber(s, denik, kind, number, posts, journal_);
  }
  bool ok() const { return journalNumber.has_value(); }

  std::string renumbered;
  long long number = 0;
  std::optional<std::string> journalNumber;

 private:
  const FileLock book_;
  std::optional<FileLock> journal_;
};

// The cash book's expense row of a paid cash document, in the register current in `bpokl`.
void appendCashRow(Session& s, db::Table& dofa, db::Table& bpokl, db::Table& poklad) {
  SharedValues& v = s.values();
  const std::string reg = text::upper(trimmed(bpokl.text("upok")));
  v.set("QPOZN", bpokl.text("upok"));
  v.set("QNAZPOK", bpokl.text("unazev"));
  long long sequence = 0, expense = 0;
  {
    db::KeepPlace keep(poklad);
    keep.whole();
    poklad.locate([&](const db::Row& r) {
      if (text::upper(trimmed(r.text(poklad.field("oznaceni")))) != reg) return false;
      sequence = std::max(sequence, whole(r.number(poklad.field("porci"))));
      if (trimmed(r.text(poklad.field("druh"))) == "V")
        expense = std::max(expense, whole(numericValue(r.raw(poklad.field("cislo")))));
      return false;
    });
  }
  Decimal total;
  for (const char* f : {"castka23", "castka5", "castkan", "castka", "dclo", "dandph23", "dandph5", "dandphn"})
    total += dofa.number(f);
  poklad.appendBlank();
  poklad.set("oznaceni", Value(bpokl.text("upok")));
  poklad.set("porci", Decimal(sequence + 1));
  poklad.set("cislo", Value(documentNumberText(expense + 1)));
  poklad.set("druh", Value(std::string("V")));
  poklad.set("firma", Value(dofa.text("predmet")));
  poklad.set("polozka", Value(dofa.text("predmet")));
  poklad.set("pokladnik", Value(std::string("VD")));
  for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    poklad.set(f, dofa.number(f));
  poklad.set("datum", dofa.date("datum"));
  poklad.set("datvy", dofa.date("datvy"));
  poklad.set("md", Value(v.text("Qmd")));
  poklad.set("dal", Value(v.text("Qdal")));
  poklad.set("celkem", Decimal(0) - total);
}

// The cash-book row of a paid cash document added to the store under the
// cash book's lock, which `lock` then holds; false when the lock is refused
// (the rows added are taken back and the user told).
bool addCashRow(Session& s, Tables& t, std::optional<FileLock>& lock) {
  db::Table& poklad = data::firmTable(s, "poklad");
  t.poklad = &poklad;
  lock.emplace(poklad);
  if (!lock->locked()) {
    t.takeBack();
    zprava(s, kNotSaved, true);
    return false;
  }
  appendCashRow(s, t.dofa, data::firmTable(s, "bpokl"), poklad);
  return true;
}

// A new asset card of the document's purchase, numbered under the lock the
// caller holds, as the asset register draws it: two users never share a number.
void appendAssetCard(db::Table& cards, const db::Table& dofa, Date purchased, const std::string& account,
                     const std::string& kind, long long number) {
  const long long evcis = whole(assets::highestRegisterNumber(cards)) + 1;
  Decimal bases;
  for (const char* f : {"castka23", "castka", "castka5", "castkan"}) bases += dofa.number(f);
  cards.appendBlank();
  cards.set("evcis", Decimal(evcis));
  cards.set("datporiz", purchased);
  cards.set("dataktiv", dofa.date("datum"));
  cards.set("nazev", Value(dofa.text("predmet")));
  for (const char* f : {"porcena", "porcenau", "zustcenad", "zustcenau"}) cards.set(f, bases);
  cards.set("ucet", Value(account));
  cards.set("stredisko", Value(dofa.text("stredisko")));
  cards.set("cisucdok", Value(text::left(trimmed(kind) + std::to_string(number), 15)));
  cards.set("invci", Value("IC" + std::to_string(evcis)));
}

// The next document of the block, appended and pending; `Qcisdokl` its number.
long long appendNextDocument(Session& s, db::Table& dofa, const std::string& block, bool invoice,
                             const SaveInput& in) {
  const db::Predicate& admitted = in.admitted;
  SharedValues& v = s.values();
  const int numbering = static_cast<int>(v.number("Qprcifak").toInt64().value_or(1));
  const long long next =
      invoice || in.cashByNumbering ? nextInvoiceNumber(dofa, block, numbering, admitted, !invoice)
                                    : nextCashDocumentNumber(dofa, block);
  const Date today = s.today();
  dofa.appendBlank();
  dofa.set("porci", Decimal(next));
  dofa.set("stredisko", Value(trimmed(v.text("Qstre"))));
  dofa.set("blok", Value(block));
  for (const char* f : {"datum", "datkh", "datvy", "datspl"}) dofa.set(f, today);
  dofa.set("zpupla", Value(std::string(invoice ? "U" : "H")));
  if (!invoice) dofa.set("datzapl", today);
  dofa.set("vazkli", Value(VAZKLIC(s, Value(text::padRight(block, 2) + std::to_string(next)))));
  v.set("Qcisdokl", std::to_string(next));
  v.set("Qucel", std::string(30, ' '));
  v.set("Qdphroz", std::string(3, ' '));
  for (const char* f : {"Qsumdph2", "Qsumdph1", "QsumdphN", "Qcelkemz", "Qcelkemd"}) v.set(f, Decimal(0));
  return next;
}

}  // namespace

bool assetAccount(std::string_view account) {
  const std::string a = trimmed(account);
  if (a.size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (a[i] < '0' || a[i] > '9') return false;
  const int n = std::stoi(a.substr(0, 3));
  return (n >= 10 && n <= 18) || (n >= 20 && n <= 28);
}

SaveResult storeBareDocument(Session& s, db::Table& dofa, const SaveInput& in) {
  SaveResult out;
  const bool cash = !invoiceDocument(dofa, s.values().text("Qdruhdokl"));
  const std::int64_t own = dofa.recno();
  const FileLock lock(dofa);
  if (!lock.locked()) {
    zprava(s, kBookLockedForSave, true);
    return out;
  }
  out.renumbered = settleNumber(s, dofa, in, cash, own);
  s.data().select(dofa.alias());
  if (!saveTogether(s, {dofa.alias()})) return out;
  out.ok = true;
  out.number = whole(dofa.number("porci"));
  out.linkKey = trimmed(dofa.text("vazkli"));
  if (!out.renumbered.empty()) zprava(s, out.renumbered, true);
  return out;
}

SaveResult saveDocument(Session& s, db::Table& dofa, const SaveInput& in, const SaveDialogs& dialogs) {
  SaveResult out;
  SharedValues& v = s.values();
  auto ask = [&](const std::string& q) { return dialogs.ask && dialogs.ask(q); };
  const std::string kind = v.text("Qdruhdokl");
  const bool invoice = invoiceDocument(dofa, kind);
  const bool taxRecords = trimmed(v.text("QTYPUCE")) == "DE";

  // 1. The reverse-charge details come before anything is written.
  const std::string code = trimmed(dofa.text("dphroz3"));
  if (trimmed(dofa.text("dphrozli")) == kReverseChargeKind && !code.empty() &&
      std::string("135").find(code) != std::string::npos && dialogs.reverseChargeDetails)
    dialogs.reverseChargeDetails();

  // 2.-4.
  const std::string block = trimmed(dofa.text("blok"));
  v.set("qblok", block);
  v.set("Qstre", trimmed(dofa.text("stredisko")));
  const std::string rememberedKind = kind;
  const std::string rememberedDebit = v.text("Qmd");
  if (!invoice) {
    dofa.set("datzapl", dofa.date("datvy"));
    dofa.set("datspl", dofa.date("datvy"));
  }
  const std::string baseDebit = taxRecords ? dofa.text("derozlis") : v.text("Qmd");

  const bool advanceBlock = blockSettings(s, block).advance;
  const bool bookOnly = v.number("Qnenulo") == Decimal(2) || (advanceBlock && !v.logical("QFAZDODE"));
  const bool writeBase = !bookOnly || (!invoice && taxRecords);
  const bool writeVat = !bookOnly && !v.number("Qcelkemd").isZero();

  // 6. The questions first: nobody waits on a lock while the user answers.
  std::vector<AllocationLine> lines;
  bool assetCard = false;
  std::string finalDebit = baseDebit;
  if (!(taxRecords && invoice)) {
    if (ask(kAllocateQuestion)) {
      // Without a base row of this save nothing stands on the clearing account: nothing to allocate.
      Decimal remaining = writeBase ? v.number("Qcelkemz") : Decimal(0);
      AllocationLine proposed{remaining, baseDebit, v.text("Qpracuc"), v.text("Qstre"), v.text("Qucel"),
                              kind, v.text("Qcisdokl"), v.text("Qzakazka")};
      while (!remaining.isZero() && dialogs.allocationLine) {
        std::optional<AllocationLine> line = dialogs.allocationLine(proposed);
        if (!line) break;
        lines.push_back(*line);
        remaining -= line->amount;
        proposed = *line;
        proposed.amount = remaining;
      }
      if (!lines.empty()) finalDebit = lines.back().debit;
    }
    if (dialogs.assetCardScreen && assetAccount(finalDebit)) assetCard = ask(kAssetQuestion);
  }
  bool cashRow = false;
  if (!invoice && v.logical("Qucetpok")) cashRow = ask(kCashQuestion);

  // 7.-9. Under the book's lock: the number, then every row, stored as one.
  db::Table& denik = data::firmTable(s, "denik");
  Tables t{dofa, denik};
  t.document = dofa.recno();
  const SaveLocks locks(s, dofa, denik, in, !invoice, t.document, kind, writeBase);
  if (!locks.ok()) return out;
  out.renumbered = locks.renumbered;
  const long long number = locks.number;
  const std::string linkKey = trimmed(dofa.text("vazkli"));
  const std::optional<std::string>& journalNumber = locks.journalNumber;
  v.set("Qvazkli", linkKey);
  v.set("Qporci", Decimal(number));

  const DateTime now = s.now();
  auto journalRow = [&](const std::string& md, const std::string& dal, Decimal amount, const std::string& text,
                        const std::string& centre, const std::string& rowKind, const std::string& rowNumber,
                        const std::string& job) {
    appendPostedRow(s, denik, dofa, {v.date("ZDATUM"), md, dal, text, centre, rowKind, rowNumber, job, amount}, now);
    ++out.journalRows;
  };
  const std::string centre = dofa.text("stredisko");
  if (writeBase) {
    // An allocated base stands on the clearing account; its lines take it off.
    const std::string debit = lines.empty() ? baseDebit : v.text("Qpracuc");
    journalRow(debit, v.text("Qdal"), v.number("Qcelkemz"), v.text("Qucel"), centre, kind, *journalNumber,
               bookOnly ? std::string() : v.text("Qzakazka"));
    if (writeVat)
      journalRow(v.text("Qgmd"), v.text("Qgdal"), v.number("Qcelkemd"), v.text("Qucel1"), std::string(), kind,
                 *journalNumber, std::string());
    for (const AllocationLine& l : lines)
      journalRow(l.debit, l.credit, l.amount, l.text, l.centre, l.kind, l.number, l.job);
  }

  std::optional<FileLock> assetLock, cashLock;
  if (assetCard) {
    db::Table& cards = data::firmTable(s, "ezakpro");
    t.ezakpro = &cards;
    assetLock.emplace(cards);
    if (!assetLock->locked()) {
      t.takeBack();
      zprava(s, kNotSaved, true);
      return out;
    }
    appendAssetCard(cards, dofa, v.date("ZDATUM"), finalDebit, kind, number);
  }
  if (cashRow && !addCashRow(s, t, cashLock)) return out;

  if (!dofa.go(t.document)) dofa.goBottom();
  dofa.set("kstatu", Value(std::string("CZ")));
  dofa.set("kamkh", Value(in.b2 ? std::string("B2") : std::string("  ")));
  dofa.set("jmeno", Value(v.text("qloginjm")));
  dofa.set("kdy", Value(now));

  std::vector<std::string> aliases{dofa.alias(), denik.alias()};
  if (t.ezakpro) aliases.push_back(t.ezakpro->alias());
  if (t.poklad) aliases.push_back(t.poklad->alias());
  if (!saveTogether(s, aliases)) {
    t.takeBack();
    zprava(s, kNotSaved, true);
    return out;
  }
  out.ok = true;
  out.number = number;
  out.linkKey = linkKey;
  out.assetCard = assetCard;
  out.cashRow = cashRow;
  v.set("Qdruhdokl", rememberedKind);
  v.set("Qmd", rememberedDebit);
  if (!out.renumbered.empty()) zprava(s, out.renumbered, true);

  // 8.-10. The next document, pending.
  const long long next = appendNextDocument(s, dofa, block, invoice, in);
  out.nextNumber = next;
  return out;
}

namespace {

// The group-reporting codes of the supplier (its partner row, by `dodal`) and of the accounts.
struct ReportingCodes {
  std::string are9, co16, pgc28, dc8, dc8dal;
};
ReportingCodes reportingCodes(Session& s, const db::Table& dofa) {
  ReportingCodes c;
  const SharedValues& v = s.values();
  c.dc8 = v.text("Qdc8");
  c.dc8dal = v.text("Qdc8dal");
  db::Table& adresys = data::firmTable(s, "adresys");
  db::KeepPlace keep(adresys);
  keep.whole();
  const Decimal supplier = dofa.number("dodal");
  if (!supplier.isZero() &&
      adresys.locate([&](const db::Row& r) { return r.number(adresys.field("dodavatel")) == supplier; })) {
    c.are9 = adresys.text("are9");
    c.co16 = adresys.text("co16");
    c.pgc28 = adresys.text("pgc28");
  }
  return c;
}
void markRow(db::Table& denik, const ReportingCodes& c) {
  if (denik.eof()) return;
  denik.set("are9", Value(c.are9));
  denik.set("co16", Value(c.co16));
  denik.set("pgc28", Value(c.pgc28));
  denik.set("dc8", Value(c.dc8));
  denik.set("dc8dal", Value(c.dc8dal));
}

}  // namespace

void markReportingCodes(Session& s, const db::Table& dofa, db::Table& denik) { markRow(denik, reportingCodes(s, dofa)); }

SaveResult saveImportDocument(Session& s, db::Table& dofa, const SaveInput& in, const ImportSaveDialogs& dialogs,
                              const std::string& nextVatKind) {
  SaveResult out;
  SharedValues& v = s.values();
  auto ask = [&](const std::string& q) { return dialogs.ask && dialogs.ask(q); };
  const std::string kind = v.text("Qdruhdokl");
  const std::string upperKind = text::upper(trimmed(kind));
  const bool invoice = !upperKind.empty() && (upperKind[0] == 'F' || upperKind[0] == 'D');

  // 1.-3. The block and centre of the document; the kind and debit come back after the split.
  const std::string block = trimmed(dofa.text("blok"));
  v.set("Qblok", block);
  v.set("Qstre", trimmed(dofa.text("stredisko")));
  const std::string rememberedKind = kind;
  const std::string rememberedDebit = v.text("Qmd");
  if (!invoice) {
    dofa.set("datzapl", dofa.date("datvy"));
    dofa.set("datspl", dofa.date("datvy"));
  }
  const BlockSettings settings = blockSettings(s, block);
  const bool advanceBlock = settings.advance;
  const std::string& blockCredit = settings.credit;
  const bool posts = !v.logical("Qjenfak") && (!advanceBlock || v.logical("QFAZDODE")) &&
                     v.number("Qnenulo") == Decimal(1);
  // The cash book's question before anything is locked: nobody waits on a lock while the user answers.
  const bool cashRow = !invoice && v.logical("Qucetpok") && ask(kCashQuestion);

  // 4., 8., 9. Under the book's lock: the number, the journal rows, the document and its payment, as one.
  db::Table& denik = data::firmTable(s, "denik");
  Tables t{dofa, denik};
  t.document = dofa.recno();
  {
    const SaveLocks locks(s, dofa, denik, in, !invoice, t.document, kind, posts);
    if (!locks.ok()) return out;
    out.renumbered = locks.renumbered;
    const std::optional<std::string>& journalNumber = locks.journalNumber;
    v.set("Qcisdokl", *journalNumber);
    const DateTime now = s.now();
    const Date vatDate = dofa.date("datum");
    const bool codes = in.reportingCodes && data::customerNumber(s) == kCustomerIvb;
    const ReportingCodes reporting = codes ? reportingCodes(s, dofa) : ReportingCodes{};
    if (posts) {
      appendPostedRow(s, denik, dofa,
                      {vatDate, v.text("Qmd"), v.text("Qdal"), v.text("Qucel"), dofa.text("stredisko"), kind,
                       *journalNumber, v.text("Qzakazka"), v.number("Qcelkemz")},
                      now);
      if (codes) markRow(denik, reporting);
      ++out.journalRows;
      if (!v.number("Qcelkemd").isZero()) {
        // The self-assessed VAT carries no centre, but at ivb.
        const std::string centre = data::customerNumber(s) == kCustomerIvb ? dofa.text("stredisko") : std::string();
        appendPostedRow(s, denik, dofa,
                        {vatDate, v.text("Qgmd"), v.text("Qgdal"), v.text("Qucel1"), centre, kind, *journalNumber,
                         std::string(), v.number("Qcelkemd")},
                        now);
        if (codes) markRow(denik, reporting);
        ++out.journalRows;
      }
    }
    std::optional<FileLock> cashLock;
    if (cashRow && !addCashRow(s, t, cashLock)) return out;
    if (!dofa.go(t.document)) dofa.goBottom();
    const std::string currency = text::upper(trimmed(dofa.text("mena")));
    if (!in.keepCurrencyAmount && (currency.empty() || currency == "CZK")) dofa.set("mencastka", Decimal(0));
    dofa.set("jmeno", Value(v.text("qloginjm")));
    dofa.set("kdy", Value(now));
    std::vector<std::string> aliases{dofa.alias(), denik.alias()};
    if (t.poklad) aliases.push_back(t.poklad->alias());
    if (!saveTogether(s, aliases)) {
      t.takeBack();
      zprava(s, kNotSaved, true);
      return out;
    }
  }
  out.ok = true;
  out.number = whole(dofa.number("porci"));
  out.linkKey = trimmed(dofa.text("vazkli"));
  out.cashRow = cashRow;
  v.set("Qvazkli", out.linkKey);
  v.set("Qporci", Decimal(out.number));
  if (!out.renumbered.empty()) zprava(s, out.renumbered, true);
  if (v.logical("Qzakazky")) v.set("Qzakazka", std::string(journal::kJobWidth, ' '));

  // 5. The split of the base, also when no journal row was written.
  std::string debit = trimmed(v.text("Qmd"));
  if (ask(kAllocateQuestion) && dialogs.allocationLine) {
    const journal::AllocationSource source{dofa.date("datum"), kind, v.text("Qcisdokl"), v.text("Qucel"),
                                           v.text("Qstre"),     block, dofa.text("vars"),  out.linkKey,
                                           v.text("Qzakazka"),  debit, v.number("Qcelkemz")};
    // The line form leaves its own accounts, centre and block behind; the next document keeps the screen's.
    const char* kept[] = {"Qdal", "Qstre", "Qblok"};
    std::vector<Value> before;
    for (const char* n : kept) before.push_back(v.get(n));
    const journal::AllocationLine openLine = dialogs.allocationLine;
    out.splitLines = journal::allocateAmount(s, denik, source, openLine).lines;
    debit = trimmed(v.text("Qmd"));
    for (std::size_t i = 0; i < before.size(); ++i) v.set(kept[i], before[i]);
  }
  s.data().select(dofa.alias());

  // 6. An asset card for a purchase on an asset account, stored for its screen.
  if (dialogs.assetCardScreen && assetAccount(debit) && ask(kImportAssetQuestion)) {
    db::Table& cards = data::firmTable(s, "ezakpro");
    const FileLock assetLock(cards);
    bool stored = false;
    if (assetLock.locked()) {
      appendAssetCard(cards, dofa, dofa.date("datum"), debit, kind, out.number);
      stored = saveTogether(s, {cards.alias()});
      if (!stored) cards.revert();
    }
    if (!stored) zprava(s, kAssetCardNotSaved, true);
    out.assetCard = stored;
    v.set("QVYRAD", false);
    v.set("qpridej", true);
    s.data().select(dofa.alias());
  }

  // 7. The kind and debit as they were; the block's own credit account.
  v.set("Qdruhdokl", rememberedKind);
  v.set("Qmd", rememberedDebit);
  if (!blockCredit.empty()) {
    v.set("Qdal", blockCredit);
    v.set("Qdaldph", blockCredit);
  }

  // 10. The next document, pending.
  out.nextNumber = appendNextDocument(s, dofa, block, invoice, in);
  db::Table* rates = s.data().find("kurz");
  dofa.set("mena", Value(rates && !rates->eof() ? trimmed(rates->text("mena")) : std::string()));
  dofa.set("dphrozli", Value(nextVatKind));
  v.set("ZDATUM", s.today());
  return out;
}

}  // namespace obr::invoices::received
