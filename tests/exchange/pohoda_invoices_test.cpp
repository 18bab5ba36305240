// The POHODA invoice pack and its partner pack: headers and items as staged
// in ODFAPR, the VAT band of an item, the order, dates and partner texts,
// the printable header marked, the cap told; and the test form.
#include "exchange/pohoda_invoices.h"

#include <gtest/gtest.h>

#include "pohoda_reader.h"
#include "runtime/db/os_file.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::exchange;
using namespace obr::exchange::tests;

namespace {

// Amounts are given in hundredths: m(420) is 4.20.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// Holds a firm folder with its root tables, the export settings and three partners. The tests
// stage rows in odfapr with header() and item(), run the export, then read the written packs, the
// notices and the tables back.
class InvoicePack : public ::testing::Test {
 protected:
  InvoicePack() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    // The session's company number differs from the importer's on purpose: the pack must carry
    // 87654321 while the session still holds 11223344 afterwards.
    firm.s.values().set("qico", std::string("11223344"));
    settings.importerIco = "87654321";
    settings.centre = "STR1";
    {
      db::Workspace ws;
      // ADRETE is emptied so the partner pack starts without rows from the created tables.
      ws.open(data::tableFile(*data::Catalogue::instance().find("ADRETE"), firm.dir.path()), "a", {.exclusive = true}).zap();
    }
    // Partners 1 and 2 agree in town, name and company number, so they fall together in the
    // partner pack although only the first has a bank account and an e-mail. Partner 3 has no
    // town, which brings out the placeholder "..".
    firm.add("adresys", {{{"dodavatel", Decimal(1)}, {"firma", "A&B"}, {"obec", "Brno"}, {"ico", "111"},
                          {"bucet", "123456789/0100"}, {"mail1", "a@b.cz"}, {"jmeno", "Jan & syn"}},
                         {{"dodavatel", Decimal(2)}, {"firma", "A&B"}, {"obec", "Brno"}, {"ico", "111"}},
                         {{"dodavatel", Decimal(3)}, {"firma", "Bez obce"}}});
  }
  // A header row is marked "S". Its two dates differ so that the tests can tell them apart: datvy
  // feeds the invoice and tax dates, datum the accounting date. The order number has 20
  // characters, more than the pack takes.
  data::SeedRow header(const std::string& key, int partner) {
    return {{"druhvyd", "S"}, {"vazkli", key}, {"dodal", Decimal(partner)}, {"vars", "2026001"},
            {"datvy", Date::ymd(2026, 3, 1)}, {"datum", Date::ymd(2026, 3, 5)}, {"objedn", "OBJ-1234567890-ABCDE"},
            {"ciszak", " Z7 "}};
  }
  // An item row is marked "Z" and carries no invoice key, so the order of the rows decides: it
  // belongs to the last header before it. The amounts are the exempt base, the standard base with
  // its VAT, and the base of the second reduced band.
  data::SeedRow item(const char* text, Decimal exempt, Decimal standard, Decimal standardVat, Decimal second = Decimal(0)) {
    return {{"druhvyd", "Z"}, {"predmet", std::string(text)}, {"castka", exempt}, {"castka23", standard},
            {"dandph23", standardVat}, {"castkan", second}, {"dal", "602.100"}, {"mnozstvi", Decimal(2)},
            {"mj", "ks"}, {"cenamj", m(5000)}};
  }

  test::FirmFolder firm;
  PohodaSettings settings;
};

