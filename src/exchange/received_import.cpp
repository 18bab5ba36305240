#include "exchange/received_import.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <optional>
#include <set>
#include <tuple>

#include "data/open.h"
#include "exchange/import_parts.h"
#include "exchange/transfer_set.h"
#include "runtime/conversions.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::exchange {

using namespace detail;

namespace {

bool euBlock(std::string_view block) { return trimmed(block) == "U"; }

// What the received book holds: the highest number of the import's block
// and the invoices booked already (kind "U" with a VAT date), each by its
// block, variable symbol and partner.
struct BookScan {
  long long highest = 0;
  std::unordered_set<std::string> booked;  // by bookedKey

  static std::string bookedKey(const std::string& block, std::string_view vars, const Decimal& partner) {
    std::string key = block;
    key += '\x1f';
    key += vars;
    key += '\x1f';
    key += partner.toString(Decimal::kScale);
    return key;
  }
  bool holds(const TransferRow& r) const { return booked.count(bookedKey(padded2(r.blok), r.vars, r.dodal)) > 0; }
  // The invoice just appended under `number`, as a scan would find it.
  void add(const TransferRow& r, long long number, const std::string& importBlock) {
    if (r.datum.isEmpty()) return;
    booked.insert(bookedKey(padded2(r.blok), r.vars, r.dodal));
    if (trimmed(r.blok).starts_with(importBlock)) highest = std::max(highest, number);
  }
};

BookScan scanBook(db::Table& dofa, const std::string& importBlock) {
  BookScan out;
  db::KeepPlace keep(dofa);
  keep.whole();
  const int blok = dofa.field("blok"), zpupla = dofa.field("zpupla"), porci = dofa.field("porci"),
            datum = dofa.field("datum"), vars = dofa.field("vars"), dodal = dofa.field("dodal");
  dofa.locate([&](const db::Row& row) {
    if (trimmed(row.raw(zpupla)) != "U" || row.date(datum).isEmpty()) return false;
    const std::string b = trimmed(row.raw(blok));
    if (b.starts_with(importBlock)) out.highest = std::max(out.highest, row.number(porci).toInt64().value_or(0));
    out.booked.insert(BookScan::bookedKey(padded2(b), text::trim(row.raw(vars)), row.number(dodal)));
    return false;
  });
  return out;
}

// The partner's bank account and constant symbol from the address book.
struct PartnerPayment {
  std::string account;
  std::string constant = kDefaultConstantSymbol;
};

PartnerPayment partnerPayment(db::Table* adresys, const Decimal& number) {
  PartnerPayment out;
  if (!adresys || number.isZero()) return out;
  db::KeepPlace keep(*adresys);
  keep.whole();
  const int dodavatel = adresys->field("dodavatel");
  if (!adresys->locate([&](const db::Row& row) { return row.number(dodavatel) == number; })) return out;
  out.account = trimmed(adresys->text("bucet"));
  const std::string k = trimmed(adresys->text("konst"));
  if (!k.empty()) out.constant = k;
  return out;
}

// The posting of one run: the document being written, its number drawn and
// held under the book's lock until its group is stored.
class ReceivedPosting {
 public:
  ReceivedPosting(Session& s, long long batch, std::string vatInput, std::string vatOutput, IssuedImportResult& out)
      : s_(s),
        v_(s.values()),
        batch_(batch),
        vatInput_(std::move(vatInput)),
        vatOutput_(std::move(vatOutput)),
        out_(out),
        dofa_(data::firmTable(s, "dofa")),
        bookFields_(dofa_),
        denik_(postingJournal(s)),
        merge_(denik_),
        journalColumns_(denik_.structure()),
        adresys_(s.data().find("adresys")),
        importBlock_(trimmed(v_.text("Qblok"))) {}

  ~ReceivedPosting() { unlock(); }

  // False when the run stops (a document not stored, the book held by another user).
  bool row(const TransferRow& r) {
    if (r.druhvyd == std::string(1, kIgnoredRow)) return true;
    if (r.druhvyd == std::string(1, kHeaderRow)) return store() && header(r);
    if (!doc_.started || doc_.duplicate) return true;
    posting(r);
    return true;
  }

