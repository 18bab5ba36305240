/*
 * Runs the dialog that settles the period and the kept statement before older statements are
 * shown. An opener first opens the history tables for the kind in `qdrvyka`, then builds the form
 * on the stack and runs it through the host. The date, name, year and month fields are bound to
 * the session's shared values, so results reach the caller through these and not through the form.
 * init() orders and filters the profit-and-loss table behind the list, and confirm() finishes the
 * choice before OK's own action is allowed to run.
 */
#include "statements/screens/older_conditions.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"

namespace obr::statements::ui {

using namespace obr::ui;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const char* formName(ConditionsVariant v) {
  switch (v) {
    case ConditionsVariant::Oldest: return "eipdmvyk";
    case ConditionsVariant::Kept: return "eipdmvykq";
    case ConditionsVariant::MonthFiles: return "eipdmvykq1";
  }
  // Reached only by a value outside the enumerators; without it such a value would run off the end
  // of the function.
  return "eipdmvykq";
}

// Falls back to kind 0 when `qdrvyka` is missing, is not a number or does not convert to an
// integer. Existence is tested before the value is read.
int kindOf(Session& s) {
  const SharedValues& v = s.values();
  if (!v.exists("qdrvyka") || !v.get("qdrvyka").isNumber()) return 0;
  return static_cast<int>(v.number("qdrvyka").toInt64().value_or(0));
}

// Puts a caption in column 0 and its bound input in column 1 of the same row. Both object names
// come from `name`: "Datod" gives "lblDatod" and "txtDatod".
get* field(QWidget* parent, QGridLayout* grid, int row, const char* name, const QString& caption,
           Binding binding, const QString& tip = {}) {
  grid->addWidget(new textbold(parent, QString("lbl") + name, caption), row, 0);
  auto* g = new get(parent, QString("txt") + name);
  g->bind(std::move(binding));
  if (!tip.isEmpty()) g->setToolTip(tip);
  grid->addWidget(g, row, 1);
  return g;
}

}  // namespace

// The table names are fixed here from the same kind and variant that openConditions() used, so the
// form looks for the aliases just opened. `qdrvyka` must not change between the two.
eipdmvyk::eipdmvyk(Session& session, ScreenHost& host, ConditionsVariant variant, QWidget* parent)
    : formular(session, host, formName(variant), parent),
      variant_(variant),
      tables_(historyTables(kindOf(session), variant == ConditionsVariant::Oldest)) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  from_ = field(this, grid, row++, "Datod", QStringLiteral("Období od:"), bindValue(v, "datod"),
                QStringLiteral("Datum od kterého má začínat výpis"));
  to_ = field(this, grid, row++, "Datdo", QStringLiteral("do:"), bindValue(v, "datdo"),
              QStringLiteral("Datum do kterého má být výpis proveden"));
  // The years depend on the end date, so they are worked out again once a new one is stored. The
  // session is reached through `this` because the lambda does not capture the constructor's
  // parameter.
  connect(to_, &get::stored, this, [this] {
    setYearsFromEnd(this->session().values(), this->session().values().date("datdo"));
    refreshForm();
  });

  ok_ = new buttonok(session, this, "cmdOK");
  ok_->setToolTip(QStringLiteral("Pokračovat, ukázat výkazy naplněné dle volby"));
  ok_->setAction([this] { confirm(); });
  layout->addWidget(ok_);

  if (variant != ConditionsVariant::MonthFiles) {
    layout->addWidget(new textbold(this, "lblVyber", QStringLiteral("Výběr uložených výkazů")));
    // The list needs an open table to read from; without one `list_` stays null, while the delete
    // button is still made.
    if (db::Table* pl = profitLoss()) {
      list_ = new obcombo(*pl, this, "cboVyber");
      list_->addColumn("ucel");
      list_->addColumn("rok");
      list_->setToolTip(QStringLiteral("vyběr uloženého výkazu"));
      connect(list_, &obcombo::chosen, this, [this] {
        // Looked up afresh at each choice rather than captured, so a table closed in the meantime
        // is skipped.
        if (db::Table* t = profitLoss()) chooseKeptStatement(this->session(), *t);
        refreshForm();
      });
      layout->addWidget(list_);
    }
    delete_ = new buttonzrus(session, this, "cmdZrus");
    delete_->setText(QStringLiteral("&Zruš výkaz"));
    delete_->setToolTip(QStringLiteral("Zrušení zvoleného výkazu"));
    delete_->setAction([this] {
      const std::string problem = deleteKeptStatement(this->session(), tables_);
      if (!problem.empty()) zprava(this->session(), problem, true);
      refreshForm();
    });
    layout->addWidget(delete_);
  } else {
    auto* files = new QGridLayout;
    layout->addLayout(files);
    name_ = field(this, files, 0, "Nazev", QStringLiteral("nazev:"), bindValue(v, "Qmnazev"));
    year_ = field(this, files, 1, "Rok", QStringLiteral("rok:"), bindValue(v, "Qmrok"));
    month_ = field(this, files, 2, "Mesic", QStringLiteral("mesic:"), bindValue(v, "qmesic"));
  }

  back_ = new button(this, "cmdNavrat", QStringLiteral("&Návrat"));
  back_->setToolTip(QStringLiteral("Návrat na předchozí formulář"));
  back_->setProperty(kCancelProperty, true);
  connect(back_, &QPushButton::clicked, this, [this] {
    this->session().values().set("vybernav", true);
    release(QDialog::Rejected);
  });
  layout->addWidget(back_);
  heading_ = new textbold(this, "lblNadpis", q(v.text("qnadtext")));
  layout->addWidget(heading_);
}

