/*
 * Runs the period processing until it succeeds, the error handler gives up, or another kind of
 * error leaves the loop. A retry starts dph16p from its beginning, which works because a failed
 * run closes the tables it opened.
 */
#include "earlier/vat/screens/period_run.h"

#include <QDialog>
#include <filesystem>

#include "earlier/vat/vat_run.h"
#include "runtime/db/error.h"
#include "runtime/text.h"

namespace obr::earlier::vat::ui {

int open_dph16p(Session& s, obr::ui::ScreenHost& host) {
  for (;;) {
    try {
      dph16p(s);
      return QDialog::Accepted;
    } catch (const db::DbError& e) {
      // Without a handler nobody can decide on a retry, so the in-use error goes on to the caller
      // like any other.
      if (e.kind() != db::ErrorKind::InUse || !host.errorAction) throw;
      const std::string alias = text::lower(std::filesystem::path(e.file()).stem().string());
      if (!host.errorAction(e, alias, true)) return QDialog::Rejected;
    }
  }
}

}  // namespace obr::earlier::vat::ui
