// The template of job accounts u2sezakta (the accounts a firm's jobs may
// use, their prints and the jobs booked on one of them) and the entry of
// one of its rows u2zakucpt.
#include "journal/screens/job_screens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/job_entry.h"
#include "journal/job_template.h"
#include "journal/jobs.h"
#include "journal/journal_reports.h"
#include "journal/screens/job_form_parts.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace jobparts;

// ---- u2sezakta -------------------------------------------------------------

u2sezakta::u2sezakta(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2sezakta", parent), vzakucty_(data::firmTable(session, "vzakucty")) {
  // Element denials are looked up under U2DHIMP here and in u2zakucpt below, so a denial entered
  // for that name can reach both the list and its row entry.
  setSecurityName("U2DHIMP");
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(vzakucty_, this, "Obgrid1");
  for (const auto& [h, f] : {std::pair{"Ucet", "ucet"}, std::pair{"Nazev", "nazev"}, std::pair{"Nakvyn", "nakvyn"},
                             std::pair{"Stred", "stred"}})
    grid_->addColumn(q(h), f);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* add = doing(new buttonappend(session, this, "Buttonappend5"), QStringLiteral("&Přidat účet do tabulky"),
                    [this] { addRow(); });
  auto* zrus = doing(new buttonzrus(session, this, "Buttonzrus1"), QStringLiteral("&Zrušit "),
                    [this] { removeRow(); });
  auto* tisk = printAllButton(session, this, QStringLiteral("Tisk"), [this] { printTemplate(); });
  auto* jobs = doing(new buttontisk(session, this, "Buttontisk2"), QStringLiteral("&Zakázky na účtu"),
                    [this] { jobsOnAccount(false); });
  auto* exp = exportOf(session, this, QStringLiteral("Export"), "vzakucty");
  auto* expJobs = doing(new buttonexport(session, this, "Buttonexport2"), QStringLiteral("E&xport zak.na účtu "),
                    [this] { jobsOnAccount(true); });
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  // The custom action takes the place of the button's own, so the default one has to be called by
  // hand. It comes last because eraseTemplateRows still needs the session that the form holds.
  back->setAction([this, back] {
    eraseTemplateRows(this->session());
    back->defaultAction();
  });
  for (QPushButton* b : std::initializer_list<QPushButton*>{add, zrus, tisk, jobs, exp, expJobs, back}) buttons->addWidget(b);
  layout->addLayout(buttons);
}

void u2sezakta::init() {
  session().data().select("vzakucty");
  grid_->refresh();
  grid_->setFocus();
}

// The blank row is appended before the form opens, so the entry edits a row that already exists
// instead of creating one on save. Whatever way the form closes, dropEmptyTemplateRow then runs to
// deal with a row left unfilled. The inner block destroys the form first, so no field of it is
// alive during that cleanup.
void u2sezakta::addRow() {
  Session& s = session();
  s.values().set("qpridej", true);
  vzakucty_.appendBlank();
  s.data().select("vzakucty");
  {
    u2zakucpt entry(s, host());
    host().open(entry);
  }
  dropEmptyTemplateRow(s);
  s.data().select("vzakucty");
  refreshForm();
}

void u2sezakta::removeRow() {
  deleteTemplateRow(session());
  session().data().select("vzakucty");
  refreshForm();
}

// The print starts from the first row with no filter set. The filter is not put back, so the grid
// shows the whole template afterwards.
void u2sezakta::printTemplate() {
  vzakucty_.clearFilter();
  vzakucty_.goTop();
  printOver(session(), host(), "qnazreport", kTemplateReport, "vzakucty");
  refreshForm();
}

// Runs jobsOnTemplateAccount first and then narrows `zakazky` to the rows whose `znaklz` is not
// zero, for either the export or the print. The jobs table is shared with other screens, so its
// former filter is put back at the end; the position is not, it goes to the top.
void u2sezakta::jobsOnAccount(bool exportThem) {
  Session& s = session();
  db::Table& zakazky = data::firmTable(s, "zakazky");
  jobsOnTemplateAccount(s, exportThem);
  const db::Predicate former = zakazky.filter();
  const int znaklz = zakazky.field("znaklz");
  // The former filter still counts: a row with `znaklz` 1 that it rejects stays out, and one with
  // 0 is out in any case. An empty former filter must be tested before the call, as it stands for
  // no restriction. Both captures are copies, since the table keeps the predicate after this
  // statement.
  zakazky.setFilter([former, znaklz](const db::Row& r) { return (!former || former(r)) && !r.get(znaklz).number().isZero(); });
  zakazky.goTop();
  s.data().select("zakazky");
  if (exportThem) {
    // The default action is called directly because the button's assigned action is this very
    // method, which would call itself without end.
    if (auto* exp = findChild<buttonexport*>("Buttonexport2")) exp->defaultAction();
  } else {
    s.values().set("qnazreport", kJobsOnAccountReport);
    openPrint(s, host());
  }
  zakazky.setFilter(former);
  zakazky.goTop();
  s.data().select("vzakucty");
  refreshForm();
}

// ---- u2zakucpt -------------------------------------------------------------

u2zakucpt::u2zakucpt(Session& session, ScreenHost& host, QWidget* parent)
    : JobAccountForm(session, host, "u2zakucpt", parent) {
  setSecurityName("U2DHIMP");
  SharedValues& v = session.values();
  db::Table& vzakucty = data::firmTable(session, "vzakucty");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  account_ = accountRow(this, v, form);
  kinds_ = kindRow(this, v, form);
  description_ = new get(this, "Get1");
  description_->setMaxLength(20);
  // At the end of the table there is no row to read, so the description starts empty. Trailing
  // blanks are cut because they would use up the field's 20 characters.
  description_->setText(q(text::trimRight(vzakucty.eof() ? std::string() : vzakucty.text("nazev"))));
  form->addRow(QStringLiteral("Popis:"), description_);
  layout->addLayout(form);
  save_ = saveRow(session, this, layout, [this] { save(); }, [this] { cancel(); });
}

// startTemplateEntry comes first, so that the caption and the refreshed fields are taken from the
// shared values as it leaves them.
void u2zakucpt::init() {
  startTemplateEntry(session());
  setWindowTitle(q(templateEntryCaption(session().values())));
  session().data().select("vzakucty");
  setAskOnRelease(false);
  refreshForm();
  account_->setFocus();
}

void u2zakucpt::checkAccount(ValidationScreens& dialogs) {
  checkTemplateEntry(session(), session().values().text("qmd"), dialogs);
}

// The form closes only when the row was stored; otherwise it stays open with the typed text. The
// description is passed as an argument because, unlike the account, it is read straight from its
// field.
void u2zakucpt::save() {
  if (saveTemplateRow(session(), description_->text().toStdString())) release(QDialog::Accepted);
}

void u2zakucpt::cancel() {
  cancelRow(data::firmTable(session(), "vzakucty"));
  release(QDialog::Rejected);
}

int open_u2sezakta(Session& s, ScreenHost& host) { return openForm<u2sezakta>(s, host); }

}  // namespace obr::journal::ui
