// The EC sales list form after its computation: the period stored in the
// header, the grid stored as it is edited, the save under a name and the
// template, the control print's pages, nothing typed below the data-entry
// right, and the filing from the records screen's button.
#include "vat/screens/sales_list_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QtTest/QTest>
#include <filesystem>

#include "runtime/dialogs.h"
#include "runtime/report_layout.h"
#include "runtime/screens/screen_host.h"
#include "support/temp_dir.h"
#include "vat/filings/filing_firm.h"
#include "vat/records_screen.h"
#include "vat/sales_list.h"
#include "vat/screens/caption_check.h"
#include "vat/screens/filing_dialogs.h"
#include "vat/screens/records_screen.h"
#include "vat/statement_reports.h"
#include "vat/vat_firm.h"
#include "vat/vat_reports.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

// Each test seeds documents, queues the answers to the expected questions, and then calls run(),
// which computes the list and drives the form. The queueing has to come first because the
// questions appear while the form is being opened or used.
class SalesListForm : public ::testing::Test {
 protected:
  SalesListForm() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qqrok", std::string("24"));
    v.set("quloha", std::string("U2"));
    v.set("QEPOADRESA", std::string("https://portal.example/podani"));
    v.set("QEPOSCHEMA", test::schemaFolder().string());
    v.set("Qkamimp", std::string(" "));
    vat::addVatReports(reports);
    firm.add("dph", {{{"obdobi", "03"}, {"ucel", "Řádné"}, {"finurad", "451"}, {"dic", "CZ12345678"},
                      {"mesic", "3"}, {"rok", "2024"}, {"obchjmeno", "Pokusná firma s.r.o."}, {"obec", "Praha"},
                      {"ulice", "Dlouhá"}, {"fax", "12"}, {"psc", "11000"}, {"jstat", "ČESKÁ REPUBLIKA"},
                      {"sestavil", "Petr Malý"}, {"telefon", "603111222"}}});
    std::vector<data::SeedRow> partners;
    // Partners 1 to 45 get DE100000001 to DE100000045, and partner 50 is the Croatian one. The
    // documents refer to them by number through "dodal", so a document for a partner outside these
    // numbers would find no tax number here.
    for (int p = 1; p <= 45; ++p) partners.push_back({{"dodavatel", p}, {"dico", "DE" + std::to_string(100000000 + p)}});
    partners.push_back({{"dodavatel", 50}, {"dico", "HR12345678901"}});
    firm.add("adresys", partners);
  }
  // `goods` customers with goods of 100 crowns each, a Croatian one and services.
  void documents(int goods) {
    std::vector<data::SeedRow> docs;
    for (int p = 1; p <= goods; ++p)
      docs.push_back({{"porci", p}, {"blok", "U"}, {"dphrozli", "410"}, {"dodal", p}, {"castka", 100}});
    // Numbers 100 and 101 stay clear of the goods documents, which run up to 45. These two rows
    // add 7000 and 300 to every list, so documents(2) totals 2 × 100 + 7000 + 300 = 7500.
    docs.push_back({{"porci", 100}, {"blok", "U"}, {"dphrozli", "410"}, {"dodal", 50}, {"castka", 7000}});
    docs.push_back({{"porci", 101}, {"blok", "U"}, {"dphrozli", "411"}, {"dodal", 1}, {"castka", 300}});
    firm.issued(docs);
  }
  // Queues the answer to the question that precedes a new computation. It is needed once for each
  // opening of the form, before that opening.
  void yes() {
    firm.dialogs.expect(vat::kNewSalesList, Icon::Question, {"Ano", "Ne", "Storno"}, "Ano", vat::kSalesTitle);
  }
  // Computes the list and runs the form with the handler as the user.
  void run(std::function<void(eish2dph&)> user) {
    // The script has to be registered before the form opens, because the handler runs inside
    // open_eish2dph(). The check for waiting scripts afterwards also covers print screens a test
    // has queued but the form never opened.
    host.script("eish2dph", [user](formular& f) { user(static_cast<eish2dph&>(f)); });
    open_eish2dph(s, host);
    EXPECT_EQ(host.waiting(), 0u);
  }
  static void type(eish2dph& f, obr::ui::get* g, const QString& value) {
    f.activateWindow();
    g->setFocus();
    QApplication::processEvents();
    g->selectAll();
    QTest::keyClicks(g, value);
  }
  db::Table& header() { return firm.table("u2sh2dph"); }
  // Returns the trimmed names in the order the scan meets them, so comparisons with it check the
  // order of the headers as well as their presence.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    header().scan([&](db::Table& t) { out.emplace_back(text::trim(t.text("ucel"))); });
    return out;
  }

  // Declared before s, which refers to a member of it; swapping the two would bind the reference
  // to an object not yet constructed.
  test::VatFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  report::ReportRegistry reports;
  test::TempDir out;
};

