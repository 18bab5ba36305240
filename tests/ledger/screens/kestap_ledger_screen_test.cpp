// kestap's customers' ledger screen driven offscreen over a ledger computed
// from the issued book: its columns, orders and sums, the four detail views,
// the prints and the reassignment with another user's change in the way.

#include "ledger/screens/kestap_ledger_screen.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include "../../support/firm_folder.h"
#include "data/tables.h"
#include "ledger/kestap_ledger_view.h"
#include "ledger/ledger_reports.h"
#include "ledger/partner_ledger_table.h"
#include "ledger/screens/book_conditions_form.h"
#include "ledger/screens/book_loop.h"
#include "ledger/screens/partner_detail_screen.h"
#include "outputs/output_menu.h"
#include "runtime/dialogs.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// The parse result is dereferenced unchecked, so the helper is only for literals known to be
// well-formed.
Decimal money(const char* s) { return *Decimal::parse(s); }
// Both the clock's day and the default closing date. Due and paid dates are written as offsets
// from it, so the age in days of an invoice stays fixed.
const Date R = Date::ymd(2025, 3, 31);

// Fixture with a firm folder of its own for each test. A test adds invoices with document(), may
// override shared values, then calls run(), which computes the ledger and drives the screen.
// Values the computation reads must be set before run(); those the screen reads can still be
// changed in the computed hook.
class KestapLedger : public ::testing::Test {
 protected:
  KestapLedger() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    firm.clock.set(DateTime(R, 9, 0, 0));
    SharedValues& v = s.values();
    v.set("qmain", kLedgerKestap);
    v.set("datod", Date());
    v.set("datdo", R);
    v.set("qciucd", std::string());
    v.set("qstredi", std::string(4, ' '));
    v.set("qsetrid", 3);
    v.set("qdrsuma", 1);
    v.set("qdrdatum", 1);
    v.set("qvybvse", 4);
    v.set("Qodb", 12);
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qfirma", std::string("Obratin s.r.o."));
    v.set("qqrok", std::string("2025"));
    v.set("qmutace", std::string("C"));
    v.set("qloginjm", std::string("MISTR"));
    v.set("QPREPISFIR", std::string("MISTR,PRESKANJ,KTELMUSAR"));
    // document() picks a partner's name by its number (12 is the first name, otherwise partner -
    // 122), so these rows and its name array must stay in step.
    firm.add("adresys", {{{"dodavatel", Decimal(12)}, {"firma", "ABC"}},
                         {{"dodavatel", Decimal(123)}, {"firma", "NOVÁK s.r.o."}},
                         {{"dodavatel", Decimal(124)}, {"firma", "SVOBODA a.s."}},
                         {{"dodavatel", Decimal(125)}, {"firma", "ZETA"}}});
    for (const char* t : {"odfa", "dofa", "bloky", "stredi"}) firm.table(t);
    // The report registry outlives one fixture, while this constructor runs for each test. A
    // second registration throws, and swallowing that keeps the later tests running.
    try {
      addLedgerReports(report::programReports());
    } catch (const std::invalid_argument&) {
      // registered by an earlier test
    }
    links = ledgerLinks({});
  }
  // Adds one issued invoice. An empty paid date leaves the settled amount at zero; a given one
  // settles the whole total, so part payments cannot be built here. Without predmet the subject is
  // the partner's name, which works for partners 12 and 123 to 125 only, as the array is indexed
  // without a check.
  void document(long long porci, long long partner, const char* total, Date due, Date paid = {},
                const char* predmet = nullptr) {
    const char* names[] = {"ABC", "NOVÁK s.r.o.", "SVOBODA a.s.", "ZETA"};
    const char* subject = predmet ? predmet : names[partner == 12 ? 0 : partner - 122];
    firm.add("odfa", {{{"dodal", Decimal(partner)}, {"blok", "1"}, {"zpupla", "U"}, {"porci", Decimal(porci)},
                       {"vazkli", "K" + std::to_string(porci)}, {"predmet", subject},
                       {"datvy", Date::ymd(2025, 1, 2)}, {"datspl", due}, {"datzapl", paid},
                       {"castka", money(total)}, {"jizuhr", paid.isEmpty() ? Decimal() : money(total)}}});
  }
  // NOVÁK owes 500.00 overdue and paid 1 000.00 ten days late; SVOBODA
  // owes 700.00 not yet due and paid 2 000.00 in time; ZETA paid in time.
  void books() {
    // Expected sums: 1000 + 500 + 2000 + 700 + 100 = 4300 issued, 500 + 700 = 1200 unpaid, of
    // which only the 500 is past due on the closing date.
    document(1, 123, "1000.00", R.addDays(-40), R.addDays(-30));
    document(2, 123, "500.00", R.addDays(-5));
    document(3, 124, "2000.00", R.addDays(-10), R.addDays(-15));
    document(4, 124, "700.00", R.addDays(10));
    document(5, 125, "100.00", R.addDays(-10), R.addDays(-10));
  }
  // The ledger computed, tagged as the outputs menu tags it, and shown.
  void run(const std::function<void(KestapLedgerScreen&)>& drive, const std::function<void()>& computed = {}) {
    // The issued book is chosen here, before the computation. The order is fixed: compute, tag the
    // table, run the hook, register the script, and only then open the screen that the script
    // drives.
    s.values().set("qprivy", std::string("V"));
    computePartnerLedger(s, "V", LedgerVariant::AgedToRunDate);
    outputs::addKestapLedgerTags(s.data().get("soubor"));
    if (computed) computed();
    // The script is keyed by screen name, and the reference cast throws if another kind of form
    // turns up under it.
    host.script("eivydhve", [&](formular& f) {
      auto& screen = dynamic_cast<KestapLedgerScreen&>(f);
      drive(screen);
      // A driver may close the screen itself; otherwise the end button is pressed so that the
      // opening call can return.
      if (!screen.released()) screen.buttonNamed("cmdKonec")->click();
    });
    open_eivydhve(s, host, links);
    // Tests call run() more than once, and each call computes soubor anew, so the screen has to
    // leave it closed.
    EXPECT_FALSE(s.data().isOpen("soubor"));
  }
  // The column is found by its heading, so expectations survive a change of column order but not
  // of heading text, where even a trailing blank counts. Only the value is trimmed.
  static QString cell(KestapLedgerScreen& l, int row, const QString& heading) {
    auto& model = l.grid()->tableModel();
    model.countAll();
    return model.data(model.index(row, l.columnOf(heading))).toString().trimmed();
  }
  // Walks the table in its current order and under its current filter, so it shows what a heading
  // click did to the table itself. The cursor ends behind the last row.
  static std::vector<std::string> names(db::Table& t) {
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trimRight(t.text("firma")));
    return out;
  }
  void expectQuestion(const std::string& text, const std::string& answer) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }
  // Reads the invoices through a separate read-only workspace, so the result is what has been
  // written to the file and not what the session still holds as a pending change.
  std::vector<long long> storedPartners() {
    db::Workspace other;
    db::Table& t = other.open(firm.dir / "odfa.dbf", "jinde", db::OpenMode{.readOnly = true});
    std::vector<long long> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number("dodal").toInt64().value_or(0));
    return out;
  }
  // The detail screen: the invoice numbers it was given.
  void detailSeen(std::vector<std::vector<long long>>& seen) {
    // Registers a recorder in place of a real detail screen. Each opening appends one list, an
    // empty one for an empty table, so seen[i] belongs to the i-th opening. The vector is held by
    // reference and must outlive the run() calls.
    links.add(kPartnerDetail, [&seen](Session& session, obr::ui::ScreenHost&) {
      db::Table& t = session.data().get("soubor1");
      std::vector<long long> one;
      for (bool ok = t.goTop(); ok; ok = t.skip(1)) one.push_back(t.number("porci").toInt64().value_or(0));
      seen.push_back(one);
      return 1;
    });
  }

  // Declaration order matters: s refers into firm, and host is given the address of main, so both
  // must be constructed first and destroyed last.
  test::FirmFolder firm;
  Session& s = firm.s;
  QWidget main;
  obr::ui::ScriptedScreenHost host{&main};
  obr::ui::ScreenLinks links;
};

