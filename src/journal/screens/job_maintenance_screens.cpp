// The register's maintenance functions: the fill of jobs and job accounts
// from the journal, the search for duplicate jobs, the rebuild of the job
// tables' orders and the year transfer, with the plain view of a table
// (JobTableView) in which the duplicates and the carried jobs are shown.
#include "journal/screens/job_screens.h"

#include <QDialog>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>

#include "data/open.h"
#include "journal/job_entry.h"
#include "journal/job_maintenance.h"
#include "journal/jobs.h"
#include "journal/screens/job_form_parts.h"
#include "runtime/db/error.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using namespace jobparts;

// ---- plain view ------------------------------------------------------------

JobTableView::JobTableView(Session& session, ScreenHost& host, db::Table& table, QWidget* parent)
    : formular(session, host, "u2sezakv", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(table, this, "Obgrid1");
  for (const db::Field& f : table.structure().fields())
    if (!f.system) grid_->addColumn(q(f.name), f.name);
  layout->addWidget(grid_);
  auto* end = new buttonkonec(session, this, "Buttonkonec1");
  end->setText(QStringLiteral("&Konec"));
  layout->addWidget(end, 0, Qt::AlignHCenter);
}

int open_jobFill(Session& s, ScreenHost&) {
  const bool done = fillJobsFromJournal(s);
  s.data().select("zakazky");
  return done ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

int open_jobDuplicates(Session& s, ScreenHost& host) {
  if (!findDuplicateJobs(s)) return int(QDialog::Rejected);
  db::Table& found = s.data().get(std::string(kDuplicatesTable));
  {
    JobTableView view(s, host, found);
    host.open(view);
  }
  s.data().close(std::string(kDuplicatesTable));
  s.data().select("zakazky");
  return int(QDialog::Accepted);
}

namespace {

// A step that opens tables another user may hold or that may be missing:
// the program's error handler reports the failure and says whether to try
// again; without one the error goes on.
bool runReported(ScreenHost& host, const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return true;
    } catch (const db::DbError& e) {
      if (!host.errorAction) throw;
      const std::string alias = text::lower(std::filesystem::path(e.file()).stem().string());
      if (!host.errorAction(e, alias, true)) return false;
    }
  }
}

}  // namespace

int open_jobRebuild(Session& s, ScreenHost& host) {
  const bool done = runReported(host, [&] { rebuildJobOrders(s); });
  if (s.data().isOpen("zakazky")) s.data().select("zakazky");
  return done ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

int open_jobTransfer(Session& s, ScreenHost& host) {
  if (!runReported(host, [&] { carryJobsOver(s); })) return int(QDialog::Rejected);
  {
    JobTableView view(s, host, data::firmTable(s, "zakazky"));
    host.open(view);
  }
  finishJobTransfer(s);
  s.data().select("zakazky");
  return int(QDialog::Accepted);
}

}  // namespace obr::journal::ui
