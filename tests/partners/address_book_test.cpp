// Keys of new establishments and contact persons, the customer card number,
// the address prints' cursor and the spreadsheet of the listed partners.

#include <gtest/gtest.h>

#include "partner_book.h"
#include "partners/address_book.h"
#include "partners/address_prints.h"
#include "partners/partner_export.h"
#include "runtime/spreadsheet.h"
#include "runtime/support_scripts/readers.h"

namespace obr::partners {
namespace {

using db::Value;

// Runs the address book's key assignment, customer card number, address prints and partner export
// against tables built for each test. The fixture gives every test its own partner book, with
// shortcuts to the contact persons (adrekos) and the establishments (adreprov). Tests add rows,
// set the order, filter or current row a user's list could have, call the function under test and
// compare its result. Several also check what the call must leave alone: the current row, the
// typed values and the file lock. The card number test needs no tables and stands outside the
// fixture.
class AddressBook : public ::testing::Test {
 protected:
  test::PartnerBook book;
  db::Table& kos() { return book.table("adrekos"); }
  db::Table& prov() { return book.table("adreprov"); }
};

TEST_F(AddressBook, ANewKeyIsAboveEveryKeyDeletedRowsIncluded) {
  // An empty table starts its keys at 1, for both kinds of key.
  EXPECT_EQ(nextKey(prov(), kEstablishmentKey), 1);
  EXPECT_EQ(nextKey(kos(), kPersonKey), 1);
  book.addRows("adrekos", {{{"kosoba", Value(3)}, {"zakaznik", Value(1)}},
                           {{"kosoba", Value(9)}, {"zakaznik", Value(2)}},
                           {{"kosoba", Value(4)}, {"zakaznik", Value(1)}}});
  db::Table& t = kos();
  ASSERT_TRUE(t.locate([&](const db::Row& r) { return r.number(t.field("kosoba")) == Decimal(9); }));
  t.deleteRow();
  ASSERT_TRUE(t.commit().ok);
  // Key 9 is now out of view twice over: its row is deleted and hidden, and it belongs to customer
  // 2 while the filter keeps customer 1. Only keys 3 and 4 stay visible, so a search bound to the
  // view would answer 5 instead of 10.
  t.setHideDeleted(true);
  t.setFilter([&](const db::Row& r) { return r.number(t.field("zakaznik")) == Decimal(1); });
  t.goTop();
  const std::int64_t at = t.recno();
  EXPECT_EQ(nextKey(t, kPersonKey), 10);
  // Looking for the highest key has to pass over other rows, yet the caller must find the table on
  // the row it left.
  EXPECT_EQ(t.recno(), at);
}

TEST_F(AddressBook, ANewRowTakesItsKeyAnewUnderTheLockWhenItIsStored) {
  book.addRows("adreprov", {{{"uniklic", Value(1)}, {"dodavatel", Value(1)}, {"firma", Value("Sklad")}}});
  db::Table& t = prov();
  t.appendBlank();
  t.set("uniklic", Value(nextKey(t, kEstablishmentKey)));  // 2, as the card appends it
  t.set("firma", "Prodejna");
  {  // Another user stores key 2 meanwhile.
    // A second workspace opens the same table, so its commit really takes key 2 while the row
    // appended above still holds 2 unsaved.
    db::Workspace other;
    db::Table& o = book.openElsewhere(other, "adreprov");
    o.appendBlank();
    o.set("uniklic", Value(2));
    o.set("firma", "Dílna");
    ASSERT_TRUE(o.commit().ok);
  }
  const KeyedStore r = storeKeyedRow(t, kEstablishmentKey, true);
  ASSERT_TRUE(r.ok) << r.message;
  // Keys 1 and 2 are stored by now, so the 2 given at append time is dropped and 3 is taken. The
  // result and the row itself must agree on it, and the file lock must be gone afterwards.
  EXPECT_EQ(r.key, 3);
  EXPECT_EQ(t.number("uniklic"), Decimal(3));
  EXPECT_FALSE(t.fileLocked());
}

TEST_F(AddressBook, ATableLockedElsewhereStoresNothingAndKeepsTheTypedRow) {
  db::Workspace other;
  db::Table& o = book.openElsewhere(other, "adrekos");
  // The other workspace holds the file lock during the whole store, so no new key can be taken
  // under it.
  ASSERT_TRUE(o.lockFile());
  db::Table& t = kos();
  t.appendBlank();
  t.set("prijmeni", "Dvořák");
  const KeyedStore r = storeKeyedRow(t, kPersonKey, true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Nyní nelze záznam uložit - zkuste to později");
  // The refused row stays pending with its typed surname, so the user can try again without
  // entering it anew.
  EXPECT_TRUE(t.hasChanges());
  EXPECT_EQ(text::trim(t.text("prijmeni")), "Dvořák");
  o.unlockFile();
}

TEST(CustomerCard, TheNumberIsTwoThousandAndTheKeyInSixDigits) {
  // The number equals 2000000000 plus the key: 42 gives 2000000042, and 1000000 carries into the
  // leading part as 2001000000. The largest key that keeps the leading 2 is 999999999; one more
  // yields no number at all.
  const struct {
    long long key;
    std::optional<std::string> number;
  } cases[] = {{42, "2000000042"}, {1, "2000000001"}, {999999, "2000999999"}, {1000000, "2001000000"},
               {999999999, "2999999999"}, {1000000000, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(customerCardNumber(c.key), c.number) << c.key;
}

// The cursor's column as texts, row by row.
std::vector<std::string> column(db::Table& c, const std::string& name) {
  std::vector<std::string> out;
  // Walks the table to its end and so moves its current row. Trimming drops the padding of
  // character fields, letting the expected texts be written plainly.
  for (bool ok = c.goTop(); ok; ok = c.skip(1)) out.emplace_back(text::trim(c.text(name)));
  return out;
}

TEST_F(AddressBook, PersonsPrintWithTheAddressOfTheirOwnPlace) {
  book.add({{1, "Nováková s.r.o.", "Brno"}, {2, "Beta a.s.", "Olomouc"}});
  book.adresys().goTop();
  book.goTo(1);
  book.adresys().set("ulice", "Hlavní 1");
  book.adresys().set("psc", "60200");
  ASSERT_TRUE(book.adresys().commit().ok);
  // Both places belong to partner 1. Place 6 has no street, postcode or country, which shows
  // whether gaps get filled from the partner's address.
  book.addRows("adreprov", {{{"uniklic", Value(5)}, {"dodavatel", Value(1)}, {"firma", Value("Sklad Zlín")},
                             {"ulice", Value("Skladová 3")}, {"obec", Value("Zlín")}, {"psc", Value("76001")},
                             {"zeme", Value("Česko")}},
                            {{"uniklic", Value(6)}, {"dodavatel", Value(1)}, {"firma", Value("Prodejna Jihlava")},
                             {"obec", Value("Jihlava")}}});
  // Person 1 names no place and so gets the partner's own address. Person 5 points to a partner
  // that does not exist and person 6 to an unknown place 99; neither appears in the print.
  book.addRows("adrekos",
               {{{"kosoba", Value(1)}, {"zakaznik", Value(1)}, {"prijmeni", Value("Šimek")}, {"jmeno", Value("Jan")}},
                {{"kosoba", Value(2)}, {"zakaznik", Value(1)}, {"prijmeni", Value("Černá")}, {"idprovoz", Value(5)}},
                {{"kosoba", Value(3)}, {"zakaznik", Value(1)}, {"prijmeni", Value("Adam")}, {"idprovoz", Value(6)}},
                {{"kosoba", Value(4)}, {"zakaznik", Value(1)}, {"prijmeni", Value("Adam")}, {"idprovoz", Value(6)}},
                {{"kosoba", Value(5)}, {"zakaznik", Value(7)}, {"prijmeni", Value("Bez firmy")}},
                {{"kosoba", Value(6)}, {"zakaznik", Value(1)}, {"prijmeni", Value("Cizí")}, {"idprovoz", Value(99)}},
                {{"kosoba", Value(7)}, {"zakaznik", Value(2)}, {"prijmeni", Value("Chalupa")}}});
  db::Table& k = kos();
  k.setOrder("prijmeni");
  k.goTop();
  db::Table& c = buildPrintCursor(book.s, true, PrintRange::All);
  // Two equal rows (both Adam at Jihlava) print once; Czech order puts Č after C and CH after H.
  EXPECT_EQ(column(c, "prijmeni"), (std::vector<std::string>{"Adam", "Černá", "Chalupa", "Šimek"}));
  EXPECT_EQ(column(c, "firma"),
            (std::vector<std::string>{"Prodejna Jihlava", "Sklad Zlín", "Beta a.s.", "Nováková s.r.o."}));
  // For a person at an establishment, firma carries the name of the place and firorig that of the
  // partner; without a place both are the partner's name.
  EXPECT_EQ(column(c, "firorig"),
            (std::vector<std::string>{"Nováková s.r.o.", "Nováková s.r.o.", "Beta a.s.", "Nováková s.r.o."}));
  EXPECT_EQ(column(c, "obec"), (std::vector<std::string>{"Jihlava", "Zlín", "Olomouc", "Brno"}));
  // Adam's street stays empty because place 6 has none; the partner's "Hlavní 1" must not slip in
  // under the town of Jihlava.
  EXPECT_EQ(column(c, "ulice"), (std::vector<std::string>{"", "Skladová 3", "", "Hlavní 1"}));
  EXPECT_EQ(column(c, "zeme"), (std::vector<std::string>{"", "Česko", "", ""}));
  EXPECT_EQ(book.s.data().selected()->alias(), kPrintCursor);
  EXPECT_EQ(text::trim(k.text("prijmeni")), "Adam");  // the source keeps its row
}

TEST_F(AddressBook, PartnersPrintByRangeWithBlankLabelsFirst) {
  book.add({{1, "Žabka", "Praha", "", "", false, true},
            {2, "Alfa", "Brno", "", "", false, false},
            {3, "Čáp", "Kolín", "", "", false, true},
            {4, "Cihla", "Opava", "", "", false, true}});
  db::Table& a = book.adresys();
  // Cihla is marked too, but this filter hides it. The count is therefore 2 rather than 3, and no
  // range below may print it.
  a.setFilter([&](const db::Row& r) { return r.number(a.field("dodavatel")) != Decimal(4); });  // the list's search
  book.goTo(2);
  EXPECT_EQ(countMarked(a), 2u);
  EXPECT_EQ(column(buildPrintCursor(book.s, false, PrintRange::All), "firma"),
            (std::vector<std::string>{"Alfa", "Čáp", "Žabka"}));
  EXPECT_EQ(column(buildPrintCursor(book.s, false, PrintRange::Marked), "firma"),
            (std::vector<std::string>{"Čáp", "Žabka"}));
  EXPECT_EQ(column(buildPrintCursor(book.s, false, PrintRange::Current), "obec"), (std::vector<std::string>{"Brno"}));
  // Starting at label 3 means two labels are already used, so two blank rows come ahead of the
  // sorted addresses.
  EXPECT_EQ(column(buildPrintCursor(book.s, false, PrintRange::Marked, usedLabelsFor(3)), "firma"),
            (std::vector<std::string>{"", "", "Čáp", "Žabka"}));
  // A click on the last label: twenty empty labels first, the address on the last one.
  std::vector<std::string> sheet(20, "");
  sheet.push_back("Alfa");
  EXPECT_EQ(column(buildPrintCursor(book.s, false, PrintRange::Current, usedLabelsFor(21)), "firma"), sheet);
  EXPECT_EQ(usedLabelsFor(1), 0);
  // None of the prints built above may move the partner list off the row chosen before them.
  EXPECT_EQ(book.current(), "Alfa");
  EXPECT_EQ(printReport(PrintType::List, false), "crmadrsys");
  EXPECT_EQ(printReport(PrintType::List, true), "crmadrkos");
  EXPECT_EQ(printReport(PrintType::EnvelopeC5, true), "crmobc5");
}

TEST_F(AddressBook, TheExportWritesTheListedPartnersInTheColumnOrder) {
  test::requireOpenpyxl(book.dir.path());
  book.add({{12, "Nováková s.r.o.", "Brno", "A", "Morava", false, false, "25596641", "Jana Nováková"},
            {13, "Beta a.s.", "Olomouc"},
            {14, "Nový Dům", "Praha"}});
  db::Table& a = book.adresys();
  book.goTo(12);
  // The mail field may hold free text, here a phone note; it has to reach column O unchanged.
  a.set("mail", "sekretariát: 541 000 111");
  ASSERT_TRUE(a.commit().ok);
  // Leaves partners 12 and 14, both starting with NOV in capitals; Beta must not reach the sheet.
  a.setFilter([&](const db::Row& r) { return text::upper(text::trim(r.text(a.field("firma")))).starts_with("NOV"); });
  const ExportResult r = exportPartners(a, book.dir.path() / "adresy.xls", 0);
  ASSERT_TRUE(r.ok) << r.error;
  // The caller asked for .xls, but the file written is .xlsx, and the result carries the real
  // name.
  EXPECT_EQ(r.file.filename(), "adresy.xlsx");
  EXPECT_EQ(r.rows, 2u);
  const std::string sheet = test::readXlsx(r.file, book.dir.path());
  const std::vector<std::string> expected = {"FIRMA", "JMENO", "TITUL", "ULICE", "OBEC", "PSC", "ZEME", "SULICE",
                                             "SOBEC", "SPSC", "SZEME", "TELCISLO", "FAX", "MAIL1", "MAIL", "WWW",
                                             "ICO", "DICO", "KATEGORIE", "OBLAST", "REGION", "DODAVATEL", "POZNAMKA"};
  // Headings fill row 1 from column A; columnName counts from 1, hence the added one.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string cell = columnName(static_cast<int>(i) + 1) + "1 text \"" + expected[i] + "\"";
    EXPECT_NE(sheet.find(cell), std::string::npos) << cell << "\n" << sheet;
  }
  // There are 23 headings, so column 24 must be empty. The space after the 1 keeps the search from
  // matching a longer row number such as 10.
  EXPECT_EQ(sheet.find(columnName(24) + "1 "), std::string::npos) << sheet;
  // The partner's key in V is written as a number, while the ICO in Q stays text.
  for (const char* line : {"A2 text \"Nováková s.r.o.\"", "B2 text \"Jana Nováková\"", "E2 text \"Brno\"",
                           "O2 text \"sekretariát: 541 000 111\"", "Q2 text \"25596641\"", "S2 text \"A\"",
                           "U2 text \"Morava\"", "V2 number 12", "A3 text \"Nový Dům\"", "V3 number 14"})
    EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
  EXPECT_EQ(sheet.find("Beta"), std::string::npos) << sheet;
  // One heading row and two partners end the sheet at row 3.
  EXPECT_EQ(sheet.find("A4 "), std::string::npos) << sheet;
}

}  // namespace
}  // namespace obr::partners