// One printed page, used both for the expected values and for what the handler captures. The row
// numbers are those held in the first and last of the page's twenty slots, and the country is that
// of the first slot, empty when the slot is cleared.
struct Printed {
  std::string report;
  Decimal total;
  std::string firstCountry;
  Decimal firstRow, lastRow;
  std::size_t pages;
};

TEST_F(SalesListForm, TheControlPrintsPagesOfTwentyRows) {
  // Cleared slots hold their own numbers and nothing else.
  struct Case {
    int goods;
    // With 45 customers there are 47 rows, so a second pair of reports starts at row 41. Its first
    // slot holds 41, but its twentieth is cleared and holds its own number, 20. The total of 7800
    // is five customers at 100 plus 7000 and 300.
    std::vector<Printed> pages;
  } cases[] = {
      {3, {{vat::kSalesListPage1, Decimal(7600), "DE", 1, 20, 1}, {vat::kSalesListPage2, Decimal(0), "", 21, 40, 1}}},
      {45,
       {{vat::kSalesListPage1, Decimal(2000), "DE", 1, 20, 1},
        {vat::kSalesListPage2, Decimal(2000), "DE", 21, 40, 1},
        {vat::kSalesListPage1, Decimal(7800), "DE", 41, 20, 1},
        {vat::kSalesListPage2, Decimal(0), "", 21, 40, 1}}},
  };
  // Puts in just the Croatian goods and the services. The cases below add their customers on top,
  // so these two documents must not be added again.
  documents(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goods);
    std::vector<data::SeedRow> goods;
    // The documents accumulate between the cases: the first adds customers 1 to 3, the second 4 to
    // 45. Starting again at 1 would count the first three twice and change the totals.
    for (int p = c.goods == 3 ? 1 : 4; p <= c.goods; ++p)
      goods.push_back({{"porci", p}, {"blok", "U"}, {"dphrozli", "410"}, {"dodal", p}, {"castka", 100}});
    firm.issued(goods);
    std::vector<Printed> printed;
    yes();
    // The second pass finds the list computed by the first, so the overwrite question follows the
    // one queued by yes().
    if (c.goods == 45) firm.dialogs.expect(vat::kOverwriteSalesList, Icon::Critical, {"Ano", "Ne"}, "Ano", vat::kSalesTitle);
    // One handler is queued for each expected page. The values are captured while the print screen
    // is open, since the form reuses the same shared array for the next pair of pages.
    for (std::size_t i = 0; i < c.pages.size(); ++i)
      host.script("frmTiskset", [&](formular&) {
        const ValueArray& cells = s.values().array("Qshpole");
        const std::string report = s.values().text("qnazreport");
        // Both reports of a pair share one array: the first takes slots 1 to 20, the second 21 to
        // 40. Reading slot 1 for the second report would describe the wrong page.
        const int first = report == vat::kSalesListPage1 ? 1 : 21;
        db::Table* h = s.data().selected();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->alias(), "u2sh2dph");
        const report::NamedLayout l = report::layoutNamedReport(reports, report, h, s);
        ASSERT_TRUE(l) << l.error;
        printed.push_back({report, s.values().number("Qcelkem"), std::string(text::trim(cells.at(first, 2).text())),
                           cells.at(first, 1).number(), cells.at(first + 19, 1).number(), l.layout->pages.size()});
      });
    run([&](eish2dph& f) {
      f.buttonNamed("cmdKontrolniTisk")->click();
      f.buttonNamed("cmdNavrat")->click();
    });
    // A failed ASSERT inside a print handler leaves just that lambda, so its page would be missing
    // here. Stopping on a different count also keeps the indexing below within both vectors.
    ASSERT_EQ(printed.size(), c.pages.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(printed[i].report, c.pages[i].report);
      EXPECT_EQ(printed[i].total, c.pages[i].total);
      EXPECT_EQ(printed[i].firstCountry, c.pages[i].firstCountry);
      EXPECT_EQ(printed[i].firstRow, c.pages[i].firstRow);
      EXPECT_EQ(printed[i].lastRow, c.pages[i].lastRow);
      EXPECT_EQ(printed[i].pages, c.pages[i].pages);
    }
  }
}

