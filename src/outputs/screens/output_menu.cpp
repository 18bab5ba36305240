/*
 * Builds a menu of output commands in group boxes and runs the chosen output, either by opening
 * one screen by name or by driving conditions, computation and result screens in turn. The
 * constructor creates the groups and buttons, and a button whose needed screens are not all among
 * the links is disabled. Click handlers lead to small drivers that prepare a set of steps and pass
 * them to one shared loop. The screens exchange data through the session: shared values hold the
 * presets and the two flags that leave or repeat a loop, and the work table `soubor` is what
 * stands between computation and result.
 */
#include "outputs/screens/output_menu.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "outputs/machine_costs.h"
#include "outputs/partner_numbers.h"
#include "outputs/screens/book_screens.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

using obr::ui::ScreenLinks;

namespace {

QString name(const std::string& s) { return QString::fromStdString(s); }

// Only the three screens opened by name are listed; the table and the message of a loop are not
// links, so they play no part in whether a button is ready.
std::vector<QString> piecesOf(const LoopPieces& p) {
  return {name(p.conditions), name(p.computation), name(p.result)};
}

// Both flags live in the session's shared values and outlast a screen, so a value left over from
// an earlier output must be cleared before a new conditions form opens.
void setFlags(SharedValues& v) {
  v.set("OpakVyber", false);
  v.set("VyberNav", false);
}

// Calling an empty std::function throws, so a step that a loop does not use is skipped here.
void run(const std::function<void()>& step) {
  if (step) step();
}

}  // namespace

// ---- the loop ----------------------------------------------------------------------

bool loopReady(const ScreenLinks& links, const LoopPieces& pieces) {
  // One missing piece is enough to refuse, since a loop cannot stop halfway between its conditions
  // and its result.
  for (const QString& n : piecesOf(pieces))
    if (!links.has(n)) return false;
  return true;
}

// One pass runs from the conditions form to the result screen. `OpakVyber` is tested only at the
// end of a complete pass, while `VyberNav` leaves from the middle, before anything is computed.
void runOutputLoop(Session& s, obr::ui::ScreenHost& host, const ScreenLinks& links, const LoopPieces& pieces,
                   const LoopSteps& steps) {
  SharedValues& v = s.values();
  // Runs a single time, so what it presets is kept when the user comes back to the conditions;
  // `pass` repeats for every round.
  run(steps.once);
  do {
    run(steps.pass);
    // Cleared after the presets and before the form. Without this, an `OpakVyber` left true by the
    // previous round would repeat the loop without end.
    setFlags(v);
    if (!pieces.table.empty()) s.data().select(pieces.table);
    links.open(name(pieces.conditions), s, host);
    run(steps.afterConditions);
    // The flag is taken back before leaving so that it does not reach the next output. The break
    // skips the `OpakVyber` test as well as the computation, so the loop ends whatever that flag
    // holds.
    if (v.logical("VyberNav")) {
      v.set("VyberNav", false);
      break;
    }
    zprava(s, pieces.message);
    // Selected a second time because the conditions form and the step after it have run since the
    // first selection, and either may have moved to another table.
    if (!pieces.table.empty()) s.data().select(pieces.table);
    links.open(name(pieces.computation), s, host);
    // Makes the work table current for the steps and the result screen that follow; a computation
    // that left none open is passed over.
    if (s.data().isOpen("soubor")) s.data().select("soubor");
    run(steps.afterComputation);
    run(steps.beforeResult);
    links.open(name(pieces.result), s, host);
    run(steps.afterResult);
    // A result screen erases its work table; one it left open goes now.
    if (s.data().isOpen("soubor")) s.data().close("soubor");
  } while (v.logical("OpakVyber"));
}

// ---- the menu ----------------------------------------------------------------------

e17menu::e17menu(Session& session, obr::ui::ScreenHost& host, ScreenLinks links, QWidget* parent)
    : e17menu(session, host, std::move(links), MenuEdition::Current, parent) {}

