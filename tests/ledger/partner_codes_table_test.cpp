// The partner-codes edition's work table: the partner join, the three
// columns and the field orders with and without `QFANDODA`.

#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "data/catalogue.h"
#include "ledger/book_table.h"
#include "runtime/db/table_file.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

// Members are destroyed in reverse order, so the workspace and the tables it holds open go before
// the directory their files live in. Keep `dir` declared ahead of `ws`.
struct Fixture {
  test::TempDir dir;
  db::Workspace ws;
  SharedValues v;

  // The structure comes from the catalogue entry of the same name, so a test gets the fields of
  // the real table. The result of `find` is dereferenced unchecked: the name has to be in the
  // catalogue.
  db::Table& table(const char* name) {
    const auto file = dir / (std::string(name) + ".dbf");
    db::createTableFile(file, db::Structure::fromDefs(data::Catalogue::instance().find(name)->fields), {});
    return ws.open(file, name);
  }
  void partner(db::Table& adresys, long long number, const char* are9, const char* co16, const char* kategorie) {
    adresys.appendBlank();
    adresys.set("dodavatel", Decimal(number));
    adresys.set("are9", are9);
    adresys.set("co16", co16);
    adresys.set("kategorie", kategorie);
    adresys.commit();
  }
  // The documents differ just in number and partner. The issue date of 1 March 2025 lies before
  // the `datdo` of both tests, and equal amounts make a later change to one total visible in the
  // order.
  void document(db::Table& book, long long porci, long long dodal) {
    book.appendBlank();
    book.set("blok", "1");
    book.set("zpupla", "U");
    book.set("porci", Decimal(porci));
    book.set("dodal", Decimal(dodal));
    book.set("datvy", Date::ymd(2025, 3, 1));
    book.set("castka", Decimal(100));
    book.commit();
  }
  // Reads the rows in whatever order is set on the table, which is how the tests check both
  // selection and sorting. It leaves the record pointer at the end, so go to a row again before
  // reading fields.
  std::vector<long long> numbers(db::Table& w) {
    std::vector<long long> out;
    for (bool ok = w.goTop(); ok; ok = w.skip(1)) out.push_back(*w.number("porci").toInt64());
    return out;
  }
};

std::vector<std::string> fieldNames(const db::Table& w) {
  std::vector<std::string> out;
  for (const auto& d : w.structure().defs()) out.push_back(text::lower(d.name));
  return out;
}

