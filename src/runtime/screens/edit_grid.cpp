/*
 * Shows one table in an editable grid and commits it after a cell change, around the adding of a
 * blank row and on closing. All of these go through store(), so a refused commit is reverted and
 * reported in one place.
 */
#include "runtime/screens/edit_grid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <filesystem>

#include "runtime/dialogs.h"

namespace obr::ui {

obbrowse::obbrowse(Session& session, ScreenHost& host, db::Table& table, QWidget* parent)
    : formular(session, host, "obbrowse", parent), table_(table) {
  // Every change is stored as it is made: nothing is left to ask about.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgridw(table, this, QStringLiteral("grdTabulka"));
  grid_->setRecordMark(true);
  layout->addWidget(grid_, 1);
  auto* row = new QHBoxLayout;
  add_ = new tlacitko(this, "cmdNovaVeta", QStringLiteral("&Nová věta"));
  close_ = new tlacitko(this, "cmdZavrit", QStringLiteral("&Zavřít"));
  // formular::keyPressEvent clicks the button with this property on Esc, so Esc stores changes
  // too.
  close_->setProperty(kCancelProperty, true);
  row->addStretch();
  row->addWidget(add_);
  row->addWidget(close_);
  layout->addLayout(row);
  resize(760, 440);
  connect(&grid_->tableModel(), &QAbstractItemModel::dataChanged, this, [this] { store(); });
  connect(add_, &QPushButton::clicked, this, [this] { addRow(); });
  connect(close_, &QPushButton::clicked, this, [this] {
    store();
    release(QDialog::Accepted);
  });
}

void obbrowse::init() {
  setWindowTitle(QString::fromStdString(std::filesystem::path(table_.fileName()).filename().string()));
  grid_->refresh();
}

void obbrowse::store() {
  if (!table_.hasChanges()) return;
  const db::CommitResult r = table_.commit();
  if (r.ok) return;
  table_.revert();
  zprava(session(), r.message, true);
  // The grid may still show the refused value after the table has gone back.
  grid_->refresh();
}

void obbrowse::addRow() {
  // Pending edits are settled first, so their refusal cannot take the new row back too.
  store();
  table_.appendBlank();
  store();
  grid_->refresh();
}

}  // namespace obr::ui
