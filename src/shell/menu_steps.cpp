/*
 * Decides which menu commands are offered and brings the session into the state their screens
 * start from. Everything passes through the session: the functions read and write its shared
 * values, and open, close, filter or select tables in its workspace. Several steps depend on
 * order, since a table is closed before it is opened in another mode and the table a screen works
 * on is selected last.
 */
#include "shell/menu_steps.h"

#include "cash/cash_flow.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "shell/environment.h"
#include "shell/firms.h"
#include "shell/installation_tables.h"

namespace obr::shell {

namespace {

using db::FieldType;

// Turns a missing catalogue entry into an exception, so callers can use the result without a
// check.
const data::TableSpec& catalogued(std::string_view name) {
  const data::TableSpec* t = data::Catalogue::instance().find(name);
  if (!t) throw std::invalid_argument("tabulka " + std::string(name) + " není v katalogu");
  return *t;
}

// Stores a text of n blanks, which is a different value from the empty text given to conditions
// such as `qucty`.
void setBlanks(SharedValues& v, std::string_view name, std::size_t n) { v.set(name, std::string(n, ' ')); }

// An unknown constant name yields 0 and would match a `qmain` of 0, so pass only names found in
// customerConstants().
bool customerIs(const Session& s, std::string_view constant) {
  return s.values().number("qmain") == Decimal(customerConstant(constant));
}

}  // namespace

int customerConstant(std::string_view name) {
  for (const CustomerConstant& c : customerConstants())
    if (text::equalNoCase(c.name, name)) return c.number;
  return 0;
}

bool journalOffered(const Session& s) { return !s.values().logical("Qjenfak"); }

bool cashFlowOffered(const Session& s) { return !s.values().logical("QJENFAK"); }

bool cashOnly(const Session& s) { return s.values().logical("qjenpok"); }

bool oldInvoicesOffered(const Session& s) {
  // kMasterLogin is in capitals, so the login is trimmed and raised before comparing: " mistr "
  // matches.
  return customerIs(s, "zitar") || text::upper(text::trim(s.values().text("qloginjm"))) == kMasterLogin;
}

bool dataChecksOn(const Session& s) { return s.values().logical("Qdphkpgm"); }

bool consolidationWanted(Session& s) {
  if (!customerIs(s, "vorn")) return false;
  const std::string folder = text::upper(text::trim(s.values().text("qdirfir")));
  if (folder.empty()) return false;
  db::Table& list = firmList(s);
  // The search moves the row of a table that others use as well, so the position is kept here and
  // put back before returning.
  const std::int64_t at = list.recno();
  const int f = list.field("qdirfir");
  // `qcentr` is read from the row just found; the && keeps it from being read when no row matched.
  const bool centre = list.locate([&](const db::Row& r) { return text::upper(text::trim(r.text(f))) == folder; }) &&
                      list.logical("qcentr");
  list.go(at);
  return centre;
}

void clearInvoiceFilters(Session& s) {
  for (const char* alias : {"odfa", "dofa"})
    if (db::Table* t = s.data().find(alias)) t->clearFilter();
}

void prepareJournal(Session& s) { s.values().set("Qpracden", true); }

void prepareOutputs(Session& s) {
  clearInvoiceFilters(s);
  s.values().set("Qpracden", false);
}

void prepareInvoiceRegister(Session& s) {
  s.values().set("Qblok", std::string("1"));
  s.values().set("Qvybvse", 1);
}

void prepareCashDocuments(Session& s) { s.values().set("qblok", std::string("1")); }

void prepareStatements(Session& s) {
  SharedValues& v = s.values();
  setBlanks(v, "qcisdokl", 6);
  setBlanks(v, "qblok", 1);
  v.set("qucty", std::string());
  v.set("qciucd", std::string());
  setBlanks(v, "qvarsy", 10);
  setBlanks(v, "qretez", 30);
  setBlanks(v, "qstredi", 4);
  v.set("qcastka", 0);
  v.set("qporci", 0);
  v.set("qdrblok", 4);
  v.set("qvybvse", 4);
  v.set("qf3", std::string());
}

// Sets the same conditions as prepareStatements() except `qcisdokl` and `qf3`, which keep their
// values, and adds `OpakVyber`, `VyberNav` and `qaktivp`.
void presetPaymentOrders(Session& s) {
  SharedValues& v = s.values();
  setBlanks(v, "qblok", 1);
  v.set("qucty", std::string());
  v.set("qciucd", std::string());
  setBlanks(v, "qvarsy", 10);
  setBlanks(v, "qretez", 30);
  setBlanks(v, "qstredi", 4);
  v.set("qcastka", 0);
  v.set("qporci", 0);
  v.set("qdrblok", 4);
  v.set("qvybvse", 4);
  v.set("OpakVyber", false);
  v.set("VyberNav", false);
  v.set("qaktivp", 1);
}

void preparePayables(Session& s) {
  presetPaymentOrders(s);
  zprava(s, kCounting);
  db::Table& dofa = s.data().get("dofa");
  payments::restrictToUnpaid(dofa);
  payments::publishAgeing(s.values(), payablesAgeing(dofa, s.values().date("datdo")));
  dofa.goTop();
  s.data().select("vprikaz");
}

const std::vector<db::FieldDef>& cashFlowFields() { return cash::forecastDayFields(); }

void prepareCashFlow(Session& s) {
  db::Workspace& ws = s.data();
  // A CASHFL left from an earlier forecast is closed, so the new cursor starts without its rows.
  if (ws.isOpen("CASHFL")) ws.close("CASHFL");
  ws.cursor("CASHFL", cashFlowFields());
  const data::TableSpec& standing = catalogued("CASHSP");
  const std::filesystem::path folder = s.firmFolder();
  data::createTable(standing, folder, &s.clock());
  // An already open table is closed and reopened, because it may have been opened without the
  // buffering wanted here.
  if (ws.isOpen(standing.alias)) ws.close(standing.alias);
  ws.open(data::tableFile(standing, folder), standing.alias, db::OpenMode{.buffered = true});
  ws.select("CASHFL");
}

void prepareAssets(Session& s) {
  db::Table& assets = s.data().get("ezakpro");
  s.data().select("ezakpro");
  s.values().set("qdatum", assets.date("datodpisu"));
}

void prepareYearTransfer(Session& s) {
  db::Workspace& ws = s.data();
  if (!ws.isOpen("USER1")) ws.open(rootTableFile(s, "U2USER"), "USER1");
  s.values().set("ODKUD", std::string(" "));
}

// Closes only what is open, so it can also be called when the transfer never got as far as opening
// OLDUSER.
void finishYearTransfer(Session& s) {
  for (const char* alias : {"USER1", "OLDUSER"})
    if (s.data().isOpen(alias)) s.data().close(alias);
}

bool restoreAddressBook(Session& s) {
  db::Workspace& ws = s.data();
  const std::filesystem::path copy = s.firmFolder() / "ADREZAL.dbf";
  db::Table* probe = nullptr;
  try {
    probe = &ws.open(copy, "ADREZAL", db::OpenMode{.readOnly = true});
  } catch (const db::DbError& e) {
    // Only a missing copy means there is nothing to restore; a copy that exists but cannot be
    // opened is passed on as an error.
    if (e.kind() == db::ErrorKind::NotFound) return false;
    throw;
  }
  db::Table& from = *probe;
  const data::TableSpec& book = catalogued("ADRETE");
  // The program's own open table would stand in the way of the exclusive open. The address book
  // ends up closed on success and on failure alike, so a caller that needs it must open it again.
  if (ws.isOpen(book.alias)) ws.close(book.alias);
  try {
    db::Table& to = ws.open(data::tableFile(book, s.root()), "ADRETE", db::OpenMode{.exclusive = true});
    to.zap();
    const db::Structure& src = from.structure();
    // Fields are paired by name, so the two tables may differ in layout: a field only in the copy
    // is dropped, and one only in the address book stays as appendBlank() left it.
    std::vector<std::pair<int, int>> pairs;  // source field, target field
    for (int i = 0; i < src.fieldCount(); ++i) {
      const db::Field& f = src.field(i);
      if (f.system || f.type == FieldType::General) continue;
      const int j = to.structure().indexOf(f.name);
      if (j >= 0) pairs.emplace_back(i, j);
    }
    from.scan([&](db::Table& row) {
      to.appendBlank();
      const db::Row r = row.row();
      for (const auto& [i, j] : pairs)
        to.set(j, src.field(i).type == FieldType::Memo ? db::Value(r.memo(i)) : r.get(i));
    });
    to.reindex();
    ws.close("ADRETE");
  } catch (...) {
    // Both tables are closed before the error goes on, so a later attempt does not meet them open.
    ws.close("ADREZAL");
    if (ws.isOpen("ADRETE")) ws.close("ADRETE");
    throw;
  }
  ws.close("ADREZAL");
  return true;
}

}  // namespace obr::shell
