/*
 * Builds a list of cash documents in memory and then writes it out as a work table. Conditions
 * come from the shared values, book rows are read into plain structs, and selection, sorting, sums
 * and the opening position are worked out on indices into those rows. `computeCashDocuments` runs
 * these steps, goes back to the book by record number to copy the stored fields, and puts sums and
 * block texts into the shared values last. The account line and the sheet are separate steps, the
 * sheet reading the finished work table.
 */
#include "ledger/cash_documents.h"

#include <algorithm>

#include "journal/balance.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

std::string trimmed(const SharedValues& v, std::string_view name) {
  return v.exists(name) ? std::string(text::trim(v.text(name))) : std::string();
}
// A missing value and one that does not convert to a whole number both give the default.
long long whole(const SharedValues& v, std::string_view name, long long dflt) {
  if (!v.exists(name)) return dflt;
  return v.number(name).toInt64().value_or(dflt);
}

// An unknown kind falls back to `datvy`, the same as kind 1.
Date chosenDate(const CashRow& r, int kind) {
  switch (kind) {
    case 2: return r.datum;
    case 3: return r.datzapl;
    case 4: return r.datspl;
    default: return r.datvy;
  }
}

bool containsNoCase(std::string_view hay, std::string_view needle) {
  return text::upper(hay).find(text::upper(needle)) != std::string::npos;
}

// Orders of `qseradfp`; 7, left by the invoice book's conditions ("Podle
// datumu splatnosti" there), orders by the due date; anything else keeps
// the book's order.
bool before(const CashConditions& c, const CashRow& a, const CashRow& b) {
  // With a searched amount, order 1 sorts ascending by the chosen amount kind, so the opening
  // position falls on the smallest amount that reaches it. Without one, order 1 drops to the
  // default below, where no row precedes another.
  if (c.order == 1 && !c.amount.isZero()) return a.amountOf(c.amountKind) < b.amountOf(c.amountKind);
  switch (c.order) {
    case 2: return a.porci < b.porci;
    case 3: return text::upper(a.predmet) < text::upper(b.predmet);
    case 4: return a.celkem() < b.celkem();
    case 5: return a.datvy < b.datvy;
    case 6: return a.dodal < b.dodal;
    case 7: return a.datspl < b.datspl;
    default: return false;
  }
}

db::FieldDef money(const char* name) { return {name, db::FieldType::Numeric, 15, 2}; }

// These columns are filled from the sums of `CashRow`, not copied from a book field, so a name
// added here also needs its own branch in `computeCashDocuments`.
bool isComputed(std::string_view n) { return n == "celkem" || n == "cenabez" || n == "cenadph"; }

}  // namespace

// Must run before `storeCashResult`, which overwrites `qblok`. After a run with choice 1, `qblok`
// holds "1", and that is what choice 4 would read unless it is set anew.
CashConditions readCashConditions(const SharedValues& v, Book book, std::string_view chosenBlockName) {
  CashConditions c;
  c.book = book;
  c.blockChoice = static_cast<int>(whole(v, "qdrblok", 1));
  c.block = trimmed(v, "qblok");
  c.blockName = std::string(text::trim(chosenBlockName));
  c.centre = trimmed(v, "qstredi");
  c.dateKind = static_cast<int>(whole(v, "qdrdatum", 1));
  c.from = v.exists("datod") ? v.date("datod") : Date();
  c.to = v.exists("datdo") ? v.date("datdo") : Date();
  c.order = static_cast<int>(whole(v, "qseradfp", 1));
  c.amountKind = static_cast<int>(whole(v, "qdrcast", 1));
  c.amount = v.exists("qcastka") ? v.number("qcastka") : Decimal();
  c.number = whole(v, "qporci", 0);
  c.text = trimmed(v, "qretez");
  return c;
}

// Apart from Equals, the rules look at the first character alone: "21" passes BeginsTwo and
// NotZero but fails NotTwo. A blank code passes NotTwo and NotZero, and Equals takes it when
// `chosen` is empty.
bool CashBlockRule::passes(std::string_view blockCode) const {
  const std::string_view b = text::trim(blockCode);
  switch (base) {
    case Base::NotTwo: return !b.starts_with('2');
    case Base::BeginsTwo: return b.starts_with('2');
    case Base::NotZero: return !b.starts_with('0');
    case Base::Equals: return b == chosen;
  }
  return false;
}

