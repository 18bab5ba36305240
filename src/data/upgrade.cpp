#include "data/upgrade.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "data/catalogue.h"
#include "data/editions.h"
#include "data/open.h"
#include "data/statements.h"
#include "data/tables.h"
#include "runtime/audit.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::data {

namespace fs = std::filesystem;

namespace {

bool named(const TableSpec* t, std::initializer_list<const char*> names) { return t && isOneOf(*t, names); }

// The log book has a reindex of its own.
bool leftToTheLogBook(const TableSpec& t) { return named(&t, {"AUTA", "CENY", "BNZDOKL", "JIZDY", "CASJIZDY"}); }
bool inAddressBook(const TableSpec* t) { return named(t, {"ADRETE", "ADREPROV", "ADREKOS", "ADREKON"}); }

// Tables whose deleted rows stay in the file: the order rows are numbered by
// their record, the contact persons and partners by keys that must not come
// back (the partner counter counts deleted partners too).
bool keepsDeletedRows(const TableSpec* t) { return named(t, {"VPRIKAZ", "ADREKOS", "ADRETE"}); }

// Columns that get their catalogue width only when they are added: an
// existing one keeps the width the installation gave it.
struct AddedOnly {
  const char* table;
  const char* field;
};
constexpr AddedOnly kAddedOnly[] = {{"VPRIKAZ", "pbanka"}};

// One table of the reindex, open for exclusive use.
struct Item {
  const TableSpec* layout;  // null for the saved balance sheet
  db::Table* table;
};

std::vector<db::FieldDef> wantedFields(const TableSpec& t, const db::Structure& have, int qmain) {
  std::vector<db::FieldDef> wanted;
  for (db::FieldDef& f : editionFields(t, qmain)) {
    bool keepWidth = false;
    for (const AddedOnly& a : kAddedOnly)
      if (text::equalNoCase(t.name, a.table) && text::equalNoCase(f.name, a.field) && have.has(f.name))
        keepWidth = true;
    if (!keepWidth) wanted.push_back(std::move(f));
  }
  return wanted;
}

bool hasDeletedRows(db::Table& t) {
  t.clearFilter();
  t.setHideDeleted(true);
  return t.countVisible() != t.recordCount();
}

void deleteWhereBlank(db::Table& t, std::string_view field) {
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (text::trim(t.text(field)).empty()) t.deleteRow();
}

// Croatia joined after the member states' table was first shipped: a table
// without it refused its customers' VAT numbers. Nothing else is added, and
// a state that has left stays for the earlier periods.
void addCroatia(db::Table& t) {
  const int code = t.field("kodzeme");
  if (t.locate([code](const db::Row& r) { return text::upper(text::trim(r.text(code))) == "HR"; })) return;
  t.appendBlank();
  t.set("nazevz", std::string("CHORVATSKO"));
  t.set("kodzeme", std::string("HR"));
  if (t.hasChanges()) t.commit();
}

// One table: its columns, its clean-up, its deleted rows, its tags.
void upgrade(const Item& item, int qmain) {
  db::Table& t = *item.table;
  if (!item.layout) {  // the saved balance sheet: only the statement columns and lines
    t.alter({{"kdatu", db::FieldType::Date}});
    upgradeBalanceSheetLines(t);
    return;
  }
  const TableSpec& layout = *item.layout;
  const bool hadLanguage = t.structure().has("jazyk");
  addMissingColumns(t, layout, qmain);
  if (named(&layout, {"faparam"}) && !hadLanguage && t.goTop()) t.set("jazyk", "C");  // the one row there was is Czech
  if (named(&layout, {"VROZ"})) upgradeBalanceSheetLines(t);
  if (named(&layout, {"ADREPROV"})) deleteWhereBlank(t, "firma");
  if (named(&layout, {"U2EUDIC"})) addCroatia(t);
  if (!keepsDeletedRows(&layout) && hasDeletedRows(t)) t.pack();
  addCatalogueTags(t, layout, qmain);
  t.reindex();
}

void appendLine(const fs::path& file, const std::string& line) {
  // A symbolic link planted at the name in the shared root is refused.
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

std::vector<std::string> eraseWorkFiles(const fs::path& folder) {
  std::vector<std::string> erased;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return erased;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file(ec) && !name.empty() && std::isdigit(static_cast<unsigned char>(name.front())))
      files.push_back(e.path());
  }
  for (const fs::path& f : files)
    if (fs::remove(f, ec)) erased.push_back(f.filename().string());
  return erased;
}

