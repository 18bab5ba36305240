/*
 * Builds one screen for both checks and lets the DayCheck value choose its name, headings,
 * captions, field lengths and defaults. The figures come from the functions of day_checks.h: a
 * button calls one of them, and redraw then selects kosaldo again and refreshes the grid. The full
 * run and the recompute also return a DaySummary, which showSummary spreads over the fields under
 * the grid. A grid click goes another way: fillDrillDown prepares the day, u2porzp4 shows it and
 * closeDrillDown ends it. The session must already offer kosaldo at construction, because the grid
 * is bound to it there.
 */
#include "checks/screens/day_check.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "checks/check_reports.h"
#include "checks/screens/day_drilldown.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"

namespace obr::checks::ui {

using namespace obr::ui;

namespace {

QString amount(const Decimal& d) { return QString::fromStdString(d.format(2, true)); }

// One grid column: the day table's field and its heading in each of the two variants.
struct Column {
  const char* field;
  const char* receivables;
  const char* payables;
};

// The order is part of the logic: cellClicked hands the 1-based position to opensDrillDown and
// fillDrillDown. "datum" is 1, "md" 2 and "vyszap" 3, so an entry moved or inserted here changes
// what a click opens.
constexpr Column kColumns[] = {
    {"datum", "Datum", "Datum"},           {"md", "Md zápis", "Md Platba"},
    {"vyszap", "Fa zápis", "Fa platba"},   {"rozdm", "Rozíl", "Rozdíl"},
    {"rozdmdc", "Rozdíl celkem", "Rozdíl celkem"}, {"dal", "Dal platba", "Dal Zápis"},
    {"zappri", "Fa platba", "Fa Zápis"},   {"rozdd", "Rozdíl", "Rozíl"},
    {"rozddc", "Rozdíl celkem", "Rozdíl celkem"}, {"rozdcel", "Rozdcel", "Rozdcel"},
    {"fsaldo", "Fsaldo", "Fsaldo"},        {"usaldo", "Usaldo", "Usaldo"},
    {"rozdsal", "Rozdsal", "Rozdsal"},     {"mrozdsal", "Mrozdsal", "Mrozdsal"},
};

const QString kOriginal = QStringLiteral("Původni nastavení");
const QString kOpening = QStringLiteral("Počáteční zůstatek zvětšený o zápisy před datod");

}  // namespace

DayScreen::DayScreen(Session& session, ScreenHost& host, DayCheck check, QWidget* parent)
    : formular(session, host, check == DayCheck::Receivables ? "u2porzp3" : "u2porzp5", parent), check_(check) {
  setAskOnRelease(false);
  const bool r = check == DayCheck::Receivables;
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgridw(session.data().get("kosaldo"), this, "grdDny");
  for (const Column& c : kColumns) grid_->addColumn(QString::fromUtf8(r ? c.receivables : c.payables), c.field);
  // Qt counts columns from 0, so a click on the date arrives as 0 and is passed on as 1.
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { cellClicked(i.column() + 1); });
  layout->addWidget(grid_, 1);

  auto* figures = new QGridLayout;
  // Each figure takes two layout cells, label then field, which is why the calls step through
  // columns 0, 2 and 4. `name + 3` skips "txt", so the label of txtMd is called lblMd. The name is
  // also the key under which showSummary finds the field.
  const auto addSummary = [&](const char* name, const char* label, int row, int column, bool opening) {
    auto* f = new saymodry(this, name);
    f->setInputMask(QString());
    if (opening) f->setToolTip(kOpening);
    if (label) figures->addWidget(new obr::ui::text(this, QString("lbl") + (name + 3), QString::fromUtf8(label)), row, column);
    figures->addWidget(f, row, column + 1);
    summary_[name] = f;
  };
  addSummary("txtMd", "MD:", 0, 0, true);
  addSummary("txtVyszap", r ? "Fakt.vystavené:" : "Fakt.přijaté:", 0, 2, true);
  addSummary("txtRozdm", "Rozdíl :", 0, 4, true);
  addSummary("txtDal", "DAL:", 1, 0, false);
  addSummary("txtZappri", "Faktury zaplacené", 1, 2, false);
  addSummary("txtRozdd", "Rozdíl:", 1, 4, true);
  addSummary("txtSaldo", "SALDO:", 2, 0, true);
  addSummary("txtFsaldo", "Faktury nezaplacené", 2, 2, false);
  addSummary("txtRozdsal", "Rozdíl:", 2, 4, false);
  layout->addLayout(figures);

