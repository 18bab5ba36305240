/*
 * Shows the staged payroll rows in a grid and lets the user correct, delete, print or post them
 * into the journal. The grid and the row editor are built from the same column list, each leaving
 * out fields the open table lacks. The editor is handed no row: it binds to the current row of the
 * same table, so the position in the grid decides what is edited. Actions that open a dialog or
 * touch the tables finish by refreshing the grid and calling activate, which restores the selected
 * table and the focus. The table must be open before either form is constructed.
 */
#include "journal/screens/payroll_screen.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "journal/payroll.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"

namespace obr::journal::ui {

using namespace obr::ui;

namespace {

// The width of a grid column of `chars` characters.
int columnWidth(int chars) { return 12 + 8 * chars; }

}  // namespace

// ---- denpr ----------------------------------------------------------------------

denpr::denpr(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "denpr", parent), staging_(session.data().get("denpr")) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(staging_, this, "grdDenpr");
  // A column the table does not have is skipped, so the grid may show fewer columns than the list
  // names. Widths come from the character count: 10 characters give 12 + 8 * 10 = 92.
  for (const StagingColumn& c : stagingColumns())
    if (staging_.structure().has(c.field))
      grid_->addColumn(QString::fromUtf8(c.caption), c.field, columnWidth(c.width));
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  end_ = new buttonkonec(session, this, "cmdKonec");
  delete_ = new buttonzrus(session, this, "cmdZrusit");
  // This replaces the button's own action, so remove has to call defaultAction to reach the
  // standard delete; triggering the button there would lead back into remove.
  delete_->setAction([this] { remove(); });
  edit_ = new buttonedit(session, this, "cmdOprava");
  edit_->setAction([this] { edit(); });
  print_ = new buttontisk(session, this, "cmdTisk");
  print_->setAction([this] { print(); });
  transfer_ = new tlacitko(this, "cmdPrevod", QStringLiteral("Převod"));
  connect(transfer_, &QPushButton::clicked, this, &denpr::transfer);
  // Sets the order on screen, which differs from the order of creation. The element type is
  // spelled out because the buttons are of different classes and no common type could be deduced.
  for (QPushButton* b : std::initializer_list<QPushButton*>{transfer_, edit_, delete_, print_, end_})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
}

void denpr::init() {
  // A dialog of its own rather than a screen of the task: its own caption only.
  setWindowTitle(kPayrollCaption);
  resize(760, 420);
  grid_->refresh();
  activate();
}

void denpr::activate() {
  // Only the accounting task posts into its journal.
  transfer_->setEnabled(session().task() == "U2");
  session().data().select(staging_.alias());
  grid_->setFocus();
}

void denpr::remove() {
  // The delete button was given no table when it was created, so the staging table is made the
  // selected one before its standard action runs.
  session().data().select(staging_.alias());
  delete_->defaultAction();
  grid_->refresh();
  activate();
}

void denpr::edit() {
  // At the end of the table, which includes an empty one, there is no row to bind the editor to,
  // so only a message is shown.
  if (staging_.eof()) {
    zprava(session(), kNothingChosen);
  } else {
    // The editor is local to this branch: it and its field bindings are gone before the grid is
    // refreshed.
    opdenpr editor(session(), host());
    host().open(editor);
  }
  grid_->refresh();
  activate();
}

void denpr::print() {
  // The print dialog takes no report argument; the name travels in this shared value and must be
  // set before the dialog is built.
  session().values().set("qnazreport", kPayrollReport);
  session().data().select(staging_.alias());
  {
    tiskset dialog(session(), host());
    host().open(dialog);
  }
  grid_->refresh();
  activate();
}

void denpr::transfer() {
  Session& s = session();
  db::Table* denik = s.data().find("denik");
  // Without an open journal nothing has been changed yet, so there is nothing to refresh or
  // restore.
  if (!denik) return;
  const PayrollTransfer done = transferPayroll(s, staging_, *denik);
  // Selected again before the question, as the transfer worked with two tables. The question is
  // asked only if the transfer was stored, and any answer other than "A" keeps the rows.
  s.data().select(staging_.alias());
  // A transfer that was not stored has said why; the staging rows stay for another try.
  if (done.stored && anone(s, kClearStagingQuestion) == "A") clearStaging(staging_);
  grid_->refresh();
  activate();
}

// ---- opdenpr --------------------------------------------------------------------

opdenpr::opdenpr(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "opdenpr", parent) {
  // Each field is stored in the staging row as it is left: nothing is pending to ask about.
  setAskOnRelease(false);
  db::Table& staging = session.data().get("denpr");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (const StagingColumn& c : stagingColumns()) {
    if (!staging.structure().has(c.field)) continue;
    // Read once, before the label is added: adding it raises the count, and a second reading would
    // put the field one row below its label.
    const int row = grid->rowCount();
    const QString name = QString::fromUtf8(c.field);
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + name, QString::fromUtf8(c.label)), row, 0);
    auto* field = new get(this, QStringLiteral("txt") + name);
    field->setMaxLength(c.width);
    // Only the amount is restricted by pattern: "-12,50" passes, "1,234" does not. The length
    // limit from the column width applies as well.
    if (std::string_view(c.field) == "castka")
      field->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,10}([.,]\\d{0,2})?$")), field));
    field->bind(bindField(staging, c.field));
    grid->addWidget(field, row, 1);
    // Keeps column order, which init relies on for the first focus. The widgets belong to the
    // form; the list only points to them.
    fields_.emplace_back(c.field, field);
  }
  layout->addLayout(grid);
  ok_ = new buttonok(session, this, "cmdOk");
  ok_->setAction([this] {
    // A field typed into and not left yet is stored as if it were left.
    for (auto& [column, field] : fields_)
      if (field->isModified()) emit field->editingFinished();
    ok_->defaultAction();
  });
  layout->addWidget(ok_, 0, Qt::AlignHCenter);
}

// Gives null for an unknown name and also for a listed column the constructor skipped, so callers
// must check the result.
get* opdenpr::fieldOf(std::string_view column) const {
  for (const auto& [name, field] : fields_)
    if (name == column) return field;
  return nullptr;
}

void opdenpr::init() {
  refreshForm();
  // A table with none of the listed columns leaves no fields, and front() on an empty vector is
  // undefined.
  if (!fields_.empty()) fields_.front().second->setFocus();
}

// ---- opener --------------------------------------------------------------------

int open_denpr(Session& s, ScreenHost& host) {
  // Tested before construction, because the constructor fetches the table at once. The caller gets
  // the same result as from a rejected dialog.
  if (!s.data().isOpen("denpr")) return QDialog::Rejected;
  denpr screen(s, host);
  return host.open(screen);
}

}  // namespace obr::journal::ui
