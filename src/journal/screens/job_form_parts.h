#pragma once
// The pieces the job screens build their forms from, shared by the files
// that hold them (job_register.cpp, job_entry_forms.cpp, job_detail.cpp,
// job_template_screens.cpp, job_overview.cpp): standard buttons under the
// job screens' captions, the rows of an account entry, "Uložit"/"Storno"
// under an entry, prints and exports over a table selected around them,
// the centre picker, the register's search values and the opening of a
// job's detail. Nothing outside the job screens uses them.

#include <QBoxLayout>
#include <QFormLayout>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "journal/screens/job_screens.h"
#include "runtime/screens/screen_host.h"

namespace obr::journal::ui::jobparts {

inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

template <typename B>
B* named(B* b, const QString& caption, const QString& tip = {}) {
  b->setText(caption);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// A standard button under its caption doing `action` instead of its own.
template <typename B>
B* doing(B* b, const QString& caption, std::function<void()> action) {
  b->setText(caption);
  b->setAction(std::move(action));
  return b;
}

// The report engine's print dialog over what is selected now.
void openPrint(Session& s, obr::ui::ScreenHost& host);

// The print of `report` (named in `var`) over `alias`, selected before the
// dialog and again after it, since the dialog may select another table.
void printOver(Session& s, obr::ui::ScreenHost& host, const char* var, const std::string& report, const char* alias);

// "Uložit"/"Storno" and the way back (which cancels) under an entry form.
obr::ui::dotazsave* saveRow(Session& s, QWidget* parent, QBoxLayout* layout, const std::function<void()>& save,
                            const std::function<void()>& cancel);

// The account typed into `qmd`, watched by the form for its checks.
obr::ui::get* accountRow(QWidget* form, SharedValues& v, QFormLayout* rows);

// What the account books for a job, in `qnenulo`.
obr::ui::oboptions* kindRow(QWidget* form, SharedValues& v, QFormLayout* rows);

// A field shown and not edited.
void shownRow(QWidget* form, QFormLayout* rows, const char* name, const char* caption, db::Table& t, const char* field);

// The register's search fields, blank at their widths: nothing sought.
void clearJobSearch(SharedValues& v);

// The centres to choose from, by number and name.
obr::ui::obcombo* centreChoice(Session& s, QWidget* form, const char* name);

// The print of every selected record.
obr::ui::buttontisk* printAllButton(Session& s, QWidget* parent, const QString& caption, std::function<void()> action);

// The export of `alias`, selected around it so that the export takes that
// table whatever the screen had selected.
obr::ui::buttonexport* exportOf(Session& s, QWidget* parent, const QString& caption, const char* alias);

// The detail of the current job over its actuals counted now; `recount`
// counts them again for what the detail changed. The list comes back to
// the job it left.
void openJobDetail(obr::ui::formular& f, db::Table& zakazky, bool recount);

// A screen made over the session and shown by the host.
template <typename Form>
int openForm(Session& s, obr::ui::ScreenHost& host) {
  Form form(s, host);
  return host.open(form);
}

}  // namespace obr::journal::ui::jobparts
