/*
 * Runs the payables check from claim to clean-up. runPayablesCheck() fills the work copies, shows
 * the journal copy in a plain table view, then the book copy in a fixed set of columns with
 * printing, and closes the copies again. Both screens read tables that are already open in the
 * session, so they may be built only between the claim and the closing.
 */
#include "checks/screens/payables_check.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "checks/check_reports.h"
#include "checks/payables_claims.h"
#include "runtime/db/error.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::checks::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

TableView::TableView(Session& session, ScreenHost& host, db::Table& table, QWidget* parent)
    : formular(session, host, QString::fromStdString(table.alias()), parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(table, this, "grdTabulka");
  const db::Structure& st = table.structure();
  for (int i = 0; i < st.fieldCount(); ++i) {
    // System fields are not the user's data and get no column; the rest appear in the order of the
    // structure, with the lower-cased field name as heading.
    if (st.field(i).system) continue;
    const std::string name = text::lower(st.field(i).name);
    grid_->addColumn(QString::fromStdString(name), name);
  }
  layout->addWidget(grid_, 1);
  end_ = new buttonkonec(session, this, "cmdKonec");
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(end_);
  layout->addLayout(row);
}

// The book copy must be open already, because the grid is attached to it right here.
u2porzp7::u2porzp7(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2porzp7", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(session.data().get(kBookCopy), this, "grdFaktury");
  struct Column {
    const char* header;
    const char* field;
  };
  static constexpr Column kColumns[] = {
      {"Porci", "porci"},       {"Predmet", "predmet"},   {"321 MD", "cast23jcd"}, {"321 DAL", "cast5jcd"},
      {"Castka", "castka"},     {"Castka23", "castka23"}, {"Castka5", "castka5"},  {"Dandph5", "dandph5"},
      {"Dandph23", "dandph23"}, {"Jizuhr", "jizuhr"},     {"Datzapl", "datzapl"},  {"Datvy", "datvy"},
      {"Datspl", "datspl"},     {"Blok", "blok"},         {"Datum", "datum"},
  };
  for (const Column& c : kColumns) grid_->addColumn(QString::fromUtf8(c.header), c.field);
  layout->addWidget(grid_, 1);
  auto* row = new QHBoxLayout;
  print_ = new buttontisk(session, this, "cmdTisk");
  print_->setToolTip(QStringLiteral("Tiskové menu"));
  print_->setAction([this] {
    // The report name and the current table are set before the dialog is built, so that it finds
    // both in the session.
    this->session().values().set("qnazreport", kPayablesReport);
    this->session().data().select(kBookCopy);
    {
      tiskset dialog(this->session(), this->host());
      this->host().open(dialog);
    }
    activate();
  });
  end_ = new buttonkonec(session, this, "cmdKonec");
  row->addStretch();
  row->addWidget(print_);
  row->addWidget(end_);
  layout->addLayout(row);
  setWindowTitle(QStringLiteral("Kontrola 321 "));
}

void u2porzp7::init() {
  // Replaces the title given in the constructor; the firm's name is cut to 30 characters.
  setWindowTitle(QString::fromStdString(" Kontrola dat: " + std::string(10, ' ') +
                                        text::left(session().values().text("qfirma"), 30)));
  activate();
}

void u2porzp7::activate() {
  session().data().select(kBookCopy);
  grid_->refresh();
  grid_->setFocus();
}

bool runPayablesCheck(Session& s, ScreenHost& host) {
  for (;;) {
    try {
      claimPayables(s, s.firmFolder());
      break;
    } catch (const db::DbError& e) {
      // A claim that failed halfway may leave some copies open, so they are closed before another
      // attempt or the rethrow.
      closePayablesCopies(s);
      if (e.kind() != db::ErrorKind::InUse || !host.errorAction) throw;
      // The handler wants an alias, but the error carries a file: a path ending in "ABC.DBF" gives
      // "abc".
      const std::string alias = text::lower(std::filesystem::path(e.file()).stem().string());
      if (!host.errorAction(e, alias, true)) return false;
    }
  }
  try {
    {
      // The block destroys the first view before the second screen is built.
      TableView unclaimed(s, host, s.data().get(kJournalCopy));
      host.open(unclaimed);
    }
    u2porzp7 screen(s, host);
    host.open(screen);
  } catch (...) {
    // By now the screens are destroyed, on this path as on the normal one, so no grid is left on a
    // table being closed.
    closePayablesCopies(s);
    throw;
  }
  closePayablesCopies(s);
  return true;
}

}  // namespace obr::checks::ui
