/*
 * Maintains the job tables in bulk: it lists and removes duplicates, creates jobs and their
 * accounts from the journal, rebuilds the sort orders and carries open jobs over from the previous
 * year. The bulk steps mostly read keys or record numbers into memory first and change rows
 * afterwards, so a scan is not disturbed by its own changes. The year transfer has two halves:
 * carryJobsOver opens last year's tables, copies the rows and leaves those tables open and
 * `zakazky` filtered, and finishJobTransfer relies on both before it closes them. Failed stores
 * are reported to the user, while a missing previous year is thrown as a database error.
 */
#include "journal/job_maintenance.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "data/editions.h"
#include "data/open.h"
#include "data/tables.h"
#include "data/upgrade.h"
#include <map>
#include <set>
#include "journal/jobs.h"
#include "runtime/audit.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::journal {

namespace {

// Gives an empty table of findings, created when missing and emptied otherwise. It is opened
// exclusively because emptying it must not meet another user. Null means the failure has been
// reported already.
db::Table* openDuplicates(Session& s) {
  const std::string alias(kDuplicatesTable);
  const std::filesystem::path file = s.firmFolder() / (alias + ".dbf");
  if (s.data().isOpen(alias)) s.data().close(alias);
  try {
    db::OpenMode exclusive;
    exclusive.exclusive = true;
    if (!std::filesystem::exists(file))
      return &s.data().create(file,
                              {{"zakcislo", db::FieldType::Character, 15}, {"zakucet", db::FieldType::Character, 6}},
                              alias, exclusive);
    db::Table* t = &s.data().open(file, alias, exclusive);
    t->zap();
    return t;
  } catch (const db::DbError& e) {
    zprava(s, "Tabulku ZAKCHYB nelze otevřít: " + std::string(e.what()), true);
    return nullptr;
  }
}

// The sort key of a row with its record number, so that rows can be compared in memory and found
// again later.
struct Keyed {
  std::string key;
  std::int64_t recno;
};

}  // namespace

bool findDuplicateJobs(Session& s) {
  // Opened before the question is put, so that nothing is asked or deleted when the findings have
  // nowhere to go.
  db::Table* found = openDuplicates(s);
  if (!found) return false;
  // Any answer but "A" still lists the duplicates and leaves the job tables as they are.
  const bool remove = anone(s, kDuplicatesQuestion) == "A";
  const std::string login = s.values().text("qloginjm");
  db::Table& zakazky = data::firmTable(s, "zakazky");
  db::Table& zakucty = data::firmTable(s, "zakucty");

  auto record = [&](const std::string& job, const std::string& account) {
    found->appendBlank();
    found->set("zakcislo", Value(job));
    found->set("zakucet", Value(account));
  };
  // The rows in key order (ties in record order), each equal to the one
  // before it a duplicate.
  auto duplicates = [](db::Table& t, auto keyOf) {
    std::vector<Keyed> rows;
    {
      db::KeepPlace keep(t);
      t.scan([&](db::Table& r) { rows.push_back({keyOf(r), r.recno()}); });
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<std::int64_t> out;
    // The first row of each run of equal keys is kept. Keys A, B, A in records 1, 2, 3 sort to A1,
    // A3, B2, so only record 3 is returned; a key found three times returns two records.
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (rows[i].key == rows[i - 1].key) out.push_back(rows[i].recno);
    return out;
  };

  zakazky.setOrder("zcislo");
  // Numbers are compared as stored, with case, which is stricter than the check at job entry:
  // "ab1" and "AB1" are no duplicates here.
  for (std::int64_t recno : duplicates(zakazky, [](db::Table& r) { return r.text("zcislo"); })) {
    zakazky.go(recno);
    const std::string job = zakazky.text("zcislo");
    record(job, std::string());
    if (remove) {
      zakazky.deleteRow();
      PROTOKOL(s, login + "  Hromadné rušení duplicit v ZAKAZKY.DBF " + job);
    }
  }
  commitReported(s, zakazky);
  {
    db::KeepPlace keep(zakucty);
    keep.whole();
    for (std::int64_t recno :
         duplicates(zakucty, [](db::Table& r) { return r.text("zcislo") + '\x01' + r.text("zucet"); })) {
      zakucty.go(recno);
      const std::string job = zakucty.text("zcislo"), account = zakucty.text("zucet");
      record(job, account);
      if (remove) {
        zakucty.deleteRow();
        PROTOKOL(s, login + "  Hromadné rušení duplicit v ZAKUCTY.DBF " + job + account);
      }
    }
  }
  commitReported(s, zakucty);
  commitReported(s, *found);
  found->goTop();
  zakazky.goTop();
  // True says that the search ran, not that it found anything.
  return true;
}

// Reads the digits at the start after leading blanks and stops at the first other character:
// "0012" and "12/A" both give 12, and a text without leading digits gives 0.
long long jobNumberValue(std::string_view job) {
  const std::string_view t = text::trimLeft(job);
  long long n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    if (n > 100'000'000'000'000LL) break;  // longer runs of digits keep their first eighteen
    n = n * 10 + (c - '0');
  }
  return n;
}

