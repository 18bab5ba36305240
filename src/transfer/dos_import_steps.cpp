/*
 * Fills the tables of one target firm, with an `ImportRun` handing each step its folders, the held
 * tables and the firm's identity. A typical step shows its wait note, takes source and target from
 * the run and passes them to `replaceRows`, with one lambda choosing rows and another changing the
 * copied row. Bank accounts are edited row by row instead, because their table is shared with
 * other firms. `cashBooks` needs no run: it opens the register table itself and returns file
 * paths.
 */
#include "transfer/dos_import_steps.h"

#include <set>
#include <tuple>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "transfer/carry.h"
#include "transfer/dos_export.h"
#include "transfer/dos_folders.h"

namespace fs = std::filesystem;

namespace obr::transfer::dos {

// The comparison ignores case, so "bucty" and "BUCTY" lead `own` to the same place, the root.
bool rootTable(const std::string& name) {
  return text::equalNoCase(name, "ADRETE") || text::equalNoCase(name, "VPRIKAZ") || text::equalNoCase(name, "BUCTY");
}

fs::path ImportRun::own(const std::string& name) const {
  return data::tableFile(catalogued(name), rootTable(name) ? s.root() : target);
}

fs::path ImportRun::theirs(const std::string& file) const { return tableIn(folder, file); }

// A number wider than `width` is returned whole, not cut: 42 in 5 gives three spaces and "42",
// 123456 in 5 stays "123456".
std::string rightAligned(std::int64_t n, std::size_t width) {
  const std::string digits = std::to_string(n);
  return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

// Returns the number of rows written. The `false` leaves memo texts out of the copy.
int importTable(ImportRun& r, const std::string& file, const std::string& name, const std::string& note,
                const RowCheck& keep, const RowChange& change) {
  zprava(r.s, readingNote(note));
  return replaceRows(r.source(file), r.into(name), false, keep, change);
}

void importAddressBook(ImportRun& r, const fs::path& book) {
  zprava(r.s, readingNote("adrete"));
  replaceRows(r.held->read(book), r.into("ADRETE"), false,
              [](const db::Table& t) { return !text::trim(t.text("firma")).empty(); });
}

// The lambdas run per source row: the first drops paid invoices before a target row exists, the
// second runs after the field copy, so its values replace the copied ones.
void importInvoices(ImportRun& r, const std::string& book, const std::string& note, InvoiceKeys keys,
                    bool unpaidOnly) {
  std::set<std::string> taken;
  // Only the numbered "dofa" book gets the customs fields below.
  const bool jcd = keys == InvoiceKeys::Numbered && book == "dofa";
  importTable(
      r, book + ".dbf", book, note,
      [unpaidOnly](const db::Table& t) { return !unpaidOnly || t.date("datzapl").isEmpty(); },
      [&](const db::Table& from, db::Table& to) {
        std::string key;
        if (keys == InvoiceKeys::Kept) {
          key = std::string(text::trim(textOr(from, "vazkli")));
          // `insert` fails for a key already seen. If records 3 and 8 both carry "17", record 3
          // keeps it and record 8 gets "8" right-aligned in 15.
          if (key.empty() || !taken.insert(key).second) key = rightAligned(from.recno(), 15);
        } else {
          // The number is the source record's, so it is unique in the book, and left-out invoices
          // leave gaps.
          key = rightAligned(from.recno(), 20);
        }
        setIf(to, "vazkli", key);
        if (unpaidOnly) {
          setIf(to, "blok", std::string("M"));
          setIf(to, "datum", Date());
        }
        // These fields are named differently on the two sides, so the copy by name does not bring
        // them over.
        if (jcd && from.structure().indexOf("cast23jcd") >= 0) {
          setIf(to, "castjcd23", from.get("cast23jcd"));
          if (from.structure().indexOf("cast5jcd") >= 0) setIf(to, "castjcd5", from.get("cast5jcd"));
        }
      });
}

void importAssets(ImportRun& r) {
  zprava(r.s, readingNote("zakpro"));
  // The target firm's rate rows: the first of each method and group.
  std::map<std::pair<std::string, Decimal>, std::tuple<db::Value, db::Value, db::Value>> rates;
  // `emplace` ignores a key that is already there, which is what keeps the first row. The method
  // is trimmed so that a padded field still matches the plain "Z" or "R" looked up below.
  db::Table& zpodpis = r.held->read(r.own("zpodpis"));
  for (bool ok = zpodpis.goTop(); ok; ok = zpodpis.skip(1))
    rates.emplace(std::pair{std::string(text::trim(zpodpis.text("druhodp"))), zpodpis.number("skup")},
                  std::tuple{zpodpis.get("cisloodp"), zpodpis.get("druhodp"), zpodpis.get("druh")});
  // The plans belong to the cards being replaced; the register draws the
  // new cards' plans.
  db::Table& plans = r.into("zakpro");
  deleteAll(plans);
  storeAndPack(plans);
  const Date today = r.s.today();
  replaceRows(r.source("zakpro.dbf"), r.into("ezakpro"), false, nullptr, [&](const db::Table&, db::Table& card) {
    // A card with `zpusob` true and `skupina` 2 looks up the pair ("Z", 2); without such a rate
    // row it gets number 0 and empty texts.
    const std::string method = card.logical("zpusob") ? "Z" : "R";
    const auto it = rates.find({method, card.number("skupina")});
    if (it != rates.end()) {
      card.set("cisloodp", std::get<0>(it->second));
      card.set("druhodp", std::get<1>(it->second));
      card.set("druh", std::get<2>(it->second));
    } else {
      card.set("cisloodp", db::Value(Decimal(0)));
      card.set("druhodp", std::string());
      card.set("druh", std::string());
    }
    // The order matters: a card with neither date first gets today as `datporiz`, and `dataktiv`
    // then takes that value.
    if (card.date("datporiz").isEmpty()) card.set("datporiz", today);
    if (card.date("dataktiv").isEmpty()) card.set("dataktiv", card.get("datporiz"));
  });
}

void importBlocks(ImportRun& r) {
  importTable(r, "bloky.dbf", "bloky", "bloky");
  db::Table& blocks = r.into("bloky");
  for (const auto& [code, name] : {std::pair{"1", "Tuzemské"}, std::pair{"2", "Zahraniční"}}) {
    blocks.appendBlank();
    blocks.set("blok", std::string(code));
    blocks.set("nazblok", std::string(name));
  }
  // `importTable` has already stored the copied rows, so the two appended ones need a store of
  // their own.
  storeTable(blocks);
}

void importBankAccounts(ImportRun& r) {
  zprava(r.s, readingNote("bucty"));
  db::Table& accounts = r.into("BUCTY");
  const std::string ico(text::trim(r.id.ico));
  // Rows without a company number belong to every firm without one: such
  // a firm keeps them and adds no account they hold already.
  using Account = std::tuple<std::string, std::string, std::string>;
  // As BUCTY holds them: cut to its fields' widths.
  auto held = [&accounts](const char* field, const std::string& value) {
    const int i = accounts.structure().indexOf(field);
    const auto width = static_cast<std::size_t>(accounts.structure().field(i).width);
    return std::string(text::trim(text::padRight(value, width)));
  };
  auto account = [&](const std::string& bank, const std::string& number, const std::string& branch) {
    return Account{held("ubanka", bank), held("ubucet", number), held("upoboc", branch)};
  };
  std::set<Account> shared;
  // The empty owner is tested first, so a firm whose own number is empty never reaches the delete.
  for (bool ok = accounts.goTop(); ok; ok = accounts.skip(1)) {
    const std::string owner(text::trim(accounts.text("ico")));
    if (owner.empty())
      shared.insert(account(accounts.text("ubanka"), accounts.text("ubucet"), accounts.text("upoboc")));
    else if (owner == ico)
      accounts.deleteRow();
  }
  // Asking also records the account, so a firm without a number adds a repeated source row once. A
  // firm with a number adds every row, repeats included.
  auto isNew = [&](const Account& a) { return !ico.empty() || shared.insert(a).second; };
  int read = 0;
  const fs::path file = r.theirs("bucty.dbf");
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    db::Table& from = r.held->read(file);
    const FieldCopy copy(from.structure(), accounts.structure(), false);
    for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
      // Counted before the test for new accounts: a file whose rows are all held already still
      // keeps the identity's account from being added.
      ++read;
      if (!isNew(account(textOr(from, "ubanka"), textOr(from, "ubucet"), textOr(from, "upoboc")))) continue;
      accounts.appendBlank();
      copy(from, accounts);
      // Set after the copy, so that the row belongs to the target firm whatever number the source
      // row carried.
      accounts.set("ico", ico);
    }
  }
  if (!read && !text::trim(r.id.bucty).empty() && isNew(account(r.id.banka, r.id.bucty, r.id.poboc))) {
    accounts.appendBlank();
    setIf(accounts, "ubanka", r.id.banka);
    setIf(accounts, "ubucet", r.id.bucty);
    setIf(accounts, "upoboc", r.id.poboc);
    accounts.set("ico", ico);
  }
  storeTable(accounts);
}

std::vector<std::pair<fs::path, std::string>> cashBooks(Session& s, const fs::path& folder) {
  std::vector<std::pair<fs::path, std::string>> out;
  db::Workspace ws(s.data().options());
  db::Table& registers = ws.open(tableIn(folder, "bpokl.dbf"), "registers", db::OpenMode{.readOnly = true});
  // No index order, so the registers come in record order.
  registers.setOrder("");
  for (bool ok = registers.goTop(); ok; ok = registers.skip(1)) {
    const std::string code = registers.text("upok");
    const std::string name(text::trim(code));
    // The code names a file of the MS-DOS folder and no other place.
    const bool plain = !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
    // Code "01" gives "01poklad.dbf". The code is returned untrimmed, and a register with an
    // unusable name stays in the list.
    out.emplace_back(plain ? tableIn(folder, name + "poklad.dbf") : fs::path(), code);
  }
  return out;
}

}  // namespace obr::transfer::dos