// The headings of the three pages as the form shows them; where the program
// corrects a misprint of the form's text, the misprint stands beside it.
TEST_F(SalesListForm, TheHeadingsOfItsPages) {
  struct Heading {
    const char* name;
    const char* shown;
    const char* misprint;  // the form's own text, where the program corrects it
  } headings[] = {
      {"lblNadpis", "SOUHRNNÉ HLÁŠENÍ", nullptr},
      {"lblDph", "k dani z přidané hodnoty", nullptr},
      {"lblOddil", "A. ODDÍL", nullptr},
      {"lblZakon", "podle § 102 zákona č. 235/2004 Sb., o dani z přidané hodnoty",
       "podle § 102 zákona č. 235/204 Sb., o dani z přidané hodnoty"},
      {"lblPokyny", "Než začnete vyplňovat tiskopis, přečtěte si, prosím pokyny.", nullptr},
      {"lblStrany", "Pořadové číslo strany / Celkový počet stran", nullptr},
      {"lblPravnicka", "Právnická osoba:", nullptr},
      {"lblFyzicka", "Fyzická osoba:", nullptr},
      {"lblSidlo", "Trvalé bydliště fyzické osoby nebo sídlo právnické osoby:", nullptr},
      {"lblOddilB", "B. ODDÍL", nullptr},
      {"lblOddilC", "C. ODDÍL ", nullptr},
      {"lblProhlasuji", "PROHLAŠUJI, ŽE VŠECHNY MNOU UVEDENE ÚDAJE V TOMTO SOUHRNNÉM HLÁŠENÍ  JSOU PRAVDIVÉ A ÚPLNÉ",
       nullptr},
      {"lblOsoba", "Osoba oprávněná k podpisu za daňový subjekt:", nullptr},
      {"lblRazitko", "Otisk razítka", nullptr},
      {"lblPodpis", "Podpis", nullptr},
  };
  documents(1);
  yes();
  run([&](eish2dph& f) {
    for (const Heading& h : headings) {
      auto* label = f.findChild<QLabel*>(QString::fromUtf8(h.name));
      ASSERT_NE(label, nullptr) << h.name;
      // The comparison is exact, including the trailing space of "C. ODDÍL " and the double space
      // in the declaration. The misprint takes no part in it and is just added to the failure
      // message.
      EXPECT_EQ(label->text().toStdString(), h.shown) << h.name << (h.misprint ? " (the form: " : "")
                                                     << (h.misprint ? h.misprint : "") << (h.misprint ? ")" : "");
    }
      f.buttonNamed("cmdNavrat")->click();
  });
}

