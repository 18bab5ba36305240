// The POHODA invoice text: lines joined into invoices, the transfer rows of
// block "A", the recording with its duplicates, the batch, the lines that
// cannot be read and the VAT number of a natural person.

#include "exchange/pohoda_text.h"

#include <gtest/gtest.h>

#include <fstream>

#include "exchange_fixture.h"

namespace obr::exchange::tests {
namespace {

// A line of the text by its 1-based positions.
std::string line(const std::map<int, std::string>& values) {
  std::string out;
  // Every position up to 56 gets its place, empty where no value is given, so the fields after a
  // gap keep their numbers.
  for (int i = 1; i <= 56; ++i) {
    if (i > 1) out += '\t';
    if (const auto v = values.find(i); v != values.end()) out += v->second;
  }
  return out;
}

// The arguments vary by test; the rest is fixed. The due date stands at 7, ahead of the invoice
// date at 8, and the base comes last, after VAT at 51 and currency at 55. The partner's name is
// quoted and contains a comma, which must not split it.
std::string invoiceLine(const std::string& number, const std::string& vars, const std::string& date,
                        const std::string& base, const std::string& vat, const std::string& currency) {
  return line({{1, number}, {3, vars}, {7, "29.03.2024"}, {8, date}, {9, "P"}, {16, "\"Novák, s.r.o.\""},
               {17, "Dodávka zboží"}, {28, "CZ8001011234"}, {49, "21"}, {51, vat}, {55, currency}, {56, base}});
}

// Sets up block A with its own pair of accounts beside block 1, writes invoice texts to disk, and
// runs the recording with its two questions answered in advance.
class PohodaText_ : public TransferFixture {
 protected:
  PohodaText_() {
    s.values().set("qroot", firm.dir.path().string() + "/");
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "A"}, {"pohimp", "311.05"}, {"vynimp", "604.05"}}});
    firm.table("odfa");
  }
  // Written in Windows-1250 with CRLF line ends. The stream is binary so that the bytes reach the
  // file as they are.
  std::filesystem::path text(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& l : lines) content += l + "\r\n";
    const std::filesystem::path file = firm.dir.path() / "INVOICES.TXT";
    std::ofstream(file, std::ios::binary) << text::fromUtf8(content, text::CodePage::Windows1250);
    return file;
  }
  // Printing is declined and posting answered as asked, in the order the questions come. The
  // preview step notes the number of visible rows and their currency amounts, then leaves the work
  // table on its last row.
  IssuedImportResult record(bool post = true) {
    expectQuestion(kPrintQuestion, kNo);
    expectQuestion(kPostQuestion, post ? kYes : kNo);
    IssuedImportSteps steps;
    steps.preview = [this](db::Table& work) {
      previewed = static_cast<int>(work.countVisible());
      shownCurrency.clear();
      for (bool ok = work.goTop(); ok; ok = work.skip(1)) shownCurrency.push_back(work.number("mencastka"));
      work.goBottom();
    };
    return importPohodaInvoices(s, steps);
  }
  std::vector<Decimal> shownCurrency;
};

// The word in the first field gives invoice number 0. The heading makes no invoice, but it still
// counts as a line when a bad line is reported.
const std::string kHeading = line({{1, "Číslo"}, {3, "VS"}, {7, "Splatnost"}, {8, "Datum"}, {56, "Základ"}});

