/*
 * Opens, copies and stores tables for the year transfers and the other transfer tools. YearTable
 * holds one catalogued table in the session's data for its lifetime; HeldTables holds a group of
 * files in a workspace of its own, all of the requested ones or none. FieldCopy works out the
 * matching fields once and then copies rows either through the table's buffer or straight into
 * record images, and appendRowsByName picks between the two and stores in batches. A refused store
 * is reverted and raised as a DbError, so callers need no result check.
 */
#include "transfer/year_tables.h"

#include <algorithm>
#include <cstring>

#include "data/tables.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"
#include "runtime/row_identity.h"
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
  // Every use but Read buffers its changes, and the destructor does not store them, so the user
  // must call store() before the object goes.
  mode.buffered = use != Use::Read;
  table_ = &ws_.open(data::tableFile(catalogued(name), folder), alias_, mode);
  table_->setOrder("");
}

YearTable::~YearTable() {
  // The alias may be gone already, for instance when HeldTables closed the session's table on the
  // same file.
  if (ws_.isOpen(alias_)) ws_.close(alias_);
}

void YearTable::store() { storeTable(*table_); }

void storeTable(db::Table& t) {
  const db::CommitResult r = t.commit();
  if (!r.ok) {
    // The refused rows are dropped from the buffer before the throw, so a later commit does not
    // try them again.
    t.revert();
    throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  }
}

void appendRowsByName(db::Table& from, db::Table& to, bool memos) {
  // A batch at a time: a long journal is not flushed row by row.
  const FieldCopy copy(from.structure(), to.structure(), memos);
  RowIdentities ids(to);
  // Checked before the first append, so a busy identity source leaves the target unchanged.
  if (!ids.ready()) throw db::DbError(db::ErrorKind::InUse, to.fileName(), ids.busyMessage());
  // Memo texts need the table's own field setting. Rows already waiting in the buffer also take
  // this way, so that they are stored ahead of or together with the new ones.
  if (copy.copiesMemos() || to.hasChanges()) {
    int pending = 0;
    for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
      to.appendBlank();
      copy(from, to);
      ids.give();
      // With a batch of N, a source of 2N + 3 rows is stored as N, N and 3.
      if (++pending == kAppendBatch) {
        storeTable(to);
        pending = 0;
      }
    }
    storeTable(to);
    return;
  }
  // Without memo texts a batch is made as the records the table stores,
  // then stored at once, whole, as a commit of as many appended rows.
  const std::string blank = db::blankRecord(to.structure());
  const std::size_t length = blank.size();
  std::string batch;
  batch.reserve(length * kAppendBatch);
  const auto store = [&] {
    if (batch.empty()) return;
    to.appendImages(batch);
    batch.clear();
  };
  for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
    const std::size_t at = batch.size();
    // The start is kept as an offset and turned into a pointer only after this append, which could
    // move the buffer.
    batch += blank;
    copy.into(from, to, batch.data() + at);
    // The copy leaves RECID out, so the new identity is filled in separately for each record.
    ids.give(batch.data() + at);
    if (batch.size() == length * kAppendBatch) store();
  }
  // Stores the incomplete last batch; after an exact multiple the batch is empty and nothing is
  // sent.
  store();
}

FieldCopy::FieldCopy(const db::Structure& src, const db::Structure& dst, bool memos) {
  for (int i = 0; i < dst.fieldCount(); ++i) {
    const db::Field& f = dst.field(i);
    // RECID identifies one row of one table, so it is not carried over; rows get a new one
    // instead.
    if (f.system || db::fieldKey(f.name) == "RECID") continue;
    const int j = src.indexOf(f.name);
    if (j < 0 || src.field(j).system) continue;
    const db::FieldType type = src.field(j).type;
    const bool memo = type == db::FieldType::Memo || type == db::FieldType::General;
    if (memo && !memos) continue;
    const db::Field& g = src.field(j);
    // Equal type, width and decimals mean the stored bytes have the same layout and can be copied
    // unconverted.
    const bool same = g.type == f.type && g.width == f.width && g.decimals == f.decimals;
    pairs_.push_back({j, i, memo, static_cast<std::size_t>(f.width), same});
  }
}

bool FieldCopy::copiesMemos() const {
  return std::any_of(pairs_.begin(), pairs_.end(), [](const Pair& p) { return p.memo; });
}

