#include "shell/installation_tables.h"

#include <stdexcept>
#include <string>

#include "data/catalogue.h"
#include "data/tables.h"

namespace obr::shell {

namespace {

const data::TableSpec& rootSpec(std::string_view name) {
  const data::TableSpec* t = data::Catalogue::instance().find(name);
  if (!t || t->folder != data::Folder::Root)
    throw std::invalid_argument("not a table of the installation root: " + std::string(name));
  return *t;
}

}  // namespace

std::filesystem::path rootTableFile(const Session& s, std::string_view name) {
  return data::tableFile(rootSpec(name), s.root());
}

bool rootTableExists(const Session& s, std::string_view name) {
  return std::filesystem::is_regular_file(rootTableFile(s, name));
}

db::Table& rootTable(Session& s, std::string_view name) {
  const data::TableSpec& t = rootSpec(name);
  if (db::Table* open = s.data().find(t.alias)) return *open;
  // Opening selects the new table; the shell's own tables must not take
  // the place of the table a screen has made current.
  db::Table* selected = s.data().selected();
  std::string before = selected ? selected->alias() : std::string();
  db::Table& table = s.data().open(data::tableFile(t, s.root()), t.alias);
  for (const data::TagSpec& tag : t.tags) table.addTag(tag.build(table.structure()));
  s.data().select(before);
  return table;
}

}  // namespace obr::shell
