/*
 * Tests the comparison of invoices with the journal, document by document, for receivables and
 * payables. The fixture supplies invoices of 1210.00 each and postings linked to them by vazkli; a
 * run writes invoice, journal and difference rows into u2txtch and sums them in the screen's
 * totals. Buttons then change the view, sort, save, restore or print that list, and a double click
 * leads from its current row to the invoice or the postings. The period comes from the shared
 * values, and other screens are reached through scripts queued beforehand and through CheckLinks.
 */
#include "checks/screens/document_comparison.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <cstdio>

#include "check_screen_fixture.h"
#include "checks/check_reports.h"
#include "checks/screens/check_links.h"
#include "checks/screens/findings_list.h"
#include "checks/screens/launcher.h"
#include "data/tables.h"
#include "invoices/issued/screens/recording_form.h"
#include "invoices/received/screens/correction_form.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/tiskset.h"

namespace obr::checks::ui {
namespace {

// The receivables of March: V1 of block 1 posted 311/602 and 311/343.20
// and paid under its key, the book still without a payment date; V2 of
// block A paid and settled; the cash document H1 and the carried M1 are
// not compared; a 311 row without a key beside the invoice E0 that has none.
class DocumentComparisonScreen : public test::CheckScreens {
 protected:
  // Prepares one case of each kind. V1 balances in the journal, 1000.00 + 210.00 - 1210.00 = 0,
  // but is unpaid in the book, so it is the one difference. V2 is settled on both sides. H1 and M1
  // must stay out of the counts, and the 55.00 without a key must not be matched to E0, whose key
  // is empty too.
  DocumentComparisonScreen() {
    SharedValues &v = firm.s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("Qciucd", std::string(22, ' '));
    v.set("Qucty", std::string());
    // No period dialog opens in these tests, so the run takes 1 to 31 March from here unless a
    // date is typed on the screen.
    v.set("datod", day(1));
    v.set("datdo", day(31));
    firm.add("odfa", {invoice("V1", 1, "1"), invoice("V2", 2, "A", day(20)), invoice("H1", 3, "1"),
                      invoice("M1", 4, "M"), invoice("", 5, "1", day(20))});
    db::Table &odfa = firm.s.data().get("odfa");
    odfa.goTop();
    // Two rows on from the first is H1, the third invoice added. Changing the order of the rows
    // above would mark another one as the cash document.
    odfa.skip(2);
    odfa.set("zpupla", std::string("H"));
    // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(odfa.commit().ok);
    firm.add("denik",
             {posting("1000.00", "311.00", "602.00", "V1"), posting("210.00", "311.00", "343.20", "V1"),
              posting("1210.00", "221.00", "311.00", "V1", day(20)), posting("1210.00", "311.00", "602.00", "V2"),
              posting("1210.00", "221.00", "311.00", "V2"), posting("55.00", "311.00", "604.00", "")});
  }

  // The total is 1000.00 + 210.00 = 1210.00. An empty paid date leaves datzapl out of the row,
  // which makes the invoice unpaid.
  static data::SeedRow invoice(const char *key, long long porci, const char *blok, Date paid = {}) {
    data::SeedRow r = {{"vazkli", key},
                       {"porci", porci},
                       {"blok", blok},
                       {"datum", day(5)},
                       {"datvy", day(5)},
                       {"zpupla", "U"},
                       {"castka23", dec("1000.00")},
                       {"dandph23", dec("210.00")},
                       {"predmet", "Odběratel s.r.o."},
                       {"dphrozli", "19"}};
    if (!paid.isEmpty()) r["datzapl"] = paid;
    return r;
  }
  // The amount goes from the credit account dal to the debit account md: a receivable has 311.00
  // in md, its payment has it in dal. The default date lies inside the checked period.
  static data::SeedRow posting(const char *amount, const char *md, const char *dal, const char *key,
                               Date datum = day(6)) {
    return {{"vazkli", key}, {"datum", datum},  {"castka", dec(amount)}, {"md", md},
            {"dal", dal},    {"druhdok", "FV"}, {"cisdokl", "31"},       {"popis", "zápis"}};
  }

