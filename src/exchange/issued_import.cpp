/*
 * Posts a transfer of issued invoices into the issued book and the posting journal, with job,
 * printable invoice and error tables touched for some customers. The entry function loads a work
 * copy, narrows it with a filter, lets the user review it and reads the selected rows into memory
 * before anything is posted. Those rows then pass in order through one Posting object: a header
 * row closes the previous document and opens the next, and the rows after it become journal
 * entries of that document. Finished documents collect in a group that is committed across the
 * tables together, so the caller must close the last document and the last group itself. The
 * duplicate index and the set of link keys span the whole run, so documents of one transfer are
 * checked against each other as well as against the book.
 */
#include "exchange/issued_import.h"
#include "exchange/import_parts.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/transfer_set.h"
#include "runtime/conversions.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::exchange {

namespace detail {

using db::FieldType;


// Book rows already in the issued book, for the duplicate test: block
// (two characters), variable symbol and kind of the rows with a VAT date.
struct BookDocument {
  // Held trimmed, because these values are shown to the user in the duplicate message; the lookup
  // itself goes by the map key.
  std::string blok, vars;
  Decimal total;
  Date datum;
};
using BookIndex = std::map<std::string, BookDocument>;
using LinkKeys = std::unordered_set<std::string>;
// The separators keep neighbouring parts apart: symbol "12" with kind "3" and symbol "1" with kind
// "23" give different keys. Lookups and inserts must both build their keys here, or duplicates
// would be missed.
std::string bookKey(std::string_view block, std::string_view vars, std::string_view kind) {
  return padded2(block) + "|" + trimmed(vars) + "|" + trimmed(kind);
}

// Sums the bases and the VAT of the row. The result is quoted in the duplicate message and takes
// no part in deciding what is a duplicate.
Decimal bookTotal(const db::Table& odfa) {
  return odfa.number("castka23") + odfa.number("castka5") + odfa.number("dandph23") + odfa.number("dandph5") +
         odfa.number("castka") + odfa.number("castkan") + odfa.number("dandphn");
}

// Also gathers the link keys the book's rows carry into `keys`.
BookIndex bookIndex(db::Table& odfa, LinkKeys& keys) {
  BookIndex index;
  // The scan below needs the whole book in plain record order, so filter, key range and order are
  // dropped after the caller's place has been noted.
  db::KeepPlace keep(odfa);
  odfa.clearFilter();
  odfa.clearKeyRange();
  odfa.setOrder("");
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) {
    // Gathered before the date test, so that a row without a VAT date still reserves its link key
    // although it does not enter the index.
    if (std::string key = trimmed(odfa.text("vazkli")); !key.empty()) keys.insert(std::move(key));
    const Date d = odfa.date("datum");
    if (d.isEmpty()) continue;
    // With try_emplace the first row of a key wins; a later row with the same block, symbol and
    // kind leaves the entry unchanged.
    index.try_emplace(bookKey(odfa.text("blok"), odfa.text("vars"), odfa.text("zpupla")),
                      BookDocument{trimmed(odfa.text("blok")), trimmed(odfa.text("vars")), bookTotal(odfa), d});
  }
  return index;
}

// "H" and an empty kind give "HV", anything else "FO". The result becomes the document's kind in
// the journal and part of the text of its VAT rows.
std::string journalKind(std::string_view zpupla) { return zpupla == "H" || zpupla.empty() ? "HV" : "FO"; }

// True when the trimmed text begins with two letters: "CZ123" passes, "12345" and "C" do not. The
// cast is needed because isalpha is undefined for negative char values.
bool countryPrefix(std::string_view dico) {
  const std::string d = trimmed(dico);
  return d.size() >= 2 && std::isalpha(static_cast<unsigned char>(d[0])) &&
         std::isalpha(static_cast<unsigned char>(d[1]));
}


