/*
 * Turns an invoice text into three tables of the firm folder. The whole text is first decoded,
 * split and converted in memory, so a line that cannot be read stops the import before a table is
 * touched. The checked rows then go unchanged into FOPOHODA, are joined by invoice number in a
 * map, and each joined invoice is written to both FOPO and the emptied ODFAPR. The column list
 * drives the splitting, the conversion and the table structures alike, so its order must be that
 * of the text. A caller learns the outcome from the returned structure.
 */
#include "exchange/pohoda_text.h"

#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/import_parts.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::exchange {

using namespace detail;
using db::FieldType;
namespace fs = std::filesystem;

namespace {

// The column kinds of the text and how a value of each is read.
enum class Kind { Text, Date, Whole, Amount };

// One column of the text. For a text, `width` is where the value is cut; for a number, it is the
// limit beyond which the value is refused.
struct Column {
  std::string name;
  Kind kind;
  int width;
};

// Built once and shared. The position in this list is at once the position of the value on a line
// and the field number in FOPOHODA, so a column added, dropped or moved here shifts everything
// after it. The R columns only hold places that the import does not use.
const std::vector<Column>& columns() {
  static const std::vector<Column> c = [] {
    std::vector<Column> out;
    auto text = [&](const std::string& n, int w = 10) { out.push_back({n, Kind::Text, w}); };
    auto reserve = [&](int from, int to) {
      for (int i = from; i <= to; ++i) text("R" + std::to_string(i));
    };
    text("PORCI");
    reserve(1, 1);
    text("VARS");
    reserve(2, 4);
    out.push_back({"DATSPL", Kind::Date, 8});
    out.push_back({"DATUM", Kind::Date, 8});
    text("POHOZPUPLA", 1);
    reserve(5, 10);
    text("PREDMET1", 30);
    text("PREDMET2", 30);
    reserve(11, 20);
    // As wide as the address book's VAT number: a natural person's Czech
    // number (CZ and ten digits) is twelve characters.
    text("DIC", 14);
    text("R22", 20);
    reserve(23, 41);
    out.push_back({"SAZBA", Kind::Whole, 2});
    reserve(42, 42);
    out.push_back({"DANDPH23", Kind::Amount, 10});
    reserve(43, 45);
    out.push_back({"MENCASTKA", Kind::Amount, 10});
    out.push_back({"CASTKA23", Kind::Amount, 10});
    return out;
  }();
  return c;
}

// `amountWidth` replaces the column's own width for amounts, so that the sums in FOPO can have 12
// positions where a single line has 10.
db::FieldDef fieldOf(const Column& c, int amountWidth = 10) {
  switch (c.kind) {
    case Kind::Date: return {text::lower(c.name), FieldType::Date};
    case Kind::Whole: return {text::lower(c.name), FieldType::Numeric, c.width};
    case Kind::Amount: return {text::lower(c.name), FieldType::Numeric, amountWidth, 2};
    case Kind::Text: break;
  }
  return {text::lower(c.name), FieldType::Character, c.width};
}

// A value of the text: unquoted, "" within quotes being one quote.
std::string unquoted(std::string_view v) {
  const std::string_view t = text::trim(v);
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return std::string(v);
  std::string out;
  // The loop stops short of the closing quote, and the `i + 2` test keeps that quote from being
  // taken as the second of a pair: "a ""b""" gives a "b".
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    out += t[i];
    if (t[i] == '"' && i + 2 < t.size() && t[i + 1] == '"') ++i;
  }
  return out;
}

// Gives one value more than the line has TABs, so the result has at least one element even for an
// empty line, and the caller may read the first without a check.
std::vector<std::string> split(std::string_view line) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    out.push_back(unquoted(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from)));
    if (tab == std::string_view::npos) return out;
    from = tab + 1;
  }
}

// A number by the text's rules: digits with one decimal comma or point, no
// grouping, at most `places` decimals; empty is 0.
std::optional<Decimal> number(std::string_view v, int places, int width) {
  const std::string t(text::trim(v));
  if (t.empty()) return Decimal();
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (point) ++decimals;
    } else if ((c == ',' || c == '.') && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // A sign or a point alone has no digits and is refused, unlike an empty value, which was already
  // taken as 0.
  if (digits == 0 || decimals > places) return std::nullopt;
  std::optional<Decimal> d = Decimal::parse(t);
  // The value must fit its column, sign and decimal point counted.
  const int whole = digits - decimals;
  // With 2 places and width 10, 1234567.89 takes 7 + 3 = 10 positions and fits, while -1234567.89
  // takes 11 and is refused. The three positions for the decimals are counted even when the text
  // has none.
  if (!d || whole + (places > 0 ? places + 1 : 0) + (t[0] == '-' ? 1 : 0) > width) return std::nullopt;
  return d;
}