  auto* entries = new QHBoxLayout;
  entries->addWidget(new obr::ui::text(this, "lblBloky", QStringLiteral("Bloky:")));
  blocks_ = new get(this, "txtBloky");
  blocks_->setMaxLength(r ? 18 : 15);
  // The entry works directly on the session value Qretez, as the accounts entry does on Qucet;
  // init gives both their defaults.
  blocks_->bind(bindValue(session.values(), "Qretez"));
  entries->addWidget(blocks_);
  entries->addWidget(new obr::ui::text(this, "lblUcty", QStringLiteral("Účty:")));
  accounts_ = new get(this, "txtUcty");
  accounts_->setMaxLength(r ? 62 : 37);
  accounts_->bind(bindValue(session.values(), "Qucet"));
  entries->addWidget(accounts_, 1);
  layout->addLayout(entries);

  auto* buttons = new QHBoxLayout;
  const auto addCommand = [&](const char* name, const char* caption, const QString& tip, auto action) {
    auto* b = new button(this, name, QString::fromUtf8(caption));
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
    commands_[name] = b;
  };
  // The numbers 1 to 4 reach fillDays unchanged and tell it which day column to fill.
  addCommand("cmdMd", r ? "&Zápis  311 MD" : "&Pohledávky  321 MD Platba", kOriginal, [this] { fill(1); });
  addCommand("cmdDal", r ? "&Platba  311 DAL" : "&Pohledávky  321 DAL Zápis", kOriginal, [this] { fill(2); });
  addCommand("cmdFaZapis", r ? "&Faktury  vyst. zápis" : "&Faktury přijaté Zápis", kOriginal, [this] { fill(3); });
  addCommand("cmdFaPlatba", r ? "Fa&ktury  vyst. platba" : "&Faktury přijaté Platba", kOriginal, [this] { fill(4); });
  addCommand("cmdVse", r ? "&311 /  Fa" : "&321 /Fa",
             r ? QStringLiteral("Vypočte rozdíly mezi deníkem a fakturací v zápisu a platbě faktur vystavených po dnech")
               : QStringLiteral("Vypočte rozdíly mezi deníkem a fakturací v zápisu a platbě faktur dodaných po dnech"),
             [this] { runAll(); });
  addCommand("cmdPrepocet", r ? "Př&epočet" : "&Přepočet", kOriginal, [this] { recompute(); });
  print_ = new buttontisk(session, this, "cmdTisk");
  print_->setToolTip(QStringLiteral("Tiskové menu"));
  print_->setAction([this] {
    // `this->` is needed for session and host in this lambda: the constructor's parameters of the
    // same names hide the methods and are not captured.
    Session& s = this->session();
    s.values().set("Qnazreport", check_ == DayCheck::Receivables ? kReceivableDaysReport : kPayableDaysReport);
    s.values().set("qnazreport", s.values().text("Qnazreport"));
    // The dialog receives only the session and the host, so the report name and the selected table
    // have to be in place before it opens.
    s.data().select("kosaldo");
    tiskset dialog(s, this->host());
    this->host().open(dialog);
    redraw();
  });
  end_ = new buttonkonec(session, this, "cmdKonec");
  buttons->addStretch();
  buttons->addWidget(print_);
  buttons->addWidget(end_);
  layout->addLayout(buttons);
}