// The import of one run: its tables, the document being written and its rules.
class Posting {
 public:
  // The headers and lines tables may be null, which switches off the matching printable tables.
  // The customer number selects the special rules applied throughout the class.
  Posting(Session& s, db::Table& work, int customer, long long batch, std::string vatCredit, db::Table* headers,
          db::Table* lines, IssuedImportResult& out)
      : s_(s),
        v_(s.values()),
        work_(work),
        customer_(customer),
        batch_(batch),
        vatCredit_(std::move(vatCredit)),
        headers_(headers),
        lines_(lines),
        out_(out),
        odfa_(data::firmTable(s, "odfa")),
        bookFields_(odfa_),
        denik_(postingJournal(s)),
        merge_(denik_),
        journalColumns_(denik_.structure()),
        jobs_(v_.logical("QZAKAZKY")) {
    // The tables that are committed or reverted together. A table that receives rows of a document
    // has to be listed here, otherwise its rows would fall outside the group's commit.
    aliases_ = {"odfa", kPostingJournal};
    if (jobs_) {
      zakazky_ = &data::firmTable(s, "zakazky");
      zakucty_ = &data::firmTable(s, "zakucty");
      aliases_.push_back("zakazky");
      aliases_.push_back("zakucty");
    }
    if (headers_) {
      faktury_ = &data::firmTable(s, "faktury");
      aliases_.push_back("faktury");
    }
    if (lines_) {
      faktury2_ = &data::firmTable(s, "faktury2");
      aliases_.push_back("faktury2");
    }
    // These two are looked up among the open tables and may stay null; partnerRow and groupCodes
    // test for that and then fill in nothing.
    if (customer_ == kCustomerLomdar || customer_ == kCustomerIvb) adresys_ = s.data().find("adresys");
    if (customer_ == kCustomerIvb) rozvrh_ = s.data().find("rozvrh");
    index_ = bookIndex(odfa_, keys_);
    // Journal keys count as taken too, since a key found only in the journal would still draw new
    // postings onto foreign rows.
    keys_.insert(merge_.linkKeys().begin(), merge_.linkKeys().end());
  }

  // False when a document could not be stored; the run stops there.
  bool row(const TransferRow& r) {
    if (r.druhvyd == std::string(1, kIgnoredRow)) return true;
    if (r.druhvyd == std::string(1, kHeaderRow)) {
      // A header is the sole sign that the previous document has ended, so that document is closed
      // before doc_ is overwritten. The last document has no following header and depends on the
      // store() call after the loop.
      if (!store()) return false;
      header(r);
      return true;
    }
    // Postings that come before the first header, or that follow the header of a skipped
    // duplicate, belong to no written document and are passed over.
    if (!doc_.started || doc_.duplicate) return true;
    posting(r);
    return true;
  }

  // The document being written joins the group, which is stored once full.
  bool store() {
    if (doc_.started && !doc_.duplicate && doc_.written) {
      group_.push_back({doc_.numberText, doc_.block, doc_.key});
      // From here on a later document of the same transfer that brings this key is given its own
      // one by ownKey.
      keys_.insert(doc_.key);
      // An undated document stays out of the index, just as undated book rows do when the index is
      // first built.
      if (!doc_.datum.isEmpty())
        index_.try_emplace(bookKey(doc_.block, doc_.vars, doc_.zpupla),
                           BookDocument{trimmed(doc_.block), doc_.vars, doc_.total, doc_.datum});
    }
    // Cleared in either case, so calling store() again does not add the same document twice.
    doc_ = {};
    return group_.size() < kImportGroupDocuments || storeGroup();
  }

  // Stores the documents of the group in one commit of all the tables.
  // False (every pending row dropped, the message shown) when it failed.
  bool storeGroup() {
    if (group_.empty()) return true;
    // Until this call the rows of the group are pending. On failure the whole group is dropped,
    // not just one document, and the message names its first document as the place to resume from.
    if (!saveTogether(s_, aliases_)) {
      for (const std::string& a : aliases_)
        if (db::Table* t = s_.data().find(a)) t->revert();
      out_.message = "Doklad " + group_.front().number + " bloku " + trimmed(group_.front().block) +
                     " nebylo možné uložit, nahrávání bylo ukončeno";
      zprava(s_, out_.message, true);
      group_.clear();
      merge_.dropped();
      return false;
    }
    // Counted after the commit, so the result reports what is really stored, even when a later
    // group fails.
    out_.documents += static_cast<int>(group_.size());
    out_.journalRows += merge_.appendedCount();
    std::unordered_set<std::string> keys;
    for (const Grouped& g : group_) keys.insert(g.key);
    merge_.stored(keys);
    group_.clear();
    return true;
  }

 private:
  // State of one document between its header and the next. `started` is set by the header and
  // `written` once the book row is appended; `vat` and `total` come from the header row, and
  // `bookRecno` leads postings back to the book row.
  struct Document {
    bool started = false, duplicate = false, written = false, blockO = false;
    std::string key, block, vars, zpupla, kind, numberText;
    long long number = 0;
    Date datum;
    Decimal total, vat;
    Decimal partner;
    std::int64_t bookRecno = 0;
    std::set<std::string> jobAccounts;  // job + account rows added
  };
  // A document waiting in the group.
  struct Grouped {
    std::string number, block, key;
  };

