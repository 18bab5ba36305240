// The partner ledger over the firm's books: the work table, its tags and
// totals, and the registration numbers brought up to date in the book.

#include "ledger/partner_ledger_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/tables.h"
#include "support/firm_folder.h"

namespace obr::ledger {
namespace {

Decimal money(const char* s) { return *Decimal::parse(s); }

class LedgerTable : public ::testing::Test {
 protected:
  LedgerTable() {
    data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
    SharedValues& v = f.s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 2);
    v.set("datod", Date());
    v.set("datdo", Date::ymd(2025, 3, 31));
    v.set("qciucd", std::string());
    v.set("qstredi", std::string(4, ' '));
    v.set("qsetrid", 1);
    v.set("qdrsuma", 1);
    v.set("qvybvse", 4);
    partner(1, "Alfa", "12345678");
    partner(2, "Beta", "12345678");
    partner(3, "Gama", "");
  }

  void partner(int number, const char* name, const char* ico) {
    f.add("adresys", {{{"dodavatel", Decimal(number)}, {"firma", name}, {"ico", ico}}});
  }
  void invoice(const char* book, int dodal, const char* base, const char* ico = "", const char* zpupla = "U") {
    data::SeedRow row{{"dodal", Decimal(dodal)},
                  {"porci", Decimal(static_cast<long long>(f.table(book).recordCount()) + 1)},
                  {"zpupla", zpupla},
                  {"blok", "1"},
                  {"ico", ico},
                  {"predmet", "Dodávka"},
                  {"datvy", Date::ymd(2025, 3, 1)},
                  {"datspl", Date::ymd(2025, 3, 15)},
                  {"castka23", money(base)},
                  {"dclo", money("5.00")}};
    if (std::string_view(book) == "dofa") row["zaokfa"] = money("0.40");
    f.add(book, {row});
  }
  std::string bookBytes() {
    std::ifstream in(f.dir / "dofa.dbf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> storedNumbers() {
    db::Workspace other;
    db::Table& t = other.open(f.dir / "dofa.dbf", "dofa_jinde", db::OpenMode{.readOnly = true});
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text("ico")));
    return out;
  }

  test::FirmFolder f;
};

TEST_F(LedgerTable, OneRowAPartnerWithItsColumnsTagsAndTotals) {
  invoice("dofa", 1, "100.00");
  invoice("dofa", 1, "200.00");
  invoice("dofa", 3, "1000.00");
  invoice("dofa", 3, "9999.00", "", "H");  // a cash document
  invoice("odfa", 1, "50.00");             // the other book
  invoice("dofa", 1, "7000.00");
  db::Table& book = f.table("dofa");
  ASSERT_TRUE(book.goBottom());
  book.deleteRow();  // deleted: not in the ledger
  ASSERT_TRUE(book.commit().ok);
  // A list's view of the book: the ledger reads past it and puts it back.
  const int fPorci = book.field("porci");
  book.setFilter([fPorci](const db::Row& r) { return r.number(fPorci) == Decimal(3); });
  ASSERT_TRUE(book.goTop());

  db::Table& w = computePartnerLedger(f.s, "P");
  EXPECT_EQ(book.countVisible(), 1u);
  EXPECT_EQ(book.number("porci"), Decimal(3));
  EXPECT_EQ(f.s.data().selected(), &w);
  EXPECT_EQ(f.s.values().text("soubor"), std::filesystem::path(w.fileName()).stem().string());
  EXPECT_EQ(std::filesystem::path(w.fileName()).parent_path(), f.s.firmFolder());
  EXPECT_FALSE(f.s.values().logical("qhotovost"));

  std::vector<std::string> names;
  for (const auto& d : w.structure().defs()) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"dodal", "datvy", "blok", "stredisko", "firma", "ico", "nezapl",
                                             "nzapl", "odchp", "pocodch", "odchf", "pocodchf", "njizuhr", "celkem",
                                             "kednesku", "kpospl", "ke31", "ke60", "ke90", "ke361", "ke120",
                                             "ke150", "ke180", "ke365", "pres361", "datzapl", "vars", "porci",
                                             "jizuhr"}));
  EXPECT_EQ(w.tagNames(), (std::vector<std::string>{"castkas", "firmas", "nezapls", "pospls", "vespls"}));
  EXPECT_EQ(w.order(), "");

  // In name order, on the first row; duty and rounding count in the total.
  ASSERT_TRUE(w.goTop());
  EXPECT_EQ(text::trim(w.text("firma")), "Alfa");
  EXPECT_EQ(text::trim(w.text("ico")), "12345678");
  EXPECT_EQ(w.text("blok"), " ");
  EXPECT_EQ(w.number("celkem"), money("310.80"));
  EXPECT_EQ(w.number("ke31"), money("310.80"));
  EXPECT_EQ(w.number("porci"), Decimal(2));
  ASSERT_TRUE(w.skip(1));
  EXPECT_EQ(text::trim(w.text("firma")), "Gama");
  EXPECT_EQ(w.number("celkem"), money("1005.40"));
  EXPECT_EQ(w.recordCount(), 2u);

  EXPECT_EQ(f.s.values().number("cdluzi"), money("1316.20"));
  EXPECT_EQ(f.s.values().number("cke31"), money("1316.20"));
  EXPECT_EQ(f.s.values().number("cpres361"), Decimal());
  EXPECT_EQ(f.s.values().number("cke120"), Decimal());

  // The work table goes with its closing.
  const std::string file = w.fileName();
  f.s.data().close("soubor");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LedgerTable, NoMatchGivesAnEmptyTableWithItsTagsAndNoMessage) {
  invoice("odfa", 1, "100.00");
  f.s.values().set("cdluzi", 77);
  f.s.values().set("qdrsuma", 2);
  f.s.values().set("datod", Date::ymd(2025, 4, 1));  // after the end date
  db::Table& w = computePartnerLedger(f.s, "V");
  EXPECT_EQ(w.recordCount(), 0u);
  EXPECT_FALSE(w.structure().has("ico"));  // no registration number by subject
  EXPECT_EQ(w.tagNames().size(), 5u);
  for (const char* total : {"cnzapl", "cdluzi", "ckednesku", "cnjizuhr", "cke31", "cke60", "cke90", "cke361",
                            "cpres361", "cnezapl", "cke120", "cke150", "cke180", "cke365"})
    EXPECT_EQ(f.s.values().number(total), Decimal()) << total;
  EXPECT_TRUE(f.dialogs.asked.empty());
}

