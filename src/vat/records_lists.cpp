/*
 * Writes the VAT records lists, each a work table with one row per document. listColumns()
 * describes a list as columns that pair a field definition with a way to read its value from a
 * document, and RecordsListWriter makes the table from these, adds the documents that belong and
 * finally sorts the rows. The order of the columns is the order of the fields, which the writer
 * relies on when it stores values by index. buildRecordsList() runs the whole sequence over
 * documents already in memory, and incompleteDomesticInput() checks a finished list.
 */
#include "vat/records_lists.h"

#include <algorithm>
#include <functional>

#include "runtime/text.h"

namespace obr::vat {

namespace list_columns {

using db::FieldType;
using db::Value;
using Column = ListColumn;

constexpr FieldType C = FieldType::Character, N = FieldType::Numeric, D = FieldType::Date, L = FieldType::Logical;

// The function is captured by copy because the column outlives this call.
Column money(const char* name, std::function<Decimal(const VatDocument&)> f) {
  return {{name, N, 14, 2}, [f](const VatDocument& d) { return Value(f(d)); }};
}
// Passes the member pointer a second time as the column's text member, which lets add() store the
// string directly without building a Value.
Column text(const char* name, int width, std::string VatDocument::*field) {
  return {{name, C, width}, [field](const VatDocument& d) { return Value(d.*field); }, field};
}
Column date(const char* name, Date VatDocument::*field) {
  return {{name, D}, [field](const VatDocument& d) { return Value(d.*field); }};
}
// Built on money(), so a plain amount and a computed sum have the same field width and decimals.
Column amount(const char* name, Decimal VatDocument::*field) {
  return money(name, [field](const VatDocument& d) { return d.*field; });
}
Column blok() { return text("blok", 2, &VatDocument::blok); }
Column porci() { return {{"porci", N, 6}, [](const VatDocument& d) { return Value(d.porci); }}; }
Column predmet() { return text("predmet", 30, &VatDocument::predmet); }
Column stredisko() { return text("stredisko", 4, &VatDocument::stredisko); }
Column kind() { return text("dphrozli", 3, &VatDocument::kind); }
Column kratit() { return {{"kratit", L}, [](const VatDocument& d) { return Value(d.kratit); }}; }
// Only "U" counts as an invoice; every other value, a blank one included, gives "Hotovost", which
// fills the eight characters exactly.
Column zpupla() {
  return {{"zpupla", C, 8}, [](const VatDocument& d) {
            return Value(std::string(text::trim(d.zpupla) == "U" ? "Faktura" : "Hotovost"));
          }};
}

}  // namespace list_columns

namespace {

using db::FieldDef;
using Column = ListColumn;
using namespace list_columns;

}  // namespace

// The same column name can hold different members in different lists, so a change for one list
// must not be carried over to the others unchecked.
std::vector<ListColumn> listColumns(RecordsList list) {
  using V = const VatDocument&;
  switch (list) {
    case RecordsList::DomesticInput:
      // incompleteDomesticInput() looks up evidcislo, dic and celkem by name in this list, so
      // these columns must keep their names.
      return {blok(), porci(), text("evidcislo", 60, &VatDocument::evidcislo), date("datum", &VatDocument::datum),
              text("dic", 12, &VatDocument::dic), predmet(),
              money("celkem",
                    [](V d) {
                      // Equals castka, castka23, castka5 and castkan plus the cenadph column. The
                      // tax columns join two members each: dandph5 of 10 and cast5jcd of 5 are
                      // shown as 15.
                      return d.castka + d.castka23 + d.castka5 + d.castkan + d.dandph23 + d.dandph5 + d.dandphn +
                             d.cast23jcd + d.cast5jcd + d.castnjcd;
                    }),
              money("cenadph",
                    [](V d) { return d.dandph23 + d.dandph5 + d.dandphn + d.cast23jcd + d.cast5jcd + d.castnjcd; }),
              amount("castka", &VatDocument::castka), amount("castka5", &VatDocument::castka5),
              amount("castkan", &VatDocument::castkan), money("dandph5", [](V d) { return d.dandph5 + d.cast5jcd; }),
              money("dandphn", [](V d) { return d.dandphn + d.castnjcd; }),
              amount("castka23", &VatDocument::castka23),
              money("dandph23", [](V d) { return d.dandph23 + d.cast23jcd; }), date("datvy", &VatDocument::datvy),
              stredisko(), zpupla(), kind(), kratit()};
    case RecordsList::DomesticOutput:
      // The tax here is dandph23, dandph5 and dandphn alone; the jcd members that the input list
      // adds play no part.
      return {blok(), porci(), predmet(),
              money("celkem",
                    [](V d) {
                      return d.castka + d.castka23 + d.castka5 + d.castkan + d.dandph23 + d.dandph5 + d.dandphn;
                    }),
              date("datvy", &VatDocument::datvy), money("cenadph", [](V d) { return d.dandph23 + d.dandph5 + d.dandphn; }),
              amount("castka", &VatDocument::castka), amount("castka5", &VatDocument::castka5),
              amount("dandph5", &VatDocument::dandph5), amount("castka23", &VatDocument::castka23),
              amount("dandph23", &VatDocument::dandph23), amount("castkan", &VatDocument::castkan),
              amount("dandphn", &VatDocument::dandphn), date("datum", &VatDocument::datum), kind(), stredisko(),
              zpupla()};
    case RecordsList::ThirdInput:
      return {blok(), porci(), predmet(),
              money("celkem",
                    [](V d) {
                      // Besides the bases and taxes this takes in dclo and the castjcd23z and
                      // castjcd5z parts. Those two are also added to the castka23 and castka5
                      // columns, so the total still matches the columns shown.
                      return d.castka + d.castka23 + d.castka5 + d.cast23jcd + d.cast5jcd + d.castjcd23z +
                             d.castjcd5z + d.dandph23 + d.dandph5 + d.dclo + d.castkan + d.dandphn + d.castnjcd;
                    }),
              date("datvy", &VatDocument::datvy), kind(),
              money("cenadph",
                    [](V d) { return d.cast23jcd + d.cast5jcd + d.dandph23 + d.dandph5 + d.castnjcd + d.dandphn; }),
              amount("castka", &VatDocument::castka), money("castka5", [](V d) { return d.castjcd5z + d.castka5; }),
              money("dandph5", [](V d) { return d.cast5jcd + d.dandph5; }), amount("castkan", &VatDocument::castkan),
              money("dandphn", [](V d) { return d.castnjcd + d.dandphn; }),
              money("castka23", [](V d) { return d.castjcd23z + d.castka23; }),
              money("dandph23", [](V d) { return d.cast23jcd + d.dandph23; }), date("datum", &VatDocument::datum),
              amount("dclo", &VatDocument::dclo), kratit(), stredisko(), zpupla()};
    case RecordsList::ThirdOutput:
      // Three columns hold members of other names: castka shows evcastjcd, celkem shows castka and
      // datum shows datjcd. The total is therefore read from the document, not summed.
      return {blok(), porci(), predmet(), amount("castka", &VatDocument::evcastjcd),
              amount("celkem", &VatDocument::castka), date("datum", &VatDocument::datjcd),
              date("datvy", &VatDocument::datvy), kind(),
              money("cenadph", [](V d) { return d.dandph23 + d.dandph5 + d.dandphn; }),
              amount("castka5", &VatDocument::castka5), amount("dandph5", &VatDocument::dandph5),
              amount("castka23", &VatDocument::castka23), amount("dandph23", &VatDocument::dandph23),
              amount("castkan", &VatDocument::castkan), amount("dandphn", &VatDocument::dandphn), stredisko(),
              zpupla()};
    case RecordsList::EuInput:
      // The tax columns are filled from the cast23jcd, cast5jcd and castnjcd members, not from
      // dandph23, dandph5 and dandphn. The total adds the bases, these three and dclo.
      return {blok(), porci(), predmet(),
              money("celkem",
                    [](V d) {
                      return d.castka + d.castka23 + d.castka5 + d.castkan + d.cast23jcd + d.cast5jcd + d.castnjcd +
                             d.dclo;
                    }),
              date("datvy", &VatDocument::datvy), kind(), kratit(),
              money("cenadph", [](V d) { return d.cast23jcd + d.cast5jcd + d.castnjcd; }),
              amount("castka", &VatDocument::castka), amount("castka5", &VatDocument::castka5),
              amount("dandph5", &VatDocument::cast5jcd), amount("dandph23", &VatDocument::cast23jcd),
              amount("castka23", &VatDocument::castka23), amount("castkan", &VatDocument::castkan),
              amount("dandphn", &VatDocument::castnjcd), date("datum", &VatDocument::datum),
              amount("dclo", &VatDocument::dclo), stredisko(), zpupla()};
    case RecordsList::EuOutput:
      // The total is the four bases without any tax. The dandph23 and dandph5 columns show
      // danjcd23 and danjcd5, the two members that cenadph adds up.
      return {blok(), porci(), predmet(),
              money("celkem", [](V d) { return d.castka + d.castka5 + d.castka23 + d.castkan; }),
              date("datvy", &VatDocument::datvy), kind(),
              money("cenadph", [](V d) { return d.danjcd23 + d.danjcd5; }), amount("castka", &VatDocument::castka),
              amount("dandph23", &VatDocument::danjcd23), amount("castka5", &VatDocument::castka5),
              amount("castka23", &VatDocument::castka23), amount("castkan", &VatDocument::castkan),
              amount("dandphn", &VatDocument::dandphn), amount("dandph5", &VatDocument::danjcd5),
              date("datum", &VatDocument::datum), stredisko(), zpupla()};
  }
  // Reached only by a value outside the enumeration, since each list returns from its own case.
  return {};
}

namespace {

// Returns a reference into the constant table, so it stays valid; a list that is not found there
// gets the first entry.
const RecordsListInfo& info(RecordsList list) {
  for (const RecordsListInfo& i : kRecordsLists)
    if (i.list == list) return i;
  return kRecordsLists[0];
}

}  // namespace

// Input and output lists share a flag, so the direction is not checked here: the caller has to
// supply documents from the right book, the one named in kRecordsLists.
bool belongsTo(RecordsList list, const VatDocument& d) {
  switch (list) {
    case RecordsList::DomesticInput:
    case RecordsList::DomesticOutput: return d.domestic;
    case RecordsList::ThirdInput:
    case RecordsList::ThirdOutput: return d.third;
    case RecordsList::EuInput:
    case RecordsList::EuOutput: return d.eu;
  }
  return false;
}

// The list is captured by value because the membership test is stored and outlives the
// constructor's argument.
RecordsListWriter::RecordsListWriter(Session& s, RecordsList list, const std::filesystem::path& folder)
    : RecordsListWriter(s, list, listColumns(list), [list](const VatDocument& d) { return belongsTo(list, d); }, folder) {}

RecordsListWriter::RecordsListWriter(Session& s, RecordsList list, std::vector<Column> columns, Membership belongs,
                                     const std::filesystem::path& folder)
    : s_(s), list_(list), folder_(folder), columns_(std::move(columns)), belongs_(std::move(belongs)) {
  std::vector<FieldDef> defs;
  // Read from columns_, since the parameter was moved from in the initializer list.
  for (const Column& c : columns_) defs.push_back(c.def);
  const RecordsListInfo& i = info(list);
  // The alias has to be free before a new table is opened under it.
  s.data().close(i.alias);
  table_ = &s.data().workTable(folder, i.alias, defs);
  table_->setBuffered(false);
  rows_ = std::make_unique<db::ImageWriter>(*table_);
}

// Does not call finish(), so a writer dropped early publishes no file name and leaves the rows in
// the order they came.
RecordsListWriter::~RecordsListWriter() = default;

// Must not be called after finish(). Documents that do not belong are passed over before a key is
// kept, so keys_ holds one entry per stored row and entry n describes record n + 1.
void RecordsListWriter::add(const VatDocument& d) {
  if (!belongs_(d)) return;
  // Comparing with the previous key alone is enough to detect disorder: numbers 3, 5, 4 within one
  // block clear ordered_ at the 4, and nothing sets it again. Blocks compare as text, numbers by
  // value.
  if (!keys_.empty()) {
    const Key& last = keys_.back();
    if (d.blok < last.blok || (d.blok == last.blok && d.porci < last.porci)) ordered_ = false;
  }
  keys_.push_back({d.blok, d.porci});
  rows_->add();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const Column& col = columns_[c];
    if (col.text)
      rows_->setString(static_cast<int>(c), d.*col.text);
    else
      rows_->set(static_cast<int>(c), col.value(d));
  }
}

