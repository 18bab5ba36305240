/*
 * Empties the work tables of the firm folder and hands them back open. The work that needs a file
 * alone makes the table when missing, closes the session's own alias, opens it exclusively,
 * deletes the rows and saves them, and only then packs, because packing drops just the rows
 * already marked as deleted. The two preparations that end in shared use close the table when a
 * step fails, so that other users are not kept out.
 */
#include "checks/findings_table.h"

#include "data/catalogue.h"
#include "data/open.h"
#include "data/saving.h"
#include "data/tables.h"

namespace obr::checks {

namespace {

const data::TableSpec& layoutOf(const char* name) { return *data::Catalogue::instance().find(name); }

db::Table& openShared(Session& s, const data::TableSpec& layout) {
  // An exclusive opening left by the caller ends here, which lets the shared one succeed.
  s.data().close(layout.alias);
  db::Table& t = s.data().open(data::tableFile(layout, s.firmFolder()), layout.alias, db::OpenMode{.buffered = true});
  data::addCatalogueTags(t, layout, data::customerNumber(s));
  return t;
}

db::Table& openAlone(Session& s, const data::TableSpec& layout) {
  data::createTable(layout, s.firmFolder(), &s.clock());  // nothing when it exists
  s.data().close(layout.alias);
  return s.data().open(data::tableFile(layout, s.firmFolder()), layout.alias, db::OpenMode{.exclusive = true});
}

void deleteEveryRow(Session& s, db::Table& t) {
  // Without a filter, key range or order the walk reaches hidden rows too and goes in record
  // order.
  t.clearFilter();
  t.clearKeyRange();
  t.setOrder("");
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) t.deleteRow();
  data::saveAll(s, t);
}

}  // namespace

db::Table& prepareFindings(Session& s, FindingsPreparation p) {
  const data::TableSpec& layout = layoutOf("U2TXTCH");
  if (p != FindingsPreparation::Simple) {
    db::Table& alone = openAlone(s, layout);
    try {
      deleteEveryRow(s, alone);
      if (p == FindingsPreparation::FullCompacted) alone.pack();
      data::addCatalogueTags(alone, layout, data::customerNumber(s));
      alone.reindex();
    } catch (...) {
      s.data().close(layout.alias);
      throw;
    }
  }
  db::Table& t = openShared(s, layout);
  s.data().select(layout.alias);
  // After a full preparation this is a second pass: another user may have added rows between the
  // exclusive and the shared opening.
  deleteEveryRow(s, t);
  t.goTop();
  return t;
}

db::Table& findingsTable(Session& s) {
  const data::TableSpec& layout = layoutOf("U2TXTCH");
  if (db::Table* t = s.data().find(layout.alias)) return *t;
  data::createTable(layout, s.firmFolder(), &s.clock());
  db::KeepSelection keep(s.data());
  return openShared(s, layout);
}

db::Table& compactFindingsAlone(Session& s) {
  const data::TableSpec& layout = layoutOf("U2TXTCH");
  db::Table& t = openAlone(s, layout);
  deleteEveryRow(s, t);
  t.pack();
  data::addCatalogueTags(t, layout, data::customerNumber(s));
  s.data().select(layout.alias);
  t.goTop();
  return t;
}

db::Table& prepareCashTable(Session& s) {
  const data::TableSpec& layout = layoutOf("U2CASH");
  {
    db::Table& alone = openAlone(s, layout);
    try {
      deleteEveryRow(s, alone);
      alone.pack();
      // Added after the pack, so it is the only record in the file.
      alone.appendBlank();
      data::saveAll(s, alone);
    } catch (...) {
      s.data().close(layout.alias);
      throw;
    }
  }
  db::Table& t = openShared(s, layout);
  t.goTop();
  return t;
}

}  // namespace obr::checks