// A missing name gives `names.size()`, one past the last index, not a negative number.
int at(const std::vector<std::string>& names, const char* name) {
  return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

TEST(PartnerCodesTable, JoinsThePartnersAndSelectsByTheirCodes) {
  Fixture f;
  db::Table& adresys = f.table("adresys");
  f.partner(adresys, 5, "SK0001", "SK", "A");
  f.partner(adresys, 6, "CZ0100", "CZ", "B");
  db::Table& odfa = f.table("odfa");
  f.document(odfa, 1, 5);
  f.document(odfa, 2, 6);
  f.document(odfa, 3, 9);  // a partner the address book lacks
  odfa.go(1);
  odfa.set("castkan", Decimal(500));  // the second reduced band counts in the total
  odfa.commit();
  f.v.set("datdo", Date::ymd(2025, 3, 31));
  // Puts the address book on record 1 before the computation, which has to look up other partners
  // and still leave it there.
  adresys.goTop();

  db::Table* w = computePartnerCodesBook(f.ws, f.dir.path(), f.v, "V", 14, Date::ymd(2025, 4, 15), &adresys);
  ASSERT_NE(w, nullptr);
  // No code is set yet, so document 3 stays in although its partner 9 has no address row; its
  // three code columns are blank.
  EXPECT_EQ(f.numbers(*w), (std::vector<long long>{1, 2, 3}));
  w->goTop();
  EXPECT_EQ(w->text("are9"), "SK0001");
  EXPECT_EQ(text::trim(w->text("kategorie")), "A");
  w->goBottom();
  EXPECT_EQ(text::trim(w->text("are9")), "");
  EXPECT_EQ(text::trim(w->text("co16")), "");
  EXPECT_EQ(text::trim(w->text("kategorie")), "");
  EXPECT_EQ(adresys.recno(), 1);  // the address book's row stays
  // The list headed "celkem" is in the order of the totals it shows.
  w->setOrder("castkac");
  // Document 1 totals 100 + 500 = 600, the other two 100 each. The smaller totals come first, and
  // the equal ones stay in record order.
  EXPECT_EQ(f.numbers(*w), (std::vector<long long>{2, 3, 1}));
  w->setOrder("");

  struct Case {
    const char* value;
    const char* text;
    std::vector<long long> selected;
  };
  // One code is set per case and the rest stay unset. "B " still finds category B despite the
  // trailing blank, and document 3, which has no codes, drops out of all three selections.
  for (const Case& k : std::vector<Case>{{"qare9", "CZ0100", {2}}, {"qco16", "SK", {1}}, {"qkategorie", "B ", {2}}}) {
    // A copy, so that the code of one case does not narrow the next.
    SharedValues v = f.v;
    v.set(k.value, k.text);
    w = computePartnerCodesBook(f.ws, f.dir.path(), v, "V", 14, Date::ymd(2025, 4, 15), &adresys);
    EXPECT_EQ(f.numbers(*w), k.selected) << k.value;
  }
  // The standard computation knows neither the codes nor their columns.
  f.v.set("qare9", "CZ0100");
  w = computeInvoiceBook(f.ws, f.dir.path(), f.v, "V", 14);
  EXPECT_EQ(f.numbers(*w), (std::vector<long long>{1, 2, 3}));
  EXPECT_LT(w->structure().indexOf("are9"), 0);
}

TEST(PartnerCodesTable, FieldOrdersOfBothBooksWithAndWithoutTheAsAtDate) {
  Fixture f;
  db::Table& adresys = f.table("adresys");
  // The books stay empty because this test looks at structures and tags, not at rows.
  f.table("odfa");
  f.table("dofa");
  f.v.set("datdo", Date::ymd(2025, 3, 31));
  for (const bool asAt : {true, false}) {
    f.v.set("QFANDODA", asAt);
    db::Table* issued = computePartnerCodesBook(f.ws, f.dir.path(), f.v, "V", 14, Date::ymd(2025, 4, 15), &adresys);
    const auto in = fieldNames(*issued);
    EXPECT_EQ(at(in, "datzapl") < at(in, "zaplozn"), !asAt);
    // The field right after `datspl` is `zaplozn` with the as-at date and `datzapl` without it.
    EXPECT_EQ(at(in, "datspl") + 1, asAt ? at(in, "zaplozn") : at(in, "datzapl"));
    EXPECT_EQ(std::vector<std::string>(in.end() - 5, in.end()),
              (std::vector<std::string>{"menmauhr", "menc", "are9", "co16", "kategorie"}));
    for (const char* tag : {"predmet", "castkac", "porci", "datvy", "datzapl", "datspl", "zaplozn", "blok"})
      EXPECT_TRUE(issued->hasTag(tag)) << tag;

    db::Table* received = computePartnerCodesBook(f.ws, f.dir.path(), f.v, "P", 14, Date::ymd(2025, 4, 15), &adresys);
    const auto rn = fieldNames(*received);
    // With the as-at date `zaokfa` leaves its place behind `dclo` and stands right before `dodal`;
    // without it `dodal` follows `stredisko`.
    EXPECT_EQ(at(rn, "zaokfa") == at(rn, "dclo") + 1, !asAt);
    EXPECT_EQ(at(rn, "dodal"), at(rn, asAt ? "zaokfa" : "stredisko") + 1);
    EXPECT_EQ(std::vector<std::string>(rn.end() - 4, rn.end()),
              (std::vector<std::string>{"gorec", "are9", "co16", "kategorie"}));
    EXPECT_EQ(received->tagNames(), (std::vector<std::string>{"porci"}));
  }
}

}  // namespace
}  // namespace obr::ledger