  // Tests for a duplicate first, because that decides whether a key is assigned and a book row
  // written at all. The postings that follow rely on the key, kind and number set here.
  void header(const TransferRow& r) {
    doc_ = {};
    doc_.started = true;
    doc_.number = documentNumber(r.porci);
    doc_.numberText = std::to_string(doc_.number);
    doc_.block = padded2(r.blok);
    doc_.vars = r.vars;
    doc_.zpupla = r.zpupla;
    doc_.kind = journalKind(r.zpupla);
    doc_.datum = r.datum;
    doc_.partner = r.dodal;
    // Looks under the transferred block, symbol and kind. A copy moved to block "O" is indexed
    // under that block, so a further repeat still meets the original here.
    const auto found = index_.find(bookKey(r.blok, r.vars, r.zpupla));
    if (found != index_.end()) {
      // The user is asked just for kind "U" with the switch `qdupl` on. The answer "A" writes the
      // document under block "O"; another answer falls through and it is skipped as a duplicate.
      if (r.zpupla == "U" && v_.logical("qdupl")) {
        const BookDocument& b = found->second;
        zprava(s_,
               "Duplicita blok=" + b.blok + " var.symbol=" + b.vars + " částka=" + money(b.total) +
                   " dat.DPH=" + b.datum.format(),
               true);
        if (anone(s_, kBlockOQuestion) == "A") {
          doc_.blockO = true;
          doc_.block = padded2("O");
          // Its own key: under the transferred one its postings would be
          // added onto the original's journal rows.
          doc_.key = VAZKLIC(s_, db::Value("O" + doc_.numberText));
          appendBookRow(r);
          return;
        }
      }
      // The flag makes row() pass over the document's postings and store() leave it out of the
      // group.
      doc_.duplicate = true;
      ++out_.duplicates;
      return;
    }
    // This is a notice: the document is written all the same. An undated document is not reported.
    if (!r.datum.isEmpty() && r.datum < v_.date("QdphKONOD"))
      zprava(s_,
             "DAT.DPH MIMO POVOLENÝ ROZSAH " + v_.date("QdphKONOD").format() + "-" + v_.date("QdphKONDO").format() +
                 " blok=" + trimmed(r.blok) + " var.symbol=" + r.vars + " částka=" + money(r.total()) +
                 " dat.DPH=" + r.datum.format(),
             true);
    doc_.key = ownKey(r);
    appendBookRow(r);
  }

  // The transferred key, unless it is empty or another document of the book
  // or the journal carries it: the postings would then be added onto that
  // document's journal rows. Such a document gets a key of its own.
  std::string ownKey(const TransferRow& r) {
    // With key "K1" already in the set, a document bringing "K1" goes on to the next line; a key
    // not yet taken is kept unchanged.
    if (!r.vazkli.empty() && !keys_.count(r.vazkli)) return r.vazkli;
    return VAZKLIC(s_, db::Value(trimmed(r.blok) + doc_.numberText));
  }

  // Returns a record number instead of leaving the table on the row, because the place is restored
  // on return; callers move there themselves. Nothing comes back when the address table is absent
  // or the partner is not in it.
  std::optional<std::int64_t> partnerRow(const Decimal& number) {
    if (!adresys_) return std::nullopt;
    db::KeepPlace keep(*adresys_);
    adresys_->clearFilter();
    adresys_->setOrder("");
    if (!adresys_->locate([&](const db::Row& row) { return row.number(row.structure().require("dodavatel")) == number; }))
      return std::nullopt;
    return adresys_->recno();
  }