TEST_F(InvoicePack, HeadersItemsAndPartnersAsStaged) {
  firm.add("faktury", {{{"vazkli", "K1"}}, {{"vazkli", "K2"}}});
  // Both items follow K2, so K1 and K3 have none. K3 has no row in faktury either, yet it is
  // exported and counted among the three.
  firm.add("odfapr", {header("K1", 1), header("K2", 3), item("Zboží", m(1000), m(2000), m(420)),
                      item("Jen druhá snížená", Decimal(0), Decimal(0), Decimal(0), m(500)), header("K3", 2)});
  const InvoicePackOutcome out = u2expohodfapr(firm.s, settings);
  EXPECT_EQ(out.invoices.written, 3u);
  expectSoundPack(out.invoices.file);
  expectSoundPack(out.partners.file);
  const std::vector<PackElement> pack = readPack(out.invoices.file);
  const std::string bytes = fileBytes(out.invoices.file);
  EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>"));
  for (const char* ns : {"xmlns:dat=\"http://www.stormware.cz/schema/data.xsd\"",
                         "xmlns:inv=\"http://www.stormware.cz/schema/invoice.xsd\"",
                         "xmlns:typ=\"http://www.stormware.cz/schema/type.xsd\""})
    EXPECT_NE(bytes.find(ns), std::string::npos) << ns;
  for (const PackElement& e : pack) {
    if (e.name == "dat:dataPackItem") EXPECT_EQ(e.attributes, (std::map<std::string, std::string>{{"id", "001"}, {"version", "1.0"}}));
    if (e.name == "inv:invoice") EXPECT_EQ(e.attributes.at("version"), "1.3");
  }
  // The ico here is the importer's from the settings, not the session's qico.
  EXPECT_EQ(pack.front().attributes, (std::map<std::string, std::string>{{"id", "fa002"}, {"ico", "87654321"},
                                                                         {"application", "RevUred"},
                                                                         {"version", "1.0"}, {"note", "Import FA"}}));
  // The first invoice's detail is empty: a header followed it.
  EXPECT_TRUE(children(pack, "inv:invoiceDetail").empty());
  // An item of two bands is an item of each; the second reduced band's amount is left out and told.
  EXPECT_EQ(texts(pack, "inv:rateVAT"), (std::vector<std::string>{"none", "high"}));
  EXPECT_EQ(texts(pack, "typ:price"), (std::vector<std::string>{"10.00", "20.00"}));
  // The sum includes VAT: the exempt part stays 10.00, the standard part is 20.00 + 4.20 = 24.20.
  EXPECT_EQ(texts(pack, "typ:priceSum"), (std::vector<std::string>{"10.00", "24.20"}));
  // Both parts of the split item repeat its full quantity of 2.
  EXPECT_EQ(texts(pack, "inv:quantity"), (std::vector<std::string>{"2.000", "2.000"}));
  // The number 2 is the item's position within its invoice as staged, not its position in the
  // pack.
  EXPECT_EQ(out.invoices.unwritten, (std::vector<UnwrittenAmount>{{"2026001", 2, "Jen druhá snížená"}}));
  // Cut to the first 15 of its 20 characters.
  EXPECT_EQ(texts(pack, "inv:numberOrder"), (std::vector<std::string>(3, "OBJ-1234567890-")));
  EXPECT_TRUE(texts(pack, "inv:dateOrder").empty());
  EXPECT_EQ(texts(pack, "inv:date"), (std::vector<std::string>(3, "2026-03-01")));
  EXPECT_EQ(texts(pack, "inv:dateTax"), (std::vector<std::string>(3, "2026-03-01")));
  EXPECT_EQ(texts(pack, "inv:dateAccounting"), (std::vector<std::string>(3, "2026-03-05")));
  // No due date is staged, and the pack then shows 2099-12-31.
  EXPECT_EQ(texts(pack, "inv:dateDue"), (std::vector<std::string>(3, "2099-12-31")));
  // The symbol keeps its padding: seven digits and three spaces make ten characters. A comparison
  // by symbol has to trim it first.
  EXPECT_EQ(texts(pack, "inv:symVar"), (std::vector<std::string>(3, "2026001   ")));
  // The ampersand becomes "a" in the invoice pack, while the partner pack below puts a space in
  // its place.
  EXPECT_EQ(texts(pack, "typ:company"), (std::vector<std::string>{"AaB", "Bez obce", "AaB"}));
  // Each invoice holds two town elements. Only the first is filled, with ".." where the address
  // book has no town.
  EXPECT_EQ(texts(pack, "typ:city"), (std::vector<std::string>{"Brno", "", "..", "", "Brno", ""}));
  // Only the part before the slash is written. The third invoice has none because its header names
  // partner 2, whose own row has no account, even though partner 1 is the same firm.
  EXPECT_EQ(texts(pack, "typ:accountNo"), (std::vector<std::string>{"123456789", "", ""}));
  EXPECT_EQ(children(pack, "inv:invoiceHeader"),
            (std::vector<std::string>{"inv:invoiceType", "inv:symVar", "inv:date", "inv:dateTax",
                                      "inv:dateAccounting", "inv:dateDue", "inv:accounting", "inv:classificationVAT",
                                      "inv:text", "inv:partnerIdentity", "inv:numberOrder", "inv:paymentType",
                                      "inv:account", "inv:symConst", "inv:centre", "inv:activity", "inv:contract"}));
  // Each header gives five values and each written item one, its account 602.100. The two item
  // values stand between the second and third header, which again places both items under K2.
  EXPECT_EQ(texts(pack, "typ:ids"), (std::vector<std::string>{
                                        "FO6", "příkazem", "STR1", "", "Z7", "FO6", "příkazem", "STR1", "", "Z7",
                                        "602.100", "602.100", "FO6", "příkazem", "STR1", "", "Z7"}));
  // Every exported invoice's printable header is marked.
  db::Table& faktury = firm.table("faktury");
  for (bool ok = faktury.goTop(); ok; ok = faktury.skip(1)) EXPECT_EQ(text::trim(faktury.text("druhbal")), "*****");

  // Partners: one item per town, name and company number.
  const std::vector<PackElement> partners = readPack(out.partners.file);
  // Three partners give two items, because 1 and 2 share town, name and company number.
  EXPECT_EQ(texts(partners, "typ:company"), (std::vector<std::string>{"A B", "Bez obce"}));
  EXPECT_EQ(texts(partners, "typ:division"), (std::vector<std::string>(2, "Test oddělení")));
  // Only the ampersand is replaced and the spaces around it stay, so "Jan & syn" comes back with
  // three spaces.
  EXPECT_EQ(texts(partners, "typ:name"), (std::vector<std::string>{"Jan   syn", "", "", ""}));
  // Unlike in the invoice pack, both town elements of a partner are filled.
  EXPECT_EQ(texts(partners, "typ:city"), (std::vector<std::string>{"Brno", "Brno", "..", ".."}));
  EXPECT_EQ(texts(partners, "adb:maturity"), (std::vector<std::string>(2, "20")));
  EXPECT_EQ(texts(partners, "adb:message"), (std::vector<std::string>(2, "Test message 1.")));
  EXPECT_EQ(texts(partners, "adb:email"), (std::vector<std::string>{"a@b.cz", ""}));
  EXPECT_EQ(firm.dialogs.notices.back(), " Vytvořen soubor ADRETE.XML - KONEC");
  EXPECT_NE(std::find(firm.dialogs.notices.begin(), firm.dialogs.notices.end(),
                      " Vytvořen soubor odfapr.XML\n" + kUnwrittenHeading + "\nfaktura 2026001, položka 2 Jen druhá snížená"),
            firm.dialogs.notices.end());

  // The open firm keeps its company number; the address book keeps the empty town.
  EXPECT_EQ(firm.s.values().text("qico"), "11223344");
  db::Table& book = firm.table("adresys");
  // The ".." belongs to the packs alone: the row of the partner without a town must still be empty
  // and carry no pending change.
  ASSERT_TRUE(book.locate([&](const db::Row& r) { return text::trim(r.text(r.structure().require("firma"))) == "Bez obce"; }));
  EXPECT_EQ(text::trim(book.text("obec")), "");
  EXPECT_FALSE(book.hasChanges());
}