// `block` and `caption` are texts for the shared values; rows are tested by `base` and `chosen`.
// The "3" of choice 3 is therefore never compared with a row. An unknown choice acts as domestic.
CashBlockRule cashBlockRule(const CashConditions& c) {
  CashBlockRule r;
  switch (c.blockChoice) {
    case 2:
      r.base = CashBlockRule::Base::BeginsTwo;
      r.block = "2";
      r.caption = "Zahraniční";
      break;
    case 3:
      r.base = CashBlockRule::Base::NotZero;
      r.block = "3";
      r.caption = "Tuzemské i zahraniční";
      break;
    case 4:
      r.base = CashBlockRule::Base::Equals;
      r.chosen = c.block;
      r.block = c.block;
      // A code beginning with 1 or 2 gets a fixed caption after the code; other codes show the
      // name taken from the block list.
      if (c.block.starts_with('1')) r.caption = c.block + "  Tuzemské bez bloků";
      else if (c.block.starts_with('2')) r.caption = c.block + "  Zahraniční bez bloků";
      else r.caption = c.blockName;
      break;
    default:
      r.base = CashBlockRule::Base::NotTwo;
      r.block = "1";
      r.caption = "Tuzemské";
      break;
  }
  return r;
}

Decimal CashRow::amountOf(int kind) const {
  switch (kind) {
    case 2: return cenabez();
    case 3: return cenadph();
    default: return celkem();
  }
}

// All conditions must hold together. Centre, text and number are skipped when empty or zero, while
// payment kind, block and dates are tested for each row.
bool cashRowPasses(const CashConditions& c, const CashBlockRule& blocks, const CashRow& r) {
  if (text::trim(r.zpupla) != "H") return false;
  if (!blocks.passes(r.blok)) return false;
  if (!c.centre.empty() && text::trim(r.stredisko) != c.centre) return false;
  // The period applies to the date the user chose, so the same document can fall inside it by
  // `datvy` and outside it by `datzapl`.
  const Date d = chosenDate(r, c.dateKind);
  if (d < c.from || d > c.to) return false;
  if (!c.text.empty() && !containsNoCase(r.predmet, c.text)) return false;
  if (c.number != 0 && r.porci != c.number) return false;
  return true;
}

// Works on indices and leaves `rows` untouched, so each line still leads to the record number
// needed for copying.
CashResult selectCashDocuments(const CashConditions& c, const std::vector<CashRow>& rows) {
  CashResult out;
  out.blocks = cashBlockRule(c);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (cashRowPasses(c, out.blocks, rows[i])) out.lines.push_back(i);
  // Equal rows must keep their relative order, and the default order relies on this: its
  // comparison is false for all pairs, which leaves the lines in the book's record order.
  std::stable_sort(out.lines.begin(), out.lines.end(),
                   [&](std::size_t a, std::size_t b) { return before(c, rows[a], rows[b]); });
  CashSums& s = out.sums;
  for (std::size_t i : out.lines) {
    const CashRow& r = rows[i];
    // `dluzi` is the whole amount and the seven sums below are its parts, so together they equal
    // it. A new band has to enter both `celkem` and these sums.
    s.dluzi += r.celkem();
    s.qzaklad1 += r.castka;
    s.qzaklad2 += r.castka5;
    s.qdph2 += r.dandph5;
    s.qzaklad3 += r.castka23;
    s.qdph3 += r.dandph23;
    s.qzakladn += r.castkan;
    s.qdphn += r.dandphn;
  }
  out.position = 0;
  if (!c.amount.isZero()) {
    // Starts past the last line and moves to the first line, in list order, that reaches the
    // amount. Amounts 100, 250, 400 searched for 200 give position 1; searched for 500 they give
    // 3, which is past the end.
    out.position = out.lines.size();
    for (std::size_t k = 0; k < out.lines.size(); ++k)
      if (rows[out.lines[k]].amountOf(c.amountKind) >= c.amount) {
        out.position = k;
        break;
      }
  }
  return out;
}

// Writes back the block code and caption that the rule settled on, replacing the `qblok` the
// conditions were read from.
void storeCashResult(SharedValues& v, const CashResult& r) {
  v.set("qblok", r.blocks.block);
  v.set("qnazblok", r.blocks.caption);
  const CashSums& s = r.sums;
  v.set("dluzi", s.dluzi);
  v.set("qzaklad1", s.qzaklad1);
  v.set("qzaklad2", s.qzaklad2);
  v.set("qdph2", s.qdph2);
  v.set("qzaklad3", s.qzaklad3);
  v.set("qdph3", s.qdph3);
  v.set("qzakladn", s.qzakladn);
  v.set("qdphn", s.qdphn);
}

