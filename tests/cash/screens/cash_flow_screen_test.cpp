// The cash-flow forecast driven offscreen: its captions and shaded days, the
// privileged buttons, the due-invoice lists behind a day and behind the
// overdue totals with the uncollectible flag, the scanned copy of a
// received invoice, the standing payments and the scanned statements.
#include "cash/screens/cash_flow_screens.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QHeaderView>

#include "cash/screens/cash_screens.h"
#include "payments/payables.h"
#include "runtime/screens/tiskset.h"
#include "runtime/dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::cash;
using namespace obr::cash::ui;
using obr::ui::formular;

namespace {

// The fixed day behind the expected texts. The forecast's first row is the day after it,
// 16.03.2024, so addDays(1) is row 0 and addDays(2) is row 1.
const Date kToday = Date::ymd(2024, 3, 15);

// The fixture builds a small set of invoices whose sums can be followed by hand, and run() opens
// the forecast over them. Days, captions and lists in the tests are derived from these rows.
class CashFlowScreen : public test::CashScreens {
 protected:
  CashFlowScreen() {
    SharedValues& v = s.values();
    v.set("QUCOBDOD", Date::ymd(2024, 1, 1));
    v.set("QUCOBDDO", Date::ymd(2024, 12, 31));
    db::Table& chart = firm.table("rozvrh");
    // The field is looked up once in the capture and then compared for the rows visited. The
    // account comes from the chart that the base fixture creates.
    EXPECT_TRUE(chart.locate([f = chart.field("ucet")](const db::Row& r) { return text::trim(r.text(f)) == "221.00"; }));
    chart.set("druh", std::string("A"));
    // The bank balance the forecast starts from, shown as 1 000,00.
    chart.set("zustatek", Decimal(1000));
    EXPECT_TRUE(chart.commit().ok);
    for (const char* t : {"denik", "odfa", "dofa"}) firm.table(t);
    // Invoices 1 and 2 fall on the first day with 300 + (200 - 50) = 450 outstanding, invoice 3
    // brings 60000 on the second day, and invoice 4 is ten days overdue with 200.
    firm.add("odfa", {{{"zpupla", std::string("U")}, {"porci", 1}, {"datspl", kToday.addDays(1)},
                       {"castka", Decimal(300)}, {"predmet", std::string("Služby")}},
                      {{"zpupla", std::string("U")}, {"porci", 2}, {"datspl", kToday.addDays(1)},
                       {"castka", Decimal(200)}, {"jizuhr", Decimal(50)}},
                      {{"zpupla", std::string("U")}, {"porci", 3}, {"datspl", kToday.addDays(2)},
                       {"castka", Decimal(60000)}},
                      {{"zpupla", std::string("U")}, {"porci", 4}, {"datspl", kToday.addDays(-10)},
                       {"castka", Decimal(200)}}});
    // The one payable, 2000 on the first day, is large enough to push that day's balance below
    // zero.
    firm.add("dofa", {{{"zpupla", std::string("U")}, {"porci", 11}, {"datspl", kToday.addDays(1)},
                       {"castka", Decimal(2000)}, {"predmet", std::string("Materiál")}}});
    // The forecast needs this cursor when it opens and closes it when it ends. A test that opens a
    // second forecast therefore has to create it again.
    s.data().cursor("CASHFL", forecastDayFields());
    openStanding();
  }

  // The standing payments opened afresh with buffering, as the main menu opens them.
  db::Table& openStanding() {
    // The alias may still be open from the constructor or an earlier call. Closing it first means
    // that what is read next comes from the file and not from changes left in a buffer.
    if (s.data().isOpen("cashsp")) s.data().close("cashsp");
    const data::TableSpec& layout = *data::Catalogue::instance().find("cashsp");
    return s.data().open(data::tableFile(layout, firm.dir.path()), "cashsp", db::OpenMode{.buffered = true});
  }

