/*
 * Keeps the open tables in a map from folded alias to area and remembers the selected one by that
 * key, not by pointer. open(), cursor() and workTable() each get a storage and hand it to add(),
 * which sets the Table's options and selects it; create() goes through open() and query() through
 * cursor(). close() works in a fixed order: relations to the table go first, then the table, then
 * the files of a work table. writeOut() stays outside the map, with a Table of its own that is
 * gone when it returns.
 */
#include "runtime/db/workspace.h"

#include <random>

#include "runtime/db/dbf_format.h"
#include "runtime/db/table_file.h"

namespace obr::db {

Workspace::Workspace(WorkspaceOptions options) : options_(std::move(options)) {}

Workspace::~Workspace() {
  try {
    closeAll();
  } catch (...) {
  }
}

std::string Workspace::keyOf(std::string_view alias) { return fieldKey(alias); }

Table& Workspace::add(std::string alias, std::unique_ptr<Storage> storage, bool buffered, std::filesystem::path erase) {
  std::string k = keyOf(alias);
  if (k.empty()) throw DbError(ErrorKind::Usage, storage->name(), "Chybí jméno pracovní oblasti");
  if (areas_.count(k)) throw DbError(ErrorKind::Usage, storage->name(), "Pracovní oblast " + alias + " je již použita");
  TableOptions to;
  to.buffered = buffered;
  to.lockTimeout = options_.lockTimeout;
  to.hideDeleted = options_.hideDeleted;
  to.journalled = erase.empty();  // work tables are scratch
  auto table = std::make_unique<Table>(std::move(storage), std::move(alias), to);
  // Taken before the move below: the Table stays at its heap address, so the reference holds until
  // the area is closed.
  Table& ref = *table;
  areas_[k] = Area{std::move(table), std::move(erase)};
  selected_ = k;
  return ref;
}

static FileOptions fileOptions(const WorkspaceOptions& w, const OpenMode& m) {
  FileOptions o;
  o.exclusive = m.exclusive;
  o.readOnly = m.readOnly;
  o.codePage = m.codePage;
  o.noFollow = m.noFollow;
  o.lockTimeout = w.lockTimeout;
  o.clock = w.clock;
  o.hook = w.hook;
  o.timeTick = w.timeTick;
  return o;
}

static std::filesystem::path withExtension(const std::filesystem::path& file) {
  return tablePath(file.parent_path(), file.filename().string());
}

Table& Workspace::open(const std::filesystem::path& file, std::string alias, OpenMode mode) {
  std::filesystem::path p = withExtension(file);
  if (alias.empty()) alias = text::lower(p.stem().string());
  // add() would refuse a taken alias as well, but only after the file had been opened.
  if (isOpen(alias)) throw DbError(ErrorKind::Usage, p.string(), "Pracovní oblast " + alias + " je již použita");
  auto storage = openTableFile(p, fileOptions(options_, mode));
  return add(std::move(alias), std::move(storage), mode.buffered.value_or(!mode.exclusive));
}

Table& Workspace::create(const std::filesystem::path& file, const std::vector<FieldDef>& fields, std::string alias,
                         OpenMode mode) {
  std::filesystem::path p = withExtension(file);
  createTableFile(p, Structure::fromDefs(fields), fileOptions(options_, mode));
  return open(p, std::move(alias), mode);
}

Table& Workspace::cursor(std::string alias, const std::vector<FieldDef>& fields) {
  // The alias is copied, not moved, since both arguments read it and their order of evaluation is
  // not fixed.
  return add(alias, makeMemoryStorage(Structure::fromDefs(fields), alias), false);
}

std::string Workspace::uniqueName() {
  static const char chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string s(8, '0');
  // The leading digit leaves 10 * 36^7, about 784 billion names; they are random, not reserved, so
  // workTable() still has to look for a clash.
  s[0] = static_cast<char>('0' + rng() % 10);
  for (std::size_t i = 1; i < s.size(); ++i) s[i] = chars[rng() % 36];
  return s;
}

Table& Workspace::workTable(const std::filesystem::path& dir, std::string alias, const std::vector<FieldDef>& fields) {
  Structure s = Structure::fromDefs(fields);
  OpenMode mode;
  mode.exclusive = true;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path p = dir / (uniqueName() + ".dbf");
    std::error_code ec;
    // The second test looks for a file whose name differs only in case, which a case-sensitive
    // file system would let stand beside the new one.
    if (std::filesystem::exists(p, ec) || std::filesystem::exists(findNoCase(dir, p.filename().string()), ec)) continue;
    try {
      createTableFile(p, s, fileOptions(options_, mode));
    } catch (const DbError& e) {
      // Only an Io error with the file now present counts as a lost race and earns another name;
      // other failures go up at once.
      if (e.kind() == ErrorKind::Io && std::filesystem::exists(p, ec)) continue;  // taken by another process meanwhile
      throw;
    }
    FileOptions o = fileOptions(options_, mode);
    o.scratch = true;
    auto storage = openTableFile(p, o);
    return add(alias.empty() ? text::lower(p.stem().string()) : std::move(alias), std::move(storage), false, p);
  }
  throw DbError(ErrorKind::Io, dir.string(), "Nelze vytvořit pracovní tabulku");
}

