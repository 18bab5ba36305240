#pragma once
// A read view of one record image: what filters, index keys and relations
// look at. Valid while the table does not move or change.

#include <string>
#include <string_view>

#include "runtime/db/storage.h"
#include "runtime/db/value.h"

namespace obr::db {

class Row {
 public:
  Row(const Structure& s, const char* image, Storage& storage, const std::string* const* memoOverrides = nullptr)
      : s_(&s), image_(image), storage_(&storage), memos_(memoOverrides) {}

  const Structure& structure() const { return *s_; }
  const char* image() const { return image_; }
  bool deleted() const { return image_[0] == '*'; }

  Value get(int field) const;
  Value get(std::string_view field) const { return get(s_->require(field, storage_->name())); }

  // Typed shortcuts (field by index is the fast way inside loops).
  std::string text(int field) const { return get(field).text(); }
  Decimal number(int field) const;
  Date date(int field) const;
  bool logical(int field) const { return get(field).logical(); }
  std::string memo(int field) const;

  // The stored bytes of a field, in the table's code page.
  std::string_view raw(int field) const {
    const Field& f = s_->field(field);
    return {image_ + f.offset, static_cast<std::size_t>(f.width)};
  }

 private:
  const Structure* s_;
  const char* image_;
  Storage* storage_;
  const std::string* const* memos_;  // per field: a pending memo text (UTF-8) or null
};

}  // namespace obr::db