  // Writes the book row first and the dependent rows after it, since those use doc_.key and the
  // amounts kept here. Documents moved to block "O" skip the customer rules.
  void appendBookRow(const TransferRow& r) {
    const bool rules = !doc_.blockO;
    const bool printable = rules && (customer_ == kCustomerVorn || customer_ == kCustomerIpra ||
                                     customer_ == kCustomerLomdar);
    odfa_.appendBlank();
    odfa_.set(bookFields_.at("porci"), Decimal(doc_.number));
    odfa_.set(bookFields_.at("datum"), r.datum);
    odfa_.set(bookFields_.at("datkh"), r.datum);
    odfa_.set(bookFields_.at("datvy"), r.datvy);
    std::string subject = r.predmet;
    // Puts a star in place of the third character: "ABCDEF" becomes "AB*DEF".
    if (rules && customer_ == kCustomerLomdar && r.md.starts_with("211"))
      subject = chars(subject, 0, 2) + "*" + chars(subject, 3, 1000);
    setText(odfa_, bookFields_.find("predmet"), subject);
    odfa_.set(bookFields_.at("castka"), r.castka);
    odfa_.set(bookFields_.at("castka5"), r.castka5);
    odfa_.set(bookFields_.at("castka23"), r.castka23);
    odfa_.set(bookFields_.at("castkan"), r.castkan);
    odfa_.set(bookFields_.at("dandph5"), r.dandph5);
    odfa_.set(bookFields_.at("dandph23"), r.dandph23);
    odfa_.set(bookFields_.at("dandphn"), r.dandphn);
    setText(odfa_, bookFields_.find("zpupla"), r.zpupla);
    // Decided by the header's account, not copied from the row kind of the transfer, which has its
    // own meaning in row().
    setText(odfa_, bookFields_.find("druhvyd"), r.md.starts_with("378") ? "H" : "");
    odfa_.set(bookFields_.at("datspl"), r.datspl);
    odfa_.set(bookFields_.at("datzapl"), rules && customer_ == kCustomerIvb ? Date() : r.datzapl);
    setText(odfa_, bookFields_.find("blok"), doc_.block);
    setText(odfa_, bookFields_.find("vars"), r.vars);
    setText(odfa_, bookFields_.find("evidcislo"), r.vars);
    setText(odfa_, bookFields_.find("stredisko"), r.stredisko);
    odfa_.set(bookFields_.at("dodal"), r.dodal);
    odfa_.set(bookFields_.at("kurz"), r.kurz);
    setText(odfa_, bookFields_.find("mena"), r.mena);
    odfa_.set(bookFields_.at("mencastka"), r.mencastka);
    setText(odfa_, bookFields_.find("vazkli"), doc_.key);
    // The transferred value is the default, left blank for block "O". The customer rules below
    // replace it, so they must run before the column is written.
    std::string vatKind = doc_.blockO ? std::string() : r.dphrozli;
    const bool block2 = trimmed(r.blok) == "2";
    // For this customer the transferred value is dropped whatever it was: block "2" gives "410",
    // other blocks a blank.
    if (rules && customer_ == kCustomerDravoten) vatKind = block2 ? "410" : "";
    if (rules && customer_ == kCustomerLomdar && block2) {
      vatKind.clear();
      if (const auto p = partnerRow(r.dodal)) {
        adresys_->go(*p);
        // A partner whose `dico` is "DE123" gives "410", one with "123" or an empty value "430". A
        // partner who is not found leaves the value blank and is reported.
        vatKind = countryPrefix(adresys_->text("dico")) ? "410" : "430";
      } else {
        zprava(s_, "FO" + doc_.numberText + " Číslo dodavatele: " + trimmed(numberText(r.dodal, 10)) +
                       " nenalezeno v adresáři", true);
      }
    }
    setText(odfa_, bookFields_.find("dphrozli"), vatKind);
    setText(odfa_, bookFields_.find("dphroz3"), r.dphroz3);
    odfa_.set(bookFields_.at("plneni"), r.plneni);
    // Splits the number after its two-character prefix: "CZ12345678" is stored as "CZ" and
    // "12345678".
    setText(odfa_, bookFields_.find("kstatu"), chars(r.dic, 0, 2));
    setText(odfa_, bookFields_.find("dic"), chars(r.dic, 2, 11));
    // A block "O" copy takes the job number as transferred, without a lookup, so it neither
    // creates a job nor has the number replaced for a closed one.
    if (doc_.blockO)
      setText(odfa_, bookFields_.find("ciszak"), r.ciszak);
    else if (jobs_)
      setText(odfa_, bookFields_.find("ciszak"), job(r));
    // An empty transferred key ties the document to no printable rows.
    if (printable && headers_ && !r.vazkli.empty() && headers_->seek(db::Value(r.vazkli)))
      setText(odfa_, bookFields_.find("formau"), headers_->text("formau"));
    // Noted while the book still stands on the new row; onBookRow uses it when a posting has to
    // write to the book again.
    doc_.bookRecno = odfa_.recno();
    doc_.written = true;
    doc_.total = r.total();
    doc_.vat = r.vat();
    if (rules && customer_ == kCustomerIvb) amountCheck(r);
    // Done after the row is complete, and skipped for an empty key, which would match unrelated
    // printable rows.
    if (rules && (customer_ == kCustomerVorn || customer_ == kCustomerIpra) && !r.vazkli.empty())
      copyPrintable(r.vazkli);
  }

  // The document's job: created when missing, "Uzavřena" when closed.
  std::string job(const TransferRow& r) {
    // Returns the text for the book row's job column. A new job is left pending in its table and
    // is committed with the document's group.
    if (r.ciszak.empty()) return {};
    db::KeepPlace keep(*zakazky_);
    zakazky_->clearFilter();
    zakazky_->setOrder("zcislo");
    // The seek alone is not enough: the whole trimmed number must match, so landing on "123" while
    // looking for "12" counts as missing. Both sides are upper-cased, so case does not matter.
    if (!zakazky_->seek(db::Value(text::upper(r.ciszak))) ||
        text::upper(trimmed(zakazky_->text("zcislo"))) != text::upper(r.ciszak)) {
      zakazky_->appendBlank();
      setText(*zakazky_, "zcislo", r.ciszak);
      setText(*zakazky_, "zstred", r.stredisko);
      zakazky_->set("zdatzah", r.datum);
      zprava(s_, "Takové číslo zakazky " + r.ciszak + " neexistuje !", true);
      return r.ciszak;
    }
    const Date closed = zakazky_->date("zdatucuk");
    if (!closed.isEmpty()) {
      zprava(s_, "Tato zakázka " + r.ciszak + " je již uzavřena  " + closed.format() + " !", true);
      // The replacement goes to the book row alone; the journal rows take the job number from
      // their own posting rows.
      return kClosedJob;
    }
    return r.ciszak;
  }