// The submenu pointers captured by the click handlers stay valid because the boxes are children of
// this menu. Readiness is decided here once, from the links and the `qmain` of this moment; a link
// added later does not enable a button.
e17menu::e17menu(Session& session, obr::ui::ScreenHost& host, ScreenLinks links, MenuEdition edition,
                 QWidget* parent)
    : formular(session, host, edition == MenuEdition::Current ? "e17menu" : "vystupy", parent),
      links_(std::move(links)) {
  const bool earlier = edition == MenuEdition::Earlier;
  setAskOnRelease(false);
  SharedValues& v = session.values();
  // Must be set before the first command is added, because addCommand reads it to choose the
  // caption.
  english_ = englishMenu(v);
  const int qmain = qmainOf(v);
  // addSubmenu puts its box into this layout through layout(), so it has to exist before the first
  // submenu.
  auto* layout = new QHBoxLayout(this);

  // Entered in `submenus_` but not in `order_`, so the loops that hide the submenus leave the main
  // group on screen.
  auto* mainGroup = new QGroupBox(this);
  mainGroup->setObjectName("grpHlavni");
  new QVBoxLayout(mainGroup);
  layout->addWidget(mainGroup);
  submenus_["grpHlavni"] = mainGroup;

  // The order of these calls is the order of the boxes from left to right, after the main group.
  QGroupBox* invoices = addSubmenu("grpFaktury", "Faktury");
  QGroupBox* received = addSubmenu("grpPrijate", "Přijaté faktury");
  QGroupBox* issued = addSubmenu("grpVystavene", "Vystavené faktury");
  QGroupBox* cash = addSubmenu("grpHotovost", "Hotovostní doklady");
  QGroupBox* accounting = addSubmenu("grpUcetnictvi", "Účetnictví");
  QGroupBox* statements = addSubmenu("grpVykazy", earlier ? "Výkazy" : "Výkazy pro účetní závěrku");

  // The main group.
  addCommand(mainGroup, "cmdFaktury", "&Faktury", "Invoice", "faktury  přijaté i vystavené",
             [this, invoices] {
               this->session().values().set("Qblstrfil", std::string());
               showOnly(invoices);
             },
             {});
  addCommand(mainGroup, "cmdUcetnictvi", "Úč&etnictví", "Accounting", "Účetní deník, účetní kniha, obraty účtů",
             [this, accounting] { showOnly(accounting); }, {});
  addCommand(mainGroup, "cmdDph", "&Podklady pro DPH", "Date for VAT", "výpočet DPH včetně výpisu do formuláře",
             [this] { vat(); }, {link::kVatLoop});
  addCommand(mainGroup, "cmdVysledovka", "&Výsledovka", "Profit and loss", "Výsledovka k datumu nebo od do",
             [this, earlier] {
               // Preset on each click, before the screen opens, and in the earlier edition alone.
               if (earlier) presetEarlierProfitLoss(this->session().values());
               hidden([this] { open(link::kProfitLoss); });
             },
             {link::kProfitLoss});
  addCommand(mainGroup, "cmdRozvaha", "&Rozvaha", "Balance", "Rozvaha k datumu nebo od do",
             [this] { hidden([this] { open(link::kBalanceSheet); }); }, {link::kBalanceSheet});
  addCommand(mainGroup, "cmdVykazy", earlier ? "Vý&kazy" : "Výkazy pro účetní &závěrku",
             earlier ? "Specifications" : "Financial statements", "Výkazy zisku a ztrát, rozvahy,daň fyz. a práv. osob",
             [this, statements] { showOnly(statements); }, {});
  // "Konec" (also Esc) takes its caption in the interface language.
  auto* konec = new obr::ui::buttonkonec(session, mainGroup, "cmdKonec");
  // This button does not come from addCommand, so it is placed and registered by hand; otherwise
  // command("cmdKonec") would find nothing.
  mainGroup->layout()->addWidget(konec);
  commands_["cmdKonec"] = konec;
  addCommand(mainGroup, "cmdHotovost", "&Hotovostní doklady", "Cash", "Hotovostní doklady  přijaté i vystavené",
             [this, cash] {
               this->session().values().set("Qblstrfil", std::string());
               showOnly(cash);
             },
             {});
  static_cast<QVBoxLayout*>(mainGroup->layout())->addStretch();

  // Invoices.
  addCommand(invoices, "cmdPrijate", "Přij&até faktury", "Account payables", "",
             [this, received, issued, statements] {
               // showOnly is not used here, because it would also hide the invoices group that
               // holds this very button.
               issued->hide();
               statements->hide();
               received->show();
               if (QPushButton* first = command("cmdKnihaPrijatych")) first->setFocus();
             },
             {});
  addCommand(invoices, "cmdVystavene", "V&ystavené faktury", "Account receivables", "",
             [this, received, issued, statements] {
               received->hide();
               statements->hide();
               issued->show();
               if (QPushButton* first = command("cmdKnihaVystavenych")) first->setFocus();
             },
             {});
  addCommand(invoices, "cmdZakazky", "Zakázky", nullptr, "",
             [this] {
               // The value is read at the click, not when the menu is built; while it is false the
               // button stays enabled but the click opens nothing.
               if (this->session().values().logical("Qzakazky")) open(link::kJobs);
             },
             {link::kJobs});

  // Received and issued invoices.
  addCommand(received, "cmdKnihaPrijatych", "Př&ijaté faktury", "Account payables", "", [this] { receivedBook(); },
             piecesOf(loopPieces(OutputLoop::ReceivedBook, qmain)));
  addCommand(received, "cmdSaldoDodavatelu", "Sa&ldokonto dodavatelů", "Balance of deliverys", "",
             [this] { supplierLedger(); }, piecesOf(loopPieces(OutputLoop::SupplierLedger, qmain)));
  addCommand(issued, "cmdKnihaVystavenych", "Vystave&né faktury", "Account receivables", "", [this] { issuedBook(); },
             piecesOf(loopPieces(OutputLoop::IssuedBook, qmain)));
  addCommand(issued, "cmdSaldoOdberatelu", "Sa&ldokonto odběratelů", "customers balance", "",
             [this] { customerLedger(); }, piecesOf(loopPieces(OutputLoop::CustomerLedger, qmain)));
  addCommand(issued, "cmdDluznici", "&Dlužníci", "debtors", "",
             [this] {
               hidden([this] {
                 // The flags are cleared here because this screen is opened directly, without
                 // runOutputLoop to do it.
                 setFlags(this->session().values());
                 open(link::kDebtors);
               });
             },
             {link::kDebtors});
  // Only the installation that takes its issued invoices over from its
  // sales task has the import.
  if (qmain == kCustomerIpra)
    addCommand(issued, "cmdImport", "Import faktur pro saldo", nullptr, "", [this] { open(link::kImport); },
               {link::kImport});

  // Cash documents.
  addCommand(cash, "cmdHotovostPrijate", "Přij&até hotovostní doklady", nullptr, "Pokladní výdaje",
             [this] { cashDocuments("P"); }, piecesOf(loopPieces(OutputLoop::CashDocuments, qmain)));
  // Shares its screens with the button above; only the "P" or "V" handed to the presets tells the
  // two apart.
  addCommand(cash, "cmdHotovostVystavene", "V&ystavené hotovostní doklady", nullptr, "Pokladní příjmy",
             [this] { cashDocuments("V"); }, piecesOf(loopPieces(OutputLoop::CashDocuments, qmain)));

  // Accounting.
  addCommand(accounting, "cmdDenik", "Účetní &deník", "Day book", "", [this] { hidden([this] { open(link::kJournal); }); },
             {link::kJournal});
  addCommand(accounting, "cmdRozvrh", "Účtový &rozvrh", "Account classification", "",
             [this] { hidden([this] { open(link::kChart); }); }, {link::kChart});
  addCommand(accounting, "cmdKniha", "Účetní k&niha", "Book of acounts", "",
             [this] { hidden([this] { open(link::kAccountBook); }); }, {link::kAccountBook});
  addCommand(accounting, "cmdObraty", "O&braty účtů", "Turnover of the accounts", "",
             [this] { hidden([this] { open(link::kTurnovers); }); }, {link::kTurnovers});
  addCommand(accounting, "cmdAnalyza", "&Analýza", "Analysis", "", [this] { hidden([this] { open(link::kAnalysis); }); },
             {link::kAnalysis});
  // Needs no links: machineCosts builds its two screens itself, so the button is ready in every
  // installation.
  addCommand(accounting, "cmdStroje", "Náklady na stroje", nullptr, "", [this] { machineCosts(); }, {});

  // Statements.
  if (earlier) {
    addCommand(statements, "cmdZaverka", "Zi&sku, ztrát  a rozvahy zkr. i nezkr.", nullptr, "",
               [this] { hidden([this] { open(link::kOlderStatements); }); }, {link::kOlderStatements});
    // The income-tax returns were never part of this menu's work: no action.
    addCommand(statements, "cmdDanFyzicke", "Přiznání k dani z příjmu &fyz. osob", nullptr, "", [] {}, {});
    addCommand(statements, "cmdDanPravnicke", "Př&iznání k dani z příjmu práv. osob", nullptr, "", [] {}, {});
  } else {
    addCommand(statements, "cmdZaverka", "Výkaz Zisku a ztráty, Rozvaha", nullptr, "",
               [this] { hidden([this] { open(link::kStatements); }); }, {link::kStatements});
  }

  // The stretch goes in last, after all buttons, so that it takes up the free height below them; a
  // button added later would land under it.
  for (QGroupBox* g : order_) static_cast<QVBoxLayout*>(g->layout())->addStretch();
}

