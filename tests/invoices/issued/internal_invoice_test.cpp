// Internal invoices: the book row paid on issue without VAT and the two
// journal rows through 395.00 of one save, stored as one unit with the
// number checked in the block; the series of numbers; the journal number
// of the document kind; the centres; a failing write; leaving unsaved.

#include "invoices/issued/internal_invoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "invoices/issued/register_page.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::invoices;

namespace {

Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
std::string trim(std::string_view s) { return std::string(text::trim(s)); }
const std::string kInfo = "Informace, stiskněte OK ...";

std::string shown(const db::Value& v) {
  if (v.isNumber()) return v.number().toString(-1);
  if (v.isDate()) return v.date().isEmpty() ? std::string() : v.date().format();
  if (v.isText()) return trim(v.text());
  return std::string();
}

class Internal : public ::testing::Test {
 protected:
  Internal() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    SharedValues& v = s.values();
    v.set("qmain", kCustomerLomdar);
    v.set("qloginjm", std::string("ucetni"));
    v.set("Qsplpocd", 14);
    v.set("Qprcifak", 0);
    v.set("Qblok", std::string("V"));
    v.set("Qstre", std::string("20"));
    firm.add("doklady", {{{"druh", "FO"}, {"pmd", "311.00"}, {"pdal", "602.00"}},
                         {{"druh", "PD"}, {"pmd", "211.00"}, {"pdal", "602.00"}}});
    firm.add("bloky", {{{"blok", "V"}}});
    firm.add("adresys", {{{"dodavatel", 7}, {"firma", "Dílna Sever"}, {"ico", "11223344"}}});
    firm.add("denik", {{{"druhdok", "P"}, {"cisdokl", "41"}}, {{"druhdok", "PDX"}, {"cisdokl", "90"}},
                       {{"druhdok", "PD"}, {"cisdokl", "12"}}, {{"druhdok", "FO"}, {"cisdokl", "300"}}});
    firm.add("odfa", {{{"porci", 7}, {"blok", "V"}, {"zpupla", "U"}, {"datum", Date::ymd(2024, 3, 1)}},
                      {{"porci", 30}, {"blok", "V"}, {"zpupla", "H"}, {"datum", Date::ymd(2024, 3, 1)}}});
    firm.table("stredi");
  }

  // As the register's "Přidat" prepares the first row.
  long long prepare() {
    const AddedInvoice a = appendIssuedInvoice(s, firm.table("odfa"), AddKind::Domestic);
    EXPECT_EQ(a.form, "u2favni");
    return a.number;
  }

  std::vector<std::vector<std::string>> stored(const std::string& alias, std::vector<const char*> fields) {
    db::Workspace ws;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = ws.open(data::tableFile(*layout, firm.dir.path()), "r");
    std::vector<std::vector<std::string>> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      std::vector<std::string> row;
      for (const char* f : fields) row.push_back(shown(t.get(f)));
      out.push_back(row);
    }
    return out;
  }

  test::FirmFolder firm;
  Session& s = firm.s;
};