std::vector<CashRow> readCashRows(db::Table& book) {
  db::KeepPlace keep(book);
  // Has to come before the walk, since a filter or key range left by a list would otherwise hide
  // rows from it. `keep` puts the view back when the function returns.
  keep.whole();
  const db::Structure& s = book.structure();
  // Field positions are looked up once for the whole walk; a negative index marks a field the book
  // lacks, and the readers below then give an empty text, zero or empty date.
  auto f = [&](const char* n) { return s.indexOf(n); };
  const int fBlok = f("blok"), fPredmet = f("predmet"), fStred = f("stredisko"), fZpupla = f("zpupla"),
            fPorci = f("porci"), fDodal = f("dodal"), fDatvy = f("datvy"), fDatzapl = f("datzapl"),
            fDatum = f("datum"), fDatspl = f("datspl"), fC = f("castka"), fCn = f("castkan"), fDn = f("dandphn"),
            fC5 = f("castka5"), fD5 = f("dandph5"), fC23 = f("castka23"), fD23 = f("dandph23");
  std::vector<CashRow> rows;
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    if (book.isDeleted()) continue;
    const db::Row r = book.row();
    auto t = [&](int i) { return i < 0 ? std::string() : r.text(i); };
    auto n = [&](int i) { return i < 0 ? Decimal() : r.number(i); };
    auto d = [&](int i) { return i < 0 ? Date() : r.date(i); };
    auto w = [&](int i) { return i < 0 ? 0LL : r.number(i).toInt64().value_or(0); };
    CashRow c;
    // The record number is the link back to the book: `computeCashDocuments` uses it to fetch the
    // fields not held in `CashRow`, such as `vazkli`.
    c.recno = static_cast<std::size_t>(book.recno());
    c.blok = t(fBlok);
    c.predmet = t(fPredmet);
    c.stredisko = t(fStred);
    c.zpupla = t(fZpupla);
    c.porci = w(fPorci);
    c.dodal = w(fDodal);
    c.datvy = d(fDatvy);
    c.datzapl = d(fDatzapl);
    c.datum = d(fDatum);
    c.datspl = d(fDatspl);
    c.castka = n(fC);
    c.castkan = n(fCn);
    c.dandphn = n(fDn);
    c.castka5 = n(fC5);
    c.dandph5 = n(fD5);
    c.castka23 = n(fC23);
    c.dandph23 = n(fD23);
    rows.push_back(std::move(c));
  }
  return rows;
}

std::vector<db::FieldDef> cashTableFields(Book book, const db::Structure& s) {
  std::vector<const char*> names = {"blok",    "porci",  "predmet", "celkem",   "datvy",    "datzapl",
                                    "cenabez", "cenadph", "vazkli", "castka",   "castkan",  "dandphn",
                                    "castka5", "dandph5", "castka23", "dandph23", "datum", "stredisko",
                                    "dodal",   "zpupla", "druhvyd"};
  // Exchanges `vazkli` and `castka` by their places in the list above, so adding or removing a
  // name before them means changing these two indices.
  if (book == Book::Received) std::swap(names[8], names[9]);
  std::vector<db::FieldDef> out;
  const auto defs = s.defs();
  for (const char* n : names) {
    if (isComputed(n)) {
      out.push_back(money(n));
      continue;
    }
    for (const auto& d : defs)
      if (text::equalNoCase(d.name, n)) {
        db::FieldDef copy = d;
        // The type and size come from the book, while the name takes the spelling used here,
        // whatever letter case the book has.
        copy.name = n;
        out.push_back(copy);
        break;
      }
  }
  return out;
}

db::Table* computeCashDocuments(db::Workspace& ws, const std::filesystem::path& firmDir, SharedValues& v,
                                std::string_view parameter) {
  const std::optional<Book> kind = bookFromParameter(parameter);
  // An unknown parameter leaves before the old work table or any shared value is touched.
  if (!kind) return nullptr;
  std::string blockName;
  // Option 4 names a block of no series by the block list's current row.
  if (db::Table* bloky = ws.find("bloky");
      bloky && !bloky->eof() && !bloky->bof() && bloky->recno() > 0 && bloky->structure().has("nazblok"))
    blockName = bloky->text("nazblok");
  const CashConditions c = readCashConditions(v, *kind, blockName);
  db::Table& book = ws.get(*kind == Book::Issued ? "odfa" : "dofa");
  const std::vector<CashRow> rows = readCashRows(book);
  const CashResult result = selectCashDocuments(c, rows);

  // The alias has to be free before a new table can take it. The rows are already read and
  // selected by now, so a failure in those steps leaves the previous list open.
  if (ws.isOpen("soubor")) ws.close("soubor");
  const auto fields = cashTableFields(*kind, book.structure());
  db::Table& w = ws.workTable(firmDir, "soubor", fields);
  {
    // The place kept inside `readCashRows` has ended and the list's view is back on the book, so
    // it is lifted again for going by record number. The braces restore it as soon as the copying
    // is done.
    db::KeepPlace keep(book);
    keep.whole();
    for (std::size_t i : result.lines) {
      const CashRow& r = rows[i];
      book.go(static_cast<std::int64_t>(r.recno));
      // Fields are copied from the stored row by name, so each column of `fields` that is not
      // computed must exist in the book, which `cashTableFields` ensures.
      const db::Row from = book.row();
      w.appendBlank();
      for (const db::FieldDef& f : fields) {
        if (f.name == "celkem") w.set(f.name, db::Value(r.celkem()));
        else if (f.name == "cenabez") w.set(f.name, db::Value(r.cenabez()));
        else if (f.name == "cenadph") w.set(f.name, db::Value(r.cenadph()));
        else w.set(f.name, from.get(book.field(f.name)));
      }
    }
  }
  // A failed commit throws before `storeCashResult`, so the shared values do not describe a table
  // that was not stored.
  if (const db::CommitResult stored = w.commit(); !stored.ok)
    throw db::DbError(stored.error, w.fileName(), stored.message, stored.sysErrno);
  w.refresh();
  // Rows were appended to a new table in list order, so line k is record k + 1: position 1 goes to
  // record 2.
  if (result.position < result.lines.size()) {
    w.go(static_cast<std::int64_t>(result.position) + 1);
  } else if (w.goBottom()) {
    w.skip(1);
  }
  storeCashResult(v, result);
  v.set("soubor", std::filesystem::path(w.fileName()).stem().string());
  ws.select("soubor");
  return &w;
}