// Registers the box twice: by name for submenu(), and in `order_` for hiding and for the closing
// stretch.
QGroupBox* e17menu::addSubmenu(const char* objectName, const char* title) {
  auto* g = new QGroupBox(QString::fromUtf8(title), this);
  g->setObjectName(QString::fromLatin1(objectName));
  new QVBoxLayout(g);
  layout()->addWidget(g);
  submenus_[g->objectName()] = g;
  order_.push_back(g);
  return g;
}

// A button is ready only if the caller allows it and every name in `needs` is linked; an empty
// list leaves the caller's word. For example, with three needs and two of them linked it is
// disabled, gets the "not ready" tooltip and its action is dropped unconnected.
QPushButton* e17menu::addCommand(QGroupBox* group, const char* objectName, const char* caption, const char* english,
                                 const char* tooltip, std::function<void()> action, const std::vector<QString>& needs,
                                 bool ready) {
  // A null English text falls back to the Czech caption, even in the English menu.
  const QString text = english_ && english ? QString::fromUtf8(english) : QString::fromUtf8(caption);
  auto* b = new obr::ui::tlacitko(group, QString::fromLatin1(objectName), text);
  b->setMinimumWidth(200);
  for (const QString& n : needs) ready = ready && links_.has(n);
  if (ready) {
    if (tooltip && *tooltip) b->setToolTip(QString::fromUtf8(tooltip));
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
  } else {
    b->setEnabled(false);
    b->setToolTip(kNotReady);
  }
  group->layout()->addWidget(b);
  // The object name is the key, so it must be unique within one edition; a second button of the
  // same name would replace the first in lookups.
  commands_[b->objectName()] = b;
  return b;
}