  // Makes sure the job has a row for the account, adding one if the scan finds none. The scan
  // reads the table without an index, so its outcome is remembered for the rest of the document.
  void jobAccount(const std::string& jobNumber, const std::string& account, const char* kind) {
    // Just the first six characters identify the account: "602.10100" and "602.10200" share the
    // row "602.10".
    const std::string acc = text::left(account, 6);
    const std::string key = text::upper(jobNumber) + "|" + trimmed(acc);
    if (doc_.jobAccounts.count(key)) return;
    db::KeepPlace keep(*zakucty_);
    zakucty_->clearFilter();
    zakucty_->setOrder("");
    const int zc = zakucty_->field("zcislo"), zu = zakucty_->field("zucet");
    const bool present = zakucty_->locate([&](const db::Row& row) {
      return text::upper(trimmed(row.text(zc))) == text::upper(jobNumber) && trimmed(row.text(zu)) == trimmed(acc);
    });
    // Remembered whether or not the row existed, so a second posting to the same account avoids
    // another scan.
    doc_.jobAccounts.insert(key);
    if (present) return;
    zakucty_->appendBlank();
    setText(*zakucty_, "zcislo", jobNumber);
    setText(*zakucty_, "zucet", acc);
    setText(*zakucty_, "nakvyn", kind);
  }

  void amountCheck(const TransferRow& r) {
    // A zero amount means there is nothing to compare. Otherwise 1210.00 against a total of
    // 1200.00 is reported, while the document stays written.
    if (r.mencastka.isZero() || r.mencastka == r.total()) return;
    zprava(s_,
           "Pozor chyba v odfapr, porc=" + numberText(Decimal(doc_.number), 6) + " částka=" +
               numberText(r.mencastka, 12, 2),
           true);
    // Keeps the transferred number, not the shortened document number, because writeErrors
    // compares it with rows copied from the work copy.
    errors_.emplace_back(r.porci, r.mencastka);
    writeErrors();
  }

  // The error table afresh: the selected rows of the work copy, every row
  // with a wrong amount found so far marked.
  void writeErrors() {
    const data::TableSpec* spec = data::Catalogue::instance().find("odfaprerr");
    // An open table has to be closed first, as it is reopened for exclusive use, which emptying it
    // with zap requires.
    if (s_.data().isOpen("odfaprerr")) s_.data().close("odfaprerr");
    const std::filesystem::path folder = s_.firmFolder();
    if (!std::filesystem::exists(data::tableFile(*spec, folder))) data::createTable(*spec, folder, &s_.clock());
    OpenedHere opened{s_, {"odfaprerr"}};
    db::OpenMode mode;
    mode.exclusive = true;
    mode.buffered = true;
    db::Table& err = s_.data().open(data::tableFile(*spec, folder), "odfaprerr", mode);
    err.zap();
    db::KeepPlace keep(work_);
    // The work copy still carries the filter set by selectRows, so this walk meets the selected
    // rows alone. Its place is put back afterwards.
    for (bool ok = work_.goTop(); ok; ok = work_.skip(1)) {
      err.appendBlank();
      for (int i = 0; i < err.structure().fieldCount(); ++i) {
        // Columns are paired by name, and a column the work copy lacks stays blank.
        const int j = work_.structure().indexOf(err.structure().field(i).name);
        if (j < 0) continue;
        try {
          err.set(i, work_.get(j));
        } catch (const db::DbError&) {
          // a number wider than the book's keeps the error table's row blank there
        }
      }
      // Amount errors are found on header rows, so a posting row with the same number is not
      // marked.
      if (trimmed(err.text("druhvyd")) != std::string(1, kHeaderRow)) continue;
      for (const auto& [n, amount] : errors_)
        if (err.number("porci") == n && err.number("mencastka") == amount)
          setText(err, "predmet", kAmountError + err.text("predmet"));
    }
    // A failed commit costs just the error list; the import itself goes on.
    if (!err.commit().ok) err.revert();
  }

  // Finds rows by the transferred key but stores them under the document's key, which may differ
  // after ownKey. Without that change the printable invoice would lose its book row.
  void copyPrintable(const std::string& key) {
    if (headers_ && headers_->seek(db::Value(key))) {
      faktury_->appendBlank();
      copyColumns(*headers_, *faktury_);
      setText(*faktury_, "vazkli", doc_.key);
    }
    if (!lines_) return;
    // Relies on the order by `vazkli` set in openLinked: rows of one key stand together, so the
    // first different key ends the loop.
    for (bool ok = lines_->seek(db::Value(key)); ok && trimmed(lines_->text("vazkli")) == key; ok = lines_->skip(1)) {
      faktury2_->appendBlank();
      copyColumns(*lines_, *faktury2_);
      setText(*faktury2_, "vazkli", doc_.key);
    }
  }