  // The document being written joins the group, which is stored once full
  // or once it has held the book's lock for kGroupAge.
  bool store() {
    if (doc_.started && !doc_.duplicate) {
      if (group_.empty()) since_ = std::chrono::steady_clock::now();
      group_.push_back({doc_.numberText, doc_.block, doc_.key});
    }
    doc_ = {};
    const bool full =
        group_.size() >= kImportGroupDocuments || (!group_.empty() && std::chrono::steady_clock::now() - since_ >= kGroupAge);
    return !full || storeGroup();
  }

  // Stores the documents of the group in one commit and gives the book's
  // lock back. False (every pending row dropped, the message shown) when
  // the commit failed.
  bool storeGroup() {
    if (group_.empty()) {
      unlock();
      return true;
    }
    const bool saved = saveTogether(s_, {"dofa", kPostingJournal});
    if (!saved) {
      dofa_.revert();
      denik_.revert();
      out_.message = "Doklad " + group_.front().number + " bloku " + trimmed(group_.front().block) +
                     " nebylo možné uložit, nahrávání bylo ukončeno";
      zprava(s_, out_.message, true);
      merge_.dropped();
    } else {
      out_.documents += static_cast<int>(group_.size());
      out_.journalRows += merge_.appendedCount();
      std::unordered_set<std::string> keys;
      for (const Grouped& g : group_) keys.insert(g.key);
      merge_.stored(keys);
    }
    unlock();
    group_.clear();
    return saved;
  }

 private:
  struct Document {
    bool started = false, duplicate = false;
    std::string key, block, numberText;
    std::int64_t bookRecno = 0;
  };
  // A document waiting in the group.
  struct Grouped {
    std::string number, block, key;
  };
  // The group holds the book's lock: other users drawing numbers wait no longer than this.
  static constexpr std::chrono::milliseconds kGroupAge{20};

  void unlock() {
    if (locked_) dofa_.unlockFile();
    locked_ = false;
    held_ = {};
  }

  bool header(const TransferRow& r) {
    doc_ = {};
    doc_.started = true;
    doc_.block = padded2(r.blok);
    // The warning waits for the user: it comes before the book is locked.
    // While the group holds the lock nobody else writes the book, and what
    // the scan under the lock found is kept up as invoices join the group.
    // With no warning to come, the lock is taken first and the book scanned
    // once, under it, rather than before and again after.
    const bool outOfRange = !r.datum.isEmpty() && r.datum < v_.date("QdphKONOD");
    bool lockRefused = false;
    if (!locked_ && !outOfRange) {
      if (dofa_.lockFile()) {
        locked_ = true;
        held_ = scanBook(dofa_, importBlock_);
        if (held_.holds(r)) {
          unlock();
          return duplicate();
        }
      } else {
        lockRefused = true;
      }
    }
    if (locked_ ? held_.holds(r) : scanBook(dofa_, importBlock_).holds(r)) return duplicate();
    if (outOfRange) {
      // The group waiting is stored and the book's lock given back before the warning waits.
      if (!storeGroup()) return false;
      zprava(s_,
             "DAT.DPH MIMO POVOLENÝ ROZSAH " + v_.date("QdphKONOD").format() + "-" + v_.date("QdphKONDO").format() +
                 " blok=" + trimmed(r.blok) + " var.symbol=" + r.vars + " částka=" + money(r.total()) +
                 " dat.DPH=" + r.datum.format(),
             true);
    }
    // The number is drawn under the lock, which stays until the invoice's group is stored.
    if (!locked_ && (lockRefused || !dofa_.lockFile())) {
      out_.message = kReceivedBookBusy;
      zprava(s_, out_.message, true);
      doc_ = {};
      return false;
    }
    if (!locked_) {
      locked_ = true;
      held_ = scanBook(dofa_, importBlock_);
      if (held_.holds(r)) {
        unlock();
        return duplicate();
      }
    }
    const long long number = held_.highest + 1;
    doc_.numberText = std::to_string(number);
    doc_.key = VAZKLIC(s_, db::Value(trimmed(r.blok) + doc_.numberText));
    appendBookRow(r, number);
    held_.add(r, number, importBlock_);
    return true;
  }

  bool duplicate() {
    doc_.duplicate = true;
    ++out_.duplicates;
    return true;
  }