// The sum of the items' prices with VAT of each invoice, by its variable symbol.
std::map<std::string, Decimal> readBackTotals(const std::vector<PackElement>& pack) {
  std::map<std::string, Decimal> out;
  std::string invoice;
  // Relies on document order: the symbol stands in the invoice's header, ahead of its item sums,
  // so each sum falls to the symbol read last. An invoice without any sum gets no entry, which is
  // why callers check count() first.
  for (const PackElement& e : pack) {
    if (e.name == "inv:symVar") invoice = std::string(text::trim(e.text));
    if (e.name == "typ:priceSum") out[invoice] += *Decimal::parse(e.text);
  }
  return out;
}

TEST_F(InvoicePack, EveryInvoiceReadsBackToItsTotalOrIsNamed) {
  // Bases and VAT of one staged item by band. Trailing values left out of a braces list stay zero.
  struct Item {
    Decimal exempt, standard, standardVat, reduced, reducedVat, second, secondVat;
  };
  struct Invoice {
    const char* vars;
    std::vector<Item> items;
    std::vector<int> named;  // the items the closing message names
  };
  // The full totals are 2093.00, 35.50, 5.00 and 50.60. Only the last one contains amounts of the
  // second reduced band, so only its items are expected to be named.
  const std::vector<Invoice> invoices = {
      // An exempt and a standard base on one item: 110.00 + 1 500.00 + 315.00, and a reduced item.
      {"1001", {{m(11000), m(150000), m(31500)}, {Decimal(0), Decimal(0), Decimal(0), m(15000), m(1800)}}, {}},
      // Three bands on one item.
      {"1002", {{m(100), m(1000), m(210), m(2000), m(240)}}, {}},
      // Only VAT in the standard band is still an amount.
      {"1003", {{Decimal(0), Decimal(0), m(500)}}, {}},
      // The second reduced band beside a standard base, and alone.
      {"1004", {{Decimal(0), m(1000), m(210), Decimal(0), Decimal(0), m(3000), m(300)},
                {Decimal(0), Decimal(0), Decimal(0), Decimal(0), Decimal(0), m(500), m(50)}}, {1, 2}},
  };
  std::vector<data::SeedRow> rows;
  std::map<std::string, Decimal> totals;
  std::vector<UnwrittenAmount> named;
  for (const Invoice& inv : invoices) {
    data::SeedRow h = header(std::string("K") + inv.vars, 1);
    h["vars"] = std::string(inv.vars);
    rows.push_back(h);
    int n = 0;
    for (const Item& it : inv.items) {
      // item() covers the exempt and standard bands and the second reduced base; the text, the
      // reduced band and the second reduced VAT are set afterwards.
      data::SeedRow r = item("Položka", it.exempt, it.standard, it.standardVat, it.second);
      // Numbering starts at 1 in each invoice and matches the positions listed in named.
      r["predmet"] = std::string("Položka ") + std::to_string(++n);
      r["castka5"] = it.reduced;
      r["dandph5"] = it.reducedVat;
      r["dandphn"] = it.secondVat;
      rows.push_back(r);
      // The total counts every band, also the one the pack leaves out, so an invoice that lost an
      // amount must read back lower than this.
      totals[inv.vars] += it.exempt + it.standard + it.standardVat + it.reduced + it.reducedVat + it.second + it.secondVat;
    }
    for (int i : inv.named) named.push_back({inv.vars, i, "Položka " + std::to_string(i)});
  }
  firm.add("odfapr", rows);
  const InvoicePackOutcome out = u2expohodfapr(firm.s, settings);
  expectSoundPack(out.invoices.file);
  const std::vector<PackElement> pack = readPack(out.invoices.file);
  const std::map<std::string, Decimal> read = readBackTotals(pack);
  EXPECT_EQ(out.invoices.unwritten, named);
  // An invoice that is not named has to match to the hundredth, and a named one has to fall short.
  // A loss nobody is told about fails the first check, a needless warning the second.
  for (const Invoice& inv : invoices) {
    if (inv.named.empty())
      EXPECT_EQ(read.count(inv.vars) ? read.at(inv.vars) : Decimal(), totals[inv.vars]) << inv.vars;
    else
      EXPECT_LT(read.count(inv.vars) ? read.at(inv.vars) : Decimal(), totals[inv.vars]) << inv.vars;
  }
  // Invoice 1004 keeps only its standard band: no item with rate "none" and nothing.
  EXPECT_EQ(read.at("1004"), m(1210));
  // Invoices 1001 and 1002 give three parts each, 1003 and 1004 one each. The VAT-only item of
  // 1003 still counts as "high".
  EXPECT_EQ(texts(pack, "inv:rateVAT"),
            (std::vector<std::string>{"none", "high", "low", "none", "high", "low", "high", "high"}));
  // Four header texts and eight item texts.
  EXPECT_EQ(texts(pack, "inv:text").size(), 4u + 8u);
  // The lines of the notice keep the order of the invoices and, within one, of their items.
  std::string note = " Vytvořen soubor odfapr.XML\n" + kUnwrittenHeading;
  for (const UnwrittenAmount& u : named) note += "\nfaktura " + u.invoice + ", položka " + std::to_string(u.item) + " " + u.text;
  EXPECT_NE(std::find(firm.dialogs.notices.begin(), firm.dialogs.notices.end(), note), firm.dialogs.notices.end());
}