TEST_F(KestapLedger, ColumnsOrdersAndSums) {
  books();
  run([&](KestapLedgerScreen& l) {
    EXPECT_EQ(l.windowTitle(), "Faktury vystavené saldo - Obratin s.r.o. 2025");
    EXPECT_EQ(l.grid()->model()->columnCount(), 24);
    EXPECT_EQ(l.columnOf("Upomínka 1"), 5);
    EXPECT_EQ(l.columnOf("IČ"), 9);
    // The largest overdue amount first.
    EXPECT_EQ(cell(l, 0, "firma"), "NOVÁK s.r.o.");
    EXPECT_EQ(cell(l, 0, "po splatnosti"), "500,00");
    // NOVÁK's one paid invoice was due 40 days before R and paid 30 days before it, which gives 10
    // days.
    EXPECT_EQ(cell(l, 0, "odch. prostá"), "10,000");
    // The two other partners have nothing overdue and paid nothing late, so zero is right
    // whichever of them comes second.
    EXPECT_EQ(cell(l, 1, "odch.vážená "), "0,00");
    const auto totals = [&] {
      return std::vector<QString>{l.valueLabel("lblCdluzi")->text(), l.valueLabel("lblCnezapl")->text(),
                                  l.valueLabel("lblCposplat")->text()};
    };
    // Kept from before the first heading click and compared again after the last one: reordering
    // the rows must not touch the sums.
    const auto before = totals();
    EXPECT_EQ(before, (std::vector<QString>{"4 300,00", "1 200,00", "500,00"}));
    // SVOBODA leads with 2000 + 700 = 2700, against 1500 for NOVÁK and 100 for ZETA.
    l.headingClicked(l.columnOf("celkem"));
    EXPECT_EQ(cell(l, 0, "firma"), "SVOBODA a.s.");
    l.headingClicked(l.columnOf("firma"));
    EXPECT_EQ(names(s.data().get("soubor")), (std::vector<std::string>{"NOVÁK s.r.o.", "SVOBODA a.s.", "ZETA"}));
    // Only SVOBODA has an amount not yet due, the 700.
    l.headingClicked(l.columnOf("ve splatnosti"));
    EXPECT_EQ(cell(l, 0, "firma"), "SVOBODA a.s.");
    EXPECT_EQ(totals(), before);
    EXPECT_EQ(l.captionLabel("lblCdluziPopis")->text(), "Vystaveno");
    EXPECT_TRUE(l.valueLabel("lblQciucd")->isHidden());
    EXPECT_TRUE(l.captionLabel("lblQstrediPopis")->isHidden());
    EXPECT_TRUE(l.buttonNamed("cmdDetailVespl")->isHidden());
    EXPECT_EQ(l.captionLabel("lblDny31Popis")->text(), "1 -  30  dnů");
  });
  // The overdue block: each band and the running sum; unpaid is the bands
  // and what is not yet due.
  s.values().set("qmutace", std::string("E"));
  // The invoices carry block 1, so this selection still finds them; being non-empty, it also makes
  // the block label visible, which was hidden in the first run.
  s.values().set("qciucd", std::string("1"));
  run(
      [&](KestapLedgerScreen& l) {
        EXPECT_EQ(l.windowTitle(), "ISSUED INVOICES - Obratin s.r.o. 2025");
        EXPECT_EQ(l.captionLabel("lblCdluziPopis")->text(), "Total issued");
        EXPECT_EQ(l.captionLabel("lblZtohoPopis")->text(), "From that");
        EXPECT_GE(l.columnOf("not yet paid"), 0);
        // Headings that stay Czech although the language is switched to English.
        for (const char* czech : {"Upomínka 1", "IČ", "celk.1-60", "celk..1-365", "odch. prostá", "hodn.f."})
          EXPECT_GE(l.columnOf(QString::fromUtf8(czech)), 0) << czech;
        EXPECT_FALSE(l.valueLabel("lblQciucd")->isHidden());
        EXPECT_EQ(l.valueLabel("lblKe31")->text(), "100,00");
        EXPECT_EQ(l.valueLabel("lblKe60")->text(), "50,00");
        EXPECT_EQ(l.valueLabel("lblCelk31")->text(), "100,00");
        // The running sum adds the second band to the first: 100 + 50 = 150.
        EXPECT_EQ(l.valueLabel("lblCelk60")->text(), "150,00");
        // 100 + 50 from the bands plus 7 not yet due; the other bands are set to zero.
        EXPECT_EQ(l.valueLabel("lblCnezapl")->text(), "157,00");
      },
      [&] {
        // Runs after the computation and before the screen opens, so these figures replace the
        // computed ones and the labels can be checked independently of the invoices.
        SharedValues& v = s.values();
        for (const char* n : {"cke90", "cke361", "cpres361"}) v.set(n, Decimal());
        v.set("cke31", money("100.00"));
        v.set("cke60", money("50.00"));
        v.set("ckednesku", money("7.00"));
      });
}