TEST_F(LedgerTable, ByRegistrationNumberTheBookTakesTheAddressBooksNumbersOnce) {
  invoice("dofa", 1, "100.00", "99999999");  // stale
  invoice("dofa", 2, "20.00", "12345678");   // right
  invoice("dofa", 3, "3.00", "55555555");    // the partner has none now
  invoice("dofa", 9, "4.00", "77777777");    // no partner: left alone
  f.s.values().set("qdrsuma", 3);

  // Whatever the book holds, the rows are the address book's.
  auto expectLedger = [&] {
    db::Table& w = computePartnerLedger(f.s, "P");
    ASSERT_EQ(w.recordCount(), 2u);
    w.goTop();
    EXPECT_EQ(text::trim(w.text("ico")), "12345678");
    EXPECT_EQ(text::trim(w.text("firma")), "Beta");
    EXPECT_EQ(w.number("celkem"), money("130.80"));
    w.skip(1);
    EXPECT_EQ(text::trim(w.text("ico")), "");
    EXPECT_EQ(text::trim(w.text("firma")), "Gama");
    f.s.data().close("soubor");
  };

  // Below the data-entry right the book is not written.
  f.s.values().set("QPRU2", 1);
  std::string before = bookBytes();
  expectLedger();
  EXPECT_EQ(bookBytes(), before);

  // Another user holds the stale invoice while editing it: it stays theirs,
  // and nobody is asked anything.
  f.s.values().set("QPRU2", 2);
  db::Workspace other;
  db::Table& theirs = other.open(f.dir / "dofa.dbf", "dofa_jinde");
  theirs.go(1);
  ASSERT_TRUE(theirs.lockRecord());
  theirs.set("predmet", "Rozpracováno");
  expectLedger();
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"99999999", "12345678", "", "77777777"}));
  EXPECT_TRUE(f.dialogs.asked.empty());

  // Once they have saved, the next run brings the number; the run after it
  // finds nothing to write.
  ASSERT_TRUE(theirs.commit().ok);
  theirs.unlockRecord();
  expectLedger();
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"12345678", "12345678", "", "77777777"}));
  before = bookBytes();
  expectLedger();
  EXPECT_EQ(bookBytes(), before);
}

}  // namespace
}  // namespace obr::ledger
