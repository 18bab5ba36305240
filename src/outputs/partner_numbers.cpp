#include "outputs/partner_numbers.h"

#include <chrono>
#include <string>
#include <unordered_map>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::outputs {

namespace {

// Stored in parts: a commit locks each of its rows until it is written.
constexpr std::size_t kBatch = 500;

long long numberOf(const db::Row& r, int f) { return r.number(f).toInt64().value_or(0); }

// Stores the changed rows; a row another user changed or holds is given up
// (its change stays theirs) and the rest are stored.
void store(db::Table& book, PartnerNumberCopy& out) {
  std::size_t attempts = book.pendingRows().size() + 1;
  while (book.hasChanges() && attempts-- > 0) {
    const db::CommitResult r = book.commit();
    if (r) return;
    if ((r.error == db::ErrorKind::UpdateConflict || r.error == db::ErrorKind::LockTimeout) && book.go(r.recno)) {
      book.revert(db::Scope::Row);
      --out.written;
      ++out.left;
      continue;
    }
    book.revert();
    throw db::DbError(r.error, book.fileName(), r.message, r.sysErrno);
  }
}

// Restores the book's lock timeout however the copy ends.
struct LockTimeoutBack {
  db::Table& t;
  std::chrono::milliseconds before;
  ~LockTimeoutBack() { t.setLockTimeout(before); }
};

}  // namespace

PartnerNumberCopy copyPartnerNumbers(Session& s, db::Table& book, db::Table& partners) {
  PartnerNumberCopy out;
  if (s.right() < 2) {
    out.allowed = false;
    return out;
  }

  // The address book's numbers, the first row of each partner number as the
  // order by partner number finds it.
  std::unordered_map<long long, std::string> numbers;
  {
    db::KeepPlace keep(partners);
    keep.whole();
    const int fPartner = partners.field("dodavatel"), fIco = partners.field("ico");
    for (bool ok = partners.goTop(); ok; ok = partners.skip(1)) {
      const db::Row r = partners.row();
      numbers.try_emplace(numberOf(r, fPartner), std::string(text::trim(r.text(fIco))));
    }
  }

  db::KeepPlace keep(book);
  keep.whole();
  // A row held by another user is not waited for: it is theirs this pass.
  LockTimeoutBack back{book, book.lockTimeout()};
  book.setLockTimeout(std::chrono::milliseconds(0));
  const int fPartner = book.field("dodal"), fIco = book.field("ico");
  std::size_t pending = 0;
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    const auto it = numbers.find(numberOf(r, fPartner));
    if (it == numbers.end()) continue;
    if (text::trim(r.text(fIco)) == it->second) continue;
    book.set(fIco, db::Value(it->second));
    ++out.written;
    if (++pending == kBatch) {
      const std::int64_t at = book.recno();
      store(book, out);
      pending = 0;
      book.go(at);
    }
  }
  store(book, out);
  return out;
}

db::Table& addressBook(Session& s) {
  if (db::Table* partners = s.data().find("adresys")) return *partners;
  db::KeepSelection keep(s.data());
  const data::TableSpec& layout = *data::Catalogue::instance().find("adresys");
  db::Table& partners = s.data().open(data::tableFile(layout, s.root()), layout.alias);
  data::addCatalogueTags(partners, layout, data::customerNumber(s));
  return partners;
}

PartnerNumberCopy copyPartnerNumbers(Session& s, const std::string& bookAlias) {
  db::Table& book = data::firmTable(s, bookAlias);
  const PartnerNumberCopy out = copyPartnerNumbers(s, book, addressBook(s));
  s.data().select(book.alias());
  return out;
}

}  // namespace obr::outputs