// Every label of the EC sales list against the captions the form was
// designed with, the program's spelling corrections applied (the law's
// number among them).
TEST_F(SalesListForm, EveryLabelReadsAsDesigned) {
  documents(1);
  // A single calendar month makes the period label read "měsíc", as the list below expects; a
  // quarter would show "čtvrtletí" instead.
  s.values().set("datod", Date::ymd(2024, 3, 1));
  s.values().set("datdo", Date::ymd(2024, 3, 31));
  // The texts stay as designed, misprints included: "235/204" stands here although the form shows
  // "235/2004". Correcting an entry here would make it differ from the design the check starts
  // from.
  const std::vector<std::string> designed = {
      // ODDÍL A, a monthly list
      "SOUHRNNÉ HLÁŠENÍ", "k dani z přidané hodnoty", "A. ODDÍL",
      "podle § 102 zákona č. 235/204 Sb., o dani z přidané hodnoty",
      "Než začnete vyplňovat tiskopis, přečtěte si, prosím pokyny.", "Pořadové číslo strany / Celkový počet stran",
      "Právnická osoba:", "Fyzická osoba:", "Trvalé bydliště fyzické osoby nebo sídlo právnické osoby:",
      "Finančnímu úřadu v, ve, pro", "Daňové identifikační číslo", "Obchodní jméno", "Jméno", "Příjmení", "Titul",
      "Obec", "d) ulice a č. orientační ( nebo část obce a č. popisné )", "PSČ", "Stát", "Za kalendářní ", "měsíc",
      "rok", "Uložit pod názvem",
      // ODDÍL B
      "B. ODDÍL",
      // ODDÍL C
      "C. ODDÍL ", "PROHLAŠUJI, ŽE VŠECHNY MNOU UVEDENE ÚDAJE V TOMTO SOUHRNNÉM HLÁŠENÍ  JSOU PRAVDIVÉ A ÚPLNÉ",
      "Osoba oprávněná k podpisu za daňový subjekt:", "Otisk razítka", "Podpis",
      "U právnické osoby: postavení vzhledem k právnické osobě", "Datum", "Hlášení sestavil", "Telefon",
  };
  yes();
  run([&](eish2dph& f) {
    EXPECT_EQ(test::captionProblems(f, designed), std::vector<std::string>{});
    f.buttonNamed("cmdNavrat")->click();
  });
}

TEST_F(SalesListForm, ThePeriodIsStoredInTheHeader) {
  documents(1);
  struct Case {
    Date from, to;
    QString caption, shown;
    // The quarter stores an empty month and quarter 2. The March case shows "03" but stores "3",
    // and it still expects quarter 2, the value from the case before it, so the order of the cases
    // matters.
    const char *mesic, *ctvtleti;
  } cases[] = {{Date::ymd(2024, 4, 1), Date::ymd(2024, 6, 30), "Za kalendářní čtvrtletí", "2", "", "2"},
               {Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), "Za kalendářní měsíc", "03", "3", "2"}};
  firm.add("dph", {{{"obdobi", "04"}, {"ucel", "Řádné"}}});
  for (const Case& c : cases) {
    s.values().set("datod", c.from);
    s.values().set("datdo", c.to);
    yes();
    run([&](eish2dph& f) {
      EXPECT_EQ(f.periodCaption(), c.caption);
      EXPECT_EQ(f.periodField()->text(), c.shown);
      f.buttonNamed("cmdNavrat")->click();
    });
    // The form's header is the first record, where the computation leaves the table.
    db::Workspace ws;
    // A second workspace opens the same file, so the checks read what was stored and not the
    // session's own view of the row.
    db::Table& h = ws.open(header().fileName(), "h");
    ASSERT_TRUE(h.go(1));
    EXPECT_EQ(text::trim(h.text("mesic")), c.mesic);
    EXPECT_EQ(text::trim(h.text("ctvtleti")), c.ctvtleti);
  }
}

