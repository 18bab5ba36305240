#pragma once
// The grids of the list screens, over one table: they show its visible rows
// in its order (filter, key range, deleted rows hidden) without copying
// them, and the row chosen in the grid is the table's current row.
//
//   auto* grid = new obgrid(session.data().get("rozvrh"), this, "grdRozvrh");
//   grid->addColumn("Účet", "ucet", 80);
//   grid->addColumn("Název", "nazev", 250);
//
// `obgrid` and `obgridn` are read only (a screen may make single columns
// editable); `obgridw` edits its cells in place into the table's buffered
// row, a memo's only where the screen makes its column editable (in a box
// of several lines). After changing the table (a delete, a new filter or order) a screen
// refreshes the form or the grid.

#include <QTableView>

#include "runtime/screens/binding.h"
#include "runtime/screens/table_model.h"

namespace obr::ui {

class obgrid : public QTableView, public Refreshable {
  Q_OBJECT
 public:
  obgrid(db::Table& table, QWidget* parent, const QString& name);

  db::Table& table() const { return model_->table(); }
  TableModel& tableModel() const { return *model_; }

  // A date field's column is never narrower than a date needs, and no
  // column is narrower than its heading.
  int addColumn(const QString& header, std::string_view field, int width = 0);
  int addColumn(const QString& header, TableModel::Expression expr, int width = 0);
  void setColumnEditable(int column, bool editable);
  // The record marker at the left of the rows.
  void setRecordMark(bool shown);
  // The width a column needs to show a date whole.
  int minimumDateWidth() const;
  // The width a column needs to show its heading whole, in the header's bold face.
  int headingWidth(int column) const;

  // Reads the table anew and shows its current row.
  void refresh();
  void refreshFromSource() override { refresh(); }

 signals:
  // The user moved to another row; the table's current row has followed.
  void rowChanged();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // Getting the focus marks a row without choosing it.
  void focusInEvent(QFocusEvent* e) override;
  // Makes the table's current row the grid's (without moving the table).
  void showCurrentRow();

 private:
  // Sets a column to the width asked (its present one when none was), or wider when its heading needs it.
  void fitHeading(int column, int width);
  TableModel* model_;
  bool following_ = false;
};

class obgridn : public obgrid {
  Q_OBJECT
 public:
  using obgrid::obgrid;
};

class obgridw : public obgrid {
  Q_OBJECT
 public:
  obgridw(db::Table& table, QWidget* parent, const QString& name);
};

}  // namespace obr::ui
