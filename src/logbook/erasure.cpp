/*
 * Empties the trips and then the fuel documents, each through a short spell of exclusive use.
 * eraseLogBook checks the user's right first and calls empty() for one table at a time. That
 * closes the shared table, opens it exclusively, zaps it and hands it to reopenShared for buffered
 * work again.
 */
#include "logbook/erasure.h"

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "logbook/logbook_tables.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"

namespace obr::logbook {

namespace {

void reopenShared(Session& s, const std::string& alias) {
  const data::TableSpec& layout = *data::Catalogue::instance().find(alias);
  s.data().close(alias);
  db::Table& t = s.data().open(data::tableFile(layout, s.firmFolder()), layout.alias, db::OpenMode{.buffered = true});
  data::addCatalogueTags(t, layout, data::customerNumber(s));
  t.goTop();
}

// Empties the table when it can be had for exclusive use; it is open for
// shared work again afterwards either way.
bool empty(Session& s, const std::string& alias) {
  const data::TableSpec& layout = *data::Catalogue::instance().find(alias);
  s.data().close(alias);
  bool done = false;
  try {
    db::Table& t = s.data().open(data::tableFile(layout, s.firmFolder()), alias, db::OpenMode{.exclusive = true});
    data::addCatalogueTags(t, layout, data::customerNumber(s));
    t.zap();
    done = true;
  } catch (const db::DbError& e) {
    // A table in use is an expected outcome and ends as false; another database error goes on to
    // the caller, but only after the shared table is open again.
    if (e.kind() != db::ErrorKind::InUse) {
      reopenShared(s, alias);
      throw;
    }
  }
  reopenShared(s, alias);
  return done;
}

}  // namespace

Erasure eraseLogBook(Session& s) {
  Erasure out;
  if (s.right() < kErasureRight) return out;
  db::KeepSelection keep(s.data());
  out.trips = empty(s, kTrips);
  // When the trips are held, the fuel documents are not touched and both flags stay false.
  if (out.trips) out.fuel = empty(s, kFuelDocuments);
  if (!out.trips || !out.fuel) s.dialogs().notice(kErasureInUse);
  return out;
}

}  // namespace obr::logbook