// Looks up with find, since operator[] would insert an empty entry; callers must expect null for a
// command that this installation or edition does not have.
QPushButton* e17menu::command(const QString& n) const {
  auto it = commands_.find(n);
  return it == commands_.end() ? nullptr : it->second;
}

QGroupBox* e17menu::submenu(const QString& n) const {
  auto it = submenus_.find(n);
  return it == submenus_.end() ? nullptr : it->second;
}

// Starts with all submenus closed, and the focus on the first command of the main group.
void e17menu::init() {
  setWindowTitle(QString::fromStdString(menuCaption(session().values())));
  for (QGroupBox* g : order_) g->hide();
  if (QPushButton* first = command("cmdFaktury")) first->setFocus();
}

void e17menu::showOnly(QGroupBox* submenu) {
  for (QGroupBox* g : order_) g->hide();
  submenu->show();
  // The focus goes to the first direct button that is enabled and not hidden; if there is none, it
  // stays where it was.
  const auto buttons = submenu->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
  for (QPushButton* b : buttons)
    if (b->isEnabled() && !b->isHidden()) {
      b->setFocus();
      break;
    }
}

// The menu comes back both after a normal return and after an exception, which is then passed on
// to the caller. If the form was released during the step, it is not shown again.
void e17menu::hidden(const std::function<void()>& step) {
  hide();
  try {
    step();
  } catch (...) {
    if (!released()) show();
    throw;
  }
  if (!released()) show();
}

void e17menu::open(const QString& n) { links_.open(n, session(), host()); }

// ---- the loops -----------------------------------------------------------------------