TEST(InvoicePackNote, NamesTenItemsAndCountsTheRest) {
  std::vector<UnwrittenAmount> many;
  // Two more than the note names singly: items 1 to 10 are listed, 11 and 12 only counted. The
  // empty text must leave nothing behind the item number.
  for (int i = 1; i <= 12; ++i) many.push_back({"77", i, ""});
  const std::string note = unwrittenNote(many);
  EXPECT_NE(note.find("\nfaktura 77, položka 10"), std::string::npos);
  EXPECT_EQ(note.find("položka 11"), std::string::npos);
  EXPECT_TRUE(note.ends_with("\na dalších 2"));
  EXPECT_EQ(unwrittenNote({}), "");
}

TEST_F(InvoicePack, InvoicesPastTheCapAreLeftOutAndTold) {
  std::vector<data::SeedRow> rows;
  // One header more than the cap of 2000, so exactly one invoice is reported as unwritten.
  for (int i = 0; i < 2001; ++i) rows.push_back(header("K" + std::to_string(i), 1));
  firm.add("odfapr", rows);
  const InvoicePackOutcome out = u2expohodfapr(firm.s, settings);
  EXPECT_EQ(texts(readPack(out.invoices.file), "inv:invoice").size(), 2000u);
  EXPECT_NE(std::find(firm.dialogs.notices.begin(), firm.dialogs.notices.end(),
                      " Vytvořen soubor odfapr.XML Nezapsáno faktur: 1"),
            firm.dialogs.notices.end());
}

