/*
 * Builds the main menu and runs what its buttons ask for. Commands made by addCommand share one
 * path: the links they need are looked up, the click is wired through errors_.run to a member
 * function, and the button is filed in commands_ by name. A handler that opens a large part of the
 * program usually goes on through hidden, which puts the menu away, runs the prepare and open
 * steps and brings the menu back. The restrictions of the installation and the user are laid over
 * the finished buttons at the end of the constructor. The menu closes with Accepted after a change
 * of firm and with Rejected at the end.
 */
#include "shell/screens/main_menu.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "data/upgrade.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "shell/administration.h"
#include "shell/menu_steps.h"
#include "shell/screens/firm_screens.h"
#include "shell/screens/parameter_screen.h"
#include "shell/screens/screen_helpers.h"
#include "shell/screens/user_screens.h"

namespace obr::shell::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

constexpr int kCommandHeight = 34;

// The layout constructed with g as its parent installs itself in g and belongs to it. The
// constructor counts on this when it adds buttons through g->layout() and casts that layout to
// QVBoxLayout.
QGroupBox* group(QWidget* parent, const QString& name, const QString& title) {
  auto* g = new QGroupBox(title, parent);
  g->setObjectName(name);
  new QVBoxLayout(g);
  return g;
}

}  // namespace

