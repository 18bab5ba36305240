/*
 * Matches journal postings to jobs and job accounts and derives actuals, totals and margins from
 * them. PostingSums is the shared core: one pass of the journal fills it, and each job account
 * then reads the amount of the side that countedSide picks for its kind. computeJobActuals does
 * this for the current job and fills `qpole`; refreshJobs first adds missing job accounts, then
 * does it for all jobs over a period. buildAccountCheck goes the other way and lists the journal
 * rows no job account covers. Stores go through commitReported, which tells the user about a
 * failure and returns false.
 */
#include "journal/jobs.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "data/open.h"
#include "runtime/audit.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::journal {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

std::size_t widthOf(const db::Table& t, std::string_view field) {
  return static_cast<std::size_t>(t.structure().fields()[static_cast<std::size_t>(t.field(field))].width);
}

// The key a job number is matched by: cut or padded to the width, upper-cased.
std::string jobKey(std::string_view job, std::size_t width) { return text::upper(text::padRight(job, width)); }
// Unlike jobKey this does not change case, so accounts that differ only in case stay apart.
std::string accountKey(std::string_view account, std::size_t width) { return text::padRight(account, width); }

bool isWageAccount(std::string_view account) {
  const std::string a = trimmed(account);
  return a == "611.13" || a == "611.83";
}

bool oneOf(std::string_view account, std::initializer_list<const char*> accounts) {
  const std::string a = trimmed(account);
  return std::any_of(accounts.begin(), accounts.end(), [&](const char* x) { return a == x; });
}

// Sums of the journal by job, side and account: the working set the
// actuals are read from, built in one pass over the journal.
class PostingSums {
 public:
  PostingSums(std::size_t jobWidth, std::size_t accountWidth) : jobWidth_(jobWidth), accountWidth_(accountWidth) {}

  // Each row is added twice, since the side wanted is known only when a job account asks. A row of
  // 100 with debit 501.10 and credit 321.00 puts 100 under the job's debit key for 501.10 and 100
  // under its credit key for 321.00.
  void add(std::string_view job, std::string_view debit, std::string_view credit, Decimal amount) {
    const std::string j = jobKey(job, jobWidth_);
    sums_[key(j, JobSide::Debit, debit)] += amount;
    sums_[key(j, JobSide::Credit, credit)] += amount;
  }
  // A side of None and an account without postings both give zero, so callers need no separate
  // test.
  Decimal of(std::string_view job, JobSide side, std::string_view account) const {
    if (side == JobSide::None) return Decimal();
    auto it = sums_.find(key(jobKey(job, jobWidth_), side, account));
    return it == sums_.end() ? Decimal() : it->second;
  }

 private:
  std::string key(const std::string& job, JobSide side, std::string_view account) const {
    std::string k = job;
    // The side byte stands between two parts of fixed width, so different combinations of job and
    // account cannot run together into the same key.
    k += side == JobSide::Debit ? '\x01' : '\x02';
    k += accountKey(account, accountWidth_);
    return k;
  }
  std::size_t jobWidth_, accountWidth_;
  std::unordered_map<std::string, Decimal> sums_;
};

// Adds the journal rows that carry a job number (and, when `onlyJob` is
// given, that job's number) into the sums; `from`..`to` limits the dates
// when `dated`. The journal's filter and key range are not consulted.
void sumJournal(db::Table& denik, PostingSums& sums, std::size_t jobWidth, const std::string* onlyJob, bool dated,
                Date from, Date to) {
  // The journal's place and filter come back when this goes out of scope; until then the scan sees
  // the whole table.
  db::KeepPlace keep(denik);
  keep.whole();
  const int ciszak = denik.field("ciszak"), md = denik.field("md"), dal = denik.field("dal"),
            castka = denik.field("castka"), datum = denik.field("datum");
  const std::string wanted = onlyJob ? jobKey(*onlyJob, jobWidth) : std::string();
  denik.scan([&](db::Table& t) {
    const db::Row r = t.row();
    const std::string job = r.get(ciszak).text();
    if (text::trim(job).empty()) return;
    if (onlyJob && jobKey(job, jobWidth) != wanted) return;
    if (dated) {
      const Date d = r.get(datum).date();
      // Both ends of the period belong to it: a row dated exactly `from` or `to` is counted.
      if (d < from || d > to) return;
    }
    sums.add(job, r.get(md).text(), r.get(dal).text(), r.get(castka).number());
  });
}