  // Fills the current row of the target by column name. "RECID" is left alone, and target columns
  // without a source keep their blank value.
  static void copyColumns(const db::Table& from, db::Table& to) {
    for (int i = 0; i < to.structure().fieldCount(); ++i) {
      const std::string& name = to.structure().field(i).name;
      if (text::upper(name) == "RECID") continue;
      const int j = from.structure().indexOf(name);
      if (j >= 0) to.set(i, from.get(j));
    }
  }

  // One transferred row can give two journal entries: a base of 1000 and VAT of 210 are posted
  // separately, with the same `md` and different `dal`. A zero part gives no entry.
  void posting(const TransferRow& r) {
    const Decimal base = r.bases(), vat = r.vat();
    bool wrote = false;
    if (!base.isZero()) {
      const bool appended = journal(r, r.md, r.dal, base, r.predmet, false);
      // Job accounts are looked at when the journal row is new; an amount added to an existing row
      // brings no new account.
      if (appended && jobs_ && !r.ciszak.empty()) {
        jobAccount(r.ciszak, "504.05", "N");
        if (r.dal.starts_with("6")) jobAccount(r.ciszak, r.dal, "V");
      }
      wrote = true;
    }
    if (!vat.isZero()) {
      const std::string credit = customer_ == kCustomerTelvac ? std::string("343.12020") : vatCredit_;
      journal(r, r.md, credit, vat, doc_.block + "-" + doc_.kind + doc_.numberText + kVatRowText, true);
      wrote = true;
    }
    // The book row takes the centre of the last posting that wrote something, so the order of the
    // rows matters. Rows of the centre-keeping kind leave it as it was.
    if (wrote && r.druhvyd != std::string(1, kRowKeepingCentre) && onBookRow())
      setText(odfa_, bookFields_.find("stredisko"), r.stredisko);
  }

  // The journal row with the document's key and the row's accounts and
  // centre: added to when one is there, else appended. True when appended.
  bool journal(const TransferRow& r, const std::string& md, const std::string& dal, const Decimal& amount,
               const std::string& text, bool vatRow) {
    // Starts with the document's key, so amounts are merged within a document. This is why two
    // documents must not share a key.
    const std::string key = doc_.key + md + dal + r.stredisko;
    // For these customers the VAT row holds the header's VAT and is not summed. With a header VAT
    // of 210 and postings of 100 and 110 on the same accounts the row stays at 210; for other
    // customers it grows from 100 to 210.
    const bool setToTotal = vatRow && (customer_ == kCustomerLomdar || customer_ == kCustomerIvb);
    if (merge_.find(key)) {
      // Writes to the current journal record, so it counts on find() having just moved there.
      denik_.set("castka", setToTotal ? doc_.vat : denik_.number("castka") + amount);
      return false;
    }
    appendJournalRow(denik_, journalColumns_, r,
                     {doc_.kind, doc_.numberText, text, md, dal, doc_.key, setToTotal ? doc_.vat : amount, batch_, vatRow});
    if (!vatRow) setText(denik_, "ciszak", r.ciszak);
    if (customer_ == kCustomerIvb) groupCodes(md, !vatRow);
    // Registered so that the next posting with the same accounts and centre finds this pending row
    // and adds to it.
    merge_.appended(key);
    return true;
  }

  // Completes the journal row just appended, so it must run while the journal still stands on it.
  // VAT rows skip the partner's codes and take just the one belonging to the account.
  void groupCodes(const std::string& md, bool partnerCodes) {
    if (partnerCodes)
      if (const auto p = partnerRow(doc_.partner)) {
        adresys_->go(*p);
        // The code columns are optional in the address table; one that is absent is passed over.
        for (const char* f : {"are9", "co16", "pgc28"})
          if (adresys_->structure().indexOf(f) >= 0) setText(denik_, f, adresys_->text(f));
      }
    if (!rozvrh_) return;
    db::KeepPlace keep(*rozvrh_);
    rozvrh_->clearFilter();
    rozvrh_->setOrder("");
    const int u = rozvrh_->field("ucet");
    if (rozvrh_->locate([&](const db::Row& row) { return trimmed(row.text(u)) == md; }))
      setText(denik_, "dc8", rozvrh_->text("dc8"));
  }

  // On the document's book row, moving only when the book is elsewhere.
  bool onBookRow() { return (!odfa_.eof() && odfa_.recno() == doc_.bookRecno) || odfa_.go(doc_.bookRecno); }

