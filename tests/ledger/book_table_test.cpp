// The work table of an invoice book, built from the book table itself.

#include "ledger/book_table.h"

#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "data/catalogue.h"
#include "runtime/db/table_file.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

// Checks how the work table of an invoice book is built: which rows it takes, their order and
// position, its fields and tags, and the life of its file. The fixture creates one book from the
// catalogue's field list and commits rows to it, and each test then sets search values in v and
// calls computeInvoiceBook. The result is reached through the returned pointer, through the alias
// "soubor" and through the file name kept in v. Literals given to money() must parse, since the
// result is dereferenced unchecked.
Decimal money(const char* s) { return *Decimal::parse(s); }

struct BookFixture {
  test::TempDir dir;
  db::Workspace ws;
  SharedValues v;
  db::Table* book = nullptr;

  explicit BookFixture(const char* name, text::CodePage cp = text::CodePage::Windows1250) {
    const auto file = dir / (std::string(name) + ".dbf");
    db::createTableFile(file, db::Structure::fromDefs(data::Catalogue::instance().find(name)->fields), {}, cp);
    book = &ws.open(file, name);
    v.set("datdo", Date::ymd(2025, 3, 31));
  }
  // The document's price goes into castka alone; a test that needs another band sets it on the
  // current row afterwards.
  void add(long long porci, const char* total, const char* zpupla = "U", const char* predmet = "") {
    book->appendBlank();
    book->set("blok", "1");
    book->set("zpupla", zpupla);
    book->set("porci", Decimal(porci));
    book->set("predmet", predmet);
    book->set("datvy", Date::ymd(2025, 3, 1));
    book->set("datspl", Date::ymd(2025, 3, 1));
    book->set("castka", money(total));
    book->commit();
  }
};