TEST_F(SalesListForm, AGridEditIsStoredAtOnceAndTheTotalFollows) {
  documents(2);
  yes();
  run([&](eish2dph& f) {
    f.pages()->setCurrentIndex(1);
    EXPECT_EQ(f.total(), QStringLiteral("7 500,00"));
    QAbstractItemModel* m = f.grid()->model();
    // Changes the first customer's goods from 100 to 250. The total must then rise from 7500 to
    // 7500 - 100 + 250 = 7650.
    ASSERT_TRUE(m->setData(m->index(0, 5), QStringLiteral("250"), Qt::EditRole));
    db::Workspace ws;
    // The next open is expected to fail on the lock, so a short timeout keeps the test from
    // waiting for it.
    ws.setLockTimeout(std::chrono::milliseconds(50));
    EXPECT_THROW(ws.open(firm.dir.path() / "U2SH3DPH.dbf", "r"), db::DbError);  // held while shown
    EXPECT_EQ(s.data().get("u2sh3dph").diskValue("celkhod").number(), Decimal(250));
    // Leaves the grid's page and returns to it before the total is read again.
    f.pages()->setCurrentIndex(0);
    f.pages()->setCurrentIndex(1);
    EXPECT_EQ(f.total(), QStringLiteral("7 650,00"));
    f.buttonNamed("cmdNavrat")->click();
  });
  // The return table is buffered again for the forms that follow.
  EXPECT_TRUE(s.data().get("dph").buffered());
  EXPECT_FALSE(s.data().isOpen("u2sh3dph"));
}

TEST_F(SalesListForm, SavingUnderANameAndTheTemplate) {
  documents(1);
  // The template comes first because the form shows the first record. "Opravné" shares the period
  // 03 with the computed list, which gives one of the cases a name that is already taken.
  firm.add("u2sh2dph", {{{"obdobi", "00"}, {"ucel", "VZOR"}}, {{"obdobi", "03"}, {"ucel", "Opravné"}}});
  struct Case {
    const char* name;
    // Answers in the order asked: first whether to save, then whether to overwrite an existing
    // header. An empty list means no question is expected.
    std::vector<const char*> answers;
    std::vector<std::string> after;
  } cases[] = {
      {"VZOR2", {"Ano"}, {"VZOR", "Opravné", "Řádné"}},                 // never saved
      {"Opr", {"Ano"}, {"VZOR", "Opravné", "Řádné", "Opr"}},            // its own header, no question
      {"Opravné", {"Ano", "Ne"}, {"VZOR", "Opravné", "Řádné", "Opr"}},  // asked; No keeps it
      {"Jiné", {"Ne"}, {"VZOR", "Opravné", "Řádné", "Opr"}},
      {"VZOR", {}, {"VZOR", "Opravné", "Řádné", "Opr"}},                // unchanged: nothing asked
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    yes();
    // From the second pass on a computed list already exists, so its overwrite question has to be
    // queued between the one from yes() and those about saving.
    if (!first) firm.dialogs.expect(vat::kOverwriteSalesList, Icon::Critical, {"Ano", "Ne"}, "Ano", vat::kSalesTitle);
    first = false;
    if (!c.answers.empty())
      firm.dialogs.expect(vat::salesSaveQuestion(c.name), Icon::Question, {"Ano", "Ne", "Storno"}, c.answers[0]);
    if (c.answers.size() > 1)
      firm.dialogs.expect(vat::kOverwriteSalesHeader, Icon::Critical, {"Ano", "Ne"}, c.answers[1],
                          vat::kOverwriteSalesHeaderTitle);
    run([&](eish2dph& f) {
      // The header shown is the template, the table's first record.
      EXPECT_EQ(f.saveName()->text(), QStringLiteral("VZOR"));
      f.saveName()->setText(QString::fromUtf8(c.name));
      f.buttonNamed("cmdNavrat")->click();
    });
    // The cases share one table, so each expected list builds on the one before: "Opr", added by
    // the second case, stays in all later ones.
    EXPECT_EQ(names(), c.after);
  }
  // The template: the filer as shown, the signatory of the header.
  yes();
  firm.dialogs.expect(vat::kOverwriteSalesList, Icon::Critical, {"Ano", "Ne"}, "Ano", vat::kSalesTitle);
  run([&](eish2dph& f) {
    // The signatory's field is on the third page, which has to be shown first, since type() needs
    // the field to take the focus.
    f.pages()->setCurrentIndex(2);
    type(f, f.field("sestavil"), "Jana Mala");
    f.buttonNamed("cmdSablona")->click();
  });
  db::Table& h = header();
  ASSERT_TRUE(h.go(1));
  EXPECT_EQ(text::trim(h.text("ucel")), "VZOR");
  // The seeded template had no tax office, so 451 comes from the return. The signatory is the
  // typed name and not the return's "Petr Malý".
  EXPECT_EQ(text::trim(h.text("finurad")), "451");
  EXPECT_EQ(text::trim(h.text("sestavil")), "Jana Mala");
}

