/*
 * Compares journal postings with the documents of the received or issued book and turns the
 * differences into rows of the findings list. A mode number picks the account side, the book, the
 * date and the block rule; rows and documents that pass are put in date order. The first two modes
 * then pair single postings with single documents, and the others sum the postings of each link
 * key and test them against the document's amounts. The comparison works on rows already read into
 * memory, while the functions after it read the tables and write the findings.
 */
#include "checks/reconciliation.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "checks/customers.h"
#include "data/emptying.h"
#include "data/saving.h"
#include "runtime/db/image_writer.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::checks {

namespace {

// The side of a posting on which the checked account is looked for. The last value also drops rows
// that touch class 8 or 9 on either side.
enum class Side { Debit, Credit, Both, BothWithoutClasses89 };
enum class BookDate { Issue, Paid };
// Only `Recorded`, `Issued` and `OpenIssued` add conditions of their own in `blockTaken`. Mode 9
// tests its blocks in `selectedDocument` and does not ask that function.
enum class BlockRule { None, Recorded, Issued, Open, OpenIssued, Advances };

// One mode of the engine: what it selects and how it settles a document.
struct Mode {
  Side side;
  bool received;
  // Chooses between `datvy` and `datzapl` for the period test of modes 3 to 9. Modes 1 and 2 test
  // `datum` whatever stands here.
  BookDate date;
  // When set, documents with an empty `datum` are left out. Modes 1 and 2 do not read it.
  bool needsVatDate;
  BlockRule block;
};

// Mode n stands at place n - 1, so the order of the table's rows is the mode number. The range is
// tested before indexing, and any other number throws.
const Mode& modeOf(int funk) {
  static const Mode kModes[] = {
      {Side::Debit, true, BookDate::Issue, false, BlockRule::None},                    // 1
      {Side::Credit, false, BookDate::Issue, false, BlockRule::None},                  // 2
      {Side::Credit, true, BookDate::Issue, true, BlockRule::Recorded},                // 3
      {Side::Debit, false, BookDate::Issue, true, BlockRule::Issued},                  // 4
      {Side::Debit, true, BookDate::Paid, false, BlockRule::Open},                     // 5
      {Side::Credit, false, BookDate::Paid, false, BlockRule::Open},                   // 6
      {Side::Both, true, BookDate::Issue, false, BlockRule::Open},                     // 7
      {Side::BothWithoutClasses89, false, BookDate::Issue, false, BlockRule::OpenIssued},  // 8
      {Side::BothWithoutClasses89, false, BookDate::Issue, false, BlockRule::Advances},    // 9
  };
  if (funk < 1 || funk > 9) throw std::invalid_argument("u2pordph: mode " + std::to_string(funk));
  return kModes[funk - 1];
}

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The first character of an account without its leading blanks.
std::string_view firstOf(std::string_view account) { return text::trim(account).substr(0, 1); }

bool outsideClasses89(const JournalRow& r) {
  for (std::string_view a : {std::string_view(r.md), std::string_view(r.dal)}) {
    const std::string_view c = firstOf(a);
    if (agrees(c, "8") || agrees(c, "9")) return false;
  }
  return true;
}

bool selectedRow(const Mode& m, const CheckInputs& in, const JournalRow& r) {
  if (!inRange(r.datum, in.from, in.to)) return false;
  switch (m.side) {
    case Side::Debit:
      return agrees(r.md, in.account);
    case Side::Credit:
      return agrees(r.dal, in.account);
    case Side::Both:
      return agrees(r.md, in.account) || agrees(r.dal, in.account);
    case Side::BothWithoutClasses89:
      return (agrees(r.md, in.account) || agrees(r.dal, in.account)) && outsideClasses89(r);
  }
  return false;
}

// The blocks of modes 3 to 8.
bool blockTaken(BlockRule rule, const CheckInputs& in, const BookRow& d) {
  if (rule == BlockRule::None) return true;
  // A block given by the user decides alone: neither the customer's list of left-out blocks nor
  // the mode's own rule is then asked.
  if (!text::trim(in.block).empty()) return agrees(d.blok, in.block);
  if (in.customer == kLomdar) {
    if (occursWithin(d.blok, in.leftOut)) return false;
    // For this customer, mode 8 also drops documents whose `predmet` contains "*-". The other
    // modes keep them.
    return rule != BlockRule::OpenIssued || d.predmet.find("*-") == std::string::npos;
  }
  switch (rule) {
    case BlockRule::Recorded:
      return !agrees(d.blok, "M");
    case BlockRule::Issued: {
      // The block as stored: an empty block is not one of M's.
      const std::string_view b(d.blok);
      return b.empty() || b.front() != 'M';
    }
    default:
      return true;
  }
}

bool selectedDocument(int funk, const Mode& m, const CheckInputs& in, const BookRow& d) {
  const DocumentAmounts& a = d.amounts;
  // `zpupla` is not tested here, so cash documents take part in modes 1 and 2, while the later
  // modes accept only "U". A document without VAT has nothing to pair with a posting.
  if (funk <= 2) return inRange(d.datum, in.from, in.to) && !a.vat().isZero();
  if (a.total().isZero() || text::trim(d.zpupla) != "U") return false;
  if (!inRange(m.date == BookDate::Paid ? d.datzapl : d.datvy, in.from, in.to)) return false;
  if (m.needsVatDate && d.datum.isEmpty()) return false;
  // Returns before `blockTaken`, so a block given by the user has no effect in mode 9. The trimmed
  // block must equal one of the three exactly.
  if (funk == 9) {
    const std::string b = trimmed(d.blok);
    return (b == "D" || b == "G" || b == "DG") && d.porcifa == 0 && !d.datzapl.isEmpty();
  }
  return blockTaken(m.block, in, d);
}

// With a width of 8, 1234 gets four blanks in front. A longer number keeps all its digits and is
// not cut.
std::string rightAligned(long long n, std::size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

template <typename T, typename DateOf>
std::vector<const T*> inDateOrder(const std::vector<const T*>& rows, DateOf dateOf) {
  std::vector<const T*> sorted = rows;
  // Stable, so rows of the same date keep the order in which they were read. The order matters
  // because the first document of a link key claims its postings.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const T* a, const T* b) { return dateOf(*a) < dateOf(*b); });
  return sorted;
}

// Fills what both kinds of check share. The caller adds the text, amounts and date, and may
// replace the document kind.
Finding documentFinding(const BookRow& d, bool received) {
  Finding f;
  f.dnvazkli = d.vazkli;
  f.dnblok = d.blok;
  f.dnpopis = d.predmet;
  f.dncisdokl = rightAligned(d.porci, 8);
  f.dndruhdok = received ? "FD" : "FO";
  return f;
}

// Modes 1 and 2: each posting against the first document of its link key,
// amount and date.
std::vector<Finding> onePostingOneDocument(int funk, const CheckInputs& in, const std::vector<const JournalRow*>& rows,
                                           const std::vector<const BookRow*>& documents) {
  const bool received = funk == 1;
  const bool whole = funk == 2 && in.customer == kLomdar;
  // With `whole` set, amounts are compared after rounding to whole units: 100.40 and 99.80 both
  // round to 100 and match. Otherwise they must be equal exactly.
  const auto same = [whole](Decimal a, Decimal b) { return whole ? a.round(0) == b.round(0) : a == b; };
  std::unordered_map<std::string, std::vector<std::size_t>> byKey;
  // Places are added in date order, so each key's candidates are tried in that order too.
  for (std::size_t i = 0; i < documents.size(); ++i) byKey[documents[i]->vazkli].push_back(i);
  std::vector<bool> matched(documents.size(), false);
  std::vector<Finding> findings;
  for (const JournalRow* r : rows) {
    bool found = false;
    if (auto it = byKey.find(r->vazkli); it != byKey.end()) {
      for (std::size_t i : it->second) {
        const BookRow& d = *documents[i];
        // A document serves one posting only. With two postings of 210 and one document of 210
        // under the same key and date, the first posting takes it and the second is reported.
        if (matched[i] || d.datum != r->datum || !same(d.amounts.vat(), r->castka)) continue;
        matched[i] = found = true;
        break;
      }
    }
    if (found) continue;
    Finding f;
    f.popis1 = kNotInDocuments;
    f.dnvazkli = r->vazkli;
    f.dncastka = r->castka;
    f.dnblok = r->blok;
    f.dndatum = r->datum;
    f.dnpopis = r->popis;
    f.dncisdokl = r->cisdokl;
    f.dndruhdok = r->druhdok;
    f.dnmd = r->md;
    f.dndal = r->dal;
    findings.push_back(std::move(f));
  }
  // Whatever no posting took is missing from the journal, so this loop may run only after all
  // postings were tried.
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (matched[i]) continue;
    const BookRow& d = *documents[i];
    Finding f = documentFinding(d, received);
    f.popis1 = kNotInJournal;
    f.dncastka = d.amounts.vat();
    f.dndatum = d.datum;
    // Replaces the invoice kind set by `documentFinding`, as "H" documents reach this point as
    // well.
    const bool cash = text::trim(d.zpupla) == "H";
    f.dndruhdok = received ? (cash ? "HP" : "FD") : (cash ? "HV" : "FO");
    f.doporci = d.porci;
    f.dozpupla = d.zpupla;
    findings.push_back(std::move(f));
  }
  return findings;
}

// Modes 3 to 9: the postings of each document summed and tested.
std::vector<Finding> documentSums(int funk, const CheckInputs& in, const std::vector<const JournalRow*>& rows,
                                  const std::vector<const BookRow*>& documents) {
  const bool received = readsReceived(funk);
  const std::string account = trimmed(in.account);
  std::unordered_map<std::string, std::vector<const JournalRow*>> byKey;
  // Only postings that passed the mode's selection are here, so rows outside the period are not in
  // the sums.
  for (const JournalRow* r : rows) byKey[r->vazkli].push_back(r);
  std::vector<Finding> findings;
  for (const BookRow* dp : documents) {
    const BookRow& d = *dp;
    Decimal debit, credit;
    if (auto it = byKey.find(d.vazkli); it != byKey.end()) {
      for (const JournalRow* r : it->second) {
        // Two separate tests: a row with the account on both sides goes into both sums.
        if (beginsWith(r->md, account)) debit += r->castka;
        if (beginsWith(r->dal, account)) credit += r->castka;
      }
      // The rows of this link key count for no later document.
      byKey.erase(it);
    }
    const Decimal total = d.amounts.total();
    // Duty is counted for received documents only and stays 0 for issued ones.
    const Decimal duty = received ? d.amounts.dclo : Decimal();
    const bool paid = !d.datzapl.isEmpty();
    // Used by modes 5 and 6 as the amount shown, not in their test. An unpaid document of 1000
    // with 300 in `jizuhr` shows 700; a paid one shows 1000.
    const Decimal remainder = paid ? total : total - d.jizuhr;
    // For such documents the balance tests of modes 7 to 9 add the total themselves and do not
    // expect it among the postings.
    const bool carried = beginsWith(d.blok, "M") || d.datum.isEmpty();
    bool holds = false;
    Decimal journalSum, documentAmount;
    std::string text;
    switch (funk) {
      case 3:
        // The second condition matters when total and duty cancel out: without it a document with
        // no postings at all would pass.
        holds = credit == total + duty && !credit.isZero();
        journalSum = credit;
        documentAmount = total;
        text = "Nesouhlasí DAL " + account + " a přijatý doklad";
        break;
      case 4:
        holds = debit == total;
        journalSum = debit;
        documentAmount = total;
        text = "Nesouhlasí MD " + account + " a vydaný doklad";
        break;
      case 5:
        // A document without a payment date does not hold in modes 5 and 6, whatever its postings
        // are.
        holds = debit == total + duty && !debit.isZero() && paid;
        journalSum = debit;
        documentAmount = remainder;
        text = "Nesouhlasí zaplacení a přijatý doklad";
        break;
      case 6:
        holds = credit == total && paid;
        journalSum = credit;
        documentAmount = remainder;
        text = "Nesouhlasí zaplacení a vydaný doklad";
        break;
      case 7: {
        const Decimal carry = carried ? total + duty : Decimal();
        const Decimal open = paid ? Decimal() : total + duty - d.jizuhr;
        // Take a total of 1000 without duty, unpaid, with 300 in `jizuhr`, so 700 is open.
        // Postings of 1000 credit and 300 debit give 700 and hold. If the document is carried, the
        // 300 debit alone gives -300 + 1000 = 700 and holds too.
        holds = credit - debit + carry == open;
        journalSum = credit - debit;
        documentAmount = paid ? Decimal() : total - d.jizuhr;
        text = "Nesouhlasí saldo v DOFA";
        break;
      }
      default: {  // 8, 9
        const Decimal carry = carried ? total : Decimal();
        const Decimal open = paid ? Decimal() : total - d.jizuhr;
        // The mirror of mode 7, with debit less credit and no duty. A paid, carried document of
        // 500 with a credit of 500 gives -500 + 500 = 0, which equals the open amount of 0.
        holds = debit - credit + carry == open;
        journalSum = debit - credit;
        documentAmount = open;
        text = "Nesouhlasí saldo v odfa";
        break;
      }
    }
    if (holds) continue;
    Finding f = documentFinding(d, received);
    f.popis1 = std::move(text);
    // The journal's side of the comparison goes into `dncastka` and the document's into
    // `docastka`, so a reader of the list sees both amounts. Modes 1 and 2 leave `docastka` unset.
    f.dncastka = journalSum;
    f.docastka = documentAmount;
    f.dndatum = d.datvy;
    findings.push_back(std::move(f));
  }
  return findings;
}

}  // namespace