// The marks are stored once the pack is in place, all of them in one
// commit, as another user reads the printable headers; a pack that cannot
// be written (a folder stands at its name) marks none.
// The work tables the partner pack is made through stay in the firm folder:
// ADRESYb the partners of the headers in their order, each number once,
// adresya the first of each town, name and company number; every column as
// the address book holds it, the memo's text too.
TEST_F(InvoicePack, TheWorkTablesHoldThePartnersAsTheAddressBookDoes) {
  // Partner 1 gets a memo, a number and an accented street before the export, so that columns of
  // different types can be followed into the work tables.
  db::Table& book = firm.table("adresys");
  book.setOrder("dodavatel");
  ASSERT_TRUE(book.seek(db::Value(Decimal(1)), true));
  book.set("mail", db::Value(std::string("další kontakty: účtárna, sklad")));
  book.set("splat", db::Value(Decimal(14)));
  book.set("ulice", db::Value(std::string("Údolní 5")));
  ASSERT_TRUE(book.commit().ok);
  // K4 repeats partner 1, and K5 names partner 7, who is not in the address book. ADRESYb
  // therefore holds partners 1, 3 and 2 in header order, and adresya drops 2 as a repeat of 1.
  firm.add("odfapr", {header("K1", 1), header("K2", 3), header("K3", 2), header("K4", 1), header("K5", 7)});
  u2expohodfapr(firm.s, settings);
  struct Case {
    const char* table;
    std::vector<std::string> firms;
  };
  for (const Case& c : {Case{"ADRESYb", {"A&B", "Bez obce", "A&B"}}, Case{"adresya", {"A&B", "Bez obce"}}}) {
    SCOPED_TRACE(c.table);
    db::Workspace ws;
    db::Table& t = ws.open(db::findNoCase(firm.dir.path(), std::string(c.table) + ".dbf"), "t", {.readOnly = true});
    std::vector<std::string> firms;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) firms.emplace_back(text::trim(t.text("firma")));
    EXPECT_EQ(firms, c.firms);
    ASSERT_TRUE(t.goTop());
    EXPECT_EQ(t.memo("mail"), "další kontakty: účtárna, sklad");
    EXPECT_EQ(t.number("splat"), Decimal(14));
    EXPECT_EQ(text::trim(t.text("bucet")), "123456789/0100");
    EXPECT_EQ(text::trim(t.text("jmeno")), "Jan & syn");
    EXPECT_EQ(text::trim(t.text("ulice")), "Údolní 5");
    // Partner 3 comes second in both tables. Its empty memo shows that the text of the row before
    // was not carried over.
    ASSERT_TRUE(t.skip(1));
    EXPECT_EQ(t.memo("mail"), "");
    EXPECT_EQ(t.number("dodavatel"), Decimal(3));
  }
}