// Looks up with find, so an unknown name yields null and leaves no empty entry in the map.
button* DayScreen::command(const QString& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

saymodry* DayScreen::summary(const QString& name) const {
  auto it = summary_.find(name);
  return it == summary_.end() ? nullptr : it->second;
}

void DayScreen::init() {
  Session& s = session();
  const std::string firm = s.values().text("qfirma");
  // The firm name is cut to 30 characters after the conversion to QString, so a letter of several
  // UTF-8 bytes is not split.
  setWindowTitle(QString::fromStdString(" Kontrola dat: " + std::string(10, ' ')) +
                 QString::fromStdString(firm).left(30));
  // A qmain without an integer value counts as 0 when the defaults are chosen.
  const auto n = s.values().number("qmain").toInt64();
  const DayDefaults d = dayDefaults(check_, n ? static_cast<int>(*n) : 0);
  s.values().set("Qretez", d.blocks);
  s.values().set("Qucet", d.accounts);
  setWindowState(windowState() | Qt::WindowMaximized);
  // Comes after both values are set, so that the bound entries can show the defaults.
  refreshForm();
  redraw();
}

void DayScreen::showEvent(QShowEvent* e) {
  formular::showEvent(e);
  redraw();
}

// The common last step of the actions. Engine calls and other screens may leave a different table
// selected, so kosaldo is selected again before the grid takes the focus.
void DayScreen::redraw() {
  session().data().select("kosaldo");
  grid_->refresh();
  grid_->setFocus();
}

// Writes no summary: the fields under the grid keep their earlier figures until runAll or
// recompute replaces them.
void DayScreen::fill(int button) {
  // The payables credit button fills the credit day totals as its twin does.
  fillDays(session(), check_, button);
  redraw();
}

void DayScreen::runAll() {
  showSummary(runDays(session(), check_));
  redraw();
}

void DayScreen::recompute() {
  showSummary(recomputeDays(session().data().get("kosaldo"), check_, false));
  redraw();
}

// The names must match those registered in the constructor exactly. For an unknown one, operator[]
// would insert a null pointer, which the call would then dereference.
void DayScreen::showSummary(const DaySummary& s) {
  summary_["txtMd"]->setText(amount(s.md));
  summary_["txtVyszap"]->setText(amount(s.vyszap));
  summary_["txtRozdm"]->setText(amount(s.rozdm));
  summary_["txtDal"]->setText(amount(s.dal));
  summary_["txtZappri"]->setText(amount(s.zappri));
  summary_["txtRozdd"]->setText(amount(s.rozdd));
  summary_["txtSaldo"]->setText(amount(s.balance));
  summary_["txtFsaldo"]->setText(amount(s.invoiceBalance));
  summary_["txtRozdsal"]->setText(amount(s.balanceDifference));
}

void DayScreen::cellClicked(int column) {
  Session& s = session();
  db::Table& days = s.data().get("kosaldo");
  // The end-of-table test also covers an empty day table, where there is no date to read.
  if (!opensDrillDown(column) || days.eof()) return;
  // A value typed into the row goes into the day table first.
  if (days.buffered() && days.hasChanges()) days.commit();
  // Read only after the commit, so a date just typed into the row is the one the drill-down gets.
  const Date day = days.date("datum");
  // On false nothing is opened, and neither closeDrillDown nor redraw runs.
  if (!fillDrillDown(s, check_, day, column)) return;
  {
    // The block destroys the drill-down before closeDrillDown is called, because its grids are
    // bound to the work tables closed there.
    u2porzp4 drill(s, host(), check_ == DayCheck::Receivables ? "odfa" : "dofa", true);
    host().open(drill);
  }
  closeDrillDown(s);
  redraw();
}

// The screen lives on the stack, so host.open must not return before the user has finished with
// it. Its result is passed through.
int open_u2porzp3(Session& s, ScreenHost& host) {
  DayScreen screen(s, host, DayCheck::Receivables);
  return host.open(screen);
}

int open_u2porzp5(Session& s, ScreenHost& host) {
  DayScreen screen(s, host, DayCheck::Payables);
  return host.open(screen);
}

}  // namespace obr::checks::ui