  void appendBookRow(const TransferRow& r, long long number) {
    const bool eu = euBlock(r.blok);
    const PartnerPayment partner = partnerPayment(adresys_, r.dodal);
    dofa_.appendBlank();
    dofa_.set(bookFields_.at("porci"), Decimal(number));
    dofa_.set(bookFields_.at("datum"), r.datum);
    dofa_.set(bookFields_.at("datvy"), r.datvy);
    setText(dofa_, bookFields_.find("predmet"), r.predmet);
    dofa_.set(bookFields_.at("castka"), r.castka);
    dofa_.set(bookFields_.at("castka5"), r.castka5);
    dofa_.set(bookFields_.at("castka23"), r.castka23);
    dofa_.set(bookFields_.at("castkan"), r.castkan);
    // In the EU block the VAT is self-assessed.
    dofa_.set(bookFields_.at("dandph5"), eu ? Decimal() : r.dandph5);
    dofa_.set(bookFields_.at("dandph23"), eu ? Decimal() : r.dandph23);
    dofa_.set(bookFields_.at("dandphn"), eu ? Decimal() : r.dandphn);
    dofa_.set(bookFields_.at("cast5jcd"), eu ? r.dandph5 : Decimal());
    dofa_.set(bookFields_.at("cast23jcd"), eu ? r.dandph23 : Decimal());
    dofa_.set(bookFields_.at("castnjcd"), eu ? r.dandphn : Decimal());
    setText(dofa_, bookFields_.find("zpupla"), "U");
    setText(dofa_, bookFields_.find("druhvyd"), r.md.starts_with("378") ? "H" : "");
    dofa_.set(bookFields_.at("datspl"), r.datspl);
    dofa_.set(bookFields_.at("datzapl"), r.datzapl);
    setText(dofa_, bookFields_.find("blok"), doc_.block);
    setText(dofa_, bookFields_.find("vars"), r.vars);
    dofa_.set(bookFields_.at("dodal"), r.dodal);
    setText(dofa_, bookFields_.find("doduc"), partner.account);
    setText(dofa_, bookFields_.find("kons"), partner.constant);
    setText(dofa_, bookFields_.find("stredisko"), r.stredisko);
    dofa_.set(bookFields_.at("kurz"), r.kurz);
    setText(dofa_, bookFields_.find("mena"), r.mena);
    dofa_.set(bookFields_.at("mencastka"), receivedCurrencyTotal(r.bases(), r.kurz));
    setText(dofa_, bookFields_.find("dphrozli"), eu ? "320" : "");
    setText(dofa_, bookFields_.find("vazkli"), doc_.key);
    doc_.bookRecno = dofa_.recno();
  }

  void posting(const TransferRow& r) {
    const Decimal base = r.bases(), vat = r.vat();
    if (!base.isZero()) journal(r, r.md, r.dal, base, r.predmet, false);
    if (!vat.isZero())
      journal(r, vatInput_, euBlock(r.blok) ? vatOutput_ : r.dal, vat,
              padded2(r.blok) + "-FD" + doc_.numberText + kReceivedVatRowText, true);
    if ((!base.isZero() || !vat.isZero()) && r.druhvyd != std::string(1, kRowKeepingCentre) &&
        onBookRow())
      setText(dofa_, bookFields_.find("stredisko"), r.stredisko);
  }

  void journal(const TransferRow& r, const std::string& md, const std::string& dal, const Decimal& amount,
               const std::string& text, bool vatRow) {
    const std::string key = doc_.key + md + dal + r.stredisko;
    if (merge_.find(key)) {
      denik_.set("castka", denik_.number("castka") + amount);
      return;
    }
    appendJournalRow(denik_, journalColumns_, r, {"FD", doc_.numberText, text, md, dal, doc_.key, amount, batch_, vatRow});
    merge_.appended(key);
  }

  // On the document's book row, moving only when the book is elsewhere.
  bool onBookRow() { return (!dofa_.eof() && dofa_.recno() == doc_.bookRecno) || dofa_.go(doc_.bookRecno); }

  Session& s_;
  SharedValues& v_;
  long long batch_;
  std::string vatInput_, vatOutput_;
  IssuedImportResult& out_;
  db::Table& dofa_;
  FieldNumbers bookFields_;
  db::Table& denik_;
  JournalMerge merge_;
  const JournalColumns journalColumns_;
  db::Table* adresys_;
  std::string importBlock_;
  Document doc_;
  std::vector<Grouped> group_;
  std::chrono::steady_clock::time_point since_;
  bool locked_ = false;
  BookScan held_;  // the book as the scan under the lock found it, kept up since
};

}  // namespace