CheckInputs readCheckInputs(const SharedValues& v) {
  CheckInputs in;
  in.from = v.date("datod");
  in.to = v.date("datdo");
  in.account = v.text("Qucet");
  in.block = v.text("Qblok");
  in.leftOut = v.text("Qretez");
  const auto n = v.number("qmain").toInt64();
  // A value that gives no integer counts as customer 0.
  in.customer = n ? static_cast<int>(*n) : 0;
  return in;
}

bool readsReceived(int funk) { return modeOf(funk).received; }

// The caller must pass the book that `readsReceived` names for this mode. Rows are handled through
// pointers into `journal` and `book`, which have to stay unchanged during the call; the findings
// hold copies and may outlive both.
std::vector<Finding> reconcile(int funk, const CheckInputs& in, const std::vector<JournalRow>& journal,
                               const std::vector<BookRow>& book) {
  const Mode& m = modeOf(funk);
  std::vector<const JournalRow*> rows;
  for (const JournalRow& r : journal)
    if (selectedRow(m, in, r)) rows.push_back(&r);
  std::vector<const BookRow*> documents;
  for (const BookRow& d : book)
    if (selectedDocument(funk, m, in, d)) documents.push_back(&d);
  rows = inDateOrder(rows, [](const JournalRow& r) { return r.datum; });
  documents = inDateOrder(documents, [](const BookRow& d) { return d.datum; });
  return funk <= 2 ? onePostingOneDocument(funk, in, rows, documents) : documentSums(funk, in, rows, documents);
}