void FieldCopy::into(db::Table& from, db::Table& to, char* image) const {
  const db::Row row = from.row();
  const text::CodePage cp = to.storage().codePage();
  const bool sameCodePage = from.storage().codePage() == cp;
  const db::Structure& s = to.structure();
  for (const Pair& p : pairs_) {
    const db::Field& f = s.field(p.to);
    // Bytes may be taken over only if the code pages agree too, as the same letter can have
    // another code elsewhere. Memo fields must not come this way; appendRowsByName sees to that by
    // asking copiesMemos() first.
    if (p.sameField && sameCodePage) {
      const std::string_view bytes = row.raw(p.from);
      std::memcpy(image + f.offset, bytes.data(), bytes.size());
      continue;
    }
    const db::Value v = row.get(p.from);
    try {
      db::encodeField(f, v, image, cp, to.fileName());
    } catch (const db::DbError& e) {
      // A value the field cannot take does not stop the row: a text is tried once more at the
      // field's width, anything else is skipped. Other errors go up to the caller.
      if (e.kind() != db::ErrorKind::BadValue) throw;
      if (v.isText()) db::encodeField(f, db::Value(text::padRight(v.text(), p.width)), image, cp, to.fileName());
    }
  }
}

void FieldCopy::operator()(const db::Table& from, db::Table& to) const {
  const db::Row row = from.row();
  for (const Pair& p : pairs_) {
    const db::Value v = p.memo ? db::Value(row.memo(p.from)) : row.get(p.from);
    try {
      to.set(p.to, v);
    } catch (const db::DbError& e) {
      if (e.kind() != db::ErrorKind::BadValue) throw;
      if (v.isText()) to.set(p.to, db::Value(text::padRight(v.text(), p.width)));
    }
  }
}

void copyRowByName(const db::Table& from, db::Table& to, bool memos) {
  // The field pairs are worked out anew on each call; a long loop does better to keep one
  // FieldCopy, as appendRowsByName does.
  FieldCopy(from.structure(), to.structure(), memos)(from, to);
}

HeldTables::HeldTables(Session& s, const std::vector<std::filesystem::path>& files, bool buffered)
    : ws_(s.data().options()) {
  for (const std::string& alias : s.data().aliases()) {
    db::Table* t = s.data().find(alias);
    std::error_code ec;
    // The session's own tables on these files would block the exclusive opening below. Comparing
    // with `equivalent` catches other spellings of a path, and the error code makes a file that is
    // not there a plain mismatch.
    if (t && !t->isCursor() && std::any_of(files.begin(), files.end(), [&](const std::filesystem::path& p) {
          return std::filesystem::equivalent(p, t->fileName(), ec);
        }))
      s.data().close(alias);
  }
  try {
    for (const std::filesystem::path& file : files) {
      // A file listed twice is opened once; a second exclusive opening would collide with the
      // first.
      if (aliases_.count(file)) continue;
      const std::string alias = "h" + std::to_string(++next_);
      db::Table& t = ws_.open(file, alias, db::OpenMode{.exclusive = true, .buffered = buffered});
      t.setOrder("");
      aliases_[file] = alias;
    }
  } catch (...) {
    // Lets go of the files already taken: if the second of two is busy, the first is closed again,
    // so a retry starts from nothing.
    ws_.closeAll();
    throw;
  }
}

db::Table& HeldTables::operator[](const std::filesystem::path& file) {
  const auto it = aliases_.find(file);
  if (it == aliases_.end()) throw db::DbError(db::ErrorKind::Usage, file.string(), "tabulka není převzata");
  return ws_.get(it->second);
}

db::Table& HeldTables::read(const std::filesystem::path& file) {
  // A file already held is returned as it is, since opening it again would run into the exclusive
  // hold. One opened here is remembered, so the next call gets the same table.
  if (const auto it = aliases_.find(file); it != aliases_.end()) return ws_.get(it->second);
  const std::string alias = "h" + std::to_string(++next_);
  db::Table& t = ws_.open(file, alias, db::OpenMode{.readOnly = true});
  t.setOrder("");
  aliases_[file] = alias;
  return t;
}

std::unique_ptr<HeldTables> holdTables(Session& s, const std::vector<std::filesystem::path>& files, bool buffered,
                                       const Retry& retry) {
  for (;;) {
    try {
      return std::make_unique<HeldTables>(s, files, buffered);
    } catch (const db::DbError& e) {
      // Only a busy table is worth another try, and only if someone can be asked; every other
      // error goes on. Each round builds the whole group anew.
      if (e.kind() != db::ErrorKind::InUse || !retry) throw;
      if (!retry(e)) return nullptr;
    }
  }
}

void readingNote(Session& s, const std::string& name) {
  zprava(s, "Čekej prosím, načítám soubor " + name + "  ....");
}

}  // namespace obr::transfer