TEST_F(PohodaText_, ThreeLinesOfOneNumberBecomeOneInvoiceOfBlockA) {
  // The three lines also differ in form: a day and month without a leading zero, a decimal comma
  // or point, a quoted amount. They add up to 100 + 200.50 + 1000 = 1300.50 base, 21 + 42.11 + 210
  // = 273.11 VAT and 4.10 + 8.20 + 40 = 52.30 in currency.
  const auto file = text({kHeading, invoiceLine("2024000123", "123", "15.3.2024", "100,00", "21,00", "4,10"),
                          invoiceLine("2024000123", "123", "15.03.2024", "200.50", "42.11", "8.20"),
                          invoiceLine("2024000123", "123", "15.03.2024", "\"1000\"", "210", "40"),
                          invoiceLine("2024000124", "124", "16.03.2024", "50", "0", "2")});
  const PohodaText t = readPohodaText(s, file);
  ASSERT_TRUE(t.read) << t.message;
  EXPECT_EQ(t.invoices, 2);
  // Reading the text leaves the session in block A, the block whose accounts the journal lines
  // below use.
  EXPECT_EQ(s.values().text("qblok"), "A");
  IssuedImportResult r = record();
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(previewed, 2);
  EXPECT_EQ(shownCurrency, (std::vector<Decimal>{m(5230), m(200)}));
  EXPECT_EQ(r.documents, 2);
  auto b = book({"porci", "blok", "vars", "castka23", "dandph23", "evidcislo", "predmet", "kstatu", "dic", "datum",
                 "datkh", "datspl", "zpupla", "vazkli"});
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0]["porci"], "123");
  EXPECT_EQ(b[0]["blok"], "A");
  EXPECT_EQ(b[0]["castka23"], "1300.5");
  EXPECT_EQ(b[0]["dandph23"], "273.11");
  EXPECT_EQ(b[0]["evidcislo"], "2024000123");
  // Partner and text are joined without the quotes and cut to 30 characters.
  EXPECT_EQ(b[0]["predmet"], text::left("Novák, s.r.o., Dodávka zboží", 30));
  EXPECT_EQ(b[0]["kstatu"], "CZ");
  EXPECT_EQ(b[0]["dic"], "8001011234");
  EXPECT_EQ(b[0]["datum"], "15.03.2024");
  EXPECT_EQ(b[0]["datkh"], "15.03.2024");
  EXPECT_EQ(b[0]["datspl"], "29.03.2024");
  EXPECT_EQ(b[0]["zpupla"], "U");
  EXPECT_TRUE(b[0]["vazkli"].ends_with("A123")) << b[0]["vazkli"];
  std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 3u);  // the second has no VAT
  EXPECT_EQ(j[0].kind, "FO");
  EXPECT_EQ(j[0].number, "123");
  EXPECT_EQ(j[0].md + " " + j[0].dal, "311.05 604.05");
  EXPECT_EQ(j[0].amount, m(130050));
  // The journal line carries the book's key, which ties the two records together.
  EXPECT_EQ(j[0].key, b[0]["vazkli"]);
  EXPECT_EQ(j[1].text, "A -FO123 - DPH na výstupu");
  // VAT has a line of its own, with the same debit account as the base but credited to 343.21.
  EXPECT_EQ(j[1].md + " " + j[1].dal, "311.05 343.21");
  EXPECT_EQ(j[1].amount, m(27311));
  EXPECT_TRUE(j[1].vat);
  EXPECT_EQ(j[2].number, "124");
  EXPECT_FALSE(j[2].vat);
}

TEST_F(PohodaText_, AHeadingAloneYieldsNothing) {
  // A text without invoices is read successfully with a count of zero, unlike one with a bad line.
  const PohodaText t = readPohodaText(s, text({kHeading}));
  ASSERT_TRUE(t.read) << t.message;
  EXPECT_EQ(t.invoices, 0);
  // An empty transfer table ends the recording without a question.
  EXPECT_TRUE(importPohodaInvoices(s, {}).completed);
  EXPECT_TRUE(book({"porci"}).empty());
}

TEST_F(PohodaText_, AnInvoiceInTheBookIsNotRecordedAgain) {
  // The booked invoice shares block A and symbol 123 with the text but differs in number, date and
  // amount, so those cannot be what identifies a duplicate. The message quotes the booked one:
  // 10.00 + 2.10 = 12.10, dated 1 March.
  firm.add("odfa", {{{"porci", 5}, {"blok", "A"}, {"vars", "123"}, {"zpupla", "U"}, {"datum", Date::ymd(2024, 3, 1)},
                     {"castka23", m(1000)}, {"dandph23", m(210)}}});
  const auto file = text({invoiceLine("2024000123", "123", "15.03.2024", "100", "21", "4")});
  struct Case {
    bool duplicates;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    // The switch decides whether the duplicate is announced. In both cases nothing is added to the
    // book or the journal.
    s.values().set("qdupl", c.duplicates);
    ASSERT_TRUE(readPohodaText(s, file).read);
    if (c.duplicates) {
      expectQuestion(kPrintQuestion, kNo);
      expectQuestion(kPostQuestion, kYes);
      expectMessage("Duplicita, nezapíšu! blok=A var.symbol=123 částka=12.10 dat.DPH=01.03.2024");
      EXPECT_EQ(importPohodaInvoices(s, {}).documents, 0);
    } else {
      EXPECT_EQ(record().documents, 0);
    }
    EXPECT_EQ(book({"porci"}).size(), 1u);
    EXPECT_TRUE(journal().empty());
  }
}