// "the login" at its full width, as the audit lines put it.
std::string login(const Session& s) { return s.values().text("qloginjm"); }

}  // namespace

// ---- matching --------------------------------------------------------------

bool jobNumberMatches(std::string_view journalJob, std::string_view jobNumber, std::size_t width) {
  // Without this test a blank journal number would pad to the same key as a blank job number and
  // match it.
  if (text::trim(journalJob).empty()) return false;
  return jobKey(journalJob, width) == jobKey(jobNumber, width);
}

bool jobAccountMatches(std::string_view journalAccount, std::string_view jobAccount, std::size_t width) {
  return accountKey(journalAccount, width) == accountKey(jobAccount, width);
}

JobSide countedSide(std::string_view kind, std::string_view account) {
  const std::string k = text::upper(text::trim(kind));
  if (k == "N") return isWageAccount(account) ? JobSide::Credit : JobSide::Debit;
  if (k == "V" || k == "R") return JobSide::Credit;
  if (k == "U") return JobSide::Debit;
  return JobSide::None;
}

// Differs from countedSide in two cases: kind U on 611.13 or 611.83 is credit here but debit
// there, and an unknown kind is credit here but None there. buildAccountCheck uses this one, so
// the two must not be merged.
JobSide listedSide(std::string_view kind, std::string_view account) {
  const std::string k = text::upper(text::trim(kind));
  if (k == "N" || k == "U") return isWageAccount(account) ? JobSide::Credit : JobSide::Debit;
  return JobSide::Credit;
}

bool exportRowMatches(std::string_view journalJob, std::string_view debit, std::string_view credit,
                      std::string_view jobNumber, std::string_view jobAccount, std::string_view kind) {
  // This is a match by beginning, not by whole key: job number 12 also takes journal rows of job
  // 123, and account 601 takes 601.11. Letter case counts here, and the special side of the wage
  // accounts is not applied.
  if (!text::trim(journalJob).starts_with(text::trim(jobNumber))) return false;
  const bool cost = text::upper(text::trim(kind)) == "N";
  return text::trim(cost ? debit : credit).starts_with(text::trim(jobAccount));
}

JournalActuals journalActuals(db::Table& denik, std::size_t jobWidth, std::size_t accountWidth) {
  // The returned function holds the sums through the shared pointer, so they live as long as any
  // copy of it. They are a snapshot: journal rows changed later are not seen until this is called
  // again.
  auto sums = std::make_shared<PostingSums>(jobWidth, accountWidth);
  sumJournal(denik, *sums, jobWidth, nullptr, false, Date(), Date());
  return [sums](std::string_view job, std::string_view kind, std::string_view account) {
    return sums->of(job, countedSide(kind, account), account);
  };
}

// ---- margin ----------------------------------------------------------------

Decimal jobMargin(Decimal revenues, Decimal costs) {
  // Zero revenues would mean a division by zero, so the margin is then given as 0.
  if (revenues.isZero()) return Decimal();
  // The margin is a percentage of revenues: revenues 200 and costs 150 give 100 * 50 / 200 = 25.0.
  const Decimal m = Decimal::mulDiv(Decimal(100), revenues - costs, revenues, 2).round(1);
  // Both ends lead to the same mark: revenues 100 and costs 250 give -150, which is returned as
  // 999, not as -99.
  if (m > Decimal(999) || m < Decimal(-99)) return Decimal(999);
  return m;
}

Decimal heldInField(Decimal value, int width, int decimals) {
  // Decimals are given up one at a time until the value fits. In a field five wide with two
  // decimals, 999.00 takes six characters and fails, while 999.0 fits. If no number of places
  // fits, the value comes back as a whole number.
  for (int places = decimals; places >= 0; --places)
    if (value.toField(width, places)) return value.round(places);
  return value.round(0);
}