  // Opens the forecast, lets `drive` act on it and closes it if it is still open. It also checks
  // that no screen opened without a script and that no script was left unused.
  void run(const std::function<void(u2cash2&)>& drive, CashFlowOptions options = {}, obr::ui::ScreenLinks links = {}) {
    // Unless a test brings its own viewer, this one records the path and its origin in `viewed`
    // instead of showing the document.
    if (!options.viewer)
      options.viewer = [this](const std::filesystem::path& p, shell::Origin o, const shell::OpenRules&) {
        viewed.emplace_back(p, o);
        return std::string();
      };
    host.script("u2cash2", [&](formular& f) {
      drive(static_cast<u2cash2&>(f));
      if (!f.released()) static_cast<u2cash2&>(f).buttonNamed("cmdKonec")->click();
    });
    EXPECT_EQ(open_u2cash2(s, host, links, std::move(options)), int(QDialog::Rejected));
    // front() is evaluated just when the expectation fails, that is when the list has an element,
    // so an empty list is not accessed.
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_EQ(host.waiting(), 0u);
  }

  static QString cell(obr::ui::obgrid* g, int row, int column, int role = Qt::DisplayRole) {
    const QVariant v = g->model()->data(g->model()->index(row, column), role);
    // A brush has no useful text form as a variant, so for the background the colour's name is
    // returned, which can be compared with QColor::name().
    return role == Qt::BackgroundRole ? v.value<QBrush>().color().name() : v.toString();
  }

  test::ScriptedDialogs& dialogs = firm.dialogs;
  std::vector<std::pair<std::filesystem::path, shell::Origin>> viewed;
};

TEST_F(CashFlowScreen, OpensLoadedWithItsCaptionsAndShadedDays) {
  run([&](u2cash2& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("CASH FLOW           Pekárna Novák"));
    // The 200 is invoice 4, the one issued invoice due before the first forecast day. No received
    // invoice is overdue, so the payables caption shows 0,00.
    EXPECT_EQ(f.buttonNamed("cmdPohledavky")->text(), QStringLiteral("Pohledávky před    16.03.2024        200,00"));
    EXPECT_EQ(f.buttonNamed("cmdZavazky")->text(), QStringLiteral("Závazky před        16.03.2024          0,00"));
    EXPECT_EQ(f.bankField()->text(), QStringLiteral("1 000,00"));
    EXPECT_EQ(f.bankDateField()->text(), QStringLiteral("01.01.2024"));
    EXPECT_EQ(f.transitField()->text(), QStringLiteral("200,00"));
    // The bank's 1000 less overdue payables of 0.
    EXPECT_EQ(f.bankLessPayablesField()->text(), QStringLiteral("1 000,00"));
    obr::ui::obgrid* g = f.grid();
    ASSERT_EQ(g->model()->rowCount(), 60);
    EXPECT_EQ(cell(g, 0, 0), QStringLiteral("16.03.2024"));
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("450,00"));
    EXPECT_EQ(cell(g, 0, 2), QStringLiteral("2 000,00"));
    // 1000 in the bank + 450 receivable - 2000 payable = -550. The overdue 200 is not part of this
    // running balance.
    EXPECT_EQ(cell(g, 0, 3), QStringLiteral("-550,00"));
    EXPECT_EQ(cell(g, 0, 0, Qt::BackgroundRole), QColor(254, 233, 235).name());
    // The balance carries over from the row before: -550 + 60000 = 59 450.
    EXPECT_EQ(cell(g, 1, 3), QStringLiteral("59 450,00"));
    EXPECT_EQ(cell(g, 1, 0, Qt::BackgroundRole), QColor(255, 255, 255).name());
    f.grid()->table().goTop();
    // Clears the day's payables in the forecast row alone; the received invoice in dofa keeps its
    // 2000.
    f.grid()->table().set("castkav", Decimal(0));
    // Works from the rows as they now stand, so the cleared amount is kept and the day becomes
    // 1000 + 450 = 1 450. The row's colour changes along with the sign.
    f.recompute();
    EXPECT_EQ(cell(g, 0, 3), QStringLiteral("1 450,00"));
    EXPECT_EQ(cell(g, 0, 0, Qt::BackgroundRole), QColor(236, 255, 245).name());
    EXPECT_FALSE(f.buttonNamed("cmdDatumy")->isVisibleTo(&f));
    EXPECT_FALSE(f.buttonNamed("cmdBanka")->isVisibleTo(&f));
    // This forecast was given no links, so there is no account-balance screen to open. The next
    // test registers one and can press the button.
    EXPECT_FALSE(f.buttonNamed("cmdStavUctu")->isEnabled());
    EXPECT_EQ(f.buttonNamed("cmdStavUctu")->toolTip(), QStringLiteral("Připravuje se"));
  });
  EXPECT_FALSE(s.data().isOpen("CASHFL"));  // the days live while the forecast is open
}

