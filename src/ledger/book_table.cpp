#include "ledger/book_table.h"

#include "runtime/text.h"

namespace obr::ledger {
namespace {

using db::FieldType;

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

db::FieldDef money(const char* name) { return {name, FieldType::Numeric, 15, 2}; }

std::vector<db::FieldDef> computedFields(Book book) {
  std::vector<db::FieldDef> f{{"sw", FieldType::Character, 2}, money("celkem"), money("uhra"), money("mauhr"),
                              {"pospl", FieldType::Character, 10}};
  if (book == Book::Received) f.push_back({"priku", FieldType::Character, 1});
  f.push_back(money("cenabez"));
  f.push_back(money("cenadph"));
  if (book == Book::Issued) f.push_back({"gorec", FieldType::Numeric, 10});
  f.push_back(money("menmauhr"));
  f.push_back(money("menc"));
  if (book == Book::Received) f.push_back({"gorec", FieldType::Numeric, 10});
  return f;
}

template <class Names>
std::vector<db::FieldDef> copied(const Names& names, const db::Structure& s) {
  std::vector<db::FieldDef> out;
  const auto defs = s.defs();
  for (const char* n : names)
    for (const auto& d : defs)
      if (text::equalNoCase(d.name, n)) {
        out.push_back(d);
        break;
      }
  return out;
}

long long whole(const db::Row& r, int f) { return f < 0 ? 0 : r.get(f).number().toInt64().value_or(0); }

}  // namespace

std::vector<BookRow> readBookRows(db::Table& book, Book kind) {
  const db::Predicate filter = book.filter();
  const db::KeyRange range = book.keyRange();
  const std::string order = book.order();
  const bool descending = book.orderDescending();
  const std::int64_t at = book.recno();
  book.clearFilter();
  book.clearKeyRange();
  book.setOrder("");

  const db::Structure& s = book.structure();
  auto f = [&](const char* n) { return s.indexOf(n); };
  const int fBlok = f("blok"), fPredmet = f("predmet"), fVars = f("vars"), fDoduc = f("doduc"), fMena = f("mena"),
            fCiszak = f("ciszak"), fStred = f("stredisko"), fZpupla = f("zpupla"), fDph = f("dphrozli"),
            fPorci = f("porci"), fPorcifa = f("porcifa"), fDodal = f("dodal"), fPu = f("pu"), fDatvy = f("datvy"),
            fDatspl = f("datspl"), fDatzapl = f("datzapl"), fDatum = f("datum"), fJizuhr = f("jizuhr"),
            fKurz = f("kurz"), fMenc = f("mencastka"), fMenj = f("menjizuhr"), fC = f("castka"),
            fCn = f("castkan"), fDn = f("dandphn"), fC5 = f("castka5"), fD5 = f("dandph5"), fC23 = f("castka23"),
            fD23 = f("dandph23"), fDclo = f("dclo"), fZaok = f("zaokfa");
  std::vector<int> copiedAt;
  for (const auto& d : (kind == Book::Issued ? copied(kIssuedCopied, s) : copied(kReceivedCopied, s)))
    copiedAt.push_back(s.indexOf(d.name));
  std::vector<BookRow> rows;
  rows.reserve(book.recordCount());
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    if (book.isDeleted()) continue;
    const db::Row r = book.row();
    auto t = [&](int i) { return i < 0 ? std::string() : r.text(i); };
    auto n = [&](int i) { return i < 0 ? Decimal() : r.get(i).number(); };
    auto d = [&](int i) { return i < 0 ? Date() : r.get(i).date(); };
    BookRow b;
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
    b.copied.reserve(copiedAt.size());
    for (int i : copiedAt) b.copied.push_back(r.get(i));
    rows.push_back(std::move(b));
  }

  book.setOrder(order, descending);
  book.setKeyRange(range);
  book.setFilter(filter);
  if (at > 0 && !book.go(at)) book.goTop();
  return rows;
}

std::vector<db::FieldDef> bookTableFields(Book book, const db::Structure& s) {
  std::vector<db::FieldDef> f =
      book == Book::Issued ? copied(kIssuedCopied, s) : copied(kReceivedCopied, s);
  const auto computed = computedFields(book);
  f.insert(f.end(), computed.begin(), computed.end());
  return f;
}

