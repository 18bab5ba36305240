// Printing an issued document: the template each print button prints, the
// attachment count it stores, the print texts of the language, the PDF name,
// the customer made current for the mail and the advance print's cursor.

#include "invoices/issuing/printing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <set>

#include "data/catalogue.h"
#include "data/open.h"
#include "runtime/db/error.h"
#include "data/tables.h"
#include "invoices/issuing/invoice_forms.h"
#include "invoices/issuing/issuing_firm.h"
#include "runtime/report_form.h"

using namespace obr;
using namespace obr::invoices;
using test::money;

namespace {

TEST(InvoiceTemplate, TableOfCases) {
  struct Case {
    const char* name;
    // The values stand for VAT on bands, the number of lines, prices in crowns, the installation
    // and an advance block, in that order.
    InvoicePrintCase c;
    std::string report;
    bool oneAttachment;
    int titleKind;
  };
  // The limit is 15 lines. From 16 on the lines move to an attachment, and kFakspr1b is used only
  // for VAT on bands in crowns without one of the special installations; the other long cases get
  // kFakspr.
  const Case cases[] = {
      {"15 lines, VAT on bands", {true, 15, true, 0, false}, kFaktura, false, 0},
      {"15 lines, VAT on lines", {false, 15, true, 0, false}, kFakturaS, false, 0},
      {"15 lines in euro, VAT on bands", {true, 15, false, 0, false}, kFaktura, false, 0},
      {"16 lines in crowns", {true, 16, true, 0, false}, kFakspr1b, true, 0},
      {"16 lines in euro", {true, 16, false, 0, false}, kFakspr, true, 0},
      {"16 lines for vorn", {true, 16, true, kVornInstallation, false}, kFakspr, true, 0},
      {"16 lines for kruv", {true, 16, true, kKruv, false}, kFakspr, true, 0},
      {"16 lines, VAT on lines", {false, 16, true, 0, false}, kFakspr, true, 0},
      {"hulmor in crowns", {true, 3, true, kHulmor, false}, kFakturaG, false, 0},
      {"hulmor in euro", {true, 3, false, kHulmor, false}, kFaktura, false, 0},
      {"fesk advance in crowns", {true, 3, true, kFesk, true}, kFakturaBG, false, 0},
      {"fesk ordinary block", {true, 3, true, kFesk, false}, kFaktura, false, 0},
      {"233 advance, itemised", {false, 3, true, kAdvanceTitleInstallation, true}, kFakturaS, false, 4},
      {"233 ordinary block", {false, 3, true, kAdvanceTitleInstallation, false}, kFakturaS, false, 0},
      {"233 advance, on bands", {true, 3, true, kAdvanceTitleInstallation, true}, kFaktura, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InvoiceTemplate t = invoiceTemplate(c.c);
    EXPECT_EQ(t.report, c.report);
    EXPECT_EQ(t.oneAttachment, c.oneAttachment);
    EXPECT_EQ(t.titleKind, c.titleKind);
  }
  EXPECT_TRUE(isCrownRate(Decimal(1)));
  // A rate of 0 counts as crowns, just like 1. The comparison is exact, so even 1.00001 is a
  // foreign rate.
  EXPECT_TRUE(isCrownRate(Decimal(0)));
  EXPECT_FALSE(isCrownRate(*Decimal::parse("1.00001")));
  EXPECT_FALSE(isCrownRate(*Decimal::parse("0.0635")));
}

TEST(InvoiceTemplate, AttachmentAndAdvanceCounts) {
  // Up to 15 lines there is no attachment to print. Above that the first argument, VAT on bands,
  // decides between the two attachment templates.
  EXPECT_EQ(attachmentTemplate(true, 15), std::nullopt);
  EXPECT_EQ(attachmentTemplate(false, 0), std::nullopt);
  EXPECT_EQ(attachmentTemplate(true, 16), kFakpr);
  EXPECT_EQ(attachmentTemplate(false, 16), kFakspr2a);
  struct Case {
    int lines;
    bool newDocument;
    std::string report;
    bool favyb;
    std::optional<int> count;
  };
  // Up to 17 lines the advance is printed over FAVYB and has no count. From 18 on the counts match
  // lines / 56 in whole numbers plus one: 55 gives 1, 56 gives 2 and 112 gives 3. A correction
  // leaves the count unset even with 56 lines.
  const Case cases[] = {
      {17, true, kFafak1z, true, std::nullopt},   {18, true, kFakspr1b, false, 1}, {55, true, kFakspr1b, false, 1},
      {56, true, kFakspr1b, false, 2},             {111, true, kFakspr1b, false, 2}, {112, true, kFakspr1b, false, 3},
      {56, false, kFakspr1b, false, std::nullopt}, {0, true, kFafak1z, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const AdvanceTemplate t = advanceTemplate(c.lines, c.newDocument);
    EXPECT_EQ(t.report, c.report);
    EXPECT_EQ(t.overFavyb, c.favyb);
    EXPECT_EQ(t.attachments, c.count);
  }
  // FA, the trimmed number and the trimmed block are joined without separators: 124000042 and 1
  // give FA1240000421.
  EXPECT_EQ(invoicePdfName("124000042", "1"), "FA1240000421");
  EXPECT_EQ(invoicePdfName("    42/24", "1 "), "FA42/241");
}

class Printing : public ::testing::Test {
 protected:
  // Adds to the lines already there, so a second call raises the count. Each priced line is 100.00
  // with 21.00 VAT, which makes the sums easy to check; text lines count as lines but have no
  // price.
  void lines(int n, int textLines = 0) {
    for (int i = 0; i < n; ++i) firm.addLine(("Položka " + std::to_string(i + 1)).c_str(), money(10000), money(12100), 21);
    for (int i = 0; i < textLines; ++i) {
      firm.lines().appendBlank();
      firm.lines().set("text", "jen text");
      firm.lines().set("typ", "T");
    }
  }
  // `prilohy` as stored on disk.
  Decimal storedAttachments() { return firm.header().diskValue("prilohy").number(); }
  // Each tuple is the language, the number of the text and the text itself.
  void mutace(const std::vector<std::tuple<const char*, int, const char*>>& rows) {
    std::vector<data::SeedRow> seed;
    for (const auto& [lang, no, t] : rows) seed.push_back({{"mutace", lang}, {"cistex", no}, {"text", t}});
    firm.add("mutace", seed);
  }

  // firm must be declared before the two references, which are initialised from it.
  test::IssuingFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
};

TEST_F(Printing, InvoicePrintChoosesStoresAndPutsBack) {
  struct Case {
    const char* name;
    int priced, text;
    bool tfbezd;
    int deleted;
    std::string report;
    int attachments;  // as stored afterwards
  };
  const Case cases[] = {
      {"15 on bands", 15, 0, true, 0, kFaktura, 0},
      {"15 itemised", 14, 1, false, 0, kFakturaS, 0},
      {"16 with one deleted", 16, 0, true, 1, kFaktura, 0},
      {"16 on bands in crowns", 15, 1, true, 0, kFakspr1b, 1},
      {"16 itemised", 16, 0, false, 0, kFakspr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A firm of its own for each case, so that a count stored by one case cannot pass for the
    // result of the next.
    test::IssuingFirm f;
    Session& fs = f.s;
    for (int i = 0; i < c.priced; ++i) f.addLine("P", money(10000), money(12100), 21);
    for (int i = 0; i < c.text; ++i) {
      f.lines().appendBlank();
      f.lines().set("typ", "T");
    }
    for (int i = 0; i < c.deleted; ++i) {
      // Of 16 lines one is deleted, which leaves 15: only visible lines count towards the limit,
      // and the short template is expected.
      f.lines().goBottom();
      f.lines().deleteRow();
    }
    fs.values().set("Qtfbezd", c.tfbezd);
    fs.values().set("Qkurzh", Decimal(1));
    // Printing must replace this path by the one in Qcestavy for its own duration, and
    // finishInvoicePrint must bring it back.
    fs.values().set("QPDFPATH", std::string("/jinam"));
    fs.values().set("Qcestavy", std::string("/faktury/pdf"));
    fs.values().set("QJAZYK", std::string("E"));
    f.header().set("cisfak", "124000042");
    const InvoicePrint p = prepareInvoicePrint(fs);
    EXPECT_EQ(p.report, c.report);
    EXPECT_EQ(fs.values().text("Qnazreport"), c.report);
    EXPECT_TRUE(p.headerStored);
    // Read from disk, not from the row in memory, so it proves that the count was really written.
    EXPECT_EQ(f.header().diskValue("prilohy").number(), Decimal(c.attachments));
    EXPECT_EQ(fs.values().text("QPDFNAME"), "FA1240000421");
    EXPECT_EQ(fs.values().text("QPDFPATH"), "/faktury/pdf");
    EXPECT_EQ(fs.values().text("nznacka"), "2");
    EXPECT_EQ(text::trim(f.table("faparam").text("jazyk")), "E");
    // The lines have to be the selected table when the preparation ends, because the report runs
    // over them.
    EXPECT_EQ(fs.data().selected()->alias(), "fsoub");
    // Ends what prepareInvoicePrint began and needs its result. It restores the PDF path, and the
    // language goes back to C although E was set before the print.
    finishInvoicePrint(fs, p);
    EXPECT_EQ(fs.values().text("QPDFPATH"), "/jinam");
    EXPECT_EQ(fs.values().text("QJAZYK"), "C");
    EXPECT_EQ(fs.values().get("Qtityfa"), Value(1));
  }
}

TEST_F(Printing, InstallationsAndBlocksChooseTheirTemplates) {
  lines(2);
  // The advance flag of the block list makes block 5 an advance block. The book row's blok, set in
  // the loop, picks between it and the ordinary block 1.
  firm.add("bloky", {{{"blok", "5"}, {"nazblok", "Zálohové"}, {"zaloha", true}}});
  struct Case {
    int qmain;
    const char* blok;
    bool tfbezd;
    Decimal rate;
    std::string report;
    int title;
  };
  const Case cases[] = {
      {kHulmor, "1", true, Decimal(1), kFakturaG, 1},
      {kHulmor, "1", true, Decimal::fromUnits(25125, 3), kFaktura, 1},
      {kFesk, "5", true, Decimal(0), kFakturaBG, 1},
      {kFesk, "1", true, Decimal(1), kFaktura, 1},
      {kAdvanceTitleInstallation, "5", false, Decimal(1), kFakturaS, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report + " " + c.blok);
    v.set("qmain", c.qmain);
    v.set("Qtfbezd", c.tfbezd);
    v.set("Qkurzh", c.rate);
    // Reset for each case, so that the title expected below comes from this preparation and not
    // from an earlier one. Just the last case changes it, to 4.
    v.set("Qtityfa", 1);
    firm.book().set("blok", c.blok);
    const InvoicePrint p = prepareInvoicePrint(s);
    EXPECT_EQ(p.report, c.report);
    EXPECT_EQ(v.get("Qtityfa"), Value(c.title));
    finishInvoicePrint(s, p);
  }
}

TEST_F(Printing, AttachmentAndAdvancePrints) {
  lines(15);
  v.set("QJAZYK", std::string("E"));
  // No attachment for 15 lines, yet the language is set all the same. One more line crosses the
  // limit.
  EXPECT_EQ(prepareAttachmentPrint(s), std::nullopt);
  EXPECT_EQ(v.text("jazyk"), "E");
  lines(1);
  EXPECT_EQ(prepareAttachmentPrint(s), kFakpr);
  EXPECT_EQ(v.text("QJAZYK"), "E");

  // 16 lines: FAVYB with every line and the header's fields, and the band sums.
  firm.addLine("Snížená", money(1000), money(1120), 12);
  const AdvancePrint small = prepareAdvancePrint(s, true);
  EXPECT_EQ(small.report, kFafak1z);
  EXPECT_EQ(small.table, "FAVYB");
  db::Table& favyb = s.data().get("FAVYB");
  // 15 + 1 lines at 21 % and one at 12 % make 17, the highest number still printed over FAVYB.
  EXPECT_EQ(favyb.countVisible(), 17u);
  favyb.goTop();
  EXPECT_EQ(text::trim(favyb.text("cisfak")), "17/24");
  EXPECT_EQ(text::trim(favyb.text("text")), "Položka 1");
  // 16 x 100.00 = 1600.00 with 336.00 VAT in the basic band; the reduced one has 10.00 with 1.20.
  EXPECT_EQ(v.number("qzaklad2"), money(160000));
  EXPECT_EQ(v.number("qdph2"), money(33600));
  EXPECT_EQ(v.number("qzaklad1"), money(1000));
  EXPECT_EQ(v.number("qdph1"), money(120));
  EXPECT_EQ(v.number("qzaklad0"), Decimal());
  EXPECT_EQ(storedAttachments(), Decimal());

  // The eighteenth line changes the template, and the lines are then printed from fsoub itself.
  firm.addLine("18.", money(100), money(121), 21);
  const AdvancePrint correction = prepareAdvancePrint(s, false);
  EXPECT_EQ(correction.report, kFakspr1b);
  EXPECT_EQ(correction.table, "fsoub");
  EXPECT_EQ(storedAttachments(), Decimal());  // a correction keeps its count
  const AdvancePrint fresh = prepareAdvancePrint(s, true);
  EXPECT_EQ(fresh.report, kFakspr1b);
  EXPECT_EQ(storedAttachments(), Decimal(1));
  // 18 + 38 = 56 lines, the first number that needs a second attachment.
  for (int i = 0; i < 38; ++i) firm.addLine("x", money(100), money(121), 21);
  EXPECT_EQ(countLines(firm.lines()), 56);
  prepareAdvancePrint(s, true);
  EXPECT_EQ(storedAttachments(), Decimal(2));
}

TEST_F(Printing, PrintTextsOfTheLanguage) {
  // Removes the table's file to try a firm without translations. The array must exist even then,
  // with one row, and a lookup falls back on the text passed to it.
  std::filesystem::remove(data::tableFile(*data::Catalogue::instance().find("MUTACE"), s.root()));
  PrintTexts none = loadPrintTexts(s, "E");
  EXPECT_FALSE(none.table);
  EXPECT_FALSE(v.logical("qyxt"));
  EXPECT_EQ(v.findArray("yxt")->rows(), 1u);
  EXPECT_EQ(report::printTextOf(v, 1, "FAKTURA"), "FAKTURA");

  data::createMissingTables(data::Folder::Root, s.root());
  mutace({{"C", 1, "FAKTURA"}, {"C", 2, "Dodavatel"}, {"C", 3, "Odběratel"}, {"E", 1, " INVOICE "},
          {"E", 3, "Customer"}, {"E", 4, "beyond the Czech rows"}, {"D", 1, "RECHNUNG"}});
  const PrintTexts english = loadPrintTexts(s, "E");
  EXPECT_TRUE(english.table);
  // The count follows the three Czech rows, not the English ones, so the English text 4 stays out
  // of reach and the template's own text is used. The variant up to the highest number reads it.
  EXPECT_EQ(english.count, 3u);
  EXPECT_EQ(v.get("Qdelpole"), Value(3));
  EXPECT_EQ(report::printTextOf(v, 1, "FAKTURA"), "INVOICE");
  EXPECT_EQ(report::printTextOf(v, 2, "Dodavatel:"), "Dodavatel:");  // no English text 2: Czech
  EXPECT_EQ(report::printTextOf(v, 3, "Odběratel:"), "Customer");
  EXPECT_EQ(report::printTextOf(v, 4, "nad počet"), "nad počet");
  const PrintTexts all = loadPrintTextsUpToHighest(s, "E");
  EXPECT_EQ(all.count, 4u);
  EXPECT_EQ(report::printTextOf(v, 4, "nad počet"), "beyond the Czech rows");
  loadPrintTexts(s, "D");
  EXPECT_EQ(report::printTextOf(v, 1, "FAKTURA"), "RECHNUNG");
  EXPECT_EQ(report::printTextOf(v, 3, "Odběratel:"), "Odběratel:");
}

TEST_F(Printing, TheCustomerBecomesTheAddressBooksRow) {
  db::Table& adresys = firm.table("adresys");
  // Starts on a different partner than the one looked for, so that a search that did nothing would
  // be noticed.
  adresys.goTop();  // partner 7
  firm.book().set("dodal", 8);
  EXPECT_TRUE(makeCustomerCurrent(s));
  EXPECT_EQ(adresys.number("dodavatel"), Decimal(8));
  firm.book().set("dodal", 99);
  EXPECT_FALSE(makeCustomerCurrent(s));
  EXPECT_TRUE(adresys.eof());  // nobody else's address is proposed
}

// A header whose store fails says so and keeps the count pending.
TEST_F(Printing, AFailingHeaderStoreIsReported) {
  const std::string headerFile = firm.header().fileName();
  db::WorkspaceOptions failing;
  // Fails only for writes to the header's file; reading it and working with other tables goes on
  // as usual. The hook belongs to the second session, so the first can still read what is on disk.
  failing.hook = [headerFile](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && path == headerFile)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  test::ScriptedDialogs dialogs;
  Session other({.clock = &firm.clock, .dialogs = &dialogs, .data = failing});
  // The new session starts without these values and needs them to open the tables of the same firm
  // folder.
  for (const char* name : {"qroot", "qdirfir", "qmain"}) other.values().set(name, v.get(name));
  db::Table& faktury = data::firmTable(other, "faktury");
  faktury.goTop();
  dialogs.expect("Není možné uložit soubor FAKTURY, 1002, Simulovaná chyba zápisu (" + headerFile + ")",
                 Icon::Information, {kOk}, kOk);
  EXPECT_FALSE(storeAttachmentCount(other, 1));
  // The row in memory keeps the new count as an unsaved change, while the disk, read through the
  // first session, still has the old one.
  EXPECT_TRUE(faktury.hasChanges());
  EXPECT_EQ(faktury.number("prilohy"), Decimal(1));
  EXPECT_EQ(storedAttachments(), Decimal());
}

TEST(IssuingForms, RegisteredWithoutProblemsAndTextsNumberedOnce) {
  report::ReportRegistry registry;
  addIssuingReports(registry);
  for (const std::string& name : issuingFormNames()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(registry.contains(name));
    EXPECT_EQ(report::formProblem(issuingForm(name)), "");
  }
  EXPECT_EQ(issuingFormNames().size(), 9u);
  std::set<std::size_t> numbers;
  for (const PrintTextDef& d : printTexts()) {
    EXPECT_TRUE(numbers.insert(d.number).second) << d.number;
    // After the n-th text the set has n members, so the numbers must also come in rising order; a
    // list complete but shuffled would fail.
    EXPECT_EQ(numbers.size(), d.number) << "numbered without gaps from 1";
  }
}

}  // namespace
