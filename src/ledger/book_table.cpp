/*
 * Turns the records of an invoice book into the work table `soubor` that lists the selected
 * documents. The book is read once into memory, as typed rows and as the raw bytes of the copied
 * fields. The computation picks and orders lines by row index, and the writer builds a record for
 * each line from those bytes and the computed columns. The two entry points differ in the
 * conditions they read and in the join with the address book. Reading and writing must use the
 * same conditions, because these fix which fields are copied and in what order.
 */
#include "ledger/book_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "runtime/db/dbf_format.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

using db::FieldType;

// The order here is the order of the leading columns in the work table and of the bytes in each
// row image. A name the book does not have is passed over by `copied`.
constexpr const char* kIssuedCopied[] = {
    "blok",    "porci",    "porcifa", "predmet", "jizuhr", "datvy",    "datspl",   "zaplozn", "datzapl",
    "vars",    "vazkli",   "dphrozli", "ico",    "ciszak", "castka",   "castkan",  "dandphn", "castka5",
    "dandph5", "castka23", "dandph23", "datum",  "stredisko", "dodal", "zpupla",   "mena",    "kurz",
    "mencastka", "menjizuhr", "formau"};
constexpr const char* kReceivedCopied[] = {
    "blok",   "porci",   "predmet", "datvy",    "datspl",  "datzapl", "vars",     "doduc",   "pu",
    "kons",   "mena",    "kurz",    "mencastka", "menjizuhr", "ciszak", "castka", "castkan",  "dandphn",
    "castka5", "dandph5", "castka23", "dandph23", "dclo",   "datum",   "stredisko", "zaokfa", "dodal",
    "zpupla", "jizuhr",  "vazkli",  "dphrozli", "ico"};

// The copied fields in the work table's order. The partner-codes edition
// without `QFANDODA` puts `datzapl` before `zaplozn` on the issued book and
// `zaokfa` right after `dclo` on the received one.
std::vector<const char*> copiedNames(const BookConditions& c) {
  const bool issued = c.book == Book::Issued;
  std::vector<const char*> names = issued ? std::vector<const char*>(std::begin(kIssuedCopied), std::end(kIssuedCopied))
                                          : std::vector<const char*>(std::begin(kReceivedCopied), std::end(kReceivedCopied));
  // Issued: datspl, zaplozn, datzapl becomes datspl, datzapl, zaplozn. Received: dclo, datum,
  // stredisko, zaokfa becomes dclo, zaokfa, datum, stredisko. The target is looked up after the
  // erase, since erasing shifts the names and invalidates iterators behind it.
  if (c.partnerCodes() && !c.asAtDate) {
    auto at = [&](std::string_view n) {
      return std::find_if(names.begin(), names.end(), [n](const char* x) { return n == x; });
    };
    const char* moved = issued ? "datzapl" : "zaokfa";
    names.erase(at(moved));
    names.insert(issued ? at("zaplozn") : at("dclo") + 1, moved);
  }
  return names;
}

// The fifteen characters include the point and any minus sign, so the largest amount is
// 999999999999.99.
db::FieldDef money(const char* name) { return {name, FieldType::Numeric, 15, 2}; }

// The partner's codes as the address book stores them.
const db::FieldDef kPartnerCodeFields[] = {
    {"are9", FieldType::Character, 6}, {"co16", FieldType::Character, 2}, {"kategorie", FieldType::Character, 2}};

// The columns that follow the copied ones. `gorec` comes before `menmauhr` on the issued book but
// last on the received one, and the partner codes close the list. `writeBookTable` takes the
// length of this list off the whole to find how many columns were copied, so a column added here
// needs no other count changed, only a value written for it.
std::vector<db::FieldDef> computedFields(const BookConditions& c) {
  const Book book = c.book;
  std::vector<db::FieldDef> f{{"sw", FieldType::Character, 2}, money("celkem"), money("uhra"), money("mauhr"),
                              {"pospl", FieldType::Character, 10}};
  if (book == Book::Received) f.push_back({"priku", FieldType::Character, 1});
  f.push_back(money("cenabez"));
  f.push_back(money("cenadph"));
  if (book == Book::Issued) f.push_back({"gorec", FieldType::Numeric, 10});
  f.push_back(money("menmauhr"));
  f.push_back(money("menc"));
  if (book == Book::Received) f.push_back({"gorec", FieldType::Numeric, 10});
  if (c.partnerCodes()) f.insert(f.end(), std::begin(kPartnerCodeFields), std::end(kPartnerCodeFields));
  return f;
}