namespace {

// What an invoice header tells of a job's customer. Without a match the texts stay empty and
// `found` false.
struct Customer {
  std::string name, order;
  Decimal number;
  bool found = false;
};

// The first issued-invoice header whose job has that numeric value; one with an empty job never matches.
Customer invoiceCustomer(db::Table& faktury, long long value) {
  Customer c;
  db::KeepPlace keep(faktury);
  keep.whole();
  const int zakazka = faktury.field("zakazka");
  // Comparing by numeric value lets a job "0012" find an invoice that carries "12". The search
  // stops at the first hit, and the fields below are read from that row before the place is given
  // back.
  if (faktury.locate([&](const db::Row& r) {
        const std::string job = r.get(zakazka).text();
        return !text::trim(job).empty() && jobNumberValue(job) == value;
      })) {
    c.name = faktury.text("o_nazev");
    c.order = faktury.text("objedn");
    c.number = faktury.number("o_ciszak");
    c.found = true;
  }
  return c;
}

void setCustomer(db::Table& zakazky, const Customer& c) {
  const auto width = [&](const char* f) {
    return static_cast<std::size_t>(zakazky.structure().field(zakazky.field(f)).width);
  };
  // Trailing blanks go first and the text is then cut to the width of the job's field, which may
  // be narrower than the invoice's. An unfound customer passed in here writes empty texts.
  zakazky.set("znzakaz", Value(text::left(text::trimRight(c.name), width("znzakaz"))));
  zakazky.set("zobjednav", Value(text::left(text::trimRight(c.order), width("zobjednav"))));
  zakazky.set("zczakaz", Value(c.number));
}

// Journal rows of issued invoices without a job whose credit account is of
// class 6 take the job of their invoice's header, found by the link key that
// a document shares with all its journal rows. The rows are stored.
void giveInvoiceJobs(Session& s, db::Table& denik, db::Table& faktury) {
  std::map<std::string, std::string> jobOfInvoice;  // by link key, the first header's job
  {
    db::KeepPlace keep(faktury);
    keep.whole();
    faktury.scan([&](db::Table& t) {
      const std::string link(text::trim(t.text("vazkli")));
      // emplace keeps the first header of a link key, even one with an empty job; a later header
      // with the same key does not replace it, and its rows are then left without a job.
      if (!link.empty()) jobOfInvoice.emplace(link, std::string(text::trim(t.text("zakazka"))));
    });
  }
  const std::size_t width = static_cast<std::size_t>(denik.structure().field(denik.field("ciszak")).width);
  std::vector<std::pair<std::int64_t, std::string>> given;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    denik.scan([&](db::Table& t) {
      if (!text::trim(t.text("ciszak")).empty() || text::upper(text::trim(t.text("druhdok"))) != "FO" ||
          !text::trim(t.text("dal")).starts_with('6'))
        return;
      const auto it = jobOfInvoice.find(std::string(text::trim(t.text("vazkli"))));
      if (it != jobOfInvoice.end() && !it->second.empty()) given.emplace_back(t.recno(), text::left(it->second, width));
    });
    // The rows are changed only after the scan has ended, through the record numbers gathered in
    // it, and are stored together below.
    for (const auto& [recno, job] : given)
      if (denik.go(recno)) denik.set("ciszak", Value(job));
  }
  if (!given.empty()) commitReported(s, denik);
}

}  // namespace