TEST_F(Internal, ASaveWritesTwoJournalRowsThroughTheClearingAccountAndAPaidBookRow) {
  EXPECT_EQ(prepare(), 8);
  InternalInvoices run(s);
  run.open();
  SharedValues& v = s.values();
  EXPECT_EQ(v.text("Qmd"), "311.00");
  EXPECT_EQ(v.text("Qdal"), "602.00");
  v.set("Qmd", std::string("518"));
  v.set("Qdal", std::string("602"));
  db::Table& odfa = firm.table("odfa");
  odfa.set("predmet", std::string("Opravy dílny"));
  ASSERT_TRUE(run.setAmount(m(50000)));
  run.setIssuingCentre("10");
  run.receivingCentreLeft("20 ");
  run.numberLeft();
  EXPECT_EQ(v.text("Qcisdokl"), "8");
  const std::string key = trim(odfa.text("vazkli"));

  const InternalSave saved = run.save();
  ASSERT_TRUE(saved.stored.ok()) << saved.stored.message;
  EXPECT_EQ(stored("denik", {"datum", "druhdok", "cisdokl", "popis", "castka", "md", "dal", "stredisko", "blok",
                             "vazkli", "jmeno"})
                .size(),
            6u);
  const auto rows = stored("denik", {"datum", "druhdok", "cisdokl", "popis", "castka", "md", "dal", "stredisko",
                                     "blok", "vazkli", "jmeno"});
  EXPECT_EQ(rows[4], (std::vector<std::string>{"15.03.2024", "FO", "8", "Opravy dílny", "500", "395.00", "602", "10",
                                               "V", key, "ucetni"}));
  EXPECT_EQ(rows[5], (std::vector<std::string>{"15.03.2024", "FO", "8", "Opravy dílny", "500", "518", "395.00", "20",
                                               "V", key, "ucetni"}));
  const auto book = stored("odfa", {"porci", "castka", "castka23", "dandph23", "datum", "datzapl", "stredisko"});
  ASSERT_EQ(book.size(), 3u);
  EXPECT_EQ(book[2], (std::vector<std::string>{"8", "500", "0", "0", "", "15.03.2024", "10"}));

  // The next row is prepared, pending; the amount and centres carry over.
  EXPECT_EQ(saved.next, 8);  // only dated rows count: the saved one has no VAT date
  EXPECT_TRUE(odfa.hasChanges());
  EXPECT_EQ(odfa.number("porci"), Decimal(8));
  EXPECT_TRUE(odfa.date("datum").isEmpty());
  EXPECT_EQ(trim(odfa.text("stredisko")), "20");
  EXPECT_NE(trim(odfa.text("vazkli")), key);
  EXPECT_EQ(v.text("Qcisdokl"), "8");
  EXPECT_EQ(run.amount(), m(50000));

  // Saving the proposed number again is refused as taken; nothing is stored.
  const std::string taken = numberTakenMessage(8, "V");
  firm.dialogs.expect(taken, Icon::Information, {kOk}, kOk, kInfo);
  const InternalSave again = run.save();
  EXPECT_EQ(again.stored.outcome, StoreResult::Outcome::NumberTaken);
  EXPECT_EQ(stored("denik", {"cisdokl"}).size(), 6u);
  EXPECT_EQ(stored("odfa", {"porci"}).size(), 3u);
  odfa.set("porci", Decimal(9));
  run.numberLeft();
  ASSERT_TRUE(run.save().stored.ok());
  EXPECT_EQ(stored("odfa", {"porci", "castka"})[3], (std::vector<std::string>{"9", "500"}));
  run.leave();
  EXPECT_EQ(stored("odfa", {"porci"}).size(), 4u);
}

TEST_F(Internal, InSequenceThreeSavesRunOnFromTheNumberProposed) {
  s.values().set("Qprcifak", 1);
  EXPECT_EQ(prepare(), 8);  // the last invoice entered (cash documents apart)
  InternalInvoices run(s);
  run.open();
  db::Table& odfa = firm.table("odfa");
  ASSERT_TRUE(run.save().stored.ok());
  odfa.set("porci", Decimal(20));  // an edited number is continued from
  const InternalSave second = run.save();
  ASSERT_TRUE(second.stored.ok());
  EXPECT_EQ(second.next, 21);
  const InternalSave third = run.save();
  ASSERT_TRUE(third.stored.ok());
  EXPECT_EQ(third.next, 22);
  EXPECT_EQ(stored("odfa", {"porci"}),
            (std::vector<std::vector<std::string>>{{"7"}, {"30"}, {"8"}, {"20"}, {"21"}}));
  // Saving twice without touching the amount records it twice (zero here).
  EXPECT_EQ(stored("denik", {"cisdokl"}).size(), 4u + 6u);
  run.leave();
}