// Call it once, after the last add(): it drops keys_, on which the sorting depends. The returned
// table is the one opened by the constructor, even when the rows were rearranged.
db::Table& RecordsListWriter::finish() {
  // Has to come first, because the sorting below reads the records back from the table.
  rows_->finish();
  db::Table& t = *table_;
  if (!ordered_) {
    // The rows copied in the order of block and number (documents of one
    // block and number in the order they were read) into a scratch table,
    // and back into the emptied list, a batch at a time.
    std::vector<std::uint32_t> order(keys_.size());
    // Sorts positions instead of records. Numbers 5, 3, 4 within one block give the order 1, 2, 0,
    // so records 2, 3 and 1 are copied in turn.
    for (std::uint32_t n = 0; n < order.size(); ++n) order[n] = n;
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
      const Key &x = keys_[a], &y = keys_[b];
      if (x.blok != y.blok) return x.blok < y.blok;
      return x.porci < y.porci;
    });
    std::vector<FieldDef> defs;
    // The scratch table gets the same definitions as the list, so that record images fit both and
    // can be copied as bytes.
    for (const Column& c : columns_) defs.push_back(c.def);
    const std::string scratchAlias = std::string(info(list_).alias) + "_poradi";
    s_.data().close(scratchAlias);
    db::Table& scratch = s_.data().workTable(folder_, scratchAlias, defs);
    const auto length = static_cast<std::size_t>(t.structure().recordLength());
    constexpr std::size_t kBatch = 8192;
    std::string batch;
    batch.reserve(kBatch * length);
    // Collects images until the batch is full and then appends them at once; the append after the
    // loop writes the remainder. With 10000 rows that is one batch of 8192 and one of 1808. Both
    // passes share the buffer, so it must be left empty.
    auto copy = [&](db::Table& from, db::Table& to, auto&& recordAt, std::size_t count) {
      for (std::size_t n = 0; n < count; ++n) {
        batch.append(from.storage().record(recordAt(n)), length);
        if (batch.size() >= kBatch * length) {
          to.appendImages(batch);
          batch.clear();
        }
      }
      to.appendImages(batch);
      batch.clear();
    };
    copy(t, scratch, [&order](std::size_t n) { return order[n] + 1; }, order.size());
    // Only now may the list be emptied, since the scratch table holds all its rows; until the copy
    // back is done it is their only place.
    t.zap();
    // The scratch rows are already sorted, so this pass takes them straight from record 1 on.
    copy(scratch, t, [](std::size_t n) { return static_cast<std::uint32_t>(n + 1); }, order.size());
    s_.data().close(scratchAlias);
  }
  keys_.clear();
  // clear() alone keeps the memory reserved; this asks for it to be released.
  keys_.shrink_to_fit();
  t.goTop();
  const RecordsListInfo& i = info(list_);
  // Published last, so whoever finds the file name there gets a list that is complete and in
  // order.
  s_.values().set(i.alias, t.fileName());
  return t;
}

// The book may come in any order, because finish() sorts if needed. The table belongs to the
// session's data and not to the local writer, so the reference outlives this function.
db::Table& buildRecordsList(Session& s, RecordsList list, const std::vector<VatDocument>& book,
                            const std::filesystem::path& folder) {
  RecordsListWriter w(s, list, folder);
  for (const VatDocument& d : book) w.add(d);
  return w.finish();
}

// Moves the table's position and leaves it on the first row, not where the caller had it.
std::size_t incompleteDomesticInput(db::Table& list) {
  std::size_t n = 0;
  const int evid = list.field("evidcislo"), dic = list.field("dic"), celkem = list.field("celkem");
  for (bool ok = list.goTop(); ok; ok = list.skip(1)) {
    const db::Row r = list.row();
    const bool missing = text::trim(r.raw(evid)).empty() || text::trim(r.raw(dic)).empty();
    // A row lacking both values counts once. The limit itself is not over it: a celkem of 10000 is
    // passed over and 10000.01 is counted, with tax included in the sum.
    if (missing && r.number(celkem) > Decimal(10000)) ++n;
  }
  list.goTop();
  return n;
}

}  // namespace obr::vat