// Nothing returned means the value cannot be read, which makes the caller refuse the whole text. A
// text column cannot fail: it loses its trailing blanks and is cut to its width.
std::optional<db::Value> valueOf(const Column& c, std::string_view v) {
  switch (c.kind) {
    case Kind::Text: return db::Value(text::left(std::string(text::trimRight(v)), static_cast<std::size_t>(c.width)));
    case Kind::Date: {
      const std::optional<Date> d = Date::parse(text::trim(v));
      if (!d) return std::nullopt;
      return db::Value(*d);
    }
    case Kind::Whole: {
      const std::optional<Decimal> n = number(v, 0, c.width);
      if (!n) return std::nullopt;
      return db::Value(*n);
    }
    case Kind::Amount: {
      const std::optional<Decimal> n = number(v, 2, c.width);
      if (!n) return std::nullopt;
      return db::Value(*n);
    }
  }
  return std::nullopt;
}

// A work table of the firm folder made afresh under its name, opened exclusively.
db::Table& freshTable(Session& s, const std::string& name, const std::vector<db::FieldDef>& fields) {
  // The table has to be closed before its file is removed. The file is looked up regardless of
  // case, so one named in other letters is replaced too.
  if (s.data().isOpen(name)) s.data().close(name);
  const fs::path file = db::findNoCase(s.firmFolder(), name + ".dbf");
  fs::remove(file);
  db::OpenMode mode;
  mode.exclusive = true;
  mode.buffered = true;
  return s.data().create(s.firmFolder() / (name + ".dbf"), fields, name, mode);
}

// One invoice of the text: its first line's values and the sums of its lines.
struct Invoice {
  // Keyed by the lower-case field names, which are used again to fill FOPO.
  std::map<std::string, db::Value> first;
  Decimal vat, currency, base;
};

}  // namespace

std::vector<db::FieldDef> pohodaLineFields() {
  std::vector<db::FieldDef> f;
  for (const Column& c : columns()) f.push_back(fieldOf(c));
  return f;
}

long long pohodaInvoiceNumber(std::string_view number) {
  // As dBase's VAL reads them: leading blanks, a sign, then the digits up to the first other character.
  const std::string t(text::trim(chars(number, 4, 6)));
  std::size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) i = 1;
  // At most six characters are read, so the number cannot overflow. Without digits it is 0, which
  // the reader of the text takes as a line to pass over.
  long long n = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) n = n * 10 + (t[i] - '0');
  return negative ? -n : n;
}

long long pohodaBatchNumber(db::Table& denik) {
  db::KeepPlace keep(denik);
  keep.whole();
  long long highest = 0;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1))
    highest = std::max(highest, denik.number("obdobi").toInt64().value_or(0));
  // A highest number of 98 gives 99, and 99 gives 0; a journal without rows gives 1.
  return highest > 98 ? 0 : highest + 1;
}

