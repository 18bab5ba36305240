#include "vat/records_lists.h"

#include <algorithm>
#include <functional>

#include "runtime/text.h"

namespace obr::vat {

namespace {

using db::FieldDef;
using db::FieldType;
using db::Value;

struct Column {
  FieldDef def;
  std::function<Value(const VatDocument&)> value;
};

constexpr FieldType C = FieldType::Character, N = FieldType::Numeric, D = FieldType::Date, L = FieldType::Logical;

// Sums of amounts are one digit wider than the amounts of the books.
Column money(const char* name, std::function<Decimal(const VatDocument&)> f) {
  return {{name, N, 14, 2}, [f](const VatDocument& d) { return Value(f(d)); }};
}
Column text(const char* name, int width, std::string VatDocument::*field) {
  return {{name, C, width}, [field](const VatDocument& d) { return Value(d.*field); }};
}
Column date(const char* name, Date VatDocument::*field) {
  return {{name, D}, [field](const VatDocument& d) { return Value(d.*field); }};
}
Column amount(const char* name, Decimal VatDocument::*field) {
  return money(name, [field](const VatDocument& d) { return d.*field; });
}
Column blok() { return text("blok", 2, &VatDocument::blok); }
Column porci() { return {{"porci", N, 6}, [](const VatDocument& d) { return Value(d.porci); }}; }
Column predmet() { return text("predmet", 30, &VatDocument::predmet); }
Column stredisko() { return text("stredisko", 4, &VatDocument::stredisko); }
Column kind() { return {{"dphrozli", C, 3}, [](const VatDocument& d) { return Value(d.kind); }}; }
Column kratit() { return {{"kratit", L}, [](const VatDocument& d) { return Value(d.kratit); }}; }
Column zpupla() {
  return {{"zpupla", C, 8}, [](const VatDocument& d) {
            return Value(std::string(text::trim(d.zpupla) == "U" ? "Faktura" : "Hotovost"));
          }};
}

std::vector<Column> columns(RecordsList list) {
  using V = const VatDocument&;
  switch (list) {
    case RecordsList::DomesticInput:
      return {blok(), porci(), text("evidcislo", 60, &VatDocument::evidcislo), date("datum", &VatDocument::datum),
              text("dic", 12, &VatDocument::dic), predmet(),
              money("celkem",
                    [](V d) {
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
      return {blok(), porci(), predmet(), amount("castka", &VatDocument::evcastjcd),
              amount("celkem", &VatDocument::castka), date("datum", &VatDocument::datjcd),
              date("datvy", &VatDocument::datvy), kind(),
              money("cenadph", [](V d) { return d.dandph23 + d.dandph5 + d.dandphn; }),
              amount("castka5", &VatDocument::castka5), amount("dandph5", &VatDocument::dandph5),
              amount("castka23", &VatDocument::castka23), amount("dandph23", &VatDocument::dandph23),
              amount("castkan", &VatDocument::castkan), amount("dandphn", &VatDocument::dandphn), stredisko(),
              zpupla()};
    case RecordsList::EuInput:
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
      return {blok(), porci(), predmet(),
              money("celkem", [](V d) { return d.castka + d.castka5 + d.castka23 + d.castkan; }),
              date("datvy", &VatDocument::datvy), kind(),
              money("cenadph", [](V d) { return d.danjcd23 + d.danjcd5; }), amount("castka", &VatDocument::castka),
              amount("dandph23", &VatDocument::danjcd23), amount("castka5", &VatDocument::castka5),
              amount("castka23", &VatDocument::castka23), amount("castkan", &VatDocument::castkan),
              amount("dandphn", &VatDocument::dandphn), amount("dandph5", &VatDocument::danjcd5),
              date("datum", &VatDocument::datum), stredisko(), zpupla()};
  }
  return {};
}

const RecordsListInfo& info(RecordsList list) {
  for (const RecordsListInfo& i : kRecordsLists)
    if (i.list == list) return i;
  return kRecordsLists[0];
}

}  // namespace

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

db::Table& buildRecordsList(Session& s, RecordsList list, const std::vector<VatDocument>& book,
                            const std::filesystem::path& folder) {
  const RecordsListInfo& i = info(list);
  const std::vector<Column> cols = columns(list);
  std::vector<FieldDef> defs;
  for (const Column& c : cols) defs.push_back(c.def);

  std::vector<const VatDocument*> rows;
  for (const VatDocument& d : book)
    if (belongsTo(list, d)) rows.push_back(&d);
  std::stable_sort(rows.begin(), rows.end(), [](const VatDocument* a, const VatDocument* b) {
    if (a->blok != b->blok) return a->blok < b->blok;
    return a->porci < b->porci;
  });

  s.data().close(i.alias);
  db::Table& t = s.data().workTable(folder, i.alias, defs);
  // Held and written in one go.
  t.setBuffered(true);
  for (const VatDocument* d : rows) {
    t.appendBlank();
    for (std::size_t c = 0; c < cols.size(); ++c) t.set(static_cast<int>(c), cols[c].value(*d));
  }
  db::CommitResult r = t.commit();
  if (!r) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  t.setBuffered(false);
  t.goTop();
  s.values().set(i.alias, t.fileName());
  return t;
}

std::size_t incompleteDomesticInput(db::Table& list) {
  std::size_t n = 0;
  const int evid = list.field("evidcislo"), dic = list.field("dic"), celkem = list.field("celkem");
  for (bool ok = list.goTop(); ok; ok = list.skip(1)) {
    const db::Row r = list.row();
    const bool missing = text::trim(r.raw(evid)).empty() || text::trim(r.raw(dic)).empty();
    if (missing && r.number(celkem) > Decimal(10000)) ++n;
  }
  list.goTop();
  return n;
}

}  // namespace obr::vat