// ---- storing ---------------------------------------------------------------

bool commitReported(Session& s, db::Table& t) {
  // A table that is unbuffered or has nothing pending counts as stored, so callers may call this
  // without checking first.
  if (!t.buffered() || !t.hasChanges()) return true;
  const db::CommitResult r = t.commit();
  if (r) return true;
  zprava(s, "Změny v tabulce " + text::upper(t.alias()) + " nelze uložit: " + r.message, true);
  return false;
}

bool toggleCloseDate(Session& s) {
  db::Table& zakazky = data::firmTable(s, "zakazky");
  if (zakazky.eof() || zakazky.bof()) return false;
  const bool open = zakazky.date("zdatucuk").isEmpty();
  // A job that already has a close date keeps this empty value, and storing it reopens the job. An
  // open job takes `Qmaxdat`, or today when that is empty.
  Date stamp;
  if (open) {
    stamp = s.values().date("Qmaxdat");
    if (stamp.isEmpty()) stamp = s.today();
  }
  zakazky.set("zdatucuk", Value(stamp));
  return commitReported(s, zakazky);
}

// ---- actuals of one job ----------------------------------------------------

bool computeJobActuals(Session& s, JobTotals* out) {
  db::Table& zakazky = data::firmTable(s, "zakazky");
  db::Table& zakucty = data::firmTable(s, "zakucty");
  db::Table& denik = data::firmTable(s, "denik");
  // These two stay cleared after the call; no KeepPlace restores the journal's filter or key range
  // here.
  denik.clearFilter();
  denik.clearKeyRange();

  const std::size_t jobWidth = widthOf(zakucty, "zcislo"), accountWidth = widthOf(zakucty, "zucet");
  const int zcislo = zakucty.field("zcislo");
  db::Table* jobs = &zakazky;
  // The filter stays on after the call and reads the current job anew for each row, so the
  // accounts shown follow the job when the user moves. The pointer is captured by value because
  // the local variable is gone by then. With no current job no account passes.
  zakucty.setFilter([jobs, zcislo, jobWidth](const db::Row& r) {
    if (jobs->eof() || jobs->bof()) return false;
    return jobKey(r.get(zcislo).text(), jobWidth) == jobKey(jobs->text("zcislo"), jobWidth);
  });

  const std::string job = zakazky.eof() ? std::string() : zakazky.text("zcislo");
  PostingSums sums(jobWidth, accountWidth);
  // A blank number skips the journal pass, which leaves every sum at zero.
  if (!text::trim(job).empty()) sumJournal(denik, sums, jobWidth, &job, false, Date(), Date());

  JobTotals t;
  bool stored = true;
  for (bool ok = zakucty.goTop(); ok; ok = zakucty.skip(1)) {
    const std::string kind = zakucty.text("nakvyn"), account = zakucty.text("zucet");
    const Decimal actual = sums.of(zakucty.text("zcislo"), countedSide(kind, account), account);
    // Writing only a changed value keeps the table free of pending changes, and commitReported
    // then has nothing to store.
    if (zakucty.number("zskut") != actual) zakucty.set("zskut", actual);
    const std::string k = text::upper(text::trim(kind));
    // Kinds R and U get their `zskut` like the others but have no column in the totals.
    const int col = k == "N" ? 0 : k == "V" ? 1 : -1;
    if (col >= 0) {
      t.cell[0][col] += zakucty.number("zplan");
      t.cell[1][col] += actual;
      t.cell[3][col] += zakucty.number("zplanm");
      if (col == 1) t.cell[4][1] += zakucty.number("zskutm");
    }
    // The cost column of this row is fed by these two accounts whatever their kind, not by the N
    // rows; the revenue column above takes all of kind V.
    if (oneOf(account, {"611.12", "611.81"})) t.cell[4][0] += zakucty.number("zskutm");
  }
  stored = commitReported(s, zakucty);
  for (int col = 0; col < 2; ++col) {
    // Rows 2 and 5 are actual less plan, for this year and for the `zplanm` and `zskutm` figures.
    // Planned costs 100 and actual costs 120 give 20 in row 2.
    t.cell[2][col] = t.cell[1][col] - t.cell[0][col];
    t.cell[5][col] = t.cell[4][col] - t.cell[3][col];
  }
  // The third column is revenues less costs and must come after the difference rows are filled.
  // With plan 100 and 150 and actual 120 and 160 it holds 50, 40 and, in row 2, 10 - 20 = -10.
  for (int row = 0; row < 6; ++row) t.cell[row][2] = t.cell[row][1] - t.cell[row][0];

  ValueArray& qpole = s.values().array("qpole");
  qpole.resize(6, 3);
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 3; ++col) qpole.set(row + 1, col + 1, Value(t.cell[row][col]));
  if (out) *out = t;

  // Leaves the accounts one step past their last row, with `zakucty` as the selected table.
  zakucty.goBottom();
  if (!zakucty.eof()) zakucty.skip(1);
  s.data().select("zakucty");
  return stored;
}