TEST_F(SalesListForm, BelowTheDataEntryRightNothingTakesTypingOrIsStored) {
  documents(1);
  yes();
  // Lowered before the form opens; the question about a new computation is still expected at this
  // level.
  s.values().set("QPRU2", 1);
  run([&](eish2dph& f) {
    EXPECT_FALSE(f.buttonNamed("cmdSablona")->isEnabled());
    EXPECT_TRUE(f.field("finurad")->isReadOnly());
    type(f, f.field("finurad"), "999");
    f.pages()->setCurrentIndex(1);
    QAbstractItemModel* m = f.grid()->model();
    EXPECT_FALSE(m->flags(m->index(0, 5)) & Qt::ItemIsEditable);
    // Setting the text directly gets a changed name into the field without typing. No save
    // question is queued, and the list of names below must not gain "Jiné".
    f.saveName()->setText(QStringLiteral("Jiné"));
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_EQ(text::trim(s.data().get("dph").diskValue("finurad").text()), "451");
  EXPECT_EQ(names(), (std::vector<std::string>{"Řádné"}));
}

TEST_F(SalesListForm, TheRecordsScreensButtonFilesAValidList) {
  OBR_NEEDS_PORTAL_SCHEMAS();
  documents(1);  // a German customer with goods and services, a Croatian one
  s.data().close("dph");
  vat::dph17p(s);
  obr::ui::ScreenLinks links;
  // Ties the button of the records screen to the opening of this form; the links are handed over
  // with open_dph17f() below.
  links.add(screen::kSalesList, open_eish2dph);
  const std::filesystem::path target = out / "DPHSHV.xml";
  firm.dialogs.expect(kStartQuestion, Icon::Question, {"Ano", "Ne", "Storno"}, "Ano", kStartTitle);
  firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ne", kStartTitle);
  host.script("dph17f", [&](formular& f) {
    auto& r = static_cast<dph17f&>(f);
    QPushButton* b = r.tabButton(1, "cmdSouhrn");
    ASSERT_TRUE(b->isEnabled());
    // Queued inside the handler, after the two start questions, because answers are consumed in
    // the order the program asks. The nested script must likewise be in place before the button is
    // clicked, as the list form opens and closes within that click.
    yes();
    host.script("eish2dph", [&](formular& g) {
      auto& e = static_cast<eish2dph&>(g);
      firm.dialogs.expect(kSalesListHint, Icon::Information, {"OK"}, "OK", kInfoTitle);
      firm.dialogs.fileAnswers = {target.string()};
      firm.dialogs.expect(kSalesListDone + "https://portal.example/podani", Icon::Information, {"OK"}, "OK",
                          kExportTitle);
      e.buttonNamed("cmdOdeslat")->click();
      e.buttonNamed("cmdNavrat")->click();
    });
    b->click();
    r.endButton()->click();
  });
  open_dph17f(s, host, links);
  const std::string xml = test::readFile(target);
  OBR_EXPECT_VALID_FILING(xml, "dphshv_epo2.xsd") << xml;
  // A file can satisfy the schema and still hold the wrong data, so the content is checked too:
  // both customers' countries and the Croatian amount of 7000.
  for (const char* want : {"k_stat=\"DE\"", "k_stat=\"HR\"", "k_pln_eu=\"3\"", "pln_hodnota=\"7000\""})
    EXPECT_NE(xml.find(want), std::string::npos) << want;
}

}  // namespace
