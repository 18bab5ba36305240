/*
 * Sorts VAT documents into seven section tables and adds up their bases in eight totals. The
 * constructor replaces the tables and opens them, add() stores a document in each table whose book
 * and rule accept it, and finish() writes out the rows and publishes the totals as shared values.
 * The calls must come in that order. inSection() is the default rule, and columns() says what a
 * stored row holds.
 */
#include "vat/control_statement.h"

#include <filesystem>
#include <functional>
#include <map>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/image_writer.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::vat {

namespace {

using db::Value;

// A.4 / B.2: blank kind, a VAT id, and over the limit or forced into the section.
bool overLimitSection(const VatDocument& d, const char* forced) {
  if (!d.blankKind() || text::trim(d.dic).empty()) return false;
  // The limit itself is not over it: bases of 8000 with 2000 of tax give 10000 and stay out,
  // 10000.01 goes in. The mark only adds documents; one over the limit is in whatever its `kamkh`.
  return limitValue(d) > kControlLimit || d.kamkh == forced;
}

// A.5 / B.3: the other blank-kind documents without a mark of a section, and
// those without a VAT id whatever their mark (a mark cannot put them in A.4 / B.2).
bool otherSection(const VatDocument& d, const char* forced) {
  // Rejecting what overLimitSection() accepts keeps the two sections from overlapping, as long as
  // both get the same `forced`.
  if (!d.blankKind() || overLimitSection(d, forced)) return false;
  return d.kamkh.empty() || text::trim(d.dic).empty();
}

// A column's value; a text the document holds is stored as it is.
struct Filler {
  std::function<Value(const VatDocument&)> value;
  std::string VatDocument::*text = nullptr;
  Filler() = default;
  template <typename F>
  Filler(F f) : value(std::move(f)) {}  // NOLINT: any function of a document
  // Being no template, this constructor wins for a text member and sets `text`. The template would
  // take the pointer too, but leave `text` null, and add() would go through a Value.
  Filler(std::string VatDocument::*field)  // NOLINT
      : value([field](const VatDocument& d) { return Value(d.*field); }), text(field) {}
};

// What each column of a section holds; columns not named stay blank.
std::map<std::string, Filler> columns(Section s) {
  auto f = [](std::string VatDocument::*field) { return Filler(field); };
  auto n = [](Decimal VatDocument::*field) { return [field](const VatDocument& d) { return Value(d.*field); }; };
  // The lambda keeps the pointer, not a copy of the characters, so `c` must outlive the table, as
  // string literals do.
  auto constant = [](const char* c) { return [c](const VatDocument&) { return Value(c); }; };
  const Filler kind = f(&VatDocument::kind);
  const Filler evid = f(&VatDocument::evidcislo), dic = f(&VatDocument::dic);
  const Filler datkh = [](const VatDocument& d) { return Value(d.datkh); };
  const Filler bases = [](const VatDocument& d) { return Value(d.castka23 + d.castka5 + d.castkan); };
  std::map<std::string, Filler> taxed = {{"zakl_dane1", n(&VatDocument::castka23)},
                                         {"zakl_dane2", n(&VatDocument::castka5)},
                                         {"zakl_dane3", n(&VatDocument::castkan)}};
  // `own` selects the tax members: the `jcd` ones for A.2 and B.1, the `dandph` ones for A.4, A.5,
  // B.2 and B.3.
  auto withTaxes = [&taxed](bool own) {
    std::map<std::string, Filler> m = taxed;
    m["dan1"] = [own](const VatDocument& d) { return Value(own ? d.cast23jcd : d.dandph23); };
    m["dan2"] = [own](const VatDocument& d) { return Value(own ? d.cast5jcd : d.dandph5); };
    m["dan3"] = [own](const VatDocument& d) { return Value(own ? d.castnjcd : d.dandphn); };
    return m;
  };
  const Filler partner = n(&VatDocument::dodal);
  std::map<std::string, Filler> m;
  switch (s) {
    case Section::A1:
      m = {{"c_evid_dd", evid}, {"dic_odb", dic}, {"duzp", datkh}, {"kod", f(&VatDocument::dphroz3)},
           {"zakl_dane1", bases}};
      break;
    case Section::A2:
      m = withTaxes(true);
      m.insert({{"dphrozli", kind}, {"c_evid_dd", evid}, {"dppd", datkh}, {"k_stat", f(&VatDocument::kstatu)},
                {"vatid_dod", dic}});
      break;
    case Section::A4:
    case Section::A5:
      m = withTaxes(false);
      m.insert({{"dphrozli", kind}, {"c_evid_dd", evid}, {"dppd", datkh}, {"dic_odb", dic}, {"dodal", partner}});
      if (s == Section::A4) m.insert({{"kod_rezim", constant("0")}, {"zdph_44", constant("N")}});
      break;
    case Section::B1:
      m = withTaxes(true);
      m.insert({{"c_evid_dd", evid}, {"dic_dod", dic}, {"duzp", datkh}, {"kod", f(&VatDocument::dphroz3)},
                {"pomer", constant("N")}, {"zdph_44", constant("N")}});
      break;
    case Section::B2:
    case Section::B3:
      m = withTaxes(false);
      m.insert({{"dphrozli", kind}, {"c_evid_dd", evid}, {"dppd", datkh}, {"dic_dod", dic}, {"dodal", partner}});
      if (s == Section::B2) m.insert({{"pomer", constant("N")}, {"zdph_44", constant("N")}});
      break;
  }
  return m;
}

}  // namespace