db::Table& writeBookTable(db::Workspace& ws, const std::filesystem::path& dir, std::string_view alias,
                          const BookConditions& c, const db::Structure& bookStructure,
                          const std::vector<BookRow>& rows, const BookResult& result) {
  const auto fields = bookTableFields(c.book, bookStructure);
  db::Table& w = ws.workTable(dir, std::string(alias), fields);
  // Rows are written in one go; field by field each change would reach the disk.
  w.setBuffered(true);
  const bool issued = c.book == Book::Issued;
  const std::size_t nCopied = fields.size() - computedFields(c.book).size();
  for (const BookLine& l : result.lines) {
    const BookRow& r = rows[l.row];
    w.appendBlank();
    for (std::size_t i = 0; i < nCopied && i < r.copied.size(); ++i) w.set(static_cast<int>(i), r.copied[i]);
    if (!issued) w.set("priku", l.priku);
    w.set("sw", l.sw);
    w.set("celkem", l.celkem);
    w.set("uhra", l.uhra);
    w.set("mauhr", l.mauhr);
    w.set("pospl", l.pospl);
    w.set("cenabez", l.cenabez);
    w.set("cenadph", l.cenadph);
    w.set("gorec", Decimal(static_cast<long long>(r.recno)));
    w.set("menmauhr", l.menmauhr);
    w.set("menc", l.menc);
  }
  w.commit();

  auto tag = [&](const char* name, db::KeyFn key) { w.addTag({.name = name, .key = std::move(key)}); };
  auto fieldTag = [&](const char* name) {
    const int f = w.field(name);
    tag(name, [f](const db::Row& r) { return db::key::field(r, f); });
  };
  if (issued) {
    const int fPredmet = w.field("predmet"), fCelkem = w.field("celkem");
    tag("predmet", [fPredmet](const db::Row& r) { return db::key::upperText(r.text(fPredmet)); });
    // The list headed "celkem" is ordered by the very total it shows, all
    // VAT bands included.
    tag("castkac", [fCelkem](const db::Row& r) { return db::key::number(r.get(fCelkem).number()); });
    const int fPorci = w.field("porci");
    tag("porci", [fPorci](const db::Row& r) { return db::key::number(r.get(fPorci).number()); });
    for (const char* n : {"datvy", "datzapl", "datspl"}) {
      const int f = w.field(n);
      tag(n, [f](const db::Row& r) { return db::key::date(r.get(f).date()); });
    }
    fieldTag("zaplozn");
    fieldTag("blok");
  } else {
    const int fPorci = w.field("porci");
    tag("porci", [fPorci](const db::Row& r) { return db::key::number(r.get(fPorci).number()); });
  }
  w.setOrder("");

  if (result.position < result.lines.size()) {
    w.go(static_cast<std::int64_t>(result.position) + 1);
  } else if (w.goBottom()) {
    w.skip(1);
  }
  return w;
}

db::Table* computeInvoiceBook(db::Workspace& ws, const std::filesystem::path& firmDir, SharedValues& v,
                              std::string_view parameter, int qmain) {
  const std::optional<Book> kind = bookFromParameter(parameter);
  if (!kind) return nullptr;
  db::Table& book = ws.get(*kind == Book::Issued ? "odfa" : "dofa");
  // The block caption names the row current in the conditions form's block list.
  std::string blockName;
  if (db::Table* bloky = ws.find("bloky"); bloky && !bloky->eof() && !bloky->bof() && bloky->recno() > 0 &&
                                           bloky->structure().has("nazblok"))
    blockName = bloky->text("nazblok");
  const std::string listFilter = v.exists("Qblstrfil") ? v.text("Qblstrfil") : std::string();
  const BookConditions c = readBookConditions(v, *kind, qmain, listFilter, blockName);
  const std::vector<BookRow> rows = readBookRows(book, *kind);
  const BookResult result = computeBook(c, rows);
  if (ws.isOpen("soubor")) ws.close("soubor");
  db::Table& w = writeBookTable(ws, firmDir, "soubor", c, book.structure(), rows, result);
  storeResult(v, c, result);
  v.set("soubor", std::filesystem::path(w.fileName()).stem().string());
  ws.select("soubor");
  return &w;
}

}  // namespace obr::ledger