namespace {

// The fields of a journal row, by their place in the opened file.
struct JournalFields {
  // Looks up the field places once, so that reading a row needs no search by name.
  explicit JournalFields(const db::Structure& st)
      : datum(st.require("datum")),
        castka(st.require("castka")),
        md(st.require("md")),
        dal(st.require("dal")),
        blok(st.require("blok")),
        popis(st.require("popis")),
        cisdokl(st.require("cisdokl")),
        druhdok(st.require("druhdok")),
        vazkli(st.require("vazkli")) {}

  JournalRow read(const db::Row& r) const {
    JournalRow j;
    j.datum = r.date(datum);
    j.castka = r.number(castka);
    j.md = r.text(md);
    j.dal = r.text(dal);
    j.blok = r.text(blok);
    j.popis = r.text(popis);
    j.cisdokl = r.text(cisdokl);
    j.druhdok = r.text(druhdok);
    // Trailing blanks are cut here just as for the book's rows, because link keys are compared
    // whole as map keys.
    j.vazkli = std::string(text::trimRight(r.text(vazkli)));
    return j;
  }

  int datum, castka, md, dal, blok, popis, cisdokl, druhdok, vazkli;
};

}  // namespace

std::vector<JournalRow> readJournal(db::Table& denik) {
  db::KeepPlace keep(denik);
  keep.whole();
  const JournalFields fields(denik.structure());
  std::vector<JournalRow> rows;
  rows.reserve(denik.recordCount());
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) rows.push_back(fields.read(denik.row()));
  return rows;
}