// ---- refresh ---------------------------------------------------------------

namespace {

std::string refreshText(const std::string& job, const std::string& rest) { return "Čislo zakázky " + job + rest; }

// The log of the refresh, emptied under exclusive use and left in place.
db::Table* openRefreshLog(Session& s) {
  const std::filesystem::path file = s.firmFolder() / (std::string(kRefreshLog) + ".dbf");
  // An opening left in this session is closed first, as it would stand in the way of the exclusive
  // one. Emptying the table with zap needs that exclusive use.
  if (s.data().isOpen(kRefreshLog)) s.data().close(kRefreshLog);
  try {
    db::OpenMode exclusive;
    exclusive.exclusive = true;
    db::Table* log;
    if (!std::filesystem::exists(file)) {
      log = &s.data().create(file, {{"atext", db::FieldType::Character, 200}}, std::string(kRefreshLog), exclusive);
    } else {
      log = &s.data().open(file, std::string(kRefreshLog), exclusive);
      log->zap();
    }
    return log;
  } catch (const db::DbError& e) {
    zprava(s, "Protokol aktualizace zakázek nelze otevřít: " + std::string(e.what()), true);
    return nullptr;
  }
}

}  // namespace

// Works in three passes: journal rows add the job accounts that are missing, the accounts then
// take the actuals of `datod` to `datdo`, and their sums go to the jobs. The order matters,
// because an account added in the first pass gets its actual in the second.
bool refreshJobs(Session& s) {
  db::KeepSelection keepSelected(s.data());
  SharedValues& v = s.values();
  const Date from = v.date("datod"), to = v.date("datdo");
  db::Table& zakazky = data::firmTable(s, "zakazky");
  db::Table& zakucty = data::firmTable(s, "zakucty");
  db::Table& vzakucty = data::firmTable(s, "vzakucty");
  db::Table& denik = data::firmTable(s, "denik");
  // The log is taken before any job or account is touched, so when it is held elsewhere the
  // refresh ends with nothing changed.
  db::Table* log = openRefreshLog(s);
  if (!log) return false;
  bool stored = true;

  const std::size_t jobWidth = widthOf(zakucty, "zcislo"), accountWidth = widthOf(zakucty, "zucet");
  // Both places are held to the end of the method, so every later loop and go() works without the
  // register's filters.
  db::KeepPlace keepJobs(zakazky);
  keepJobs.whole();
  db::KeepPlace keepAccounts(zakucty);
  keepAccounts.whole();

  // The jobs by their exact number (the one entered first of several) and
  // by their number without regard to case, and the accounts each job has.
  struct Job {
    std::string number, centre, key;
  };
  std::unordered_map<std::string, Job> exact;
  std::map<std::string, std::int64_t> byKey;
  zakazky.scan([&](db::Table& t) {
    const std::string n = t.text("zcislo");
    // emplace ignores a number already present, so the first of several equal jobs is the one
    // used. This key respects letter case and drops only trailing blanks.
    exact.emplace(std::string(text::trimRight(n)), Job{n, t.text("zstred"), jobKey(n, jobWidth)});
    byKey.emplace(jobKey(n, jobWidth), t.recno());
  });
  std::set<std::string> held;
  // The kind is not part of the key: a job that has the account under any kind is not given it
  // again.
  zakucty.scan([&](db::Table& t) { held.insert(jobKey(t.text("zcislo"), jobWidth) + accountKey(t.text("zucet"), accountWidth)); });
  std::map<std::string, std::string> templateKinds;
  {
    db::KeepPlace keepTemplate(vzakucty);
    keepTemplate.whole();
    vzakucty.scan([&](db::Table& t) {
      // When the template lists an account more than once, the kind of the first row read is used.
      templateKinds.emplace(accountKey(t.text("ucet"), accountWidth), t.text("nakvyn"));
    });
  }

  // The journal pass: every row with a job number, of any date.
  {
    db::KeepPlace keepJournal(denik);
    keepJournal.whole();
    const int ciszakField = denik.field("ciszak"), centreField = denik.field("stredisko"),
              sides[] = {denik.field("md"), denik.field("dal")};
    std::string key;
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      const std::string ciszak = r.get(ciszakField).text();
      if (text::trim(ciszak).empty()) continue;
      // The number must agree in letter case and leading blanks; a journal row with `z12` is
      // reported as unknown when only `Z12` exists.
      auto found = exact.find(std::string(text::trimRight(ciszak)));
      if (found == exact.end()) {
        zprava(s, refreshText(ciszak, " neexistuje v zakazkách"), true);
        continue;
      }
      const Job& job = found->second;
      const std::string centre = r.get(centreField).text();
      // A different centre is only reported; the row's accounts are still examined.
      if (text::trim(centre) != text::trim(job.centre))
        zprava(s, refreshText(ciszak, " stredisko v DENIKU " + centre + " středisko v zakazce " + job.centre), true);
      for (int side : sides) {
        const std::string account = r.get(side).text();
        // Only accounts of classes 5 and 6 belong to jobs; the other side of the posting, for
        // example 321.00, is passed over.
        if (!(account.starts_with('5') || account.starts_with('6'))) continue;
        key = job.key;
        key += accountKey(account, accountWidth);
        if (held.count(key)) continue;
        auto kind = templateKinds.find(accountKey(account, accountWidth));
        if (kind == templateKinds.end()) {
          zprava(s, refreshText(ciszak, " účet " + account + " neexistuje v definici účtů"), true);
          continue;
        }
        zakucty.appendBlank();
        zakucty.set("zcislo", job.number);
        zakucty.set("zucet", text::left(account, accountWidth));
        zakucty.set("nakvyn", kind->second);
        // The commit stands before `&& stored` so that it still runs after an earlier failure.
        // Each new account is stored on its own.
        stored = commitReported(s, zakucty) && stored;
        // Later journal rows of the same job and account find the key here, so the account is
        // appended once.
        held.insert(key);
        const std::string added = refreshText(ciszak, " účet " + account + " DOPLŇUJI DO ZAKUCTY");
        log->appendBlank();
        log->set("atext", added);
        zprava(s, added, true);
      }
    }
  }

  // The actuals of the period, from one pass of the journal.
  PostingSums sums(jobWidth, accountWidth);
  // Only the actuals are limited to the period; the pass above adds accounts for rows of any date.
  sumJournal(denik, sums, jobWidth, nullptr, true, from, to);
  std::map<std::string, JobFigures> figures;
  for (bool ok = zakucty.goTop(); ok; ok = zakucty.skip(1)) {
    const std::string kind = text::upper(text::trim(zakucty.text("nakvyn"))), account = zakucty.text("zucet");
    const Decimal actual = sums.of(zakucty.text("zcislo"), countedSide(kind, account), account).round(2);
    if (zakucty.number("zskut") != actual) zakucty.set("zskut", actual);
    // The key ignores case, so accounts written `z12` and `Z12` add up to one job's figures.
    JobFigures& f = figures[jobKey(zakucty.text("zcislo"), jobWidth)];
    const Decimal plan = zakucty.number("zplan"), planBefore = zakucty.number("zplanm"),
                  actualBefore = zakucty.number("zskutm");
    if (kind == "N") {
      f.znakl += actual;
      f.znaklp += plan;
      // The actual of a wage account counts twice on purpose of the fields: within all costs in
      // `znakl` and by itself in `znaklmz`.
      if (isWageAccount(account)) {
        f.znvyrmm += actualBefore;
        f.znaklmz += actual;
      }
    } else if (kind == "V") {
      f.zvyno += actual;
      f.zvynop += plan;
      // The plan in `zvynop` takes every V account, but the `zplanm` figure takes just these
      // three.
      if (oneOf(account, {"601.11", "601.81", "601.20"})) f.zvynopm += planBefore;
    } else if (kind == "R") {
      f.znvyr += actual;
      if (oneOf(account, {"611.11", "611.80", "611.02", "611.32", "611.20"})) f.znvyrm += actualBefore;
    } else if (kind == "U") {
      f.zunvy += actual;
    }
  }
  stored = commitReported(s, zakucty) && stored;

  // Totals and margin of every job that has accounts.
  const int width = static_cast<int>(widthOf(zakazky, "zmarze"));
  const int places = zakazky.structure().fields()[static_cast<std::size_t>(zakazky.field("zmarze"))].decimals;
  // Jobs without any account have no entry here and keep the totals they had.
  for (const auto& [key, f] : figures) {
    auto job = byKey.find(key);
    // Accounts whose number belongs to no job are left out of the totals.
    if (job == byKey.end()) continue;
    zakazky.go(job->second);
    const std::pair<const char*, Decimal> fields[] = {
        {"znakl", f.znakl},   {"zvyno", f.zvyno},     {"znaklp", f.znaklp}, {"zvynop", f.zvynop},
        {"znvyr", f.znvyr},   {"znvyrm", f.znvyrm},   {"znvyrmm", f.znvyrmm}, {"zvynopm", f.zvynopm},
        {"zunvy", f.zunvy},   {"znaklmz", f.znaklmz}};
    for (const auto& [name, value] : fields) zakazky.set(name, value.round(2));
    // The margin is worked out from the rounded totals, so it agrees with the figures stored
    // beside it: revenues 1000.00 and costs 800.00 give 20.0. heldInField then drops decimals if
    // the field is too narrow.
    zakazky.setFitted("zmarze", heldInField(jobMargin(f.zvyno.round(2), f.znakl.round(2)), width, places));
    stored = commitReported(s, zakazky) && stored;
  }
  s.data().close(kRefreshLog);
  return stored;
}