// The sign is dropped after adding: -9000 with -1890 of tax counts 10890, as the positive document
// would, while bases of 12000 and -5000 offset each other and count 7000.
Decimal limitValue(const VatDocument& d) {
  return (d.castka5 + d.castkan + d.castka23 + d.dandph5 + d.dandphn + d.dandph23).abs();
}

// The book is not looked at here; add() matches it before asking the rule.
bool inSection(Section s, const VatDocument& d) {
  if (!d.inPeriod) return false;
  switch (s) {
    case Section::A1: return d.kind == "428";
    case Section::A2: return d.kind == "320" || d.kind == "330" || d.kind == "365" || d.kind == "350";
    case Section::A4: return overLimitSection(d, "A4");
    case Section::A5: return otherSection(d, "A4");
    case Section::B1: return d.kind == "368";
    case Section::B2: return overLimitSection(d, "B2");
    case Section::B3: return otherSection(d, "B2");
  }
  return false;
}

// controlStatementFiling() reads the totals back by these names, so a name changed here must
// change there too.
void SectionTotals::publish(SharedValues& v) const {
  v.set("pln_rez_pren", pln_rez_pren);
  v.set("celk_zd_a2", celk_zd_a2);
  v.set("c_obrat23", c_obrat23);
  v.set("c_obrat5", c_obrat5);
  v.set("rez_pren23", rez_pren23);
  v.set("rez_pren5", rez_pren5);
  v.set("pln23", pln23);
  v.set("pln5", pln5);
}

// One section's open table and its row writer. Field numbers are looked up once, in the
// constructor, so that add() need not search by name for each row.
struct ControlStatementWriter::Table {
  const SectionInfo& info;
  db::Table& table;
  std::vector<std::pair<int, Filler>> columns;
  db::ImageWriter rows;
  Table(const SectionInfo& i, db::Table& t) : info(i), table(t), rows(t) {
    for (const auto& [name, f] : ::obr::vat::columns(i.section)) columns.emplace_back(t.field(name), f);
  }
};

namespace {

const data::TableSpec& sectionLayout(const SectionInfo& info) {
  const data::TableSpec* layout = data::Catalogue::instance().find(info.table);
  if (!layout) throw db::DbError(db::ErrorKind::Usage, info.table, "Tabulka není v katalogu");
  return *layout;
}

// The table made anew from its layout and opened shared under its alias.
db::Table& replaceSection(Session& s, const data::TableSpec& layout) {
  const std::filesystem::path folder = s.firmFolder();
  const std::filesystem::path file = data::tableFile(layout, folder);
  std::error_code ec;
  // The old file must go first: createTable() does nothing when the table exists, and its former
  // rows would stay.
  std::filesystem::remove(file, ec);
  if (ec && std::filesystem::exists(file))
    throw db::DbError(db::ErrorKind::InUse, file.string(), "Tabulku nelze nahradit", ec.value());
  data::createTable(layout, folder, &s.clock());
  return s.data().open(data::tableFile(layout, folder), layout.alias, db::OpenMode{.buffered = true});
}

}  // namespace