db::Table* eipdmvyk::profitLoss() const {
  // The name is tested first, so isOpen() is never asked about a null alias.
  if (!tables_.profitLoss || !session().data().isOpen(tables_.profitLoss)) return nullptr;
  return &session().data().get(tables_.profitLoss);
}

void eipdmvyk::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(v.text("Qfirma")) + q(v.text("Qqrok")));
  if (db::Table* pl = profitLoss()) {
    // confirm() clears the filter of whichever table is selected, so this selection decides which
    // one it reaches.
    session().data().select(tables_.profitLoss);
    pl->setOrder(pl->hasTag(tables_.order) ? tables_.order : "");
    pl->setFilter(keptYearFilter(session(), *pl));
    // Must follow the order and the filter, since both decide which record comes first.
    pl->goTop();
  }
  if (variant_ != ConditionsVariant::Oldest) {
    v.set("datod", v.get("QUCOBDOD"));
    v.set("datdo", v.get("QUCOBDDO"));
  }
  refreshForm();
}

void eipdmvyk::confirm() {
  // Typed text may still be waiting in a field when OK runs, so each modified input is made to
  // finish its edit before the values are used. The name, year and month inputs are null except in
  // the month-files variant.
  for (get* g : {from_, to_, name_, year_, month_})
    if (g && g->isModified()) emit g->editingFinished();
  if (variant_ == ConditionsVariant::MonthFiles) {
    const std::string problem = loadMonthFiles(session());
    if (!problem.empty()) {
      zprava(session(), problem, true);
      // Returning before defaultAction() keeps the form open, so the user can correct the name,
      // year or month.
      return;
    }
  } else if (db::Table* t = session().data().selected()) {
    // The year filter from init() serves the list only; left on, it would still narrow the table
    // for whoever reads it next.
    t->clearFilter();
  }
  ok_->defaultAction();
}

namespace {

int openConditions(Session& s, ScreenHost& host, ConditionsVariant variant) {
  // The tables are opened before the form is built because the constructor creates the list only
  // if it finds the table open.
  const std::string problem = openHistoryTables(s, kindOf(s), variant == ConditionsVariant::Oldest);
  if (!problem.empty()) {
    zprava(s, problem, true);
    return QDialog::Rejected;
  }
  eipdmvyk form(s, host, variant);
  return host.open(form);
}

}  // namespace

int open_eipdmvyk(Session& s, ScreenHost& host) { return openConditions(s, host, ConditionsVariant::Oldest); }
int open_eipdmvykq(Session& s, ScreenHost& host) { return openConditions(s, host, ConditionsVariant::Kept); }
int open_eipdmvykq1(Session& s, ScreenHost& host) {
  return openConditions(s, host, ConditionsVariant::MonthFiles);
}

}  // namespace obr::statements::ui