// Trailing spaces are cut before the account is looked up and shown; leading ones stay. The empty
// first date asks for a balance without a start.
CashAccountLine cashAccountLine(db::Table& rozvrh, db::Table& denik, std::string_view account, Date qdatum) {
  const std::string chosen(text::trimRight(account));
  const journal::AccountBalance b = journal::accountBalance(rozvrh, denik, chosen, Date(), qdatum);
  return {"Stav účtu " + chosen, b.closing.format(2, true), "k " + qdatum.format()};
}

// Headings stand in row 4, row 5 stays blank and documents start in row 6. The rows follow the
// order and filter that `soubor` has at the time of the call.
WriteResult writeCashSheet(db::Table& soubor, Book book, Date datdo, const std::filesystem::path& file) {
  const bool received = book == Book::Received;
  Workbook workbook(file);
  Sheet& sheet = workbook.sheet("List1");
  sheet.font("Arial Narrow", 8);
  constexpr double kWidths[] = {7, 4, 24, 10, 9, 9, 9, 9, 9, 12, 9, 9};
  for (int c = 0; c < 12; ++c) sheet.columnWidth(c + 1, kWidths[c]);
  for (int r : {1, 2, 4, 5}) sheet.boldRow(r);
  // "@" is the spreadsheet's text format; it keeps codes such as block and centre as written if a
  // cell is edited later.
  const CellStyle asText{.numberFormat = "@"};

  sheet.text(1, 1, "K datumu:");
  sheet.text(1, 2, datdo.isEmpty() ? std::string() : datdo.format());
  sheet.style(1, 2, asText);
  sheet.text(1, 4, received ? "Hotovostní doklady přijaté" : "Hotovostní doklady vystavené");
  const char* headings[] = {"       Číslo", "Blok", "Předmět", received ? "  Datum příjetí" : "  Datum vystav.",
                            "  Datum dph", "          Celkem", "Středisko"};
  for (int c = 0; c < 7; ++c) sheet.text(4, c + 1, headings[c]);

  auto trimmedText = [&](const char* f) { return std::string(text::trimRight(soubor.text(f))); };
  int row = 6;
  // `row` moves on together with the table, so after the loop it is the first free row.
  for (bool ok = soubor.goTop(); ok; ok = soubor.skip(1), ++row) {
    sheet.number(row, 1, soubor.number("porci"));
    sheet.text(row, 2, trimmedText("blok"));
    sheet.style(row, 2, asText);
    sheet.text(row, 3, trimmedText("predmet"));
    sheet.text(row, 4, "  " + soubor.date("datvy").format());
    sheet.text(row, 5, "  " + soubor.date("datum").format());
    sheet.style(row, 5, asText);
    sheet.number(row, 6, soubor.number("celkem"), "#0.00");
    sheet.text(row, 7, trimmedText("stredisko"));
    sheet.style(row, 7, asText);
  }
  const int last = row - 1;
  // Three documents fill rows 6 to 8, so `last` is 8 and the total stands in row 10 after a blank
  // one. An empty list gives `last` 5 and the total in row 7, summing the blank row 5 to zero.
  const int total = last + 2;
  sheet.boldRow(total);
  sheet.text(total, 3, received ? "Celkem přijato za :" : "Celkem vystaveno za :");
  sheet.formula(total, received ? 6 : 4, "=SUM(" + rangeRef(5, 6, std::max(last, 5), 6) + ")", "#0.00");
  sheet.select(1, 1);
  return workbook.close();
}

}  // namespace obr::ledger