bool fillJobsFromJournal(Session& s) {
  if (anone(s, kFillQuestion) != "A") return false;
  db::Table& zakazky = data::firmTable(s, "zakazky");
  db::Table& zakucty = data::firmTable(s, "zakucty");
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& faktury = data::firmTable(s, "faktury");
  const bool vorn = data::customerNumber(s) == data::customer::maker;
  const std::size_t width = static_cast<std::size_t>(zakazky.structure().field(zakazky.field("zcislo")).width);
  const std::size_t accountWidth = static_cast<std::size_t>(zakucty.structure().field(zakucty.field("zucet")).width);
  // Padding and upper case make one key of the spellings "ab1" and "AB1 ", as the duplicate check
  // at job entry does.
  const auto key = [width](std::string_view job) { return text::upper(text::padRight(job, width)); };

  // Customers of the jobs that have none.
  zakazky.clearFilter();
  {
    db::KeepPlace keep(zakazky);
    zakazky.scan([&](db::Table& t) {
      // A customer already entered is never overwritten, and a row without a number has nothing to
      // look up.
      if (!text::trim(t.text("znzakaz")).empty() || text::trim(t.text("zcislo")).empty()) return;
      const Customer c = invoiceCustomer(faktury, jobNumberValue(t.text("zcislo")));
      if (!c.found) return;
      setCustomer(t, c);
      commitReported(s, t);
    });
  }
  zakazky.setOrder("zcislo");

  std::map<std::string, std::string> jobs;  // by key, the job's own number
  std::set<std::string> accounts;
  // The map leads from the key to the number as the job itself spells it, so accounts added later
  // carry that spelling and not the journal's.
  zakazky.scan([&](db::Table& t) { jobs.emplace(key(t.text("zcislo")), std::string(text::trimRight(t.text("zcislo")))); });
  {
    db::KeepPlace keep(zakucty);
    keep.whole();
    // Both parts are padded to their field widths, so the joined key needs no separator.
    // addAccount builds its key the same way and has to stay in step with this line.
    zakucty.scan([&](db::Table& t) { accounts.insert(key(t.text("zcislo")) + text::padRight(t.text("zucet"), accountWidth)); });
  }
  auto addAccount = [&](const std::string& job, const std::string& account, const char* kind) {
    const std::string k = key(job) + text::padRight(account, accountWidth);
    if (accounts.count(k)) return;
    zakucty.appendBlank();
    zakucty.set("zcislo", Value(job));
    zakucty.set("zucet", Value(account));
    zakucty.set("nakvyn", Value(std::string(kind)));
    commitReported(s, zakucty);
    // Noted at once, since many journal rows lead to the same account and the set is not read
    // again from the table.
    accounts.insert(k);
  };
  struct Row {
    std::string job, centre, debit, credit;
    Date date;
  };
  // Has to come before the journal is read below, or the rows that get their job here would be
  // missed in this run.
  if (vorn) giveInvoiceJobs(s, denik, faktury);
  std::vector<Row> rows;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    denik.scan([&](db::Table& t) {
      const std::string job = std::string(text::trim(t.text("ciszak")));
      if (job.empty()) return;
      rows.push_back({job, t.text("stredisko"), std::string(text::trim(t.text("md"))),
                      std::string(text::trim(t.text("dal"))), t.date("datum")});
    });
  }
  for (const Row& r : rows) {
    // Cut to the width of `zcislo` before the lookup, so that the number looked for is the one
    // that would be stored.
    std::string job = text::left(r.job, width);
    if (const auto it = jobs.find(key(job)); it != jobs.end()) {
      job = it->second;
    } else {
      // The first journal row that names an unknown job gives it its centre and start date. Later
      // rows find it in the map and change neither.
      zakazky.appendBlank();
      zakazky.set("zcislo", Value(job));
      zakazky.set("zstred", Value(r.centre));
      zakazky.set("zdatzah", Value(r.date));
      if (vorn) setCustomer(zakazky, invoiceCustomer(faktury, jobNumberValue(job)));
      commitReported(s, zakazky);
      jobs.emplace(key(job), job);
    }
    // Outside this one installation each job gets the same two accounts, and the accounts of the
    // journal row play no part.
    if (!vorn) {
      addAccount(job, "504.05", "N");
      addAccount(job, "604.05", "V");
      continue;
    }
    // A row with debit "501.01" and credit "321.00" adds only the first, as kind N, because
    // accounts outside classes 5 and 6 are ignored. A credit "602.01" is added as V, while one
    // beginning "699" is left out.
    for (const std::string& account : {r.debit, r.credit}) {
      if (account.starts_with("699")) continue;
      if (account.starts_with('5')) addAccount(job, account, "N");
      else if (account.starts_with('6')) addAccount(job, account, "V");
    }
  }
  zakazky.goTop();
  return true;
}

