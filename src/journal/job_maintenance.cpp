#include "journal/job_maintenance.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "data/editions.h"
#include "data/open.h"
#include <map>
#include <set>
#include "journal/jobs.h"
#include "runtime/audit.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::journal {

namespace {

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

struct Keyed {
  std::string key;
  std::int64_t recno;
};

}  // namespace

bool findDuplicateJobs(Session& s) {
  db::Table* found = openDuplicates(s);
  if (!found) return false;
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
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (rows[i].key == rows[i - 1].key) out.push_back(rows[i].recno);
    return out;
  };

  zakazky.setOrder("zcislo");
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
  return true;
}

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
  const auto key = [width](std::string_view job) { return text::upper(text::padRight(job, width)); };

  // Customers of the jobs that have none.
  zakazky.clearFilter();
  {
    db::KeepPlace keep(zakazky);
    zakazky.scan([&](db::Table& t) {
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
  zakazky.scan([&](db::Table& t) { jobs.emplace(key(t.text("zcislo")), std::string(text::trimRight(t.text("zcislo")))); });
  {
    db::KeepPlace keep(zakucty);
    keep.whole();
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
    accounts.insert(k);
  };
  struct Row {
    std::string job, centre, debit, credit;
    Date date;
  };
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
    std::string job = text::left(r.job, width);
    if (const auto it = jobs.find(key(job)); it != jobs.end()) {
      job = it->second;
    } else {
      zakazky.appendBlank();
      zakazky.set("zcislo", Value(job));
      zakazky.set("zstred", Value(r.centre));
      zakazky.set("zdatzah", Value(r.date));
      if (vorn) setCustomer(zakazky, invoiceCustomer(faktury, jobNumberValue(job)));
      commitReported(s, zakazky);
      jobs.emplace(key(job), job);
    }
    if (!vorn) {
      addAccount(job, "504.05", "N");
      addAccount(job, "604.05", "V");
      continue;
    }
    for (const std::string& account : {r.debit, r.credit}) {
      if (account.starts_with("699")) continue;
      if (account.starts_with('5')) addAccount(job, account, "N");
      else if (account.starts_with('6')) addAccount(job, account, "V");
    }
  }
  zakazky.goTop();
  return true;
}

}  // namespace obr::journal
