#pragma once
// A firm folder for the received-invoice tests: invoices added field by
// field and what a table shows.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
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

  // What the entry screens read of the program and the firm: the user's task
  // and right, the VAT rates (no second reduced band), the days to the due
  // date, and the installation's tables the firm opening opens.
  void entrySettings() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("Qsplpocd", 30);
    for (const char* root : {"ADRETE", "KURZ"})
      data::createTable(*data::Catalogue::instance().find(root), dir.path(), &clock);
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

  // A second workstation on this firm with dialogs of its own, the firm's
  // settings and rates copied from this one.
  std::unique_ptr<Session> workstation(ScriptedDialogs& dialogs, db::WorkspaceOptions data = {}) {
    auto other = std::make_unique<Session>(SessionOptions{.clock = &clock, .dialogs = &dialogs, .data = std::move(data)});
    for (const char* name : {"qroot", "qdirfir", "qmain", "Qprcifak", "Qsazba2", "Qsazba1", "QsazbaN"})
      other->values().set(name, s.values().get(name));
    return other;
  }

  // Another workstation stores a bare document of the block under the number
  // (`zpupla` "U" an invoice, "H" a cash document).
  void storedElsewhere(long long number, const std::string& zpupla, const std::string& block = "1") {
    ScriptedDialogs dialogs;
    const std::unique_ptr<Session> other = workstation(dialogs);
    db::Table& theirs = data::firmTable(*other, "dofa");
    theirs.appendBlank();
    theirs.set("porci", Decimal(number));
    theirs.set("blok", block);
    theirs.set("zpupla", zpupla);
    ASSERT_TRUE(theirs.commit().ok);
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
