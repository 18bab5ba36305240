/*
 * Provides the common frame of screens that check an account: the figure fields, the findings grid
 * and the print and end buttons. A derived screen drives a run by calling askConditions(),
 * showFigures() and runEngine() in that order. Account and period travel between these steps in
 * the session's values, while the computed figures are passed in and kept for later readers. The
 * steps that open a dialog or write findings finish in activate(), which brings the grid up to
 * date and then calls the derived screen's hook.
 */
#include "checks/screens/findings_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "checks/check_reports.h"
#include "checks/reconciliation.h"
#include "journal/screens/balance_dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"

namespace obr::checks::ui {

using namespace obr::ui;

namespace {

QString amount(const Decimal& d) { return QString::fromStdString(d.format(2, true)); }

// A null header marks a column whose caption the derived screen supplies. The order of the entries
// is the order of the grid's columns.
struct GridColumn {
  const char* header;
  const char* field;
};

// Columns 4 and 5 take the screen's headers.
constexpr GridColumn kColumns[] = {
    {"Popis chyby", "popis1"},    {"Popis ", "dnpopis"},        {"Datum ", "dndatum"},
    {nullptr, "dncastka"},        {nullptr, "docastka"},        {"Druh dokladu", "dndruhdok"},
    {"Číslo dokladu", "dncisdokl"}, {"Vazkli", "dnvazkli"},     {"Dnmd", "dnmd"},
    {"Dndal", "dndal"},           {"Dnblok", "dnblok"},         {"Dnstredisko", "dnstredisk"},
    {"Dopredmet", "dopredmet"},   {"Doporci", "doporci"},       {"Dodatum", "dodatum"},
    {"Dodatvy", "dodatvy"},       {"Docastka23", "docastka23"}, {"Docastka5", "docastka5"},
    {"Dodandph23", "dodandph23"}, {"Dodandph5", "dodandph5"},   {"Dodatspl", "dodatspl"},
    {"Dodatzapl", "dodatzapl"},   {"Doblok", "doblok"},         {"Dostredisko", "dostredisk"},
    {"Dovazkli", "dovazkli"},     {"Dozpupla", "dozpupla"},
};

}  // namespace

FindingsScreen::FindingsScreen(Session& session, ScreenHost& host, const QString& name, const FigureLabels& labels,
                               QWidget* parent)
    : formular(session, host, name, parent) {
  setAskOnRelease(false);
  layout_ = new QVBoxLayout(this);
  // Must exist before the first addFigure(), which places its widgets in this grid.
  figuresGrid_ = new QGridLayout;
  layout_->addLayout(figuresGrid_);
  addFigure("txtUcet", QStringLiteral("Účet :"), 1, 0);
  addFigure("txtDatod", QStringLiteral("Stav účtu od"), 2, 0);
  addFigure("txtDatdo", QStringLiteral("Stav účtu do"), 3, 0);
  addFigure("txtPocatek", QStringLiteral("Počáteční zůstatek :"), 4, 0)
      ->setToolTip(QStringLiteral("Počáteční zůstatek zvětšený o zápisy před datod"));
  addFigure("txtMd", labels.debit, 5, 0);
  addFigure("txtDal", labels.credit, 6, 0);
  addFigure("txtKonec", QStringLiteral("Konečný zůstatek :"), 7, 0);
  addFigure("txtDoklady", labels.documents, 1, 2);
  addFigure("txtRozdil", QStringLiteral("Rozdíl:"), 2, 2);

  grid_ = new obgrid(session.data().get("u2txtch"), this, "grdNalezy");
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    const GridColumn& c = kColumns[i];
    // Index 3 takes the amount header; another null entry takes the document header, which in this
    // table is index 4 alone. Moving either entry means changing the 3 as well.
    const QString header = c.header ? QString::fromUtf8(c.header) : (i == 3 ? labels.amountHeader : labels.documentHeader);
    grid_->addColumn(header, c.field);
  }
  layout_->addWidget(grid_, 1);