TEST_F(PohodaText_, TheBatchIsTheHighestPlusOneOrZeroAbove98) {
  struct Case {
    int highest;
    long long batch;
  } cases[] = {{0, 1}, {97, 98}, {98, 99}, {99, 0}, {120, 0}};
  // 98 still gives 99, while 99 would need three digits and gives 0, as does anything higher.
  for (const Case& c : cases) {
    db::Table& d = firm.table("denik");
    d.setOrder("");
    // The rows of the case before are removed, so the one added next is the highest.
    for (bool ok = d.goTop(); ok; ok = d.skip(1)) d.deleteRow();
    ASSERT_TRUE(d.commit().ok);
    firm.add("denik", {{{"obdobi", c.highest}}});
    EXPECT_EQ(pohodaBatchNumber(d), c.batch) << c.highest;
  }
}

TEST_F(PohodaText_, ALineThatCannotBeReadIsNamedAndNothingIsRecorded) {
  const std::vector<std::string> tables{"odfa.dbf", "DENIK.dbf"};
  // Both tables are compared byte by byte at the end, so even a row written and taken back would
  // show.
  std::map<std::string, std::string> before;
  for (const std::string& t : tables) before[t] = bytesOf(db::findNoCase(firm.dir.path(), t));
  struct Case {
    // A day that does not exist, a year of two digits, a space between thousands and a third
    // decimal place are each refused instead of being rounded or guessed.
    std::string date, base, message;
  } cases[] = {{"31.02.2024", "100", "Chybný řádek 5: DATUM"},
               {"15.03.24", "100", "Chybný řádek 5: DATUM"},
               {"15.03.2024", "1 000", "Chybný řádek 5: CASTKA23"},
               {"15.03.2024", "10,005", "Chybný řádek 5: CASTKA23"}};
  for (const Case& c : cases) {
    // The bad line is the fifth because the heading and the blank line count too. The two good
    // invoices ahead of it must not be recorded either.
    const auto file = text({kHeading, invoiceLine("2024000001", "1", "15.03.2024", "100", "21", "4"),
                            invoiceLine("2024000002", "2", "15.03.2024", "100", "21", "4"), "",
                            invoiceLine("2024000003", "3", c.date, c.base, "21", "4")});
    expectMessage(c.message);
    EXPECT_FALSE(readPohodaText(s, file).read) << c.message;
  }
  expectMessage("Soubor " + (firm.dir.path() / "NENI.TXT").string() + " nelze načíst");
  EXPECT_FALSE(readPohodaText(s, firm.dir.path() / "NENI.TXT").read);
  for (const std::string& t : tables) EXPECT_EQ(bytesOf(db::findNoCase(firm.dir.path(), t)), before[t]) << t;
}

TEST(PohodaInvoiceNumber, CharactersFiveToTenAsANumber) {
  // Characters 5 to 10 are "000123", which gives 123. With nothing there the result is 0, and in "
  // 77AB" the leading spaces are passed over and reading stops at the first letter.
  EXPECT_EQ(pohodaInvoiceNumber("2024000123"), 123);
  EXPECT_EQ(pohodaInvoiceNumber("2024"), 0);
  EXPECT_EQ(pohodaInvoiceNumber("Číslo"), 0);
  EXPECT_EQ(pohodaInvoiceNumber("FV24  77AB"), 77);
}

TEST(PohodaLineFields, TheVatNumberIsAsWideAsTheAddressBooks) {
  const std::vector<db::FieldDef> f = pohodaLineFields();
  // One field for each position of the line. The index is one lower than the position: f[27] is
  // position 28, the VAT number, and f[55] is position 56, the base.
  ASSERT_EQ(f.size(), 56u);
  EXPECT_EQ(f[27].name, "dic");
  EXPECT_EQ(f[27].width, 14);
  EXPECT_EQ(f[55].name, "castka23");
}

}  // namespace
}  // namespace obr::exchange::tests
