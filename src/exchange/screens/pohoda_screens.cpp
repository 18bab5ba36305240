/*
 * Gives the POHODA tools openers with one common signature, each returning Accepted once its tool
 * has returned. The address, chart, pair and unpaid-invoice tools receive a callback that shows a
 * table in an edit grid; the two invoice-pack openers pass none and ignore the host.
 */
#include "exchange/screens/pohoda_screens.h"

#include <QDialog>

#include "exchange/pohoda_books.h"
#include "exchange/pohoda_chart.h"
#include "exchange/pohoda_invoices.h"
#include "exchange/pohoda_reports.h"
#include "runtime/screens/edit_grid.h"
#include "runtime/screens/tiskset.h"

namespace obr::exchange::ui {

namespace {

PohodaReview review(Session& s, obr::ui::ScreenHost& host) {
  return [&s, &host](db::Table& t) {
    // Rewinds the table so that the grid starts on the first row, wherever the tool left it.
    t.goTop();
    obr::ui::obbrowse grid(s, host, t);
    host.open(grid);
  };
}

}  // namespace

int open_u2expohodfapr(Session& s, obr::ui::ScreenHost&) {
  u2expohodfapr(s, PohodaSettings{});
  return QDialog::Accepted;
}

int open_u2expohodfaps(Session& s, obr::ui::ScreenHost&) {
  u2expohodfaps(s, PohodaSettings{});
  return QDialog::Accepted;
}

int open_u2expohodaz(Session& s, obr::ui::ScreenHost& host) {
  u2expohodaz(s, PohodaSettings{}, review(s, host));
  return QDialog::Accepted;
}

int open_u2expohodos(Session& s, obr::ui::ScreenHost& host) {
  u2expohodos(s, review(s, host));
  return QDialog::Accepted;
}

int open_u2expohodapr(Session& s, obr::ui::ScreenHost& host) {
  u2expohodapr(s, review(s, host));
  s.values().set("qnazreport", kPairListReport);
  // The dialog prints from the current table, so `predkont` must be open and selected while it
  // runs and is closed only afterwards.
  s.data().select("predkont");
  obr::ui::tiskset dialog(s, host);
  host.open(dialog);
  s.data().close("predkont");
  return QDialog::Accepted;
}

int open_u2expohodafp(Session& s, obr::ui::ScreenHost& host) {
  u2expohodafp(s, PohodaSettings{}, review(s, host));
  return QDialog::Accepted;
}

int open_u2expohodafv(Session& s, obr::ui::ScreenHost& host) {
  u2expohodafv(s, PohodaSettings{}, review(s, host));
  return QDialog::Accepted;
}

}  // namespace obr::exchange::ui