TEST_F(KestapLedger, DetailViewsOverTheLedgersOwnDetail) {
  // Closing date in the past: 6 was paid after it and due before it, 7 is
  // due exactly on it, 8 was paid before it.
  const Date closing = R.addDays(-20);
  document(6, 123, "10.00", closing.addDays(-3), closing.addDays(2));
  document(7, 123, "20.00", closing);
  document(8, 123, "30.00", closing.addDays(-10), closing.addDays(-12));
  // Overrides the fixture's closing date while the clock stays at R, so the two dates differ by 20
  // days here.
  s.values().set("datdo", closing);
  std::vector<std::vector<long long>> seen;
  detailSeen(seen);
  run([&](KestapLedgerScreen& l) {
    for (const char* b : {"cmdDetailPospl", "cmdDetailZapl", "cmdDetailVse", "cmdDetailNezapl"}) {
      // Clicking a disabled button does nothing in Qt, which would leave a list out and shift the
      // indexes used below.
      ASSERT_TRUE(l.buttonNamed(b)->isEnabled()) << b;
      l.buttonNamed(b)->click();
      // After each detail its table must be closed and the ledger selected again, as the next
      // button starts from the ledger.
      EXPECT_FALSE(s.data().isOpen("soubor1")) << b;
      EXPECT_EQ(s.data().selected(), &s.data().get("soubor")) << b;
    }
  });
  ASSERT_EQ(seen.size(), 4u);
  // Invoice 7, due on the closing date itself, does not yet count as overdue.
  EXPECT_EQ(seen[0], (std::vector<long long>{6}));
  // The paid view takes a payment made after the closing date too, so invoice 6 appears both here
  // and among the unpaid ones.
  EXPECT_EQ(seen[1], (std::vector<long long>{6, 8}));
  // The full and the unpaid views are sorted before comparing, so only their content is checked;
  // the first two are compared in the order delivered.
  std::sort(seen[2].begin(), seen[2].end());
  EXPECT_EQ(seen[2], (std::vector<long long>{6, 7, 8}));
  std::sort(seen[3].begin(), seen[3].end());
  EXPECT_EQ(seen[3], (std::vector<long long>{6, 7}));

  // An empty ledger: an empty grid, and the details list nothing.
  seen.clear();
  // No invoice has block 9, so the computed ledger has no rows.
  s.values().set("qciucd", std::string("9"));
  run([&](KestapLedgerScreen& l) {
    auto& model = l.grid()->tableModel();
    model.countAll();
    EXPECT_EQ(model.rowCount(), 0);
    l.buttonNamed("cmdDetailVse")->click();
    l.buttonNamed("cmdDetailPospl")->click();
  });
  // Both details were still opened, each over an empty table.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].empty());
  EXPECT_TRUE(seen[1].empty());
}

