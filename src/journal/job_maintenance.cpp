#include "journal/job_maintenance.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "data/open.h"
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

}  // namespace obr::journal
