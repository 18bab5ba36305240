#pragma once
// A firm folder for the received-invoice tests: invoices added field by
// field and what a table shows.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

struct Invoice {
  long long number = 1;
  std::string block = "1";
  std::string centre;
  Date vatDate = Date::ymd(2024, 3, 1);
  Date received = Date::ymd(2024, 3, 1);
  std::string kind = "U";  // zpupla
  std::string vat;         // dphrozli
  Date paid;
  std::string subject = "Nákup";
  Decimal base = Decimal(100);
  Date due;
  std::string key;
};

class ReceivedFirm : public FirmFolder {
 public:
  ReceivedFirm() {
    s.values().set("Qfirma", std::string("Pekárna Novák"));
    s.values().set("qloginjm", std::string("NOVAK"));
    s.values().set("Qprcifak", 1);
    for (const char* t : {"dofa", "denik", "doklady", "bloky", "stredi"}) table(t);
  }

  void addInvoices(const std::vector<Invoice>& rows) {
    db::Table& t = table("dofa");
    for (const Invoice& i : rows) {
      t.appendBlank();
      t.set("porci", Decimal(i.number));
      t.set("blok", i.block);
      t.set("stredisko", i.centre);
      t.set("datum", i.vatDate);
      t.set("datvy", i.received);
      t.set("datspl", i.due);
      t.set("zpupla", i.kind);
      t.set("dphrozli", i.vat);
      t.set("datzapl", i.paid);
      t.set("predmet", i.subject);
      t.set("castka23", i.base);
      t.set("vazkli", i.key);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }

  // Opening options of a second workstation on this firm whose every write of the journal fails.
  db::WorkspaceOptions failingJournal() {
    const std::string denikFile = table("denik").fileName();
    db::WorkspaceOptions failing;
    failing.hook = [denikFile](db::IoPoint point, const std::string& path) {
      if (point == db::IoPoint::Write && path == denikFile)
        throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
    };
    return failing;
  }

  // The trimmed values of a field over the rows a table shows, in its order; the table stays where it was.
  std::vector<std::string> shown(const std::string& alias, const char* field) {
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text(field)));
    if (!end) t.go(at);
    return out;
  }
  std::vector<long long> numbers(const std::string& alias, const char* field) {
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    std::vector<long long> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number(field).toInt64().value_or(-1));
    if (!end) t.go(at);
    return out;
  }
};

}  // namespace obr::test