TEST_F(KestapLedger, PrintsTakeTheOwingPartnersAndTheOpenInvoices) {
  books();
  std::vector<std::pair<std::string, std::vector<std::string>>> printed;
  std::vector<std::filesystem::path> overviewFiles;
  // One handler serves both kinds of print and tells them apart by the selected table: the ledger
  // yields partner names, the overview yields invoice numbers. It reads the rows while the print
  // screen is open, so a filter set for the print is seen at work.
  const auto seen = [&](formular& f) {
    db::Table* t = s.data().selected();
    std::vector<std::string> rows;
    const bool ledger = t == &s.data().get("soubor");
    for (bool ok = t->goTop(); ok; ok = t->skip(1))
      rows.push_back(ledger ? std::string(text::trimRight(t->text("firma"))) : t->number("porci").toString(0));
    printed.emplace_back(s.values().text("qnazreport"), rows);
    if (!ledger) overviewFiles.emplace_back(t->fileName());
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  };
  // One script for each of the three print buttons pressed below.
  for (int i = 0; i < 3; ++i) host.script("frmTiskset", seen);
  run([&](KestapLedgerScreen& l) {
    db::Table& soubor = s.data().get("soubor");
    l.headingClicked(l.columnOf("firma"));
    l.buttonNamed("cmdTisk")->click();
    // The print narrows the ledger to the owing partners, which drops ZETA; the filter must be
    // gone once the print screen closes.
    EXPECT_FALSE(soubor.filter());
    // The overview and the reminder work on the current row, and the ledger print has moved the
    // cursor. In name order the top row is NOVÁK, whose only open invoice is 2.
    soubor.goTop();  // NOVÁK
    for (const char* b : {"cmdTiskPrehled", "cmdTiskUpom"}) {
      ASSERT_TRUE(l.buttonNamed(b)->isEnabled()) << b;
      l.buttonNamed(b)->click();
      EXPECT_FALSE(s.data().isOpen("soubor1")) << b;
      EXPECT_EQ(s.data().selected(), &soubor) << b;
      EXPECT_FALSE(soubor.filter()) << b;
    }
    EXPECT_EQ(soubor.countVisible(), 3u);
  });
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[0], (std::pair<std::string, std::vector<std::string>>{"eisals", {"NOVÁK s.r.o.", "SVOBODA a.s."}}));
  EXPECT_EQ(printed[1], (std::pair<std::string, std::vector<std::string>>{"eisalup", {"2"}}));
  EXPECT_EQ(printed[2], (std::pair<std::string, std::vector<std::string>>{"eisalup", {"2"}}));
  // No work table of the overview is left in the firm folder.
  ASSERT_EQ(overviewFiles.size(), 2u);
  for (const auto& file : overviewFiles) {
    // A relative name would be looked up in the working directory, and the check for absence could
    // then pass for the wrong reason.
    EXPECT_TRUE(file.is_absolute()) << file;
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
  }
  EXPECT_NE(report::programReports().find("eisalup"), nullptr);
}