// Walks the whole journal but builds a full row only for a wanted key, which spares the decoding
// of the others. The keys in `keys` must come without trailing blanks, since the stored ones are
// cut before the lookup.
std::vector<JournalRow> readJournalOfKeys(db::Table& denik, const std::unordered_set<std::string>& keys) {
  db::KeepPlace keep(denik);
  keep.whole();
  const JournalFields fields(denik.structure());
  std::vector<JournalRow> rows;
  std::string key;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const db::Row r = denik.row();
    // A key of plain letters and digits is its stored bytes: the others
    // are decoded.
    const std::string_view raw = text::trimRight(r.raw(fields.vazkli));
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      key.assign(raw);
    else
      key = text::trimRight(r.text(fields.vazkli));
    if (keys.count(key)) rows.push_back(fields.read(r));
  }
  return rows;
}

// Lifts the book's narrowing first, unlike `readBookAsShown`, which reads only the rows the caller
// left visible. The outer keeper puts the caller's place and narrowing back at the end.
std::vector<BookRow> readBook(db::Table& book) {
  db::KeepPlace keep(book);
  keep.whole();
  return readBookAsShown(book);
}

std::vector<BookRow> readBookAsShown(db::Table& book) {
  return readBookWhere(book, [](const BookRow&) { return true; });
}