void e17menu::bookLoop(OutputLoop loop) {
  // The steps hold the session by reference, which is fine because the loop finishes before this
  // method returns.
  Session& s = session();
  const int qmain = qmainOf(s.values());
  const LoopPieces pieces = loopPieces(loop, qmain);
  LoopSteps steps;
  steps.once = [&s, loop, qmain] { presetLoop(s.values(), loop, qmain, s.today()); };
  steps.pass = [&s, loop, qmain] { presetPass(s.values(), loop, qmain); };
  // Also after "Návrat": the books carry their partners' numbers whatever
  // the user chose.
  steps.afterConditions = [&s, pieces] { copyPartnerNumbers(s, pieces.table); };
  // The link is made once `soubor` is computed and undone after the result screen, while that
  // table may still be open. Leaving by `VyberNav` skips both steps, so they stay paired.
  if (loop == OutputLoop::IssuedBook) {
    steps.beforeResult = [&s] { linkIssuedBook(s); };
    steps.afterResult = [&s] { unlinkIssuedBook(s); };
  }
  hidden([&] { runOutputLoop(s, host(), links_, pieces, steps); });
}

void e17menu::receivedBook() { bookLoop(OutputLoop::ReceivedBook); }
void e17menu::issuedBook() { bookLoop(OutputLoop::IssuedBook); }

// Differs from the book loop in having no step after the conditions, so no partner numbers are
// copied.
void e17menu::ledgerLoop(OutputLoop loop) {
  Session& s = session();
  const int qmain = qmainOf(s.values());
  const LoopPieces pieces = loopPieces(loop, qmain);
  LoopSteps steps;
  steps.once = [&s, loop, qmain] { presetLoop(s.values(), loop, qmain, s.today()); };
  steps.pass = [&s, loop, qmain] { presetPass(s.values(), loop, qmain); };
  if (loop == OutputLoop::CustomerLedger && qmain == kCustomerKestap)
    steps.afterComputation = [&s] { addKestapLedgerTags(s.data().get("soubor")); };
  // The pieces decide whether the menu stays visible during the loop; the loop itself is the same
  // either way.
  if (pieces.menuShown)
    runOutputLoop(s, host(), links_, pieces, steps);
  else
    hidden([&] { runOutputLoop(s, host(), links_, pieces, steps); });
}

void e17menu::supplierLedger() { ledgerLoop(OutputLoop::SupplierLedger); }
void e17menu::customerLedger() { ledgerLoop(OutputLoop::CustomerLedger); }

// There is no `once` step, so everything is preset anew in each round, including after a repeat.
void e17menu::cashDocuments(const std::string& qprivy) {
  Session& s = session();
  const LoopPieces pieces = loopPieces(OutputLoop::CashDocuments, qmainOf(s.values()));
  LoopSteps steps;
  steps.pass = [&s, qprivy] { presetPass(s.values(), OutputLoop::CashDocuments, 0, qprivy); };
  hidden([&] { runOutputLoop(s, host(), links_, pieces, steps); });
}

void e17menu::vat() {
  hidden([this] {
    // The VAT loop presets its block, VAT kind and the books' filters itself.
    session().data().select("denik");
    open(link::kVatLoop);
  });
}

// Follows the order of runOutputLoop but makes a single pass: `OpakVyber` is cleared and not
// tested, so the result screen cannot bring the conditions back.
void e17menu::machineCosts() {
  Session& s = session();
  SharedValues& v = s.values();
  hidden([&] {
    setFlags(v);
    s.data().select("rozvrh");
    {
      // The block destroys the conditions form before the computation begins.
      eioddous form(s, host());
      host().open(form);
    }
    if (v.logical("VyberNav")) {
      v.set("VyberNav", false);
      // Leaves only the lambda; hidden then shows the menu again.
      return;
    }
    zprava(s, " Počítám... ");
    machineCostsBook(s, s.data().get("rozvrh"), s.data().get("denik"), s.firmFolder());
    {
      BookList book(s, host(), true);
      host().open(book);
    }
    if (s.data().isOpen("soubor")) s.data().close("soubor");
  });
}

// The menu is a local object, so it lives exactly as long as host.open runs, and its result is
// passed on.
int open_e17menu(Session& s, obr::ui::ScreenHost& host, const ScreenLinks& links) {
  e17menu menu(s, host, links);
  return host.open(menu);
}

int open_eimenuu(Session& s, obr::ui::ScreenHost& host, const ScreenLinks& links) {
  e17menu menu(s, host, links, MenuEdition::Earlier);
  return host.open(menu);
}

}  // namespace obr::outputs::ui