TEST_F(Internal, TheKindsJournalNumberAndTheCentres) {
  prepare();
  InternalInvoices run(s);
  run.open();
  SharedValues& v = s.values();
  run.numberLeft();
  struct Case {
    const char* kind;
    const char* number;
  };
  // FO and HV keep the invoice number; PD follows P 41 and PD 12, not PDX 90.
  for (const Case& c : {Case{"FO", "8"}, Case{"HV", "8"}, Case{"PD", "42"}, Case{"FOX", "42"}}) {
    run.kindLeft(c.kind);
    EXPECT_EQ(v.text("Qcisdokl"), c.number) << c.kind;
    EXPECT_EQ(v.text("Qdruhdokl"), text::padRight(c.kind, 4));
  }
  run.kindLeft("PD");
  firm.add("denik", {{{"druhdok", ""}, {"cisdokl", "77"}}});  // a row without a kind counts for every kind
  run.kindLeft("PD");
  EXPECT_EQ(v.text("Qcisdokl"), "78");

  // No issuing centre: none in the book row and row 1; row 2 the register's centre.
  ASSERT_TRUE(run.setAmount(m(1000)));
  EXPECT_FALSE(run.setAmount(Decimal::fromUnits(100000000000, 2)));
  EXPECT_FALSE(run.setAmount(m(-1)));
  EXPECT_EQ(run.amount(), m(1000));
  ASSERT_TRUE(run.save().stored.ok());
  const auto rows = stored("denik", {"druhdok", "cisdokl", "stredisko", "md", "dal"});
  EXPECT_EQ(rows[rows.size() - 2], (std::vector<std::string>{"PD", "78", "", "395.00", "602.00"}));
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"PD", "78", "20", "311.00", "395.00"}));
  EXPECT_EQ(stored("odfa", {"stredisko"}).back(), std::vector<std::string>{""});
  EXPECT_EQ(v.text("Qcisdokl"), "8");  // the next invoice's number again
  run.leave();
}

TEST_F(Internal, APartnerGivesTheSubjectAndAFailingJournalWriteKeepsNothing) {
  prepare();
  InternalInvoices run(s);
  run.open();
  db::Table& odfa = firm.table("odfa");
  EXPECT_FALSE(run.partnerPicked(99));
  ASSERT_TRUE(run.partnerPicked(7));
  EXPECT_EQ(trim(odfa.text("predmet")), "Dílna Sever");
  EXPECT_EQ(trim(odfa.text("ico")), "11223344");
  EXPECT_EQ(odfa.number("dodal"), Decimal(7));
  ASSERT_TRUE(run.setAmount(m(50000)));
  run.setIssuingCentre("10");

  int writes = 0;
  firm.io = [&](db::IoPoint p, const std::string& path) {
    // The journal's rows cannot be written, the second no more than the first.
    if (p == db::IoPoint::Write && text::upper(path).ends_with("DENIK.DBF")) {
      ++writes;
      throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
    }
  };
  firm.dialogs.expectStarting("Není možné uložit", Icon::Information, {kOk}, kOk);
  const InternalSave failed = run.save();
  firm.io = nullptr;
  EXPECT_FALSE(failed.stored.ok());
  EXPECT_GE(writes, 1);
  EXPECT_FALSE(failed.stored.message.empty());
  EXPECT_EQ(stored("denik", {"cisdokl"}).size(), 4u);
  EXPECT_EQ(stored("odfa", {"porci", "castka"}),
            (std::vector<std::vector<std::string>>{{"7", "0"}, {"30", "0"}}));
  // The row keeps what was typed, and a second try stores it.
  EXPECT_EQ(trim(odfa.text("predmet")), "Dílna Sever");
  ASSERT_TRUE(run.save().stored.ok());
  EXPECT_EQ(stored("denik", {"cisdokl"}).size(), 6u);
  run.leave();
}

TEST_F(Internal, LeavingRightAfterOpeningLeavesNoTrace) {
  prepare();
  InternalInvoices run(s);
  run.open();
  run.leave();
  EXPECT_FALSE(firm.table("odfa").hasChanges());
  EXPECT_EQ(stored("odfa", {"porci"}).size(), 2u);
  EXPECT_EQ(stored("denik", {"cisdokl"}).size(), 4u);
}

}  // namespace