Table& Workspace::query(std::string alias, Table& source, const Predicate& where, const std::vector<std::string>& fields) {
  // defs and srcIdx must run in step: column j of the cursor is filled from source field
  // srcIdx[j]. Asking for b, then a, where a is field 0 and b is field 1, gives srcIdx {1, 0}.
  std::vector<FieldDef> defs;
  std::vector<int> srcIdx;
  const Structure& ss = source.structure();
  if (fields.empty()) {
    defs = ss.defs();
    for (int i = 0; i < ss.fieldCount(); ++i)
      if (!ss.field(i).system) srcIdx.push_back(i);
  } else {
    for (const auto& f : fields) {
      int i = source.field(f);
      const Field& sf = ss.field(i);
      defs.push_back(FieldDef{text::lower(sf.name), sf.type, sf.width, sf.decimals});
      srcIdx.push_back(i);
    }
  }
  Table& out = cursor(std::move(alias), defs);
  const std::int64_t keep = source.recno();
  const bool wasEof = source.eof();
  for (bool ok = source.goTop(); ok; ok = source.skip(1)) {
    Row r = source.row();
    if (where && !where(r)) continue;
    out.appendBlank();
    for (std::size_t j = 0; j < srcIdx.size(); ++j) out.set(static_cast<int>(j), r.get(srcIdx[j]));
  }
  // Past the end there is no row to return to, so that state is made again by stepping once beyond
  // the last visible row.
  if (wasEof)
    source.goBottom(), source.skip(1);
  else
    source.go(keep);
  out.goTop();
  return out;
}

void Workspace::writeOut(Table& source, const std::filesystem::path& file, const Clock* clock) {
  Structure target = Structure::fromDefs(source.structure().defs());
  FileOptions o;
  o.clock = clock;
  o.exclusive = true;
  createTableFile(withExtension(file), target, o);
  auto storage = openTableFile(withExtension(file), o);
  Table out(std::move(storage), "writeout", TableOptions{false, o.lockTimeout, true});
  std::vector<int> idx;
  for (const auto& d : target.defs()) idx.push_back(source.field(d.name));
  const std::int64_t keep = source.recno();
  // Appended rows are held as pending changes until the single commit() below, whose reported
  // failure is turned into a DbError.
  out.setBuffered(true);
  for (bool ok = source.goTop(); ok; ok = source.skip(1)) {
    Row r = source.row();
    out.appendBlank();
    for (std::size_t j = 0; j < idx.size(); ++j) out.set(static_cast<int>(j), r.get(idx[j]));
  }
  CommitResult res = out.commit();
  if (!res.ok) throw DbError(res.error, file.string(), res.message, res.sysErrno);
  source.go(keep);
}

bool Workspace::isOpen(std::string_view alias) const { return areas_.count(keyOf(alias)) > 0; }

Table* Workspace::find(std::string_view alias) {
  auto it = areas_.find(keyOf(alias));
  return it == areas_.end() ? nullptr : it->second.table.get();
}

Table& Workspace::get(std::string_view alias) {
  Table* t = find(alias);
  if (!t) throw DbError(ErrorKind::Usage, {}, "Tabulka " + std::string(alias) + " není otevřená");
  return *t;
}

void Workspace::select(std::string_view alias) {
  std::string k = keyOf(alias);
  // An empty alias passes and deselects, which KeepSelection relies on when its table was closed
  // meanwhile.
  if (!k.empty() && !areas_.count(k)) throw DbError(ErrorKind::Usage, {}, "Tabulka " + std::string(alias) + " není otevřená");
  selected_ = k;
}

// The key is looked up afresh each time, so no pointer is kept to go stale; it passes through
// keyOf() again, which must leave a key as it is.
Table* Workspace::selected() { return selected_.empty() ? nullptr : find(selected_); }

std::vector<std::string> Workspace::aliases() const {
  std::vector<std::string> out;
  for (const auto& [k, a] : areas_) out.push_back(a.table->alias());
  return out;
}

void Workspace::close(std::string_view alias) {
  const std::string k = keyOf(alias);  // `alias` may be the closing table's own name
  auto it = areas_.find(k);
  if (it == areas_.end()) return;
  std::filesystem::path erase = it->second.eraseOnClose;
  // Relations of other tables that point here go with it.
  for (auto& [k, a] : areas_) {
    if (k == it->first) continue;
    auto rel = a.table->relations();
    // Matched by address, so this must happen while the table still exists; afterwards the
    // relations would point at a destroyed Table.
    std::erase_if(rel, [&](const Relation& r) { return r.child == it->second.table.get(); });
    a.table->setRelations(std::move(rel));
  }
  areas_.erase(it);
  if (selected_ == k) selected_.clear();
  if (!erase.empty()) {
    std::error_code ec;
    std::filesystem::remove(erase, ec);
    std::filesystem::path memo = erase;
    memo.replace_extension(".fpt");
    std::filesystem::remove(memo, ec);
  }
}

// Takes begin() anew each round, as close() erases the entry it stood on.
void Workspace::closeAll() {
  while (!areas_.empty()) close(areas_.begin()->second.table->alias());
}

}  // namespace obr::db