  Session& s_;
  SharedValues& v_;
  db::Table& work_;
  int customer_;
  long long batch_;
  std::string vatCredit_;
  db::Table* headers_;
  db::Table* lines_;
  IssuedImportResult& out_;
  // Members are initialised in the order they are declared: the book must stand before its field
  // numbers, and the journal before the merge index and the column list built from it.
  db::Table& odfa_;
  FieldNumbers bookFields_;
  db::Table& denik_;
  JournalMerge merge_;
  const JournalColumns journalColumns_;
  bool jobs_;
  // The job tables are set together when jobs are in use, and the printable ones when their source
  // table was opened; code that uses them first tests the matching condition.
  db::Table* zakazky_ = nullptr;
  db::Table* zakucty_ = nullptr;
  db::Table* faktury_ = nullptr;
  db::Table* faktury2_ = nullptr;
  db::Table* adresys_ = nullptr;
  db::Table* rozvrh_ = nullptr;
  std::vector<std::string> aliases_;
  BookIndex index_;
  LinkKeys keys_;  // carried by the book's and the journal's rows, and by the documents stored so far
  Document doc_;
  // Written documents whose rows are still pending; emptied by a commit as well as by a failure.
  std::vector<Grouped> group_;
  // Pairs of transferred number and wrong amount, kept for the whole run because the error table
  // is rebuilt from them on each new find.
  std::vector<std::pair<Decimal, Decimal>> errors_;
};

// A table of the chosen folder opened under an alias, with a tag on `vazkli`.
db::Table* openLinked(Session& s, const std::filesystem::path& file, const std::string& alias, bool exclusive) {
  // An alias left open could still point to a file of another folder, so it is closed before the
  // chosen one is opened.
  if (s.data().isOpen(alias)) s.data().close(alias);
  db::OpenMode mode;
  mode.exclusive = exclusive;
  mode.readOnly = true;
  db::Table& t = s.data().open(file, alias, mode);
  t.addTag(db::TagDef::onField(t.structure(), "vazkli", "vazkli"));
  t.setOrder("vazkli");
  return &t;
}



}  // namespace detail

using namespace detail;

// Keeps the last six digits and the sign: 1234567 gives 234567 and -1234567 gives -234567. A value
// that does not convert to an integer gives 0.
long long documentNumber(const Decimal& transferred) {
  const long long n = transferred.toInt64().value_or(0);
  return n < 0 ? -((-n) % 1000000) : n % 1000000;
}

// Scans the whole journal for the highest `obdobi`, whatever filter the caller has set, and then
// restores the caller's place.
long long batchNumber(db::Table& denik) {
  db::KeepPlace keep(denik);
  denik.clearFilter();
  denik.clearKeyRange();
  denik.setOrder("");
  long long highest = 0;
  const int f = denik.field("obdobi");
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1))
    highest = std::max(highest, denik.row().number(f).toInt64().value_or(0));
  // An empty journal gives 2, a highest value of 41 gives 43 and 97 gives 99; from 98 on the
  // result is 0.
  return highest >= 98 ? 0 : highest + 2;
}

// The number limits apply in every case, while an empty date leaves that side open. The block is a
// prefix: "1" takes "1" and "12", and an empty one takes all blocks. selectRows repeats these
// conditions, so change both together.
bool ImportSelection::takes(const db::Table& row) const {
  const Decimal n = row.number("porci");
  if (n < fromNumber || n > toNumber) return false;
  const Date d = row.date("datum");
  if (!fromDate.isEmpty() && d < fromDate) return false;
  if (!toDate.isEmpty() && d > toDate) return false;
  return trimmed(row.text("blok")).starts_with(block);
}

ImportSelection importSelection(const SharedValues& v) {
  return {v.number("Qporci1"), v.number("Qporci2"), v.date("qdatod"), v.date("qdatdo"), trimmed(v.text("Qblok"))};
}

// Differs from importSelection in the two date variables; the number range and the block are
// shared.
ImportSelection printSelection(const SharedValues& v) {
  return {v.number("Qporci1"), v.number("Qporci2"), v.date("qdatumod"), v.date("qdatumdo"),
          trimmed(v.text("Qblok"))};
}

void selectRows(db::Table& work, const ImportSelection& sel) {
  // The tag is added once; a repeated selection on the same copy reuses it.
  if (!work.hasTag("odfaporc1")) work.addTag(db::TagDef::onField(work.structure(), "odfaporc1", "porci"));
  work.setOrder("odfaporc1");
  const int porci = work.field("porci"), datum = work.field("datum"), blok = work.field("blok");
  // The filter outlives this call, so the selection and the field numbers are captured by value.
  // Resolving the numbers beforehand saves a lookup by name for each row.
  work.setFilter([sel, porci, datum, blok](const db::Row& r) {
    const Decimal n = r.number(porci);
    if (n < sel.fromNumber || n > sel.toNumber) return false;
    const Date d = r.date(datum);
    if (!sel.fromDate.isEmpty() && d < sel.fromDate) return false;
    if (!sel.toDate.isEmpty() && d > sel.toDate) return false;
    return std::string(text::trim(r.text(blok))).starts_with(sel.block);
  });
  // Moves to the first row that passes, as the record current before the filter was set may not
  // belong to the selection.
  work.goTop();
}