TEST_F(KestapLedger, AddressBookShownToTheListsLoginsOnALedgerByName) {
  // The button shows only with qdrsuma 2 and a login on the QPREPISFIR list, and right 3 enables
  // it. KTELMUSAR is on the list but has right 2, so it is visible and disabled. Where shown is
  // false, the last value is not checked.
  for (const auto& [qdrsuma, login, right, shown, enabled] :
       {std::tuple{1, "MISTR", 3, false, true}, std::tuple{3, "MISTR", 3, false, true},
        std::tuple{2, "MISTR", 3, true, true}, std::tuple{2, "KTELMUSAR", 2, true, false},
        std::tuple{2, "NOVAK", 3, false, true}}) {
    SCOPED_TRACE(std::to_string(qdrsuma) + login);
    s.values().set("qdrsuma", qdrsuma);
    s.values().set("qloginjm", std::string(login));
    s.values().set("QPRU2", right);
    run([&, shown = shown, enabled = enabled](KestapLedgerScreen& l) {
      EXPECT_EQ(!l.buttonNamed("cmdAdresar")->isHidden(), shown);
      if (shown) {
        EXPECT_EQ(l.buttonNamed("cmdAdresar")->isEnabled(), enabled);
      }
    });
  }
}

// Three invoices of one subject; the second is changed by another user
// while the question waits.
TEST_F(KestapLedger, ReassignmentAsksBeforeWritingOverAnotherUsersChange) {
  // With qdrsuma 2 the ledger groups by the invoice's subject, so these three form one row
  // although their partner is ZETA, and invoice 4 forms the second row.
  for (long long n : {1, 2, 3}) document(n, 125, "10.00", R.addDays(-5), {}, "Alfa s.r.o.");
  document(4, 124, "10.00", R.addDays(-5));
  s.values().set("qdrsuma", 2);
  // The questions are queued in the order they are expected. The "no" to the first keeps partner
  // 12 from Qodb, and the "yes" to the second starts the writing.
  expectQuestion("Nastavena firmu na ABC 12 změnit?", kNo);
  expectQuestion("Přepsat firmu na ABC 12 ?", kYes);
  db::Workspace other;
  // A second workspace has its own buffers, so its commit reaches the file behind the session's
  // back, as another user's would.
  db::Table& theirs = other.open(firm.dir / "odfa.dbf", "odfa_jinde");
  firm.dialogs.whileShown([&] {
    ASSERT_TRUE(theirs.go(2));
    theirs.set("castka", money("11.00"));
    ASSERT_TRUE(theirs.commit().ok);
  });
  firm.dialogs.expect("Mám jeho opravu přepsat ?", Icon::Question, {kYes, kNo}, kNo);
  db::Table& ours = data::firmTable(s, "odfa");
  // Our opening holds the second invoice as it read it, before their change.
  const auto readSecond = [&ours] {
    ASSERT_TRUE(ours.go(2));
    ours.set("dodal", Decimal(99));
  };
  run([&](KestapLedgerScreen& l) {
    readSecond();
    db::Table& soubor = s.data().get("soubor");
    // The button acts on the ledger's current row, so the cursor must be on the group to be
    // reassigned.
    ASSERT_TRUE(soubor.locate([f = soubor.field("firma")](const db::Row& r) {
      return text::trimRight(r.text(f)) == "Alfa s.r.o.";
    }));
    l.buttonNamed("cmdAdresar")->click();
    // Not computed again until "Návrat".
    EXPECT_EQ(soubor.countVisible(), 2u);
  });
  // Refusing the overwrite must also discard the pending 99, or a later commit could still write
  // it.
  EXPECT_FALSE(ours.hasChanges());
  // Invoices 1 and 3 went to partner 12, the second kept 125, and 4 belongs to another row.
  EXPECT_EQ(storedPartners(), (std::vector<long long>{12, 125, 12, 124}));
  db::Workspace check;
  db::Table& t = check.open(firm.dir / "odfa.dbf", "kontrola", db::OpenMode{.readOnly = true});
  ASSERT_TRUE(t.go(2));
  EXPECT_EQ(t.number("castka"), money("11.00"));

  // The "Blok" cell over the same rows: the two go to the partner, the one
  // changed meanwhile is named and keeps the other user's data.
  s.values().set("Qodb", 124);
  // On this path a conflict is only reported: after the one question comes a message with a single
  // button, not a choice to overwrite.
  expectQuestion("Přepsat firmu na SVOBODA a.s. 124 ?", kYes);
  firm.dialogs.whileShown([&] {
    ASSERT_TRUE(theirs.go(2));
    theirs.set("castka", money("12.00"));
    ASSERT_TRUE(theirs.commit().ok);
  });
  firm.dialogs.expect("Doklad 2 změnil jiný uživatel, zůstal beze změny.", Icon::Information, {kOk}, kOk);
  run([&](KestapLedgerScreen& l) {
    readSecond();
    auto& model = l.grid()->tableModel();
    model.countAll();
    for (int row = 0; row < model.rowCount(); ++row)
      if (cell(l, row, "firma") == "Alfa s.r.o.") l.cellClicked(model.index(row, 0));
  });
  // Invoices 1 and 3 moved from 12 to 124, the second still has 125, and the last had 124 from the
  // start.
  EXPECT_EQ(storedPartners(), (std::vector<long long>{124, 125, 124, 124}));
}

}  // namespace
}  // namespace obr::ledger::ui