// ---- rebuild of the sort orders ---------------------------------------------

namespace {

constexpr const char* kJobTables[] = {"zakazky", "zakucty", "vzakucty"};

// The alias has to be one the catalogue knows, since the pointer found is followed without a test.
const data::TableSpec& layoutOf(std::string_view alias) { return *data::Catalogue::instance().find(alias); }

// The job tables opened shared again as the firm opening opens them.
void reopenJobTables(Session& s) {
  for (const char* alias : kJobTables) data::firmTable(s, alias);
}

}  // namespace

void rebuildJobOrders(Session& s) {
  db::KeepSelection keepSelected(s.data());
  // The shared opens are given up first, because they would stand in the way of the exclusive
  // ones.
  for (const char* alias : kJobTables) s.data().close(alias);
  const int qmain = data::customerNumber(s);
  {
    // A workspace of its own, with aliases prefixed by "x", holds the tables exclusively. The
    // block has to end before they are opened shared again.
    db::Workspace ws(s.data().options());
    std::vector<std::pair<db::Table*, const data::TableSpec*>> taken;
    // Every table is taken before any is changed.
    try {
      for (const char* alias : kJobTables) {
        const data::TableSpec& layout = layoutOf(alias);
        taken.emplace_back(&ws.open(data::tableFile(layout, s.firmFolder()), std::string("x") + alias,
                                    db::OpenMode{.exclusive = true}),
                           &layout);
      }
    } catch (const db::DbError&) {
      // The tables taken so far are released before the shared reopening, so that the program goes
      // on with its job tables when the error reaches the caller.
      ws.closeAll();
      reopenJobTables(s);
      throw;
    }
    for (const auto& [table, layout] : taken) data::addMissingColumns(*table, *layout, qmain);
  }
  reopenJobTables(s);
  // The orders are built as the tables open; the margin's runs ascending here.
  db::Table& zakazky = s.data().get("zakazky");
  for (const data::TagSpec& tag : layoutOf("zakazky").tags) {
    if (tag.name != "zmarze") continue;
    // Starts from the catalogue's own definition, so the key stays as it is there and only the
    // direction changes.
    db::TagDef def = tag.build(zakazky.structure());
    def.descending = false;
    zakazky.addTag(std::move(def));
  }
}

// ---- year transfer ------------------------------------------------------------

