#include "data/open.h"

#include <algorithm>

#include "data/editions.h"
#include "data/emptying.h"
#include "data/installation.h"
#include "data/parameters.h"
#include "data/saving.h"
#include "data/statements.h"
#include "data/tables.h"
#include "data/upgrade.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::data {

namespace fs = std::filesystem;

namespace {

// The order a table is left in when the screens expect one.
const char* orderOf(const TableSpec& t) {
  struct Order {
    const char* table;
    const char* tag;
  };
  static constexpr Order kOrders[] = {{"rozvrh", "urzvhv"}, {"stredi", "stredisko"}, {"doklady", "druh"},
                                      {"bloky", "blok"},    {"ADRETE", "firma"},      {"ADREPROV", "dodavatel"},
                                      {"ADREKOS", "prijmeni"}};
  for (const Order& o : kOrders)
    if (text::equalNoCase(t.name, o.table)) return o.tag;
  return "";
}

const TableSpec& catalogued(std::string_view name) {
  const TableSpec* t = Catalogue::instance().find(name);
  if (!t) throw db::DbError(db::ErrorKind::Usage, {}, "Tabulka " + std::string(name) + " není v katalogu");
  return *t;
}

// Opens a catalogued table of the folder shared under `alias` (closed first
// when open), with its tags and its order.
db::Table& openTable(Session& s, const TableSpec& t, const fs::path& folder, const std::string& alias, bool buffered) {
  s.data().close(alias);
  db::Table& table = s.data().open(tableFile(t, folder), alias, db::OpenMode{.buffered = buffered});
  addCatalogueTags(table, t, customerNumber(s));
  zprava(s, table.indexFileProblem(), true);
  const std::string order = orderOf(t);
  if (!order.empty() && table.hasTag(order)) table.setOrder(order);
  table.goTop();
  return table;
}

// The parameter table of the installation or of the firm, opened afresh,
// brought to the definitions and published.
void openParameters(Session& s, ParameterTable which) {
  const bool system = which == ParameterTable::System;
  const TableSpec& t = catalogued(system ? "USERPAR" : "USERPAR1");
  db::Table& table = openTable(s, t, system ? s.root() : s.firmFolder(), t.alias, true);
  applyDefinitions(table, which);
  saveAll(s, table);
  publishParameters(table, s.values());
}

// Rows with a blank text in `field` are deleted and the deletion committed.
void deleteBlank(Session& s, db::Table& t, std::string_view field) {
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (text::trim(t.text(field)).empty()) t.deleteRow();
  saveAll(s, t);
  t.goTop();
}

// "21%" for a rate of 21.
std::string rateLabel(Decimal rate) { return rate.toString() + "%"; }

// Values that follow from the parameters and the chart of accounts.
void publishDerived(Session& s, std::size_t chartRows) {
  SharedValues& v = s.values();
  if (v.exists("Qdeluc")) v.set("deluc", v.number("Qdeluc"));
  // A coefficient of 0 was never meant: it stands for no reduction.
  if (v.exists("qdphkoef") && v.number("qdphkoef").isZero()) v.set("qdphkoef", Decimal(1));
  v.set("qprocdph1", rateLabel(v.number("qsazba2")));
  v.set("qprocdph2", rateLabel(v.number("qsazba1")));
  // These customers' invoices always go out with the buyer's XML file.
  switch (customerNumber(s)) {
    case customer::zitar:
    case customer::selmar:
    case customer::pirox:
    case customer::telvir: v.set("QXMLDRULO", true); break;
    default: break;
  }
  // The outputs' work lists of costs and revenues, one entry per chart row.
  for (const char* list : {"nakl", "uctn", "nazn", "vyko", "uctv", "nazv"})
    v.array(list).resize(std::max<std::size_t>(1, chartRows));
}

struct WaitNotice {
  Session& s;
  explicit WaitNotice(Session& session) : s(session) { cekej(s, true); }
  ~WaitNotice() { cekej(s, false); }
};

// The root tables that stay open for the run, as installationTables() of the
// runtime names them by alias, with their catalogue names.
constexpr const char* kInstallation[] = {"U2USER", "USERPAR", "TISKY", "TAG1", "SECUR", "DENY", "ADRETE", "MAXID"};

// Root tables each firm opening opens afresh.
constexpr const char* kFirmRootTables[] = {"KURZ", "ADREPROV", "ADREKOS"};

}  // namespace

bool isOneOf(const TableSpec& t, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (text::equalNoCase(t.name, n)) return true;
  return false;
}

int customerNumber(const Session& s) {
  auto n = s.values().number("qmain").toInt64();
  return n ? static_cast<int>(*n) : 0;
}

std::vector<std::string> addCatalogueTags(db::Table& t, const TableSpec& layout, int qmain) {
  std::vector<std::string> missing;
  for (const TagSpec& tag : editionTags(layout, qmain)) {
    try {
      t.addTag(tag.build(t.structure()));
    } catch (const db::DbError& e) {
      if (e.kind() != db::ErrorKind::NoSuchField) throw;
      missing.push_back(tag.name);
    }
  }
  if (layout.indexFile || t.storage().structuralIndexMark()) t.useIndexFile();
  return missing;
}

