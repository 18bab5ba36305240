#include "transfer/year_tables.h"

#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/text.h"

namespace obr::transfer {

const data::TableSpec& catalogued(std::string_view name) {
  const data::TableSpec* t = data::Catalogue::instance().find(name);
  if (!t) throw db::DbError(db::ErrorKind::Usage, std::string(name), "tabulka není v katalogu");
  return *t;
}

YearTable::YearTable(Session& s, std::string_view name, const std::filesystem::path& folder, std::string alias,
                     Use use)
    : ws_(s.data()), keep_(s.data()), alias_(std::move(alias)) {
  db::OpenMode mode;
  mode.exclusive = use == Use::Exclusive;
  mode.readOnly = use == Use::Read;
  mode.buffered = use != Use::Read;
  table_ = &ws_.open(data::tableFile(catalogued(name), folder), alias_, mode);
  table_->setOrder("");
}

YearTable::~YearTable() {
  if (ws_.isOpen(alias_)) ws_.close(alias_);
}

void YearTable::store() {
  const db::CommitResult r = table_->commit();
  if (!r.ok) {
    table_->revert();
    throw db::DbError(r.error, table_->fileName(), r.message, r.sysErrno);
  }
}

void copyRowByName(const db::Table& from, db::Table& to) {
  const db::Structure& src = from.structure();
  const db::Structure& dst = to.structure();
  for (int i = 0; i < dst.fieldCount(); ++i) {
    const db::Field& f = dst.field(i);
    if (f.system || db::fieldKey(f.name) == "RECID") continue;
    const int j = src.indexOf(f.name);
    if (j < 0 || src.field(j).system) continue;
    const db::FieldType type = src.field(j).type;
    const bool memo = type == db::FieldType::Memo || type == db::FieldType::General;
    const db::Value v = memo ? db::Value(from.memo(src.field(j).name)) : from.get(j);
    try {
      to.set(i, v);
    } catch (const db::DbError& e) {
      if (e.kind() != db::ErrorKind::BadValue) throw;
      if (v.isText()) to.set(i, db::Value(text::padRight(v.text(), static_cast<std::size_t>(f.width))));
    }
  }
}

}  // namespace obr::transfer