// The book's fields the work table takes over, as the book defines them. A
// memo's text lives in the book's memo file, so the work table copies none.
std::vector<db::FieldDef> copied(const std::vector<const char*>& names, const db::Structure& s) {
  // The result follows the order of `names`, not that of the book's structure, and each definition
  // keeps the book's own type and width. That is what lets the raw bytes be carried over
  // unchanged.
  std::vector<db::FieldDef> out;
  const auto defs = s.defs();
  for (const char* n : names)
    for (const auto& d : defs)
      if (text::equalNoCase(d.name, n)) {
        if (d.type == FieldType::Memo || d.type == FieldType::General) break;
        out.push_back(d);
        break;
      }
  return out;
}

// A column the book lacks, or a number that gives no 64-bit integer, reads as 0.
long long whole(const db::Row& r, int f) { return f < 0 ? 0 : r.number(f).toInt64().value_or(0); }

}  // namespace

// Fills two parallel stores: `rows` for the computation and `images` with the raw copied fields,
// `recordLength` bytes per row. Row k therefore has its image at k * `recordLength`, and whatever
// skips a record must skip it in both.
BookRecords readBookRows(db::Table& book, const BookConditions& c) {
  db::KeepPlace keep(book);
  keep.whole();

  const db::Structure& s = book.structure();
  // Positions are looked up once, ahead of the scan. A missing column gives a negative position,
  // which the readers in the loop turn into an empty text, zero or an empty date.
  auto f = [&](const char* n) { return s.indexOf(n); };
  const int fBlok = f("blok"), fPredmet = f("predmet"), fVars = f("vars"), fDoduc = f("doduc"), fMena = f("mena"),
            fCiszak = f("ciszak"), fStred = f("stredisko"), fZpupla = f("zpupla"), fDph = f("dphrozli"),
            fPorci = f("porci"), fPorcifa = f("porcifa"), fDodal = f("dodal"), fPu = f("pu"), fDatvy = f("datvy"),
            fDatspl = f("datspl"), fDatzapl = f("datzapl"), fDatum = f("datum"), fJizuhr = f("jizuhr"),
            fKurz = f("kurz"), fMenc = f("mencastka"), fMenj = f("menjizuhr"), fC = f("castka"),
            fCn = f("castkan"), fDn = f("dandphn"), fC5 = f("castka5"), fD5 = f("dandph5"), fC23 = f("castka23"),
            fD23 = f("dandph23"), fDclo = f("dclo"), fZaok = f("zaokfa");
  BookRecords out;
  out.codePage = book.storage().codePage();
  // Book positions of the copied fields, in work table order. Widths of 2, 6 and 30 would make a
  // `recordLength` of 38.
  std::vector<int> copiedAt;
  for (const auto& d : copied(copiedNames(c), s)) {
    copiedAt.push_back(s.indexOf(d.name));
    out.recordLength += static_cast<std::size_t>(s.field(copiedAt.back()).width);
  }
  std::vector<BookRow>& rows = out.rows;
  rows.reserve(book.recordCount());
  out.images.reserve(book.recordCount() * out.recordLength);
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    if (book.isDeleted()) continue;
    const db::Row r = book.row();
    auto t = [&](int i) { return i < 0 ? std::string() : r.text(i); };
    auto n = [&](int i) { return i < 0 ? Decimal() : r.number(i); };
    auto d = [&](int i) { return i < 0 ? Date() : r.date(i); };
    BookRow b;
    // With deleted records left out, a row's index no longer tells its record number, so that is
    // kept here and ends up in `gorec`.
    b.recno = static_cast<std::size_t>(book.recno());
    b.blok = t(fBlok);
    b.predmet = t(fPredmet);
    b.vars = t(fVars);
    b.doduc = t(fDoduc);
    b.mena = t(fMena);
    b.ciszak = t(fCiszak);
    b.stredisko = t(fStred);
    b.zpupla = t(fZpupla);
    b.dphrozli = t(fDph);
    b.porci = whole(r, fPorci);
    b.porcifa = whole(r, fPorcifa);
    b.dodal = whole(r, fDodal);
    b.pu = fPu >= 0 && r.get(fPu).logical();
    b.datvy = d(fDatvy);
    b.datspl = d(fDatspl);
    b.datzapl = d(fDatzapl);
    b.datum = d(fDatum);
    b.jizuhr = n(fJizuhr);
    b.kurz = n(fKurz);
    b.mencastka = n(fMenc);
    b.menjizuhr = n(fMenj);
    b.castka = n(fC);
    b.castkan = n(fCn);
    b.dandphn = n(fDn);
    b.castka5 = n(fC5);
    b.dandph5 = n(fD5);
    b.castka23 = n(fC23);
    b.dandph23 = n(fD23);
    b.dclo = n(fDclo);
    b.zaokfa = n(fZaok);
    // Appended in the same pass as the row itself, which keeps image and row under one index.
    for (int i : copiedAt) out.images.append(r.raw(i));
    rows.push_back(std::move(b));
  }
  return out;
}