// The result tells three endings apart: stopped with a message, completed without posting when the
// review is declined, and posted. `posted` without `completed` means the run broke off after
// posting had begun.
IssuedImportResult importIssuedTransfer(Session& s, const IssuedImportSteps& steps) {
  IssuedImportResult out;
  SharedValues& v = s.values();
  const int customer = data::customerNumber(s);
  auto stop = [&](const std::string& message) {
    out.message = showAndReturn(s, message);
    return out;
  };
  OpenedHere opened{s, {"odfapr", "faktpr", "fakt2pr", "odfapr1", kPostingJournal}};
  JournalIndexInStep journalIndex{s};

  // Preparation: the VAT account and the files, before anything is written.
  const std::string vatCredit = kindAccount(s, "FO", "pdaldph");
  const std::string file = transferFileOf(v, "cdos");
  // The line table is needed by the two customers whose invoices are copied in full; the third
  // reads just the form from the header table.
  const bool headersRead = customer == kCustomerVorn || customer == kCustomerIpra || customer == kCustomerLomdar;
  const bool linesRead = customer == kCustomerVorn || customer == kCustomerIpra;
  if (file.empty() || !std::filesystem::exists(file)) return stop("Převodní soubor " + file + " nebyl nalezen");
  db::Table* headers = nullptr;
  db::Table* lines = nullptr;
  try {
    if (headersRead) {
      const std::string f = transferFileOf(v, "cdos2");
      if (f.empty() || !std::filesystem::exists(f))
        return stop("Soubor faktpr.dbf " + f + " nebyl nalezen, faktury nebyly zapsány");
      headers = openLinked(s, f, "faktpr", customer != kCustomerLomdar);
    }
    if (linesRead) {
      const std::string f = transferFileOf(v, "cdos3");
      if (f.empty() || !std::filesystem::exists(f))
        return stop("Soubor fakt2pr.dbf " + f + " nebyl nalezen, faktury nebyly zapsány");
      lines = openLinked(s, f, "fakt2pr", true);
    }
  } catch (const db::DbError& e) {
    return stop(std::string("Soubory faktur převodu nelze otevřít: ") + e.what());
  }

  LoadOptions load;
  load.shared = customer == kCustomerLomdar;
  load.addJobColumn = customer != kCustomerLomdar;
  // Wrapped only when the caller supplied a step, so that an empty one is not called. Capturing by
  // reference is sound because the loading ends within this function.
  if (steps.heldAgain) load.heldAgain = [&steps](const db::DbError& e) { return steps.heldAgain(e); };
  LoadedCopy copy = loadWorkCopy(s, file, load);
  if (!copy.work) return stop(copy.error);
  db::Table* work = copy.work;

  // The range of VAT dates of the file, then the batch and the selection.
  setFileDateRange(v, *work, copy.bad);
  db::Table& denik = data::firmTable(s, "denik");
  // Taken before the first journal row is added, so the documents of the run share one batch
  // number.
  out.batch = batchNumber(denik);
  selectRows(*work, importSelection(v));
  if (const std::string m = unreadableMessage(copy.bad, file); !m.empty()) return stop(m);
  if (!reviewed(s, *work, steps.preview, steps.print)) {
    // Declining the review is a normal end, not an error, so no message is set.
    out.completed = true;
    return out;
  }
  std::string unread;
  // The rows are read in full beforehand: an unreadable one stops the run while nothing is posted,
  // and moving through the work copy later cannot disturb the loop.
  const std::optional<std::vector<TransferRow>> rows = selectedRows(*work, unread);
  if (!rows) return stop(unread);
  out.posted = true;
  db::KeepPlace keepJournal(denik);
  db::Table& odfa = data::firmTable(s, "odfa");
  db::KeepPlace keepBook(odfa);
  denik.clearFilter();
  denik.clearKeyRange();
  try {
    Posting posting(s, *work, customer, out.batch, vatCredit, headers, lines, out);
    for (const TransferRow& r : *rows)
      if (!posting.row(r)) return out;
    // store() adds the last document and may itself commit a group that became full; storeGroup()
    // then finds an empty group and succeeds.
    if (!posting.store() || !posting.storeGroup()) return out;
  } catch (const db::DbError& e) {
    // Drops the rows of the unfinished group. Groups committed earlier stay in the tables and in
    // the counts of the result. A table that is not open is passed over.
    for (const std::string& a : std::vector<std::string>{"odfa", kPostingJournal, "zakazky", "zakucty", "faktury", "faktury2"})
      if (db::Table* t = s.data().find(a)) t->revert();
    return stop(std::string("Nahrávání faktur bylo ukončeno: ") + e.what());
  }
  v.set("qzakazka", std::string());
  s.data().select("odfa");
  out.completed = true;
  return out;
}

}  // namespace obr::exchange
