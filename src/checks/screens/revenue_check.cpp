/*
 * Offers one revenue check through two screens: one over a findings list, the other with buttons
 * only. Both get their fields from addFields() and their run from runCheck(), which asks for the
 * period, updates the shown dates and lets the engine fill the findings table. They differ in
 * whether exempt documents are marked and in what follows the run. The opening functions prepare
 * the tables before the screen is built.
 */
#include "checks/screens/revenue_check.h"

#include <QEvent>
#include <QGridLayout>

#include "checks/findings_runs.h"
#include "checks/findings_table.h"
#include "checks/screens/check_links.h"
#include "checks/screens/findings_list.h"
#include "journal/screens/balance_dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"

namespace obr::checks::ui {

using namespace obr::ui;

namespace {

QString caption(Session &s) {
  return QStringLiteral(" Kontrola dat: ") + QString(10, ' ') +
         QString::fromStdString(s.values().text("qfirma")).left(30);
}

// The fields both screens show: the period, the kinds to leave out (kept
// for the VAT-account check, not used here) and three displays left empty.
void addFields(QWidget *screen, Session &s, QGridLayout *grid, std::map<QString, get *> &fields) {
  // The label takes the field's name without its first three letters, so "txtDatod" gets
  // "lblDatod". It stands in the given column and the field in the next one; names passed here
  // must therefore be longer than three characters.
  const auto place = [&](get *f, const char *name, const QString &label, int row, int column) {
    grid->addWidget(new obr::ui::text(screen, QString("lbl") + (name + 3), label), row, column);
    grid->addWidget(f, row, column + 1);
    fields[name] = f;
  };
  auto *from = new saybily(screen, "txtDatod");
  from->bind(bindValue(s.values(), "datod"));
  place(from, "txtDatod", QStringLiteral("Stav účtu od"), 0, 0);
  auto *to = new saybily(screen, "txtDatdo");
  to->bind(bindValue(s.values(), "datdo"));
  place(to, "txtDatdo", QStringLiteral("Stav účtu do"), 1, 0);
  // Bound to the same session value as the field of the VAT check, so what is typed here shows up
  // there too.
  auto *omitted = new get(screen, "txtVyhdrdok");
  omitted->setMaxLength(14);
  omitted->bind(bindValue(s.values(), "Qvyhdrdok"));
  place(omitted, "txtVyhdrdok", QStringLiteral("Možnost vynechání druhu dokladu:"), 2, 0);
  // These three have no binding, and nothing in the run fills them.
  place(new saybily(screen, "txtDoklady"), "txtDoklady", QStringLiteral("Faktury/Hot.dokl."), 0, 2);
  place(new saybily(screen, "txtKonec"), "txtKonec", QStringLiteral("Konečný zůstatek :"), 1, 2);
  place(new saybily(screen, "txtRozdil"), "txtRozdil", QStringLiteral("Rozdíl:"), 2, 2);
}

// The check of both screens: only the period of the dialog is used.
void runCheck(Session &s, ScreenHost &host, std::map<QString, get *> &fields, bool markExempt) {
  // The account is set before the dialog opens, so the dialog finds it in the session; the run
  // below takes only the two dates from there.
  s.values().set("Qucet", std::string("343.20"));
  journal::ui::open_u2ucdau1(s, host);
  // The dialog changes the session values and not the fields, which have to fetch them again. Both
  // names must have been entered by addFields(), because a missing key would put a null pointer
  // into the map and be called through.
  fields["txtDatod"]->refreshFromSource();
  fields["txtDatdo"]->refreshFromSource();
  findingsTable(s);
  runRevenueCheck(s, s.values().date("datod"), s.values().date("datdo"), markExempt);
}

// Unlike the map's own index operator, this adds nothing for an unknown name and returns null.
get *fieldOf(const std::map<QString, get *> &fields, const QString &name) {
  auto it = fields.find(name);
  return it == fields.end() ? nullptr : it->second;
}

}  // namespace

RevenueCheck::RevenueCheck(Session &session, ScreenHost &host, ScreenLinks links, QWidget *parent)
    : DocumentCheckScreen(session, host, screen::kRevenuePostings, std::move(links),
                          {"odfa", "FO", screen::kIssuedCorrection, kIssuedNotFound, QStringLiteral("Datum  DPH"),
                           QStringLiteral("Částka FO"), QStringLiteral("Částka Dn")},
                          parent) {
  auto *grid = new QGridLayout;
  addFields(this, session, grid, fields_);
  body()->addLayout(grid);
  addCommand("cmdVystup", QStringLiteral("vý&stup"), {}, [this] { check(); });
  addCommand("cmdVse", QStringLiteral("vš&echno"), {}, [this] { showAll(); });
  addCommand("cmdRozdil", QStringLiteral("jen&rozdíl"), {}, [this] { showDifferences(); });
  addCommand("cmdPack", QStringLiteral("Pack"), {}, [this] { clearList(); });
  finishButtons();
}

get *RevenueCheck::field(const QString &name) const { return fieldOf(fields_, name); }

// Runs with exempt documents marked, then narrows the list to the differences; "vš&echno" brings
// the others back.
void RevenueCheck::check() {
  runCheck(session(), host(), fields_, true);
  showDifferences();
}

// A double click on a column not named here does nothing.
void RevenueCheck::doubleClicked(int column) {
  if (column == kDocumentAmount)
    openCorrection();
  else if (column == kDescription || column == kJournalAmount)
    openInvoiceJournal();
}

u2cash::u2cash(Session &session, ScreenHost &host, QWidget *parent)
    : formular(session, host, screen::kCashCheck, parent) {
  setAskOnRelease(false);
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  addFields(this, session, grid, fields_);
  layout->addLayout(grid);
  auto *buttons = new QHBoxLayout;
  // The action is moved into the connection, so it lives as long as the button. The button is also
  // entered by name for command().
  const auto add = [&](const char *name, const QString &caption, std::function<void()> action) {
    auto *b = new button(this, name, caption);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    buttons->addWidget(b);
    commands_[name] = b;
  };
  add("cmdVystup", QStringLiteral("vý&stup"), [this] { check(); });
  add("cmdVse", QStringLiteral("vš&echno"), [this] { view(false); });
  add("cmdRozdil", QStringLiteral("jen&rozdíl"), [this] { view(true); });
  add("cmdPack", QStringLiteral("Pack"), [this] { pack(); });
  auto *printing = new buttontisk(session, this, "cmdTisk");
  printing->setToolTip(QStringLiteral("Tiskové menu"));
  printing->setAction([this] {
    printFindings(this->session(), this->host());
    // Printing may leave another table current, so u2cash is selected again afterwards.
    activate();
  });
  auto *end = new buttonkonec(session, this, "cmdKonec");
  // The list type is spelled out because the two buttons are of different classes and meet only in
  // their base.
  for (QPushButton *b : std::initializer_list<QPushButton *>{printing, end}) {
    buttons->addWidget(b);
    commands_[b->objectName()] = b;
  }
  layout->addLayout(buttons);
}

QPushButton *u2cash::command(const QString &name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

get *u2cash::field(const QString &name) const { return fieldOf(fields_, name); }

void u2cash::init() {
  setWindowTitle(caption(session()));
  activate();
}

// Selection is repeated at each showing and, in event(), at each activation of the window, because
// another screen may have made its own table current in between.
void u2cash::showEvent(QShowEvent *e) {
  formular::showEvent(e);
  activate();
}

bool u2cash::event(QEvent *e) {
  // The event is only observed here; the base class still handles it.
  if (e->type() == QEvent::WindowActivate) activate();
  return formular::event(e);
}

// Window events can arrive while the table is not open, hence the test before the selection.
void u2cash::activate() {
  if (session().data().isOpen("u2cash")) session().data().select("u2cash");
}

// Passes false, so documents with an exempt base stay unmarked, unlike in RevenueCheck::check().
void u2cash::check() {
  runCheck(session(), host(), fields_, false);
  activate();
}

// There is no list to redraw: the filter simply stays on the findings table until the next view
// changes it. The final activate() puts u2cash back as the current table.
void u2cash::view(bool differences) {
  db::Table &t = findingsTable(session());
  if (differences) {
    const int kind = t.field("dndruhdok");
    // The field's position is looked up once and captured by value, since the filter is called
    // long after this method has returned.
    t.setFilter([kind](const db::Row &r) { return markedFinding(r.text(kind)); });
  } else {
    t.clearFilter();
  }
  // The current row may be one that the new filter hides, so the position moves to the first row
  // that passes.
  t.goTop();
  activate();
}

void u2cash::pack() {
  // Others cannot open the list until this program closes it.
  whenTaken(host(), "u2txtch", [this] { compactFindingsAlone(session()); });
  activate();
}

// The findings table is fetched before the screen over it is built.
int open_u2porvyn(Session &s, ScreenHost &host, const ScreenLinks &links) {
  findingsTable(s);
  RevenueCheck screen(s, host, links);
  return host.open(screen);
}

// U2CASH has to be prepared first: activate() selects it only if it is open, and skips it silently
// otherwise.
int open_u2cash(Session &s, ScreenHost &host) {
  prepareCashTable(s);
  u2cash screen(s, host);
  return host.open(screen);
}

}  // namespace obr::checks::ui