// Copied columns first, computed ones after; the writer relies on this split to lay a row image
// down in one piece.
std::vector<db::FieldDef> bookTableFields(const BookConditions& c, const db::Structure& s) {
  std::vector<db::FieldDef> f = copied(copiedNames(c), s);
  const auto computed = computedFields(c);
  f.insert(f.end(), computed.begin(), computed.end());
  return f;
}

// Needs `read` made from this same `book` under the same conditions, and `result` computed from
// `read.rows`, as its lines hold indexes into them. Each line starts as a blank record, receives
// its row image, then its computed columns, and all records are appended together.
db::Table& writeBookTable(db::Workspace& ws, const std::filesystem::path& dir, std::string_view alias,
                          const BookConditions& c, db::Table& book, const BookRecords& read,
                          const BookResult& result) {
  const auto fields = bookTableFields(c, book.structure());
  db::Table& w = ws.workTable(dir, std::string(alias), fields);
  const db::Structure& ts = w.structure();
  const text::CodePage cp = w.storage().codePage();
  const bool issued = c.book == Book::Issued;
  // The copied fields lead the work table's record in the order they were
  // read; texts are carried over to its code page when the book has another.
  std::vector<const db::Field*> recoded;
  std::size_t copiedBytes = 0;
  for (std::size_t i = 0; i < fields.size() - computedFields(c).size(); ++i) {
    const db::Field& f = ts.field(static_cast<int>(i));
    copiedBytes += static_cast<std::size_t>(f.width);
    if (cp != read.codePage && f.type == FieldType::Character) recoded.push_back(&f);
  }
  // Compares total lengths, so it stops an image of another size from being copied over the wrong
  // fields. Two layouts of equal length but different order would pass.
  if (copiedBytes != read.recordLength)
    throw db::DbError(db::ErrorKind::Usage, w.fileName(), "Řádky knihy nebyly načteny pro tuto pracovní tabulku");
  auto column = [&](const char* name) { return &ts.field(w.field(name)); };
  const db::Field *toSw = column("sw"), *toCelkem = column("celkem"), *toUhra = column("uhra"),
                  *toMauhr = column("mauhr"), *toPospl = column("pospl"), *toCenabez = column("cenabez"),
                  *toCenadph = column("cenadph"), *toGorec = column("gorec"), *toMenmauhr = column("menmauhr"),
                  *toMenc = column("menc"), *toPriku = issued ? nullptr : column("priku");

  // The work table is new and this opening's alone: its records are made
  // here and appended in one write, not set field by field through a buffer.
  const std::string blank = db::blankRecord(ts);
  const std::string& file = w.fileName();
  std::vector<std::string> images;
  images.reserve(result.lines.size());
  for (const BookLine& l : result.lines) {
    const BookRow& r = read.rows[l.row];
    std::string& img = images.emplace_back(blank);
    // Byte 0 of a record is its deletion mark, so the fields begin at byte 1.
    std::memcpy(img.data() + 1, read.image(l.row), read.recordLength);
    for (const db::Field* f : recoded) {
      const auto width = static_cast<std::size_t>(f->width);
      const std::string_view stored(img.data() + f->offset, width);
      // The converted text is a string of its own, so overwriting the bytes that `stored` looks at
      // does no harm. A longer result is cut to the field's width and a shorter one padded, which
      // clears the remains of the old bytes.
      const std::string t = text::fromUtf8(text::toUtf8(stored, read.codePage), cp);
      std::memcpy(img.data() + f->offset, t.data(), std::min(t.size(), width));
      if (t.size() < width) std::memset(img.data() + f->offset + t.size(), ' ', width - t.size());
    }
    // The computed columns: amounts, and marks and counts of plain ASCII,
    // which read alike in every code page.
    auto amount = [&](const db::Field* f, const Decimal& d) {
      const std::optional<std::string> t = d.toField(f->width, f->decimals);
      if (!t) db::encodeField(*f, db::Value(d), img.data(), cp, file);  // reports what does not fit
      else std::memcpy(img.data() + f->offset, t->data(), static_cast<std::size_t>(f->width));
    };
    auto mark = [&](const db::Field* f, const std::string& t) {
      // Nothing is padded here: the rest of the field keeps the blanks of the new record. Longer
      // text is cut to the width.
      const std::size_t n = std::min(t.size(), static_cast<std::size_t>(f->width));
      std::memcpy(img.data() + f->offset, t.data(), n);
    };
    if (toPriku) mark(toPriku, l.priku);
    mark(toSw, l.sw);
    mark(toPospl, l.pospl);
    amount(toCelkem, l.celkem);
    amount(toUhra, l.uhra);
    amount(toMauhr, l.mauhr);
    amount(toCenabez, l.cenabez);
    amount(toCenadph, l.cenadph);
    amount(toGorec, Decimal(static_cast<long long>(r.recno)));
    amount(toMenmauhr, l.menmauhr);
    amount(toMenc, l.menc);
    // A document whose partner was not found keeps these three columns blank.
    if (c.partnerCodes() && r.partner) {
      const std::string* codes[] = {&r.partner->are9, &r.partner->co16, &r.partner->kategorie};
      for (std::size_t i = 0; i < std::size(codes); ++i)
        db::encodeField(ts.field(w.field(kPartnerCodeFields[i].name)), db::Value(*codes[i]), img.data(), cp, file);
    }
  }
  w.storage().appendRecords(images);
  w.refresh();

  // The tags are defined once the rows are in; each is built on its first
  // use from the stored bytes, never updated row by row.
  auto fieldTag = [&](const char* tagName, const char* fieldName) {
    w.addTag(db::TagDef::onField(ts, tagName, fieldName));
  };
  if (issued) {
    const int fPredmet = w.field("predmet");
    // The position is captured by value because the key function is called later, after this
    // function has returned.
    w.addTag({.name = "predmet", .key = [fPredmet](const db::Row& r) { return db::key::upperText(r.text(fPredmet)); }});
    // The list headed "celkem" is ordered by the very total it shows, all
    // VAT bands included.
    fieldTag("castkac", "celkem");
    for (const char* n : {"porci", "datvy", "datzapl", "datspl", "zaplozn", "blok"}) fieldTag(n, n);
  } else {
    fieldTag("porci", "porci");
  }
  // With no tag active the records stand in the order they were appended, the book's own, and the
  // positioning below depends on that.
  w.setOrder("");

  // Lines count from 0 and records from 1, so position 3 goes to record 4. A position past the
  // lines leaves the table after its last record; an empty table has no bottom to step from.
  if (result.position < result.lines.size()) {
    w.go(static_cast<std::int64_t>(result.position) + 1);
  } else if (w.goBottom()) {
    w.skip(1);
  }
  return w;
}