long long receivedBatchNumber(db::Table& denik) {
  db::KeepPlace keep(denik);
  keep.whole();
  long long highest = 0;
  const int obdobi = denik.field("obdobi");
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1))
    highest = std::max(highest, denik.row().number(obdobi).toInt64().value_or(0));
  return highest + 1;
}

std::string noReceivedRowsNote(const std::string& file) {
  return "Převodní soubor " + file +
         " neobsahuje žádné přijaté faktury (řádky druhu \"P\" s variabilním symbolem), přehled bude prázdný";
}

Decimal receivedCurrencyTotal(const Decimal& bases, const Decimal& rate) {
  if (rate.isZero() || rate == Decimal(1)) return Decimal();
  return Decimal::mulDiv(bases, Decimal(1), rate, 2);
}

void selectReceivedRows(Session& s, db::Table& work) {
  const SharedValues& v = s.values();
  const std::string block = trimmed(v.text("Qblok")), vars = trimmed(v.text("Qvars"));
  const bool byVars = data::customerNumber(s) == kCustomerDravoten;
  const Date from = v.date("qdatumod"), to = v.date("qdatumdo");
  const int blok = work.field("blok"), datum = work.field("datum"), vs = work.field("vars");
  work.setOrder("");
  work.setFilter([=](const db::Row& r) {
    if (!trimmed(r.text(blok)).starts_with(block)) return false;
    if (byVars) return trimmed(r.text(vs)).starts_with(vars);
    const Date d = r.date(datum);
    return !d.isEmpty() && !(d < from) && !(to < d);
  });
  work.goTop();
}

IssuedImportResult importReceivedTransfer(Session& s, const IssuedImportSteps& steps) {
  IssuedImportResult out;
  SharedValues& v = s.values();
  auto stop = [&](const std::string& message) {
    out.message = showAndReturn(s, message);
    return out;
  };
  OpenedHere opened{s, {"odfapr", "odfapr1", kPostingJournal}};
  JournalIndexInStep journalIndex{s};

  const std::string vatInput = kindAccount(s, "FD", "pmddph"), vatOutput = kindAccount(s, "FO", "pdaldph");
  db::Table& denik = data::firmTable(s, "denik");
  out.batch = receivedBatchNumber(denik);
  const std::string file = transferFileOf(v, "cdos");
  if (file.empty() || !std::filesystem::exists(file)) return stop("Převodní soubor " + file + " nebyl nalezen");
  LoadOptions load;
  load.take = [](const db::Table& t) {
    return trimmed(t.text("zpupla")) == "P" && !trimmed(t.text("vars")).empty();
  };
  if (steps.heldAgain) load.heldAgain = [&steps](const db::DbError& e) { return steps.heldAgain(e); };
  LoadedCopy copy = loadWorkCopy(s, file, load);
  if (!copy.work) return stop(copy.error);
  db::Table& work = *copy.work;
  setFileDateRange(v, work, copy.bad);
  selectReceivedRows(s, work);
  if (const std::string m = unreadableMessage(copy.bad, file); !m.empty()) return stop(m);
  if (work.recordCount() == 0) zprava(s, noReceivedRowsNote(file), true);
  if (!reviewed(s, work, steps.preview, steps.print)) {
    out.completed = true;
    return out;
  }
  std::string unread;
  const std::optional<std::vector<TransferRow>> rows = selectedRows(work, unread);
  if (!rows) return stop(unread);
  // The rows are read: another user's import may have the work copy while this one posts.
  s.data().close("odfapr1");

  out.posted = true;
  db::KeepPlace keepJournal(denik);
  db::Table& dofa = data::firmTable(s, "dofa");
  db::KeepPlace keepBook(dofa);
  try {
    ReceivedPosting posting(s, out.batch, vatInput, vatOutput, out);
    for (const TransferRow& r : *rows)
      if (!posting.row(r)) return out;
    if (!posting.store() || !posting.storeGroup()) return out;
  } catch (const db::DbError& e) {
    for (const std::string& a : {std::string("dofa"), kPostingJournal})
      if (db::Table* t = s.data().find(a)) t->revert();
    return stop(std::string("Nahrávání faktur bylo ukončeno: ") + e.what());
  }
  if (db::Table* bloky = s.data().find("bloky")) bloky->refresh();
  s.data().select("dofa");
  out.completed = true;
  return out;
}

}  // namespace obr::exchange
