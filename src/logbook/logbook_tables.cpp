#include "logbook/logbook_tables.h"

#include <memory>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "data/upgrade.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"

namespace obr::logbook {

namespace fs = std::filesystem;

namespace {

const data::TableSpec& layoutOf(const std::string& alias) { return *data::Catalogue::instance().find(alias); }

bool exists(const data::TableSpec& layout, const fs::path& folder) {
  std::error_code ec;
  return fs::exists(data::tableFile(layout, folder), ec);
}

void openShared(Session& s, const data::TableSpec& layout) {
  s.data().close(layout.alias);
  db::Table& t = s.data().open(data::tableFile(layout, s.firmFolder()), layout.alias, db::OpenMode{.buffered = true});
  data::addCatalogueTags(t, layout, data::customerNumber(s));
  t.goTop();
}

// The status note, taken away however the reindex ends.
struct Note {
  Session& s;
  explicit Note(Session& session) : s(session) { s.dialogs().status(kReindexNote); }
  ~Note() { s.dialogs().status(std::string()); }
};

}  // namespace

void kjopen(Session& s) {
  db::KeepSelection keep(s.data());
  const fs::path folder = s.firmFolder();
  for (const std::string& alias : kOpenOrder) {
    const data::TableSpec& layout = layoutOf(alias);
    if (!exists(layout, folder)) {
      kjrein(s);  // creates every missing table and opens all five
      continue;
    }
    openShared(s, layout);
  }
}

void kjrein(Session& s) {
  Note note(s);
  db::KeepSelection keep(s.data());
  const fs::path folder = s.firmFolder();
  const int qmain = data::customerNumber(s);
  for (const std::string& alias : kReindexOrder) {
    const data::TableSpec& layout = layoutOf(alias);
    if (!exists(layout, folder)) data::createTable(layout, folder, &s.clock());
    s.data().close(alias);
  }
  {
    db::Workspace ws(s.data().options());
    std::vector<std::pair<db::Table*, const data::TableSpec*>> taken;
    // Every table is taken before any is changed, so a table another user
    // holds leaves all five as they were.
    try {
      for (const std::string& alias : kReindexOrder) {
        const data::TableSpec& layout = layoutOf(alias);
        taken.emplace_back(&ws.open(data::tableFile(layout, folder), "x" + alias, db::OpenMode{.exclusive = true}),
                           &layout);
      }
    } catch (const db::DbError&) {
      ws.closeAll();
      kjopen(s);
      throw;
    }
    for (const auto& [table, layout] : taken) {
      // An older layout gets the columns it lacks, so that every tag builds.
      data::addMissingColumns(*table, *layout, qmain);
      table->pack();
      data::addCatalogueTags(*table, *layout, qmain);
      table->reindex();
    }
  }
  kjopen(s);
}

}  // namespace obr::logbook