namespace {

// Gives an empty name when the list is not open, stands on no row or lacks the column.
std::string currentBlockName(db::Workspace& ws) {
  // The block caption names the row current in the conditions form's block list.
  if (db::Table* bloky = ws.find("bloky"); bloky && !bloky->eof() && !bloky->bof() && bloky->recno() > 0 &&
                                           bloky->structure().has("nazblok"))
    return bloky->text("nazblok");
  return {};
}

// The shared path of both editions. Reading and computing come before the old `soubor` is closed,
// so an error thrown there leaves the previous list open.
db::Table& computeWith(db::Workspace& ws, const std::filesystem::path& firmDir, SharedValues& v,
                       const BookConditions& c, db::Table* adresys, std::string* emptyNote) {
  db::Table& book = ws.get(c.book == Book::Issued ? "odfa" : "dofa");
  BookRecords read = readBookRows(book, c);
  // Without an address book the join still runs, against an empty directory, and leaves each row
  // without a partner.
  if (c.partnerCodes()) joinPartnerCodes(read.rows, adresys ? readPartnerCodes(*adresys) : PartnerCodesDirectory());
  const BookResult result = computeBook(c, read.rows);
  // The caller's text is overwritten on each run, so an earlier message does not linger. A null
  // pointer skips the check.
  if (emptyNote)
    *emptyNote = emptiedByPartner(c, result, read.rows) ? emptiedByPartnerMessage(c.partner) : std::string();
  if (ws.isOpen("soubor")) ws.close("soubor");
  db::Table& w = writeBookTable(ws, firmDir, "soubor", c, book, read, result);
  storeResult(v, c, result);
  // Only the bare name is shared: a file ab12.dbf in the firm's directory is stored as ab12.
  v.set("soubor", std::filesystem::path(w.fileName()).stem().string());
  ws.select("soubor");
  return w;
}

std::string listFilterOf(const SharedValues& v) { return v.exists("Qblstrfil") ? v.text("Qblstrfil") : std::string(); }

}  // namespace

