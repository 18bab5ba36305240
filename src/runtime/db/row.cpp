/*
 * Decodes single fields of one record image on demand. Plain fields come straight from the image
 * bytes, while a memo field holds only a block number there, so its content is fetched through the
 * storage.
 */
#include "runtime/db/row.h"

#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"

namespace obr::db {

Value Row::get(int field) const {
  const Field& f = s_->field(field);
  if (f.type == FieldType::Memo || f.type == FieldType::General) return Value(memo(field));
  return decodeField(f, image_, storage_->codePage(), storage_->name());
}

Decimal Row::number(int field) const {
  const Field& f = s_->field(field);
  if (f.type == FieldType::Numeric || f.type == FieldType::Float) {
    auto d = Decimal::parseField(raw(field));
    if (!d) throw DbError(ErrorKind::BadValue, storage_->name(), "Pole " + f.name + " obsahuje neplatnou hodnotu");
    return *d;
  }
  return get(field).number();
}

Date Row::date(int field) const {
  const Field& f = s_->field(field);
  if (f.type == FieldType::Date) {
    auto d = Date::parseField(raw(field));
    if (!d) throw DbError(ErrorKind::BadValue, storage_->name(), "Pole " + f.name + " obsahuje neplatnou hodnotu");
    return *d;
  }
  return get(field).date();
}

std::string Row::memo(int field) const {
  // A pending text wins over the stored block and is already UTF-8, so it skips the conversion
  // below.
  if (memos_ && memos_[field]) return *memos_[field];
  const Field& f = s_->field(field);
  // No endless recursion: get calls memo only for the two types this test lets through.
  if (f.type != FieldType::Memo && f.type != FieldType::General) return get(field).text();
  std::uint32_t block = memoBlock(f, image_, s_->visual());
  if (block == 0) return {};
  std::string bytes = storage_->readMemo(block);
  // General content is binary, so a code page conversion would corrupt it.
  if (f.type == FieldType::General) return bytes;
  return text::toUtf8(bytes, storage_->codePage());
}

}  // namespace obr::db