  buttons_ = new QHBoxLayout;
  print_ = new buttontisk(session, this, "cmdTisk");
  print_->setToolTip(QStringLiteral("Tiskové menu"));
  print_->setAction([this] { printFindings(); });
  end_ = new buttonkonec(session, this, "cmdKonec");
  // The stretch pushes print and end to the right edge; buttons a derived screen appends to the
  // row later stand after them.
  buttons_->addStretch();
  buttons_->addWidget(print_);
  buttons_->addWidget(end_);
  layout_->addLayout(buttons_);
}

// Registers the field under its name, which showFigures() relies on. The label drops the first
// three letters of that name, so "txtUcet" gives "lblUcet".
saybily* FindingsScreen::addFigure(const QString& name, const QString& label, int row, int column) {
  auto* field = new saybily(this, name);
  figuresGrid_->addWidget(new obr::ui::text(this, "lbl" + name.mid(3), label), row, column);
  figuresGrid_->addWidget(field, row, column + 1);
  fields_[name] = field;
  return field;
}

saybily* FindingsScreen::figure(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

db::Table& FindingsScreen::findings() const { return session().data().get("u2txtch"); }

void FindingsScreen::init() { activate(); }

// The hook runs last, so a derived screen finds the table selected and the grid refreshed, and may
// move the focus elsewhere.
void FindingsScreen::activate() {
  session().data().select("u2txtch");
  grid_->refresh();
  grid_->setFocus();
  activated();
}

// The account is stored before the dialog opens, so that the dialog finds it as its preset.
// Nothing is returned; the caller reads the user's choice from the session's values.
void FindingsScreen::askConditions(const char* account) {
  SharedValues& v = session().values();
  v.set("Qucet", std::string(account));
  journal::ui::open_u2ucdau(session(), host());
  activate();
}

// Account and dates are taken from the session's values, not from the figures, so this must be
// called before those values change again.
void FindingsScreen::showFigures(const CheckFigures& f) {
  const SharedValues& v = session().values();
  figures_ = f;
  fields_["txtUcet"]->setText(QString::fromStdString(v.text("Qucet")).trimmed());
  fields_["txtDatod"]->setText(QString::fromStdString(displayText(db::Value(v.date("datod")))));
  fields_["txtDatdo"]->setText(QString::fromStdString(displayText(db::Value(v.date("datdo")))));
  fields_["txtPocatek"]->setText(amount(f.balance.opening));
  fields_["txtMd"]->setText(amount(f.balance.debit));
  fields_["txtDal"]->setText(amount(f.balance.credit));
  fields_["txtKonec"]->setText(amount(f.balance.closing));
  fields_["txtDoklady"]->setText(amount(f.documents));
  fields_["txtRozdil"]->setText(amount(f.difference));
  // Paints at once instead of waiting for the event loop, so the figures are visible while a
  // following engine run keeps the program busy.
  repaint();
}

void FindingsScreen::runEngine(int funk) {
  u2pordph(session(), funk);
  activate();
}

// Prints through a temporary filter on the shared table. The filter in force is copied first; the
// limit is then added to it, so a row must pass both. If the view shows 10 rows and the limit
// accepts 4 of them, 4 are printed. An empty limit leaves the view unchanged, and an empty earlier
// filter lets each row through to the limit.
void FindingsScreen::printFindings(const db::Predicate& limit) {
  db::Table& t = findings();
  const db::Predicate shown = t.filter();
  if (limit) t.setFilter([shown, limit](const db::Row& r) { return (!shown || shown(r)) && limit(r); });
  session().values().set("qnazreport", kFindingsReport);
  session().data().select("u2txtch");
  t.goTop();
  {
    // The dialog works on the table while it is open, so the earlier filter comes back only after
    // the dialog has closed and been destroyed at the end of this block.
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  t.setFilter(shown);
  t.goTop();
  activate();
}

}  // namespace obr::checks::ui
