// The pieces the job screens share (job_form_parts.h).
#include "journal/screens/job_form_parts.h"

#include <QHBoxLayout>

#include "data/open.h"
#include "journal/entry_rules.h"
#include "journal/jobs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/tiskset.h"

namespace obr::journal::ui::jobparts {

using namespace obr::ui;

// The report engine's print dialog over what is selected now.
void openPrint(Session& s, ScreenHost& host) {
  tiskset dialog(s, host);
  host.open(dialog);
}

// The print of `report` (named in `var`) over `alias`, selected before the
// dialog and again after it, since the dialog may select another table.
void printOver(Session& s, ScreenHost& host, const char* var, const std::string& report, const char* alias) {
  s.values().set(var, report);
  s.data().select(alias);
  openPrint(s, host);
  s.data().select(alias);
}

// "Uložit"/"Storno" and the way back (which cancels) under an entry form.
dotazsave* saveRow(Session& s, QWidget* parent, QBoxLayout* layout, const std::function<void()>& save,
                   const std::function<void()>& cancel) {
  auto* buttons = new QHBoxLayout;
  auto* pair = new dotazsave(s, parent, "Dotazsave1");
  pair->ulozit()->setAction(save);
  pair->storno()->setAction(cancel);
  auto* back = new buttonnavrat(s, parent, "Buttonnavrat1");
  back->setAction(cancel);
  buttons->addWidget(pair);
  buttons->addWidget(back);
  layout->addLayout(buttons);
  return pair;
}

// The account typed into `qmd`, watched by the form for its checks.
get* accountRow(QWidget* form, SharedValues& v, QFormLayout* rows) {
  auto* account = new get(form, "Get7");
  account->setInputMask(q(accountMask(9)));
  account->bind(bindValue(v, "qmd"));
  account->installEventFilter(form);
  rows->addRow(QStringLiteral("Účet:"), account);
  return account;
}

// What the account books for a job, in `qnenulo`.
oboptions* kindRow(QWidget* form, SharedValues& v, QFormLayout* rows) {
  auto* kinds = new oboptions(form, "Oboptions2",
                              {QStringLiteral("Náklady"), QStringLiteral("Výnosy"), QStringLiteral("Nedokončená výroba"),
                               QStringLiteral("Ukončená nedok. výroba")});
  kinds->bind(bindValue(v, "qnenulo"));
  rows->addRow(QString(), kinds);
  return kinds;
}

// A field shown and not edited.
void shownRow(QWidget* form, QFormLayout* rows, const char* name, const char* caption, db::Table& t, const char* field) {
  auto* g = new get(form, name);
  g->setEnabled(false);
  g->bind(bindField(t, field));
  rows->addRow(q(caption), g);
}

// The register's search fields, blank at their widths: nothing sought.
void clearJobSearch(SharedValues& v) {
  v.set("Qzakazka", std::string(15, ' '));
  v.set("Qnazevz", std::string(25, ' '));
  v.set("Qnazevzak", std::string(30, ' '));
  v.set("Qobjed", std::string(20, ' '));
}

// The centres to choose from, by number and name.
obcombo* centreChoice(Session& s, QWidget* form, const char* name) {
  auto* centres = new obcombo(data::firmTable(s, "stredi"), form, name);
  centres->addColumn("stredisko");
  centres->addColumn("nazev");
  return centres;
}

// The print of every selected record.
buttontisk* printAllButton(Session& s, QWidget* parent, const QString& caption, std::function<void()> action) {
  auto* tisk = doing(new buttontisk(s, parent, "Buttontisk1"), caption, std::move(action));
  tisk->setToolTip(QStringLiteral("Tisk všech vybraných záznamů"));
  return tisk;
}

// The export of `alias`, selected around it so that the export takes that
// table whatever the screen had selected.
buttonexport* exportOf(Session& s, QWidget* parent, const QString& caption, const char* alias) {
  auto* exp = new buttonexport(s, parent, "Buttonexport1");
  exp->setText(caption);
  exp->setAction([&s, exp, alias] {
    s.data().select(alias);
    exp->defaultAction();
    s.data().select(alias);
  });
  return exp;
}

// The detail of the current job over its actuals counted now; `recount`
// counts them again for what the detail changed. The list comes back to
// the job it left.
void openJobDetail(formular& f, db::Table& zakazky, bool recount) {
  if (zakazky.eof()) return;
  Session& s = f.session();
  const std::int64_t job = zakazky.recno();
  computeJobActuals(s);
  {
    u2sezakr detail(s, f.host());
    f.host().open(detail);
  }
  if (recount) computeJobActuals(s);
  zakazky.go(job);
  s.data().select("zakazky");
  f.refreshForm();
}

}  // namespace obr::journal::ui::jobparts
