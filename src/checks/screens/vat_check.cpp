/*
 * Compares a VAT account with its documents, for input or output VAT. Each button calls run(),
 * which asks for the conditions, shows the figures, has the engine of the base screen fill the
 * findings and then filters out the kinds the user wants left out. The base class supplies the
 * list and the grid of figures, into which the constructor sets its own labels, field and buttons.
 */
#include "checks/screens/vat_check.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "checks/check_rules.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"

namespace obr::checks::ui {

using namespace obr::ui;

namespace {

FigureLabels vatLabels() {
  FigureLabels l;
  l.debit = QStringLiteral("Má dáti:");
  l.credit = QStringLiteral("Dal:");
  l.documents = QStringLiteral("Faktury/Hot.dokl.");
  l.amountHeader = QStringLiteral("Částka");
  l.documentHeader = QStringLiteral("Docastka");
  return l;
}

}  // namespace

u2pordph::u2pordph(Session& session, ScreenHost& host, QWidget* parent)
    : FindingsScreen(session, host, "u2pordph", vatLabels(), parent) {
  setSecurityName("U2PORDPH");  // shared with the findings list
  QGridLayout* g = figuresGrid();
  g->addWidget(new textbold(this, "lblDenik", QStringLiteral("Deník")), 0, 0);
  g->addWidget(new textbold(this, "lblDoklady", QStringLiteral("Doklady")), 0, 2);
  g->addWidget(new textbold(this, "lblRozdily", QStringLiteral("Načtení rozdílů")), 4, 2);
  omitted_ = new get(this, "txtVyhdrdok");
  // Room for four characters, while the revenue screens allow 14 for the same session value.
  omitted_->setMaxLength(4);
  omitted_->bind(bindValue(session.values(), "Qvyhdrdok"));
  g->addWidget(new obr::ui::text(this, "lblVyhdrdok", QStringLiteral("Možnost vynechání druhu dokladu:")), 5, 2);
  g->addWidget(omitted_, 5, 3);
  input_ = new button(this, "cmdVstup", QStringLiteral("DPH na vstupu"));
  input_->setToolTip(QStringLiteral("Načte nesoulad v DPH na vstupu"));
  connect(input_, &QPushButton::clicked, this, [this] { run(true); });
  output_ = new button(this, "cmdVystup", QStringLiteral("DPH na výstupu"));
  output_->setToolTip(QStringLiteral("Načte nesoulad v DPH na výstupu"));
  connect(output_, &QPushButton::clicked, this, [this] { run(false); });
  auto* runs = new QHBoxLayout;
  runs->addWidget(input_);
  runs->addWidget(output_);
  runs->addStretch();
  g->addLayout(runs, 6, 2, 1, 2);
}

void u2pordph::init() {
  FindingsScreen::init();
  setWindowTitle(QStringLiteral("Kontrola dat - porovnání DPH"));
}

// The order matters: figures and engine work with the conditions just asked for. True means
// account 343.10 and engine mode 1, false 343.20 and mode 2.
void u2pordph::run(bool input) {
  askConditions(input ? "343.10" : "343.20");
  showFigures(vatFigures(session(), input));
  runEngine(input ? 1 : 2);
  // The kinds to leave out as they stand now; a later change waits for the next run.
  const std::string omitted = session().values().text("Qvyhdrdok");
  db::Table& t = findings();
  const int kind = t.field("dndruhdok");
  // Both values are captured by copy, as the filter outlives this call. With "FO" typed, a finding
  // of kind "FO" is still in the table but hidden.
  t.setFilter([omitted, kind](const db::Row& r) { return !occursWithin(r.text(kind), omitted); });
  // Leaves a row that the filter may just have hidden, before the form is redrawn from the current
  // one.
  t.goTop();
  refreshForm();
  activate();
}

int open_u2pordph(Session& s, ScreenHost& host) {
  u2pordph screen(s, host);
  return host.open(screen);
}

}  // namespace obr::checks::ui