TEST_F(CashFlowScreen, PrivilegedLoginsSeeDatesAndBank) {
  obr::ui::ScreenLinks links;
  int balances = 0;
  links.add(screen::kAccountBalance, [&](Session& session, obr::ui::ScreenHost&) {
    // The bank accounts at the chosen day.
    EXPECT_EQ(session.values().text("Qucet"), "221");
    // Row 1 is selected when the button is pressed, which is 17.03.2024, two days after kToday.
    EXPECT_EQ(session.values().date("datdo"), kToday.addDays(2));
    return ++balances;
  });
  run(
      [&](u2cash2& f) {
        EXPECT_TRUE(f.buttonNamed("cmdDatumy")->isVisibleTo(&f));
        EXPECT_TRUE(f.buttonNamed("cmdBanka")->isVisibleTo(&f));
        f.grid()->setCurrentIndex(f.grid()->model()->index(1, 0));
        f.buttonNamed("cmdStavUctu")->click();
        // The selected day is in datdo just for the duration of the call; afterwards the value is
        // the end of the accounting period.
        EXPECT_EQ(s.values().date("datdo"), Date::ymd(2024, 12, 31));
        f.buttonNamed("cmdDatumy")->click();
        // The button extends the forecast from 60 days to 120.
        EXPECT_EQ(f.grid()->model()->rowCount(), 120);
      },
      {.privileged = true}, links);
  EXPECT_EQ(balances, 1);
}