std::optional<std::filesystem::path> previousYearFolder(const Session& s) {
  const std::optional<std::string> folder = paths::previousYearFolder(s.root().string(), s.firmFolder().string());
  if (!folder) return std::nullopt;
  // The names as they lie on disk: the previous root, then the firm's folder in it.
  const std::filesystem::path kept(*folder);
  // For a result like "data/2022/firm/" this step gives "data/2022/firm"; the next line splits it
  // into "data/2022" and "firm" and matches each to its name on disk, the root first.
  const std::filesystem::path inside = kept.parent_path();  // without the trailing separator
  return db::resolveNoCase(db::resolveNoCase(inside.parent_path()) / inside.filename());
}

namespace {

// Pairs of table name and the alias used for last year's copy, which keeps it apart from this
// year's table of the same name. Opening and closing both run over this list.
constexpr std::string_view kPreviousTables[][2] = {
    {"zakucty", kPreviousJobAccounts}, {"denik", kPreviousJournal}, {"zakazky", kPreviousJobs}};

void closePreviousYear(Session& s) {
  for (const auto& [name, alias] : kPreviousTables) s.data().close(alias);
}

std::size_t fieldWidth(const db::Table& t, std::string_view field) {
  return static_cast<std::size_t>(t.structure().field(t.field(field)).width);
}

// A job carried over: without an accounting close, started before the period.
bool carried(const db::Table& t, Date periodStart) {
  // The comparison is strict: with a period from 1 January, a job started on 31 December is
  // carried and one started on 1 January is not.
  return t.date("zdatucuk").isEmpty() && t.date("zdatzah") < periodStart;
}

// Appends to `to` a copy of the current row of `from`, field by field where
// `to` has the field, leaving out `skip`.
void appendCopy(db::Table& from, db::Table& to, std::string_view skip = {}) {
  // The new row is left pending, so that the caller can still change it before storing it.
  to.appendBlank();
  for (const db::Field& f : from.structure().fields()) {
    if (!skip.empty() && text::equalNoCase(f.name, skip)) continue;
    if (to.structure().indexOf(f.name) < 0) continue;
    to.set(f.name, from.get(f.name));
  }
}

}  // namespace

int carryJobsOver(Session& s) {
  const Date start = s.values().date("QUCOBDOD");
  const std::optional<std::filesystem::path> previous = previousYearFolder(s);
  if (!previous) throw db::DbError(db::ErrorKind::NotFound, s.root().string(), "Adresář minulého roku neexistuje");
  const std::filesystem::path folder = *previous;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw db::DbError(db::ErrorKind::NotFound, folder.string(), "Adresář minulého roku neexistuje");
  // Copies left open by an earlier transfer would hold the same aliases.
  closePreviousYear(s);
  try {
    for (const auto& [name, alias] : kPreviousTables) {
      const data::TableSpec& layout = layoutOf(name);
      const std::filesystem::path file = data::tableFile(layout, folder);
      if (!std::filesystem::exists(file, ec))
        throw db::DbError(db::ErrorKind::NotFound, file.string(), "Tabulka minulého roku neexistuje");
      // Unbuffered, so the actual written into last year's accounts below needs no commit of its
      // own.
      db::Table& t = s.data().open(file, std::string(alias), db::OpenMode{.buffered = false});
      data::addCatalogueTags(t, layout, data::customerNumber(s));
    }
  } catch (const db::DbError&) {
    closePreviousYear(s);
    throw;
  }
  db::Table& oldJobs = s.data().get(std::string(kPreviousJobs));
  db::Table& oldAccounts = s.data().get(std::string(kPreviousJobAccounts));
  db::Table& oldJournal = s.data().get(std::string(kPreviousJournal));
  db::Table& zakazky = data::firmTable(s, "zakazky");
  db::Table& zakucty = data::firmTable(s, "zakucty");
  const std::size_t jobWidth = fieldWidth(oldAccounts, "zcislo");
  // Prepared once from last year's journal and then asked for each account row in the loop.
  const JournalActuals actual = journalActuals(oldJournal, jobWidth, fieldWidth(oldAccounts, "zucet"));

  std::vector<std::int64_t> jobs;
  oldJobs.clearFilter();
  oldJobs.setOrder("");
  oldJobs.scan([&](db::Table& t) {
    if (carried(t, start)) jobs.push_back(t.recno());
  });
  oldAccounts.clearFilter();
  oldAccounts.setOrder("");
  int count = 0;
  for (std::int64_t recno : jobs) {
    oldJobs.go(recno);
    const std::string job = oldJobs.text("zcislo");
    // The accounts are walked from the top for every job, as the match goes by jobNumberMatches
    // and not by a key lookup.
    for (bool ok = oldAccounts.goTop(); ok; ok = oldAccounts.skip(1)) {
      if (!jobNumberMatches(oldAccounts.text("zcislo"), job, jobWidth)) continue;
      const Decimal sum = actual(oldAccounts.text("zcislo"), oldAccounts.text("nakvyn"), oldAccounts.text("zucet"));
      oldAccounts.set("zskut", Value(sum));
      appendCopy(oldAccounts, zakucty);
      // The copy already holds last year's figures, so they are moved to the previous-year fields
      // and the current ones are cleared. Plan 500 and actual 420 give `zplanm` 500, `zskutm` 420
      // and zero in `zplan` and `zskut`.
      zakucty.set("zplanm", oldAccounts.get("zplan"));
      zakucty.set("zskutm", Value(sum));
      zakucty.set("zplan", Value(Decimal()));
      zakucty.set("zskut", Value(Decimal()));
      commitReported(s, zakucty);
    }
    appendCopy(oldJobs, zakazky, "zpoznamka");
    commitReported(s, zakazky);
    ++count;
  }
  const int zdatucuk = zakazky.field("zdatucuk"), zdatzah = zakazky.field("zdatzah");
  // The same rule as in carried, left on the table so that finishJobTransfer walks just these
  // jobs. The values are captured by copy because the filter outlives this call.
  zakazky.setFilter([zdatucuk, zdatzah, start](const db::Row& r) {
    return r.get(zdatucuk).date().isEmpty() && r.get(zdatzah).date() < start;
  });
  zakazky.goTop();
  return count;
}

