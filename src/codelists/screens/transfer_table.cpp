/*
 * Runs the list screen and the row dialog over one shared work area, `u2druza`. The list's actions
 * select that area, let a dialog or a delete work on the current row, then refresh the list; those
 * that open a dialog select the area again afterwards. The row dialog is not told whether it adds
 * or corrects: it edits whichever row is current, so the caller must have placed the table first.
 * Its fields are built from one array that pairs table fields with captions, and the row is stored
 * or reverted before the dialog is released.
 */
#include "codelists/screens/transfer_table.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstring>

#include "codelists/codelist_reports.h"
#include "codelists/row_store.h"
#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

namespace obr::codelists::ui {

using namespace obr::ui;

namespace {

struct RowField {
  const char* field;
  const char* caption;
};
// The position here is the index into `fields_`, the number taken by field(n), the grid row and,
// plus one, the number in the widget names: `popis` is field(6) and "Text7". Keep the order and
// the count in step with `kFields`; a missing entry would leave a null name for the strcmp in
// fieldOf().
const RowField kRowFields[u2druzao::kFields] = {
    {"druh12", "Druh12:"},   {"druh34", "Druh34:"},    {"md", "Má dáti:"},
    {"dal", "Dal:"},         {"blok", "Blok:"},        {"stredisko", "Středisko:"},
    {"popis", "Popis"},      {"terminal", "Terminál:"}, {"pc700", "Účet zaokrouhlení:"},
    {"pc111", "Účet splátek:"}, {"hotove", "Účet úhrady v hotovosti:"},
};

db::Table& transferTable(Session& s) { return data::firmTable(s, "u2druza"); }

}  // namespace

u2druza::u2druza(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2DRUZA"), parent) {
  db::Table& t = transferTable(session);
  session.data().select("u2druza");
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(t, this, QStringLiteral("Asgrid1"));
  grid_->addColumn(QStringLiteral("Druh12"), "druh12", 60);
  grid_->addColumn(QStringLiteral("Druh34"), "druh34", 60);
  grid_->addColumn(QStringLiteral("Md"), "md", 90);
  grid_->addColumn(QStringLiteral("Dal"), "dal", 90);
  grid_->addColumn(QStringLiteral("Blok"), "blok", 50);
  grid_->addColumn(QStringLiteral("Popis"), "popis", 220);
  grid_->addColumn(QStringLiteral("Terminál"), "terminal", 90);
  grid_->addColumn(QStringLiteral("Středisko"), "stredisko", 80);
  grid_->setRecordMark(true);
  grid_->setMinimumSize(780, 300);
  layout->addWidget(grid_);

  auto* buttons = new QHBoxLayout;
  append_ = new buttonappend(session, this, QStringLiteral("Buttonappend1"));
  edit_ = new buttonedit(session, this, QStringLiteral("Buttonedit1"));
  delete_ = new buttonzrus(session, this, QStringLiteral("Buttonzrus1"));
  print_ = new buttontisk(session, this, QStringLiteral("Buttontisk1"));
  end_ = new buttonok(session, this, QStringLiteral("Buttonok1"));
  end_->setText(QStringLiteral("&Konec"));
  back_ = new buttonnavrat(session, this, QStringLiteral("Buttonnavrat1"));
  // The list type is spelled out because the buttons are of different classes, from which a braced
  // list could not deduce a common one.
  for (QWidget* b : std::initializer_list<QWidget*>{append_, edit_, delete_, print_, end_, back_})
    buttons->addWidget(b);
  layout->addLayout(buttons);

  append_->setAction([this] { add(); });
  edit_->setAction([this] { correct(); });
  delete_->setAction([this] { remove(); });
  print_->setAction([this] { print(); });
}

void u2druza::init() {
  setWindowTitle(QStringLiteral("Tabulka pro převod faktur do účetnictví"));
  session().data().select("u2druza");
  refreshForm();
  grid_->setFocus();
}

void u2druza::add() {
  session().data().select("u2druza");
  // The blank row has to exist before the dialog opens, since the dialog edits the current row and
  // never appends one itself.
  transferTable(session()).appendBlank();
  u2druzao dialog(session(), host());
  host().open(dialog);
  session().data().select("u2druza");
  refreshForm();
}

void u2druza::correct() {
  session().data().select("u2druza");
  // At end of file there is no row to edit, which is also the case for an empty table.
  if (transferTable(session()).eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  u2druzao dialog(session(), host());
  host().open(dialog);
  session().data().select("u2druza");
  refreshForm();
}

bool u2druza::remove() {
  session().data().select("u2druza");
  const bool deleted = deleteSelectedRow(session());
  refreshForm();
  return deleted;
}

void u2druza::print() {
  // The report name reaches the print dialog through the session values, not its constructor, so
  // it must be set before the dialog opens.
  session().values().set("Qnazreport", kTransferTableReport);
  session().data().select("u2druza");
  tiskset dialog(session(), host());
  host().open(dialog);
  session().data().select("u2druza");
  refreshForm();
}

u2druzao::u2druzao(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2DRUZAO"), parent) {
  // ok() and back() settle the row before they release the dialog, which leaves nothing to ask
  // about.
  setAskOnRelease(false);
  db::Table& t = transferTable(session);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < kFields; ++i) {
    const RowField& f = kRowFields[i];
    fields_[i] = new get(this, QStringLiteral("Text%1").arg(i + 1));
    // The limit comes from the structure of the opened table, so `popis` takes 30 characters and
    // `druh12` two when the file has the catalogue's layout.
    fields_[i]->setMaxLength(t.structure().field(t.field(f.field)).width);
    fields_[i]->bind(bindField(t, f.field));
    grid->addWidget(new obr::ui::text(this, QStringLiteral("Label%1").arg(i + 1), QString::fromUtf8(f.caption)), i, 0);
    grid->addWidget(fields_[i], i, 1);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, QStringLiteral("Buttonok1"));
  back_ = new buttonnavrat(session, this, QStringLiteral("Buttonnavrat1"));
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
  ok_->setAction([this] { ok(); });
  back_->setAction([this] { back(); });
}

get* u2druzao::fieldOf(const char* name) const {
  for (int i = 0; i < kFields; ++i)
    if (std::strcmp(kRowFields[i].field, name) == 0) return fields_[i];
  return nullptr;
}

void u2druzao::init() {
  // The same heading for an addition and a correction.
  setWindowTitle(QStringLiteral("Oprava tabulky pro převod faktur do účetnictví"));
  session().data().select("u2druza");
  refreshForm();
  fields_[0]->setFocus();
}

bool u2druzao::ok() {
  session().data().select("u2druza");
  db::Table& t = transferTable(session());
  // With no current row there is nothing to store, and the dialog simply closes as accepted.
  if (!t.eof() && !storeCurrentRow(session(), t)) return false;
  release(QDialog::Accepted);
  return true;
}

void u2druzao::back() {
  session().data().select("u2druza");
  transferTable(session()).revert(db::Scope::Row);
  release(QDialog::Rejected);
}

int open_u2druza(Session& session, ScreenHost& host) {
  u2druza screen(session, host);
  return host.open(screen);
}

}  // namespace obr::codelists::ui