TEST_F(CashFlowScreen, ADayOpensItsInvoicesWhereTheFlagIsToggled) {
  host.script("u2vydecf", [&](formular& f) {
    auto& list = static_cast<DueInvoiceList&>(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Vystavené faktury splatné dne 16.03.2024"));
    EXPECT_EQ(list.grid()->model()->rowCount(), 2);
    // 300 from invoice 1 and 200 - 50 = 150 from invoice 2, where the part already paid is
    // deducted.
    EXPECT_EQ(list.allField()->text(), QStringLiteral("450,00"));
    EXPECT_EQ(list.collectibleField()->text(), QStringLiteral("450,00"));
    const int flag = list.columnOf(QStringLiteral("Nedob."));
    // Emitting the signal by hand does not move the current cell as a real double click would, so
    // the cell is selected first.
    list.grid()->setCurrentIndex(list.grid()->model()->index(1, flag));
    emit list.grid()->doubleClicked(list.grid()->model()->index(1, flag));
    EXPECT_EQ(list.allField()->text(), QStringLiteral("450,00"));
    // Invoice 2 is now flagged, so its outstanding 150 leaves the collectible sum, 450 - 150 =
    // 300, while the overall sum stays at 450.
    EXPECT_EQ(list.collectibleField()->text(), QStringLiteral("300,00"));
    EXPECT_EQ(cell(list.grid(), 1, flag), QStringLiteral("*"));
    EXPECT_EQ(cell(list.grid(), 1, list.columnOf(QStringLiteral("Celkem k uhrazení"))), QStringLiteral("150,00"));
    EXPECT_EQ(cell(list.grid(), 1, list.columnOf(QStringLiteral("Celkem"))), QStringLiteral("200,00"));
    // Clicking a heading changes the table's order. The value of qveta is the same after both
    // clicks, so sorting leaves it alone.
    emit list.grid()->horizontalHeader()->sectionClicked(list.columnOf(QStringLiteral("Číslo faktury")));
    EXPECT_EQ(s.values().number("qveta"), Decimal(2));
    EXPECT_EQ(firm.table("odfa").order(), "PORCI");
    emit list.grid()->horizontalHeader()->sectionClicked(list.columnOf(QStringLiteral("Datum DPH")));
    EXPECT_EQ(s.values().number("qveta"), Decimal(2));
    EXPECT_EQ(firm.table("odfa").order(), "DATUM");
    list.buttonNamed("cmdKonec")->click();
  });
  host.script("u2vydecfd", [&](formular& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Přijaté faktury splatné dne 16.03.2024"));
    static_cast<DueInvoiceList&>(f).buttonNamed("cmdKonec")->click();
  });
  run([&](u2cash2& f) {
    obr::ui::obgrid* g = f.grid();
    g->setCurrentIndex(g->model()->index(0, 1));
    emit g->doubleClicked(g->model()->index(0, 1));
    // The current cell is still in column 1, so the choice of the received list has to come from
    // the column of the emitted index.
    emit g->doubleClicked(g->model()->index(0, 2));
  });
  db::Table& odfa = firm.table("odfa");
  EXPECT_EQ(odfa.countVisible(), 4u);  // the book's narrowing is back
  ASSERT_TRUE(odfa.locate([p = odfa.field("porci")](const db::Row& r) { return r.number(p) == Decimal(2); }));
  // Read from the file and not from the buffer, to show that the flag set in the list was really
  // stored.
  EXPECT_EQ(odfa.diskValue("nedobytne").text(), "*");
}

TEST_F(CashFlowScreen, AnOverdueListReloadsTheForecastAfterwards) {
  // The report registry is shared by the tests of one process, so the reports are added just when
  // an earlier test has not done so.
  if (!report::programReports().contains("eikpriu")) payments::addPaymentReports(report::programReports());
  host.script("u2vydecf", [&](formular& f) {
    auto& list = static_cast<DueInvoiceList&>(f);
    EXPECT_EQ(list.grid()->model()->rowCount(), 1);
    // Invoice 4 is the single row here, so this flags the whole overdue amount and prepares the
    // zero expected after the list closes.
    list.cellDoubleClicked(list.columnOf(QStringLiteral("Celkem")));  // the issued list also flags here
    list.buttonNamed("cmdTisk")->click();
    EXPECT_FALSE(s.data().isOpen("soubor"));  // the work table goes with the print
    list.buttonNamed("cmdKonec")->click();
  });
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), "eikpriu");
    // A failed assertion returns from this lambda alone. It guards the dereferences that follow.
    ASSERT_NE(s.data().selected(), nullptr);
    EXPECT_EQ(s.data().selected()->alias(), "soubor");
    EXPECT_EQ(s.data().selected()->countVisible(), 1u);
    // The printed sum still contains the invoice flagged a moment ago, so it is 200 and not 0.
    EXPECT_EQ(s.values().number("qcelkem"), Decimal(200));
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  });
  run([&](u2cash2& f) {
    f.buttonNamed("cmdPohledavky")->click();
    // The flagged invoice no longer counts once the list is closed: the caption and the transit
    // amount both drop from 200 to 0.
    EXPECT_EQ(f.buttonNamed("cmdPohledavky")->text(), QStringLiteral("Pohledávky před    16.03.2024          0,00"));
    EXPECT_EQ(f.transitField()->text(), QStringLiteral("0,00"));
  });
}