PartnerCodesDirectory readPartnerCodes(db::Table& adresys) {
  db::KeepPlace keep(adresys);
  keep.whole();
  const db::Structure& s = adresys.structure();
  const int fNumber = s.indexOf("dodavatel"), fAre = s.indexOf("are9"), fCo = s.indexOf("co16"),
            fKat = s.indexOf("kategorie");
  PartnerCodesDirectory out;
  if (fNumber < 0) return out;
  for (bool ok = adresys.goTop(); ok; ok = adresys.skip(1)) {
    if (adresys.isDeleted()) continue;
    const db::Row r = adresys.row();
    auto t = [&](int i) { return i < 0 ? std::string() : r.text(i); };
    // The first record with a given number wins; later duplicates are ignored.
    out.try_emplace(whole(r, fNumber), PartnerCodes{t(fAre), t(fCo), t(fKat)});
  }
  return out;
}

void joinPartnerCodes(std::vector<BookRow>& rows, const PartnerCodesDirectory& partners) {
  for (BookRow& r : rows) {
    const auto it = partners.find(r.dodal);
    // Clears the codes as well as setting them, so joining again with another directory leaves
    // nothing from the first.
    if (it == partners.end()) r.partner.reset();
    else r.partner = it->second;
  }
}

// An unknown parameter returns null before anything is read or closed. Otherwise the table belongs
// to the workspace, and the pointer holds only until `soubor` is closed, which the next
// computation does.
db::Table* computeInvoiceBook(db::Workspace& ws, const std::filesystem::path& firmDir, SharedValues& v,
                              std::string_view parameter, int qmain, std::string* emptyNote) {
  const std::optional<Book> kind = bookFromParameter(parameter);
  if (!kind) return nullptr;
  const BookConditions c = readBookConditions(v, *kind, qmain, listFilterOf(v), currentBlockName(ws));
  return &computeWith(ws, firmDir, v, c, nullptr, emptyNote);
}

// Differs from the standard entry in its conditions and in passing `adresys` on for the join; it
// may be null.
db::Table* computePartnerCodesBook(db::Workspace& ws, const std::filesystem::path& firmDir, SharedValues& v,
                                   std::string_view parameter, int qmain, Date today, db::Table* adresys,
                                   std::string* emptyNote) {
  const std::optional<Book> kind = bookFromParameter(parameter);
  if (!kind) return nullptr;
  const BookConditions c =
      readPartnerCodesConditions(v, *kind, qmain, listFilterOf(v), currentBlockName(ws), today);
  return &computeWith(ws, firmDir, v, c, adresys, emptyNote);
}

}  // namespace obr::ledger