bool resyncPartnerCounter(Session& s, db::Table& addressBook, db::Table& counters) {
  const bool hidden = addressBook.hideDeleted();
  addressBook.setHideDeleted(false);
  addressBook.clearFilter();
  long long highest = 0;
  const int number = addressBook.field("dodavatel");
  for (bool ok = addressBook.goTop(); ok; ok = addressBook.skip(1))
    highest = std::max(highest, addressBook.row().number(number).toInt64().value_or(0));
  addressBook.setHideDeleted(hidden);

  counters.clearFilter();
  const bool found = counters.locate([name = counters.field("promenna")](const db::Row& r) {
    return text::upper(text::trim(r.text(name))) == kPartnerCounter;
  });
  const long long old = found ? counters.number("hodnota").toInt64().value_or(0) : 0;
  if (old == highest) return false;
  if (!found) {
    counters.appendBlank();
    counters.set("promenna", kPartnerCounter);
  }
  counters.set("hodnota", Decimal(highest));
  if (counters.buffered()) counters.commit();
  if (old != 0)
    appendLine(db::findNoCase(s.root(), kRepairLog),
               auditLine(s.now(), "MAXID " + kPartnerCounter + ": " + std::to_string(old) + " změněno na " +
                                      std::to_string(highest) + " podle ADRETE"));
  return true;
}

void addMissingColumns(db::Table& t, const TableSpec& layout, int qmain) {
  t.alter(wantedFields(layout, t.structure(), qmain));
}

bool u2rein(Session& s) {
  // The "please wait" window, off again however the reindex ends.
  struct Busy {
    Session& s;
    bool on = false;
    void set(bool b) {
      if (b != on) cekej(s, b);
      on = b;
    }
    ~Busy() { set(false); }
  } busy{s};
  busy.set(true);
  const fs::path root = s.root();
  const bool hasFirm = !text::trim(s.values().text("qdirfir")).empty();
  const fs::path firm = s.firmFolder();
  const int qmain = customerNumber(s);

  // Every table file goes; cursors (the element security built at login
  // among them) hold no file and stay.
  for (const std::string& alias : s.data().aliases())
    if (db::Table* t = s.data().find(alias); t && !t->isCursor()) s.data().close(alias);
  bool refused = false;
  {
    db::Workspace ws(s.data().options());
    std::vector<Item> firmItems, rootItems, addressItems;
    std::error_code ec;
    int n = 0;
    auto take = [&](const TableSpec* layout, const fs::path& file, std::vector<Item>& into) {
      if (!fs::exists(file, ec)) return;
      into.push_back({layout, &ws.open(file, "t" + std::to_string(++n), db::OpenMode{.exclusive = true})});
    };
    // Everything is taken before anything is changed.
    try {
      for (const TableSpec& t : Catalogue::instance().tables()) {
        if (t.folder == Folder::Firm) {
          if (hasFirm && !leftToTheLogBook(t)) take(&t, tableFile(t, firm), firmItems);
        } else {
          take(&t, tableFile(t, root), inAddressBook(&t) ? addressItems : rootItems);
        }
      }
      if (hasFirm) take(nullptr, db::findNoCase(firm, kSavedBalanceSheet), firmItems);
    } catch (const db::DbError& e) {
      if (e.kind() != db::ErrorKind::InUse) throw;
      refused = true;
    }

    if (!refused) {
      for (const Item& i : firmItems) upgrade(i, qmain);
      for (const Item& i : rootItems) upgrade(i, qmain);
      busy.set(false);
      if (anone(s, kSortAddressBook) == "A") {
        busy.set(true);
        db::Table* book = nullptr;
        db::Table* counters = nullptr;
        for (const Item& i : addressItems) {
          upgrade(i, qmain);
          if (named(i.layout, {"ADRETE"})) book = i.table;
        }
        for (const Item& i : rootItems)
          if (named(i.layout, {"MAXID"})) counters = i.table;
        if (book && counters) resyncPartnerCounter(s, *book, *counters);
      }
    }
  }
  if (refused) {
    busy.set(false);
    zprava(s, kTablesInUse, true);
  } else {
    if (hasFirm) eraseWorkFiles(firm);
    eraseWorkFiles(root);
  }
  busy.set(false);
  if (hasFirm)
    u2open(s, OpenOptions{.offerUpgrade = false});
  else
    openInstallation(s);
  return !refused;
}

}  // namespace obr::data