TEST_F(CashFlowScreen, AScanOpensOnlyInsideTheFirmAsADocument) {
  s.values().set("Qfppdf", true);
  std::filesystem::create_directories(firm.dir.path() / "PDFJPG");
  std::ofstream(firm.dir.path() / "PDFJPG" / "fa11.pdf") << "%PDF-1.4";
  test::TempDir outside;
  // Same name and content as the copy in the firm's folder, so the location is the one thing that
  // can decide between them.
  std::ofstream(outside.path() / "fa11.pdf") << "%PDF-1.4";
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  dofa.set("cestapj", (outside.path() / "fa11.pdf").string());
  ASSERT_TRUE(dofa.commit().ok);
  // The expected message is taken from the check itself, so a change of its wording does not break
  // the test. The assertion below makes sure there is a reason at all.
  const std::string refused = dueInvoiceScan(s, dofa)->reason;
  ASSERT_FALSE(refused.empty());
  dialogs.expect(refused, Icon::Information, {kOk}, kOk);
  host.script("u2vydecfd", [&](formular& f) {
    auto& list = static_cast<DueInvoiceList&>(f);
    const int subject = list.columnOf(QStringLiteral("Předmět"));
    EXPECT_EQ(list.columnOf(QStringLiteral("PU")), 3);
    list.cellDoubleClicked(list.columnOf(QStringLiteral("Celkem")));  // not a flag in the received list
    list.cellDoubleClicked(subject);
    EXPECT_TRUE(viewed.empty());
    // A relative path with a backslash, which has to be resolved against the firm's folder on this
    // platform too.
    dofa.set("cestapj", std::string("PDFJPG\\fa11.pdf"));
    ASSERT_TRUE(dofa.commit().ok);
    list.cellDoubleClicked(subject);
    list.buttonNamed("cmdKonec")->click();
  });
  run([&](u2cash2& f) { f.dayList(DueBook::Received); });
  ASSERT_EQ(viewed.size(), 1u);
  // The viewer receives the resolved canonical path, not the text stored in the table.
  EXPECT_EQ(viewed[0].first, std::filesystem::canonical(firm.dir.path() / "PDFJPG" / "fa11.pdf"));
  EXPECT_EQ(viewed[0].second, shell::Origin::TableData);
  EXPECT_EQ(dialogs.statuses.back(), "Čekejte prosím, zobrazuji PDF !");
  dofa.goTop();
  // The double click on "Celkem" left no flag behind, unlike the same click in the issued list.
  EXPECT_EQ(text::trim(dofa.diskValue("nedobytne").text()), "");
}