  // Each visible row of the list as kind|number|dncastka|docastka.
  std::vector<std::string> listed() {
    db::Table &t = firm.s.data().get("u2txtch");
    std::vector<std::string> out;
    // Shows the list as the grid would, with the current filter and order, and leaves the table
    // past its last row.
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back(std::string(text::trim(t.text("dndruhdok"))) + "|" + std::string(text::trim(t.text("dncisdokl"))) +
                    "|" + t.number("dncastka").toString(2) + "|" + t.number("docastka").toString(2));
    return out;
  }
  // The list's current row moved to the first visible one of the kind and key.
  void standOn(const char *kind, const char *key) {
    // Returns with the table on the row found, which is the row the next double click works on.
    // Only rows of the current view can be found, so a test shows all of them first when it needs
    // an FO row.
    db::Table &t = firm.s.data().get("u2txtch");
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("dndruhdok")) == kind && text::trim(t.text("dnvazkli")) == key) return;
    ADD_FAILURE() << "no row " << kind << " " << key;
  }
  static std::string shown(QWidget *w) { return dynamic_cast<QLineEdit *>(w)->text().toStdString(); }

  CheckLinks links;
};

TEST_F(DocumentComparisonScreen, ComparesTwiceShowsViewsSortsSavesAndRestores) {
  host.script("u2porvyn1", [&](obr::ui::formular &f) {
    auto &screen = dynamic_cast<DocumentComparison &>(f);
    EXPECT_EQ(screen.windowTitle().toStdString(), " Kontrola dat:           Alfa stavební společnost s ruč");
    EXPECT_EQ(screen.command("cmdPorovnat")->text().toStdString(), "Porovnat FO/deník");
    EXPECT_EQ(screen.grid()->model()->headerData(5, Qt::Horizontal).toString().toStdString(), "Částka FO");
    type(screen.field("txtUcty"), "");
    click(screen.command("cmdPorovnat"));
    // Only V1 differs: paid in the journal, not in the book.
    EXPECT_EQ(listed(), (std::vector<std::string>{"XX|1|1210.00|0.00"}));
    // V1, V2 and E0 are counted: 3 x 1210.00 = 3630.00. Only V1 is unpaid, 1210.00, against a
    // journal balance of 0.00, hence the difference of 1210.00.
    EXPECT_EQ(shown(screen.total("txtPocet")), "          3.00");
    EXPECT_EQ(shown(screen.total("txtFaktury")), "       3630.00");
    EXPECT_EQ(shown(screen.total("txtNezaplacene")), "       1210.00");
    EXPECT_EQ(shown(screen.total("txtZustatek")), "          0.00");
    EXPECT_EQ(shown(screen.total("txtRozdil")), "       1210.00");
    click(screen.command("cmdVse"));
    // Each invoice is followed by its journal rows and, if it differs, by an XX row: five rows for
    // V1, three for V2 and one for E0, which has no postings but is paid and so makes no
    // difference.
    const std::vector<std::string> once = {"FO|1|1210.00|0.00", "||0.00|1000.00",    "||0.00|210.00",
                                           "||0.00|1210.00",    "XX|1|1210.00|0.00", "FO|2|1210.00|0.00",
                                           "||0.00|1210.00",    "||0.00|1210.00",    "FO|5|1210.00|0.00"};
    EXPECT_EQ(listed(), once);
    // A second run adds the same rows again; the totals are the second run's.
    click(screen.command("cmdPorovnat"));
    click(screen.command("cmdVse"));
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(listed(), twice);
    EXPECT_EQ(shown(screen.total("txtPocet")), "          3.00");
    click(screen.command("cmdRozdil"));
    // One XX row from each of the two runs.
    EXPECT_EQ(screen.grid()->model()->rowCount(), 2);
    // A heading click orders by the absolute amount, the view kept.
    click(screen.command("cmdVse"));
    // The signal is sent directly in place of a mouse click on the heading.
    emit screen.grid()->horizontalHeader()->sectionClicked(DocumentCheckScreen::kJournalAmount);
    db::Table &t = firm.s.data().get("u2txtch");
    EXPECT_EQ(t.order(), "DOCASTKA");
    EXPECT_EQ(listed().back(), "||0.00|1210.00");
    EXPECT_EQ(listed().front().substr(0, 2), "FO");

    // Saved, emptied and restored.
    click(screen.command("cmdUchovat"));
    EXPECT_EQ(listed().size(), 18u);
    click(screen.command("cmdSmazat"));
    EXPECT_EQ(screen.grid()->model()->rowCount(), 0);
    // Emptying the list also drops the order chosen by the heading.
    EXPECT_EQ(t.order(), "");
    click(screen.command("cmdObnovit"));
    EXPECT_EQ(listed().size(), 18u);
    // An empty list saved: nothing to restore, the list as it is.
    click(screen.command("cmdSmazat"));
    // Saving replaces what was saved before, even by nothing: the 18 rows stored earlier can no
    // longer be restored.
    click(screen.command("cmdUchovat"));
    firm.dialogs.expect(kNothingSaved, Icon::Information, {kOk}, kOk);
    click(screen.command("cmdObnovit"));
    EXPECT_TRUE(listed().empty());
    click(screen.command("cmdKonec"));
  });
  EXPECT_EQ(open_u2porvyn1(firm.s, host, links), QDialog::Rejected);
  EXPECT_EQ(firm.s.values().text("Qucty"), "");
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(DocumentComparisonScreen, TypedBlocksAndAccountsAndRowsWithoutInvoice) {
  host.script("u2porvyn1", [&](obr::ui::formular &f) {
    auto &screen = dynamic_cast<DocumentComparison &>(f);
    // The bracket and the quotes are ordinary typed text. The run still has to select block 1, and
    // Qciucd keeps the text unchanged.
    type(screen.field("txtBloky"), "1')");
    type(screen.field("txtUcty"), "311.00;'\"");
    type(screen.field("txtDatdo"), "31.12.2024");
    click(screen.command("cmdPorovnat"));
    EXPECT_EQ(firm.s.values().text("Qciucd"), "1')");
    EXPECT_EQ(firm.s.values().date("datdo"), day(31, 12));
    // Year end with a list: the payments only, each invoice's total added.
    EXPECT_EQ(shown(screen.total("txtPocet")), "          2.00");
    // For V1 the total less its payment is 1210.00 - 1210.00 = 0.00; for E0 there is no payment to
    // take off, so 1210.00 remains. The sum is E0's alone.
    EXPECT_EQ(shown(screen.total("txtZustatek")), "       1210.00");
    // V1 is still unpaid in the book; E0 is paid there but has no payment on
    // 311.
    EXPECT_EQ(listed(), (std::vector<std::string>{"XX|1|1210.00|0.00", "XX|5|0.00|1210.00"}));

    click(screen.command("cmdNavic"));
    EXPECT_EQ(firm.s.values().text("Qucet"), "311.;");
    EXPECT_EQ(firm.s.values().text("Qretez"), "311;");
    // Counts the journal rows on account 311, whatever block was typed: three of V1, two of V2 and
    // the one without a key. Only the last has no invoice and is listed.
    EXPECT_EQ(shown(screen.total("txtPocet")), "          6.00");
    // The view filter stays: the keyless row is a difference row.
    EXPECT_EQ(listed(), (std::vector<std::string>{"XXFV|31|0.00|55.00"}));
    click(screen.command("cmdKonec"));
  });
  open_u2porvyn1(firm.s, host, links);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(DocumentComparisonScreen, PayablesStopAtAnInvoiceWithoutJournalRows) {
  // The correction form's tables, the rates among them from the installation.
  for (const char *root : {"ADRETE", "KURZ"})
    data::createTable(*data::Catalogue::instance().find(root), firm.dir.path(), &firm.clock);
  for (const char *alias : {"dphroz2", "kurz", "adresys", "stredi"}) firm.table(alias);
  firm.add("dofa", {invoice("K1", 17, "2"), invoice("K2", 18, "2")});
  // K1 is unpaid and its posting of 1210.00 is still open on 321.00, so it agrees. K2 gets no
  // posting, which leads to the message.
  firm.add("denik", {posting("1210.00", "501.00", "321.00", "K1")});
  host.script("u2porvyn2", [&](obr::ui::formular &f) {
    auto &screen = dynamic_cast<DocumentComparison &>(f);
    EXPECT_EQ(screen.command("cmdNavic")->text().toStdString(), "denik 321 navic");
    EXPECT_EQ(screen.grid()->model()->headerData(5, Qt::Horizontal).toString().toStdString(), "Částka FD");
    // The message appears during the comparison, so it is announced before the click.
    firm.dialogs.expect("        18 2 Odběratel s.r.o.      1210.00  nenasel v deniku", Icon::Information, {kOk}, kOk);
    click(screen.command("cmdPorovnat"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"XX|18|1210.00|0.00"}));
    // "Částka FD" opens the received invoice's correction on it.
    standOn("XX", "K2");
    host.script("au2fapo", [&](obr::ui::formular &form) {
      db::Table &dofa = firm.s.data().get("dofa");
      // The form works on the whole book narrowed to the clicked invoice. The limit has to be gone
      // once the form has closed, or later runs would see K2 only.
      EXPECT_EQ(dofa.countVisible(), 1u);
      EXPECT_EQ(text::trim(dofa.text("vazkli")), "K2");
      EXPECT_EQ(firm.s.values().text("Qdruhdokl"), "FD");
      form.release();
    });
    screen.doubleClicked(DocumentCheckScreen::kDocumentAmount);
    EXPECT_FALSE(firm.s.data().get("dofa").filter());
    click(screen.command("cmdNavic"));
    EXPECT_EQ(firm.s.values().text("Qucet"), "321.;");
    EXPECT_EQ(firm.s.values().text("Qretez"), "321;");
    click(screen.command("cmdKonec"));
  });
  // Linking after the script is queued is early enough, because the script does not run until the
  // window opens below.
  links.add(screen::kReceivedCorrection, invoices::received::ui::open_au2fapo);
  open_u2porvyn2(firm.s, host, links);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(DocumentComparisonScreen, DoubleClicksFollowTheLinkKey) {
  // The correction form itself, for a user who may only look.
  data::createTable(*data::Catalogue::instance().find("ADRETE"), firm.dir.path(), &firm.clock);
  for (const char *t : {"dphroz2", "dphpdpk", "stredi", "adresys"}) firm.table(t);
  // Lowered from the fixture's 3, so that the form can be looked at but not saved.
  firm.s.values().set("QPRU2", 1);
  links.add(screen::kIssuedCorrection,
            [](Session &s, obr::ui::ScreenHost &h) { return invoices::issued::ui::open_au2favo(s, h); });
  // References taken once and used inside the scripts and after them; they see the filter and
  // order that the opened forms set on the same tables.
  db::Table &odfa = firm.s.data().get("odfa");
  db::Table &denik = firm.s.data().get("denik");
  host.script("u2porvyn1", [&](obr::ui::formular &f) {
    auto &screen = dynamic_cast<DocumentComparison &>(f);
    click(screen.command("cmdPorovnat"));
    click(screen.command("cmdVse"));

    standOn("FO", "V1");
    host.script("au2favo", [&](obr::ui::formular &form) {
      EXPECT_EQ(odfa.countVisible(), 1u);
      EXPECT_EQ(text::trim(odfa.text("vazkli")), "V1");
      EXPECT_FALSE(firm.s.values().logical("QPRIDEJ"));
      EXPECT_EQ(text::trim(firm.s.values().text("Qdphroz")), "19");
      auto *save = form.findChild<QAbstractButton *>("cmdUlozit");
      // A failure here leaves the script for the form, so the null pointer is not used below.
      ASSERT_NE(save, nullptr);
      EXPECT_FALSE(save->isEnabled());
      form.release();
    });
    screen.doubleClicked(DocumentCheckScreen::kDocumentAmount);
    EXPECT_FALSE(odfa.filter());

    standOn("XX", "V1");
    host.script("u2vyde1", [&](obr::ui::formular &view) {
      EXPECT_NE(view.windowTitle().toStdString().find("1, Odběratel s.r.o."), std::string::npos);
      // The three postings with V1's key: base, VAT and payment.
      EXPECT_EQ(denik.countVisible(), 3u);
      view.release();
    });
    screen.doubleClicked(DocumentCheckScreen::kDescription);
    EXPECT_FALSE(odfa.filter());
    EXPECT_EQ(denik.order(), "DATUM");

    // Brings back the full list, so that the single row counted after the next window shows a real
    // change of view.
    click(screen.command("cmdVse"));
    standOn("XX", "V1");
    host.script("u2vyde5", [&](obr::ui::formular &view) {
      EXPECT_EQ(denik.countVisible(), 3u);
      view.release();
    });
    screen.doubleClicked(DocumentCheckScreen::kJournalAmount);
    EXPECT_FALSE(denik.filter());
    // The view before this one left the journal ordered by DATUM; this one leaves it without an
    // order.
    EXPECT_EQ(denik.order(), "");
    EXPECT_EQ(screen.grid()->model()->rowCount(), 1);  // the differences again

    // A journal row without invoice opens nothing, whichever column.
    click(screen.command("cmdNavic"));
    click(screen.command("cmdVse"));
    for (int column : {DocumentCheckScreen::kDocumentAmount, DocumentCheckScreen::kDescription,
                       DocumentCheckScreen::kJournalAmount}) {
      // Puts the list back on the row without a key before each click, and each click needs its
      // own expected message.
      firm.s.data().get("u2txtch").goTop();
      firm.dialogs.expect(kIssuedNotFound, Icon::Information, {kOk}, kOk);
      screen.doubleClicked(column);
    }
    click(screen.command("cmdKonec"));
  });
  open_u2porvyn1(firm.s, host, links);
  // The three clicks without an invoice must not add a screen here.
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2porvyn1", "au2favo", "u2vyde1", "u2vyde5"}));
  EXPECT_EQ(host.waiting(), 0u);
}

// The text of a PDF file by poppler's pdftotext (Debian poppler-utils).
std::string pdfText(const std::string &file) {
  // The -layout option keeps the text in its place on the page, so positions in the string follow
  // the printed order. The lone dash sends the text to standard output, where the pipe reads it.
  const std::string command = "pdftotext -layout -enc UTF-8 '" + file + "' - 2>/dev/null";
  std::string out;
  if (FILE *p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // A tool that is not installed shows up here and not in popen(), because the shell starts and
    // then ends with a non-zero status.
    EXPECT_EQ(::pclose(p), 0) << "pdftotext failed: install poppler-utils (scripts/setup)";
  }
  return out;
}

TEST_F(DocumentComparisonScreen, PrintsTheListAsFilteredAndSorted) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  // A static local is initialised once per process, so repeating the test does not register the
  // reports a second time.
  static const bool registered = [] {
    addCheckReports(report::programReports());
    return true;
  }();
  (void)registered;
  // The PDF goes into the firm's temporary folder, from which the test reads it back under the
  // name typed in the dialog.
  firm.s.values().set("QPDFPATH", firm.dir.path().string());
  // A second difference of another size: V3 unpaid without journal rows.
  firm.add("odfa", {invoice("V3", 9, "1")});
  db::Table &odfa = firm.s.data().get("odfa");
  // The invoice just added is the last row. Its amounts become 50.00 + 0.00, so that the two
  // differences sort differently by size than by order of entry.
  odfa.goBottom();
  odfa.set("castka23", dec("50.00"));
  odfa.set("dandph23", dec("0.00"));
  ASSERT_TRUE(odfa.commit().ok);
  host.script("u2porvyn1", [&](obr::ui::formular &f) {
    auto &screen = dynamic_cast<DocumentComparison &>(f);
    click(screen.command("cmdPorovnat"));
    // Unsorted, V1 with 1210.00 would come first; ordered by the invoice amount, V3 with 50.00
    // leads.
    emit screen.grid()->horizontalHeader()->sectionClicked(DocumentCheckScreen::kDocumentAmount);
    EXPECT_EQ(listed(), (std::vector<std::string>{"XX|9|50.00|0.00", "XX|1|1210.00|0.00"}));
    db::Table &t = firm.s.data().get("u2txtch");
    t.goTop();
    const std::int64_t first = t.recno();
    // Left on the last row on purpose: the print has to select the list and return to its first
    // row by itself.
    t.goBottom();
    host.script("frmTiskset", [&](obr::ui::formular &d) {
      EXPECT_EQ(firm.s.values().text("Qnazreport"), kFindingsReport);
      EXPECT_EQ(firm.s.data().selected(), &t);
      EXPECT_EQ(t.recno(), first);
      auto &dialog = static_cast<obr::ui::tiskset &>(d);
      dialog.toPdf()->setChecked(true);
      dialog.pdfName()->setText(QStringLiteral("nalezy"));
      dialog.printButton()->click();
    });
    click(screen.command("cmdTisk"));
    click(screen.command("cmdKonec"));
  });
  open_u2porvyn1(firm.s, host, links);
  const std::string text = pdfText((firm.dir.path() / "nalezy.pdf").string());
  // The printed order is checked through the positions of the two amounts in the text: the smaller
  // one has to come earlier.
  const std::size_t small = text.find("50,00"), large = text.find("1 210,00");
  ASSERT_NE(small, std::string::npos) << text;
  ASSERT_NE(large, std::string::npos) << text;
  EXPECT_LT(small, large);
  EXPECT_EQ(text.find("1 000,00"),
            std::string::npos);  // journal rows are not differences
}

TEST_F(DocumentComparisonScreen, TheLauncherOpensBothChecksOnAnEmptiedList) {
  // A row left from an earlier check, which the launcher must clear before the new check's screen
  // appears.
  firm.add("u2txtch", {{{"popis1", "nález minulé kontroly"}}});
  for (const auto &[command, name] : {std::pair{"cmdVynosy", "u2porvyn1"}, std::pair{"cmdNaklady", "u2porvyn2"}}) {
    // A structured binding is copied into the lambda under its own name, since C++17 does not let
    // a lambda capture it directly.
    host.script("u2vyodm1", [&, command = command](obr::ui::formular &f) {
      QPushButton *b = dynamic_cast<u2vyodm1 &>(f).command(command);
      // A tooltip would mean a button whose check is not available, as in the data-check menu.
      EXPECT_TRUE(b->toolTip().isEmpty());
      click(b);
    });
    host.script(name, [&](obr::ui::formular &f) {
      EXPECT_EQ(firm.s.data().get("u2txtch").countVisible(), 0u);
      f.release();
    });
    open_u2vyodm1(firm.s, host, links);
  }
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
}  // namespace obr::checks::ui