bool finishJobTransfer(Session& s) {
  db::Table& zakazky = data::firmTable(s, "zakazky");
  // The previous year's accounts must still be open from carryJobsOver; otherwise nothing is
  // changed and the result is false.
  db::Table* oldAccounts = s.data().find(kPreviousJobAccounts);
  if (!oldAccounts) return false;
  const std::size_t jobWidth = fieldWidth(*oldAccounts, "zcislo");
  struct Sums {
    Decimal planN, actualN, planV, actualV;
  };
  // Walks the jobs under the filter in force. The sums start anew for each job, so one without
  // matching accounts gets zeros.
  for (bool ok = zakazky.goTop(); ok; ok = zakazky.skip(1)) {
    const std::string job = zakazky.text("zcislo");
    Sums sums;
    oldAccounts->scan([&](db::Table& t) {
      if (!jobNumberMatches(t.text("zcislo"), job, jobWidth)) return;
      const std::string kind = text::upper(text::trim(t.text("nakvyn")));
      if (kind == "N") {
        // Added up from last year's rows by kind: two N accounts with `zplanm` 100 and 50 give the
        // job 150 in `zplanpmn`. Kinds other than N and V enter no sum.
        sums.planN += t.number("zplanm");
        sums.actualN += t.number("zskutm");
      } else if (kind == "V") {
        sums.planV += t.number("zplanm");
        sums.actualV += t.number("zskutm");
      }
    });
    zakazky.set("zplanpmn", Value(sums.planN));
    zakazky.set("zskutpmn", Value(sums.actualN));
    zakazky.set("zplanpmv", Value(sums.planV));
    zakazky.set("zskutpmv", Value(sums.actualV));
  }
  // One commit stores the changes of the whole walk. Last year's tables are closed even when it
  // fails, and the result tells the caller which it was.
  const bool stored = commitReported(s, zakazky);
  closePreviousYear(s);
  zakazky.goTop();
  return stored;
}

}  // namespace obr::journal