TEST_F(CashFlowScreen, StandingPaymentsAddedCancelledAndLeftByKonec) {
  // "Přidat" then "Storno": nothing stays.
  host.script("u2cashsp", [&](formular& f) { static_cast<u2cashsp&>(f).buttonNamed("cmdPridat")->click(); });
  host.script("u2cashspp", [&](formular& f) {
    auto& entry = static_cast<u2cashspp&>(f);
    EXPECT_EQ(entry.heading(), QStringLiteral("Přidání položky do stálých plateb"));
    type(entry.field("predmet"), "Zrušeno");
    entry.savePair()->storno()->click();
  });
  // "Přidat", typing, then "Konec": stored.
  host.script("u2cashsp", [&](formular& f) { static_cast<u2cashsp&>(f).buttonNamed("cmdPridat")->click(); });
  host.script("u2cashspp", [&](formular& f) {
    auto& entry = static_cast<u2cashspp&>(f);
    type(entry.field("predmet"), "Nájem");
    // A date in January, yet the payment is expected in the row of 17.03.2024: a standing payment
    // returns on its day of the month.
    type(entry.field("datum"), "17.01.2024");
    type(entry.field("castka1"), "-1500");
    EXPECT_EQ(entry.endButton()->toolTip(), QStringLiteral("Návrat na předchozí formulář včetně zápisu"));
    entry.endButton()->click();
  });
  run([&](u2cash2& f) {
    f.buttonNamed("cmdStalePlatby")->click();
    EXPECT_EQ(firm.table("cashsp").countVisible(), 0u);
    f.buttonNamed("cmdStalePlatby")->click();
    // The days were computed before the payment existed, so they have to be loaded again to show
    // it.
    f.load();
    EXPECT_EQ(cell(f.grid(), 1, 5), QStringLiteral("-1 500,00"));
    EXPECT_EQ(cell(f.grid(), 1, 6), QStringLiteral("Nájem"));
  });

  // The menu opens the table afresh before the next forecast: the row is there.
  db::Table& again = openStanding();
  ASSERT_EQ(again.countVisible(), 1u);
  again.goTop();
  EXPECT_EQ(text::trim(again.text("predmet")), "Nájem");
  EXPECT_EQ(again.number("castka1"), Decimal(-1500));

  // "Oprava" names itself so; "Zrušit" asks and stores at once.
  host.script("u2cashsp", [&](formular& f) {
    auto& list = static_cast<u2cashsp&>(f);
    list.buttonNamed("cmdOprava")->click();
    // Queued right before the button that asks the question, inside the list's script, because the
    // correction before it asks nothing.
    dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
    list.buttonNamed("cmdZrusit")->click();
    list.buttonNamed("cmdKonec")->click();
  });
  host.script("u2cashspp", [&](formular& f) {
    EXPECT_EQ(static_cast<u2cashspp&>(f).heading(), QStringLiteral("Oprava položky do stálých plateb"));
    // Leaving the correction by "storno" keeps the payment, so there is still a row for "Zrušit"
    // to remove.
    static_cast<u2cashspp&>(f).savePair()->storno()->click();
  });
  s.data().cursor("CASHFL", forecastDayFields());
  run([&](u2cash2& f) { f.standing(); });
  // Opening the table afresh shows that the removal reached the file.
  EXPECT_EQ(openStanding().countVisible(), 0u);
}

TEST_F(CashFlowScreen, StatementsStartInTheirFolderAndACancelClosesTheForecast) {
  test::TempDir root;
  // An empty optional stands for a cancelled file dialog.
  dialogs.fileAnswers = {std::nullopt};
  bool closed = false;
  run(
      [&](u2cash2& f) {
        f.buttonNamed("cmdVypis")->click();
        // Recorded while the form still exists, because run() returns after it has closed.
        closed = f.released();
      },
      {.statementRoot = root.path()});
  EXPECT_TRUE(closed);
  ASSERT_EQ(dialogs.fileStartDirs.size(), 1u);
  // The statements folder does not exist yet, so the dialog starts in the root itself. Once the
  // folder is created below, the second dialog starts there.
  EXPECT_EQ(dialogs.fileStartDirs[0], root.path().string());
  EXPECT_EQ(dialogs.fileTitles[0], "Zobrazit fakturu v PDF nebo v JPG:");

  std::filesystem::create_directory(root.path() / "BANKA - výpisy");
  // The file is never created: the recording viewer does not open it.
  const std::string chosen = (root.path() / "BANKA - výpisy" / "vypis.pdf").string();
  dialogs.fileAnswers = {chosen};
  s.data().cursor("CASHFL", forecastDayFields());
  run(
      [&](u2cash2& f) {
        f.statement();
        EXPECT_FALSE(f.released());
      },
      {.statementRoot = root.path()});
  EXPECT_EQ(dialogs.fileStartDirs[1], (root.path() / "BANKA - výpisy").string());
  ASSERT_EQ(viewed.size(), 1u);
  EXPECT_EQ(viewed[0].first, chosen);
  // A path picked in the dialog is marked as the user's choice, while a scan path read from an
  // invoice is marked as table data.
  EXPECT_EQ(viewed[0].second, shell::Origin::UserChoice);
}

}  // namespace