bool openedByU2open(const TableSpec& t) {
  if (t.folder != Folder::Firm) return false;
  return !isOneOf(t, {"AUTA", "CENY", "BNZDOKL", "JIZDY", "CASJIZDY", "VROZ", "VZZ", "VROZZ", "VZZZ", "VROZHIST",
                    "VZZHIST", "U2TXTCH", "U2TXTCH1", "KOSALDO", "U2CASFW"});
}

bool openedUnbuffered(const TableSpec& t) { return isOneOf(t, {"druhu", "analyza", "ridanal", "VUP0000", "VU0000"}); }

void openInstallation(Session& s) {
  const fs::path root = s.root();
  createMissingTables(Folder::Root, root, &s.clock());
  for (const char* name : kInstallation) {
    const TableSpec& t = catalogued(name);
    if (s.data().isOpen(t.alias)) continue;
    if (text::equalNoCase(name, "USERPAR"))
      openParameters(s, ParameterTable::System);
    else
      openTable(s, t, root, t.alias, true);
  }
}

void u2open(Session& s, const OpenOptions& options) {
  WaitNotice wait(s);
  const fs::path root = s.root();
  const fs::path firm = s.firmFolder();
  std::error_code ec;
  if (!fs::is_directory(firm, ec))
    throw db::DbError(db::ErrorKind::NotFound, firm.string(), "Adresář firmy neexistuje");

  for (const char* alias : {"u2ziskcwq", "u2ziskzwq", "u2rozvcwq", "u2rozvzwq"}) s.data().close(alias);

  // Missing tables: the statements from the template folder with their
  // statutory lines, everything else from the catalogue.
  if (const std::string name = paths::folderName(firm.string()); !name.empty()) {
    const fs::path tmpl = templateFolderOf(root, name.front());
    if (!fs::equivalent(tmpl, firm, ec)) copyMissingStatements(firm, tmpl);
  }
  createMissingTables(Folder::Firm, firm, &s.clock());
  // The payment orders themselves live in the root; a firm folder keeps an
  // empty file of their layout, which earlier releases opened from there.
  createTable(catalogued("VPRIKAZ"), firm, &s.clock());
  openInstallation(s);

  if (options.offerUpgrade && statementsNeedUpgrade(firm) && anone(s, kUpgradeQuestion) == "A") {
    u2rein(s);
    return;
  }

  std::size_t chartRows = 0;
  for (const TableSpec& t : Catalogue::instance().tables()) {
    if (!openedByU2open(t) || isOneOf(t, {"VPRIKARC", "USERPAR1"})) continue;
    db::Table& table = openTable(s, t, firm, t.alias, !openedUnbuffered(t));
    if (isOneOf(t, {"rozvrh"})) {
      deleteBlank(s, table, "ucet");
      chartRows = table.countVisible();
    } else if (isOneOf(t, {"zkmem"})) {
      appendMissingSeed(s, table, t, "nazev");
    } else if (isOneOf(t, {"DPHPDPK"})) {
      restoreSeedWhenFirstBlank(s, table, t, "kod");
    }
  }
  openTable(s, catalogued("dofa"), firm, "dofa1", true);

  // The archive of sent payment orders: in the folder exchanged with the
  // bank when that folder holds one, otherwise in the firm folder.
  {
    const TableSpec& t = catalogued("VPRIKARC");
    const std::string exchange(text::trim(s.values().text("qprpath")));
    fs::path folder = firm;
    if (!exchange.empty() && fs::exists(tableFile(t, exchange), ec)) folder = exchange;
    openTable(s, t, folder, t.alias, true);
  }

  // The installation's tables the firm works with.
  for (const char* name : kFirmRootTables) {
    const TableSpec& t = catalogued(name);
    openTable(s, t, root, t.alias, true);
  }
  openTable(s, catalogued("KURZ"), root, "kurz1", true);
  openTable(s, catalogued("VPRIKAZ"), root, "vprikaz", true);
  // Bank accounts of every firm of the installation: rows without an owner
  // are dropped, the rest limited to this firm.
  s.data().close("kbparie");
  {
    db::Table& bucty = openTable(s, catalogued("BUCTY"), root, "bucty", true);
    deleteBlank(s, bucty, "ico");
    const std::string ico(text::trim(s.values().text("qico")));
    const int field = bucty.field("ico");
    bucty.setFilter([field, ico](const db::Row& r) { return text::trim(r.text(field)) == ico; });
    bucty.goTop();
  }

  // The findings of the data checks start empty for every opening; the day
  // table of the checks only has to exist. Both stay closed.
  s.data().close("u2txtch");
  s.data().close("kosaldo");
  emptyTableFile(s, catalogued("U2TXTCH"), firm);

  s.data().close("userpar");
  openParameters(s, ParameterTable::System);
  openParameters(s, ParameterTable::Firm);
  publishDerived(s, chartRows);
}

db::Table& firmTable(Session& s, std::string_view alias) {
  if (db::Table* t = s.data().find(alias)) return *t;
  db::KeepSelection keep(s.data());
  const TableSpec& layout = catalogued(alias);
  db::Table& t = s.data().open(tableFile(layout, s.firmFolder()), layout.alias);
  addCatalogueTags(t, layout, customerNumber(s));
  zprava(s, t.indexFileProblem(), true);
  return t;
}

}  // namespace obr::data
