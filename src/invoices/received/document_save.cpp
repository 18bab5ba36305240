#include "invoices/received/document_save.h"

#include "assets/register.h"

#include <vector>

#include "data/open.h"
#include "runtime/db/keep_place.h"
#include "invoices/received/new_invoice.h"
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

  bool advanceBlock = false;
  {
    db::Table& bloky = data::firmTable(s, "bloky");
    db::KeepPlace keep(bloky);
    keep.whole();
    if (bloky.locate([&](const db::Row& r) { return trimmed(r.text(bloky.field("blok"))) == block; }))
      advanceBlock = bloky.logical("zaloha");
  }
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
  const FileLock bookLock(dofa);
  if (!bookLock.locked()) {
    zprava(s, kBookLockedForSave, true);
    return out;
  }
  out.renumbered = settleNumber(s, dofa, in, !invoice, t.document);
  const long long number = whole(dofa.number("porci"));
  const std::string linkKey = trimmed(dofa.text("vazkli"));
  std::string journalNumber = trimmed(v.text("Qcisdokl"));
  const std::string upperKind = text::upper(trimmed(kind));
  std::optional<FileLock> journalLock;
  if (upperKind == "FD" || upperKind == "HP") {
    journalNumber = std::to_string(number);
  } else if (writeBase) {
    journalLock.emplace(denik);
    if (!journalLock->locked()) {
      zprava(s, journal::kJournalLocked, true);
      return out;
    }
    journalNumber = nextJournalNumber(denik, kind, v.text("Qblok"));
  }
  v.set("Qvazkli", linkKey);
  v.set("Qporci", Decimal(number));

  const DateTime now = s.now();
  auto journalRow = [&](const std::string& md, const std::string& dal, Decimal amount, const std::string& text,
                        const std::string& centre, const std::string& rowKind, const std::string& rowNumber,
                        const std::string& job) {
    denik.appendBlank();
    denik.set("datum", v.date("ZDATUM"));
    denik.set("druhdok", Value(rowKind));
    denik.set("cisdokl", Value(trimmed(rowNumber)));
    denik.set("popis", Value(text));
    denik.set("castka", amount);
    denik.set("md", Value(md));
    denik.set("dal", Value(dal));
    denik.set("stredisko", Value(centre));
    denik.set("vazkli", Value(linkKey));
    denik.set("vars", Value(dofa.text("vars")));
    denik.set("blok", Value(v.text("Qblok")));
    if (v.logical("Qzakazky")) denik.set("ciszak", Value(job));
    denik.set("jmeno", Value(v.text("qloginjm")));
    denik.set("kdy", Value(now));
    ++out.journalRows;
  };
  const std::string centre = dofa.text("stredisko");
  if (writeBase) {
    // An allocated base stands on the clearing account; its lines take it off.
    const std::string debit = lines.empty() ? baseDebit : v.text("Qpracuc");
    journalRow(debit, v.text("Qdal"), v.number("Qcelkemz"), v.text("Qucel"), centre, kind, journalNumber,
               bookOnly ? std::string() : v.text("Qzakazka"));
    if (writeVat)
      journalRow(v.text("Qgmd"), v.text("Qgdal"), v.number("Qcelkemd"), v.text("Qucel1"), std::string(), kind,
                 journalNumber, std::string());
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
    // Under the lock, as the asset register draws it: two users never share a number.
    const long long evcis = whole(assets::highestRegisterNumber(cards)) + 1;
    Decimal bases;
    for (const char* f : {"castka23", "castka", "castka5", "castkan"}) bases += dofa.number(f);
    cards.appendBlank();
    cards.set("evcis", Decimal(evcis));
    cards.set("datporiz", v.date("ZDATUM"));
    cards.set("dataktiv", dofa.date("datum"));
    cards.set("nazev", Value(dofa.text("predmet")));
    for (const char* f : {"porcena", "porcenau", "zustcenad", "zustcenau"}) cards.set(f, bases);
    cards.set("ucet", Value(finalDebit));
    cards.set("stredisko", Value(centre));
    cards.set("cisucdok", Value(text::left(trimmed(kind) + std::to_string(number), 15)));
    cards.set("invci", Value("IC" + std::to_string(evcis)));
  }
  if (cashRow) {
    db::Table& bpokl = data::firmTable(s, "bpokl");
    db::Table& poklad = data::firmTable(s, "poklad");
    t.poklad = &poklad;
    cashLock.emplace(poklad);
    if (!cashLock->locked()) {
      t.takeBack();
      zprava(s, kNotSaved, true);
      return out;
    }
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
  const int numbering = static_cast<int>(v.number("Qprcifak").toInt64().value_or(1));
  const long long next =
      invoice ? nextInvoiceNumber(dofa, block, numbering, in.admitted) : nextCashDocumentNumber(dofa, block);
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
  out.nextNumber = next;
  return out;
}

}  // namespace obr::invoices::received