// `taken` is asked while only `blok`, `datum` and `zpupla` are filled; the other members still
// have their defaults, so a condition must not rest on them.
std::vector<BookRow> readBookWhere(db::Table& book, const std::function<bool(const BookRow&)>& taken) {
  db::KeepPlace keep(book);
  const db::Structure& st = book.structure();
  // Fields a book may lack (the issued book has no duty) read as 0.
  const auto number = [](const db::Row& r, int f) { return f < 0 ? Decimal() : r.number(f); };
  // A missing field gives a negative place here, which `number` below and the test for `porcifa`
  // turn into 0. The fields asked for with `require` have no such fallback.
  const int castka = st.indexOf("castka"), castka23 = st.indexOf("castka23"), castka5 = st.indexOf("castka5"),
            castkan = st.indexOf("castkan"), dandph23 = st.indexOf("dandph23"), dandph5 = st.indexOf("dandph5"),
            dandphn = st.indexOf("dandphn"), dclo = st.indexOf("dclo"), jizuhr = st.indexOf("jizuhr");
  const int blok = st.require("blok"), datum = st.require("datum"), datvy = st.require("datvy"),
            datzapl = st.require("datzapl"), predmet = st.require("predmet"), zpupla = st.require("zpupla"),
            vazkli = st.require("vazkli"), porci = st.require("porci");
  const int porcifa = st.indexOf("porcifa");
  std::vector<BookRow> rows;
  rows.reserve(book.recordCount());
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    BookRow d;
    d.blok = r.text(blok);
    d.datum = r.date(datum);
    d.zpupla = r.text(zpupla);
    if (!taken(d)) continue;
    d.datvy = r.date(datvy);
    d.datzapl = r.date(datzapl);
    // The values go in by position, so their order must follow the members of `DocumentAmounts`.
    d.amounts = {number(r, castka),   number(r, castka23), number(r, castka5), number(r, castkan),
                 number(r, dandph23), number(r, dandph5),  number(r, dandphn), number(r, dclo)};
    d.jizuhr = number(r, jizuhr);
    d.predmet = r.text(predmet);
    d.vazkli = std::string(text::trimRight(r.text(vazkli)));
    // A number that gives no integer is read as 0.
    d.porci = r.number(porci).toInt64().value_or(0);
    d.porcifa = porcifa < 0 ? 0 : r.number(porcifa).toInt64().value_or(0);
    rows.push_back(std::move(d));
  }
  return rows;
}

void writeFindings(Session& s, db::Table& u2txtch, const std::vector<Finding>& findings) {
  data::emptyTable(s, u2txtch);
  appendFindings(s, u2txtch, findings);
}