TEST_F(InvoicePack, TheMarksAreStoredOnlyWithAWrittenPack) {
  struct Case {
    bool packBlocked;
    std::vector<std::string> marked;  // druhbal of K1, K2, K9 as stored
  };
  for (const Case& c : {Case{false, {"*****", "*****", ""}}, Case{true, {"", "", ""}}}) {
    SCOPED_TRACE(c.packBlocked ? "pack blocked" : "pack written");
    // A folder for each case, so marks stored by the first cannot show up in the second.
    test::FirmFolder f;
    data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
    // K9 has no header in odfapr and stands between the two that do, so marking by position
    // instead of by key would show.
    f.add("faktury", {{{"vazkli", "K1"}}, {{"vazkli", "K9"}}, {{"vazkli", "K2"}}});
    f.add("odfapr", {header("K1", 1), item("Zboží", Decimal(0), m(2000), m(420)), header("K2", 1)});
    const std::filesystem::path pack = f.dir.path() / kInvoicePackFile;
    // A directory under the pack's name makes the write fail, and the export is expected to throw.
    if (c.packBlocked) std::filesystem::create_directory(pack);
    if (c.packBlocked)
      EXPECT_ANY_THROW(u2expohodfapr(f.s, settings));
    else
      EXPECT_EQ(u2expohodfapr(f.s, settings).invoices.written, 2u);
    EXPECT_EQ(std::filesystem::is_regular_file(pack), !c.packBlocked);
    // After a failed export too, no mark may be left pending on the session's table, where a later
    // commit would store it.
    EXPECT_FALSE(f.table("faktury").hasChanges());
    // A separate workspace reads the stored rows as another user would, not the session's buffered
    // ones.
    db::Workspace other;
    db::Table& stored = other.open(f.table("faktury").fileName(), "other", {.readOnly = true});
    std::map<std::string, std::string> marks;
    for (bool ok = stored.goTop(); ok; ok = stored.skip(1))
      marks[std::string(text::trim(stored.text("vazkli")))] = std::string(text::trim(stored.text("druhbal")));
    EXPECT_EQ(marks, (std::map<std::string, std::string>{{"K1", c.marked[0]}, {"K2", c.marked[1]}, {"K9", c.marked[2]}}));
  }
}

TEST_F(InvoicePack, TheTestFormWritesItsSampleValuesAndMarksNothing) {
  firm.add("faktury", {{{"vazkli", "K1"}}});
  data::SeedRow h = header("K1", 1);
  // An empty accounting date has to come out as 2099-12-31 below.
  h["datum"] = Date();
  firm.add("odfapr", {h, item("Zboží", Decimal(0), m(2000), m(420))});
  const InvoicePackOutcome out = u2expohodfaps(firm.s, settings);
  expectSoundPack(out.invoices.file);
  const std::vector<PackElement> pack = readPack(out.invoices.file);
  // A fixed sample date: the staged invoice is dated 2026-03-01.
  EXPECT_EQ(texts(pack, "inv:date"), (std::vector<std::string>{"2008-04-14"}));
  EXPECT_EQ(texts(pack, "inv:dateAccounting"), (std::vector<std::string>{"2099-12-31"}));
  EXPECT_EQ(texts(pack, "inv:text"), (std::vector<std::string>{std::string(30, ' '), "Položka 1"}));  // as stored
  // Also a sample value, as the staged item adds up to 20.00 + 4.20 = 24.20. The unit price below
  // does match the staged base.
  EXPECT_EQ(texts(pack, "typ:priceSum"), (std::vector<std::string>{"109"}));
  EXPECT_EQ(texts(pack, "typ:unitPrice"), (std::vector<std::string>{"20.00"}));
  for (const PackElement& e : pack)
    if (e.name == "dat:dataPackItem") EXPECT_EQ(e.attributes.at("id"), "00001");
  // The pack was written, yet the printable header K1 stays unmarked, unlike in the real export.
  EXPECT_EQ(text::trim(firm.table("faktury").text("druhbal")), "");
  EXPECT_EQ(firm.dialogs.notices.back(), " Vytvořen soubor ADRETE.XML ");
}

}  // namespace