// links_ is filled before the body runs, which addCommand depends on while the buttons are being
// made. All buttons are created first and restricted afterwards, so the rules at the end can reach
// any of them by name.
u17menu::u17menu(Session& session, ScreenHost& host, ProgramErrors& errors, const InstallationSettings& settings,
                 MenuLinks links, QWidget* parent)
    : formular(session, host, "u17menu", parent), errors_(errors), settings_(settings), links_(std::move(links)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  firm_ = new textbold(this, "lblFirma");
  QFont big = firm_->font();
  big.setPointSize(big.pointSize() + 3);
  firm_->setFont(big);
  where_ = new textmodry(this, "lblKde");
  layout->addWidget(firm_);
  layout->addWidget(where_);

  auto* body = new QHBoxLayout;
  auto* main = new QWidget(this);
  auto* grid = new QGridLayout(main);
  grid->setContentsMargins(0, 0, 0, 0);
  // One button of the left block. needs names the links that must all be there for it to work; it
  // is empty for the two commands that only turn a page of the menu.
  struct Main {
    const char* name;
    const char* caption;
    const char* tooltip;
    void (u17menu::*run)();
    std::vector<QString> needs;
  };
  const Main mains[] = {
      {"cmdDenik", "&Deník", "Účetní deník firmy", &u17menu::journal, {link::kJournal}},
      {"cmdFaktury", "&Faktury", "Kniha přijatých a vydaných faktur", &u17menu::invoices, {link::kInvoices}},
      {"cmdHotovost",
       "&Hotovost",
       "evidence hotovostních dokladů přijatých i vystavených",
       &u17menu::cashDocuments,
       {link::kCashDocuments}},
      {"cmdPokladna", "&Pokladna", "Pokladní kniha", &u17menu::cashRegisters, {link::kCashRegisters}},
      {"cmdBanka", "&Banka", "Výpisy z účtu, příkazy k úhradě, cash flow", &u17menu::bank, {}},
      {"cmdDhm", "DH&M", "Dlouhodobý majetek", &u17menu::assets, {link::kAssets}},
      {"cmdKm", "&KM", "Krátkodobý (drobný) majetek", &u17menu::smallAssets, {link::kSmallAssets}},
      {"cmdCiselniky",
       "Čí&selníky",
       "Účtový rozvrh, střediska, bloky, doklady, účty, pokladny, kurzy, odpisy",
       &u17menu::codeLists,
       {link::kCodeLists}},
      {"cmdVystupy", "&Výstupy", "Knihy faktur, obraty, rozvaha, výsledovka, DPH", &u17menu::outputs, {link::kOutputs}},
      {"cmdOstatni", "&Ostatní funkce", "Parametry, uživatelé, práva, datové funkce", &u17menu::otherFunctions, {}},
  };
  int i = 0;
  for (const Main& m : mains) {
    QPushButton* b = addCommand(main, QString::fromLatin1(m.name), QString::fromUtf8(m.caption),
                                QString::fromUtf8(m.tooltip), m.run, m.needs);
    b->setMinimumSize(150, kCommandHeight);
    // Fills the block by columns of five: i = 4 (cmdBanka) lands in row 4 of column 0, i = 6
    // (cmdKm) in row 1 of column 1. Reordering the array therefore moves the buttons.
    grid->addWidget(b, i % 5, i / 5);
    ++i;
  }
  body->addWidget(main);

  pages_ = new QStackedWidget(this);
  auto* empty = new textnavod(pages_, "lblNavod", QStringLiteral("Vyberte činnost."));
  empty->setAlignment(Qt::AlignCenter);
  // This page has to be added first, since init returns to it by index 0.
  pages_->addWidget(empty);

  auto* bankGroup = group(pages_, "grpBanka", QStringLiteral("Banka"));
  bank_ = bankGroup;
  // Puts a command at the bottom of a group, so the order of the calls is the order on screen. g
  // must come from group(), which gave it a layout.
  auto addTo = [this](QGroupBox* g, const char* name, const char* caption, const char* tooltip, void (u17menu::*run)(),
                      const std::vector<QString>& needs) {
    QPushButton* b =
        addCommand(g, QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromUtf8(tooltip), run, needs);
    g->layout()->addWidget(b);
    return b;
  };
  addTo(bankGroup, "cmdVypisy", "Výpisy z účtu", "Zápis plateb z výpisu účtu do účetnictví", &u17menu::statements,
        {link::kStatements});
  addTo(bankGroup, "cmdVypisyAut", "Výpisy z účtu aut. pár.", "Načtení výpisu ze souboru a automatické párování",
        &u17menu::statementFiles, {link::kStatementFiles});
  addTo(bankGroup, "cmdPrikazy", "Hromadný příkaz k úhradě", "Příkazy k úhradě z přijatých faktur nebo z samostatné",
        &u17menu::paymentOrders, {link::kPaymentOrders});
  addTo(bankGroup, "cmdCashflow", "Cash flow podklady", "Výhled příjmů a výdajů", &u17menu::cashFlow,
        {link::kCashFlow});
  // The stretch takes the free height and keeps the buttons at the top. QLayout itself has no
  // addStretch; the cast holds because group() made a QVBoxLayout.
  static_cast<QVBoxLayout*>(bankGroup->layout())->addStretch();
  pages_->addWidget(bankGroup);

  // A plain widget around two groups, so that both count as one page of the stack.
  other_ = new QWidget(pages_);
  other_->setObjectName("grpOstatni");
  auto* otherLayout = new QHBoxLayout(other_);
  otherLayout->setContentsMargins(0, 0, 0, 0);
  QGroupBox* functions = group(other_, "grpFunkce", QStringLiteral("Ostatní funkce"));
  addTo(functions, "cmdParametry", "&Systémové parametry", "Parametry instalace (USERPAR)", &u17menu::systemParameters,
        {});
  addTo(functions, "cmdParametryFirmy", "Parametry &firmy", "Parametry zpracovávané firmy (USERPAR1)",
        &u17menu::firmParameters, {});
  addTo(functions, "cmdNastaveni", "&Uživatelské nastavení", "Osobní údaje a heslo přihlášeného uživatele",
        &u17menu::userSettings, {});
  addTo(functions, "cmdPrava", "Přístupová &práva", "Uživatelé, jejich práva, hesla a zákazy prvků",
        &u17menu::accessRights, {});
  addTo(functions, "cmdAdresar", "&Adresář", "Adresář obchodních partnerů", &u17menu::addressBook,
        {link::kAddressBook});
  addTo(functions, "cmdRuseni", "Rušení starých faktur", "", &u17menu::oldInvoices, {link::kOldInvoices});
  addTo(functions, "cmdKniha", "Kniha jízd", "Vozidla, jízdy a pohonné hmoty", &u17menu::logBook, {link::kLogBook});
  QPushButton* pohoda = addTo(functions, "cmdPohoda", "POHODA", "Datové balíčky pro účetnictví POHODA",
                              &u17menu::pohoda, {link::kPohodaInvoices, link::kPohodaAddresses, link::kPohodaChart});
  // A tool of the maker's staff that no installation is offered.
  pohoda->hide();
  // Disabled as well as hidden, so that a click made from code has no effect either.
  pohoda->setEnabled(false);
  static_cast<QVBoxLayout*>(functions->layout())->addStretch();
  QGroupBox* data = group(other_, "grpData", QStringLiteral("Data"));
  addTo(data, "cmdReindex", "&Reindexace dat", "Setřídění a kontrola struktury tabulek firmy i instalace",
        &u17menu::reindex, {});
  addTo(data, "cmdZaloha", "Zá&loha dat", "Záloha dat firmy", &u17menu::backup, {link::kBackup});
  addTo(data, "cmdObnova", "O&bnova dat", "Obnova dat firmy ze zálohy", &u17menu::restore, {link::kRestore});
  addTo(data, "cmdExportDos", "Export pro DOS", "Předání dat firmy verzi pro MS-DOS", &u17menu::dosExport,
        {link::kDosPath, link::kDosExport});
  addTo(data, "cmdKonsolidace", "Konsolidace", "Sloučení dat členských firem do centrály", &u17menu::consolidation,
        {link::kConsolidation});
  addTo(data, "cmdPrevod", "Převod dat z minulého roku", "Otevření nového roku z dat minulého roku",
        &u17menu::yearTransfer, {link::kYearTransfer});
  addTo(data, "cmdKontrola", "Kontrola dat", "Kontrola účtů proti knihám faktur", &u17menu::dataChecks,
        {link::kDataChecks});
  addTo(data, "cmdKontrola2", "Kontrola dat (2.část)", "Další kontroly účtů proti knihám faktur", &u17menu::dataChecks2,
        {link::kDataChecks2});
  static_cast<QVBoxLayout*>(data->layout())->addStretch();
  otherLayout->addWidget(functions);
  otherLayout->addWidget(data);
  pages_->addWidget(other_);
  pages_->setMinimumWidth(420);
  body->addWidget(pages_, 1);
  layout->addLayout(body, 1);

  QPushButton* firma = addCommand(this, "cmdFirma", QStringLiteral("F&irma"), QStringLiteral("Výběr a založení firmy"),
                                  &u17menu::chooseFirm, {});
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  konec->setToolTip(QStringLiteral("Ukončení programu"));
  konec->setAction([this] { end(); });
  // This button does not come from addCommand, so it is filed by hand; otherwise
  // command("cmdKonec") would not find it.
  commands_[konec->objectName()] = konec;
  layout->addLayout(buttonRow({firma, konec}));

  // What the installation and the user are offered.
  Session& s = session;
  // The names must be exactly those given to addCommand. For an unknown name the [] lookup would
  // insert a null pointer, and the call would go through it.
  if (!journalOffered(s)) commands_["cmdDenik"]->hide();
  if (!cashFlowOffered(s)) commands_["cmdCashflow"]->hide();
  if (!oldInvoicesOffered(s)) commands_["cmdRuseni"]->hide();
  // The button stays visible but grey, with the reason as its tooltip. accessRights asks again
  // when it runs, because the right can change while the menu is open.
  if (!isAdministrator(s)) {
    commands_["cmdPrava"]->setEnabled(false);
    commands_["cmdPrava"]->setToolTip(qs(kNotAdministrator));
  }
  // Four commands remain: the cash register, the cash documents, the choice of a firm and the end.
  // commands_ also holds the buttons of the other pages, so those go too. The loop only hides, so
  // nothing hidden or disabled above comes back.
  if (cashOnly(s)) {
    for (auto& [name, b] : commands_)
      if (name != "cmdPokladna" && name != "cmdHotovost" && name != "cmdFirma" && name != "cmdKonec") b->hide();
  }
}