ControlStatementWriter::ControlStatementWriter(Session& s, SectionRule rule, Replacement replacement)
    : s_(s), rule_(rule) {
  const std::filesystem::path folder = s.firmFolder();
  // The session's own openings are closed before any exclusive opening or removal. A section
  // without a layout throws here, before a table is replaced.
  for (const SectionInfo& info : kSections) s.data().close(sectionLayout(info).alias);
  // Held here until each is replaced: another user's opening refuses the
  // first taking, before any table is touched.
  db::Workspace taken(s.data().options());
  if (replacement == Replacement::AllTakenFirst) {
    for (const SectionInfo& info : kSections) {
      const data::TableSpec& layout = sectionLayout(info);
      data::createTable(layout, folder, &s.clock());  // nothing when it exists
      taken.open(data::tableFile(layout, folder), layout.alias, db::OpenMode{.exclusive = true});
    }
  }
  // Each table is released just before its own replacement, while the later ones stay held. With
  // OneByOne nothing is held, so a failure at KHA4 leaves KHA1 and KHA2 already replaced and
  // empty.
  for (const SectionInfo& info : kSections) {
    const data::TableSpec& layout = sectionLayout(info);
    taken.close(layout.alias);
    tables_.push_back(std::make_unique<Table>(info, replaceSection(s, layout)));
  }
}

// Defined here because unique_ptr needs the complete Table to delete it, and the header only
// declares that type.
ControlStatementWriter::~ControlStatementWriter() = default;

void ControlStatementWriter::add(Book book, const VatDocument& d) {
  // Tested apart from the rule, since a rule given by the caller need not look at the period.
  if (!d.inPeriod) return;
  for (const std::unique_ptr<Table>& t : tables_) {
    if (t->info.book != book || !rule_(t->info.section, d)) continue;
    t->rows.add();
    for (const auto& [field, f] : t->columns) {
      if (f.text)
        t->rows.setString(field, d.*f.text);
      else
        t->rows.set(field, f.value(d));
    }
    // Totals take bases without tax, the last two together: 1000, 200 and 50 in A.4 add 1000 to
    // c_obrat23 and 250 to c_obrat5.
    const Decimal basic = d.castka23, reduced = d.castka5 + d.castkan;
    switch (t->info.section) {
      case Section::A1: totals_.pln_rez_pren += basic + reduced; break;
      case Section::A2: totals_.celk_zd_a2 += basic + reduced; break;
      case Section::A4:
      case Section::A5:
        totals_.c_obrat23 += basic;
        totals_.c_obrat5 += reduced;
        break;
      case Section::B1:
        totals_.rez_pren23 += basic;
        totals_.rez_pren5 += reduced;
        break;
      case Section::B2:
      case Section::B3:
        totals_.pln23 += basic;
        totals_.pln5 += reduced;
        break;
    }
  }
}

// Publishing comes last, so an exception while a table is being finished leaves the shared values
// as they were. The destructor publishes nothing; without this call they keep their former totals.
SectionTotals ControlStatementWriter::finish() {
  for (const std::unique_ptr<Table>& t : tables_) {
    t->rows.finish();
    t->table.goTop();
  }
  totals_.publish(s_.values());
  return totals_;
}

// Each section belongs to one book, so the order of the two loops does not matter; the order
// within a vector becomes the row order.
SectionTotals buildControlStatement(Session& s, const std::vector<VatDocument>& received,
                                    const std::vector<VatDocument>& issued) {
  ControlStatementWriter w(s);
  for (const VatDocument& d : received) w.add(Book::Received, d);
  for (const VatDocument& d : issued) w.add(Book::Issued, d);
  return w.finish();
}

}  // namespace obr::vat