// ---- delete ----------------------------------------------------------------

bool deleteJob(Session& s) {
  db::Table& zakazky = data::firmTable(s, "zakazky");
  db::Table& zakucty = data::firmTable(s, "zakucty");
  if (zakazky.eof() || zakazky.bof()) return false;
  const std::string number = zakazky.text("zcislo");
  const std::size_t width = widthOf(zakucty, "zcislo");
  bool hasAccounts = false;
  {
    // The accounts are searched whole, since the filter set by computeJobActuals would show only
    // those of one job. The block restores their place before any message appears.
    db::KeepPlace keep(zakucty);
    keep.whole();
    const int zcislo = zakucty.field("zcislo");
    hasAccounts = zakucty.locate(
        [&](const db::Row& r) { return jobKey(r.get(zcislo).text(), width) == jobKey(number, width); });
  }
  if (hasAccounts) {
    zprava(s, " Zakázka  " + number + " nejde zrušit neboť má již zadané účty .", true);
    return false;
  }
  if (anone(s, "Chceš opravdu zrušit zakázku " + number + " ?") != "A") return false;
  zakazky.deleteRow();
  // The audit line is written only after the deletion is stored, so a failed store leaves no
  // record of a deletion.
  if (!commitReported(s, zakazky)) return false;
  PROTOKOL(s, login(s) + "  Rušení 1 zakázky v ZAKAKAZKY.DBF " + number);
  // Moves on to the job after the deleted one, or back to the last job when there is none after
  // it.
  zakazky.skip(1);
  if (zakazky.eof()) zakazky.goBottom();
  return true;
}