// Makes a button that works only if links_ knows every name in needs; an empty list is always
// ready. cmdExportDos, for instance, needs both kDosPath and kDosExport: with one of them absent
// it is greyed, gets kNotReady as its tooltip and is connected to nothing.
QPushButton* u17menu::addCommand(QWidget* parent, const QString& name, const QString& caption, const QString& tooltip,
                                 void (u17menu::*run)(), const std::vector<QString>& needs) {
  auto* b = new tlacitko(parent, name, caption);
  bool ready = true;
  for (const QString& n : needs) ready = ready && links_.has(n);
  if (ready) {
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    // run is captured by value, so the connection does not depend on the table of commands, which
    // is gone after the constructor.
    connect(b, &QPushButton::clicked, this, [this, run] { errors_.run([this, run] { (this->*run)(); }); });
  } else {
    b->setEnabled(false);
    b->setToolTip(kNotReady);
  }
  // Filed even when it is not ready, as the restrictions in the constructor look buttons up
  // regardless of that.
  commands_[name] = b;
  return b;
}

// Null for an unknown name. It uses find, so asking adds nothing to the map.
QPushButton* u17menu::command(const QString& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

void u17menu::init() {
  showHeader();
  pages_->setCurrentIndex(0);
  // The journal button can be hidden by the rules or grey for want of its link; then the focus is
  // left alone. isVisible is also false as long as the menu itself is not on screen.
  if (QPushButton* first = command("cmdDenik"); first && first->isVisible() && first->isEnabled()) first->setFocus();
}

void u17menu::showHeader() {
  const SharedValues& v = session().values();
  std::string name(obr::text::trim(v.text("qfirma1")));
  // A firm without its full name is shown under the short one.
  if (name.empty()) name = obr::text::trim(v.text("qfirma"));
  firm_->setText(qs(name));
  // The three texts are put in by one arg call, so a "%2" inside a folder name is not taken for a
  // placeholder, as it could be with chained calls.
  where_->setText(QStringLiteral("Adresář firmy: %1     Uživatel: %2     Verze %3")
                      .arg(qs(std::string(obr::text::trim(v.text("qdirfir")))),
                           qs(std::string(obr::text::trim(v.text("qloginjm")))), qs(v.text("verze"))));
}

// Runs the step with the menu out of sight. It is shown again unless the program is ending or the
// step has released the menu; showing it then would bring back a closed screen.
void u17menu::hidden(const std::function<void()>& step) {
  hide();
  errors_.run(step);
  if (!errors_.ending() && !released()) show();
}

// Does not check that the link exists. Commands get here only after addCommand found their links;
// a link outside needs has to be tested by the handler, as reindex does.
int u17menu::openLink(const QString& name) { return links_.open(name, session(), host()); }

// Opens the firm's tables afresh under an errors_.run of its own. It returns nothing, so the
// handlers do not learn from it how the opening went.
void u17menu::reopenFirm() {
  errors_.run([this] { data::u2open(session()); });
}

// ---- commands -------------------------------------------------------------------

void u17menu::journal() {
  // The button is hidden in this case; the test covers a call that does not come from it.
  if (!journalOffered(session())) return;
  hidden([this] {
    prepareJournal(session());
    openLink(link::kJournal);
  });
}

// The invoice filters are cleared after the register has been opened and left, so that they do not
// carry over to the next screen. cashDocuments follows the same pattern.
void u17menu::invoices() {
  hidden([this] {
    prepareInvoiceRegister(session());
    openLink(link::kInvoices);
    clearInvoiceFilters(session());
  });
}

void u17menu::cashDocuments() {
  hidden([this] {
    prepareCashDocuments(session());
    openLink(link::kCashDocuments);
    clearInvoiceFilters(session());
  });
}

void u17menu::cashRegisters() {
  hidden([this] { openLink(link::kCashRegisters); });
}

void u17menu::bank() {
  // No screen opens here. The filters are cleared before the bank page offers its own commands.
  clearInvoiceFilters(session());
  pages_->setCurrentWidget(bank_);
}

void u17menu::statements() {
  // Runs while the menu is still visible and outside hidden. If it throws, neither the hiding nor
  // the opening takes place.
  prepareStatements(session());
  hidden([this] { openLink(link::kStatements); });
}

void u17menu::statementFiles() {
  hidden([this] { openLink(link::kStatementFiles); });
}

void u17menu::paymentOrders() {
  hidden([this] {
    // The payables are prepared before the screen opens, while the presets are applied only after
    // openLink has returned.
    preparePayables(session());
    openLink(link::kPaymentOrders);
    presetPaymentOrders(session());
  });
}

void u17menu::cashFlow() {
  if (!cashFlowOffered(session())) return;
  hidden([this] {
    prepareCashFlow(session());
    openLink(link::kCashFlow);
  });
}

void u17menu::assets() {
  hidden([this] {
    prepareAssets(session());
    openLink(link::kAssets);
  });
}

void u17menu::smallAssets() {
  hidden([this] { openLink(link::kSmallAssets); });
}

void u17menu::codeLists() {
  // The firm's tables are opened again before the menu is hidden, as also for the address book,
  // the log book and the data checks.
  reopenFirm();
  hidden([this] { openLink(link::kCodeLists); });
}

void u17menu::outputs() {
  hidden([this] {
    prepareOutputs(session());
    openLink(link::kOutputs);
  });
}

void u17menu::otherFunctions() { pages_->setCurrentWidget(other_); }

// Both parameter commands use one dialog and differ only in the table they pass. Like the settings
// and the rights, it opens over the visible menu; the form is a local object and lives until open
// returns.
void u17menu::systemParameters() {
  u2param form(session(), host(), data::ParameterTable::System);
  host().open(form);
}

void u17menu::firmParameters() {
  u2param form(session(), host(), data::ParameterTable::Firm);
  host().open(form);
}

void u17menu::userSettings() {
  u2nastav form(session(), host(), settings_);
  host().open(form);
}

void u17menu::accessRights() {
  // The list is read again: a login taken off it meanwhile has lost the right.
  if (!isAdministrator(session())) {
    zprava(session(), kNotAdministrator, true);
    return;
  }
  u2prava form(session(), host(), settings_);
  host().open(form);
}

void u17menu::addressBook() {
  reopenFirm();
  hidden([this] { openLink(link::kAddressBook); });
}

void u17menu::oldInvoices() {
  if (!oldInvoicesOffered(session())) return;
  // Opened straight over the menu, without hidden, unlike the other commands that open a link.
  openLink(link::kOldInvoices);
}

void u17menu::logBook() {
  reopenFirm();
  hidden([this] { openLink(link::kLogBook); });
}

void u17menu::pohoda() {
  if (session().values().number("qmain") != Decimal(customerConstant("vorn"))) return;
  hidden([this] {
    // Three independent questions: any answer but "A" skips just that transfer, and the next
    // question still comes.
    if (anone(session(), "Chceš nahrát vystavené faktury do POHODY ?") == "A") openLink(link::kPohodaInvoices);
    if (anone(session(), "Chceš nahrát ADRETE ?") == "A") openLink(link::kPohodaAddresses);
    if (anone(session(), "Chceš nahrát soubor OSNOVA ?") == "A") openLink(link::kPohodaChart);
  });
}

void u17menu::reindex() {
  hidden([this] {
    data::u2rein(session());
    // This link is not among the needs of the command, so without it the reindex of the firm still
    // works and only this step is left out.
    if (links_.has(link::kLogBookReindex)) openLink(link::kLogBookReindex);
  });
}

void u17menu::backup() {
  hidden([this] {
    openLink(link::kBackup);
    // The firm's tables are opened again once the backup screen is done, so the menu comes back
    // with them open.
    data::u2open(session());
  });
}

void u17menu::restore() {
  hidden([this] {
    openLink(link::kRestore);
    // The address book is a separate question, asked after the restore. The tables are opened
    // last, over the files as both steps left them.
    if (anone(session(), kRestoreAddressBook) == "A") restoreAddressBook(session());
    data::u2open(session());
  });
}

void u17menu::dosExport() {
  hidden([this] {
    // The order matters: the path step comes before the export. The value it returns is not
    // tested.
    openLink(link::kDosPath);
    openLink(link::kDosExport);
  });
}

void u17menu::consolidation() {
  hidden([this] {
    // The reindex comes before the question, so it has been done even when the consolidation is
    // then declined.
    data::u2rein(session());
    if (consolidationWanted(session())) openLink(link::kConsolidation);
  });
}

void u17menu::yearTransfer() {
  hidden([this] {
    // Preparing and finishing enclose the linked screen. If it throws, the finish and the reindex
    // are skipped, as they stand in the same step.
    prepareYearTransfer(session());
    openLink(link::kYearTransfer);
    finishYearTransfer(session());
    // The reindex ends by opening the firm's tables again.
    data::u2rein(session());
  });
}

void u17menu::dataChecks() {
  reopenFirm();
  // Tested after the firm is opened again; when the checks are off, the menu is not hidden at all.
  if (dataChecksOn(session())) hidden([this] { openLink(link::kDataChecks); });
}

void u17menu::dataChecks2() {
  reopenFirm();
  if (dataChecksOn(session())) hidden([this] { openLink(link::kDataChecks2); });
}

void u17menu::chooseFirm() {
  u2firmy form(session(), host(), errors_);
  host().open(form);
  // Without a change the menu simply stays. After one it closes with Accepted and firmChanged_
  // set, since its heading and its offered commands were worked out for the previous firm.
  if (form.firmChanged()) {
    firmChanged_ = true;
    release(QDialog::Accepted);
  }
}

// Rejected sets this way out apart from the change of firm, which leaves with Accepted.
void u17menu::end() { release(QDialog::Rejected); }

}  // namespace obr::shell::ui