TEST(BookTable, ReadsTheWholeBookAndLeavesTheListsViewAsItWas) {
  BookFixture f("odfa");
  f.add(1, "500.00");
  f.add(2, "300.00");
  f.add(3, "100.00");
  // The append left the book on document 3, so this raises its total from 100 to 400.
  f.book->set("castkan", money("300.00"));  // the second reduced band counts in the total
  f.book->commit();
  f.add(4, "9.00");
  f.book->deleteRow();
  f.book->commit();
  // The tag, order and filter below stand for a list the user has open. The filter shows document
  // 2 alone, so a compute that read through it would miss the others.
  f.book->addTag({.name = "porcid", .key = [](const db::Row& r) { return db::key::number(r.get(2).number()); },
                  .descending = true});
  f.book->setOrder("porcid");
  f.book->setFilter([](const db::Row& r) { return r.get(2).number() == Decimal(2); });
  f.book->goTop();
  const auto at = f.book->recno();
  // Totals are 300, 400 and 500, so 350 is first reached by 400, which is document 3.
  f.v.set("Qcastka", money("350.00"));

  db::Table* w = computeInvoiceBook(f.ws, f.dir.path(), f.v, "V", 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(f.ws.selected(), w);
  EXPECT_EQ(f.v.text("soubor"), std::filesystem::path(w->fileName()).stem().string());
  EXPECT_EQ(text::upper(f.book->order()), "PORCID");
  EXPECT_EQ(f.book->recno(), at);
  ASSERT_TRUE(f.book->filter());
  EXPECT_EQ(f.book->countVisible(), 1u);

  // Ordered by the searched total; on the first that reaches it.
  EXPECT_EQ(w->order(), "");
  EXPECT_EQ(w->number("porci"), Decimal(3));
  EXPECT_EQ(w->number("celkem"), money("400.00"));
  std::vector<long long> order;
  for (bool ok = w->goTop(); ok; ok = w->skip(1)) order.push_back(*w->number("porci").toInt64());
  // By castka alone document 3 would come first with 100; its second band moves it between 2 and
  // 1.
  EXPECT_EQ(order, (std::vector<long long>{2, 3, 1}));
  // The deleted fourth document isn't carried over.
  EXPECT_EQ(w->recordCount(), 3u);

  // The issued "celkem" order follows the total shown, all bands included.
  w->setOrder("castkac");
  order.clear();
  for (bool ok = w->goTop(); ok; ok = w->skip(1)) order.push_back(*w->number("porci").toInt64());
  EXPECT_EQ(order, (std::vector<long long>{2, 3, 1}));
  for (const char* tag : {"predmet", "porci", "datvy", "datzapl", "datspl", "zaplozn", "blok"})
    EXPECT_TRUE(w->hasTag(tag)) << tag;

  const auto& s = w->structure();
  // These fields must follow one another in this order; the loop below checks each position
  // counted from formau.
  const std::vector<std::string> tail{"formau", "sw",      "celkem", "uhra", "mauhr",
                                      "pospl",  "cenabez", "cenadph", "gorec", "menmauhr", "menc"};
  const int first = s.indexOf("formau");
  // A missing formau would make the offsets below meaningless, so the test stops here.
  ASSERT_GE(first, 0);
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(s.indexOf(tail[i]), first + static_cast<int>(i)) << tail[i];
  EXPECT_EQ(s.indexOf("blok"), 0);
  EXPECT_EQ(s.field(s.indexOf("celkem")).width, 15);
  EXPECT_EQ(s.field(s.indexOf("celkem")).decimals, 2);
  w->goTop();
  // Document 2 is first by total and was the second record appended to the book, which gorec gives
  // back.
  EXPECT_EQ(w->number("gorec"), Decimal(2));
  EXPECT_EQ(w->text("sw").substr(0, 1), "\x10");
}

TEST(BookTable, CashDocumentsByTheListFilterAndAnEmptyBook) {
  BookFixture f("dofa");
  f.add(1, "100.00", "U");
  f.add(2, "200.00", "H");
  // The condition is an expression over the book's own fields and leaves document 2, the one with
  // zpupla H.
  f.v.set("Qblstrfil", "zpupla='H'");
  db::Table* w = computeInvoiceBook(f.ws, f.dir.path(), f.v, "P", 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->recordCount(), 1u);
  w->goTop();
  EXPECT_EQ(w->number("porci"), Decimal(2));
  // In the received book gorec is the last field, while in the issued one menmauhr and menc come
  // after it.
  EXPECT_EQ(w->structure().indexOf("gorec"), w->structure().fieldCount() - 1);
  EXPECT_EQ(w->tagNames(), (std::vector<std::string>{"porci"}));
  // The path is copied now because the next compute replaces this work table.
  const auto file = std::filesystem::path(w->fileName());

  f.v.set("Qblstrfil", "");
  // Neither document has number 77, so the run gives a table with no rows, not a null pointer, and
  // cdluzi is zero.
  f.v.set("Qporci", 77);
  w = computeInvoiceBook(f.ws, f.dir.path(), f.v, "1", 0);
  // A new compute erases the file of the one before; closing the alias does the same below.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(w->recordCount(), 0u);
  EXPECT_TRUE(w->eof());
  EXPECT_EQ(f.v.number("cdluzi"), Decimal());
  f.ws.close("soubor");
  EXPECT_FALSE(std::filesystem::exists(f.dir / (f.v.text("soubor") + ".dbf")));
}

// The copied fields come over as the book holds them, texts with their
// diacritics also from a book in the Kamenický code page.
TEST(BookTable, CopiedFieldsKeepTheirValuesInEitherCodePage) {
  for (const text::CodePage cp : {text::CodePage::Windows1250, text::CodePage::Kamenicky895}) {
    BookFixture f("dofa", cp);
    // Without this check the second pass could run on a Windows-1250 file and prove nothing about
    // Kamenický.
    ASSERT_EQ(f.book->storage().codePage(), cp);
    f.add(7, "1234.56", "U", "Účetní služby říjen");
    f.book->set("vars", "20250007");
    f.book->set("mena", "EUR");
    f.book->set("kurz", money("25.125"));
    // 49.14 times 25.125 is 1234.6425, so menc is expected as 1234.64, while celkem keeps the
    // 1234.56 from castka.
    f.book->set("mencastka", money("49.14"));
    f.book->set("pu", true);
    f.book->commit();
    db::Table* w = computeInvoiceBook(f.ws, f.dir.path(), f.v, "P", 0);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->recordCount(), 1u);
    w->goTop();
    EXPECT_EQ(text::trim(w->text("predmet")), "Účetní služby říjen");
    EXPECT_EQ(text::trim(w->text("vars")), "20250007");
    EXPECT_EQ(text::trim(w->text("mena")), "EUR");
    EXPECT_EQ(w->number("porci"), Decimal(7));
    EXPECT_EQ(w->number("castka"), money("1234.56"));
    EXPECT_EQ(w->number("kurz"), money("25.125"));
    EXPECT_EQ(w->date("datspl"), Date::ymd(2025, 3, 1));
    EXPECT_EQ(w->text("priku"), "P");
    EXPECT_EQ(w->number("menc"), money("1234.64"));
    EXPECT_EQ(w->number("celkem"), money("1234.56"));
    // From the due date of 1 March to datdo, 31 March, is 30 days, right-aligned in ten
    // characters.
    EXPECT_EQ(w->text("pospl"), "        30");
    f.ws.close("soubor");
  }
}

}  // namespace
}  // namespace obr::ledger