// ---- check of accounts -----------------------------------------------------

std::vector<db::FieldDef> journalExtractFields(const db::Table& denik) {
  std::vector<db::FieldDef> out;
  for (const char* name : {"datum", "druhdok", "cisdokl", "popis", "castka", "md", "dal", "stredisko", "blok", "vars",
                           "ciszak"}) {
    // Type, width and decimals come from the journal itself, so buildAccountCheck can copy values
    // field by field without converting them.
    const auto& f = denik.structure().fields()[static_cast<std::size_t>(denik.field(name))];
    out.push_back({name, f.type, f.width, f.decimals});
  }
  return out;
}

namespace {
const char* const kCheckTable = "pdenik";
std::filesystem::path checkFile(const Session& s) { return s.firmFolder() / "pdenik.dbf"; }
}  // namespace

// May be called when nothing is open or no file exists. The table is closed before its files go,
// including the `.fpt` file that holds memo texts.
void closeAccountCheck(Session& s) {
  if (s.data().isOpen(kCheckTable)) s.data().close(kCheckTable);
  std::error_code ignored;
  std::filesystem::remove(checkFile(s), ignored);
  std::filesystem::remove(s.firmFolder() / "pdenik.fpt", ignored);
}

// The returned table stays open for the caller, and the reference is good only until
// closeAccountCheck, which the next build also calls. Job accounts are gathered into a set first,
// so the journal needs one pass instead of a search for each row.
db::Table& buildAccountCheck(Session& s) {
  db::KeepSelection keepSelected(s.data());
  db::Table& zakucty = data::firmTable(s, "zakucty");
  db::Table& denik = data::firmTable(s, "denik");
  closeAccountCheck(s);
  db::Table& out = s.data().create(checkFile(s), journalExtractFields(denik), kCheckTable);

  const std::size_t jobWidth = widthOf(zakucty, "zcislo"), accountWidth = widthOf(zakucty, "zucet");
  std::set<std::string> matched;  // job, side, account of every job account
  {
    db::KeepPlace keep(zakucty);
    keep.whole();
    zakucty.scan([&](db::Table& t) {
      const std::string account = t.text("zucet");
      const char side = listedSide(t.text("nakvyn"), account) == JobSide::Debit ? 'D' : 'C';
      // The side letter is part of the key: an N account 501.10 covers a journal row with 501.10
      // on debit, not one with it on credit.
      matched.insert(jobKey(t.text("zcislo"), jobWidth) + side + accountKey(account, accountWidth));
    });
  }
  struct Kept {
    std::string job;
    std::int64_t recno;
  };
  std::vector<Kept> rows;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    denik.scan([&](db::Table& t) {
      const std::string job = t.text("ciszak");
      if (text::trim(job).empty()) return;
      const std::string key = jobKey(job, jobWidth);
      // One covered side is enough to leave the row out; it is listed only when neither debit nor
      // credit belongs to an account of its job.
      if (matched.count(key + 'D' + accountKey(t.text("md"), accountWidth)) ||
          matched.count(key + 'C' + accountKey(t.text("dal"), accountWidth)))
        return;
      rows.push_back({job, t.recno()});
    });
    // The stable sort groups rows by job and keeps journal order within a job. It compares the raw
    // text, so upper-case letters come before lower-case ones.
    std::stable_sort(rows.begin(), rows.end(), [](const Kept& a, const Kept& b) { return a.job < b.job; });
    const std::vector<db::FieldDef> fields = journalExtractFields(denik);
    for (const Kept& k : rows) {
      // The copy goes back by record number, which is why it stays within the block where the
      // journal's filter is lifted.
      denik.go(k.recno);
      out.appendBlank();
      for (const db::FieldDef& f : fields) out.set(f.name, denik.get(f.name));
    }
  }
  commitReported(s, out);
  out.goTop();
  return out;
}

}  // namespace obr::journal