PohodaText readPohodaText(Session& s, const fs::path& file) {
  PohodaText out;
  SharedValues& v = s.values();
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (!in || in.bad()) {
      out.message = showAndReturn(s, "Soubor " + file.string() + " nelze načíst");
      return out;
    }
  }
  // Every line read and checked before any table is written.
  const std::string content = text::toUtf8(bytes, text::CodePage::Windows1250);
  std::vector<std::vector<db::Value>> lines;
  std::size_t from = 0;
  int lineNumber = 0;
  const std::vector<Column>& cols = columns();
  while (from < content.size()) {
    std::size_t end = content.find('\n', from);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(from, end - from);
    from = end + 1;
    // Blank lines and headings are counted too, so the number in an error message is the line's
    // place in the text.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (text::trim(line).empty()) continue;
    const std::vector<std::string> values = split(line);
    // A heading, or a line without an invoice number, yields nothing.
    if (pohodaInvoiceNumber(text::left(std::string(text::trim(values[0])), 10)) == 0) continue;
    std::vector<db::Value> row;
    for (std::size_t c = 0; c < cols.size(); ++c) {
      // A line with fewer values than columns is read as if the rest were empty: the missing texts
      // are blank and the missing numbers 0.
      const std::optional<db::Value> value = valueOf(cols[c], c < values.size() ? std::string_view(values[c]) : "");
      if (!value) {
        out.message = showAndReturn(s, "Chybný řádek " + std::to_string(lineNumber) + ": " + cols[c].name);
        return out;
      }
      row.push_back(*value);
    }
    lines.push_back(std::move(row));
  }
  out.lines = lineNumber;
  // Set only once the text has passed its checks; a refused text leaves the shared value as it
  // was.
  v.set("qblok", std::string("A"));
  try {
    OpenedHere opened{s, {"FOPOHODA", "FOPO", "odfapr"}};
    db::Table& work = freshTable(s, "FOPOHODA", pohodaLineFields());
    for (const std::vector<db::Value>& row : lines) {
      work.appendBlank();
      // The column's index serves as the field number because the table was made from the same
      // list. The lookups by `work.field` below rely on this in turn when they index a row.
      for (std::size_t c = 0; c < row.size(); ++c) work.set(static_cast<int>(c), row[c]);
    }
    if (!work.commit().ok) throw db::DbError(db::ErrorKind::Io, "FOPOHODA", "Tabulku nelze zapsat");

    // The lines of one number joined, in the order of the numbers.
    std::map<std::string, Invoice> invoices;
    const int porci = work.field("porci");
    for (const std::vector<db::Value>& row : lines) {
      // The key is the whole number, not its last six digits: 2023000123 and 2024000123 stay two
      // invoices, although both give `porci` 123.
      const std::string key(text::trimRight(row[static_cast<std::size_t>(porci)].text()));
      auto [it, added] = invoices.try_emplace(key);
      if (added)
        for (const char* f : {"porci", "vars", "datspl", "datum", "pohozpupla", "predmet1", "predmet2", "dic", "sazba"})
          it->second.first[f] = row[static_cast<std::size_t>(work.field(f))];
      // Added for the first line as well as for later ones: lines of 100.00 and 50.00 under one
      // number give a base of 150.00.
      it->second.vat += row[static_cast<std::size_t>(work.field("dandph23"))].number();
      it->second.currency += row[static_cast<std::size_t>(work.field("mencastka"))].number();
      it->second.base += row[static_cast<std::size_t>(work.field("castka23"))].number();
    }
    std::vector<db::FieldDef> grouped;
    // These names must cover every field kept in `first`, since each of them is set in FOPO by
    // name.
    for (const Column& c : cols)
      if (c.name == "PORCI" || c.name == "VARS" || c.name == "DATSPL" || c.name == "DATUM" ||
          c.name == "POHOZPUPLA" || c.name == "PREDMET1" || c.name == "PREDMET2" || c.name == "DIC" ||
          c.name == "SAZBA" || c.kind == Kind::Amount)
        grouped.push_back(fieldOf(c, 12));
    db::Table& fopo = freshTable(s, "FOPO", grouped);

    // Block "A" and its accounts.
    std::string block, receivable, revenue;
    {
      // When no block begins with "A", the three texts stay empty and the transfer rows get a
      // blank block and blank accounts.
      db::Table& bloky = data::firmTable(s, "bloky");
      db::KeepPlace keep(bloky);
      keep.whole();
      const int b = bloky.field("blok");
      if (bloky.locate([b](const db::Row& r) { return trimmed(r.text(b)).starts_with("A"); })) {
        block = trimmed(bloky.text("blok"));
        receivable = trimmed(bloky.text("pohimp"));
        revenue = trimmed(bloky.text("vynimp"));
      }
    }
    // Closed first, because it is opened again exclusively for the emptying below. After that the
    // table holds only the invoices of this text.
    if (s.data().isOpen("odfapr")) s.data().close("odfapr");
    const data::TableSpec* spec = data::Catalogue::instance().find("odfapr");
    if (!fs::exists(data::tableFile(*spec, s.firmFolder()))) data::createTable(*spec, s.firmFolder(), &s.clock());
    db::OpenMode mode;
    mode.exclusive = true;
    mode.buffered = true;
    db::Table& transfer = s.data().open(data::tableFile(*spec, s.firmFolder()), "odfapr", mode);
    transfer.zap();
    for (const auto& [key, inv] : invoices) {
      fopo.appendBlank();
      for (const auto& [f, value] : inv.first) fopo.set(f, value);
      fopo.set("dandph23", inv.vat);
      fopo.set("mencastka", inv.currency);
      fopo.set("castka23", inv.base);
      transfer.appendBlank();
      // Only the short number fits the book's numbering; the full one is kept in `ciszak`.
      transfer.set("porci", Decimal(pohodaInvoiceNumber(key)));
      setText(transfer, "vars", trimmed(inv.first.at("vars").text()));
      transfer.set("datum", inv.first.at("datum"));
      transfer.set("datvy", inv.first.at("datum"));
      transfer.set("datspl", inv.first.at("datspl"));
      setText(transfer, "zpupla", "U");
      setText(transfer, "predmet",
              trimmed(inv.first.at("predmet1").text()) + ", " + trimmed(inv.first.at("predmet2").text()));
      setText(transfer, "dic", trimmed(inv.first.at("dic").text()));
      setText(transfer, "ciszak", key);
      transfer.set("castka23", inv.base);
      transfer.set("dandph23", inv.vat);
      transfer.set("mencastka", inv.currency);
      setText(transfer, "blok", block);
      setText(transfer, "md", receivable);
      setText(transfer, "dal", revenue);
      ++out.invoices;
    }
    // The transfer table is committed only if FOPO was. The throw leads to the handler below, so a
    // failed write ends in a message like other table errors.
    if (!fopo.commit().ok || !transfer.commit().ok)
      throw db::DbError(db::ErrorKind::Io, "ODFAPR", "Převodní tabulku nelze zapsat");
  } catch (const db::DbError& e) {
    out.message = showAndReturn(s, "Fakturu z textu nelze převzít: " + std::string(e.what()));
    return out;
  }
  // Reached only after both commits, so `read` stays false on each earlier return, even if
  // `invoices` has already been counted up. A text with headings alone also ends here, with no
  // invoices and an empty transfer table.
  out.read = true;
  return out;
}

}  // namespace obr::exchange