// The fields of U2TXTCH a finding fills, by their place in the opened file.
struct FindingFields {
  explicit FindingFields(const db::Structure& st)
      : popis1(st.require("popis1")),
        dnvazkli(st.require("dnvazkli")),
        dncastka(st.require("dncastka")),
        dnpopis(st.require("dnpopis")),
        dndatum(st.require("dndatum")),
        dndruhdok(st.require("dndruhdok")),
        dncisdokl(st.require("dncisdokl")),
        dnmd(st.require("dnmd")),
        dndal(st.require("dndal")),
        dnblok(st.require("dnblok")),
        docastka(st.require("docastka")),
        doporci(st.require("doporci")),
        dozpupla(st.require("dozpupla")) {}

  // Writes the finding through `set(field, value)` and `text(field, text)`.
  template <typename Set, typename Text>
  void write(const Finding& f, Set set, Text text) const {
    // Texts are written even when empty. The optional amounts and number are written only when
    // set, so otherwise the field stays as the new row has it.
    text(popis1, f.popis1);
    text(dnvazkli, f.dnvazkli);
    if (f.dncastka) set(dncastka, db::Value(*f.dncastka));
    text(dnpopis, f.dnpopis);
    set(dndatum, db::Value(f.dndatum));
    text(dndruhdok, f.dndruhdok);
    text(dncisdokl, f.dncisdokl);
    text(dnmd, f.dnmd);
    text(dndal, f.dndal);
    text(dnblok, f.dnblok);
    if (f.docastka) set(docastka, db::Value(*f.docastka));
    if (f.doporci) set(doporci, db::Value(*f.doporci));
    text(dozpupla, f.dozpupla);
  }

  int popis1, dnvazkli, dncastka, dnpopis, dndatum, dndruhdok, dncisdokl, dnmd, dndal, dnblok, docastka, doporci,
      dozpupla;
};

void appendFindings(Session& s, db::Table& u2txtch, const std::vector<Finding>& findings) {
  const FindingFields fields(u2txtch.structure());
  for (const Finding& f : findings) {
    u2txtch.appendBlank();
    const auto set = [&](int field, const db::Value& v) { u2txtch.set(field, v); };
    fields.write(f, set, [&](int field, const std::string& v) { set(field, db::Value(v)); });
  }
  // Saved once after the last row, and then the table is put on its first row for the caller.
  data::saveAll(s, u2txtch);
  u2txtch.goTop();
}

// Adds to what the table holds, as `appendFindings` does, but sends the rows through a
// `FindingWriter` and takes no session.
void storeFindings(db::Table& u2txtch, const std::vector<Finding>& findings) {
  FindingWriter out(u2txtch);
  for (const Finding& f : findings) out.add(f);
  out.finish();
}

FindingWriter::FindingWriter(db::Table& u2txtch)
    : table_(u2txtch), fields_(std::make_unique<const FindingFields>(u2txtch.structure())), out_(u2txtch) {}

// Defined here because the unique pointer's deleter needs the complete `FindingFields`, which only
// this source file defines.
FindingWriter::~FindingWriter() = default;

void FindingWriter::add(const Finding& f) {
  // Starts the new record that the setters below then fill.
  out_.add();
  fields_->write(
      f, [&](int field, const db::Value& v) { out_.set(field, v); },
      [&](int field, const std::string& v) { out_.setString(field, v); });
}

// To be called after the last `add`: the writer is finished first, and only then is the table
// moved to its first row.
void FindingWriter::finish() {
  out_.finish();
  table_.goTop();
}

void u2pordph(Session& s, int funk) {
  const CheckInputs in = readCheckInputs(s.values());
  db::Table& u2txtch = s.data().get("u2txtch");
  const std::vector<JournalRow> journal = readJournal(s.data().get("denik"));
  const std::vector<BookRow> book = readBook(s.data().get(readsReceived(funk) ? "dofa" : "odfa"));
  // The comparison is complete before the old list is emptied, so a mode outside 1 to 9 throws
  // while the earlier findings are still in place.
  writeFindings(s, u2txtch, reconcile(funk, in, journal, book));
  s.data().select("u2txtch");
}

}  // namespace obr::checks
